// CFormulaPropPage: the base of the method pages on which the user builds calculated columns of the
// sample table from a formula (the equations and the pass/fail criteria). It owns what they share:
// the column name, the equation with its Columns and Operators lists (double-click or Enter acts),
// Clear and Factors, the entries list with Add and Remove, the name and equation checks against the
// method and the sample table, the reference counting, the switch to raw data before the first
// column of a method without calibration data, and the question when the user leaves with a change
// not added. A page brings its own entries (through the hooks below), its extra inputs and layout.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace Photometric {

class CCalibrationData;
class CColumnNameEdit;
class CEquationsData;
class CFactorsData;
class CParameterChecking;
class CPassFailData;
class CWLData;
class FormulaReferenceTracker;

// The shared controls (their ids are the same on every such page but the equation's) and their
// labels; a control's text is its page template's text of the id.
enum : int {
    IDC_FORMULA_ADD = 1019,
    IDC_FORMULA_COLUMN_NAME = 1025,
    IDC_FORMULA_CLEAR = 1034,
    IDC_FORMULA_FACTORS = 5023,
    IDC_FORMULA_OPERATORS = 5033,
    IDC_FORMULA_COLUMNS = 5034,
    // The labels and the group have no ids of their own in the templates.
    IDC_FORMULA_COLUMNS_LABEL = 1270,
    IDC_FORMULA_OPERATORS_LABEL = 1279,
    IDC_FORMULA_EQUATION_LABEL = 1280,
    IDC_FORMULA_BUILD_GROUP = 1290,
    IDC_FORMULA_COLUMN_NAME_LABEL = 5055,
    IDC_FORMULA_ENTRIES_LABEL = 5056,
};

class CFormulaPropPage : public CMethodPropPage {
    Q_OBJECT
public:
    // The page's template, its equation edit's id and the caption of the entries list's column.
    CFormulaPropPage(UINT templateId, int equationId, UINT entriesCaption);
    ~CFormulaPropPage() override;

    // Set while the method is locked because readings exist.
    void SetLocked(int locked) { m_nLocked = locked; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    void OnAdd();
    // The selected entries are removed, the lower row first (the Remove button and Delete).
    void RemoveSelected();
    void OnEntriesDelete() override { RemoveSelected(); }
    void OnEntriesItemChanged() override { OnEntrySelected(); }
    // Enter in the list does what a double-click does: the entry into the inputs.
    void OnEntryDoubleClick(const QString&, int) override { OnEntrySelected(); }
    void OnEntrySelected();
    virtual void OnClear();
    void OnFactors();
    virtual void OnColumnDoubleClick() = 0;
    void OnOperatorDoubleClick();

    // The controls and the state, for the tests and the sheet.
    PhotoTbl::CEntriesListCtrl* entriesList() const { return m_list; }
    CColumnNameEdit* nameEdit() const { return m_editName; }
    QLineEdit* equationEdit() const { return m_editEquation; }
    QListWidget* columnList() const { return m_lbColumns; }
    QListWidget* operatorList() const { return m_lbOperators; }
    QPushButton* removeButton() const { return m_btnRemove; }
    const QString& formula() const { return m_strFormula; }
    bool hasUnaddedChanges() const { return m_bEdited; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- What a page brings ----
    // The page's live entry of the name (case aside), or null.
    virtual CMethodEntry* FindFormulaEntry(const QString& name) const = 0;
    // The text whose names an entry refers to (the reference tracker counts them), and the text of
    // the inputs likewise. Default for the inputs: the formula.
    virtual QString ReferencesOf(const CMethodEntry& entry) const = 0;
    virtual QString InputReferences() const { return m_strFormula; }
    // The new-entry flag of an entry, and its clearing once the user selected it.
    virtual int FreshOf(const CMethodEntry& entry) const = 0;
    virtual void ClearFresh(CMethodEntry& entry) = 0;
    // The page's list of entries (marked changed and modified when one goes).
    virtual CMethodParams* EntryList() const = 0;
    // The live entries' names, in order.
    virtual QStringList EntryNames() const = 0;
    // The names offered in the Columns list.
    virtual QStringList ColumnNames() const = 0;
    // The page's inputs from the entry, after the shared ones were taken.
    virtual void LoadEntry(CMethodEntry& entry) = 0;
    // The inputs of a new entry (a fresh start: the default name too) or emptied ones.
    virtual void ResetInputs() = 0;
    virtual void ClearInputs() = 0;
    // The page's checks of the equation, after the name checks of a new entry.
    virtual bool ValidateEquation() = 0;
    virtual void CreateEntry(const QString& name) = 0;
    virtual void SendToTable(const QString& name) = 0;
    virtual void UpdateEntry() = 0;
    // The message id of the history text of a removed entry.
    virtual UINT DeletedText() const = 0;
    // The text an Operators item puts into the equation (empty: nothing).
    virtual QString OperatorInsertion(const QString& item) const { return item; }
    // The method's switch to raw data (the sheet's; the tables get the wavelengths after it).
    virtual void SwitchToRawData();
    // The controls that follow the inputs (after an entry was loaded into them).
    virtual void UpdateControls() {}

    // ---- Shared help ----
    // A page's own input and its label (by id).
    struct LabelledInput {
        int labelId;
        QWidget* control;
    };
    // Lays the page out: the three inputs on top (the first and the second beside each other, the
    // third under the second with Factors beside it); the equation with Clear; the Columns and
    // Operators lists that build it, Add below them; the entries at the bottom with Remove beside
    // them. The keys follow the same order.
    void LayOutControls(const LabelledInput& first, const LabelledInput& second, const LabelledInput& third);
    // The text of a control of the page's template.
    QString ControlText(int controlId) const;
    // Takes the name, the equation (at most maxEquation characters) and the two lists' selections.
    void TakeFormulaInputs(TevUtil::CDataExchange* pDX, int maxEquation);
    // Saving: a text longer than maxChars shows the exchange's message and fails it.
    static void TakeLimited(TevUtil::CDataExchange* pDX, int controlId, const QString& text, int maxChars);
    // Shows the name, the equation and the two lists' selections; the caret stays where it is.
    void ShowFormulaInputs();
    void FillList();
    void FillColumnList();
    // The wavelengths, factors, the calibration and concentration columns (not for raw data).
    QStringList MethodColumnNames() const;
    void ClearSelection();
    void InsertIntoEquation(const QString& text);
    // The first "<prefix>_n" (n from 1 to 9999) that names no table column; empty when none is free.
    QString MakeDefaultName(UINT prefixId);
    // The message (OK), then the focus to the control.
    void Refuse(UINT messageId, int controlId);
    bool ChangesLockedByGlp() const;
    // Before a first column: a method without calibration data in either table becomes raw data.
    void PrepareCalibration();
    // A new entry's name: not empty, the naming rules, no table column, the sample table's rules.
    bool ValidateNewName();
    // The sample table's check of m_strFormula (when asked and there is a table; its parsed form
    // replaces it) and the circle check of the inputs' references; the focus on the equation when
    // refused.
    bool CheckFormula(bool askTable = true);
    FormulaReferenceTracker Tracker() const;
    // The history text recorded on the entry and in the method.
    void RecordChange(CMethodParams& entry, const QString& text);

    // The shared inputs.
    QString m_strName;
    QString m_strEquation;
    QString m_strSelectedColumn;
    QString m_strSelectedOperator;
    QString m_strFormula;
    int m_nShown = 1;
    int m_nReadOnly = 0;
    int m_nFresh = 1;
    QString m_strSelected; // the entry the inputs belong to; empty for a new one
    bool m_bEdited = false;
    QString m_strError;       // the last equation error
    bool m_bClearing = false; // the page itself clears the list's selection
    bool m_bFilling = false;  // the page itself writes into the controls
    bool m_bReload = true;
    int m_nLocked = 0;
    // Whether selecting no entry resets the inputs only while an entry was being edited.
    bool m_bResetOnlyWhileEditing = false;

    // The method's lists.
    CWLData* m_pWLData = nullptr;
    CFactorsData* m_pFactors = nullptr;
    CCalibrationData* m_pCalibration = nullptr;
    CEquationsData* m_pEquations = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;
    CPassFailData* m_pPassFail = nullptr;

    const UINT m_nTemplateId;
    const int m_nEquationId;
    CColumnNameEdit* m_editName;
    QPushButton* m_btnFactors;
    QLineEdit* m_editEquation;
    QPushButton* m_btnClear;
    QListWidget* m_lbColumns;
    QListWidget* m_lbOperators;
    QWidget* m_operatorsLabel = nullptr;
    PhotoTbl::CEntriesListCtrl* m_list;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;

private:
    void OnNameFocus();
    void OnNameChange();
};

// The list's selected item's text (empty without a selection).
QString SelectedItemText(const QListWidget* list);
// The item a double-click or Enter names: the list's current one.
QString CurrentItemText(const QListWidget* list);

} // namespace Photometric
