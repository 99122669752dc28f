// The layout view's properties: the selection's link pane and the pinned property sheet, what the
// link pane's events do, the settings sheet with its undo step, and the report file's properties.
#include "Report/ReportMaker/RGView.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/IntlEdit.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Platform/Com/Activation.h"
#include "Platform/Locale/Locale.h"
#include "Report/ReportMaker/LinkPaneSink.h"
#include "Report/ReportMaker/OptionsSheet.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGFilePropertiesDialog.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Spectro/ModuleFramework/ManageState.h"

namespace ReportMaker {

namespace {

// Twips in the report's units: inches unrounded, millimetres with one decimal.
double linkUnits(double twips, int units)
{
    // Units 0 are inches, and any other value gives millimetres: 1440 twips become 1 or 25.4.
    return units == 0 ? CMapMode::TwipsToInch(twips) : CMapMode::TwipsToMM(twips);
}

} // namespace

// ---- The link pane's events --------------------------------------------------------------------

CLinkPaneSink::CLinkPaneSink(CRGView* view, QObject* pane) : QObject(pane), m_view(view) {}

// The sink is a child of the pane, so it goes when the pane goes, and its connections with it.
// Without a pane there is nothing to listen to, and the result is null.
CLinkPaneSink* CLinkPaneSink::Connect(CRGView* view, QObject* pane)
{
    if (!pane)
        return nullptr;
    auto* sink = new CLinkPaneSink(view, pane);
    struct Wire {
        const char* signal;
        const char* slot;
    };
    // Signals and slots are matched by their text, because the pane is created from a class ID at
    // run time and its C++ type is not known here.
    static const Wire kWires[] = {
        {SIGNAL(printEveryChanged(BOOL)), SLOT(onPrintEveryChanged(BOOL))},
        {SIGNAL(sizeChanged(double, double, double, double)),
         SLOT(onSizeChanged(double, double, double, double))},
        {SIGNAL(dataFileLink()), SLOT(onDataFileLink())},
        {SIGNAL(fontChanged(IDispatch*)), SLOT(onFontChanged(IDispatch*))},
        {SIGNAL(resolveLinks()), SLOT(onResolveLinks())},
        {SIGNAL(printLinkSelectedChanged(VARIANT, VARIANT)),
         SLOT(onPrintLinkSelectedChanged(VARIANT, VARIANT))},
    };
    const QMetaObject* meta = pane->metaObject();
    for (const Wire& w : kWires) {
        // A pane that does not raise an event is not asked to (no warning for a missing signal).
        if (meta->indexOfSignal(QMetaObject::normalizedSignature(w.signal + 1).constData()) < 0)
            continue;
        if (QObject::connect(pane, w.signal, sink, w.slot))
            ++sink->m_connected;
    }
    return sink;
}

void CLinkPaneSink::onPrintEveryChanged(BOOL printEvery)
{
    // Like the other slots below, this one does nothing without a view and otherwise hands the
    // event unchanged to the view's link pane part.
    if (m_view)
        m_view->linkPane().OnLinkPrintEveryChanged(printEvery);
}

void CLinkPaneSink::onSizeChanged(double top, double left, double height, double width)
{
    if (m_view)
        m_view->linkPane().OnLinkSizeChanged(top, left, height, width);
}

void CLinkPaneSink::onDataFileLink()
{
    if (m_view)
        m_view->linkPane().OnLinkDataFileLink();
}

void CLinkPaneSink::onFontChanged(IDispatch* font)
{
    if (m_view)
        m_view->linkPane().OnLinkFontChanged(font);
}

void CLinkPaneSink::onResolveLinks()
{
    if (m_view)
        m_view->linkPane().OnLinkResolveLinks();
}

void CLinkPaneSink::onPrintLinkSelectedChanged(const VARIANT& data, const VARIANT& link)
{
    if (m_view)
        m_view->linkPane().OnLinkSelectionChanged(data, link);
}

// ---- The link pane -----------------------------------------------------------------------------

void CRGViewLinkPane::destroyLinkPane()
{
    if (QWidget* w = m_linkPaneWindow) {
        // The sinks go first, so that hiding and releasing the pane cannot send events back into
        // the view. Connect makes them direct children of the pane, so a search one level deep
        // finds them.
        for (auto* sink : w->findChildren<CLinkPaneSink*>(Qt::FindDirectChildrenOnly))
            delete sink;
        w->hide();
        // Taken out of the view's children, so that the view does not delete a window whose
        // lifetime hangs on the reference released below.
        w->setParent(nullptr);
    }
    m_linkPaneWindow = nullptr;
    m_linkPane.reset();
}

void CRGViewLinkPane::UpdateLinkPane(BOOL show)
{
    if (!m_pDoc)
        return;
    Spectrum::CTEVManageState state(moduleResources());
    fillPinnedSheet(show);
    // Asked for by the user, the pages are where the keys go next; following the selection, the
    // sheet leaves them in the view.
    if (show && m_pDoc->CanModify())
        ActivatePinnedPropertySheet();
}

void CRGViewLinkPane::fillPinnedSheet(BOOL show)
{
    if (!m_pDoc->CanModify()) {
        // A null object with an empty caption leaves the sheet without an object; a report that
        // cannot be modified shows no properties.
        ShowPinnedProperties(nullptr, QString(), TRUE, TRUE);
        return;
    }
    // Following the selection costs nothing while the sheet is not shown: no pane is created, and
    // the old one stays as it is.
    if (!show && !IsPinnedPropertySheetShown())
        return;
    // Done before the selection is looked at, so a pane for the former selection does not outlive
    // it when nothing is selected now.
    destroyLinkPane();
    CRGCntrItem* item = m_view.GetSelection();
    if (!item) {
        ShowPinnedProperties(nullptr, QString(), TRUE, TRUE);
        return;
    }
    const ComPtr<IUnknown> object = QueryObject<IUnknown>(item->GetObject());
    if (!object)
        return;
    const QString caption = reportString(IDS_OBJECT_PROPERTIES)
                                .replace(QStringLiteral("%s"), m_view.GetDefaultObjectName(object.get()));
    const bool field = QueryObject<ITEVReportField>(object.get()) != nullptr;
    CLSID clsid;
    item->GetItemClassID(&clsid);
    // An all-zero GUID means that no group of the document holds this class; another value marks
    // it as a client's class.
    const bool clientClass = m_pDoc->FindGroupOfItem(clsid) != GUID{};
    // The object gets its field client before its pages are shown below.
    if (const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(object.get()))
        link->SetFieldClient(m_pDoc->GetFieldClient().get());

    // The default pane serves items without a link; an item with a link kind can name its own
    // class.
    GUID paneClass = CLSID_DefaultLinkPane;
    if (item->GetLinkKind() != 0)
        item->GetLinkPaneClass(&paneClass);
    ComPtr<IUnknown> pane;
    // A pane that cannot be created is no error: m_linkPane stays empty, and the object's own
    // pages are shown alone.
    if (SUCCEEDED(CoCreateInstance(paneClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, pane.putVoid())) &&
        pane) {
        // Must be set before PushSelectionToLinkPane, which returns at once without it.
        m_linkPane = pane;
        if (TevOcx::CTevOleControl* window = TevOcx::CTevOleControl::FromUnknown(pane.get())) {
            // Never visible itself: the pinned sheet shows its pages.
            window->hide();
            window->setParent(&m_view);
            window->setGeometry(0, 0, 0, 0);
            // Sited by the view: its texts on the sheet's pages follow the view's language.
            window->OnSetClientSite(Platform::Locale::threadLocale());
            TevUtil::SetControlId(window, int(IDC_LINK_PANE));
            m_linkPaneWindow = window;
            CLinkPaneSink::Connect(&m_view, window);
        }
        Spectrum::SetControlHelpFile(pane.get());
        if (const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(pane.get())) {
            PushSelectionToLinkPane();
            link->EnableSizeMove(m_pDoc->CanModify());
            // Only an item with a link has values to show. The first two variants and the maximum
            // come from the document's printable item, the other two from the item itself.
            if (item->GetLinkKind() != 0) {
                Platform::Com::Variant first, second, data, value;
                DWORD maximum = 0;
                m_pDoc->FindPrintableItem(item->GetClientID(), clsid, &first, &second, &maximum);
                item->GetLinkValues(&data, &value);
                link->SetLinkInfo(&first, &second, &data, &value, LONG(maximum));
            }
        }
    }
    // A field shows its own pages first and the link pane second; for other objects the order is
    // the reverse. The third argument is TRUE just for the call that comes first, which is why the
    // calls below pass !m_linkPane.
    if (field) {
        ShowPinnedProperties(object.get(), caption, TRUE, TRUE);
        if (m_linkPane)
            ShowPinnedProperties(m_linkPane.get(), caption, FALSE, TRUE);
        return;
    }
    if (m_linkPane)
        ShowPinnedProperties(m_linkPane.get(), caption, TRUE, TRUE);
    if (clientClass)
        UpdatePinnedProperties(object.get(), caption, !m_linkPane, TRUE);
    else
        ShowPinnedProperties(object.get(), caption, !m_linkPane, TRUE);
}

void CRGViewLinkPane::PushSelectionToLinkPane()
{
    // Does not ask whether the sheet is shown, unlike PushRectToLinkPane, since fillPinnedSheet
    // calls it before the sheet has its pages.
    if (!m_view.GetSelection() || !m_pDoc || !m_linkPaneWindow || !m_linkPane)
        return;
    const CTrackRect r = CRGView::itemRect(m_view.GetSelection());
    const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(m_linkPane.get());
    if (!link)
        return;
    const int units = m_pDoc->settings().units;
    // The view's own paper size stands in while the document has no valid one.
    const QSize paper = m_pDoc->GetPaperSize().isValid() ? m_pDoc->GetPaperSize() : m_view.paperSize();
    link->UpdateLink(m_view.GetSelection()->IsAllPages(), units, linkUnits(r.left, units),
                     linkUnits(r.top, units), linkUnits(r.width(), units), linkUnits(r.height(), units),
                     linkUnits(paper.width(), units), linkUnits(paper.height(), units));
}

void CRGViewLinkPane::PushRectToLinkPane(const CTrackRect* twips)
{
    if (!m_view.GetSelection() || !m_pDoc || !m_linkPane || !IsPinnedPropertySheetShown())
        return;
    const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(m_linkPane.get());
    if (!link)
        return;
    // A caller can pass a rectangle that the item does not have yet; null means the item's present
    // one.
    const CTrackRect r = twips ? *twips : CRGView::itemRect(m_view.GetSelection());
    const int units = m_pDoc->settings().units;
    const QSize paper = m_pDoc->GetPaperSize().isValid() ? m_pDoc->GetPaperSize() : m_view.paperSize();
    link->UpdateLink(m_view.GetSelection()->IsAllPages(), units, linkUnits(r.left, units),
                     linkUnits(r.top, units), linkUnits(r.width(), units), linkUnits(r.height(), units),
                     linkUnits(paper.width(), units), linkUnits(paper.height(), units));
}

void CRGViewLinkPane::OnLinkPrintEveryChanged(BOOL printEvery)
{
    CRGCntrItem* item = m_view.GetSelection();
    if (!item || !m_pDoc)
        return;
    item->SetAllPages(printEvery);
    m_pDoc->RemoveItemFromPage(item);
    // Page 0 holds the objects that print on every page. Switching the option off puts the item on
    // the current page, whichever page that is.
    m_pDoc->AddItemToPage(item, printEvery ? 0 : m_pDoc->GetCurrentPage());
    m_pDoc->SetModifiedFlag();
    m_pDoc->UpdateAllViews(kHintAll);
}

void CRGViewLinkPane::OnLinkSizeChanged(double top, double left, double height, double width)
{
    CRGCntrItem* item = m_view.GetSelection();
    if (!item || !m_pDoc)
        return;
    const int units = m_pDoc->settings().units;
    CTrackRect r;
    if (units == 0) {
        // The pane sends top, left, height, width, but the rectangle takes left, top, right,
        // bottom. A left of 0.5 inch and a width of 2 give 720 and 720 + 2880 = 3600.
        r = {int(left * 1440 + 0.5), int(top * 1440 + 0.5), int(left * 1440 + width * 1440),
             int(top * 1440 + height * 1440)};
    } else if (units == 1) {
        auto twips = [](double mm) { return int(CMapMode::MMToTwips(mm)); };
        // The right and bottom edges are sums of converted values, so the size in twips depends
        // only on the width and height sent, not on the position.
        r = {twips(left), twips(top), twips(left) + twips(width), twips(top) + twips(height)};
    } else {
        // With any other unit the numbers cannot be converted, so the item stays where it is.
        return;
    }
    // Taken before the first change, since recordMoved below needs the place the item came from.
    const CTrackRect before = CRGView::itemRect(item);
    m_view.setItemRect(item, r);
    // With snapping on, the object lands on the grid as a dragged one does.
    if (m_pDoc->settings().snapToGrid == 1) {
        CRGRectTracker tracker;
        // The tracker is set up after the new rectangle has been stored, so it snaps that one. It
        // works in the view's coordinates, hence ClientToDoc on the way back.
        m_view.SetupTracker(item, tracker, nullptr);
        const CTrackRect snapped = tracker.GetSnappedRect(tracker.m_rect);
        if (!snapped.isEmpty() && !(snapped == tracker.m_rect))
            m_view.setItemRect(item, m_view.ClientToDoc(snapped));
    }
    // Recorded once, after the snapping, so the typed size and its move to the grid count as one
    // change.
    m_view.recordMoved(item, before);
    m_pDoc->SetModifiedFlag();
}

void CRGViewLinkPane::OnLinkDataFileLink()
{
    CRGCntrItem* item = m_view.GetSelection();
    if (!item || !m_pDoc)
        return;
    ComPtr<IUnknown> object = QueryObject<IUnknown>(item->GetObject());
    if (!object)
        return;
    const ComPtr<ITEVReportMakerClient> client =
        QueryObject<ITEVReportMakerClient>(GetClientObject(item->GetClientID()).get());
    IUnknown* raw = object.get();
    // Only S_OK goes on. S_FALSE, which a plain success test would accept, ends here like a
    // failure.
    if (!client || client->LoadLinkFromFile(&raw) != S_OK)
        return;
    const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(m_linkPane.get());
    if (!link || item->GetLinkKind() == 0)
        return;
    CLSID clsid;
    item->GetItemClassID(&clsid);
    Platform::Com::Variant first, second, data, value;
    DWORD maximum = 0;
    m_pDoc->FindPrintableItem(item->GetClientID(), clsid, &first, &second, &maximum);
    item->GetLinkValues(&data, &value);
    // Empties the data part of the link and keeps its value. The same pair then goes to the item
    // and to the pane, so the two agree.
    VariantClear(&data);
    item->SetLinkValues(data, value);
    link->SetLinkInfo(&first, &second, &data, &value, LONG(maximum));
}

void CRGViewLinkPane::OnLinkFontChanged(IDispatch* font)
{
    if (!m_view.GetSelection() || !m_pDoc)
        return;
    SetObjectFont(m_view.GetSelection()->GetObject(), font);
    m_pDoc->SetModifiedFlag();
}

void CRGViewLinkPane::OnLinkResolveLinks()
{
    CRGCntrItem* item = m_view.GetSelection();
    if (!item || !item->GetObject())
        return;
    const ComPtr<ITEVReportMakerClient> client =
        QueryObject<ITEVReportMakerClient>(GetClientObject(item->GetClientID()).get());
    if (!client)
        return;
    CLSID clsid;
    item->GetItemClassID(&clsid);
    // The client is told the class of the selected object, not the object itself.
    client->ResolveLinks(&clsid);
}

void CRGViewLinkPane::OnLinkSelectionChanged(const VARIANT& data, const VARIANT& link)
{
    if (!m_view.GetSelection() || !m_pDoc)
        return;
    // Stored in the item before ShowLinkedData is called with that item.
    m_view.GetSelection()->SetLinkValues(data, link);
    m_pDoc->SetModifiedFlag();
    m_view.ShowLinkedData(m_view.GetSelection());
}

// ---- Settings and file properties --------------------------------------------------------------

int CRGView::runDialog(CDialog& dialog)
{
    // When m_runDialog is set, it replaces the modal loop; callers treat its result like that of
    // DoModal.
    return m_runDialog ? m_runDialog(dialog) : dialog.DoModal();
}

void CRGView::OnSettings()
{
    if (!m_pDoc || !mayModify())
        return;
    Spectrum::CTEVManageState state(moduleResources());
    COptionsSheet sheet(this);
    CGeneralPage& page = sheet.generalPage();
    // A copy from before the dialog, used both to fill the page and as the state that undo returns
    // to.
    const CReportOptions before = m_pDoc->GetOptions();
    page.m_gridColor = before.gridColor;
    page.m_marginColor = before.marginColor;
    page.m_snapToGrid = before.snapToGrid;
    page.SetUnits(before.units);
    page.SetGridSpacingTwips(before.gridSpacing);
    page.m_showFields = before.showFields;
    // Any other result leaves the document untouched, because the dialog works on the page's own
    // members.
    if (runDialog(sheet) != IDOK)
        return;
    CRGChildFrame* frame = GetChildFrame();
    // Without a frame there is nowhere to put the undo step, so the settings are not applied
    // either.
    if (!frame)
        return;
    // Filled by position, so the values must stand in the order in which CReportOptions declares
    // its members, which is not the order used above.
    const CReportOptions after{page.m_gridColor,  page.m_marginColor, page.m_snapToGrid,
                               page.m_showFields, page.GetUnits(),    page.GetGridSpacingTwips()};
    auto* task = new COptionsTask(m_pDoc, before, after);
    frame->AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
    m_pDoc->ApplyOptions(after);
    // Comes after ApplyOptions because it reads the units from the document: after a change from
    // inches to millimetres, the pane shows 25.4 where it showed 1.
    m_linkPanePart.PushSelectionToLinkPane();
    m_pDoc->WriteRegistrySettings();
    m_pDoc->UpdateAllViews(kHintAll);
}

void CRGView::OnFileProperties()
{
    if (!m_pDoc)
        return;
    Spectrum::CTEVManageState state(moduleResources());
    CRGFilePropertiesDialog dialog(nullptr);
    // A report without a path is shown under its title.
    const QString name = m_pDoc->GetPathName().isEmpty() ? m_pDoc->GetTitle() : m_pDoc->GetPathName();
    dialog.SetFields(name, m_pDoc->author(), m_pDoc->company(), m_pDoc->creationDate().DateFormat(0x0400));
    // The result is not used, as nothing is read back from the dialog.
    runDialog(dialog);
}

} // namespace ReportMaker
