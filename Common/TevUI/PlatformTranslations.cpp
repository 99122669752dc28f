#include "Common/TevUI/PlatformTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace TevUI {

bool LoadPlatformTranslations(const QLocale& locale, const QString& directory)
{
    // One translator at a time, owned by the application so it ends with it.
    static QPointer<QTranslator> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (!app)
        return false;
    const QString from = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    auto* translator = new QTranslator(app);
    // qtbase_de_DE, qtbase_de, ... by the locale's UI languages, as Qt looks them up.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), from) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace TevUI
