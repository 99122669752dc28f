// The control's properties, storage (a sub-storage per table), registry settings, property pages,
// rights and configuration changes.
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"

#include "Common/TevOcx/StockPages.h"
#include "Common/TevUtil/TevConfig.h"

namespace EnzymeFit {

namespace {

// The closing nullptr marks the end of the list, as the function returns no count; new pages go
// before it.
const GUID* const kPropPages[] = {&CLSID_ConcPropPage, &CLSID_StockFontPage, nullptr};

// The decimal places in their exchange order, with their place in the settings.
const struct {
    // The stored name, kept apart from the enum so that the enum's order does not decide what is
    // written under which name. Changing a name loses the value in documents already saved.
    const char* name;
    // Vmax is exchanged last although DpVmax stands in the middle of the enum, so the index of a
    // row here must not be used as a decimal place.
    DecimalPlace which;
} kDecimalProperties[] = {
    {"DecimalPlacesSubstrate", DpSubstrate},
    {"DecimalPlacesInhibitor", DpInhibitor},
    {"DecimalPlacesVelocity", DpVelocity},
    {"DecimalPlacesX", DpX},
    {"DecimalPlacesY", DpY},
    {"DecimalPlacesK", DpK},
    {"DecimalPlacesKI", DpKI},
    {"DecimalPlacesKm", DpKm},
    {"DecimalPlacesSlope", DpSlope},
    {"DecimalPlacesR2", DpR2},
    {"DecimalPlacesVmax", DpVmax},
};

} // namespace

const GUID* const* CMmCtrl::GetRawPropPageIDs() const
{
    return kPropPages;
}

BOOL CMmCtrl::InitRights()
{
    // These are the same token constants that the menu, the commands and the drag start ask for.
    m_tokenMap.AddToken(text(IDS_TOKEN_EDIT), kEditRight, TRUE);
    m_tokenMap.AddToken(text(IDS_TOKEN_NEW), kNewRight, TRUE);
    m_tokenMap.AddToken(text(IDS_TOKEN_DELETE_ROWS), kRowsDeleteRight, TRUE);
    m_tokenMap.AddToken(text(IDS_TOKEN_CLIPBOARD), kClipboardUseRight, TRUE);
    return TRUE;
}

// ---- Property exchange ---------------------------------------------------------------------------

void CMmCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    // The base's properties come first, then the version, then the control's own; loading and
    // saving share this one sequence.
    CTevOleControl::DoPropExchange(px);
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    // A local copy, because the model keeps an int and the exchange needs a SHORT. It is written
    // back only when loading.
    SHORT active = SHORT(m_model.activeTable);
    TevOcx::PX_Short(px, QStringLiteral("ActiveTable"), active, -1);
    // Saving takes the name of the live selection; loading starts empty so that no earlier name
    // survives.
    QString dataset = px->IsLoading() ? QString() : GetActiveDataset();
    TevOcx::PX_String(px, QStringLiteral("ActiveDataset"), dataset, QString());
    // The current value is passed as the default too, so a new control offers its initial 4.
    for (const auto& d : kDecimalProperties)
        TevOcx::PX_Short(px, QString::fromLatin1(d.name), m_model.DecimalsRef(d.which),
                         m_model.Decimals(d.which));
    TevOcx::PX_String(px, QStringLiteral("ConcentrationUnit"), m_model.concentrationUnit, QString());
    m_mm->ExchangeColumns(px, QStringLiteral("MMColumns"));
    m_inh->ExchangeColumns(px, QStringLiteral("InhColumns"));
    m_hill->ExchangeColumns(px, QStringLiteral("HillColumns"));
    TevOcx::PX_Short(px, QStringLiteral("DatasetFormat"), m_model.datasetFormat, 0);
    TevOcx::PX_Short(px, QStringLiteral("CategoryID"), m_model.categoryId, 1);
    if (px->IsLoading()) {
        // Applied when the windows take their selection.
        m_model.activeTable = active;
        m_model.activeDataset = dataset;
        // The tables receive the loaded format before they are refreshed, so the refresh already
        // works with it.
        for (int i = 0; i < kTableCount; ++i)
            Table(i)->SetDatasetFormat(m_model.datasetFormat);
        refreshTables();
    }
}

void CMmCtrl::OnResetState()
{
    CTevOleControl::OnResetState();
    for (int i = 0; i < kTableCount; ++i)
        Table(i)->ResetGridState();
}

// ---- Storage -----------------------------------------------------------------------------------

HRESULT CMmCtrl::InitNew(IStorage*)
{
    // A new document has no tables to read; what remains is to apply the selection that the
    // property exchange left in the model.
    applyPersistedSelection();
    return S_OK;
}

// Writes every table anew, whether or not the storage is the one it was loaded from. The first
// failure ends the save and is returned, with the earlier tables already written. Only the
// sub-storages are committed here.
HRESULT CMmCtrl::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    for (int i = 0; i < kTableCount; ++i) {
        ComPtr<IStorage> sub;
        // STGM_CREATE replaces a sub-storage of the same name, so a repeated save leaves no old
        // streams behind.
        HRESULT hr =
            storage->CreateStorage(olestr(kTableStorageNames[i]),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, sub.put());
        if (SUCCEEDED(hr))
            hr = Table(i)->SaveContents(sub.get());
        if (SUCCEEDED(hr))
            hr = sub->Commit(0);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CMmCtrl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    HRESULT result = S_OK;
    // The loop stops at the first failure: if the second table cannot be read, the third is not
    // opened, yet the windows are still created below and the error is returned.
    for (int i = 0; i < kTableCount && SUCCEEDED(result); ++i) {
        ComPtr<IStorage> sub;
        result = storage->OpenStorage(olestr(kTableStorageNames[i]), nullptr,
                                      STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put());
        if (SUCCEEDED(result))
            result = Table(i)->LoadContents(sub.get());
    }
    // The tables that loaded get their tabs and the persisted selection, as a new window would.
    createWindows();
    return result;
}

// ---- Registry ----------------------------------------------------------------------------------

BOOL CMmCtrl::SaveToRegistry(const Platform::Registry::Key& key)
{
    // No active table is -1, stored as 0xFFFFFFFF and turned back into -1 by the qint32 cast on
    // loading.
    bool ok = key.setDWord(kActiveTableValue, DWORD(qint32(m_model.activeTable))) == ERROR_SUCCESS;
    for (int i = 0; i < kTableCount; ++i) {
        Platform::Registry::Key sub;
        // The earlier result is tested last on purpose: with ok in front, one failed table would
        // keep the following ones from being saved.
        ok = key.create(kTableRegistryKeys[i], sub) == ERROR_SUCCESS && Table(i)->SaveTableToRegistry(sub) &&
             ok;
    }
    return ok ? TRUE : FALSE;
}

BOOL CMmCtrl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    for (int i = 0; i < kTableCount; ++i) {
        Platform::Registry::Key sub;
        // A missing key is no error; that table keeps its present settings.
        if (key.open(kTableRegistryKeys[i], sub) == ERROR_SUCCESS)
            Table(i)->LoadTableFromRegistry(sub);
    }
    // Comes after the tables have their settings. Without a stored value the present table stays
    // active.
    SetActiveTable(int(qint32(key.dwordValue(kActiveTableValue, DWORD(qint32(m_model.activeTable))))));
    return TRUE;
}

// ---- Configuration -----------------------------------------------------------------------------

void CMmCtrl::OnFontChanged()
{
    for (int i = 0; i < kTableCount; ++i) {
        // The layout is worked out for the new font before the grid is refreshed with it.
        Table(i)->RecalcLayout();
        Table(i)->RefreshGrid();
    }
    CTevOleControl::OnFontChanged();
}

bool CMmCtrl::OnCfgSysColors()
{
    // The base handles the change first; the grids are then given the control's palette.
    CTevOleControl::OnCfgSysColors();
    for (int i = 0; i < kTableCount; ++i)
        Table(i)->GetGridWnd()->setPalette(palette());
    return true;
}

bool CMmCtrl::OnCfgInternational()
{
    for (int i = 0; i < kTableCount; ++i)
        Table(i)->OnInternationalChange();
    return true;
}

bool CMmCtrl::OnCfgGLP()
{
    VARIANT value{};
    // Any answer but a boolean leaves the tables as they are. VARIANT_TRUE is -1, hence the
    // comparison by name and not with 1.
    if (CfgGetItem(TevUtil::TEVCFG_GLP, value) && value.vt == VT_BOOL)
        for (int i = 0; i < kTableCount; ++i)
            Table(i)->SetTableGLP(value.boolVal == VARIANT_TRUE);
    return true;
}

} // namespace EnzymeFit
