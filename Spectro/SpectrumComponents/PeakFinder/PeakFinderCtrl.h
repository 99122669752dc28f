// CPeakFinderCtrl: the peak finder control. It keeps the host's spectrum data sets by canonical
// name (its model: DataSetList), finds their peaks and valleys, shows the results of one data set
// in its table above a tab strip (one tab per data set) and tells the host through its signals
// where to put marks on the host's graph. Dispatch ids in IPeakFinder.h; Invoke answers them
// through the dispatch table (PeakFinderDispatch.cpp); PeakTablePainter draws into a host's
// painter; the table and strip interaction is PeakFinderCtrlTable.cpp's.
//
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Platform/Registry/KeyHandles.h"
#include "Spectro/SpectrumComponents/PeakFinder/DataSetList.h"
#include "Spectro/SpectrumComponents/PeakFinder/DataSetObj.h"
#include "Spectro/SpectrumComponents/PeakFinder/Detection.h"
#include "Spectro/SpectrumComponents/PeakFinder/IPeakFinder.h"
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QStringList>
#include <QVector>

#include <map>
#include <string>
#include <vector>

class CIndexCtrl;

namespace PeakFinder {

class ORVEXA_EXPORT CPeakFinderCtrl : public SpectroControl::CSpectroControl,
                                      private DataSetOwner,
                                      private DetectionHost,
                                      private TableOwner {
    Q_OBJECT
public:
    // The rights the control offers: clipboard operations, and editing the descriptions.
    static constexpr UINT kClipboardRight = 4104;
    static constexpr UINT kEditRight = 2;

    CPeakFinderCtrl();
    ~CPeakFinderCtrl() override;

    CLSID GetControlClassID() const override;
    // The type name (string 1).
    void GetSecureObjectName(QString& name) const override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CPeakFinderCtrl>;
    static const DispatchTable& dispatchTable();

    // The data-set operations.
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode) override;
    void RemoveAllData() override;
    BOOL RemoveData(const char* name) override;
    BOOL GetDataSetIUnk(const char* name, IUnknown** object) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;
    BOOL SetXDecimalPoints(SHORT places) override;
    BOOL SetYDecimalPoints(SHORT places) override;

    // Dispatch forms (the table's member signatures).
    void DispRemoveAllData() { RemoveAllData(); }
    BOOL DispGetDataSetIUnk(const char* name, IUnknown** object) { return GetDataSetIUnk(name, object); }

    // Methods.
    BOOL CopyToClipboard() { return DoCopy(0); }
    void SelectAll();
    // The rows of the named data set as a text file; FALSE, with the file untouched, for a name
    // not held or a file that cannot be written.
    BOOL SaveAsAscii(const char* name, const char* file, const char* delimiter, const char* qualifier);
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
    void AboutBox();

    // Properties.
    SHORT GetNumDataSets() { return SHORT(m_sets.size()); }
    void SetNumDataSets(SHORT) { SetModifiedFlag(); }
    QString GetXColumnText() { return m_xColumnText; }
    void SetXColumnText(const char* text);
    double GetPeakThreshold() { return m_rules.properties.threshold; }
    void SetPeakThreshold(double threshold);
    SHORT GetPointsPerPeak() { return m_rules.properties.pointsPerPeak; }
    void SetPointsPerPeak(SHORT points);
    BOOL GetInterpolate() { return m_rules.properties.interpolate; }
    void SetInterpolate(BOOL on);
    BOOL GetAverage() { return m_rules.properties.average; }
    void SetAverage(BOOL on);
    double GetInterval() { return m_rules.properties.interval; }
    void SetInterval(double interval);
    SHORT GetPkMarkStyle() { return m_marks.peakMarkStyle; }
    SHORT GetVlyMarkStyle() { return m_marks.valleyMarkStyle; }
    void SetPkMarkStyle(SHORT style) { SetMarkStyle(true, style); }
    void SetVlyMarkStyle(SHORT style) { SetMarkStyle(false, style); }
    SHORT GetXDecimalPoints() { return m_xDecimals; }
    SHORT GetYDecimalPoints() { return m_yDecimals; }
    void PutXDecimalPoints(SHORT places) { SetXDecimalPoints(places); }
    void PutYDecimalPoints(SHORT places) { SetYDecimalPoints(places); }
    LONG GetPkLabelType() { return m_marks.peakLabelType; }
    LONG GetVlyLabelType() { return m_marks.valleyLabelType; }
    void SetPkLabelType(LONG type) { SetLabelType(true, type); }
    void SetVlyLabelType(LONG type) { SetLabelType(false, type); }
    BOOL GetEnableHistory() { return m_enableHistory; }
    void SetEnableHistory(BOOL on)
    {
        m_enableHistory = on;
        SetModifiedFlag();
    }

    // Undo and redo of the control's own tasks. A detection setting by kind (0 threshold,
    // 1 points per peak, 2 interpolation, 3 interval, 4 averaging) goes back into the property and
    // its baseline and the active data set is redone, with saved as its descriptions (redo: none,
    // the descriptions start empty). FALSE for an unknown kind.
    BOOL ReplaySetting(int kind, double value, const std::vector<std::string>* saved);
    // A description typed into (or restored into) table row row (1-based) of the active data set.
    void SetRowDescription(const QString& text, int row);
    void ReplayRowDescription(const QString& text, int row);
    bool replayingUndo() const { return m_replayingUndo; }

    // The main page, the peaks and valleys pages and the stock font page.
    const GUID* const* GetRawPropPageIDs() const override;

    // The batch of a property page: settings stored, the active data set redone once at the end.
    void PropPageHook(int begin, int saveAndValidate) override;

    // What the window shows (tests and the host).
    CTblGrid& table() const { return *m_table; }
    CIndexCtrl& indexStrip() const { return *m_index; }
    QString activeDataSet() const { return m_active; }
    // The canonical names of the data sets held, in name order.
    QStringList dataSetNames() const;
    // The first table column shown (the strip's arrows move it).
    int leftColumn() const { return m_leftColumn; }

signals:
    void Print();
    void Properties(IUnknown* control, const QString& title);
    void DataSetSelected(const QString& name);
    void MarkPoint(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                   const QStringList& labels, SHORT markStyle, const QStringList& keys);
    void UnMarkPoint(const QString& name, LONG count, const QStringList& keys);
    void HistoryChange(const QString& name, const QString& text, LONG one);

protected:
    BOOL CreateDataSet(const char* name) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

    // Rights, clipboard and the context menu.
    BOOL InitRights() override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    BOOL DoSelectAll() override;
    UINT GetContextMenuID(const QPoint&) const override;
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;
    bool OnCfgSysColors() override;

    // Persistence: properties, then the tree of data sets in the host's storage.
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT Load(IStorage* storage) override;

    // Window: the strip's arrows, the font, drawing into a host's painter.
    void ScrollTable(int action, int position);
    void OnFontChanged() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    // DataSetOwner.
    MarkSettings GetMarkSettings() const override { return m_marks; }
    void SetMarkSettings(const MarkSettings& marks) override { m_marks = m_markBaseline = marks; }
    std::array<LONG, 5> GetColumnWidths() const override { return m_columnWidths; }
    void SetColumnWidths(const std::array<LONG, 5>& widths) override { m_columnWidths = widths; }
    void SetUndoBaselines(const DetectionSettings& settings) override { m_baseline = settings; }
    void RemoveMarks(CDataSetObj& set) override;
    BOOL ShowDataSet(CDataSetObj& set) override;
    QString MarkKey(bool peak, double x) const override;

    // DetectionHost.
    void UnmarkResults(DataSetDetection& set) override;
    void MarkResults(DataSetDetection& set) override;
    void RefillTable() override;
    void History(HistoryCode code) override;
    void SetModified() override { SetModifiedFlag(); }

    // TableOwner.
    bool CanEditDescriptions() const override { return IsTokenEnabled(kEditRight) != FALSE; }
    int SelectedTab() const override;
    void DescriptionEdited(int tab, int row, const QString& oldText, const QString& newText) override;
    void ColumnWidthChanged(int col, int width) override;

    CDataSetObj* find(const QString& name) const;
    CDataSetObj* findByDetection(const DataSetDetection& set) const;
    CDataSetObj* findByOrder(int order) const;
    CDataSetObj* activeSet() const { return find(m_active); }
    CDataSetObj& enter(const QString& name, int order);
    void select(CDataSetObj& set, bool byUser);
    void mark(CDataSetObj& set, bool peaks);
    void unmark(CDataSetObj& set, bool peaks);
    void fillTable(CDataSetObj* set);
    void SetLabelType(bool peaks, LONG type);
    void SetMarkStyle(bool peaks, SHORT style);
    // After a marking setting: every data set's marks of that kind again, with the new texts.
    void RemarkAll(bool peaks);
    // After a detection setting: the undo task, the modified flag and the new baseline.
    void RecordSetting(int kind, double before, double after);
    void SaveDescriptions();
    // A description in the active data set, history and renewed marks; no undo task.
    void StoreDescription(CDataSetObj& set, int row, const QString& text);
    void ToggleMarks(bool peaks);
    void ToggleListing(bool peaks);
    QString number(double value, bool isX) const;
    QString displayName(const QString& name) const;

    DataSetList m_sets;
    DetectionRules m_rules{*this};
    MarkSettings m_marks{1, 1, 9, 8};
    std::array<LONG, 5> m_columnWidths{-1, -1, -1, -1, -1};
    QString m_active;
    SHORT m_xDecimals = 1, m_yDecimals = 1, m_nameFormat = 0;
    BOOL m_enableHistory = TRUE;
    bool m_markPeaksDefault = true, m_markValleysDefault = true;
    bool m_selecting = false;
    int m_counter = 0;
    int m_leftColumn = 1;
    QString m_xColumnText;
    bool m_replayingUndo = false;
    std::vector<std::string> m_savedDescriptions;
    DetectionSettings m_baseline;
    MarkSettings m_markBaseline{1, 1, 9, 8};
    CTblGrid* m_table = nullptr;
    CIndexCtrl* m_index = nullptr;
};

} // namespace PeakFinder
