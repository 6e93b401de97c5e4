#include "vcl/extctrls.h"

#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

// Where an item draws its parts: the indicator, the line of its text and the focus frame
// around that text.
struct ItemParts {
    QRect indicator;
    QRect label;
    QRect focus;
};

// The height of `text`'s ink in `metrics`, from the top of its highest character to the bottom
// of its lowest: what must show for none of it to be cut.
int inkHeight(const QFontMetrics& metrics, const QString& text) {
    return metrics.tightBoundingRect(text).height();
}

// An item drawn whole within its height, which the group gives it, whatever the style: the
// style's indicator, made smaller where it is higher than the item, and the line of text moved
// up or down as far as it must for its ink to stay inside the item. Fusion counts its caption
// above the frame, and in a low group its items are lower than its indicator and a line.
// The indicator is ringed in the colour of its text: the styles draw the ring in a shade of
// the window's colour (Fusion's fades into the light window at the bottom, into a dark one all
// round), and without it an unselected item shows no choice at all.
class WholeRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        const ItemParts parts = partsFor(option);
        QStylePainter painter(this);
        QStyleOptionButton part = option;
        part.rect = parts.indicator;
        painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, part);
        part.rect = parts.label;
        painter.drawControl(QStyle::CE_RadioButtonLabel, part);
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = parts.focus;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawEllipse(QRectF(parts.indicator).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    // A click on the indicator or the text picks the item, as the style's own item takes it.
    bool hitButton(const QPoint& pos) const override {
        QStyleOptionButton option;
        initStyleOption(&option);
        const ItemParts parts = partsFor(option);
        return parts.indicator.united(parts.focus).contains(pos);
    }

private:
    ItemParts partsFor(const QStyleOptionButton& option) const {
        const QStyle* itemStyle = style();
        const QRect own = itemStyle->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        const int side = std::min({own.width(), own.height(), height()});
        const QRect indicator(own.left(), (height() - side) / 2, side, side);
        const int spacing =
            itemStyle->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
        const int textLeft = indicator.right() + 1 + spacing;
        const QRect label(textLeft, lineTop(), width() - textLeft, fontMetrics().height());
        const QRect text = itemStyle->itemTextRect(
            fontMetrics(), label, Qt::AlignLeft | Qt::AlignVCenter, isEnabled(), option.text);
        return {indicator, label, text.adjusted(-3, -2, 3, 2).intersected(rect())};
    }

    // The top of the text's line: centred in the item, then moved as far as its ink would
    // otherwise reach past the item's top or bottom.
    int lineTop() const {
        const QFontMetrics metrics = fontMetrics();
        const QRect ink = metrics.tightBoundingRect(text());
        const int centred = (height() - metrics.height()) / 2;
        const int inkTop = centred + metrics.ascent() + ink.top();
        const int inkBottom = inkTop + ink.height();
        if (inkBottom > height()) {
            return std::max(centred - (inkBottom - height()), centred - inkTop);
        }
        return inkTop < 0 ? centred - inkTop : centred;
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
        auto* button = new WholeRadioButton(text, this);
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
// evenly, the remainder split above and below, but none is made lower than the ink of its text,
// which would cut it off.
void TRadioGroup::arrangeItems() {
    const int count = static_cast<int>(m_buttons.size());
    if (count == 0) {
        return;
    }
    const QRect inner = itemsArea();
    const int itemHeight = std::max(inner.height() / count, lowestItemHeight());
    const int spare = std::max(0, inner.height() - count * itemHeight);
    const int top = inner.top() + spare / 2;
    for (int i = 0; i < count; ++i) {
        m_buttons[i]->setGeometry(8, top + i * itemHeight, width() - 10, itemHeight);
    }
}

// The contents rectangle that the style gives, below the frame's top edge: Fusion counts the
// caption's line by the font alone and the frame's by the indicator too, so there the contents
// begin on the frame's edge. The styles say where the contents go but not where the frame is
// drawn: it is drawn here, at the group's scale, and the items begin below its highest row within
// the contents.
QRect TRadioGroup::itemsArea() const {
    const QRect contents = contentsRect();
    const qreal scale = devicePixelRatioF();
    QImage frame((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(scale);
    frame.fill(Qt::transparent);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_GroupBoxFrame;
    {
        QPainter painter(&frame);
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    }
    const int left = static_cast<int>(std::ceil(contents.left() * scale));
    const int right = static_cast<int>(contents.right() * scale);
    for (int row = 0; row < frame.height(); ++row) {
        for (int column = left; column <= right; ++column) {
            if (qAlpha(frame.pixel(column, row)) != 0) {
                // The edge's line is a pixel high, in pixels of the group's scale.
                const double lineEnd = std::ceil(row + scale);
                const int below = static_cast<int>(std::ceil(lineEnd / scale));
                return contents.adjusted(0, std::max(0, below - contents.top()), 0, 0);
            }
        }
    }
    return contents;
}

int TRadioGroup::lowestItemHeight() const {
    int lowest = 1;
    for (const QRadioButton* item : m_buttons) {
        lowest = std::max(lowest, inkHeight(item->fontMetrics(), item->text()));
    }
    return lowest;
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
