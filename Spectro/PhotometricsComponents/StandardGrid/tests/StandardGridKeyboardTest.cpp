// Typing into the standards table by keyboard alone: a cell typed and closed with Return is stored
// (numbers formatted) and the editor closes; a refused text keeps the editor open with its message.
#include "StandardGridTestSupport.h"

#include "Testing/Wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridKeyboardTesting {

QLineEdit* openEditor(Table& t)
{
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

TEST(StandardGridKeyboard, ATypedCellEnteredWithReturn)
{
    // Return goes to the focused editor, or to the grid when a host hands the grid its keys.
    for (const bool toGrid : {false, true}) {
        SCOPED_TRACE(toGrid ? "Return to the grid" : "Return to the editor");
        struct Case {
            const char* column; // nullptr: the sample ID of the empty row
            const char* typed;
            const char* stored;
            bool editorOpen;
            QList<UINT> messages;
        } cases[] = {
            {"Conc", "2.5", "2.500", false, {}},       {"Conc", "12a", "", true, {509}},
            {"Wgt.Factor", "0.5", "0.500", false, {}}, {"Wgt.Factor", "x", "", true, {509}},
            {nullptr, "Std_9", "Std_9", false, {}},    {nullptr, "A-1", "", true, {530}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            TevUtil::ScopedRecordingMessages messages;
            Table t;
            t.addWavelength(QStringLiteral("A500"));
            PhotoTbl::CTableCalibrationData method;
            method.m_strName = QStringLiteral("A500");
            t->Automation().AddCalcCurveParams(method);
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
            t->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
            auto* grid = t->Grid();
            const int row = c.column ? 1 : 2;
            const int col = c.column ? t->Model().GetColumnTblPos(QLatin1String(c.column)) : 1;
            const QString before = t.cellAt(row, col);
            ASSERT_TRUE(grid->SetCurrentCellView(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col)));
            grid->setFocus();
            // The first key opens the cell's editor, which then has the focus.
            const QString typed = QLatin1String(c.typed);
            QTest::keyClick(grid, typed.at(0).toLatin1());
            QLineEdit* editor = openEditor(t);
            ASSERT_NE(editor, nullptr) << "typing opens the cell's editor";
            QTest::keyClicks(editor, typed.mid(1));
            QTest::keyClick(toGrid ? static_cast<QWidget*>(grid) : editor, Qt::Key_Return);
            // The grid commits (or opens the editor again) once the key is handled.
            ASSERT_TRUE(Testing::waitFor([&] {
                return c.editorOpen ? openEditor(t) != nullptr && !messages.ids().isEmpty()
                                    : openEditor(t) == nullptr;
            }));
            EXPECT_EQ(t.cellAt(row, col), c.editorOpen ? before : QLatin1String(c.stored));
            EXPECT_EQ(openEditor(t) != nullptr, c.editorOpen);
            EXPECT_EQ(messages.ids(), c.messages);
            if (c.editorOpen) {
                ASSERT_NE(openEditor(t), nullptr);
                EXPECT_EQ(openEditor(t)->text(), typed);
                // Escape gives the typing up: the cell stays as it was.
                QTest::keyClick(openEditor(t), Qt::Key_Escape);
                ASSERT_TRUE(Testing::waitFor([&] { return openEditor(t) == nullptr; }));
                EXPECT_EQ(t.cellAt(row, col), before);
            }
        }
    }
}

TEST(StandardGridKeyboard, AnEditedConcentrationSendsTheReadStandardsPointAgain)
{
    struct Case {
        bool read;
        int points;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        PhotoTbl::CTableCalibrationData method;
        method.m_strName = QStringLiteral("A500");
        t->Automation().AddCalcCurveParams(method);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        if (c.read) {
            VARIANT x{}, y{};
            x.vt = y.vt = VT_R8;
            x.dblVal = 500.0;
            y.dblVal = 0.2;
            ASSERT_EQ(t->Automation().AddInstrumentData(QStringLiteral("A500"), QStringLiteral("Std_1"),
                                                        QStringLiteral("S"), x, y, QString(), QString()),
                      0);
        }
        QSignalSpy points(t.control, &PhotoTbl::CPhotoTblCtrl::CalCurveData);
        const int conc = t->Model().GetConcColumnTblPos();
        ASSERT_TRUE(t->Grid()->EditCell(1, TevGrid::ROWCOL(conc), QStringLiteral("2.5")));
        if (!c.read) {
            EXPECT_EQ(t.cellAt(1, conc), QStringLiteral("2.500"));
        }
        ASSERT_EQ(points.count(), c.points);
        if (c.points) {
            EXPECT_EQ(points.at(0).at(0).toInt(), 1);
            EXPECT_EQ(points.at(0).at(1).toString(), QStringLiteral("A500"));
            EXPECT_DOUBLE_EQ(points.at(0).at(2).toDouble(), 0.2);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace StandardGridKeyboardTesting
