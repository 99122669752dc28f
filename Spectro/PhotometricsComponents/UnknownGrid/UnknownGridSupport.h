// What the unknown-sample table does over its model and its grid without any state of the
// control's own: its result columns and equation columns by name, whether it reads wavelengths,
// the kinds of its statistics rows, the type texts of reading keys, the history text of a changed
// cell, the curve column a calibration record names, and taking grid columns out for good.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"

#include <QString>

#include <vector>

namespace PhotoTbl {
class CEquationColNode;
class CTblGrid;
} // namespace PhotoTbl

namespace UnknownGrid {

// The undeleted columns of a result kind (the equation column's kind field), as an array of names.
Platform::Com::Variant ResultColumnNames(const PhotoTbl::CTableModel& model, short kind);
// The equation column of that name (deleted ones too with includeDeleted); null for an empty name
// and for a column of another class.
PhotoTbl::CEquationColNode* EquationColumn(const PhotoTbl::CTableModel& model, const QString& name,
                                           BOOL includeDeleted = FALSE);
// Whether an undeleted wavelength column stands in the table.
bool HasWavelengthColumns(const PhotoTbl::CTableModel& model);
// The blank manager's name of the blank a row shows as id: its own name while the blank is read
// once (or pending), else its average row's name.
QString BlankNameOf(const QString& id, short repeats, const PhotoTbl::CBlankManager& blanks);
// Whether a calibration of the type keeps its blank rows (K factor, raw data).
bool CalibrationKeepsBlanks(int calibrationType);
// The mean and SD rows a statistics column writes.
bool IsStatisticsRowType(short type);
// The type text of a one-letter type key (A, B, R, U); empty for any other.
QString TypeTextFromKey(const QString& key);
// The column a calibration record's curve reads: a name that is no wavelength or equation column
// of the table gives way to the record's earlier name when that differs.
QString CurveColumnOfRecord(const PhotoTbl::CTableModel& model,
                            const PhotoTbl::CTableCalibrationData& record);

// Takes a grid column out for good: its width entry, its grid column (the grid keeps its size
// with a hidden spare at the end), and the positions of the columns after it move up by one; the
// named column at that place loses its position.
void RemoveGridColumn(PhotoTbl::CTblGrid& grid, PhotoTbl::CTableModel& model, std::vector<int>& layout,
                      const QString& name, short gridColumn);
// The empty places that columns a template left out held are taken out of the grid.
void CloseColumnGaps(PhotoTbl::CTblGrid& grid, PhotoTbl::CTableModel& model, std::vector<int>& layout);

} // namespace UnknownGrid
