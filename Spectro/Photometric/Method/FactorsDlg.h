// CFactorsDlg "Factor": the dialog in which the user edits the factors of the photometric method,
// named numbers that become factor columns of the sample table and that formulas may name. The
// method sheet keeps one for its life and hands it the method and the tables; it opens from the
// pass/fail page (and the equations page). Every Add and Remove acts at once on the method and the
// sample table; closing undoes nothing.
#pragma once

#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

class CIntlEdit;
class QCheckBox;
class QLabel;
class QPushButton;

namespace Photometric {

class CColumnNameEdit;
class CMethodsData;
class CParameterChecking;
class CPhotoMethodSht;
class CStandardGrid;
class CUnknownGrid;

class CFactorsDlg : public CPhotoBaseDialog, public PhotoTbl::CListViewTasks {
    Q_OBJECT
public:
    // A photometric method sheet as the parent answers for the tables' column names.
    explicit CFactorsDlg(QWidget* parent = nullptr);
    ~CFactorsDlg() override;

    void SetTables(CStandardGrid* standard, CUnknownGrid* sample);
    // The method's factors, column names and history (the sheet's, whenever it has a new method).
    void SetMethodData(CMethodsData* method);
    // The sheet's lock flag, kept with its mode flags.
    void SetLocked(int locked) { m_nLocked = locked; }
    int IsLocked() const { return m_nLocked; }

    void OnAdd();
    // The selected entries are removed, the lower row first (the Remove button and Delete).
    void RemoveSelected();
    void OnEntriesDelete() override { RemoveSelected(); }
    // Enter in the list does what a double-click does: the entry into the inputs.
    void OnEntryDoubleClick(const QString&, int) override { OnEntrySelected(); }
    void OnEntrySelected();

    // "FACTOR_n": the first n from 1 to 9999 whose name no table column has; empty without the
    // sheet or when all are taken.
    QString MakeDefaultName() const;

    // The controls, for the tests and the sheet.
    PhotoTbl::CEntriesListCtrl* entriesList() const { return m_list; }
    CColumnNameEdit* nameEdit() const { return m_editName; }
    CIntlEdit* valueEdit() const { return m_editValue; }
    QPushButton* removeButton() const { return m_btnRemove; }
    QPushButton* closeButton() const { return m_btnClose; }

    void setVisible(bool visible) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What every opening does: the list from the method, the inputs for a new factor.
    void Open();
    void FillList();
    void ResetInputs();
    void EnableValue(bool enable);
    bool ValidateNewEntry();
    void CreateEntry(const QString& name);
    void UpdateEntry();
    void RefuseName(UINT messageId);
    CFAIndividualData* FindEntry(const QString& name) const;

    // The inputs.
    QString m_strName;
    double m_dValue = 1.0;
    int m_nShown = 1;
    int m_nReadOnly = 0;
    int m_nFresh = 1;
    bool m_bEdited = false;
    QString m_strSelected; // the factor the inputs belong to; empty for a new one
    int m_nLocked = 0;
    bool m_bFilling = false; // the dialog itself changes the list or the controls

    CPhotoMethodSht* m_pSheet = nullptr;
    CMethodsData* m_pMethod = nullptr;
    CFactorsData* m_pFactors = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;
    CStandardGrid* m_pStandardGrid = nullptr; // kept; the dialog works with the sample table
    CUnknownGrid* m_pSampleGrid = nullptr;

    CColumnNameEdit* m_editName;
    QLabel* m_valueLabel;
    CIntlEdit* m_editValue;
    QCheckBox* m_checkBatch;
    PhotoTbl::CEntriesListCtrl* m_list;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
    QPushButton* m_btnClose;
};

} // namespace Photometric
