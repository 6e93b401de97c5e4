#include <QMetaObject>
#include <stdexcept>

// Preloaded into the real program (LD_PRELOAD), this stands in for Qt's connectSlotsByName, the
// last call that building the main window from its description makes, and fails it as the
// system fails a window it has no handle for: the main window cannot be created while the
// program runs as shipped.
void QMetaObject::connectSlotsByName(QObject* /*unused*/) {
    throw std::runtime_error("No window handle");
}
