// The rules of the standards table's pages as the property frame shows them: the general
// page's, the weight-factor page's range, enabling and help, the order in which values go to
// and come from the table, reloading on the table's notices, texts by language, keyboard use.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridPages.h"
#include "StandardGridTestSupport.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/TevUtil.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridPageRulesTesting {

using General = Testing::PageHost<CStandardGridPropPage>;
using Factor = Testing::PageHost<CFactorPropPage>;
using Columns = Testing::PageHost<CStdViewColsPropPage>;
using Rows = Testing::PageHost<CStdViewRowsPropPage>;
using Id = CStandardGridPropPage::ControlId;

class StandardGridPageRules : public Testing::TempEnvTest {};

// Gives null when the page has no control with this id or when it is not a line edit. The tests
// use the result without a check, so a wrong id ends in a crash, not in a failed expectation.
QLineEdit* edit(const TevOcx::CTevOlePpg* page, int id)
{
    return qobject_cast<QLineEdit*>(TevUtil::FindControl(page, id));
}

QCheckBox* check(const TevOcx::CTevOlePpg* page, int id)
{
    return qobject_cast<QCheckBox*>(TevUtil::FindControl(page, id));
}

QComboBox* statistics(const General& g)
{
    return qobject_cast<QComboBox*>(g.page->Control(Id::IDC_STATISTICS));
}

double factorShown(const Factor& f)
{
    return edit(f.page, CFactorPropPage::IDC_FACTOR)->text().toDouble();
}

// A reading of a standard in the table's wavelength column.
void measure(Table& t, const QString& sample, double value)
{
    // The reading is passed as two VARIANTs of type VT_R8: 500 as x and the measured value as y.
    // An ASSERT that fails in this helper leaves just the helper, and the calling test goes on.
    VARIANT x{}, y{};
    x.vt = y.vt = VT_R8;
    x.dblVal = 500.0;
    y.dblVal = value;
    ASSERT_EQ(t->Automation().AddInstrumentData(QStringLiteral("A500"), sample, QStringLiteral("S"), x, y,
                                                QStringLiteral("10:00:00"), QStringLiteral("2026-12-14")),
              0);
}

// An object the pages exchange with that records each property read and write, by dispatch id.
class RecordingObject final : public Platform::Com::ComObject<IDispatch> {
public:
    // The flags decide which list gets the id, and the order of each list is the order of the
    // calls. The arguments are not looked at, so a written value is not kept and a later read
    // still gives the fixed answer.
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS*, VARIANT* result) override
    {
        const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
        (put ? writes : reads).append(member);
        // A caller may pass no result pointer, and a write has nothing to return, so the answer is
        // filled in just for a read that asks for one.
        if (!put && result) {
            // Strings for the text members, numbers for the rest.
            VariantInit(result);
            if (member == DISPID_STD_DEFAULTSAMPLEIDNAME || member == DISPID_STD_DATAACQUIREDSETTING ||
                member == DISPID_STD_REPEATCOUNT) {
                // The repeat count is read as text like the two name members. The string is
                // allocated with SysAllocString because the receiver of a VARIANT owns its BSTR
                // and frees it.
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(u"1");
            } else {
                // The numeric answer is 1, so switches such as Auto Fill read as on; the save
                // order expected below depends on that.
                result->vt = VT_I4;
                result->lVal = 1;
            }
        }
        return S_OK;
    }
    QList<DISPID> reads;
    QList<DISPID> writes;
};

// A page site in a given locale.
class LocaleSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    explicit LocaleSite(LCID locale) : locale(locale) {}
    HRESULT OnStatusChange(DWORD) override { return S_OK; }
    // The locale is what a page learns about the frame's language, so the same page class can be
    // tried in German and in English by changing this one value.
    HRESULT GetLocaleID(LCID* out) override
    {
        *out = locale;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    LCID locale;
};

// Counts the F1 presses that reach a page's parent (the frame would answer them with its help).
class F1Counter final : public QObject {
public:
    // Qt drops an event filter by itself when the filter object is destroyed, so the counter needs
    // no removal code and may go before the widget it watches.
    explicit F1Counter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            ++count;
        // Returning false lets the event continue to the watched widget, so counting does not
        // change what the page or its parent does with the key.
        return false;
    }
};

// Sends a context menu request straight to the control. sendEvent delivers it before returning, so
// the event can live on the stack and the help calls are recorded by the time the function ends.
void rightClick(QWidget* page, QWidget* control)
{
    const QPoint pos = control->mapTo(page, control->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, control->rect().center(), control->mapToGlobal(pos));
    QApplication::sendEvent(control, &event);
}

TEST_F(StandardGridPageRules, TheControlListsItsPagesAndTheFrameMakesThem)
{
    Table t;
    CAUUID pages{};
    ASSERT_EQ(t->GetPropPageIDs(&pages), S_OK);
    const CLSID expected[] = {CLSID_StandardGridPropPage, CLSID_FactorPropPage, CLSID_StdViewColsPropPage,
                              CLSID_StdViewRowsPropPage, CLSID_StockFontPage};
    // The count is asserted before the loop because the loop indexes the fixed expected list with
    // the table's own count.
    ASSERT_EQ(pages.cElems, std::size(expected));
    for (ULONG i = 0; i < pages.cElems; ++i)
        EXPECT_EQ(pages.pElems[i], expected[i]) << i;
    // GetPropPageIDs allocates the array with the COM task allocator and the caller owns it, so it
    // has to be released here.
    CoTaskMemFree(pages.pElems);

    // Each page names itself and hands the frame's Help button its own topic.
    TevUI::RecordingHelpHandler help;
    const struct {
        std::function<TevOcx::CTevOlePpg*()> make;
        const char* title;
        CLSID clsid;
        DWORD helpContext;
    } made[] = {
        {[] { return new CStandardGridPropPage; }, "General", CLSID_StandardGridPropPage, 22300},
        {[] { return new CFactorPropPage; }, "Weight Factor", CLSID_FactorPropPage, 22303},
        {[] { return new CStdViewColsPropPage; }, "Columns", CLSID_StdViewColsPropPage, 22302},
        {[] { return new CStdViewRowsPropPage; }, "Rows", CLSID_StdViewRowsPropPage, 22301},
    };
    for (const auto& m : made) {
        SCOPED_TRACE(m.title);
        // One recorder serves all four pages; clearing it makes the count of 1 below belong to the
        // current page.
        help.clear();
        ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(m.make()));
        PROPPAGEINFO info;
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.title, QLatin1String(m.title));
        EXPECT_EQ(static_cast<TevOcx::CTevOlePpg*>(page.get())->GetPageClassID(), m.clsid);
        // The page has neither a site nor an object at this point, so its title and its help must
        // work before the frame has connected it to a table.
        EXPECT_EQ(page->Help(QString()), S_OK);
        ASSERT_EQ(help.calls().size(), 1);
        EXPECT_EQ(help.calls().at(0).command, HELP_CONTEXT);
        EXPECT_EQ(help.calls().at(0).helpId, m.helpContext);
    }
}

TEST_F(StandardGridPageRules, GeneralPageLoadsAndSavesInItsOrder)
{
    ComPtr<RecordingObject> object(new RecordingObject);
    IUnknown* unknown = object.get();
    General g(unknown);
    const QList<DISPID> loadOrder{DISPID_STD_AUTOFILLSELECTED,     DISPID_STD_STEPVALUE,
                                  DISPID_STD_DEFAULTSAMPLEIDNAME,  DISPID_STD_DATAACQUIREDSETTING,
                                  DISPID_STD_SHOWREPEATS,          DISPID_STD_REPEATCOUNT,
                                  DISPID_STD_STANDARDDISTRIBUTION, DISPID_STD_UPDATESTDPAGE};
    EXPECT_EQ(object->reads, loadOrder);
    // Loading must not write anything back, otherwise merely opening the page would change the
    // table.
    EXPECT_TRUE(object->writes.isEmpty());
    // No control has been touched, so the page is marked as changed by hand before Apply.
    g.page->SetModified();
    ASSERT_EQ(g.ref->Apply(), S_OK);
    // Auto Fill was read as on, so the step is written too; the update flag comes last.
    const QList<DISPID> saveOrder{DISPID_STD_AUTOFILLSELECTED,     DISPID_STD_STEPVALUE,
                                  DISPID_STD_DEFAULTSAMPLEIDNAME,  DISPID_STD_DATAACQUIREDSETTING,
                                  DISPID_STD_SHOWREPEATS,          DISPID_STD_REPEATCOUNT,
                                  DISPID_STD_STANDARDDISTRIBUTION, DISPID_STD_UPDATESTDPAGE};
    EXPECT_EQ(object->writes, saveOrder);

    // The factor page follows the same pattern with two members: the value first, then its update
    // flag, both on loading and on saving. The flag comes last so that the factor is already in
    // place when the refresh is asked for.
    ComPtr<RecordingObject> factorObject(new RecordingObject);
    unknown = factorObject.get();
    Factor f(unknown);
    EXPECT_EQ(factorObject->reads,
              (QList<DISPID>{DISPID_STD_INITIALFACTORVALUE, DISPID_STD_UPDATEFACTORPPG}));
    f.page->SetModified();
    ASSERT_EQ(f.ref->Apply(), S_OK);
    EXPECT_EQ(factorObject->writes,
              (QList<DISPID>{DISPID_STD_INITIALFACTORVALUE, DISPID_STD_UPDATEFACTORPPG}));
}

TEST_F(StandardGridPageRules, StatisticsChoiceIsOfferedWithRepeatsAndLockedOnceMeasured)
{
    // The two conditions are independent: the repeat count decides whether the statistics controls
    // are shown, and a measurement decides whether they can be changed. The last case has both
    // against it, so the list is hidden and disabled.
    const struct {
        const char* what;
        SHORT repeats;
        bool measured;
        bool shown;
        bool enabled;
    } cases[] = {
        {"no repeats", 1, false, false, true},
        {"repeats, nothing measured", 3, false, true, true},
        {"repeats, measured", 3, true, true, false},
        {"no repeats, measured", 1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(c.repeats);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        // The flag is set directly, without a reading, so that both conditions can be combined
        // freely. It has to be set before the page is made, because the page takes its state from
        // the table while loading.
        t->SetHaveMeasurement(c.measured);
        General g(t.control);
        // isHidden tells whether the control itself was hidden. isVisible would also be false when
        // just the window around it is not shown.
        for (int id : {Id::IDC_STATISTICS_LABEL, Id::IDC_STATISTICS, Id::IDC_SHOW_REPEATS})
            EXPECT_EQ(!g.page->Control(id)->isHidden(), c.shown) << id;
        EXPECT_EQ(statistics(g)->isEnabled(), c.enabled);
        EXPECT_EQ(g.page->Control(Id::IDC_STATISTICS_LABEL)->isEnabled(), c.enabled);
        // The list takes the focus just when it is both shown and enabled, so the Tab key does not
        // stop at a list that cannot be used.
        EXPECT_EQ(statistics(g)->focusPolicy() != Qt::NoFocus, c.shown && c.enabled);
        EXPECT_EQ(qobject_cast<QLabel*>(g.page->Control(Id::IDC_REPEAT_COUNT))->text(),
                  QString::number(c.repeats));
    }
}

TEST_F(StandardGridPageRules, AfterTheFirstMeasurementStatisticsStayLockedWhenRepeatsAreSwitchedOn)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    measure(t, QStringLiteral("Std_1"), 0.25);
    // Guards the setup: a failed ASSERT inside measure does not end this test, and without a
    // stored reading the locked state below would prove nothing.
    ASSERT_TRUE(t->Automation().HaveMeasuredData());
    General g(t.control);
    ASSERT_TRUE(statistics(g)->isHidden());
    // The table reports that its pages need an update; the open page reloads.
    t->OwnAutomation().SetRepeatCount(3);
    EXPECT_FALSE(statistics(g)->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(g.page->Control(Id::IDC_REPEAT_COUNT))->text(), QStringLiteral("3"));
    EXPECT_FALSE(statistics(g)->isEnabled());
    EXPECT_EQ(statistics(g)->focusPolicy(), Qt::NoFocus);
}

TEST_F(StandardGridPageRules, ShowRepeatsNeedsAnAverageRow)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(2);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    General g(t.control);
    QCheckBox* showRepeats = check(g.page, Id::IDC_SHOW_REPEATS);
    // The row exists and repeats are on, but nothing has been measured yet, so there is no average
    // row whose repeats could be shown or hidden.
    EXPECT_FALSE(showRepeats->isEnabled());
    // With a repeat count of 2, these two readings of the same sample complete its repeats, and
    // the table then has an average row.
    measure(t, QStringLiteral("Std_1"), 0.1);
    measure(t, QStringLiteral("Std_1"), 0.2);
    ASSERT_TRUE(t->RowOperations().HasAverageRows());
    // Writing the update flag sends the page notice, which makes the open page load again and find
    // the average row.
    t->OwnAutomation().SetUpdateStdPage(TRUE);
    EXPECT_TRUE(showRepeats->isEnabled());
    EXPECT_NE(showRepeats->focusPolicy(), Qt::NoFocus);
}

TEST_F(StandardGridPageRules, GeneralPageReloadsWhenTheTableChangesItsStatisticsSetting)
{
    Table t;
    t->OwnAutomation().SetRepeatCount(3);
    General g(t.control);
    ASSERT_EQ(statistics(g)->currentText(), QStringLiteral("NONE"));
    // The settings run 2, 1, 0 because the list starts at NONE: in this order each step changes
    // the shown text, while starting with 0 would pass even without a reload.
    const struct {
        SHORT set;
        const char* shown;
    } cases[] = {{2, "SEM"}, {1, "SD"}, {0, "NONE"}};
    for (const auto& c : cases) {
        t->TitledAutomation().SetStandardDistribution(c.set);
        EXPECT_EQ(statistics(g)->currentText(), QLatin1String(c.shown)) << c.set;
    }
    // A reload fills the controls by code and must not count as an edit; a dirty page would offer
    // to save values the user never entered.
    EXPECT_EQ(g.ref->IsPageDirty(), S_FALSE);
}

TEST_F(StandardGridPageRules, StepValueIsTakenFromOneToHundredAndARefusalKeepsThePageOpen)
{
    // Both ends of the range are tried with their neighbours outside it: 1 and 100 are taken, 0
    // and 101 refused. A refused step leaves the 5 that was set before, and so does a text that is
    // not a number.
    const struct {
        const char* typed;
        bool applies;
        int step;
    } cases[] = {{"7", true, 7},    {"100", true, 100}, {"1", true, 1},
                 {"101", false, 5}, {"0", false, 5},    {"x", false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        // The step edit can be used just while Auto Fill is on, so this comes before the page is
        // opened.
        t->Automation().SetAutoFillSelected(TRUE);
        t->Automation().SetStepValue(5);
        General g(t.control);
        ASSERT_TRUE(edit(g.page, Id::IDC_STEP)->isEnabled());
        edit(g.page, Id::IDC_STEP)->setText(QString::fromLatin1(c.typed));
        // Qt does not report setText as an edit by the user (textEdited is not emitted), so the
        // page is marked as changed explicitly.
        g.page->SetModified();
        if (c.applies) {
            EXPECT_EQ(g.ref->Apply(), S_OK);
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            // A refusal shows as a failed Apply with exactly one message. The page stays dirty
            // with the focus in the step edit, so the user can correct the value and apply again.
            EXPECT_TRUE(FAILED(g.ref->Apply()));
            EXPECT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(edit(g.page, Id::IDC_STEP)->hasFocus());
            EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
        }
        EXPECT_EQ(t->Automation().GetStepValue(), c.step);
    }
}

TEST_F(StandardGridPageRules, SampleIdStemIsCheckedWithTheFirstRepeatSuffixButStoredAsTyped)
{
    // With three repeats the stem abc will produce abc_1 first, so that is the name looked up
    // among the rows: an existing abc_1 refuses it, an existing abc does not. With one repeat abc
    // itself is looked up, and the results turn round. 7abc starts with a digit and is looked up
    // as it stands, so an existing 7abc_1 is no obstacle.
    const struct {
        const char* what;
        SHORT repeats;
        const char* existing;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"repeats: checked as abc_1, which a row uses", 3, "abc_1", "abc", false},
        {"repeats: abc_1 free", 3, "abc", "abc", true},
        {"no repeats: checked unchanged", 1, "abc_1", "abc", true},
        {"no repeats: in use", 1, "abc", "abc", false},
        {"starts with a number: no suffix", 3, "7abc_1", "7abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(c.repeats);
        // The page offers the stem of the last standard; another stem is checked against the rows.
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(c.existing)), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        t->Automation().SetAutoFillSelected(TRUE);
        General g(t.control);
        // Kept from before the typing, because a refusal must bring exactly this text back in the
        // edit and leave it in the table.
        const QString stem = edit(g.page, Id::IDC_SAMPLE_ID)->text();
        ASSERT_TRUE(stem.startsWith(QStringLiteral("Std"))) << stem.toStdString();
        QLineEdit* name = edit(g.page, Id::IDC_SAMPLE_ID);
        ASSERT_TRUE(name->isEnabled());
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString::fromLatin1(c.typed));
        if (c.accepted) {
            EXPECT_EQ(g.ref->Apply(), S_OK);
            // The suffix serves the check alone: the table stores abc, not abc_1.
            EXPECT_EQ(t->RowOperations().GetAutoSampleName(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            // The page stays open with the old stem back in the edit, which keeps the focus.
            EXPECT_TRUE(FAILED(g.ref->Apply()));
            EXPECT_EQ(t->RowOperations().GetAutoSampleName(), stem);
            EXPECT_EQ(name->text(), stem);
            EXPECT_TRUE(name->hasFocus());
            EXPECT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
        }
    }
}

TEST_F(StandardGridPageRules, ClearingAutoFillStopsItInTheTableAtOnce)
{
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    t->Automation().SetAutoFillSelected(TRUE);
    General g(t.control);
    QCheckBox* autoFill = check(g.page, Id::IDC_AUTO_FILL);
    ASSERT_TRUE(autoFill->isEnabled());
    // Leaves the step empty, a value the page would refuse. Switching Auto Fill off must work all
    // the same and puts 1 back in the edit, so the later Apply finds a valid step.
    edit(g.page, Id::IDC_STEP)->clear();
    autoFill->setFocus();
    QTest::keyClick(autoFill, Qt::Key_Space);
    EXPECT_FALSE(t->Automation().GetAutoFillSelected()); // before any apply
    EXPECT_FALSE(edit(g.page, Id::IDC_STEP)->isEnabled());
    EXPECT_FALSE(edit(g.page, Id::IDC_SAMPLE_ID)->isEnabled());
    EXPECT_EQ(edit(g.page, Id::IDC_STEP)->text(), QStringLiteral("1"));
    // Switching on again opens the edits at once; the table's own setting is checked after Apply.
    QTest::keyClick(autoFill, Qt::Key_Space);
    EXPECT_TRUE(edit(g.page, Id::IDC_STEP)->isEnabled());
    EXPECT_EQ(g.ref->Apply(), S_OK);
    EXPECT_TRUE(t->Automation().GetAutoFillSelected());
}

TEST_F(StandardGridPageRules, FactorPageTakesOnlyFactorsAboveZero)
{
    // The limit is zero itself and it is excluded: 0.001 is taken, 0 is not. A negative number, a
    // text and an empty edit are refused as well, and each leaves the 1.5 set beforehand.
    const struct {
        const char* typed;
        bool applies;
        double factor;
    } cases[] = {{"2.5", true, 2.5}, {"0.001", true, 0.001}, {"0", false, 1.5},
                 {"-1", false, 1.5}, {"abc", false, 1.5},    {"", false, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->OwnAutomation().SetInitialFactorValue(1.5);
        Factor f(t.control);
        EXPECT_DOUBLE_EQ(factorShown(f), 1.5);
        QLineEdit* factor = edit(f.page, CFactorPropPage::IDC_FACTOR);
        factor->setFocus();
        factor->selectAll();
        // Typing replaces the selected text, but an empty string sends no keys at all. For that
        // case Delete removes the selection, so the edit really becomes empty and the page notices
        // a change.
        if (*c.typed)
            QTest::keyClicks(factor, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(factor, Qt::Key_Delete);
        EXPECT_EQ(f.ref->IsPageDirty(), S_OK);
        if (c.applies) {
            EXPECT_EQ(f.ref->Apply(), S_OK);
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            EXPECT_TRUE(FAILED(f.ref->Apply()));
            EXPECT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(factor->hasFocus());
            EXPECT_EQ(f.ref->IsPageDirty(), S_OK);
        }
        EXPECT_DOUBLE_EQ(t->OwnAutomation().GetInitialFactorValue(), c.factor);
    }
}

TEST_F(StandardGridPageRules, FactorEditIsLockedWhileReadingAndOpenAgainAfterReload)
{
    Table t;
    Factor f(t.control);
    QLineEdit* factor = edit(f.page, CFactorPropPage::IDC_FACTOR);
    EXPECT_TRUE(factor->isEnabled());
    // The member alone does not show on the page in this test; the update flag written next makes
    // the page load again and see that the instrument is reading.
    t->OwnAutomation().SetInstrumentReadingMember(TRUE);
    t->OwnAutomation().SetUpdateFactorPpg(TRUE);
    EXPECT_FALSE(factor->isEnabled());
    t->OwnAutomation().SetInstrumentReadingMember(FALSE);
    t->OwnAutomation().SetUpdateFactorPpg(TRUE);
    EXPECT_TRUE(factor->isEnabled());
    // A factor the table takes from elsewhere shows at once.
    t->OwnAutomation().SetInitialFactorValue(4.0);
    EXPECT_DOUBLE_EQ(factorShown(f), 4.0);
    // The new factor came from the table, so showing it leaves nothing to save.
    EXPECT_EQ(f.ref->IsPageDirty(), S_FALSE);
}

TEST_F(StandardGridPageRules, HelpComesFromTheFactorPageControlsOnlyNeverFromTheGeneralPage)
{
    TevUI::RecordingHelpHandler help;
    Table t;
    {
        // The inner scope closes the general page before the factor page opens, so the two do not
        // compete for the focus.
        General g(t.control);
        F1Counter passedOn(&g.window);
        QLineEdit* name = edit(g.page, Id::IDC_SAMPLE_ID);
        // The edit follows Auto Fill and may be disabled, and a disabled widget takes neither
        // focus nor keys, so it is enabled by hand.
        name->setEnabled(true);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F1);
        rightClick(g.page, g.page->Control(Id::IDC_SAMPLE_ID_LABEL));
        EXPECT_TRUE(help.calls().isEmpty());
        // The general page swallows F1: it gives no help itself and does not pass the key on
        // either, so the frame does not answer in its place.
        EXPECT_EQ(passedOn.count, 0);
    }
    Factor f(t.control);
    F1Counter passedOn(&f.window);
    QLineEdit* factor = edit(f.page, CFactorPropPage::IDC_FACTOR);
    factor->setFocus();
    QTest::keyClick(factor, Qt::Key_F1);
    // The help id is the control id added to 0x80700000: control 268 is 0x10C and gives
    // 0x8070010C, and its label 267 is 0x10B and gives 0x8070010B. The order is that of the
    // requests: F1 in the edit, right click on the label, right click on the edit.
    const struct {
        UINT command;
        DWORD controlId;
        DWORD helpId;
    } expected[] = {
        {HELP_WM_HELP, 268, 0x8070010C},
        {HELP_CONTEXTMENU, 267, 0x8070010B},
        {HELP_CONTEXTMENU, 268, 0x8070010C},
    };
    rightClick(f.page, f.page->Control(CFactorPropPage::IDC_FACTOR_LABEL));
    rightClick(f.page, factor);
    // The count is asserted first, since the loop reads one recorded call for each expected row.
    ASSERT_EQ(help.calls().size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(help.calls().at(i).command, expected[i].command);
        EXPECT_EQ(help.calls().at(i).controlId, expected[i].controlId);
        EXPECT_EQ(help.calls().at(i).helpId, expected[i].helpId);
    }
    EXPECT_EQ(passedOn.count, 0) << "one help per request";
    EXPECT_EQ(factor->text().toDouble(), t->OwnAutomation().GetInitialFactorValue()) << "F1 typed nothing";
}

TEST_F(StandardGridPageRules, EveryValueGoesToTheTableByKeyboardAlone)
{
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    t->Automation().SetAutoFillSelected(TRUE);
    t->OwnAutomation().SetRepeatCount(3);
    {
        General g(t.control);
        ASSERT_EQ(statistics(g)->currentIndex(), 0);
        // Alt+I reaches the statistics list through its label; Down chooses SD.
        QTest::keyClick(g.page, Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(statistics(g)->hasFocus());
        QTest::keyClick(statistics(g), Qt::Key_Down);
        // Alt+V moves to the step edit and Alt+M below to the sample name. Each edit's text is
        // selected before typing, so the keys replace the old value and are not added to it.
        QTest::keyClick(g.page, Qt::Key_V, Qt::AltModifier);
        QLineEdit* step = edit(g.page, Id::IDC_STEP);
        ASSERT_TRUE(step->hasFocus());
        step->selectAll();
        QTest::keyClicks(step, QStringLiteral("4"));
        QTest::keyClick(g.page, Qt::Key_M, Qt::AltModifier);
        QLineEdit* name = edit(g.page, Id::IDC_SAMPLE_ID);
        ASSERT_TRUE(name->hasFocus());
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Cal"));
        EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
        Testing::saveShot(g.window.grab().toImage(), "standardgrid-general-page");
        EXPECT_EQ(g.ref->Apply(), S_OK);
        EXPECT_EQ(t->Automation().GetStepValue(), 4);
        // One press of Down moved the list from NONE to SD, which the table stores as 1.
        EXPECT_EQ(t->TitledAutomation().GetStandardDistribution(), 1);
        EXPECT_EQ(t->OwnAutomation().GetDefaultSampleIDName(), QStringLiteral("Cal"));
        // The page shows the repeat count in a label and saves it with the rest, so it must come
        // back unchanged as 3.
        EXPECT_EQ(t->OwnAutomation().GetRepeatCount(), 3);
        EXPECT_EQ(g.ref->IsPageDirty(), S_FALSE);
    }
    Factor f(t.control);
    QTest::keyClick(f.page, Qt::Key_F, Qt::AltModifier);
    QLineEdit* factor = edit(f.page, CFactorPropPage::IDC_FACTOR);
    ASSERT_TRUE(factor->hasFocus());
    factor->selectAll();
    QTest::keyClicks(factor, QStringLiteral("0.5"));
    Testing::saveShot(f.window.grab().toImage(), "standardgrid-factor-page");
    EXPECT_EQ(f.ref->Apply(), S_OK);
    EXPECT_DOUBLE_EQ(t->OwnAutomation().GetInitialFactorValue(), 0.5);
}

TEST_F(StandardGridPageRules, ViewPagesListTheTableAndHideByKeyboard)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    for (const char* id : {"Std_1", "Std_2"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    Rows rows(t.control);
    PhotoTbl::CEntriesListCtrl* list = rows.page->List();
    // Two standards were added and exactly two are listed, so any further row the table keeps for
    // its own use would show up here as a wrong count.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Std_1"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Show"));
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    int clicks = 0;
    QObject::connect(rows.page->Button(PhotoTbl::CViewPropPage::idHide), &QPushButton::clicked, rows.page,
                     [&clicks] { ++clicks; });
    // The key goes to the list, which has the focus, and reaches the Hide button through its
    // shortcut. Qt animates such a click and emits clicked a moment later, so the test has to wait
    // for it before it reads the list.
    QTest::keyClick(list, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return clicks == 1; }));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Hide"));
    Testing::saveShot(rows.window.grab().toImage(), "standardgrid-rows-page");

    Columns columns(t.control);
    QStringList names;
    for (int i = 0; i < columns.page->List()->topLevelItemCount(); ++i)
        names << columns.page->List()->topLevelItem(i)->text(0);
    // Looks for two names without fixing the whole list: the added wavelength and the default
    // weight-factor column. Other default columns may change without breaking this test.
    EXPECT_TRUE(names.contains(QStringLiteral("A500"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Wgt.Factor"))) << names.join(u',').toStdString();
    columns.page->List()->setFocus();
    Testing::saveShot(columns.window.grab().toImage(), "standardgrid-columns-page");
}

TEST_F(StandardGridPageRules, PagesTakeTheirTextsFromTheLanguageLibraryOfTheirClassButTheFactorPageNot)
{
    const QString german = Testing::buildLibDir() + QStringLiteral("/libUnknownGridTestLanguageDE.so");
    // The German library is registered for all four classes, the factor page included. Its English
    // title below therefore comes from the page not using the library, not from a missing
    // registration.
    for (const CLSID& clsid : {CLSID_StandardGridPropPage, CLSID_FactorPropPage, CLSID_StdViewColsPropPage,
                               CLSID_StdViewRowsPropPage})
        ASSERT_TRUE(TevUtil::AddLanguageDLL(clsid, 7, german));
    // The low ten bits of a locale id are its primary language: 0x0407 gives 7, German, the
    // language registered above, and 0x0409 gives 9, English, for which nothing was registered
    // here, so the rows page keeps its own title.
    const struct {
        std::function<TevOcx::CTevOlePpg*()> make;
        LCID locale;
        const char* title;
    } cases[] = {
        {[] { return new CStandardGridPropPage; }, 0x0407, "Allgemein"},
        {[] { return new CStdViewColsPropPage; }, 0x0407, "Spalten"},
        {[] { return new CStdViewRowsPropPage; }, 0x0407, "Zeilen"},
        {[] { return new CStdViewRowsPropPage; }, 0x0409, "Rows"},
        {[] { return new CFactorPropPage; }, 0x0407, "Weight Factor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Table t;
        QWidget window; // outlives the page, its child
        TevOcx::CTevOlePpg* made = c.make();
        ComPtr<IPropertyPage> page(static_cast<IPropertyPage*>(made));
        ComPtr<IPropertyPageSite> site(new LocaleSite(c.locale));
        // The site comes first because the page asks it for the locale, and the texts must be
        // settled by the time the page is activated.
        ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
        IUnknown* object = t.control;
        ASSERT_EQ(page->SetObjects(1, &object), S_OK);
        ASSERT_EQ(page->Activate(&window), S_OK);
        PROPPAGEINFO info;
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.title, QLatin1String(c.title));
        // Taken down in the reverse order of the setup: the page lets go of its window, then of
        // the table and then of the site, while all three still exist.
        EXPECT_EQ(page->Deactivate(), S_OK);
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
    }
}

} // namespace StandardGridPageRulesTesting
