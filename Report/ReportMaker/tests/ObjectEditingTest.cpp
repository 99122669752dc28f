// The report window's edits by keys and their undo: objects added, moved, sized and deleted are
// undone and redone; new objects go where the user works; the keys move and size in steps one
// sees; letters typed on a selected text object become its text.
#include "ObjectInsertionFixture.h"

#include "Report/ReportMaker/ReportTasks.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

namespace ReportTesting {
namespace {

class ObjectEditingTest : public ObjectInsertionTest {
protected:
    // What one object's undo and redo must bring back.
    struct Shown {
        int onPage = 0;
        bool present = false;
        CItemRect rect;
        QString text;
        bool operator==(const Shown&) const = default;
    };
    Shown shown(DWORD number) const
    {
        Shown s;
        s.onPage = report->GetItemCount(report->GetCurrentPage());
        if (CRGCntrItem* item = report->FindItemByNumber(number)) {
            s.present = item->GetPageNumber() == report->GetCurrentPage();
            s.rect = rectOf(item);
            if (DrawObjects::CTextObjectCtrl* text = textOf(item))
                s.text = text->GetText();
        }
        return s;
    }
    QString newestDescription(bool redo)
    {
        const ComPtr<ITEVUndoRedo> task = redo ? undo->manager().NewestRedo() : undo->manager().NewestUndo();
        QString text;
        if (task)
            task->GetDescription(&text);
        return text;
    }
    void undoOnce() { undo->manager().undoTo(undo->manager().NewestUndo().get(), 0); }
    void redoOnce() { undo->manager().redoTo(undo->manager().NewestRedo().get(), 0); }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, Qt::Key(k), mods); }
    CRGCntrItem* textObject(const QString& text)
    {
        view->SetSelection(nullptr);
        CRGCntrItem* item = view->InsertToolObject(30800, FALSE);
        // The text without a step of the object's own, so that the report's steps are the newest.
        if (DrawObjects::CTextObjectCtrl* object = item ? textOf(item) : nullptr) {
            object->ActivateUndoRedo(1);
            object->SetText(text);
            object->ActivateUndoRedo(0);
        }
        return item;
    }
};

// ---- Undo and redo ------------------------------------------------------------------------------

TEST_F(ObjectEditingTest, AddingMovingSizingAndDeletingAreUndoneAndRedone)
{
    struct Case {
        const char* name;
        const char* description;
        std::function<void(CRGCntrItem*)> edit; // null: the insertion itself is the step
    };
    const Case cases[] = {
        {"insert", "Add Object", nullptr},
        {"move by Alt+Right", "Move Object", [&](CRGCntrItem*) { key(Qt::Key_Right, Qt::AltModifier); }},
        {"move by an arrow", "Move Object", [&](CRGCntrItem*) { key(Qt::Key_Down); }},
        {"size by Shift+Down", "Size Object", [&](CRGCntrItem*) { key(Qt::Key_Down, Qt::ShiftModifier); }},
        {"size by Ctrl+Left", "Size Object", [&](CRGCntrItem*) { key(Qt::Key_Left, Qt::ControlModifier); }},
        {"drag with the mouse", "Move Object",
         [&](CRGCntrItem* item) {
             const CTrackRect r = view->DocToClient({int(rectOf(item).left), int(rectOf(item).top),
                                                     int(rectOf(item).right), int(rectOf(item).bottom)});
             const QPoint from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
             QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
             QTest::mouseMove(view->viewport(), from + QPoint(40, 30));
             QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(40, 30));
         }},
        {"delete by the Delete key", "Delete Object", [&](CRGCntrItem*) { key(Qt::Key_Delete); }},
        {"cut", "Delete Object", [&](CRGCntrItem*) { frame->OnCommand(ID_EDIT_CUT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown empty = shown(0);
        undo->added.clear();
        CRGCntrItem* item = textObject(QStringLiteral("Kept through undo"));
        ASSERT_TRUE(item);
        const DWORD number = item->GetItemNumber();
        const IUnknown* object = item->GetObject();
        Shown before = shown(number), after = before;
        if (c.edit) {
            ASSERT_EQ(undo->added.size(), 1u) << "the insertion is one step";
            view->SetSelection(item);
            c.edit(item);
            after = shown(number);
            ASSERT_FALSE(after == before) << "the edit changed nothing";
        } else {
            before = empty;
        }
        ASSERT_EQ(undo->added.size(), c.edit ? 2u : 1u);
        EXPECT_EQ(newestDescription(false), QString::fromLatin1(c.description));
        undoOnce();
        EXPECT_EQ(shown(number), before);
        EXPECT_EQ(newestDescription(true), QString::fromLatin1(c.description));
        redoOnce();
        EXPECT_EQ(shown(number), after);
        // An object that comes back is the same object, with its text.
        undoOnce();
        if (CRGCntrItem* back = report->FindItemByNumber(number)) {
            EXPECT_EQ(back->GetObject(), object);
            EXPECT_EQ(textOf(back)->GetText(), QStringLiteral("Kept through undo"));
        }
        EXPECT_TRUE(report->IsModified());
        // Clean up: whatever is left goes without a step.
        undo->RemoveAll(frame->undoNumber(), 0);
        if (CRGCntrItem* left = report->FindItemByNumber(number))
            view->TakeItemOff(left);
    }
}

TEST_F(ObjectEditingTest, AStepWhoseObjectIsGoneDoesNothingAndTheHistoryOutlivesTheReport)
{
    CRGCntrItem* a = textObject(QStringLiteral("A"));
    ASSERT_TRUE(a);
    view->SetSelection(a);
    key(Qt::Key_Right, Qt::AltModifier);
    const ComPtr<ITEVUndoRedo> move = undo->manager().NewestUndo();
    // The object leaves without a step (a print copy, a module): the move's undo finds nothing.
    const DWORD number = a->GetItemNumber();
    view->TakeItemOff(a);
    EXPECT_EQ(move->Undo(), E_FAIL);
    EXPECT_EQ(report->FindItemByNumber(number), nullptr);
    // A deleted object held by its step is let go when the report closes and the step goes later.
    CRGCntrItem* b = textObject(QStringLiteral("B"));
    view->SetSelection(b);
    key(Qt::Key_Delete);
    const ComPtr<ITEVUndoRedo> deletion = undo->manager().NewestUndo();
    app->CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(deletion->Undo(), E_FAIL);
    EXPECT_EQ(deletion->Redo(), E_FAIL);
}

TEST_F(ObjectEditingTest, AnObjectHeldByAStepGoesQuietlyWhenTheUndoListsDropIt)
{
    // An undone addition holds its object; a new step empties the redo list and the object goes.
    CRGCntrItem* first = textObject(QStringLiteral("First"));
    ASSERT_TRUE(first);
    textOf(first)->SetText(QStringLiteral("First, edited")); // a step of the object's own
    undoOnce();
    undoOnce();
    EXPECT_EQ(itemCount(), 0);
    ASSERT_EQ(undo->redoList().size(), 2u);
    CRGCntrItem* second = textObject(QStringLiteral("Second"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(undo->redoList().empty());
    // A deleted object held by its step goes when the history is dropped.
    view->SetSelection(second);
    textOf(second)->SetText(QStringLiteral("Second, edited"));
    key(Qt::Key_Delete);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(undo->ReleaseContext(0), S_OK);
    EXPECT_TRUE(undo->undoList().empty());
    // And one held when the manager itself goes (the window's end) is let go by the fixture.
    CRGCntrItem* third = textObject(QStringLiteral("Third"));
    view->SetSelection(third);
    key(Qt::Key_Delete);
    EXPECT_EQ(itemCount(), 0);
}

// ---- Paste Special and Clear ----------------------------------------------------------------------

TEST_F(ObjectEditingTest, PasteSpecialOffersTheClipboardsFormsAndPastesTheOneChosen)
{
    CRGCntrItem* source = textObject(QStringLiteral("Copied text object"));
    ASSERT_TRUE(source);
    source->SetName(QStringLiteral("Remark"));
    struct Case {
        const char* name;
        std::function<void()> fill; // puts something on the Clipboard
        QStringList offered;
        int choose;              // row picked; -1: Cancel
        const char* pastedClass; // "text", "picture", "" for nothing pasted
        const char* text;        // a pasted text object's text
    };
    const QString object = CRGView::PasteFormName(CRGView::PasteForm::Object);
    const QString text = CRGView::PasteFormName(CRGView::PasteForm::Text);
    const QString picture = CRGView::PasteFormName(CRGView::PasteForm::Picture);
    const Case cases[] = {
        {"our object as itself",
         [&] {
             view->SetSelection(source);
             view->CopyToClipboard();
         },
         {object, picture},
         0,
         "text",
         "Copied text object"},
        {"our object as a picture",
         [&] {
             view->SetSelection(source);
             view->CopyToClipboard();
         },
         {object, picture},
         1,
         "picture",
         ""},
        {"another program's text",
         [] { QGuiApplication::clipboard()->setText(QStringLiteral("Batch 7")); },
         {text},
         0,
         "text",
         "Batch 7"},
        {"cancelled",
         [] { QGuiApplication::clipboard()->setText(QStringLiteral("Batch 7")); },
         {text},
         -1,
         "",
         ""},
        {"nothing a page can take",
         [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("application/x-unknown"), "xyz");
             QGuiApplication::clipboard()->setMimeData(data);
         },
         {},
         -1,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        QStringList offered;
        int dialogs = 0;
        view->SetPasteSpecialRunner([&](QDialog& dialog) {
            ++dialogs;
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("PasteForms"));
            for (int i = 0; list && i < list->count(); ++i)
                offered << list->item(i)->text();
            if (c.choose < 0)
                return false;
            list->setCurrentRow(c.choose);
            return true;
        });
        const int before = itemCount();
        const size_t steps = undo->added.size();
        statusMessages.clear();
        view->SetSelection(nullptr);
        ASSERT_TRUE(frame->OnCommand(ID_EDIT_PASTE_SPECIAL));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(dialogs, c.offered.isEmpty() ? 0 : 1);
        if (!*c.pastedClass) {
            EXPECT_EQ(itemCount(), before);
            EXPECT_EQ(undo->added.size(), steps);
            EXPECT_EQ(statusMessages.isEmpty(), !c.offered.isEmpty()) << "nothing to paste is said";
            continue;
        }
        ASSERT_EQ(itemCount(), before + 1);
        CRGCntrItem* pasted = view->GetSelection();
        ASSERT_TRUE(pasted);
        CLSID clsid{};
        pasted->GetItemClassID(&clsid);
        EXPECT_EQ(clsid, OwnToolBoxClasses()[QByteArray(c.pastedClass) == "text" ? 0 : 5]);
        if (textOf(pasted)) {
            EXPECT_EQ(textOf(pasted)->GetText(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(undo->added.size(), steps + 1);
        EXPECT_EQ(newestDescription(false), QStringLiteral("Add Object"));
        undoOnce();
        EXPECT_EQ(itemCount(), before);
    }
}

TEST_F(ObjectEditingTest, ClearDeletesTheSelectionAndUndoBringsItBack)
{
    auto enabled = [&] {
        CCmdUI ui(ID_EDIT_CLEAR);
        frame->OnUpdateCommand(ID_EDIT_CLEAR, &ui);
        return ui.enabled();
    };
    CRGCntrItem* item = textObject(QStringLiteral("Gone and back"));
    ASSERT_TRUE(item);
    const DWORD number = item->GetItemNumber();
    view->SetSelection(nullptr);
    EXPECT_FALSE(enabled()) << "nothing selected";
    view->SetSelection(item);
    EXPECT_TRUE(enabled());
    const CItemRect place = rectOf(item);
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_CLEAR));
    EXPECT_EQ(report->FindItemByNumber(number), nullptr);
    EXPECT_EQ(newestDescription(false), QStringLiteral("Delete Object"));
    undoOnce();
    CRGCntrItem* back = report->FindItemByNumber(number);
    ASSERT_TRUE(back);
    EXPECT_EQ(view->GetSelection(), back);
    EXPECT_EQ(rectOf(back), place);
    EXPECT_EQ(textOf(back)->GetText(), QStringLiteral("Gone and back"));
    modifyRight(false);
    EXPECT_FALSE(enabled()) << "without the modify right";
}

// ---- Where new objects go -------------------------------------------------------------------------

TEST_F(ObjectEditingTest, NewObjectsGoBelowTheSelectionOrWhereThePageWasClicked)
{
    const QMargins margins = report->GetMargins();
    // Nothing selected, nothing clicked: inside the margins.
    CRGCntrItem* first = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(first);
    EXPECT_EQ(rectOf(first).left, margins.left());
    EXPECT_EQ(rectOf(first).top, margins.top());
    // Selected: each next one below the one before, not over it.
    CRGCntrItem* second = view->InsertToolObject(30804, FALSE);
    CRGCntrItem* third = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(rectOf(second).left, rectOf(first).left);
    EXPECT_EQ(rectOf(second).top, rectOf(first).bottom);
    EXPECT_EQ(rectOf(third).top, rectOf(second).bottom);
    // A click where there is no object: the next one goes there.
    const CTrackRect spot = view->DocToClient({5760, 7200, 5775, 7215});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, {spot.left, spot.top});
    EXPECT_EQ(view->GetSelection(), nullptr);
    ASSERT_TRUE(view->InsertionPoint());
    const QPoint caret = *view->InsertionPoint();
    EXPECT_NEAR(caret.x(), 5760, 15);
    EXPECT_NEAR(caret.y(), 7200, 15);
    CRGCntrItem* clicked = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(QPoint(rectOf(clicked).left, rectOf(clicked).top), caret);
    // Near the paper's foot the object stays on the paper.
    const QSize paper = report->GetPaperSize();
    view->SetSelection(nullptr);
    view->SetInsertionPoint(QPoint(paper.width() - 10, paper.height() - 10));
    CRGCntrItem* edge = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(edge);
    EXPECT_LE(rectOf(edge).right, paper.width());
    EXPECT_LE(rectOf(edge).bottom, paper.height());
    EXPECT_GE(rectOf(edge).left, 0);
    // Esc lets go of the selection: without an insertion point the next one starts in the margins.
    view->SetInsertionPoint(std::nullopt);
    view->SetSelection(edge);
    view->setFocus();
    key(Qt::Key_Escape);
    EXPECT_EQ(view->GetSelection(), nullptr);
    CRGCntrItem* fresh = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(QPoint(rectOf(fresh).left, rectOf(fresh).top), QPoint(margins.left(), margins.top()));
}

// ---- Keys -----------------------------------------------------------------------------------------

TEST_F(ObjectEditingTest, KeysMoveAndSizeInStepsOneSees)
{
    struct Case {
        int units;   // 0 inches, 1 millimetres
        int snap;    // snap to the grid
        int spacing; // grid spacing, twips
        int key;
        Qt::KeyboardModifiers mods;
        CItemRect want; // from {1440, 1440, 2880, 2880}
    };
    const Case cases[] = {
        {0, 0, 720, Qt::Key_Right, Qt::AltModifier, {1530, 1440, 2970, 2880}},   // 1/16 inch
        {1, 0, 567, Qt::Key_Up, Qt::AltModifier, {1440, 1383, 2880, 2823}},      // 1 mm
        {0, 0, 720, Qt::Key_Right, Qt::ShiftModifier, {1440, 1440, 2970, 2880}}, // wider by 1/16 inch
        {1, 0, 567, Qt::Key_Up, Qt::ShiftModifier, {1440, 1440, 2880, 2823}},    // 1 mm shorter
        {0, 1, 720, Qt::Key_Down, {}, {1440, 2160, 2880, 3600}},                 // a grid step
        {0, 1, 720, Qt::Key_Left, Qt::ShiftModifier, {1440, 1440, 2160, 2880}},  // a grid step narrower
        {1, 1, 567, Qt::Key_Right, {}, {2007, 1440, 3447, 2880}},
        {0, 0, 720, Qt::Key_Left, Qt::AltModifier, {1350, 1440, 2790, 2880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " snap " << c.snap << " key " << c.key);
        CReportOptions options = report->GetOptions();
        options.units = c.units;
        options.snapToGrid = c.snap;
        options.gridSpacing = c.spacing;
        report->ApplyOptions(options);
        CRGCntrItem* item = view->InsertToolObject(30802, FALSE);
        ASSERT_TRUE(item);
        item->SetItemRect(1440, 1440, 2880, 2880);
        view->SetSelection(item);
        statusMessages.clear();
        key(c.key, c.mods);
        EXPECT_EQ(rectOf(item), c.want);
        view->SetSelection(nullptr);
    }
    // Sizing never goes below the smallest size the keys make.
    CReportOptions options = report->GetOptions();
    options.snapToGrid = 0;
    report->ApplyOptions(options);
    CRGCntrItem* small = view->InsertToolObject(30802, FALSE);
    small->SetItemRect(1440, 1440, 1620, 1620);
    view->SetSelection(small);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_GT(view->DocToClient({1440, 1440, int(rectOf(small).right), 1620}).width(), 10);
}

// ---- Typing on a selected text object ---------------------------------------------------------

TEST_F(ObjectEditingTest, LettersTypedOnASelectedTextObjectAreItsTextNotShortcuts)
{
    // A menu command on a plain letter, as the container's menus may have.
    int fired = 0;
    QAction shortcut(QStringLiteral("Tile"), main.get());
    shortcut.setShortcut(QKeySequence(Qt::Key_T));
    shortcut.setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(&shortcut, &QAction::triggered, [&] { ++fired; });
    main->addAction(&shortcut);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    struct Case {
        UINT command; // what is inserted
        const char* typed;
        QString want; // "" when the keys are not text for the object
    };
    const Case cases[] = {
        {30800, "Total", QStringLiteral("Total")},
        {ID_INSERT_HEADER, "Title", QStringLiteral("Title")},
        {30802, "t", QString()}, // a rectangle takes no text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fired = 0;
        view->SetSelection(nullptr);
        ASSERT_TRUE(frame->OnCommand(c.command));
        CRGCntrItem* item = view->GetSelection();
        ASSERT_TRUE(item);
        view->DeactivateInPlace();
        view->setFocus();
        ASSERT_EQ(view->GetInPlaceItem(), nullptr);
        // The first key reaches the view, the next ones whatever has the focus then.
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(k == c.typed ? static_cast<QWidget*>(view) : QApplication::focusWidget(), *k);
        if (c.want.isEmpty()) {
            EXPECT_EQ(view->GetInPlaceItem(), nullptr);
            EXPECT_EQ(fired, 1) << "a key that is not text stays the menus'";
            continue;
        }
        EXPECT_EQ(fired, 0);
        ASSERT_EQ(view->GetInPlaceItem(), item);
        // The rest of the letters went to the open object's editor; Esc ends the typing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(textOf(item)->GetText(), c.want);
    }
    main->removeAction(&shortcut);
}

TEST_F(ObjectEditingTest, WithoutTheModifyRightTypingAndKeysChangeNothing)
{
    CRGCntrItem* item = textObject(QStringLiteral("Fixed"));
    ASSERT_TRUE(item);
    item->SetItemRect(1440, 1440, 2880, 2880);
    view->SetSelection(item);
    const size_t steps = undo->added.size();
    modifyRight(false);
    statusMessages.clear();
    for (const auto& [k, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_X, {}}, {Qt::Key_Right, Qt::AltModifier}, {Qt::Key_Down, Qt::ShiftModifier}})
        key(k, mods);
    EXPECT_EQ(statusMessages.size(), 3);
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    EXPECT_EQ(textOf(item)->GetText(), QStringLiteral("Fixed"));
    EXPECT_EQ(rectOf(item), (CItemRect{1440, 1440, 2880, 2880}));
    EXPECT_EQ(undo->added.size(), steps);
}

} // namespace
} // namespace ReportTesting
