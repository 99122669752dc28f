// Byte layouts of the column record, the cell records, each type's stream and the column-data
// stream, against records built by hand; and write -> read -> write giving the same bytes.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Testing/TestEnvironment.h"

#include <functional>

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace ColumnRecordTesting {

// gtest makes a new fixture object for each test, so the messages recorded here belong to one test
// alone, and a test can check at its end that none was reported.
class ColumnRecordTest : public Testing::TempEnvTest {
protected:
    TevUtil::ScopedRecordingMessages messages;
};

// The record of a column named "C" described "d", as the fields below set it.
Bytes recordBytes(short type, short valueType, qint32 hAlign, qint32 readOnly, qint32 protect, qint32 descId,
                  qint32 configOnly)
{
    Bytes b;
    // The numbers 3, 2 and 40 are the table position, array position and width that nameColumn
    // sets, so the two functions must be changed together. These five words and the five 32-bit
    // fields after them make the 30 bytes that come before the name.
    b.i16(type).i16(-1).i16(3).i16(2).i16(40);
    b.i32(0).i32(readOnly).i32(1).i32(protect).i32(0);
    b.str("C").str("d");
    b.i32(descId).i16(valueType);
    // The alignment codes follow from the cases below: 0 for left, 1 for centre and 2 for right.
    // 52512 is the cell control from nameColumn.
    b.i32(hAlign).i32(4).i32(52512).i32(0);
    b.i16(0).i32(3).i32(configOnly);
    return b;
}

// Tests that compare with recordBytes call this first, because that function has these values
// built in. Fields not set here keep what the constructor gave them.
void nameColumn(CColumnNode& c)
{
    c.m_strName = QStringLiteral("C");
    c.m_strDescription = QStringLiteral("d");
    c.m_nTablePos = 3;
    c.m_nArrayPos = 2;
    c.m_nWidth = 40;
    c.m_dwCellControl = 52512;
}

// The base cell record of a cell added at `pos` (array position `arr`) named `name`.
Bytes cellBytes(short type, short pos, short arr, const char* name, qint32 decimals = 3)
{
    Bytes b;
    // The position is written twice, followed by the array position, which starts at 0: the first
    // cell in row 1 gives 1, 1, 0. The type is -1 for cells of columns that store no sample type.
    b.i16(type).i16(pos).i16(pos).i16(arr).i32(0).i32(0).i32(1).i32(decimals).str(name);
    return b;
}

// Writes a column, reads it into a fresh node of its class, writes that again.
void expectRoundTrip(CColumnNode& column)
{
    auto storage = memoryStorage();
    // ASSERT in a helper leaves only the helper; the calling test goes on, though it is still
    // marked as failed.
    ASSERT_EQ(column.WriteColToStg(storage.get(), FALSE), S_OK);
    const QByteArray first = streamBytes(storage.get(), column.m_strName);
    // The runtime class creates an empty node of the column's real class, so one helper serves
    // every type. The caller owns the new object, hence the unique_ptr.
    std::unique_ptr<CColumnNode> copy(static_cast<CColumnNode*>(column.GetRuntimeClass()->CreateObject()));
    // The stream is found by the column's name, so the name must be the one it was written under.
    ASSERT_EQ(copy->ReadColFromStg(storage.get(), column.m_strName), S_OK);
    // The second write goes into a storage of its own, so the bytes compared at the end cannot
    // come from the first stream.
    auto second = memoryStorage();
    ASSERT_EQ(copy->WriteColToStg(second.get(), FALSE), S_OK);
    // Comparing as hex text makes a failure show the differing bytes in readable form.
    EXPECT_EQ(streamBytes(second.get(), column.m_strName).toHex().toStdString(), first.toHex().toStdString())
        << column.GetRuntimeClass()->m_lpszClassName;
}

TEST_F(ColumnRecordTest, ColumnRecordHasTheFieldsInRecordOrder)
{
    CConcColNode conc(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
    nameColumn(conc);
    QByteArray bytes;
    {
        // The inner block ends the archive before the bytes are read, so the comparison does not
        // depend on when the archive writes out what it holds.
        CArchive ar(&bytes, CArchive::store);
        ASSERT_EQ(conc.WriteColumn(ar), 0);
    }
    // The 2 is right alignment. The two ones are the read-only and protect fields, which come out
    // as 0 for the factor column built with FALSE, and 203 is the description ID that the
    // constructor gave this type.
    const QByteArray expected = recordBytes(colConcentration, VT_R8, 2, 1, 1, 203, 0);
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());
    // The strings "C" and "d" take two bytes each, one for the length and one for the character;
    // everything else in the record has a fixed size.
    EXPECT_EQ(quint64(bytes.size()), CColumnNode::kRecordFixedSize + 2 + 2);

    // The node starts without the name, positions and control set above, so the values checked
    // below must come from the bytes.
    CConcColNode back;
    CArchive in(&bytes, CArchive::load);
    ASSERT_EQ(back.ReadColumn(in), 0);
    EXPECT_EQ(back.m_nTablePos, 3);
    EXPECT_EQ(back.m_dwDescriptionId, 203u);
    EXPECT_EQ(back.m_dwCellControl, 52512u);
    EXPECT_EQ(back.m_strDescription, QStringLiteral("d"));
}

TEST_F(ColumnRecordTest, RecordOperationsRefuseAnArchiveOfTheWrongDirection)
{
    CConcColNode conc;
    QByteArray bytes;
    CArchive load(&bytes, CArchive::load);
    // Both operations return 1 when the archive runs the wrong way, against 0 on success.
    EXPECT_EQ(conc.WriteColumn(load), 1);
    CArchive store(&bytes, CArchive::store);
    EXPECT_EQ(conc.ReadColumn(store), 1);
}

TEST_F(ColumnRecordTest, LongStringsTakeTheThreePrefixForms)
{
    struct Case {
        int length;
        QByteArray prefix;
    };
    // A length of 254 still fits the single byte, 255 needs ff and a 16-bit length, and 65534
    // takes ff, ffff and a 32-bit length. Lengths are stored low byte first: 65534 is fffe,
    // written as fe ff 00 00.
    const Case cases[] = {
        {254, QByteArray::fromHex("fe")},
        {255, QByteArray::fromHex("ffff00")},
        {65534, QByteArray::fromHex("ffffff"
                                    "feff0000")},
    };
    for (const Case& c : cases) {
        CCommentsColNode column(colComments, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
        column.m_strName = QStringLiteral("N");
        column.m_strDescription = QString(c.length, QLatin1Char('x'));
        QByteArray bytes;
        {
            CArchive ar(&bytes, CArchive::store);
            ASSERT_EQ(column.WriteColumn(ar), 0);
        }
        // type .. spare word 1 (30 bytes), the name "N" (2 bytes), then the description.
        EXPECT_EQ(bytes.mid(32, c.prefix.size()).toHex().toStdString(), c.prefix.toHex().toStdString())
            << c.length;
        // 62 is the fixed part of the record and 2 the name with its length byte. For 255
        // characters the sum is 62 + 2 + 3 + 255 = 322.
        EXPECT_EQ(bytes.size(), 62 + 2 + c.prefix.size() + c.length);
        // The cell gets a text of the same length, so the round trip also covers the prefix form
        // inside a cell record and on reading.
        column.AddCell(QStringLiteral("S1"), 1, QString(c.length, QLatin1Char('y')));
        expectRoundTrip(column);
    }
}

TEST_F(ColumnRecordTest, EachTypeWritesItsStreamAsBuiltByHand)
{
    struct Case {
        // Each case builds its column only when the loop calls make. The expected bytes begin with
        // the common column record, and what follows depends on the type.
        const char* what;
        std::function<std::unique_ptr<CColumnNode>()> make;
        QByteArray expected;
    };
    const Case cases[] = {
        {"concentration",
         [] {
             auto c =
                 std::make_unique<CConcColNode>(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
             nameColumn(*c);
             // The text "t" is stored as given, next to the number. The 2.5 appears twice because
             // a new cell's value is also its first value.
             c->AddCell(QStringLiteral("S1"), 1, QStringLiteral("t"), 2.5, FALSE, 3);
             return c;
         },
         recordBytes(6, 5, 2, 1, 1, 203, 0)
             .i16(1)
             .bytes(cellBytes(-1, 1, 0, "S1"))
             .str("t")
             .f64(2.5)
             .f64(2.5)},
        {"factor",
         [] {
             auto c =
                 std::make_unique<CFactorColNode>(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
             nameColumn(*c);
             // The initial factor stands directly after the column record, ahead of the 32-bit
             // flag that tells whether cells are left out. The cell's own 1.5 is independent of
             // it.
             c->m_dInitialFactor = 2.0;
             c->AddCell(QStringLiteral("S1"), 1, QString(), 1.5, FALSE, 3);
             return c;
         },
         recordBytes(8, 5, 2, 0, 0, 208, 0)
             .f64(2.0)
             .i32(0)
             .i16(1)
             .bytes(cellBytes(-1, 1, 0, "S1"))
             .str("")
             .f64(1.5)
             .f64(1.5)},
        {"factor without cells",
         [] {
             auto c =
                 std::make_unique<CFactorColNode>(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
             nameColumn(*c);
             // The cell is added all the same, but the stream ends after the flag with value 1:
             // neither a cell count nor a cell follows. The 1.0 before it is the initial factor a
             // new column starts with.
             c->m_bNoCells = TRUE;
             c->AddCell(QStringLiteral("S1"), 1, QString(), 1.5, FALSE, 3);
             return c;
         },
         recordBytes(8, 5, 2, 0, 0, 208, 0).f64(1.0).i32(1)},
        {"exclude",
         [] {
             auto c = std::make_unique<CExcludeColNode>(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter,
                                                        TRUE);
             nameColumn(*c);
             // After the flag and the count, the cell's mark follows its base record as a 16-bit
             // value.
             c->AddCell(QStringLiteral("S1"), 1, 1, FALSE);
             return c;
         },
         recordBytes(2, 0, 1, 1, 1, 202, 0).i32(0).i16(1).bytes(cellBytes(-1, 1, 0, "S1")).i16(1)},
        {"exclude without cells",
         [] {
             auto c = std::make_unique<CExcludeColNode>(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter,
                                                        TRUE);
             nameColumn(*c);
             c->m_bNoCells = TRUE;
             c->AddCell(QStringLiteral("S1"), 1, 1, FALSE);
             return c;
         },
         recordBytes(2, 0, 1, 1, 1, 202, 0).i32(1)},
        {"type",
         [] {
             auto c = std::make_unique<CTypeColNode>(colType, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE);
             nameColumn(*c);
             // The type column takes the sample type ahead of the position. That 0 is the first
             // field of the cell record, where the number and date columns write -1.
             c->AddCell(QStringLiteral("S1"), 0, 1, QStringLiteral("Unknown"));
             return c;
         },
         recordBytes(1, 8, 1, 1, 1, 201, 0).i16(1).bytes(cellBytes(0, 1, 0, "S1")).str("Unknown")},
        {"date",
         [] {
             auto c = std::make_unique<CDateColNode>(colDate, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE);
             nameColumn(*c);
             c->AddCell(QStringLiteral("S1"), 1, QStringLiteral("d1"));
             return c;
         },
         recordBytes(3, 8, 1, 1, 1, 204, 0).i16(1).bytes(cellBytes(-1, 1, 0, "S1")).str("d1")},
        {"sample ID",
         [] {
             auto c = std::make_unique<CSampleIDColNode>(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft,
                                                         FALSE);
             nameColumn(*c);
             c->m_nRepeatCount = 3;
             const QString next = QStringLiteral("S1");
             c->SetCurrentSample(&next, 1);
             // The cell's saved text "S17" is the name "S1" with the 7 of the last argument put
             // after it, and the TRUE follows as a 32-bit 1. The repeat count 3 and the current
             // sample "S1" with its number 1 belong to the column and are written before the cell
             // count. Protect is 1 here although the constructor got FALSE.
             c->AddCell(QStringLiteral("S1"), 0, 1, TRUE, 7);
             return c;
         },
         recordBytes(0, 8, 0, 0, 1, 200, 0)
             .i32(0)
             .i32(3)
             .i32(1)
             .i16(1)
             .i16(1)
             .str("1")
             .str("S1")
             .str("")
             .i16(1)
             .bytes(cellBytes(0, 1, 0, "S1"))
             .str("S17")
             .i32(1)},
    };
    for (const Case& c : cases) {
        auto column = c.make();
        auto storage = memoryStorage();
        ASSERT_EQ(column->WriteColToStg(storage.get(), FALSE), S_OK) << c.what;
        EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("C")).toHex().toStdString(),
                  c.expected.toHex().toStdString())
            << c.what;
        // Factor and exclude columns are not taken through the round trip here; the next test does
        // that for both with their cells present.
        if (!column->IsKindOf(RUNTIME_CLASS(CExcludeColNode)) &&
            !column->IsKindOf(RUNTIME_CLASS(CFactorColNode)))
            expectRoundTrip(*column);
    }
    // No case may report a message, neither while writing nor in the round trips.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ColumnRecordTest, EveryTypeReadsBackToTheSameBytesWithDeletedCellsLeftOut)
{
    std::vector<std::unique_ptr<CColumnNode>> columns;
    auto conc = std::make_unique<CConcColNode>(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
    auto factor = std::make_unique<CFactorColNode>(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    auto excl = std::make_unique<CExcludeColNode>(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter, TRUE);
    auto type = std::make_unique<CTypeColNode>(colType, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE);
    auto time = std::make_unique<CTimeColNode>(colTime, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE);
    auto comments =
        std::make_unique<CCommentsColNode>(colComments, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    auto ids = std::make_unique<CSampleIDColNode>(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        // These cells differ from those of the other tests: the flag is TRUE and there are two
        // decimals, so values other than the usual ones pass through the record.
        conc->AddCell(id, short(i), QString(), i * 1.25, TRUE, 2);
        factor->AddCell(id, short(i), QString(), i * 2.0, FALSE, 3);
        excl->AddCell(id, short(i % 2), short(i), FALSE);
        type->AddCell(id, 0, short(i), QStringLiteral("Unknown"));
        time->AddCell(id, short(i), QStringLiteral("12:0%1").arg(i));
        comments->AddCell(id, short(i), QStringLiteral("note %1").arg(i));
        ids->AddCell(id, 0, short(i), FALSE, 0);
    }
    // The columns are moved only after they have been filled, because the local pointers are null
    // from here on. The vector owns them until the end of the test.
    columns.push_back(std::move(conc));
    columns.push_back(std::move(factor));
    columns.push_back(std::move(excl));
    columns.push_back(std::move(type));
    columns.push_back(std::move(time));
    columns.push_back(std::move(comments));
    columns.push_back(std::move(ids));
    for (auto& column : columns) {
        // The full column with three cells is checked first; deleting S2 afterwards shows what the
        // stream leaves out.
        expectRoundTrip(*column);
        column->DeleteCell(QStringLiteral("S2"));
        auto storage = memoryStorage();
        ASSERT_EQ(column->WriteColToStg(storage.get(), FALSE), S_OK);
        std::unique_ptr<CColumnNode> back(
            static_cast<CColumnNode*>(column->GetRuntimeClass()->CreateObject()));
        ASSERT_EQ(back->ReadColFromStg(storage.get(), column->m_strName), S_OK);
        // ASSERT is needed here, since the loop below reads cells 0 and 1 and must not run on a
        // shorter array.
        ASSERT_EQ(back->CellArraySize(), 2);
        for (int i = 0; i < 2; ++i) {
            // Array positions are closed up: S3 was the third cell with position 2 and comes back
            // with position 1.
            EXPECT_EQ(back->CellAt(i)->m_nArrayPos, i);
            EXPECT_FALSE(back->CellAt(i)->m_bRead);
            EXPECT_TRUE(back->CellAt(i)->SavedRowName().isEmpty());
        }
        // The order of the remaining cells is kept, so S1 comes first and S3 second.
        EXPECT_EQ(back->CellAt(1)->RowName(), QStringLiteral("S3"));
    }
}

TEST_F(ColumnRecordTest, ColumnDataStreamsHoldTypeKindCountAndTexts)
{
    CConcColNode conc(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
    conc.m_strName = QStringLiteral("C");
    conc.AddCell(QStringLiteral("S1"), 1, QString(), 2.5, FALSE, 3);
    conc.AddCell(QStringLiteral("S2"), 2, QString(), kNoValue, FALSE, 3);      // shows nothing: left out
    conc.AddCell(QStringLiteral("S3"), 3, QString(), kInvalidValue, FALSE, 3); // "*****": left out
    CSampleIDColNode ids(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    ids.m_strName = QStringLiteral("I");
    ids.AddCell(QStringLiteral("A"), 0, 1, FALSE, 0);
    ids.AddCell(QStringLiteral("B"), 0, 2, FALSE, 0);
    // One live cell remains, so the stream must count 1 and hold "B" alone.
    ids.DeleteCell(QStringLiteral("A"));
    // This column gets no cells at all. Its write below still returns S_OK, but no stream is
    // created.
    CTimeColNode time(colTime, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE);
    time.m_strName = QStringLiteral("T");

    auto storage = memoryStorage();
    ASSERT_EQ(conc.WriteColDataToStg(storage.get()), S_OK);
    ASSERT_EQ(ids.WriteColDataToStg(storage.get()), S_OK);
    ASSERT_EQ(time.WriteColDataToStg(storage.get()), S_OK);
    // The data stream holds the text as shown, "2.500" with its three decimals, and not the number
    // 2.5. The count of 1 covers only the written text, although the column has three cells.
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("C")),
              Bytes().i16(6).i16(-1).i16(1).str("2.500").get());
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("I")), Bytes().i16(0).i16(-1).i16(1).str("B").get());
    ComPtr<IStream> none;
    // COM requires exclusive sharing when a stream is opened, so these flags keep the failure down
    // to the missing stream.
    EXPECT_EQ(storage->OpenStream(olestr(QStringLiteral("T")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                  none.put()),
              STG_E_FILENOTFOUND);
}

} // namespace ColumnRecordTesting
