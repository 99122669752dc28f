// The activity table control: what it shows, its property checks, IOcxData, the current data set
// by keyboard, its menu and its text export.
#include "ActivityTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Platform/Com/Runtime.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace ActivityTableTesting {

using namespace ActivityTestSupport;
using Platform::Com::Variant;
using Testing::queryAs;

class ActivityTableTest : public ActivityTest {};

// Follows one course from the values to the displayed text, first with a decimal point and then
// with a comma. The expected columns also show where cells stay empty: dAbs and Activity on the
// first row, which has no row before it, and everything but the time at 25 s, which the course
// does not reach.
TEST_F(ActivityTableTest, TheWorkedTableWithItsDigitsAndUnderAGermanLocale)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "/data/run.kin?Courses|Run 1", kWorkedTimes, kWorkedAbs));
    table->SetTimeData(0, 25, 5);
    table->SetFactor(2);
    CActivityGrid* grid = table->grid();
    // floor(25 / 5) + 1 = 6 time rows plus the title row; row 0 with the data set names is not
    // counted.
    ASSERT_EQ(grid->GetRowCount(), 7u) << "the title row and six time rows";
    ASSERT_EQ(grid->GetColCount(), 4u);
    // The name in the control's display format.
    table->SetDatasetFormat(TevUtil::CDatasetName::Dataset);
    EXPECT_EQ(grid->GetTextRowCol(0, 1), "Run 1");
    table->SetDatasetFormat(TevUtil::CDatasetName::StorageDataset);
    EXPECT_EQ(grid->GetTextRowCol(0, 1), "Courses - Run 1");
    TevGrid::CGXRange cover;
    // Asked from column 3, inside the covered range, the grid still returns the whole of it.
    ASSERT_TRUE(grid->GetCoveredCellsRowCol(0, 3, cover));
    EXPECT_EQ(cover, TevGrid::CGXRange(0, 1, 0, 4)) << "the name covers the data set's four columns";
    EXPECT_EQ((QStringList{grid->GetTextRowCol(1, 0), grid->GetTextRowCol(1, 1), grid->GetTextRowCol(1, 2),
                           grid->GetTextRowCol(1, 3), grid->GetTextRowCol(1, 4)}),
              (QStringList{"Time", "Abs", "Abs-Abs(start)", "dAbs", "Activity"}));
    EXPECT_EQ(grid->GetFrozenRows(), 1u);

    // At 15 s the absorbance is 0.3: less the first row's 0.1 that is 0.2, less the 0.2 at 10 s it
    // is 0.1, and times the factor 2 the activity is 0.2.
    const struct {
        ROWCOL col;
        QStringList english, german;
    } columns[] = {
        {0,
         {"0.00", "5.00", "10.00", "15.00", "20.00", "25.00"},
         {"0,00", "5,00", "10,00", "15,00", "20,00", "25,00"}},
        {1,
         {"0.1000", "0.1500", "0.2000", "0.3000", "0.4000", ""},
         {"0,1000", "0,1500", "0,2000", "0,3000", "0,4000", ""}},
        {2,
         {"0.0000", "0.0500", "0.1000", "0.2000", "0.3000", ""},
         {"0,0000", "0,0500", "0,1000", "0,2000", "0,3000", ""}},
        {3,
         {"", "0.0500", "0.0500", "0.1000", "0.1000", ""},
         {"", "0,0500", "0,0500", "0,1000", "0,1000", ""}},
        {4,
         {"", "0.1000", "0.1000", "0.2000", "0.2000", ""},
         {"", "0,1000", "0,1000", "0,2000", "0,2000", ""}},
    };
    for (const auto& c : columns)
        EXPECT_EQ(columnTexts(table, c.col), c.english) << "column " << c.col;
    useGermanLocale();
    table->grid()->ReInitialize(); // as a change of the international settings does
    for (const auto& c : columns)
        EXPECT_EQ(columnTexts(table, c.col), c.german) << "column " << c.col;

    // An empty column spec: no titles, the columns shown by the mask alone.
    grid->SetColumnString(QString());
    grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    EXPECT_EQ(grid->GetTextRowCol(1, 2), "");
    for (ROWCOL c = 0; c <= 4; ++c)
        EXPECT_FALSE(grid->IsColHidden(c)) << c;
}

// A property put through automation, as a host makes it: its result and the error's text.
struct PutResult {
    HRESULT hr;
    QString text;
};
PutResult put(CActivityTable* table, DISPID id, const VARIANT& value)
{
    // Error info belongs to the thread and outlives the call that set it; without clearing, a put
    // that raises nothing would be credited with an older text.
    ClearErrorInfo();
    PutResult r{table->PutProperty(id, value), {}};
    ErrorInfo info;
    if (GetErrorInfo(info))
        r.text = info.description;
    return r;
}

// A refusal is checked on three sides: the error code and text, the value read back, and the
// modified flag that must stay clear. The later part covers input that is corrected or ignored
// without an error.
TEST_F(ActivityTableTest, InvalidPropertyValuesRaiseTheirTextAndChangeNothing)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    // Measured against the defaults: a start of 70 lies after the end of 60, an end of -5 before
    // the start of 0.
    const struct {
        DISPID id;
        double value;
        const char* text;
    } refused[] = {
        {DISPID_ACT_DISPLAYPITCH, 0, "Display Pitch must be > 0.0"},
        {DISPID_ACT_DISPLAYPITCH, -2, "Display Pitch must be > 0.0"},
        {DISPID_ACT_FACTOR, -1, "Factor must be > 0.0"},
        {DISPID_ACT_STARTTIME, 70, "Start Time must be >= 0 and <= End Time"},
        {DISPID_ACT_STARTTIME, -1, "Start Time must be >= 0 and <= End Time"},
        {DISPID_ACT_ENDTIME, -5, "End Time must be >= Start Time"},
    };
    table->SetModifiedFlag(false);
    for (const auto& r : refused) {
        Variant before;
        ASSERT_EQ(table->GetProperty(r.id, &before), S_OK);
        const PutResult got = put(table, r.id, Variant::fromDouble(r.value));
        EXPECT_EQ(got.hr, kInvalidPropertyValue) << r.id << " " << r.value;
        EXPECT_EQ(got.text, QString::fromLatin1(r.text));
        Variant after;
        ASSERT_EQ(table->GetProperty(r.id, &after), S_OK);
        EXPECT_EQ(after.dblVal, before.dblVal) << "unchanged";
    }
    EXPECT_FALSE(table->IsModified());

    // Bits beyond the five columns are dropped without an error: 0xFF & 0x1F = 0x1F.
    EXPECT_EQ(put(table, DISPID_ACT_COLUMNS, Variant::fromLong(0xFF)).hr, S_OK);
    EXPECT_EQ(table->GetColumns(), 0x1F);

    // SetTimeData with an end before the start: nothing changes, nothing is raised.
    table->SetModifiedFlag(false);
    const int rebuilds = table->grid()->RebuildCount();
    ClearErrorInfo();
    Variant start = Variant::fromDouble(70), end = Variant::fromDouble(60), pitch = Variant::fromDouble(1);
    // Called as a host does through automation. S_OK comes back although the times are refused, so
    // the host can tell just by reading them again.
    EXPECT_EQ(TevOcx::InvokeMember(host->ref.get(), DISPID_ACT_SETTIMEDATA, DISPATCH_METHOD,
                                   {&start, &end, &pitch}, nullptr),
              S_OK);
    ErrorInfo none;
    EXPECT_FALSE(GetErrorInfo(none));
    EXPECT_EQ(table->GetStartTime(), 0);
    EXPECT_EQ(table->GetEndTime(), 60);
    EXPECT_EQ(table->grid()->RebuildCount(), rebuilds);

    // The factor set to its own value leaves the control unmodified.
    EXPECT_EQ(put(table, DISPID_ACT_FACTOR, Variant::fromDouble(1)).hr, S_OK);
    // Still clear since the reset before SetTimeData, which shows that the refused times did not
    // set it either.
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(put(table, DISPID_ACT_FACTOR, Variant::fromDouble(3)).hr, S_OK);
    EXPECT_TRUE(table->IsModified());
}

// Three values change together but cost one rebuild. The columns get different widths beforehand,
// so a width lost or moved by the rebuild shows up.
TEST_F(ActivityTableTest, SetTimeDataRebuildsOnceAndKeepsTheWidths)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    ASSERT_TRUE(addCourse(table, "B", kWorkedTimes, kWorkedAbs));
    CActivityGrid* grid = table->grid();
    for (ROWCOL c = 0; c <= grid->GetColCount(); ++c)
        grid->SetColWidth(c, c, 40 + int(c));
    const int rebuilds = grid->RebuildCount();
    table->SetTimeData(5, 20, 0.5);
    EXPECT_EQ(grid->RebuildCount(), rebuilds + 1);
    // (20 - 5) / 0.5 = 30 intervals, so 31 rows.
    EXPECT_EQ(grid->TimeRowCount(), 31u);
    for (ROWCOL c = 0; c <= grid->GetColCount(); ++c)
        EXPECT_EQ(grid->GetColWidth(c), 40 + int(c)) << "column " << c;

    // A tiny pitch the setter accepts makes no more rows than the limit.
    EXPECT_EQ(put(table, DISPID_ACT_DISPLAYPITCH, Variant::fromDouble(1e-12)).hr, S_OK);
    // 15 / 1e-12 asks for some 1.5e13 rows; the count is cut to kMaxTimeRows, and the title row is
    // added to it.
    EXPECT_EQ(grid->TimeRowCount(), kMaxTimeRows);
    EXPECT_EQ(grid->GetRowCount(), ROWCOL(kMaxTimeRows + 1));
}

// PropPageHook calls nest: TRUE opens a deferral and FALSE closes one. While one is open the
// setters store their values and the grid keeps its rows; closing the outermost does the work in
// one rebuild. Begin and end calls must balance, or the grid would stay as it was.
TEST_F(ActivityTableTest, APageApplyRefreshesOnceAtItsEnd)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    CActivityGrid* grid = table->grid();
    const int rebuilds = grid->RebuildCount();
    table->PropPageHook(TRUE, TRUE);
    table->SetDisplayPitch(2);
    table->SetFactor(4);
    table->SetColumns(0x1D);
    table->PropPageHook(TRUE, TRUE); // a second page of the same sheet
    table->SetStartTime(2);
    table->PropPageHook(FALSE, TRUE);
    EXPECT_EQ(grid->RebuildCount(), rebuilds) << "still collecting";
    EXPECT_EQ(grid->TimeRowCount(), 61u);
    table->PropPageHook(FALSE, TRUE);
    EXPECT_EQ(grid->RebuildCount(), rebuilds + 1);
    // (60 - 2) / 2 + 1 = 30, with the start that was set inside the inner deferral.
    EXPECT_EQ(grid->TimeRowCount(), 30u) << "2 to 60 by 2";
    EXPECT_TRUE(grid->IsColHidden(1));
    // Row 1 is 4 s, one pitch of 2 s after the first; column 4 is filled although column 1 is
    // hidden.
    EXPECT_EQ(grid->GetTextRowCol(CActivityGrid::RowOfTime(1), 4), "0.0800") << "dAbs 0.02 times 4";

    // Without a deferral each request is done at once: the factor refills the values only.
    table->SetFactor(1);
    EXPECT_EQ(grid->RebuildCount(), rebuilds + 1);
    EXPECT_EQ(grid->GetTextRowCol(CActivityGrid::RowOfTime(1), 4), "0.0200");
}

// Goes through IOcxData as a host does: adding, replacing, renaming and removing by names that
// ignore case. The steps build on one another, since Alpha becomes Gamma halfway and later calls
// use that name.
TEST_F(ActivityTableTest, DataInterface)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ComPtr<IOcxData> data = queryAs<IOcxData>(host->ref.get());
    ASSERT_TRUE(data);
    std::vector<double> t = kWorkedTimes, a = kWorkedAbs;
    EXPECT_EQ(data->AddData("Alpha", t.data(), a.data(), 3, 0), S_OK);
    EXPECT_EQ(data->AddData("Beta", t.data(), a.data(), 3, 0), S_OK);
    // The points are copies: the caller's arrays change, the table's do not.
    a[0] = 9;
    EXPECT_EQ(table->grid()->Dataset("alpha")->Absorbances()[0], 0.1);
    // A held name gets the new points.
    std::vector<double> t2{0, 1}, a2{1, 2};
    EXPECT_EQ(data->AddData("ALPHA", t2.data(), a2.data(), 2, 0), S_OK);
    ASSERT_EQ(table->grid()->Datasets().size(), 2u);
    EXPECT_EQ(table->grid()->Dataset("Alpha")->Times(), t2);

    // The new name may not belong to a held set, whatever its case, and the old one must exist.
    // The success comes last, because it creates the Gamma that the third row needs absent.
    const struct {
        const char* from;
        const char* to;
        HRESULT hr;
    } renames[] = {
        {"Alpha", "beta", E_FAIL},
        {"Alpha", "BETA", E_FAIL},
        {"Gamma", "Delta", E_FAIL},
        {"alpha", "Gamma", S_OK},
    };
    for (const auto& r : renames)
        EXPECT_EQ(data->RenameData(r.from, r.to), r.hr) << r.from << " to " << r.to;
    EXPECT_EQ(table->grid()->GetValueRowCol(0, 1), "Gamma");

    char buffer[16];
    EXPECT_EQ(data->GetSelectedData(buffer, sizeof buffer), E_NOTIMPL);
    EXPECT_EQ(data->SelectData("Gamma"), E_NOTIMPL);
    EXPECT_EQ(data->FreeDataMemory("Gamma", TRUE), E_NOTIMPL);
    EXPECT_EQ(data->SetDataSetNameFormat(2), S_OK);
    EXPECT_EQ(table->GetDatasetFormat(), 2);

    ComPtr<IUnknown> object;
    EXPECT_EQ(data->GetDataSetIUnk("gamma", object.put()), S_OK);
    EXPECT_TRUE(queryAs<IPersistStream>(object.get()));
    EXPECT_EQ(data->GetDataSetIUnk("nothing", object.put()), E_FAIL);
    EXPECT_EQ(data->RemoveData("beta"), S_OK);
    EXPECT_EQ(data->RemoveData("beta"), E_FAIL);
    EXPECT_EQ(table->grid()->GetColCount(), 4u);
    EXPECT_EQ(data->RemoveAllData(), S_OK);
    EXPECT_EQ(table->grid()->GetColCount(), 0u);
}

// The event marks a change of data set, not of cell. A covers columns 1 to 4 and B columns 5 to 8.
TEST_F(ActivityTableTest, TheCurrentDataSetFollowsTheKeyboard)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    ASSERT_TRUE(addCourse(table, "B", kWorkedTimes, kWorkedAbs));
    QSignalSpy selected(table, &CActivityTable::DatasetSelected);
    EXPECT_FALSE(table->SetDataset("nothing"));
    EXPECT_TRUE(table->SetDataset("a"));
    EXPECT_EQ(table->CurrentDataset(), "A");
    EXPECT_EQ(selected.size(), 0) << "SetDataset fires nothing";

    host->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    CActivityGrid* grid = table->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->IndexOf(3, 2)); // inside A: no event
    EXPECT_EQ(selected.size(), 0);
    // From column 2 over 3 and 4 to 5 and 6: the boundary is crossed once, at 5, so one event
    // comes.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(grid, Qt::Key_Right); // through A's last columns into B's
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toString(), "B");
    EXPECT_EQ(table->CurrentDataset(), "B");
    // 6 to 5 stays in B; the next key goes to 4 and crosses back.
    QTest::keyClick(grid, Qt::Key_Left); // still B
    EXPECT_EQ(selected.size(), 1);
    QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_EQ(selected.size(), 2) << "back into A";
    EXPECT_EQ(selected[1][0].toString(), "A");
}

// A document that refuses some of the standard commands.
class RefusingProvider : public Testing::StandardCommandsProvider {
public:
    explicit RefusingProvider(std::vector<UINT> refused) : refused(std::move(refused)) {}
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown*) override
    {
        // S_FALSE is a success code, so the answer has to be compared with S_OK; SUCCEEDED would
        // take a refusal for permission.
        return std::find(refused.begin(), refused.end(), command) != refused.end() ? S_FALSE : S_OK;
    }
    std::vector<UINT> refused;
};

TEST_F(ActivityTableTest, TheMenuFollowsTheDocumentsCommandsAndTheClipboardRight)
{
    auto host = newTable();
    RightsTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    const QString sep = "-";
    // A refused 0 takes away Properties together with the separator, which would otherwise end the
    // menu; a refused 3 takes away Copy. Refusing 2 changes nothing in this menu.
    const struct {
        std::vector<UINT> refused;
        QStringList items;
    } cases[] = {
        {{}, {"&Copy", "Select &All", sep, "&Properties..."}},
        {{2}, {"&Copy", "Select &All", sep, "&Properties..."}},
        {{0}, {"&Copy", "Select &All"}},
        {{3}, {"Select &All", sep, "&Properties..."}},
    };
    for (const auto& c : cases) {
        ComPtr<RefusingProvider> provider(new RefusingProvider(c.refused));
        ASSERT_EQ(table->RegisterContextMenu(provider.get()), S_OK);
        QMenu menu;
        ASSERT_TRUE(table->GetContextMenu(menu, QPoint(5, 5)));
        QStringList items;
        for (QAction* a : menu.actions())
            items << (a->isSeparator() ? sep : a->text());
        EXPECT_EQ(items, c.items) << "refused " << (c.refused.empty() ? -1 : int(c.refused[0]));
        table->RevokeContextMenu(provider.get());
    }

    // Copy asks the host, only with the clipboard right; the status texts come with the commands.
    QString status;
    ASSERT_TRUE(table->GetMessageString(ID_ACT_COPY, status));
    EXPECT_EQ(status, "Copy table to clipboard\nCopy");
    QSignalSpy copied(table, &CActivityTable::Copy);
    table->SelectAll();
    table->RunCommand(ID_ACT_COPY);
    EXPECT_EQ(copied.size(), 1);
    // Without the right the same command fires no Copy event, so the count stays at 1, and the
    // direct call reports failure.
    host->control->disabled = {kClipboardUseRight};
    table->RunCommand(ID_ACT_COPY);
    EXPECT_EQ(copied.size(), 1);
    EXPECT_FALSE(table->CopyToClipboard());
}

// Names and titles are quoted because they are text that may contain the separator; numbers and
// empty cells go out bare.
TEST_F(ActivityTableTest, CsvQuotesNamesAndTitlesOnly)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "/data/run.kin?Courses|Run 1", kWorkedTimes, kWorkedAbs));
    table->SetDatasetFormat(TevUtil::CDatasetName::Dataset);
    table->SetTimeData(0, 10, 5);
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    ASSERT_TRUE(table->SaveAsCSV(path, ",", "\""));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 5);
    // The name stands once, over the first of its four covered columns; the other cells and the
    // time column's are written as empty quotes.
    EXPECT_EQ(lines[0], "\"\",\"Run 1\",\"\",\"\",\"\"");
    EXPECT_EQ(lines[1], "\"Time\",\"Abs\",\"Abs-Abs(start)\",\"dAbs\",\"Activity\"");
    // The first row has no predecessor, so two empty fields end the line.
    EXPECT_EQ(lines[2], "0.00,0.1000,0.0000,,");
    // With the factor at its default 1 the activity equals dAbs, 0.0500.
    EXPECT_EQ(lines[3], "5.00,0.1500,0.0500,0.0500,0.0500");
}

} // namespace ActivityTableTesting
