/*
 * Tests the grid on top of the rows: what cells show, which can be edited, and what goes to the
 * clipboard and to CSV. The fixture builds a grid over an empty dataset with one Owner in all
 * three callback roles, and tests add rows, edit cells by name and field, and read them back.
 * GetValueRowCol gives a cell's value, while shown gives the text after digits, unit and
 * placeholder are applied. A test that changes the owner's time unit has to update the row itself.
 */
#include "KineMainGridTestSupport.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Testing/TestEnvironment.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

namespace KineticsGridTesting {

using namespace KineMainGridTestSupport;
using TevGrid::CGXRange;

class KineticsGridTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        grid = std::make_unique<CKineticsGrid>(&owner, &owner, &owner);
        auto* set = new CKineticsDataset;
        grid->SetDataset(set);
        // The grid holds its own reference by now, so the one from new is given back.
        set->Release();
        grid->Initialize();
        // Every column shown, so that each can be edited and read.
        grid->SetColumnMask(0xFFFF);
    }
    void TearDown() override
    {
        // The grid goes first, while the owner it calls and the test environment still exist.
        grid.reset();
        Testing::TempEnvTest::TearDown();
    }
    // The new row's reference passes to the grid with the call, so it is not released here.
    void add(const KineticsRowValues& values) { ASSERT_TRUE(grid->AddData(addedRow(values, &owner))); }
    DWORD col(UINT field) const { return grid->FindCol(field); }
    DWORD row(const char* name) const { return grid->GetDataset()->RowByName(QString::fromUtf8(name)); }
    // The text a cell shows.
    QString shown(const char* name, UINT field)
    {
        const DWORD r = row(name), c = col(field);
        QString text;
        grid->GetControl(r, c)->GetControlText(text, r, c, nullptr, grid->ComposeStyleRowCol(r, c));
        return text;
    }

    // Declared before the grid, so that it is destroyed after it.
    Owner owner;
    std::unique_ptr<CKineticsGrid> grid;
    const std::vector<double> t = tenSeconds();
};

TEST_F(KineticsGridTest, CellsShowResultsAtTheirDigitsOrThePlaceholder)
{
    // Three regions give three kinds of cell. Six points give a full fit, whose SD is the standard
    // error of the slope: √(6.819e-6 / 4 / 17.5) · 60000 ≈ 18.727. Two points give zeros but a
    // real initial value, and one point gives the placeholder even for that.
    add(rowValues("Hand", t, kHandCourse, 2, 7));
    add(rowValues("Two", t, kHandCourse, 2, 3));
    add(rowValues("One", t, kHandCourse, 4, 4));
    struct Case {
        const char* row;
        UINT field;
        const char* text;
    } cases[] = {
        {"Hand", FieldActivity, "0.61029"}, {"Hand", FieldMAbsMin, "610.286"}, {"Hand", FieldSD, "18.72682"},
        {"Hand", FieldInitial, "0.119"},    {"Hand", FieldStart, "2.000(秒)"}, {"Hand", FieldFactor, "2.000"},
        {"Two", FieldActivity, "0.00000"},  {"Two", FieldSD, "0.00000"},       {"Two", FieldInitial, "0.119"},
        {"One", FieldActivity, "***"},      {"One", FieldSD, "***"},           {"One", FieldMAbsMin, "***"},
        {"One", FieldInitial, "***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.row, c.field), QString::fromUtf8(c.text)) << c.row << " " << c.field;

    // The control's unit: times in minutes without the row's suffix.
    owner.timeUnit = TimeUnitMinutes;
    // Changing the owner's unit does not reach the grid by itself; the fields that depend on it
    // are updated here.
    grid->UpdateRow(row("Hand"), kTimeUnitFields);
    // The value keeps 13 digits, 0.1166666666667, while the shown text is rounded to the three
    // time digits.
    EXPECT_EQ(grid->GetValueRowCol(row("Hand"), col(FieldEnd)), QString::asprintf("%.13g", 7.0 / 60));
    EXPECT_EQ(shown("Hand", FieldEnd), "0.117");
}

TEST_F(KineticsGridTest, TypedStartAfterTheEndSwapsAndRecalculates)
{
    add(rowValues("K", t, kHandCourse, 2, 7));
    const DWORD r = row("K");
    // The region 2–7 with start 8 becomes 7–8, so the initial value is now the sample at 7 s,
    // 0.171.
    ASSERT_TRUE(grid->EditCell(r, col(FieldStart), "8"));
    EXPECT_EQ(grid->GetValueRowCol(r, col(FieldStart)), "7");
    EXPECT_EQ(grid->GetValueRowCol(r, col(FieldEnd)), "8");
    EXPECT_EQ(grid->GetValueRowCol(r, col(FieldInitial)), "0.171");
    EXPECT_EQ(shown("K", FieldActivity), "0.00000") << "two points: no line, but numbers";
    // One edit counts as one change, although start, end, initial value and results were all
    // updated.
    EXPECT_EQ(owner.cellChanged, 1);
}

TEST_F(KineticsGridTest, GlpRightsAndLoadedRowsMakeCellsReadOnly)
{
    add(rowValues("K", t, kHandCourse, 2, 7));
    const DWORD r = row("K");
    // GLP locks what the activity depends on, the region and both factors, but leaves the comment
    // open.
    grid->SetGLP(TRUE);
    for (UINT field : {FieldStart, FieldEnd, FieldFactor, FieldCorrection})
        EXPECT_FALSE(grid->EditCell(r, col(field), "3")) << field;
    EXPECT_TRUE(grid->EditCell(r, col(FieldComment), "note"));
    grid->SetGLP(FALSE);
    EXPECT_TRUE(grid->EditCell(r, col(FieldFactor), "3"));

    // Without the right to edit, text cells are closed as well, and so is the graph button, which
    // is clicked rather than typed into.
    owner.canEdit = FALSE;
    for (UINT field : {FieldSampleID, FieldComment, FieldFactor, FieldStart})
        EXPECT_FALSE(grid->EditCell(r, col(field), "4")) << field;
    EXPECT_FALSE(grid->ClickButton(r, col(FieldGraph)));
    owner.canEdit = TRUE;

    // A row without a course (loaded from storage) has no times to edit.
    auto* loaded = new CKineticsData("L", &owner);
    ASSERT_TRUE(grid->AddData(loaded));
    EXPECT_FALSE(grid->CanEdit(row("L"), col(FieldStart)));
    EXPECT_TRUE(grid->CanEdit(row("L"), col(FieldFactor)));
}

TEST_F(KineticsGridTest, ClipboardCarriesTheActivityBlockOfRowsWithResults)
{
    // "None" has a single point and no results, so it is left out and sets the last byte. The
    // third row has two points, which count as results, and goes along with activity 0.
    add(rowValues("A1", t, kHandCourse, 2, 7));
    add(rowValues("None", t, kHandCourse, 4, 4));
    add(rowValues(QString::fromUtf8("酶1"), t, kHandCourse, 2, 3));
    QMimeData data;
    ASSERT_TRUE(grid->CacheData(&data, TRUE));
    // Kept in a local because the reader below is given a pointer into these bytes.
    const QByteArray bytes = data.data(TevOcx::ClipboardMimeType(QString::fromLatin1(kActivityFormatName)));
    const auto read = ReadActivityTransfer(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())});
    ASSERT_TRUE(read);
    ASSERT_EQ(read->entries.size(), 2u);
    EXPECT_EQ(read->entries[0].name, u"A1");
    EXPECT_NEAR(read->entries[0].activity, 0.6102857142857, 1e-12);
    EXPECT_EQ(read->entries[1].name, u"\u91761");
    EXPECT_EQ(read->entries[1].activity, 0);
    EXPECT_TRUE(read->skipped);
    // The count, 18 bytes for "A1", 22 for the name of 4 UTF-8 bytes, and the last byte: 45 in
    // all.
    EXPECT_EQ(bytes.size(), 4 + (2 * 2 + 14) + (2 * 4 + 14) + 1);
    EXPECT_TRUE(data.hasText()) << "the grid's text too";

    // The selection alone: the second row, which has no results.
    grid->SelectRange(CGXRange().SetRows(2));
    QMimeData selected;
    ASSERT_TRUE(grid->CacheData(&selected, FALSE));
    const QByteArray one = selected.data(TevOcx::ClipboardMimeType(QString::fromLatin1(kActivityFormatName)));
    // A selection without results still yields a block: a count of zero and the last byte set to
    // 1.
    EXPECT_EQ(one.toHex(), QByteArray("0000000001"));
}

TEST_F(KineticsGridTest, CsvQualifiesTextColumnsOnly)
{
    auto values = rowValues("a.kin?S|K", t, kHandCourse, 2, 7);
    values.sampleID = "S 1";
    values.comment = "ok";
    add(values);
    // With this format the row is shown by the last part of its name, so "a.kin?S|K" is written as
    // K.
    grid->SetDatasetFormat(TevUtil::CDatasetName::Dataset);
    QTemporaryDir dir;
    const QString path = dir.filePath("k.csv");
    // Separator and qualifier both differ from the usual comma and double quote, so fixed ones in
    // the writer would show up. The test data contains no semicolon, which is why a plain split is
    // enough to read it.
    ASSERT_TRUE(grid->SaveAsCSV(path, ';', '\''));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 2);
    const QStringList cells = lines[1].split(';');
    // Cell 0 is the row header with the name, so a grid column's number is also its place in the
    // line.
    EXPECT_EQ(cells.value(0), "'K'");
    EXPECT_EQ(cells.value(int(col(FieldSampleID))), "'S 1'");
    EXPECT_EQ(cells.value(int(col(FieldComment))), "'ok'");
    EXPECT_FALSE(cells.value(int(col(FieldFactor))).startsWith('\''));
    EXPECT_TRUE(lines[0].startsWith('\''));
}

} // namespace KineticsGridTesting
