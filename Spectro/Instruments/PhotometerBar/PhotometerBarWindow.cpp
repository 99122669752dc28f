/*
 * Draws the photometer dock and turns clicks, keys and typed wavelengths into calls on
 * CPhotometerBar. The widgets keep no reading of their own: they read m_bar->display() whenever
 * they measure or paint, so a changed value needs only a repaint. A changed font, unit, mode or
 * number of decimals needs CalcExtents first, because painting and the in-place editor use the
 * rectangles it stored. ApplyFont has to come before CalcExtents, which measures with the
 * display's current font. Typed text goes from CStaticEdit to OnTextHasChanged, and the arrow
 * buttons call their handlers on the bar directly.
 */
#include "Spectro/Instruments/PhotometerBar/PhotometerBarWindow.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBar.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBarShared.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace PhotometerBar {

// Red sits in the lowest byte, so 0x0000FF gives pure red and 0xFF0000 pure blue. With any bit of
// the high byte set, the low 24 bits are a system colour index instead: 0x8000000F asks for index
// 15.
QColor ResolveColor(DWORD value)
{
    if ((value & 0xFF000000u) == 0)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    return ::GetSysColor(int(value & 0x00FFFFFFu));
}

// ---- CArrowButton ---------------------------------------------------------------------------------

CArrowButton::CArrowButton(int type, QWidget* parent) : QAbstractButton(parent), m_nType(type)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CArrowButton::paintEvent(QPaintEvent*)
{
    const int W = width(), H = height();
    QPixmap off(size());
    off.fill(::GetSysColor(15)); // button face
    QPainter p(&off);
    QColor light = ::GetSysColor(20), dark = ::GetSysColor(16);
    if (isDown())
        std::swap(light, dark);
    // This comes after the pressed swap and overrides it, so a disabled arrow is drawn in one flat
    // colour whether or not it is down.
    if (!isEnabled())
        dark = light = ::GetSysColor(17);
    // Each arrow gets half the width less one pixel, so that two fit side by side. At W = 20, w is
    // 9: a double arrow covers 0 to 9 and 10 to 19, and a single one starts at (20 - 9) / 2 = 5.
    const int w = W / 2 - 1;
    int h = H - 1;
    // The height is kept even so that the tip at h / 2 lies exactly midway and both slanted edges
    // mirror each other. H = 16 gives 15, then 14, with the tip at 7.
    if (h % 2)
        h = H - 2;
    const int mid = h / 2;
    const bool dbl = m_nType == 1 || m_nType == 3;
    const int offset = dbl ? 0 : (W - w) / 2;
    auto left = [&](int x) {
        p.setPen(light);
        p.drawLine(x + w, 0, x, mid);
        p.setPen(dark);
        p.drawLine(x, mid, x + w, h);
        p.drawLine(x + w, h, x + w, 0);
    };
    auto right = [&](int x) {
        p.setPen(light);
        p.drawLine(x, 0, x, h);
        p.setPen(dark);
        p.drawLine(x, h, x + w, mid);
        p.drawLine(x + w, mid, x, 0);
    };
    switch (m_nType) {
    case 0: left(offset); break;
    case 1: left(0); left(w + 1); break;
    case 2: right(offset); break;
    default: right(0); right(w + 1); break;
    }
    if (hasFocus()) {
        p.setPen(QPen(::GetSysColor(8), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The painter must let go of the pixmap before the pixmap is used as the source for drawing on
    // the widget.
    p.end();
    QPainter(this).drawPixmap(0, 0, off);
}

// ---- CStaticEdit ----------------------------------------------------------------------------------

CStaticEdit::CStaticEdit(QWidget* parent, CPhotometerBar* bar) : QLineEdit(parent), m_bar(bar)
{
    setObjectName(QStringLiteral("23"));
    setMaxLength(7);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrame(false);
}

// Ends the edit once, whichever way it was left. Text that does not parse only beeps, and text the
// user did not change is dropped, so opening the editor and pressing Enter does not move the
// monochromator to the rounded value on show.
void CStaticEdit::finish(bool apply)
{
    // Set before anything else, because hiding the editor takes the focus away and focusOutEvent
    // would otherwise finish a second time, applying even a cancelled edit.
    m_bDone = true;
    if (apply) {
        TevUtil::CIntlNumber n;
        if (!n.Parse(text()))
            TevUI::MessageBeep(MB_ICONEXCLAMATION_);
        else if (isModified())
            m_bar->OnTextHasChanged(text());
    }
    hide();
    // Deletion is deferred because this runs inside the editor's own key or focus handler, which
    // still uses the object after the call.
    deleteLater();
}

void CStaticEdit::keyPressEvent(QKeyEvent* e)
{
    // Returning without the base handler leaves the event accepted. If Enter reached the parent
    // display, its key handler would ask for the editor again.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        finish(true);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CStaticEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Clicking elsewhere applies the text just as Enter does; only Escape discards it.
    if (!m_bDone)
        finish(true);
}

// ---- CPhotoStatusDisplay --------------------------------------------------------------------------

CPhotoStatusDisplay::CPhotoStatusDisplay(QWidget* parent, CPhotometerBar* bar) : QWidget(parent), m_bar(bar)
{
    setObjectName(QString::number(IDC_DISPLAY));
    setToolTip(QStringLiteral("Photometer Status"));
    setFocusPolicy(Qt::StrongFocus);
}

// Lays the fields out from left to right, each placed after the one before, and fixes the widget's
// size to fit. Number fields are sized for a wide sample rather than the current reading, so they
// do not shift as live values change.
void CPhotoStatusDisplay::CalcExtents()
{
    const QFontMetrics fm(font());
    const int edge = 2;
    const int h = fm.height();
    const int minWidth = fm.horizontalAdvance(kNoInstrument) + 6;
    const bool time = m_bar->display().m_nAcquisitionMode == 1;
    const int xDigits = time ? m_bar->display().m_nTimeDecimals : m_bar->display().m_nWLDecimals;
    auto box = [&](const QRect& after, int gap, const QString& text) {
        // QRect::right() is the last pixel inside, hence the + 1. If the first text is 70 wide,
        // its box starts at 2, is 71 wide and ends at 72, so the next one with gap 3 starts at 76.
        // The extra pixel of width also keeps a box for empty text from being null, which would
        // send the following field back to the left edge.
        const int left = after.isNull() ? edge : after.right() + 1 + gap;
        return QRect(left, edge, fm.horizontalAdvance(text) + 1, h);
    };
    m_rcX = box(QRect(), 0, number(999999.999, xDigits));
    m_rcXUnits = box(m_rcX, 3, m_bar->display().m_strUnits);
    // Cleared first so that fields not laid out stay null; the window's CalcExtents tests m_rcY
    // for this.
    m_rcY = m_rcYUnits = m_rcUser = m_rcLabel = QRect();
    QRect last = m_rcXUnits;
    const bool mode = m_bar->display().m_nMode != -1 && !m_bar->display().m_arrModeUnits.isEmpty();
    if (mode) {
        m_rcY = box(m_rcXUnits, 5, number(-999999, m_bar->display().m_nMeasurementDecimals));
        // Modes count from 1 and the unit list from 0, so mode 1 takes entry 0. Mode 0 or one
        // beyond the list gets an empty unit.
        const int index = m_bar->display().m_nMode - 1;
        const QString unit = index >= 0 && index < m_bar->display().m_arrModeUnits.size() ? m_bar->display().m_arrModeUnits[index] : QString();
        m_rcYUnits = box(m_rcY, 3, unit);
        last = m_rcYUnits;
        if (m_bar->display().m_nValueType != 0) {
            m_rcUser = box(m_rcYUnits, 5, number(-999999, m_bar->display().m_nUserDecimals));
            m_rcLabel = box(m_rcUser, 3, m_bar->display().m_strValueLabel);
            last = m_rcLabel;
        }
    }
    m_size = QSize(std::max(minWidth, last.right() + 1) + 2 * edge, h + 2 * edge);
    setFixedSize(m_size);
    updateGeometry();
}

void CPhotoStatusDisplay::paintEvent(QPaintEvent*)
{
    QPixmap off(size());
    off.fill(m_bar->backgroundColor());
    QPainter p(&off);
    QRect r = rect();
    p.setPen(::GetSysColor(16));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The second frame starts one pixel further in but shares the right and bottom edges, so it
    // paints over the dark lines there. Dark remains at the top and left, which makes the field
    // look sunken.
    p.setPen(::GetSysColor(20));
    p.drawRect(r.adjusted(1, 1, -1, -1));
    r.adjust(2, 2, -2, -2);
    p.setPen(m_bar->textColor());
    p.setFont(font());
    const int flagsL = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int flagsR = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (m_bar->display().m_nDisplayMode == 1) {
        p.drawText(r, flagsL, m_bar->display().m_strText);
    } else {
        const int xDigits = m_bar->display().m_nAcquisitionMode == 1 ? m_bar->display().m_nTimeDecimals : m_bar->display().m_nWLDecimals;
        p.drawText(m_rcX, flagsR, number(m_bar->display().m_dX, xDigits));
        p.drawText(m_rcXUnits, flagsL, m_bar->display().m_strUnits);
        if (m_bar->display().m_nMode != -1 && !m_bar->display().m_arrModeUnits.isEmpty()) {
            p.drawText(m_rcY, flagsR,
                       m_bar->display().m_bYValid ? number(m_bar->display().m_dY, m_bar->display().m_nMeasurementDecimals) : QStringLiteral("NA"));
            const int index = m_bar->display().m_nMode - 1;
            if (index >= 0 && index < m_bar->display().m_arrModeUnits.size())
                p.drawText(m_rcYUnits, flagsL, m_bar->display().m_arrModeUnits[index]);
            if (m_bar->display().m_nValueType != 0) {
                p.drawText(m_rcUser, flagsR,
                           m_bar->display().m_bUserValueValid ? number(m_bar->display().m_dUserValue, m_bar->display().m_nUserDecimals)
                                                    : QStringLiteral("NA"));
                p.drawText(m_rcLabel, flagsL, m_bar->display().m_strValueLabel);
            }
        }
    }
    if (hasFocus()) {
        p.setPen(QPen(m_bar->textColor(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    p.end();
    QPainter(this).drawPixmap(0, 0, off);
}

void CPhotoStatusDisplay::EditWavelength()
{
    // There is no wavelength field to edit while plain text is shown, and a second request while
    // an editor is open is ignored.
    if (m_bar->display().m_nDisplayMode != 0 || m_wndEdit)
        return;
    auto* edit = new CStaticEdit(this, m_bar);
    m_wndEdit = edit;
    edit->setGeometry(m_rcX);
    edit->setFont(font());
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, m_bar->backgroundColor());
    pal.setColor(QPalette::Text, m_bar->textColor());
    edit->setPalette(pal);
    edit->setText(number(m_bar->display().m_dX, m_bar->display().m_nWLDecimals));
    // finish() acts only on modified text, so the value filled in here must not count as an edit.
    edit->setModified(false);
    edit->selectAll();
    edit->show();
    edit->setFocus();
}

void CPhotoStatusDisplay::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_rcX.contains(e->position().toPoint()))
        EditWavelength();
    QWidget::mousePressEvent(e);
}

void CPhotoStatusDisplay::keyPressEvent(QKeyEvent* e)
{
    // From the keyboard: Enter or F2 on the display opens the wavelength editor.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F2) {
        EditWavelength();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- CPhotometerBarWindow -------------------------------------------------------------------------

CPhotometerBarWindow::CPhotometerBarWindow(QWidget* parent, CPhotometerBar* bar)
    : QDockWidget(QStringLiteral("Photometer Status"), parent), m_bar(bar)
{
    setObjectName(QStringLiteral("PhotometerBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(3);
    m_display = new CPhotoStatusDisplay(body, bar);
    column->addWidget(m_display, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    struct Spec { UINT id; int type; const char* tip; };
    // The order matters: entries 0 to 2 move the wavelength and 3 and 4 switch the mode. The
    // connections below, UpdateControls and CalcExtents all address the buttons by these
    // positions.
    const Spec specs[5] = {{IDC_COURSE_DECREASE, 1, "Decrease WL by 1 nm"},
                           {IDC_FINE_DECREASE, 0, "Decrease WL by 0.1 nm"},
                           {IDC_COURSE_INCREASE, 3, "Increase WL by 1 nm"},
                           {IDC_UNITS_DOWN, 0, "Change the current measuring mode"},
                           {IDC_UNITS_UP, 2, "Change the current measuring mode"}};
    row->addSpacing(16);
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new CArrowButton(specs[i].type, body);
        m_buttons[i]->setObjectName(QString::number(specs[i].id));
        m_buttons[i]->setToolTip(QString::fromLatin1(specs[i].tip));
        m_buttons[i]->setStatusTip(QString::fromLatin1(specs[i].tip));
        m_buttons[i]->setAccessibleName(QString::fromLatin1(specs[i].tip));
        if (i == 3)
            row->addSpacing(30);
        row->addWidget(m_buttons[i]);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    setWidget(body);
    // The body is the context object, so the connections end with it. The bar is captured as a
    // plain pointer and must stay alive as long as the buttons can be clicked.
    connect(m_buttons[0], &QAbstractButton::clicked, body, [bar] { bar->OnCourseDecrease(); });
    connect(m_buttons[1], &QAbstractButton::clicked, body, [bar] { bar->OnFineDecrease(); });
    connect(m_buttons[2], &QAbstractButton::clicked, body, [bar] { bar->OnCourseIncrease(); });
    connect(m_buttons[3], &QAbstractButton::clicked, body, [bar] { bar->OnUnitsDown(); });
    connect(m_buttons[4], &QAbstractButton::clicked, body, [bar] { bar->OnUnitsUp(); });
    ApplyFont();
}

// Finds a button by the control id stored as its object name; an id that belongs to no button,
// such as IDC_DISPLAY, gives null.
CArrowButton* CPhotometerBarWindow::button(UINT id) const
{
    for (CArrowButton* b : m_buttons)
        if (b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

// Hiding the controls affects only the three wavelength buttons. The mode buttons stay visible and
// depend on IsControlEnabled alone.
void CPhotometerBarWindow::UpdateControls()
{
    const bool enabled = m_bar->IsControlEnabled();
    for (int i = 0; i < 5; ++i) {
        const bool wavelength = i < 3;
        m_buttons[i]->setVisible(!wavelength || m_bar->display().m_bShowControls);
        m_buttons[i]->setEnabled(enabled && (!wavelength || m_bar->display().m_bShowControls));
    }
    m_display->update();
}

void CPhotometerBarWindow::ApplyFont()
{
    QFont f(m_bar->display().m_strFontName.left(31));
    f.setPointSize(m_bar->display().m_nPointSize);
    // Stored weights are reduced to two steps: 600 and above is bold, so the default 700 is bold
    // and 500 is normal.
    f.setWeight(m_bar->display().m_nWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(m_bar->display().m_bItalic);
    m_display->setFont(f);
}

void CPhotometerBarWindow::CalcExtents()
{
    m_display->CalcExtents();
    // The mode buttons line up with the photometric value.
    if (!m_display->m_rcY.isNull()) {
        const int target = m_display->mapTo(widget(), m_display->m_rcY.topLeft()).x();
        const int now = m_buttons[3]->x();
        if (target > now) {
            if (auto* row = qobject_cast<QBoxLayout*>(widget()->layout()->itemAt(1)->layout())) {
                // Item 4 is the gap before the mode buttons: item 0 is the leading space and items
                // 1 to 3 are the wavelength buttons. Adding anything earlier in the row means
                // changing this index.
                QLayoutItem* spacer = row->itemAt(4);
                if (spacer && spacer->spacerItem())
                    spacer->spacerItem()->changeSize(30 + target - now, 0);
                // A spacer's new size takes effect only once its layout is invalidated.
                row->invalidate();
            }
        }
    }
    // A floating dock can resize itself to its contents; a docked one gets its size from the main
    // window, so the body only reports that its size hint changed.
    if (isFloating())
        adjustSize();
    else
        widget()->updateGeometry();
    m_display->update();
}

void CPhotometerBarWindow::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    QAction* props = menu.addAction(QStringLiteral("&Properties..."));
    props->setStatusTip(QStringLiteral("Edit the status window's properties"));
    QAction* hide = menu.addAction(QStringLiteral("&Hide"));
    // Dismissing the menu returns null, which matches neither action, so nothing happens.
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == hide)
        m_bar->Show(FALSE);
    else if (chosen == props)
        m_bar->OnProperties();
}

} // namespace PhotometerBar
