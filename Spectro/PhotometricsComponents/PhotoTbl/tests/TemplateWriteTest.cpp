// Template writes leave the open table as it was, and failures are failures: a stream that cannot
// be made fails the write, a missing stream is reported as missing.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace TemplateWriteTesting {

// Checks what WriteColToStg does when asked for a template. A test fills one column, takes its
// state with liveState, writes the template into an in-memory storage and compares the stream's
// bytes with ones built by hand. Taking the state a second time then shows that the column in
// memory still holds its own values. The last two tests cover failures: a stream that cannot be
// created, a stream that is not there, and a null storage. Messages are recorded, so a failed
// write can also be checked for its report.
class TemplateWriteTest : public Testing::TempEnvTest {
protected:
    TevUtil::ScopedRecordingMessages messages;
};

// Everything a column shows or stores, written normally into a storage of its own.
QByteArray liveState(CColumnNode& column)
{
    // The flag is put back after this probe's own write, so that taking the state cannot itself
    // change what the test is about to compare.
    const BOOL flag = column.m_bConfigOnly;
    auto storage = memoryStorage();
    EXPECT_EQ(column.WriteColToStg(storage.get(), FALSE), S_OK);
    column.m_bConfigOnly = flag;
    QByteArray state = streamBytes(storage.get(), column.m_strName);
    // One character per cell goes after the stream's bytes, so a cell that is marked deleted
    // changes the state as well.
    for (int i = 0; i < column.CellArraySize(); ++i)
        state += column.CellAt(i)->m_bDeleted ? "d" : "-";
    return state;
}

TEST_F(TemplateWriteTest, ExcludeTemplateStoresNoMarksAndKeepsTheTablesMarks)
{
    CExcludeColNode excl(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter, TRUE);
    excl.m_strName = QStringLiteral("Ex");
    excl.AddCell(QStringLiteral("S1"), 1, 1, FALSE);
    const QByteArray before = liveState(excl);
    auto storage = memoryStorage();
    ASSERT_EQ(excl.WriteColToStg(storage.get(), TRUE), S_OK);
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("Ex"));
    EXPECT_EQ(bytes.right(2), Bytes().i16(0).get()); // the mark in the stream
    EXPECT_EQ(liveState(excl), before);
    // The mark is 1 in memory although the template's stream ends in 0, so the write must not
    // reach its zero by clearing the cell.
    EXPECT_EQ(excl.GetRowExcluded(0), 1);
}

TEST_F(TemplateWriteTest, FactorTemplateStoresTheInitialFactorAndKeepsTheCells)
{
    CFactorColNode factor(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    factor.m_strName = QStringLiteral("F");
    factor.m_dInitialFactor = 2.0;
    factor.AddCell(QStringLiteral("S1"), 1, QString(), 5.0, FALSE, 3);
    factor.AddCell(QStringLiteral("S2"), 2, QString(), 0.0, FALSE, 3); // no value
    const QByteArray before = liveState(factor);
    auto storage = memoryStorage(), data = memoryStorage();
    ASSERT_EQ(factor.WriteColToStg(storage.get(), TRUE), S_OK);
    // The data write takes no template argument, yet after the template write it gives 2.000 for
    // both cells instead of 5.000 and nothing. The order of these two calls is therefore part of
    // what is tested.
    ASSERT_EQ(factor.WriteColDataToStg(data.get()), S_OK);
    EXPECT_EQ(streamBytes(data.get(), QStringLiteral("F")),
              Bytes().i16(colFactor).i16(-1).i16(2).str("2.000").str("2.000").get());
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("F"));
    // Each cell stores the initial factor; a cell that had no value gets it as its first value too.
    EXPECT_TRUE(bytes.contains(Bytes().str("S1").str("2.000").f64(2.0).f64(5.0).get()));
    EXPECT_TRUE(bytes.endsWith(Bytes().str("S2").str("2.000").f64(2.0).f64(2.0).get()));
    // liveState writes with FALSE, so this also shows that an ordinary write after the template
    // goes back to the cells' own factors.
    EXPECT_EQ(liveState(factor), before);
    EXPECT_EQ(factor.GetTextAt(1), QString());
    EXPECT_EQ(factor.GetTextAt(0), QStringLiteral("5.000"));
}

TEST_F(TemplateWriteTest, SampleIdTemplateStoresNoNextSampleAndKeepsTheTables)
{
    CSampleIDColNode ids(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    ids.m_strName = QStringLiteral("I");
    ids.AddCell(QStringLiteral("A"), 0, 1, FALSE, 0);
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    ids.SetCurrentSample(&a, 1);
    // The second call moves A to the previous sample and makes B the next one at row 2, the three
    // values checked after the write.
    ids.SetCurrentSample(&b, 2);
    ids.m_bTemplateWrite = TRUE;
    auto storage = memoryStorage();
    ASSERT_EQ(ids.WriteColToStg(storage.get(), TRUE), S_OK);
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("I"));
    const int extras = 62 + 2 + 1 + ids.m_strDescription.size();
    // The expected bytes end in two empty strings: neither B nor A gets into the template. Hex
    // text makes a mismatch readable in the test's output.
    EXPECT_EQ(
        bytes.mid(extras).toHex().toStdString(),
        Bytes().i32(0).i32(1).i32(1).i16(1).i16(0).str("1").str("").str("").get().toHex().toStdString());
    EXPECT_EQ(ids.m_strNextSample, b);
    EXPECT_EQ(ids.m_strPrevNextSample, a);
    EXPECT_EQ(ids.m_nNextSampleRow, 2);
}

TEST_F(TemplateWriteTest, AStreamThatCannotBeMadeFailsTheWriteForEveryType)
{
    std::vector<std::unique_ptr<CColumnNode>> columns;
    columns.push_back(
        std::make_unique<CConcColNode>(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE));
    columns.push_back(
        std::make_unique<CFactorColNode>(colFactor, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE));
    columns.push_back(
        std::make_unique<CExcludeColNode>(colExclude, VT_EMPTY, 0, kAlignVCenter, kAlignCenter, TRUE));
    columns.push_back(
        std::make_unique<CSampleIDColNode>(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE));
    columns.push_back(std::make_unique<CDateColNode>(colDate, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE));
    columns.push_back(std::make_unique<CTypeColNode>(colType, VT_BSTR, 0, kAlignVCenter, kAlignCenter, TRUE));
    auto storage = memoryStorage();
    for (auto& column : columns) {
        // Compound storage limits a stream name to 31 characters and this one has 45, so creating
        // the stream fails while the storage itself is valid.
        column->m_strName = QStringLiteral("A name far longer than any stream name may be");
        messages.clear();
        EXPECT_EQ(column->WriteColToStg(storage.get(), FALSE), 1)
            << column->GetRuntimeClass()->m_lpszClassName;
        // The list is cleared on each pass, so one message means this column reported once. The
        // check must stop the test on failure because the next line reads the first element.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("WriteColToStg()")));
        EXPECT_EQ(column->WriteColToStg(nullptr, FALSE), 1);
    }
}

TEST_F(TemplateWriteTest, AMissingStreamIsReportedAsMissingAndChangesNothing)
{
    CConcColNode conc(colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE);
    conc.m_strName = QStringLiteral("Conc");
    conc.AddCell(QStringLiteral("S1"), 1, QString(), 1.0, FALSE, 3);
    auto storage = memoryStorage();
    // A stream that is not there has its own code, apart from the 1 returned for a null storage
    // below, so a caller can tell the two cases apart.
    EXPECT_EQ(conc.ReadColFromStg(storage.get(), QStringLiteral("Conc")), STG_E_FILENOTFOUND);
    // The cell is still there, so a read must not empty the column before it has found its stream.
    EXPECT_EQ(conc.CellArraySize(), 1);
    EXPECT_EQ(conc.ReadColFromStg(nullptr, QStringLiteral("Conc")), 1);
}

} // namespace TemplateWriteTesting
