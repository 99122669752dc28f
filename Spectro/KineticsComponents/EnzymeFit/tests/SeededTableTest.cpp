/*
 * Exercises the Hill and inhibitor tables as windows, from the data set through the grid and the
 * header to the reports their owner receives. A transform chosen in the header, or a new common
 * substrate, must reach the computed column, the header text and the result line together. A
 * substrate typed by the user is checked and reported to the owner, while one set through the
 * table's own call takes any value and leaves only an undo record. Every table lives on the
 * fixture's host widget and uses the fixture's owner for its callbacks.
 */
#include "EnzymeFitTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/KineticsComponents/EnzymeFit/HillTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/InhTable.h"
#include "Testing/StorageHelpers.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace SeededTableTesting {

using namespace EnzymeFitTestSupport;

// The text a number cell shows with four decimals (the tests run in an English locale).
QString cellText(double value)
{
    // QString::number ignores the locale and writes a point, which matches the cells only where
    // the locale does the same.
    return QString::number(value, 'f', 4);
}

// Host and owner are members, so they outlive the tables, which are locals of the tests.
class SeededTableTest : public ClassTest {
protected:
    void SetUp() override
    {
        ClassTest::SetUp();
        host.resize(640, 260);
    }
    void TearDown() override
    {
        // Done here so that a test that loads English texts can't leave them to the next one, even
        // when a failed ASSERT ends it early.
        Platform::Resources::resetResourceChain();
        ClassTest::TearDown();
    }
    // Set A's Hill rows, or the inhibitor reference rows, into a data set of table.
    static void addHillRows(CTableWndBase& table, const QString& set)
    {
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(
                table.AddActivityData(set, activity(QStringLiteral("r%1").arg(i + 1), kSetAS[i], kHillV[i])));
    }
    // The rows bring their own [S] of 0.5, which differs from every common substrate used in these
    // tests. A result or cell based on 0.5 would therefore show up as a wrong number.
    static void addInhibitorRows(CTableWndBase& table, const QString& set)
    {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(table.AddActivityData(
                set, activity(QStringLiteral("i%1").arg(i + 1), 0.5, kInhV[i], 1, kInhI[i])));
    }
    // Needed before focus and key events: they go to a widget only once its window is up. A failed
    // ASSERT in here leaves this helper, not the calling test.
    void show()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void keepScreenshot(const char* name)
    {
        const QImage shot = host.grab().toImage();
        // The grab is in device pixels, so at a pixel ratio of 2 a 640 by 260 host gives 1280 by
        // 520. This is checked even when no file is kept.
        EXPECT_EQ(shot.size(), host.size() * host.devicePixelRatio());
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            shot.save(QStringLiteral("%1/%2.png")
                          .arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), QLatin1String(name)));
    }

    QWidget host;
    Owner owner;
};

TEST_F(SeededTableTest, HillColumnAndHeaderFollowTheTransformsSeededVmax)
{
    CHillTable table(&owner, &owner, &owner);
    ASSERT_TRUE(table.CreateTableWindow(&host));
    const MmResultArrays seeded = setAResults();
    ASSERT_TRUE(table.CreateData(QStringLiteral("A"), seeded));
    addHillRows(table, QStringLiteral("A"));
    CHillGrid* grid = table.GetGrid();
    CHillHeader* header = table.GetHeader();
    // Columns are looked up by kind because their position depends on which ones are shown.
    const DWORD ratio = grid->FindCol(EnzymeData::KindHillRatio), logS = grid->FindCol(EnzymeData::KindLogS);
    EXPECT_EQ(grid->GetTextRowCol(0, ratio), QStringLiteral("log(v/(Vmax-v))"));
    // Row 0 holds the captions and data starts at row 1. The second data row has [S] = 1, whose
    // logarithm is 0.
    EXPECT_EQ(grid->GetTextRowCol(2, logS), cellText(0.0));
    // The first row has v = 0.6. With Vmax 9.4181 that is the natural logarithm of 0.6 / 8.8181,
    // about -2.688.
    EXPECT_EQ(grid->GetTextRowCol(1, ratio), cellText(std::log(0.6 / (seeded.vmax[0] - 0.6))));
    EXPECT_EQ(header->FieldText(), QStringLiteral("Vmax = 9.4181"));
    EXPECT_EQ(header->Field()->text(), QStringLiteral("Vmax = 9.4181"));
    EXPECT_EQ(header->IconId(), 203u);
    EXPECT_EQ(grid->ResultText(), QStringLiteral("n = 3.0214, K = 3.4966, r2 = 0.9210"));

    // The transform by keyboard: the column, the header's Vmax and the line change at once; the
    // picture stays the Hill plot's.
    show();
    header->Combo()->setFocus();
    // One Down key in the combo moves from transform 0 to transform 1, with no separate
    // confirmation.
    QTest::keyClick(header->Combo(), Qt::Key_Down);
    ASSERT_EQ(table.GetMethod(), 1);
    // The larger Vmax of 10.0904 lowers the same cell to about -2.761.
    EXPECT_EQ(grid->GetTextRowCol(1, ratio), cellText(std::log(0.6 / (seeded.vmax[1] - 0.6))));
    EXPECT_EQ(header->FieldText(), QStringLiteral("Vmax = 10.0904"));
    EXPECT_EQ(grid->ResultText(), QStringLiteral("n = 1.9454, K = 3.9610, r2 = 0.9992"));
    EXPECT_EQ(header->IconId(), 203u);

    // A row at the seeded Vmax of transform 0 has no Hill value there and takes that line away.
    ASSERT_TRUE(
        table.AddActivityData(QStringLiteral("A"), activity(QStringLiteral("top"), 16, seeded.vmax[0])));
    // The table is still on transform 1, where Vmax - v is 10.0904 - 9.4181 = 0.6723, so the new
    // row has a value and the line remains.
    EXPECT_FALSE(grid->ResultText().isEmpty());
    table.SetMethod(0);
    // The sixth data row. Here Vmax - v is 0, so the ratio has no value.
    EXPECT_EQ(grid->GetTextRowCol(6, ratio), QStringLiteral("***"));
    // One row without a value removes the whole line; the fit does not carry on with the other
    // five.
    EXPECT_EQ(grid->ResultText(), QString());
    EXPECT_EQ(header->FieldText(), QStringLiteral("Vmax = 9.4181"));
}

TEST_F(SeededTableTest, WithoutValidSeededResultsEveryTransformShowsInvalid)
{
    CHillTable hill(&owner, &owner, &owner);
    CInhTable inhibitor(&owner, &owner, &owner);
    // Lets both tables run through the same checks: the base class gives access to the data, the
    // header is held separately for its field text, and rows adds the kind's own data.
    struct Case {
        CTableWndBase* table;
        CFieldHeader* header;
        void (*rows)(CTableWndBase&, const QString&);
    } cases[] = {{&hill, hill.GetHeader(), &SeededTableTest::addHillRows},
                 {&inhibitor, inhibitor.GetHeader(), &SeededTableTest::addInhibitorRows}};
    MmResultArrays none = setAResults();
    // The numbers stay in place and only the flags are cleared, so showing any of them would mean
    // the flags were ignored.
    none.valid.fill(FALSE);
    for (const Case& c : cases) {
        ASSERT_TRUE(c.table->CreateTableWindow(&host));
        // No data set yet: an empty field.
        EXPECT_EQ(c.header->FieldText(), QString());
        ASSERT_TRUE(c.table->CreateData(QStringLiteral("none"), none));
        c.rows(*c.table, QStringLiteral("none"));
        for (int t = 0; t < 4; ++t) {
            c.table->SetMethod(t);
            EXPECT_EQ(c.header->FieldText(), QStringLiteral("***Invalid***")) << t;
            EXPECT_EQ(c.table->GetGridWnd()->ResultText(), QString()) << t;
        }
        MmResultArrays out;
        ASSERT_TRUE(c.table->GetDatasetOutputs(0, QStringLiteral("none"), out));
        // The request itself succeeds, since the data set exists; the cleared flags say that it
        // holds nothing usable.
        EXPECT_EQ(out.valid, (std::array<BOOL, 4>{}));
        ASSERT_TRUE(c.table->RemoveData(QStringLiteral("none")));
        // With the last data set gone the field is empty again, which differs from the invalid
        // text of a set without results.
        EXPECT_EQ(c.header->FieldText(), QString());
    }
}

TEST_F(SeededTableTest, InhibitorHeaderTakesTheSubstrateByKeyboard)
{
    // Collects the messages raised during the test, so they can be checked by id, text and style.
    TevUtil::ScopedRecordingMessages messages;
    CInhTable table(&owner, &owner, &owner);
    ASSERT_TRUE(table.CreateTableWindow(&host));
    ASSERT_TRUE(table.CreateData(QStringLiteral("A"), setAResults()));
    addInhibitorRows(table, QStringLiteral("A"));
    CInhHeader* header = table.GetHeader();
    CInhEdit* edit = header->Edit();
    // A new data set starts with a common substrate of 1, so the first KI is 1.7771 / (9.4181 ·
    // 0.0335 · 1), about 5.632.
    EXPECT_EQ(edit->text(), QStringLiteral("1.0"));
    EXPECT_EQ(header->FieldText(), QStringLiteral("Km = 1.7771, Vmax = 9.4181"));
    EXPECT_EQ(header->IconId(), 204u);
    EXPECT_EQ(table.GetGridWnd()->ResultText(), QStringLiteral("KI=5.6321, 斜率=0.0335, r2=0.9988"));
    show();
    // Creating the set and adding rows is not the subject here, so their records are dropped and
    // the later checks see only those of the substrate.
    owner.recordKinds.clear();
    double held = 0;

    // Tab goes to Apply and applies nothing.
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("3"));
    // Leaving the edit must not commit it: the typed 3 stays text and the held value stays 1.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), header->ApplyButton());
    ASSERT_TRUE(table.GetCommonConcentration(QStringLiteral("A"), held));
    EXPECT_EQ(held, 1.0);
    // Shift+Tab goes back to the transform as usual.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), header->Combo());

    // Not above 0: the message, the focus back in the edit, the value kept, nothing reported.
    for (const char* typed : {"0", "-1"}) {
        SCOPED_TRACE(typed);
        // Both rounds expect exactly one message, so the first round's must not remain.
        messages.clear();
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(typed));
        QTest::keyClick(edit, Qt::Key_Return);
        // Waiting runs the event loop, which allows for a message that comes only after the key
        // event has returned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.messages().isEmpty(); }));
        EXPECT_EQ(messages.ids(), QList<UINT>{9});
        EXPECT_EQ(messages.messages().front().text, QStringLiteral("[S]必须大于 0.0"));
        EXPECT_EQ(messages.messages().front().style & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        ASSERT_TRUE(table.GetCommonConcentration(QStringLiteral("A"), held));
        EXPECT_EQ(held, 1.0);
    }
    // The value already held: nothing happens.
    messages.clear();
    edit->clear();
    // The text "1" differs from the shown "1.0" but is the same number, so it is not a change.
    QTest::keyClicks(edit, QStringLiteral("1"));
    header->ApplyButton()->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(owner.concentrations.empty());
    EXPECT_TRUE(owner.recordKinds.empty());

    // A new value by Enter: refit, reported with old and new, one undo record.
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("2"));
    // The keypad Enter, after Return was used for the refused values: both keys apply.
    QTest::keyClick(edit, Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.concentrations.empty(); }));
    // Exactly one report, so the Enter key and the focus handling must not apply the value twice.
    ASSERT_EQ(owner.concentrations.size(), 1u);
    EXPECT_EQ(owner.concentrations[0].name, QStringLiteral("A"));
    EXPECT_EQ(owner.concentrations[0].before, 1.0);
    EXPECT_EQ(owner.concentrations[0].after, 2.0);
    EXPECT_EQ(owner.recordKinds, std::vector<DWORD>{UR_COMMON_SUBSTRATE});
    // Twice the substrate gives half the constant, 5.6321 to 2.8161.
    EXPECT_EQ(table.GetGridWnd()->ResultText(), QStringLiteral("KI=2.8161, 斜率=0.0335, r2=0.9988"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // Every row answers the common substrate as its [S].
    for (int row = 0; row < 4; ++row) {
        ActivityValues values;
        ASSERT_TRUE(table.GetActivityRow(QStringLiteral("A"), row, values));
        // This is the common substrate, not the 0.5 each row was added with; the row's own
        // inhibitor concentration is kept.
        EXPECT_EQ(values.substrate, 2.0);
        EXPECT_EQ(values.inhibitor, kInhI[row]);
    }
    keepScreenshot("enzymefit-inhibitor-header");
}

TEST_F(SeededTableTest, AutomationsConcentrationRefitsAndRecordsWithoutAReport)
{
    CInhTable table(&owner, &owner, &owner);
    ASSERT_TRUE(table.CreateTableWindow(&host));
    ASSERT_TRUE(table.CreateData(QStringLiteral("A"), setAResults()));
    addInhibitorRows(table, QStringLiteral("A"));
    // The set created last becomes the current one, so from here on A is in the background.
    ASSERT_TRUE(table.CreateData(QStringLiteral("B"), linesThrough(10, 2)));
    owner.recordKinds.clear();
    // An unknown name is refused by both calls.
    EXPECT_FALSE(table.SetCommonConcentration(QStringLiteral("missing"), 2));
    double value = 0;
    EXPECT_FALSE(table.GetCommonConcentration(QStringLiteral("missing"), value));

    // A data set that is not current: its value, no header change.
    ASSERT_TRUE(table.SetCommonConcentration(QStringLiteral("a"), 2));
    ASSERT_TRUE(table.GetCommonConcentration(QStringLiteral("A"), value));
    EXPECT_EQ(value, 2.0);
    // The edit belongs to the current set B, which still has its starting value.
    EXPECT_EQ(table.GetHeader()->Edit()->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(owner.concentrations.empty());
    EXPECT_EQ(owner.recordKinds, std::vector<DWORD>{UR_COMMON_SUBSTRATE});
    // The same value again: nothing.
    ASSERT_TRUE(table.SetCommonConcentration(QStringLiteral("A"), 2));
    EXPECT_EQ(owner.recordKinds.size(), 1u);
    // Made current, its value and its line show.
    ASSERT_TRUE(table.SelectDatasetByName(QStringLiteral("A")));
    EXPECT_EQ(table.GetHeader()->Edit()->text(), QStringLiteral("2.0"));
    EXPECT_EQ(table.GetGridWnd()->ResultText(), QStringLiteral("KI=2.8161, 斜率=0.0335, r2=0.9988"));

    // The current one, with what the pages would refuse: shown and fitted without "nan".
    const struct {
        double value;
        const char* edit;
        const char* line;
    } cases[] = {
        {std::nan(""), "", ""},
        {-2, "-2.0", "KI=-2.8161, 斜率=0.0335, r2=0.9988"},
        {0.25, "0.25", "KI=22.5285, 斜率=0.0335, r2=0.9988"},
    };
    for (const auto& c : cases) {
        owner.recordKinds.clear();
        ASSERT_TRUE(table.SetCommonConcentration(QStringLiteral("A"), c.value));
        EXPECT_EQ(table.GetHeader()->Edit()->text(), QString::fromUtf8(c.edit));
        EXPECT_EQ(table.GetGridWnd()->ResultText(), QString::fromUtf8(c.line));
        EXPECT_EQ(owner.recordKinds, std::vector<DWORD>{UR_COMMON_SUBSTRATE});
    }
    // A NaN twice is the same value.
    ASSERT_TRUE(table.SetCommonConcentration(QStringLiteral("A"), std::nan("")));
    owner.recordKinds.clear();
    ASSERT_TRUE(table.SetCommonConcentration(QStringLiteral("A"), std::nan("")));
    EXPECT_TRUE(owner.recordKinds.empty());
    EXPECT_TRUE(owner.concentrations.empty());
}

// Both kinds through their table's storage and property: the reloaded table shows the same
// lines, header and common substrate.
TEST_F(SeededTableTest, BothTablesComeBackFromTheirStorageAndColumnProperty)
{
    CHillTable hill(&owner, &owner, &owner);
    CInhTable inhibitor(&owner, &owner, &owner);
    ASSERT_TRUE(hill.CreateData(QStringLiteral("H"), setAResults()));
    addHillRows(hill, QStringLiteral("H"));
    ASSERT_TRUE(inhibitor.CreateData(QStringLiteral("I"), setAResults()));
    addInhibitorRows(inhibitor, QStringLiteral("I"));
    ASSERT_TRUE(inhibitor.SetCommonConcentration(QStringLiteral("I"), 2));
    // Each table gets its own pair of columns, so a mask that failed to load would not match by
    // accident of both being alike.
    hill.SetColumnMask(EnzymeData::KindFile | EnzymeData::KindHillRatio);
    inhibitor.SetColumnMask(EnzymeData::KindInhibitor | EnzymeData::KindInverseV);
    struct Case {
        CTableWndBase* table;
        // The table that is loaded from the first one's storage; it starts without data.
        std::unique_ptr<CTableWndBase> fresh;
        const char* property;
        const char* caption;
    } cases[] = {
        {&hill, std::make_unique<CHillTable>(&owner, &owner, &owner), "HillColumns", "Hanes, Vmax = 10.0904"},
        {&inhibitor, std::make_unique<CInhTable>(&owner, &owner, &owner), "InhibitorColumns",
         "Hanes, [S]=2.00000, Km = 2.0376, Vmax = 10.0904"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.property);
        ASSERT_TRUE(c.table->CreateTableWindow(&host));
        // Transform 1 differs from the starting one, so finding 1 after the load shows that the
        // choice was stored with the contents.
        c.table->SetMethod(1);
        ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(c.table->SaveContents(storage.get()), S_OK);
        // False makes an exchange that stores and true one that loads. What the first collected is
        // written out and read into the second, so the same ExchangeColumns call serves both
        // directions.
        TevOcx::CPropExchange store(false);
        c.table->ExchangeColumns(&store, QString::fromUtf8(c.property));
        TevOcx::CPropExchange load(true);
        ASSERT_EQ(load.read(store.write()), S_OK);

        // The contents are loaded before the window exists, so creating the window has to pick up
        // data that is already there.
        ASSERT_EQ(c.fresh->LoadContents(storage.get()), S_OK);
        ASSERT_TRUE(c.fresh->CreateTableWindow(&host));
        c.fresh->ExchangeColumns(&load, QString::fromUtf8(c.property));
        EXPECT_EQ(c.fresh->GetColumnMask(), c.table->GetColumnMask());
        EXPECT_EQ(c.fresh->GetMethod(), 1);
        EXPECT_EQ(c.fresh->GetGridWnd()->ResultText(), c.table->GetGridWnd()->ResultText());
        // Without this, two empty lines would pass the comparison above.
        EXPECT_FALSE(c.fresh->GetGridWnd()->ResultText().isEmpty());
        EXPECT_EQ(c.fresh->GetCurrentDataset()->GetPlotCaption(1), QString::fromUtf8(c.caption));
    }
    // The casts follow the order of the cases: entry 1 holds the inhibitor table and entry 0 the
    // Hill table.
    EXPECT_EQ(static_cast<CInhTable*>(cases[1].fresh.get())->GetHeader()->Edit()->text(),
              QStringLiteral("2.0"));
    EXPECT_EQ(static_cast<CHillTable*>(cases[0].fresh.get())->GetHeader()->FieldText(),
              QStringLiteral("Vmax = 10.0904"));
}

// The two tables as a user sees them with the English texts (kept as pictures when
// ORVEXA_SCREENSHOTS names a folder).
TEST_F(SeededTableTest, EnglishTablesShowTheirHeadersGridsAndResultLines)
{
    const Platform::Resources::ResourceHandle english = Platform::Resources::loadLanguageLibrary(
        Testing::buildLibDir() + QStringLiteral("/libenzymefit-en.so"));
    ASSERT_NE(english, nullptr);
    Platform::Resources::addToResourceChain({enzymeFitBuiltInResources(), english});
    // The owner supplies the unit that the concentration captions append, giving "[S] mM" and "[I]
    // mM" below. It is set before either table is built.
    owner.unit = QStringLiteral("mM");
    owner.datasetFormat = TevUtil::CDatasetName::Dataset;
    {
        CHillTable table(&owner, &owner, &owner);
        ASSERT_TRUE(table.CreateTableWindow(&host));
        ASSERT_TRUE(table.CreateData(QStringLiteral("Hill A"), setAResults()));
        addHillRows(table, QStringLiteral("Hill A"));
        show();
        CMmGridBase* grid = table.GetGridWnd();
        EXPECT_EQ(grid->GetTextRowCol(0, grid->FindCol(EnzymeData::KindSubstrate)), QStringLiteral("[S] mM"));
        EXPECT_EQ(grid->GetTextRowCol(ROWCOL(grid->LoadRow()), 0), QStringLiteral("Load"));
        EXPECT_EQ(grid->ResultText(), QStringLiteral("n = 3.0214, K = 3.4966, r2 = 0.9210"));
        keepScreenshot("enzymefit-hill-table");
        // Hidden again so that the inhibitor table's show starts from a closed window; the Hill
        // table is destroyed at the end of this block.
        host.hide();
    }
    {
        CInhTable table(&owner, &owner, &owner);
        ASSERT_TRUE(table.CreateTableWindow(&host));
        ASSERT_TRUE(table.CreateData(QStringLiteral("Inhibitor A"), setAResults()));
        addInhibitorRows(table, QStringLiteral("Inhibitor A"));
        // Set before the window is shown, so the picture has the result at [S] = 2 and not at the
        // starting value of 1.
        ASSERT_TRUE(table.SetCommonConcentration(QStringLiteral("Inhibitor A"), 2));
        show();
        CMmGridBase* grid = table.GetGridWnd();
        EXPECT_EQ(grid->GetTextRowCol(0, grid->FindCol(EnzymeData::KindInhibitor)), QStringLiteral("[I] mM"));
        // The grid's own short caption; the property page calls the same column "File name".
        EXPECT_EQ(grid->GetTextRowCol(0, grid->FindCol(EnzymeData::KindFile)), QStringLiteral("File"));
        EXPECT_EQ(grid->ResultText(), QStringLiteral("KI=2.8161, Slope=0.0335, r2=0.9988"));
        EXPECT_EQ(table.GetHeader()->ApplyButton()->text(), QStringLiteral("Apply"));
        keepScreenshot("enzymefit-inhibitor-table");
    }
}

} // namespace SeededTableTesting
