// CWLPropPage "Wavelengths": the first page of the photometric method sheet. It edits the method's
// wavelength list: points and ranges, each a wavelength column of the tables. The user picks point
// or range, types the wavelengths, keeps the column name the page forms ("WL500.0",
// "WL600.0_400.0") or types one, and adds the entry; the page checks the name against the naming
// rules, the tables and the method, pushes new columns into the standard, SEP and sample tables
// and removes the columns of deleted entries. Its method text is the "Wavelengths" section.
//
// Wavelengths are taken with one decimal (halves away from zero) within the instrument's range,
// and stored with two; a range is stored from its larger to its smaller wavelength. A deleted
// entry stays in the list, named "//##" and its name, until the method is stored and read again.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

class CIntlEdit;
class QComboBox;
class QLabel;
class QPushButton;

namespace Photometric {

class CColumnNameEdit;
class CParameterChecking;

class CWLPropPage : public CMethodPropPage {
    Q_OBJECT
public:
    CWLPropPage();
    ~CWLPropPage() override;

    // The method's wavelength list and column names (the sheet's, whenever it has a new method).
    void AttachData(CWLData* wavelengths, CParameterChecking* columnNames);
    // The list is shown afresh the next time the page becomes active.
    void ReloadControls() { m_bReload = true; }
    void SetWavelengthLimits(double minimum, double maximum);
    // samples 0: the standards' lock, else the samples'; either disables the page's controls.
    void SetLockState(int locked, int samples);
    void SetCommonSetting(int value) { m_nCommonSetting = value; }
    bool IsLocked() const { return m_nStandardsLock || m_nSamplesLock; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    int OnWizardNext() override;

    void OnAdd();
    // The selected entries are deleted (the Remove button and the list's Delete key).
    void OnRemove();
    void OnEntriesDelete() override { OnRemove(); }
    void OnEntriesItemChanged() override { OnEntrySelected(); }
    void OnEntrySelected();

    // An entry an older file brings: checked and created as an added one, and pushed into the
    // three tables without asking them for their columns. FALSE when the name is refused.
    BOOL ImportEntry(const QString& name, int kind, double wavelength, double end, int rangeType);
    // The acquisition modes and every entry that a table lacks into the tables: the standard and
    // SEP tables for calibration types 0 and 1, the sample table always.
    void ApplyToTables();

    // Entries whose names are not marked deleted; those of them that are points.
    int CountVisibleEntries() const;
    int CountFixedWavelengths() const;
    // The wavelength of the n-th point (0.0 when there is none).
    double GetFixedWavelength(int n) const;
    // Start and end of the entry with the name (case aside); nothing when there is none.
    void GetWavelengthsOf(const QString& name, double& start, double& end) const;
    QString GetLastEntryName() const;

    // The controls, for the tests and the sheet.
    PhotoTbl::CEntriesListCtrl* entriesList() const { return m_list; }
    CIntlEdit* startEdit() const { return m_editStart; }
    CIntlEdit* endEdit() const { return m_editEnd; }
    CColumnNameEdit* nameEdit() const { return m_editName; }
    QComboBox* typeBox() const { return m_cbType; }
    QComboBox* rangeBox() const { return m_cbRange; }
    bool hasUnaddedChanges() const { return m_bUnadded; }

    // Two decimals as the entry keeps them: "%5.2f" read back, then halves up to 0.01.
    static double StoredWavelength(double value);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ValidateNewEntry();
    void CreateEntry();
    void PushEntry(const CWLIndividualData& entry, bool standardAndSep, bool sample);
    void ResetInputs();
    void FillList();
    void UpdateColumnName();
    void ApplyKindLayout();
    void EnableControls();
    void OnTypeChange();
    void OnRangeChange();
    void OnWavelengthEdited();
    void ShowColumnNameRefusal(HRESULT code);
    QString RangeTextOf(int rangeType) const;
    CWLIndividualData* FindEntry(const QString& name) const;

    // The inputs.
    QString m_strName;
    QString m_strTypeText;
    int m_nKind = 0; // 0 point, 1 range
    double m_dWavelength = 800.0;
    double m_dWavelengthEnd = 400.0;
    QString m_strRangeText;
    int m_nRangeType = 0;
    int m_nShown = 1;
    int m_nReadOnly = 0;

    double m_dMinimum = 190.0; // the instrument's range, nm
    double m_dMaximum = 900.0;
    int m_nStandardsLock = 0;
    int m_nSamplesLock = 0;
    int m_nCommonSetting = 0;
    int m_bNewEntry = 1;     // 0 while an existing entry is shown
    bool m_bUnadded = false; // typed input not yet added
    bool m_bReload = true;
    bool m_bFilling = false; // the page itself writes into the controls
    // Whether a name was typed since the last reset; one for every instance of the page.
    static bool s_bNameTyped;
    QString m_strSelected;

    CWLData* m_pWLData = nullptr;
    CParameterChecking* m_pColumnNames = nullptr;

    CColumnNameEdit* m_editName;
    CIntlEdit* m_editStart;
    CIntlEdit* m_editEnd;
    QComboBox* m_cbType;
    QComboBox* m_cbRange;
    QLabel* m_startLabel;
    QLabel* m_endLabel;
    QLabel* m_rangeLabel;
    PhotoTbl::CEntriesListCtrl* m_list;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
};

} // namespace Photometric
