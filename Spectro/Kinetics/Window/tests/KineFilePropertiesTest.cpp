// The document's Properties command: its right, the dialog over the document's time courses with
// the overlay graph's legend pictures, and the "NotifyDelMemData" setting of its Delete question.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/History/IHistory.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/Kinetics/Files/Dialogs/KineFileProp.h"
#include "Spectro/Kinetics/Files/Dialogs/RenameDialogs.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace KineticsWindowTesting {
namespace {

// The main table as the document finds it: its dispatch calls recorded as "id(arguments)".
class RecordingMainTable : public Platform::Com::ComObject<IDispatch> {
public:
    // Stands in for the table behind late-bound calls. It ignores the flags and never writes a
    // result, so it suits only callers that need nothing back.
    HRESULT Invoke(DISPID member, WORD, DISPPARAMS* params, VARIANT*) override
    {
        QStringList args;
        // COM hands arguments over last first, so the index runs down: with two arguments the body
        // sees 1, then 0, and the list reads in call order. Null params count as no arguments. An
        // argument that is not a string leaves an empty entry, which keeps the others in their
        // places.
        for (UINT i = params ? params->cArgs : 0; i-- > 0;)
            args << (params->rgvarg[i].vt == VT_BSTR ? QStringFromBSTR(params->rgvarg[i].bstrVal)
                                                     : QString());
        calls << QStringLiteral("%1(%2)").arg(member).arg(args.join(u','));
        return S_OK;
    }
    QStringList calls;
};

// Moves the tree's selection to the item of that text, by arrow keys from the top.
void selectByKeys(QTreeWidget* tree, const QString& text)
{
    // If the top item were already current, Home alone would change nothing. Going to the end
    // first makes it a real selection change in a tree of more than one row.
    QTest::keyClick(tree, Qt::Key_End);
    QTest::keyClick(tree, Qt::Key_Home);
    // The first match from the top wins. After 20 steps the loop gives up without a failure, so a
    // missing text shows only in the caller's later checks.
    for (int guard = 0; tree->currentItem() && tree->currentItem()->text(0) != text && guard < 20; ++guard)
        QTest::keyClick(tree, Qt::Key_Down);
}

// Gives each test an open window whose document holds one file with storage S and the unsaved data
// sets A and B.
class KinePropertiesTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        KineticsWindowTest::SetUp();
        // Registered before the window opens, so the class is there for whatever creates the
        // control later. The cookie is kept because TearDown needs it to revoke the class.
        ASSERT_EQ(TevOcx::RegisterControlClass<History::CHistoryCtrl>(History::CLSID_HistoryCtrl, &m_cookie),
                  S_OK);
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_TRUE(frame);
        frame->InitialUpdateFrame();
        // Two courses in one storage, shown in the graphs as the document shows them.
        CTmcFileManager* m = doc->GetTimeCourseManager();
        ASSERT_TRUE(m->CreateFile(m_file, 1, 0, TRUE));
        ASSERT_TRUE(m->CreateStorage(m_file, QStringLiteral("S")));
        for (const char* name : {"A", "B"}) {
            std::unique_ptr<CKineDataBase> set = KineticsTest::course(QString::fromLatin1(name), 4, 1.0);
            ASSERT_TRUE(m->AddDataSet(m_file, QStringLiteral("S"), QString::fromLatin1(name), set));
        }
        // The sets were added straight to the manager, so the views have to be told to load them.
        doc->GetTmcViews().ReloadTmcDataSets();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so the document may
        // never have been opened. It is closed first, while the history control's class is still
        // registered.
        if (doc)
            closeDocument(doc);
        CoRevokeClassObject(m_cookie);
        UnregisterLoadableClass(History::CLSID_HistoryCtrl);
        KineticsWindowTest::TearDown();
    }

    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
    const QString m_file = QStringLiteral("/data/run.kin");
    DWORD m_cookie = 0;
};

TEST_F(KinePropertiesTest, TheCommandNeedsItsRight)
{
    EXPECT_TRUE(update(frame, ID_FILE_PROPERTIES).enabled());
    container->securityEnable = 1;
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    // The array comes back allocated for the caller. It must live until SetRights has read the
    // change, and is then released with CoTaskMemFree.
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    // Entry 0 is the right behind the Properties command: clearing it alone turns the command off
    // below.
    tokens[0].bEnabled = FALSE;
    ASSERT_EQ(module->SetRights(tokens, count), 1);
    CoTaskMemFree(tokens);
    EXPECT_FALSE(update(frame, ID_FILE_PROPERTIES).enabled());
    int runs = 0;
    doc->SetFilePropRunner([&](CKineFileProp&) { return ++runs, IDOK; });
    // The command is sent although its item is disabled. The right has to hold on execution too,
    // so the runner must not be reached.
    frame->OnCommand(ID_FILE_PROPERTIES);
    EXPECT_EQ(runs, 0);
    container->securityEnable = 0;
}

// Deleting data set A (unsaved) from the dialog the command opens: asked unless switched off; a
// ticked box switches the question off.
TEST_F(KinePropertiesTest, DeleteAsksUnlessSwitchedOff)
{
    // The order matters. The first case relies on no value being stored, and nothing here erases
    // one; its ticked box leaves 0 behind. The later cases write their own value before they
    // start.
    const struct {
        int setting; // -1: none stored
        bool tick;
        QStringList asked;
        int stored;
    } cases[] = {
        {-1, true, {QStringLiteral("A data set is not saved yet. Do you wish to continue ?")}, 0},
        {1, false, {QStringLiteral("A data set is not saved yet. Do you wish to continue ?")}, 1},
        {0, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const CKineModuleRegKey settings;
        if (c.setting >= 0)
            settings.SetInt(SectionSettings, ValueNotifyDelMemData, c.setting);
        // Every pass deletes A, so from the second pass on it has to be put back and the views
        // reloaded, or there would be nothing to delete and only one legend picture.
        if (!doc->GetTimeCourseManager()->HasDataSetName(m_file, QStringLiteral("S"), QStringLiteral("A"))) {
            std::unique_ptr<CKineDataBase> set = KineticsTest::course(QStringLiteral("A"), 4, 1.0);
            ASSERT_TRUE(doc->GetTimeCourseManager()->AddDataSet(m_file, QStringLiteral("S"),
                                                                QStringLiteral("A"), set));
            doc->GetTmcViews().ReloadTmcDataSets();
        }
        messages.clear();
        // The answers are queued beforehand because the question comes up inside OnCommand. With
        // the setting at 0 nothing is asked and they stay unused.
        messages.queueAnswer(IDYES);
        messages.queueCheck(c.tick);
        int legendPictures = 0;
        // Takes the place of the dialog's modal loop and runs inside OnCommand. It holds
        // references to this pass's locals, so the next pass installs a new one before sending the
        // command again.
        doc->SetFilePropRunner([&](CKineFileProp& dialog) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            EXPECT_EQ(dialog.manager(), doc->GetTimeCourseManager());
            QTreeWidget* tree = dialog.tree();
            // Counted before the deletion, while A and B are both in the tree; that gives the 2
            // expected below.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                legendPictures += dialog.itemImage(*it) == CKineFileProp::ImageLegend ? 1 : 0;
            QTest::keyClick(tree, Qt::Key_Home);
            for (int guard = 0;
                 tree->currentItem() && tree->currentItem()->text(0) != QStringLiteral("A") && guard < 9;
                 ++guard)
                QTest::keyClick(tree, Qt::Key_Down);
            QTest::keyClick(tree, Qt::Key_Delete);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        frame->OnCommand(ID_FILE_PROPERTIES);
        EXPECT_EQ(legendPictures, 2);
        QStringList asked;
        for (const TevUtil::Message& m : messages.messages())
            asked << m.text;
        EXPECT_EQ(asked, c.asked);
        EXPECT_FALSE(
            doc->GetTimeCourseManager()->HasDataSetName(m_file, QStringLiteral("S"), QStringLiteral("A")));
        // Both the start value and the default are -1, so a setting that was never written cannot
        // pass for a stored 0 or 1.
        int stored = -1;
        settings.GetInt(SectionSettings, ValueNotifyDelMemData, stored, -1);
        EXPECT_EQ(stored, c.stored);
    }
}

// A renamed time course: the main table gets the comment under the new name. A renamed enzyme
// storage: every view is told (hint 0x0F000000).
TEST_F(KinePropertiesTest, RenamesReachTheMainTableAndTheViews)
{
    ComPtr<RecordingMainTable> table(new RecordingMainTable);
    // Only the main table's class is answered; for other controls the document gets null.
    doc->SetControlFinder([&](const CLSID& control) {
        return control == KineMainGrid::CLSID_KineticsTable ? ComPtr<IDispatch>(table.get())
                                                            : ComPtr<IDispatch>();
    });
    InitEnzymeData();
    CMMFileManager* enzyme = doc->GetEnzymeManager(0);
    const QString mm = QStringLiteral("/data/mm.enz");
    ASSERT_TRUE(enzyme->CreateFile(mm, 1, 0, TRUE));
    ASSERT_TRUE(enzyme->CreateStorage(mm, QStringLiteral("Plate")));
    // The spy starts after the enzyme file and storage exist, so updates caused by creating them
    // are not counted.
    QSignalSpy views(doc, &CKineticsDoc::viewsUpdated);
    doc->SetFilePropRunner([&](CKineFileProp& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Each rename dialog: a new name typed over the old one (and comments), then Return.
        QString name;
        // The runner captures the name by reference, so one lambda serves both renames: it types
        // whatever the name holds when the Rename button is pressed.
        dialog.SetRenameRunner([&](CRenameDlgBase& rename) {
            rename.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&rename));
            // The cast gives null for the storage's dialog, so a comment is typed only for the
            // data set. The keys go straight to the comment edit and leave the focus on the name,
            // which the next line relies on.
            if (auto* set = qobject_cast<CRenameDataSetDlg*>(&rename))
                QTest::keyClicks(set->commentEdit(), QStringLiteral("warm"));
            QWidget* edit = rename.focusWidget();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
            return rename.result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        QPushButton* rename = dialog.button(CKineFileProp::IDC_RENAME);
        name = QStringLiteral("A2");
        selectByKeys(dialog.tree(), QStringLiteral("A"));
        rename->setFocus();
        QTest::keyClick(rename, Qt::Key_Space);
        // Enzyme data (Alt+E waits for the radio button's click), then its storage.
        QSignalSpy clicked(dialog.typeButton(1), &QAbstractButton::clicked);
        QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
        // The spy exists before the key is sent, so an immediate click is counted and wait() runs
        // only if none has come yet. Selecting "Plate" earlier would search the time course tree.
        EXPECT_TRUE(clicked.count() > 0 || clicked.wait());
        name = QStringLiteral("Plate 2");
        selectByKeys(dialog.tree(), QStringLiteral("Plate"));
        rename->setFocus();
        QTest::keyClick(rename, Qt::Key_Space);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    });
    frame->OnCommand(ID_FILE_PROPERTIES);
    EXPECT_TRUE(
        doc->GetTimeCourseManager()->HasDataSetName(m_file, QStringLiteral("S"), QStringLiteral("A2")));
    // The recorder joins arguments with a comma, so the expected entry is the member's id followed
    // by (/data/run.kin?S|A2,warm): the data set's path under its new name, then the comment.
    EXPECT_TRUE(table->calls.contains(
        QStringLiteral("%1(%2?S|A2,warm)").arg(KineMainGrid::DISPID_KINE_SETCOMMENT).arg(m_file)))
        << table->calls.join(u'\n').toStdString();
    EXPECT_TRUE(enzyme->HasStorageName(mm, QStringLiteral("Plate 2")));
    bool told = false;
    // Other updates may be signalled as well, so one with this hint is enough, wherever it stands
    // in the list.
    for (const QList<QVariant>& args : views)
        told |= args.value(0).toUInt() == 0x0F000000u;
    EXPECT_TRUE(told);
}

} // namespace
} // namespace KineticsWindowTesting
