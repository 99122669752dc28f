// The table in its storage: the round trip, the element names, the record's byte layout, the
// version check, template saves, modified wavelength columns and loading before the window.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TableTestSupport.h"
#include "TestTable.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace TableStorageTesting {

// The tests save a table into a storage and check the result from both sides: as raw elements and
// bytes, and as a second table loaded from it. Held keeps a reference to a table and normally
// calls OnCreate; without that call it is a table loaded before it has a window. fill gives a
// table known columns, samples and settings, and it needs a created grid. WriteToStg or
// SaveToStorage then writes to a storage, mostly one in memory, and ReadFromStg reads it into
// another table for comparison. Parts of a storage are opened exclusively, so a pointer to one
// must be dropped before the table opens the same part.
struct Held {
    explicit Held(bool create = true, short kind = tableUnknown) : t(new TestTable(kind))
    {
        t->AddRef();
        if (create) {
            EXPECT_EQ(t->OnCreate(), 0);
        }
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

QStringList elementNames(IStorage* storage)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> e;
    if (FAILED(storage->EnumElements(0, nullptr, 0, e.put())))
        return names;
    STATSTG st{};
    ULONG got = 0;
    // One element is asked for at a time. Next answers something other than S_OK when none is
    // left, which ends the loop.
    while (e->Next(1, &st, &got) == S_OK && got == 1) {
        names.append(statName(st));
        // The enumerator allocates the name and the caller has to free it, which is done once the
        // list has its own copy.
        FreeStatName(st);
    }
    // The order of enumeration is not guaranteed, so the names are sorted. Expected lists have to
    // be in sorted order too.
    names.sort();
    return names;
}

ComPtr<IStorage> subStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    // COM wants sub-storages opened for exclusive use, so the same one can't be opened again while
    // the returned pointer lives. A failed open is reported with the name, and the test continues.
    EXPECT_EQ(
        parent->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, s.put()),
        S_OK)
        << name.toStdString();
    return s;
}

QStringList gridHeaders(TestTable& t)
{
    QStringList headers;
    // Row 0 holds the headers and the data columns start at 1. Hidden columns are left out, so two
    // tables compare equal when they show the same headers in the same order.
    for (ROWCOL c = 1; c <= t.Grid()->GetColCount(); ++c)
        if (!t.Grid()->IsColHidden(c))
            headers.append(t.Grid()->GetValueRowCol(0, c));
    return headers;
}

// A table with the default columns, a wavelength and a factor column, a deleted column and two
// samples.
void fill(TestTable& t)
{
    // A failed ASSERT in here leaves only this function; the calling test goes on with a partly
    // filled table.
    ASSERT_EQ(t.Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    ASSERT_EQ(t.Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    ASSERT_EQ(t.Placement().CreateColumn(colFactor, TRUE, QStringLiteral("Gone"), QString()), 1);
    // The seven default columns, A260 and F take positions 1 to 9, and this one stood after them.
    // It is deleted through the grid by its position, looked up by name, so the saves have a
    // deleted column to leave out.
    ASSERT_TRUE(t.Grid()->DeleteTblCol(ROWCOL(t.Model().GetColumnTblPos(QStringLiteral("Gone")))));
    t.AddSample(QStringLiteral("S1"), sampleUnknown);
    t.AddSample(QStringLiteral("S2"), sampleUnknown);
    // The round-trip test reads these settings back: three repetitions, acquisition mode 0 and the
    // value 120 in place 8 of the column layout.
    t.RepeatState().SetRepetitionCount(3);
    t.EntryState().SetAcquisitionMode(0);
    t.View().SetColumnLayoutValue(8, 120);
}

TEST(TableStorage, SavedTableLoadsWithTheSameColumnsRowsAndSettings)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    fill(*a.t);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    Held b;
    ASSERT_EQ(b->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The whole list is compared, so the hook must have run exactly once and no other recorded
    // call may have come with it.
    EXPECT_EQ(b->calls, QStringList{QStringLiteral("AfterLoad")});
    QStringList namesA, namesB;
    a->Model().GetColNames(namesA, FALSE);
    b->Model().GetColNames(namesB, TRUE);
    EXPECT_EQ(namesB, namesA); // the deleted column is gone
    for (const QString& name : namesA) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(b->Model().GetColumnTblPos(name), a->Model().GetColumnTblPos(name));
        EXPECT_EQ(b->Model().GetColumnType(name), a->Model().GetColumnType(name));
    }
    EXPECT_EQ(gridHeaders(*b.t), gridHeaders(*a.t));
    // Nine columns are compared: the seven defaults, A260 and F. The two rows are the samples; the
    // entry row is covered by the count further down.
    for (ROWCOL row = 1; row <= 2; ++row)
        for (ROWCOL col = 1; col <= 9; ++col)
            EXPECT_EQ(b->Grid()->GetValueRowCol(row, col), a->Grid()->GetValueRowCol(row, col))
                << row << "," << col;
    // The grid's cells could be right while the model's positions are not, so the model is asked
    // as well.
    EXPECT_EQ(b->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 2);
    EXPECT_EQ(b->RepeatState().GetRepetitionCount(), 3);
    EXPECT_EQ(b->EntryState().GetDataAcquireMode(), 0);
    EXPECT_EQ(b->View().ColumnLayout()[8], 120);
    EXPECT_EQ(b->Grid()->GetEntryRowCount(), a->Grid()->GetEntryRowCount());
    // An ordinary save leaves no template flag for the loaded table to pick up.
    EXPECT_EQ(b->SaveState().GetTemplateMode(), 0);
}

TEST(TableStorage, ElementNamesAndTheColumnList)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    fill(*a.t);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().WriteToStg(storage.get()), S_OK);
    EXPECT_EQ(elementNames(storage.get()),
              (QStringList{QStringLiteral("Column Configuration"), QStringLiteral("Column Data"),
                           QStringLiteral("Table Configuration")}));
    EXPECT_EQ(elementNames(subStorage(storage.get(), QStringLiteral("Table Configuration")).get()),
              (QStringList{QStringLiteral("Data"), QStringLiteral("Version")}));
    QStringList expected;
    a->Model().GetColNames(expected, FALSE);
    // The configuration has one element for each remaining column, under the column's name, and
    // one for the list. This copy is sorted for the comparison, while the unsorted names are still
    // used for the count.
    QStringList columns = expected;
    columns.append(QStringLiteral("#ColNodes#"));
    columns.sort();
    EXPECT_EQ(elementNames(subStorage(storage.get(), QStringLiteral("Column Configuration")).get()), columns);
    ComPtr<IStorage> config = subStorage(storage.get(), QStringLiteral("Table Configuration"));
    // The whole stream is compared, so it has to be exactly this one 32-bit number with nothing
    // after it.
    EXPECT_EQ(streamBytes(config.get(), QStringLiteral("Version")), Bytes().i32(0x10000).get());
    // The list: the count, then each name with its class (the first occurrence in full).
    const QByteArray list =
        streamBytes(subStorage(storage.get(), QStringLiteral("Column Configuration")).get(),
                    QStringLiteral("#ColNodes#"));
    // The next check reads the first two bytes, so a shorter stream has to end the test here.
    ASSERT_GE(list.size(), 2);
    // The count is a 16-bit number with the low byte first: nine columns are stored as 09 00. The
    // casts to uchar keep a byte of 0x80 or more from being taken as negative.
    EXPECT_EQ(qint16(uchar(list[0]) | (uchar(list[1]) << 8)), qint16(expected.size()));
    // The first entry follows the count directly, at byte 2. The nine letters of the name take ten
    // bytes in the stored form.
    EXPECT_EQ(list.mid(2, 10), Bytes().str("Sample ID").get());
    EXPECT_TRUE(list.contains("CSampleIDColNode"));

    // The same into a compound file on disk, for other readers of the format.
    const QString path =
        qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR", QDir::tempPath()) + QStringLiteral("/table.stg");
    ComPtr<IStorage> file;
    // With STGM_CREATE a file left by an earlier run is replaced instead of making the call fail.
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, file.put()), S_OK);
    ASSERT_EQ(a->Storage().WriteToStg(file.get()), S_OK);
    ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    // The file is open for exclusive use, so the pointer is released before the path is examined.
    file = nullptr;
    EXPECT_EQ(StgIsStorageFile(path), S_OK);
}

TEST(TableStorage, RecordFieldsStandAtTheirOffsets)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    // The 2 set here shows up again as the repetitions in the expected bytes, and the acquisition
    // mode is looked for near the end of the test.
    a->RepeatState().SetRepetitionCount(2);
    a->EntryState().SetAcquisitionMode(0);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().WriteToStg(storage.get()), S_OK);
    const QByteArray data = streamBytes(
        subStorage(storage.get(), QStringLiteral("Table Configuration")).get(), QStringLiteral("Data"));
    // Fields 1 to 14: pending, grid rows, maximum columns, new-ID values, kind, coupled, empty,
    // repetitions, current repeat, show repeats, suspended, exclude result, template mode.
    const QByteArray head = Bytes()
                                .i32(0)
                                .i16(1)
                                .i16(100)
                                .i32(0)
                                .i16(0)
                                .i16(0)
                                .i32(0)
                                .i32(0)
                                .i16(2)
                                .i16(1)
                                .i32(0)
                                .i32(0)
                                .i16(0)
                                .i16(0)
                                .get();
    ASSERT_GT(data.size(), head.size());
    // Six fields of four bytes and eight of two make 24 + 16 = 40 bytes, with no padding between
    // them. A field added or resized here moves everything behind it.
    EXPECT_EQ(data.left(head.size()), head);
    // Field 29, the data-acquire mode, after fields 15 to 28 (6 words, 7 DWORDs).
    const int acquire = int(head.size()) + 12 + 2 + 4 * 7;
    // The offset is 40 + 12 + 2 + 28 = 82, and the measuring mode takes the four bytes before it,
    // from 78.
    EXPECT_EQ(data.mid(acquire, 4), Bytes().i32(0).get());
    EXPECT_EQ(data.mid(acquire - 4, 4), Bytes().i32(-1).get()); // measuring mode
}

TEST(TableStorage, AnotherVersionIsRefusedAndTheTableStaysAsItWas)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    fill(*a.t);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().WriteToStg(storage.get()), S_OK);
    ComPtr<IStorage> config;
    ASSERT_EQ(storage->OpenStorage(olestr(QStringLiteral("Table Configuration")), nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, config.put()),
              S_OK);
    // Only the version changes; the rest of the storage is still valid, so the refusal can come
    // from nothing else.
    putStream(config.get(), QStringLiteral("Version"), Bytes().i32(0x20000));
    // The open pointer would keep the load from opening the same sub-storage.
    config = nullptr;

    Held b;
    QStringList before;
    b->Model().GetColNames(before, TRUE);
    EXPECT_EQ(b->Storage().ReadFromStg(storage.get()), STG_E_READFAULT);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].id, 516u);
    // The text is compared to the letter, including the line break and the double blanks, so a
    // change of wording has to be made here too.
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("The loading file was written in an unrecognizable "
                                                          "format,\n must  terminate the load process.  "));
    QStringList after;
    b->Model().GetColNames(after, TRUE);
    // The version is checked before any column is touched: the refused load leaves the table with
    // the columns it had.
    EXPECT_EQ(after, before);

    // No version at all: refused without a message.
    messages.clear();
    ASSERT_EQ(storage->OpenStorage(olestr(QStringLiteral("Table Configuration")), nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, config.put()),
              S_OK);
    ASSERT_EQ(config->DestroyElement(olestr(QStringLiteral("Version"))), S_OK);
    // The sub-storage has to be free again before the next load.
    config = nullptr;
    EXPECT_EQ(b->Storage().ReadFromStg(storage.get()), STG_E_READFAULT);
    EXPECT_TRUE(messages.messages().isEmpty());
    // A null storage gets its own error code, distinct from the read fault of a storage that can't
    // be used.
    EXPECT_EQ(b->Storage().ReadFromStg(nullptr), STG_E_INVALIDPOINTER);
}

TEST(TableStorage, TemplateWithoutSampleIds)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    fill(*a.t);
    // The table is marked as measured so the test can see the mark missing from the template and
    // still set in the table that was saved.
    a->SetHaveMeasurement(TRUE);
    // These arguments give template mode 2 and exclude result 1, the two values looked for in the
    // record and in the loaded table.
    a->Automation().SaveAsTemplate(TRUE, FALSE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().SaveToStorage(storage.get(), FALSE), S_OK);
    EXPECT_TRUE(a->Automation().HaveMeasuredData()); // the live table gets it back
    EXPECT_EQ(a->SaveState().GetTemplateMode(), 2);
    // The data part has only two columns, while the template's other columns get no data element.
    EXPECT_EQ(elementNames(subStorage(storage.get(), QStringLiteral("Column Data")).get()),
              (QStringList{QStringLiteral("Conc"), QStringLiteral("Sample ID")}));
    // Six fields of four bytes and six of two come before the exclude result, which puts it at 24
    // + 12 = 36 and the template mode right behind it.
    const QByteArray data = streamBytes(
        subStorage(storage.get(), QStringLiteral("Table Configuration")).get(), QStringLiteral("Data"));
    // Exclude result and template mode (fields 13 and 14) at bytes 36 and 38.
    EXPECT_EQ(data.mid(36, 4), Bytes().i16(1).i16(2).get());

    Held b;
    ASSERT_EQ(b->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(b->SaveState().GetTemplateMode(), 2);
    // The saved table was measured, but a table made from its template starts without measured
    // data.
    EXPECT_FALSE(b->Automation().HaveMeasuredData());
    EXPECT_EQ(b->EntryState().ExcludeResult(), 1);
    // Read back, the flags are cleared: the next save is an ordinary one.
    ComPtr<IStorage> again = memoryStorage();
    // The template mode was still 2 after the load; it is 0 once this write is done.
    ASSERT_EQ(b->Storage().WriteToStg(again.get()), S_OK);
    EXPECT_EQ(b->SaveState().GetTemplateMode(), 0);
}

TEST(TableStorage, ModifiedWavelengthColumnIsListedTwiceAndReadOnce)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    ASSERT_EQ(a->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
    ASSERT_EQ(a->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("Modified A"), QString()), 1);
    a->AddSample(QStringLiteral("S1"), sampleUnknown);
    // The flag is set on the column node directly. It is what makes the save list the column a
    // second time.
    a->Equations().GetWavelengthColumn(QStringLiteral("A"))->m_bModified = 1;
    // Seven default columns, A and "Modified A" make nine, and the second entry for A makes ten.
    EXPECT_EQ(a->Storage().GetColumnCount(TRUE), 10);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().WriteToStg(storage.get()), S_OK);
    const QByteArray list =
        streamBytes(subStorage(storage.get(), QStringLiteral("Column Configuration")).get(),
                    QStringLiteral("#ColNodes#"));
    EXPECT_EQ(qint16(uchar(list[0]) | (uchar(list[1]) << 8)), 10);
    // The extra entry is called "A Modified", with the word behind the name. The factor column
    // "Modified A" is a column of its own, and the two must not be confused when reading.
    EXPECT_TRUE(list.contains(Bytes().str("A Modified").get()));

    Held b;
    ASSERT_EQ(b->Storage().ReadFromStg(storage.get()), S_OK);
    QStringList names;
    b->Model().GetColNames(names, TRUE);
    // Reading folds the extra entry back into A, so the ten entries in the storage give nine
    // columns and "Modified A" survives.
    EXPECT_EQ(names.count(QStringLiteral("A")), 1);
    EXPECT_FALSE(names.contains(QStringLiteral("A Modified")));
    EXPECT_TRUE(names.contains(QStringLiteral("Modified A")));
    EXPECT_EQ(b->Model().GetColumnListCount(), 9);
}

TEST(TableStorage, LoadedBeforeTheWindowTheColumnsWait)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    fill(*a.t);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(a->Storage().WriteToStg(storage.get()), S_OK);

    // OnCreate is left out, so the load happens while the table has no grid.
    Held b(false);
    ASSERT_EQ(b->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_TRUE(b->Storage().ColumnsPending());
    // The load succeeds, but the model is still empty. Code that runs between the load and
    // OnCreate can't count on the stored columns being there.
    EXPECT_EQ(b->Model().GetColumnListCount(), 0);
    // Creation brings in the waiting columns and clears the pending state.
    ASSERT_EQ(b->OnCreate(), 0);
    EXPECT_FALSE(b->Storage().ColumnsPending());
    QStringList namesA, namesB;
    a->Model().GetColNames(namesA, FALSE);
    b->Model().GetColNames(namesB, TRUE);
    EXPECT_EQ(namesB, namesA); // no default columns besides the stored ones
    EXPECT_EQ(gridHeaders(*b.t), gridHeaders(*a.t));
}

// A table loaded and saved again without ever being shown, as a report's copy is: the copy holds
// the columns and rows it was loaded with.
TEST(TableStorage, LoadedAndSavedBeforeTheWindowKeepsItsColumns)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    fill(*a.t);
    ComPtr<IStorage> first = memoryStorage();
    ASSERT_EQ(a->Storage().SaveToStorage(first.get(), TRUE), S_OK);

    Held b(false);
    // Load and Save are called on the table itself here, as a container would call them, and not
    // on its storage object.
    ASSERT_EQ(b->Load(first.get()), S_OK);
    ComPtr<IStorage> second = memoryStorage();
    // FALSE says that this is another storage than the one loaded from. The columns are still
    // waiting at this point, so the save has to carry them over; going by the empty model would
    // lose them.
    ASSERT_EQ(b->Save(second.get(), FALSE), S_OK);

    Held c;
    ASSERT_EQ(c->Storage().ReadFromStg(second.get()), S_OK);
    QStringList namesA, namesC;
    a->Model().GetColNames(namesA, FALSE);
    c->Model().GetColNames(namesC, TRUE);
    EXPECT_EQ(namesC, namesA);
    EXPECT_EQ(gridHeaders(*c.t), gridHeaders(*a.t));
    // The row count covers the samples and the entry row, so rows lost on the way through the
    // unshown table would be noticed.
    EXPECT_EQ(c->Grid()->GetRowCount(), a->Grid()->GetRowCount());
}

TEST(TableStorage, WriteFailuresAreReported)
{
    TevUtil::ScopedRecordingMessages messages;
    Held a;
    // A null storage is answered with its own code before anything is written.
    EXPECT_EQ(a->Storage().WriteToStg(nullptr), STG_E_INVALIDPOINTER);
    // A column whose name no stream can carry fails the whole write.
    ASSERT_EQ(a->Placement().CreateColumn(colFactor, TRUE, QString(40, QLatin1Char('n')), QString()), 1);
    ComPtr<IStorage> storage = memoryStorage();
    // One bad column fails the whole write, not just its own part, and a message is shown as well.
    EXPECT_EQ(a->Storage().WriteToStg(storage.get()), STG_E_WRITEFAULT);
    EXPECT_FALSE(messages.messages().isEmpty());
}

// The framework's own parts, before a table installs its own: a save writes nothing, the words
// know no row type and the history sends no line.
TEST(TableStorage, TheFrameworksPartsAnswerNeutrally)
{
    Held held;
    // The part is built directly on the table, beside the one the table already uses, so its own
    // answers are seen.
    CTableStorage storage(*held.t);
    ComPtr<IStorage> file = memoryStorage();
    // The answer 1 is S_FALSE, which is not an error: a caller that only tests for failure takes
    // it as a success, though nothing was written.
    EXPECT_EQ(storage.SaveToStorage(file.get(), TRUE), 1);
    EXPECT_TRUE(elementNames(file.get()).isEmpty());
    EXPECT_EQ(storage.RemovePostAnalysisRowsFromTemplateFile(), 0);
    struct Rule {
        short type;
        CTableStorage::UnreadRow rule;
    } rules[] = {{sampleAverage, CTableStorage::UnreadRow::KeepWithItsRows},
                 {kBlankAverageType, CTableStorage::UnreadRow::KeepWithItsRows},
                 {sampleUnknown, CTableStorage::UnreadRow::Drop},
                 {sampleBlank, CTableStorage::UnreadRow::Drop},
                 {sampleStatMean, CTableStorage::UnreadRow::Drop}};
    // Only the two average types are kept with their rows. The statistic mean is dropped like
    // ordinary samples and blanks, although it is a computed row too.
    for (const Rule& r : rules)
        EXPECT_EQ(storage.UnreadRowRule(r.type), r.rule) << r.type;

    CTableWords words(*held.t);
    EXPECT_EQ(words.GetControlName(), QStringLiteral("PhotoTblCtrl"));
    EXPECT_EQ(words.GetPropertiesObjectName(), QString());
    EXPECT_EQ(words.GetSampleTypeText(sampleUnknown), QString());
    // No text is known here, so even "Unknown", which a complete table shows for an unknown
    // sample, gives -1. The other way round, a type gives an empty text.
    EXPECT_EQ(words.GetSampleTypeFromText(QStringLiteral("Unknown")), -1);
    EXPECT_EQ(words.GetRepeatTypeText(), QString());
    EXPECT_EQ(words.GetNewRowTypeText(), QString());

    CTableHistory history(*held.t);
    // The spy counts only signals sent after it is made, so it stands before the first history
    // call.
    QSignalSpy lines(held.t, &CPhotoTblCtrl::HistoryUpdate);
    history.AddRowHistory(QStringLiteral("S1"), historyDeleted);
    history.AddColumnHistory(QStringLiteral("A500"), historyAdded);
    history.AddHistoryText(historyClearedAll, QStringLiteral("Row Data"));
    CHistoryItemList earlier, changes;
    // Entry 26 goes from "1" to "2", so there is a real difference to report, and the silence is
    // not due to equal lists.
    earlier.SetAt(26, QStringLiteral("1"));
    changes.SetAt(26, QStringLiteral("2"));
    history.AddParameterHistory(earlier, changes, historyModified);
    // Four calls were made, for a row, a column, a text and a parameter, and none of them may send
    // a signal.
    EXPECT_EQ(lines.count(), 0);
}

} // namespace TableStorageTesting
