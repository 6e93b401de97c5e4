#include "vcl/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

namespace {

// Qt's translations stand beside its libraries, or, where the program brings them along, in
// translations/ beside the executable or in its resources under :/translations (the Windows
// build, whose static Qt has no folder of its own on the user's machine).
QStringList qtTranslationFolders() {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QLatin1String("/translations"),
            QStringLiteral(":/translations")};
}

} // namespace

void installQtTranslation(QObject* owner) {
    auto* translation = new QTranslator(owner);
    for (const QString& folder : qtTranslationFolders()) {
        if (translation->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                              folder)) {
            QCoreApplication::installTranslator(translation);
            return;
        }
    }
    delete translation;
}

} // namespace vcl
