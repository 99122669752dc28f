// The transform columns of the data manipulation settings: each applies one conversion (the
// reciprocal, the decimal logarithm, T% to Abs, Abs to T% or Kubelka-Munk) to one wavelength column
// of the sample table. The kind stores them as an entry list in the sub-storage "Transforms".
#pragma once

#include "Spectro/Photometric/Method/ManipData.h"

namespace Photometric {

class CTransfmIndividualData : public CManipParams {
public:
    // Header; Name, SourceColumn, Operator, Formula, Equation; Fresh; the last change (the base's
    // three texts are not part of it).
    void Serialize(CArchive& ar) override;

    QString Operator = QStringLiteral("*"); // as the operator list shows it ("1/Y", "T%->Abs")
    QString Formula;                        // as the sample table normalised the equation
    QString Equation;                       // as shown: inv(WL1)
    QString SourceColumn;
    int Fresh = 1; // 1 until the user selects the entry; stored
};

class CTransformData : public CManipParams {
public:
    // The entry list; reading adds a history entry for every entry read (its last change's
    // description and date-time).
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;
    QStringList* SourceColumnList() override { return &SourceColumns; }
    // Always 1.
    int CollectHistory(std::vector<CHistoryData>& history) override;

    // A new entry by the current user, stamped now.
    void AddHistoryEntry(const QString& description);
    void AddHistory(const QString& dateTime, const QString& description);

    QStringList SourceColumns;
    CEntriesArray<CTransfmIndividualData> Entries;
    std::vector<CHistoryData> History; // oldest first
};

} // namespace Photometric
