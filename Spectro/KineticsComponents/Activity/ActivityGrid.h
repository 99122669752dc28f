// CActivityGrid: the activity table's window. Column 0 holds the time rows' times; data set k
// owns columns 4k+1 to 4k+4 (Abs, Abs-Abs(start), dAbs, Activity). Row 0 holds the names (one
// cell covering the data set's four columns), row 1 the column titles (frozen), rows 2 onward the
// time rows. The time rows' cells are computed: the grid keeps each data set's four columns as
// numbers and formats a cell in the user's locale when a view, a copy or an export reads it.
//
// The grid reads the control's settings through CActivityProps and reports to it through
// CActivityGridCallback. Refreshes: 1 rebuilds everything, 2 shows and hides the columns by the
// Columns mask, 4 computes the values again; while a deferral is open (RefreshDefer), requests
// are collected and done once when the last deferral ends (RequestRefresh(0)).
#pragma once

#include "Common/TevGrid/CellControls.h"
#include "Common/TevGrid/GridCol.h"
#include "Common/TevGrid/TevGridWnd.h"
#include "Spectro/KineticsComponents/Activity/ActivityDataset.h"
#include "Spectro/KineticsComponents/Activity/ActivityValues.h"

#include <QStringList>

#include <vector>

namespace Activity {

using TevGrid::ROWCOL;

// Bits of the Columns mask, one per column kind.
enum ColumnKind : UINT {
    ColumnTime = 0x1,
    ColumnAbs = 0x2,
    ColumnSinceFirst = 0x4,
    ColumnStep = 0x8,
    ColumnActivity = 0x10,
};
inline constexpr UINT kAllColumns = 0x1F;
// The kinds of a data set's columns, in their order.
inline constexpr UINT kDatasetKinds[4] = {ColumnAbs, ColumnSinceFirst, ColumnStep, ColumnActivity};

// The control's settings that the grid reads.
class CActivityProps {
public:
    virtual ~CActivityProps();
    virtual double GetDisplayPitch() = 0;
    virtual double GetStartTime() = 0;
    virtual double GetEndTime() = 0;
    virtual double GetFactor() = 0;
    virtual LONG GetColumns() = 0;
    virtual SHORT GetDecimalPointsAbsorbance() = 0;
    virtual SHORT GetDecimalPointsActivity() = 0;
    virtual SHORT GetDecimalPointsTime() = 0;
};

// What the grid tells its control besides the grid layer's notices.
class CActivityGridCallback : public TevGrid::CTevGridCallback {
public:
    // The current cell moved into the columns of that data set.
    virtual void OnDatasetClicked(const QString& name) = 0;
    // The display format of data-set names (a TevUtil::CDatasetName::Format).
    virtual SHORT GetNameFormat() = 0;
};

class ORVEXA_EXPORT CActivityGrid : public TevGrid::CTevGridWnd {
    Q_OBJECT
public:
    enum RefreshFlag : DWORD {
        RefreshRebuild = 0x1,
        RefreshColumns = 0x2,
        RefreshValues = 0x4,
        RefreshDefer = 0x80000000,
    };
    static constexpr UINT kNameControl = 300;

    CActivityGrid(CActivityProps* props, CActivityGridCallback* callback, QWidget* parent = nullptr);
    ~CActivityGrid() override;

    // ---- Data sets ----
    // The place of the data set of that name (without regard to case); -1 when there is none.
    int Find(const QString& name) const;
    CActivityDataset* Dataset(const QString& name) const;
    const std::vector<CActivityDataset*>& Datasets() const { return m_sets; }
    // Adds a data set, or gives the one of that name copies of the new points.
    BOOL Add(const QString& name, const double* times, const double* absorbances, long count);
    BOOL Remove(const QString& name);
    void RemoveAll();
    // FALSE when no data set has the old name or another one has the new name.
    BOOL Rename(const QString& oldName, const QString& newName);
    // The data set's IUnknown with a reference added.
    BOOL Interface(const QString& name, IUnknown** out);

    // ---- Columns and refreshes ----
    QString GetColumnString() const { return m_columnString; }
    void SetColumnString(const QString& columns);
    void SetNameFormat(int format);
    void RequestRefresh(DWORD flags);
    std::size_t TimeRowCount() const { return m_timeRows; }
    // The grid row of time row i, and the column of a data set's kind (0..3).
    static ROWCOL RowOfTime(std::size_t i) { return ROWCOL(i + 2); }
    static ROWCOL ColumnOf(int set, int kind) { return ROWCOL(4 * set + 1 + kind); }
    // Whole rebuilds so far (the tests count them).
    int RebuildCount() const { return m_rebuilds; }

    // ---- Storage ----
    // The sub-storage "Data": "Data Contents" (the count), then "Dataset.%05d" per data set.
    HRESULT SaveData(IStorage* parent);
    HRESULT LoadData(IStorage* parent);
    // The sub-storage "ColumnStrage": "TimeColumn", then "DataStream%d" per name of names.
    HRESULT SaveSettings(IStorage* parent, const QStringList& names);
    HRESULT LoadSettings(IStorage* parent, const QStringList& names);

    // ---- Grid layer ----
    void InitGrid() override;
    void RegisterControls() override;
    void SetupGrid() override;
    BOOL GetSuppliedCell(ROWCOL row, ROWCOL col, QString& value, UINT& control) const override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    BOOL OnTrackColWidthEnd(ROWCOL col, int width) override;
    void PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const override;

protected:
    void updateGeometries() override;

private:
    const TevGrid::CGridCol* kindColumn(UINT kind) const;
    bool shown(UINT kind) const;
    int stringWidth(UINT kind) const;
    void addColumns(int set);
    void fill(int set);
    void applyMask();
    void setTimeWidth(int width);
    void appendDataset(CActivityDataset* set);
    QString number(double value, int digits) const;

    CActivityProps* m_props;
    CActivityGridCallback* m_owner;
    QString m_columnString;
    std::vector<TevGrid::CGridCol> m_cols;
    std::vector<CActivityDataset*> m_sets; // one reference each
    std::vector<ActivityColumns> m_values; // per data set
    TimeRows m_rowsOf;
    std::size_t m_timeRows = 0;
    int m_deferrals = 0;
    DWORD m_pending = 0;
    int m_rebuilds = 0;
    TevGrid::CGXDataset* m_names = nullptr;
    mutable TevUtil::CIntlNumber m_number;
};

} // namespace Activity
