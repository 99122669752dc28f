// CTableEntryState: the switches and counters of a table's entry, edit and recalculation: how
// readings arrive (instrument or user entry) and whether the entry is held, the GLP switch,
// automatic sample IDs, number format, grid rows, the curve column, pending recalculation and
// recalibration, the last number read, undo pending, the frozen view and the last context-menu
// hit. The control and the derived tables read and set it; no operation lives here.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QPoint>
#include <QString>

#include <cfloat>

namespace PhotoTbl {

class ORVEXA_EXPORT CTableEntryState {
public:
    BYTE UndoPending() const { return m_bUndoPending; }
    void SetRawWrite(BOOL on) { m_bRawWrite = on; }
    void SetDecimalPlaces(int places) { m_nDigitFormat = places; }
    // A recalibration the table asked for and has not done yet (the general page then keeps
    // the statistics choice locked).
    BOOL IsRecalibrationPending() const { return m_bRecalibrationPending; }
    void SetRecalibrationPending(BOOL on) { m_bRecalibrationPending = on; }
    BOOL GetEventFlag() const { return m_bEventFlag; }
    void SetEventFlag(BOOL on) { m_bEventFlag = on ? 1 : 0; }
    BOOL CheckCompletedSamples() const { return m_bCheckCompletedSamples; }
    BOOL IsTakeOverHeld() const { return m_bRowEntrySuspended; }
    BOOL IsRowEntryFlagSet() const { return m_bRowEntry; }
    // The column whose values feed the calibration curve (empty: none).
    const QString& GetCurveColumnName() const { return m_strCurveColumnName; }
    void SetCurveColumnName(const QString& name) { m_strCurveColumnName = name; }
    // The curve's settings are the table's own record rather than a column's.
    void SetHasCalibrationRecord(BOOL on) { m_bHasCalibrationRecord = on; }
    // The edit-in-progress flag of user entry.
    BOOL IsEditInProgress() const { return m_bEditInProgress; }
    // Set by a derived table after a load: typed values wait for its own recalculation.
    void SetRecalculationPending(BOOL on) { m_bRecalculationPending = on; }
    BOOL IsRecalculationPending() const { return m_bRecalculationPending; }
    void SetEditInProgress(BOOL on) { m_bEditInProgress = on; }
    // The laboratory's GLP switch: read from the configuration when the window is created,
    // cleared by SetGLPMode; a host without a configuration object sets it here.
    BOOL IsGLPConfigured() const { return m_bGLPConfigured; }
    void SetGLPConfigured(BOOL on) { m_bGLPConfigured = on; }
    int GetDataAcquireMode() const { return m_nDataAcquireMode; }
    void SetAcquisitionMode(int mode) { m_nDataAcquireMode = mode; }
    BOOL IsAutoFillActive() const { return m_bAutoFillActive; }
    void SetAutoFillActive(BOOL on) { m_bAutoFillActive = on; }
    int GetDigitFormat() const { return m_nDigitFormat; }
    void SetGridRows(short rows) { m_nGridRows = rows; }
    short GetGridRows() const { return m_nGridRows; }
    BOOL IsViewFrozen() const { return m_bViewFrozen; }
    // The last number read from a number cell (DBL_MAX: none).
    double GetLastValue() const { return m_dLastValue; }
    void SetLastValue(double value) { m_dLastValue = value; }
    short ExcludeResult() const { return m_nExcludeResult; }
    // (table position, row) and screen point of the last context menu.
    QPoint ContextMenuHit() const { return m_contextHit; }
    QPoint ContextMenuPoint() const { return m_contextPoint; }
    void SetUndoPending(BOOL on) { m_bUndoPending = on ? 1 : 0; }
    BOOL IsInstrumentReading() const { return m_bInstrumentReading; }
    void SetInstrumentReading(BOOL on) { m_bInstrumentReading = on; }
    BOOL IsBlankSubtractionApplied() const { return m_bBlankSubtraction; }
    void SetBlankSubtractionApplied(BOOL on) { m_bBlankSubtraction = on; }
    void SetExcludeResult(short result) { m_nExcludeResult = result; }
    void SetViewFrozen(BOOL on) { m_bViewFrozen = on; }
    void SetUndoPendingFlag(BYTE pending) { m_bUndoPending = pending; }
    BOOL IsRawWrite() const { return m_bRawWrite; }
    // The raw take-over hold (SetTakeOverHold also switches the grid).
    void SetTakeOverHeldFlag(BOOL on) { m_bRowEntrySuspended = on; }
    void SetRowEntryFlag(BOOL on) { m_bRowEntry = on; }
    BOOL HasCalibrationRecord() const { return m_bHasCalibrationRecord; }
    void SetEventFlagByte(BYTE flag) { m_bEventFlag = flag; }
    void SetCheckCompletedSamples(BOOL on) { m_bCheckCompletedSamples = on; }

    // ---- what the table holds and where the next reading goes ----
    short GetReadPosition() const { return m_nReadPosition; }
    void SetReadPosition(short position) { m_nReadPosition = position; }
    BOOL IsTableEmptyFlag() const { return m_bTableEmpty; }
    void SetTableEmptyFlag(BOOL on) { m_bTableEmpty = on; }
    // The raw flag (SetHaveMeasurement also fires HaveMeasurement).
    BOOL HaveMeasurementFlag() const { return m_bHaveMeasurement; }
    void SetHaveMeasurementFlag(BOOL on) { m_bHaveMeasurement = on; }
    int MeasuringModeValue() const { return m_nMeasuringMode; }
    void SetMeasuringModeValue(int mode) { m_nMeasuringMode = mode; }
    BOOL HasRowData() const { return m_bHasRowData; }
    void SetHasRowData(BOOL on) { m_bHasRowData = on; }
    BYTE IsCreating() const { return m_bCreating; }
    void SetCreating(BYTE creating) { m_bCreating = creating; }
    // The counters of the automatic sample IDs.
    LONG GetNewSampleIdA() const { return m_nNewSampleIdA; }
    void SetNewSampleIdA(LONG value) { m_nNewSampleIdA = value; }
    short GetNewSampleIdB() const { return m_nNewSampleIdB; }
    void SetNewSampleIdB(short value) { m_nNewSampleIdB = value; }

    // The record's fields: its owner's operations read and write them.
    short m_nGridRows = 1;
    short m_nExcludeResult = 0;
    int m_nDataAcquireMode = 1;
    BOOL m_bGLPConfigured = FALSE;
    int m_nDigitFormat = 3;
    BOOL m_bViewFrozen = FALSE;
    BOOL m_bAutoFillActive = FALSE;
    BOOL m_bInstrumentReading = FALSE;
    BOOL m_bBlankSubtraction = FALSE;
    BYTE m_bUndoPending = 0;
    BOOL m_bRawWrite = FALSE;
    BOOL m_bRecalibrationPending = FALSE;
    BOOL m_bRowEntrySuspended = FALSE;
    BOOL m_bRowEntry = TRUE;
    QString m_strCurveColumnName;
    BOOL m_bHasCalibrationRecord = FALSE;
    BYTE m_bEventFlag = 1;
    BOOL m_bEditInProgress = FALSE;
    BOOL m_bRecalculationPending = FALSE;
    BOOL m_bCheckCompletedSamples = FALSE;
    QPoint m_contextHit{-1, -1};
    QPoint m_contextPoint;
    double m_dLastValue = DBL_MAX;
    short m_nReadPosition = 0;
    BOOL m_bTableEmpty = FALSE;
    BOOL m_bHaveMeasurement = FALSE;
    int m_nMeasuringMode = -1;
    BOOL m_bHasRowData = FALSE;
    BYTE m_bCreating = 0;
    LONG m_nNewSampleIdA = 0;
    short m_nNewSampleIdB = 0;
};

} // namespace PhotoTbl
