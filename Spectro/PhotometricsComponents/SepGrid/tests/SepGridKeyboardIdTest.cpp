// Renaming an automatically filled sample by the keyboard alone, also after a refused name.
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace SepGrid;
using namespace SepGridTest;
using TevGrid::ROWCOL;

namespace SepGridKeyboardIdTesting {

// Returns null when the focus is on anything but a line edit, the grid itself included, so the
// same call serves as the condition to wait for and as the way to reach the open editor.
QLineEdit* focusedEditor()
{
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

TEST(SepGridKeyboardIds, AnAutomaticIdIsRenamedByTypingOverIt)
{
    // Each name typed is one letter, and the table adds the number: T ends as T_1. V would become
    // V_1, which the row added below already has, so it is refused and a second try with T
    // follows.
    struct Case {
        const char* what;
        QString first;   // typed first, Tab ending it
        UINT refusal;    // its message, 0 when taken
        QString renamed; // row 1's ID at the end
    } cases[] = {
        {"a free name", QStringLiteral("T"), 0, QStringLiteral("T_1")},
        {"a used name, then a free one in the editor that opens again", QStringLiteral("V"),
         IDS_SEP_ID_IN_USE, QStringLiteral("T_1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        ASSERT_EQ(r.t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        ASSERT_EQ(r.t->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()), 1);
        r.t->SetSepSamplesCnt(3);
        r.t->SepAutomation().SetDefaultSampleIDName(QStringLiteral("S"));
        r.t->Automation().SetAutoFillSelected(TRUE);
        // The added row does not stay first: S_1 is filled into row 1 and V_1 is found in row 2 at
        // the end.
        ASSERT_EQ(r.t->Automation().AddRow(QStringLiteral("V_1")), 0);
        ASSERT_EQ(r.t->View().SampleIdAtRow(1), QStringLiteral("S_1")) << "row 1 is filled automatically";
        r.t->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r.t.control));
        r.t->Grid()->setFocus();
        ASSERT_TRUE(r.t->Grid()->SetCurrentCellView(1, 1));
        // The key goes to the grid, not to an editor. It both opens the editor and becomes its
        // first character, so a longer first name would need its remaining letters sent to the
        // editor.
        QTest::keyClick(r.t->Grid(), c.first.at(0).toLatin1());
        ASSERT_TRUE(Testing::waitFor([] { return focusedEditor() != nullptr; })) << "typing opens the editor";
        QTest::keyClick(focusedEditor(), Qt::Key_Tab);
        if (c.refusal) {
            EXPECT_EQ(r.messages.ids(), QList<UINT>{c.refusal});
            // The refused name comes back in an editor of the same cell; the user types over it.
            ASSERT_TRUE(Testing::waitFor([] { return focusedEditor() != nullptr; }));
            // The editor holds the letter as typed, V, and not the numbered V_1 that caused the
            // refusal.
            EXPECT_EQ(focusedEditor()->text(), c.first);
            // Without the selection the T would join the V still in the editor instead of
            // replacing it.
            focusedEditor()->selectAll();
            QTest::keyClicks(focusedEditor(), QStringLiteral("T"));
            QTest::keyClick(focusedEditor(), Qt::Key_Tab);
        } else {
            EXPECT_TRUE(r.messages.messages().isEmpty());
        }
        EXPECT_EQ(r.t->View().SampleIdAtRow(1), c.renamed);
        EXPECT_EQ(r.t->Model().GetRowPosBySampleIdName(c.renamed), 1);
        // Sample rows count from 1, so a position below 1 means that no row answers to the old ID
        // any more.
        EXPECT_LT(r.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
        EXPECT_EQ(r.t->Model().GetRowPosBySampleIdName(QStringLiteral("V_1")), 2);
        r.t->hide();
    }
}

} // namespace SepGridKeyboardIdTesting
