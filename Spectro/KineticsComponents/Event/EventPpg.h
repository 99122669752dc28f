// The event table's property page: the check list of the columns, exchanged as the column mask
// with the controls' property "Columns"; Apply sends it to every selected control.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/CheckListBoxEx.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"

namespace Event {

class ORVEXA_EXPORT CEventPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDD = 200, IDC_COLUMNS = 212 };
    static constexpr DWORD kHelpContext = 22200;

    CEventPpg();
    CLSID GetPageClassID() const override { return CLSID_EventPpg; }

    CCheckListBoxEx* list() const { return m_list; }
    DWORD Mask() const { return m_mask; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

private:
    CCheckListBoxEx* m_list = nullptr;
    DWORD m_mask = 0;
};

} // namespace Event
