/*
 * Tests the grid that shows activity rows, the two columns derived by the current transform, a
 * load row and a result line. Rows are added and edited through the grid, which changes its data
 * set, refits and redraws; the tests then compare cell text with the set's own results. One Owner
 * object plays the grid's surroundings: it supplies decimals, unit and rights, and counts edits,
 * undo records and requests. The same route is followed for keyboard deletion, clipboard and file
 * export, bulk changes and column widths.
 */
#include "EnzymeFitTestSupport.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/KineticsComponents/EnzymeFit/HillTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/InhTable.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace MmGridTesting {

using namespace EnzymeFitTestSupport;
using EnzymeData::KindSubstrate;
using EnzymeData::KindVelocity;
using EnzymeData::KindWeight;
using EnzymeData::KindX;
using EnzymeData::KindY;

class MmGridTest : public ClassTest {
protected:
    void SetUp() override
    {
        ClassTest::SetUp();
        // The owner is passed once for each of the three roles the grid expects, so all callbacks
        // land in one object.
        grid = std::make_unique<CMmGrid>(&owner, &owner, &owner);
        // The owner needs the grid to carry out the cut that a confirmed deletion asks for.
        owner.cutGrid = grid.get();
        set = new CMmGds;
        set->SetDecimalCallback(&owner);
        grid->SetDataset(set);
        grid->SetMethod(0);
        grid->Initialize();
        // Whatever was recorded during the set-up is dropped, so the tests count their own changes
        // only.
        owner.recordKinds.clear();
    }
    void TearDown() override
    {
        // The grid refers to the set and the owner, so it is destroyed before the set is released.
        grid.reset();
        set->Release();
        ClassTest::TearDown();
    }
    void add(const ActivityValues& values) { ASSERT_TRUE(grid->AddData(newRow(values))); }
    void addSetA(int count = 5)
    {
        for (int i = 0; i < count; ++i)
            add(activity(QStringLiteral("r%1").arg(i + 1), kSetAS[i], kSetAV[i]));
    }
    // Cells are found by column kind and row name, so the tests do not depend on column order or
    // on where a row was inserted. Row 0 holds the headings.
    DWORD col(UINT kind) const { return grid->FindCol(kind); }
    DWORD row(const QString& name) const { return grid->GetDataset()->RowByName(name); }
    QString shown(ROWCOL r, ROWCOL c) { return grid->GetTextRowCol(r, c); }
    QString shown(const QString& name, UINT kind) { return shown(row(name), col(kind)); }
    QString header(UINT kind) { return shown(0, col(kind)); }
    QStringList lines()
    {
        QStringList out;
        for (int t = 0; t < 4; ++t)
            out << set->GetResultText(t);
        return out;
    }

    Owner owner;
    std::unique_ptr<CMmGrid> grid;
    CMmGds* set = nullptr;
};

TEST_F(MmGridTest, RowCellsShowTheTransformsValuesOrStars)
{
    add(activity(QStringLiteral("two"), 2, 4));
    add(activity(QStringLiteral("zero"), 0, 4));
    add(activity(QStringLiteral("tiny"), 1e-310, 4));
    // For [S] = 2 and v = 4 the pairs are 1/2 and 1/4, then 2 and 2/4, then 4/2 and 4, then 4 and
    // 4/2. With [S] = 0 a quotient by [S] has no value and shows stars, while 0/4 is an ordinary
    // 0.0000. The tiny [S] overflows when divided by, so it shows stars too.
    struct Case {
        int transform;
        const char* name;
        UINT kind;
        const char* text;
    } cases[] = {
        {0, "two", KindX, "0.5000"},        {0, "two", KindY, "0.2500"},  {1, "two", KindX, "2.0000"},
        {1, "two", KindY, "0.5000"},        {2, "two", KindX, "2.0000"},  {2, "two", KindY, "4.0000"},
        {3, "two", KindX, "4.0000"},        {3, "two", KindY, "2.0000"},  {0, "zero", KindX, "***"},
        {0, "zero", KindY, "0.2500"},       {1, "zero", KindY, "0.0000"}, {2, "zero", KindX, "***"},
        {0, "tiny", KindX, "***"},          {3, "tiny", KindY, "***"},    {0, "two", KindSubstrate, "2.0000"},
        {0, "two", KindVelocity, "4.0000"}, {0, "two", KindWeight, "1"},
    };
    for (const Case& c : cases) {
        // The two derived columns keep their kinds and change their content with the transform, so
        // it is set before each cell is read.
        grid->SetMethod(c.transform);
        EXPECT_EQ(shown(QString::fromUtf8(c.name), c.kind), QString::fromUtf8(c.text))
            << "transform " << c.transform << ", row " << c.name << ", kind " << c.kind;
    }
    // With v = Vmax the Hill ratio has no value either (the Hill grid's column).
    const CMmData* two = dynamic_cast<const CMmData*>(set->DataByRow(row(QStringLiteral("two"))));
    // The ratio is ln(v / (Vmax - v)), and the last argument is Vmax. With v = 4 and Vmax = 4 the
    // divisor is 0, hence the stars; with Vmax = 10 it is ln(4/6), about -0.405. The value is
    // written into this grid's X column merely to have a cell to read.
    two->UpdateCellStyle(EnzymeData::KindHillRatio, *grid, row(QStringLiteral("two")), col(KindX), 4.0);
    EXPECT_EQ(shown(QStringLiteral("two"), KindX), QStringLiteral("***"));
    two->UpdateCellStyle(EnzymeData::KindHillRatio, *grid, row(QStringLiteral("two")), col(KindX), 10.0);
    EXPECT_NEAR(grid->GetValueRowCol(row(QStringLiteral("two")), col(KindX)).toDouble(), std::log(4.0 / 6.0),
                1e-12);
}

TEST_F(MmGridTest, ResultLineFollowsRowsAndTransform)
{
    // Two rows are too few for a fit, so the line stays empty until the third is added.
    addSetA(2);
    EXPECT_EQ(grid->ResultText(), QString());
    add(activity(QStringLiteral("r3"), kSetAS[2], kSetAV[2]));
    add(activity(QStringLiteral("r4"), kSetAS[3], kSetAV[3]));
    add(activity(QStringLiteral("r5"), kSetAS[4], kSetAV[4]));
    EXPECT_EQ(grid->ResultText(), QStringLiteral("Km=1.7771, Vmax=9.4181,斜率=0.1887, r2=0.9949"));
    EXPECT_EQ(header(KindX), QStringLiteral("1/[S]"));
    EXPECT_EQ(header(KindY), QStringLiteral("1/v"));
    grid->SetMethod(2);
    EXPECT_EQ(header(KindX), QStringLiteral("v/[S]"));
    EXPECT_EQ(header(KindY), QStringLiteral("v"));
    // Row r1 has [S] = 0.5 and v = 2.1, so v/[S] is 4.2.
    EXPECT_EQ(shown(QStringLiteral("r1"), KindX), QStringLiteral("4.2000"));
    EXPECT_EQ(grid->ResultText(), QStringLiteral("Km=1.9041, Vmax=9.7936,斜率=-1.9041, r2=0.9803"));
    // The result block spans the columns below the load row.
    TevGrid::CGXRange cover;
    // The block starts one row below the load row, is two rows high and runs from column 1 to the
    // last, leaving the row header column out.
    ASSERT_TRUE(grid->GetCoveredCellsRowCol(ROWCOL(grid->LoadRow() + 1), 1, cover));
    EXPECT_EQ(cover, TevGrid::CGXRange(ROWCOL(grid->LoadRow() + 1), 1, ROWCOL(grid->LoadRow() + 2),
                                       grid->GetColCount()));
    // Removing a row refits.
    ASSERT_TRUE(grid->RemoveData(QStringLiteral("r5")));
    // Two checks are needed: the grid agrees with its set, and the text is not the old five-row
    // line, which would also agree if neither had been refitted.
    EXPECT_EQ(grid->ResultText(), set->GetResultText(2));
    EXPECT_NE(grid->ResultText(), QStringLiteral("Km=1.9041, Vmax=9.7936,斜率=-1.9041, r2=0.9803"));
}

TEST_F(MmGridTest, TypedEditsAreTakenPutBackOrRefused)
{
    addSetA();
    const QString r3 = QStringLiteral("r3");
    const ROWCOL r = row(r3);
    int beeps = 0;
    // Catches the beeps so that they can be counted. It stays in force to the end of the test.
    TevUI::ScopedBeepHandler beeper([&](UINT) { ++beeps; });

    // A negative concentration: the old value comes back.
    EXPECT_TRUE(grid->EditCell(r, col(KindSubstrate), QStringLiteral("-2")));
    // The edit reports success although the value was not taken: a negative concentration is
    // quietly put back, unlike a bad weight, which is refused with a beep.
    EXPECT_EQ(shown(r3, KindSubstrate), QStringLiteral("2.0000"));
    // Read after the put-back edit, so the counts below show what the accepted 0 alone adds: one
    // edit and one undo record.
    const int editsBefore = owner.cellEdits;
    const int recordsBefore = owner.recorded(UR_CELL_EDIT);

    // 0 is taken: derived cells show stars, only Hanes fits.
    EXPECT_TRUE(grid->EditCell(r, col(KindSubstrate), QStringLiteral("0")));
    EXPECT_EQ(shown(r3, KindSubstrate), QStringLiteral("0.0000"));
    EXPECT_EQ(shown(r3, KindX), QStringLiteral("***"));
    EXPECT_EQ(grid->ResultText(), QString());
    // With [S] = 0 in one row only the second transform, [S]/v against [S], can still use every
    // row. The grid shows the first one, so its line is empty.
    const QStringList afterZero = lines();
    EXPECT_TRUE(afterZero[0].isEmpty());
    EXPECT_FALSE(afterZero[1].isEmpty());
    EXPECT_TRUE(afterZero[2].isEmpty());
    EXPECT_TRUE(afterZero[3].isEmpty());
    EXPECT_EQ(owner.cellEdits, editsBefore + 1);
    EXPECT_EQ(owner.recorded(UR_CELL_EDIT), recordsBefore + 1);

    // Weights: whole numbers from 1 to the largest 32-bit number.
    EXPECT_TRUE(grid->EditCell(r, col(KindSubstrate), QStringLiteral("2")));
    // The original concentration is back, so this is the full fit again, kept to show later that a
    // new weight changes it.
    const QString fitted = grid->ResultText();
    ASSERT_FALSE(fitted.isEmpty());
    const int edits = owner.cellEdits;
    // Below the range at 0 and -1, not whole, above the 32-bit limit of 2147483647, and no number
    // at all. Each try must beep once, leave the cell at 1 and count as no edit.
    for (const char* refused : {"0", "-1", "1.5", "3000000000", "x"}) {
        const int beepsBefore = beeps;
        EXPECT_FALSE(grid->EditCell(r, col(KindWeight), QString::fromUtf8(refused))) << refused;
        EXPECT_EQ(beeps, beepsBefore + 1) << refused;
        EXPECT_EQ(shown(r3, KindWeight), QStringLiteral("1")) << refused;
    }
    EXPECT_EQ(owner.cellEdits, edits);
    const int records = owner.recorded(UR_CELL_EDIT);
    EXPECT_TRUE(grid->EditCell(r, col(KindWeight), QStringLiteral("3")));
    EXPECT_EQ(shown(r3, KindWeight), QStringLiteral("3"));
    EXPECT_EQ(dynamic_cast<const CMmData*>(set->DataByRow(r))->Values().weight, 3);
    // A weight of 3 makes r3 pull harder on the line, so the fit must differ from the one with
    // equal weights.
    EXPECT_NE(grid->ResultText(), fitted);
    EXPECT_EQ(grid->ResultText(), set->GetResultText(0));
    EXPECT_EQ(owner.cellEdits, edits + 1);
    EXPECT_EQ(owner.recorded(UR_CELL_EDIT), records + 1);
    EXPECT_TRUE(grid->EditCell(r, col(KindWeight), QStringLiteral("2147483647")));

    // The derived columns and the load and result rows take no edits.
    EXPECT_FALSE(grid->EditCell(r, col(KindX), QStringLiteral("5")));
    EXPECT_FALSE(grid->EditCell(ROWCOL(grid->LoadRow()), col(KindSubstrate), QStringLiteral("5")));
}

TEST_F(MmGridTest, LoadRowAsksForDataTakesNewRowsBeforeItAndHides)
{
    addSetA(2);
    // Two activity rows put the load row at 3, with the two result rows under it. One more row
    // moves it to 4 and makes six rows in all: 3 + 1 + 2.
    ASSERT_EQ(grid->LoadRow(), 3);
    EXPECT_EQ(grid->GetValueRowCol(3, 0), QStringLiteral("加载"));
    add(activity(QStringLiteral("new"), 3, 5));
    EXPECT_EQ(grid->LoadRow(), 4);
    EXPECT_EQ(row(QStringLiteral("new")), 3u);
    EXPECT_EQ(grid->GetRowCount(), 6u);

    // A click on the load row's header, and Enter on the load row.
    grid->resize(500, 300);
    grid->show();
    // The header counts its sections from 0 without the heading row, so section 3 is grid row 4,
    // the load row.
    emit grid->verticalHeader()->sectionClicked(3); // grid row 4
    EXPECT_EQ(owner.loadRequests, 1);
    emit grid->verticalHeader()->sectionClicked(0); // an activity row
    EXPECT_EQ(owner.loadRequests, 1);
    // The key is sent to the grid, and the current cell decides what Enter does, so both the focus
    // and the cell are set first.
    grid->setFocus();
    grid->setCurrentIndex(grid->IndexOf(4, 1));
    EXPECT_TRUE(grid->IsLoadRowHighlighted());
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(owner.loadRequests, 2);

    // The argument works the other way round from the name: TRUE hides the load row and FALSE
    // brings it back.
    grid->ShowLoadRow(TRUE);
    EXPECT_TRUE(grid->IsRowHidden(4));
    grid->ShowLoadRow(FALSE);
    EXPECT_FALSE(grid->IsRowHidden(4));
}

TEST_F(MmGridTest, DeleteKeyAsksAndCutsTheSelectedOrCurrentRow)
{
    addSetA(4);
    // Takes the place of the message box: it records each question and replies with the queued
    // answer, so no window waits for a click.
    TevUtil::ScopedRecordingMessages messages;
    grid->resize(500, 300);
    grid->show();
    grid->setFocus();
    grid->setCurrentIndex(grid->IndexOf(2, 1));

    // Without the right the key does nothing at all, so not even the question may appear.
    owner.tokens[kDeleteRowsRight] = FALSE;
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(set->RowCount(), 4u);

    owner.tokens[kDeleteRowsRight] = TRUE;
    // The answer has to be queued before the key is pressed, since the question is asked and
    // answered within that call.
    messages.queueAnswer(IDNO);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    ASSERT_EQ(messages.ids(), QList<UINT>{kDeleteRowsMessage});
    EXPECT_EQ(messages.messages().front().style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(owner.deleteRequests, 0);
    EXPECT_EQ(set->RowCount(), 4u);

    // No selection: the current cell's row goes.
    grid->ClearSelection();
    grid->setCurrentIndex(grid->IndexOf(2, 1));
    messages.queueAnswer(IDYES);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(owner.deleteRequests, 1);
    ASSERT_EQ(set->RowCount(), 3u);
    // The current row was r2, so r3 has moved up to index 1 and the load row from 5 to 4.
    EXPECT_EQ(set->DataByIndex(1)->RowName(), QStringLiteral("r3"));
    EXPECT_EQ(grid->LoadRow(), 4);

    // Selected rows go together.
    grid->ClearSelection();
    // Rows 1 and 2 are now r1 and r3, so r4 alone must be left after one confirmed question.
    grid->SelectRange(TevGrid::CGXRange().SetRows(1, 2));
    messages.queueAnswer(IDYES);
    grid->DeleteRowsWithConfirm(1);
    ASSERT_EQ(set->RowCount(), 1u);
    EXPECT_EQ(set->DataByIndex(0)->RowName(), QStringLiteral("r4"));
}

TEST_F(MmGridTest, CopyAndCutNeedActivityRows)
{
    // An empty table has only the load and result rows, and neither can be copied.
    EXPECT_FALSE(grid->IsEnabled(TevOcx::OcxCopy));
    addSetA(3);
    grid->ClearSelection();
    // With nothing selected the current cell decides: on the load row there is nothing to cut, on
    // row 2 there is.
    grid->SetCurrentCell(ROWCOL(grid->LoadRow()), 1);
    EXPECT_FALSE(grid->IsEnabled(TevOcx::OcxCut));
    grid->SetCurrentCell(2, 1);
    EXPECT_TRUE(grid->IsEnabled(TevOcx::OcxCut));
    grid->SetCurrentCell(ROWCOL(grid->LoadRow()) + 1, 1);
    // The load row may be selected, but it is not counted as a selected row, so copying stays off
    // until an activity row is chosen.
    grid->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(grid->LoadRow())));
    EXPECT_FALSE(grid->IsEnabled(TevOcx::OcxCopy));
    EXPECT_EQ(grid->GetSelRowCount(), 0u);
    grid->SelectRange(TevGrid::CGXRange().SetRows(1));
    EXPECT_TRUE(grid->IsEnabled(TevOcx::OcxCopy));
    EXPECT_EQ(grid->GetSelRowCount(), 1u);
}

TEST_F(MmGridTest, TextExportOfTheWholeTableEndsWithTheResultLine)
{
    addSetA();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    // The second argument is the separator. The file is read back as raw bytes, so the \r\n line
    // ends can be checked exactly.
    ASSERT_TRUE(grid->SaveAsASCII(path, QStringLiteral("\t")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Headings, five rows, the result line, and the empty text after the last line end.
    ASSERT_EQ(lines.size(), 8);
    // The first heading is empty because it stands over the column of row headers.
    EXPECT_EQ(lines[0].split(u'\t'),
              (QStringList{QString(), QStringLiteral("File"), QStringLiteral("[S]"), QStringLiteral("Weight"),
                           QStringLiteral("v"), QStringLiteral("1/[S]"), QStringLiteral("1/v")}));
    EXPECT_EQ(lines[1].split(u'\t').mid(1),
              (QStringList{QStringLiteral("r1"), QStringLiteral("0.5000"), QStringLiteral("1"),
                           QStringLiteral("2.1000"), QStringLiteral("2.0000"), QStringLiteral("0.4762")}));
    EXPECT_EQ(lines[6], QStringLiteral("Km=1.7771, Vmax=9.4181,斜率=0.1887, r2=0.9949"));
    EXPECT_EQ(lines[7], QString());

    // A selection: its rows only.
    grid->ClearSelection();
    grid->SelectRange(TevGrid::CGXRange().SetRows(2, 3));
    QMimeData selection;
    // 0 exports the selection and 1 the whole table. A selection brings neither headings nor the
    // result line, so rows 2 and 3 give exactly two lines.
    ASSERT_TRUE(grid->CacheData(&selection, 0));
    const QStringList selected = selection.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_TRUE(selected[0].contains(QStringLiteral("r2")));
    EXPECT_FALSE(selection.text().contains(QStringLiteral("Km=")));
    QMimeData all;
    ASSERT_TRUE(grid->CacheData(&all, 1));
    // The whole table ends with the result line and its line end, as the file does.
    EXPECT_TRUE(all.text().endsWith(QStringLiteral("r2=0.9949\r\n")));
}

TEST_F(MmGridTest, CsvQualifiesHeadingsTheFileColumnAndTheResultLine)
{
    addSetA(3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    // Comma as separator and an apostrophe as qualifier, so the qualifiers are easy to tell from
    // the quotes of the test's own strings.
    ASSERT_TRUE(grid->SaveAsCSV(path, ',', '\''));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Headings, three rows, the result line and the empty text after the last line end.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("'','File','[S]','Weight'"))) << lines[0].toStdString();
    // Activity rows: the file column only (the row's own header is not qualified).
    EXPECT_EQ(lines[1].section(u',', 1), QStringLiteral("'r1',0.5000,1,2.1000,2.0000,0.4762"));
    // The result line contains commas itself. Qualified as one field, it is not split into columns
    // when the file is read.
    EXPECT_EQ(lines[4], QStringLiteral("'") + set->GetResultText(0) + QStringLiteral("'"));
}

TEST_F(MmGridTest, BulkChangesRefitOnceAtTheirEnd)
{
    const int before = grid->RefitCount();
    // The calls nest: two begins need two ends. The inner end must not refit yet, and the outer
    // one does so exactly once for all five rows.
    grid->BeginBulk();
    grid->BeginBulk();
    addSetA();
    EXPECT_EQ(grid->RefitCount(), before);
    // While the bulk change is open the rows are already there, but the result line is still the
    // empty one from before.
    EXPECT_EQ(grid->ResultText(), QString());
    grid->EndBulk();
    EXPECT_EQ(grid->RefitCount(), before);
    grid->EndBulk();
    EXPECT_EQ(grid->RefitCount(), before + 1);
    EXPECT_EQ(grid->ResultText(), QStringLiteral("Km=1.7771, Vmax=9.4181,斜率=0.1887, r2=0.9949"));
    EXPECT_FALSE(grid->Frozen());
}

TEST_F(MmGridTest, ConcentrationHeaderCarriesTheUnit)
{
    owner.unit = QStringLiteral("mmol/L");
    // The unit is read when the columns are built, so they are built again after it changes. Only
    // the concentration heading takes it.
    grid->ReInitialize();
    EXPECT_EQ(header(KindSubstrate), QStringLiteral("[S] mmol/L"));
    EXPECT_EQ(header(KindWeight), QStringLiteral("Weight"));
}

// The enzyme tables' file column widens to the longest file path it shows, rows added one by one
// or the columns rebuilt; its string's width stays the least.
TEST_F(ClassTest, EnzymeTablesShowTheirFilePathsWhole)
{
    using Make = std::function<std::unique_ptr<CMmGridBase>(Owner&)>;
    // Each case brings a function that makes its grid, so the three classes run through the same
    // checks with one data set type. The owner is passed in because it must outlive the grid.
    const struct {
        const char* shot;
        Make make;
    } cases[] = {
        {"enzyme-mm-file-column", [](Owner& o) { return std::make_unique<CMmGrid>(&o, &o, &o); }},
        {"enzyme-hill-file-column", [](Owner& o) { return std::make_unique<CHillGrid>(&o, &o, &o); }},
        {"enzyme-inh-file-column", [](Owner& o) { return std::make_unique<CInhGrid>(&o, &o, &o); }},
    };
    const QString paths[] = {
        QStringLiteral("r1.kin"),
        QStringLiteral("/home/analyst/Orvexa/Kinetics/2026-12-17/substrate series 12.kin"),
        QStringLiteral("/home/analyst/Orvexa/Kinetics/run 3.kin")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        Owner owner;
        std::unique_ptr<CMmGridBase> grid = c.make(owner);
        auto* set = new CMmGds;
        set->SetDecimalCallback(&owner);
        grid->SetDataset(set);
        grid->SetMethod(0);
        grid->Initialize();
        const DWORD file = grid->FindCol(EnzymeData::KindFile);
        ASSERT_NE(file, TevGrid::GX_INVALID);
        ASSERT_FALSE(grid->IsColHidden(file));
        // Measured before any row exists, this is the width given by the column's own string,
        // below which it must not shrink.
        const int least = grid->GetColWidth(file);
        const QFontMetrics metrics(grid->font());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(grid->AddData(newRow(activity(paths[i], 1.0 + i, 0.2 + 0.1 * i))));
        // The second path is the longest. The shorter one added after it must not narrow the
        // column again.
        EXPECT_GT(grid->GetColWidth(file), metrics.horizontalAdvance(paths[1]));
        EXPECT_GE(grid->GetColWidth(file), least);
        for (ROWCOL row = 1; row <= 3; ++row) {
            EXPECT_EQ(grid->GetTextRowCol(row, file), paths[row - 1]);
            // What the cell needs to draw its text unelided, as the view sizes columns to contents.
            EXPECT_GE(grid->GetColWidth(file), grid->sizeHintForIndex(grid->IndexOf(row, file)).width() + 1)
                << row;
        }
        // Rebuilding the columns sets their widths afresh, so the longest path has to be measured
        // again from the rows already there.
        grid->OnChangedCols(TRUE);
        EXPECT_GT(grid->GetColWidth(file), metrics.horizontalAdvance(paths[1]));
        grid->resize(760, 220);
        Testing::saveShot(grid->grab().toImage(), c.shot);
        // The grid goes before the set it shows, as in the fixture's TearDown, and the owner
        // follows at the end of the loop's body.
        grid.reset();
        set->Release();
    }
}

} // namespace MmGridTesting
