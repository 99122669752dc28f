// The column pages of the enzyme tables: one check list of the table's columns bound to the
// control's column-mask property of that table; CMmPropPage is the Michaelis-Menten table's.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/CheckListBoxEx.h"

namespace EnzymeFit {

inline constexpr CLSID CLSID_MmPropPage = makeGuid("{937B4367-F6CA-11D0-9DCC-080009EC5D5D}");
// The control's column-mask property of the Michaelis-Menten table.
inline constexpr DISPID DISPID_MMCOLUMNS = 2;

class ORVEXA_EXPORT CMmColumnPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_COLUMNS = 201 };

    // The caption, the column list (",caption,bit" fields) and the property's name and id.
    CMmColumnPpg(UINT idCaption, UINT idColumnList, UINT idPropertyName, DISPID property);

    CCheckListBoxEx* list() const { return m_list; }
    QString PropertyName() const;
    DWORD Mask() const { return m_mask; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

private:
    UINT m_idCaption;
    UINT m_idColumnList;
    UINT m_idPropertyName;
    DISPID m_property;
    DWORD m_mask = 0;
    CCheckListBoxEx* m_list = nullptr;
};

class ORVEXA_EXPORT CMmPropPage : public CMmColumnPpg {
    Q_OBJECT
public:
    static constexpr DWORD kHelpContext = 22100;
    CMmPropPage();
    CLSID GetPageClassID() const override { return CLSID_MmPropPage; }
};

} // namespace EnzymeFit
