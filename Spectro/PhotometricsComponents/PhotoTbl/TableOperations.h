// CTableOperations: what a concrete sample table supplies to the framework. The pure operations
// every table implements (where its columns go, its recalculation, its user edits); the others
// answer neutrally (nothing, 0, FALSE or an empty text) until a table's own behaviour overrides
// them. CPhotoTblCtrl calls them; the operations whose framework form works on the table's own
// state are declared with the control. Its storage steps, history lines and words (sample types,
// names) are the steps of its parts Storage(), History() and Words(): a table installs its own
// subclass of the part.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>

namespace PhotoTbl {

class CColumnNode;
class CEquationColNode;
class CWavelengthColNode;

class ORVEXA_EXPORT CTableOperations {
public:
    virtual ~CTableOperations() = default;

    // After a reading of a wavelength column arrived for a sample.
    virtual void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                                    double value) = 0;
    // 1 when the sample's row was deleted.
    virtual BOOL DeleteRowHelper(const QString& sampleId) = 0;
    // The columns that feed the calibration curve (empty in the framework).
    virtual void GetCurveSourceColumns(VARIANT* out)
    {
        if (out)
            out->vt = VT_EMPTY;
    }
    // A repeat or average row at row takes over the factors of the row above it.
    virtual long UpdateFactorColumnsForRepeats(short row) { return 0; }
    virtual void MakeCellsEditable(const QString& sampleId, short row) = 0;
    virtual BOOL SetDataAcquireModeHelper(BOOL fromInstrument) { return FALSE; }
    virtual void UpdateColumnsToDigitFormat(int places) = 0;
    // A reading from the instrument; the framework takes none (1).
    virtual LONG DoAddInstrumentData(const QString& column, const QString& sampleId,
                                     const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                     const QString& time, const QString& date)
    {
        return 1;
    }
    // Average rows: whether AddAvgRow reports a column's mean (AddedInstrumentData) when it is not
    // averaging blanks; every mean by default.
    virtual bool ReportsAverageReading(double mean) const { return true; }
    // TRUE when the table took the settings.
    virtual BOOL SetCalibrationParameters(const CTableCalibrationData& record) = 0;
    virtual BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                                   const QString& unmodifiedFormula, const QString& operand1,
                                   const QString& operand2, const QString& operand3,
                                   const QString& operators) = 0;
    virtual BOOL HasDependentRows(const QString& sampleId) { return FALSE; }
    virtual BOOL CanAddEntryRow() = 0;
    virtual short FindGridColumnOfType(short type) { return -1; }
    virtual void GetUserEdit(short row, short col, const QString& text, double value) {}
    virtual BOOL HasStatisticsColumns() { return FALSE; }
    virtual BOOL IsPostAnalysisRow(short row) { return FALSE; }
    virtual BOOL IsStandardsTable() const { return FALSE; }
    // Withdraws (or applies) a blank's correction from the rows after it.
    virtual void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) {}
    virtual BOOL ValidateCellEntry(short row, short col, const QString& text) = 0;
    // The table's recalculation (after a load, after blank marks changed).
    virtual void Recalculate() = 0;
    virtual void AutoFillSampleIds(short row, BOOL withRepeats) = 0;
    virtual int GetColumnInsertPosition(int type, int freeColumn) = 0;
    virtual void FindNextRowToRead(int flag) {}
    virtual void SetTableActiveState(BOOL active) {}
    virtual void NotifyPagesChanged() {}
    // Undo of a row deletion; the framework restores nothing.
    virtual void UnDeleteRowWithRepeats(short row, const QString& sampleId) {}
    virtual void ShowRestoredSampleRow(const QString& sampleId, short row) = 0;
};

} // namespace PhotoTbl
