#include "vcl/methodbinding.h"

#include <QMetaObject>
#include <stdexcept>
#include <string>

namespace vcl {

TNotifyEvent PublishedMethod(QObject* owner, const QString& name) {
    const QByteArray signature =
        QMetaObject::normalizedSignature(qPrintable(name + QLatin1String("(vcl::TObject*)")));
    const int index = owner ? owner->metaObject()->indexOfMethod(signature) : -1;
    if (index < 0) {
        const std::string ownerName = owner ? owner->metaObject()->className() : "no owner";
        const std::string unbound = ownerName + " publishes no method " + signature.toStdString();
        return [unbound](TObject*) { throw std::invalid_argument(unbound); };
    }
    // qt_metacall is the code that moc generates for the owner's class, compiled with ours: it
    // calls the method itself, with no frame of Qt's between.
    return [owner, index](TObject* Sender) {
        void* arguments[] = {nullptr, &Sender};
        owner->qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments);
    };
}

} // namespace vcl
