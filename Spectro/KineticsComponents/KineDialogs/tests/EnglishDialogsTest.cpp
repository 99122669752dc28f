// The dialogs with the English language library: every page and both dialogs show their whole
// texts, at their first size and larger.
#include "Spectro/KineticsComponents/KineDialogs/tests/KineDialogsTestSupport.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/KineticsComponents/KineDialogs/FileProps.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/NewDataset.h"
#include "Spectro/KineticsComponents/KineDialogs/SelectActivityData.h"
#include "Testing/CutTexts.h"

#include <QLabel>

namespace EnglishDialogsTesting {
namespace {

using namespace KuiTests;
using namespace KineDialogs;

// One object is the tree source and the callback of both dialogs. Only the activity and summary
// fills put text into their pages; every method and history fill answers false, so those pages get
// no content from here.
class NoFills : public RecordingTreeSource, public CKuiSelectActivityDataCB, public CKuiFilePropsCB {
public:
    bool FillActivityInfo(const QString&, QTextEdit* edit) override
    {
        edit->setPlainText(QStringLiteral("Slope 0.0123 Abs/min over 30-90 s"));
        return true;
    }
    bool FillMethodByUnknown(const QString&, IUnknown*) override { return false; }
    bool FillMethodByWindow(const QString&, QWidget*) override { return false; }
    bool FillMethodByDialog(const QString&, CKuiSelectActivityData*) override { return false; }
    bool FillSummary(const QString&, QTextEdit* edit) override
    {
        edit->setPlainText(QStringLiteral("Vmax 12.5, Km 0.42"));
        return true;
    }
    bool FillHistoryByUnknown(const QString&, IUnknown*) override { return false; }
    bool FillHistoryByWindow(const QString&, QWidget*) override { return false; }
    bool FillHistoryByDialog(const QString&, CKuiFileProps*) override { return false; }
    void SelectFileType(int) override {}
    void SetSingleFile(bool) override {}
    bool GetSingleFile() override { return false; }
    void MakeSingleFile(const QString&) override {}
    bool DeleteItem(const QString&, bool*) override { return false; }
    bool RenameItem(const QString&, QString*) override { return false; }
    void ShowItem(const QString&, bool) override {}
};

// Runs each test with the English language library in force: SetUp loads it and opens a scope on
// it, and TearDown closes that scope. The tests then pass each window through look, once it shows
// the state to be measured.
class EnglishDialogsTest : public KuiTest {
protected:
    void SetUp() override
    {
        KuiTest::SetUp();
        english = Platform::Resources::loadLanguageLibrary(Testing::buildLibDir() +
                                                           QStringLiteral("/libkinedialogs-en.so"));
        // A failed load ends SetUp here, before a scope is made. TearDown still runs then, and
        // resetting the empty pointer does nothing.
        ASSERT_NE(english, nullptr);
        scope = std::make_unique<Platform::Resources::ResourceScope>(english);
    }
    void TearDown() override
    {
        // The scope ends before the base class tears down, the reverse of the order in SetUp.
        scope.reset();
        KuiTest::TearDown();
    }
    // No text is cut, then a picture.
    void look(QWidget* window, const QString& name)
    {
        // Pending layout and paint events are handled first, so that the texts are measured at the
        // window's present size, also right after a resize.
        QCoreApplication::processEvents();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the texts that were cut.
        EXPECT_EQ(Testing::cutTexts(window), QStringList()) << name.toStdString();
        saveShot(window, QStringLiteral("en-") + name);
    }

    Platform::Resources::ResourceHandle english = nullptr;
    std::unique_ptr<Platform::Resources::ResourceScope> scope;
};

TEST_F(EnglishDialogsTest, EveryWizardPageShowsItsWholeEnglishTexts)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    for (kui::DataType type : {kui::MichaelisMenten, kui::Inhibitor, kui::Hill}) {
        RecordingManager mm, inhibitor, hill, target;
        // Only the first manager lists a data set; the other three stay without names.
        mm.names = {QStringLiteral("/data/assay.enz?Storage 1|Dataset 1")};
        CKuiNewDataset sheet(type, mm, inhibitor, hill, target);
        sheet.show();
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("New Data Set Wizard"));
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            // The selection handler is called directly with the one name that mm lists, before
            // this page is measured and before Next is pressed on it.
            if (sheet.GetActivePage() == sheet.kmVmaxPage())
                sheet.kmVmaxPage()->OnItemSelectedEx(QStringLiteral("/data/assay.enz?Storage 1|Dataset 1"));
            look(&sheet, QStringLiteral("wizard-%1-page-%2").arg(int(type)).arg(i));
            // Next is pressed between pages only: a sheet of four pages gets three presses, and
            // the last page is measured without one.
            if (i + 1 < sheet.GetPageCount()) {
                // The loop relies on the sheet having moved on, so a refused press ends the test
                // instead of measuring the same page again under the next number.
                ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
            }
        }
        EXPECT_EQ(sheet.infoPage()->caption(), QStringLiteral("New Data Set Information"));
    }
}

TEST_F(EnglishDialogsTest, BothDialogsShowTheirWholeEnglishTextsAtTwoSizes)
{
    NoFills source;
    source.names = {QStringLiteral("/data/run.tmc?Storage 1|Dataset 1")};
    CKuiSelectActivityData activity(source, false);
    // The dialogs are built directly and opened with show, not through DoModal, so the test keeps
    // control and needs no timer to drive them.
    CKuiSelectActivityDataDlg select(activity, source, false);
    select.show();
    select.OnItemSelectedEx(QStringLiteral("/data/run.tmc?Storage 1|Dataset 1"));
    EXPECT_EQ(select.windowTitle(), QStringLiteral("Select Activity Data Set"));
    // The false passed for inhibitor selects the substrate wording. The ampersand is part of the
    // label's text and marks the shortcut key.
    EXPECT_EQ(select.concentrationLabel()->text(), QStringLiteral("Substrate &concentration:"));
    look(&select, QStringLiteral("select-activity"));
    // The second look uses the same window with the same data set, 200 pixels wider and 150
    // higher, so only the layout differs.
    select.resize(select.size() + QSize(200, 150));
    look(&select, QStringLiteral("select-activity-large"));

    CKuiFileProps props(source);
    CKuiFilePropsDlg dialog(props, source);
    dialog.show();
    dialog.OnItemSelectedEx(QStringLiteral("/data/run.tmc?Storage 1|Dataset 1"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Properties"));
    look(&dialog, QStringLiteral("file-props"));
    dialog.resize(dialog.size() + QSize(200, 150));
    look(&dialog, QStringLiteral("file-props-large"));
}

} // namespace
} // namespace EnglishDialogsTesting
