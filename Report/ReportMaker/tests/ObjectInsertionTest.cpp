// Putting objects on a report page and taking them off: the tool box, inserting its objects, the
// own fields, header and footer, deleting and restacking, the object menus and the objects' own
// context menus, in the report window over a client with three printable items.
#include "ObjectInsertionFixture.h"

namespace ReportTesting {
namespace {

// ---- The tool box -------------------------------------------------------------------------------

TEST_F(ObjectInsertionTest, TheToolBoxListsItsOwnObjectsThenEachClientsItemsAfterASeparator)
{
    // With no client registered, the box holds the seven own buttons 30800 to 30806 and one
    // closing separator, which toolBoxButtons() writes as "|".
    EXPECT_EQ(toolBoxButtons(),
              (QStringList{"30800", "30801", "30802", "30803", "30804", "30805", "30806", "|"}));
    for (QAction* a : frame->toolBox()->actions())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        }
    // A class whose picture names a library without a picture table shows its name.
    Platform::Registry::Key key;
    // dladdr() gives the path of the library that defines qVersion(). That path names a real file
    // already loaded in this process, so the picture lookup fails for want of a picture and not
    // for want of a file.
    Dl_info info{};
    ASSERT_TRUE(::dladdr(reinterpret_cast<void*>(&qVersion), &info));
    // The key is written before registerClient() adds the client's entries, so it is in place
    // whenever the button's picture is looked up.
    ASSERT_EQ(
        Platform::Registry::Key::classesRoot().create(
            QStringLiteral("CLSID\\%1\\ToolboxBitmap32").arg(StringFromGUID(Testing::CLSID_TestControl)),
            key),
        ERROR_SUCCESS);
    // The value has the form "library path, picture number" and goes in under an empty value name.
    ASSERT_EQ(key.setString(QString(), QString::fromLocal8Bit(info.dli_fname) + QStringLiteral(", 1")),
              ERROR_SUCCESS);
    registerClient();
    frame->AddToolBoxSeparator(); // adds no entry
    // The own objects' closing separator stays, and the client's three items stand between two
    // more. Their ids run on from the last own one, 30806, to 30807, 30808 and 30809. An entry
    // from AddToolBoxSeparator() would show here as one more "|".
    EXPECT_EQ(toolBoxButtons(), (QStringList{"30800", "30801", "30802", "30803", "30804", "30805", "30806",
                                             "|", "|", "30807", "30808", "30809", "|"}));
    const QAction* linked = frame->toolBox()->ActionOf(30806);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->toolTip(), QStringLiteral("Linked Text"));
    // The two blanks after "new" belong to the expected text. Tidying them here alone makes both
    // checks fail.
    EXPECT_EQ(linked->statusTip(), QStringLiteral("Insert a new  linked text field object"));
    EXPECT_EQ(frame->GetMessageString(30806), QStringLiteral("Insert a new  linked text field object"));
    const QAction* table = frame->toolBox()->ActionOf(30807);
    ASSERT_TRUE(table);
    // A null icon must come together with a button text, or the user would see an empty button.
    // The cast is there because widgetForAction() takes a non-const action.
    EXPECT_TRUE(table->icon().isNull());
    auto* button = qobject_cast<QToolButton*>(frame->toolBox()->widgetForAction(const_cast<QAction*>(table)));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Sample Table"));
    EXPECT_EQ(table->statusTip(), QStringLiteral("Insert the sample table"));
    // The entry is what insertion reads.
    const CObjectItem* entry = frame->GetToolBoxItem(30808);
    // 30808 is the client's second item, so a lookup that mixed up positions and ids would return
    // another class than the picture control.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->m_classId, Picture::CLSID_PictureCtrl);
    EXPECT_EQ(entry->m_clientId, kSamplesClient);
    EXPECT_EQ(entry->m_linkPaneClass, kClientLinkPane);
    EXPECT_EQ(entry->m_linkValue.vt, VT_BOOL);
    // 30810 is one past the last id given out, and the answer is null rather than a neighbouring
    // entry.
    EXPECT_EQ(frame->GetToolBoxItem(30810), nullptr);
    Testing::saveShot(shotOf(frame->toolBox()), "report-tool-box");
}

// The tool box by keys: its buttons are Tab stops, the arrows move between them (over the
// separator, stopping at the ends) and Return inserts the focused button's object.
TEST_F(ObjectInsertionTest, TheToolBoxIsReachedByTabAndWalkedByArrowKeys)
{
    registerClient();
    CObjectBar* box = frame->toolBox();
    // Buttons are found through their actions, since the command id belongs to the action and the
    // focus to the widget.
    const auto button = [box](UINT id) { return box->widgetForAction(box->ActionOf(id)); };
    // The four ids are the first and last own button and the first and last client button, so both
    // sides of the separators are covered.
    for (UINT id : {30800u, 30806u, 30807u, 30809u}) {
        ASSERT_TRUE(button(id)) << id;
        EXPECT_EQ(button(id)->focusPolicy(), Qt::TabFocus) << id;
    }
    QWidget* window = box->window();
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The walk starts one button before the last own one, so that the second step already has to
    // cross the separators. The window's focusWidget() is used throughout, which does not depend
    // on the window being the active one.
    button(30805)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(window->focusWidget(), button(30805));
    // Right and Down go forward, Left and Up go back. From 30805 the path is 30806, over the
    // separators to 30807, then 30808, back to 30807 and 30806, and forward again to 30809, where
    // one more Right changes nothing.
    const struct {
        Qt::Key key;
        UINT to;
    } steps[] = {{Qt::Key_Right, 30806}, {Qt::Key_Right, 30807}, {Qt::Key_Down, 30808},
                 {Qt::Key_Left, 30807},  {Qt::Key_Up, 30806},    {Qt::Key_Right, 30807},
                 {Qt::Key_Right, 30808}, {Qt::Key_Right, 30809}, {Qt::Key_Right, 30809}};
    // Each key goes to the button that has the focus now, so a step depends on the ones before it,
    // and one wrong move usually makes the later steps fail too.
    for (const auto& step : steps) {
        QTest::keyClick(window->focusWidget(), step.key);
        EXPECT_EQ(window->focusWidget(), button(step.to)) << "to " << step.to;
    }
    button(30800)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->focusWidget(), Qt::Key_Left);
    EXPECT_EQ(window->focusWidget(), button(30800)) << "the first button stays";
    // The spy is attached after the walk, so the count of one belongs to Return alone.
    QSignalSpy commands(box, &CObjectBar::command);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toUInt(), 30800u);
}

// ---- Inserting ----------------------------------------------------------------------------------

TEST_F(ObjectInsertionTest, EachInsertCommandPlacesItsObjectOnItsPage)
{
    registerClient();
    ASSERT_EQ(report->GetPageCount(), 1);
    // A second page makes the current page differ both from page 1 and from page 0, so the page
    // numbers in the table tell the placements apart.
    report->OnInsertPage(); // page 2 is the current page
    const QMargins margins = report->GetMargins();
    const QSize paper = report->GetPaperSize();
    // The scroll bar limits the value to its range, so the position is read back and converted
    // instead of assuming that it is 30.
    view->verticalScrollBar()->setValue(30);
    const int scrolled = view->mapMode().PixelsToTwips(view->verticalScrollBar()->value(), kLogPixelsY);
    const QSize text = naturalTwips(DrawObjects::CLSID_TextObject);
    const QSize field = naturalTwips(ReportField::CLSID_ReportFieldCtrl);
    const QSize sample = naturalTwips(Testing::CLSID_TestControl);
    // The expected top edge lies below the margin by the scrolled distance, so a new object
    // appears in the visible part of the page and not above it.
    const int top = margins.top() + scrolled;
    struct Case {
        UINT command;
        int page;
        BOOL allPages;
        CItemRect rect;
        int linkPanes; // forced link-pane requests
        const char* field;
    };
    // The text object 30800 gets twice its natural width and height, the others their natural
    // size. Only 30911 goes to page 0 and shows on all pages. 30806 and 30913 must each force the
    // link pane once. The case for 30807 has to stay last, because the checks after the loop use
    // the object it leaves selected.
    const Case cases[] = {
        {30800,
         2,
         FALSE,
         {margins.left(), top, margins.left() + 2 * text.width(), top + 2 * text.height()},
         0,
         ""},
        {30806, 2, FALSE, {margins.left(), top, margins.left() + field.width(), top + field.height()}, 1, ""},
        {30911,
         0,
         TRUE,
         {margins.left(), top, margins.left() + field.width(), top + field.height()},
         0,
         "Report/Page number"},
        {30912,
         2,
         FALSE,
         {margins.left(), top, margins.left() + field.width(), top + field.height()},
         0,
         "Report/Print date"},
        {30915,
         2,
         FALSE,
         {margins.left(), top, margins.left() + field.width(), top + field.height()},
         0,
         "Report/Print time"},
        {30913, 2, FALSE, {margins.left(), top, margins.left() + field.width(), top + field.height()}, 1, ""},
        {30807,
         2,
         FALSE,
         {margins.left(), top, margins.left() + sample.width(), top + sample.height()},
         0,
         ""},
    };
    for (const Case& c : cases) {
        linkPanes.clear();
        // Nothing selected and no place clicked: inside the margins where the page is seen.
        view->SetSelection(nullptr);
        // The count is taken anew for each case, since the objects of the earlier cases stay in
        // the report.
        const int before = itemCount();
        ASSERT_TRUE(frame->OnCommand(c.command)) << c.command;
        ASSERT_EQ(itemCount(), before + 1) << c.command;
        CRGCntrItem* item = view->GetSelection();
        ASSERT_TRUE(item) << c.command;
        EXPECT_EQ(item->GetPageNumber(), c.page) << c.command;
        EXPECT_EQ(item->IsAllPages(), c.allPages) << c.command;
        EXPECT_EQ(rectOf(item), c.rect) << c.command;
        // Each record pairs an item with a flag for a forced request. Only the forced ones are
        // counted, so an unforced request does not upset a case that expects 0.
        EXPECT_EQ(std::count_if(linkPanes.begin(), linkPanes.end(), [](const auto& p) { return p.second; }),
                  c.linkPanes)
            << c.command;
        EXPECT_EQ(fieldOf(item), QString::fromLatin1(c.field)) << c.command;
        EXPECT_TRUE(item->IsMenuProvider()) << c.command;
    }
    // The client's object: its client once, its link, and the client's description as data value.
    CRGCntrItem* sample30807 = view->GetSelection();
    // The selection still holds the object of the loop's last case, 30807.
    EXPECT_EQ(sample30807->GetName(), QStringLiteral("Sample Table"));
    EXPECT_EQ(sample30807->GetClientID(), kSamplesClient);
    GUID pane{};
    sample30807->GetLinkPaneClass(&pane);
    EXPECT_EQ(pane, kClientLinkPane);
    // Seven objects were inserted, but only one belongs to this client, so the client is told of
    // exactly one.
    EXPECT_EQ(client->journal.count(QStringLiteral("InitObject")), 1);
    EXPECT_EQ(client->lastObject, sample30807->GetObject());

    // Header and footer on Letter with 360-twip margins.
    report->SetMargins({360, 360, 360, 360});
    // The literal edges below hold only for Letter in twips: 8.5 by 11 inches at 1440 to the inch
    // gives 12240 by 15840.
    ASSERT_EQ(report->GetPaperSize(), QSize(12240, 15840));
    const QFontMetrics metrics(view->font());
    // The height is one and a half text lines, rounded to whole pixels before the change to twips.
    // A line of 17 pixels gives 25.5 + 0.5, so 26 pixels.
    const int lineTwips =
        view->mapMode().PixelsToTwips(int((metrics.height() + metrics.leading()) * 1.5 + 0.5), kLogPixelsY);
    ASSERT_TRUE(frame->OnCommand(ID_INSERT_HEADER));
    CRGCntrItem* header = view->GetSelection();
    // The header begins one twip inside the margins, at 360 + 1 = 361. Its right edge is 12240 -
    // 360 - 2 = 11878, and its bottom edge lies one line height below the top.
    EXPECT_EQ(rectOf(header), (CItemRect{361, 361, 11878, 361 + lineTwips}));
    EXPECT_EQ(header->GetPageNumber(), 0);
    EXPECT_TRUE(header->IsAllPages());
    ASSERT_TRUE(frame->OnCommand(ID_INSERT_FOOTER));
    // The footer is built up from the bottom: it ends at 15840 - 361 = 15479 and begins lineTwips
    // above that, so it is as high as the header.
    EXPECT_EQ(rectOf(view->GetSelection()),
              (CItemRect{361, 15840 - 360 - 1 - lineTwips, 11878, 15840 - 361}));
    EXPECT_FALSE(paper.isEmpty());
}

// The journal fixes the order of calls: the client first gets the object, is then asked for a
// description, and at last links the object with that description. Linking any earlier would leave
// it without data to link to.
TEST_F(ObjectInsertionTest, AClientItemWithoutADataValueTakesTheClientsLinkDescription)
{
    registerClient();
    // The answer has to be set before the insertion, because the client is asked for it while
    // InsertToolObject() runs.
    client->linkDescription = {QStringLiteral("Samples"), QStringLiteral("Result")};
    CRGCntrItem* item = view->InsertToolObject(30807, FALSE);
    ASSERT_TRUE(item);
    Platform::Com::Variant data, link;
    item->GetLinkValues(&data, &link);
    // The description becomes the data value as a vector of strings, while the link value keeps
    // the boolean type that came with the tool box item.
    EXPECT_EQ(Platform::Com::ReadBstrVector(&data), client->linkDescription);
    EXPECT_EQ(link.vt, VT_BOOL);
    // Linked at once, so that the page shows the client's data.
    EXPECT_EQ(client->journal,
              (QStringList{"InitObject", "GetLinkDescription", "LinkObject Samples,Result"}));
    ASSERT_FALSE(linkPanes.isEmpty());
    // The last request names the new item with the flag false: the link pane is told of the object
    // but not forced open.
    EXPECT_EQ(linkPanes.last(), (std::pair<CRGCntrItem*, bool>{item, false}));
}

// The failure comes after the tool box entry has been found, when the object is created. The
// report's item list, the page, the selection, the undo list and the client are therefore checked
// one by one for traces.
TEST_F(ObjectInsertionTest, AClassThatIsNotRegisteredLeavesNothingBehind)
{
    registerClient();
    // Both rounds must leave the same state. Silent mode changes only whether IDS_CREATE_FAILED is
    // shown.
    for (bool silent : {false, true}) {
        module->SetSilentMode(silent ? TRUE : FALSE);
        messages.clear();
        const int before = itemCount();
        EXPECT_EQ(view->InsertToolObject(30809, FALSE), nullptr);
        EXPECT_EQ(itemCount(), before);
        // The page is checked besides the total, since an item could be gone from the one list and
        // still stand in the other.
        EXPECT_EQ(report->GetItemCount(report->GetCurrentPage()), 0);
        EXPECT_EQ(view->GetSelection(), nullptr);
        EXPECT_EQ(messages.ids(), silent ? QList<UINT>{} : QList<UINT>{IDS_CREATE_FAILED});
        EXPECT_TRUE(undo->added.empty());
        // The client must not hear of an object that never came into being, as no ReleaseObject
        // would follow for it.
        EXPECT_FALSE(client->journal.contains(QStringLiteral("InitObject")));
    }
}

// Each command is tested twice over: its state must be disabled, and running it all the same must
// change nothing and give the status message.
TEST_F(ObjectInsertionTest, WithoutTheModifyRightNothingIsInsertedPastedDeletedOrRestacked)
{
    // The object is inserted and copied while the right is still there. Paste then has something
    // on the clipboard, and cut, delete and restack have a selection, so that only the missing
    // right can be the ground for refusing.
    CRGCntrItem* item = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(item);
    view->CopyToClipboard();
    modifyRight(false);
    const int before = itemCount();
    for (UINT id : {30800u, 30911u, 30914u, UINT(ID_EDIT_PASTE), UINT(ID_EDIT_CUT), UINT(ID_DELETE_OBJECT),
                    UINT(ID_SEND_TO_BACK)}) {
        // Cleared for each command, so that the comparison proves exactly one message per refusal.
        statusMessages.clear();
        CCmdUI ui(id);
        frame->OnUpdateCommand(id, &ui);
        EXPECT_FALSE(ui.enabled()) << id;
        frame->OnCommand(id);
        EXPECT_EQ(itemCount(), before) << id;
        EXPECT_EQ(statusMessages, QStringList{reportString(IDS_NO_MODIFY_RIGHT)}) << id;
    }
    // Refused cut and delete commands must not drop the selection either.
    EXPECT_EQ(view->GetSelection(), item);
}

// ---- Deleting and restacking --------------------------------------------------------------------

TEST_F(ObjectInsertionTest, DeleteReleasesTheClientAndRestackingMovesWithinThePage)
{
    registerClient();
    CRGCntrItem* back = view->InsertToolObject(30802, FALSE);
    CRGCntrItem* middle = view->InsertToolObject(30803, FALSE);
    CRGCntrItem* front = view->InsertToolObject(30807, FALSE);
    // New objects go on top, so the page starts in the order back, middle, front.
    ASSERT_TRUE(back && middle && front);
    const int page = report->GetCurrentPage();
    // Index 0 is the rearmost object, so the lists below read from back to front.
    auto order = [&] {
        QList<CRGCntrItem*> out;
        for (int i = 0; i < report->GetItemCount(page); ++i)
            out << report->GetItem(i, page);
        return out;
    };
    struct Case {
        UINT command;
        CRGCntrItem* selected;
        QList<CRGCntrItem*> after;
    };
    // Each case starts from the result of the one before, so their order matters. From back,
    // middle, front, sending front to the back gives front, back, middle; the two "forward" and
    // "front" steps follow, and the last case restores the starting order.
    const Case cases[] = {{ID_SEND_TO_BACK, front, {front, back, middle}},
                          {ID_BRING_FORWARD, back, {front, middle, back}},
                          {ID_BRING_TO_FRONT, front, {middle, back, front}},
                          {ID_SEND_BACKWARD, back, {back, middle, front}}};
    for (const Case& c : cases) {
        view->SetSelection(c.selected);
        frame->OnCommand(c.command);
        EXPECT_EQ(order(), c.after) << c.command;
    }
    view->SetSelection(front);
    // The pointer is taken before the deletion, because front may not be used afterwards. It
    // serves only for comparison and is not followed.
    IUnknown* object = front->GetObject();
    frame->OnCommand(ID_DELETE_OBJECT);
    EXPECT_EQ(order(), (QList<CRGCntrItem*>{back, middle}));
    EXPECT_EQ(view->GetSelection(), nullptr);
    // Only front came from the client, so its removal is what the client hears of last.
    EXPECT_EQ(client->journal.last(), QStringLiteral("ReleaseObject"));
    EXPECT_EQ(client->lastObject, object);
    EXPECT_TRUE(report->IsModified());
}

// ---- Menus --------------------------------------------------------------------------------------

TEST_F(ObjectInsertionTest, TheObjectMenusListTheGroupsWithItemsLastFirstInBothPlaceholders)
{
    registerClient();
    const QString empty = QStringLiteral("Empty"), instrument = QStringLiteral("Instrument");
    // This client is registered without a printable item, so its group must be missing from the
    // menu.
    ASSERT_EQ(module->AddClient(&kEmptyClient, &empty, &empty), S_OK);
    ASSERT_EQ(module->AddClient(&kInstrumentClient, &instrument, &instrument), S_OK);
    const QString prompt = QStringLiteral("Insert the lamp hours\nLamp Hours"),
                  text = QStringLiteral("&Lamp Hours");
    Platform::Com::Variant first, second, link;
    ASSERT_EQ(module->AddPrintableItem(&kInstrumentClient, &Testing::CLSID_TestControl, &prompt, &first,
                                       &second, &link, 1, &kClientLinkPane, &text),
              S_OK);
    ASSERT_EQ(module->EnableObjectMenu(TRUE), S_OK);
    QMenu* modules = view->ModuleMenu();
    ASSERT_TRUE(modules);
    QStringList top;
    for (QAction* a : modules->actions())
        top << a->text();
    // The report's own group stands first and the object entry last. Between them the client
    // registered later, Instrument, precedes Samples, and the group without items does not appear.
    EXPECT_EQ(top, (QStringList{"&Report Generator", "Instrument", "Samples", "&Object..."}));
    QStringList samples;
    for (QAction* a : modules->actions()[2]->menu()->actions())
        samples << a->text() + QLatin1Char('=') + QString::number(a->property(kCommandIdProperty).toUInt());
    // Index 2 is the Samples group in the order just checked. Its entries carry the same ids as
    // the tool box buttons, so both ways lead to the same insertion.
    EXPECT_EQ(samples, (QStringList{"Sample &Table=30807", "Sample &Photo=30808", "Sample &Chart=30809"}));
    // The search goes down through the submenus and gets itself as an argument, since a lambda
    // cannot name itself. It reports an unfilled placeholder action by its id and does not descend
    // into "Insert O&bject". One single entry as the result thus means that the placeholder was
    // replaced, and only once.
    auto holds = [](QMenu* menu, auto&& self) -> QStringList {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->property(kCommandIdProperty).toUInt() == ID_INSERT_MODULE_MENU)
                out << QStringLiteral("placeholder");
            if (a->menu()) {
                if (a->text() == QStringLiteral("Insert O&bject"))
                    out << QStringLiteral("Insert O&bject");
                else
                    out << self(a->menu(), self);
            }
        }
        return out;
    };
    EXPECT_EQ(holds(view->ViewPopup(), holds), QStringList{"Insert O&bject"});
    EXPECT_EQ(holds(frame->sharedMenu()->actions()[3]->menu(), holds), QStringList{"Insert O&bject"});
    // By keys: Insert > Insert Object > Samples > Sample Table.
    QMenu* insert = frame->sharedMenu()->actions()[3]->menu();
    insert->popup(main->mapToGlobal(QPoint(300, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(insert));
    // B is the access key in "Insert O&bject".
    QTest::keyClick(insert, Qt::Key_B);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modules->isVisible(); }));
    // The menu opened by key stands on its first entry, so two steps down reach index 2, Samples,
    // and Right opens its submenu.
    QTest::keyClick(modules, Qt::Key_Down);
    QTest::keyClick(modules, Qt::Key_Down);
    QTest::keyClick(modules, Qt::Key_Right);
    QMenu* samplesMenu = modules->actions()[2]->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return samplesMenu->isVisible(); }));
    // Popup menus are windows of their own and are not drawn by rendering the main window, so the
    // picture is put together from separate shots at their positions.
    QImage shot(main->size(), QImage::Format_ARGB32);
    main->render(&shot);
    QPainter painter(&shot);
    for (QMenu* m : {insert, modules, samplesMenu})
        painter.drawImage(main->mapFromGlobal(m->pos()), shotOf(m));
    painter.end();
    Testing::saveShot(shot, "report-insert-menu");
    QTest::keyClick(samplesMenu, Qt::Key_T);
    // Nothing was selected in this test before, so a selection shows that the menu command has
    // run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->GetSelection() != nullptr; }));
    CLSID clsid;
    view->GetSelection()->GetItemClassID(&clsid);
    EXPECT_EQ(clsid, Testing::CLSID_TestControl);
    EXPECT_EQ(view->GetSelection()->GetClientID(), kSamplesClient);
}

TEST_F(ObjectInsertionTest, TheInsertObjectDialogListsTheInsertableClassesAndSaysWhatElseCannot)
{
    Platform::Registry::Key key;
    // Exactly these two classes get the Insertable key, which is why the dialog must list two
    // entries.
    for (const GUID& clsid : {Testing::CLSID_TestControl, Picture::CLSID_PictureCtrl}) {
        ASSERT_EQ(Platform::Registry::Key::classesRoot().create(
                      QStringLiteral("CLSID\\%1\\Insertable").arg(StringFromGUID(clsid)), key),
                  ERROR_SUCCESS);
    }
    Platform::Registry::Key named;
    ASSERT_EQ(Platform::Registry::Key::classesRoot().open(
                  QStringLiteral("CLSID\\%1").arg(StringFromGUID(Picture::CLSID_PictureCtrl)), named,
                  Platform::Registry::Access::ReadWrite),
              ERROR_SUCCESS);
    // The class key's own value supplies the text that the dialog shows, and the key loop below
    // searches for this same text.
    named.setString(QString(), QStringLiteral("Tessarin Picture Control"));
    QStringList listed;
    // The runner takes the place of the modal loop: it shows the dialog, works it by keys and
    // returns whether it was accepted. It must be set before OnInsertObject(), which calls it.
    view->SetInsertObjectRunner([&](QDialog& dialog, CLSID* chosen) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ObjectTypes"));
        for (int i = 0; list && i < list->count(); ++i)
            listed << list->item(i)->text();
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Testing::saveShot(shotOf(&dialog), "report-insert-object");
        // By keys: down to the picture, Enter.
        list->setFocus();
        // The loop makes at most as many steps as there are entries, so a missing name ends it
        // instead of hanging the test.
        for (int i = 0;
             i < list->count() && list->currentItem()->text() != QStringLiteral("Tessarin Picture Control");
             ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // The class id is stored as text with the list entry and is handed over only when the
        // dialog was accepted.
        if (dialog.result() == QDialog::Accepted)
            CLSIDFromString(list->currentItem()->data(Qt::UserRole).toString(), *chosen);
        return dialog.result() == QDialog::Accepted;
    });
    const int before = itemCount();
    CRGCntrItem* item = view->OnInsertObject();
    ASSERT_TRUE(item);
    EXPECT_TRUE(listed.contains(QStringLiteral("Tessarin Picture Control")));
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(itemCount(), before + 1);
    CLSID clsid;
    item->GetItemClassID(&clsid);
    EXPECT_EQ(clsid, Picture::CLSID_PictureCtrl);
    // An object chosen in this dialog belongs to no client, and its name comes from the object's
    // own caption instead of a tool box entry.
    EXPECT_EQ(item->GetClientID(), GUID_NULL);
    EXPECT_EQ(item->GetName(), GetObjectCaption(item->GetObject()));
    EXPECT_FALSE(reportString(IDS_INSERTABLE_NOTE).isEmpty());
}

// ---- The objects' own context menus --------------------------------------------------------------

TEST_F(ObjectInsertionTest, TheContextMenuProviderAddsTheObjectCommandsAfterTheHostsOwn)
{
    CRGCntrItem* item = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(item);
    ITevContextMenu* provider = view->ContextMenuProvider();
    QMenu host;
    for (const char* t : {"One", "Two", "Three"})
        host.addAction(QString::fromLatin1(t));
    ASSERT_EQ(provider->AddMenuItems(&host, 3, item->GetObject()), S_OK);
    QStringList layout;
    for (QAction* a : host.actions())
        layout << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Cut and Copy go in front of the host's three entries, and everything else follows after
    // them.
    EXPECT_EQ(layout, (QStringList{"Cu&t", "&Copy", "One", "Two", "Three", "-", "&Delete Object",
                                   "O&bject Order", "-", "P&roperties"}));
    QStringList order;
    // Separators count as actions: Cut 0, Copy 1, the host's entries 2 to 4, a separator 5, Delete
    // Object 6, so the order submenu is at 7.
    for (QAction* a : host.actions()[7]->menu()->actions())
        order << QString::number(TevUtil::ContextMenuCommandId(a));
    EXPECT_EQ(order, (QStringList{"42002", "42003", "42004", "42005"}));
    // Without a menu or without an object the provider fails instead of adding a part of its
    // entries.
    EXPECT_EQ(provider->AddMenuItems(nullptr, 0, item->GetObject()), E_FAIL);
    EXPECT_EQ(provider->AddMenuItems(&host, 0, nullptr), E_FAIL);
    // Prompts, states and commands.
    char prompt[64] = {};
    EXPECT_EQ(provider->GetCommandString(42000, prompt, sizeof prompt, item->GetObject()), S_OK);
    EXPECT_STREQ(prompt, "Delete the selected object");
    // An id without a prompt still succeeds, but must empty the buffer, which holds the delete
    // prompt from the call before. The id 41999, just below the first command, is refused.
    EXPECT_EQ(provider->GetCommandString(42500, prompt, sizeof prompt, item->GetObject()), S_OK);
    EXPECT_STREQ(prompt, "");
    EXPECT_EQ(provider->GetCommandString(41999, prompt, sizeof prompt, item->GetObject()), E_FAIL);
    EXPECT_EQ(provider->InvokeCommand(42008, item->GetObject()), E_FAIL);
    EXPECT_EQ(provider->IsStandardCommandAllowed(4, nullptr), S_OK);
    // S_FALSE also counts as success for SUCCEEDED(), so a caller has to compare with S_OK to tell
    // allowed from not allowed.
    EXPECT_EQ(provider->IsStandardCommandAllowed(5, nullptr), S_FALSE);
    CTevContextMenuUI state;
    EXPECT_EQ(provider->GetCommandState(42001, &state, item->GetObject()), S_OK);
    EXPECT_TRUE(state.bEnabled);
    EXPECT_EQ(provider->GetCommandState(42008, &state, item->GetObject()), E_FAIL);
    // Without the modify right: disabled, and refused when run anyway.
    modifyRight(false);
    // The query itself still succeeds without the right; the refusal is in bEnabled. Only an
    // unknown id such as 42008 makes the query fail.
    EXPECT_EQ(provider->GetCommandState(42001, &state, item->GetObject()), S_OK);
    EXPECT_FALSE(state.bEnabled);
    statusMessages.clear();
    EXPECT_EQ(provider->InvokeCommand(42000, item->GetObject()), E_FAIL);
    EXPECT_EQ(view->GetSelection(), item);
    EXPECT_EQ(statusMessages, QStringList{reportString(IDS_NO_MODIFY_RIGHT)});
    modifyRight(true);
    // The control's menu returns first; then the object goes.
    EXPECT_EQ(provider->InvokeCommand(42000, item->GetObject()), S_OK);
    // The call has returned success and the object is still there: the deletion waits for the
    // event loop, so the count reaches 0 only in the wait below.
    EXPECT_EQ(itemCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemCount() == 0; }));
    EXPECT_EQ(view->GetSelection(), nullptr);
}

// The item's flag and the provider held by the control have to change together, so the test reads
// both sides after each step.
TEST_F(ObjectInsertionTest, TheProviderIsRegisteredWhileAnObjectIsOnAPageAndRevokedWhenItGoes)
{
    CRGCntrItem* item = view->InsertToolObject(30800, FALSE);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->IsMenuProvider());
    // Registered: the control's own menu, while it is active, carries the report's commands.
    ASSERT_TRUE(view->ActivateInPlace(item));
    auto* control = TevOcx::CTevOleControl::FromUnknown(item->GetObject());
    ASSERT_TRUE(control);
    QMenu menu;
    ASSERT_TRUE(control->GetContextMenu(menu, QPoint(5, 5)));
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << a->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Delete Object")));
    menu.popup(view->mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    Testing::saveShot(shotOf(&menu), "report-object-context-menu");
    menu.hide();
    // Revoking twice: the second finds the flag clear and does not reach the control.
    EXPECT_TRUE(view->RevokeContextMenuFrom(item));
    EXPECT_FALSE(item->IsMenuProvider());
    EXPECT_TRUE(view->RevokeContextMenuFrom(item));
    EXPECT_EQ(control->GetMenuParent().provider(), nullptr);
    // Registered again, so that the deletion by key starts with a registered provider.
    EXPECT_TRUE(view->RegisterContextMenuWith(item));
    EXPECT_NE(control->GetMenuParent().provider(), nullptr);
    // Deleting by keys revokes it.
    view->DeactivateInPlace();
    // In-place activation has ended and the view has the focus, so the Delete key reaches the view
    // and acts on the selected item.
    view->SetSelection(item);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(itemCount(), 0);
}

// ---- By keys ------------------------------------------------------------------------------------

TEST_F(ObjectInsertionTest, EveryEditCommandWorksFromTheKeyboard)
{
    // The header lies on page 0 and is the only object, so the restacking below is checked on that
    // page.
    frame->OnCommand(ID_INSERT_HEADER);
    CRGCntrItem* header = view->GetSelection();
    ASSERT_TRUE(header);
    view->setFocus();
    // Opens a menu of the shared menu bar by its index, presses the entry's access key and waits
    // until the menu has closed, so that the next call does not meet an open popup.
    auto menuKeys = [&](int menuIndex, Qt::Key key) {
        QMenu* menu = frame->sharedMenu()->actions()[menuIndex]->menu();
        menu->popup(main->mapToGlobal(QPoint(200, 30)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    };
    // Edit > Copy, Edit > Paste.
    menuKeys(1, Qt::Key_C);
    // Counted after Copy, which adds nothing, so the comparison shows the effect of Paste alone.
    const int before = itemCount();
    menuKeys(1, Qt::Key_P);
    EXPECT_EQ(itemCount(), before + 1);
    // Object Order > Send to Back puts the copy behind the header on page 0.
    CRGCntrItem* copy = view->GetSelection();
    // Paste selects the new object, which the restacking and the cut then act on.
    ASSERT_NE(copy, header);
    menuKeys(5, Qt::Key_B);
    EXPECT_EQ(report->GetItem(0, 0), copy);
    // Edit > Cut, then Insert > Footer, then Edit > Delete Object.
    menuKeys(1, Qt::Key_T);
    // Each command acts on the selection left by the one before: Cut takes the pasted copy, Insert
    // adds and selects the footer, and Delete removes it, so the count returns to the header
    // alone.
    EXPECT_EQ(itemCount(), before);
    menuKeys(3, Qt::Key_O);
    EXPECT_EQ(itemCount(), before + 1);
    menuKeys(1, Qt::Key_D);
    EXPECT_EQ(itemCount(), before);
}

} // namespace
} // namespace ReportTesting
