// A test table that keeps what the grid hands it in its columns, as a concrete table does, so
// that refilling the grid shows it again, and that names the repeat rows' sample types.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TestTable.h"

namespace PhotoTblTest {

// Its typed entry keeps an accepted edit in the cell's column.
class StoringTableEntry : public TestTableEntry {
public:
    using TestTableEntry::TestTableEntry;
    void GetUserEdit(short row, short col, const QString& text, double value) override
    {
        using namespace PhotoTbl;
        TestTableEntry::GetUserEdit(row, col, text, value);
        CColumnNode* column = m_table.Model().FindColumnByTblPos(col, FALSE);
        if (auto* w = dynamic_cast<CWavelengthColNode*>(column))
            w->SetCellValueAtPos(row, text, value == kInvalidValue ? 0.0 : value, nullptr);
        else if (column && col != 1)
            column->SetCellTextAtRow(row, text);
    }
};

// The test table's types and the repeat rows' ones.
class StoringWords : public TestWords {
public:
    using TestWords::TestWords;
    short GetSampleTypeFromText(const QString& text) const override
    {
        using namespace PhotoTbl;
        if (text == QLatin1String("Average"))
            return sampleAverage;
        if (text == QLatin1String("Std-Dev"))
            return sampleStdDev;
        if (text == QLatin1String("Std-ErrMean"))
            return sampleStdErr;
        return TestWords::GetSampleTypeFromText(text);
    }
};

class StoringTable : public TestTable {
public:
    StoringTable()
    {
        Parts().userEntry = std::make_unique<StoringTableEntry>(*this);
        Parts().words = std::make_unique<StoringWords>(*this);
    }
};

} // namespace PhotoTblTest
