// CAreaMeterCtrl: the area meter control. It keeps the host's spectrum data sets by canonical
// name, holds integration regions on each, computes their areas and tells the host about every
// region through its signals (AddArea, UpdateArea, RemoveArea) so that the host can shade them on
// its graph; the host hands it the ranges dragged on the graph through SetRange. One data set is
// shown at a time, chosen on a tab strip. Dispatch ids in IAreaMeter.h; Invoke answers them
// through the dispatch table.
//
// The table's edits arrive through CommitCell and SetCurrentCell, so the rules of the table are
// the control's and work without a window.
//
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Platform/Registry/KeyHandles.h"
#include "Spectro/SpectrumComponents/AreaMeter/AcDataObj.h"
#include "Spectro/SpectrumComponents/AreaMeter/IAreaMeter.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

class CIndexCtrl;

namespace AreaMeter {

class CAreaMeterGridWnd;

class ORVEXA_EXPORT CAreaMeterCtrl : public SpectroControl::CSpectroControl, private AcDataHost {
    Q_OBJECT
public:
    CAreaMeterCtrl();
    ~CAreaMeterCtrl() override;

    CLSID GetControlClassID() const override;
    void GetSecureObjectName(QString& name) const override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CAreaMeterCtrl>;
    static const DispatchTable& dispatchTable();

    // The data-set operations.
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode) override;
    void RemoveAllData() override;
    BOOL RemoveData(const char* name) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;
    BOOL SetXDecimalPoints(SHORT places) override;
    BOOL SetYDecimalPoints(SHORT places) override;
    // The data set's storage object, with the caller's reference; FALSE for a name not held.
    BOOL GetDataSetIUnk(const char* name, IUnknown** object) override;

    // The data sets in the host's storage ("Data.1"): every data set is read before any held one
    // is replaced, so a failure leaves the control as it was.
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT Load(IStorage* storage) override;
    void DoPropExchange(TevOcx::CPropExchange* px) override;

    // Region templates of the shown data set. Loading replaces its regions; regions outside its
    // range are left out (one message). FALSE when the file does not read (nothing changes).
    BOOL LoadTemplate(const char* fileName);
    BOOL SaveTemplate(const char* fileName);

    // Column widths shared by every table (0 to 7; -1 automatic).
    int GetColumnWidth(int column) const;
    // The first column the shown table shows (1 to 7), kept with the strip's scroll bar; every
    // table shown takes it.
    int GetFirstColumn() const { return m_firstColumn; }
    void SetFirstColumn(int column);
    // Stores the width (when automatic until now, or forced) and gives it to the column of every
    // table but the reporting one.
    void SetColumnWidth(int column, int width, const CAreaMeterGridWnd* reporter, bool force);

    // Dispatch forms. A registry key comes as a number (Platform/Registry/KeyHandles.h); 0 does
    // nothing, as a closed key; a number that names no key answers FALSE.
    BOOL DispGetDataSetIUnk(const char* name, IUnknown** object) { return GetDataSetIUnk(name, object); }
    BOOL DispSaveToRegistry(LONG key)
    {
        return key == 0 ? TRUE : Platform::Registry::withKeyOfHandle(key, [this](const auto& k) {
            return SaveToRegistry(k);
        });
    }
    BOOL DispLoadFromRegistry(LONG key)
    {
        return key == 0 ? TRUE : Platform::Registry::withKeyOfHandle(key, [this](const auto& k) {
            return LoadFromRegistry(k);
        });
    }
    ColumnWidths GetColumnWidths() const override { return m_columnWidths; }

    // The named data set's regions as text: a name line, the titles, one line per row with a
    // limit; a missing value is "****". FALSE for an unknown name or a file that cannot be written
    // (an existing file is then left as it was).
    BOOL SaveAsAscii(const char* name, const char* fileName, const char* delimiter, const char* qualifier);

    // Selects the whole shown table.
    void SelectAll();
    // The shown table's selection (or current cell) as text on the clipboard, with the clipboard
    // right.
    BOOL CopyToClipboard() { return DoCopy(0); }
    void AboutBox();
    // The background of hatched colour cells.
    void SetHatchBkColor(LONG colour);
    COLORREF_t GetHatchBkColor() const { return m_hatchBackground; }

    // Registry: "Factor" (8 bytes) and "ZeroBaseline" (4 bytes) directly under the key.
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;

    // Properties.
    BOOL GetZeroBaseline() { return m_zeroBaseline; }
    void SetZeroBaseline(BOOL on);
    double GetFactor() { return m_factor; }
    void SetFactor(double factor);
    QString GetXDataText() { return m_xDataText; }
    void SetXDataText(const QString& text);
    SHORT GetResultsDecPts() { return m_resultsDecPts; }
    void SetResultsDecPts(SHORT places);
    SHORT GetRangeDecPts() { return m_rangeDecPts; }
    void SetRangeDecPts(SHORT places);
    // The stock caption: the text drawn while no table is shown.
    QString GetCaption() { return windowTitle(); }
    void SetCaption(const QString& caption);

    // Region operations (data sets by canonical name, rows 1-based).
    BOOL AddRegion(const char* name, double start, double end, LONG colour, SHORT hatch,
                   const char* description);
    BOOL AddRegionWithDivisor(const char* name, double start, double end, LONG colour, SHORT hatch,
                              const char* description, double divisor);
    // Fills the data set's new-region row with a region; colour -1 and hatch -1 keep the row's. No
    // divisor: the region above's, or 1.0. FALSE for an unknown name, a data set of fewer than
    // two points or a limit outside its range.
    BOOL DoAddRegion(const QString& name, double start, double end, LONG colour, SHORT hatch,
                     const QString& description, CAcRegionObj* copy = nullptr,
                     std::optional<double> divisor = std::nullopt);
    BOOL RemoveRegion(const char* name, double start, double end);
    BOOL DoRemoveRegion(const QString& name, double start, double end, CAcRegionObj* copy = nullptr);
    void RemoveAllRegions(const char* name);
    void ReinsertRegion(const QString& name, const CAcRegionObj& region);
    // Also invokable by name, so a host hands over the ranges dragged on its graph.
    Q_INVOKABLE void SetRange(double start, double end);
    void SetRegionDivisor(double divisor);
    void SetRegionColor(int row, LONG colour, LONG hatch);
    void SetRegionDescription(int row, const QString& text);
    // kind 0 AreaID, 2 start, 3 end, 4 divisor, 5 area, 6 result.
    BOOL GetRegionValue(int row, double& value, int kind) const;
    BOOL GetRegionColor(int row, LONG& colour, LONG& hatch) const;
    // One data set's regions recomputed with its own settings, or every data set's (empty name).
    void RecalcAreas(const QString& name = {});
    COLORREF_t NextDefaultColor() { return m_colours.Next(); }

    // The table. CommitCell takes a typed cell (columns 2, 3, 4 and 7); FALSE when refused.
    // SetCurrentCell moves the current row (0: none) and announces its region.
    // A number cell's text that does not read as a number is refused with message 32774.
    BOOL CommitCell(int row, int column, const QString& text);
    // Whether the last refusal was such a text (the table keeps it in its editor); clears it.
    bool TakeUnreadNumber() { return std::exchange(m_unreadNumber, false); }
    void SetCurrentCell(int row);
    // The delete command on the rows first..last of the shown table (the new-region row left out).
    void OnDeleteRegions(int first, int last);
    // The Delete key: the command on the current row, with the right of token 1.
    void DeleteKey();
    // The cell texts of a row of the shown table (columns 1 to 7), empty for a missing value.
    QStringList RowTexts(int row) const;
    // The shown data set's table; none while no data set is held.
    CAreaMeterGridWnd* shownTable() const;

    // Undo: a task replays its change inside a ReplayScope (on its table row), so nothing is
    // recorded again. The colour chooser records its change through RecordColorTask.
    class ReplayScope {
    public:
        ReplayScope(CAreaMeterCtrl& c, int row) : m_c(c), m_was(c.m_replaying), m_row(c.m_replayRow)
        {
            c.m_replaying = true;
            c.m_replayRow = row;
        }
        ~ReplayScope()
        {
            m_c.m_replaying = m_was;
            m_c.m_replayRow = m_row;
        }

    private:
        CAreaMeterCtrl& m_c;
        bool m_was;
        int m_row;
    };
    void RecordColorTask(int row, LONG oldColour, LONG oldHatch, LONG newColour, LONG newHatch);
    // The chooser of a row of the shown table: what it starts with (the region's colour and hatch;
    // the new-region row has its default colour and hatch 5), and what it ends with: a change is recorded,
    // the region takes the colour and hatch and, with limits, is announced again (also when nothing changed).
    BOOL ChooserStart(int row, LONG& colour, LONG& hatch);
    void ApplyChosenColour(int row, LONG colour, int hatch);
    // A replayed colour change: stored, and announced when the region has limits.
    void ReplayRegionColor(int row, LONG colour, LONG hatch);
    // A text of the library (the language library's, else the built-in one).
    static QString Text(UINT id);

    // What the control shows (tests and the host).
    QString shownName() const { return m_shown; }
    const CAcDataObj* dataSet(const QString& name) const { return find(name); }
    CIndexCtrl& indexStrip() const { return *m_index; }

signals:
    void Print();
    void EnableRangeSelection(BOOL state, const QString& name);
    void AddArea(const QString& name, SHORT areaId, double start, double end, LONG colour, SHORT hatch,
                 BOOL zeroBaseline);
    void UpdateArea(const QString& name, SHORT areaId, double start, double end, LONG colour, SHORT hatch,
                    BOOL zeroBaseline);
    void RemoveArea(const QString& name, SHORT areaId, double start, double end);
    void DataSetSelected(const QString& name);
    void HistoryChange(const QString& name, const QString& text, LONG category);

protected:
    BOOL CreateDataSet(const char* name) override;
    // Rights: editing (0), the clipboard (4104), deleting regions (1).
    BOOL InitRights() override;
    // The stock font page and the area meter's page.
    const GUID* const* GetRawPropPageIDs() const override;
    // Clipboard and context menu (copy, select all, delete regions).
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    BOOL DoSelectAll() override;
    UINT GetContextMenuID(const QPoint&) const override;
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;
    void OnShowVerb() override;
    void OnHideVerb() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The stock font goes to every table.
    void OnFontChanged() override;
    // Printing and pictures: the shown table from the first column, else the caption.
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    void TakeStoredRegions(CAcDataObj& set, StoredRegions&& stored) override;
    // Holds a new data set: map entry, tab, table and new-region row; shown as by a tab pick.
    CAcDataObj& Enter(std::unique_ptr<CAcDataObj> obj);
    CAcDataObj* find(const QString& name) const;
    CAcDataObj* findByNumber(int number) const;
    CAcDataObj* shown() const { return find(m_shown); }
    QString displayName(const QString& name) const;
    void showDataSet(CAcDataObj& set, bool byUser);
    void AppendNewRegionRow(CAcDataObj& set, int row);
    int CurrentRow(CAcDataObj& set) const;
    void Announce(bool added, const QString& name, const CAcRegionObj& r, BOOL zero);
    void History(const QString& text);
    void HistoryLimits(UINT id, int row, double start, double end);
    QStringList RowTexts(const CAcDataObj& set, int row) const;
    void CreateTable(CAcDataObj& set);
    // The data set's table filled again from its regions.
    void Refill(CAcDataObj& set);
    void PlaceTables();
    // The stored widths (those not automatic) given to every table.
    void ApplyColumnWidths();
    void ApplyFirstColumn(CAreaMeterGridWnd& table);
    void Record(int kind, const QString& dataSet, const CAcRegionObj& region, double oldA, double oldB,
                double newA, double newB, const QString& oldText = {}, const QString& newText = {});
    void DefaultDivisor(const CAcDataObj& set, CAcRegionObj& region, int row) const;

    std::map<QString, std::unique_ptr<CAcDataObj>> m_sets;
    QString m_shown;
    DefaultColourCycle m_colours;
    BOOL m_zeroBaseline = FALSE;
    BOOL m_previousZeroBaseline = FALSE;
    double m_factor = 1.0;
    double m_previousFactor = 1.0;
    QString m_xDataText;
    SHORT m_resultsDecPts = 2;
    SHORT m_rangeDecPts = 2;
    SHORT m_nameFormat = 0;
    int m_counter = 0;
    ColumnWidths m_columnWidths = kAutomaticWidths;
    int m_firstColumn = 1;
    COLORREF_t m_hatchBackground = 0xFFFFFF;
    bool m_replaying = false;
    int m_replayRow = 0;
    bool m_committing = false;
    bool m_unreadNumber = false;
    CIndexCtrl* m_index = nullptr;
};

} // namespace AreaMeter
