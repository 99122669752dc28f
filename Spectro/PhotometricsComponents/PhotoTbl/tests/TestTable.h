// A small derived table, as the concrete tables derive theirs: it places columns in the first
// free grid column, takes typed sample IDs as new rows and names the sample types it uses.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace PhotoTblTest {

// The equation steps every concrete table supplies; this table records the ones it is asked for.
class TestEquations : public PhotoTbl::CTableEquations {
public:
    TestEquations(PhotoTbl::CPhotoTblCtrl& table, QStringList& calls) : CTableEquations(table), m_calls(calls)
    {
    }
    void ComputeForCurveAll(const QString&, const QString&, short, double) override
    {
        m_calls.append(QStringLiteral("ComputeForCurveAll"));
    }
    void Recalculate() override { m_calls.append(QStringLiteral("Recalculate")); }

private:
    QStringList& m_calls;
};

class TestTable;

// The sample types the test table uses, and its name.
class TestWords : public PhotoTbl::CTableWords {
public:
    using CTableWords::CTableWords;
    QString GetSampleTypeText(short type) override
    {
        switch (type) {
        case PhotoTbl::sampleUnknown:
            return QStringLiteral("Unknown");
        case PhotoTbl::sampleBlank:
            return QStringLiteral("Blank");
        default:
            return {};
        }
    }
    short GetSampleTypeFromText(const QString& text) const override
    {
        if (text == QLatin1String("Unknown"))
            return PhotoTbl::sampleUnknown;
        if (text == QLatin1String("Blank"))
            return PhotoTbl::sampleBlank;
        return PhotoTbl::sampleNone;
    }
    QString GetPropertiesObjectName() override { return QStringLiteral("Test table"); }
};

// Saves as the concrete tables do, and records the steps after a load in the table's calls.
class TestStorage : public PhotoTbl::CTableStorage {
public:
    explicit TestStorage(TestTable& table);
    // The template state put aside around the write.
    HRESULT SaveToStorage(IStorage* storage, BOOL) override
    {
        PrepareSaveState(SaveState().m_bSaveAsTemplate ? 1 : 0, FALSE);
        const HRESULT hr = WriteToStg(storage);
        RestoreSaveState();
        return hr;
    }
    void AfterLoad() override;

private:
    TestTable& m_test;
};

// History texts go to the table's calls; row lines to a test's recorder, when it has one.
class TestHistory : public PhotoTbl::CTableHistory {
public:
    using RowRecorder = std::function<void(const QString& id, int kind)>;
    TestHistory(TestTable& table, RowRecorder rows);
    void AddHistoryText(int code, const QString& text) override;
    void AddRowHistory(const QString& id, int kind) override
    {
        if (m_rows)
            m_rows(id, kind);
    }

private:
    TestTable& m_test;
    RowRecorder m_rows;
};

class TestTable : public PhotoTbl::CPhotoTblCtrl {
public:
    explicit TestTable(short kind = PhotoTbl::tableUnknown, QWidget* parent = nullptr);

    // Adds a sample's cells to every column and shows them in its row.
    void AddSample(const QString& id, short type, short row = 0)
    {
        using namespace PhotoTbl;
        if (row == 0) {
            row = short(Grid()->FindFirstEmptyRow());
            if (row < 1) {
                Grid()->AddEntryRow();
                row = short(Grid()->GetRowCount());
            }
        }
        SampleRows().AddColumnCell(*Model().FindColumnByType(colSampleId), id, row, id, 0);
        SampleRows().AddRowToColumns(id, row, QString(), kNoValue);
        Model().SetSampleType(id, type);
        if (auto* cell = dynamic_cast<CTextCellBase*>(Model().FindColumnByType(colType)->FindCell(id)))
            cell->m_strText = Words().GetSampleTypeText(type);
        Grid()->SetCellText(TevGrid::ROWCOL(row), 1, id);
        Refill();
        if (row == Grid()->GetEntryRowCount())
            Grid()->AddEntryRow();
    }
    void Refill()
    {
        for (int i = 0; i < Model().GetColumnListCount(); ++i)
            if (!Model().GetColumnAt(i)->m_bDeleted)
                Model().GetColumnAt(i)->FillGrid(View(), 0);
    }
    void UseMeasuringMode(int mode) { EntryState().m_nMeasuringMode = mode; }
    using CPhotoTblCtrl::Columns;

    QStringList edits;
    std::vector<double> editValues;
    QStringList calls;
    std::function<void()> onAfterLoad;

protected:
    // A derived test table records the row lines it is asked for.
    void RecordRowHistory(TestHistory::RowRecorder rows)
    {
        Parts().history = std::make_unique<TestHistory>(*this, std::move(rows));
    }
};

// The test table's typed entry: a sample ID of a wrong form is refused; every accepted edit is
// recorded, and a typed sample ID in an empty row makes the row a sample.
class TestTableEntry : public PhotoTbl::CTableUserEntry {
public:
    explicit TestTableEntry(TestTable& table) : CTableUserEntry(table), m_table(table) {}

    BOOL ValidateCellEntry(short, short col, const QString& text) override
    {
        return col != 1 ||
               PhotoTbl::CheckSampleIdText(text, EntryState().IsAutoFillActive()) == PhotoTbl::sampleIdValid;
    }
    void GetUserEdit(short row, short col, const QString& text, double value) override
    {
        m_table.edits.append(text);
        m_table.editValues.push_back(value);
        if (col == 1 && !m_table.Model().FindColumnByType(PhotoTbl::colSampleId)->FindCellNoCase(text))
            m_table.AddSample(text, PhotoTbl::sampleUnknown, row);
    }

protected:
    TestTable& m_table;
};

inline TestTable::TestTable(short kind, QWidget* parent) : CPhotoTblCtrl(kind, parent)
{
    Parts().equations = std::make_unique<TestEquations>(*this, calls);
    Parts().userEntry = std::make_unique<TestTableEntry>(*this);
    resize(700, 260);
    Parts().words = std::make_unique<TestWords>(*this);
    Parts().storage = std::make_unique<TestStorage>(*this);
    Parts().history = std::make_unique<TestHistory>(*this, nullptr);
}

inline TestStorage::TestStorage(TestTable& table) : CTableStorage(table), m_test(table) {}

inline void TestStorage::AfterLoad()
{
    m_test.calls.append(QStringLiteral("AfterLoad"));
    // A test's stand-in for a table's own step that fails after the stored table was read.
    if (m_test.onAfterLoad)
        m_test.onAfterLoad();
}

inline TestHistory::TestHistory(TestTable& table, RowRecorder rows)
    : CTableHistory(table), m_test(table), m_rows(std::move(rows))
{
}

inline void TestHistory::AddHistoryText(int code, const QString& text)
{
    m_test.calls.append(QStringLiteral("%1 %2").arg(code).arg(text));
}

} // namespace PhotoTblTest
