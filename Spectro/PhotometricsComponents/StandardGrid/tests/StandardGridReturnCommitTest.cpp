// Return on an open cell editor stores the typing once: one history line, one event, and no
// complaint from the view about an editor it no longer has.
#include "StandardGridTestSupport.h"

#include "Testing/QtWarnings.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using StandardGridTest::Table;

namespace StandardGridReturnCommitTesting {

// Types into a cell as a user does, presses Return and checks that the text is stored with one
// history line, one weight factor event where that column is edited, and no Qt warning. Each cell
// is tried with Return sent to the editor and to the grid, because either widget may receive the
// key. The spies and the warning recorder start only after the table is set up and shown, so that
// they see the typing alone.
TEST(StandardGridReturnCommit, ReturnStoresTheTypedCellOnce)
{
    struct Case {
        const char* column;
        const char* typed;
        const char* stored;
    } cases[] = {{"Conc", "2.5", "2.500"}, {"Wgt.Factor", "0.5", "0.500"}, {nullptr, "Abc", "Abc"}};
    for (const bool toGrid : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) +
                         (toGrid ? " (Return to the grid)" : " (Return to the editor)"));
            TevUtil::ScopedRecordingMessages messages;
            Table t;
            t.addWavelength(QStringLiteral("A500"));
            PhotoTbl::CTableCalibrationData method;
            method.m_strName = QStringLiteral("A500");
            t->Automation().AddCalcCurveParams(method);
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
            // A case without a column name edits the sample ID, which stands in column 1.
            const int col = c.column ? t->Model().GetColumnTblPos(QLatin1String(c.column)) : 1;
            if (c.column) {
                // Gives the cell a value first, so the typing replaces something. It happens
                // before the spies exist and so adds nothing to their counts.
                ASSERT_TRUE(t->Grid()->EditCell(1, TevGrid::ROWCOL(col), QStringLiteral("1")));
            }
            t->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
            QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);
            QSignalSpy factors(t.control, &PhotoTbl::CPhotoTblCtrl::ModifiedWgtFactor);

            Testing::ScopedQtWarnings warnings;
            auto* grid = t->Grid();
            ASSERT_TRUE(grid->SetCurrentCellView(1, TevGrid::ROWCOL(col)));
            grid->setFocus();
            const QString typed = QLatin1String(c.typed);
            // The first key goes to the grid and opens the editor; the rest must go to the editor,
            // which by then has the focus. For 2.5 that is "2" and then ".5".
            QTest::keyClick(grid, typed.at(0).toLatin1());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, typed.mid(1));
            QTest::keyClick(toGrid ? static_cast<QWidget*>(grid) : editor, Qt::Key_Return);
            // Waits for both the closed editor and the stored text, since either alone could be
            // seen while the commit is still under way.
            ASSERT_TRUE(Testing::waitFor([&] {
                return !qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
                       t.cellAt(1, col) == QLatin1String(c.stored);
            }));
            // What the key left queued runs before the warnings are looked at.
            QCoreApplication::sendPostedEvents();

            EXPECT_EQ(warnings.warnings().join(QLatin1Char('\n')).toStdString(), "");
            ASSERT_EQ(history.count(), 1);
            EXPECT_TRUE(history.at(0).at(0).toString().contains(QLatin1String(c.stored)))
                << history.at(0).at(0).toString().toStdString();
            // Only an edit of the weight factor fires this event, and then just once.
            EXPECT_EQ(factors.count(),
                      c.column && QLatin1String(c.column) == QLatin1String("Wgt.Factor") ? 1 : 0);
            EXPECT_TRUE(messages.ids().isEmpty());
        }
    }
}

} // namespace StandardGridReturnCommitTesting
