/*
 * Lays out the operation row and puts one panel at a time on the page below it. buildOperationRow
 * has to run before the first resize event, because the other methods use its widgets unchecked. A
 * change of panel then goes through panelHasFocus, placePanel and showPanel in that order. Widths
 * are followed as differences from m_lastWidth.
 */
#include "Spectro/SpectrumComponents/Manipulator/Form/OperationForm.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace ManipulatorForm {

COperationForm::COperationForm(const QSize& templateUnits, const QString& caption, QWidget* parent)
    : CFormControl(templateUnits, false, parent)
{
    setWindowTitle(caption);
    setCaption(caption);
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxCut | TevOcx::OcxPaste | TevOcx::OcxSelectAll;
}

COperationForm::~COperationForm() = default;

void COperationForm::buildOperationRow(const QString& label, const QString& calculate,
                                       const OperationRow& row)
{
    // Position and size are rounded separately, so edges can differ by a pixel: at 6 pixels per
    // character, x 5 and width 5 each become 8 and end at 16, while 10 units alone give 15.
    auto at = [this](const QRect& units) {
        const QSize o = DialogUnitsToPixels(QSize(units.x(), units.y()), font());
        const QSize s = DialogUnitsToPixels(units.size(), font());
        return QRect(QPoint(o.width(), o.height()), s);
    };
    auto* caption = new QLabel(label, this);
    caption->setGeometry(at(row.label));
    m_box = new QComboBox(this);
    m_box->setGeometry(at(row.box));
    caption->setBuddy(m_box);
    TevUI::SetWindowContextHelpId(caption, row.boxHelpId);
    TevUI::SetWindowContextHelpId(m_box, row.boxHelpId);
    m_calculate = new QPushButton(calculate, this);
    m_calculate->setGeometry(at(row.calculate));
    TevUI::SetWindowContextHelpId(m_calculate, row.calculateHelpId);
    m_page = new QFrame(this);
    m_page->setGeometry(at(row.page));
    m_page->hide();
    // The geometry above is that of the template width, so the first resize difference counts from
    // there.
    m_lastWidth = templateSize().width();
}

void COperationForm::ShowMessage(const QString& text, unsigned id)
{
    TevUtil::Message m;
    m.text = text;
    m.caption = caption();
    m.style = MB_OK;
    m.id = id;
    m.parent = this;
    TevUtil::messageService().show(m);
}

int COperationForm::itemOf(int value) const
{
    // The first match wins. An item without data reads as 0 and would match the value 0.
    for (int i = 0; i < m_box->count(); ++i) {
        if (m_box->itemData(i).toInt() == value)
            return i;
    }
    return -1;
}

bool COperationForm::panelHasFocus() const
{
    // QWidget::focusWidget() gives the form's child that last took the focus, even while the
    // window is inactive.
    return m_panel && m_panel->isAncestorOf(focusWidget());
}

// Only repoints m_panel: the panel before is neither hidden nor deleted here.
void COperationForm::placePanel(CFormPanel* panel)
{
    m_panel = panel;
    const QRect place = m_page->geometry();
    panel->setGeometry(place.left() + 1, place.top(), place.width(), place.height());
}

void COperationForm::showPanel(bool hadFocus)
{
    if (!m_panel)
        return;
    m_panel->show();
    // A new panel stands at its template width and needs the whole difference once, such as 40 for
    // a 400-pixel page and a 360-pixel template; later resizes add only their own change.
    m_panel->Stretch(m_page->width() - m_panel->templateSize().width(), 0);
    // The items are collected first: each move changes the chain being walked.
    QList<QWidget*> items;
    for (QWidget* w = m_panel->nextInFocusChain(); w && w != m_panel && m_panel->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            items.append(w);
    }
    QWidget::setTabOrder(m_box, m_calculate);
    QWidget* previous = m_calculate;
    for (QWidget* w : items) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (hadFocus)
        m_box->setFocus(Qt::OtherFocusReason);
}

void COperationForm::resizeEvent(QResizeEvent* event)
{
    CFormControl::resizeEvent(event);
    // The form never lays out below its template size.
    const int width = std::max(event->size().width(), templateSize().width());
    // With a template of 300, going from 350 to 280 counts as 300 and gives -50; a further step to
    // 290 gives 0.
    const int d = width - m_lastWidth;
    if (d == 0)
        return;
    m_page->resize(m_page->width() + d, m_page->height());
    m_box->resize(m_box->width() + d, m_box->height());
    m_calculate->move(m_calculate->x() + d, m_calculate->y());
    if (m_panel) {
        m_panel->resize(m_page->size());
        m_panel->Stretch(d, 0);
    }
    m_lastWidth = width;
}

} // namespace ManipulatorForm
