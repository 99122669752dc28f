// Making the unknown-sample table's derived result columns (pass/fail, arithmetic, transforms,
// data-set calculation, statistics): the column with its description and the samples' cells, its
// formula, its first evaluation, and the result rows that stay locked after a change.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {
class CEquationColNode;
}

namespace UnknownGrid {

class CUnknownGridCtrl;

class CResultColumns {
public:
    explicit CResultColumns(CUnknownGridCtrl& table) : m_table(table) {}

    // A result column of the kind (an existing one when modEqu names a modification): its
    // description (descriptionId unless its own is given for a data-set or statistics column),
    // its cells and its history line. 1 when the column is missing.
    LONG Add(short kind, UINT descriptionId, const QString& name, BOOL show, const QString& desc,
             const QString& modEqu, const QString& addEqu);
    // The named result column takes the formula and its first operand; null when it is missing.
    PhotoTbl::CEquationColNode* SetFormula(const QString& name, SHORT type, const QString& formula,
                                           const QString& unmodifiedFormula, const QString& firstOperand);
    // The column evaluated, the result rows locked again, the table modified and its pages told.
    void Finish(PhotoTbl::CEquationColNode& column);
    // Average, statistics and result rows keep their data locked (their comments stay open).
    void RelockResultRows();

private:
    CUnknownGridCtrl& m_table;
};

} // namespace UnknownGrid
