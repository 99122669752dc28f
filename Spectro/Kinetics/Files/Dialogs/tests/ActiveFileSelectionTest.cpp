// The choice of the active kind of data, by keyboard: the rows the document's managers give, OK
// only on a row with an active data set, and the place the dialog keeps.
#include "Spectro/Kinetics/Files/Dialogs/ActiveFileSelection.h"

#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

using namespace KineticsDocTesting;
using Kinetics::CActiveFileSelection;

namespace {

// Shows the dialog, waits until it is active and lets its queued placement run.
void open(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void setDocument(CActiveFileSelection& dialog, CKineticsDoc* doc)
{
    CBaseFileManager* const managers[] = {doc->GetFileManager(0), doc->GetFileManager(1),
                                          doc->GetFileManager(2), doc->GetFileManager(3)};
    dialog.SetManagers(managers);
}

QStringList column(QTreeWidget* list, int index)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(index);
    return out;
}

} // namespace

class ActiveFileSelectionTest : public KineticsDocFixture {
protected:
    // The layout key's value, or -1 when it is missing.
    static int placementValue(int value)
    {
        int out = -1;
        return CKineModuleRegKey().GetInt(SectionActiveFileLayout, value, out, -1) ? out : -1;
    }
};

// Without any active data set every row says so and OK keeps the dialog open with a message,
// whichever row is chosen; Escape cancels.
TEST_F(ActiveFileSelectionTest, WithoutActiveDataOkAsksForSome)
{
    CKineticsDoc* doc = newDocument();
    CActiveFileSelection dialog;
    setDocument(dialog, doc);
    open(dialog);
    QTreeWidget* list = dialog.list();
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("Time course"), QStringLiteral("Michaelis Menten"),
                                            QStringLiteral("Inhibitor"), QStringLiteral("Hill")}));
    EXPECT_EQ(column(list, 1), QStringList(4, QStringLiteral("No Active File.")));
    EXPECT_TRUE(list->hasFocus());
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        messages.clear();
        QTest::keyClick(list, row == 0 ? Qt::Key_Home : Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Please select some active data!"));
        EXPECT_FALSE(dialog.hasEnded());
    }
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(dialog.m_nSelected, -1);
}

// A row with an active data set shows its file and ends the dialog with OK; a row without one
// does not.
TEST_F(ActiveFileSelectionTest, OkTakesARowWithActiveData)
{
    CKineticsDoc* doc = newDocument();
    const QString run = at(QStringLiteral("run.kin"));
    addCourse(doc, run, QStringLiteral("S"), QStringLiteral("A"));
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(run + QStringLiteral("?S|A")));
    const struct {
        int downs;
        bool ends;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downs);
        CActiveFileSelection dialog;
        setDocument(dialog, doc);
        open(dialog);
        QTreeWidget* list = dialog.list();
        EXPECT_EQ(column(list, 1),
                  (QStringList{run, QStringLiteral("No Active File."), QStringLiteral("No Active File."),
                               QStringLiteral("No Active File.")}));
        messages.clear();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // Tab to OK, Space presses it.
        QTest::keyClick(list, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(dialog.hasEnded(), c.ends);
        EXPECT_EQ(messages.messages().size(), c.ends ? 0 : 1);
        if (c.ends) {
            EXPECT_EQ(dialog.result(), IDOK);
            EXPECT_EQ(dialog.m_nSelected, 0);
        }
    }
}

TEST_F(ActiveFileSelectionTest, ThePlaceIsKeptForTheNextDialog)
{
    CKineticsDoc* doc = newDocument();
    QRect kept;
    {
        CActiveFileSelection dialog;
        setDocument(dialog, doc);
        open(dialog);
        dialog.setGeometry(
            QRect(dialog.geometry().topLeft() + QPoint(30, 20), dialog.size() + QSize(120, 90)));
        QCoreApplication::processEvents();
        kept = dialog.geometry();
        QTest::keyClick(dialog.list(), Qt::Key_Escape);
        ASSERT_TRUE(dialog.hasEnded());
    }
    EXPECT_EQ(placementValue(ValueLeft), kept.left());
    EXPECT_EQ(placementValue(ValueTop), kept.top());
    EXPECT_EQ(placementValue(ValueRight), kept.left() + kept.width());
    EXPECT_EQ(placementValue(ValueBottom), kept.top() + kept.height());
    CActiveFileSelection again;
    setDocument(again, doc);
    open(again);
    EXPECT_EQ(again.geometry(), kept);
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        again.grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") + QStringLiteral("/active-file.png"));
}
