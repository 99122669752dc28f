// The data manipulation settings of a photometric file: the calculated columns the user adds to
// the sample table after measuring, in three kinds (arithmetic, transforms, data-set calculation),
// with the column names they placed in the table. They live in the storage "Manipulation":
//
//   "Arithmetic"            the arithmetic kind's own storage
//   "Transforms"            the transforms (an entry list, TransformData.h)
//   "Data Set Calculation"  the data-set calculation kind's own storage; left out while
//                           SkipDataSetCalculation is set (the document's saves without it)
//   "Column Names" / "Data" count and names
//
// Every slot holds its kind from construction on; a slot emptied is neither written nor read. Writing answers
// the first failure, a kind's own included, so that the document's save fails and the file keeps its previous
// content. Reading stops only at a missing sub-storage (STG_E_READFAULT); a kind that cannot read itself
// whole keeps what it read and the walk goes on (LastProblem names the first such place).
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"

#include <array>
#include <memory>
#include <vector>

namespace Photometric {

class CArithData;
class CDataCalcData;
class CTransformData;
class CWLData;

// The base of the manipulation kinds and of their entries. The three texts are stored by the kinds
// that store this base's form; they keep their defaults.
class CManipParams : public CMethodEntry {
public:
    // The nine-value header, then the three texts.
    void Serialize(CArchive& ar) override;
    // A kind's mode setting; nothing here and in the transforms.
    virtual void SetMode(int mode);
    // The kind's list of source columns (none for the entries).
    virtual QStringList* SourceColumnList();
    // Appends copies of the kind's history to history; 1 when the kind keeps one.
    virtual int CollectHistory(std::vector<CHistoryData>& history);

    QString Text1, Text2, Text3;
};

class CManipData : public CObject {
public:
    enum Slot : int { SlotArithmetic = 0, SlotTransforms = 1, SlotDataSetCalculation = 2, SlotCount = 3 };

    explicit CManipData(int creationValue = 1);
    ~CManipData() override;
    CManipData(const CManipData&) = delete;
    CManipData& operator=(const CManipData&) = delete;

    HRESULT WriteToStorage(IStorage* manipulation);
    HRESULT ReadFromStorage(IStorage* manipulation);
    const MethodStorageProblem& LastProblem() const { return m_problem; }

    // The history of the kinds in slot order (arithmetic, transforms, data-set calculation) in
    // place of the previous one.
    const std::vector<CHistoryData>& CollectHistory();
    // The names of the list's entries that are not deleted, in list order, as every kind's source
    // columns; the number of names. A null list changes nothing and answers 0.
    int SetSourceColumns(const CWLData* wavelengths);

    // The arithmetic and data-set calculation kinds; null once their slot holds another kind or none.
    CArithData* Arithmetic() const;
    CTransformData& Transforms() const { return *m_transforms; }
    CDataCalcData* DataCalculation() const;
    // The sub-storage of a slot.
    static QString SlotStorageName(int slot);

    std::array<std::unique_ptr<CManipParams>, SlotCount> Params; // empty slots: kinds not built
    std::unique_ptr<CParameterChecking> ColumnNames;
    std::vector<CHistoryData> History; // gathered by CollectHistory
    int GlpMode = 0;
    int CreationValue = 1;
    unsigned char SkipDataSetCalculation = 0;

private:
    CArithData* m_arithmetic = nullptr;
    CTransformData* m_transforms = nullptr;
    CDataCalcData* m_dataCalculation = nullptr;
    MethodStorageProblem m_problem;
};

} // namespace Photometric
