/*
 * Shows one processing pane at a time below a painted caption strip, or a small picture when there
 * is none. OnInitialUpdate has the document create the panes and hides them; SetActivePane then
 * swaps which one is the edit control kept by the base class. The caption height links the parts:
 * paintEvent computes it from the font, and SetActivePane and resizeEvent place the pane by it.
 */
#include "Spectro/Spectrum/Window/ManipView.h"

#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/ModuleHelpers.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Spectrum {

namespace {

// Gives null both for no pane and for a pane that is no CControlWrapper, so the property sheet is
// called with null when the view is empty.
IUnknown* controlOf(QWidget* pane)
{
    auto* wrapper = qobject_cast<CControlWrapper*>(pane);
    return wrapper ? wrapper->GetControlUnknown() : nullptr;
}

} // namespace

CManipView::CManipView(CSpectrumDoc* document, QWidget* parent)
    : CSpcBaseView(document, parent), m_strTitle(windowString(IDS_EMPTY_PANE_TITLE))
{
    // The title is already set by now, because SetActivePane takes a null pane as no change while
    // none is shown and would not set it for an empty document.
    setObjectName(QStringLiteral("ManipView"));
    if (document)
        connect(document, &CSpectrumDoc::viewsUpdated, this, &CManipView::OnUpdate);
}

CManipView::~CManipView()
{
    // Qt deletes the children of a dying widget, so panes still parented here are detached first.
    // Panes under another parent are left alone.
    if (CSpectrumDoc* doc = GetDocument())
        for (CControlWrapper* pane : doc->GetDocumentPanes().GetPanes())
            if (pane && pane->parentWidget() == this) {
                pane->hide();
                pane->setParent(nullptr);
            }
}

QImage CManipView::emptyPicture()
{
    // 205 x 36: a spectrum over a baseline beside three table rows.
    QImage image(205, 36, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor shadow = QColor(128, 128, 128);
    p.setPen(QPen(shadow, 1));
    p.drawLine(4, 32, 92, 32);
    QPainterPath curve(QPointF(4, 30));
    curve.cubicTo(QPointF(30, 30), QPointF(30, 4), QPointF(46, 5));
    curve.cubicTo(QPointF(62, 6), QPointF(60, 30), QPointF(92, 30));
    p.setPen(QPen(QColor(160, 0, 0), 2));
    p.drawPath(curve);
    p.setPen(QPen(shadow, 1));
    for (int row = 0; row < 4; ++row)
        p.drawLine(110, 4 + row * 9, 200, 4 + row * 9);
    p.drawLine(110, 4, 110, 31);
    p.drawLine(150, 4, 150, 31);
    p.drawLine(200, 4, 200, 31);
    return image;
}

void CManipView::OnInitialUpdate()
{
    if (m_bPanesCreated)
        return;
    if (CSpectrumDoc* doc = GetDocument())
        doc->GetDocumentPanes().CreateProcessingPanes(this);
    // Direct children only: widgets inside a pane keep their own visibility, so showing the pane
    // later brings it up whole.
    for (QWidget* pane : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        pane->hide();
    m_bPanesCreated = true;
    OnUpdate();
}

void CManipView::OnUpdate()
{
    CSpectrumDoc* doc = GetDocument();
    if (doc && !doc->HasFiles())
        SetActivePane(nullptr, IDS_EMPTY_PANE_TITLE);
}

void CManipView::SetActivePane(QWidget* pane, UINT titleId)
{
    // A null pane while none is shown also ends here, so repeated updates of an empty document do
    // nothing. A new titleId for the pane already shown is dropped too.
    if (pane == rawEditControl())
        return;
    // Must come before the property sheet call below, which builds its caption from the title.
    m_strTitle = windowString(titleId);
    if (QWidget* old = rawEditControl())
        old->hide();
    setEditControl(pane);
    if (pane) {
        if (pane->parentWidget() != this)
            pane->setParent(this);
        pane->setGeometry(0, m_nCaptionHeight, width(), std::max(0, height() - m_nCaptionHeight));
        pane->show();
    }
    if (CSpectrumDoc* doc = GetDocument())
        doc->ReleaseUndoContext();
    if (IsPinnedPropertySheetShown())
        ShowPinnedProperties(controlOf(pane), windowString(IDS_PROPERTIES_CAPTION, m_strTitle), TRUE, TRUE);
    update();
}

void CManipView::GetActivePane(QWidget** pane, QString& title) const
{
    if (pane)
        *pane = rawEditControl();
    title = m_strTitle;
}

void CManipView::OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated)
{
    CSpcBaseView::OnActivateView(activate, activated, deactivated);
    if (activate && activated != deactivated && IsPinnedPropertySheetShown())
        ShowPinnedProperties(controlOf(rawEditControl()), windowString(IDS_PROPERTIES_CAPTION, m_strTitle),
                             TRUE, FALSE);
}

void CManipView::paintEvent(QPaintEvent*)
{
    // With a font height of 16 the strip takes rows 0 to 31: black line at 31, dark at 30, light
    // at 28. Until the first paint the height is the class's initial 30.
    m_nCaptionHeight = 2 * fontMetrics().height();
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect strip(0, 0, width(), m_nCaptionHeight);
    p.fillRect(strip, pal.color(QPalette::Button));
    p.setPen(Qt::black);
    p.drawLine(0, m_nCaptionHeight - 1, width(), m_nCaptionHeight - 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, m_nCaptionHeight - 2, width(), m_nCaptionHeight - 2);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, m_nCaptionHeight - 4, width(), m_nCaptionHeight - 4);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(strip.adjusted(5, 5, -5, -5), Qt::AlignLeft | Qt::AlignVCenter, m_strTitle);
    if (!rawEditControl()) {
        const QRect below(0, m_nCaptionHeight, width(), height() - m_nCaptionHeight);
        p.fillRect(below, pal.color(QPalette::Button));
        const QImage picture = emptyPicture();
        // In a view 100 high with a caption of 32, the area is 68 high and centred at y = 65, so
        // the picture starts at 65 - 18 = 47. An area lower than 36 stays plain.
        if (below.height() >= picture.height())
            p.drawImage(below.center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
    }
}

void CManipView::resizeEvent(QResizeEvent* event)
{
    CSpcBaseView::resizeEvent(event);
    // The position stays as SetActivePane set it; max keeps the height from going negative when
    // the view is lower than the strip.
    if (QWidget* pane = rawEditControl())
        pane->resize(width(), std::max(0, height() - m_nCaptionHeight));
}

void CManipView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (CControlWrapper* control = editControl()) {
            const QPoint origin(0, 0);
            const QRect start = control->rect();
            CControlDragSource().DoDrag(&origin, 3, &start, control);
        }
    CSpcBaseView::mousePressEvent(event);
}

} // namespace Spectrum
