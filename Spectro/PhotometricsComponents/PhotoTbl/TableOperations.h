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

    // A repeat or average row at row takes over the factors of the row above it.
    virtual long UpdateFactorColumnsForRepeats(short row) { return 0; }
    virtual void UpdateColumnsToDigitFormat(int places) = 0;

    virtual BOOL CanAddEntryRow() = 0;
    virtual short FindGridColumnOfType(short type) { return -1; }

    virtual BOOL HasStatisticsColumns() { return FALSE; }
    virtual BOOL IsStandardsTable() const { return FALSE; }

    virtual void AutoFillSampleIds(short row, BOOL withRepeats) = 0;
    virtual int GetColumnInsertPosition(int type, int freeColumn) = 0;
    virtual void FindNextRowToRead(int flag) {}
    virtual void SetTableActiveState(BOOL active) {}
    virtual void NotifyPagesChanged() {}

};

} // namespace PhotoTbl
