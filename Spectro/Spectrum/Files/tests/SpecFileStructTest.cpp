/*
 * Tests how a spectrum document is written to a compound file and read back. A test fills a host
 * with data sets, saves it through saveTo, may change the saved file in place, then loads it
 * through loadFrom into a second host and compares the two. Other tests compare stream bytes with
 * values worked out by hand, make chosen elements fail, or count the progress calls. The helpers
 * derive names, fields and pane states from a running number k, so a value that lands in the wrong
 * data set shows up as a mismatch.
 */
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Testing/StorageHelpers.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/SummaryInfo.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/FaultyStorage.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace Spectrum;
using Testing::FaultyStorage;
using Testing::SpecFileTestHost;

namespace {

// Structured storage opens a nested storage only in exclusive mode, so this flag is part of the
// open calls below the root as well as of those for the file itself.
constexpr DWORD kExclusive = STGM_SHARE_EXCLUSIVE;

// Builds the full name under which the pane fakes keep the state of a data set and the graph lists
// it.
QString packed(const QString& file, const QString& storage, const QString& dataSet)
{
    return CKineDataSetName(file, storage, dataSet).GetPackedName();
}

// Makes a header record whose fields vary with k. Odd k gives data state 1 and GLP mode 1, even k
// gives -1 and 0, so neighbouring data sets differ in the flags as well as in the texts. The
// security mode is 1 for both.
CSpcDataSetInfo makeInfo(const QString& name, int k)
{
    CSpcDataSetInfo info;
    info.m_strName = name;
    info.m_dtCreated = TevUtil::CIntlDateTime(45000.25 + k);
    info.m_strAnalyst = QStringLiteral("分析员 %1").arg(k);
    info.m_strComment = QStringLiteral("comment %1").arg(k);
    info.m_nDataState = k % 2 ? 1 : -1;
    info.m_strCompany = QStringLiteral("Tessarin Lab");
    info.m_bGLPMode = k % 2;
    info.m_bSecurityMode = 1;
    info.m_strSoftwareName = QStringLiteral("Orvexa");
    info.m_strSoftwareVersion = QStringLiteral("2.%1").arg(k);
    info.m_strInstrumentName = QStringLiteral("RX-430PC");
    info.m_strInstrumentType = QStringLiteral("UV-VIS");
    info.m_arrAttachments = {{QStringLiteral("Cell changer"), QStringLiteral("SN-%1").arg(k)},
                             {QStringLiteral("Lamp"), QString()}};
    // Must agree with the two records above, because expectSameInfo compares the count as well as
    // the list.
    info.m_nAttachmentCount = 2;
    return info;
}

CHistoryEventArray historyFor(int k)
{
    CHistoryEventArray events;
    // Gives k % 3 + 1 events: one for k = 0, two for k = 1, three for k = 2, then one again. The
    // first argument of an event starts at -1, so a negative value is stored too.
    for (int i = 0; i <= k % 3; ++i)
        events.append(CHistoryEvent(i - 1, 45000.5 + i, HistorySourceDocument,
                                    QStringLiteral("User %1").arg(k),
                                    QStringLiteral("创建新的数据集:  D%1.").arg(i)));
    return events;
}

// Compares field by field rather than as a whole, so that a failure names the field that differs.
// A field added to the record needs a line here, or its loss goes unnoticed.
void expectSameInfo(const CSpcDataSetInfo& a, const CSpcDataSetInfo& b)
{
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_dtCreated.m_dt, b.m_dtCreated.m_dt);
    EXPECT_EQ(a.m_dtCreated.GetStatus(), b.m_dtCreated.GetStatus());
    EXPECT_EQ(a.m_strAnalyst, b.m_strAnalyst);
    EXPECT_EQ(a.m_strComment, b.m_strComment);
    EXPECT_EQ(a.m_nDataState, b.m_nDataState);
    EXPECT_EQ(a.m_strCompany, b.m_strCompany);
    EXPECT_EQ(a.m_bGLPMode, b.m_bGLPMode);
    EXPECT_EQ(a.m_bSecurityMode, b.m_bSecurityMode);
    EXPECT_EQ(a.m_strSoftwareName, b.m_strSoftwareName);
    EXPECT_EQ(a.m_strSoftwareVersion, b.m_strSoftwareVersion);
    EXPECT_EQ(a.m_strInstrumentName, b.m_strInstrumentName);
    EXPECT_EQ(a.m_strInstrumentType, b.m_strInstrumentType);
    EXPECT_EQ(a.m_nAttachmentCount, b.m_nAttachmentCount);
    EXPECT_EQ(a.m_arrAttachments, b.m_arrAttachments);
}

// Fills a document of storages x data sets under file; data set k of the document is "D<k>" with
// pane states "peaks k", "points k", "area k".
void fillDocument(SpecFileTestHost& host, const QString& file, const QStringList& storages, int perStorage,
                  long points = 40)
{
    int k = 0;
    // k counts on across the storages: two storages of three data sets hold D0 to D2 and D3 to D5,
    // so a name occurs once in the document.
    for (const QString& storage : storages)
        for (int d = 0; d < perStorage; ++d, ++k) {
            const QString name = QStringLiteral("D%1").arg(k);
            // The length grows within a storage: with the default of 40 points its data sets have
            // 40, 50 and 60, so arrays exchanged between them would be noticed.
            host.addDataSet(file, storage, makeInfo(name, k), points + 10 * d, 1 + k % 4, 0.1 * k,
                            historyFor(k),
                            {QStringLiteral("Method page %1").arg(k), QStringLiteral("第二页 %1").arg(k)});
            const QString full = packed(file, storage, name);
            // The three states have different texts, so a state handed to the wrong pane is seen
            // as well as one handed to the wrong data set.
            host.fake(AnalysisPane::PeakFinder)->SetState(full, QStringLiteral("peaks %1").arg(k));
            host.fake(AnalysisPane::PointFinder)->SetState(full, QStringLiteral("points %1").arg(k));
            host.fake(AnalysisPane::PeakArea)->SetState(full, QStringLiteral("area %1").arg(k));
        }
}

using Testing::fileBytes;

// Saves the host's save target as the document does: into the file opened for a transaction,
// committed only when the writer succeeded, so that a failed save leaves the old file as it was.
BOOL saveTo(SpecFileTestHost& host, const QString& path, std::shared_ptr<FaultyStorage::Fault> fault = {},
            CSpecFileProblem* problem = nullptr)
{
    ComPtr<IStorage> root;
    // In transacted mode changes stay pending until Commit, which is what lets a failed save leave
    // the file alone.
    const DWORD mode = STGM_READWRITE | STGM_TRANSACTED | kExclusive;
    // An existing file is opened and emptied instead of being created anew, so its old content
    // stays on disk until the commit.
    if (QFile::exists(path)) {
        if (FAILED(StgOpenStorage(path, mode, root.put())))
            return FALSE;
        ComPtr<IEnumSTATSTG> e;
        root->EnumElements(0, nullptr, 0, e.put());
        QStringList names;
        // The names are collected first and destroyed afterwards, so that the enumeration does not
        // run over a storage that is changing under it.
        STATSTG st;
        while (e->Next(1, &st, nullptr) == S_OK) {
            names << statName(st);
            FreeStatName(st);
        }
        for (const QString& n : names)
            root->DestroyElement(olestr(n));
    } else if (FAILED(StgCreateDocfile(path, mode | STGM_CREATE, root.put()))) {
        return FALSE;
    }
    // The writer alone gets the faulty wrapper. Emptying, Commit and Revert go to the real root,
    // so an injected fault cannot disturb them.
    ComPtr<IStorage> target = fault ? FaultyStorage::wrap(root.get(), fault) : root;
    CSpecFileStruct writer(&host, CSpecFileStruct::CurrentFormatVersion);
    const BOOL ok = writer.Save(target.get());
    // Taken before the outcome is examined, so the caller gets it for a good save too. If the file
    // could not be opened, the function has already returned and problem is unchanged.
    if (problem)
        *problem = writer.GetProblem();
    if (ok)
        return SUCCEEDED(root->Commit(STGC_DEFAULT)) ? TRUE : FALSE;
    // Drops what the writer managed to store and also the removal of the old elements above.
    root->Revert();
    return FALSE;
}

// Result and problem are both kept because they answer different questions: a load that stopped
// part way returns TRUE with the kind Partial.
struct LoadOutcome {
    BOOL result;
    CSpecFileProblem problem;
};

LoadOutcome loadFrom(SpecFileTestHost& host, const QString& path,
                     DWORD version = CSpecFileStruct::CurrentFormatVersion)
{
    ComPtr<IStorage> root;
    // EXPECT is used because the ASSERT macros of GoogleTest return without a value and so cannot
    // stand in a function that returns one.
    EXPECT_EQ(StgOpenStorage(path, STGM_READ | kExclusive, root.put()), S_OK);
    CSpecFileStruct reader(&host, version);
    const BOOL result = reader.Load(root.get());
    // The problem is copied out here because the reader ends with this function.
    return {result, reader.GetProblem()};
}

// Opens a storage by its path below root ("DataStorage1\\DataSetGroup") for writing.
ComPtr<IStorage> openPath(IStorage* root, const QString& path, DWORD access = STGM_READWRITE)
{
    ComPtr<IStorage> at(root);
    // Goes down one level per part. Empty parts are skipped, so an empty path gives root itself.
    for (const QString& part : path.split(u'\\', Qt::SkipEmptyParts)) {
        ComPtr<IStorage> next;
        EXPECT_EQ(at->OpenStorage(olestr(part), nullptr, access | kExclusive, nullptr, 0, next.put()), S_OK)
            << qPrintable(part);
        // The failed step is already reported; an empty pointer is returned so that the next level
        // is not opened through null. Callers that may meet this test the result.
        if (!next)
            return {};
        at = next;
    }
    return at;
}

// Changes a saved file in place.
void editFile(const QString& path, const std::function<void(IStorage*)>& change)
{
    ComPtr<IStorage> root;
    // Transacted, so the edits of one change function reach the file together at the Commit below.
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_TRANSACTED | kExclusive, root.put()), S_OK);
    change(root.get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// Removes a storage or stream given by its path below root. The parent has to be opened for
// writing, since DestroyElement is a call on the parent and not on the element.
void destroy(IStorage* root, const QString& path)
{
    const qsizetype cut = path.lastIndexOf(u'\\');
    // Without a backslash cut is -1: the parent is root, and mid(cut + 1) below is the whole path.
    // "NumberofSaved" is removed this way.
    ComPtr<IStorage> parent = cut < 0 ? ComPtr<IStorage>(root) : openPath(root, path.left(cut));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->DestroyElement(olestr(path.mid(cut + 1))), S_OK) << qPrintable(path);
}

// Reads one stream of a closed file by its path. It opens the file exclusively itself, so no other
// handle on it may be open at the call.
QByteArray streamBytes(const QString& file, const QString& path)
{
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(file, STGM_READ | kExclusive, root.put()), S_OK);
    const qsizetype cut = path.lastIndexOf(u'\\');
    ComPtr<IStorage> parent(root);
    // The max turns a cut of -1 into 0; left(0) is then empty, the loop does not run, and the
    // stream is read from the root.
    for (const QString& part : path.left(std::max<qsizetype>(cut, 0)).split(u'\\', Qt::SkipEmptyParts)) {
        ComPtr<IStorage> next;
        parent->OpenStorage(olestr(part), nullptr, STGM_READ | kExclusive, nullptr, 0, next.put());
        // A missing parent gives empty bytes with no failure of its own; the caller's comparison
        // then reports it.
        if (!next)
            return {};
        parent = next;
    }
    QByteArray bytes;
    EXPECT_EQ(ReadWholeStream(parent.get(), path.mid(cut + 1), 1 << 20, &bytes), S_OK) << qPrintable(path);
    return bytes;
}

// Gives a test its own temporary directory and the registered pane fakes. GoogleTest makes a new
// fixture object for each test, so files of one test are not seen by another.
class SpecFile : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Has to come before the first SpecFileTestHost, which makes its panes by class id and
        // would find no class to make them from.
        ASSERT_EQ(Testing::registerAnalysisPaneFakes(), S_OK);
    }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // The directory and the files in it are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

// The full round trip: six data sets are compared part by part between the writing and the reading
// host, then the file layout is checked by a reader that shares no code with the writer.
TEST_F(SpecFile, TwoStoragesOfThreeDataSetsAreReadBackEqual)
{
    const QString file = path("run.spc");
    SpecFileTestHost writer;
    // Checked first because fillDocument uses the three panes without testing them.
    ASSERT_TRUE(writer.panes[0] && writer.panes[1] && writer.panes[2]) << "panes made by class id";
    writer.saveTarget = writer.saveFile = file;
    // Not in name order: the file keeps the memory's order.
    const QStringList storages{QStringLiteral("Zeta"), QStringLiteral("Alpha")};
    fillDocument(writer, file, storages, 3);
    // A value other than 1, which is what a file saved for the first time gets, so that the count
    // found after loading must have come from the file.
    writer.memory.SetSaveCount(file, 4);
    ASSERT_TRUE(saveTo(writer, file));
    // When the variable is set, the saved file is also kept outside the temporary directory.
    // QFile::copy does not replace an existing file, so an older copy has to be removed first.
    if (qEnvironmentVariableIsSet("ORVEXA_SPC_SEED_DIR"))
        QFile::copy(file, QDir(qEnvironmentVariable("ORVEXA_SPC_SEED_DIR")).filePath("two-by-three.spc"));

    SpecFileTestHost reader;
    reader.loadPath = file;
    const LoadOutcome out = loadFrom(reader, file);
    ASSERT_TRUE(out.result) << qPrintable(out.problem.message);
    EXPECT_EQ(out.problem.kind, CSpecFileProblem::None);
    QStringList readStorages;
    reader.memory.GetStorageNames(file, readStorages);
    // The storages must come back as Zeta, Alpha. A reader or writer that sorted them would fail
    // here.
    EXPECT_EQ(readStorages, storages);
    int k = 0;
    for (const QString& storage : storages) {
        QStringList names;
        reader.memory.GetDataSetNames(file, storage, names);
        ASSERT_EQ(names.size(), 3);
        for (int d = 0; d < 3; ++d, ++k) {
            const QString name = QStringLiteral("D%1").arg(k);
            ASSERT_EQ(names[d], name);
            // Adds the data set's name to the failures below, which otherwise would not tell which
            // of the six is meant.
            SCOPED_TRACE(qPrintable(name));
            CSpcDataSetInfo *expected = nullptr, *got = nullptr;
            writer.memory.GetDataSetInfo(file, storage, name, &expected);
            reader.memory.GetDataSetInfo(file, storage, name, &got);
            ASSERT_TRUE(expected && got);
            expectSameInfo(*got, *expected);
            CHistoryEventArray *h1 = nullptr, *h2 = nullptr;
            writer.memory.GetHistory(file, storage, name, &h1);
            reader.memory.GetHistory(file, storage, name, &h2);
            EXPECT_EQ(*h2, *h1);
            double *x1, *y1, *x2, *y2;
            long n1, n2, m1, m2;
            writer.memory.GetDataSet(file, storage, name, &x1, &y1, &n1, &m1);
            ASSERT_TRUE(reader.memory.GetDataSet(file, storage, name, &x2, &y2, &n2, &m2));
            // A fatal check, because std::equal below reads n1 values from the reader's arrays and
            // would run past their end if n2 were smaller.
            ASSERT_EQ(n2, n1);
            EXPECT_EQ(m2, m1);
            EXPECT_TRUE(std::equal(x1, x1 + n1, x2) && std::equal(y1, y1 + n1, y2));
            CMemoryStorage *method1 = nullptr, *method2 = nullptr;
            writer.memory.GetMethodStorage(file, storage, name, &method1);
            reader.memory.GetMethodStorage(file, storage, name, &method2);
            EXPECT_EQ(SpecFileTestHost::methodPagesOf(method2), SpecFileTestHost::methodPagesOf(method1));
            // Equal lists could both be empty; the size shows that the two method pages really
            // were stored.
            EXPECT_EQ(SpecFileTestHost::methodPagesOf(method2).size(), 2);
            const QString full = packed(file, storage, name);
            EXPECT_EQ(reader.fake(AnalysisPane::PeakFinder)->State(full), QStringLiteral("peaks %1").arg(k));
            EXPECT_EQ(reader.fake(AnalysisPane::PointFinder)->State(full),
                      QStringLiteral("points %1").arg(k));
            EXPECT_EQ(reader.fake(AnalysisPane::PeakArea)->State(full), QStringLiteral("area %1").arg(k));
            // The peak area pane must hold the same mode that the memory holds for the data set.
            EXPECT_EQ(reader.fake(AnalysisPane::PeakArea)->Mode(full), m1);
            // The overlay shows the memory's own copy: a change there is what the graph draws.
            const QByteArray utf8 = full.toUtf8();
            // Done after the arrays were compared, since it changes the reader's data. If the
            // graph held a copy, its first value would still be the old one and not -1.
            x2[0] = -1.0;
            std::vector<double> gx, gy;
            LONG gn = 0;
            ASSERT_TRUE(reader.graph->GetDataArrays(utf8.constData(), &gx, &gy, &gn));
            EXPECT_EQ(gx.front(), -1.0);
            EXPECT_EQ(gn, n1);
        }
    }
    long saveCount = 0, version = 0;
    EXPECT_TRUE(reader.memory.GetSaveCount(file, &saveCount));
    EXPECT_EQ(saveCount, 4);
    reader.memory.GetFileVersion(file, &version);
    // The version recorded is the one handed to the reader, here the current one by default.
    EXPECT_EQ(version, 288);
    // Two storages of three data sets: one selection and one limit check for each data set loaded.
    EXPECT_EQ(reader.selected.size(), 6);
    EXPECT_EQ(reader.limitChecks, 6);

    // An independent reader sees the layout, the objects' classes and the summary information.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {(QString::fromUtf8(ORVEXA_SOURCE_ROOT) +
                                                  QStringLiteral("/Platform/Storage/tests/olefile_dump.py")),
                                                 file});
    // Waits up to 60000 ms, one minute. The exit code and the output are meaningful only after the
    // process has ended.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QJsonObject dump = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(dump.value("tree_ok").toBool(), true);
    // One map serves both checks: a stream is recognised by the word, a storage by the class id it
    // carries. A path that is absent gives an empty string and so fails either comparison.
    QMap<QString, QString> entries; // path -> class id of a storage, "stream" for a stream
    for (const QJsonValue& v : dump.value("entries").toArray()) {
        const QJsonObject e = v.toObject();
        entries.insert(e.value("path").toString(), e.value("type").toString() == "stream"
                                                       ? QStringLiteral("stream")
                                                       : e.value("clsid").toString());
    }
    EXPECT_EQ(entries.value(QStringLiteral("\x05SummaryInformation")), "stream");
    EXPECT_EQ(dump.value("summary").toObject().value("comments").toString(), "test comment text");
    for (const char* s : {"DataStorageHeaderInfo", "NumberofSaved", "DataStorage2/DataStorageName",
                          "DataStorage2/DataSetGroup/DataSetGroupHeaderInfo"})
        EXPECT_EQ(entries.value(s), "stream") << s;
    // The last data set of the last storage, D5, so the numbering is checked beyond the first
    // element at both levels.
    const QString ds = QStringLiteral("DataStorage2/DataSetGroup/DataSet3/");
    const std::pair<const char*, const char*> objects[] = {
        {"MethodStorage", "7FAC4E0B-5987-11D0-954C-0800096B7523"},
        {"DataSpectrumStorage", "1851B2E4-83F4-11CF-BD45-0800096B1920"},
        {"DataPeakFinderStorage", "D069DE03-FFBB-11CF-A7AD-0800096A3C5E"},
        {"DataPointFinderStorage", "2303D603-1C5B-11D0-9649-0800096BAA1D"},
        {"DataAreaMeterStorage", "60F779CB-D341-11CF-91E2-0800096BCA1F"},
    };
    // The dump may give the class id in either case, so it is brought to upper case before the
    // comparison.
    for (const auto& [element, clsid] : objects)
        EXPECT_EQ(entries.value(ds + element).toUpper(), clsid) << element;
    for (const char* s : {"DataSetHeaderInfo", "MethodStorage/PageTexts0", "MethodStorage/PageTexts1",
                          "DataSpectrumStorage/DataSpectrumStorage", "DataHistoryStorage/HistoryVersion",
                          "DataHistoryStorage/HistoryHeader", "DataHistoryStorage/DataSetHistory"})
        EXPECT_EQ(entries.value(ds + s), "stream") << s;
    // Numbering starts at 1, so two storages end at DataStorage2.
    EXPECT_FALSE(entries.contains(QStringLiteral("DataStorage3")));
    // A length byte of 4 and four characters make five bytes. It also shows that the first storage
    // in the file is the first one in memory, not the first by name.
    EXPECT_EQ(streamBytes(file, QStringLiteral("DataStorage1\\DataStorageName")), QByteArray("\x04Zeta", 5));
}

// Builds the expected header by hand, byte by byte, so that a change of field order or width made
// alike in WriteHeader and ReadHeader is still caught. A round trip alone would not see it.
TEST(SpecFileBytes, HeaderFieldsInOrderWithTheirLengths)
{
    CSpcDataSetInfo info;
    info.m_strName = QStringLiteral("S1");
    info.m_dtCreated = TevUtil::CIntlDateTime(45000.25);
    info.m_strAnalyst = QStringLiteral("Li");
    info.m_nDataState = 1;
    info.m_strCompany = QStringLiteral("Lab");
    info.m_bGLPMode = 1;
    info.m_strSoftwareName = QStringLiteral("Orvexa");
    info.m_strSoftwareVersion = QStringLiteral("2.1");
    info.m_strInstrumentName = QStringLiteral("RX");
    info.m_strInstrumentType = QStringLiteral("UV");
    info.m_arrAttachments = {{QStringLiteral("Cell"), QStringLiteral("7")},
                             {QStringLiteral("Lamp"), QString()}};
    info.m_nAttachmentCount = 9; // the count written is that of the records present

    QByteArray expected;
    // Appends a 32-bit number with its lowest byte first: 2 becomes 02 00 00 00.
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            expected.append(char(v >> (8 * i)));
    };
    // Appends a length byte and the characters, so "Li" takes three bytes and "" a single zero
    // byte. It serves short texts; the form for long ones is checked in the next test.
    auto str = [&](const char* s) {
        expected.append(char(qstrlen(s)));
        expected.append(s);
    };
    str("S1");
    u32(0); // date status, then the OLE date
    const double date = 45000.25;
    quint64 bits;
    // The bits of the double are copied into an integer so that the shifts below can take them
    // out, lowest byte first.
    std::memcpy(&bits, &date, 8);
    for (int i = 0; i < 8; ++i)
        expected.append(char(bits >> (8 * i)));
    str("Li");
    str("");
    // The data state, set to 1 above. The company follows, then the GLP mode 1 and the security
    // mode 0, which info leaves at its default.
    u32(1);
    str("Lab");
    u32(1);
    u32(0);
    str("Orvexa");
    str("2.1");
    str("RX");
    str("UV");
    // Two, though info says 9: the number of records in the list is what must be written.
    u32(2);
    str("Cell");
    str("7");
    str("Lamp");
    str("");

    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        CSpecFileStruct::WriteHeader(ar, info);
        // Close flushes the archive's buffer; before it, bytes need not hold the whole record.
        ar.Close();
    }
    // Compared as hex text, so that a failure shows readable bytes and the place where they part.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    CSpcDataSetInfo back;
    CArchive in(&bytes, CArchive::load);
    CSpecFileStruct::ReadHeader(in, back, 288);
    // What is read back carries the count from the file, 2, so the expectation is changed to match
    // before the comparison.
    info.m_nAttachmentCount = 2;
    expectSameInfo(back, info);

    // The wide form, which only other writers produce, is read: 0xFF 0xFFFE, a length, UTF-16.
    QByteArray wide("\xFF\xFE\xFF\x03", 4);
    // The loop over a literal also meets its closing zero, which the test for c leaves out. U+03A9
    // is appended as A9 03.
    for (char16_t c : u"\u03A9ab")
        if (c)
            wide.append(char(c & 0xFF)).append(char(c >> 8));
    // "S1" took a length byte and two characters, so the date starts at offset 3.
    wide += bytes.mid(3); // the rest of the record after "S1"
    CSpcDataSetInfo fromWide;
    CArchive wideIn(&wide, CArchive::load);
    CSpecFileStruct::ReadHeader(wideIn, fromWide, 288);
    EXPECT_EQ(fromWide.m_strName, QStringLiteral("\u03A9ab"));
    // The analyst comes after the name and the date, so a right value here shows that the wide
    // text was read to its exact end.
    EXPECT_EQ(fromWide.m_strAnalyst, QStringLiteral("Li"));

    // Text that an older writer left in the legacy code page (here GBK) reads through that code page.
    const int previous = CArchive::DefaultLegacyCodePage();
    CArchive::SetDefaultLegacyCodePage(936);
    // Three bytes of name, four of date status and eight of date make 15.
    QByteArray legacy = bytes.left(15);              // name and date
    legacy += QByteArray("\x04\xB7\xD6\xCE\xF6", 5); // "分析"
    // "Li" held the three bytes 15 to 17, so the comment begins at 18.
    legacy += bytes.mid(18);                         // the rest after "Li"
    CSpcDataSetInfo fromLegacy;
    CArchive legacyIn(&legacy, CArchive::load);
    CSpecFileStruct::ReadHeader(legacyIn, fromLegacy, 288);
    CArchive::SetDefaultLegacyCodePage(previous);
    EXPECT_EQ(fromLegacy.m_strAnalyst, QStringLiteral("分析"));
    // A field after the replaced text: it is right only if the reader consumed exactly the four
    // legacy bytes.
    EXPECT_EQ(fromLegacy.m_strCompany, QStringLiteral("Lab"));
}

// Checks stored bytes that a round trip cannot show: the long form of a text length, the history
// version and count, and the save count of a first save.
TEST_F(SpecFile, LongNamesAndTheHistoryVersionAsBytesInTheFile)
{
    const QString file = path("long.spc");
    SpecFileTestHost host;
    // Data made in memory, saved for the first time: the memory knows no save count of the file.
    host.saveTarget = QStringLiteral("Untitled");
    host.saveFile = file;
    // 300 characters do not fit a one-byte length, which forces the longer form.
    host.addDataSet(host.saveTarget, QStringLiteral("S"), makeInfo(QString(300, u'N'), 1), 10, 2, 0.5,
                    historyFor(1));
    ASSERT_TRUE(saveTo(host, file));
    if (qEnvironmentVariableIsSet("ORVEXA_SPC_SEED_DIR"))
        QFile::copy(file, QDir(qEnvironmentVariable("ORVEXA_SPC_SEED_DIR")).filePath("long-name.spc"));
    const QString ds = QStringLiteral("DataStorage1\\DataSetGroup\\DataSet1\\");
    // FF announces a two-byte length, 2C 01 is 0x012C = 300 with the low byte first, and 4E is the
    // first 'N'.
    EXPECT_EQ(streamBytes(file, ds + "DataSetHeaderInfo").left(4).toHex(' '), "ff 2c 01 4e");
    // The version is stored as a 32-bit float: 0x3F800000 is 1.0.
    EXPECT_EQ(streamBytes(file, ds + "DataHistoryStorage\\HistoryVersion").toHex(' '), "00 00 80 3f");
    // historyFor(1) makes 1 % 3 + 1 = 2 events.
    EXPECT_EQ(streamBytes(file, ds + "DataHistoryStorage\\HistoryHeader").toHex(' '), "02 00 00 00");
    EXPECT_EQ(streamBytes(file, QStringLiteral("NumberofSaved")).toHex(' '), "01 00 00 00");
}

// Makes a current file into an old one by shortening its headers and removing the save count, then
// loads it as version 256 and checks what is filled in for the fields that are not there.
TEST_F(SpecFile, FormatVersion256GivesTheOldHeadersAndSaveCountOne)
{
    const QString file = path("old.spc");
    {
        SpecFileTestHost host;
        host.saveTarget = host.saveFile = file;
        host.addDataSet(file, QStringLiteral("S"), makeInfo(QStringLiteral("GLP"), 1), 10, 2, 0.5);
        host.addDataSet(file, QStringLiteral("S"), makeInfo(QStringLiteral("Plain"), 2), 10, 2, 0.5);
        // Differs from the 1 expected after loading, so the test would notice if the 7 were still
        // found somewhere.
        host.memory.SetSaveCount(file, 7);
        ASSERT_TRUE(saveTo(host, file));
    }
    // An old file: headers end after the GLP mode, and there is no save count.
    editFile(file, [](IStorage* root) {
        for (int m = 1; m <= 2; ++m) {
            ComPtr<IStorage> ds =
                openPath(root, QStringLiteral("DataStorage1\\DataSetGroup\\DataSet%1").arg(m));
            // m serves both as the number in the file and as k: data set 1 gets GLP mode 1, data
            // set 2 gets 0.
            CSpcDataSetInfo info = makeInfo(m == 1 ? QStringLiteral("GLP") : QStringLiteral("Plain"), m);
            QByteArray bytes;
            {
                CArchive ar(&bytes, CArchive::store);
                // Written field by field because WriteHeader would add the security mode and all
                // that follows it.
                ar << info.m_strName << info.m_dtCreated << info.m_strAnalyst << info.m_strComment
                   << info.m_nDataState << info.m_strCompany << info.m_bGLPMode;
                // The archive must be flushed before bytes goes into the stream below.
                ar.Close();
            }
            ASSERT_EQ(WriteWholeStream(ds.get(), QStringLiteral("DataSetHeaderInfo"), bytes), S_OK);
        }
        destroy(root, QStringLiteral("NumberofSaved"));
    });

    SpecFileTestHost reader;
    reader.loadPath = file;
    const LoadOutcome out = loadFrom(reader, file, 256);
    ASSERT_TRUE(out.result) << qPrintable(out.problem.message);
    for (const auto& [name, glp] :
         {std::pair(QStringLiteral("GLP"), 1), std::pair(QStringLiteral("Plain"), 0)}) {
        CSpcDataSetInfo* info = nullptr;
        ASSERT_TRUE(reader.memory.GetDataSetInfo(file, QStringLiteral("S"), name, &info));
        EXPECT_EQ(info->m_bGLPMode, glp);
        // The old header has no security mode; it takes the value of the GLP mode. makeInfo sets
        // it to 1 for both, so the 0 of "Plain" shows that the value does not come from there.
        EXPECT_EQ(info->m_bSecurityMode, glp);
        EXPECT_EQ(info->m_strSoftwareName, QStringLiteral("Orvexa"));
        EXPECT_EQ(info->m_strSoftwareVersion, spectrumString(IDS_VERSION_OLD));
        EXPECT_EQ(info->m_strInstrumentName, QStringLiteral("UV"));
        EXPECT_EQ(info->m_strInstrumentType, QStringLiteral("UV"));
        // Old headers end before the attachments, so the count must be 0 and not the 2 of
        // makeInfo.
        EXPECT_EQ(info->m_nAttachmentCount, 0);
    }
    long saveCount = 0, version = 0;
    reader.memory.GetSaveCount(file, &saveCount);
    reader.memory.GetFileVersion(file, &version);
    // Without a NumberofSaved stream the count is taken as 1.
    EXPECT_EQ(saveCount, 1);
    EXPECT_EQ(version, 256);
}

// Runs a table of damaged files and unusual documents through the same save, change and load, and
// checks how far the load came and what it reported. Further checks after the loop load some of
// the same files again.
TEST_F(SpecFile, ReadingRules)
{
    const QString ds1 = QStringLiteral("DataStorage1\\DataSetGroup\\DataSet");
    // One row of the table. change edits the file after a normal save, setup alters the reading
    // host before the load, and an empty function leaves things as they are. The remaining fields
    // are what must be found afterwards.
    struct Case {
        const char* what;
        QStringList storages;
        int perStorage;
        std::function<void(IStorage*)> change;        // to the saved file
        std::function<void(SpecFileTestHost&)> setup; // of the reading document
        BOOL result;
        CSpecFileProblem::Kind kind;
        // The data set where the load stopped is counted if it was already in memory: a missing
        // pane storage or history leaves it there, a missing storage of its own or a refused
        // header does not.
        int loaded;          // data sets in memory afterwards
        // In these rows TRUE goes with a load that ran to its end without a problem. After a stop,
        // or with a storage count of 0, both values stay 0.
        bool recorded;       // save count and version recorded
        QString stopElement; // where it stopped
        // Counted from 1 as in the element names; 0 means none, as for a missing DataStorage3,
        // where no data set had been reached.
        int stopStorage, stopDataSet;
    };
    const QStringList one{QStringLiteral("S")}, two{QStringLiteral("S"), QStringLiteral("T")};
    // In these rows a stop at the first data set of a storage, or at a storage itself, gives FALSE
    // with Failed, even when earlier data sets stay in memory. A stop at a later data set gives
    // TRUE with Partial.
    const Case cases[] = {
        {"a storage count of 0 loads nothing",
         two,
         2,
         [](IStorage* root) {
             // The stream is kept and holds a 32-bit 0, so the reader meets a count of zero and
             // not a missing count.
             ASSERT_EQ(WriteWholeStream(root, QStringLiteral("DataStorageHeaderInfo"), QByteArray(4, '\0')),
                       S_OK);
         },
         {},
         TRUE,
         CSpecFileProblem::None,
         0,
         false,
         {},
         0,
         0},
        {"a peak area pane without an object is skipped",
         one,
         2,
         {},
         [](SpecFileTestHost& h) { h.fake(AnalysisPane::PeakArea)->SetBehaviour(FALSE, FALSE, FALSE); },
         TRUE,
         CSpecFileProblem::None,
         2,
         true,
         {},
         0,
         0},
        {"a point finder pane without an object ends the load",
         one,
         2,
         {},
         [](SpecFileTestHost& h) { h.fake(AnalysisPane::PointFinder)->SetBehaviour(FALSE, FALSE, FALSE); },
         FALSE,
         CSpecFileProblem::Failed,
         1,
         false,
         ds1 + "1\\DataPointFinderStorage",
         1,
         1},
        {"a document without a peak finder pane loads the rest",
         one,
         2,
         {},
         [](SpecFileTestHost& h) { h.panes[size_t(AnalysisPane::PeakFinder)] = nullptr; },
         TRUE,
         CSpecFileProblem::None,
         2,
         true,
         {},
         0,
         0},
        {"a missing peak finder storage ends the load at that data set",
         one,
         2,
         [=](IStorage* root) { destroy(root, ds1 + "2\\DataPeakFinderStorage"); },
         {},
         TRUE,
         CSpecFileProblem::Partial,
         2,
         false,
         ds1 + "2\\DataPeakFinderStorage",
         1,
         2},
        {"a data set without its header keeps the record read before",
         two,
         2,
         [](IStorage* root) {
             // The first data set of T loses its header; the load still counts four, because T
             // takes over the record of D1, the last data set of S.
             destroy(root, QStringLiteral("DataStorage2\\DataSetGroup\\DataSet1\\DataSetHeaderInfo"));
         },
         {},
         TRUE,
         CSpecFileProblem::None,
         4,
         true,
         {},
         0,
         0},
        {"the third of five data sets missing keeps two and reports the stop",
         one,
         5,
         [=](IStorage* root) { destroy(root, ds1 + "3"); },
         {},
         TRUE,
         CSpecFileProblem::Partial,
         2,
         false,
         ds1 + "3",
         1,
         3},
        {"the first data set missing fails the load",
         one,
         5,
         [=](IStorage* root) { destroy(root, ds1 + "1"); },
         {},
         FALSE,
         CSpecFileProblem::Failed,
         0,
         false,
         ds1 + "1",
         1,
         1},
        {"a missing history ends at that data set",
         one,
         3,
         [=](IStorage* root) { destroy(root, ds1 + "2\\DataHistoryStorage"); },
         {},
         TRUE,
         CSpecFileProblem::Partial,
         2,
         false,
         ds1 + "2\\DataHistoryStorage",
         1,
         2},
        {"a peak finder state that cannot be read ends the load",
         one,
         2,
         {},
         [](SpecFileTestHost& h) { h.fake(AnalysisPane::PeakFinder)->SetBehaviour(TRUE, FALSE, TRUE); },
         FALSE,
         CSpecFileProblem::Failed,
         1,
         false,
         ds1 + "1\\DataPeakFinderStorage",
         1,
         1},
        {"the limit check stops after the data set it was run for",
         one,
         4,
         {},
         [](SpecFileTestHost& h) { h.limitAllowed = 2; },
         TRUE,
         CSpecFileProblem::Partial,
         2,
         false,
         ds1 + "2",
         1,
         2},
        {"a storage count beyond the storages present fails at the first one missing",
         two,
         2,
         [](IStorage* root) {
             // Four FF bytes are a count far beyond the two storages present. Both are loaded,
             // then DataStorage3 is not found.
             ASSERT_EQ(WriteWholeStream(root, QStringLiteral("DataStorageHeaderInfo"), QByteArray(4, '\xFF')),
                       S_OK);
         },
         {},
         FALSE,
         CSpecFileProblem::Failed,
         4,
         false,
         QStringLiteral("DataStorage3"),
         3,
         0},
        {"a data set count beyond the data sets present stops at the first one missing",
         one,
         2,
         [](IStorage* root) {
             // The same excess one level down: the group announces more data sets than it has, and
             // the load keeps two and stops at DataSet3.
             ComPtr<IStorage> g = openPath(root, QStringLiteral("DataStorage1\\DataSetGroup"));
             ASSERT_EQ(
                 WriteWholeStream(g.get(), QStringLiteral("DataSetGroupHeaderInfo"), QByteArray(4, '\xFF')),
                 S_OK);
         },
         {},
         TRUE,
         CSpecFileProblem::Partial,
         2,
         false,
         ds1 + "3",
         1,
         3},
        {"a data set name with the separator of packed names is refused",
         one,
         2,
         [=](IStorage* root) {
             ComPtr<IStorage> ds = openPath(root, ds1 + "2");
             // The record is complete and well formed apart from the name, so the name alone can
             // be the reason for the refusal.
             CSpcDataSetInfo bad = makeInfo(QStringLiteral("a|b"), 1);
             QByteArray bytes;
             CArchive ar(&bytes, CArchive::store);
             CSpecFileStruct::WriteHeader(ar, bad);
             // Flushes the record into bytes before it is written to the stream.
             ar.Close();
             ASSERT_EQ(WriteWholeStream(ds.get(), QStringLiteral("DataSetHeaderInfo"), bytes), S_OK);
         },
         {},
         TRUE,
         CSpecFileProblem::Partial,
         1,
         false,
         ds1 + "2\\DataSetHeaderInfo",
         1,
         2},
        {"a history count beyond the events present ends at that data set",
         one,
         2,
         [=](IStorage* root) {
             ComPtr<IStorage> h = openPath(root, ds1 + "2\\DataHistoryStorage");
             // The bytes are 0x7FFFFFFF with the low byte first, 2147483647 events, while this
             // data set, made with k = 1, has two.
             ASSERT_EQ(WriteWholeStream(h.get(), QStringLiteral("HistoryHeader"),
                                        QByteArray("\xFF\xFF\xFF\x7F", 4)),
                       S_OK);
         },
         {},
         TRUE,
         CSpecFileProblem::Partial,
         2,
         false,
         ds1 + "2\\DataHistoryStorage\\DataSetHistory",
         1,
         2},
    };
    // The file number is the position of the row in the table. The checks after the loop open
    // rule3.spc and rule5.spc by that number, so a row inserted above those two means changing the
    // names there.
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("rule%1.spc").arg(i++));
        {
            // The writer is an ordinary host, so a row's setup has no part in saving, and without
            // a change the file is complete.
            SpecFileTestHost writer;
            writer.saveTarget = writer.saveFile = file;
            fillDocument(writer, file, c.storages, c.perStorage, 12);
            // 3 can come only from the file, which lets the check below tell a recorded count from
            // one left at 0.
            writer.memory.SetSaveCount(file, 3);
            ASSERT_TRUE(saveTo(writer, file));
        }
        // An empty std::function tests as false and must not be called, since calling it would
        // throw.
        if (c.change)
            editFile(file, c.change);
        SpecFileTestHost reader;
        reader.loadPath = file;
        if (c.setup)
            c.setup(reader);
        const LoadOutcome out = loadFrom(reader, file);
        EXPECT_EQ(out.result, c.result) << qPrintable(out.problem.message);
        EXPECT_EQ(out.problem.kind, c.kind);
        QStringList all;
        reader.memory.GetAllDataSetNames(all);
        EXPECT_EQ(all.size(), c.loaded) << qPrintable(all.join(", "));
        long saveCount = 0, version = 0;
        reader.memory.GetSaveCount(file, &saveCount);
        reader.memory.GetFileVersion(file, &version);
        // Save count and version are expected together: either both are recorded or neither is.
        EXPECT_EQ(saveCount, c.recorded ? 3 : 0);
        EXPECT_EQ(version, c.recorded ? 288 : 0);
        EXPECT_EQ(out.problem.element, c.stopElement);
        EXPECT_EQ(out.problem.storage, c.stopStorage);
        EXPECT_EQ(out.problem.dataSet, c.stopDataSet);
        if (c.kind != CSpecFileProblem::None) {
            EXPECT_TRUE(out.problem.message.contains(file)) << qPrintable(out.problem.message);
            // The message must name the element as well as the file, so that the user can tell
            // where the reading ended.
            EXPECT_TRUE(out.problem.message.contains(c.stopElement)) << qPrintable(out.problem.message);
        }
        // A data set that failed before it was kept is not left in the graph.
        QStringList shown;
        reader.graph->GetDataSetNames(&shown);
        for (const QString& name : shown)
            EXPECT_TRUE(reader.memory.FullNameExists(name)) << qPrintable(name);
    }

    // The record read before: the first data set of the second storage is a copy of the last one
    // of the first storage (header and all), kept under the second storage.
    SpecFileTestHost reader;
    const QString file = path("rule5.spc"); // the header case
    reader.loadPath = file;
    // Loaded again with a fresh host, because the hosts of the loop are gone; the file still holds
    // the change of its row.
    ASSERT_TRUE(loadFrom(reader, file).result);
    CSpcDataSetInfo* copied = nullptr;
    // The storages hold D0, D1 and D2, D3. With the header of D2 missing, T holds a D1 instead, so
    // the name now occurs in both storages.
    ASSERT_TRUE(reader.memory.GetDataSetInfo(file, QStringLiteral("T"), QStringLiteral("D1"), &copied));
    expectSameInfo(*copied, makeInfo(QStringLiteral("D1"), 1));
    // A document without a peak finder pane skips that storage of each data set and says which.
    SpecFileTestHost skipped;
    const QString file3 = path("rule3.spc");
    skipped.loadPath = file3;
    skipped.panes[size_t(AnalysisPane::PeakFinder)] = nullptr;
    ASSERT_TRUE(loadFrom(skipped, file3).result);
    // One entry per data set, made of its packed name and the element that was passed over.
    EXPECT_EQ(skipped.notRead,
              QStringList({packed(file3, "S", "D0") + QStringLiteral(": DataPeakFinderStorage"),
                           packed(file3, "S", "D1") + QStringLiteral(": DataPeakFinderStorage")}));
    // The panes after the absent one must still get their states.
    EXPECT_EQ(skipped.fake(AnalysisPane::PointFinder)->State(packed(file3, "S", "D1")),
              QStringLiteral("points 1"));
    // With every pane there nothing is left unread.
    SpecFileTestHost whole;
    whole.loadPath = file3;
    ASSERT_TRUE(loadFrom(whole, file3).result);
    EXPECT_TRUE(whole.notRead.isEmpty());
}

// Saves over an existing file once per element name, with that element made to fail, and requires
// the same three things: the save fails, the problem names the element, and the old file is
// unchanged byte for byte.
TEST_F(SpecFile, EveryElementThatCannotBeWrittenFailsTheSaveAndKeepsThePreviousFile)
{
    const QString file = path("keep.spc");
    {
        SpecFileTestHost first;
        first.saveTarget = first.saveFile = file;
        fillDocument(first, file, {QStringLiteral("Old")}, 1, 8);
        ASSERT_TRUE(saveTo(first, file));
    }
    // Taken before the failing saves, so that what they leave behind can be compared with it.
    const QByteArray previous = fileBytes(file);
    ASSERT_FALSE(previous.isEmpty());

    // A fault is chosen by element name alone. An element the writer must store belongs in this
    // list, so a new one in the format should be added.
    const char* const elements[] = {
        "DataStorageHeaderInfo", "DataStorage2",           "DataStorageName",
        "DataSetGroup",          "DataSetGroupHeaderInfo", "DataSet2",
        "DataSetHeaderInfo",     "MethodStorage",          "PageTexts1",
        "DataSpectrumStorage",   "DataPeakFinderStorage",  "DataPointFinderStorage",
        "DataAreaMeterStorage",  "DataHistoryStorage",     "HistoryVersion",
        "HistoryHeader",         "DataSetHistory",         "NumberofSaved",
    };
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        SpecFileTestHost host;
        host.saveTarget = host.saveFile = file;
        // Two storages of two data sets are needed for DataStorage2 and DataSet2 to be written;
        // the two method pages of fillDocument provide PageTexts1.
        fillDocument(host, file, {QStringLiteral("A"), QStringLiteral("B")}, 2, 8);
        auto fault = std::make_shared<FaultyStorage::Fault>();
        fault->name = QString::fromLatin1(element);
        CSpecFileProblem problem;
        EXPECT_FALSE(saveTo(host, file, fault, &problem));
        // Shows that the writer really reached the element, so the failure is the injected one and
        // not an earlier one.
        EXPECT_GT(fault->hits, 0);
        EXPECT_EQ(problem.kind, CSpecFileProblem::Failed);
        // The reported element is a path, so its end is compared. A page of the method is reported
        // as the MethodStorage that holds it.
        EXPECT_TRUE(problem.element.endsWith(QString::fromLatin1(element)) ||
                    (fault->name == "PageTexts1" && problem.element.endsWith("MethodStorage")))
            << qPrintable(problem.element);
        EXPECT_TRUE(problem.message.contains(file)) << qPrintable(problem.message);
        EXPECT_EQ(fileBytes(file), previous);
    }

    // A pane object that cannot save itself fails the save as well.
    {
        SpecFileTestHost host;
        host.saveTarget = host.saveFile = file;
        fillDocument(host, file, {QStringLiteral("A")}, 1, 8);
        // The three flags say, in this order, whether the pane has an object for the data set,
        // whether the object can load its state and whether it can save it. Here just the saving
        // fails.
        host.fake(AnalysisPane::PointFinder)->SetBehaviour(TRUE, TRUE, FALSE);
        CSpecFileProblem problem;
        EXPECT_FALSE(saveTo(host, file, {}, &problem));
        EXPECT_TRUE(problem.element.endsWith("DataPointFinderStorage")) << qPrintable(problem.element);
        EXPECT_EQ(fileBytes(file), previous);
    }
}

// The counterpart of the test before: a pane that is absent or has no object, and a summary that
// cannot be written, must not fail the save. The file is then loaded with and without the missing
// pane.
TEST_F(SpecFile, OnlyAbsentPanesAndTheSummaryMayBeLeftOut)
{
    const QString file = path("optional.spc");
    SpecFileTestHost host;
    host.saveTarget = host.saveFile = file;
    fillDocument(host, file, {QStringLiteral("A")}, 2, 8);
    host.panes[size_t(AnalysisPane::PointFinder)] = nullptr;              // no such pane
    host.fake(AnalysisPane::PeakArea)->SetBehaviour(FALSE, FALSE, FALSE); // keeps nothing for them
    auto fault = std::make_shared<FaultyStorage::Fault>();
    // The fault now sits on the summary stream, whose failure the writer has to pass over.
    fault->name = SummaryInformationStreamName();
    CSpecFileProblem problem;
    ASSERT_TRUE(saveTo(host, file, fault, &problem)) << qPrintable(problem.message);
    // Proves that the summary was tried and failed, not merely never written.
    EXPECT_GT(fault->hits, 0);

    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file, STGM_READ | kExclusive, root.put()), S_OK);
    ComPtr<IStorage> ds =
        openPath(root.get(), QStringLiteral("DataStorage1\\DataSetGroup\\DataSet2"), STGM_READ);
    ASSERT_TRUE(ds);
    // The peak finder is the control: its storage must be there, so the two absences are not due
    // to a wrong path.
    for (const auto& [element, present] :
         {std::pair("DataPeakFinderStorage", true), std::pair("DataPointFinderStorage", false),
          std::pair("DataAreaMeterStorage", false)}) {
        ComPtr<IStorage> s;
        EXPECT_EQ(SUCCEEDED(ds->OpenStorage(olestr(QString::fromLatin1(element)), nullptr,
                                            STGM_READ | kExclusive, nullptr, 0, s.put())),
                  present)
            << element;
    }
    SummaryInformation summary;
    // The error says that the stream is not there at all, not that it is there and damaged.
    EXPECT_EQ(ReadSummaryInformation(root.get(), summary), STG_E_FILENOTFOUND);

    // Such a file opens again where the point finder is not installed either (and the peak area
    // keeps nothing); where it is, its missing storage ends the load.
    root.reset();
    // root and ds hold the file in exclusive mode, so both are let go before loadFrom opens it
    // again.
    ds.reset();
    SpecFileTestHost reader;
    reader.loadPath = file;
    reader.panes[size_t(AnalysisPane::PointFinder)] = nullptr;
    reader.fake(AnalysisPane::PeakArea)->SetBehaviour(FALSE, FALSE, FALSE);
    const LoadOutcome out = loadFrom(reader, file);
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.problem.kind, CSpecFileProblem::None) << qPrintable(out.problem.message);
    // The file has two data sets, and two entries are expected for them, although two panes of the
    // reader hold nothing.
    EXPECT_EQ(reader.notRead.size(), 2);
    EXPECT_EQ(reader.fake(AnalysisPane::PeakFinder)->State(packed(file, "A", "D1")),
              QStringLiteral("peaks 1"));
    // A host with all its panes. It expects a point finder storage, and as the first data set has
    // none, the load fails there instead of ending as a partial one.
    SpecFileTestHost installed;
    installed.loadPath = file;
    const LoadOutcome stopped = loadFrom(installed, file);
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(stopped.problem.element,
              QStringLiteral("DataStorage1\\DataSetGroup\\DataSet1\\DataPointFinderStorage"));
}

// Checks the calls made to the container's progress meter while saving and while loading. The
// numbers depend on how often the writer and the reader step, so a step added to either changes
// the counts here.
TEST_F(SpecFile, ProgressGoesToTheContainersMeter)
{
    auto meter = Testing::FakeProgressMeter::create();
    // The services stand for the length of this scope, so both the save and the load below find
    // the meter.
    Testing::ScopedContainerServices services(TEVContainerServices{
        Testing::FakeContainer::create(), {}, {}, ComPtr<ITEVProgressMeter>(meter.get())});
    const QString file = path("progress.spc");
    SpecFileTestHost host;
    host.saveTarget = host.saveFile = file;
    fillDocument(host, file, {QStringLiteral("A"), QStringLiteral("B")}, 3, 8);
    ASSERT_TRUE(saveTo(host, file));
    auto count = [&](const QString& call) {
        return std::count(meter->calls.begin(), meter->calls.end(), call);
    };
    // Fatal, because the next lines index the first two calls.
    ASSERT_GE(meter->calls.size(), 2u);
    EXPECT_EQ(meter->calls[0], "SetPos 10");
    // The division is 90 / 20 = 4.5, cut to 4.
    EXPECT_EQ(meter->calls[1], "SetStep 4"); // 90 / (10 x 2 storages)
    // Two steps for each of the two storages and five for each of the six data sets: 4 + 30 = 34.
    EXPECT_EQ(count("StepIt"), 2 * 2 + 6 * 5);

    // Cleared so that the calls of the load are counted from zero and its first two stand at the
    // front.
    meter->calls.clear();
    SpecFileTestHost reader;
    reader.loadPath = file;
    ASSERT_TRUE(loadFrom(reader, file).result);
    ASSERT_GE(meter->calls.size(), 2u);
    EXPECT_EQ(meter->calls[0], "SetPos 10");
    EXPECT_EQ(meter->calls[1], "SetStep 4");
    // Loading takes seven steps per data set where saving takes five: 4 + 42 = 46.
    EXPECT_EQ(count("StepIt"), 2 * 2 + 6 * 7);
}
