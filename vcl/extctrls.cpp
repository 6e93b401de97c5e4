#include "vcl/extctrls.h"

#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace vcl {

namespace {

// An item whose indicator is ringed in the colour of its text. The styles draw the ring in a
// shade of the window's colour (Fusion's fades into the light window at the bottom, into a dark
// one all round), and without it an unselected item shows no choice at all.
class RingedRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QRadioButton::paintEvent(event);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect indicator =
            style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawEllipse(QRectF(indicator).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

int TRadioGroup::ItemIndex() const {
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
    }
}

QStringList TRadioGroup::items() const {
    QStringList texts;
    for (const QRadioButton* button : m_buttons) {
        texts.append(button->text());
    }
    return texts;
}

void TRadioGroup::setItems(const QStringList& items) {
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const QString& text : items) {
        auto* button = new RingedRadioButton(text, this);
        connect(button, &QRadioButton::toggled, this, &TRadioGroup::updateTabStops);
        m_buttons.append(button);
    }
    placeItemsInFocusChain();
    arrangeItems();
    updateTabStops();
}

// New children join the end of the window's focus chain; the items belong right after the
// group. Qt orders only widgets that take the focus, so the group takes it for the moment.
void TRadioGroup::placeItemsInFocusChain() {
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget* previous = this;
    for (QRadioButton* button : m_buttons) {
        setTabOrder(previous, button);
        previous = button;
    }
    setFocusPolicy(policy);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrangeItems();
}

void TRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    // The frame and the caption's line, and with them the inner height, follow all three.
    const QEvent::Type type = event->type();
    if (type == QEvent::ContentsRectChange || type == QEvent::FontChange ||
        type == QEvent::StyleChange) {
        arrangeItems();
    }
}

// One column inside the group's frame, below its caption: the items share the inner height
// evenly, the remainder split above and below, but none is made lower than its indicator or a
// line of its text, which would cut them off.
void TRadioGroup::arrangeItems() {
    const int count = static_cast<int>(m_buttons.size());
    if (count == 0) {
        return;
    }
    const QRect inner = contentsRect();
    const int itemHeight = std::max(inner.height() / count, lowestItemHeight());
    const int spare = std::max(0, inner.height() - count * itemHeight);
    const int top = inner.top() + spare / 2;
    for (int i = 0; i < count; ++i) {
        m_buttons[i]->setGeometry(8, top + i * itemHeight, width() - 10, itemHeight);
    }
}

int TRadioGroup::lowestItemHeight() const {
    const QRadioButton* item = m_buttons.front();
    const int indicator =
        item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, item);
    return std::max(indicator, item->fontMetrics().height());
}

// Only the selected item, or the first while none is, can be reached with Tab.
void TRadioGroup::updateTabStops() {
    const int selected = std::max(0, ItemIndex());
    for (int i = 0; i < m_buttons.size(); ++i) {
        const Qt::FocusPolicy policy = m_buttons[i]->focusPolicy();
        m_buttons[i]->setFocusPolicy(i == selected ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

} // namespace vcl
