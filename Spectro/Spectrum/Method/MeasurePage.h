// CMeasurePPG "测定": the acquisition settings of a spectrum scan (wavelength range, scan speed and
// sampling interval from the driver's lists, the interval optionally chosen from the range width,
// scan mode, the series' data file, automatic report printing, analyst and comment). Kept in
// "AcquisitionStream"; OK sends range, interval and speed to the instrument when there is one.
#pragma once

#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

#include <QStringList>

class CIntlEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace Spectrum {

class CMeasurePageHost;
class CTEVBrowseFileEdit;

class CMeasurePPG : public CModuleBasePropPage {
    Q_OBJECT
public:
    // These ids tie the controls to their help topics, and the number edits also to their checks
    // in DoDataExchange, so each must be unique on the page.
    enum : int {
        IDC_TIME_INTERVAL = 1000,
        IDC_ANALYST_BUTTON = 1004,
        IDC_SCAN_SPEED = 1016,
        IDC_SAMPLING_INTERVAL = 1017,
        IDC_START = 1018,
        IDC_END = 1019,
        IDC_REPEAT = 1021,
        IDC_FILE_NAME = 1023,
        IDC_MODE_AUTO = 1024,
        IDC_MODE_REPEAT = 1025,
        IDC_REPORT_FILE = 1026,
        IDC_MODE_SINGLE = 1027,
        IDC_AUTO_PRINT = 1038,
        IDC_AUTO_INTERVAL = 1042,
    };
    CMeasurePPG();
    ~CMeasurePPG() override;

    void SetDocument(CMeasurePageHost* host);
    void LoadInstrumentLists();
    // Changes index and value only; the caller must update the combo box.
    void UpdateAutoSamplingInterval();

    void GetScanRange(double* start, double* end) const;
    // Stores the values unrounded and unchecked, and does not choose a new automatic interval.
    void SetScanRange(double start, double end);
    void GetSamplingIntervalIndex(int* index) const { *index = m_nSamplingInterval; }
    void GetSamplingInterval(double* value) const { *value = m_dSamplingInterval; }
    void GetScanSpeedIndex(int* index) const { *index = m_nScanSpeed; }
    int GetScanMode() const { return m_nScanMode; }
    int GetRepeatCount() const { return m_nRepeatCount; }
    int GetTimeInterval() const { return m_nTimeInterval; }
    QString GetFileName() const { return m_strFileName; }
    // Empty while automatic printing is off, even if a report file is still stored.
    QString GetReportFileName() const { return m_bAutoPrint ? m_strReportFile : QString(); }
    QString GetAnalyst() const { return m_strAnalyst; }
    QString GetComment() const { return m_strComment; }

    BOOL OnKillActive() override;
    void OnOK() override;
    void OnAnalystComment();

    // Index into m_arrScanSpeeds, or -1 when none is chosen.
    int m_nScanSpeed = 0;
    // Index into m_arrSamplingIntervals, or -1 when none is chosen; the automatic choice writes it
    // too.
    int m_nSamplingInterval = 0;
    // Limited to 2 to 100, but only when the mode is 2.
    int m_nRepeatCount = 2;
    // In seconds, 0 to 9999.
    int m_nTimeInterval = 0;
    // OnOK swaps the two wavelengths if needed, so that afterwards the end is not above the start.
    double m_dEndWL = 190.0;
    double m_dStartWL = 1100.0;
    BOOL m_bAutoSamplingInterval = FALSE;
    // 0 single, 1 automatic, 2 repeat; the last mode saved by DoDataExchange.
    int m_nScanMode = 0;
    QString m_strFileName;
    BOOL m_bAutoPrint = FALSE;
    QString m_strReportFile;
    QString m_strAnalyst;
    QString m_strComment;
    QStringList m_arrScanSpeeds;
    QStringList m_arrSamplingIntervals;
    // The interval itself, as opposed to its index. It is -1.0 until first set and 0.0 when the
    // list has no selection. It is not stored, but derived again from the list or the instrument.
    double m_dSamplingInterval = -1.0;
    // The mode now selected by the radio buttons, copied to m_nScanMode when the controls are
    // saved.
    int m_nCurrentMode = 0;

protected:
    void GetTextTable(QStringList& labels, QStringList& values) override;
    HRESULT InitNewSettings() override;
    void SaveRestoreSettings(BOOL save) override;
    void Serialize(CArchive& ar) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void applyMode(int mode);
    void onAutoInterval();
    void onSelChangeSamplingInterval();
    void focusControl(QWidget* control);
    int showMessage(UINT id, bool framework);

    // Not owned: the page does not delete it. It may be null, so uses are guarded.
    CMeasurePageHost* m_pDoc = nullptr;
    CIntlEdit* m_editStartWL;
    CIntlEdit* m_editEndWL;
    CIntlEdit* m_editRepeat;
    CIntlEdit* m_editTimeInterval;
    QComboBox* m_cbScanSpeed;
    QComboBox* m_cbSamplingInterval;
    QCheckBox* m_btnAutoInterval;
    QCheckBox* m_btnAutoPrint;
    // Indexed by scan mode.
    QRadioButton* m_radio[3];
    QPushButton* m_btnAnalyst;
    CTEVBrowseFileEdit* m_editFileName;
    CTEVBrowseFileEdit* m_editReportFile;

    // The field order must match the initialiser list in SaveRestoreSettings. A new setting has to
    // be added here and in both directions there, or restoring would leave it changed.
    struct Snapshot {
        int scanSpeed, samplingInterval, repeatCount, timeInterval;
        double endWL, startWL;
        BOOL autoInterval;
        int scanMode;
        BOOL autoPrint;
        QString fileName, reportFile, analyst, comment;
    } m_saved{};
};

} // namespace Spectrum
