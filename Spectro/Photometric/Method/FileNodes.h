// What the file browsers read of a photometric file without opening it as a document: the sample
// table's column streams ("Sample Table" / "Column Data") and, for the wavelength, equation and
// pass/fail columns among them, the method entry of the same name together with the column's
// value texts (the column nodes).
//
// A column stream: 16-bit column type, 16-bit overriding type (-1 for none), 16-bit count n, then
// n texts and nothing after them. The count comes from the file: it never reads beyond the
// stream's bytes, and a stream that ends early ends its column at the last whole text.
#pragma once

#include "Spectro/Photometric/Method/DataSetList.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/PassFailData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

#include <QStringList>

namespace Photometric {

// A method entry of its kind that is also the list of its column's value texts. The entry's name
// is the column's name; ValueCount is the number of texts read.
class CWLNodeDataSet : public CWLIndividualData, public CDataSet {
public:
    quint16 ValueCount = 0;
};
class CEqNodeDataSet : public CEquIndividualData, public CDataSet {
public:
    quint16 ValueCount = 0;
};
class CPfNodeDataSet : public CPFIndividualData, public CDataSet {
public:
    quint16 ValueCount = 0;
};

// The storages of a file that the browsers read.
inline const QString kSampleTableStorage = QStringLiteral("Sample Table");
inline const QString kColumnDataStorage = QStringLiteral("Column Data");
inline const QString kMethodStorage = QStringLiteral("Method");

struct ColumnStreamData {
    qint16 ColumnType = 0;
    qint16 OverridingType = -1;
    quint16 StoredCount = 0; // as the stream says
    QStringList Texts;       // the whole texts the stream holds, at most StoredCount
    bool Truncated = false;  // the stream ended before StoredCount texts

    // The overriding type unless it is -1, else the column type (signed).
    qint16 EffectiveType() const { return OverridingType == -1 ? ColumnType : OverridingType; }
};

// Reads one column stream from its start. False (out untouched but for what was read) when the
// three leading values are not all there.
bool ReadColumnStream(IStream* stream, ColumnStreamData& out);

// What the column selection makes of a column by its effective type.
enum class ColumnRole {
    Wavelength, // 7 and 20: a wavelength node
    Equation,   // 9: an equation node
    PassFail,   // 10: a pass/fail node
    Listed,     // 1 to 5, 13, 17, 18, above 20, below 0: listed without a node
    Removed,    // 0, 6, 8, 11, 12, 14, 15, 16, 19: not listed
};
ColumnRole ColumnRoleOf(qint16 effectiveType);

// The column names of a file's sample table and the nodes of its wavelength, equation and
// pass/fail columns.
class CFileColumnNodes {
public:
    // Every stream of "Column Data" as a column name, in enumeration order; then ReadColumnData;
    // then "Method" and LoadMethodNodes. STG_E_READFAULT when "Sample Table", "Column Data" or
    // "Method" cannot be opened or a step fails; the nodes read before stay.
    HRESULT LoadNodeDataSets(IStorage* root);
    // Reads the stream of each listed column and sorts it by its role (a stream that does not open
    // leaves its column listed). S_OK; 1 when a stream's leading values were missing (the columns
    // read before stay, the problem is noted).
    HRESULT ReadColumnData(IStorage* columnData);
    // Loads each node's entry from the method's list storage of its kind ("Wavelengths",
    // "Equations", "Pass Fail"), the stream named like the node; a missing stream is skipped, a
    // damaged one noted and the next node follows. STG_E_READFAULT when a list storage that nodes
    // need is missing.
    HRESULT LoadMethodNodes(IStorage* method);
    void Clear();

    // The node of a column (without regard to case): wavelength nodes, then equation nodes, then
    // pass/fail nodes; null when the column has none. entry: the node's method entry.
    const CDataSet* FindNode(const QString& column, const CMethodEntry** entry = nullptr) const;

    QStringList ColumnNames;
    CEntriesArray<CWLNodeDataSet> WavelengthNodes;
    CEntriesArray<CEqNodeDataSet> EquationNodes;
    CEntriesArray<CPfNodeDataSet> PassFailNodes;

    // The first damage met by the last read (S_OK when none).
    const MethodStorageProblem& LastProblem() const { return m_problem; }

private:
    MethodStorageProblem m_problem;
};

// The node values as numbers: each text parsed in the user's locale; a text that is not a number,
// and a number not below the largest double (the tables' mark of an invalid value), give 0.
QList<double> NodeValues(const CDataSet& node);

} // namespace Photometric
