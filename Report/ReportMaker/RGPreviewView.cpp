/*
 * Shows a print job's pages inside the report window and runs the bar's commands on them. Commands
 * arrive in OnCommand(); changes of page or slot count go through Refresh(), where the preview
 * widget asks paintPages() for the sheets, fitSlots() scales them and updateBar() sets the
 * buttons. The layout view in m_view does the drawing, and the job owns the printer, so the pages
 * widget must be deleted before the job. After Close() m_pages is null, and Refresh(), fitSlots()
 * and zoomBy() do nothing.
 */
#include "Report/ReportMaker/RGPreviewView.h"

#include "Report/ReportMaker/PrinterCfg.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ReportMaker {

namespace {

constexpr double kZoomStep = 1.25;

} // namespace

CReportMakerPreviewView::CReportMakerPreviewView(CRGView* printView, std::unique_ptr<CPrintJob> job,
                                                 int pageSlots, QWidget* parent)
    : QWidget(parent), m_view(printView), m_job(std::move(job)), m_slots(pageSlots == 2 ? 2 : 1)
{
    setObjectName(QStringLiteral("ReportPreview"));
    CRGDoc* doc = m_view ? m_view->GetDocument() : nullptr;
    // The upper limit is at least 1 so that std::clamp gets a valid range without pages: a count
    // of 0 gives the range 1 to 1.
    m_current = doc ? std::clamp(doc->GetCurrentPage(), 1, std::max(1, lastPage())) : 1;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("PreviewBar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addCommand(ID_PREVIEW_PRINT, QStringLiteral("&Print..."), {QKeySequence(Qt::ALT | Qt::Key_P)});
    addCommand(ID_PREVIEW_NEXT, QStringLiteral("&Next Page"),
               {QKeySequence(Qt::ALT | Qt::Key_N), QKeySequence(Qt::Key_PageDown)});
    addCommand(ID_PREVIEW_PREV, QStringLiteral("Pre&v Page"),
               {QKeySequence(Qt::ALT | Qt::Key_V), QKeySequence(Qt::Key_PageUp)});
    addCommand(ID_PREVIEW_NUMPAGE, QString(), {QKeySequence(Qt::ALT | Qt::Key_T)});
    addCommand(ID_PREVIEW_ZOOMIN, QStringLiteral("Zoom &In"),
               {QKeySequence(Qt::ALT | Qt::Key_I), QKeySequence(Qt::Key_Plus)});
    addCommand(ID_PREVIEW_ZOOMOUT, QStringLiteral("Zoom O&ut"),
               {QKeySequence(Qt::ALT | Qt::Key_U), QKeySequence(Qt::Key_Minus)});
    addCommand(ID_PREVIEW_CLOSE, QStringLiteral("&Close"),
               {QKeySequence(Qt::ALT | Qt::Key_C), QKeySequence(Qt::Key_Escape)});
    layout->addWidget(m_bar);
    m_pages = new QPrintPreviewWidget(m_job->printer.get(), this);
    m_pages->setObjectName(QStringLiteral("PreviewPages"));
    m_pages->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_pages, 1);
    setFocusProxy(m_pages);
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, &CReportMakerPreviewView::paintPages);
    if (auto* graphics = m_pages->findChild<QGraphicsView*>())
        graphics->viewport()->installEventFilter(this);
    Refresh();
}

CReportMakerPreviewView::~CReportMakerPreviewView()
{
    // The pages draw on the job's printer: they go first.
    delete m_pages;
    m_pages = nullptr;
}

int CReportMakerPreviewView::lastPage() const
{
    CRGDoc* doc = m_view ? m_view->GetDocument() : nullptr;
    return doc ? doc->GetPageCount() : 0;
}

QAction* CReportMakerPreviewView::addCommand(UINT id, const QString& text, const QList<QKeySequence>& keys)
{
    auto* a = new QAction(text, this);
    a->setProperty("commandId", id);
    a->setShortcuts(keys);
    // The keys work while the focus is in a widget that holds the action or in its children. The
    // pages are not children of the bar, so the action is also added to the preview itself below;
    // on the bar alone its keys would be dead while the pages have the focus.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    setKeyTip(a);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_bar->addAction(a);
    addAction(a);
    return a;
}

void CReportMakerPreviewView::setKeyTip(QAction* a)
{
    // The bar's buttons show no mnemonics: their tips name the keys.
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts())
        keys << k.toString(QKeySequence::NativeText);
    // iconText() leaves out the ampersand and the dots, so "&Print..." with Alt+P gives "Print
    // (Alt+P)".
    a->setToolTip(keys.isEmpty()
                      ? a->iconText()
                      : QStringLiteral("%1 (%2)").arg(a->iconText(), keys.join(QStringLiteral(", "))));
}

QAction* CReportMakerPreviewView::action(UINT id) const
{
    for (QAction* a : m_bar->actions())
        if (a->property("commandId").toUInt() == id)
            return a;
    return nullptr;
}

bool CReportMakerPreviewView::OnCommand(UINT id)
{
    switch (id) {
    case ID_PREVIEW_NEXT:
        // The last slot must lie before the last page. With 5 pages and two slots, page 3 moves on
        // to 4 (3 + 1 < 5), but 4 stays, since slots 4 and 5 reach the end. Paging goes by one
        // page even with two slots, and updateBar() enables the button by the same test.
        if (m_current + m_slots - 1 < lastPage()) {
            ++m_current;
            Refresh();
        }
        return true;
    case ID_PREVIEW_PREV:
        if (m_current > 1) {
            --m_current;
            Refresh();
        }
        return true;
    case ID_PREVIEW_NUMPAGE:
        m_slots = m_slots == 2 ? 1 : 2;
        m_zoomed = false;
        Refresh();
        return true;
    case ID_PREVIEW_ZOOMIN:
        zoomBy(kZoomStep);
        return true;
    case ID_PREVIEW_ZOOMOUT:
        zoomBy(1.0 / kZoomStep);
        return true;
    case ID_PREVIEW_PRINT:
        // The preview closes; the print that follows comes from it.
        if (CRGView* view = m_view) {
            view->printing().SetPrintFromPreview(true);
            Close();
            // The view is both the timer's context and the captured pointer, so the print does not
            // need this preview to exist and is dropped if the view goes first. It starts from the
            // event loop, after this command has returned.
            QTimer::singleShot(0, view, [view] { view->printing().OnFilePrint(false); });
        }
        return true;
    case ID_PREVIEW_CLOSE:
        Close();
        return true;
    default:
        return false;
    }
}

void CReportMakerPreviewView::Close()
{
    // The pages go before the job's printer that they draw on.
    delete m_pages;
    // A null pointer turns a fitSlots() call still waiting in a timer into a no-op and makes the
    // destructor's delete harmless.
    m_pages = nullptr;
    if (CRGView* view = m_view) {
        view->printing().OnEndPrinting(*m_job);
        view->printing().OnEndPrintPreview();
    }
}

void CReportMakerPreviewView::Refresh()
{
    if (!m_pages)
        return;
    // A first slot past the end does not move back: the slots after the last page stay empty.
    m_current = std::clamp(m_current, 1, std::max(1, lastPage()));
    m_pages->setViewMode(m_slots == 2 ? QPrintPreviewWidget::AllPagesView
                                      : QPrintPreviewWidget::SinglePageView);
    // This emits paintRequested, so paintPages() has refilled m_shown before fitSlots() reads it.
    // Fitting first would use the slots of the previous drawing.
    m_pages->updatePreview();
    fitSlots();
    updateBar();
}

void CReportMakerPreviewView::paintPages(QPrinter* printer)
{
    // Cleared before the early returns, so that shownPages() does not report an earlier drawing.
    // With 5 pages, two slots and page 5 as the current one, the list becomes just 5.
    m_shown.clear();
    CRGView* view = m_view;
    if (!view || !printer)
        return;
    // A slot past the last page stays empty: no sheet is drawn for it.
    for (int slot = 0; slot < m_slots && m_current + slot <= lastPage(); ++slot)
        m_shown.push_back(m_current + slot);
    QPainter painter;
    if (m_shown.empty() || !painter.begin(printer))
        return;
    // begin() already opens the first sheet, so newPage() comes only between pages; called before
    // the first one it would leave the left slot blank.
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (i > 0)
            printer->newPage();
        view->printing().OnPrint(painter, *printer, m_shown[i]);
    }
    painter.end();
}

void CReportMakerPreviewView::fitSlots()
{
    auto* graphics = m_pages ? m_pages->findChild<QGraphicsView*>() : nullptr;
    QGraphicsScene* scene = graphics ? graphics->scene() : nullptr;
    if (!scene || scene->items().isEmpty())
        return;
    QRectF target = scene->itemsBoundingRect();
    // One page in two slots keeps the left slot; the right one is the window's background.
    if (m_slots == 2 && m_shown.size() == 1)
        target.setWidth(target.width() * 2);
    scene->setSceneRect(target);
    if (m_zoomed)
        return;
    graphics->fitInView(target, Qt::KeepAspectRatio);
}

void CReportMakerPreviewView::zoomBy(double factor)
{
    // The page view's own scale: the preview widget's zoom factor does not know the fitting done
    // here, so its zoom would start from a stale factor.
    auto* graphics = m_pages ? m_pages->findChild<QGraphicsView*>() : nullptr;
    QGraphicsScene* scene = graphics ? graphics->scene() : nullptr;
    if (!scene)
        return;
    graphics->scale(factor, factor);
    // Out as far as the pages fitting the window, not further.
    const QRectF shown = graphics->transform().mapRect(scene->sceneRect());
    const QSize room = graphics->viewport()->size();
    // Zoomed means larger than the viewport in either direction. In a viewport 800 pixels high, a
    // narrow page shown 796 high grows to 995 and counts as zoomed; one step out gives 796 again,
    // the flag clears and fitSlots() takes the scale over.
    m_zoomed = shown.width() > room.width() || shown.height() > room.height();
    if (!m_zoomed)
        fitSlots();
}

void CReportMakerPreviewView::updateBar()
{
    const int last = lastPage();
    if (QAction* a = action(ID_PREVIEW_NUMPAGE)) {
        a->setText(m_slots == 2 ? QStringLiteral("&One Page") : QStringLiteral("&Two Page"));
        // The key follows the mnemonic of the new text, and the tip is rebuilt last because it
        // reads both.
        a->setShortcuts({QKeySequence(Qt::ALT | (m_slots == 2 ? Qt::Key_O : Qt::Key_T))});
        setKeyTip(a);
    }
    if (QAction* a = action(ID_PREVIEW_NEXT))
        a->setEnabled(m_current + m_slots - 1 < last);
    if (QAction* a = action(ID_PREVIEW_PREV))
        a->setEnabled(m_current > 1);
    if (QAction* a = action(ID_PREVIEW_PRINT)) {
        CRGDoc* doc = m_view ? m_view->GetDocument() : nullptr;
        a->setEnabled(doc && doc->CanPrint());
    }
}

void CReportMakerPreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitSlots();
}

// The filter sees a resize before the viewport has handled it, so the fitting waits for the event
// loop, when the new size is in place. The event itself is passed on.
bool CReportMakerPreviewView::eventFilter(QObject* watched, QEvent* event)
{
    // The pages fit the window again whenever it changes size (unless the user zoomed in).
    if (event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { fitSlots(); });
    return QWidget::eventFilter(watched, event);
}

} // namespace ReportMaker
