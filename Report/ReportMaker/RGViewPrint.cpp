// The layout view as the report's print view: print and print direct, the print preview in the
// report window, each job's preparation (print copy, page count, print dialog), the pages drawn on
// the printer in its own pixels with the paper's corner at (0, 0) and the paper inside the margins
// as the clip, the end of a job and of a preview, and what follows the output of a report that the
// module showed for a client.
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGPreviewView.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace ReportMaker {

namespace {

// Twips to the device's pixels.
QRect twipsToDevice(const QPaintDevice& device, int left, int top, int right, int bottom)
{
    // Both edges are rounded and the size is their difference, so objects that share an edge in
    // twips share it in pixels. At 100 dpi, 7 to 22 twips gives 0 to 2, a width of 2, while 15
    // twips rounded alone would give 1.
    const double dx = device.logicalDpiX() / 1440.0, dy = device.logicalDpiY() / 1440.0;
    const int l = qRound(left * dx), t = qRound(top * dy);
    return {l, t, qRound(right * dx) - l, qRound(bottom * dy) - t};
}

void postPrintingDone()
{
    const TevUI::CWinApp* app = TevUI::AfxGetApp();
    // The event is posted, not sent, so the main window handles it after the running print code
    // has returned to the event loop. Without a main window nothing is posted.
    if (QWidget* main = app ? app->mainWindow() : nullptr)
        QCoreApplication::postEvent(main, new QEvent(TEV_PRINTING_DONE_EVENT));
}

} // namespace

CReportMakerPreviewView* CRGViewPrinting::previewView() const
{
    return m_preview;
}

void CRGViewPrinting::SetShowReportTarget(bool closeWindow, QWidget* reactivate, bool maximized)
{
    // These three values are only stored here; OnAfterOutput uses them once the output is over.
    m_bCloseWindow = closeWindow;
    m_reactivate = reactivate;
    m_bReactivateMaximized = maximized;
}

void CRGViewPrinting::OnFilePrint(bool direct)
{
    m_view.setFocus();
    // Cleared before the first return, so a print that is refused does not leave the result of the
    // one before.
    m_bLastPrintOk = false;
    m_lastPrintTarget.clear();
    if (!m_pDoc || !m_pDoc->CanPrint())
        return;
    CRGChildFrame* frame = m_view.GetChildFrame();
    if (m_pDoc->HasPrinter()) {
        if (frame)
            frame->SetPrinting(TRUE);
        CPrintJob job;
        job.direct = direct;
        // OnEndPrinting belongs only to a successful preparation. After a failed one,
        // OnPreparePrinting has already undone its own steps, and just the notice of the end
        // remains to be posted.
        if (OnPreparePrinting(job)) {
            OnBeginPrinting(job);
            m_bLastPrintOk = printPages(job);
            // When the job goes to a file, the file name is the target that the messages show;
            // otherwise it is the printer's name.
            m_lastPrintTarget = job.printer->outputFileName().isEmpty() ? job.printer->printerName()
                                                                        : job.printer->outputFileName();
            if (!m_bLastPrintOk)
                m_pDoc->ReportMessage(IDS_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION, m_lastPrintTarget);
            else if (frame && !IsSilentModeOn())
                frame->ShowStatusText(
                    reportString(IDS_PRINTED_TO).replace(QStringLiteral("%s"), m_lastPrintTarget), 0);
            OnEndPrinting(job);
        } else {
            postPrintingDone();
        }
        if (frame)
            frame->SetPrinting(FALSE);
        m_view.viewport()->update();
    } else if (!IsSilentModeOn()) {
        m_pDoc->ReportMessage(IDS_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
    }
    if (m_pDoc->IsTableTooSmall())
        m_bPreviewAndClose = true;
    // Printing from a preview that closes afterwards goes on to OnAfterOutput from here.
    // OnEndPrintPreview skips its own call while m_bPrintFromPreview is set, so the two places do
    // not both post it.
    if (m_bPreviewAndClose && m_bPrintFromPreview)
        postAfterOutput();
    else
        m_bPrintFromPreview = false;
}

BOOL CRGViewPrinting::OnFilePrintPreview(UINT command)
{
    CRGChildFrame* frame = m_view.GetChildFrame();
    // Only one preview can be open at a time: m_preview stays set until OnEndPrintPreview.
    if (!m_pDoc || !frame || m_preview)
        return FALSE;
    m_bPreviewAndClose = command == ID_PREVIEW_AND_CLOSE;
    if (!m_pDoc->HasPrinter()) {
        if (!IsSilentModeOn())
            m_pDoc->ReportMessage(IDS_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    frame->SetPreviewing(TRUE);
    m_view.DeactivateInPlace();
    if (m_pDoc->settings().showRulers)
        m_view.ShowRulers(FALSE);
    // The state of each bar is noted before it is hidden, so that restoreAfterPreview brings back
    // only those that were visible.
    m_bRestoreStyleBar = frame->IsStyleBarVisible() != FALSE;
    m_bRestoreObjectBar = frame->IsObjectBarVisible() != FALSE;
    frame->ShowStyleBar(FALSE);
    frame->ShowObjectBar(FALSE);
    m_bRestoreToolBar = false;
    if (const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer())) {
        BOOL visible = FALSE;
        if (SUCCEEDED(container->IsToolBarVisible(&visible)) && visible) {
            m_bRestoreToolBar = true;
            container->ShowToolBar(FALSE);
        }
    }
    // Must be set before the preparation, because its failure path runs OnEndPrintPreview, and
    // restoreAfterPreview leaves the bars alone without this flag.
    m_bPreviewHidden = true;
    auto job = std::make_unique<CPrintJob>();
    job->preview = true;
    // A preview that cannot be prepared gives everything back at once.
    if (!OnPreparePrinting(*job)) {
        postPrintingDone();
        OnEndPrintPreview();
        return FALSE;
    }
    OnBeginPrinting(*job);
    // A report with no page or one page gets one page slot, a longer one two.
    const int pageSlots = m_pDoc->GetPageCount() < 2 ? 1 : 2;
    // The job moves into the preview view here, so the local pointer is empty afterwards.
    m_preview = new CReportMakerPreviewView(&m_view, std::move(job), pageSlots, frame);
    frame->ShowPreview(m_preview);
    frame->SetPreviewMenus(FALSE);
    m_preview->setFocus();
    return TRUE;
}

BOOL CRGViewPrinting::OnPreparePrinting(CPrintJob& job)
{
    Spectrum::CTEVManageState state(moduleResources());
    m_view.DeselectAll();
    if (!m_pDoc)
        return FALSE;
    if (!m_pDoc->HasPrinter()) {
        if (!IsSilentModeOn())
            m_pDoc->ReportMessage(IDS_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A job sets exactly one of the two flags: previewing for a preview, printing for the rest.
    m_pDoc->SetPreviewing(job.preview ? TRUE : FALSE);
    m_pDoc->SetPrinting(job.preview ? FALSE : TRUE);
    CPrinterCfg* cfg = m_pDoc->printerCfg();
    cfg->PreparePrintInfo(job);
    job.printer->setFullPage(true);
    // Tables count their rows in screen units; the printer's page is the device whose metrics count.
    QImage screen(1, 1, QImage::Format_RGB32);
    QPainter painter(&screen);
    BOOL ok = TRUE;
    // In silent mode the link check is skipped altogether, and the copy is prepared directly.
    if (!IsSilentModeOn() && !m_pDoc->CheckLinksBeforePrint(job.minPage, job.maxPage)) {
        m_pDoc->ReportMessage(IDS_GLP_REFRESH_FAILED, MB_OK | MB_ICONEXCLAMATION);
        ok = FALSE;
    } else {
        ok = m_pDoc->PreparePrintCopy(&painter, job.printer.get());
    }
    painter.end();
    // At this point the printer configuration has not run its dialog step, so only the printing
    // flag is taken back. The previewing flag of a failed preview is cleared by OnEndPrintPreview.
    if (!ok) {
        m_pDoc->SetPrinting(FALSE);
        return FALSE;
    }
    job.minPage = 1;
    // Counted after PreparePrintCopy, so that pages which the copy adds or drops are included. A
    // count of 0 still gives the range 1 to 1.
    job.maxPage = std::max(1, m_pDoc->GetPageCount());
    if (!cfg->PreparePrinting(job)) {
        // Undoes the steps in reverse: first the printer configuration, then the print copy, then
        // the flag.
        cfg->EndPrinting(job);
        m_pDoc->ReleasePrintCopy();
        m_pDoc->SetPrinting(FALSE);
        return FALSE;
    }
    // Logical (0, 0) is the paper's corner.
    job.printer->setFullPage(true);
    return TRUE;
}

void CRGViewPrinting::OnBeginPrinting(CPrintJob& job)
{
    if (!job.preview)
        return;
    if (CRGChildFrame* frame = m_view.GetChildFrame())
        frame->SetSimpleStatus(TRUE);
    // Remembered so that OnEndPrinting shows the sheet again only if it was hidden here, and only
    // while the document can be modified.
    m_bSheetHiddenForPreview = IsPinnedPropertySheetShown() != FALSE;
    if (m_bSheetHiddenForPreview)
        HidePinnedPropertySheet();
}

void CRGViewPrinting::OnPrint(QPainter& painter, QPaintDevice& printer, int page)
{
    if (!m_pDoc)
        return;
    m_pDoc->SetPrintingPage(page);
    const QSize paper = m_pDoc->GetPaperSize();
    const QMargins m = m_pDoc->GetMargins();
    painter.save();
    // Paper of 12240 x 15840 twips with margins of 1440 on all sides clips to 1440..10800 by
    // 1440..14400. On a 600 dpi printer that is a rectangle at (600, 600), 3900 wide and 5400
    // high.
    painter.setClipRect(
        twipsToDevice(printer, m.left(), m.top(), paper.width() - m.right(), paper.height() - m.bottom()));
    // Page 0's objects lie below the page's own; grey boxes, borders, grid and margins never print.
    for (int p : {0, page}) {
        // When page 0 itself is drawn, the loop would visit it twice; this skips one of the
        // passes.
        if (p == 0 && page == 0)
            continue;
        for (int i = 0; i < m_pDoc->GetItemCount(p); ++i)
            if (CRGCntrItem* item = m_pDoc->GetItem(i, p)) {
                CItemRect r;
                item->GetItemRect(&r);
                item->DrawItem(&painter, twipsToDevice(printer, r.left, r.top, r.right, r.bottom), &printer);
            }
    }
    // Takes the clip away again, so the painter goes to the next page as it came.
    painter.restore();
}

bool CRGViewPrinting::printPages(CPrintJob& job)
{
    QPrinter& printer = *job.printer;
    const int count = std::max(1, m_pDoc->GetPageCount());
    int from = printer.fromPage(), to = printer.toPage();
    // QPrinter reports 0 for both ends when no range was chosen; the whole report is printed then.
    if (from <= 0 || to <= 0) {
        from = 1;
        to = count;
    }
    from = std::clamp(from, 1, count);
    // With 5 pages, a range of 3 to 9 becomes 3 to 5, and 8 to 9 becomes 5 to 5, so the loop
    // prints at least one page.
    to = std::clamp(to, from, count);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int p = from; p <= to; ++p) {
        // The painter's begin already opens the first sheet, so newPage is needed only between
        // pages.
        if (p > from && !printer.newPage()) {
            painter.end();
            return false;
        }
        OnPrint(painter, printer, p);
    }
    return painter.end();
}

void CRGViewPrinting::OnEndPrinting(CPrintJob& job)
{
    if (!m_pDoc)
        return;
    if (job.preview) {
        if (CRGChildFrame* frame = m_view.GetChildFrame())
            frame->SetSimpleStatus(FALSE);
        if (m_bSheetHiddenForPreview && m_pDoc->CanModify())
            ShowPinnedPropertySheet();
        m_bSheetHiddenForPreview = false;
    }
    if (CPrinterCfg* cfg = m_pDoc->printerCfg())
        cfg->EndPrinting(job);
    // Released before the view is asked to repaint, so the next painting shows the working report
    // and not the print copy.
    m_pDoc->ReleasePrintCopy();
    m_pDoc->SetPrinting(FALSE);
    m_view.viewport()->update();
    postPrintingDone();
}

void CRGViewPrinting::OnEndPrintPreview()
{
    CRGChildFrame* frame = m_view.GetChildFrame();
    // Also reached when the preparation failed and no preview view was made; then only the
    // restoring below is left to do.
    if (m_preview) {
        if (frame)
            frame->HidePreview(m_preview);
        m_preview->hide();
        // Deleted later, as the call can come from one of the preview's own events, which must
        // still be able to finish.
        m_preview->deleteLater();
        m_preview = nullptr;
    }
    restoreAfterPreview();
    if (m_pDoc) {
        // A print copy left by a preview that never started goes with the preview.
        m_pDoc->ReleasePrintCopy();
        m_pDoc->SetPreviewing(FALSE);
    }
    m_view.setFocus();
    if (m_bPreviewAndClose && !m_bPrintFromPreview)
        postAfterOutput();
}

void CRGViewPrinting::restoreAfterPreview()
{
    CRGChildFrame* frame = m_view.GetChildFrame();
    if (frame)
        frame->SetPreviewing(FALSE);
    // The frame's previewing flag is cleared in any case, but the bars are restored only once for
    // each hiding.
    if (!m_bPreviewHidden)
        return;
    m_bPreviewHidden = false;
    if (m_pDoc && m_pDoc->settings().showRulers)
        m_view.ShowRulers(TRUE);
    if (frame) {
        if (m_bRestoreStyleBar)
            frame->ShowStyleBar(TRUE);
        if (m_bRestoreObjectBar)
            frame->ShowObjectBar(TRUE);
        frame->SetPreviewMenus(TRUE);
    }
    if (m_bRestoreToolBar)
        if (const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer()))
            container->ShowToolBar(TRUE);
    m_bRestoreStyleBar = m_bRestoreObjectBar = m_bRestoreToolBar = false;
}

void CRGViewPrinting::postAfterOutput()
{
    // Queued, because OnAfterOutput can close the frame while the caller is still working in it.
    // With the view as context, the call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        &m_view, [this] { OnAfterOutput(); }, Qt::QueuedConnection);
}

void CRGViewPrinting::OnAfterOutput()
{
    CRGChildFrame* frame = m_view.GetChildFrame();
    if (m_pDoc && frame) {
        const bool tooSmall = m_pDoc->IsTableTooSmall();
        // A table that was too small keeps the window open and the working copy unrestored; the
        // frame is then activated maximized so that the user sees the report.
        if (tooSmall)
            m_bCloseWindow = false;
        else
            m_pDoc->RestoreWorkingCopy();
        // Fetched before the frame can close, since the area is reached through the frame.
        QMdiArea* area = frame->mdiArea();
        auto* reactivate = qobject_cast<QMdiSubWindow*>(m_reactivate.data());
        if (m_bCloseWindow) {
            m_bCloseWindow = false;
            frame->close();
        }
        if (reactivate && area && !tooSmall) {
            if (reactivate == frame)
                frame->ActivateFrame();
            else
                area->setActiveSubWindow(reactivate);
            if (m_bReactivateMaximized)
                reactivate->showMaximized();
        } else if (tooSmall) {
            frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
        }
        m_reactivate = nullptr;
        m_pDoc->ClearTableTooSmall();
    }
    // Reset even without a document or frame, so the next output starts with neither flag set.
    m_bPrintFromPreview = false;
    m_bPreviewAndClose = false;
}

} // namespace ReportMaker
