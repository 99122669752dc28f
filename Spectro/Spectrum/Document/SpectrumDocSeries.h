// An automatic or repeated series of scans of the spectrum document: its counters, its start time
// and file, and what follows each stored scan (the next scan at once, or when the repeat timer
// starts the next round, or the series' end with its GLP save, its report and the cell changer's
// move back). A part the document CSpectrumDoc holds (SpectrumDoc.h), which it reaches through the
// document it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include <QString>

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CScanSeries {
public:
    explicit CScanSeries(CSpectrumDoc& document) : m_doc(document) {}
    ~CScanSeries() = default;
    CScanSeries(const CScanSeries&) = delete;
    CScanSeries& operator=(const CScanSeries&) = delete;

    // The scans of the repeated series done so far (the index of the next one).
    int GetRepeatIndex() const { return m_nRepeatScansDone; }
    void SetRepeatIndex(int index) { m_nRepeatScansDone = index; }
    // The number of the next automatic scan.
    int GetAutoScanNumber() const { return m_nAutoScanIndex; }
    void SetAutoScanNumber(int number) { m_nAutoScanIndex = number; }
    // The round of cells a repeated series is in (1-based).
    int GetCellRound() const { return m_nRepeatCellNumber; }
    void SetCellRound(int round) { m_nRepeatCellNumber = round; }
    // The repeated series completed since the method was set.
    int GetSeriesCount() const { return m_nRepeatSeriesIndex; }
    void SetSeriesCount(int count) { m_nRepeatSeriesIndex = count; }
    // The series' start time ("%H%M%S"); empty outside a series.
    const QString& GetSeriesStartTime() const { return m_strSeriesTime; }
    void SetSeriesStartTime(const QString& time) { m_strSeriesTime = time; }
    // The series file the user chose; empty: made from the time.
    const QString& GetSeriesFileName() const { return m_strSeriesFileName; }
    // A repeated series waits for the repeat timer to start its next round.
    BOOL IsWaitingForTimer() const { return m_bWaitingForTimer; }
    void SetWaitingForTimer(BOOL waiting) { m_bWaitingForTimer = waiting; }
    // The base of the storage names of the series' scans.
    QString& StorageBase() { return m_strStorageBase; }
    // A series starts now: its time is taken and no file is chosen yet.
    void Begin(const QString& time);

    // After each scan of an automatic or repeated series: the next scan, or the series' end.
    void AutoScanProcessing(int status, const QString& fileName);
    void RepeatScanProcessing(int scanNumber, int status, const QString& reportFile, const QString& fileName);
    // The first scan of a series: its file loaded already, or on disk for a repeated series.
    BOOL CheckSeriesFile(int mode);

private:
    // The end of an automatic series, and of a repeated one (complete: it ran to its end or was
    // stopped; else its next start failed).
    void endAutoSeries(int status);
    void endRepeatSeries(int status, const QString& reportFile, const QString& fileName, bool complete);

    CSpectrumDoc& m_doc;
    QString m_strSeriesTime;
    QString m_strSeriesFileName;
    int m_nAutoScanIndex = 0;
    int m_nRepeatSeriesIndex = 0;
    int m_nRepeatScansDone = 0;
    int m_nRepeatCellNumber = 1;
    BOOL m_bWaitingForTimer = FALSE;
    QString m_strStorageBase;
};

} // namespace Spectrum
