// The file properties record: its stream byte for byte in both formats, the history record every
// save adds, the texts it gives, the import from a file of the earlier package, and what a short,
// damaged or unwritable stream does to it.
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FaultyStorage.h"
#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using MethodTests::Bytes;
using MethodTests::putStream;
using TevUtil::CIntlDateTime;

// Each test builds a property record, sends it through a storage and checks what comes out.
// Expected streams are assembled by hand with Bytes, so the layout is checked against something
// other than the class's own writer. MethodTests::stored gives a record's bytes without adding a
// history record, while WriteToStorage adds one first; tests that compare bytes depend on that
// difference. Failure tests start from a record with recognisable content and check that a refused
// read or save leaves it as it was.
class FileProperties : public MethodTests::MethodTest {};

CIntlDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return CIntlDateTime(year, month, day, hour, minute, second);
}

// A record with every stored field set.
CFilePropData filledRecord()
{
    // The values are picked so that mix-ups show: DateTime is one second later than the history
    // record, and the second info value is empty while its name is not. FilePath and NewFile are
    // left at their defaults, since neither is in the stream.
    CFilePropData p;
    p.Title = QStringLiteral("Nitrate run");
    p.Company = QStringLiteral("Tessarin Labs");
    p.Comments = QStringLiteral("line one\r\nline two");
    p.Analyst = QStringLiteral("Ada");
    p.History.emplace_back(QStringLiteral("File created '/d/a.pho'"), QStringLiteral("Ada"),
                           at(2025, 3, 4, 5, 6, 7));
    p.DateTime = at(2025, 3, 4, 5, 6, 8);
    p.GlpMode = 1;
    p.SecurityMode = 1;
    p.SoftwareName = QStringLiteral("Orvexa Photometric");
    p.SoftwareVersion = QStringLiteral("2.0");
    p.InstrumentName = QStringLiteral("RX-230");
    p.InstrumentType = QStringLiteral("Double beam");
    p.InstrumentInfoCount = 2;
    p.InstrumentInfoNames = {QStringLiteral("Lamp"), QStringLiteral("Slit")};
    p.InstrumentInfoValues = {QStringLiteral("D2"), QString()};
    return p;
}

// A time takes 12 bytes: the status as a 32-bit integer, then the date as a double. Handing back
// the same Bytes lets callers chain further fields.
Bytes& dateTime(Bytes& b, const CIntlDateTime& t)
{
    return b.i32(t.GetStatus()).f64(double(t));
}

// Fields 1 to 6 of a record as the format spells them.
Bytes firstSixFields(const CFilePropData& p)
{
    Bytes b;
    // The history count is a 32-bit integer of its own ahead of the records, so it is the fifth
    // field and the records are the sixth. The earlier format ends after them; the current one
    // goes on with ten more.
    b.str(p.Title).str(p.Company).str(p.Comments).str(p.Analyst).i32(qint32(p.History.size()));
    for (const CFilePropHistoryData& h : p.History)
        dateTime(b.str(h.GetDescription()).str(h.GetUser()), h.GetTimeStamp());
    return b;
}

// The stream must be called "Data", the name under which the record looks for its content.
ComPtr<IStorage> storageWith(const QByteArray& data)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    putStream(storage.get(), QStringLiteral("Data"), data);
    return storage;
}

QByteArray dataOf(IStorage* storage)
{
    return MethodTests::streamsOf(storage).value(QStringLiteral("Data"));
}

// Comparing the serialised bytes covers the sixteen stored fields at once, history included.
// NewFile and ImportedFromOldFormat are not in the stream and so need their own checks. FilePath
// and FileFormatVersion are left out, and a test that cares about them has to check them itself.
// The const_cast is there because stored takes a non-const record.
void expectSameStoredFields(const CFilePropData& a, const CFilePropData& b)
{
    EXPECT_EQ(MethodTests::stored(const_cast<CFilePropData&>(a)),
              MethodTests::stored(const_cast<CFilePropData&>(b)));
    EXPECT_EQ(a.NewFile, b.NewFile);
    EXPECT_EQ(a.ImportedFromOldFormat, b.ImportedFromOldFormat);
}

TEST_F(FileProperties, TheStreamHoldsTheSixteenFieldsInOrderAndReadsBack)
{
    CFilePropData p = filledRecord();
    Bytes expected = firstSixFields(p);
    // Fields 7 to 16 follow here. The info count is a 32-bit number separate from the two arrays,
    // and each array then brings its own 16-bit count, so the 2 appears three times in two widths.
    dateTime(expected, p.DateTime)
        .i32(1)
        .i32(1)
        .str(QStringLiteral("Orvexa Photometric"))
        .str(QStringLiteral("2.0"))
        .str(QStringLiteral("RX-230"))
        .str(QStringLiteral("Double beam"))
        .i32(2)
        .i16(2)
        .str(QStringLiteral("Lamp"))
        .str(QStringLiteral("Slit"))
        .i16(2)
        .str(QStringLiteral("D2"))
        .str(QString());
    EXPECT_EQ(MethodTests::stored(p).toHex(' '), expected.bytes().toHex(' '));

    CFilePropData read;
    read.FilePath = QStringLiteral("/kept/path.pho");
    ASSERT_EQ(read.ReadFromStorage(storageWith(expected.bytes()).get()), S_OK);
    // A successful read marks the record as no longer new, so the expected copy differs from the
    // source in NewFile alone.
    expectSameStoredFields(read, [&] {
        CFilePropData e = p;
        e.NewFile = 0;
        return e;
    }());
    EXPECT_EQ(read.FilePath, QStringLiteral("/kept/path.pho")); // not stored, so not read
    EXPECT_EQ(read.History, p.History);
}

TEST_F(FileProperties, AStringArrayOfManyTextsTakesTheLongCount)
{
    CFilePropData p;
    // 70000 does not fit into 16 bits, so the count has to take the long form. InstrumentInfoCount
    // stays 0, which shows that it is not derived from the length of the array.
    p.InstrumentInfoNames = QStringList(70000, QStringLiteral("n"));
    const QByteArray bytes = MethodTests::stored(p);
    // ... count 0, then names: FF FF and the 32-bit count, then the texts, then the empty values.
    const QByteArray tail = QByteArray::fromHex("0000 0000 ffff 70110100");
    // Counted from the end, because the fields in front vary in length. Each "n" takes 2 bytes, a
    // length and a character, which makes 140000; the empty values array adds a 2-byte count of 0;
    // the 10 bytes looked for lie just before the texts. 70000 is 0x00011170, stored low byte
    // first as 70 11 01 00.
    const qsizetype at = bytes.size() - 70000 * 2 - 2 - tail.size();
    EXPECT_EQ(bytes.mid(at, tail.size()).toHex(), tail.toHex());
    CFilePropData read;
    ASSERT_EQ(read.ReadFromStorage(storageWith(bytes).get()), S_OK);
    EXPECT_EQ(read.InstrumentInfoNames.size(), 70000);
}

TEST_F(FileProperties, AnEarlierFormatStreamReadsItsSixFieldsAndTheNextSaveWritesAll)
{
    CFilePropData p = filledRecord();
    CFilePropData read;
    // The stream carries no version of its own, so the caller must set it before the read. 256
    // selects the layout of six fields. The leftovers set below belong to fields that this layout
    // lacks, and the read must not let them survive.
    read.FileFormatVersion = 256;
    read.InstrumentType = QStringLiteral("left over");
    read.InstrumentInfoCount = 3;
    read.InstrumentInfoNames = {QStringLiteral("x")};
    ASSERT_EQ(read.ReadFromStorage(storageWith(firstSixFields(p).bytes()).get()), S_OK);
    EXPECT_EQ(read.Title, p.Title);
    EXPECT_EQ(read.Company, p.Company);
    EXPECT_EQ(read.Comments, p.Comments);
    EXPECT_EQ(read.Analyst, p.Analyst);
    EXPECT_EQ(read.History, p.History);
    // Fields that the older stream cannot supply get fixed texts, or are emptied, and the date
    // becomes invalid instead of keeping an old value.
    EXPECT_EQ(read.SoftwareName, QStringLiteral("Orvexa"));
    EXPECT_EQ(read.SoftwareVersion, QStringLiteral("1.1X or before"));
    EXPECT_EQ(read.InstrumentName, QStringLiteral("UV"));
    EXPECT_TRUE(read.InstrumentType.isEmpty());
    EXPECT_EQ(read.InstrumentInfoCount, 0);
    EXPECT_TRUE(read.InstrumentInfoNames.isEmpty());
    EXPECT_EQ(read.DateTime.GetStatus(), CIntlDateTime::invalid);
    EXPECT_EQ(read.ImportedFromOldFormat, 1);
    EXPECT_EQ(read.NewFile, 0);

    read.FilePath = QStringLiteral("/d/a.pho");
    const ComPtr<IStorage> saved = Testing::memoryStorage();
    ASSERT_EQ(read.WriteToStorage(saved.get()), S_OK);
    // The save put its history record into both the stream and the record in memory, so
    // serialising the record afterwards gives the same bytes.
    EXPECT_EQ(dataOf(saved.get()).toHex(' '), MethodTests::stored(read).toHex(' '));
    // This record keeps its default version. Reading succeeds only because the save wrote the full
    // layout, although the saved record itself was read as version 256.
    CFilePropData again; // the current format reads all sixteen fields whole
    ASSERT_EQ(again.ReadFromStorage(saved.get()), S_OK);
    EXPECT_EQ(again.SoftwareName, QStringLiteral("Orvexa"));
    EXPECT_EQ(again.History, read.History);
}

TEST_F(FileProperties, EverySaveAddsTheRecordThatDescribesIt)
{
    const struct {
        const char* path;
        const char* text; // with the path for %1
    } steps[] = {
        {"/d/a.pho", "File created '%1'"},         {"/d/a.pho", "File save as '%1'"},
        {"/d/m.pmd", "PMD file exported as '%1'"}, {"/d/s.std", "STD file exported as '%1'"},
        {"/d/x.txt", "File save as '%1'"},
    };
    const struct {
        const char* name;
        // The second run shows why exports matter: saving as .pmd leaves NewFile at 1, so the .pho
        // save after it still counts as the creation. In the first run the .pho save clears
        // NewFile, and the same path then gives "File save as".
        std::vector<int> order; // indices into steps, from a new record
        std::vector<int> newFile;
    } runs[] = {
        {"pho twice", {0, 1}, {0, 0}},
        {"pmd, then pho", {2, 0}, {1, 0}},
        {"std", {3}, {1}},
        {"other extension", {4}, {1}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // One record lives through a whole run, since NewFile and the history left by one save
        // decide the text and the count of the next. The storage is new for each step.
        CFilePropData p;
        for (size_t i = 0; i < run.order.size(); ++i) {
            const auto& step = steps[run.order[i]];
            p.FilePath = QString::fromLatin1(step.path);
            const ComPtr<IStorage> storage = Testing::memoryStorage();
            ASSERT_EQ(p.WriteToStorage(storage.get()), S_OK);
            // Exactly one record per save: after step i the history holds i + 1.
            ASSERT_EQ(p.History.size(), i + 1);
            EXPECT_EQ(p.History.back().GetDescription(), QString::fromLatin1(step.text).arg(p.FilePath));
            EXPECT_TRUE(p.History.back().GetUser().isEmpty()); // security is off
            EXPECT_EQ(p.NewFile, run.newFile[i]);
            // The record is in the stream it describes.
            CFilePropData read;
            ASSERT_EQ(read.ReadFromStorage(storage.get()), S_OK);
            EXPECT_EQ(read.History, p.History);
        }
    }
    // An upper-case sample-file extension is a data file too; security on names the user.
    setSecurity(true);
    CFilePropData p;
    p.FilePath = QStringLiteral("/d/b.UNK");
    ASSERT_EQ(p.WriteToStorage(Testing::memoryStorage().get()), S_OK);
    EXPECT_EQ(p.History.back().GetDescription(), QStringLiteral("File created '/d/b.UNK'"));
    EXPECT_EQ(p.History.back().GetUser(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(p.NewFile, 0);
}

TEST_F(FileProperties, TheTextsOfModeInstrumentAndHistory)
{
    const struct {
        qint32 glp, security;
        const char* text;
    } modes[] = {{1, 1, "GLP Mode"}, {1, 0, "GLP Mode"}, {0, 1, "Security Mode"}, {0, 0, "Normal Mode"}};
    for (const auto& m : modes) {
        // GLP wins when both modes are on; security is named only without it.
        CFilePropData p;
        p.GlpMode = m.glp;
        p.SecurityMode = m.security;
        EXPECT_EQ(p.GetModeText(), QString::fromLatin1(m.text)) << m.glp << m.security;
    }

    CFilePropData p = filledRecord();
    // An item reads "name (value)", or the bare name when the value is empty. An index past the
    // end gives an empty text, and the joined text ends each item with a line break, the last one
    // too.
    EXPECT_EQ(p.GetInstrumentInfoItem(0), QStringLiteral("Lamp (D2)"));
    EXPECT_EQ(p.GetInstrumentInfoItem(1), QStringLiteral("Slit"));
    EXPECT_EQ(p.GetInstrumentInfoItem(2), QString());
    EXPECT_EQ(p.GetInstrumentInfoText(), QStringLiteral("Lamp (D2)\r\nSlit\r\n"));
    // A count from a file beyond what the arrays hold walks only what they hold.
    p.InstrumentInfoCount = 40;
    // Now there are two names but one value, with a count of 40. The shortest of the three
    // decides, so one line comes out and "Slit" is dropped although its name is still there.
    p.InstrumentInfoValues = {QStringLiteral("D2")};
    EXPECT_EQ(p.GetInstrumentInfoText(), QStringLiteral("Lamp (D2)\r\n"));
    // A negative count gives no lines at all.
    p.InstrumentInfoCount = -3;
    EXPECT_EQ(p.GetInstrumentInfoText(), QString());

    EXPECT_EQ(p.GetDateTimeText(), p.DateTime.DateFormat() + u' ' + p.DateTime.TimeFormat());
    EXPECT_EQ(p.History.front().GetTimeText(), p.History.front().GetTimeStamp().DateFormat() + u' ' +
                                                   p.History.front().GetTimeStamp().TimeFormat());
    // The stamp comes from the last history record, 05:06:07, and not from DateTime, which is one
    // second later.
    EXPECT_EQ(double(p.GetLastHistoryStamp()), double(at(2025, 3, 4, 5, 6, 7)));

    CFilePropData empty;
    // With no history there is no stamp to give: the answer is 0 with the status invalid, so
    // callers should look at the status before using the date.
    EXPECT_EQ(double(empty.GetLastHistoryStamp()), 0.0);
    EXPECT_EQ(empty.GetLastHistoryStamp().GetStatus(), CIntlDateTime::invalid);

    // The target starts with a record of its own to show that CopyHistory replaces the content and
    // does not append to it.
    CFilePropHistory copy{CFilePropHistoryData(QStringLiteral("old"), {}, {})};
    EXPECT_TRUE(p.CopyHistory(copy));
    EXPECT_EQ(copy, p.History);
    empty.SetHistory(copy);
    EXPECT_EQ(empty.History, p.History);
}

TEST_F(FileProperties, AssignmentKeepsTheFormatTheRecordIsReadBy)
{
    CFilePropData target;
    // The version tells the next read which layout to expect, so it belongs to the target and must
    // survive the assignment. The path, in contrast, is taken over.
    target.FileFormatVersion = 256;
    CFilePropData source = filledRecord();
    source.FilePath = QStringLiteral("/d/a.pho");
    target = source;
    EXPECT_EQ(target.FileFormatVersion, 256);
    EXPECT_EQ(target.FilePath, source.FilePath);
    // The bytes agree although the versions differ, so the version affects reading and not what is
    // written.
    expectSameStoredFields(target, source);
}

TEST_F(FileProperties, ImportFromTheEarlierPackagesHeader)
{
    // In these cases instrument 9 gives the series as type and the others give "UV". The software
    // follows the kind, except that kind 12 also looks at the instrument: with 9 it names the
    // series, with 1 the general package.
    const struct {
        BYTE kind, instrument;
        const char* software;
        const char* type;
    } cases[] = {
        {2, 0, "Lumeta", "UV"},
        {3, 0, "Lumeta Photometric", "UV"},
        {4, 9, "Lumeta Photometric", "RX-230 Series"},
        {12, 9, "RX-230 Series", "RX-230 Series"},
        {12, 1, "Lumeta Photometric", "UV"},
        {13, 0, "Lumeta", "UV"},
    };
    for (const auto& c : cases) {
        // Starting from a full record makes it visible which fields the import clears. The history
        // is the exception: it is kept, and the copy taken next proves it. The import flag is set
        // to 1 beforehand so that its reset can be seen.
        CFilePropData p = filledRecord();
        const CFilePropHistory history = p.History;
        p.ImportedFromOldFormat = 1;
        OlderFileHeader header;
        header.kind = c.kind;
        header.instrument = c.instrument;
        header.comment = QStringLiteral("old comment");
        header.date = QStringLiteral("12/31/99");
        header.time = QStringLiteral("23:58:07");
        p.ImportFromOldHeader(header);
        EXPECT_EQ(p.SoftwareName, QString::fromLatin1(c.software)) << int(c.kind) << " " << int(c.instrument);
        EXPECT_EQ(p.InstrumentType, QString::fromLatin1(c.type)) << int(c.kind) << " " << int(c.instrument);
        EXPECT_EQ(p.InstrumentName, QStringLiteral("UV"));
        EXPECT_EQ(p.Comments, QStringLiteral("old comment"));
        EXPECT_TRUE(p.Title.isEmpty() && p.Company.isEmpty() && p.Analyst.isEmpty() &&
                    p.SoftwareVersion.isEmpty());
        EXPECT_EQ(p.GlpMode + p.SecurityMode + p.InstrumentInfoCount, 0);
        EXPECT_TRUE(p.InstrumentInfoNames.isEmpty() && p.InstrumentInfoValues.isEmpty());
        EXPECT_EQ(p.ImportedFromOldFormat, 0);
        EXPECT_EQ(p.History, history);
        EXPECT_EQ(p.DateTime.GetStatus(), CIntlDateTime::valid);
        // The two-digit year 99 is read as 1999, and the separate date and time texts end up in
        // one value.
        EXPECT_EQ(double(p.DateTime), double(at(1999, 12, 31, 23, 58, 7)));
    }
    CFilePropData p;
    // Month 13 and day 40 do not exist. The import still runs through, and only the status of the
    // date tells of the failure.
    p.ImportFromOldHeader({2, 0, {}, QStringLiteral("13/40/99"), QStringLiteral("23:58:07")});
    EXPECT_EQ(p.DateTime.GetStatus(), CIntlDateTime::invalid);
}

TEST_F(FileProperties, AStreamThatStopsShortLeavesTheRecordAsItWas)
{
    CFilePropData source = filledRecord();
    const QByteArray whole = MethodTests::stored(source);
    // Cutting at every length from 0 to one byte short puts the end of the stream inside each
    // field in turn, between fields and within the history.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        CFilePropData p;
        // Title and history differ from those in the stream, so a read that stored fields as it
        // went would be caught as soon as a cut lies behind the title.
        p.Title = QStringLiteral("before");
        p.History.emplace_back(QStringLiteral("kept"), QString(), at(2024, 1, 1, 0, 0, 0));
        const CFilePropData before = p;
        ASSERT_EQ(p.ReadFromStorage(storageWith(whole.left(cut)).get()), STG_E_READFAULT) << cut;
        expectSameStoredFields(p, before);
        EXPECT_EQ(p.LastProblem().element, QStringLiteral("Data"));
    }
    // A missing stream and a null storage change nothing either.
    CFilePropData p;
    EXPECT_EQ(p.ReadFromStorage(Testing::memoryStorage().get()), STG_E_READFAULT);
    // NewFile would be 0 after a read that worked.
    EXPECT_EQ(p.NewFile, 1);
    EXPECT_EQ(p.ReadFromStorage(nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(FileProperties, AHugeHistoryCountIsRefusedBeforeAnythingIsAllocated)
{
    Bytes b;
    // The count is read as unsigned, so -1 stands for 4294967295 records. The filler up to 40
    // bytes leaves something behind the count, but far too little for that many.
    b.str({}).str({}).str({}).str({}).i32(-1); // 2^32 - 1 records
    QByteArray data = b.bytes();
    data.append(QByteArray(40 - data.size(), 'x'));
    ASSERT_EQ(data.size(), 40);
    const ComPtr<IStorage> storage = storageWith(data);
    CFilePropData p;
    // The watch starts only after the data and storage exist, so their own allocations do not
    // enter the result.
    Testing::startAllocationWatch();
    const HRESULT hr = p.ReadFromStorage(storage.get());
    const std::size_t largest = Testing::stopAllocationWatch();
    EXPECT_EQ(hr, STG_E_READFAULT);
    EXPECT_LE(largest, 8192u); // the archive's buffer, nothing the count sized
    EXPECT_TRUE(p.History.empty());
}

TEST_F(FileProperties, AFailedSaveAnswersWriteFaultAndLeavesNoHistoryRecord)
{
    const struct {
        const char* name;
        bool failWrites;
    } cases[] = {{"the stream cannot be made", false}, {"its writes fail", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault hits the "Data" stream alone. With failWrites off the stream cannot be
        // created; with it on, creation works and the writes fail, which is the later of the two
        // points at which a save has to undo its history record.
        auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
        fault->name = QStringLiteral("Data");
        fault->failWrites = c.failWrites;
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        const ComPtr<IStorage> storage = Testing::FaultyStorage::wrap(memory.get(), fault);
        CFilePropData p = filledRecord();
        p.FilePath = QStringLiteral("/d/a.pho");
        EXPECT_EQ(p.WriteToStorage(storage.get()), STG_E_WRITEFAULT);
        // One hit proves that the error came from the planted fault and that the save did not try
        // again.
        EXPECT_EQ(fault->hits, 1);
        EXPECT_EQ(p.History, filledRecord().History);
        // A successful .pho save would have set this to 0. Staying at 1, it lets the next save be
        // recorded as the creation.
        EXPECT_EQ(p.NewFile, 1);
        // The next save that works stores one record, its own.
        ASSERT_EQ(p.WriteToStorage(Testing::memoryStorage().get()), S_OK);
        EXPECT_EQ(p.History.size(), filledRecord().History.size() + 1);
    }
    CFilePropData p;
    // A null storage is refused with its own code, and again no history record remains.
    EXPECT_EQ(p.WriteToStorage(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_TRUE(p.History.empty());
}

} // namespace
