// The other process of the administration test that kills a program while its sheet is open:
// opens the store at the path it is given and holds the administration sheet open (inside the
// sheet's transaction) until the test kills it.
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/SecurityStore.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 2) {
        std::fputs("usage: security-sheet-child DATABASE\n", stderr);
        return 2;
    }
    ComPtr<Security::CSecurityStore> store(new Security::CSecurityStore);
    if (store->Open(FALSE, QString::fromLocal8Bit(argv[1]), FALSE, nullptr) != TRUE)
        return 1;
    QTimer::singleShot(0, [&store] {
        // Inside the sheet's transaction: a change that must not survive the kill.
        store->WriteEvent(QStringLiteral("uncommitted"));
        std::fputs("sheet open\n", stdout);
        std::fflush(stdout);
    });
    // Should the test never kill it.
    QTimer::singleShot(60000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
    });
    Platform::Registry::Key key;
    Platform::Registry::Key::localMachine().create(QString::fromLatin1(Security::kSecuritySettingsKey), key);
    store->ShowAdministration(key, nullptr);
    return 0;
}
