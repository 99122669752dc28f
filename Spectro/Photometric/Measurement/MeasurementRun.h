// CMeasurementRun: the one record of the photometric reading in progress: the table and sample
// being read, the wavelength entries to read, the results of the current pass, the repeat, timing
// and auto-scan settings, and the cell blanks that apply.
//
// Threads: the user-interface thread fills the record before a reading and reads the results back
// when the reading ends; the reading thread only reads entries and cell blanks and appends
// results. Every accessor takes the record's own mutex for its length and none holds it across
// calls, so a reader that needs several values reads them one by one. Scan results are shared,
// immutable vectors: a copy handed out stays valid whatever the record does afterwards.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class QWidget;

namespace Photometric {

// The points of one scan-range reading.
struct CScanResult {
    std::vector<double> x;
    std::vector<double> y;
    int count() const { return int(x.size()); }
};

class CMeasurementRun {
public:
    enum EntryType : short { EntryFixed = 0, EntryScan = 1 };

    // The module's record, made when the library loads.
    static CMeasurementRun& Instance();

    CMeasurementRun();
    ~CMeasurementRun();
    CMeasurementRun(const CMeasurementRun&) = delete;
    CMeasurementRun& operator=(const CMeasurementRun&) = delete;

    // Everything cleared (prompt before repeat TRUE, table kind -1) but the cell blanks.
    void ResetForRun();
    void ClearResults();

    BOOL IsActive() const;
    void SetActive(BOOL active);
    // The document whose reading the run is (null after a reset): the module reads one run at a
    // time, and another document's reading is refused while it is active.
    const void* GetOwner() const;
    void SetOwner(const void* owner);
    // 0 standards, 1 samples, 2 SEP; -1 after a reset.
    void SetTableKind(int kind);
    int GetTableKind() const;
    void SetSampleName(const QString& name);
    QString GetSampleName() const;
    void SetSampleConcentration(double concentration);
    double GetSampleConcentration() const;

    BOOL IsDelayedStart() const;
    void SetDelayedStart(BOOL on);
    int GetStartDelay() const; // ms
    void SetStartDelay(int ms);

    BOOL IsAutoScan() const;
    void SetAutoScan(BOOL on);
    BOOL IsAutoScanPending() const;
    void SetAutoScanPending(BOOL on);
    double GetAutoScanStart() const;
    void SetAutoScanStart(double nm);
    double GetAutoScanEnd() const;
    void SetAutoScanEnd(double nm);
    int GetAutoScanSpeed() const;
    void SetAutoScanSpeed(int speed);

    BOOL IsPromptBeforeRepeat() const;
    void SetPromptBeforeRepeat(BOOL on);
    void SetRepeats(int left, int total);
    int GetRepeatCount() const; // the total
    int GetRepeatsLeft() const;
    // One less while any are left; the new count.
    int DecrementRepeatsLeft();
    BOOL IsTimedRepeat() const;
    void SetTimedRepeat(BOOL on);
    int GetRepeatInterval() const; // ms
    void SetRepeatInterval(int ms);

    void AddWavelengthNames(const QStringList& names);
    int GetWavelengthNameCount() const;
    QString GetWavelengthName(int i) const; // empty out of range

    void AddFixedEntry(double nm);
    void AddScanEntry(double nm1, double nm2);
    int GetEntryCount() const;
    // 0 (fixed) also for an index out of range.
    int GetEntryType(int i) const;
    BOOL GetFixedEntry(int i, double* nm) const;
    BOOL GetScanEntry(int i, double* nm1, double* nm2) const;

    void AddFixedResult(double value);
    // Copies count points of x and y (none for a count below 1).
    void AddScanResult(const double* x, const double* y, int count);
    BOOL GetFixedResult(int i, double* value) const;
    // The shared points of a scan result; null out of range or for a fixed result.
    std::shared_ptr<const CScanResult> GetScanResult(int i) const;
    int GetResultCount() const;

    void SetCellBlanks(const CBlankCellArray& blanks);
    void ClearCellBlanks();
    BOOL HasCellBlanks() const;
    // FALSE without cell blanks; mode is the blanks' photometric mode.
    BOOL GetCellBlank(int cell, int wavelength, double* blank, int* mode) const;
    // FALSE (and 0) without cell blanks.
    BOOL GetCellChangerUse(int* used) const;

    // Timing measures how long one reading takes: the seconds between StartTiming and
    // FinishTiming rounded to the nearest, plus one per entry.
    void StartTiming(QWidget* window);
    void FinishTiming();
    BOOL IsTiming() const;
    DWORD GetTimingValue() const;
    QWidget* GetTimingWindow() const;

private:
    struct Entry {
        short type = EntryFixed;
        double nm1 = 0.0;
        double nm2 = 0.0;
    };
    struct Result {
        short type = EntryFixed;
        double value = 0.0;
        std::shared_ptr<const CScanResult> scan;
    };
    void resetLocked();

    mutable std::mutex m_lock;
    BOOL m_active = FALSE;
    const void* m_owner = nullptr;
    QString m_sampleName;
    double m_concentration = 0.0;
    BOOL m_delayedStart = FALSE;
    int m_startDelay = 0;
    BOOL m_autoScan = FALSE;
    double m_autoScanStart = 0.0;
    double m_autoScanEnd = 0.0;
    int m_autoScanSpeed = 0;
    BOOL m_autoScanPending = FALSE;
    BOOL m_promptBeforeRepeat = TRUE;
    int m_repeatTotal = 0;
    int m_repeatsLeft = 0;
    BOOL m_timedRepeat = FALSE;
    int m_repeatInterval = 0;
    BOOL m_timing = FALSE;
    DWORD m_timingValue = 0;
    QWidget* m_timingWindow = nullptr;
    QStringList m_wavelengthNames;
    std::vector<Entry> m_entries;
    std::vector<Result> m_results;
    int m_tableKind = -1;
    std::unique_ptr<CBlankCellArray> m_cellBlanks;
};

} // namespace Photometric
