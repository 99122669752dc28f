// Fuzz entry point of the registry's hive file reader: the input is the current user's hive file.
// Any bytes give a tree or a damaged hive, never a crash or a hang; a tree that is read is written
// by the registry's own writer and reads back the same.
#include "Platform/Registry/Registry.h"
#include "Testing/RegistryAndHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Registry = Platform::Registry;

namespace {

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "hive file fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

void writeHive(const QByteArray& bytes)
{
    const QString path = Registry::hiveFileName(Registry::Hive::CurrentUser);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        finding("the hive cannot be written", path);
    f.close();
    Registry::resetCache();
}

// The hive read again: its text, or null when the registry refuses it.
QByteArray hiveText()
{
    QByteArray text;
    if (Registry::Key::currentUser().exportText(text) != ERROR_SUCCESS)
        return {};
    return text;
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: a hive with keys, a class text and values of every type, as the
// registry saves it.
void writeSeed(const QString& path)
{
    QFile::remove(Registry::hiveFileName(Registry::Hive::CurrentUser));
    Registry::resetCache();
    Registry::Key key;
    if (Registry::Key::currentUser().create(QStringLiteral("Software\\Orvexa\\Instrument"), key,
                                            QStringLiteral("Lamp")) != ERROR_SUCCESS ||
        key.setString(QStringLiteral("Port"), QStringLiteral("COM1")) != ERROR_SUCCESS ||
        key.setDWord(QStringLiteral("Baud"), 9600) != ERROR_SUCCESS ||
        key.setValue(QStringLiteral("Serial"), Registry::Value::fromQWord(0x123456789aull)) !=
            ERROR_SUCCESS ||
        key.setValue(QStringLiteral("Table"),
                     Registry::Value::fromBinary(QByteArray("\x00\x01\xfe\xff", 4))) != ERROR_SUCCESS ||
        key.setValue(QStringLiteral("Users"), Registry::Value::fromMultiString({"ann", "bo \"b\""})) !=
            ERROR_SUCCESS ||
        key.setValue({}, Registry::Value::fromString(QStringLiteral("C:\\Data\\Ä"),
                                                     Registry::ValueType::ExpandString)) != ERROR_SUCCESS)
        finding("the seed cannot be made", path);
    QFile::remove(path);
    if (!QFile::copy(Registry::hiveFileName(Registry::Hive::CurrentUser), path))
        finding("the seed cannot be copied", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        // A damaged hive is reported on every read: the run keeps Qt's messages to itself.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        Testing::useRegistryAndHomeBelow(dir.path());
        if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED"))
            writeSeed(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        return true;
    }();
    (void)ready;
    writeHive(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray first = hiveText();
    if (first.isNull())
        return 0;
    // Walk the tree as a program would.
    std::vector<Registry::Key> open{Registry::Key::currentUser()};
    for (size_t i = 0; i < open.size() && i < 256; ++i) {
        Registry::KeyInfo info;
        if (open[i].queryInfo(info) != ERROR_SUCCESS)
            finding("a key of the tree cannot be queried", open[i].path());
        QString name;
        Registry::Value value;
        for (DWORD v = 0; open[i].enumValue(v, name, &value) == ERROR_SUCCESS; ++v) {
            Registry::Value again;
            if (open[i].queryValue(name, again) != ERROR_SUCCESS || !(again == value))
                finding("a listed value does not read back", open[i].path() + u'|' + name);
        }
        for (const QString& sub : open[i].subKeyNames()) {
            Registry::Key child;
            if (open[i].open(sub, child) != ERROR_SUCCESS)
                finding("a listed key cannot be opened", open[i].path() + u'\\' + sub);
            open.push_back(child);
        }
    }
    // What was read, written by the registry's writer, reads back the same.
    writeHive(first);
    const QByteArray second = hiveText();
    if (second != first)
        finding("the hive's own text reads back otherwise",
                QString::fromUtf8(first) + "\n--\n" + QString::fromUtf8(second));
    return 0;
}
