// The activity data choice: the label by kind, OK by what is selected, the concentration check,
// the method page's fill order, AddParagraph only while it runs, a throwing caller, and keys.
#include "Spectro/KineticsComponents/KineDialogs/tests/KineDialogsTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Report/MethodView/MethodTextCtrl.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/SelectActivityData.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>

namespace SelectActivityDataTesting {
namespace {

using namespace KuiTests;
using namespace KineDialogs;

// The time-course manager as the dialog asks it.
class ActivitySource : public RecordingTreeSource, public CKuiSelectActivityDataCB {
public:
    // The activity page's fill writes straight into the edit it is handed and never refuses, so
    // what the tests see refused or asked again comes from the three method fills alone.
    bool FillActivityInfo(const QString& dataset, QTextEdit* edit) override
    {
        log.append(QStringLiteral("FillActivityInfo ") + dataset);
        edit->setPlainText(QStringLiteral("Activity of ") + dataset);
        return true;
    }
    bool FillMethodByUnknown(const QString& dataset, IUnknown* view) override
    {
        log.append(QStringLiteral("FillMethodByUnknown ") + dataset);
        // A null view refuses even with the flag set, so a case that expects this fill to succeed
        // also proves that a view was passed. The window fill treats its wrapper the same way.
        return view && byUnknown;
    }
    bool FillMethodByWindow(const QString& dataset, QWidget* wrapper) override
    {
        log.append(QStringLiteral("FillMethodByWindow ") + dataset);
        return wrapper && byWindow;
    }
    bool FillMethodByDialog(const QString& dataset, CKuiSelectActivityData* dialog) override
    {
        log.append(QStringLiteral("FillMethodByDialog ") + dataset);
        // Runs inside the dialog's own fill, after the call is logged: the one place from which a
        // test can call back into the running dialog or throw through it.
        if (onDialogFill)
            onDialogFill(dialog);
        return byDialog;
    }
    // The fill calls (not the tree's questions).
    QStringList fills() const { return log.filter(QStringLiteral("Fill")); }

    // With all three left false each method fill refuses, so the dialog goes through the whole
    // chain and the method page ends up with nothing.
    bool byDialog = false, byWindow = false, byUnknown = false;
    std::function<void(CKuiSelectActivityData*)> onDialogFill;
};

const QString kFile = QStringLiteral("/d/run.tmc");
// A data set's name is the file's path, then "?S|", then the set's own name. The tests also use
// the shorter prefixes, the path alone and the path with "?S", as names that are not data sets.
const QString kDataSet = QStringLiteral("/d/run.tmc?S|one");

class SelectActivityDataTest : public KuiTest {
protected:
    // Runs the dialog; drive gets it once it shows.
    int run(CKuiSelectActivityData& object, std::function<void(CKuiSelectActivityDataDlg&)> drive)
    {
        // Queued before DoModal because that call blocks; the timer fires once the modal event
        // loop turns, when runningDialog() is already set. The drive function has to end the
        // dialog by a button or EndDialog, or DoModal doesn't return. A failed ASSERT here leaves
        // just the lambda, with the dialog still open.
        QTimer::singleShot(0, [&object, drive] {
            ASSERT_NE(object.runningDialog(), nullptr);
            drive(*object.runningDialog());
        });
        return object.DoModal();
    }
    void selectByKeys(CKuiSelectActivityDataDlg& dialog, std::initializer_list<Qt::Key> keys)
    {
        // The tree is reached through the control window inside its wrapper, since the keys must
        // go to the real QTreeWidget. The ASSERTs return from this helper alone; the calling test
        // goes on.
        auto* control = qobject_cast<DataNav::CDataNavCtrl*>(dialog.tree()->GetControlWindow());
        ASSERT_NE(control, nullptr);
        QTreeWidget* tree = control->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        tree->setFocus();
        for (Qt::Key key : keys)
            QTest::keyClick(tree, key);
    }
};

TEST_F(SelectActivityDataTest, TheLabelNamesTheSubstrateOrTheInhibitor)
{
    for (const bool inhibitor : {false, true}) {
        ActivitySource source;
        CKuiSelectActivityData object(source, inhibitor);
        // Copied out while the dialog runs and compared after DoModal has returned, when the label
        // widget can no longer be relied on.
        QString label;
        EXPECT_EQ(run(object,
                      [&](CKuiSelectActivityDataDlg& dialog) {
                          label = dialog.concentrationLabel()->text();
                          EXPECT_EQ(TevUtil::ControlId(dialog.concentrationLabel()), IDC_ACTIVITY_LABEL);
                          EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择活度数据集"));
                          saveShot(&dialog, inhibitor ? QStringLiteral("select-activity-inhibitor")
                                                      : QStringLiteral("select-activity"));
                          dialog.EndDialog(IDCANCEL);
                      }),
                  IDCANCEL);
        EXPECT_EQ(label,
                  inhibitor ? QStringLiteral("抑制剂的浓度(&C):") : QStringLiteral("酶作用物浓度(&C):"));
    }
}

TEST_F(SelectActivityDataTest, OkFollowsTheSelectionAndWithoutOneGivesAnEmptyName)
{
    ActivitySource source;
    source.names = {kDataSet};
    CKuiSelectActivityData object(source, false);
    EXPECT_EQ(run(object,
                  [&](CKuiSelectActivityDataDlg& dialog) {
                      // OK starts enabled and is only decided once something is selected; the
                      // second half of this test depends on that to confirm without a choice.
                      EXPECT_TRUE(dialog.okButton()->isEnabled()) << "enabled before any choice";
                      EXPECT_EQ(NameEnumerator::alive(), 0) << "the enumerator is released";
                      // The steps run on one dialog, so each starts from the state the last one
                      // left. The final return to the file shows that OK is switched off again
                      // after a data set had enabled it.
                      const struct {
                          QString name;
                          bool ok;
                      } steps[] = {{kFile, false},
                                   {kFile + QStringLiteral("?S"), false},
                                   {kDataSet, true},
                                   {kFile, false}};
                      for (const auto& s : steps) {
                          dialog.OnItemSelectedEx(s.name);
                          EXPECT_EQ(dialog.okButton()->isEnabled(), s.ok) << s.name.toStdString();
                      }
                      dialog.EndDialog(IDCANCEL);
                  }),
              IDCANCEL);
    // A new object, so neither a selection nor an answer from the cancelled run can reach the
    // checks below. Clicking OK at once leaves the name empty and the concentration at its initial
    // 1.
    CKuiSelectActivityData fresh(source, false);
    EXPECT_EQ(run(fresh, [](CKuiSelectActivityDataDlg& dialog) { dialog.okButton()->click(); }), IDOK);
    EXPECT_EQ(fresh.GetDSN(), QString());
    EXPECT_EQ(fresh.GetConcentration(), 1.0);
}

TEST_F(SelectActivityDataTest, AConcentrationNotAboveZeroKeepsTheDialog)
{
    ActivitySource source;
    CKuiSelectActivityData object(source, true);
    EXPECT_EQ(run(object,
                  [&](CKuiSelectActivityDataDlg& dialog) {
                      // Zero is the boundary and is itself refused; the empty text is refused like
                      // a number that is too small.
                      for (const char* refused : {"0", "-1", ""}) {
                          // Cleared in each round so that the list compared below holds exactly
                          // the one message of this click, not those of earlier rounds.
                          messages.clear();
                          dialog.concentrationEdit()->setText(QString::fromUtf8(refused));
                          dialog.okButton()->click();
                          EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CONCENTRATION_POSITIVE}) << refused;
                          EXPECT_TRUE(dialog.isVisible());
                      }
                      // The same dialog goes on after three refusals and accepts 0.5, so the limit
                      // is zero and not one, and a refusal leaves nothing behind that blocks a
                      // later OK.
                      dialog.OnItemSelectedEx(kDataSet);
                      dialog.concentrationEdit()->setText(QStringLiteral("0.5"));
                      dialog.okButton()->click();
                  }),
              IDOK);
    EXPECT_EQ(object.GetDSN(), kDataSet);
    EXPECT_EQ(object.GetConcentration(), 0.5);
}

TEST_F(SelectActivityDataTest, TheMethodPageAsksByDialogThenByWindowThenByUnknown)
{
    // The first method fill to return true ends the chain. With byWindow alone set, the dialog is
    // asked and refuses, the window accepts, and the unknown is not asked: two method fills.
    const struct {
        bool byDialog, byWindow, byUnknown;
        int methodFills;   // calls on the first showing
        int secondShowing; // fill calls when the name is shown again
    } cases[] = {
        {true, false, false, 1, 0},
        {false, true, false, 2, 0},
        {false, false, true, 3, 0},
        {false, false, false, 3, 3}, // the method page kept nothing: asked again, the activity page not
    };
    for (const auto& c : cases) {
        ActivitySource source;
        source.byDialog = c.byDialog;
        source.byWindow = c.byWindow;
        source.byUnknown = c.byUnknown;
        CKuiSelectActivityData object(source, false);
        run(object, [&](CKuiSelectActivityDataDlg& dialog) {
            dialog.OnItemSelectedEx(kDataSet);
            const QStringList order{"FillActivityInfo " + kDataSet, "FillMethodByDialog " + kDataSet,
                                    "FillMethodByWindow " + kDataSet, "FillMethodByUnknown " + kDataSet};
            // The activity fill comes first, then as many method fills as the case needs: for
            // byWindow, mid(0, 3) gives the activity, dialog and window calls in that order.
            EXPECT_EQ(source.fills(), order.mid(0, 1 + c.methodFills));
            // Moving to another name and back forces a second showing. The log is cleared after
            // the move, so calls made for the file are not counted.
            dialog.OnItemSelectedEx(kFile);
            source.log.clear();
            dialog.OnItemSelectedEx(kDataSet);
            EXPECT_EQ(source.fills().size(), c.secondShowing);
            dialog.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(SelectActivityDataTest, AddParagraphWorksOnlyWhileTheDialogRuns)
{
    ActivitySource source;
    source.byDialog = true;
    CKuiSelectActivityData object(source, false);
    CPropPageSafeArray table;
    table.CreateTable(1);
    table.SetElement(0, QStringLiteral("Wavelength"), QStringLiteral("340 nm"));
    // Detach hands the VARIANT to this test, which passes the same one to all three AddParagraph
    // calls and frees it once at the end.
    VARIANT text = table.Detach();
    EXPECT_EQ(object.AddParagraph(QStringLiteral("Method"), text), 0);
    // Starts at −1 so that a fill that was never called can be told from an AddParagraph that
    // returned 0.
    int during = -1;
    source.onDialogFill = [&](CKuiSelectActivityData* dialog) {
        during = dialog->AddParagraph(QStringLiteral("Method"), text);
    };
    QString shown;
    run(object, [&](CKuiSelectActivityDataDlg& dialog) {
        dialog.OnItemSelectedEx(kDataSet);
        // The text is read before EndDialog, while the page and its control still exist. Without
        // the control, shown stays empty and the check below fails.
        if (auto* control = dialog.methodPage().findChild<MethodView::CMethodTextCtrl*>())
            shown = control->displayText();
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(during, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("340 nm"))) << shown.toStdString();
    EXPECT_EQ(object.AddParagraph(QStringLiteral("Method"), text), 0);
    VariantClear(&text);
}

TEST_F(SelectActivityDataTest, ACallerThatThrowsEndsTheDialogWithCancelAndKeepsTheEarlierAnswers)
{
    ActivitySource source;
    CKuiSelectActivityData object(source, false);
    // An ASSERT, because everything after it compares with the answers stored by this first run:
    // kDataSet and 2.
    ASSERT_EQ(run(object,
                  [](CKuiSelectActivityDataDlg& dialog) {
                      dialog.OnItemSelectedEx(kDataSet);
                      dialog.concentrationEdit()->setText(QStringLiteral("2"));
                      dialog.okButton()->click();
                  }),
              IDOK);
    // The exception leaves the caller's fill in the middle of OnItemSelectedEx, so the dialog has
    // to catch it and end itself with IDCANCEL.
    source.onDialogFill = [](CKuiSelectActivityData*) { throw std::runtime_error("caller failed"); };
    EXPECT_EQ(run(object,
                  [](CKuiSelectActivityDataDlg& dialog) {
                      dialog.OnItemSelectedEx(QStringLiteral("/d/run.tmc?S|two"));
                      // If the dialog outlived the exception, it is confirmed with different
                      // answers, "two" and 9. The run then returns IDOK and the checks fail,
                      // instead of the test hanging in an open dialog.
                      if (dialog.isVisible()) {
                          dialog.concentrationEdit()->setText(QStringLiteral("9"));
                          dialog.okButton()->click();
                      }
                  }),
              IDCANCEL);
    EXPECT_EQ(object.GetDSN(), kDataSet);
    EXPECT_EQ(object.GetConcentration(), 2.0);
    // A copy takes over the stored answers but has no running dialog.
    CKuiSelectActivityData copy(object);
    EXPECT_EQ(copy.GetDSN(), kDataSet);
    EXPECT_EQ(copy.runningDialog(), nullptr);
}

TEST_F(SelectActivityDataTest, ChosenAndConfirmedByKeysAlone)
{
    ActivitySource source;
    source.names = {kDataSet};
    source.byWindow = true;
    CKuiSelectActivityData object(source, false);
    EXPECT_EQ(run(object,
                  [&](CKuiSelectActivityDataDlg& dialog) {
                      // Keys and shortcuts depend on focus, and focus on an active window, so
                      // nothing is typed before the window is active.
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                      EXPECT_TRUE(dialog.tree()->isAncestorOf(QApplication::focusWidget()));
                      // Home goes to the top row; each Right and Down then opens a node and steps
                      // to its child. Two such pairs lead from the file through its group to the
                      // data set.
                      selectByKeys(dialog,
                                   {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down});
                      EXPECT_EQ(dialog.m_strSelected, kDataSet);
                      EXPECT_TRUE(Testing::waitFor([&] { return dialog.activityPage().isVisible(); }));
                      saveShot(&dialog, QStringLiteral("select-activity-chosen"));
                      // Ctrl+Tab shows the method page.
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
                      EXPECT_TRUE(Testing::waitFor([&] { return dialog.methodPage().isVisible(); }));
                      // Alt+C is the mnemonic written as (&C) in the label's text; it has to move
                      // the focus to the concentration edit, which is waited for before typing.
                      QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
                      ASSERT_TRUE(Testing::waitFor(
                          [&] { return QApplication::focusWidget() == dialog.concentrationEdit(); }));
                      // Selects the old text so that 3.5 replaces it; typed without this, the
                      // digits would be added to the value already there.
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3.5"));
                      const QSize before = dialog.size();
                      dialog.resize(before + QSize(160, 120));
                      // Lets the resize reach the child widgets before their rectangles are read.
                      QCoreApplication::processEvents();
                      QRect tree, ok;
                      ASSERT_TRUE(dialog.GetChildRect(IDC_ACTIVITY_TREE, tree));
                      ASSERT_TRUE(dialog.GetChildRect(IDOK, ok));
                      // The tree takes the whole added height, 340 to 460, while OK keeps its
                      // distance to the lower edge. QRect::bottom() is the last row inside the
                      // rectangle, so at a height of 500 it is 489, with rows 490 to 499 below it.
                      EXPECT_EQ(tree.height(), 340 + 120);
                      EXPECT_EQ(ok.bottom(), dialog.height() - 11);
                      saveShot(&dialog, QStringLiteral("select-activity-large"));
                      // Return pressed in the edit confirms the dialog, so no step of this test
                      // needs the mouse.
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                  }),
              IDOK);
    EXPECT_EQ(object.GetDSN(), kDataSet);
    EXPECT_EQ(object.GetConcentration(), 3.5);
}

} // namespace
} // namespace SelectActivityDataTesting
