// The SEP table in its host's storage: the set size after the framework's record in "Data", the
// question before an incomplete set is saved, templates, and failed writes that leave the open
// table as it was.
#include "SepGridTestSupport.h"

#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QSignalSpy>

#include <cfloat>
#include <new>

using namespace SepGrid;
using Platform::Com::Variant;
using SepGridTest::RecordedTable;
using SepGridTest::Table;

namespace SepGridStorageTesting {

// STGM_CREATE makes CreateStream replace a stream of the same name, which lets replaceTail write
// "Data" again where a save has already left one.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

using SepGridTest::memoryStorage;

// The HRESULT of OpenStorage is dropped on purpose: a missing storage comes back as a null
// pointer, and callers test that before using it.
ComPtr<IStorage> tableConfiguration(IStorage* storage)
{
    ComPtr<IStorage> config;
    storage->OpenStorage(olestr(QStringLiteral("Table Configuration")), nullptr,
                         STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, config.put());
    return config;
}

// A missing configuration storage and a missing stream both give an empty array, so callers check
// the size before they index the last two bytes.
QByteArray dataStream(IStorage* storage)
{
    QByteArray out;
    ComPtr<IStorage> config = tableConfiguration(storage);
    if (!config)
        return out;
    ComPtr<IStream> stream;
    if (FAILED(config->OpenStream(olestr(QStringLiteral("Data")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                  0, stream.put())) ||
        !stream)
        return out;
    char buffer[4096];
    ULONG read = 0;
    // At the end of a stream Read may still return a success code, so the byte count of zero is
    // what ends the loop, not the HRESULT.
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
        out.append(buffer, qsizetype(read));
    return out;
}

// Puts a hand-made set size in place of the stored one.
void replaceTail(IStorage* storage, qint16 count)
{
    // The framework's record in front is kept byte for byte and only the last two bytes change, so
    // a reader that then refuses the stream can only be objecting to the set size.
    QByteArray bytes = dataStream(storage);
    ASSERT_GE(bytes.size(), 2);
    // Low byte first, through quint16 so that negative sizes keep their bit pattern: 1001 (0x03E9)
    // becomes E9 03 and -1 becomes FF FF.
    bytes[bytes.size() - 2] = char(quint16(count) & 0xFF);
    bytes[bytes.size() - 1] = char(quint16(count) >> 8);
    ComPtr<IStorage> config = tableConfiguration(storage);
    ASSERT_TRUE(config);
    ComPtr<IStream> stream;
    ASSERT_EQ(config->CreateStream(olestr(QStringLiteral("Data")), kCreate, 0, 0, stream.put()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.constData(), ULONG(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, ULONG(bytes.size()));
    stream.reset();
    ASSERT_EQ(config->Commit(STGC_DEFAULT), S_OK);
}

// Tells a save that was refused before it wrote anything from one that got as far as creating the
// table's storage.
bool hasTableStorage(IStorage* storage)
{
    return bool(tableConfiguration(storage));
}

// A sample typed into the next row, with its laboratory and predicted concentrations.
void addSample(Table& t, const QString& id, double laboratory, double predicted)
{
    // Rows count from 1, since row 0 is the header. The first row with an empty ID cell is taken,
    // so a second sample lands in row 2.
    short row = 1;
    while (!t.cellAt(row, 1).isEmpty())
        ++row;
    // The text goes into the cell first and GetUserEdit then handles it as a typed entry. The
    // assertion after it makes sure the model knows the ID at this row, because AddData finds its
    // cell by column title and sample ID, not by row.
    t->Grid()->SetCellText(TevGrid::ROWCOL(row), 1, id);
    t->UserEntry().GetUserEdit(row, 1, id, DBL_MAX);
    ASSERT_EQ(t->Model().GetRowPosBySampleIdName(id), row) << id.toStdString();
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_LAB_CONC), id, Variant::fromDouble(laboratory)), 0);
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), id, Variant::fromDouble(predicted)), 0);
}

// Both samples have a laboratory value of 10 with predictions of 11 and 13, so their differences
// are 1 and 3 and not equal. Without the result row the set counts as incomplete, whatever the set
// size. A failed ASSERT in here leaves only this helper; the calling test runs on.
void addSet(Table& t, bool withResult, const QString& first = QStringLiteral("S_1"),
            const QString& second = QStringLiteral("S_2"))
{
    addSample(t, first, 10.0, 11.0);
    addSample(t, second, 10.0, 13.0);
    if (withResult) {
        ASSERT_TRUE(t->AddSepResultRow());
    }
}

// Everything a user could see of the table, and what its columns hold.
QStringList snapshotLines(Table& t)
{
    // The order of the lines matters: one line of counts, then one for each grid row from header
    // row 0, then the column nodes. The function cells() cuts out the middle part by position, so
    // a line added before the rows would shift its result.
    QStringList out;
    const auto* grid = t->Grid();
    out << QStringLiteral("rows %1 entry %2 current %3 set %4")
               .arg(grid->GetRowCount())
               .arg(grid->GetEntryRowCount())
               .arg(t->CurrentEntryRow())
               .arg(t->GetSepSamplesCnt());
    for (TevGrid::ROWCOL r = 0; r <= grid->GetRowCount(); ++r) {
        QStringList row;
        for (TevGrid::ROWCOL c = 1; c <= grid->GetColCount(); ++c)
            row << grid->GetValueRowCol(r, c);
        out << row.join(QLatin1Char('|')) +
                   QStringLiteral(" type %1").arg(t->SampleRows().GetSampleIDType(short(r)));
    }
    QStringList ids;
    t->Model().GetSampleIdNames(ids);
    // The column list is walked as well as the grid, deleted nodes included, because a save could
    // leave the visible cells right and still change a column's place, its deleted mark or the
    // cells it holds.
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i) {
        PhotoTbl::CColumnNode* c = t->Model().GetColumnAt(i);
        out << QStringLiteral("%1 del %2 pos %3 cells %4")
                   .arg(c->m_strName)
                   .arg(c->m_bDeleted)
                   .arg(c->m_nTablePos)
                   .arg(c->GetUndeletedCellCount());
        for (const QString& id : std::as_const(ids))
            if (const auto* cell = c->FindCell(id))
                out << QStringLiteral("  %1 at %2").arg(id).arg(short(cell->m_nCurPos));
    }
    return out;
}

std::string snapshot(Table& t)
{
    return snapshotLines(t).join(QLatin1Char('\n')).toStdString();
}

// The grid's cells alone: what a reader of the file sees.
std::string cells(Table& t)
{
    // Skips the line of counts and takes rows 0 to N: with 3 rows that is 4 lines. The set size
    // and the column nodes are left out, so tests that care about the set size compare it
    // separately.
    return snapshotLines(t).mid(1, int(t->Grid()->GetRowCount()) + 1).join(QLatin1Char('\n')).toStdString();
}

// Only the first argument of each emission is kept, in the order of sending, so comparing two
// lists checks the order as well as the wording.
QStringList texts(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}

QString questionText()
{
    // Compared as a whole with the recorded message, so the line breaks and punctuation count too.
    return QStringLiteral("SepResult 未被计算.\nS.E.P.样品未被保存.\n是否从保存的地方继续?");
}

// A factor column that runs out of memory while its configuration (a template writes no factor
// data) or its data are written.
class OutOfMemoryColumn : public PhotoTbl::CFactorColNode {
public:
    // The flag chooses which of the two writes fails. With true the configuration write throws;
    // with false it goes through to the base class and the data write throws instead. The template
    // case needs true, since its save would never reach the data.
    explicit OutOfMemoryColumn(bool inConfiguration) : m_inConfiguration(inConfiguration)
    {
        m_nColumnType = PhotoTbl::colFactor;
        m_strName = QStringLiteral("Scarce");
    }
    HRESULT WriteColToStg(IStorage* storage, BOOL configOnly) override
    {
        if (m_inConfiguration)
            throw std::bad_alloc();
        return CFactorColNode::WriteColToStg(storage, configOnly);
    }
    HRESULT WriteColDataToStg(IStorage*) override { throw std::bad_alloc(); }

private:
    bool m_inConfiguration;
};

// Makes the column list public so that a test can put a column of its own into a live table.
class ExposedTable : public CSepGridCtrl {
public:
    using PhotoTbl::CPhotoTblCtrl::Columns;
};

// Each case is saved, checked at the level of bytes and read into a fresh table. The case of two
// samples with set size 2 shows that enough samples alone do not complete a set: only the result
// row does.
TEST(SepGridStorage, ATableReadsBackAsItWasSaved)
{
    struct Case {
        const char* what;
        SHORT set;
        bool samples;
        bool result;
    } cases[] = {
        {"an empty table", 5, false, false},
        {"two samples", 2, true, false},
        {"a complete set", 2, true, true},
        {"the largest set", 1000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable source;
        if (c.samples)
            addSet(source.t, c.result);
        source.t->SetSepSamplesCnt(c.set);
        ComPtr<IStorage> storage = memoryStorage();
        // No check for completed samples was requested, so even the incomplete sets are saved
        // without a question, and the message lists must stay empty.
        ASSERT_EQ(source.t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

        // The stream ends with the set size, 16 bits little-endian.
        const QByteArray data = dataStream(storage.get());
        ASSERT_GE(data.size(), 2);
        // The bytes are widened as unsigned values because char may be signed: 1000 is stored as
        // E8 03, and a signed E8 would spoil the sum.
        EXPECT_EQ(quint8(data[data.size() - 2]) | (quint8(data[data.size() - 1]) << 8), c.set);

        RecordedTable target;
        ASSERT_EQ(target.t->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(target.t->GetSepSamplesCnt(), c.set);
        EXPECT_EQ(cells(target.t), cells(source.t));
        EXPECT_EQ(target.t->IsSepCalcComplete(), c.result);
        EXPECT_TRUE(source.messages.messages().isEmpty());
        EXPECT_TRUE(target.messages.messages().isEmpty());
    }
}

// The cases sit on both sides of each limit: 2 and 1000 are accepted, 1 and 1001 refused, with
// zero, a negative number and the largest 16-bit value beyond them. A refused read must leave the
// reading table untouched, not half loaded.
TEST(SepGridStorage, AStoredSetSizeOutsideTwoToThousandIsDamage)
{
    struct Case {
        qint16 stored;
        bool accepted;
    } cases[] = {{2, true},  {5, true},   {1000, true},  {1, false},
                 {0, false}, {-1, false}, {1001, false}, {32767, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ComPtr<IStorage> storage = memoryStorage();
        {
            // The source table lives only in this block, so it is gone before its stored bytes are
            // changed and only the storage carries anything over.
            RecordedTable source;
            addSet(source.t, false);
            source.t->SetSepSamplesCnt(7);
            ASSERT_EQ(source.t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
        }
        replaceTail(storage.get(), c.stored);

        RecordedTable target;
        // The target gets a row and a set size (3) that differ from the stored ones (S_1, S_2 and
        // 7), so anything taken over from a refused stream shows in the snapshot.
        addSample(target.t, QStringLiteral("Own_1"), 1.0, 2.0);
        target.t->SetSepSamplesCnt(3);
        const std::string before = snapshot(target.t);
        const HRESULT hr = target.t->Storage().ReadFromStg(storage.get());
        if (c.accepted) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(target.t->GetSepSamplesCnt(), c.stored);
            EXPECT_EQ(target.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2")), 2);
            EXPECT_TRUE(target.messages.messages().isEmpty());
            continue;
        }
        EXPECT_EQ(hr, STG_E_READFAULT);
        EXPECT_EQ(snapshot(target.t), before);
        ASSERT_EQ(target.messages.messages().size(), 1);
        EXPECT_TRUE(target.messages.messages()[0].text.contains(QStringLiteral("Data")))
            << target.messages.messages()[0].text.toStdString();
        // The message must quote the size as a signed number: the bytes FF FF have to appear as
        // -1, not as 65535.
        EXPECT_TRUE(target.messages.messages()[0].text.contains(QString::number(c.stored)));
    }
}

// Both answers start from the same incomplete set. No must stop the save before the storage is
// touched and keep the rows; Yes must save without the set's rows, take them out of the open table
// and send one history text for each.
TEST(SepGridStorage, AnIncompleteSetIsSavedOnlyAfterYesAndThenLeftOut)
{
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        RecordedTable r;
        auto& t = r.t;
        addSet(t, false);
        const std::string before = snapshot(t);
        QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);
        // The answer has to be queued before the save, because the question opens and is answered
        // inside SaveToStorage.
        r.messages.queueAnswer(answer);
        t->Automation().CheckForCompletedSamples(TRUE);
        ComPtr<IStorage> storage = memoryStorage();
        const HRESULT hr = t->Storage().SaveToStorage(storage.get(), TRUE);
        ASSERT_EQ(r.messages.messages().size(), 1);
        EXPECT_EQ(r.messages.messages()[0].text, questionText());
        // The low four bits of a message box style hold its buttons; the mask removes icon and
        // other flags, which this test leaves open.
        EXPECT_EQ(r.messages.messages()[0].style & 0xF, UINT(MB_YESNO));
        if (answer == IDNO) {
            EXPECT_EQ(hr, E_ABORT);
            EXPECT_FALSE(hasTableStorage(storage.get())) << "nothing is written";
            EXPECT_EQ(snapshot(t), before);
            EXPECT_EQ(history.count(), 0);
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(texts(history), (QStringList{QStringLiteral("S.E.P. - 不保存 S_1 行"),
                                                   QStringLiteral("S.E.P. - 不保存 S_2 行")}));
            // The left-out set leaves the open table too.
            EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
            EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2")), 1);
            RecordedTable reader;
            ASSERT_EQ(reader.t->Storage().ReadFromStg(storage.get()), S_OK);
            EXPECT_EQ(reader.t->Model().GetSampleIdNamesCnt(), 0);
            EXPECT_LT(reader.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
        }
        // The check ends with the save: the next save asks nothing.
        r.messages.clear();
        // After No the set is still there and still incomplete, so a silent second save shows that
        // the request for the check was used up by the first one, even though that one was
        // aborted.
        EXPECT_EQ(t->Storage().SaveToStorage(memoryStorage().get(), TRUE), S_OK);
        EXPECT_TRUE(r.messages.messages().isEmpty());
    }
}

// A question needs both a requested check and samples without a result row. Dropping either one,
// or having no samples at all, must save at once.
TEST(SepGridStorage, TheQuestionIsAskedOnlyWhenTheSetIsIncomplete)
{
    struct Case {
        const char* what;
        bool samples;
        bool result;
        bool check;
        int questions;
    } cases[] = {
        {"complete set", true, true, true, 0},
        {"empty table", false, false, true, 0},
        {"no check asked for", true, false, false, 0},
        {"incomplete set", true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        if (c.samples)
            addSet(r.t, c.result);
        r.t->Automation().CheckForCompletedSamples(c.check);
        // No is queued for every case, so a question asked where none belongs would also turn the
        // expected S_OK into E_ABORT.
        r.messages.queueAnswer(IDNO);
        const std::string before = cells(r.t);
        ComPtr<IStorage> storage = memoryStorage();
        EXPECT_EQ(r.t->Storage().SaveToStorage(storage.get(), TRUE), c.questions ? E_ABORT : S_OK);
        EXPECT_EQ(r.messages.messages().size(), c.questions);
        // After the refused save there is nothing in the storage to read back.
        if (c.questions)
            continue;
        RecordedTable reader;
        ASSERT_EQ(reader.t->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(cells(reader.t), before);
    }
}

// Automatic saving stands in for one Yes only. The first save leaves the set out without showing a
// message and switches the mode off; the second has to ask again, and its No keeps the new rows.
TEST(SepGridStorage, AutoSavingAnswersOneQuestionYes)
{
    RecordedTable r;
    auto& t = r.t;
    ASSERT_EQ(t->TitledAutomation().AutoSaving(TRUE), 0);
    addSet(t, false);
    t->Automation().CheckForCompletedSamples(TRUE);
    EXPECT_EQ(t->Storage().SaveToStorage(memoryStorage().get(), TRUE), S_OK);
    EXPECT_TRUE(r.messages.messages().isEmpty());
    EXPECT_FALSE(t->TitledAutomation().IsAutoSaving());
    EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);

    // The first set has left the table by now, so fresh IDs are used to build another incomplete
    // one.
    addSet(t, false, QStringLiteral("S_3"), QStringLiteral("S_4"));
    t->Automation().CheckForCompletedSamples(TRUE);
    r.messages.queueAnswer(IDNO);
    EXPECT_EQ(t->Storage().SaveToStorage(memoryStorage().get(), TRUE), E_ABORT);
    EXPECT_EQ(r.messages.messages().size(), 1);
    EXPECT_GE(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_3")), 1);
}

TEST(SepGridStorage, TemplatesWriteNoRows)
{
    // With IDs nothing is written; without them the columns and the set size but no rows.
    for (const BOOL withIds : {TRUE, FALSE}) {
        SCOPED_TRACE(withIds);
        RecordedTable r;
        auto& t = r.t;
        addSet(t, true);
        // The set size, the ID stem and automatic fill are all set before the snapshot, because
        // the save may change them for a while and each must be back afterwards.
        t->SetSepSamplesCnt(4);
        t->SepAutomation().SetDefaultSampleIDName(QStringLiteral("V"));
        t->Automation().SetAutoFillSelected(TRUE);
        const std::string before = snapshot(t);
        const BOOL autoFill = t->Automation().GetAutoFillSelected();
        const QString stem = t->SepAutomation().GetDefaultSampleIDName();
        t->Automation().SaveAsTemplate(TRUE, withIds);
        ComPtr<IStorage> storage = memoryStorage();
        const HRESULT hr = t->Storage().SaveToStorage(storage.get(), TRUE);
        EXPECT_EQ(snapshot(t), before);
        // Automatic fill is off only while the template is written.
        EXPECT_EQ(t->Automation().GetAutoFillSelected(), autoFill);
        EXPECT_EQ(t->SepAutomation().GetDefaultSampleIDName(), stem);
        EXPECT_TRUE(r.messages.messages().isEmpty());
        if (withIds) {
            // The value 1 is S_FALSE, a success code: a caller that tests only with SUCCEEDED
            // takes this for a written template, though the storage holds none.
            EXPECT_EQ(hr, 1);
            EXPECT_FALSE(hasTableStorage(storage.get()));
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        RecordedTable reader;
        ASSERT_EQ(reader.t->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(reader.t->GetSepSamplesCnt(), 4);
        EXPECT_FALSE(reader.t->Automation().GetAutoFillSelected())
            << "a template starts without automatic fill";
        EXPECT_LT(reader.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
        // A template carries the layout, so the difference column must stand at the same place in
        // the table that reads it.
        EXPECT_EQ(reader.t->Model().GetColumnTblPos(sepString(IDS_SEP_DIFF)),
                  t->Model().GetColumnTblPos(sepString(IDS_SEP_DIFF)));
    }
}

// Each case fails at a different stage: an ordinary save, a save that has already taken out an
// incomplete set, and a template that has switched automatic fill off. All three must undo what
// they changed, and the exception must come out as STG_E_WRITEFAULT.
TEST(SepGridStorage, AFailedWriteLeavesTheTableAsItWas)
{
    struct Case {
        const char* what;
        bool check;
        BOOL asTemplate;
        bool result;
    } cases[] = {
        {"ordinary save", false, FALSE, true},
        {"incomplete set answered Yes", true, FALSE, false},
        {"template without IDs", false, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the table so that it is destroyed after it, and messages sent while the
        // table closes are still recorded.
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        auto* exposed = new ExposedTable;
        // This reference is the one that t.control takes over. The control it held before is
        // released first, since overwriting the pointer alone would leak it.
        exposed->AddRef();
        exposed->resize(760, 300);
        ASSERT_EQ(exposed->OnCreate(), 0);
        t.control->Release();
        t.control = exposed;
        addSet(t, c.result);
        t->Automation().SetAutoFillSelected(TRUE);
        // Added before the snapshot, so the failing column belongs to the state that has to come
        // back.
        exposed->Columns().push_back(std::make_unique<OutOfMemoryColumn>(c.asTemplate));
        const std::string before = snapshot(t);
        const BOOL autoFill = t->Automation().GetAutoFillSelected();
        QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);
        // Only the case with a check uses this answer; the others ask nothing.
        messages.queueAnswer(IDYES);
        t->Automation().CheckForCompletedSamples(c.check);
        t->Automation().SaveAsTemplate(c.asTemplate, FALSE);
        EXPECT_EQ(t->Storage().SaveToStorage(memoryStorage().get(), TRUE), STG_E_WRITEFAULT);
        EXPECT_EQ(snapshot(t), before);
        EXPECT_EQ(t->Automation().GetAutoFillSelected(), autoFill);
        ASSERT_FALSE(messages.messages().isEmpty());
        // The last message is compared because the incomplete case records the question ahead of
        // the error.
        EXPECT_EQ(messages.messages().last().text, c.asTemplate
                                                       ? QStringLiteral("SepGridCtl: WriteTblConfig().")
                                                       : QStringLiteral("SepGridCtl: WriteToStg()."));
        // The texts for S_1 and S_2 are sent before the write fails, so they count 2 even though
        // both rows return to the table.
        EXPECT_EQ(history.count(), c.check ? 2 : 0);
    }
}

// With repeats a sample takes several rows, and leaving out the set has to remove every one of
// them, not just the rows that carry the typed IDs.
TEST(SepGridStorage, AnIncompleteSetWithRepeatsLeavesAllItsRows)
{
    RecordedTable r;
    auto& t = r.t;
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
        t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
    ASSERT_NE(column, nullptr);
    column->m_nRangeKind = 0;
    // Two samples are added to a set of three, so the set cannot complete itself while the
    // readings come in.
    t->SetSepSamplesCnt(3);
    t->SepAutomation().SetRepeatCount(2);
    for (const QString& id : {QStringLiteral("S_1"), QStringLiteral("S_2")}) {
        ASSERT_EQ(t->Automation().AddRow(id), 0);
        for (double v : {0.1, 0.2})
            ASSERT_EQ(t->Automation().AddInstrumentData(
                          QStringLiteral("A500"), id, QStringLiteral("S"), Variant::fromDouble(500.0),
                          Variant::fromDouble(v), QStringLiteral("10:00:00"), QStringLiteral("2026-12-14")),
                      0);
    }
    QStringList rows;
    // The row IDs are taken before any save, as the expected history and the later row checks are
    // built from them and the rows themselves will be gone. Two samples with two readings each
    // give at least 4.
    t->SampleRows().GetGridSampleIds(rows, FALSE);
    ASSERT_GE(rows.size(), 4) << rows.join(QLatin1Char(' ')).toStdString();
    ASSERT_FALSE(t->IsSepCalcComplete());
    const std::string before = snapshot(t);

    // Refused first: every row stays.
    r.messages.queueAnswer(IDNO);
    t->Automation().CheckForCompletedSamples(TRUE);
    EXPECT_EQ(t->Storage().SaveToStorage(memoryStorage().get(), TRUE), E_ABORT);
    EXPECT_EQ(snapshot(t), before);

    QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);
    r.messages.queueAnswer(IDYES);
    t->Automation().CheckForCompletedSamples(TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    // One text per row left out, and nothing else.
    QStringList expected;
    for (const QString& id : std::as_const(rows))
        expected << QStringLiteral("S.E.P. - 不保存 %1 行").arg(id);
    EXPECT_EQ(texts(history), expected);
    for (const QString& id : std::as_const(rows))
        EXPECT_LT(t->Model().GetRowPosBySampleIdName(id), 1) << id.toStdString();
    RecordedTable reader;
    ASSERT_EQ(reader.t->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(reader.t->Model().GetSampleIdNamesCnt(), 0);
}

} // namespace SepGridStorageTesting
