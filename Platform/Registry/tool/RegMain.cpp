// orvexa-reg: reads and writes text values of the registry from scripts.
//
//   orvexa-reg has-key KEY            exit 0 when the key exists, 1 when not
//   orvexa-reg get KEY NAME           prints the text value; exit 1 when it is missing
//   orvexa-reg set KEY NAME TEXT [KEY NAME TEXT ...]
//                                     writes text values, creating their keys: all of them or,
//                                     when one cannot be written, none
//
// KEY starts with its hive: HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER (HKCU) or
// HKEY_CLASSES_ROOT (HKCR), followed by "\" and the path below it. The machine's hives are
// written by its administrator (root), but for the keys that the machine's Orvexa group may write.
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/Batch.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using Platform::Registry::Key;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: orvexa-reg has-key KEY | get KEY NAME | set KEY NAME TEXT [KEY NAME TEXT ...]\n");
    return 2;
}

bool splitKey(const QString& full, Key& hive, QString& path)
{
    const qsizetype slash = full.indexOf(QLatin1Char('\\'));
    const QString root = (slash < 0 ? full : full.left(slash)).toUpper();
    path = slash < 0 ? QString() : full.mid(slash + 1);
    if (root == QLatin1String("HKEY_LOCAL_MACHINE") || root == QLatin1String("HKLM"))
        hive = Key::localMachine();
    else if (root == QLatin1String("HKEY_CURRENT_USER") || root == QLatin1String("HKCU"))
        hive = Key::currentUser();
    else if (root == QLatin1String("HKEY_CLASSES_ROOT") || root == QLatin1String("HKCR"))
        hive = Key::classesRoot();
    else
        return false;
    return true;
}

QString errorText(LONG r)
{
    switch (r) {
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("access denied: this key belongs to the machine's administrator "
                              "(run orvexa-reg as root, e.g. with sudo); nothing was changed");
    case ERROR_CANTWRITE:
        return QStringLiteral("the registry file could not be written (is the disk full?); nothing was changed");
    case ERROR_BADDB:
        return QStringLiteral("the registry file is damaged");
    default:
        return QStringLiteral("error %1").arg(r);
    }
}

// KEY NAME TEXT triples, written in one batch: a failure changes nothing, not even a new key.
int setValues(const QStringList& triples)
{
    Platform::Registry::Batch batch;
    for (qsizetype i = 0; i < triples.size(); i += 3) {
        Key hive, key;
        QString path;
        if (!splitKey(triples[i], hive, path)) {
            std::fprintf(stderr, "orvexa-reg: unknown hive in %s\n", qPrintable(triples[i]));
            batch.abandon();
            return 2;
        }
        LONG r = hive.create(path, key);
        if (r == ERROR_SUCCESS)
            r = key.setString(triples[i + 1], triples[i + 2]);
        if (r != ERROR_SUCCESS) {
            std::fprintf(stderr, "orvexa-reg: cannot write %s: %s\n", qPrintable(triples[i]),
                         qPrintable(errorText(r)));
            batch.abandon();
            return 1;
        }
    }
    if (const LONG r = batch.commit(); r != ERROR_SUCCESS) {
        std::fprintf(stderr, "orvexa-reg: cannot write %s: %s\n", qPrintable(triples[0]), qPrintable(errorText(r)));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    Key hive;
    QString path;
    if (!splitKey(args[1], hive, path)) {
        std::fprintf(stderr, "orvexa-reg: unknown hive in %s\n", qPrintable(args[1]));
        return 2;
    }
    const QString& command = args[0];
    Key key;
    if (command == QLatin1String("has-key") && args.size() == 2)
        return hive.open(path, key) == ERROR_SUCCESS ? 0 : 1;
    if (command == QLatin1String("get") && args.size() == 3) {
        QString text;
        if (hive.open(path, key) != ERROR_SUCCESS || key.queryString(args[2], text) != ERROR_SUCCESS)
            return 1;
        std::fprintf(stdout, "%s\n", text.toUtf8().constData());
        return 0;
    }
    if (command == QLatin1String("set") && args.size() >= 4 && (args.size() - 1) % 3 == 0)
        return setValues(args.mid(1));
    return usage();
}
