// Sample IDs and values typed into the shown table by the keyboard alone: the key opens the cell's
// editor, Enter ends the edit, a refused text keeps the editor with its message.
#include "Testing/Wait.h"
#include "UnknownGridTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using TevGrid::ROWCOL;
using UnknownGridTest::Table;

namespace UnknownGridKeysTesting {

struct Shown : Table {
    Shown()
    {
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control));
    }
    ~Shown() { control->hide(); }

    // Moves to the cell and types the text key by key, then Enter.
    void typeKeys(int row, int col, const QString& text)
    {
        // Not reading: the host opens the rows for typing.
        control->UnknownAutomation().SetInstrumentReadingMember(FALSE);
        control->Grid()->setFocus();
        ASSERT_TRUE(control->Grid()->SetCurrentCellView(ROWCOL(row), ROWCOL(col)));
        QTest::keyClick(control->Grid(), text.at(0).toLatin1());
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        // Tab ends an ID's edit (Enter keeps the sample-ID cell), Enter a number's.
        QTest::keyClick(QApplication::focusWidget(), col == 1 ? Qt::Key_Tab : Qt::Key_Return);
    }
    // Leaves an editor that kept a refused text.
    void escape()
    {
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    int conc() const { return control->Model().GetColumnTblPos(QStringLiteral("Conc")); }
};

TEST(UnknownGridKeys, TypedTextsAreCheckedAndStored)
{
    struct Case {
        const char* column; // null: the sample-ID column
        BOOL autoFill;      // with automatic IDs row 1 starts with the default ID, typed over
        QString text;
        const char* shown; // what the cell shows once the edit ended
        UINT message;      // 0: none; 1: the number cell's own warning
    } cases[] = {
        {nullptr, TRUE, QStringLiteral("abc"), "abc_1", 0},
        {nullptr, TRUE, QStringLiteral("abc_007"), "abc_7", 0},
        {nullptr, FALSE, QStringLiteral("S1"), "S1", 0},
        {"Conc", FALSE, QStringLiteral("12a"), "", 1},
        {"Conc", FALSE, QStringLiteral("1"), "1.000", 0},
        {nullptr, FALSE, QStringLiteral("S-1"), "", 532},
        {nullptr, FALSE, QString(51, u'x'), "", 531},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TevUtil::ScopedRecordingMessages messages;
        Shown t;
        if (c.column) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        } else {
            t->Automation().SetAutoFillSelected(c.autoFill);
        }
        const int row = 1;
        const int col = c.column ? t->Model().GetColumnTblPos(QString::fromLatin1(c.column)) : 1;
        t.typeKeys(row, col, c.text);
        if (c.message == 1) {
            ASSERT_TRUE(Testing::waitFor([&] { return !t->Grid()->WarningText().isEmpty(); }));
            EXPECT_EQ(t->Grid()->WarningText(), QStringLiteral("Invalid float"));
            t.escape();
        } else if (c.message) {
            ASSERT_TRUE(Testing::waitFor([&] { return !messages.ids().isEmpty(); }));
            EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
            t.escape();
        } else {
            ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(row, col) == QLatin1String(c.shown); }));
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        EXPECT_EQ(t.cellAt(row, col), QString::fromLatin1(c.shown));
    }
}

TEST(UnknownGridKeys, TypedChangesReachTheHistory)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.typeKeys(1, t.conc(), QStringLiteral("1"));
    ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(1, t.conc()) == QLatin1String("1.000"); }));
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    t.typeKeys(1, t.conc(), QStringLiteral("2"));
    ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(1, t.conc()) == QLatin1String("2.000"); }));
    t.typeKeys(1, 1, QStringLiteral("S2"));
    ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(1, 1) == QLatin1String("S2"); }));
    QStringList lines;
    for (const auto& args : history)
        lines << args[0].toString();
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("Sample - Modified Row(S1)/Col.(Conc) data [1.000]->[2.000]"),
                           QStringLiteral("Sample - Modified Row [S1]->[S2]")}));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace UnknownGridKeysTesting
