// The SEP table's pages: the General page's ranges, its locks by the table's state, what an apply
// writes and what it refuses while the page stays open, keyboard use; the view pages' identities
// and texts.
#include "Spectro/PhotometricsComponents/SepGrid/SepGridPages.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/TevUtil.h"
#include "SepGridTestSupport.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace SepGrid;

namespace SepGridPagesTesting {

// The table in the states the page reads, set directly.
class StatedSepTable : public CSepGridCtrl {
public:
    // Sets the flag alone, with no calibration behind it, so a test can put the page in this state
    // without building a calibrated set.
    void setCalibration(bool on) { Storage().SetCalibrationDataFlag(on); }
    // Marks the table as measured without any reading in its cells.
    void setMeasured(bool on) { SetHaveMeasurementFlag(on); }
    // Sample IDs in the grid's first rows, an empty entry row below them.
    void addRows(const QStringList& ids)
    {
        // Rows count from 1, so ids[0] goes to row 1. Two IDs give a row count of 3, and row 3
        // stays empty as the entry row. The IDs are written straight into column 1, without the
        // steps AddRow() takes.
        Grid()->SetRowCount(TevGrid::ROWCOL(ids.size() + 1));
        for (int row = 1; row <= ids.size(); ++row)
            Grid()->SetCellText(TevGrid::ROWCOL(row), 1, ids[row - 1]);
    }
};

// Holds one reference to a table for the length of a test: taken in the constructor and given back
// in the destructor. Copying is deleted because a second owner would release the same reference
// again.
class Table {
public:
    Table()
    {
        control = new StatedSepTable;
        control->AddRef();
        control->resize(760, 300);
        EXPECT_EQ(control->OnCreate(), 0);
        // Calibration data is on from the start because the General page is locked without it.
        // Tests about the lock switch it off themselves.
        control->setCalibration(true);
    }
    ~Table() { control->Release(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    StatedSepTable* operator->() const { return control; }
    StatedSepTable* control = nullptr;
};

// A page site with a locale.
class LocaleSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    // The locale is the only thing this site can tell a page: status changes are accepted and
    // ignored, and a request for the container is answered with E_NOTIMPL.
    explicit LocaleSite(LCID locale) : locale(locale) {}
    HRESULT OnStatusChange(DWORD) override { return S_OK; }
    HRESULT GetLocaleID(LCID* out) override
    {
        *out = locale;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    LCID locale;
};

// An object the page exchanges with that records each property read and write, by dispatch id.
class RecordingObject final : public Platform::Com::ComObject<IDispatch> {
public:
    // Stands in for the table where the order of access matters. It accepts every member and
    // succeeds each time, and a written value is recorded by its id but not kept, so later reads
    // return the same fixed answers.
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS*, VARIANT* result) override
    {
        const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
        (put ? writes : reads).append(member);
        // A caller may pass no result, so the answer is filled in only for a read that has room
        // for it.
        if (!put && result) {
            VariantInit(result);
            if (member == DISPID_SEP_DEFAULTSAMPLEIDNAME) {
                result->vt = VT_BSTR;
                // The string passes to the caller with the variant and is freed when the caller
                // clears it.
                result->bstrVal = SysAllocString(u"S");
            } else {
                result->vt = VT_I4;
                // The count reads as 5, which can be recognised in the page's edit. Other numeric
                // properties read as 1, so Auto Fill counts as on.
                result->lVal = member == DISPID_SEP_SEPSAMPLESCNT ? 5 : 1;
            }
        }
        return S_OK;
    }
    QList<DISPID> reads;
    QList<DISPID> writes;
};

using General = Testing::PageHost<CSepGridPropPage>;
using Id = CSepGridPropPage::ControlId;

class SepGridPages : public Testing::TempEnvTest {};

// Gives null if the control is missing or is no line edit. The tests use the result unchecked, so
// the id must be that of an edit.
QLineEdit* edit(const General& g, int id)
{
    return qobject_cast<QLineEdit*>(g.page->Control(id));
}

QCheckBox* check(const General& g, int id)
{
    return qobject_cast<QCheckBox*>(g.page->Control(id));
}

// The controls whose locks are tested together. Show Repeats is left out because the tests follow
// whether it is shown, which depends on the repeat count.
const int kEditable[] = {Id::IDC_SAMPLE_ID, Id::IDC_AUTO_FILL, Id::IDC_STEP, Id::IDC_SAMPLES,
                         Id::IDC_REPEAT_COUNT};

TEST_F(SepGridPages, GeneralPageIsLockedWithoutCalibrationDataAndOnceTheSetIsComplete)
{
    // The two flags differ only in the third case: one sample row leaves the stem and the step
    // open but closes the set's size, the repeats and Auto Fill. A null lastRow adds no row.
    const struct {
        const char* what;
        bool calibration;
        const char* lastRow;
        bool open;
        bool sizeOpen; // the set's size, its repeats and Auto Fill: a sample's row and the entry
                       // row below it make two grid rows; the automatic ID "1" of row 1 and S1
                       // fill the set of two
    } cases[] = {
        {"no calibration data", false, nullptr, false, false},
        {"calibrated, empty", true, nullptr, true, true},
        {"calibrated, a sample row", true, "S1", true, false},
        {"the result row closes the set", true, "SepResult", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->Automation().SetAutoFillSelected(TRUE);
        t->setCalibration(c.calibration);
        if (c.lastRow) {
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(c.lastRow)), 0);
        }
        General g(t.control);
        for (int id : kEditable) {
            // Splits the controls into the two groups of the table above: these three follow
            // sizeOpen, while the stem and the step follow open.
            const bool sized = id == Id::IDC_SAMPLES || id == Id::IDC_REPEAT_COUNT || id == Id::IDC_AUTO_FILL;
            EXPECT_EQ(g.page->Control(id)->isEnabled(), sized ? c.sizeOpen : c.open) << id;
        }
    }
}

TEST_F(SepGridPages, ClearingTheTableLocksAnOpenPageAgainOnItsNextLoad)
{
    Table t;
    t->Automation().SetAutoFillSelected(TRUE);
    General g(t.control);
    ASSERT_TRUE(g.page->Control(Id::IDC_SAMPLES)->isEnabled());
    // The page was opened while the table was calibrated and has its controls enabled. Changing
    // the flag behind it is followed by an explicit reload, which is what applies the lock.
    t->setCalibration(false);
    // The table's update property reloads every open page.
    t->SepAutomation().SetUpDatePage(TRUE);
    for (int id : kEditable)
        EXPECT_FALSE(g.page->Control(id)->isEnabled()) << id;
}

TEST_F(SepGridPages, NumberOfSamplesIsTwoToThousandAndAFullSizeSetClosesAutoFill)
{
    // Both limits are tried from either side: 2 and 1000 are accepted, 1 and 1001 refused, and
    // text that is no number is refused like a number out of range. After a refusal the table
    // still has its 5.
    const struct {
        const char* typed;
        bool applies;
        int stored;
        bool autoFillOpen;
    } cases[] = {
        {"2", true, 2, true},  {"999", true, 999, true}, {"1000", true, 1000, false},
        {"1", false, 5, true}, {"1001", false, 5, true}, {"x", false, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->SetSepSamplesCnt(5);
        General g(t.control);
        ASSERT_TRUE(check(g, Id::IDC_AUTO_FILL)->isEnabled());
        edit(g, Id::IDC_SAMPLES)->setText(QString::fromLatin1(c.typed));
        // setText() does not emit textEdited as typing does, so the test marks the page as changed
        // itself before applying.
        g.page->SetModified();
        if (c.applies) {
            EXPECT_EQ(g.ref->Apply(), S_OK);
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            // The frame keeps the page open with the focus on the refused edit.
            EXPECT_TRUE(FAILED(g.ref->Apply()));
            EXPECT_EQ(messages.messages().size(), 1);
            // A failed Apply() alone would not show the user which value was refused; the focus
            // must be on the edit to be corrected.
            EXPECT_TRUE(edit(g, Id::IDC_SAMPLES)->hasFocus());
        }
        EXPECT_EQ(t->GetSepSamplesCnt(), c.stored);
        // At 1000 the Auto Fill box is closed by the apply itself, with no reload in between. At
        // 999 it stays open.
        EXPECT_EQ(check(g, Id::IDC_AUTO_FILL)->isEnabled(), c.autoFillOpen);
    }
}

TEST_F(SepGridPages, RepeatCountIsOneToHundredAndShowsShowRepeatsAtOnce)
{
    // Show Repeats appears from a count of 2 and disappears again at 1. A refused entry leaves
    // both the stored count and the box as they were: clearing the edit at 3 keeps 3 and the box
    // shown.
    const struct {
        int before;
        const char* typed;
        bool applies;
        int stored;
        bool showRepeatsShown;
    } cases[] = {
        {1, "3", true, 3, true},   {3, "1", true, 1, false},    {1, "100", true, 100, true},
        {1, "0", false, 1, false}, {1, "101", false, 1, false}, {3, "", false, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->SepAutomation().SetRepeatCount(SHORT(c.before));
        General g(t.control);
        // isHidden() tells whether the box itself was hidden. isVisible() would also be false
        // whenever a parent window is not shown.
        ASSERT_EQ(!check(g, Id::IDC_SHOW_REPEATS)->isHidden(), c.before >= 2);
        edit(g, Id::IDC_REPEAT_COUNT)->setText(QString::fromLatin1(c.typed));
        g.page->SetModified();
        EXPECT_EQ(SUCCEEDED(g.ref->Apply()), c.applies);
        EXPECT_EQ(messages.messages().size(), c.applies ? 0 : 1);
        EXPECT_EQ(t->SepAutomation().GetRepeatCount(), c.stored);
        EXPECT_EQ(!check(g, Id::IDC_SHOW_REPEATS)->isHidden(), c.showRepeatsShown);
    }
}

TEST_F(SepGridPages, StepValueIsWrittenOnlyWithAutoFillAndOnlyFromOneToHundred)
{
    // The last case shows the difference between applied and written: with Auto Fill off the apply
    // succeeds, but the 7 does not reach the table and the step stays 5. With it on, 0 and 101
    // fail the apply.
    const struct {
        bool autoFill;
        const char* typed;
        bool applies;
        int step;
    } cases[] = {
        {true, "7", true, 7},    {true, "100", true, 100}, {true, "0", false, 5},
        {true, "101", false, 5}, {false, "7", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->Automation().SetAutoFillSelected(TRUE);
        t->Automation().SetStepValue(5);
        // The step is set to 5 while Auto Fill is still on, and Auto Fill is cleared afterwards,
        // so the table keeps a known step for the comparison.
        if (!c.autoFill)
            t->RowOperations().ClearAutoFillSelected(FALSE);
        General g(t.control);
        edit(g, Id::IDC_STEP)->setText(QString::fromLatin1(c.typed));
        g.page->SetModified();
        EXPECT_EQ(SUCCEEDED(g.ref->Apply()), c.applies);
        EXPECT_EQ(t->Automation().GetStepValue(), c.step);
    }
}

TEST_F(SepGridPages, SizeEditsCloseWithTwoGridRowsMeasuredDataOrAReading)
{
    // Each closed case has just one cause, which shows that two rows, measured data or a running
    // reading is enough alone. One sample row is still no reason to close the edits.
    const struct {
        const char* what;
        int rows;
        bool measured;
        bool reading;
        bool open;
    } cases[] = {
        {"empty", 0, false, false, true},     {"one row", 1, false, false, true},
        {"two rows", 2, false, false, false}, {"measured", 0, true, false, false},
        {"reading", 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        QStringList rows;
        for (int r = 1; r <= c.rows; ++r)
            rows.append(QStringLiteral("S%1").arg(r));
        t->addRows(rows);
        // Checks the setup: the empty entry row below the samples must not be counted as a sample,
        // or the one row case would really test two.
        QStringList ids;
        t->SampleRows().GetGridSampleIds(ids, FALSE);
        ASSERT_EQ(ids.size(), c.rows);
        t->setMeasured(c.measured);
        t->SetInstrumentReading(c.reading);
        General g(t.control);
        EXPECT_EQ(g.page->Control(Id::IDC_SAMPLES)->isEnabled(), c.open);
        EXPECT_EQ(g.page->Control(Id::IDC_REPEAT_COUNT)->isEnabled(), c.open);
    }
}

TEST_F(SepGridPages, AnEmptyOrUsedStemIsRefusedAndTheTablesStemShownAgain)
{
    // S1 is refused because another row has that ID. The s2 is accepted although row 2 is S2,
    // since that is the current stem itself in other letters. An empty stem is refused even while
    // Auto Fill is off.
    const struct {
        const char* what;
        bool autoFill;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"empty, Auto Fill on", true, "", false}, {"empty, Auto Fill clear", false, "", false},
        {"used by a row", true, "S1", false},     {"the stem in other case", true, "s2", true},
        {"a new stem", true, "Lot", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->addRows({QStringLiteral("S1"), QStringLiteral("S2")});
        t->Automation().SetAutoFillSelected(c.autoFill);
        General g(t.control);
        // The stem is the sample ID of the last row.
        const QString stem = t->RowOperations().GetAutoSampleName();
        ASSERT_EQ(stem, QStringLiteral("S2"));
        ASSERT_EQ(edit(g, Id::IDC_SAMPLE_ID)->text(), stem);
        edit(g, Id::IDC_SAMPLE_ID)->setText(QString::fromLatin1(c.typed));
        g.page->SetModified();
        EXPECT_EQ(SUCCEEDED(g.ref->Apply()), c.accepted);
        // An accepted stem stays as typed, so s2 is not turned back into S2.
        EXPECT_EQ(edit(g, Id::IDC_SAMPLE_ID)->text(), c.accepted ? QString::fromLatin1(c.typed) : stem);
        if (!c.accepted) {
            EXPECT_EQ(t->RowOperations().GetAutoSampleName(), stem);
        }
    }
}

TEST_F(SepGridPages, TheTablesUpdatePropertyReloadsTheOpenPageAndIsFoundByEitherSpelling)
{
    Table t;
    General g(t.control);
    // Setting the count on the table does not reach an open page: the edit still shows the 2 it
    // loaded until the update property is set.
    t->SetSepSamplesCnt(12);
    EXPECT_EQ(edit(g, Id::IDC_SAMPLES)->text(), QStringLiteral("2"));
    t->SepAutomation().SetUpDatePage(TRUE);
    EXPECT_EQ(edit(g, Id::IDC_SAMPLES)->text(), QStringLiteral("12"));
    for (const char* name : {"UpdatePage", "UpDatePage"}) {
        const QString wide = QString::fromLatin1(name);
        // The names array only points into this string, which therefore has to live until
        // GetIDsOfNames() returns.
        std::u16string text = wide.toStdU16String();
        const OLECHAR* names[] = {reinterpret_cast<const OLECHAR*>(text.c_str())};
        DISPID id = 0;
        ASSERT_EQ(t->GetIDsOfNames(names, 1, &id), S_OK) << name;
        EXPECT_EQ(id, DISPID_SEP_UPDATEPAGE) << name;
    }
}

TEST_F(SepGridPages, ClearingAutoFillStopsItInTheTableAtOnceByKeyboard)
{
    Table t;
    t->Automation().SetAutoFillSelected(TRUE);
    General g(t.control);
    QCheckBox* autoFill = check(g, Id::IDC_AUTO_FILL);
    ASSERT_TRUE(autoFill->isChecked());
    // Alt+A, the letter marked in the box's text, is sent to the page and moves the focus to the
    // box. The space then clears it.
    QTest::keyClick(g.page, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(autoFill->hasFocus());
    QTest::keyClick(autoFill, Qt::Key_Space);
    EXPECT_FALSE(autoFill->isChecked());
    // Clearing the box is the one edit here that does not wait for Apply(). The step and the stem
    // close with it because they serve automatic filling, while the number of samples stays open.
    EXPECT_FALSE(t->Automation().GetAutoFillSelected()); // before any apply
    EXPECT_FALSE(edit(g, Id::IDC_STEP)->isEnabled());
    EXPECT_FALSE(edit(g, Id::IDC_SAMPLE_ID)->isEnabled());
    EXPECT_TRUE(edit(g, Id::IDC_SAMPLES)->isEnabled());
    // The page still counts as changed although the table already has the new state.
    EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
}

TEST_F(SepGridPages, EveryValueGoesToTheTableByKeyboardAlone)
{
    Table t;
    t->Automation().SetAutoFillSelected(TRUE);
    General g(t.control);
    // Reaches an edit by its Alt letter and replaces its content; without selectAll() the new text
    // would be added to the loaded value. A failed ASSERT ends only this lambda, not the test.
    auto typeInto = [&](Qt::Key mnemonic, int id, const char* text) {
        QTest::keyClick(g.page, mnemonic, Qt::AltModifier);
        QLineEdit* e = edit(g, id);
        ASSERT_TRUE(e->hasFocus()) << id;
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(text));
    };
    typeInto(Qt::Key_P, Id::IDC_SAMPLES, "8");
    typeInto(Qt::Key_R, Id::IDC_REPEAT_COUNT, "2");
    typeInto(Qt::Key_T, Id::IDC_STEP, "3");
    typeInto(Qt::Key_M, Id::IDC_SAMPLE_ID, "S1");
    // Real key strokes mark the page as changed, so SetModified() is not called here as it is
    // after setText().
    EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
    EXPECT_EQ(g.ref->Apply(), S_OK);
    EXPECT_EQ(t->GetSepSamplesCnt(), 8);
    EXPECT_EQ(t->SepAutomation().GetRepeatCount(), 2);
    EXPECT_EQ(t->Automation().GetStepValue(), 3);
    // A count of 2 is the lowest that brings up Show Repeats.
    EXPECT_FALSE(check(g, Id::IDC_SHOW_REPEATS)->isHidden());
    Testing::saveShot(g.window.grab().toImage(), "sepgrid-general-page");
}

TEST_F(SepGridPages, PagesCarryTheTablesIdentitiesAndChineseTexts)
{
    // The General page is closed by its inner scope before the other two open. Those stay open
    // together on the same table until the test ends.
    Table t;
    {
        General g(t.control);
        EXPECT_EQ(g.page->GetPageClassID(), CLSID_SepGridPropPage);
        EXPECT_EQ(g.page->windowTitle(), QStringLiteral("常规"));
        EXPECT_EQ(check(g, Id::IDC_AUTO_FILL)->text(), QStringLiteral("自动填充(&A)"));
    }
    Testing::PageHost<CSepViewColsPropPage> cols(t.control);
    EXPECT_EQ(cols.page->GetPageClassID(), CLSID_SepViewColsPropPage);
    EXPECT_EQ(cols.page->windowTitle(), QStringLiteral("列"));
    EXPECT_EQ(cols.page->HelpContext(), 22502u);
    EXPECT_EQ(cols.page->Button(PhotoTbl::CViewPropPage::idShowAll)->text(), QStringLiteral("全部显示(&O)"));
    EXPECT_EQ(cols.page->List()->headerItem()->text(1), QStringLiteral("状态"));
    Testing::saveShot(cols.window.grab().toImage(), "sepgrid-columns-page");
    Testing::PageHost<CSepViewRowsPropPage> rows(t.control);
    EXPECT_EQ(rows.page->GetPageClassID(), CLSID_SepViewRowsPropPage);
    EXPECT_EQ(rows.page->windowTitle(), QStringLiteral("行"));
    EXPECT_EQ(rows.page->HelpContext(), 22501u);
    EXPECT_EQ(rows.page->Button(PhotoTbl::CViewPropPage::idHide)->text(), QStringLiteral("隐藏(&H)"));
}

TEST_F(SepGridPages, AnEnglishSiteGetsTheEnglishLibraryOfEachPagesClass)
{
    // The library is registered for each page class separately, under the primary language 9,
    // English. A class left out would not have its English texts registered.
    const QString english = Testing::buildLibDir() + QStringLiteral("/libsepgridpages-en.so");
    for (const CLSID& clsid : {CLSID_SepGridPropPage, CLSID_SepViewColsPropPage, CLSID_SepViewRowsPropPage})
        ASSERT_TRUE(TevUtil::AddLanguageDLL(clsid, 9, english));
    // 0x0409 and 0x0809 are different regions with the same primary language in their low ten
    // bits, 9, so both get the English library. For 0x0804 that part is 4, and the page keeps its
    // Chinese texts.
    const struct {
        std::function<TevOcx::CTevOlePpg*()> make;
        LCID locale;
        const char* title;
        const char* text; // Auto Fill, or the view pages' Show All button
    } cases[] = {
        {[] { return new CSepGridPropPage; }, 0x0409, "General", "&Auto Fill"},
        {[] { return new CSepViewColsPropPage; }, 0x0409, "Columns", "Sh&ow All"},
        {[] { return new CSepViewRowsPropPage; }, 0x0809, "Rows", "Sh&ow All"},
        {[] { return new CSepGridPropPage; }, 0x0804, "常规", "自动填充(&A)"},
        {[] { return new CSepViewRowsPropPage; }, 0x0804, "行", "全部显示(&O)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Table t;
        QWidget window; // outlives the page, its child
        TevOcx::CTevOlePpg* made = c.make();
        ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(made));
        ComPtr<IPropertyPageSite> site(new LocaleSite(c.locale));
        // The site comes first because it supplies the locale, which must be known before
        // Activate() creates the page's controls with their texts.
        ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
        IUnknown* object = t.control;
        ASSERT_EQ(page->SetObjects(1, &object), S_OK);
        ASSERT_EQ(page->Activate(&window), S_OK);
        PROPPAGEINFO info;
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.title, QString::fromUtf8(c.title));
        QString text;
        // The two view pages share a base class with the Show All button. A page that is not of
        // that base can only be the General page in these cases, so the static_cast below holds; a
        // new kind of page would need its own branch.
        if (auto* view = dynamic_cast<PhotoTbl::CViewPropPage*>(made))
            text = view->Button(PhotoTbl::CViewPropPage::idShowAll)->text();
        else
            text = qobject_cast<QCheckBox*>(static_cast<CSepGridPropPage*>(made)->Control(Id::IDC_AUTO_FILL))
                       ->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        if (c.locale == 0x0409 && !dynamic_cast<PhotoTbl::CViewPropPage*>(made)) {
            window.resize(420, 260);
            made->setGeometry(0, 0, 420, 260);
            Testing::saveShot(window.grab().toImage(), "sepgrid-general-page-english");
        }
        // Taken down in the reverse order of the setup: the page leaves the window, then lets go
        // of the table, then of the site.
        EXPECT_EQ(page->Deactivate(), S_OK);
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
    }
}

TEST_F(SepGridPages, GeneralPageLoadsAndSavesInItsOrder)
{
    ComPtr<RecordingObject> object(new RecordingObject);
    IUnknown* unknown = object.get();
    General g(unknown);
    // Loading asks for each property once, with the update flag last, and writes nothing back.
    // Saving below has an order of its own and is not the loading order repeated.
    EXPECT_EQ(object->reads,
              (QList<DISPID>{DISPID_SEP_AUTOFILLSELECTED, DISPID_SEP_DEFAULTSAMPLEIDNAME,
                             DISPID_SEP_STEPVALUE, DISPID_SEP_SHOWREPEATS, DISPID_SEP_REPEATCOUNT,
                             DISPID_SEP_SEPSAMPLESCNT, DISPID_SEP_UPDATEPAGE}));
    EXPECT_TRUE(object->writes.isEmpty());
    // The recorder's answer for the count arrives in the edit, so the page uses the values it
    // reads and does not merely ask for them.
    EXPECT_EQ(edit(g, Id::IDC_SAMPLES)->text(), QStringLiteral("5"));
    g.page->SetModified();
    ASSERT_EQ(g.ref->Apply(), S_OK);
    // Auto Fill was read as on, so the step is written too; the update flag comes first.
    EXPECT_EQ(object->writes,
              (QList<DISPID>{DISPID_SEP_UPDATEPAGE, DISPID_SEP_AUTOFILLSELECTED, DISPID_SEP_STEPVALUE,
                             DISPID_SEP_DEFAULTSAMPLEIDNAME, DISPID_SEP_REPEATCOUNT, DISPID_SEP_SHOWREPEATS,
                             DISPID_SEP_SEPSAMPLESCNT}));
}

// Help is asked of a page that has no site, object or window, so the topic must come from the page
// class alone.
TEST_F(SepGridPages, EachPageGivesItsOwnHelpTopic)
{
    TevUI::RecordingHelpHandler help;
    const struct {
        std::function<TevOcx::CTevOlePpg*()> make;
        DWORD topic;
    } cases[] = {
        {[] { return new CSepGridPropPage; }, 22500},
        {[] { return new CSepViewColsPropPage; }, 22502},
        {[] { return new CSepViewRowsPropPage; }, 22501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        // The handler is shared by the cases, so it is emptied first to let each page be checked
        // for exactly one call.
        help.clear();
        ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(c.make()));
        EXPECT_EQ(page->Help(QString()), S_OK);
        ASSERT_EQ(help.calls().size(), 1);
        EXPECT_EQ(help.calls().at(0).command, HELP_CONTEXT);
        EXPECT_EQ(help.calls().at(0).helpId, c.topic);
    }
}

TEST_F(SepGridPages, AutoFillClosesOnceTheSetHasAllItsRowsAndWhileReading)
{
    // Auto Fill closes when the samples listed reach the set's size, as with two of two, or while
    // a reading runs, even with one of three listed.
    const struct {
        const char* what;
        int samples;
        int rows;
        bool reading;
        bool open;
    } cases[] = {
        {"room for more", 3, 2, false, true},
        {"the first of two samples has its row", 2, 1, false, true},
        {"every sample has its row", 2, 2, false, false},
        {"reading", 3, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        t->SetSepSamplesCnt(SHORT(c.samples));
        QStringList rows;
        for (int r = 1; r <= c.rows; ++r)
            rows.append(QStringLiteral("S%1").arg(r));
        t->addRows(rows);
        t->SetInstrumentReading(c.reading);
        General g(t.control);
        EXPECT_EQ(check(g, Id::IDC_AUTO_FILL)->isEnabled(), c.open);
    }
}

// The empty entry row below a sample is no sample: the set of two stays open after the first.
TEST_F(SepGridPages, AutoFillStaysOpenUntilEverySampleOfTheSetIsListed)
{
    // Here the rows come from AddRow() and not from text put into cells. Repeats do not count
    // towards the size: with three readings each, a set of two still has room after S1 and closes
    // with S2.
    const struct {
        const char* what;
        short samples;
        short repeats;
        std::vector<const char*> listed;
        bool open;
    } cases[] = {
        {"first of two", 2, 1, {"S1"}, true},
        {"both of two", 2, 1, {"S1", "S2"}, false},
        {"second of three", 3, 1, {"S1", "S2"}, true},
        {"first of two with repeats", 2, 3, {"S1"}, true},
        {"both of two with repeats", 2, 3, {"S1", "S2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        t->SetSepSamplesCnt(c.samples);
        t->SepAutomation().SetRepeatCount(c.repeats);
        for (const char* id : c.listed)
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        General g(t.control);
        EXPECT_EQ(check(g, Id::IDC_AUTO_FILL)->isEnabled(), c.open);
    }
}

TEST_F(SepGridPages, AMeasuredTableKeepsShowRepeatsAsItWasWhenTheRepeatCountIsApplied)
{
    Table t;
    General g(t.control);
    ASSERT_TRUE(check(g, Id::IDC_SHOW_REPEATS)->isHidden());
    // The page is opened before the table counts as measured, so its repeat edit is still enabled.
    // Only then can a count be applied that the table no longer takes.
    t->setMeasured(true);
    edit(g, Id::IDC_REPEAT_COUNT)->setText(QStringLiteral("3"));
    g.page->SetModified();
    ASSERT_EQ(g.ref->Apply(), S_OK);
    // The apply succeeds with 3 in the edit, but Show Repeats follows the table's count, which is
    // still 1, and so stays hidden.
    EXPECT_TRUE(check(g, Id::IDC_SHOW_REPEATS)->isHidden());
    // The table keeps its count once measured.
    EXPECT_EQ(t->SepAutomation().GetRepeatCount(), 1);
}

TEST_F(SepGridPages, TheColumnsPageHidesAndShowsATableColumnByKeyboardWithTheTablesWords)
{
    Table t;
    Testing::PageHost<CSepViewColsPropPage> page(t.control);
    PhotoTbl::CEntriesListCtrl* list = page.page->List();
    // The item is found by the column's name, as its place in the list is not fixed by the test.
    // It stays null if no entry matches, and the ASSERT below stops the test before it is used.
    QTreeWidgetItem* comments = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == QStringLiteral("Comments"))
            comments = list->topLevelItem(i);
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("列"));
    EXPECT_EQ(comments->text(1), QStringLiteral("显示"));
    // Alt+H and Alt+S as the user types them in the list; the click follows the press animation.
    const auto press = [&](int id, Qt::Key key) {
        // The counter is local and the connected lambda refers to it, so the connection has to be
        // cut before this function returns. A later click would otherwise write to a variable that
        // is gone.
        int clicks = 0;
        const auto c = QObject::connect(page.page->Button(id), &QPushButton::clicked, page.page,
                                        [&clicks] { ++clicks; });
        // The buttons act on the list's current entry, so it is set again before each key.
        list->setCurrentItem(comments);
        QTest::keyClick(list, key, Qt::AltModifier);
        EXPECT_TRUE(Testing::waitFor([&] { return clicks == 1; })) << id;
        QObject::disconnect(c);
    };
    press(PhotoTbl::CViewPropPage::idHide, Qt::Key_H);
    EXPECT_EQ(comments->text(1), QStringLiteral("隐藏"));
    // Both sides are checked: the word in the list and the table's own flag, which has changed
    // without an Apply().
    EXPECT_FALSE(t->Model().GetColumnShownFlag(QStringLiteral("Comments")));
    press(PhotoTbl::CViewPropPage::idShow, Qt::Key_S);
    EXPECT_EQ(comments->text(1), QStringLiteral("显示"));
    EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("Comments")));
    // Hide and Show have already acted on the table, so nothing is left to apply and the page
    // reports itself unchanged.
    EXPECT_EQ(page.ref->IsPageDirty(), S_FALSE);
}

} // namespace SepGridPagesTesting
