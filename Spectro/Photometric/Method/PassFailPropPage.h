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

#include "Spectro/Photometric/Method/FormulaPropPage.h"
#include "Spectro/Photometric/Method/PassFailData.h"

namespace Photometric {

class CPassFailPropPage : public CFormulaPropPage {
    Q_OBJECT
public:
    CPassFailPropPage();
    ~CPassFailPropPage() override;

    // The method's lists (the sheet's, whenever it has a new method).
    void SetMethodData(CPassFailData* passFail, CWLData* wavelengths, CFactorsData* factors,
                       CCalibrationData* calibration, CEquationsData* equations,
                       CParameterChecking* columnNames);

    void OnColumnDoubleClick() override;

    QLineEdit* passedEdit() const { return m_editPassed; }
    QLineEdit* failedEdit() const { return m_editFailed; }
    const CPfArray& referencedColumns() const { return m_referenced; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;

    CMethodEntry* FindFormulaEntry(const QString& name) const override { return FindEntry(name); }
    QString ReferencesOf(const CMethodEntry& entry) const override;
    int FreshOf(const CMethodEntry& entry) const override;
    void ClearFresh(CMethodEntry& entry) override;
    CMethodParams* EntryList() const override { return m_pPassFail; }
    QStringList EntryNames() const override;
    QStringList ColumnNames() const override;
    void LoadEntry(CMethodEntry& entry) override;
    void ResetInputs() override;
    void ClearInputs() override;
    bool ValidateEquation() override;
    void CreateEntry(const QString& name) override;
    void SendToTable(const QString& name) override;
    void UpdateEntry() override;
    UINT DeletedText() const override;

private:
    CPFIndividualData* FindEntry(const QString& name) const;
    // The texts' defaults and the inputs every start empties.
    void ClearCommonInputs();

    QString m_strPassed;
    QString m_strFailed;
    CPfArray m_referenced; // the columns inserted into the equation being built

    QLineEdit* m_editPassed;
    QLineEdit* m_editFailed;
};

} // namespace Photometric
