// Fuzz entry point of the profile (.ini) reader: any bytes give sections, keys and values, never a
// crash or a hang; what is read is what a reader asking by name gets; a write of one key keeps
// every other value as it was read.
#include "Platform/Profile/Profile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Profile = Platform::Profile;

namespace {

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "profile fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: a profile written by the profile functions, with comments, an
// empty value, quotes and a second section.
void writeSeed(const QString& path)
{
    QFile::remove(path);
    const bool ok = Profile::writeString("Instrument", "Port", "COM1", path) &&
                    Profile::writeString("Instrument", "Baud", "9600", path) &&
                    Profile::writeString("Instrument", "Name", "\"Lamp 2\"", path) &&
                    Profile::writeString("Instrument", "Empty", "", path) &&
                    Profile::writeSection("Wavelengths", {"First=190", "Last=1100", "Step=0.5"}, path);
    if (!ok)
        finding("the seed cannot be written", path);
}

// Every entry of every section as the section lists it ("key=value"), but those of key in section.
QStringList everythingBut(const QString& file, const QString& section, const QString& key)
{
    QStringList all;
    for (const QString& s : Profile::sectionNames(file))
        for (const QString& entry : Profile::getSection(s, file)) {
            const bool same =
                s.trimmed().compare(section.trimmed(), Qt::CaseInsensitive) == 0 &&
                entry.section(u'=', 0, 0).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
            if (!same)
                all << s + u'\x02' + entry;
        }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const bool seedWritten = [] {
        if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED"))
            writeSeed(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        return true;
    }();
    (void)seedWritten;
    const QString file = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            finding("the input cannot be written", file);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QStringList sections = Profile::sectionNames(file);
    QString firstSection, firstKey;
    for (const QString& section : sections) {
        for (const QString& key : Profile::keyNames(section, file)) {
            const QString value = Profile::getString(section, key, QStringLiteral("\x01missing"), file);
            if (value == QStringLiteral("\x01missing"))
                finding("a listed key is missing", section + u'|' + key);
            (void)Profile::getInt(section, key, 0, file);
            if (firstSection.isNull()) {
                firstSection = section;
                firstKey = key;
            }
        }
    }
    char buffer[64];
    const DWORD got = Profile::GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer,
                                                       file.toUtf8().constData());
    if (got >= sizeof buffer)
        finding("the buffer form answers more than its buffer", QString::number(got));

    // A write of one key changes only that key: every other entry reads as before.
    if (firstSection.isNull() || firstKey.contains(u'=') || firstSection.contains(u']'))
        return 0;
    const QStringList before = everythingBut(file, firstSection, firstKey);
    if (!Profile::writeString(firstSection, firstKey, QStringLiteral("written"), file))
        return 0;
    if (Profile::getString(firstSection, firstKey, {}, file) != QStringLiteral("written"))
        finding("a written value does not read back", firstSection + u'|' + firstKey);
    const QStringList after = everythingBut(file, firstSection, firstKey);
    if (before != after)
        finding("a write changed other entries", before.join(u'\n') + "\n--\n" + after.join(u'\n'));
    return 0;
}
