// The new enzyme data set wizard: pages by kind, defaults from the clock, the Finish checks in
// their order, who is asked what, the Km and Vmax page, and the whole wizard by keys.
#include "Spectro/KineticsComponents/KineDialogs/tests/KineDialogsTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUI/ListCtrlEx.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/TevUtil.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/NewDataset.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace NewDatasetTesting {
namespace {

using namespace KuiTests;
using namespace KineDialogs;

// Four recording managers and a wizard over them, shown.
struct Wizard {
    // The managers are declared before the sheet, so they are destroyed after it and the sheet
    // never outlives the objects it was built over. Keep this order when adding members.
    RecordingManager mm, inhibitor, hill, target;
    std::unique_ptr<CKuiNewDataset> sheet;

    // Builds the sheet over the four managers and shows it. Settings that decide the opening
    // state, such as target.activeFile or mm.analyst, have to be made before this call. The edits
    // can be read as soon as it returns.
    CKuiNewDataset& open(kui::DataType type)
    {
        sheet = std::make_unique<CKuiNewDataset>(type, mm, inhibitor, hill, target);
        sheet->show();
        return *sheet;
    }
    // Finds an edit of the information page by control id. It needs open() first, and it gives
    // null when the id is missing or belongs to a control that is not a QLineEdit; the callers use
    // the result without a check.
    QLineEdit* edit(int id) const
    {
        return qobject_cast<QLineEdit*>(TevUtil::FindControl(sheet->infoPage(), id));
    }
    QString file() const { return edit(IDC_FILE)->text(); }
};

// Gives the template ids in page order, so one list comparison checks the number of pages, which
// they are and their sequence.
QList<UINT> pageTemplates(const CKuiNewDataset& sheet)
{
    QList<UINT> ids;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        ids.append(sheet.GetPage(i)->templateId());
    return ids;
}

// The account's data folder (made), where new enzyme files are proposed and bare names go.
QString dataFolder()
{
    // The variable is read on each call, so the answer follows a ScopedAccountFolder that is in
    // force. The path is cleaned because tests compare it as plain text with the names the wizard
    // returns.
    const QString folder = QDir::cleanPath(qEnvironmentVariable("ORVEXA_HOME") + QStringLiteral("/Data"));
    QDir().mkpath(folder);
    return folder;
}

// The account's folder moved for a scope.
class ScopedAccountFolder {
public:
    // The old value is taken in the initializer list, before the body overwrites the variable.
    // Create the object before calling dataFolder() or opening a wizard that should see the new
    // folder.
    explicit ScopedAccountFolder(const QString& folder) : m_previous(qgetenv("ORVEXA_HOME"))
    {
        qputenv("ORVEXA_HOME", folder.toLocal8Bit());
    }
    ~ScopedAccountFolder() { qputenv("ORVEXA_HOME", m_previous); }

private:
    QByteArray m_previous;
};

class NewDatasetTest : public KuiTest {};

TEST_F(NewDatasetTest, EachKindHasItsPagesAndButtonsAndBackNeverValidates)
{
    // The Michaelis-Menten row has a single page that is first and last at once: Finish shows,
    // Next is hidden and Back is disabled. The loops below cover that case without a special
    // branch.
    const struct {
        kui::DataType type;
        QList<UINT> pages;
        QStringList titles;
    } cases[] = {
        {kui::MichaelisMenten, {14202}, {"新数据集信息"}},
        {kui::Inhibitor, {14202, 14200, 14201}, {"新数据集信息", "Km和Vmax选择", "共用酶作用物浓度设定"}},
        {kui::Hill, {14202, 14206, 14203}, {"新数据集信息", "选择Vmax", "导入活度数据"}},
    };
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        Wizard w;
        // The name is set before open() so that the tree has it to offer, and it is the one chosen
        // on the Km and Vmax page below.
        w.mm.names = {QStringLiteral("/d/a.tmc?S|D")};
        CKuiNewDataset& sheet = w.open(c.type);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("新数据集向导"));
        // This has to stop the test on a mismatch, because the next loop indexes the titles by the
        // sheet's own page count.
        ASSERT_EQ(pageTemplates(sheet), c.pages);
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            EXPECT_EQ(sheet.GetPage(i)->caption(), c.titles[i]);
        // Holds both when the sheet has no Apply button at all and when it has a hidden one.
        EXPECT_FALSE(sheet.button(PSBTN_APPLYNOW) && sheet.button(PSBTN_APPLYNOW)->isVisible());
        // Forward: Next on every page but the last, Finish there, Back but on the first.
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            SCOPED_TRACE(i);
            // This is what proves that the previous Next moved on. PressButton also returns true
            // when a page refuses to be left, as the tests of refused values show.
            ASSERT_EQ(sheet.GetActiveIndex(), i);
            const bool last = i == sheet.GetPageCount() - 1;
            EXPECT_EQ(sheet.button(PSBTN_FINISH)->isVisible(), last);
            EXPECT_EQ(sheet.button(PSBTN_NEXT)->isVisible(), !last);
            EXPECT_EQ(sheet.button(PSBTN_BACK)->isEnabled(), i > 0);
            // The Km and Vmax page refuses Next in file mode until a complete data set name is
            // chosen. The choice is handed to the page directly; the tree's own event is exercised
            // in other tests.
            if (sheet.GetPage(i) == sheet.kmVmaxPage())
                sheet.kmVmaxPage()->OnItemSelectedEx(QStringLiteral("/d/a.tmc?S|D"));
            if (!last) {
                ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
            }
        }
        EXPECT_TRUE(messages.messages().isEmpty());
        // Backward from pages whose values would not pass: no check, no message.
        if (auto* page = sheet.inhibitorPage()) {
            // Finish would refuse a concentration of 0, so a Back that validated would show a
            // message here.
            qobject_cast<QLineEdit*>(TevUtil::FindControl(page, IDC_CONCENTRATION))
                ->setText(QStringLiteral("0"));
        }
        if (auto* page = sheet.kmVmaxPage()) {
            // A name with no storage and data set leaves the page without a source, which Next
            // would refuse.
            page->OnItemSelectedEx(QStringLiteral("/d/a.tmc"));
        }
        // Runs once less than there are pages, so three pages take two steps back and the
        // single-page kind takes none.
        for (int i = sheet.GetPageCount() - 1; i > 0; --i)
            ASSERT_TRUE(sheet.PressButton(PSBTN_BACK));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The new file is proposed in the account's data folder, never in the program's working folder.
TEST_F(NewDatasetTest, DefaultNamesComeFromOneClockReadingAndAPercentInTheFolderStaysAsItIs)
{
    // The percent sign would be altered if the folder ever became part of a format string. The
    // account folder must be moved before dataFolder() reads it on the next line.
    ScopedAccountFolder account(folder(QStringLiteral("a%d b")));
    const QString here = dataFolder();
    // The working folder differs from the account's, so a file proposed in the wrong one fails the
    // comparison.
    ScopedCurrentFolder current(folder(QStringLiteral("work")));
    Wizard w;
    CKuiNewDataset& sheet = w.open(kui::MichaelisMenten);
    // The fixed clock stands at 2025-01-02 10:30:00, which gives 250102 for the date and 103000
    // for the time. The file name carries both; storage and data set carry only the time.
    EXPECT_EQ(w.file(), here + QStringLiteral("/File 250102 103000.ENZ"));
    EXPECT_EQ(w.edit(IDC_STORAGE)->text(), QStringLiteral("Storage 103000"));
    EXPECT_EQ(w.edit(IDC_DATASET)->text(), QStringLiteral("Dataset 103000"));
    EXPECT_TRUE(w.edit(IDC_ANALYST)->text().isEmpty());
    // The proposed values have to pass every Finish check unedited, with no analyst given, since
    // the manager does not require one by default.
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    EXPECT_TRUE(sheet.CreateNewFile());
    EXPECT_EQ(sheet.GetDSN(),
              TevUtil::CDatasetName(here + QStringLiteral("/File 250102 103000.ENZ"),
                                    QStringLiteral("Storage 103000"), QStringLiteral("Dataset 103000"))
                  .GetCanonicalString());
}

TEST_F(NewDatasetTest, FinishChecksTheNamesInOrderAndKeepsThePageOnTheFirstFailure)
{
    const QString root = dataFolder();
    // An ordinary file named "plain" stands where the "folder not made" row needs a directory.
    // Creating "plain/sub" below it must fail, even after the user answers yes.
    QFile blocker(root + QStringLiteral("/plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The working folder is kept apart from root, so the "bare name" row shows that "x.enz" ends
    // up as root/x.enz and not in the working folder.
    ScopedCurrentFolder current(folder(QStringLiteral("files")));
    // Each row is one press of Finish on a fresh wizard. The messages are the complete expected
    // sequence, so a row also shows that no later check ran after the first failure. A null file
    // leaves the edit as the wizard filled it, which the active file rows rely on.
    const struct {
        const char* name;
        const char* file; // relative to root unless it starts with "/" or is bare
        const char* storage;
        std::function<void(Wizard&)> setup;
        QList<int> answers;
        QList<UINT> messages;
        bool finished;
        const char* finalFile; // the file name after Finish, relative to root
    } cases[] = {
        {"blank storage", "x.enz", "   ", {}, {}, {TevUtil::IDS_TEV_EMPTY_VALUE}, false, nullptr},
        {"extension alone", "/.enz", "S", {}, {}, {IDS_ENTER_FILE_NAME}, false, nullptr},
        {"blank title", "/  .enz", "S", {}, {}, {IDS_ENTER_FILE_NAME}, false, nullptr},
        {"question mark", "/a?b.enz", "S", {}, {}, {IDS_INVALID_FILE_NAME}, false, nullptr},
        {"backslash", "/a\\b.enz", "S", {}, {}, {IDS_INVALID_FILE_NAME}, false, nullptr},
        {"missing folder made",
         "/new/deeper/x.enz",
         "S",
         {},
         {IDYES},
         {IDS_MAKE_FOLDER},
         true,
         "new/deeper/x.enz"},
        {"missing folder refused", "/other/x.enz", "S", {}, {IDNO}, {IDS_MAKE_FOLDER}, false, nullptr},
        {"folder not made",
         "/plain/sub/x.enz",
         "S",
         {},
         {IDYES},
         {IDS_MAKE_FOLDER, IDS_FOLDER_NOT_MADE},
         false,
         nullptr},
        {"bare name", "x.enz", "S", {}, {}, {}, true, "x.enz"},
        {"analyst required",
         "/x.enz",
         "S",
         [](Wizard& w) { w.mm.analystRequired = true; },
         {},
         {IDS_ENTER_ANALYST},
         false,
         nullptr},
        {"held by the inhibitor manager",
         "/held.enz",
         "S",
         [](Wizard& w) { w.inhibitor.files = {dataFolder().toLower() + QStringLiteral("/held.enz")}; },
         {},
         {IDS_DUPLICATE_FILE},
         false,
         nullptr},
        {"held by the Hill manager",
         "/held.enz",
         "S",
         [](Wizard& w) { w.hill.files = {dataFolder().toLower() + QStringLiteral("/held.enz")}; },
         {},
         {IDS_DUPLICATE_FILE},
         false,
         nullptr},
        {"active file gone",
         nullptr,
         "S",
         [](Wizard& w) { w.target.activeFile = dataFolder() + QStringLiteral("/active.enz"); },
         {},
         {IDS_FILE_MISSING},
         false,
         nullptr},
        {"storage held",
         nullptr,
         "Old",
         [](Wizard& w) {
             // RecordingManager lowers the path and storage it is asked about before searching its
             // lists, so the entries must be in lower case. The edit's "Old" is looked up as
             // "<active file>?old" and found, which makes the storage a duplicate.
             w.target.activeFile = dataFolder() + QStringLiteral("/active.enz");
             w.target.files = {w.target.activeFile.toLower()};
             w.target.storages = {w.target.activeFile.toLower() + QStringLiteral("?old")};
         },
         {},
         {IDS_DUPLICATE_STORAGE},
         false,
         nullptr},
        {"new storage in the active file",
         nullptr,
         "New",
         [](Wizard& w) {
             // The same active file is known to the target, but no storage is listed in it.
             // HasStorage answers no for "New", so Finish goes through without a message.
             w.target.activeFile = dataFolder() + QStringLiteral("/active.enz");
             w.target.files = {w.target.activeFile.toLower()};
         },
         {},
         {},
         true,
         "active.enz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the fixture and outlives each row. Without clearing it, the ids
        // compared below would include those of earlier rows.
        messages.clear();
        Wizard w;
        // Rows with {} hold an empty std::function, and calling one would throw. The setup runs
        // before open() because the active file is read while the wizard opens.
        if (c.setup)
            c.setup(w);
        // The answers are queued before Finish, because the question about a missing folder is put
        // and answered inside that one press.
        for (int answer : c.answers)
            messages.queueAnswer(answer);
        CKuiNewDataset& sheet = w.open(kui::MichaelisMenten);
        // A leading slash means a path below root: "/new/deeper/x.enz" becomes root +
        // "/new/deeper/x.enz". A bare name such as "x.enz" is entered as it is, so the wizard has
        // to supply the folder.
        if (c.file)
            w.edit(IDC_FILE)->setText(c.file[0] == '/' ? root + QString::fromUtf8(c.file)
                                                       : QString::fromUtf8(c.file));
        w.edit(IDC_STORAGE)->setText(QString::fromUtf8(c.storage));
        // True here means only that the press was carried out. Whether Finish was accepted is told
        // by the messages and by the sheet's visibility below.
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(sheet.isVisible(), !c.finished);
        if (c.finished) {
            EXPECT_EQ(sheet.result(), ID_WIZFINISH);
            EXPECT_EQ(TevUtil::CDatasetName(sheet.GetDSN()).GetFilename(),
                      root + u'/' + QString::fromUtf8(c.finalFile));
            // Checks the folder only, not the file. In the "missing folder made" row this shows
            // that both missing levels, "new" and "deeper", were created.
            EXPECT_TRUE(QFileInfo(TevUtil::CDatasetName(sheet.GetDSN()).GetFilename()).dir().exists());
        }
    }
    // The row that answered no must leave nothing behind on disk.
    EXPECT_FALSE(QDir(root + QStringLiteral("/other")).exists());
}

TEST_F(NewDatasetTest, EachQuestionGoesToItsManager)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    {
        SCOPED_TRACE("new file");
        Wizard w;
        CKuiNewDataset& sheet = w.open(kui::MichaelisMenten);
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
        // Taken from the edit after Finish, so the logs are compared with the path exactly as the
        // managers were asked about it, before any lowering of case.
        const QString held = QStringLiteral("HasFile ") + w.file();
        // For a new file, the three kind managers are each asked whether they hold it, while the
        // target is asked only whether it has an active file. The analyst questions go to mm
        // alone. Whole logs are compared, so an extra or repeated question fails too.
        EXPECT_EQ(w.mm.log, (QStringList{"GetLoggedOnAnalyst", "IsAnalystRequired", held}));
        EXPECT_EQ(w.inhibitor.log, QStringList{held});
        EXPECT_EQ(w.hill.log, QStringList{held});
        EXPECT_EQ(w.target.log, QStringList{"HasActiveFile"});
    }
    {
        SCOPED_TRACE("the target's active file, with the Km/Vmax tree");
        Wizard w;
        w.target.activeFile = QDir::currentPath() + QStringLiteral("/a.enz");
        // HasFile compares in lower case; without this entry the wizard would report the active
        // file as missing.
        w.target.files = {w.target.activeFile.toLower()};
        // A name makes GetLoggedOnAnalyst return false, and the wizard then shows the name in a
        // disabled edit. An empty name returns true and leaves the edit open.
        w.mm.analyst = QStringLiteral("Dr. Ito");
        CKuiNewDataset& sheet = w.open(kui::Inhibitor);
        EXPECT_FALSE(w.edit(IDC_FILE)->isEnabled());
        EXPECT_EQ(w.file(), w.target.activeFile);
        EXPECT_FALSE(w.edit(IDC_ANALYST)->isEnabled()) << "the logged-on analyst is fixed";
        EXPECT_EQ(w.edit(IDC_ANALYST)->text(), QStringLiteral("Dr. Ito"));
        // Next is enough to run the information page's checks: the HasFile and HasStorage
        // questions expected below come from leaving the page, not from Finish.
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        EXPECT_FALSE(sheet.CreateNewFile());
        // The active file is first looked up and fetched, then checked for existence, and only
        // then for the proposed storage. The other managers stay silent because the file belongs
        // to the target.
        EXPECT_EQ(w.target.log,
                  (QStringList{"HasActiveFile", "GetActiveFile", "HasFile " + w.target.activeFile,
                               "HasStorage " + w.target.activeFile + " Storage 103000"}));
        EXPECT_TRUE(w.inhibitor.log.isEmpty());
        EXPECT_TRUE(w.hill.log.isEmpty());
        EXPECT_EQ(w.mm.count("GetDatasetEnumerator"), 1);
        EXPECT_EQ(w.mm.count("UseShortFilenames"), 1);
        EXPECT_EQ(w.mm.count("GetLoggedOnAnalyst"), 1);
        EXPECT_EQ(w.mm.count("IsAnalystRequired"), 1);
    }
}

TEST_F(NewDatasetTest, KmVmaxPageListsThePlotsThatHaveFitsOnceAndOnlyForCompleteNames)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    const QString ds1 = QStringLiteral("/d/mm.enz?S|one"), ds2 = QStringLiteral("/d/mm.enz?S|two");
    Wizard w;
    w.mm.names = {ds1, ds2, QStringLiteral("/d/mm.enz?S|hidden")};
    // The hidden name is still enumerated and asked about, which is why three IncludeDataset calls
    // are expected below although only two data sets are offered.
    w.mm.excluded = {QStringLiteral("/d/mm.enz?S|hidden")};
    w.mm.shortNames = true;
    // Fits are keyed by data set and plot index. Only plots 0 and 2 of the first data set have
    // one, so its list must skip plots 1 and 3; the second data set has none.
    w.mm.fits[{ds1, 0}] = {2.5, 10.0, 0.99};
    w.mm.fits[{ds1, 2}] = {3.0, 12.0, 0.5};
    CKuiNewDataset& sheet = w.open(kui::Inhibitor);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    CKuiNewDatasetKmVmaxPage* page = sheet.kmVmaxPage();
    ASSERT_EQ(sheet.GetActivePage(), page);
    EXPECT_EQ(NameEnumerator::alive(), 0) << "the enumerator is released";
    auto* control = qobject_cast<DataNav::CDataNavCtrl*>(page->tree()->GetControlWindow());
    ASSERT_NE(control, nullptr);
    // With canonical names the tree reports "file?storage|dataset", the form the page needs to
    // tell a complete name from a file or storage node.
    EXPECT_TRUE(control->GetNotifyUsingCanonicalName());
    EXPECT_TRUE(control->GetShortFilenames());
    EXPECT_EQ(w.mm.count("IncludeDataset"), 3);
    EXPECT_EQ(page->list()->GetColCount(), 4);
    EXPECT_EQ(page->list()->GetColumnTitle(0), QStringLiteral("转换"));

    // The user's choice reaches the page through the tree's event: the file node first.
    QTreeWidget* tree = control->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home);
    // Home selects the file node, whose name lacks storage and data set, so it must give neither a
    // source nor rows.
    EXPECT_TRUE(sheet.GetKmVmaxDSN().isEmpty());
    EXPECT_EQ(page->list()->GetItemCount(), 0);

    // The steps depend on each other, because asked is a running total. The first data set costs
    // four GetKmVmax calls, one per plot, and the second brings the total to 8. Going back to the
    // first adds none, as its results are remembered, and incomplete names ask nothing. A complete
    // name without fits still counts as a source.
    const struct {
        QString selected;
        QStringList rows; // plot name and Vmax of each row
        QString source;
        int asked; // GetKmVmax calls so far
    } steps[] = {
        {ds1, {"Lineweaver-Burk|10.00", "Woolf|12.00"}, ds1, 4},
        {ds2, {}, ds2, 8},
        {ds1, {"Lineweaver-Burk|10.00", "Woolf|12.00"}, ds1, 8},
        {QStringLiteral("/d/mm.enz?S"), {}, QString(), 8},
        {QStringLiteral("/d/mm.enz"), {}, QString(), 8},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.selected.toStdString());
        page->OnItemSelectedEx(s.selected);
        QStringList rows;
        for (int r = 0; r < page->list()->GetItemCount(); ++r)
            rows.append(page->list()->GetItemText(r, 0) + u'|' + page->list()->GetItemText(r, 1));
        EXPECT_EQ(rows, s.rows);
        EXPECT_EQ(sheet.GetKmVmaxDSN(), s.source);
        EXPECT_EQ(w.mm.count("GetKmVmax"), s.asked);
    }
    // The last step emptied the list, so the data set is chosen again before the remaining columns
    // are read.
    page->OnItemSelectedEx(ds1);
    // Numbers in the default precision of the user's number format.
    EXPECT_EQ(page->list()->GetItemText(0, 2), QStringLiteral("2.50"));
    EXPECT_EQ(page->list()->GetItemText(0, 3), QStringLiteral("0.99"));
}

TEST_F(NewDatasetTest, TypingKmAndVmaxShowsTheEditsChecksThemAndForHillDropsTheImportPage)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    for (kui::DataType type : {kui::Inhibitor, kui::Hill}) {
        SCOPED_TRACE(int(type));
        messages.clear();
        Wizard w;
        CKuiNewDataset& sheet = w.open(type);
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        CKuiNewDatasetKmVmaxPage* page = sheet.kmVmaxPage();
        // The Hill page has no Km edit, so km is null for that kind. Later steps use this pointer
        // to decide whether Km can be tested.
        auto* km = qobject_cast<CIntlEdit*>(TevUtil::FindControl(page, IDC_KM));
        auto* vmax = qobject_cast<CIntlEdit*>(TevUtil::FindControl(page, IDC_VMAX));
        ASSERT_NE(vmax, nullptr);
        EXPECT_EQ(km != nullptr, type == kui::Inhibitor);
        EXPECT_FALSE(vmax->isVisible());
        EXPECT_TRUE(page->tree()->isVisible());

        // File mode without a source.
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        // The refused Next shows one message and leaves the page active.
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SELECT_DATASET});
        EXPECT_EQ(sheet.GetActivePage(), page);

        // Typing, chosen by keys.
        page->sourceCombo()->setFocus();
        // Down moves from the file source to typing, and Up further below moves back.
        QTest::keyClick(page->sourceCombo(), Qt::Key_Down);
        EXPECT_EQ(sheet.UserEditKmVmax(), 1);
        EXPECT_TRUE(vmax->isVisible());
        EXPECT_FALSE(page->tree()->isVisible());
        EXPECT_FALSE(page->list()->isVisible());
        EXPECT_EQ(vmax->text(), QStringLiteral("1"));
        if (type == kui::Hill) {
            // Typed values leave nothing to import, so the third page is dropped and this one
            // becomes the last, which is why Finish replaces Next.
            EXPECT_EQ(sheet.GetPageCount(), 2);
            EXPECT_TRUE(sheet.button(PSBTN_FINISH)->isVisible());
        }
        messages.clear();
        vmax->setText(QStringLiteral("0"));
        // The same check has to run from either button, since this page is the last for Hill but
        // not for the inhibitor kind.
        ASSERT_TRUE(sheet.PressButton(type == kui::Hill ? PSBTN_FINISH : PSBTN_NEXT));
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_VALUE_POSITIVE});
        EXPECT_EQ(sheet.GetActivePage(), page);
        if (km) {
            messages.clear();
            // Vmax is made valid first, so the message that follows can only come from the
            // negative Km.
            vmax->setText(QStringLiteral("4"));
            km->setText(QStringLiteral("-1"));
            ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
            EXPECT_EQ(messages.ids(), QList<UINT>{IDS_VALUE_POSITIVE});
            km->setText(QStringLiteral("3"));
        }
        vmax->setText(QStringLiteral("4"));
        // The value -7 marks the outputs as unwritten. GetUserKmVmax must leave them alone when it
        // returns 0 for a file source.
        double typedKm = -7, typedVmax = -7;
        if (type == kui::Hill) {
            // Back to a file source: the import page returns and Next leads to it.
            QTest::keyClick(page->sourceCombo(), Qt::Key_Up);
            EXPECT_EQ(sheet.GetPageCount(), 3);
            EXPECT_TRUE(sheet.button(PSBTN_NEXT)->isVisible());
            EXPECT_EQ(sheet.GetUserKmVmax(typedKm, typedVmax), 0);
            EXPECT_EQ(typedKm, -7);
            QTest::keyClick(page->sourceCombo(), Qt::Key_Down);
            // The 4 typed earlier never passed a Next or Finish, so it was not kept. Choosing
            // typing again shows the stored default 1, and the 4 has to be entered once more.
            EXPECT_EQ(vmax->text(), QStringLiteral("1")) << "filled again from the value kept";
            vmax->setText(QStringLiteral("4"));
            ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
            EXPECT_EQ(sheet.result(), ID_WIZFINISH);
            EXPECT_EQ(sheet.GetUserKmVmax(typedKm, typedVmax), 1);
            EXPECT_EQ(typedKm, 1.0) << "Hill keeps Km's default";
            EXPECT_EQ(typedVmax, 4.0);
            // The import page is not part of the wizard at this point, so its setting must read as
            // 0.
            EXPECT_EQ(sheet.GetImportActivity(), 0);
            continue;
        }
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), sheet.inhibitorPage());
        auto* concentration =
            qobject_cast<QLineEdit*>(TevUtil::FindControl(sheet.inhibitorPage(), IDC_CONCENTRATION));
        messages.clear();
        // The empty text covers input that is no number at all; it must be refused with the same
        // message as zero and negative values.
        for (const char* refused : {"0", "-2", ""}) {
            concentration->setText(QString::fromUtf8(refused));
            ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
            // value(0) gives 0 for an empty list, so a missing message fails the comparison
            // instead of reading past the end.
            EXPECT_EQ(messages.ids().value(0), IDS_CONCENTRATION_POSITIVE) << refused;
            EXPECT_TRUE(sheet.isVisible());
            messages.clear();
        }
        concentration->setText(QStringLiteral("0.25"));
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
        EXPECT_EQ(sheet.result(), ID_WIZFINISH);
        EXPECT_EQ(sheet.GetUserKmVmax(typedKm, typedVmax), 1);
        EXPECT_EQ(typedKm, 3.0);
        EXPECT_EQ(typedVmax, 4.0);
        // Exact comparison is fine here because 0.25, like 3 and 4, has an exact binary form.
        EXPECT_EQ(sheet.GetCommonConcentration(), 0.25);
    }
}

TEST_F(NewDatasetTest, AccessorsOfPagesAKindDoesNotHaveAnswerZeroAndEmpty)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    Wizard w;
    CKuiNewDataset& sheet = w.open(kui::MichaelisMenten);
    // Distinct negative values show that neither output is written when the kind has no Km and
    // Vmax page.
    double km = -1, vmax = -2;
    EXPECT_EQ(sheet.UserEditKmVmax(), 0);
    EXPECT_EQ(sheet.GetUserKmVmax(km, vmax), 0);
    EXPECT_EQ(km, -1);
    EXPECT_EQ(vmax, -2);
    EXPECT_EQ(sheet.GetKmVmaxDSN(), QString());
    EXPECT_EQ(sheet.GetCommonConcentration(), 0.0);
    EXPECT_EQ(sheet.GetImportActivity(), 0);
}

TEST_F(NewDatasetTest, DoModalAnswersFinishOrCancel)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    for (const int pressed : {PSBTN_FINISH, PSBTN_CANCEL}) {
        RecordingManager mm, inhibitor, hill, target;
        CKuiNewDataset sheet(kui::MichaelisMenten, mm, inhibitor, hill, target);
        // DoModal blocks until the sheet closes, so the press is queued beforehand and runs inside
        // its event loop. With the sheet as context, the timer cannot call into a destroyed sheet.
        QTimer::singleShot(0, &sheet, [&] { sheet.PressButton(pressed); });
        EXPECT_EQ(sheet.DoModal(), pressed == PSBTN_FINISH ? 12325 : IDCANCEL);
    }
}

TEST_F(NewDatasetTest, TheWholeWizardByKeysWithTheDateAndTimeButtonsInTheFocusedEdit)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    Wizard w;
    w.mm.names = {QStringLiteral("/d/mm.enz?S|one")};
    // One fit, for plot 1, so exactly one row is expected once the data set is chosen.
    w.mm.fits[{QStringLiteral("/d/mm.enz?S|one"), 1}] = {1.5, 6.0, 0.9};
    CKuiNewDataset& sheet = w.open(kui::Inhibitor);
    // Shortcuts and QApplication::focusWidget() depend on the window being active, so nothing may
    // be typed before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // Expected texts come from the same date and time formatting as the buttons use, so the test
    // does not depend on the user's regional format.
    const TevUtil::CIntlDateTime now(QDateTime(QDate(2025, 1, 2), QTime(10, 30, 0)));
    // Storage: Alt+S, then the time key appends the time.
    QTest::keyClick(&sheet, Qt::Key_S, Qt::AltModifier);
    // The focus change is awaited, because the next keys go to whichever widget has the focus at
    // that moment.
    ASSERT_TRUE(Testing::waitFor([&] { return QApplication::focusWidget() == w.edit(IDC_STORAGE); }));
    // End puts the cursor after the proposed name and drops any selection, so the time is appended
    // and does not replace the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.edit(IDC_STORAGE)->text(), QStringLiteral("Storage 103000") + now.TimeFormat());
    // Comments: Alt+C, the date key.
    QTest::keyClick(&sheet, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); }));
    auto* comments = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(comments, nullptr);
    QTest::keyClick(comments, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(comments->toPlainText(), now.DateFormat());
    // Never into the file name.
    w.edit(IDC_FILE)->setFocus(); // Alt+F is also Finish's key where Finish shows
    // Without the focus in the file edit, the unchanged name checked below would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), w.edit(IDC_FILE));
    const QString file = w.file();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.file(), file);
    saveShot(&sheet, QStringLiteral("wizard-info"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Next
    ASSERT_EQ(sheet.GetActivePage(), sheet.kmVmaxPage());
    auto* control = qobject_cast<DataNav::CDataNavCtrl*>(sheet.kmVmaxPage()->tree()->GetControlWindow());
    QTreeWidget* tree = control->findChild<QTreeWidget*>();
    tree->setFocus();
    // File, storage, data set: each level opened with Right and entered with Down.
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(tree, key);
    // The name arrives through the tree's selection event, with no direct call to the page as in
    // other tests.
    EXPECT_EQ(sheet.GetKmVmaxDSN(), QStringLiteral("/d/mm.enz?S|one"));
    EXPECT_EQ(sheet.kmVmaxPage()->list()->GetItemCount(), 1);
    saveShot(&sheet, QStringLiteral("wizard-kmvmax-inhibitor"));
    QTest::keyClick(&sheet, Qt::Key_N, Qt::AltModifier); // Next
    ASSERT_TRUE(Testing::waitFor([&] { return sheet.GetActivePage() == sheet.inhibitorPage(); }));
    // Alt+C led to the comments on the first page; here it must reach the concentration, so the
    // key follows the active page.
    QTest::keyClick(&sheet, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] {
        return QApplication::focusWidget() == TevUtil::FindControl(sheet.inhibitorPage(), IDC_CONCENTRATION);
    }));
    // Selecting everything first makes the typed 2.5 replace the proposed value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2.5"));
    saveShot(&sheet, QStringLiteral("wizard-inhibitor"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Finish
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    EXPECT_EQ(sheet.GetCommonConcentration(), 2.5);
    // The source stayed a data set from the tree, so no typed values are reported.
    EXPECT_EQ(sheet.UserEditKmVmax(), 0);
    // The storage edited by key has to survive being packed into the canonical name and parsed out
    // again.
    EXPECT_EQ(TevUtil::CDatasetName(sheet.GetDSN()).GetStorage(),
              QStringLiteral("Storage 103000") + now.TimeFormat());
    EXPECT_EQ(sheet.GetComments(), now.DateFormat());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(NewDatasetTest, HillPagesByKeys)
{
    ScopedCurrentFolder here(folder(QStringLiteral("work")));
    Wizard w;
    w.mm.names = {QStringLiteral("/d/mm.enz?S|one")};
    CKuiNewDataset& sheet = w.open(kui::Hill);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(sheet.GetActivePage(), sheet.kmVmaxPage());
    // No fits are set for this data set, yet it is accepted: Next needs a complete name, not a
    // plot with results.
    sheet.kmVmaxPage()->OnItemSelectedEx(QStringLiteral("/d/mm.enz?S|one"));
    saveShot(&sheet, QStringLiteral("wizard-kmvmax-hill"));
    QTest::keyClick(&sheet, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(
        Testing::waitFor([&] { return QApplication::focusWidget() == sheet.kmVmaxPage()->sourceCombo(); }));
    // Return has to act as Next even while the combo box has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Next
    ASSERT_EQ(sheet.GetActivePage(), sheet.hillPage());
    QTest::keyClick(&sheet, Qt::Key_I, Qt::AltModifier);
    // The shortcut must tick the import box as well as find it; the state is read back through
    // GetImportActivity after Finish.
    ASSERT_TRUE(Testing::waitFor([&] { return sheet.hillPage()->findChild<QCheckBox*>()->isChecked(); }));
    saveShot(&sheet, QStringLiteral("wizard-hill"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Finish
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    EXPECT_EQ(sheet.GetImportActivity(), 1);
    EXPECT_EQ(sheet.GetKmVmaxDSN(), QStringLiteral("/d/mm.enz?S|one"));
}

} // namespace
} // namespace NewDatasetTesting
