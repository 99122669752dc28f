// CDListCtrl: the data list control. It keeps the host's spectrum data sets by canonical name
// and lists their Y values side by side at common X positions (StartValue to EndValue in steps
// of Interval) in its table, one column per data set, with an arrow where a data set's detector
// found a peak or a valley. Cells are computed when read: a refill rebuilds the positions and,
// per data set, the point and symbol of each listed row. Dispatch ids in IDataList.h; Invoke
// answers them through the dispatch table.
//
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Platform/Registry/KeyHandles.h"
#include "Spectro/SpectrumComponents/DataList/DataListTree.h"
#include "Spectro/SpectrumComponents/DataList/IDataList.h"
#include "Spectro/SpectrumComponents/DataList/ListRows.h"
#include "Spectro/SpectrumComponents/DataList/TblGrid.h"
#include "Spectro/SpectrumComponents/DataList/YDataObj.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <vector>

class QPrinter;

namespace DataList {

class CSpeedPrintDlg;
struct PrintTarget;

// The Y unit heading of a photometric mode ("..." for -1, empty for unknown modes).
ORVEXA_EXPORT QString UnitText(LONG photometricMode);

class ORVEXA_EXPORT CDListCtrl : public SpectroControl::CSpectroControl,
                                 private DataSetHost,
                                 private GridOwner {
    Q_OBJECT
public:
    static constexpr UINT kClipboardRight = 4104;
    static constexpr LONG kFitRowLimit = 32000;
    static constexpr int kDefaultColumnWidth = 75;

    CDListCtrl();
    ~CDListCtrl() override;

    CLSID GetControlClassID() const override;
    void GetSecureObjectName(QString& name) const override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CDListCtrl>;
    static const DispatchTable& dispatchTable();

    // Data sets.
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode) override;
    void RemoveAllData() override;
    BOOL RemoveData(const char* name) override;
    BOOL GetDataSetIUnk(const char* name, IUnknown** object) override;
    BOOL GetSelectedData(QString* name) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;
    BOOL SetXDecimalPoints(SHORT places) override;
    BOOL SetYDecimalPoints(SHORT places) override;
    BOOL HideData(const char* name) { return showData(name, false); }
    BOOL ShowData(const char* name) { return showData(name, true); }
    void DispRemoveAllData() { RemoveAllData(); }
    BOOL DispGetDataSetIUnk(const char* name, IUnknown** object) { return GetDataSetIUnk(name, object); }

    // Methods.
    void SelectAll();
    void InitRange(double start, double end);
    void FreezeUpdate(BOOL freeze);
    BOOL SaveColumnOrder(IUnknown** lockBytes);
    BOOL LoadColumnOrder(IUnknown* lockBytes);
    void AboutBox();
    BOOL CopyToClipboard() { return DoCopy(0); }
    // The base's formats, then the table's text: the whole table (option 1), else the selection,
    // else the current cell. FALSE when none of them gives text or a long copy was cancelled.
    BOOL CacheData(QMimeData* data, int option) const override;
    // One data set's column beside the X column as a text file: FALSE, the file untouched, for a
    // name not held or a file that cannot be written (it is written beside and renamed over).
    BOOL SaveAsAscii(const char* name, const char* fileName, const char* delimiter, const char* qualifier);
    // "Start", "End", "Interval", "Threshold", "AutoFit", "XColumnWidth" (REG_BINARY) under the key.
    // A key that is not open: TRUE, nothing done. Loading takes values of exactly their size and
    // type that pass the range rule, up to the first that does not (then FALSE).
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    // Automation's form: the key as a number (0 answers TRUE as "no key"; FALSE for a number that
    // names no key).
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
    // The print dialog, then the table's pages on the printer chosen (a PDF file when no printer is
    // set up), from a snapshot taken when the job starts; the control is disabled meanwhile.
    void SpeedPrint();
    // The same onto a given target, without the print dialog.
    void PrintTable(PrintTarget& target);
    // The print dialog (replaced by tests): false when not confirmed.
    std::function<bool(QPrinter&, QWidget*)> choosePrinter;
    // Told each page as the progress dialog shows it (tests, screenshots).
    std::function<void(CSpeedPrintDlg&, unsigned page)> printPageShown;

    // Properties (setters run the change handlers).
    QString GetMainColumnText() { return m_mainColumnText; }
    void SetMainColumnText(const QString& text);
    SHORT GetNumDataSets() { return SHORT(m_sets.size()); }
    void SetNumDataSets(SHORT) { SetModifiedFlag(); }
    SHORT GetSortType() { return m_sortType; }
    void SetSortType(SHORT type);
    SHORT GetPkLabelType() { return m_shorts[0]; }
    SHORT GetVlyMarkStyle() { return m_shorts[1]; }
    SHORT GetPkMarkStyle() { return m_shorts[2]; }
    SHORT GetVlyLabelType() { return m_shorts[3]; }
    void SetPkLabelType(SHORT v) { setShort(0, v); }
    void SetVlyMarkStyle(SHORT v) { setShort(1, v); }
    void SetPkMarkStyle(SHORT v) { setShort(2, v); }
    void SetVlyLabelType(SHORT v) { setShort(3, v); }
    double GetEndValue() { return m_end; }
    void SetEndValue(double v);
    double GetInterval() { return m_interval; }
    void SetInterval(double v);
    double GetPeakThreshold() { return m_threshold; }
    void SetPeakThreshold(double v);
    double GetStartValue() { return m_start; }
    void SetStartValue(double v);
    SHORT GetXDecimalPoints() { return m_xDecimals; }
    SHORT GetYDecimalPoints() { return m_yDecimals; }
    void PutXDecimalPoints(SHORT v) { SetXDecimalPoints(v); }
    void PutYDecimalPoints(SHORT v) { SetYDecimalPoints(v); }
    SHORT GetAutoFit() { return m_autoFit; }
    void SetAutoFit(SHORT v);
    LONG GetLimitDisplay() { return m_limitDisplay; }
    void SetLimitDisplay(LONG v);
    BOOL GetColumnInfo() { return TRUE; }
    void SetColumnInfo(BOOL) { announceColumnInfo(); }
    BOOL GetMainCol() { return TRUE; }
    void SetMainCol(BOOL);

    // The batch of the general page: range changes in between rebuild once, at the close.
    void OpenBatch();
    void CloseBatch();
    void PropPageHook(int begin, int saveAndValidate) override;

    // Context commands (menu 205) and their states.
    void OnMenuCommand(UINT id) override;
    bool markPeaks() const { return m_markPeaks; }
    bool markValleys() const { return m_markValleys; }

    // Column moves: the replay switch of a column-move undo task, and the move itself.
    bool replayingColumnMove() const { return m_replayingMove; }
    BOOL ReplayColumnMove(int first, int last, int dest);

    // What the window shows (tests and the host).
    CTblGrid& table() const { return *m_table; }
    const RowPlan& plan() const { return m_plan; }
    LONG rowLimit() const { return m_rowLimit; }
    LONG xColumnWidth() const { return m_xColumnWidth; }
    SHORT nameFormat() const { return m_nameFormat; }
    // The canonical names of the data sets held, in name order.
    QStringList dataSetNames() const;
    // The data set of a name, and the one in a grid column; null for none.
    CYDataObj* dataSet(const QString& name) const;
    CYDataObj* dataSetInColumn(int col) const;
    const std::vector<CYDataObj*>& columnOrder() const { return m_byColumn; }

    // The control's tree in its host's storage (after the properties, which the base exchanges):
    // the grid's font and the data sets. A load reads everything before it takes anything.
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT Load(IStorage* storage) override;

    // Table operations.
    BOOL FillXColumn();
    BOOL FillDataSetColumn(CYDataObj& set);
    void RefillTable();
    void ComputeDataRange();
    void ApplyAutoFit();
    // Shows or hides a data set's column (its own width back when shown), refits and refills.
    BOOL SetDataShown(const QString& name, bool shown);
    double rangeSpacing() const { return m_rangeSpacing; }
    BOOL ApplyColumnOrder(const std::vector<ColumnLayoutEntry>& layout);

signals:
    void DataSetSelected(const QString& name);
    void Properties(IUnknown* control, const QString& title);
    void Print();
    void MarkPoint(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                   const QVariant& label, SHORT mark);
    void UnMarkPoint(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count);

protected:
    BOOL CreateDataSet(const char* name) override;
    void resizeEvent(QResizeEvent* event) override;

    BOOL InitRights() override;
    BOOL DoSelectAll() override;
    UINT GetContextMenuID(const QPoint&) const override;
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool OnCfgSysColors() override;
    const GUID* const* GetRawPropPageIDs() const override;

    void DoPropExchange(TevOcx::CPropExchange* px) override;

    void OnFontChanged() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    // DataSetHost.
    StoredSettings CurrentSettings() const override;
    void TakeStoredSettings(const StoredSettings& settings, int fields) override;
    void DataSetLoaded(CYDataObj& set, LONG storedColumn) override;

    // GridOwner.
    bool SupplyCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col, QString& value, UINT& kind) const override;
    void DataSetHeaderClicked(TevGrid::ROWCOL col) override;
    void XHeaderClicked() override;
    void ColumnWidthTracked(TevGrid::ROWCOL col, int width) override;
    std::vector<int> DataSetColumns() const override;
    void RenumberDataSets(const std::vector<int>& newColumns) override;
    bool ReplayingColumnMove() const override { return m_replayingMove; }
    void RecordColumnMove(int from, int dest, int newFirst, int count) override;
    void ContextMenuAt(const QPoint& gridPoint) override;

    BOOL showData(const char* name, bool show);
    void setShort(int which, SHORT value);
    // The shape of the undoable changes: effect, task (unless a replay runs), announcement.
    void rangeChanged(DISPID id, double& committed, double value, UINT description);
    void rangeEffect();
    void thresholdEffect();
    void recompute(CYDataObj& set);
    void reindexColumns();
    void writeHeader(CYDataObj& set);
    void styleColumn(CYDataObj& set);
    void rebuildColumns();
    void announceColumnInfo();
    void fitToActive();
    void hideMenuColumns();
    void toggleMarks(bool peaks);
    void setRangeBounds();
    QString number(double value, SHORT decimals) const;
    QString displayName(const CYDataObj& set) const;

    std::map<QString, ComPtr<CYDataObj>> m_sets;
    std::vector<CYDataObj*> m_byColumn; // grid column -> data set
    RowPlan m_plan;
    QString m_mainColumnText;
    QString m_selected;
    double m_start = 0.0, m_end = 300.0, m_interval = 1.0, m_threshold = 0.001;
    double m_committedStart = 0.0, m_committedEnd = 300.0, m_committedInterval = 1.0,
           m_committedThreshold = 0.001;
    SHORT m_shorts[4]{1, 8, 9, 1}; // peak label, valley mark, peak mark, valley label
    SHORT m_committedShorts[4]{1, 8, 9, 1};
    SHORT m_sortType = 1;
    SHORT m_xDecimals = 1, m_yDecimals = 1, m_shownXDecimals = 1, m_shownYDecimals = 1;
    SHORT m_autoFit = 0;
    SHORT m_nameFormat = 0;
    LONG m_limitDisplay = 0;
    LONG m_rowLimit = 0;
    LONG m_xColumnWidth = 100;
    bool m_markPeaks = true, m_markValleys = true;
    bool m_frozen = false, m_batchOpen = false, m_rebuildPending = false;
    bool m_replayingMove = false;
    double m_rangeLowest = 0.0, m_rangeHighest = 300.0, m_rangeSpacing = 1.0;
    int m_created = 0; // data sets made through storage without a name
    CTblGrid* m_table = nullptr;
};

} // namespace DataList
