// Return on an open cell editor stores the typing once: one history line and no complaint from
// the view about an editor it no longer has.
#include "Spectro/PhotometricsComponents/UnknownGrid/tests/UnknownGridTestSupport.h"

#include "Testing/QtWarnings.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace UnknownGridReturnCommitTesting {

TEST(UnknownGridReturnCommit, AValueEnteredWithReturnIsStoredOnce)
{
    for (const bool toGrid : {false, true}) {
        SCOPED_TRACE(toGrid ? "Return to the grid" : "Return to the editor");
        TevUtil::ScopedRecordingMessages messages;
        UnknownGridTest::Table t;
        ASSERT_EQ(t->AddRow(QStringLiteral("S1")), 0);
        // Not reading: the host opens the rows for typing.
        t->SetInstrumentReadingMember(FALSE);
        const int col = t->GetColumnTblPos(QStringLiteral("Conc"));
        ASSERT_TRUE(t->Grid()->EditCell(1, TevGrid::ROWCOL(col), QStringLiteral("1")));
        t->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
        QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);

        Testing::ScopedQtWarnings warnings;
        auto* grid = t->Grid();
        ASSERT_TRUE(grid->SetCurrentCellView(1, TevGrid::ROWCOL(col)));
        grid->setFocus();
        QTest::keyClick(grid, '2');
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral(".5"));
        QTest::keyClick(toGrid ? static_cast<QWidget*>(grid) : editor, Qt::Key_Return);
        ASSERT_TRUE(Testing::waitFor([&] {
            return !qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
                   t.cellAt(1, col) == QLatin1String("2.500");
        }));
        // What the key left queued runs before the warnings are looked at.
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(warnings.warnings().join(QLatin1Char('\n')).toStdString(), "");
        ASSERT_EQ(history.count(), 1);
        EXPECT_TRUE(history.at(0).at(0).toString().contains(QStringLiteral("2.500")))
            << history.at(0).at(0).toString().toStdString();
        EXPECT_TRUE(messages.ids().isEmpty());
    }
}

} // namespace UnknownGridReturnCommitTesting
