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

    virtual BOOL IsStandardsTable() const { return FALSE; }
};

} // namespace PhotoTbl
