/*
 * Runs the kinetics table as a control: it owns the row set, shows it through the grid and passes
 * changes on to the host. Calls from the host find a row by name, change it, and refresh the cells
 * named in a field mask. Edits in the grid travel the other way, through OnCellChanged and
 * OnCurrentCellMoved, and leave as signals. The row set comes from InitNew or Load, whichever is
 * called first, or from ensureRows at first use; after that both refuse to run again. Rows call
 * back into this object for units and digits, so the callback is cleared before the object goes.
 */
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"

#include "Common/TevGrid/ColumnWidthsMemory.h"
#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace KineMainGrid {

using TevGrid::ROWCOL;

namespace {

// The list ends with a null entry, as it carries no count.
const GUID* const kPropPages[] = {&CLSID_ColumnsPpg, &CLSID_StockFontPage, nullptr};

using namespace KineticsControls;

const CTableRight kRights[] = {
    {IDS_KINE_TOKEN_MODIFY, kModifyRight},
    {IDS_KINE_TOKEN_CLIPBOARD, kClipboardUseRight},
};
const CTableMenuItem kMenuItems[] = {
    {ID_KINE_COPY, IDS_KINE_MENU_COPY},
    {ID_KINE_PROPERTIES, IDS_KINE_MENU_PROPERTIES},
};
const CTableMenuFilter kFiltered[] = {{0, ID_KINE_PROPERTIES}};
const UINT kSeparatorBefore[] = {ID_KINE_PROPERTIES};
const CTableStatusText kStatusTexts[] = {{ID_KINE_DELETE, IDS_KINE_DELETE_STATUS}};
// Copy through the rights, and Delete asking the host to delete.
const CTableKey kKeys[] = {
    {QKeySequence::Copy, 0, ID_KINE_COPY},
    {QKeySequence::UnknownKey, Qt::Key_Delete, ID_KINE_DELETE},
};
// The size is in hundredths of a millimetre: 275 × 2540 / 96 gives 7276 and 125 × 2540 / 96 gives
// 3307.
const CTableControlKind kKind{
    QSize(7276, 3307), // 275 × 125 pixels at 96 dpi
    IDS_KINE_CAPTION,
    IDS_KINE_CONTROL_NAME,
    kRights,
    kKineticsContextMenu,
    kMenuItems,
    kFiltered,
    kSeparatorBefore,
    kStatusTexts,
    kKeys,
    true,
};

} // namespace

CKineticsTable::CKineticsTable() : CKineticsGridTable(kKind)
{
    // The control serves the grid in four roles: owner of the values, grid callback, undo callback
    // and parent widget. As its parent it also deletes the grid.
    m_grid = new CKineticsGrid(this, this, this, this);
    SetUpTable(m_grid, true);
}

CKineticsTable::~CKineticsTable()
{
    // A host that obtained a row interface may keep rows alive past this point, so they are
    // detached first and then the table's own reference is given up.
    if (m_rows) {
        m_rows->SetCallback(nullptr);
        m_rows->Release();
    }
}

// A text from the language library wins; without a library, or when it lacks the id, the built-in
// text is used.
QString CKineticsTable::text(UINT id) const
{
    QString out;
    if (languageLibrary() && Platform::Resources::loadString(languageLibrary(), id, out))
        return out;
    return kineString(id);
}

HRESULT CKineticsTable::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

const GUID* const* CKineticsTable::GetRawPropPageIDs() const
{
    return kPropPages;
}

// Null when there is no row set yet or the name is unknown. The members that take a row name test
// for it and answer FALSE.
CKineticsData* CKineticsTable::row(const QString& name) const
{
    return m_rows ? m_rows->Row(name) : nullptr;
}

// ---- Properties ---------------------------------------------------------------------------------

LONG CKineticsTable::GetColumns()
{
    return LONG(m_grid->GetColumnMask());
}

void CKineticsTable::SetColumns(LONG mask)
{
    // Without the modify right the call ends silently: neither the mask nor the modified flag
    // changes.
    if (!IsTokenEnabled(kModifyRight))
        return;
    m_grid->SetColumnMask(UINT(mask));
    SetModifiedFlag();
}

QString CKineticsTable::GetColumnString() const
{
    return m_grid->GetColumnString();
}

void CKineticsTable::SetColumnString(const QString& spec)
{
    if (!IsTokenEnabled(kModifyRight))
        return;
    m_grid->SetColumnString(spec);
    SetModifiedFlag();
}

void CKineticsTable::SetTimeUnit(SHORT unit)
{
    // A unit out of range is ignored like a missing right, and the old unit stays.
    if (!IsTokenEnabled(kModifyRight) || unit < TimeUnitOriginal || unit > kLastTimeUnit)
        return;
    SetModifiedFlag();
    // Stored before the loop, because rows ask the control for its unit through the callback while
    // they recalculate.
    m_timeUnit = unit;
    if (!m_rows)
        return;
    // Holds for the rest of the function, so the table is not redrawn row by row. The viewport
    // update at the end is just queued by Qt and is painted later, from the event loop.
    const TevGrid::CTevGridWnd::Freeze freeze(*m_grid);
    for (DWORD i = 0; i < m_rows->RowCount(); ++i)
        if (auto* r = dynamic_cast<CKineticsData*>(m_rows->DataByIndex(i)))
            m_grid->UpdateRow(m_rows->RowByIndex(i), r->TimeUnitChanged());
    m_grid->viewport()->update();
}

// Shared by the digits setters. Digits sit in the column styles, so a new value needs the grid
// initialised again; an equal value skips that work and leaves the modified flag alone. The value
// is kept as given and clamped where the styles are made.
void CKineticsTable::setDecimals(SHORT& field, SHORT digits)
{
    if (field == digits)
        return;
    field = digits;
    m_grid->ReInitialize();
    SetModifiedFlag();
}

// Start and end share one setting, and so do the two factors. Columns without a setting get 3.
short CKineticsTable::GetDecimals(UINT field)
{
    switch (field) {
    case FieldActivity:
        return m_dpActivity;
    case FieldWavelength:
        return m_dpWavelength;
    case FieldStart:
    case FieldEnd:
        return m_dpTime;
    case FieldInitial:
        return m_dpYData;
    case FieldSD:
        return m_dpSD;
    case FieldMAbsMin:
        return m_dpMAbsMin;
    case FieldFactor:
    case FieldCorrection:
        return m_dpFactors;
    default:
        return 3;
    }
}

void CKineticsTable::SetDatasetFormat(SHORT format)
{
    SetModifiedFlag();
    // Stored before the grid is touched, since RegisterControls reads the format back from here.
    m_datasetFormat = format;
    m_grid->SetDatasetFormat(format);
    m_grid->ReInitialize();
}

void CKineticsTable::SetActiveDataset(const QString& name)
{
    // Just records the name, which need not belong to a row yet; showEvent looks it up.
    // DatasetSelected is not emitted here, it follows a move of the current cell.
    m_activeDataset = name;
    SetModifiedFlag();
}

// ---- Rows ---------------------------------------------------------------------------------------

BOOL CKineticsTable::AddData(const QString& name, const double* x, const double* y, LONG points, BOOL graph,
                             BOOL region, SHORT timeUnit, const QString& sampleID, double wavelength,
                             double start, double end, double factor, double correction,
                             const QString& remarks)
{
    ensureRows();
    // Zero points are accepted, even with null arrays, and make a row without a course. With
    // points, both arrays are required.
    if (!m_rows || name.isEmpty() || points < 0 || (points > 0 && (!x || !y)))
        return FALSE;
    KineticsRowValues v;
    v.name = name;
    v.times = x;
    v.values = y;
    v.count = points;
    v.graph = graph;
    v.regionShown = region;
    v.timeUnit = timeUnit;
    v.sampleID = sampleID;
    v.wavelength = wavelength;
    v.activityStart = start;
    v.activityEnd = end;
    v.factor = factor;
    v.correctionFactor = correction;
    v.comment = remarks;
    auto* added = new CKineticsData(name, this);
    // Filled before the grid gets it, because being added makes the row reset its sums, which
    // needs the points in place.
    added->Fill(v);
    return m_grid->AddData(added);
}

// Begins a row whose points arrive later. The count stays 0 and the row keeps the two pointers, so
// the caller's arrays must stay alive and in place until FinishScan or until the row is removed.
// Sample ID and comment start empty.
BOOL CKineticsTable::StartScan(const QString& name, const double* x, const double* y, SHORT timeUnit,
                               double wavelength, double start, double end, double factor, double correction)
{
    ensureRows();
    if (!m_rows || name.isEmpty() || !x || !y)
        return FALSE;
    KineticsRowValues v;
    v.name = name;
    v.times = x;
    v.values = y;
    v.timeUnit = timeUnit;
    v.wavelength = wavelength;
    v.activityStart = start;
    v.activityEnd = end;
    v.factor = factor;
    v.correctionFactor = correction;
    auto* scan = new CKineticsData(name, this);
    scan->FillForScan(v);
    scan->AddRef(); // kept past the grid taking it over
    BOOL ok = m_grid->AddData(scan);
    // Scanning starts once the row is in the set; if adding fails it never begins and the caller
    // gets FALSE.
    if (ok)
        ok = scan->BeginScan();
    if (ok)
        m_grid->RefreshRow(scan, FieldGraph | FieldRegionShown);
    // Drops the reference taken above, on success and on failure alike.
    scan->Release();
    return ok;
}

// The number is the total the caller's arrays now hold, not the count of new points: calls with 10
// and then 25 copy 10 and then 15 points. A total below the one already announced, or a row that
// is not scanning, gives FALSE.
BOOL CKineticsTable::AddDataPoints(const QString& name, LONG points)
{
    CKineticsData* r = row(name);
    UINT mask = 0;
    if (!r || !r->AppendPoints(points, mask))
        return FALSE;
    m_grid->RefreshRow(r, mask | FieldInitial);
    return TRUE;
}

BOOL CKineticsTable::FinishScan(const QString& name)
{
    CKineticsData* r = row(name);
    if (!r || !r->EndScan())
        return FALSE;
    // Ending the scan snaps the region to the sample times, so start and end are refreshed along
    // with the results. From here on the caller may free its arrays.
    m_grid->RefreshRow(r, kResultFields | FieldStart | FieldEnd | FieldInitial);
    return TRUE;
}

BOOL CKineticsTable::CopyToClipboard()
{
    return IsEnabled(TevOcx::OcxCopy) ? DoCopy(0) : FALSE;
}

BOOL CKineticsTable::GetDatasetIUnknown(const QString& name, IUnknown** out)
{
    if (!m_rows || !out)
        return FALSE;
    return m_rows->GetInterface(name, IUnknown::iid, out);
}

void CKineticsTable::RemoveAllData()
{
    // Rows may live on in a host's hands after removal, so they must forget the scan arrays, which
    // the caller is free to release then.
    if (m_rows)
        for (TevGrid::CGridData* r : m_rows->m_rows)
            if (auto* k = dynamic_cast<CKineticsData*>(r))
                k->DropCallerArrays();
    m_grid->RemoveAllData();
    m_activeDataset.clear();
}

BOOL CKineticsTable::RemoveData(const QString& name)
{
    CKineticsData* r = row(name);
    if (!r)
        return FALSE;
    r->DropCallerArrays();
    // Copied beforehand, because removing the row may destroy it.
    const QString removed = r->RowName();
    if (!m_grid->RemoveData(name))
        return FALSE;
    // Names are compared without regard to case, so removing Run1 also clears an active name
    // stored as run1.
    if (removed.compare(m_activeDataset, Qt::CaseInsensitive) == 0)
        m_activeDataset.clear();
    return TRUE;
}

BOOL CKineticsTable::SaveAsASCII(const QString& file, const QString& delimiter)
{
    return m_grid->SaveAsASCII(file, delimiter);
}

void CKineticsTable::SelectAll()
{
    m_grid->SelectAll();
}

BOOL CKineticsTable::SetActivityRegion(const QString& name, double start, double end)
{
    if (!IsTokenEnabled(kModifyRight))
        return FALSE;
    CKineticsData* r = row(name);
    UINT mask = 0;
    // A time outside the course, or an end before the start, changes nothing and answers FALSE.
    if (!r || !r->SetRegion(start, end, mask))
        return FALSE;
    m_grid->RefreshRow(r, mask);
    // Comes after the region is set, so the history text tells of this change.
    fireHistory(r);
    return TRUE;
}

BOOL CKineticsTable::GetListofHighlightedFiles(VARIANT* names)
{
    return m_rows ? m_grid->GetListOfFiles(names, TRUE) : FALSE;
}

BOOL CKineticsTable::GetListofAllFiles(VARIANT* names)
{
    return m_rows ? m_grid->GetListOfFiles(names, FALSE) : FALSE;
}

BOOL CKineticsTable::UpdateTable()
{
    return m_grid->UpdateTable();
}

void CKineticsTable::FreezeUpdate(BOOL freeze)
{
    m_grid->FreezeUpdate(freeze);
}

void CKineticsTable::SetGLP(BOOL glp)
{
    m_grid->SetGLP(glp);
}

BOOL CKineticsTable::Rename(const QString& oldName, const QString& newName)
{
    CKineticsData* r = row(oldName);
    if (!r || newName.isEmpty())
        return FALSE;
    // The old name is needed after the row has taken the new one, to see whether the active data
    // set was the one renamed.
    const QString old = r->RowName();
    r->SetName(newName);
    // The row is found by its new name, so this has to follow SetName.
    m_grid->RefreshRow(r, TevGrid::CGridWnd::allFields);
    if (old.compare(m_activeDataset, Qt::CaseInsensitive) == 0)
        m_activeDataset = newName;
    return TRUE;
}

BOOL CKineticsTable::SetGraphCheckBox(const QString& name, BOOL on)
{
    CKineticsData* r = row(name);
    if (!r)
        return FALSE;
    r->SetGraph(on);
    m_grid->RefreshRow(r, FieldGraph);
    return TRUE;
}

BOOL CKineticsTable::SetRangeCheckBox(const QString& name, BOOL on)
{
    CKineticsData* r = row(name);
    if (!r)
        return FALSE;
    r->SetRegionShown(on);
    m_grid->RefreshRow(r, FieldRegionShown);
    return TRUE;
}

BOOL CKineticsTable::SaveAsCSV(const QString& file, const QString& delimiter, const QString& qualifier)
{
    const auto [d, q] = CsvSeparators(delimiter, qualifier);
    return m_grid->SaveAsCSV(file, d, q);
}

BOOL CKineticsTable::SaveSettings(IUnknown** out)
{
    return TevGrid::SaveColumnWidthsToMemory(*m_grid, out);
}

BOOL CKineticsTable::LoadSettings(IUnknown* lockBytes)
{
    return TevGrid::LoadColumnWidthsFromMemory(*m_grid, lockBytes);
}

BOOL CKineticsTable::SetComment(const QString& name, const QString& comment)
{
    CKineticsData* r = row(name);
    if (!r)
        return FALSE;
    r->SetComment(comment);
    m_grid->RefreshRow(r, FieldComment);
    return TRUE;
}

// ---- Persistence --------------------------------------------------------------------------------

void CKineticsTable::DoPropExchange(TevOcx::CPropExchange* px)
{
    CTevOleControl::DoPropExchange(px);
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    // Starts as the grid's present spec, which is what gets stored when saving; when loading, it
    // is overwritten and handed to the grid. The defaults in the calls below apply to properties
    // that are missing from the stored state.
    QString columns = m_grid->GetColumnString();
    TevOcx::PX_String(px, QStringLiteral("Columns"), columns, m_grid->GetDefaultColumns());
    if (px->IsLoading())
        m_grid->SetColumnString(columns);
    TevOcx::PX_Short(px, QStringLiteral("TimeUnit"), m_timeUnit, 0);
    // The unit is read straight into the field, past the checks of SetTimeUnit, so the range is
    // enforced here.
    if (px->IsLoading() && (m_timeUnit < TimeUnitOriginal || m_timeUnit > kLastTimeUnit))
        m_timeUnit = TimeUnitOriginal;
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsActivity"), m_dpActivity, 5);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsWavelength"), m_dpWavelength, 1);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsTime"), m_dpTime, 3);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsYData"), m_dpYData, 3);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsSD"), m_dpSD, 5);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsmAbsMin"), m_dpMAbsMin, 3);
    TevOcx::PX_Short(px, QStringLiteral("DecimalPointsFactors"), m_dpFactors, 3);
    TevOcx::PX_Short(px, QStringLiteral("DatasetFormat"), m_datasetFormat, 0);
    TevOcx::PX_String(px, QStringLiteral("ActiveDataset"), m_activeDataset, QString());
    // The loaded digits and name format reach the cells by way of styles and controls, which are
    // therefore rebuilt after the last property is read.
    if (px->IsLoading()) {
        m_grid->SetDatasetFormat(m_datasetFormat);
        m_grid->ReInitialize();
    }
}

void CKineticsTable::OnResetState()
{
    CTevOleControl::OnResetState();
    m_grid->OnResetState();
}

void CKineticsTable::bindDataset(CKineticsDataset* rows)
{
    // Takes over the caller's reference without adding one: InitNew adds it beforehand and Load
    // passes on the one it got from LoadHelper. The destructor gives it back.
    m_rows = rows;
    const TevGrid::CTevGridWnd::Notify quiet(*m_grid);
    m_grid->SetDataset(rows);
    // The grid window exists from the control's creation on: it is set up at once, not when first
    // shown, so that a host fills and edits the table before showing it.
    if (!m_grid->Initialized())
        m_grid->Initialize();
}

HRESULT CKineticsTable::InitNew(IStorage* storage)
{
    // A second row set would replace the first without releasing it, so a bound table refuses.
    // Load does the same.
    if (m_rows)
        return E_UNEXPECTED;
    ComPtr<TevGrid::IBackPointer> back;
    if (FAILED(CoCreateInstance(CLSID_KineticsDataset, nullptr, CLSCTX_INPROC_SERVER,
                                TevGrid::IBackPointer::iid, reinterpret_cast<void**>(back.put()))))
        return E_FAIL;
    auto* rows = dynamic_cast<CKineticsDataset*>(back->BackPointer());
    if (!rows)
        return E_FAIL;
    // The smart pointer gives up its reference when the function ends; this one keeps the rows
    // alive for the table.
    rows->AddRef();
    const HRESULT hr = rows->InitNew(storage);
    // The rows are bound whatever their own InitNew answered, so the table is usable and the
    // caller still sees the result.
    bindDataset(rows);
    return hr;
}

void CKineticsTable::ensureRows()
{
    // The window exists from construction on, before a host's InitNew or Load: a table used
    // without either gets its row set at its first use, as a new window would.
    if (!m_rows)
        InitNew(nullptr);
}

HRESULT CKineticsTable::Load(IStorage* storage)
{
    if (m_rows)
        return E_UNEXPECTED;
    TevGrid::CGridDataset* loaded = nullptr;
    const HRESULT hr = TevGrid::CGridDataset::LoadHelper(storage, QStringLiteral("Data"), &loaded);
    if (FAILED(hr))
        return hr;
    auto* rows = dynamic_cast<CKineticsDataset*>(loaded);
    if (!rows) {
        // An object of another class is not bound, so the reference to it is given back here.
        if (loaded)
            loaded->Release();
        return E_FAIL;
    }
    bindDataset(rows);
    return hr;
}

HRESULT CKineticsTable::Save(IStorage* storage, BOOL)
{
    if (!m_rows)
        return E_FAIL;
    // The name must match the one Load reads.
    return m_rows->SaveHelper(storage, QStringLiteral("Data"));
}

BOOL CKineticsTable::SaveToRegistry(const Platform::Registry::Key& key)
{
    // Both values are written before the answer is formed, so a failure of the first does not keep
    // the second from being tried.
    const bool columns = key.setString(QStringLiteral("Columns"), m_grid->GetColumnString()) == ERROR_SUCCESS;
    const bool unit = key.setDWord(QStringLiteral("TimeUnit"), DWORD(m_timeUnit)) == ERROR_SUCCESS;
    return columns && unit ? TRUE : FALSE;
}

BOOL CKineticsTable::LoadFromRegistry(const Platform::Registry::Key& key)
{
    bool applied = false;
    QString columns;
    if (key.queryString(QStringLiteral("Columns"), columns) == ERROR_SUCCESS && !columns.isEmpty()) {
        // Goes to the grid directly and so needs no modify right, whereas the time unit below
        // passes through SetTimeUnit, which asks for it.
        m_grid->SetColumnString(columns);
        applied = true;
    }
    DWORD unit = 0;
    if (key.queryDWord(QStringLiteral("TimeUnit"), unit) == ERROR_SUCCESS) {
        // A large number must not be cut down to a valid unit: 65537 as a SHORT would be 1.
        // Anything above the last unit becomes -1 instead and meets the range check in
        // SetTimeUnit.
        SetTimeUnit(SHORT(unit <= DWORD(kLastTimeUnit) ? unit : DWORD(0xFFFF)));
        applied = true;
    }
    if (applied)
        m_grid->ReInitialize();
    return TRUE;
}

// ---- Clipboard, drawing, commands ----------------------------------------------------------------

bool CKineticsTable::IsCommandEnabled(UINT id) const
{
    // Delete has no case and counts as enabled, since it merely asks the host.
    switch (id) {
    case ID_KINE_COPY:
        return IsEnabled(TevOcx::OcxCopy);
    case ID_KINE_PROPERTIES:
        return IsTokenEnabled(kModifyRight);
    default:
        return true;
    }
}

void CKineticsTable::OnTableCommand(UINT id)
{
    switch (id) {
    case ID_KINE_COPY:
        DoCopy(0);
        break;
    case ID_KINE_DELETE: {
        // Nothing is removed here: the names go to the host, which decides and can call RemoveData
        // for them. An empty selection sends an empty list.
        QStringList names;
        for (DWORD gridRow : m_grid->SelectedRows())
            if (const TevGrid::CGridData* r = m_rows ? m_rows->DataByRow(gridRow) : nullptr)
                names << r->RowName();
        emit DeleteDataSet(names);
        break;
    }
    case ID_KINE_PROPERTIES:
        emit Properties(static_cast<IDispatch*>(this), text(IDS_KINE_CONTROL_NAME));
        break;
    default:
        break;
    }
}

void CKineticsTable::showEvent(QShowEvent* event)
{
    CTevOleControl::showEvent(event);
    ensureRows();
    if (m_activeDataset.isEmpty())
        return;
    // The active name may come from stored properties and have no row; then no range is announced.
    // Otherwise selection is enabled before the range is sent.
    if (const CKineticsData* r = row(m_activeDataset)) {
        emit EnableRangeSelection(TRUE, r->RowName());
        emit RangeSelected(r->RowName(), r->RegionStart(), r->RegionEnd());
    }
}

void CKineticsTable::hideEvent(QHideEvent* event)
{
    CTevOleControl::hideEvent(event);
    // Counterpart of showEvent: a hidden table takes no range selection, whichever data set is
    // active.
    emit EnableRangeSelection(FALSE, QString());
}

// ---- Callbacks ----------------------------------------------------------------------------------

void CKineticsTable::OnActivityCalculated(const QString& name, BOOL valid, double activity)
{
    emit ActivityCalculated(name, valid, activity);
}

void CKineticsTable::fireHistory(const CKineticsData* r)
{
    // A row without history text sends nothing, so callers need not check.
    if (r && !r->HistoryText().isEmpty())
        emit HisoryCreated(r->RowName(), r->HistoryText(), 0);
}

// Turns a finished edit into the signal for its column, sending the values the row now holds; for
// a region time that is the region as the row stored it, not the typed text.
void CKineticsTable::OnCellChanged(TevGrid::CTevGridWnd*, ROWCOL gridRow, ROWCOL col)
{
    CKineticsData* r = m_rows ? m_rows->RowAt(gridRow) : nullptr;
    if (!r)
        return;
    const QString name = r->RowName();
    const DWORD field = m_grid->FieldIdOf(col);
    switch (field) {
    case FieldSampleID:
        emit SampleIDModified(name, r->SampleID());
        break;
    case FieldGraph:
        emit DisplayOnGraph(name, r->Graph());
        break;
    case FieldRegionShown:
        emit HighlightActivityRegion(name, r->RegionShown(), r->RegionStart(), r->RegionEnd());
        break;
    case FieldStart:
    case FieldEnd:
        emit RangeSelected(name, r->RegionStart(), r->RegionEnd());
        break;
    case FieldFactor:
        emit FactorModified(name, r->Factor());
        break;
    case FieldCorrection:
        emit CorrectionFactorModified(name, r->CorrectionFactor());
        break;
    case FieldComment:
        emit RemarkModified(name, r->Comment());
        break;
    default:
        // Other columns announce nothing and skip the history as well.
        return;
    }
    // The two check boxes affect display, not results, so they leave no history.
    if (field != FieldGraph && field != FieldRegionShown)
        fireHistory(r);
}

void CKineticsTable::OnCurrentCellMoved(TevGrid::CTevGridWnd*, ROWCOL gridRow, ROWCOL)
{
    const CKineticsData* r = m_rows ? m_rows->RowAt(gridRow) : nullptr;
    // Moving along a row, or back to the row already active, stays silent.
    if (!r || r->RowName().compare(m_activeDataset, Qt::CaseInsensitive) == 0)
        return;
    // Stored before the signal, so a handler that reads ActiveDataset finds the new name.
    m_activeDataset = r->RowName();
    emit DatasetSelected(m_activeDataset);
}

} // namespace KineMainGrid
