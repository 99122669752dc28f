// The data list's "General" page (the range, the interval and the fit mode) and its "Columns" page
// (the data sets in column order: a double-click or Enter shows or hides one, dragging a row or
// Alt+Up/Down moves its column). Both act on the first selected data list control.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"

class CIntlEdit;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace DataList {

class CDListCtrl;
class COrderList;

// The page's help context for the page and each of its controls (F1, what's-this, right click).
void SetPageHelp(QWidget* page, DWORD helpId);

// The rows the general page's range asks for (0 for an interval of about zero); the end counts
// when it lies within 0.01 % of an interval of the next position.
double PageRowCount(double start, double end, double interval);

class ORVEXA_EXPORT CDListPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int {
        IDC_START = 201,
        IDC_END = 202,
        IDC_INTERVAL = 203,
        IDC_MAIN_COL = 215,
        IDC_START_LABEL = 234,
        IDC_END_LABEL = 235,
        IDC_FIT_NONE = 239,
        IDC_FIT_ACTIVE = 240,
        IDC_FIT_ALL = 241,
    };
    static constexpr DWORD kHelpContext = 21100;
    static constexpr double kMaximumInterval = 100000.0;

    CDListPPG();
    CLSID GetPageClassID() const override { return CLSID_DataListPropPage; }

    CIntlEdit* startEdit() const { return m_start; }
    CIntlEdit* endEdit() const { return m_end; }
    CIntlEdit* intervalEdit() const { return m_interval; }
    QRadioButton* fitButton(int mode) const { return m_fit[mode]; }
    QLabel* startLabel() const { return m_startLabel; }
    QLabel* endLabel() const { return m_endLabel; }

protected:
    void OnSetPageSite() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CDListCtrl* GetControl() const;
    void EnableRangeFields(bool enable);
    void fitChosen();
    int checkedFit() const;
    void showRange(const CDListCtrl& control);
    void exchange(TevUtil::CDataExchange* pDX, CDListCtrl& control);

    CIntlEdit* m_start = nullptr;
    CIntlEdit* m_end = nullptr;
    CIntlEdit* m_interval = nullptr;
    QRadioButton* m_fit[3]{};
    QCheckBox* m_mainCol = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    bool m_exchanging = false;
};

class ORVEXA_EXPORT CColsPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_LIST = 207, IDC_COLUMN_INFO = 229 };
    static constexpr DWORD kHelpContext = 21101;

    CColsPPG();
    CLSID GetPageClassID() const override { return CLSID_ColumnsPage; }
    COrderList* list() const { return m_list; }

protected:
    void OnSetPageSite() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CDListCtrl* GetControl() const;
    void fill();
    void toggleShown();
    void dropped(int index);

    COrderList* m_list = nullptr;
    QCheckBox* m_columnInfo = nullptr;
    int m_dragSource = 0;
    QMetaObject::Connection m_announcements;
};

} // namespace DataList
