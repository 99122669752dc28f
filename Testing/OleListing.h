// Compound files as an independent reader (python3-olefile) sees them, for checking what our own
// storage writes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace Testing {

// Every element of the file in the reader's order: "Dir/Stream 13 08..." (its size and bytes in
// hexadecimal) or "Dir storage".
inline QStringList oleListing(const QString& path)
{
    const char* script = R"(
import olefile, sys
ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=True, storages=True):
    name = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        print(name, "storage")
    else:
        data = ole.openstream(entry).read()
        print(name, len(data), data.hex())
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace Testing
