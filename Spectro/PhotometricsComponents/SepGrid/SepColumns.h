// CSepColumns: the SEP table's columns: what it makes (the framework's kinds and its own predicted,
// laboratory and difference columns), where each goes in the grid, the calibration column's
// formula and the digits every column shows. It is the table's column placement.
//
// User-interface thread only.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableColumnPlacement.h"

#include <QString>

namespace SepGrid {

class CSepGridCtrl;

class CSepColumns : public PhotoTbl::CTableColumnPlacement {
public:
    explicit CSepColumns(CSepGridCtrl& table);

    // Kinds 0-7 and 9 as the framework makes them, 13, 17 and 18 as the SEP columns; 1 when made.
    // 0 for any other kind and at the column limit (after its warning).
    int CreateColumn(short kind, BOOL show, const QString& name, const QString& description) override;
    // Sample ID, type, exclude, date and time (hidden), predicted, laboratory, difference, comments.
    BOOL CreateDefaults();
    // The table's defaults, its automatic IDs not being renamed.
    BOOL CreateDefaultColumns() override;
    // Where a column of the kind (the one being made, when one is) goes among the first `end`.
    int GetColumnInsertPosition(int requested, int end) override;
    // The last table position p (from <= p < to) holding a column of the kind; 0 for none.
    short FindColumnPosOfType(short kind, short from, short to) const;
    short GetLabConcColumnTblPos() const;
    // Type 5 builds the three-wavelength baseline formula (FALSE, nothing changed, with fewer
    // than three wavelength columns); other types take the texts as given.
    BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                           const QString& unmodifiedFormula);
    void UpdateColumnsToDigitFormat(int places) override;

private:
    CSepGridCtrl& m_sep;
    // The kind of the SEP column being made, for its placement.
    short m_nCreatingKind = -1;
};

} // namespace SepGrid
