// The window of one enzyme table: a header (transform choice and the table's own fields) at the
// top, the grid of the current data set, and a tab strip with one tab per data set along the
// bottom. The table owns its data sets in key order (keys from 1, never reused; names unique
// without regard to case), saves them into its sub-storage and its settings into the registry,
// and draws its caption and grid for printing. table_wnd supplies a table's own header, grid and
// data-set class.
#pragma once

#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/PropExchange.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmGridBase.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <map>

class QHBoxLayout;
class QMimeData;

namespace EnzymeFit {

// Storage names of a table: they are part of the file format, so they are not translated.
inline const QString kContentsStreamName = QStringLiteral("Contents");
QString DatasetStorageName(int position);

inline constexpr UINT kTabStripId = 1001;

// The transform choice at the top of a table: combo box 202 with the four transforms and the
// transform's picture beside it.
class ORVEXA_EXPORT CHeaderWnd : public QWidget {
    Q_OBJECT
public:
    CHeaderWnd(class CTableWndBase* table, CDecimal_callback* decimals, QWidget* parent = nullptr);

    virtual void OnShowTable(bool) {}
    // Builds the header's controls; the selection then reports itself to the table.
    virtual BOOL Create(int transform);
    int GetTransform() const { return m_nTransform; }
    // Selects the combo item only (the picture stays).
    void SetTransform(int transform);
    QComboBox* Combo() const { return m_combo; }
    // The header's last control in the keyboard's order (the grid follows it).
    virtual QWidget* LastInTabOrder() const { return m_combo; }
    QLabel* Icon() const { return m_icon; }
    // The picture id shown (0: none).
    UINT IconId() const { return m_iconId; }

protected:
    // The picture of a transform, and the picture with that id (200 x 50).
    virtual UINT IconIdOf(int transform) const = 0;
    static QPixmap HeaderPicture(UINT id);
    void OnTransformSelected();
    void showIcon();
    virtual void addFields(QHBoxLayout* row) { (void)row; }

    CTableWndBase* m_table;
    CDecimal_callback* m_decimals;
    int m_nTransform = 0;
    QComboBox* m_combo = nullptr;
    QLabel* m_icon = nullptr;
    UINT m_iconId = 0;
};

// A header with a fixed picture and a centred, sunken text field for the table's own line.
class ORVEXA_EXPORT CFieldHeader : public CHeaderWnd {
    Q_OBJECT
public:
    CFieldHeader(CTableWndBase* table, CDecimal_callback* decimals, UINT iconId, UINT fieldId,
                 QWidget* parent = nullptr);
    void SetFieldText(const QString& text);
    QString FieldText() const;
    QLabel* Field() const { return m_field; }

protected:
    UINT IconIdOf(int) const override { return m_fixedIcon; }
    void addFields(QHBoxLayout* row) override;
    QLabel* makeField();

private:
    UINT m_fixedIcon;
    UINT m_fieldId;
    QLabel* m_field = nullptr;
    QString m_fieldText;
};

struct TableLayout {
    QRect header, grid, tabs;
};

class ORVEXA_EXPORT CTableWndBase : public QWidget {
    Q_OBJECT
public:
    CTableWndBase(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals);
    ~CTableWndBase() override;

    // Raises the update counter for its lifetime (unless it is -1): no undo records, and the grid
    // refits and repaints once at the end.
    class ORVEXA_EXPORT UpdateGuard {
    public:
        explicit UpdateGuard(CTableWndBase& table);
        ~UpdateGuard();
        UpdateGuard(const UpdateGuard&) = delete;
        UpdateGuard& operator=(const UpdateGuard&) = delete;

    private:
        CTableWndBase& m_table;
        bool m_raised;
    };
    int UpdateCount() const { return m_nUpdate; }

    CMmGridBase* GetGridWnd() const { return m_grid; }
    CHeaderWnd* GetHeaderWnd() const { return m_header; }
    CIndexCtrl* GetTabs() const { return m_tabs; }

    // ---- Data sets ----
    short GetDatasetCount() const { return short(m_sets.size()); }
    long GetKeyAt(int position) const;
    long FindKey(const QString& name) const;
    CGdsBase* GetCurrentDataset() const;
    CGdsBase* FindDataset(const QString& name) const;
    CGdsBase* GetDatasetByKey(long key) const;
    long CurrentKey() const;
    void RemoveAllDatasets();
    long RemoveDatasetByKey(long key);
    long CreateDataset(const QString& name, const MmResultArrays& results);
    HRESULT LoadDataset(IStorage* storage, const QString& name);
    BOOL GetDatasetOutputs(int kind, const QString& name, MmResultArrays& out) const;
    virtual BOOL GetActivityRow(const QString& name, int index, ActivityValues& out) const;

    // ---- What the control's members reach ----
    BOOL CreateData(const QString& name, const MmResultArrays& results = {});
    BOOL AddActivityData(const QString& dataset, const ActivityValues& values);
    void RemoveAllData();
    BOOL RemoveData(const QString& name);
    BOOL RenameData(const QString& before, const QString& after);
    BOOL GetDatasetName(long key, QString& name) const;
    BOOL SaveAsASCII(const QString& dataset, const QString& path, const QString& delimiter);
    BOOL SaveAsCSV(const QString& dataset, const QString& path, const QString& delimiter,
                   const QString& qualifier);
    BOOL GetDatasetIUnknown(const QString& name, IUnknown** out) const;
    long GetActivityDataCount(const QString& name) const;
    BOOL SelectDatasetByName(const QString& name);
    void SelectDatasetByKey(long key);
    void SetDatasetFormat(short format);
    UINT GetColumnMask() const { return m_grid->GetColumnMask(); }
    void SetColumnMask(UINT mask) { m_grid->SetColumnMask(mask); }
    BOOL CacheTableData(QMimeData* source, int whole) const { return m_grid->CacheData(source, whole); }
    void HideLoadRow() { m_grid->ShowLoadRow(TRUE); }
    virtual void RefreshGrid() { m_grid->ReInitialize(); }
    void ResetGridState() { m_grid->OnResetState(); }
    void SetTableGLP(bool glp) { m_grid->SetGLP(glp); }
    void OnInternationalChange();

    // ---- Transform, current data set ----
    int GetMethod() const { return m_nTransform; }
    virtual void SetMethod(int transform);
    virtual void SetCurrentDataset(CGdsBase* dataset);
    virtual void OnCurrentDatasetChanged(CGdsBase*) {}

    // ---- Window ----
    virtual BOOL CreateTableWindow(QWidget* parent);
    void ShowTable(bool show);
    TableLayout GetLayoutRects() const;
    void RecalcLayout();
    void UpdateTabScrollRange();
    // The caption strip and the grid (without its load row) into rect. The painter's device sets
    // the scale from the grid's pixels unless the caller's painter already draws in them.
    void DrawTable(QPainter* painter, const QRect& rect, bool scaleToDevice = true);
    QRect GetTablePrintRect(const QRect& rect) const;

    // ---- Storage and registry ----
    HRESULT SaveContents(IStorage* storage);
    HRESULT LoadContents(IStorage* storage);
    BOOL SaveTableToRegistry(const Platform::Registry::Key& key);
    void LoadTableFromRegistry(const Platform::Registry::Key& key);
    // The grid's column string as the control's property of that name (applied when loading).
    void ExchangeColumns(TevOcx::CPropExchange* px, const QString& property);
    // The "Contents" record: data-set count and transform (loading sets the transform without
    // SetMethod). Answers the count.
    qint32 SerializeTableHeader(CArchive& ar);

protected:
    virtual CLSID DatasetClassId() const = 0;
    BOOL CreateChildren();
    bool DoRecordUndo() const;
    void record(const TevGrid::ur_grid& step);
    QString FormatDatasetName(const QString& name) const;
    void addTab(long key, bool select);
    int captionHeight() const;
    void drawResultBlock(QPainter* painter, const QRect& table);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    CMmGridCallback* m_callback;
    TevGrid::ur_callback* m_undo;
    CDecimal_callback* m_decimals;
    CMmGridBase* m_grid = nullptr;
    CHeaderWnd* m_header = nullptr;
    CIndexCtrl* m_tabs = nullptr;
    int m_nTransform = -1;
    int m_nUpdate = 0;
    std::map<long, CGdsBase*> m_sets;
    long m_nextKey = 1;
    bool m_created = false;
};

// A table of header, grid and data-set classes; the children are made at construction.
template <class Header, class Grid, class Dataset> class table_wnd : public CTableWndBase {
public:
    table_wnd(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals)
        : CTableWndBase(callback, undo, decimals)
    {
        m_grid = new Grid(callback, undo, decimals, this);
        m_header = new Header(this, decimals, this);
        m_grid->hide();
        m_header->hide();
    }
    Grid* GetGrid() const { return static_cast<Grid*>(m_grid); }
    Header* GetHeader() const { return static_cast<Header*>(m_header); }
    Dataset* GetDataset(long key) const { return dynamic_cast<Dataset*>(GetDatasetByKey(key)); }
};

// A table whose data sets are seeded with Michaelis-Menten results (the Hill and inhibitor
// tables): its header's field shows the seeded constants of the current data set and transform.
template <class Header, class Grid, class Dataset>
class seeded_table : public table_wnd<Header, Grid, Dataset> {
    using Base = table_wnd<Header, Grid, Dataset>;

public:
    using Base::Base;
    void SetMethod(int transform) override
    {
        Base::SetMethod(transform);
        RefreshHeaderLine();
    }
    void RefreshGrid() override
    {
        Base::RefreshGrid();
        RefreshHeaderLine();
    }
    void OnCurrentDatasetChanged(CGdsBase* dataset) override
    {
        Base::OnCurrentDatasetChanged(dataset);
        RefreshHeaderLine();
    }
    // The field's line of the current transform; empty without a current data set.
    void RefreshHeaderLine()
    {
        const auto* set = dynamic_cast<const Dataset*>(this->GetCurrentDataset());
        this->GetHeader()->SetFieldText(set ? set->HeaderLine(this->GetMethod()) : QString());
    }
    Dataset* CurrentSet() const { return dynamic_cast<Dataset*>(this->GetCurrentDataset()); }
};

} // namespace EnzymeFit
