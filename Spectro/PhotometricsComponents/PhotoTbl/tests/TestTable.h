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

namespace PhotoTblTest {

class TestTable : public PhotoTbl::CPhotoTblCtrl {
public:
    explicit TestTable(short kind = PhotoTbl::tableUnknown, QWidget* parent = nullptr)
        : CPhotoTblCtrl(kind, parent)
    {
        resize(700, 260);
    }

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
    BOOL ValidateCellEntry(short, short col, const QString& text) override
    {
        return col != 1 ||
               PhotoTbl::CheckSampleIdText(text, EntryState().IsAutoFillActive()) == PhotoTbl::sampleIdValid;
    }
    // The operations every concrete table supplies; this table records the ones it is asked for.
    void ComputeForCurveAll(const QString&, const QString&, short, double) override
    {
        calls.append(QStringLiteral("ComputeForCurveAll"));
    }
    BOOL DeleteRowHelper(const QString&) override { return FALSE; }
    void MakeCellsEditable(const QString&, short) override {}
    QString GetPropertiesObjectName() override { return QStringLiteral("Test table"); }
    BOOL SetCalibrationParameters(const PhotoTbl::CTableCalibrationData&) override { return FALSE; }
    BOOL SetEquationParams(const QString&, SHORT, const QString&, const QString&, const QString&,
                           const QString&, const QString&, const QString&) override
    {
        return FALSE;
    }
    void AfterLoad() override
    {
        calls.append(QStringLiteral("AfterLoad"));
        // A test's stand-in for a table's own step that fails after the stored table was read.
        if (onAfterLoad)
            onAfterLoad();
    }
    void Recalculate() override { calls.append(QStringLiteral("Recalculate")); }
    void AddHistoryText(int code, const QString& text) override
    {
        calls.append(QStringLiteral("%1 %2").arg(code).arg(text));
    }
    void ShowRestoredSampleRow(const QString&, short) override {}
    // A typed sample ID in an empty row makes the row a sample.
    void GetUserEdit(short row, short col, const QString& text, double value) override
    {
        edits.append(text);
        editValues.push_back(value);
        if (col == 1 && !Model().FindColumnByType(PhotoTbl::colSampleId)->FindCellNoCase(text))
            AddSample(text, PhotoTbl::sampleUnknown, row);
    }

    // Saves as the concrete tables do: the template state put aside around the write.
    HRESULT SaveToStorage(IStorage* storage, BOOL) override
    {
        Storage().PrepareSaveState(SaveState().m_bSaveAsTemplate ? 1 : 0, FALSE);
        const HRESULT hr = Storage().WriteToStg(storage);
        Storage().RestoreSaveState();
        return hr;
    }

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
            cell->m_strText = GetSampleTypeText(type);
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
};

} // namespace PhotoTblTest
