// The pass/fail criteria of a photometric method (kind 8, "Pass Fail"): named logical equations
// over the sample table's columns, each a pass/fail column.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

// The column names inserted into a criterion's equation, in insertion order, with repeats.
class CPfArray : public QStringList {
public:
    using QStringList::QStringList;
    using QStringList::operator=; // empties the target, then copies every text in order
};

class CPFIndividualData : public CMethodEntry {
public:
    // Header; Name, SelectedColumn, SelectedOperator, Formula, Equation, PassText, FailText; the
    // referenced columns; the last change. Loading appends to ReferencedColumns.
    void Serialize(CArchive& ar) override;

    QString SelectedColumn;
    QString SelectedOperator;
    QString Formula;  // the equation in parentheses, as the sample table normalised it
    QString Equation; // as the user wrote it
    QString PassText;
    QString FailText;
    CPfArray ReferencedColumns;
    int Fresh = 1; // not stored
};

class CPassFailData : public CMethodParams {
public:
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    CEntriesArray<CPFIndividualData> Entries;
};

} // namespace Photometric
