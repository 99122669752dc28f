// The weight-factor page and the columns and rows pages on a standards table: the factor it
// shows and writes, when its edit is closed, its help topics, keyboard use and screenshots.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridPages.h"
#include "Common/TevUI/Help.h"
#include "StandardGridTestSupport.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridPagesTesting {

using StandardGridTest::number;

using Factor = Testing::PageHost<CFactorPropPage>;
using Id = CFactorPropPage::ControlId;

// Each test builds its own table and then hosts a page on that table's control, so nothing carries
// over from one test to the next. Values go in through the table's automation objects and are
// checked on the page, or are changed on the page and checked on the table after Apply. The host
// is declared after the table, so it is destroyed first.
class StandardGridPages : public Testing::TempEnvTest {};

// Gives null when the control is not a line edit; the first test asserts on that before it uses
// the result.
QLineEdit* factorEdit(const Factor& f)
{
    return qobject_cast<QLineEdit*>(f.page->Control(Id::IDC_FACTOR));
}

void keep(QWidget* page, const char* name)
{
    // Without the environment variable nothing is written. The results of making the folder and
    // saving are not checked, so a picture that can't be written fails no test.
    if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(where));
        page->grab().save(QDir(QString::fromLocal8Bit(where)).filePath(QLatin1String(name)));
    }
}

TEST_F(StandardGridPages, FactorPageShowsAndWritesTheInitialFactor)
{
    // Made before the table and the page, so the check at the end also covers messages raised
    // while they are built.
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t->OwnAutomation().SetInitialFactorValue(2.0);
    Factor f(t.control);
    EXPECT_EQ(f.page->windowTitle(), QStringLiteral("Weight Factor"));
    QLineEdit* edit = factorEdit(f);
    ASSERT_NE(edit, nullptr);
    // Compared as a number, so the count of decimals shown doesn't matter.
    EXPECT_EQ(edit->text().toDouble(), 2.0);
    keep(f.page, "standardgrid-factor-page.png");

    // By keyboard: the label's mnemonic reaches the edit, a new value is typed and applied.
    QTest::keyClick(f.page, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
    // With the old text selected, the typed 1.5 replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1.5"));
    EXPECT_EQ(f.ref->Apply(), S_OK);
    EXPECT_EQ(t->OwnAutomation().GetInitialFactorValue(), 1.5);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StandardGridPages, AFactorOfZeroOrBelowIsRefused)
{
    // Zero is the limit itself and -1 lies below it. Table, page and recorder are new for each
    // value, so the one message expected belongs to that value alone.
    for (const char* typed : {"0", "-1"}) {
        SCOPED_TRACE(typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t->OwnAutomation().SetInitialFactorValue(2.0);
        Factor f(t.control);
        factorEdit(f)->setText(QLatin1String(typed));
        // QLineEdit::setText does not emit textEdited as typing does, so the page is marked as
        // changed by hand before the apply.
        f.page->SetModified();
        EXPECT_NE(f.ref->Apply(), S_OK);
        EXPECT_EQ(t->OwnAutomation().GetInitialFactorValue(), 2.0);
        EXPECT_EQ(messages.messages().size(), 1);
    }
}

TEST_F(StandardGridPages, FactorEditClosedWhileReadingOpenAfterReload)
{
    Table t;
    Factor f(t.control);
    EXPECT_TRUE(factorEdit(f)->isEnabled());
    // The page is already open here and the test itself asks for no reload, so the edit can close
    // only if the change on the table reaches the page. The edit is looked up again for each
    // check, so no pointer is held across a reload.
    t->OwnAutomation().SetInstrumentReadingMember(TRUE);
    EXPECT_FALSE(factorEdit(f)->isEnabled()) << "the table's notice reloads the page";
    t->OwnAutomation().SetInstrumentReadingMember(FALSE);
    EXPECT_TRUE(factorEdit(f)->isEnabled());
}

TEST_F(StandardGridPages, HelpOfTheFactorPage)
{
    Table t;
    Factor f(t.control);
    TevUI::RecordingHelpHandler help;
    const struct {
        int id;
        bool f1;
        UINT command;
        DWORD topic;
    } cases[] = {
        {Id::IDC_FACTOR, true, HELP_WM_HELP, CFactorPropPage::kFactorHelp},
        {Id::IDC_FACTOR, false, HELP_CONTEXTMENU, CFactorPropPage::kFactorHelp},
        {Id::IDC_FACTOR_LABEL, false, HELP_CONTEXTMENU, CFactorPropPage::kFactorLabelHelp},
    };
    for (const auto& c : cases) {
        // Calls from the case before are dropped, so the size check below counts this case only.
        help.clear();
        QWidget* control = f.page->Control(c.id);
        ASSERT_NE(control, nullptr);
        if (c.f1) {
            control->setFocus();
            QTest::keyClick(control, Qt::Key_F1);
        } else {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2),
                                   control->mapToGlobal(QPoint(2, 2)));
            // sendEvent delivers the event before it returns, so the help call is already recorded
            // when it is checked.
            QApplication::sendEvent(control, &menu);
        }
        // An assert, because the at(0) calls below need an entry to read.
        ASSERT_EQ(help.calls().size(), 1) << c.id;
        EXPECT_EQ(help.calls().at(0).command, c.command);
        EXPECT_EQ(help.calls().at(0).controlId, DWORD(c.id));
        EXPECT_EQ(help.calls().at(0).helpId, c.topic);
    }
}

TEST_F(StandardGridPages, ColumnsAndRowsPagesOfTheStandardsTable)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    Testing::PageHost<CStdViewColsPropPage> columns(t.control);
    EXPECT_EQ(columns.page->GetPageClassID(), CLSID_StdViewColsPropPage);
    EXPECT_EQ(columns.page->windowTitle(), QStringLiteral("Columns"));
    keep(columns.page, "standardgrid-columns-page.png");
    // The columns page is still open, so two pages are hosted on the same control at once.
    Testing::PageHost<CStdViewRowsPropPage> rows(t.control);
    EXPECT_EQ(rows.page->GetPageClassID(), CLSID_StdViewRowsPropPage);
    EXPECT_EQ(rows.page->windowTitle(), QStringLiteral("Rows"));
    keep(rows.page, "standardgrid-rows-page.png");
}

using General = Testing::PageHost<CStandardGridPropPage>;
using GeneralId = CStandardGridPropPage::ControlId;

TEST_F(StandardGridPages, GeneralPageShowsTheTablesSettings)
{
    Table t;
    t->OwnAutomation().SetRepeatCount(3);
    // The value matches the list index: 1 shows entry 1, and one Down followed by Apply writes 2.
    t->TitledAutomation().SetStandardDistribution(1);
    General g(t.control);
    EXPECT_EQ(g.page->windowTitle(), QStringLiteral("General"));
    // The match is exact, so the trailing spaces are part of the expected text.
    EXPECT_EQ(qobject_cast<QLabel*>(g.page->Control(GeneralId::IDC_DATA_ACQUIRED))->text(),
              QStringLiteral("Instrument     "));
    EXPECT_EQ(qobject_cast<QLabel*>(g.page->Control(GeneralId::IDC_REPEAT_COUNT))->text(),
              QStringLiteral("3"));
    auto* statistics = qobject_cast<QComboBox*>(g.page->Control(GeneralId::IDC_STATISTICS));
    ASSERT_NE(statistics, nullptr);
    // isHidden tells whether the list itself was hidden, whatever the state of its parent window.
    EXPECT_FALSE(statistics->isHidden());
    EXPECT_EQ(statistics->currentIndex(), 1);
    EXPECT_TRUE(statistics->isEnabled());
    keep(g.page, "standardgrid-general-page.png");

    // By keyboard: Alt+I reaches the statistics list, Down picks SEM, the apply writes it.
    QTest::keyClick(g.page, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(statistics->hasFocus());
    QTest::keyClick(statistics, Qt::Key_Down);
    g.page->SetModified();
    EXPECT_EQ(g.ref->Apply(), S_OK);
    EXPECT_EQ(t->TitledAutomation().GetStandardDistribution(), 2);
}

TEST_F(StandardGridPages, StatisticsStayClosedAfterTheFirstMeasurement)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    t->Automation().AddInstrumentData(QStringLiteral("A500"), QStringLiteral("Std_1"), QStringLiteral("S"),
                                      number(500.0), number(0.2), QStringLiteral("10:00:00"),
                                      QStringLiteral("2026-12-14"));
    // The list is expected to close because of measured data, so the test stops here if the
    // reading was not taken.
    ASSERT_TRUE(t->Automation().HaveMeasuredData());
    // The same count as in the general page test, where the list is open, so the repeat count is
    // not what closes it here.
    t->OwnAutomation().SetRepeatCount(3);
    General g(t.control);
    auto* statistics = qobject_cast<QComboBox*>(g.page->Control(GeneralId::IDC_STATISTICS));
    EXPECT_FALSE(statistics->isEnabled());
    t->OwnAutomation().SetUpdateStdPage(TRUE);
    EXPECT_FALSE(statistics->isEnabled()) << "after a reload too";
}

TEST_F(StandardGridPages, GeneralPageAsksForNoHelp)
{
    Table t;
    General g(t.control);
    TevUI::RecordingHelpHandler help;
    QWidget* step = g.page->Control(GeneralId::IDC_SAMPLE_ID);
    step->setFocus();
    // The same key on the factor edit records one call, so an empty list here means that this page
    // asked for none.
    QTest::keyClick(step, Qt::Key_F1);
    EXPECT_TRUE(help.calls().isEmpty());
}

} // namespace StandardGridPagesTesting
