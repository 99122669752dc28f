// A standards table closed while a cell is being typed into: the typing is dropped, nothing of it
// reaches the table while it goes, and the table is gone without a message.
#include "StandardGridTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace StandardGrid;
using StandardGridTest::Table;

TEST(StandardGridLifetime, ATableClosedWhileACellIsTypedIntoDropsTheTyping)
{
    struct Case {
        const char* column; // nullptr: the sample ID of the empty row
        const char* typed;
    } cases[] = {
        {"Conc", "2.5"}, {"Conc", "12a"}, {"Wgt.Factor", "0.5"}, {nullptr, "Std_9"}, {nullptr, "A-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        auto t = std::make_unique<Table>();
        t->addWavelength(QStringLiteral("A500"));
        PhotoTbl::CTableCalibrationData method;
        method.m_strName = QStringLiteral("A500");
        (*t)->Automation().AddCalcCurveParams(method);
        ASSERT_EQ((*t)->Automation().AddRow(QStringLiteral("Std_1")), 0);
        (*t)->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t->control));
        auto* grid = (*t)->Grid();
        const int row = c.column ? 1 : 2;
        const int col = c.column ? (*t)->Model().GetColumnTblPos(QLatin1String(c.column)) : 1;
        ASSERT_TRUE(grid->SetCurrentCellView(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col)));
        grid->setFocus();
        const QString typed = QLatin1String(c.typed);
        QTest::keyClick(grid, typed.at(0).toLatin1());
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_FALSE(editor.isNull()) << "typing opens the cell's editor";
        QTest::keyClicks(editor, typed.mid(1));

        QSignalSpy modified(t->control, &PhotoTbl::CPhotoTblCtrl::ModifiedTable);
        QSignalSpy history(t->control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);
        t.reset();
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(modified.count(), 0);
        EXPECT_EQ(history.count(), 0);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}
