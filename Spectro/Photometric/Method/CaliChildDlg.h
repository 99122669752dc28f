// The child dialogs of the calibration page, one per calibration type, placed inside the page:
// CCalMulti (Multi Point: curve form, order, zero interception), CCalSingle (Single Point: the
// standard's concentration), CCalKFac (K-Factor: order and the coefficients K0 to K3) and CCalRaw
// (Raw Data: a note only). Each loads its values from the page and, after checking them, saves
// them back; a refused value keeps the user on the page.
#pragma once

#include "Spectro/Photometric/Method/PhotoDialogs.h"

#include <array>
#include <initializer_list>
#include <utility>

class CIntlEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace Photometric {

class CCurvePropPage;

class CCaliChildDlg : public CPhotoBaseDialog {
    Q_OBJECT
public:
    CCaliChildDlg(UINT templateId, CCurvePropPage* page);

    // Opens the dialog as a child window of the page.
    virtual BOOL CreateInPage();
    // Checks the values and copies them to the page; FALSE keeps the user on the page.
    virtual BOOL SaveToPage() = 0;
    virtual void LoadFromPage() = 0;

protected:
    // Enter and Esc belong to the sheet; the embedded dialog neither accepts nor closes.
    void keyPressEvent(QKeyEvent* event) override;
    void OnOK() override {}
    void OnCancel() override {}
    // A label with the dialog text of the control id, for the buddy.
    QLabel* label(UINT textId, int controlId, QWidget* buddy);
    void SetHelpIds(std::initializer_list<std::pair<int, DWORD>> ids);
    QComboBox* orderBox(int controlId);

    CCurvePropPage* m_pPage;
    bool m_bFilling = false;
};

class CCalMulti : public CCaliChildDlg {
    Q_OBJECT
public:
    explicit CCalMulti(CCurvePropPage* page);
    BOOL SaveToPage() override;
    void LoadFromPage() override;
    QString formulaText() const;

private:
    void ShowFormula();
    QRadioButton* m_absOfConc;
    QRadioButton* m_concOfAbs;
    QLabel* m_formula;
    QComboBox* m_order;
    QCheckBox* m_zero;
};

class CCalSingle : public CCaliChildDlg {
    Q_OBJECT
public:
    explicit CCalSingle(CCurvePropPage* page);
    BOOL SaveToPage() override;
    void LoadFromPage() override;
    CIntlEdit* concentrationEdit() const { return m_edit; }

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QLabel* m_label;
    CIntlEdit* m_edit;
    double m_dValue = 0.0;
};

class CCalKFac : public CCaliChildDlg {
    Q_OBJECT
public:
    explicit CCalKFac(CCurvePropPage* page);
    BOOL SaveToPage() override;
    void LoadFromPage() override;
    QString formulaText() const;
    CIntlEdit* edit(int k) const { return m_edits[size_t(k)]; }
    QComboBox* orderList() const { return m_order; }

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void ShowOrder();
    QComboBox* m_order;
    QLabel* m_formula;
    std::array<QLabel*, 4> m_labels{};
    std::array<CIntlEdit*, 4> m_edits{};
    std::array<double, 4> m_dK{};
};

class CCalRaw : public CCaliChildDlg {
    Q_OBJECT
public:
    explicit CCalRaw(CCurvePropPage* page);
    BOOL SaveToPage() override { return TRUE; }
    void LoadFromPage() override {}
};

// The formula text of a Multi Point curve (form 0 Abs = f(Conc), 1 Conc = f(Abs)) or a K-Factor
// curve of the order (0 to 2).
QString MultiPointFormula(int curveForm, int order);
QString KFactorFormula(int order);

} // namespace Photometric
