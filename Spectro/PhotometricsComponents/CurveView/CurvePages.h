// The curve control's property pages. The statistics page switches the graph and each statistic
// of the display on and off; the equation page shows the fitted equation and offers nothing to
// edit. Both load their values again when the control reports a change of a bound property, and
// hand their help context to the suite's help handler.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/CurveView/ICurveView.h"

#include <QMetaObject>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace CurveView {

class CCurvePropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CCurvePropPage(UINT idTemplate, UINT captionId, DWORD helpId);
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Help(const QString& helpDir) override;
    DWORD helpId() const { return m_helpId; }

protected:
    // Set while the page exchanges its values: what the exchange does to the widgets is no change
    // of the user's, and the control's notices during an apply are the page's own.
    bool m_exchanging = false;

private:
    void Reload();
    DWORD m_helpId;
    QList<QMetaObject::Connection> m_connections;
};

class ORVEXA_EXPORT CEquationPropPage : public CCurvePropPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 100,
        IDC_ORDER_TEXT = 202,
        IDC_ORDER = 203,
        IDC_THROUGH_ZERO = 204,
        IDC_K3 = 205,
        IDC_K2 = 206,
        IDC_K1 = 207,
        IDC_K0 = 208,
        IDC_K0_LABEL = 209,
        IDC_K2_LABEL = 210,
        IDC_K1_LABEL = 211,
        IDC_K3_LABEL = 212,
        IDC_X_DECIMALS = 213,
        IDC_Y_DECIMALS = 214,
        IDC_THROUGH_ZERO_TEXT = 215,
    };
    CEquationPropPage();
    CLSID GetPageClassID() const override { return CLSID_EquationPropPage; }
    QLabel* label(int id) const;

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void ShowRow(int k, bool show);
    QComboBox* m_order = nullptr;
    QCheckBox* m_throughZero = nullptr;
    QLineEdit* m_xDecimals = nullptr;
    QLineEdit* m_yDecimals = nullptr;
};

class ORVEXA_EXPORT CStatsPropPage : public CCurvePropPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 103,
        IDC_SHOW_CHI_SQUARE = 223,
        IDC_SHOW_95_LEVEL = 224,
        IDC_SHOW_SEP = 225,
        IDC_SHOW_EQUATION = 226,
        IDC_SHOW_CORR_COEF = 227,
        IDC_SHOW_EST_SD = 231,
        IDC_SHOW_BASIC_SD = 232,
        IDC_SHOW_GRAPH = 233,
        IDC_SHOW_MV_CORR = 1000,
        IDC_CURVE_TYPE = 204,
    };
    CStatsPropPage();
    CLSID GetPageClassID() const override { return CLSID_StatsPropPage; }
    QCheckBox* box(int id) const;

protected:
    void OnSetPageSite() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void ShowGroups();
    SHORT m_curveType = 0;
    QLineEdit* m_curveTypeEdit = nullptr;
};

} // namespace CurveView
