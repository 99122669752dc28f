#include "Spectro/KineticsComponents/Activity/ActivityTable.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/Activity/ActivityStrings.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <cstring>

namespace Activity {

using TevGrid::ROWCOL;

namespace {

const GUID* const kPropPages[] = {&CLSID_ActivityPpg, &CLSID_ActivityColumnsPpg, &CLSID_StockFontPage,
                                  nullptr};

bool validTimes(double start, double end)
{
    return start >= 0 && start <= end;
}

} // namespace

// IOcxData of the table: it copies the points it is given, so AddData of a held name replaces its
// points (S_OK) and nothing of the caller's stays in use after the call.
class CActivityTable::OcxDataPart final : public IOcxData {
public:
    explicit OcxDataPart(CActivityTable* table) : m_t(table) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_t->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_t->AddRef(); }
    ULONG Release() override { return m_t->Release(); }
    HRESULT RenameData(const char* oldName, const char* newName) override
    {
        return m_t->RenameData(QString::fromUtf8(oldName), QString::fromUtf8(newName)) ? S_OK : E_FAIL;
    }
    HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG) override
    {
        return m_t->AddData(QString::fromUtf8(name), x, y, count) ? S_OK : E_FAIL;
    }
    HRESULT RemoveAllData() override
    {
        m_t->RemoveAllData();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override
    {
        return m_t->RemoveData(QString::fromUtf8(name)) ? S_OK : E_FAIL;
    }
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out) override
    {
        return m_t->GetDatasetIUnknown(QString::fromUtf8(name), out) ? S_OK : E_FAIL;
    }
    HRESULT GetSelectedData(char*, UINT) override { return E_NOTIMPL; }
    HRESULT SelectData(const char*) override { return E_NOTIMPL; }
    HRESULT FreeDataMemory(const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT SetDataSetNameFormat(SHORT format) override
    {
        m_t->SetDatasetFormat(format);
        return S_OK;
    }

private:
    CActivityTable* m_t;
};

CActivityTable::CActivityTable() : m_ocxData(std::make_unique<OcxDataPart>(this))
{
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    SetExtent(QSize(7276, 3307)); // 275 × 125 pixels at 96 dpi
    setWindowTitle(activityString(IDS_ACT_CAPTION));
    auto helper = std::make_unique<TevGrid::CTevPrintHelper>();
    m_grid = new CActivityGrid(this, this, this);
    helper->SetGrid(m_grid);
    SetPrintHelper(std::move(helper));
    m_grid->setGeometry(rect());
    m_grid->show();
    setFocusProxy(m_grid);
    m_grid->installEventFilter(this);
    // Built at once, so that a host fills the table before it shows it.
    m_grid->Initialize();
    InitRights();
}

CActivityTable::~CActivityTable() = default;

QString CActivityTable::text(UINT id) const
{
    return activityText(languageLibrary(), id);
}

HRESULT CActivityTable::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid != IOcxData::iid)
        return CTevOleControl::QueryInterface(riid, ppv);
    m_ocxData->AddRef();
    *ppv = m_ocxData.get();
    return S_OK;
}

HRESULT CActivityTable::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (!dispatchTable().contains(member))
        return CTevOleControl::Invoke(member, flags, params, result);
    m_raised = S_OK;
    const HRESULT hr = dispatchTable().Invoke(*this, member, flags, params, result);
    const HRESULT raised = std::exchange(m_raised, S_OK);
    return FAILED(hr) ? hr : raised;
}

void CActivityTable::raiseInvalid(UINT textId)
{
    m_raised = kInvalidPropertyValue;
    SetErrorInfo(kInvalidPropertyValue, text(textId), QString::fromLatin1(kActivityProgId));
}

void CActivityTable::GetSecureObjectName(QString& name) const
{
    name = text(IDS_ACT_CONTROL_NAME);
}

BOOL CActivityTable::InitRights()
{
    m_tokenMap.AddToken(text(IDS_ACT_TOKEN_CLIPBOARD), kClipboardUseRight, TRUE);
    return TRUE;
}

const GUID* const* CActivityTable::GetRawPropPageIDs() const
{
    return kPropPages;
}

// ---- Properties ------------------------------------------------------------------------------------

void CActivityTable::SetColumns(LONG mask)
{
    mask &= LONG(kAllColumns);
    if (mask == m_columns)
        return;
    m_columns = mask;
    SetModifiedFlag();
    m_grid->RequestRefresh(CActivityGrid::RefreshColumns);
}

void CActivityTable::SetDisplayPitch(double pitch)
{
    if (!(pitch > 0)) {
        raiseInvalid(IDS_ACT_BAD_PITCH);
        return;
    }
    if (pitch == m_pitch)
        return;
    m_pitch = pitch;
    SetModifiedFlag();
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
}

void CActivityTable::SetFactor(double factor)
{
    if (!(factor > 0)) {
        raiseInvalid(IDS_ACT_BAD_FACTOR);
        return;
    }
    if (factor == m_factor)
        return;
    m_factor = factor;
    SetModifiedFlag();
    m_grid->RequestRefresh(CActivityGrid::RefreshValues);
}

void CActivityTable::SetStartTime(double start)
{
    if (!validTimes(start, m_end)) {
        raiseInvalid(IDS_ACT_BAD_START);
        return;
    }
    if (start == m_start)
        return;
    m_start = start;
    SetModifiedFlag();
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
}

void CActivityTable::SetEndTime(double end)
{
    if (!(end >= m_start)) {
        raiseInvalid(IDS_ACT_BAD_END);
        return;
    }
    if (end == m_end)
        return;
    m_end = end;
    SetModifiedFlag();
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
}

void CActivityTable::setDecimals(SHORT& field, SHORT digits)
{
    if (field == digits)
        return;
    field = digits;
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    SetModifiedFlag();
}

void CActivityTable::SetDatasetFormat(SHORT format)
{
    SetModifiedFlag();
    m_datasetFormat = format;
    m_grid->SetNameFormat(format);
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
}

void CActivityTable::SetTimeData(double start, double end, double pitch)
{
    if (!(validTimes(start, end) && pitch > 0))
        return;
    // The widths the user gave the columns outlive the rebuild.
    std::vector<int> widths;
    for (ROWCOL c = 0; c <= m_grid->GetColCount(); ++c)
        widths.push_back(m_grid->GetColWidth(c));
    m_grid->RequestRefresh(CActivityGrid::RefreshDefer);
    for (auto [field, value] : {std::pair{&m_start, start}, {&m_end, end}, {&m_pitch, pitch}}) {
        if (*field == value)
            continue;
        *field = value;
        SetModifiedFlag();
        m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    }
    m_grid->RequestRefresh(0);
    for (ROWCOL c = 0; c < widths.size() && c <= m_grid->GetColCount(); ++c)
        if (widths[c] > 0)
            m_grid->SetColWidth(c, c, widths[c]);
}

void CActivityTable::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    SetModifiedFlag();
}

// ---- Data sets -------------------------------------------------------------------------------------

BOOL CActivityTable::AddData(const QString& name, const double* times, const double* absorbances, LONG count)
{
    if (count < 0 || (count > 0 && (!times || !absorbances)))
        return FALSE;
    if (!m_grid->Add(name, times, absorbances, count))
        return FALSE;
    SetModifiedFlag();
    return TRUE;
}

BOOL CActivityTable::CopyToClipboard()
{
    return IsEnabled(TevOcx::OcxCopy) ? DoCopy(0) : FALSE;
}

BOOL CActivityTable::GetDatasetIUnknown(const QString& name, IUnknown** out)
{
    return m_grid->Interface(name, out);
}

void CActivityTable::RemoveAllData()
{
    m_grid->RemoveAll();
    m_current.clear();
}

BOOL CActivityTable::RemoveData(const QString& name)
{
    const CActivityDataset* set = m_grid->Dataset(name);
    if (!set)
        return FALSE;
    if (set->RowName() == m_current)
        m_current.clear();
    return m_grid->Remove(name);
}

BOOL CActivityTable::SaveAsASCII(const QString& file, const QString& delimiter)
{
    return m_grid->SaveAsASCII(file, delimiter);
}

void CActivityTable::SelectAll()
{
    m_grid->SelectAll();
}

BOOL CActivityTable::RenameData(const QString& oldName, const QString& newName)
{
    const CActivityDataset* set = m_grid->Dataset(oldName);
    const bool wasCurrent = set && set->RowName() == m_current;
    if (!m_grid->Rename(oldName, newName))
        return FALSE;
    if (wasCurrent)
        m_current = newName;
    return TRUE;
}

BOOL CActivityTable::SetDataset(const QString& name)
{
    const CActivityDataset* set = m_grid->Dataset(name);
    if (!set)
        return FALSE;
    m_current = set->RowName();
    return TRUE;
}

void CActivityTable::FreezeUpdate(BOOL freeze)
{
    m_grid->FreezeUpdate(freeze);
}

BOOL CActivityTable::SaveAsCSV(const QString& file, const QString& delimiter, const QString& qualifier)
{
    const char d = delimiter.isEmpty() ? ',' : char(delimiter.front().toLatin1());
    const char q = qualifier.isEmpty() ? 0 : char(qualifier.front().toLatin1());
    return m_grid->SaveAsCSV(file, d, q);
}

BOOL CActivityTable::SaveSettings(IUnknown** out, const QStringList& names)
{
    if (!out)
        return FALSE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())))
        return FALSE;
    if (FAILED(m_grid->SaveSettings(storage.get(), names)) || FAILED(storage->Commit(0)))
        return FALSE;
    *out = bytes.detach();
    return TRUE;
}

BOOL CActivityTable::LoadSettings(IUnknown* lockBytes, const QStringList& names)
{
    ComPtr<ILockBytes> bytes;
    if (!lockBytes || FAILED(lockBytes->QueryInterface(ILockBytes::iid, bytes.putVoid())))
        return FALSE;
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())))
        return FALSE;
    return m_grid->LoadSettings(storage.get(), names) == S_OK ? TRUE : FALSE;
}

// ---- Persistence -----------------------------------------------------------------------------------

void CActivityTable::checkLoadedValues()
{
    // A stored value the setters would refuse (a pitch not above 0 never ends the row loop of
    // older tables) is not taken: the default stands in for it.
    if (!(m_pitch > 0))
        m_pitch = kDefaultPitch;
    if (!(m_factor > 0))
        m_factor = kDefaultFactor;
    if (!validTimes(m_start, m_end)) {
        m_start = kDefaultStart;
        m_end = kDefaultEnd;
    }
    m_columns &= LONG(kAllColumns);
}

void CActivityTable::DoPropExchange(TevOcx::CPropExchange* px)
{
    CTevOleControl::DoPropExchange(px);
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    QString columns = m_grid->GetColumnString();
    TevOcx::PX_String(px, QStringLiteral("ColumnSetting"), columns, activityString(IDS_ACT_DEFAULT_COLUMNS));
    TevOcx::PX_Long(px, QStringLiteral("Columns"), m_columns, LONG(kAllColumns));
    TevOcx::PX_Double(px, QStringLiteral("StartTime"), m_start, kDefaultStart);
    TevOcx::PX_Double(px, QStringLiteral("EndTime"), m_end, kDefaultEnd);
    TevOcx::PX_Double(px, QStringLiteral("DisplayPitch"), m_pitch, kDefaultPitch);
    TevOcx::PX_Double(px, QStringLiteral("Factor"), m_factor, kDefaultFactor);
    // No defaults of their own: an absent value leaves the current one.
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsAbsorbance"), m_dpAbsorbance, m_dpAbsorbance);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsActivity"), m_dpActivity, m_dpActivity);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsTime"), m_dpTime, m_dpTime);
    TevOcx::PX_Short(px, QStringLiteral("DatasetFormat"), m_datasetFormat, 0);
    if (px->IsLoading()) {
        checkLoadedValues();
        m_grid->SetColumnString(columns);
        m_grid->SetNameFormat(m_datasetFormat);
        m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    }
}

HRESULT CActivityTable::Load(IStorage* storage)
{
    return m_grid->LoadData(storage);
}

HRESULT CActivityTable::Save(IStorage* storage, BOOL)
{
    return m_grid->SaveData(storage);
}

BOOL CActivityTable::SaveToRegistry(const Platform::Registry::Key& key)
{
    using Platform::Registry::ValueType;
    bool ok = key.setDWord(QStringLiteral("Columns"), DWORD(m_columns)) == ERROR_SUCCESS;
    for (auto [name, value] :
         {std::pair{"Start", m_start}, {"End", m_end}, {"Pitch", m_pitch}, {"Factor", m_factor}})
        ok = key.setValue(QString::fromLatin1(name), ValueType::Binary, &value, DWORD(sizeof value)) ==
                 ERROR_SUCCESS &&
             ok;
    return ok ? TRUE : FALSE;
}

BOOL CActivityTable::LoadFromRegistry(const Platform::Registry::Key& key)
{
    DWORD columns = 0;
    if (key.queryDWord(QStringLiteral("Columns"), columns) == ERROR_SUCCESS)
        m_columns = LONG(columns);
    for (auto [name, field] :
         {std::pair{"Start", &m_start}, {"End", &m_end}, {"Pitch", &m_pitch}, {"Factor", &m_factor}}) {
        Platform::Registry::ValueType type{};
        double value = 0;
        DWORD size = sizeof value;
        if (key.queryValue(QString::fromLatin1(name), &type, &value, &size) == ERROR_SUCCESS &&
            type == Platform::Registry::ValueType::Binary && size == sizeof value)
            *field = value;
    }
    checkLoadedValues();
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    return TRUE;
}

void CActivityTable::PropPageHook(int begin, int)
{
    m_grid->RequestRefresh(begin ? DWORD(CActivityGrid::RefreshDefer) : 0);
}

// ---- Clipboard, drawing, commands ------------------------------------------------------------------

BOOL CActivityTable::IsEnabled(TevOcx::OcxClipOp op) const
{
    return CTevOleControl::IsEnabled(op) && m_grid->IsEnabled(op) ? TRUE : FALSE;
}

BOOL CActivityTable::CacheData(QMimeData* data, int option) const
{
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    return m_grid->CacheData(data, option);
}

BOOL CActivityTable::DoSelectAll()
{
    return m_grid->SelectAll();
}

void CActivityTable::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    dc.painter->fillRect(rc, palette().base());
    TevGrid::DrawGrid(*m_grid, dc, rc);
}

bool CActivityTable::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != kActivityContextMenu)
        return false;
    QAction* copy = TevUtil::InsertContextMenuCommand(&menu, 0, ID_ACT_COPY, text(IDS_ACT_MENU_COPY));
    copy->setEnabled(IsEnabled(TevOcx::OcxCopy));
    TevUtil::InsertContextMenuCommand(&menu, 1, ID_ACT_SELECT_ALL, text(IDS_ACT_MENU_SELECT_ALL));
    TevUtil::InsertContextMenuCommand(&menu, 2, ID_ACT_PROPERTIES, text(IDS_ACT_MENU_PROPERTIES));
    return true;
}

bool CActivityTable::FilterContextMenu(QMenu* menu)
{
    MaybeRemoveItem(menu, 2, ID_ACT_SAVE_AS);
    MaybeRemoveItem(menu, 0, ID_ACT_PROPERTIES);
    MaybeRemoveItem(menu, 3, ID_ACT_COPY);
    // The separator goes before the first of Save As and Properties that stayed.
    for (UINT id : {ID_ACT_SAVE_AS, ID_ACT_PROPERTIES})
        for (QAction* a : menu->actions())
            if (TevUtil::ContextMenuCommandId(a) == id) {
                menu->insertSeparator(a);
                return true;
            }
    return !menu->actions().isEmpty();
}

bool CActivityTable::GetMessageString(UINT id, QString& out) const
{
    if (id >= ID_ACT_SAVE_AS && id <= ID_ACT_SELECT_ALL) {
        out = text(id);
        return true;
    }
    return CTevOleControl::GetMessageString(id, out);
}

void CActivityTable::RunCommand(UINT id)
{
    switch (id) {
    case ID_ACT_SAVE_AS:
        emit SaveAs();
        break;
    case ID_ACT_COPY:
        if (IsEnabled(TevOcx::OcxCopy))
            emit Copy();
        break;
    case ID_ACT_PROPERTIES:
        emit Properties(static_cast<IDispatch*>(this), text(IDS_ACT_PROPERTIES_CAPTION));
        break;
    case ID_ACT_SELECT_ALL:
        m_grid->SelectAll();
        break;
    default:
        break;
    }
}

bool CActivityTable::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's keys: copy through the rights and the host, the context menu by keyboard.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            RunCommand(ID_ACT_COPY);
            return true;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            RunCommand(ID_ACT_SELECT_ALL);
            return true;
        }
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            QPoint pt(-1, -1);
            DoContextMenu(pt);
            return true;
        }
    }
    return CTevOleControl::eventFilter(watched, event);
}

bool CActivityTable::OnCfgSysColors()
{
    CTevOleControl::OnCfgSysColors();
    m_grid->setPalette(palette());
    return true;
}

bool CActivityTable::OnCfgInternational()
{
    m_grid->ReInitialize();
    return true;
}

void CActivityTable::OnFontChanged()
{
    m_grid->ReInitialize();
    CTevOleControl::OnFontChanged();
}

void CActivityTable::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    m_grid->setGeometry(rect());
}

// ---- Callbacks -------------------------------------------------------------------------------------

void CActivityTable::OnDragStart(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL)
{
    DoDragDrop(Qt::CopyAction, 0);
}

void CActivityTable::OnModified(TevGrid::CTevGridWnd*)
{
    SetModifiedFlag();
}

BOOL CActivityTable::IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token)
{
    return IsTokenEnabled(token);
}

bool CActivityTable::GetFont(QFont& font)
{
    font = GetControlFont();
    return true;
}

void CActivityTable::OnDatasetClicked(const QString& name)
{
    if (name == m_current)
        return;
    m_current = name;
    emit DatasetSelected(name);
}

} // namespace Activity
