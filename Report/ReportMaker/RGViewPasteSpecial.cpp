// Paste Special of the layout view: the forms in which the Clipboard's content can come onto the
// page (our object with its link, a text object, a picture object), one chosen in a dialog.
#include "Report/ReportMaker/RGView.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Report/Picture/IPicture.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

namespace ReportMaker {

// The order of the tests is the order of the rows in the dialog. As OnPasteSpecial preselects row
// 0, an embedded object is offered before text, and text before a picture. Missing data gives an
// empty list, which the caller handles like a Clipboard without a usable format.
std::vector<CRGView::PasteForm> CRGView::PasteForms(const QMimeData* data)
{
    std::vector<PasteForm> forms;
    if (!data)
        return forms;
    if (data->hasFormat(TevOcx::EmbeddedObjectMimeType()))
        forms.push_back(PasteForm::Object);
    if (data->hasText())
        forms.push_back(PasteForm::Text);
    if (data->hasImage())
        forms.push_back(PasteForm::Picture);
    return forms;
}

QString CRGView::PasteFormName(PasteForm form)
{
    switch (form) {
    case PasteForm::Object:
        return QStringLiteral("Report object, with its link and place");
    case PasteForm::Text:
        return QStringLiteral("Text object");
    case PasteForm::Picture:
        return QStringLiteral("Picture object");
    }
    return {};
}

CRGCntrItem* CRGView::createAs(const QMimeData* data, PasteForm form)
{
    if (form == PasteForm::Object) {
        auto made = std::make_unique<CRGCntrItem>(m_pDoc);
        // A failure here comes before the document has adopted the item, so the unique_ptr frees
        // it and nothing has to be taken back.
        if (!made->CreateFromEmbedded(data->data(TevOcx::EmbeddedObjectMimeType())))
            return nullptr;
        CRGCntrItem* item = m_pDoc->AdoptItem(std::move(made));
        // Starts as a square of one inch (1440 twips) at the corner; PlaceNewItemRect can change
        // it before the item gets it.
        CTrackRect r{0, 0, 1440, 1440};
        PlaceNewItemRect(r);
        item->SetItemRect(r.left, r.top, r.right, r.bottom);
        UpdateFromServerExtent(item);
        // Read last, so that what the Clipboard says about the item is not overwritten by the
        // default place and the extent set above.
        if (data->hasFormat(ReportObjectMimeType()))
            item->ReadClipboardData(data->data(ReportObjectMimeType()));
        return item;
    }
    // The text and picture objects take what they show from the Clipboard themselves.
    CRGCntrItem* item = newItem(OwnToolBoxClasses()[form == PasteForm::Text ? 0 : 5]);
    // Indexes 0 and 5 above are positions in OwnToolBoxClasses, so a change in the order of that
    // list must be followed here.
    if (!item)
        return nullptr;
    bool filled = false;
    if (form == PasteForm::Text) {
        const ComPtr<ITextObjectFile> object = QueryObject<ITextObjectFile>(item->GetObject());
        filled = object && object->PasteText();
    } else {
        const ComPtr<IRGPicture> object = QueryObject<IRGPicture>(item->GetObject());
        filled = object && object->LoadBMPFromClipBoard();
    }
    if (!filled) {
        // RemoveItem leaves the item itself to the caller. It has to leave the document before the
        // delete, or the document would keep a dangling pointer.
        m_pDoc->RemoveItem(item);
        delete item;
        return nullptr;
    }
    UpdateFromServerExtent(item);
    return item;
}

CRGCntrItem* CRGView::OnPasteSpecial()
{
    if (!m_pDoc || !mayModify())
        return nullptr;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const std::vector<PasteForm> forms = PasteForms(data);
    if (forms.empty()) {
        ShowStatusText(QStringLiteral("The Clipboard holds nothing that a report page can take."), 0);
        return nullptr;
    }
    QDialog dialog(this);
    QListWidget* list =
        choiceDialog(dialog, QStringLiteral("PasteSpecialDialog"), QStringLiteral("Paste Special"),
                     QStringLiteral("&As:"), QStringLiteral("PasteForms"));
    for (PasteForm form : forms) {
        auto* row = new QListWidgetItem(PasteFormName(form), list);
        // The form travels with its row because the row number does not tell it: with only text
        // and an image on the Clipboard, row 0 is Text, not Object.
        row->setData(Qt::UserRole, int(form));
    }
    list->setCurrentRow(0);
    list->setFocus();
    // When m_runPasteSpecial is set, it gets the filled dialog in place of the modal loop, and its
    // result counts as OK or Cancel.
    const bool accepted = m_runPasteSpecial ? m_runPasteSpecial(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || !list->currentItem())
        return nullptr;
    const auto form = PasteForm(list->currentItem()->data(Qt::UserRole).toInt());
    TevUtil::CWaitCursor wait;
    CRGCntrItem* item = createAs(data, form);
    if (!item) {
        // createAs has already disposed of an item that could not be filled, so there is none to
        // pass on.
        failInsert(nullptr);
        return nullptr;
    }
    return placePasted(item);
}

CRGCntrItem* CRGView::placePasted(CRGCntrItem* item)
{
    item->DoVerb(0);
    item->SetPageSlot(-1);
    // An item for all pages goes to page 0, whose objects are drawn with every page; another goes
    // to the current page.
    putOnPage(item, item->IsAllPages() ? 0 : m_pDoc->GetCurrentPage());
    SetSelection(item);
    // A name that the item already has is kept; only a nameless one gets the default.
    if (item->GetName().isEmpty())
        item->SetName(GetDefaultObjectName(item->GetObject()));
    TEVEnableUndoRedo(item->GetObject());
    item->InvalidateItem();
    return item;
}

// Everything made here becomes a child of the dialog, so the returned list is valid only as long
// as the dialog lives.
QListWidget* CRGView::choiceDialog(QDialog& dialog, const QString& name, const QString& title,
                                   const QString& label, const QString& listName, QWidget* below)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(label, &dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(listName);
    caption->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a row, such as by a double click, accepts the dialog as OK does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(caption);
    layout->addWidget(list);
    if (below)
        layout->addWidget(below);
    layout->addWidget(buttons);
    return list;
}

} // namespace ReportMaker
