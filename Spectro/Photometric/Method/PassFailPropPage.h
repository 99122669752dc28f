// CPassFailPropPage "Pass/Fail": a page of the photometric method sheet. It edits the method's
// pass/fail criteria: named logical equations over the sample table's columns (wavelengths,
// factors, the concentration, equations and other criteria), each with the text the table shows
// when the equation holds and when it does not. The user builds the equation from the column and
// operator lists (double-click or Enter inserts at the caret), the sample table checks it, and the
// page creates the pass/fail column and counts the formula's references, so that a column in use
// cannot be removed. "&Factors..." opens the sheet's factors dialog. Every Add and Remove acts at
// once on the method and the sample table; under GLP, criteria of a locked method stay as they are.
// Its method text is the "Pass Fail" section.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"
#include "Spectro/Photometric/Method/PassFailData.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace Photometric {

class CCalibrationData;
class CColumnNameEdit;
class CEquationsData;
class CFactorsData;
class CParameterChecking;
class CWLData;
class FormulaReferenceTracker;

class CPassFailPropPage : public CMethodPropPage {
    Q_OBJECT
public:
    CPassFailPropPage();
    ~CPassFailPropPage() override;

    // The method's lists (the sheet's, whenever it has a new method).
    void SetMethodData(CPassFailData* passFail, CWLData* wavelengths, CFactorsData* factors,
                       CCalibrationData* calibration, CEquationsData* equations,
                       CParameterChecking* columnNames);
    // Set while the method is locked because readings exist.
    void SetLocked(int locked) { m_nLocked = locked; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    void OnAdd();
    // The selected criteria are removed, the lower row first (the Remove button and Delete).
    void RemoveSelected();
    void OnEntriesDelete() override { RemoveSelected(); }
    void OnEntriesItemChanged() override { OnEntrySelected(); }
    // Enter in the list does what a double-click does: the entry into the inputs.
    void OnEntryDoubleClick(const QString&, int) override { OnEntrySelected(); }
    void OnEntrySelected();
    void OnClear();
    void OnFactors();
    void OnColumnDoubleClick();
    void OnOperatorDoubleClick();

    // The controls and the state, for the tests and the sheet.
    PhotoTbl::CEntriesListCtrl* entriesList() const { return m_list; }
    CColumnNameEdit* nameEdit() const { return m_editName; }
    QLineEdit* passedEdit() const { return m_editPassed; }
    QLineEdit* failedEdit() const { return m_editFailed; }
    QLineEdit* equationEdit() const { return m_editEquation; }
    QListWidget* columnList() const { return m_lbColumns; }
    QListWidget* operatorList() const { return m_lbOperators; }
    QPushButton* removeButton() const { return m_btnRemove; }
    const QString& formula() const { return m_strFormula; }
    const CPfArray& referencedColumns() const { return m_referenced; }
    bool hasUnaddedChanges() const { return m_bEdited; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void FillColumnList();
    void ResetInputs();
    void ClearInputs();
    void ClearSelection();
    void OnNameFocus();
    void OnNameChange();
    QString MakeDefaultName();
    void InsertIntoEquation(const QString& text);
    void PrepareCalibration();
    bool ValidateNewEntry();
    bool ValidateEquation();
    void CreateEntry(const QString& name);
    void SendToTable(const QString& name);
    void UpdateEntry();
    bool ChangesLockedByGlp() const;
    // The message (OK), then the focus to the control.
    void Refuse(UINT messageId, int controlId);
    FormulaReferenceTracker Tracker() const;
    CPFIndividualData* FindEntry(const QString& name) const;

    // The inputs.
    QString m_strName;
    QString m_strPassed;
    QString m_strFailed;
    QString m_strEquation;
    QString m_strSelectedColumn;
    QString m_strSelectedOperator;
    QString m_strFormula;
    CPfArray m_referenced; // the columns inserted into the equation being built
    int m_nShown = 1;
    int m_nReadOnly = 0;
    int m_nFresh = 1;
    QString m_strSelected; // the criterion the inputs belong to; empty for a new one
    bool m_bEdited = false;
    QString m_strError;       // the last equation error
    bool m_bClearing = false; // the page itself clears the list's selection
    bool m_bFilling = false;  // the page itself writes into the controls
    bool m_bReload = true;
    int m_nLocked = 0;

    CPassFailData* m_pPassFail = nullptr;
    CWLData* m_pWLData = nullptr;
    CFactorsData* m_pFactors = nullptr;
    CCalibrationData* m_pCalibration = nullptr;
    CEquationsData* m_pEquations = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;

    CColumnNameEdit* m_editName;
    QLineEdit* m_editPassed;
    QLineEdit* m_editFailed;
    QPushButton* m_btnFactors;
    QLineEdit* m_editEquation;
    QPushButton* m_btnClear;
    QListWidget* m_lbColumns;
    QListWidget* m_lbOperators;
    PhotoTbl::CEntriesListCtrl* m_list;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
};

} // namespace Photometric
