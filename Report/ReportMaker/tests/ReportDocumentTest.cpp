// The report document: its pages and their commands, a page's stacking order, its own field
// texts, automatic names, the working copy, its author and settings, closing, opening and saving
// through the file dialogs, and the clients of its objects.
#include "DocumentFixture.h"

#include "Platform/Locale/Locale.h"
#include "Report/ReportMaker/RGSaveAsDialog.h"

#include <QLineEdit>

namespace ReportTesting {
namespace {

// Both helpers ask the document through OnUpdateCommand, so the tests see the state and text that
// its command handling would hand to a menu or toolbar.
class ReportDocumentTest : public DocumentTest {
protected:
    // One test switches the user locale to de-DE through the registry. Reading the locale again
    // after the base teardown keeps the German formats from reaching a later test in the same
    // process.
    void TearDown() override
    {
        DocumentTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // The expectation inside also fails the test when the document does not handle the command at
    // all; otherwise an unhandled id could pass as a disabled or enabled one.
    bool enabled(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->OnUpdateCommand(id, &ui));
        return ui.enabled();
    }
    QString indicator()
    {
        CCmdUI ui(ID_PAGE_INDICATOR);
        doc->OnUpdateCommand(ID_PAGE_INDICATOR, &ui);
        return ui.text();
    }
};

TEST_F(ReportDocumentTest, ANewReportShowsPageOneOfOneWithOnlyInsertPageOffered)
{
    doc = makeDoc();
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetCurrentPage(), 1);
    EXPECT_EQ(indicator(), QStringLiteral("Page 1 / 1"));
    // With a single page there is nowhere to go in either direction, and the last remaining page
    // cannot be deleted.
    EXPECT_FALSE(enabled(ID_PAGE_NEXT));
    EXPECT_FALSE(enabled(ID_PAGE_PREV));
    EXPECT_FALSE(enabled(ID_PAGE_DELETE));
    EXPECT_TRUE(enabled(ID_PAGE_INSERT));
    EXPECT_TRUE(enabled(ID_PAGE_SETUP));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetItemCount(7), 0) << "a page beyond the count holds nothing";
}

TEST_F(ReportDocumentTest, InsertPageGoesAfterTheCurrentPageAndShowsTheNewPage)
{
    doc = makeDoc();
    doc->OnCommand(ID_PAGE_INSERT);
    EXPECT_EQ(doc->GetPageCount(), 2);
    EXPECT_EQ(indicator(), QStringLiteral("Page 2 / 2")) << "appended on the last page";
    EXPECT_TRUE(doc->IsModified());
    // The shown page is 2 of 2, so this insertion appends page 3 and shows it. The two steps back
    // further down therefore end on page 1.
    doc->OnCommand(ID_PAGE_INSERT);
    // Page 1 of three, with an object on each page, gets a new page 2.
    place(*doc, Testing::CLSID_TestControl, 3);
    doc->OnCommand(ID_PAGE_PREV);
    doc->OnCommand(ID_PAGE_PREV);
    // This object sits on page 2 while page 1 is shown. Inserting after page 1 makes the old page
    // 2 the new page 3, so the count for page 2 drops to 0 and the object's own page number must
    // follow.
    CRGCntrItem* second = place(*doc, Testing::CLSID_TestControl, 2);
    ASSERT_EQ(indicator(), QStringLiteral("Page 1 / 3"));
    EXPECT_TRUE(enabled(ID_PAGE_NEXT));
    EXPECT_FALSE(enabled(ID_PAGE_PREV));
    doc->OnCommand(ID_PAGE_INSERT);
    EXPECT_EQ(indicator(), QStringLiteral("Page 2 / 4"));
    EXPECT_EQ(doc->GetItemCount(2), 0);
    EXPECT_EQ(doc->GetItemCount(3), 1);
    EXPECT_EQ(second->GetPageNumber(), 3) << "the objects behind moved with their page";
    EXPECT_TRUE(enabled(ID_PAGE_PREV));
}

TEST_F(ReportDocumentTest, DeletePageAsksAndItsObjectsAreNotInTheSavedFile)
{
    doc = makeDoc();
    doc->OnCommand(ID_PAGE_INSERT); // page 2, shown
    place(*doc, Testing::CLSID_TestControl, 1);
    place(*doc, Picture::CLSID_PictureCtrl, 2);
    place(*doc, Picture::CLSID_PictureCtrl, 2);
    // The answer has to be queued before the command runs, because the question is asked and
    // answered inside OnCommand.
    messages.queueAnswer(IDNO);
    doc->OnCommand(ID_PAGE_DELETE);
    EXPECT_EQ(messages.ids(), QList<UINT>{30542});
    EXPECT_EQ(doc->GetPageCount(), 2) << "No keeps the page";
    messages.queueAnswer(IDYES);
    doc->OnCommand(ID_PAGE_DELETE);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetCurrentPage(), 1) << "the new last page";
    EXPECT_TRUE(doc->IsModified());
    // Three objects were placed, two of them on page 2, so deleting that page leaves one. The
    // saved file must agree: one item in its Contents head and only the first embedding.
    EXPECT_EQ(doc->items().size(), 1u);

    const QString file = path(QStringLiteral("deleted.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    EXPECT_EQ(readHead(streamOf(file, QStringLiteral("Contents"))).itemCount, 1u);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    EXPECT_TRUE(Spectrum::OpenSubStorage(root.get(), QStringLiteral("Embedding 1")));
    // The second and third objects went with page 2. Their storages must not be left in the file,
    // even though the item count no longer mentions them.
    for (const char* gone : {"Embedding 2", "Embedding 3"})
        EXPECT_FALSE(Spectrum::OpenSubStorage(root.get(), QLatin1String(gone))) << gone;
}

TEST_F(ReportDocumentTest, WithoutTheModifyRightThePageCommandsAreOffAndSaySo)
{
    doc = makeDoc();
    doc->OnCommand(ID_PAGE_INSERT);
    modifyRight(false);
    for (UINT id : {ID_PAGE_DELETE, ID_PAGE_INSERT, ID_PAGE_SETUP})
        EXPECT_FALSE(enabled(id)) << id;
    // Moving between pages changes nothing in the report, so it does not depend on the right. Page
    // 2 is shown, which is why going back is possible.
    EXPECT_TRUE(enabled(ID_PAGE_PREV));
    QStringList status;
    QObject::connect(doc.get(), &CRGDoc::statusMessage, [&](const QString& text) { status << text; });
    // The commands are sent although they are shown as disabled: the handlers must refuse by
    // themselves, each with one status text and without a message box.
    doc->OnCommand(ID_PAGE_DELETE);
    doc->OnCommand(ID_PAGE_INSERT);
    EXPECT_EQ(doc->GetPageCount(), 2);
    EXPECT_TRUE(messages.messages().isEmpty()) << "refusals go to the status bar";
    EXPECT_EQ(status, QStringList(2, QStringLiteral("You do not have rights to modify this report")));
    modifyRight(true);
    EXPECT_TRUE(enabled(ID_PAGE_DELETE));
}

// Works on CPage objects built here rather than on the document's own pages. The rule throughout
// is that an item's slot equals its index on the page, counted from the back, without gaps.
TEST_F(ReportDocumentTest, APageKeepsItsSlotsContiguousAndRestacksInPlace)
{
    doc = makeDoc();
    std::vector<CRGCntrItem*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(doc->CreateItem(Testing::CLSID_TestControl));
    // Builds a page with the items 0 to 4 from back to front. The items are shared by all cases
    // and carry their slot themselves, so it is first set back to -1, the value of an item on no
    // page.
    auto fresh = [&] {
        CPage page;
        for (CRGCntrItem* item : items) {
            item->SetPageSlot(-1);
            page.AddItem(item);
        }
        return page;
    };
    // Turns the page's item pointers into creation numbers, so that an expected order can be
    // written as plain figures with the back-most item first.
    auto order = [&](const CPage& page) {
        std::vector<int> out;
        for (CRGCntrItem* item : page.items())
            out.push_back(int(std::find(items.begin(), items.end(), item) - items.begin()));
        return out;
    };
    {
        // Removing item 2 closes the gap: items 3 and 4 move down from slots 3 and 4 to slots 2
        // and 3, and the removed item gets -1. A second removal finds nothing and returns FALSE.
        CPage page = fresh();
        EXPECT_TRUE(page.RemoveItem(items[2]));
        EXPECT_EQ(items[2]->GetPageSlot(), -1);
        for (int i = 0; i < page.GetCount(); ++i)
            EXPECT_EQ(page.GetAt(i)->GetPageSlot(), i);
        EXPECT_EQ(order(page), (std::vector<int>{0, 1, 3, 4}));
        EXPECT_FALSE(page.RemoveItem(items[2]));
        // The start value 7 shows that a failed search writes -1 itself and does not just leave
        // the variable alone.
        int at = 7;
        EXPECT_FALSE(page.FindItem(items[2], &at));
        EXPECT_EQ(at, -1);
    }
    struct Case {
        const char* what;
        // A pointer to member lets one table drive all four restacking methods, which share this
        // signature.
        BOOL (CPage::*op)(CRGCntrItem*);
        int item;
        BOOL result;
        std::vector<int> order;
    };
    // A move that changes nothing, such as bringing the front-most item to the front, still
    // returns TRUE. To front and to back go the whole way, while forward and backward swap with
    // one neighbour: item 1 forward gives 0, 2, 1, 3, 4.
    const Case cases[] = {
        {"front-most to front", &CPage::BringToFront, 4, TRUE, {0, 1, 2, 3, 4}},
        {"back-most to back", &CPage::SendToBack, 0, TRUE, {0, 1, 2, 3, 4}},
        {"front-most forward", &CPage::BringForward, 4, TRUE, {0, 1, 2, 3, 4}},
        {"to front", &CPage::BringToFront, 1, TRUE, {0, 2, 3, 4, 1}},
        {"to back", &CPage::SendToBack, 3, TRUE, {3, 0, 1, 2, 4}},
        {"forward", &CPage::BringForward, 1, TRUE, {0, 2, 1, 3, 4}},
        {"backward", &CPage::SendBackward, 1, TRUE, {1, 0, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPage page = fresh();
        EXPECT_EQ((page.*c.op)(items[size_t(c.item)]), c.result);
        EXPECT_EQ(order(page), c.order);
        // The order alone is not enough, as the slots stored in the items have to be renumbered
        // after each move too.
        for (int i = 0; i < page.GetCount(); ++i)
            EXPECT_EQ(page.GetAt(i)->GetPageSlot(), i);
    }
    // The page is empty, so FALSE here means that the item is not on it, unlike the TRUE for an
    // item already at its end.
    CPage other;
    for (auto op : {&CPage::BringToFront, &CPage::BringForward, &CPage::SendToBack, &CPage::SendBackward})
        EXPECT_FALSE((other.*op)(items[0])) << "an object not on the page";
}

TEST_F(ReportDocumentTest, UnlockingDeletesAnObjectOnlyAtTheLastOfItsLocks)
{
    doc = makeDoc();
    CRGCntrItem* unlocked = doc->CreateItem(Testing::CLSID_TestControl);
    // UnlockItem returns the locks that remain. A return of 0 does not by itself mean deletion: an
    // item that was never locked also gives 0 and stays in the document.
    EXPECT_EQ(unlocked->UnlockItem(), 0);
    EXPECT_EQ(doc->items().size(), 1u) << "an unlocked object stays";
    CRGCntrItem* locked = doc->CreateItem(Testing::CLSID_TestControl);
    locked->LockItem();
    locked->LockItem();
    EXPECT_EQ(locked->UnlockItem(), 1);
    EXPECT_EQ(doc->items().size(), 2u);
    // Two locks were taken, so the first release leaves 1 and this one leaves 0 and deletes the
    // item. The pointer is dangling from here on, so only the other item may be looked at.
    EXPECT_EQ(locked->UnlockItem(), 0);
    ASSERT_EQ(doc->items().size(), 1u);
    EXPECT_EQ(doc->items()[0].get(), unlocked);
}

TEST_F(ReportDocumentTest, OwnFieldsGiveThePagesDatesVersionAndFileName)
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    // The locale name must be in the registry before the refresh, which reads it from there.
    // German formats give 30.01.08 for the 30th of January 2008, the date of the test clock.
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    Platform::Locale::refreshUserLocale();
    doc = makeDoc();
    for (int i = 0; i < 4; ++i)
        doc->OnInsertPage(); // five report pages
    // While printing, the page fields follow the printing page 2 and not the shown page 5. With
    // the two numbers different, a mix-up would be seen.
    doc->SetPrinting(TRUE);
    doc->SetPrintingPage(2);
    const QString version = ReportGeneratorVersion();
    // With an empty version, the expectation for field 10 would shrink to a bare "v" and prove
    // little.
    ASSERT_FALSE(version.isEmpty());
    struct Case {
        int field;
        QString text;
    };
    // Field 12 is past the fields that give a text: the call still returns TRUE but leaves the
    // caller's string as it was.
    const Case cases[] = {
        {0, QStringLiteral("2")},
        {1, QStringLiteral("Page 2")},
        {2, QStringLiteral("Page 2 / 5")},
        {3, QStringLiteral("5")},
        {4, QStringLiteral("30.01.08")},
        {5, QStringLiteral("10:20:30")},
        {6, QStringLiteral("30.01.08")},
        {7, QStringLiteral("10:20:30")},
        {8, QStringLiteral("30.01.08")},
        {9, QStringLiteral("10:20:30")},
        {10, QStringLiteral("v") + version},
        {11, QStringLiteral("Untitled")},
        {12, QStringLiteral("unchanged")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QString text = QStringLiteral("unchanged");
        EXPECT_TRUE(doc->GetOwnFieldText(c.field, &text));
        EXPECT_EQ(text, c.text);
    }
    // The shown page is 5 because each of the four insertions moved on to the new page. The
    // printing page 2 no longer counts once printing is off.
    doc->SetPrinting(FALSE);
    QString text;
    doc->GetOwnFieldText(0, &text);
    EXPECT_EQ(text, QStringLiteral("5")) << "the page shown while not printing";
}

TEST_F(ReportDocumentTest, AutomaticNamesTakeTheFirstFreeNumberAndNeverOverwrite)
{
    doc = makeDoc();
    const QString folder = reportsFolder();
    // Creates a taken name with the number padded to three digits, so 7 gives "080130 007.rpt". A
    // failed ASSERT_TRUE leaves only this lambda, which is why it must return nothing.
    auto touch = [&](int n) {
        QFile f(QDir(folder).filePath(QStringLiteral("080130 %1.rpt").arg(n, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    const QString first = doc->MakeAutoFileName();
    EXPECT_EQ(first, QDir(folder).filePath(QStringLiteral("080130 001.rpt")));
    EXPECT_FALSE(first.contains(QStringLiteral("//")));
    doc->SetModifiedFlag(TRUE);
    // Making a name does not reserve it. Only after this save does 001 exist, so that the next
    // name asked for is 002.
    ASSERT_TRUE(doc->AutoSave());
    EXPECT_EQ(doc->GetPathName(), first);
    EXPECT_TRUE(doc->IsReportFile(first));
    EXPECT_EQ(doc->MakeAutoFileName(), QDir(folder).filePath(QStringLiteral("080130 002.rpt")));
    // With 001 and 003 taken, the search must stop at the gap 002 and not go on from the highest
    // number.
    touch(3);
    EXPECT_EQ(doc->MakeAutoFileName(), QDir(folder).filePath(QStringLiteral("080130 002.rpt")))
        << "a gap first";

    // With 001 to 999 taken, the automatic save of an untitled report fails.
    for (int n = 2; n <= 999; ++n)
        touch(n);
    // The first document already has the path of 001, so the untitled case needs a new one.
    auto untitled = makeDoc();
    untitled->SetModifiedFlag(TRUE);
    // The bytes of the last possible name are kept to show that the failing save does not fall
    // back on overwriting it. The report also has to stay modified and without a path, so nothing
    // counts as saved.
    const QByteArray last = fileBytes(QDir(folder).filePath(QStringLiteral("080130 999.rpt")));
    messages.clear();
    EXPECT_FALSE(untitled->RunAutoSave());
    EXPECT_EQ(messages.ids(), QList<UINT>{30929});
    EXPECT_EQ(fileBytes(QDir(folder).filePath(QStringLiteral("080130 999.rpt"))), last);
    EXPECT_TRUE(untitled->IsModified());
    EXPECT_TRUE(untitled->GetPathName().isEmpty());
    untitled.reset();
}

TEST_F(ReportDocumentTest, AReportKeptAsideComesBackWithItsPathTitleStateAndObjects)
{
    // The writer lives in its own block, so it is destroyed before another document opens the
    // file.
    const QString other = path(QStringLiteral("other.rpt"));
    {
        auto writer = makeDoc();
        place(*writer, Picture::CLSID_PictureCtrl, 1);
        ASSERT_TRUE(writer->OnSaveDocument(other));
    }
    struct Case {
        const char* what;
        bool titled;
        bool modified;
    };
    const Case cases[] = {
        {"titled and modified", true, true},
        {"titled and unchanged", true, false},
        {"untitled and unchanged", false, false},
        {"untitled and modified", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc = makeDoc();
        doc->SetTitle(QStringLiteral("Report7"));
        const QString mine = path(QStringLiteral("mine.rpt"));
        // An untitled report without changes has no objects: it comes back as a new, empty report.
        if (c.titled || c.modified) {
            place(*doc, Testing::CLSID_TestControl, 1);
            // One object goes on page 0 and one on page 1, because the two are counted separately
            // and both must come back.
            place(*doc, Testing::CLSID_TestControl, 0);
        }
        if (c.titled) {
            ASSERT_TRUE(doc->DoSave(mine, TRUE));
        }
        // Set after placing and saving, as both can change the flag. This line alone decides
        // whether the case is a modified one.
        doc->SetModifiedFlag(c.modified);
        const QString pathBefore = doc->GetPathName(), titleBefore = doc->GetTitle();
        const int page1 = doc->GetItemCount(1), page0 = doc->GetItemCount(0);
        const QByteArray mineBefore = fileBytes(mine);

        ASSERT_TRUE(doc->SaveWorkingCopy());
        const QString aside = doc->workingCopy()->TemporaryPath();
        // A temporary report is written only for a modified report; an unchanged one is kept aside
        // without one.
        EXPECT_EQ(aside.isEmpty(), !c.modified);
        // Opening the other file into the same document replaces everything the working copy has
        // to bring back: path, title, flag and objects.
        ASSERT_TRUE(doc->OnOpenDocument(other));
        EXPECT_EQ(doc->GetItemCount(0), 0);
        doc->RestoreWorkingCopy();

        EXPECT_EQ(doc->GetPathName(), pathBefore);
        EXPECT_EQ(doc->GetTitle(), titleBefore);
        EXPECT_EQ(doc->IsModified(), c.modified ? TRUE : FALSE);
        EXPECT_EQ(doc->GetItemCount(1), page1);
        EXPECT_EQ(doc->GetItemCount(0), page0);
        EXPECT_EQ(fileBytes(mine), mineBefore) << "the user's file is not touched";
        if (c.titled) {
            doc->SetModifiedFlag(TRUE);
            // The clock is moved on so that the new save can differ from the old bytes although
            // the objects are the same.
            clock = clock.addSecs(60);
            doc->OnFileSave();
            EXPECT_NE(fileBytes(mine), mineBefore) << "Save writes the user's path";
            EXPECT_EQ(doc->GetPathName(), mine);
        }
        // The path was noted earlier, before the copy is deleted, so that the file itself can be
        // looked for afterwards.
        doc->DeleteWorkingCopy();
        if (!aside.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(aside)) << "no temporary report is left";
        }
        // Each case must start without this file, since the untitled cases compare its bytes too
        // and never write it.
        QFile::remove(mine);
        doc.reset();
    }
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("rpt*.tmp")}, QDir::Files).isEmpty());
}

TEST_F(ReportDocumentTest, NewReportsTakeTheAuthorAndTheRegistryDefaultsOnce)
{
    security->fullName.reset(); // nobody logged in
    container->registeredCompany.reset();
    Platform::Registry::Key settings;
    // The values are written before makeDoc because a document takes them over when it is made;
    // later changes reach only a new document object.
    ASSERT_EQ(moduleKey.create(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
    settings.setDWord(QStringLiteral("Zoom"), 150);
    settings.setDWord(QStringLiteral("Grid Spacing"), 0);
    settings.setDWord(QStringLiteral("Grid Color"), 0x123456);
    settings.setDWord(QStringLiteral("Show Fields"), 1);
    doc = makeDoc();
    EXPECT_EQ(doc->author(), QStringLiteral("Unknown"));
    EXPECT_EQ(doc->company(), QStringLiteral("Tessarin Scientific Instruments"));
    EXPECT_EQ(doc->settings().zoom, 150);
    EXPECT_EQ(doc->GetGridSpacing(), 720) << "a spacing of 0 or less reads as 720";
    EXPECT_EQ(doc->settings().gridColor, 0x123456u);
    EXPECT_EQ(doc->settings().showFields, 1);

    // Later new reports of the same document keep all but the zoom; the registry is not read again.
    settings.setDWord(QStringLiteral("Grid Color"), 0x654321);
    // Changed in the document and not in the registry, so its survival shows that the settings are
    // carried over and not loaded again. Only the zoom goes back, from 150 to 100.
    doc->settings().snapToGrid = 1;
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->settings().zoom, 100);
    EXPECT_EQ(doc->settings().gridColor, 0x123456u);
    EXPECT_EQ(doc->settings().snapToGrid, 1);
    // A new document object reads them again.
    auto second = makeDoc();
    EXPECT_EQ(second->settings().gridColor, 0x654321u);
    second.reset();
}

TEST_F(ReportDocumentTest, ClosingAsks30932OnlyWhenTheReportIsModified)
{
    doc = makeDoc();
    EXPECT_TRUE(doc->CanCloseReport());
    EXPECT_TRUE(messages.messages().isEmpty());
    doc->SetModifiedFlag(TRUE);
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(doc->CanCloseReport());
    EXPECT_TRUE(doc->IsModified());
    messages.queueAnswer(IDYES);
    // Yes lets the report close and clears the modified flag, so the same changes are not asked
    // about again.
    EXPECT_TRUE(doc->CanCloseReport());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(messages.ids(), (QList<UINT>{30932, 30932}));
    EXPECT_EQ(messages.messages()[0].style & MB_DEFMASK, MB_DEFBUTTON2) << "No is the default";
    // The module answers the container through it.
    doc->SetModifiedFlag(TRUE);
    messages.queueAnswer(IDNO);
    // Preset to TRUE so that the FALSE must come from the call. The refusal travels in this
    // parameter, while the return value stays S_OK.
    BOOL canClose = TRUE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_FALSE(canClose);
}

} // namespace
} // namespace ReportTesting

namespace ReportTesting {
namespace {

TEST_F(ReportDocumentTest, AControlsOwnChangeMarksTheReportAndClosingAsksToSaveIt)
{
    doc = makeDoc();
    CRGCntrItem* item = place(*doc, Testing::CLSID_TestControl, 1);
    const QString file = path(QStringLiteral("asked.rpt"));
    ASSERT_TRUE(doc->DoSave(file, TRUE));
    EXPECT_FALSE(doc->UpdateModifiedFromItems());
    EXPECT_FALSE(doc->IsCommandEnabled(ID_FILE_SAVE)) << "nothing to save";
    // As with IsDirty in COM, S_OK means changed. The control changes without telling the
    // document, which has to find out by asking.
    static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()))->dirtyAnswer =
        S_OK;
    // Asking for the state of Save is what makes the document query its controls, so the modified
    // flag checked next is already set by this call.
    EXPECT_TRUE(doc->IsCommandEnabled(ID_FILE_SAVE));
    EXPECT_TRUE(doc->IsModified());

    const QByteArray before = fileBytes(file);
    clock = clock.addSecs(60);
    struct Case {
        int answer;
        bool result;
        bool written;
    };
    // The order matters: Cancel and No leave the file and the flag alone, so the next case finds
    // the same state. Yes writes the file and clears the flag and therefore comes last.
    for (const Case& c : {Case{IDCANCEL, false, false}, Case{IDNO, true, false}, Case{IDYES, true, true}}) {
        SCOPED_TRACE(c.answer);
        messages.clear();
        messages.queueAnswer(c.answer);
        // The result says whether closing may go on. No returns true without saving, and only
        // Cancel stops it.
        EXPECT_EQ(doc->SaveModified(), c.result);
        ASSERT_EQ(messages.ids(), QList<UINT>{0xF103});
        EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Save changes to asked.rpt?"));
        EXPECT_EQ(fileBytes(file) != before, c.written);
        EXPECT_EQ(doc->IsModified(), c.written ? FALSE : TRUE);
    }
}

} // namespace
} // namespace ReportTesting

namespace ReportTesting {
namespace {

TEST_F(ReportDocumentTest, AnObjectsClientIsToldOfItWhenItIsMadeAndReleased)
{
    // The three ids differ in their last byte only. The first two are registered with the
    // container below, the third is left out on purpose to stand for an unknown client.
    const GUID kClient = {0x51a0c3e2, 0x7d41, 0x4c55, {0x9e, 0x21, 0x30, 0x44, 0x8b, 0x6f, 0x12, 0x01}};
    const GUID kWithoutInterface = {
        0x51a0c3e2, 0x7d41, 0x4c55, {0x9e, 0x21, 0x30, 0x44, 0x8b, 0x6f, 0x12, 0x02}};
    const GUID kUnknown = {0x51a0c3e2, 0x7d41, 0x4c55, {0x9e, 0x21, 0x30, 0x44, 0x8b, 0x6f, 0x12, 0x03}};
    auto client = Testing::FakeReportClient::create();
    auto noInterface = Testing::FakeReportObject::create();
    container->addModule(kClient, ComPtr<IUnknown>(client->unknown()));
    container->addModule(kWithoutInterface, ComPtr<IUnknown>(noInterface->unknown()));
    doc = makeDoc();
    // Places a new object on page 1 and links it to the given owner, which is the id the document
    // later uses to find the client.
    auto linkedTo = [&](const GUID& owner) {
        CRGCntrItem* item = place(*doc, Testing::CLSID_TestControl, 1);
        item->SetLink(0, GUID_NULL, owner, nullptr);
        return item;
    };
    CRGCntrItem* linked = linkedTo(kClient);
    // A second object with the same client, so that the release must report a different object
    // than the init did.
    CRGCntrItem* other = linkedTo(kClient);

    EXPECT_TRUE(doc->InitClientObject(linked));
    EXPECT_EQ(client->lastObject, linked->GetObject());
    EXPECT_TRUE(doc->ReleaseClientObject(other));
    EXPECT_EQ(client->lastObject, other->GetObject());
    EXPECT_EQ(client->journal, (QStringList{QStringLiteral("InitObject"), QStringLiteral("ReleaseObject")}));

    // Nobody to tell: the item names no client, a client without the interface or an unknown one.
    client->journal.clear();
    // Both calls return FALSE when nobody was told, and a null item is allowed. The journal is
    // emptied before, so any entry at the end would be a call to the wrong client.
    const struct {
        const char* what;
        CRGCntrItem* item;
    } silent[] = {{"no client", linkedTo(GUID_NULL)},
                  {"a client without the interface", linkedTo(kWithoutInterface)},
                  {"an unknown client", linkedTo(kUnknown)},
                  {"no item", nullptr}};
    for (const auto& c : silent) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(doc->InitClientObject(c.item));
        EXPECT_FALSE(doc->ReleaseClientObject(c.item));
    }
    EXPECT_TRUE(client->journal.isEmpty());
}

TEST_F(ReportDocumentTest, OpeningTheReportsOwnFileAsksToRevertAndOnlyYesRereadsIt)
{
    const QString other = path(QStringLiteral("other.rpt"));
    {
        auto writer = makeDoc();
        ASSERT_TRUE(writer->OnSaveDocument(other));
    }
    doc = makeDoc();
    place(*doc, Picture::CLSID_PictureCtrl, 1);
    const QString file = path(QStringLiteral("revert.rpt"));
    ASSERT_TRUE(doc->DoSave(file, TRUE));
    // The file holds one object and the document now two, so the count on page 1 tells whether the
    // changes were kept or the file was read again.
    place(*doc, Testing::CLSID_TestControl, 1); // not saved
    doc->SetModifiedFlag(TRUE);
    dialogAnswer = file;

    messages.clear();
    messages.queueAnswer(IDNO);
    doc->OnFileOpen();
    ASSERT_EQ(messages.ids(), QList<UINT>{30520});
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Do you want to revert to the saved 'revert.rpt'?"));
    EXPECT_EQ(messages.messages()[0].style & MB_DEFMASK, MB_DEFBUTTON2) << "No is the default";
    EXPECT_EQ(doc->GetItemCount(1), 2) << "No keeps the changes";
    EXPECT_TRUE(doc->IsModified());

    messages.clear();
    messages.queueAnswer(IDYES);
    doc->OnFileOpen();
    EXPECT_EQ(messages.ids(), QList<UINT>{30520});
    EXPECT_EQ(doc->GetItemCount(1), 1) << "the file is read again";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), file);

    // Another file, or a cancelled dialog, asks nothing.
    messages.clear();
    // An empty answer stands for a cancelled dialog and must leave the path as it is.
    dialogAnswer.clear();
    doc->OnFileOpen();
    EXPECT_EQ(doc->GetPathName(), file);
    dialogAnswer = other;
    // The revert left the report unmodified, so opening a different file has no changes to ask
    // about either.
    doc->OnFileOpen();
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(doc->GetPathName(), other);
    EXPECT_EQ(doc->GetItemCount(1), 0);
}

TEST_F(ReportDocumentTest, SavingWithoutAPathAsksForOneNamedAfterTheTitle)
{
    doc = makeDoc();
    place(*doc, Picture::CLSID_PictureCtrl, 1);
    doc->SetModifiedFlag(TRUE);
    doc->SetTitle(QStringLiteral("Week 5 #2"));
    QString proposed, startFolder;
    QString chosen; // empty: the user cancels
    // Stands in for running the dialog: it notes what the dialog proposes, then cancels or picks a
    // file. The captured variables are read at each call, so setting chosen steers the next save.
    doc->SetFileDialogRunner([&](QFileDialog& dialog) {
        proposed = static_cast<CRGSaveAsDialog&>(dialog).fileNameBox()->text();
        startFolder = dialog.directory().absolutePath();
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        dialog.selectFile(chosen);
        // QFileDialog's accept is protected, so it is called by name as a slot. Going through it,
        // instead of returning Accepted, lets the dialog finish its own handling of the chosen
        // name.
        QMetaObject::invokeMethod(&dialog, "accept");
        return dialog.result();
    });

    EXPECT_FALSE(doc->DoSave(QString(), TRUE));
    EXPECT_EQ(proposed, QStringLiteral("Week.rpt")) << "the title up to its first blank";
    EXPECT_EQ(startFolder, QDir(reportsFolder()).absolutePath());
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_TRUE(doc->IsModified()) << "cancelled";
    EXPECT_TRUE(QDir(reportsFolder()).entryList(QDir::Files).isEmpty());

    // A copy leaves the report where it was; the save takes the new path.
    chosen = path(QStringLiteral("copy.rpt"));
    // FALSE writes the file without adopting it, so the report stays untitled and the next save
    // has to ask again.
    EXPECT_TRUE(doc->DoSave(QString(), FALSE));
    EXPECT_TRUE(doc->IsReportFile(chosen));
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    // Given without an extension. The blank stays in the chosen name; only a title is cut at its
    // first blank.
    chosen = path(QStringLiteral("week five"));
    ASSERT_TRUE(doc->DoSave(QString(), TRUE));
    const QString saved = path(QStringLiteral("week five.rpt"));
    EXPECT_EQ(doc->GetPathName(), saved) << "the report type's extension is added";
    EXPECT_TRUE(doc->IsReportFile(saved));
    EXPECT_FALSE(doc->IsModified());

    // Once it has a path, the dialog proposes its file name.
    chosen.clear();
    // Cancelled again, just to read the proposal. It comes from the path and not from the title,
    // so it is the whole name "week five.rpt".
    EXPECT_FALSE(doc->DoSave(QString(), TRUE));
    EXPECT_EQ(proposed, QStringLiteral("week five.rpt"));
    EXPECT_EQ(doc->GetPathName(), saved);
}

} // namespace
} // namespace ReportTesting
