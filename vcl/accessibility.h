#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace vcl {

/// The accessibility factory of the platform's windows and labels, installed by the application
/// object: what screen readers see of a TForm, a TLabel and a TErrorBox. Returns null for
/// anything else.
QAccessibleInterface* PlatformAccessible(const QString& className, QObject* object);

} // namespace vcl
