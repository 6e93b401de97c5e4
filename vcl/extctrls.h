#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

namespace vcl {

// A group of radio buttons under a caption, one column of items sharing the height inside the
// group's frame evenly, none cut, in every style. Exactly the selected item takes part in the tab
// order, so Tab into the group lands on it.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    using QGroupBox::QGroupBox;

    /// The index of the selected item, -1 while none is selected.
    int ItemIndex() const;
    /// Selects the item at `index`; an index outside the items leaves the selection as it is.
    void SetItemIndex(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList items() const;
    void setItems(const QStringList& items);
    void placeItemsInFocusChain();
    void arrangeItems();
    QRect itemsArea() const;
    int lowestItemHeight() const;
    void updateTabStops();

    QList<QRadioButton*> m_buttons;
};

} // namespace vcl
