#include "vcl/accessibility.h"

#include "vcl/errorbox.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QAccessibleWidget>
#include <QScrollBar>

namespace vcl {

namespace {

// A window as screen readers see it: a frame (Qt calls a plain widget a client area, which the
// accessibility bus shows as a filler), whose scroll bars are among its children only while
// they are shown.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm* form)
        : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override { return shownChildren().value(index); }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    static bool isHiddenScrollBar(const QObject* object) {
        const auto* bar = qobject_cast<const QScrollBar*>(object);
        return bar && bar->isHidden();
    }

    QList<QAccessibleInterface*> shownChildren() const {
        QList<QAccessibleInterface*> shown;
        for (int index = 0; index < QAccessibleWidget::childCount(); ++index) {
            QAccessibleInterface* control = QAccessibleWidget::child(index);
            if (control && !isHiddenScrollBar(control->object())) {
                shown.append(control);
            }
        }
        return shown;
    }
};

// A label as screen readers see it: static text named by its caption, also when that is empty
// (Qt's own label is then named after the label whose buddy it is), labelled by that label and
// the label for its own buddy.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text type) const override {
        if (type != QAccessible::Name) {
            return QAccessibleWidget::text(type);
        }
        const QString name = label()->accessibleName();
        return name.isEmpty() ? label()->text() : name;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            found.append(
                {QAccessible::queryAccessibleInterface(label()->buddy()), QAccessible::Labelled});
        }
        return found;
    }

private:
    const TLabel* label() const { return static_cast<const TLabel*>(widget()); }
};

} // namespace

QAccessibleInterface* PlatformAccessible(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (auto* form = qobject_cast<TForm*>(object)) {
        return new TFormAccessible(form);
    }
    if (auto* label = qobject_cast<TLabel*>(object)) {
        return new TLabelAccessible(label);
    }
    // An alert, as Qt's own message box is, which screen readers read out as it appears.
    if (auto* box = qobject_cast<TErrorBox*>(object)) {
        return new QAccessibleWidget(box, QAccessible::AlertMessage);
    }
    return nullptr;
}

} // namespace vcl
