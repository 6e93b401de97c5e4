#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Event handlers and their binding by name: what a control calls when its event happens, and
// the method of a form that a form description names for it.
namespace vcl {

/// The base of everything that can raise an event: the Sender of an event handler.
using TObject = QObject;

/// An event handler: what a control calls when the event happens, given the control as Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// The method `name`(TObject*) that `owner` publishes (a slot or an invokable of its class), as
/// an event handler that calls it directly, not through Qt's signals, so that an exception
/// leaving it reaches the caller through our code alone. Where `owner` is null or publishes no
/// such method, the handler throws std::invalid_argument saying so: a form description is
/// applied through Qt's property code, which no exception may cross, so the fault shows when
/// the event happens.
TNotifyEvent PublishedMethod(QObject* owner, const QString& name);

} // namespace vcl
