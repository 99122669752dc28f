// CTransfmPropPage "Transforms": the second page of the data manipulation sheet. It edits the
// transform columns of the sample table: the user names a column (the page proposes TRANSFORM_n),
// picks a wavelength column as its source and a conversion from the operators the instrument's
// photometric mode allows, and adds it; the page builds the equation (abs(WL1)), has the table
// check it, creates the column and counts the reference to the source wavelength, which can then
// not be removed on the method sheet until the transform is gone. Selecting an entry shows it for
// a change; under GLP, columns of a table with readings are not changed or removed.
#pragma once

#include "Spectro/Photometric/Method/ManipulationPropPage.h"
#include "Spectro/Photometric/Method/TransformData.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CColumnNameEdit;
class CParameterChecking;
class CWLData;
class CWLIndividualData;

class CTransfmPropPage : public CManipulationPropPage {
    Q_OBJECT
public:
    CTransfmPropPage();
    ~CTransfmPropPage() override;

    // The transforms, the settings' column names and the method's wavelengths (the sheet's, after
    // every refresh).
    void SetData(CTransformData* transforms, CParameterChecking* columnNames, CWLData* wavelengths);
    void SetInstrument(Spectrum::CInstrument* instrument) { m_pInstrument = instrument; }

    BOOL OnSetActive() override;

    void OnAdd();
    // The selected entries are removed (the Remove button and the list's Delete key).
    void RemoveSelected();
    void OnEntriesDelete() override { RemoveSelected(); }
    void OnEntriesItemChanged() override { OnEntrySelected(); }
    void OnEntrySelected() override;

    // The controls and the state, for the tests and the sheet.
    PhotoTbl::CEntriesListCtrl* entriesList() const { return m_list; }
    CColumnNameEdit* nameEdit() const { return m_editName; }
    QComboBox* sourceBox() const { return m_cbSource; }
    QComboBox* operatorBox() const { return m_cbOperator; }
    QLineEdit* equationEdit() const { return m_editEquation; }
    QPushButton* removeButton() const { return m_btnRemove; }
    const QString& formula() const { return m_strFormula; }
    const QString& equation() const { return m_strEquation; }
    const QString& errorText() const { return m_strError; }

    // The formula "(f(source))" of an operator's calculator function (chosen by the operator
    // text's first character: 1/Y inv, Log10 log10, T%->Abs abs, Abs->T% trans, KM km); empty
    // for an unknown operator or no source.
    static QString FormulaOf(const QString& operatorText, const QString& source);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillOperatorList();
    void FillSourceList();
    void FillList();
    void ResetInputs();
    void StartNewEntry();
    void OnNameChange();
    void ClearSelection();
    void EnableEditing(bool editable);
    QString MakeDefaultName();
    bool BuildEquation();
    bool ValidateEquation();
    bool ValidateNewEntry();
    void CreateEntry(const QString& name);
    void SendToTable(const QString& name);
    void UpdateEntry();
    void ChangeReference(const QString& source, int step);
    bool ChangesLockedByGlp() const;
    CTransfmIndividualData* FindEntry(const QString& name) const;

    // The inputs.
    QString m_strName;
    QString m_strSource;
    QString m_strOperator;
    QString m_strEquation;
    QString m_strFormula;
    int m_nShown = 1;
    int m_nReadOnly = 0;
    int m_nFresh = 1;
    QString m_strSelected;    // the entry the inputs belong to; empty for a new column
    QString m_strError;       // the last equation error
    bool m_bClearing = false; // the page itself clears the list's selection
    bool m_bFilling = false;  // the page itself writes into the controls
    bool m_bReload = true;

    CTransformData* m_pTransforms = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;
    CWLData* m_pWLData = nullptr;
    Spectrum::CInstrument* m_pInstrument = nullptr;

    CColumnNameEdit* m_editName;
    QComboBox* m_cbSource;
    QComboBox* m_cbOperator;
    QLineEdit* m_editEquation;
    PhotoTbl::CEntriesListCtrl* m_list;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
};

} // namespace Photometric
