// Packed data-set names and default names from the clock.
#include "Spectro/ModuleFramework/DataSetNames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Spectrum;

namespace {

// Tests the three-part data-set name in both directions, packed text to parts and back, together
// with what may be derived from the parts, and then the names built from the clock. The tables
// start from marked values, so that a part which was cleared can be told from one which was left
// alone. The clock is handed to the default names as a function, which makes their results fixed
// strings.
TEST(KineDataSetName, ParsePackedName)
{
    struct Case {
        const char* text;
        const char* file;
        const char* storage;
        const char* dataSet;
    };
    const Case cases[] = {
        {"a.spc?Storage 1|Dataset 2", "a.spc", "Storage 1", "Dataset 2"},
        {"a.spc?Storage 1", "", "", ""},
        {"a.spc", "", "", ""},
        {"", "", "", ""},
        {"a|b?c", "", "", ""},                      // the separators out of order
        {"a|b?c|d", "", "", ""},                    // the first '|' lies before the '?'
        {"a?b", "", "", ""},                        // no '|' after the '?'
        {"/d/a.spc?S|D|E", "/d/a.spc", "S", "D|E"}, // the first '|' ends the storage
    };
    for (const Case& c : cases) {
        // The old parts show that a text which cannot be parsed empties all three instead of
        // keeping what was there.
        CKineDataSetName name(QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"));
        name.ParsePackedName(QString::fromUtf8(c.text));
        EXPECT_EQ(name.m_strFile, QString::fromUtf8(c.file)) << c.text;
        EXPECT_EQ(name.m_strStorage, QString::fromUtf8(c.storage)) << c.text;
        EXPECT_EQ(name.m_strDataSet, QString::fromUtf8(c.dataSet)) << c.text;
        // In this table a name has either all its parts or none, so an expected file stands for a
        // complete name.
        EXPECT_EQ(bool(name.IsComplete()), *c.file != 0) << c.text;
    }
    EXPECT_EQ(CKineDataSetName(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("D")).GetPackedName(),
              QStringLiteral("a.spc?S|D"));
}

TEST(KineDataSetName, PartsDisplayNameAndExtension)
{
    const QString file = QDir::cleanPath(QDir::temp().filePath(QStringLiteral("k/run")));
    struct Case {
        QString file, storage, dataSet;
        bool complete;
        const char* display; // null: none
        QString withExtension;
    };
    // Only the last extension is replaced: ".1.enz" becomes ".1.kin", and a file without one gains
    // ".kin". The display name needs storage and data set but no file, so the fourth row has one
    // although it is incomplete.
    const Case cases[] = {
        {file, QStringLiteral("S"), QStringLiteral("D"), true, "S - D", file + QStringLiteral(".kin")},
        {file + QStringLiteral(".ENZ"), QStringLiteral("S"), QStringLiteral("D"), true, "S - D",
         file + QStringLiteral(".kin")},
        {file + QStringLiteral(".1.enz"), QStringLiteral("S"), QStringLiteral("D"), true, "S - D",
         file + QStringLiteral(".1.kin")},
        {QString(), QStringLiteral("S"), QStringLiteral("D"), false, "S - D", QString()},
        {file, QString(), QStringLiteral("D"), false, nullptr, file},
    };
    for (const Case& c : cases) {
        CKineDataSetName name(c.file, c.storage, c.dataSet);
        // The "x" values must survive every call that returns false.
        QString f = QStringLiteral("x"), s = QStringLiteral("x"), d = QStringLiteral("x"),
                display = QStringLiteral("x");
        EXPECT_EQ(bool(name.GetNames(f, s, d)), c.complete) << qPrintable(c.file);
        EXPECT_EQ(f, c.complete ? c.file : QStringLiteral("x"));
        EXPECT_EQ(bool(name.GetDisplayName(display)), c.display != nullptr);
        EXPECT_EQ(display, c.display ? QString::fromUtf8(c.display) : QStringLiteral("x"));
        EXPECT_EQ(bool(name.SetFileExtension(QStringLiteral("kin"))), c.complete);
        // An incomplete name refuses the extension and keeps its file as it was.
        EXPECT_EQ(name.m_strFile, c.complete ? c.withExtension : c.file);
    }
}

TEST(DefaultNames, FromTheClock)
{
    // Each field is padded to two digits, so 2 March 2024, 9:05:03 gives "240302" and "090503".
    const CDefaultNames names([] { return QDateTime(QDate(2024, 3, 2), QTime(9, 5, 3)); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString result;
    names.GetDefaultFileName(dir.path() + QLatin1Char('/'), QStringLiteral("spc"), &result);
    EXPECT_EQ(result, dir.path() + QStringLiteral("/File_240302_090503.spc"));
    // Without the closing slash the path is the same: exactly one separator is put in.
    names.GetDefaultFileName(dir.path(), QStringLiteral("spc"), &result);
    EXPECT_EQ(result, dir.path() + QStringLiteral("/File_240302_090503.spc"));
    // A folder that does not exist gives the current directory.
    names.GetDefaultFileName(dir.path() + QStringLiteral("/missing"), QStringLiteral("smd"), &result);
    EXPECT_EQ(result, QDir::currentPath() + QStringLiteral("/File_240302_090503.smd"));
    // The extension is taken literally, so a '%' in it must not be treated as a placeholder. An
    // empty folder also gives the current directory.
    names.GetDefaultFileName(QString(), QStringLiteral("%y"), &result);
    EXPECT_EQ(result, QDir::currentPath() + QStringLiteral("/File_240302_090503.%y"));

    // These names hold the time but no date, so the same time on another day gives the same name.
    names.GetDefaultStorageName(&result);
    EXPECT_EQ(result, QStringLiteral("Storage 090503"));
    names.GetDefaultDataSetName(&result);
    EXPECT_EQ(result, QStringLiteral("Dataset 090503"));
}

} // namespace
