// The enzyme file properties: file types from the radios and the list, the buttons by the
// selected node, delete, rename, show/hide and the single-file option through the caller, the
// history only while the dialog runs, and keys.
#include "Spectro/KineticsComponents/KineDialogs/tests/KineDialogsTestSupport.h"

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/KineticsComponents/KineDialogs/FileProps.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace FilePropsTesting {
namespace {

using namespace KuiTests;
using namespace KineDialogs;

// Writes each call with its arguments to the log, so the tests can check what was asked, how often
// and with which name. The answers come from the public fields, which a test sets before it runs
// the dialog or in the middle of a run.
class PropsSource : public RecordingTreeSource, public CKuiFilePropsCB {
public:
    bool FillSummary(const QString& dataset, QTextEdit* edit) override
    {
        log.append(QStringLiteral("FillSummary ") + dataset);
        edit->setPlainText(QStringLiteral("Summary of ") + dataset);
        return true;
    }
    bool FillHistoryByUnknown(const QString& dataset, IUnknown*) override
    {
        log.append(QStringLiteral("FillHistoryByUnknown ") + dataset);
        return false;
    }
    bool FillHistoryByWindow(const QString& dataset, QWidget*) override
    {
        log.append(QStringLiteral("FillHistoryByWindow ") + dataset);
        return false;
    }
    // Of the three history fills this is the one that can succeed: it hands one event back to the
    // dialog's owner and returns that answer. The other two only log and refuse.
    bool FillHistoryByDialog(const QString& dataset, CKuiFileProps* dialog) override
    {
        log.append(QStringLiteral("FillHistoryByDialog ") + dataset);
        Spectrum::CHistoryEventArray events;
        events.append(Spectrum::CHistoryEvent(1, 45000.0, 0, QStringLiteral("Ito"),
                                              QStringLiteral("Created ") + dataset));
        // The answer is kept as well as returned, so a test can see that the history was accepted
        // while the dialog ran.
        historySet = dialog->SetHistoryEvent(events);
        return historySet;
    }
    void SelectFileType(int type) override { log.append(QStringLiteral("SelectFileType %1").arg(type)); }
    // The bool goes through arg as a number, so the log reads "SetSingleFile 1" or "SetSingleFile
    // 0".
    void SetSingleFile(bool on) override { log.append(QStringLiteral("SetSingleFile %1").arg(on)); }
    bool GetSingleFile() override
    {
        log.append(QStringLiteral("GetSingleFile"));
        return single;
    }
    void MakeSingleFile(const QString& file) override
    {
        log.append(QStringLiteral("MakeSingleFile ") + file);
    }
    bool DeleteItem(const QString& name, bool* reload) override
    {
        log.append(QStringLiteral("DeleteItem ") + name);
        *reload = reloadOnDelete;
        return deleteAnswer;
    }
    bool RenameItem(const QString& name, QString* newName) override
    {
        log.append(QStringLiteral("RenameItem ") + name);
        *newName = renamed;
        // An empty new name stands for a refused rename, which is the answer until a test sets
        // one.
        return !renamed.isEmpty();
    }
    void ShowItem(const QString& name, bool show) override
    {
        log.append(QStringLiteral("ShowItem %1 %2").arg(name).arg(show));
    }

    bool single = false, reloadOnDelete = false, deleteAnswer = true, historySet = false;
    QString renamed;
};

// Three levels of one path: the file, then a storage after the question mark, then a data set
// after the bar.
const QString kFile = QStringLiteral("/d/k.enz");
const QString kStorage = QStringLiteral("/d/k.enz?S");
const QString kDataSet = QStringLiteral("/d/k.enz?S|one");

class FilePropsTest : public KuiTest {
protected:
    // Runs the modal dialog and drives it from inside. The timer is set before DoModal but fires
    // only in the dialog's event loop, when runningDialog is there to be used. The drive has to
    // end the dialog with IDCANCEL: without an end DoModal does not return, and another result
    // fails the check.
    void run(CKuiFileProps& object, std::function<void(CKuiFilePropsDlg&)> drive)
    {
        QTimer::singleShot(0, [&object, drive] {
            ASSERT_NE(object.runningDialog(), nullptr);
            drive(*object.runningDialog());
        });
        EXPECT_EQ(object.DoModal(), IDCANCEL);
    }
    static DataNav::CDataNavCtrl* control(CKuiFilePropsDlg& dialog)
    {
        // The tests ask the tree control itself about its nodes; the cast gives null if the
        // wrapper hosts another kind of window.
        return qobject_cast<DataNav::CDataNavCtrl*>(dialog.tree()->GetControlWindow());
    }
};

TEST_F(FilePropsTest, FileTypesComeFromTheRadiosAndTheListAndEachNewTypeRefillsTheTree)
{
    // The first argument is the radio, the second the index in the enzyme list. Radio 0 gives type
    // 0 whatever the list says; radio 1 gives 1 plus the index, so index 2 is type 3. No radio, or
    // radio 1 with no list entry, gives -1.
    EXPECT_EQ(CKuiFilePropsDlg::FileTypeOf(0, 2), 0);
    EXPECT_EQ(CKuiFilePropsDlg::FileTypeOf(1, 0), 1);
    EXPECT_EQ(CKuiFilePropsDlg::FileTypeOf(1, 2), 3);
    EXPECT_EQ(CKuiFilePropsDlg::FileTypeOf(1, -1), -1);
    EXPECT_EQ(CKuiFilePropsDlg::FileTypeOf(-1, 0), -1);

    PropsSource source;
    source.names = {kDataSet};
    source.single = true;
    CKuiFileProps object(source);
    run(object, [&](CKuiFilePropsDlg& dialog) {
        EXPECT_EQ(dialog.m_nFileType, 0);
        // Opening the dialog has already reported type 0 once and made the first enumerator, which
        // is why the counts below start at 2.
        EXPECT_EQ(source.log.filter(QStringLiteral("SelectFileType")), QStringList{"SelectFileType 0"});
        EXPECT_TRUE(TevUtil::FindControl(&dialog, IDC_SINGLE_FILE)->property("checked").toBool());
        // No enumerator outlives the filling of the tree.
        EXPECT_EQ(NameEnumerator::alive(), 0);
        EXPECT_TRUE(control(dialog)->GetNotifyUsingCanonicalName());
        auto* enzyme = qobject_cast<QRadioButton*>(TevUtil::FindControl(&dialog, IDC_ENZYME));
        auto* kind = qobject_cast<QComboBox*>(TevUtil::FindControl(&dialog, IDC_ENZYME_KIND));
        // The enzyme list is disabled as long as the time scan radio is the chosen one.
        EXPECT_FALSE(kind->isEnabled());
        const struct {
            std::function<void()> act;
            int type;
            int enumerators; // made so far
        } steps[] = {
            {[&] { enzyme->click(); }, 1, 2},
            {[&] {
                 // Setting the index from code does not emit activated, which Qt sends only for a
                 // user's choice, so the signal is emitted by hand.
                 kind->setCurrentIndex(2);
                 emit kind->activated(2);
             },
             3, 3},
            {[&] { emit kind->activated(2); }, 3, 3},
            {[&] { qobject_cast<QRadioButton*>(TevUtil::FindControl(&dialog, IDC_TIME_SCAN))->click(); }, 0,
             4},
        };
        for (const auto& s : steps) {
            s.act();
            EXPECT_EQ(dialog.m_nFileType, s.type);
            EXPECT_EQ(source.enumeratorsMade, s.enumerators);
            // Each refill goes with exactly one SelectFileType call, so both counts grow together.
            EXPECT_EQ(source.log.filter(QStringLiteral("SelectFileType")).size(), s.enumerators);
        }
        EXPECT_EQ(NameEnumerator::alive(), 0);
        saveShot(&dialog, QStringLiteral("file-props"));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(FilePropsTest, ButtonsFollowTheSelectedNodeAndChangesGoThroughTheCaller)
{
    PropsSource source;
    source.names = {kDataSet};
    CKuiFileProps object(source);
    run(object, [&](CKuiFilePropsDlg& dialog) {
        // What each level allows: delete and rename work on all three, show/hide on a data set
        // only, and make-single on the file only. The path label shows the file part for every
        // level.
        const struct {
            QString name;
            bool deleteRename, showHide, makeSingle;
            QString path;
        } nodes[] = {
            {kFile, true, false, true, kFile},
            {kStorage, true, false, false, kFile},
            {kDataSet, true, true, false, kFile},
        };
        for (const auto& n : nodes) {
            SCOPED_TRACE(n.name.toStdString());
            dialog.OnItemSelectedEx(n.name);
            EXPECT_EQ(dialog.button(IDC_DELETE)->isEnabled(), n.deleteRename);
            EXPECT_EQ(dialog.button(IDC_RENAME)->isEnabled(), n.deleteRename);
            EXPECT_EQ(dialog.button(IDC_SHOW_HIDE)->isEnabled(), n.showHide);
            EXPECT_EQ(dialog.button(IDC_MAKE_SINGLE)->isEnabled(), n.makeSingle);
            EXPECT_EQ(qobject_cast<QLabel*>(TevUtil::FindControl(&dialog, IDC_FILE_PATH))->text(), n.path);
        }
        // Rename: the tree follows the caller's new name; the selection keeps the old one.
        const QString renamed = QStringLiteral("/d/k.enz?S|first");
        source.renamed = renamed;
        dialog.button(IDC_RENAME)->click();
        EXPECT_TRUE(source.log.contains(QStringLiteral("RenameItem ") + kDataSet));
        EXPECT_TRUE(control(dialog)->GetShowEx(renamed.toUtf8().constData()));
        // GetShowEx also answers false for a name the tree does not hold, and that is how the old
        // name's absence is seen here.
        EXPECT_FALSE(control(dialog)->GetShowEx(kDataSet.toUtf8().constData())) << "no longer in the tree";
        EXPECT_EQ(dialog.m_strSelected, kDataSet);
        // Show/hide: the tree's state flips and the caller hears the new one.
        dialog.OnItemSelectedEx(renamed);
        // The renamed node had to be selected again first, because the button acts on the selected
        // name and that was still the old one.
        dialog.button(IDC_SHOW_HIDE)->click();
        EXPECT_FALSE(control(dialog)->GetShowEx(renamed.toUtf8().constData()));
        EXPECT_TRUE(source.log.contains(QStringLiteral("ShowItem %1 0").arg(renamed)));
        dialog.button(IDC_SHOW_HIDE)->click();
        EXPECT_TRUE(control(dialog)->GetShowEx(renamed.toUtf8().constData()));
        EXPECT_TRUE(source.log.contains(QStringLiteral("ShowItem %1 1").arg(renamed)));
        // The single-file check and the make-single-file button.
        dialog.OnItemSelectedEx(kFile);
        dialog.button(IDC_MAKE_SINGLE)->click();
        EXPECT_TRUE(source.log.contains(QStringLiteral("MakeSingleFile ") + kFile));
        // The box starts unchecked, as the source's single is false, so one click reports 1.
        qobject_cast<QCheckBox*>(TevUtil::FindControl(&dialog, IDC_SINGLE_FILE))->click();
        EXPECT_TRUE(source.log.contains(QStringLiteral("SetSingleFile 1")));
        dialog.button(IDCANCEL)->click();
    });
}

TEST_F(FilePropsTest, ADeleteThatAsksForARefillRebuildsTheTreeFromANewEnumerator)
{
    const struct {
        bool answer, reload;
        int enumerators;
        // One enumerator is made on opening. A delete without a refill takes the node out and
        // leaves the count at 1. With a refill the count is 2 and the node is back, because the
        // source's names still list it. After a refused delete the refill request is ignored: the
        // count stays 1 and the node stays.
        bool stillThere;
    } cases[] = {{true, false, 1, false}, {true, true, 2, true}, {false, true, 1, true}};
    for (const auto& c : cases) {
        PropsSource source;
        source.names = {kDataSet};
        source.deleteAnswer = c.answer;
        source.reloadOnDelete = c.reload;
        CKuiFileProps object(source);
        run(object, [&](CKuiFilePropsDlg& dialog) {
            dialog.OnItemSelectedEx(kDataSet);
            dialog.button(IDC_DELETE)->click();
            EXPECT_EQ(source.enumeratorsMade, c.enumerators);
            // GetShowEx gives a BOOL; comparing it with FALSE makes a real bool to set against the
            // expected one.
            EXPECT_EQ(control(dialog)->GetShowEx(kDataSet.toUtf8().constData()) != FALSE, c.stillThere);
            dialog.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(FilePropsTest, TheHistoryIsSetOnlyWhileTheDialogRuns)
{
    PropsSource source;
    CKuiFileProps object(source);
    Spectrum::CHistoryEventArray events;
    // No dialog runs yet, so the call is refused; the same call is refused again after DoModal has
    // returned.
    EXPECT_FALSE(object.SetHistoryEvent(events));
    run(object, [&](CKuiFilePropsDlg& dialog) {
        // The source lists no names, so the handler is called with a data set the tree does not
        // hold; the pages are filled by name alone.
        dialog.OnItemSelectedEx(kDataSet);
        EXPECT_TRUE(source.historySet);
        // The dialog form of the fill succeeded, so the other two forms were not asked.
        EXPECT_EQ(source.log.filter(QStringLiteral("FillHistory")),
                  QStringList{"FillHistoryByDialog " + kDataSet});
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(object.SetHistoryEvent(events));
}

TEST_F(FilePropsTest, UsedByKeysAloneAndLaidOutAtTwoSizes)
{
    PropsSource source;
    source.names = {kDataSet};
    CKuiFileProps object(source);
    run(object, [&](CKuiFilePropsDlg& dialog) {
        // Keys go to the application's focus widget, and there is one only once the window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Enzyme, then the list's third kind, by keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The arrow key moves to the next radio of the group and checks it, which changes the type
        // from 0 to 1 without a click.
        EXPECT_EQ(dialog.m_nFileType, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), TevUtil::FindControl(&dialog, IDC_ENZYME_KIND));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Two steps down take the list from index 0 to 2, and 1 + 2 is type 3.
        EXPECT_EQ(dialog.m_nFileType, 3);
        // Into the tree, down to the data set; Ctrl+Tab shows the summary.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(dialog.tree()->isAncestorOf(QApplication::focusWidget()));
        // Home goes to the file node; each Right opens a node and each Down enters it, first the
        // storage and then the data set.
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(dialog.m_strSelected, kDataSet);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        // The page change is waited for, not assumed to be done when the key call returns.
        EXPECT_TRUE(Testing::waitFor([&] { return dialog.summaryPage().isVisible(); }));
        EXPECT_EQ(dialog.summaryPage().toPlainText(), QStringLiteral("Summary of ") + kDataSet);
        saveShot(&dialog, QStringLiteral("file-props-summary"));
        // Alt+H hides the data set.
        QTest::keyClick(&dialog, Qt::Key_H, Qt::AltModifier);
        EXPECT_TRUE(Testing::waitFor(
            [&] { return source.log.contains(QStringLiteral("ShowItem %1 0").arg(kDataSet)); }));
        const QSize before = dialog.size();
        dialog.resize(before + QSize(200, 100));
        QCoreApplication::processEvents();
        QRect first, last;
        ASSERT_TRUE(dialog.GetChildRect(IDC_DELETE, first));
        ASSERT_TRUE(dialog.GetChildRect(IDCANCEL, last));
        // After the resize the button row still keeps a margin of 10 pixels on the left, the right
        // and at the bottom.
        EXPECT_EQ(first.left(), 10);
        EXPECT_EQ(dialog.width() - 1 - last.right(), 10);
        // QRect's bottom is the last row inside the rectangle. In a dialog 400 high the rows run
        // from 0 to 399; a button ending at row 389 leaves rows 390 to 399 free, which is 10,
        // hence height minus 11.
        EXPECT_EQ(last.bottom(), dialog.height() - 11);
        saveShot(&dialog, QStringLiteral("file-props-large"));
        // Escape closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

} // namespace
} // namespace FilePropsTesting
