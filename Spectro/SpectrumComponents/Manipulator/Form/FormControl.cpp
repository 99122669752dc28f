/*
 * Runs a set of child widgets as one control. Child events lead to watch(), which makes the form
 * the event filter of each widget it is given, so that the filter sees their F1 keys and focus
 * gains. A focus gain is remembered in m_lastFocus and announced with formActivated, and
 * focusInEvent reads that memory when the form itself is handed the focus. The clipboard
 * operations ask IsEnabled first, which in turn rests on focusedEdit.
 */
#include "Spectro/SpectrumComponents/Manipulator/Form/FormControl.h"

#include "Common/TevUI/Help.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace ManipulatorForm {

// Averages the advance of the 52 letters for the horizontal base. With an average of 6 pixels and
// a height of 16, 100 x 50 units give 100 * 6 / 4 = 150 by 50 * 16 / 8 = 100 pixels.
QSize DialogUnitsToPixels(const QSize& units, const QFont& font)
{
    const QFontMetrics fm(font);
    static const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double baseX = double(fm.horizontalAdvance(sample)) / sample.size();
    const double baseY = fm.height();
    return QSize(int(std::lround(units.width() * baseX / 4)), int(std::lround(units.height() * baseY / 8)));
}

CFormControl::CFormControl(const QSize& templateUnits, bool sizeToTemplate, QWidget* parent)
    : CSpectroControl(parent), m_sizeToTemplate(sizeToTemplate), m_caption(QStringLiteral("Form Control"))
{
    // Measured once with the font in force here; a later font change leaves the template size as
    // it is.
    m_templateSize = DialogUnitsToPixels(templateUnits, font());
    // The form's items take the focus in the host's chain; the form itself only hands it on.
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(m_templateSize);
}

CFormControl::~CFormControl() = default;

void CFormControl::initialUpdate()
{
    if (m_initialized)
        return;
    // Set before the call, so that an OnInitialUpdate that comes back here returns at once.
    m_initialized = true;
    OnInitialUpdate();
}

void CFormControl::OnSetExtent(QSize& himetric)
{
    if (!m_sizeToTemplate)
        return;
    // Himetric counts 2540 units to the inch: 192 pixels at 96 per inch become 5080.
    const QSize ppi = GetLogPixels(nullptr);
    himetric = QSize(int(std::lround(2540.0 * m_templateSize.width() / ppi.width())),
                     int(std::lround(2540.0 * m_templateSize.height() / ppi.height())));
}

void CFormControl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    dc.painter->fillRect(rc, palette().color(QPalette::Button));
    // Without the form's widgets (printing, a host's picture of the control): the caption.
    if (dc.IsPrinting() || dc.output() != this) {
        // The painter belongs to the caller: the clip and the pen set here must not outlast the
        // caption.
        dc.painter->save();
        dc.painter->setClipRect(rc);
        dc.painter->setPen(palette().color(QPalette::ButtonText));
        dc.painter->drawText(rc.adjusted(10, 10, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_caption);
        dc.painter->restore();
    }
}

QList<QWidget*> CFormControl::focusItems() const
{
    QList<QWidget*> items;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // form, and widgets of others are skipped instead of ending it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w))
            continue;
        // Visibility is asked relative to the form, so the items still count while the form itself
        // is hidden. Items that take the focus by click alone are left out.
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            items.append(w);
    }
    return items;
}

QWidget* CFormControl::firstItem() const
{
    const QList<QWidget*> items = focusItems();
    return items.isEmpty() ? nullptr : items.first();
}

QWidget* CFormControl::lastItem() const
{
    const QList<QWidget*> items = focusItems();
    return items.isEmpty() ? nullptr : items.last();
}

void CFormControl::focusInEvent(QFocusEvent* event)
{
    // The form itself never keeps the focus: Tab enters at the first item, Shift+Tab at the
    // last, anything else returns to the item that had it last.
    QWidget* target = nullptr;
    // m_lastFocus is a QPointer: an item deleted in the meantime reads as null, and the first item
    // is taken instead.
    if (event->reason() == Qt::BacktabFocusReason)
        target = lastItem();
    else if (event->reason() == Qt::TabFocusReason || !m_lastFocus)
        target = firstItem();
    else
        target = m_lastFocus;
    // A form without items has no target, and nothing is passed on. Otherwise the reason goes
    // along, since a widget may act on it, as a line edit does when it selects its text on Tab.
    if (target) {
        m_lastFocus = target;
        target->setFocus(event->reason());
    }
}

void CFormControl::keyPressEvent(QKeyEvent* event)
{
    // A Tab that reaches the form itself moves on between its items.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Backward travel can arrive as Backtab or as Tab with Shift; both give false here.
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    CSpectroControl::keyPressEvent(event);
}

void CFormControl::childEvent(QChildEvent* event)
{
    // Covers direct children only; eventFilter does the same for widgets added to a watched one.
    // Watching a child twice is harmless, because Qt keeps a filter object once per watched
    // object.
    if (event->added())
        watch(event->child());
    CSpectroControl::childEvent(event);
}

void CFormControl::watch(QObject* child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool CFormControl::eventFilter(QObject* watched, QEvent* event)
{
    // Qt reports a new grandchild to its own parent and not to the form, so it is picked up here.
    if (event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent*>(event)->child());
    // F1 is swallowed only when help was shown; without a context id the key goes on to the
    // widget.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType() && showHelpFor(static_cast<QWidget*>(watched)))
        return true;
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w != this && isAncestorOf(w)) {
            m_lastFocus = w;
            emit formActivated();
        }
    }
    return CSpectroControl::eventFilter(watched, event);
}

bool CFormControl::showHelpFor(QWidget* item) const
{
    // The item's help context id, or that of the nearest parent inside the form that has one.
    for (QWidget* w = item; w && w != this && isAncestorOf(w); w = w->parentWidget()) {
        // An id of 0 means none, and the walk goes on to the parent. It stops below the form,
        // whose own id is not consulted.
        if (const DWORD id = TevUI::GetWindowContextHelpId(w)) {
            TevUI::HelpCall call;
            call.command = HELP_CONTEXT;
            call.helpId = id;
            call.control = w;
            TevUI::WinHelp(call);
            return true;
        }
    }
    return false;
}

QLineEdit* CFormControl::focusedEdit() const
{
    QWidget* w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit;
    // An editable box's line edit belongs to the box.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

// Needs a focused edit for every operation. Read-only text can be copied and selected but neither
// cut nor pasted over.
BOOL CFormControl::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (!IsImplemented(op))
        return FALSE;
    const QLineEdit* edit = focusedEdit();
    if (!edit)
        return FALSE;
    switch (op) {
    case TevOcx::OcxCopy:
        return edit->hasSelectedText();
    case TevOcx::OcxCut:
        return edit->hasSelectedText() && !edit->isReadOnly();
    case TevOcx::OcxPaste: {
        // The clipboard may offer no data or something other than text, such as a picture; both
        // answer FALSE.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasText() && !edit->isReadOnly();
    }
    case TevOcx::OcxSelectAll:
        return !edit->text().isEmpty();
    }
    return FALSE;
}

BOOL CFormControl::DoCopy(int)
{
    // TRUE from IsEnabled implies that focusedEdit() is not null, which the unchecked call below
    // relies on. Cut, paste and select-all keep the same order.
    if (!IsEnabled(TevOcx::OcxCopy))
        return FALSE;
    focusedEdit()->copy();
    return TRUE;
}

BOOL CFormControl::DoCut()
{
    if (!IsEnabled(TevOcx::OcxCut))
        return FALSE;
    focusedEdit()->cut();
    return TRUE;
}

BOOL CFormControl::DoPaste()
{
    if (!IsEnabled(TevOcx::OcxPaste))
        return FALSE;
    focusedEdit()->paste();
    return TRUE;
}

BOOL CFormControl::DoSelectAll()
{
    // An empty edit answers FALSE, as there is nothing to select.
    if (!IsEnabled(TevOcx::OcxSelectAll))
        return FALSE;
    focusedEdit()->selectAll();
    return TRUE;
}

} // namespace ManipulatorForm
