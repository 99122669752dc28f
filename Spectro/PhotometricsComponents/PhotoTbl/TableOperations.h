// CTableOperations: what a concrete sample table supplies to the framework. The pure operations
// every table implements (its names, sample types, its recalculation, its
// user edits); the others answer neutrally (nothing, 0, FALSE or an empty text) until a table's
// own behaviour overrides them. CPhotoTblCtrl calls them; the operations whose framework form
// works on the table's own state are declared with the control.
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

    // A table's own fields after the configuration record in "Data": written after it; read aside
    // (damage thrown as an archive error) and taken over only once the whole table has been read.
    virtual void WriteConfigTail(CArchive&) {}
    virtual void ReadConfigTail(CArchive&) {}
    virtual void ApplyConfigTail() {}
    // After a reading of a wavelength column arrived for a sample.
    virtual void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                                    double value) = 0;
    // 1 when the sample's row was deleted.
    virtual BOOL DeleteRowHelper(const QString& sampleId) = 0;
    virtual QString GetSampleTypeText(short type) = 0;
    virtual QString GetRepeatTypeText() { return {}; }
    virtual QString GetNewRowTypeText() { return {}; }
    // The columns that feed the calibration curve (empty in the framework).
    virtual void GetCurveSourceColumns(VARIANT* out)
    {
        if (out)
            out->vt = VT_EMPTY;
    }
    virtual void MakeCellsEditable(const QString& sampleId, short row) = 0;
    virtual QString GetPropertiesObjectName() = 0;
    virtual BOOL SetDataAcquireModeHelper(BOOL fromInstrument) { return FALSE; }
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
    // After the stored columns are in place (the concrete tables recompute).
    virtual void AfterLoad() = 0;
    virtual short GetSampleTypeFromText(const QString& text) const { return -1; }
    virtual void GetUserEdit(short row, short col, const QString& text, double value) {}
    virtual BOOL IsPostAnalysisRow(short row) { return FALSE; }
    virtual BOOL IsStandardsTable() const { return FALSE; }
    // How a save that drops unmeasured samples (ConfirmUnmeasuredSamples) takes the row of a
    // sample that is not fully read, by the row's sample type: an average row keeps the sample
    // with the rows that belong to it; the table's own result rows are kept; others are dropped.
    enum class UnreadRow { Drop, Keep, KeepWithItsRows };
    virtual UnreadRow UnreadRowRule(short type) const
    {
        return type == sampleAverage || type == 9 ? UnreadRow::KeepWithItsRows : UnreadRow::Drop;
    }
    // The worker of Save; the framework writes nothing (1), the concrete tables write.
    virtual HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) { return 1; }
    // Withdraws (or applies) a blank's correction from the rows after it.
    virtual void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) {}
    virtual BOOL ValidateCellEntry(short row, short col, const QString& text) = 0;
    // The table's recalculation (after a load, after blank marks changed).
    virtual void Recalculate() = 0;
    virtual long RemovePostAnalysisRowsFromTemplateFile() { return 0; }
    virtual void AddColumnHistory(const QString& name, int kind) {}
    virtual void AddHistoryText(int code, const QString& text) = 0;
    virtual void AddRowHistory(const QString& sampleId, int kind) {}
    // A calibration record's settings and its changes, with the history code (3: modified).
    virtual void AddParameterHistory(const CHistoryItemList& settings, const CHistoryItemList& changes,
                                     int code)
    {
    }
    // Undo of a row deletion; the framework restores nothing.
    virtual void UnDeleteRowWithRepeats(short row, const QString& sampleId) {}
    virtual void ShowRestoredSampleRow(const QString& sampleId, short row) = 0;
};

} // namespace PhotoTbl
