// CCurvePropPage "Calibration": the method sheet's page on which the user chooses the calibration
// type, the formula that combines up to three wavelength columns into the column that feeds the
// calibration curve, that column's name and the concentration unit. A child dialog inside the page
// (CaliChildDlg.h) carries the type's own parameters.
//
// The page edits the method's calibration settings (CCalibrationData), keeps the use counts of the
// wavelength entries its formula uses, adds and removes the calculated column in the standards,
// sample and SEP tables and hands the settings to the tables. The document calls it to push the
// calibration into the tables when a file is opened or a table is rebuilt.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace Photometric {

class CCaliChildDlg;
class CCalibrationData;
class CColumnNameEdit;
class CParameterChecking;
class CWLData;

class CCurvePropPage : public CMethodPropPage {
    Q_OBJECT
public:
    // Formula kinds (the list's item data).
    enum Formula : int {
        NoFormula = -1,
        FixedWavelength = 0,
        Ratio = 1,
        Difference = 2,
        ThreeWavelength = 5
    };

    CCurvePropPage();
    ~CCurvePropPage() override;

    // The method's calibration settings, wavelength list and column-name registry (the sheet's,
    // whenever it has a new method).
    void SetContext(CCalibrationData* record, CWLData* wavelengths, CParameterChecking* columnNames);
    // Locked while the tables that the method's calibration type reads hold readings; without a
    // sheet or for another type, the default.
    void UpdateLockState(BOOL defaultValue);
    // An older file's settings become the method's and go into the standards and sample tables.
    void SetCalibration(const CCalibrationData& settings, QWidget* parent);
    // The method becomes raw data; the history line only with a parent.
    void SetRawData(QWidget* parent);
    // The document's calls: the calculated column and the settings into the tables.
    void ApplyColumnName();
    BOOL CommitColumnName(BOOL notify);
    void ApplyToStandardTable();
    void ApplyToSampleTable();
    void ApplyCalibration();
    // The effective column name against the naming rules and the tables (its message and the
    // focus on the column-name edit when refused).
    using CMethodPropPage::ValidateColumnName;
    BOOL ValidateColumnName();
    // The record's item name, else "Result".
    QString DefaultColumnName() const;
    // Checks the page and its child and writes them into the record and the tables; ask: a missing
    // wavelength asks whether to discard the settings (else it is refused).
    BOOL CommitPage(BOOL ask);

    void LoadFromRecord();
    void SaveToRecord();

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    // For the child dialogs and the tests.
    bool IsLocked() const { return m_bLocked; }
    bool IsEditable() const { return m_bEditable; }
    int CalibrationType() const { return m_nType; }
    int FormulaKind() const { return m_nFormulaKind; }
    const QString& EffectiveColumnName() const { return m_strColumnName; }
    const QString& Expression() const { return m_strExpression; }
    const QStringList& AvailableNames() const { return m_available; }
    void SetModifiedFlag() { m_bModified = true; }
    CCaliChildDlg* child(int type) const { return m_children[size_t(type)]; }
    QComboBox* typeBox() const { return m_cbType; }
    QComboBox* formulaBox() const { return m_cbFormula; }
    QComboBox* wavelengthBox(int n) const { return m_cbWL[size_t(n)]; }
    CColumnNameEdit* nameEdit() const { return m_editName; }
    QLineEdit* unitEdit() const { return m_editUnit; }

    // Values the child dialogs edit.
    int m_nCurveForm = 0;
    int m_nZeroInterception = 0;
    int m_nOrder = 0;
    std::array<double, 4> m_dK{0.0, 1.0, 0.0, 0.0};
    double m_dEstimatedSolution = 1.0;
    double m_dConcentration = 1.0;

protected:
    BOOL OnInitDialog() override;
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;

private:
    void CreateChildren();
    void ShowChildOfType();
    void FillFormulaList();
    void FillWavelengthLists();
    void ShowValues();
    void TakeWavelengths();
    void EnableControls();
    void OnTypeChange();
    void OnFormulaChange();
    bool UsedByOtherColumns() const;
    void ShowColumnInUse(UINT whatId);
    bool MissingWavelength(int& list) const;
    bool TakeColumnNameEdit();
    void ChangeUseCount(const QString& name, int step);
    void AddHistoryLine();
    void SendSepColumn();
    int UsableNameCount();
    void SelectFormulaOfKind();

    CCalibrationData* m_pRecord = nullptr;
    CWLData* m_pWLData = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;

    int m_nType = -1;
    int m_nFormulaIndex = 0;
    int m_nFormulaKind = FixedWavelength;
    std::array<QString, 3> m_strWL;
    QString m_strColumnName; // the effective one
    QString m_strUnit;
    QString m_strExpression;
    QStringList m_names;     // the names the formula uses
    QStringList m_available; // the names WL1 to WL3 offer

    bool m_bLocked = false;
    bool m_bEditable = true;
    bool m_bNew = true;
    bool m_bModified = false;
    bool m_bUnitChanged = false;
    int m_nChanged = 0;
    bool m_bFilling = false; // the page itself writes into the controls

    QComboBox* m_cbType;
    QComboBox* m_cbFormula;
    std::array<QComboBox*, 3> m_cbWL;
    CColumnNameEdit* m_editName;
    QLineEdit* m_editUnit;
    QFrame* m_frame;
    std::array<CCaliChildDlg*, 4> m_children{}; // by type; the page's children
};

} // namespace Photometric
