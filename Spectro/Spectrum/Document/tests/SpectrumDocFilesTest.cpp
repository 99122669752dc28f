// The spectrum document's own files: what SaveDirtyFile writes reads back into a new document, the
// version record, a file without a readable version, the hand-over to the LIMS program.
#include "DocumentFixture.h"

#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/VersionInfo.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

#include <QDir>
#include <QFileInfo>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Saves spectra from one document and checks what lands on disk, what a second document reads back
// and what the LIMS fake receives. Data enters a document's memory manager through addData,
// SaveDirtyFile writes it to a file under the home directory, and OnOpenDocument brings it into
// another document. contents() flattens a document's memory into text lines, so one list
// comparison covers names, counts, modes and points. Tests that need a LIMS connection give the
// fake to the container before they create the document.
class DocumentFilesTest : public DocumentTest {
protected:
    QString path(const QString& name) const { return QDir(m_home).filePath(name); }
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_home = env().homeDir();
    }
    // Every data set's name, count, mode and points.
    static QStringList contents(TestDoc* doc)
    {
        // Files, storages and sets are listed in the memory manager's own order and are not
        // sorted, so two equal results also mean the same order in both documents.
        QStringList out;
        QStringList files;
        doc->m_memoryManager.GetFileNames(files);
        for (const QString& f : files) {
            QStringList stgs;
            doc->m_memoryManager.GetStorageNames(f, stgs);
            for (const QString& s : stgs) {
                QStringList sets;
                doc->m_memoryManager.GetDataSetNames(f, s, sets);
                for (const QString& d : sets) {
                    // The result of GetDataSet is not looked at: with the outputs left at these
                    // initial values the line reads "n=0 mode=0" and the point loop never touches
                    // the null pointers.
                    double *x = nullptr, *y = nullptr;
                    long n = 0, mode = 0;
                    doc->m_memoryManager.GetDataSet(f, s, d, &x, &y, &n, &mode);
                    // The line starts with the full data set name, file?storage|set. The points
                    // are appended with QString's default of six significant digits, so smaller
                    // differences do not show in a comparison.
                    QString line = QStringLiteral("%1?%2|%3 n=%4 mode=%5").arg(f, s, d).arg(n).arg(mode);
                    for (long i = 0; i < n; ++i)
                        line += QStringLiteral(" %1,%2").arg(x[i]).arg(y[i]);
                    out << line;
                }
            }
        }
        return out;
    }
    // Opens a file into a new document as the opening flow does.
    TestDoc* open(const QString& file)
    {
        TestDoc* doc = newDocument();
        doc->m_strLoadPath = file;
        EXPECT_TRUE(doc->OnOpenDocument(file));
        return doc;
    }

    QString m_home;
};

TEST_F(DocumentFilesTest, TwoSavedFilesOpenIntoANewDocumentWithEqualMemoryAndVersion288)
{
    auto lims = Testing::FakeLIMSConnection::create();
    container->answerInterface(ILIMSConnection::iid, ComPtr<IUnknown>(static_cast<IUnknown*>(lims.get())));
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString first = path(QStringLiteral("first.spc")), second = path(QStringLiteral("second.spc"));
    // The three sets differ in their numbers, so a set read back under the wrong name or file
    // would make contents() differ.
    addData(doc, first, QStringLiteral("A"), 7, 2, 0.5);
    addData(doc, first, QStringLiteral("B"), 3, 1, 40.0);
    addData(doc, second, QStringLiteral("C"), 9, 4, 12.0);
    // Taken before the save, so that the test asks for a rise by exactly one and not for a fixed
    // start value.
    const long countBefore = doc->GetSaveCount(first);

    ASSERT_TRUE(doc->GetSaving().SaveDirtyFile(first));
    ASSERT_TRUE(doc->GetSaving().SaveDirtyFile(second));
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(first));
    EXPECT_EQ(doc->GetSaveCount(first), countBefore + 1);
    // One hand-over for each saved file, in the order of the saves.
    ASSERT_EQ(lims->transfers.size(), 2u);
    EXPECT_EQ(lims->transfers[0].filePath, first);
    EXPECT_EQ(lims->transfers[0].number, 1);
    EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Ada Analyst"));

    TestDoc* reopened = newDocument();
    buildWindows(reopened);
    // Both files go into the same new document, one after the other; the second open must leave
    // the first file loaded for the comparison below to hold.
    for (const QString& file : {first, second}) {
        reopened->m_strLoadPath = file;
        ASSERT_TRUE(reopened->OnOpenDocument(file)) << file.toStdString();
        long version = 0;
        EXPECT_TRUE(reopened->m_memoryManager.GetFileVersion(file, &version));
        EXPECT_EQ(version, 288);
    }
    EXPECT_EQ(contents(reopened), contents(doc));

    // Reads the version record straight from the file, past the document, which proves that the
    // class and the format number are on disk.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(first, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    CVersionInfo record;
    ASSERT_TRUE(record.ReadVersionInfo(root.get()));
    EXPECT_EQ(record.m_clsid, CLSID_SpectrumModule);
    EXPECT_EQ(record.m_dwFileFormatVersion, 288u);
}

TEST_F(DocumentFilesTest, AFileWithoutAReadableVersionFailsTheOpenWith21145)
{
    const QString file = path(QStringLiteral("noversion.spc"));
    {
        // An empty but valid compound file: it can be opened as a storage and holds no version
        // record. The inner block ends before the open, so the exclusive handle is released by
        // then.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
                  S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    TestDoc* doc = newDocument();
    doc->m_strLoadPath = file;
    EXPECT_FALSE(doc->OnOpenDocument(file));
    // The reader's own message, then the open's.
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_LOAD_FILE_ERROR, IDS_OPEN_NEW_FILE_ERROR}));
    // A failed open leaves no half-loaded file behind in the document.
    EXPECT_FALSE(doc->HasFiles());
}

TEST_F(DocumentFilesTest, ACleanFileIsNotWritten)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = path(QStringLiteral("clean.spc"));
    addData(doc, file, QStringLiteral("A"));
    saveClean(doc, file);
    // With the file gone from disk, any write by SaveDirtyFile would bring it back. The call still
    // answers success, and the save count does not move.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(doc->GetSaving().SaveDirtyFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(doc->GetSaveCount(file), 1);
}

TEST_F(DocumentFilesTest, ASaveWithoutALimsConnectionStillCounts)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = path(QStringLiteral("nolims.spc"));
    addData(doc, file, QStringLiteral("A"));
    EXPECT_TRUE(doc->GetSaving().SaveDirtyFile(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(file));
    EXPECT_EQ(doc->GetSaveCount(file), 1);
    // Without a connection the second argument decides the answer: TRUE makes the missing
    // hand-over count as success, FALSE makes it a failure.
    EXPECT_TRUE(doc->GetSaving().Transfer2Lims(file, TRUE, "test"));
    EXPECT_FALSE(doc->GetSaving().Transfer2Lims(file, FALSE, "test"));
}

TEST_F(DocumentFilesTest, AFailedSaveKeepsTheFlagAndHandsNothingOver)
{
    auto lims = Testing::FakeLIMSConnection::create();
    container->answerInterface(ILIMSConnection::iid, ComPtr<IUnknown>(static_cast<IUnknown*>(lims.get())));
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // The folder "missing" does not exist, so the file cannot be created. The modified flag has to
    // survive that, or the data would pass for saved.
    const QString file = path(QStringLiteral("missing/folder.spc"));
    addData(doc, file, QStringLiteral("A"));
    EXPECT_FALSE(doc->GetSaving().SaveDirtyFile(file));
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(file));
    EXPECT_TRUE(lims->transfers.empty());
    ASSERT_EQ(messages.messages().size(), 1); // the base save's own message, naming the file
    EXPECT_TRUE(messages.messages()[0].text.contains(file));
}

} // namespace
