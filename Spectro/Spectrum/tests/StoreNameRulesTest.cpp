// The names the store-name dialog accepts for new data, and what it answers for the others.
#include "Spectro/Spectrum/Files/StoreNameRules.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/MemoryManager.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Spectrum;

namespace {

// Memory holding "held.spc" with storage "Run" and its data set "Sample".
class StoreNameRulesTest : public ::testing::Test {
protected:
    // A fatal ASSERT here keeps the test body from running, so the cases can rely on the held
    // names being there. The order matters: the storage goes into the file, then the data set into
    // the storage.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(memory.AddFile(kHeld, FALSE));
        ASSERT_TRUE(memory.AddStorage(kHeld, QStringLiteral("Run")));
        // Two points, at 300 and 400, are enough, since the cases test names and not values.
        std::unique_ptr<double[]> x(new double[2]{300, 400});
        std::unique_ptr<double[]> y(new double[2]{0.1, 0.2});
        std::unique_ptr<CMemoryStorage> method;
        CSpcDataSetInfo info;
        info.m_strName = QStringLiteral("Sample");
        ASSERT_TRUE(memory.AddDataSet(kHeld, QStringLiteral("Run"), x, y, 2, 2, method, &info));
    }

    // Opening for writing creates the file, and the QFile closes it on return, so an empty file is
    // left on disk. The returned path is what fullName is compared with.
    QString onDisk(const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    const QString kHeld = QStringLiteral("held.spc");
    QTemporaryDir folder;
    CMemoryManager memory;
};

// The last extension of the last path part decides: "data.spc.txt" ends in .txt and becomes
// "data.spc.txt.spc", and a folder called "runs.spc" does not spare "data" its extension. The
// typed case is kept, so "data.SPC" stays as it is.
TEST(StoreNameFullName, SpcIsAppendedUnlessItIsTheExtensionInAnyCase)
{
    const struct {
        const char* typed;
        const char* full;
    } cases[] = {
        {"data", "data.spc"},
        {"data.SPC", "data.SPC"},
        {"data.spc", "data.spc"},
        {"data.Spc", "data.Spc"},
        {"data.txt", "data.txt.spc"},
        {"data.spc.txt", "data.spc.txt.spc"},
        {"/tmp/runs.spc/data", "/tmp/runs.spc/data.spc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpectrumFileFullName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.full)) << c.typed;
}

// The message shows which rule answered: the empty name, the characters ? and |, or the other
// characters a file name may not hold. The rule for ? and | reads the whole path, as "/tmp/a?/b"
// shows, and gives no field to focus.
TEST_F(StoreNameRulesTest, NewFileNamesAreRefusedInTheDialogsOrder)
{
    const struct {
        QString typed;
        UINT message;
        int focus;
        bool selectAll;
    } cases[] = {
        {QString(), IDS_FILE_NAME_REQUIRED, IDC_STORE_FILE, false},
        // The list characters are answered before the file-name characters, which include them.
        {QStringLiteral("a?b"), IDS_INVALID_NAME_CHARACTER, 0, false},
        {QStringLiteral("a|b"), IDS_INVALID_NAME_CHARACTER, 0, false},
        {QStringLiteral("/tmp/a?/b"), IDS_INVALID_NAME_CHARACTER, 0, false},
        {QStringLiteral("a*b"), IDS_INVALID_FILE_NAME, IDC_STORE_FILE, true},
        {QStringLiteral("/tmp/a<b"), IDS_INVALID_FILE_NAME, IDC_STORE_FILE, true},
        {QStringLiteral("a:b"), IDS_INVALID_FILE_NAME, IDC_STORE_FILE, true},
        {QStringLiteral("a\\b"), IDS_INVALID_FILE_NAME, IDC_STORE_FILE, true},
        {QStringLiteral("a\"b"), IDS_INVALID_FILE_NAME, IDC_STORE_FILE, true},
        {QStringLiteral("a>b"), IDS_INVALID_FILE_NAME, IDC_STORE_FILE, true},
    };
    for (const auto& c : cases) {
        // The last two arguments are GLP, off here, and the overwrite question, on here.
        const NewFileVerdict result = CheckNewFileName(c.typed, memory, false, true);
        EXPECT_EQ(result.verdict.messageId, c.message) << c.typed.toStdString();
        EXPECT_EQ(result.verdict.focusId, c.focus) << c.typed.toStdString();
        EXPECT_EQ(result.verdict.selectAll, c.selectAll) << c.typed.toStdString();
        // A refused name leaves fullName empty, so the caller gets no name to store under.
        EXPECT_TRUE(result.fullName.isEmpty()) << c.typed.toStdString();
    }
}

// The file-name characters are looked for only after the last slash, so the * in the folder passes
// although "a*b" is refused as a name. The characters ? and | differ: they are refused in the
// folder too.
TEST_F(StoreNameRulesTest, AFolderMayHoldWhatANameMayNot)
{
    // The folder is not created, so acceptance also shows that a missing folder is no reason for
    // refusal.
    const QString folderName = folder.filePath(QStringLiteral("a*b"));
    const NewFileVerdict result = CheckNewFileName(folderName + QStringLiteral("/data"), memory, false, true);
    EXPECT_TRUE(result.verdict.accepted());
    EXPECT_EQ(result.fullName, folderName + QStringLiteral("/data.spc"));
}

// The extension counts in the search of memory: "HELD" is completed with .spc, matches the held
// "held.spc" without regard to case, and is reported as "HELD.SPC".
TEST_F(StoreNameRulesTest, AFileHeldInMemoryInOtherCaseIsNamedInCapitals)
{
    const NewFileVerdict result = CheckNewFileName(QStringLiteral("HELD"), memory, false, true);
    EXPECT_EQ(result.verdict.messageId, IDS_FILE_IN_MEMORY);
    EXPECT_EQ(result.verdict.argument, QStringLiteral("HELD.SPC"));
    EXPECT_TRUE(result.fullName.isEmpty());
}

// GLP decides before the setting: with it on, an existing file is refused whatever notify says.
// With it off the name is accepted, and notify alone decides whether askOverwrite is set.
TEST_F(StoreNameRulesTest, AFileOnDiskIsRefusedUnderGlpAndAskedOnlyWhenTheSettingSaysSo)
{
    const QString existing = onDisk(QStringLiteral("old.spc"));
    // Typed without the extension, so the file is found only if the disk is searched for the
    // completed name "old.spc".
    const QString typed = folder.filePath(QStringLiteral("old"));
    const struct {
        bool glp;
        bool notify;
        UINT message;
        bool ask;
    } cases[] = {
        {true, true, IDS_CANNOT_OVERWRITE_SPECTRUM_FILE, false},
        {true, false, IDS_CANNOT_OVERWRITE_SPECTRUM_FILE, false},
        {false, true, 0, true},
        {false, false, 0, false},
    };
    for (const auto& c : cases) {
        const NewFileVerdict result = CheckNewFileName(typed, memory, c.glp, c.notify);
        EXPECT_EQ(result.verdict.messageId, c.message) << c.glp << c.notify;
        EXPECT_EQ(result.askOverwrite, c.ask) << c.glp << c.notify;
        // Message 0 means accepted and goes with the full path; a refusal goes with an empty
        // string.
        EXPECT_EQ(result.fullName, c.message ? QString() : existing) << c.glp << c.notify;
    }
    // A new file is neither refused nor asked about, under GLP too.
    const NewFileVerdict fresh = CheckNewFileName(folder.filePath(QStringLiteral("new")), memory, true, true);
    EXPECT_TRUE(fresh.verdict.accepted());
    EXPECT_FALSE(fresh.askOverwrite);
    EXPECT_EQ(fresh.fullName, folder.filePath(QStringLiteral("new.spc")));
}

// Storage names are compared exactly, so "RUN" can stand beside "Run"; data set names are compared
// without case, so "SAMPLE" clashes with "Sample". In both tables only a forbidden character names
// a field to focus.
TEST_F(StoreNameRulesTest, StoragesMayDifferInCaseDataSetsMayNot)
{
    const struct {
        const char* storage;
        UINT message;
        int focus;
    } storages[] = {
        {"", IDS_STORAGE_NAME_REQUIRED, 0},
        {"R?n", IDS_INVALID_NAME_CHARACTER, IDC_STORE_STORAGE},
        {"R|n", IDS_INVALID_NAME_CHARACTER, IDC_STORE_STORAGE},
        {"Run", IDS_STORAGE_IN_MEMORY, 0},
        {"RUN", 0, 0},
        {"Other", 0, 0},
    };
    for (const auto& c : storages) {
        const StoreNameVerdict verdict = CheckStorageName(kHeld, QString::fromUtf8(c.storage), memory);
        EXPECT_EQ(verdict.messageId, c.message) << c.storage;
        EXPECT_EQ(verdict.focusId, c.focus) << c.storage;
    }
    EXPECT_EQ(CheckStorageName(kHeld, QStringLiteral("Run"), memory).argument, QStringLiteral("Run"));
    // The clash is looked for inside the named file alone, so "Run" is free in another file.
    EXPECT_TRUE(CheckStorageName(QStringLiteral("other.spc"), QStringLiteral("Run"), memory).accepted());

    const struct {
        const char* dataSet;
        UINT message;
        int focus;
    } dataSets[] = {
        {"", IDS_DATASET_NAME_REQUIRED, 0},
        {"S?", IDS_INVALID_NAME_CHARACTER, IDC_STORE_DATASET},
        {"S|", IDS_INVALID_NAME_CHARACTER, IDC_STORE_DATASET},
        {"Sample", IDS_DATASET_IN_MEMORY, 0},
        {"SAMPLE", IDS_DATASET_IN_MEMORY, 0},
        {"Sample 2", 0, 0},
    };
    for (const auto& c : dataSets) {
        const StoreNameVerdict verdict =
            CheckDataSetName(kHeld, QStringLiteral("Run"), QString::fromUtf8(c.dataSet), memory);
        EXPECT_EQ(verdict.messageId, c.message) << c.dataSet;
        EXPECT_EQ(verdict.focusId, c.focus) << c.dataSet;
    }
    // The argument repeats the name as typed, "sample", not the held spelling "Sample" and not
    // capitals as for a file.
    EXPECT_EQ(CheckDataSetName(kHeld, QStringLiteral("Run"), QStringLiteral("sample"), memory).argument,
              QStringLiteral("sample"));
    // A data set name has to be unique only within its storage.
    EXPECT_TRUE(
        CheckDataSetName(kHeld, QStringLiteral("Other"), QStringLiteral("Sample"), memory).accepted());
}

// The analyst may stay empty until GLP is on; then the empty name is refused and the focus goes to
// its field.
TEST(StoreNameAnalyst, AnEmptyAnalystIsRefusedOnlyUnderGlp)
{
    EXPECT_EQ(CheckAnalystName(QString(), true).messageId, IDS_ANALYST_REQUIRED);
    EXPECT_EQ(CheckAnalystName(QString(), true).focusId, IDC_STORE_ANALYST);
    EXPECT_TRUE(CheckAnalystName(QString(), false).accepted());
    EXPECT_TRUE(CheckAnalystName(QStringLiteral("Li"), true).accepted());
}

} // namespace
