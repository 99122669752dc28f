/*
 * Builds the column check list and moves the column mask between that list and the controls'
 * property. The mask travels through m_mask both ways: from property to list on loading, from list
 * to property on saving. A check change marks the page modified.
 */
#include "Spectro/KineticsComponents/Event/EventPpg.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/Help.h"
#include "Spectro/KineticsComponents/Event/EventStrings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Event {

using Platform::Com::Variant;

CEventPpg::CEventPpg() : CTevOlePpg(IDD, IDS_EVENT_PAGE_CAPTION)
{
    setObjectName(QStringLiteral("EventColumnsPage"));
    setWindowTitle(eventString(IDS_EVENT_PAGE_CAPTION));
}

void CEventPpg::OnSetPageSite()
{
    setWindowTitle(eventString(IDS_EVENT_PAGE_CAPTION));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(eventString(IDS_EVENT_PAGE_LABEL), this);
    m_list = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_list, IDC_COLUMNS);
    label->setBuddy(m_list);
    column->addWidget(label);
    column->addWidget(m_list, 1);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    // The columns are listed only when the page edits event tables.
    const QList<TevOcx::CTevOleControl*> objects = controls();
    if (!objects.isEmpty() && dynamic_cast<CEventCtl*>(objects.front())) {
        m_list->Init(eventString(IDS_EVENT_COLUMN_LIST));
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
    }
}

void CEventPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // An exchange may come before the page was built. OnSetPageSite sets m_list, so this builds
    // the page once at most.
    if (!m_list)
        OnSetPageSite();
    if (pDX->m_bSaveAndValidate) {
        // The list must be read into m_mask first, since the value sent to the property is made
        // from it.
        DDX_CheckListBoxEx(pDX, IDC_COLUMNS, m_mask);
        Variant value = Variant::fromLong(LONG(m_mask));
        DDP_Property(pDX, DISPID_EVENT_COLUMNS, value);
    } else {
        // The variant starts with the present mask, so a property that is not read leaves the mask
        // as it was.
        Variant value = Variant::fromLong(LONG(m_mask));
        DDP_Property(pDX, DISPID_EVENT_COLUMNS, value);
        Variant mask;
        // The property may come back in another variant type. If it does not convert to VT_I4,
        // m_mask keeps its old value.
        if (SUCCEEDED(VariantChangeType(&mask, &value, 0, VT_I4)))
            m_mask = DWORD(mask.lVal);
        DDX_CheckListBoxEx(pDX, IDC_COLUMNS, m_mask);
    }
    DDP_PostProcessing(pDX);
}

bool CEventPpg::event(QEvent* event)
{
    // A check change marks the page modified, so that Apply sends the mask.
    if (event->type() == CCommandEvent::eventType()) {
        const auto* command = static_cast<CCommandEvent*>(event);
        if (command->code() == CCheckListBoxEx::CLBN_CHKCHANGE && command->control == m_list) {
            SetModified(TRUE);
            return true;
        }
    }
    return CTevOlePpg::event(event);
}

} // namespace Event
