// The unknown-sample table's derived result columns (pass/fail, arithmetic, transforms, data-set
// calculation, statistics) as its hosts' manipulation and statistics dialogs define and read
// them: the column with its description and the samples' cells, its formula and operands, its
// first evaluation, and the result rows that stay locked after a change. The dispatch rows of
// members 12, 13, 16-23 and 26-33 call it.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QString>

namespace PhotoTbl {
class CColumnNode;
class CEquationColNode;
} // namespace PhotoTbl

namespace UnknownGrid {

class CUnknownGridCtrl;

class CResultColumns {
public:
    explicit CResultColumns(CUnknownGridCtrl& table) : m_table(table) {}

    // modEqu names an existing column to change; empty creates the column. 1 when it is missing.
    LONG AddPassFailColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                           const QString& addEqu);
    LONG AddArithmeticColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                             const QString& addEqu);
    LONG AddTransformsColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                             const QString& addEqu);
    LONG AddDataCalcColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                           const QString& addEqu);
    // Replaces any statistics column: the table holds at most one.
    LONG AddStatisticsColumn(const QString& name, BOOL show, const QString& desc);
    LONG AddPassFailColParams(const QString& name, SHORT type, const QString& formula,
                              const QString& unmodifiedFormula, const QString& passedText,
                              const QString& failedText);
    LONG AddArithmeticColParams(const QString& name, SHORT type, const QString& formula,
                                const QString& unmodifiedFormula, const QString& source, double value);
    LONG AddTransformsColParams(const QString& name, SHORT type, const QString& formula,
                                const QString& unmodifiedFormula, const QString& source);
    // The values go, in table order, to the rows that are neither blanks nor result rows; surplus
    // values are dropped, rows beyond the values stay unused.
    LONG AddDataCalcColParams(const QString& name, SHORT type, const QString& formula,
                              const QString& unmodifiedFormula, const QString& source,
                              const QString& fileName, const VARIANT& data);
    // Bit 0 of measurementType writes the SD row, bit 1 the mean row (in that order, at the end).
    LONG AddStatisticsColParams(const QString& name, SHORT calcType, SHORT measurementType,
                                const QString& averagedColumn, const QString& sdName, const QString& meanName,
                                const VARIANT& usedSamples);
    Platform::Com::Variant GetTransformsColNames();
    Platform::Com::Variant GetBlankColNames();
    Platform::Com::Variant GetDataSetCalcColNames();
    Platform::Com::Variant GetStatisticsColNames();
    LONG GetTransformsColParams(const QString& name, SHORT* type, QString* formula,
                                QString* unmodifiedFormula, QString* source);
    LONG GetArithmeticColParams(const QString& name, SHORT* type, QString* formula,
                                QString* unmodifiedFormula, QString* source, double* value);
    LONG GetDataCalcColParams(const QString& name, SHORT* type, QString* formula, QString* unmodifiedFormula,
                              QString* source, QString* fileName, VARIANT* externalData);
    // measurementType = has SD row + 2 x has mean row.
    LONG GetStatisticsColParams(const QString& name, SHORT* calcType, SHORT* measurementType,
                                QString* averagedColumn, QString* sdName, QString* meanName,
                                VARIANT* usedSamples);

    // Average, statistics and result rows keep their data locked (their comments stay open).
    void RelockResultRows();
    // Data-set calculations none of whose samples shows a value any longer leave the table with
    // their external data set.
    void RemoveEmptyDataSetColumns();

private:
    // A result column of the kind (an existing one when modEqu names a modification): its
    // description (descriptionId unless its own is given for a data-set or statistics column),
    // its cells and its history line. 1 when the column is missing.
    LONG add(short kind, UINT descriptionId, const QString& name, BOOL show, const QString& desc,
             const QString& modEqu, const QString& addEqu);
    // The named result column takes the formula and its first operand; null when it is missing.
    PhotoTbl::CEquationColNode* setFormula(const QString& name, SHORT type, const QString& formula,
                                           const QString& unmodifiedFormula, const QString& firstOperand);
    // The column evaluated, the result rows locked again, the table modified and its pages told.
    void finish(PhotoTbl::CEquationColNode& column);
    // Every grid row's cell of a result column gets the column's (locked) cell style again.
    void restyleColumnCells(PhotoTbl::CColumnNode& column);

    CUnknownGridCtrl& m_table;
};

} // namespace UnknownGrid
