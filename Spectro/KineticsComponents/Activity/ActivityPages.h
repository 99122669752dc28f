// The activity table's property pages. General: the time rows (start, end, pitch, applied at once
// to the first selected table with the page's own Apply button) and the factor (applied with the
// sheet). Columns: which of the five column kinds are shown.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/IntlEdit.h"
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"

class QPushButton;

namespace Activity {

class ORVEXA_EXPORT CActivityPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_FACTOR = 202, IDC_START = 203, IDC_END = 204, IDC_PITCH = 205, IDC_APPLY_TIMES = 206 };
    static constexpr DWORD kHelpContext = 22000;
    // More intervals than this are refused.
    static constexpr double kMaxIntervals = 251;

    CActivityPpg();
    CLSID GetPageClassID() const override { return CLSID_ActivityPpg; }

    CIntlEdit* edit(int id) const;
    QPushButton* applyTimesButton() const { return m_applyTimes; }
    // The page's Apply button: checks the three time values and hands them to the first selected
    // table; false when a message refused them.
    bool ApplyTimes();

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QList<CActivityTable*> tables() const;
    void showMessage(UINT id);

    CIntlEdit* m_factorEdit = nullptr;
    CIntlEdit* m_startEdit = nullptr;
    CIntlEdit* m_endEdit = nullptr;
    CIntlEdit* m_pitchEdit = nullptr;
    QPushButton* m_applyTimes = nullptr;
    double m_factor = 0;
    double m_start = 0;
    double m_end = 60;
    double m_pitch = 1;
};

class ORVEXA_EXPORT CColumnsPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_COLUMNS = 201 };
    static constexpr DWORD kHelpContext = 22010;

    CColumnsPpg();
    CLSID GetPageClassID() const override { return CLSID_ActivityColumnsPpg; }
    CCheckListBoxEx* list() const { return m_list; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

private:
    CCheckListBoxEx* m_list = nullptr;
    DWORD m_mask = kAllColumns;
    bool m_changed = false;
};

} // namespace Activity
