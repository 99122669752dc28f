// Damaged kinetics files: every reader refuses them whole with a file exception that names the
// element, reads no more memory than the file could hold, and leaves the manager as it was.
#include "Spectro/Kinetics/Files/Data/tests/LayoutFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/TestEnvironment.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace KineticsTest;

namespace {

// Opens the storage path ("A/B") below root for writing; null when an element is missing.
ComPtr<IStorage> openPath(IStorage* root, const QStringList& storages)
{
    // With an empty list the root itself is returned; damage() relies on this for elements at the
    // top level.
    ComPtr<IStorage> at(root);
    for (const QString& name : storages) {
        ComPtr<IStorage> next;
        if (FAILED(at->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                   next.put())))
            return {};
        at = next;
    }
    return at;
}

// Replaces the stream at element (or, with no bytes, destroys the element) in the file at path.
void damage(const QString& path, const QString& element, const std::optional<QByteArray>& bytes)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    QStringList parts = element.split(QLatin1Char('/'));
    // Only the parts before the last are storages to open. For "DataStgHdrInfo" none remain and
    // the parent is the root; for "DataStg1/EventTableStream" the parent is DataStg1.
    const QString leaf = parts.takeLast();
    ComPtr<IStorage> parent = openPath(root.get(), parts);
    ASSERT_TRUE(parent) << qPrintable(element);
    if (bytes)
        ASSERT_EQ(WriteWholeStream(parent.get(), leaf, *bytes), S_OK);
    else
        ASSERT_EQ(parent->DestroyElement(olestr(leaf)), S_OK);
    // The parent was opened for exclusive writing, so it is let go before the root commits the
    // change.
    parent.reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// The first data set of the first storage. writeGood() makes two of each, so the path exists in
// every file the test damages.
const QString kSet = QStringLiteral("DataStg1/DataSetGroup/DataSet1");

// One way to spoil a sound file, and the failure expected from it. The element is a path from the
// root, while the name looked for in the message is only the element's own.
struct Damage {
    const char* what;
    QString element;
    std::optional<QByteArray> bytes; // none: the element is destroyed
    const char* named;               // the element the exception names
    // The value none marks the case in which an archive exception is accepted; a file exception
    // then has its cause left unchecked.
    CFileException::Cause cause;
};

// Counts that cannot be true, such as -1 or 0x7FFFFFFF, are refused at the count itself as
// invalidFile. A count of 3 is believable, so that load fails only at the absent DataStg3, with
// genericException, as do the cases whose element is destroyed. In "readings beyond the stream"
// three readings are announced but five doubles follow, one short of three times and three values.
const Damage kDamages[] = {
    {"three storages announced, two there", QStringLiteral("DataStgHdrInfo"), QByteArray(Bytes().i32(3)),
     "DataStg3", CFileException::genericException},
    {"a negative storage count", QStringLiteral("DataStgHdrInfo"), QByteArray(Bytes().i32(-1)),
     "DataStgHdrInfo", CFileException::invalidFile},
    {"a huge storage count", QStringLiteral("DataStgHdrInfo"), QByteArray(Bytes().i32(0x7FFFFFFF)),
     "DataStgHdrInfo", CFileException::invalidFile},
    {"a short storage count", QStringLiteral("DataStgHdrInfo"), QByteArray("\x01", 1), "DataStgHdrInfo",
     CFileException::none},
    {"no data set count", QStringLiteral("DataStg1/DataSetGroup/DataSetGroupHdrInfo"), std::nullopt,
     "DataSetGroupHdrInfo", CFileException::genericException},
    {"a negative data set count", QStringLiteral("DataStg1/DataSetGroup/DataSetGroupHdrInfo"),
     QByteArray(Bytes().i32(-5)), "DataSetGroupHdrInfo", CFileException::invalidFile},
    {"a huge data set count", QStringLiteral("DataStg1/DataSetGroup/DataSetGroupHdrInfo"),
     QByteArray(Bytes().i32(1 << 30)), "DataSetGroupHdrInfo", CFileException::invalidFile},
    {"a negative reading count", kSet + QStringLiteral("/DataArrayStm"), QByteArray(Bytes().i32(2).i32(-3)),
     "DataArrayStm", CFileException::invalidFile},
    {"readings beyond the stream", kSet + QStringLiteral("/DataArrayStm"),
     QByteArray(Bytes().i32(2).i32(3).f64(0).f64(1).f64(2).f64(0.5).f64(0.6)), "DataArrayStm",
     CFileException::invalidFile},
    {"a huge reading count", kSet + QStringLiteral("/DataArrayStm"),
     QByteArray(Bytes().i32(2).i32(0x7FFFFFF0)), "DataArrayStm", CFileException::invalidFile},
    {"a huge event count", QStringLiteral("DataStg1/EventTableStream"), QByteArray(Bytes().i32(100000000)),
     "EventTableStream", CFileException::invalidFile},
    {"no event table", QStringLiteral("DataStg1/EventTableStream"), std::nullopt, "EventTableStream",
     CFileException::genericException},
    {"no method", kSet + QStringLiteral("/MethodOcxStg"), std::nullopt, "MethodOcxStg",
     CFileException::genericException},
    {"no software version", QStringLiteral("Orvexa SW Version"), std::nullopt, "Orvexa SW Version",
     CFileException::genericException},
};

} // namespace

class DamagedFile : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        m_path = m_dir.filePath(QStringLiteral("damaged.kin"));
    }
    // Two storages of two time courses.
    void writeGood()
    {
        RecordingManager m;
        ASSERT_TRUE(m.CreateFile(m_path, 1, 0, TRUE));
        for (const char* storage : {"First", "Second"}) {
            ASSERT_TRUE(m.CreateStorage(m_path, QString::fromLatin1(storage)));
            for (const char* name : {"A", "B"}) {
                std::unique_ptr<CKineDataBase> set = course(QString::fromLatin1(name), 50, 2.0);
                // The name is read while the arguments are evaluated, before AddDataSet takes the
                // set out of the pointer.
                ASSERT_TRUE(m.AddDataSet(m_path, QString::fromLatin1(storage), set->GetDataSetName(), set));
            }
        }
        saveFile(m, m_path);
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(DamagedFile, IsRefusedWholeNamingTheElementWithinTheFilesOwnSize)
{
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        // Written anew for each case, because damage() changes the file in place and the cases
        // would otherwise add up.
        writeGood();
        damage(m_path, d.element, d.bytes);
        // Measured after the damage, so the memory bound follows the bytes the reader is really
        // given.
        const quint64 fileSize = quint64(QFileInfo(m_path).size());

        // Alone: the file object keeps nothing of a file that fails.
        CTmcFileBase alone;
        ASSERT_TRUE(alone.SetClasses(RUNTIME_CLASS(CTmcStorageBase), RUNTIME_CLASS(CTmcElementData), FALSE));
        Testing::startAllocationWatch();
        // The file object reports the failure by its return value, whereas opening through the
        // manager below throws.
        EXPECT_FALSE(alone.LoadFromFile(m_path));
        Testing::stopAllocationWatch();
        // For a file of 20000 bytes the limit is 80000 + 1048576 = 1128576 bytes. A reader that
        // reserved room for 0x7FFFFFF0 doubles before looking at the stream's length would go far
        // beyond it.
        EXPECT_LT(Testing::peakGrowthOfLastWatch(), 4 * fileSize + (1 << 20));
        EXPECT_EQ(alone.GetStorageCount(), 0);

        // Through a manager: the exception names the element, and memory holds nothing of it.
        RecordingManager m;
        bool thrown = false;
        try {
            openFile(m, m_path);
        } catch (const CFileException& e) {
            thrown = true;
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(d.named))) << qPrintable(e.message());
            if (d.cause != CFileException::none) {
                EXPECT_EQ(e.m_cause, d.cause);
            }
        } catch (const CArchiveException& e) {
            thrown = true;
            // An archive exception is right only for the case marked none; for any other case this
            // check fails, even if the message names the element.
            EXPECT_EQ(d.cause, CFileException::none) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(d.named))) << qPrintable(e.message());
        }
        // A load that throws nothing passes both handlers by, so their checks never run and this
        // flag has to report it.
        EXPECT_TRUE(thrown);
        EXPECT_EQ(m.GetFileCount(), 0);
        // No data set may be announced before the whole file has been read, or the document would
        // be told of data that the manager does not keep.
        EXPECT_FALSE(m.notes.filter(QStringLiteral("loaded")).size());
    }
}

TEST_F(DamagedFile, AFailedMergeKeepsTheTargetAndItsUnsavedData)
{
    writeGood();
    // The count of 3 is accepted and the load fails at DataStg3, not at the header, so a merge
    // that had started early would leave storages in the target.
    damage(m_path, QStringLiteral("DataStgHdrInfo"), QByteArray(Bytes().i32(3)));
    const QString target = m_dir.filePath(QStringLiteral("target.kin"));
    RecordingManager m;
    ASSERT_TRUE(m.CreateFile(target, 1, 1, TRUE));
    ASSERT_TRUE(m.CreateStorage(target, QStringLiteral("Unsaved")));
    std::unique_ptr<CKineDataBase> set = course(QStringLiteral("Fresh"), 5, 1.0);
    ASSERT_TRUE(m.AddDataSet(target, QStringLiteral("Unsaved"), QStringLiteral("Fresh"), set));
    m.SetSingleFileMode(1);
    EXPECT_THROW(openFile(m, m_path), CFileException);
    ASSERT_EQ(m.GetFileCount(), 1);
    QStringList names;
    EXPECT_TRUE(m.GetAllDataSetNames(names));
    // The single name shows that neither "First" nor "Second" of the damaged file stayed behind in
    // the target.
    EXPECT_EQ(names, QStringList{target + QStringLiteral("?Unsaved|Fresh")});
    // The target has not been saved, so the failed merge must not make its data look saved.
    EXPECT_TRUE(m.IsFileModified(target));
}
