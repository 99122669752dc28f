/*
 * Moves a column mask between a control property and a check list; the property, texts and columns
 * come from the ColumnPageKind given at construction. A check change marks the page modified, and
 * DoDataExchange carries the mask in either direction.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmColumnPpg.h"

#include "Common/TevUI/ControlNotify.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace EnzymeFit {

using Platform::Com::Variant;

// m_kind is a reference, so kind has to outlive the page; the constants in the header do.
CMmColumnPpg::CMmColumnPpg(const ColumnPageKind& kind) : CTevOlePpg(0, 0), m_kind(kind)
{
    setWindowTitle(enzymeFitString(m_kind.caption));
}

QString CMmColumnPpg::PropertyName() const
{
    return enzymeFitString(m_kind.propertyName);
}

void CMmColumnPpg::OnSetPageSite()
{
    // The caption from the control's own texts (other components use the same small ids).
    setWindowTitle(enzymeFitString(m_kind.caption));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(enzymeFitString(IDS_MM_COLUMNS_LABEL), this);
    m_list = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_list, IDC_COLUMNS);
    label->setBuddy(m_list);
    column->addWidget(label);
    column->addWidget(m_list, 1);
    m_list->Init(enzymeFitString(m_kind.columnList));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void CMmColumnPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The exchange needs the list, so a page that is not set up yet is set up here.
    if (!m_list)
        OnSetPageSite();
    Variant value = Variant::fromLong(LONG(m_mask));
    // Saving reads the checks first and then writes the property; loading goes the other way, and
    // a value that cannot be turned into a long leaves the mask as it was.
    if (pDX->m_bSaveAndValidate) {
        DDX_CheckListBoxEx(pDX, IDC_COLUMNS, m_mask);
        value = Variant::fromLong(LONG(m_mask));
        DDP_Property(pDX, m_kind.property, value);
    } else {
        DDP_Property(pDX, m_kind.property, value);
        Variant mask;
        if (SUCCEEDED(VariantChangeType(&mask, &value, 0, VT_I4)))
            m_mask = DWORD(mask.lVal);
        DDX_CheckListBoxEx(pDX, IDC_COLUMNS, m_mask);
    }
    DDP_PostProcessing(pDX);
}

bool CMmColumnPpg::event(QEvent* event)
{
    // A check change of the list marks the page modified.
    if (event->type() == CCommandEvent::eventType()) {
        const auto* command = static_cast<CCommandEvent*>(event);
        if (command->code() == CCheckListBoxEx::CLBN_CHKCHANGE && command->control == m_list) {
            SetModified(TRUE);
            return true;
        }
    }
    return CTevOlePpg::event(event);
}

} // namespace EnzymeFit
