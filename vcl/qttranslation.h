#pragma once

class QObject;

namespace vcl {

/// Qt's own texts (the context menus of the edit field and the labels, the buttons of the boxes)
/// in the language of the user's locale; the program's own texts are Czech whatever it is.
/// Qt's translations stand beside its libraries, or, where the program brings them along, in
/// translations/ beside the executable or in its resources. `owner` keeps the translation
/// loaded while it lives.
void installQtTranslation(QObject* owner);

} // namespace vcl
