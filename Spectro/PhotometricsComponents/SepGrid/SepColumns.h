// CSepColumns: the SEP table's columns: what it makes (the framework's kinds and its own predicted,
// laboratory and difference columns), where each goes in the grid, the calibration column's
// formula and the digits every column shows.
//
// User-interface thread only.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace SepGrid {

class CSepGridCtrl;

class CSepColumns {
public:
    explicit CSepColumns(CSepGridCtrl& table) : m_table(table) {}
    CSepColumns(const CSepColumns&) = delete;
    CSepColumns& operator=(const CSepColumns&) = delete;

    // Kinds 0-7 and 9 as the framework makes them, 13, 17 and 18 as the SEP columns; 1 when made.
    // 0 for any other kind and at the column limit (after its warning).
    int Create(short kind, BOOL show, const QString& name, const QString& description);
    // Sample ID, type, exclude, date and time (hidden), predicted, laboratory, difference, comments.
    BOOL CreateDefaults();
    // Where a column of the kind (the one being made, when one is) goes among the first `end`.
    int InsertPosition(int requested, int end);
    // The last table position p (from <= p < to) holding a column of the kind; 0 for none.
    short FindColumnPosOfType(short kind, short from, short to) const;
    short GetLabConcColumnTblPos() const;
    // Type 5 builds the three-wavelength baseline formula (FALSE, nothing changed, with fewer
    // than three wavelength columns); other types take the texts as given.
    BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                           const QString& unmodifiedFormula);
    void UpdateToDigitFormat(int places);

private:
    CSepGridCtrl& m_table;
    // The kind of the SEP column being made, for its placement.
    short m_nCreatingKind = -1;
};

} // namespace SepGrid
