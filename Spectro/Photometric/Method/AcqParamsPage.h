// The measurement-parameter pages of the method sheet: CAcqParamsPPG "Measurement
// Parameters(Standard)" for the standards table and CAcqParamsPpgUnk "Measurement
// Parameters(Sample)" for the sample table. Each edits one CMeasurementData of the method: who
// acquires the data (typed by the user or read by the instrument), the repetitions of each sample,
// the prompt before a repeat, a delay before a sample is read, and a repeat mode (automatic scan,
// timed repeat or none) whose child dialog (AcqChildDlg.h) the page shows. Each page writes its
// method-text rows and one method-history line when its changes are applied.
//
// A locked page (its table holds readings) shows its values but applies nothing.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CAcqAutoScan;
class CAcqRepeat;
class CMeasurementData;
class CMethodParams;
class CWLData;

class CAcqParamsPPG : public CMethodPropPage {
    Q_OBJECT
public:
    enum RepeatMode : int { AutoScan = 0, TimedRepeat = 1, NoRepeat = 2 };
    enum Acquisition : int { UserEntry = 0, Instrument = 1 };

    CAcqParamsPPG();
    ~CAcqParamsPPG() override;

    virtual void AddHistoryEntry(CPropertySheet* sheet, BOOL created);
    // A value the sheet gives every page; these pages keep it only.
    virtual void SetSheetFlag(int value) { m_nSheetFlag = value; }
    // The page's record, the method's wavelength list and a record the page neither reads nor writes.
    virtual void SetRecords(CMeasurementData* record, CWLData* wavelengths, CMethodParams* third);
    // Taken when side is the page's (0 standards, 1 samples).
    virtual void SetLocked(int locked, int side);
    virtual void SetInstrument(Spectrum::CInstrument* instrument);
    virtual void ShowRepeatChild();
    virtual void EnableDelayControls(BOOL on);
    virtual void EnableRepeatControls(BOOL on);
    // The scan range against the method's wavelengths (asks when some lie outside).
    virtual BOOL CheckAutoScanCoverage();
    // The work of leaving the page: checks, and applies the changes; FALSE keeps the page.
    virtual BOOL ValidateAndApply();
    virtual void RefreshControls();
    virtual void EnableAllControls(BOOL on);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    int Side() const { return m_nSide; }
    bool IsLocked() const { return m_bLocked; }
    void SetModifiedFlag() { m_bModified = true; }
    Spectrum::CInstrument* instrument() const { return m_pInstrument; }
    CAcqAutoScan* autoScan() const { return m_autoScan; }
    CAcqRepeat* repeat() const { return m_repeat; }
    // The page's values.
    int m_bDelay = 0;
    int m_nDelayUnit = 0; // 0 seconds, 1 minutes, 2 hours
    int m_nDelayTime = 0;
    int m_nRepeatMode = NoRepeat;
    int m_nRepetitions = 1;
    int m_bPrompt = 0;
    int m_nAcquisition = Instrument;
    double m_dScanEnd = 400.0;
    double m_dScanStart = 800.0;
    int m_nScanSpeed = -1;
    QStringList m_scanSpeeds;
    int m_nRepeatUnit = 0;
    int m_nRepeatTime = 1;

protected:
    CAcqParamsPPG(UINT templateId, int side);

    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;

    // The side's acquisition mode in the method's common settings.
    int SideAcquisition() const;
    void SetSideAcquisition(int mode);
    void LoadFromRecord();
    void StoreToRecord();
    void ShowValues();
    void PostWizardButtons();
    void SetDataAcquireMode(BOOL fromInstrument);
    void OnAcquisitionClicked(int mode);
    void OnRepeatModeClicked(int mode);
    // The method-text rows of the page's values from the first row.
    void FillRows(CPropPageSafeArray& table);

    int m_nSide;
    bool m_bLocked = false;
    bool m_bModified = false;
    bool m_bFirstApply = true;
    int m_nSheetFlag = 0;
    bool m_bFilling = false;

    CMeasurementData* m_pRecord = nullptr;
    CWLData* m_pWLData = nullptr;
    CMethodParams* m_pThird = nullptr;
    Spectrum::CInstrument* m_pInstrument = nullptr;

    QButtonGroup* m_acquisition;
    QButtonGroup* m_repeatModes;
    QLineEdit* m_editRepetitions;
    QCheckBox* m_chkPrompt;
    QCheckBox* m_chkDelay;
    QLineEdit* m_editDelay;
    QComboBox* m_cbDelayUnit;
    QLabel* m_picture;
    QFrame* m_frame;
    CAcqAutoScan* m_autoScan = nullptr; // the page's children
    CAcqRepeat* m_repeat = nullptr;

private:
    void Build();
};

class CAcqParamsPpgUnk : public CAcqParamsPPG {
    Q_OBJECT
public:
    CAcqParamsPpgUnk();

    BOOL OnSetActive() override;
    int OnWizardBack() override;
    void RefreshControls() override;

protected:
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;
};

} // namespace Photometric
