// The pages of the data manipulation sheet that add calculated columns to the sample table from a
// wavelength column of the method (arithmetic, transforms): the user names a column (the page
// proposes PREFIX_n), picks the source and an operator (and what the kind adds), and adds it; the
// page builds the equation, has it checked, creates the column and counts the reference to the
// source wavelength, which can then not be removed on the method sheet until the column is gone.
// Selecting an entry shows it for a change; under GLP, columns of a table with readings are not
// changed or removed. What differs between the kinds (texts, help ids, the table's column kind,
// the equation's form, the kind's own fields) is the kind's: a ManipColumnKind and the overrides.
#pragma once

#include "Spectro/Photometric/Method/ManipEntryList.h"
#include "Spectro/Photometric/Method/ManipulationPropPage.h"

#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace Photometric {

class CColumnNameEdit;
class CParameterChecking;
class CWLData;

// The table's column of a kind: its creation member (name, shown, description, change, addition).
using AddColumnMember = SCODE (CUnknownGrid::*)(const QString&, BOOL, const QString&, const QString&,
                                                const QString&);

struct ManipColumnKind {
    UINT templateId;
    UINT defaultPrefix;          // the proposed names' text ("TRANSFORM")
    const char* defaultOperator; // selected on a reset ("": none)
    int sourceLabel;             // the control ids of the source's and the entries' labels
    int entriesLabel;
    AddColumnMember addColumn;
    std::vector<ControlHelp> help;
    std::vector<int> editing; // the controls (labels too) that an existing entry's editing enables
    bool selectedEditable;    // a selected entry can be changed (else only removed)
};

class CManipColumnPage : public CManipulationPropPage {
    Q_OBJECT
public:
    // The table's operation code for the calculated columns these pages add.
    static constexpr SHORT kColumnOperation = 6;

    explicit CManipColumnPage(ManipColumnKind kind);
    ~CManipColumnPage() override;

    // The kind's list, the settings' column names and the method's wavelengths (the sheet's, after
    // every refresh).
    void SetData(CManipKind* list, CParameterChecking* columnNames, CWLData* wavelengths);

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

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The operators the kind offers now.
    virtual void FillOperatorList() = 0;
    // The bracketed equation of the inputs; empty while one is missing.
    virtual QString BuildFormula() const = 0;
    // The kind's own inputs: back to their defaults, exchanged with the controls, taken from and
    // given to an entry. Default: none.
    virtual void ResetKindInputs() {}
    virtual void ExchangeKindInputs(TevUtil::CDataExchange* pDX);
    virtual void LoadKindInputs(const CManipColumnEntry& entry);
    virtual void StoreKindInputs(CManipColumnEntry& entry) const;
    // The column's parameters to the table.
    virtual void SendParams(const CManipColumnEntry& entry) = 0;
    // Whether the page can add columns now. Default: always.
    virtual bool CanAdd() const { return true; }
    // Whether the table checks (and normalises) the equation. Default: it does.
    virtual bool TableChecksEquation() const { return true; }
    // Whether the table can take the column now. Default: always.
    virtual bool HasColumnData() const { return true; }
    // The kind's further table columns of an entry being removed. Default: none.
    virtual void DeleteKindColumns(const CManipColumnEntry&) {}

    // A row of the inputs' grid between the source and the operators, for the kind's own input (and
    // a button beside it).
    void AddKindRow(UINT labelText, int labelId, QWidget* input, QWidget* button = nullptr);
    // The first name of format (base and a number from 1) that is neither a table column nor an
    // entry's; empty without a table.
    QString FreeColumnName(const QString& format, const QString& base) const;
    void MarkPending() { m_bPending = true; }
    void UpdateInputs() { UpdateData(FALSE); }
    // Focus entering the control clears the list's selection; a change marks the input pending.
    void WatchInput(QWidget* input);
    QLabel* MakeLabel(UINT text, int id, QWidget* buddy);
    // The four operators "+", "-", "*", "/" as the operator list.
    void FillFourOperators();
    QComboBox* operatorCombo() const { return m_cbOperator; }
    const QString& source() const { return m_strSource; }
    const QString& operatorText() const { return m_strOperator; }

    bool m_bFilling = false; // the page itself writes into the controls

private:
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
    void TakeInputs(CManipColumnEntry& entry) const;
    CManipColumnEntry* FindEntry(const QString& name) const;

    ManipColumnKind m_kind;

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
    bool m_bReload = true;

    CManipKind* m_pList = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;
    CWLData* m_pWLData = nullptr;

    CColumnNameEdit* m_editName;
    QComboBox* m_cbSource;
    QComboBox* m_cbOperator;
    QLineEdit* m_editEquation;
    QGridLayout* m_inputs;
    PhotoTbl::CEntriesListCtrl* m_list;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
};

} // namespace Photometric
