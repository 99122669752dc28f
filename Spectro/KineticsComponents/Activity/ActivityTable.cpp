/*
 * Implements the activity table control as a layer over its grid: the control keeps the properties
 * and the current data set's name, while the grid holds the data sets. A property setter checks
 * its value where a rule exists, stores it, flags the control as modified and requests the refresh
 * that fits the change. Since setters return nothing, a refused value is noted in m_raised, which
 * Invoke turns into the automation result. Loading from the property exchange or the registry
 * bypasses the setters, so checkLoadedValues must run before the rebuild is requested.
 */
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

// GetRawPropPageIDs hands this out without a count, so the null entry must stay last.
const GUID* const kPropPages[] = {&CLSID_ActivityPpg, &CLSID_ActivityColumnsPpg, &CLSID_StockFontPage,
                                  nullptr};

// Equal times are valid. A NaN in either argument fails a comparison and is refused.
bool validTimes(double start, double end)
{
    return start >= 0 && start <= end;
}

using namespace KineticsControls;

const CTableRight kRights[] = {{IDS_ACT_TOKEN_CLIPBOARD, kClipboardUseRight}};
const CTableMenuItem kMenuItems[] = {
    {ID_ACT_COPY, IDS_ACT_MENU_COPY},
    {ID_ACT_SELECT_ALL, IDS_ACT_MENU_SELECT_ALL},
    {ID_ACT_PROPERTIES, IDS_ACT_MENU_PROPERTIES},
};
const CTableMenuFilter kFiltered[] = {{2, ID_ACT_SAVE_AS}, {0, ID_ACT_PROPERTIES}, {3, ID_ACT_COPY}};
const UINT kSeparatorBefore[] = {ID_ACT_SAVE_AS, ID_ACT_PROPERTIES};
// The commands' status texts have the commands' ids.
const CTableStatusText kStatusTexts[] = {
    {ID_ACT_SAVE_AS, ID_ACT_SAVE_AS},
    {ID_ACT_COPY, ID_ACT_COPY},
    {ID_ACT_PROPERTIES, ID_ACT_PROPERTIES},
    {ID_ACT_SELECT_ALL, ID_ACT_SELECT_ALL},
};
// Copy through the rights and the host.
const CTableKey kKeys[] = {
    {QKeySequence::Copy, 0, ID_ACT_COPY},
    {QKeySequence::SelectAll, 0, ID_ACT_SELECT_ALL},
};
// The size is in hundredths of a millimetre, 2540 to the inch: 275 × 2540 / 96 = 7276.04 and 125 ×
// 2540 / 96 = 3307.29, with the fractions dropped.
const CTableControlKind kKind{
    QSize(7276, 3307), // 275 × 125 pixels at 96 dpi
    IDS_ACT_CAPTION,
    IDS_ACT_CONTROL_NAME,
    kRights,
    kActivityContextMenu,
    kMenuItems,
    kFiltered,
    kSeparatorBefore,
    kStatusTexts,
    kKeys,
    false,
};

} // namespace

// IOcxData of the table: it copies the points it is given, so AddData of a held name replaces its
// points (S_OK) and nothing of the caller's stays in use after the call.
class CActivityTable::OcxDataPart final : public IOcxData {
public:
    // The part has no reference count or identity of its own. Its IUnknown methods go to the
    // table, so a reference held on the part keeps the whole control alive.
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
        // The last argument of the interface method is not used. A refused array or a failure in
        // the grid comes back as E_FAIL.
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
    // Not counted: the table owns the part, and a counted pointer back would keep both alive for
    // good.
    CActivityTable* m_t;
};

CActivityTable::CActivityTable() : CKineticsGridTable(kKind), m_ocxData(std::make_unique<OcxDataPart>(this))
{
    m_grid = new CActivityGrid(this, this, this);
    // Built at once, so that a host fills the table before it shows it.
    m_grid->Initialize();
    SetUpTable(m_grid, true);
}

// Defined here because the unique_ptr needs the complete OcxDataPart to delete it, and the header
// only declares that class.
CActivityTable::~CActivityTable() = default;

QString CActivityTable::text(UINT id) const
{
    return activityText(languageLibrary(), id);
}

HRESULT CActivityTable::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IOcxData is the one interface answered here, by a separate object; the base class decides
    // about the others.
    if (riid != IOcxData::iid)
        return CTevOleControl::QueryInterface(riid, ppv);
    // The caller receives a counted reference; the count lands on the table, through the part's
    // AddRef.
    m_ocxData->AddRef();
    *ppv = m_ocxData.get();
    return S_OK;
}

HRESULT CActivityTable::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (!dispatchTable().contains(member))
        return CTevOleControl::Invoke(member, flags, params, result);
    // A setter called directly from C++ may have left an error behind; clearing it keeps that
    // error out of this call's answer.
    m_raised = S_OK;
    const HRESULT hr = dispatchTable().Invoke(*this, member, flags, params, result);
    const HRESULT raised = std::exchange(m_raised, S_OK);
    // A failure of the dispatch itself takes precedence. Otherwise the setter's error is returned:
    // a DisplayPitch of 0 that dispatches without failure still yields 0x800A017C.
    return FAILED(hr) ? hr : raised;
}

// Records the failure twice: the code for Invoke to return, and the text as error information for
// the caller to read. The setter must return afterwards without touching its field.
void CActivityTable::raiseInvalid(UINT textId)
{
    m_raised = kInvalidPropertyValue;
    SetErrorInfo(kInvalidPropertyValue, text(textId), QString::fromLatin1(kActivityProgId));
}

const GUID* const* CActivityTable::GetRawPropPageIDs() const
{
    return kPropPages;
}

// ---- Properties ------------------------------------------------------------------------------------

void CActivityTable::SetColumns(LONG mask)
{
    // Unknown bits are dropped before the comparison, so a mask that differs only in those counts
    // as no change. A mask of 0 is accepted.
    mask &= LONG(kAllColumns);
    if (mask == m_columns)
        return;
    m_columns = mask;
    SetModifiedFlag();
    m_grid->RequestRefresh(CActivityGrid::RefreshColumns);
}

void CActivityTable::SetDisplayPitch(double pitch)
{
    // Written as a negated comparison so that NaN is refused too; pitch <= 0 would let it through.
    if (!(pitch > 0)) {
        raiseInvalid(IDS_ACT_BAD_PITCH);
        return;
    }
    if (pitch == m_pitch)
        return;
    m_pitch = pitch;
    SetModifiedFlag();
    // The pitch decides how many rows lie between start and end, so new values in the old rows
    // would not be enough.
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
    // The factor only scales results and leaves the row times alone, so refreshing the values
    // suffices.
    m_grid->RequestRefresh(CActivityGrid::RefreshValues);
}

void CActivityTable::SetStartTime(double start)
{
    // The new start is checked against the present end, so the order of calls matters. To move
    // 0–60 to 100–160, set the end first: a start of 100 is refused while the end is still 60.
    // Moving back needs the start first. SetTimeData changes both together.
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
    // The stored start is never negative after a successful check, so comparing with it also keeps
    // the end from being negative. NaN fails the comparison.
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

// Shared by the three decimal-point properties; field refers to the member to change, so they
// follow the same steps.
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
    // The grid gets the new format before the rebuild is requested, so that the rebuilt names
    // follow it.
    m_grid->SetNameFormat(format);
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
}

void CActivityTable::SetTimeData(double start, double end, double pitch)
{
    // Unlike the single setters, invalid times or pitch are ignored as a whole, without raising an
    // error.
    if (!(validTimes(start, end) && pitch > 0))
        return;
    // The widths the user gave the columns outlive the rebuild.
    std::vector<int> widths;
    // Column 0 lies outside the grid's count, hence the inclusive bound; the index in widths
    // equals the column number.
    for (ROWCOL c = 0; c <= m_grid->GetColCount(); ++c)
        widths.push_back(m_grid->GetColWidth(c));
    // Holds the refresh back until the request with 0 below. Moving 0–60 to 100–160 passes through
    // start 100 with end 60, and the grid must not rebuild from that state.
    m_grid->RequestRefresh(CActivityGrid::RefreshDefer);
    for (auto [field, value] : {std::pair{&m_start, start}, {&m_end, end}, {&m_pitch, pitch}}) {
        if (*field == value)
            continue;
        *field = value;
        SetModifiedFlag();
        m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    }
    m_grid->RequestRefresh(0);
    // The rebuild may have changed the number of columns, so both bounds are checked. A saved
    // width of 0 is not written back.
    for (ROWCOL c = 0; c < widths.size() && c <= m_grid->GetColCount(); ++c)
        if (widths[c] > 0)
            m_grid->SetColWidth(c, c, widths[c]);
}

// ---- Data sets -------------------------------------------------------------------------------------

BOOL CActivityTable::AddData(const QString& name, const double* times, const double* absorbances, LONG count)
{
    // An empty data set may come with null arrays; with a positive count both arrays are required.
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
    // Without this the current name would still refer to a removed data set.
    m_current.clear();
}

BOOL CActivityTable::RemoveData(const QString& name)
{
    const CActivityDataset* set = m_grid->Dataset(name);
    if (!set)
        return FALSE;
    // Must precede the removal, after which set may no longer be used. The comparison takes the
    // set's own row name, the form SetDataset stores, and not the name the caller passed.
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
    // Taken before the rename, since the set's row name may differ afterwards. A failed rename
    // leaves m_current as it was.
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
    // Selecting from code does not emit DatasetSelected; a click in the grid does, through
    // OnDatasetClicked.
    m_current = set->RowName();
    return TRUE;
}

void CActivityTable::FreezeUpdate(BOOL freeze)
{
    m_grid->FreezeUpdate(freeze);
}

BOOL CActivityTable::SaveAsCSV(const QString& file, const QString& delimiter, const QString& qualifier)
{
    const auto [d, q] = CsvSeparators(delimiter, qualifier);
    return m_grid->SaveAsCSV(file, d, q);
}

BOOL CActivityTable::SaveSettings(IUnknown** out, const QStringList& names)
{
    if (!out)
        return FALSE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    // TRUE ties the global memory to the lock bytes, so it is freed with their last release. If a
    // step fails, the smart pointers release what was created and out is not written.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())))
        return FALSE;
    // The commit comes before the lock bytes are handed over, so the caller receives a finished
    // compound file. detach passes the reference on, and the caller has to release it.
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
    // Compares with S_OK instead of testing for success, so another success code such as S_FALSE
    // also answers FALSE.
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
    // Start and end are replaced as a pair. With a stored -5 and -1, resetting only the start to 0
    // would leave the end below it.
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
    // The grid holds the column string, so it is fetched for saving; when loading, the local copy
    // takes the stored string and goes back to the grid below.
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
        // The exchange wrote the fields directly, so they are checked first, and the grid gets its
        // columns and name format before the rebuild is requested.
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
    // The write stands before "&& ok", so a failed value does not stop the later ones from being
    // written, yet still makes the result FALSE. Doubles are stored as their raw bytes.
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
    // A value that is missing, not binary or not the size of a double leaves its field unchanged.
    // The function still returns TRUE in that case.
    for (auto [name, field] :
         {std::pair{"Start", &m_start}, {"End", &m_end}, {"Pitch", &m_pitch}, {"Factor", &m_factor}}) {
        Platform::Registry::ValueType type{};
        double value = 0;
        // Reset on each pass, because the query reports the stored size through the same variable.
        DWORD size = sizeof value;
        if (key.queryValue(QString::fromLatin1(name), &type, &value, &size) == ERROR_SUCCESS &&
            type == Platform::Registry::ValueType::Binary && size == sizeof value)
            *field = value;
    }
    // Runs after the loop because the check of start and end needs both final values.
    checkLoadedValues();
    m_grid->RequestRefresh(CActivityGrid::RefreshRebuild);
    return TRUE;
}

void CActivityTable::PropPageHook(int begin, int)
{
    // A nonzero begin starts the deferral and 0 ends it, the same pairing as in SetTimeData, so
    // each begin needs its closing call.
    m_grid->RequestRefresh(begin ? DWORD(CActivityGrid::RefreshDefer) : 0);
}

// ---- Clipboard, drawing, commands ------------------------------------------------------------------

bool CActivityTable::IsCommandEnabled(UINT id) const
{
    return id != ID_ACT_COPY || IsEnabled(TevOcx::OcxCopy);
}

void CActivityTable::OnTableCommand(UINT id)
{
    // Save As, Copy and Properties only emit signals and leave the action to the host, which can
    // call CopyToClipboard or SaveAsASCII in response. Select All is carried out here.
    switch (id) {
    case ID_ACT_SAVE_AS:
        emit SaveAs();
        break;
    case ID_ACT_COPY:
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

// ---- Callbacks -------------------------------------------------------------------------------------

void CActivityTable::OnDatasetClicked(const QString& name)
{
    // A repeated click on the current data set emits nothing.
    if (name == m_current)
        return;
    // Stored before the signal, so a slot that calls CurrentDataset sees the new name, and a
    // SetDataset made inside a slot is not overwritten.
    m_current = name;
    emit DatasetSelected(name);
}

} // namespace Activity
