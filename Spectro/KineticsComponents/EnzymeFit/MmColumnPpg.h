// The column pages of the enzyme tables: one check list of the table's columns bound to the
// control's column-mask property of that table. The three pages differ only in their row of
// kColumnPages.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/CheckListBoxEx.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

namespace EnzymeFit {

inline constexpr CLSID CLSID_MmPropPage = makeGuid("{937B4367-F6CA-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_HillPropPage = makeGuid("{3493B322-F79F-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_InhPropPage = makeGuid("{3493B325-F79F-11D0-9DCC-080009EC5D5D}");
// The control's column-mask properties of the three tables.
inline constexpr DISPID DISPID_MMCOLUMNS = 2;
inline constexpr DISPID DISPID_HILLCOLUMNS = 3;
inline constexpr DISPID DISPID_INHIBITORCOLUMNS = 4;

// What a column page shows and exchanges: its caption, its column list (",caption,bit" fields),
// the column-mask property's name and id, and its help context.
struct ColumnPageKind {
    CLSID clsid;
    UINT caption;
    UINT columnList;
    UINT propertyName;
    DISPID property;
    DWORD helpContext;
};

inline constexpr ColumnPageKind kMmColumnPage = {CLSID_MmPropPage,   IDS_MM_PAGE_CAPTION,
                                                 IDS_MM_COLUMN_LIST, IDS_MM_COLUMNS_PROPERTY,
                                                 DISPID_MMCOLUMNS,   22100};
inline constexpr ColumnPageKind kInhColumnPage = {CLSID_InhPropPage,       IDS_INH_PAGE_CAPTION,
                                                  IDS_INH_COLUMN_LIST,     IDS_INH_COLUMNS_PROPERTY,
                                                  DISPID_INHIBITORCOLUMNS, 22110};
inline constexpr ColumnPageKind kHillColumnPage = {CLSID_HillPropPage,   IDS_HILL_PAGE_CAPTION,
                                                   IDS_HILL_COLUMN_LIST, IDS_HILL_COLUMNS_PROPERTY,
                                                   DISPID_HILLCOLUMNS,   22120};

class ORVEXA_EXPORT CMmColumnPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_COLUMNS = 201 };

    explicit CMmColumnPpg(const ColumnPageKind& kind);

    CCheckListBoxEx* list() const { return m_list; }
    QString PropertyName() const;
    DWORD Mask() const { return m_mask; }
    DWORD HelpContext() const { return m_kind.helpContext; }
    CLSID GetPageClassID() const override { return m_kind.clsid; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

private:
    const ColumnPageKind& m_kind;
    DWORD m_mask = 0;
    CCheckListBoxEx* m_list = nullptr;
};

class ORVEXA_EXPORT CMmPropPage : public CMmColumnPpg {
    Q_OBJECT
public:
    CMmPropPage() : CMmColumnPpg(kMmColumnPage) {}
};

class ORVEXA_EXPORT CInhPropPage : public CMmColumnPpg {
    Q_OBJECT
public:
    CInhPropPage() : CMmColumnPpg(kInhColumnPage) {}
};

class ORVEXA_EXPORT CHillPropPage : public CMmColumnPpg {
    Q_OBJECT
public:
    CHillPropPage() : CMmColumnPpg(kHillColumnPage) {}
};

} // namespace EnzymeFit
