#include "vcl/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

void installQtTranslation(QObject* owner) {
    auto* translation = new QTranslator(owner);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() +
                                  QLatin1String("/translations")};
    for (const QString& folder : folders) {
        if (translation->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                              folder)) {
            QCoreApplication::installTranslator(translation);
            return;
        }
    }
    delete translation;
}

} // namespace vcl
