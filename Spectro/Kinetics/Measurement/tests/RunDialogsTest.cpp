/*
 * Drives the delay wizard and the record-event dialog with real key presses and checks what they
 * record. Both take the time from a clock that the test supplies, so each expected delay or event
 * time is a fixed number and the tests wait for no real seconds. The clock has to be set before
 * the first press or the opening that reads it. Each test ends with a second dialog that is
 * cancelled and must hold nothing.
 */
#include "Spectro/Kinetics/Measurement/DelayWizard.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Measurement/RecordEventDlg.h"
#include "Spectro/Kinetics/Measurement/tests/MeasureTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace KineMeasureTests {
namespace {

using TevUtil::CIntlDateTime;

// The list's rows as texts, cells joined by blanks.
QStringList rows(QTreeWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        // Empty cells are skipped, so a half-filled last row gives "3 0" without trailing blanks.
        for (int c = 0; c < list->columnCount(); ++c)
            if (!list->topLevelItem(r)->text(c).isEmpty())
                cells << list->topLevelItem(r)->text(c);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// A cell's delay is the last press minus its own press. Presses at 0, 7 and 15 seconds give 15 - 0
// = 15, 15 - 7 = 8 and 15 - 15 = 0. The list puts two cells in a row as number and delay, hence "1
// 15 2 8" and then "3 0".
TEST_F(MeasureTest, TheDelayWizardGivesEachCellItsTimeToTheLastStart)
{
    struct Case {
        const char* name;
        std::vector<int> seconds; // the presses, seconds after 10:00:00
        std::vector<double> delays;
        QStringList rows;
    };
    const Case cases[] = {
        {"three cells", {0, 7, 15}, {15, 8, 0}, {QStringLiteral("1 15 2 8"), QStringLiteral("3 0")}},
        {"one cell", {4}, {0}, {QStringLiteral("1 0")}},
    };
    for (const Case& c : cases) {
        const int cells = int(c.seconds.size());
        CDelayWizard wizard(cells);
        size_t press = 0;
        // Each reading uses up one entry of c.seconds, so the wizard may read the clock once per
        // press and not while it opens. An extra reading would shift the delays and run past the
        // end of the vector.
        wizard.SetClock([&] { return CIntlDateTime(2026, 12, 16, 10, 0, c.seconds[press++]); });
        ASSERT_TRUE(wizard.InitDialog()) << c.name;
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Delay Time Wizard")) << c.name;
        // Covers the cells before the last. With one cell the loop is skipped and the wizard must
        // open in its final state.
        for (int i = 0; i + 1 < cells; ++i) {
            EXPECT_TRUE(wizard.nextButton()->isEnabled()) << c.name << i;
            EXPECT_FALSE(wizard.finishButton()->isEnabled()) << c.name << i;
            EXPECT_TRUE(wizard.warning()->text().isEmpty()) << c.name << i;
            EXPECT_EQ(
                wizard.instruction()->text(),
                QStringLiteral("Start reaction for cell  %1 and press Next  or Finish button.").arg(i + 1))
                << c.name;
            QTest::keyClick(wizard.nextButton(), Qt::Key_Space);
        }
        // The last cell: Finish and the warning.
        EXPECT_FALSE(wizard.nextButton()->isEnabled()) << c.name;
        EXPECT_TRUE(wizard.finishButton()->isEnabled()) << c.name;
        EXPECT_EQ(wizard.warning()->text(),
                  QStringLiteral("Close compartment door before start data acquisition."))
            << c.name;
        // One case is enough for the picture. The window has to be shown here, because isVisible()
        // is false for a child of a hidden window.
        if (cells == 3) {
            wizard.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
            auto* picture = qobject_cast<QLabel*>(TevUtil::FindControl(&wizard, CDelayWizard::IDC_PICTURE));
            ASSERT_NE(picture, nullptr);
            EXPECT_FALSE(picture->pixmap().isNull());
            EXPECT_TRUE(picture->isVisible());
            KineMethodTests::saveShot(&wizard, "delay-wizard");
        }
        QTest::keyClick(wizard.finishButton(), Qt::Key_Space);
        EXPECT_EQ(wizard.result(), IDOK) << c.name;
        for (int i = 0; i < cells; ++i) {
            double delay = -1;
            EXPECT_TRUE(wizard.GetDelay(i, &delay)) << c.name << i;
            EXPECT_DOUBLE_EQ(delay, c.delays[size_t(i)]) << c.name << i;
        }
        // The index one past the last cell must be refused and the output left alone; -1 shows
        // that, as no delay here is negative.
        double untouched = -1;
        EXPECT_FALSE(wizard.GetDelay(cells, &untouched)) << c.name;
        EXPECT_EQ(untouched, -1) << c.name;
        EXPECT_EQ(rows(wizard.list()), c.rows) << c.name;
    }
    // Cancel records nothing.
    CDelayWizard cancelled(2);
    ASSERT_TRUE(cancelled.InitDialog());
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), IDCANCEL);
    double delay = -1;
    EXPECT_FALSE(cancelled.GetDelay(0, &delay));
    EXPECT_EQ(cancelled.GetRecordedCount(), 0);
}

// The opening gives the event its start and OK gives it its end. The new event goes behind those
// already held, so its index is c.held and its displayed number c.held + 1.
TEST_F(MeasureTest, TheRecordEventDialogAddsOneEventFromItsOpeningToItsOk)
{
    struct Case {
        const char* name;
        int held; // events in the run's list before
        QString typed;
    };
    const Case cases[] = {
        {"the first event", 0, QStringLiteral("Substrate added")},
        {"an empty description", 1, QString()},
    };
    for (const Case& c : cases) {
        CRecordEvent dialog;
        // Filled before the dialog is shown, because the opening has to list the held events and
        // number the new one after them.
        for (int i = 0; i < c.held; ++i)
            dialog.m_events.AddEvent(CIntlDateTime(2026, 12, 16, 9, 0, 0),
                                     CIntlDateTime(2026, 12, 16, 9, 1, 30),
                                     QStringLiteral("Start data acquisition."));
        // The first reading returns second 0 and the second returns 10. The checks on start and
        // end therefore also prove that nothing else reads the clock in between.
        int tick = 0;
        dialog.SetClock([&] { return CIntlDateTime(2026, 12, 16, 10, 0, 10 * tick++); });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << c.name;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Record Event")) << c.name;
        EXPECT_EQ(dialog.numberText()->text(), QStringLiteral("Event %1").arg(c.held + 1)) << c.name;
        EXPECT_EQ(dialog.list()->topLevelItemCount(), c.held) << c.name;
        if (c.held) {
            // Column 2 holds the duration: 9:00:00 to 9:01:30 is 00:01:30.
            EXPECT_EQ(dialog.list()->topLevelItem(0)->text(2), QStringLiteral("00:01:30")) << c.name;
            KineMethodTests::saveShot(&dialog, "record-event");
        }
        QTest::keyClicks(dialog.descriptionEdit(), c.typed);
        // Return in the edit must act as OK, even when nothing was typed.
        QTest::keyClick(dialog.descriptionEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), IDOK) << c.name;
        ASSERT_EQ(dialog.m_events.GetCount(), c.held + 1) << c.name;
        CIntlDateTime start, end;
        QString text;
        ASSERT_TRUE(dialog.m_events.GetEvent(c.held, start, end, text));
        EXPECT_EQ(text, c.typed) << c.name;
        EXPECT_EQ(start.GetSecond(), 0) << c.name;
        EXPECT_EQ(end.GetSecond(), 10) << c.name;
    }
    // Cancel leaves the list as it was.
    CRecordEvent cancelled;
    cancelled.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cancelled));
    QTest::keyClicks(cancelled.descriptionEdit(), QStringLiteral("x"));
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), IDCANCEL);
    EXPECT_EQ(cancelled.m_events.GetCount(), 0);
}

} // namespace
} // namespace KineMeasureTests
