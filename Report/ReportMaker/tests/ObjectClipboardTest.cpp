// Objects through the clipboard and by drag and drop in the report window: copies pasted with
// their link, text and pictures from other programs, dropped files and dragged objects.
#include "ObjectInsertionFixture.h"

namespace ReportTesting {
namespace {

// ---- Clipboard ----------------------------------------------------------------------------------

TEST_F(ObjectInsertionTest, ACopiedObjectPastesWithItsLinkNameRectangleAndFlagsOnANewSlot)
{
    // The object inserted by command 30807 is expected to carry this client's id and link pane
    // when its copy is examined below, so the client has to be registered before the insertion.
    registerClient();
    CRGCntrItem* item = view->InsertToolObject(30807, FALSE);
    ASSERT_TRUE(item);
    // A list of strings for the data and a number for the link: after the paste, both the type and
    // the value of each must have survived.
    Platform::Com::Variant data, link = Platform::Com::Variant::fromLong(7);
    Platform::Com::PutBstrVector(&data, {QStringLiteral("Samples"), QStringLiteral("Conc")});
    item->SetLinkValues(data, link);
    item->SetName(QStringLiteral("Concentrations"));
    item->SetItemRect(1000, 2000, 3000, 2600);
    item->SetField(TRUE);
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_COPY));
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->hasFormat(TevOcx::EmbeddedObjectMimeType()));
    ASSERT_TRUE(clip->hasFormat(ReportObjectMimeType()));
    // The format name is spelt out because it is what one running program offers and another looks
    // for. If it changed, the two would no longer recognise each other's objects.
    EXPECT_EQ(ReportObjectMimeType(),
              QStringLiteral("application/x-orvexa-tessarin-report-generator-object"));
    // The record is a compound file with exactly one stream.
    {
        // Declared before the two interfaces, and so destroyed after them: the bytes stay alive as
        // long as the storage can read them.
        const QByteArray file = clip->data(ReportObjectMimeType());
        ComPtr<ILockBytes> bytes;
        ComPtr<IStorage> storage;
        ASSERT_EQ(CreateILockBytesOnHGlobal(&file, TRUE, bytes.put()), S_OK);
        ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                             0, storage.put()),
                  S_OK);
        ComPtr<IEnumSTATSTG> elements;
        ASSERT_EQ(storage->EnumElements(0, nullptr, 0, elements.put()), S_OK);
        QStringList names;
        STATSTG stat{};
        // Next returns S_OK as long as it delivers the one element asked for. The name in it was
        // allocated for the caller, so it is copied first and then freed in each round.
        while (elements->Next(1, &stat, nullptr) == S_OK) {
            names << QString::fromStdU16String(stat.pwcsName ? std::u16string(stat.pwcsName)
                                                             : std::u16string());
            CoTaskMemFree(stat.pwcsName);
        }
        EXPECT_EQ(names, QStringList{"REPORTMAKERDATA"});
    }
    // Drops whatever the steps so far have reported, so that the check at the end of this part
    // speaks about the paste alone.
    messages.clear();
    CRGCntrItem* pasted = view->OnPaste();
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted, item);
    CLSID clsid;
    pasted->GetItemClassID(&clsid);
    EXPECT_EQ(clsid, Testing::CLSID_TestControl);
    EXPECT_EQ(pasted->GetClientID(), kSamplesClient);
    GUID pane{};
    pasted->GetLinkPaneClass(&pane);
    EXPECT_EQ(pane, kClientLinkPane);
    EXPECT_EQ(pasted->GetLinkKind(), 1u);
    Platform::Com::Variant pastedData, pastedLink;
    pasted->GetLinkValues(&pastedData, &pastedLink);
    EXPECT_EQ(Platform::Com::ReadBstrVector(&pastedData), (QStringList{"Samples", "Conc"}));
    EXPECT_EQ(pastedLink.vt, VT_I4);
    EXPECT_EQ(pastedLink.lVal, 7);
    EXPECT_EQ(pasted->GetName(), QStringLiteral("Concentrations"));
    EXPECT_EQ(rectOf(pasted), (CItemRect{1000, 2000, 3000, 2600}));
    EXPECT_TRUE(pasted->IsField());
    // The copy has the same rectangle as the original and would lie exactly over it; its slot is
    // the next one, and its page is the one being shown.
    EXPECT_EQ(pasted->GetPageSlot(), item->GetPageSlot() + 1);
    EXPECT_EQ(pasted->GetPageNumber(), report->GetCurrentPage());
    EXPECT_TRUE(messages.ids().isEmpty());

    // A copied object of every page goes back to page 0.
    report->OnInsertPage();
    // A new page was inserted first, so the current page and page 0 differ. The paste must follow
    // the object's own mark for all pages and not the current page, unlike the paste above.
    CRGCntrItem* header = view->InsertHeaderFooter(false);
    ASSERT_TRUE(header);
    ASSERT_TRUE(view->CopyToClipboard());
    // Counted after the header was inserted and before the paste, so the difference of one is the
    // pasted copy.
    const int onPageZero = report->GetItemCount(0);
    CRGCntrItem* again = view->OnPaste();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPageNumber(), 0);
    EXPECT_TRUE(again->IsAllPages());
    EXPECT_EQ(report->GetItemCount(0), onPageZero + 1);
    // Cut: the copy, then the object goes.
    const int before = itemCount();
    frame->OnCommand(ID_EDIT_CUT);
    EXPECT_EQ(itemCount(), before - 1);
    // The object has left the report, but its own format is still on the clipboard, ready to be
    // pasted back.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(ReportObjectMimeType()));
}

TEST_F(ObjectInsertionTest, PlainTextOrAPictureOnTheClipboardBecomesATextObjectOrAPicture)
{
    // The colours vary in both directions, red from 0 to 200 across and green from 0 to 160 down,
    // so a picture that arrives mirrored, turned or cropped does not compare equal.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(50 * x, 80 * y, 200));
    struct Case {
        const char* what;
        // A function and not a finished object, because the clipboard takes ownership of the data
        // it is given; each case makes its own when its turn comes.
        std::function<QMimeData*()> data;
        CLSID clsid;
    };
    // The third case offers a format the report cannot embed together with a text. The text is
    // used, and a status message tells the user that the object itself was not taken.
    const Case cases[] = {
        {"text",
         [] {
             auto* d = new QMimeData;
             d->setText(QStringLiteral("Lot 42\npassed"));
             return d;
         },
         DrawObjects::CLSID_TextObject},
        {"image",
         [&] {
             auto* d = new QMimeData;
             d->setImageData(image);
             return d;
         },
         Picture::CLSID_PictureCtrl},
        {"another program's object and text",
         [] {
             auto* d = new QMimeData;
             d->setData(TevOcx::ClipboardMimeType(QStringLiteral("Native")), "opaque");
             d->setText(QStringLiteral("Lot 42\npassed"));
             return d;
         },
         DrawObjects::CLSID_TextObject},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the check at the end of the loop expects the message in one
        // case and its absence in the others.
        statusMessages.clear();
        QGuiApplication::clipboard()->setMimeData(c.data());
        CRGCntrItem* item = view->OnPaste();
        ASSERT_TRUE(item) << c.what;
        CLSID clsid;
        item->GetItemClassID(&clsid);
        EXPECT_EQ(clsid, c.clsid) << c.what;
        if (clsid == DrawObjects::CLSID_TextObject) {
            ASSERT_TRUE(textOf(item));
            EXPECT_EQ(textOf(item)->GetText(), QStringLiteral("Lot 42\npassed")) << c.what;
        } else {
            auto* picture =
                dynamic_cast<Picture::CPictureCtrl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
            ASSERT_TRUE(picture);
            // Both sides are in the same pixel format, so the comparison is about the pixels and
            // not about how the control stores them.
            EXPECT_EQ(picture->image().convertToFormat(QImage::Format_RGB32), image) << c.what;
        }
        EXPECT_EQ(statusMessages.contains(reportString(IDS_FOREIGN_OBJECT)),
                  QByteArray(c.what).startsWith("another"))
            << c.what;
    }
    // Our object wins over its text.
    CRGCntrItem* text = view->GetSelection();
    ASSERT_TRUE(text);
    textOf(text)->SetText(QStringLiteral("Kept text"));
    // The new rectangle becomes the selection and is therefore what gets copied, not the text
    // object changed just before.
    view->SetSelection(view->InsertToolObject(30802, FALSE));
    ASSERT_TRUE(view->CopyToClipboard());
    // The clipboard's data cannot be extended in place, so its formats are copied into a new
    // object, which then gets a text as well. The copying has to be finished before setMimeData
    // replaces the source.
    QMimeData* both = new QMimeData;
    for (const QString& f : QGuiApplication::clipboard()->mimeData()->formats())
        both->setData(f, QGuiApplication::clipboard()->mimeData()->data(f));
    both->setText(QStringLiteral("not this"));
    QGuiApplication::clipboard()->setMimeData(both);
    CRGCntrItem* pasted = view->OnPaste();
    ASSERT_TRUE(pasted);
    CLSID clsid;
    pasted->GetItemClassID(&clsid);
    // A rectangle and not a text object: with both present, the report's own format is looked at
    // before the plain text.
    EXPECT_EQ(clsid, DrawObjects::CLSID_RectObject);
    // Nothing usable: 30702.
    QGuiApplication::clipboard()->clear();
    messages.clear();
    const int before = itemCount();
    EXPECT_EQ(view->OnPaste(), nullptr);
    EXPECT_EQ(itemCount(), before);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CREATE_FAILED});
}

TEST_F(ObjectInsertionTest, PastingWhileATextObjectIsActiveInPlacePastesIntoItAndAddsANewObject)
{
    CRGCntrItem* text = view->InsertToolObject(30800, FALSE);
    ASSERT_TRUE(text);
    ASSERT_TRUE(view->ActivateInPlace(text));
    // Emptied first, so that any text found in the object afterwards must come from the paste.
    textOf(text)->SetText(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("Pasted twice"));
    const int before = itemCount();
    // One paste has two effects: the text goes into the object being edited, and a separate text
    // object is added, which is the one returned.
    CRGCntrItem* added = view->OnPaste();
    ASSERT_TRUE(added);
    EXPECT_EQ(itemCount(), before + 1);
    EXPECT_TRUE(textOf(text)->GetText().contains(QStringLiteral("Pasted twice")));
    EXPECT_EQ(textOf(added)->GetText(), QStringLiteral("Pasted twice"));
}

// ---- Drops --------------------------------------------------------------------------------------

TEST_F(ObjectInsertionTest, OnlyTextFilesMayBeDroppedWhereverTheirFolderIs)
{
    struct Case {
        const char* path;
        bool accepted;
    };
    // Just the last ending of the file name counts, in capitals or small letters. So "a.txt.bak"
    // is refused, a dot in a folder name does no harm, and "/data/u.txt/notes" is refused although
    // its folder ends in .txt.
    const Case cases[] = {{"/data/A.TXT", true},         {"/data/a.txt.bak", false},
                          {"/data/u.v/notes.txt", true}, {"/home/lab/.local/run.txt", true},
                          {"/data/readme", false},       {"/data/u.txt/notes", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CanInsertDroppedFiles({QUrl::fromLocalFile(QString::fromLatin1(c.path))}), c.accepted)
            << c.path;
    // An empty list is accepted, as it holds no file that could be refused.
    EXPECT_TRUE(CanInsertDroppedFiles({}));
    // One unsuitable file is enough to refuse the whole drop; the text file beside it is not taken
    // on its own.
    EXPECT_FALSE(CanInsertDroppedFiles(
        {QUrl::fromLocalFile(QStringLiteral("/a/x.txt")), QUrl::fromLocalFile(QStringLiteral("/a/y.csv"))}));
    // The ending is right, but the address is not a local file.
    EXPECT_FALSE(CanInsertDroppedFiles({QUrl(QStringLiteral("https://example.org/x.txt"))}));
}

TEST_F(ObjectInsertionTest, DroppedFilesLandAtTheFeedbackRectangleOneBelowTheOther)
{
    // The dot in the folder and the capital ending of the second file repeat, with real files, the
    // cases tested by name above.
    const QString folder = QDir(reportsFolder()).filePath(QStringLiteral("u.v"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList names = {QStringLiteral("first.txt"), QStringLiteral("SECOND.TXT")};
    for (const QString& name : names) {
        QFile f(QDir(folder).filePath(name));
        // The file object closes at the end of each round, so the contents are written out before
        // the drop reads them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("Text of " + name).toUtf8());
    }
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QDir(folder).filePath(names[0])),
                   QUrl::fromLocalFile(QDir(folder).filePath(names[1]))});
    const QPoint at(180, 150);
    Qt::DropAction effect = Qt::IgnoreAction;
    // The events come in the order a real drag sends them. The start value IgnoreAction would
    // remain if the view did not accept the files on entry.
    sendDrag(QEvent::DragEnter, &files, at, {}, &effect);
    EXPECT_EQ(effect, Qt::CopyAction);
    sendDrag(QEvent::DragMove, &files, at, {}, &effect);
    // The rectangle shown during the drag announces where the objects will land: the first one's
    // corner is compared with the same point below, and the drop must remove the rectangle again.
    const QRect feedback = view->DragFeedback();
    EXPECT_EQ(feedback.topLeft(), at);
    Testing::saveShot(shotOf(view->viewport()), "report-drop-feedback");
    sendDrag(QEvent::Drop, &files, at, {}, &effect);
    EXPECT_TRUE(view->DragFeedback().isNull());
    const int page = report->GetCurrentPage();
    ASSERT_EQ(report->GetItemCount(page), 2);
    CRGCntrItem* first = report->GetItem(0, page);
    CRGCntrItem* second = report->GetItem(1, page);
    const QPoint twips = view->ClientToDoc(at);
    EXPECT_EQ(QPoint(rectOf(first).left, rectOf(first).top), twips);
    // The second object keeps the left edge of the first and begins where that one ends, so its
    // place depends on the height the first object got from its text.
    EXPECT_EQ(QPoint(rectOf(second).left, rectOf(second).top), QPoint(twips.x(), rectOf(first).bottom));
    EXPECT_EQ(textOf(first)->GetText(), QStringLiteral("Text of first.txt"));
    EXPECT_EQ(textOf(second)->GetText(), QStringLiteral("Text of SECOND.TXT"));

    // A file that is not text is refused; a drop left of the page clamps at 0.
    QMimeData other;
    // This file was never created. The refusal comes on entry and rests on the name, without
    // opening anything.
    other.setUrls({QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("a.txt.bak")))});
    sendDrag(QEvent::DragEnter, &other, at, {}, &effect);
    EXPECT_EQ(effect, Qt::IgnoreAction);
    // Called directly, since the point lies outside the window. The same two files are used again,
    // and the selection afterwards is one of the objects just made.
    EXPECT_TRUE(view->PasteDataObject(&files, {-500, -40}));
    EXPECT_EQ(QPoint(rectOf(view->GetSelection()).left, rectOf(view->GetSelection()).top).x(), 0);
}

TEST_F(ObjectInsertionTest, DraggingAnObjectMovesCopiesOrLinksByKeysAndDropsAtTheFeedbackRectangle)
{
    CRGCntrItem* item = view->InsertToolObject(30804, FALSE);
    ASSERT_TRUE(item);
    // 720 twips are half an inch. The size travels with the object, so both the feedback rectangle
    // and the dropped copy are measured against it.
    item->SetItemRect(0, 0, 720, 720);
    ASSERT_TRUE(view->CopyToClipboard());
    // The test borrows the formats of a copied object as its drag data. They are copied into an
    // object of its own, so the clipboard may change afterwards.
    QMimeData data;
    for (const QString& f : QGuiApplication::clipboard()->mimeData()->formats())
        data.setData(f, QGuiApplication::clipboard()->mimeData()->data(f));
    // Over the grey desk outside the page but inside the scrollable area, too.
    const QPoint desk(8, 8), page(200, 160);
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers keys;
        Qt::DropAction effect;
    };
    // No key means move, Ctrl means copy, Ctrl with Shift means link. The keys are read again on
    // each move, as the effect changes from one case to the next without a new entry.
    const Case cases[] = {{desk, {}, Qt::MoveAction},
                          {page, Qt::ControlModifier, Qt::CopyAction},
                          {page, Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction}};
    Qt::DropAction effect = Qt::IgnoreAction;
    sendDrag(QEvent::DragEnter, &data, page, {}, &effect);
    for (const Case& c : cases) {
        sendDrag(QEvent::DragMove, &data, c.at, c.keys, &effect);
        EXPECT_EQ(effect, c.effect) << c.at.x();
        EXPECT_EQ(view->DragFeedback().topLeft(), c.at);
    }
    const QSize size = view->DragFeedback().size();
    // The rectangle is in pixels while the object is in twips, so the expected width is converted
    // with the view's present scale.
    EXPECT_EQ(size.width(), view->mapMode().TwipsToPixels(720, kLogPixelsX));
    sendDrag(QEvent::Drop, &data, page, {}, &effect);
    CRGCntrItem* dropped = view->GetSelection();
    ASSERT_TRUE(dropped);
    EXPECT_NE(dropped, item);
    const QPoint twips = view->ClientToDoc(page);
    // The corner lands on the pointer and the size stays 720 by 720. The drop makes a new object,
    // although it is sent without keys, which the moves above showed to mean a move.
    EXPECT_EQ(rectOf(dropped), (CItemRect{twips.x(), twips.y(), twips.x() + 720, twips.y() + 720}));
    // Plain text is not ours to drop.
    QMimeData plain;
    // Pasting accepts plain text, dragging does not: here the report's own object format or a list
    // of text files is needed.
    plain.setText(QStringLiteral("dragged text"));
    sendDrag(QEvent::DragEnter, &plain, page, {}, &effect);
    EXPECT_EQ(effect, Qt::IgnoreAction);
    // Without the right to change the report the drop is refused and says so.
    modifyRight(false);
    statusMessages.clear();
    const int before = itemCount();
    // The entry and the drop are both sent, yet exactly one message is expected, so the refusal is
    // announced once for the whole drag.
    sendDrag(QEvent::DragEnter, &data, page, {}, &effect);
    sendDrag(QEvent::Drop, &data, page, {}, &effect);
    EXPECT_EQ(itemCount(), before);
    EXPECT_EQ(statusMessages, QStringList{reportString(IDS_NO_MODIFY_RIGHT)});
}

} // namespace
} // namespace ReportTesting
