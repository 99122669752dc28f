// CTableOperations: what a concrete sample table supplies to the framework. The pure operations
// every table implements (its names, sample types, where its columns go); the others answer
// neutrally (nothing, 0, FALSE or an empty text) until a table's own behaviour overrides them.
// CPhotoTblCtrl calls them; the operations whose framework form works on the table's own state
// are declared with the control, and the steps of the parts a table subclasses and installs with
// those parts (TableEquations.h, TableUserEntry.h, TableBlanks.h, ...).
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

    virtual QString GetSampleTypeText(short type) = 0;
    virtual QString GetRepeatTypeText() { return {}; }
    virtual QString GetNewRowTypeText() { return {}; }
    // A repeat or average row at row takes over the factors of the row above it.
    virtual long UpdateFactorColumnsForRepeats(short row) { return 0; }
    virtual QString GetPropertiesObjectName() = 0;
    virtual void UpdateColumnsToDigitFormat(int places) = 0;

    virtual BOOL CanAddEntryRow() = 0;
    // After the stored columns are in place (the concrete tables recompute).
    virtual void AfterLoad() = 0;
    virtual short FindGridColumnOfType(short type) { return -1; }
    virtual short GetSampleTypeFromText(const QString& text) const { return -1; }
    virtual BOOL HasStatisticsColumns() { return FALSE; }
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

    virtual long RemovePostAnalysisRowsFromTemplateFile() { return 0; }
    virtual void AutoFillSampleIds(short row, BOOL withRepeats) = 0;
    virtual int GetColumnInsertPosition(int type, int freeColumn) = 0;
    virtual void AddColumnHistory(const QString& name, int kind) {}
    virtual void AddHistoryText(int code, const QString& text) = 0;
    virtual void FindNextRowToRead(int flag) {}
    virtual void AddRowHistory(const QString& sampleId, int kind) {}
    virtual void SetTableActiveState(BOOL active) {}
    virtual void NotifyPagesChanged() {}
    // A calibration record's settings and its changes, with the history code (3: modified).
    virtual void AddParameterHistory(const CHistoryItemList& settings, const CHistoryItemList& changes,
                                     int code)
    {
    }
};

} // namespace PhotoTbl
