// CPointFinderCtrl: the point finder control. It keeps the host's spectrum data sets by canonical
// name, one tab and one table of picked points per data set, snaps picked X values onto the data
// and tells the host through its signals where to mark points on its graph, where to put its
// selection marker and what to write into its history. Dispatch ids in IPointFinder.h; Invoke
// answers them through the dispatch table.
//
// Every point undo task names its data set and refuses (E_FAIL) once that data set is gone.
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Platform/Registry/KeyHandles.h"
#include "Spectro/SpectrumComponents/PointFinder/DataSet.h"
#include "Spectro/SpectrumComponents/PointFinder/IPointFinder.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <map>
#include <memory>

class CIndexCtrl;
namespace TevGrid {
class CTevPrintHelper;
}

namespace PointFinder {

class ORVEXA_EXPORT CPointFinderCtrl : public SpectroControl::CSpectroControl, public DataSetHost {
    Q_OBJECT
public:
    CPointFinderCtrl();
    ~CPointFinderCtrl() override;

    CLSID GetControlClassID() const override;
    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CPointFinderCtrl>;
    static const DispatchTable& dispatchTable();

    // The data-set operations.
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode) override;
    void RemoveAllData() override;
    BOOL GetDataSetIUnk(const char* name, IUnknown** object) override;
    BOOL RemoveData(const char* name) override;
    BOOL GetSelectedData(QString* name) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;
    BOOL SetXDecimalPoints(SHORT places) override;
    BOOL SetYDecimalPoints(SHORT places) override;

    // Points (automation members).
    BOOL AddPoint(const char* name, double x);
    // A point picked on a host's graph (AddPoint by its Qt name).
    Q_INVOKABLE BOOL PickPoint(const QString& name, double x)
    {
        return AddPoint(name.toUtf8().constData(), x);
    }
    BOOL RemovePoint(const char* name, double x);
    BOOL RemoveAllPoints(const char* name);

    // Files and settings.
    BOOL SaveAsAscii(const char* name, const QString& fileName, const QString& delimiter,
                     const QString& qualifier);
    // The current table's data set; the points are replaced only when the whole template was read.
    BOOL LoadTemplate(const QString& fileName);
    BOOL SaveTemplate(const QString& fileName);
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;

    // Point operations of the table and the undo tasks. Each names its data set; false when it
    // is gone or the row holds no point.
    bool ChangePointX(const QString& set, int row, double x, double* oldX = nullptr);
    // Removes the point with exactly this X; row, description and id of the removed point out.
    BOOL DeletePoint(const QString& set, double x, int* row, QString* description, QString* uniqueId);
    // Puts a point back at row (or after the last point); never leaves gaps.
    BOOL InsertPoint(const QString& set, double x, const QString& description, int row,
                     const QString& uniqueId);
    bool SetPointDescription(const QString& set, int row, const QString& text);
    // Removes the current table's rows first..last (1-based; the entry row is not a point) after
    // asking, each with its own task.
    BOOL RemoveRows(int first, int last);
    // HistoryChange names the data set acted on.
    void ReportHistory(const CDataSet& set, HistoryKind kind, double oldX, double newX);

    // The current table's current row moves (the highlight follows).
    void SetCurrentRow(int row);
    // Mark Points: send or withdraw all marks of the current table's data set.
    void SetCurrentMarked(bool marked);
    // Shows a data set as a click on its tab does (fire: DataSetSelected).
    void ShowDataSetTab(int serial, bool fire);

    // Properties.
    LONG GetLabelType() { return m_labelType; }
    void SetLabelType(LONG type);
    LONG GetDecimalPoints() { return m_xDecimals; }
    void SetDecimalPoints(LONG places);
    QString GetXColumnText() { return m_xColumnText; }
    void SetXColumnText(const QString& text);
    QString GetYColumnText() { return m_yColumnText; }
    void SetYColumnText(const QString& text);
    BOOL GetEnableSecurity() { return m_enableSecurity; }
    void SetEnableSecurity(BOOL on);
    SHORT GetMarkStyle() { return m_markStyle; }
    void SetMarkStyle(SHORT style);
    LONG GetYDecimalPoints() { return m_yDecimals; }
    void PutYDecimalPoints(LONG places);
    LONG GetNumDataSets() { return LONG(m_sets.size()); }

    // Dispatch forms.
    void DispRemoveAllData() { RemoveAllData(); }
    BOOL DispGetDataSetIUnk(const char* name, IUnknown** object) { return GetDataSetIUnk(name, object); }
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

    // Clipboard, selection, About (PointFinderCtrlTable.cpp).
    BOOL CopyToClipboard() { return DoCopy(0); }
    // Selects every cell of the current table when its data set has points.
    void SelectAll();
    void AboutBox();

    // What a property browser shows for LabelType and MarkStyle: the value's name (empty for a
    // value without one), the names it offers with their cookies, and the number a cookie stands
    // for. Other properties: false, the browser's own texts.
    bool GetDisplayString(DISPID id, QString& text) const;
    bool GetPredefinedStrings(DISPID id, QStringList& texts, QList<LONG>& cookies) const;
    bool GetPredefinedValue(DISPID id, LONG cookie, VARIANT* value) const;

    // The table side: what a table asks of its control.
    CPointFinderGridWnd* CurrentTable() const;
    QString FormatX(double x) const { return number(x, int(m_xDecimals)); }
    QString FormatY(double y) const { return number(y, int(m_yDecimals)); }
    bool CanRemovePoints() const { return IsTokenEnabled(kRightRemovePoints) != FALSE; }
    // A typed X that passed the checks (history was reported then): a new point on the entry
    // row, else the row's point moves; each with its task.
    void TableCommitX(CDataSet& set, int row, double x, const QString& description);
    void TableCommitDescription(CDataSet& set, int row, const QString& text);
    void TableRowMoved(CDataSet& set, int row);
    // A width the user gave a column in one table reaches every other table.
    void ShareColumnWidth(int col, int width, CPointFinderGridWnd* from);
    // The current table's selected whole rows, after asking (Delete, Remove Points, a cleared X).
    BOOL RemoveSelectedPoints();
    void TableContextMenu(const QPoint& global);
    // The strip's arrows: the shown table's first visible column moves (a QAbstractSlider action).
    void ScrollTable(int action, int position);
    int firstColumn() const { return m_firstColumn; }

    // What the control holds (tests, the table and the host).
    CDataSet* FindDataSet(const QString& name) const;
    CDataSet* DataSetBySerial(int serial) const;
    CDataSet* CurrentDataSet() const { return DataSetBySerial(m_currentTab); }
    int currentTab() const { return m_currentTab; }
    CIndexCtrl& indexStrip() const { return *m_index; }
    // The label of a point's mark: row number, Y and description as LabelType asks.
    QString LabelText(int row, const CDataPoint& point) const;
    // The Y heading the shown table takes from a photometric mode (empty for unknown modes).
    static QString ModeHeading(LONG mode);
    bool IsPointUndoRunning() const { return m_pointUndoRunning; }

    // Undo tasks set this while they replay.
    class PointUndoGuard {
    public:
        explicit PointUndoGuard(CPointFinderCtrl& control)
            : m_control(control), m_was(control.m_pointUndoRunning)
        {
            control.m_pointUndoRunning = true;
        }
        ~PointUndoGuard() { m_control.m_pointUndoRunning = m_was; }
        PointUndoGuard(const PointUndoGuard&) = delete;
        PointUndoGuard& operator=(const PointUndoGuard&) = delete;

    private:
        CPointFinderCtrl& m_control;
        bool m_was;
    };

signals:
    void HistoryChange(const QString& name, const QString& history, LONG category);
    void DataSetSelected(const QString& name);
    void Print();
    void EnablePointSelection(BOOL state, const QString& name);
    void SetSelectionPos(double value);
    void MarkPoint(const QString& name, const QString& uniqueId, double wl, double value,
                   const QString& label, SHORT mark);
    void UnMarkPoint(const QString& name, const QString& uniqueId, double wl, double value);
    void HighlightPoint(const QString& name, const QString& uniqueId, double wl, double value,
                        const QString& label, SHORT mark);
    void UnHighlightPoint(const QString& name, const QString& uniqueId, double wl, double value);

public:
    // The widths of the tables' columns No., X, Y and Description (-1 not set), shared by all tables.
    ColumnWidths GetColumnWidths() const override { return m_columnWidths; }
    void SetColumnWidths(const ColumnWidths& widths) override { m_columnWidths = widths; }
    void ReplacePoints(CDataSet& set, PointList&& points) override;

    // The data sets with their spectra and points in "Data.1" of the host's storage. A load reads
    // everything first and then replaces every data set held; on any failure nothing changes.
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT Load(IStorage* storage) override;

protected:
    BOOL CreateDataSet(const char* name) override;
    void OnShowVerb() override;
    void OnHideVerb() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Clipboard, context menu, properties, font.
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    BOOL DoSelectAll() override;
    UINT GetContextMenuID(const QPoint&) const override;
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    const GUID* const* GetRawPropPageIDs() const override;
    void OnFontChanged() override;
    // Printing and pictures: the shown table from the remembered first column, else the caption.
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    enum class Mark { Mark, UnMark, Highlight, UnHighlight };
    void fire(Mark kind, const CDataSet& set, int row, const CDataPoint& point);
    void markRow(CDataSet& set, int row);
    void markAll(CDataSet& set, bool on, bool highlight = true);
    // Row numbers in the labels follow a removal or insertion: every mark sent again.
    void remarkAll(CDataSet& set);
    void selectionPos(double x);
    void record(TevUtil::CTevUndoRedoTask* task);
    void dropPointTasks();
    CDataSet& enter(const QString& name, int serial);
    CDataSet& enter(std::unique_ptr<CDataSet> set);
    void makeTable(CDataSet& set);
    QRect tableRect() const;
    template <typename F> void forEachTable(F f)
    {
        for (auto& [name, set] : m_sets)
            if (set->table)
                f(*set->table);
    }
    QString displayName(const QString& name) const;
    QString number(double value, int decimals) const;
    int nextSerial();

    std::map<QString, std::unique_ptr<CDataSet>> m_sets;
    CIndexCtrl* m_index = nullptr;
    int m_currentTab = 0;
    int m_serialCounter = 0;
    int m_addedCount = 0;
    SHORT m_nameFormat = 0;
    LONG m_labelType = 1, m_committedLabelType = 1;
    SHORT m_markStyle = 1, m_committedMarkStyle = 1;
    LONG m_xDecimals = 2, m_yDecimals = 2;
    QString m_xColumnText, m_yColumnText;
    BOOL m_enableSecurity = FALSE;
    bool m_pointUndoRunning = false;
    bool m_marksSuspended = false;
    ColumnWidths m_columnWidths{-1, -1, -1, -1};
    int m_firstColumn = 1;
    TevGrid::CTevPrintHelper* m_printing = nullptr; // owned by the base
};

} // namespace PointFinder
