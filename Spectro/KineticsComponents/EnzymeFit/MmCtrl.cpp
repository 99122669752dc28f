/*
 * Ties the three enzyme tables, their shared model and the undo list together behind one control
 * with automation members. The constructor makes the tables and their windows and then shows the
 * one the model names; from then on at most one table is active and the others are hidden. Calls
 * that take a type are passed to the table of that index, while drawing, printing, keys and the
 * clipboard concern the active one, partly through m_interaction. An index without a table gives
 * null, which the methods answer with FALSE, 0 or nothing done.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlPainter.h"
#include "Spectro/KineticsComponents/EnzymeFit/SelectKmAndVmax.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace EnzymeFit {

namespace {

// One Michaelis-Menten result array of four, or none when the caller gave none.
template <class T> bool given(std::initializer_list<T*> arrays)
{
    for (T* a : arrays)
        if (!a)
            return false;
    return true;
}

} // namespace

CMmCtrl::CMmCtrl()
{
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxCut | TevOcx::OcxPaste | TevOcx::OcxSelectAll;
    // The extent is in hundredths of a millimetre: 500 / 96 × 2540 gives 13229 and 150 / 96 × 2540
    // gives 3969, both rounded.
    SetExtent(QSize(13229, 3969)); // 500 × 150 pixels at 96 dpi
    setAcceptDrops(true);
    // The tables are given the addresses of the control's interaction, undo list and model, so
    // these parts have to outlive them; the destructor sees to that.
    m_mm = new CMmTable(&m_interaction, &m_undo, &m_model);
    m_inh = new CInhTable(&m_interaction, &m_undo, &m_model);
    m_hill = new CHillTable(&m_interaction, &m_undo, &m_model);
    SetPrintHelper(std::make_unique<TevGrid::CTevPrintHelper>());
    InitRights();
    createWindows();
}

CMmCtrl::~CMmCtrl()
{
    // The tables go before the control's parts that their callbacks reach. Their grids stop
    // reporting keys first: a grid being destroyed still sends events, and its table is then half
    // gone.
    const std::initializer_list<CTableWndBase*> tables = {static_cast<CTableWndBase*>(m_mm),
                                                          static_cast<CTableWndBase*>(m_inh),
                                                          static_cast<CTableWndBase*>(m_hill)};
    for (CTableWndBase* table : tables)
        if (QWidget* grid = table ? table->GetGridWnd() : nullptr)
            grid->removeEventFilter(this);
    // Left to the parent widget's cleanup of its children, the tables would go only after the
    // control's members were destroyed. A deleted child leaves its parent's list, so none is
    // deleted twice.
    for (CTableWndBase* table : tables)
        delete table;
}

QString CMmCtrl::text(UINT id) const
{
    return enzymeFitText(languageLibrary(), id);
}

HRESULT CMmCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // A member found in the control's own dispatch table is handled there, even if the base knows
    // the same id; the rest falls to the base.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

void CMmCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_MM_CONTROL_NAME);
}

// ---- Tables and windows ------------------------------------------------------------------------

CTableWndBase* CMmCtrl::Table(int index) const
{
    switch (index) {
    case MmTableIndex:
        return m_mm;
    case InhTableIndex:
        return m_inh;
    case HillTableIndex:
        return m_hill;
    // Any index outside 0 to 2 gives null, and the methods that take a type from the host rely on
    // this as their range check.
    default:
        return nullptr;
    }
}

int CMmCtrl::indexOf(const CTableWndBase* table) const
{
    for (int i = 0; i < kTableCount; ++i)
        if (Table(i) == table)
            return i;
    return -1;
}

void CMmCtrl::createWindows()
{
    // Setting up the windows and the selection is no user action, so it runs with the undo and
    // redo state active for the whole method.
    const URActive undoGuard(*this);
    {
        // The update guards end with this block, before the persisted selection is applied.
        const CTableWndBase::UpdateGuard mm(*m_mm), inh(*m_inh), hill(*m_hill);
        for (int i = 0; i < kTableCount; ++i) {
            Table(i)->CreateTableWindow(this);
            Table(i)->ShowTable(false);
            Table(i)->GetGridWnd()->installEventFilter(this);
        }
    }
    applyPersistedSelection();
    setWindowTitle(text(IDS_MM_CAPTION));
}

void CMmCtrl::applyPersistedSelection()
{
    const URActive undoGuard(*this);
    const int persisted = m_model.activeTable == -1 ? MmTableIndex : m_model.activeTable;
    for (int i = 0; i < kTableCount; ++i)
        Table(i)->ShowTable(false);
    // SetActiveTable returns at once for the index already held, so the model is reset to -1
    // first. With 2 held, persisted is 2, the reset makes the two differ and the Hill table is
    // shown; without it every table would stay hidden.
    m_model.activeTable = -1;
    SetActiveTable(persisted);
    if (CTableWndBase* table = ActiveTable(); table && !m_model.activeDataset.isEmpty())
        if (table->SelectDatasetByName(m_model.activeDataset))
            SetModifiedFlag();
}

void CMmCtrl::SetActiveTable(int index)
{
    if (index == m_model.activeTable)
        return;
    CTableWndBase* old = ActiveTable();
    CTableWndBase* shown = Table(index);
    // The new table is sized and shown before the old one is hidden, so the control does not go
    // blank in between. The print helper and the focus follow the new grid.
    if (shown) {
        if (auto* helper = dynamic_cast<TevGrid::CTevPrintHelper*>(printHelper()))
            helper->SetGrid(shown->GetGridWnd());
        shown->setGeometry(rect());
        shown->ShowTable(true);
        setFocusProxy(shown->GetGridWnd());
    }
    // An index without a table leaves -1 here; the old table is then hidden and none is active.
    m_model.activeTable = shown ? index : -1;
    if (old)
        old->ShowTable(false);
}

void CMmCtrl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    // Only the active table is resized; a hidden one gets its size in SetActiveTable when it is
    // shown.
    if (CTableWndBase* table = ActiveTable())
        table->setGeometry(rect());
}

// ---- Properties ----------------------------------------------------------------------------------

void CMmCtrl::setColumns(CTableWndBase& table, LONG mask)
{
    table.SetColumnMask(UINT(mask));
    SetModifiedFlag();
}

void CMmCtrl::SetActiveTableProperty(SHORT index)
{
    SetModifiedFlag();
    // Checked here because SetActiveTable takes an index such as 3 as a request to show no table;
    // coming from the property, it leaves the active table in place.
    if (index < 0 || index >= kTableCount)
        return;
    SetActiveTable(index);
}

QString CMmCtrl::GetActiveDataset()
{
    const CTableWndBase* table = ActiveTable();
    const CGdsBase* set = table ? table->GetCurrentDataset() : nullptr;
    return set ? set->Name() : QString();
}

void CMmCtrl::SetActiveDataset(const QString& name)
{
    // A selection that fails, or a control without an active table, does not mark the control
    // modified.
    if (CTableWndBase* table = ActiveTable(); table && table->SelectDatasetByName(name))
        SetModifiedFlag();
}

void CMmCtrl::SetConcentrationUnit(const QString& unit)
{
    m_model.concentrationUnit = unit;
    refreshTables();
    update();
    SetModifiedFlag();
}

void CMmCtrl::setDecimals(int which, SHORT digits)
{
    m_model.SetDecimals(which, digits);
    refreshTables();
    SetModifiedFlag();
}

void CMmCtrl::refreshTables()
{
    // The hidden tables are refreshed too: all three work with the same model, and showing a table
    // later does not refresh it in SetActiveTable.
    for (int i = 0; i < kTableCount; ++i)
        Table(i)->RefreshGrid();
}

void CMmCtrl::SetDatasetFormat(SHORT format)
{
    SetModifiedFlag();
    m_model.datasetFormat = format;
    for (int i = 0; i < kTableCount; ++i)
        Table(i)->SetDatasetFormat(format);
}

void CMmCtrl::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    update();
    SetModifiedFlag();
}

void CMmCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = windowTitle();
    about.text = text(IDS_MM_CONTROL_NAME) + QStringLiteral("\nVersion 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

// ---- Data sets ---------------------------------------------------------------------------------

BOOL CMmCtrl::CreateData(SHORT type, const QString& name, LONG* valids, double* vmax, double* km, double* k0,
                         double* k1, double* r2)
{
    CTableWndBase* table = Table(type);
    if (!table)
        return FALSE;
    MmResultArrays seeded;
    // The results are seeded only when every array is given, with four elements in each. Otherwise
    // all four transforms stay invalid, and the table is still asked to create the data set.
    if (valids && given<double>({vmax, km, k0, k1, r2}))
        for (size_t t = 0; t < 4; ++t) {
            seeded.valid[t] = valids[t];
            seeded.vmax[t] = vmax[t];
            seeded.km[t] = km[t];
            seeded.intercept[t] = k0[t];
            seeded.slope[t] = k1[t];
            seeded.r2[t] = r2[t];
        }
    return table->CreateData(name, seeded);
}

BOOL CMmCtrl::AddActivityData(SHORT type, const QString& dataset, const QString& name, double substrate,
                              double inhibitor, double velocity, LONG weight)
{
    CTableWndBase* table = Table(type);
    return table
               ? table->AddActivityData(dataset, ActivityValues{name, substrate, inhibitor, velocity, weight})
               : FALSE;
}

void CMmCtrl::RemoveAllData(SHORT type)
{
    if (CTableWndBase* table = Table(type))
        table->RemoveAllData();
}

BOOL CMmCtrl::RemoveData(SHORT type, const QString& dataset)
{
    CTableWndBase* table = Table(type);
    return table ? table->RemoveData(dataset) : FALSE;
}

BOOL CMmCtrl::RenameData(SHORT type, const QString& dataset, const QString& newName)
{
    CTableWndBase* table = Table(type);
    return table ? table->RenameData(dataset, newName) : FALSE;
}

BOOL CMmCtrl::IsLoadRowHighlighted()
{
    const CTableWndBase* table = ActiveTable();
    return table ? table->GetGridWnd()->IsLoadRowHighlighted() : FALSE;
}

SHORT CMmCtrl::GetDatasetCount(SHORT type)
{
    const CTableWndBase* table = Table(type);
    return table ? table->GetDatasetCount() : SHORT(0);
}

BOOL CMmCtrl::GetDatasetName(SHORT type, SHORT key, QString* name)
{
    const CTableWndBase* table = Table(type);
    // The name goes into a local first, so the caller's string stays untouched on failure.
    QString found;
    if (!table || !name || !table->GetDatasetName(key, found))
        return FALSE;
    *name = found;
    return TRUE;
}

BOOL CMmCtrl::GetActivityInfo(SHORT type, const QString& dataset, SHORT index, QString* name,
                              double* substrate, double* inhibitor, double* velocity, LONG* weight)
{
    const CTableWndBase* table = Table(type);
    ActivityValues row;
    if (!table || !table->GetActivityRow(dataset, index, row))
        return FALSE;
    // Each output is optional: a null pointer skips that value, unlike GetMmOutput, which wants
    // all its arrays.
    if (name)
        *name = row.name;
    if (substrate)
        *substrate = row.substrate;
    if (inhibitor)
        *inhibitor = row.inhibitor;
    if (velocity)
        *velocity = row.velocity;
    if (weight)
        *weight = row.weight;
    return TRUE;
}

BOOL CMmCtrl::SaveAsASCII(SHORT type, const QString& dataset, const QString& file, const QString& delimiter)
{
    CTableWndBase* table = Table(type);
    return table ? table->SaveAsASCII(dataset, file, delimiter) : FALSE;
}

BOOL CMmCtrl::SaveAsCSV(SHORT type, const QString& dataset, const QString& file, const QString& delimiter,
                        const QString& qualifier)
{
    CTableWndBase* table = Table(type);
    return table ? table->SaveAsCSV(dataset, file, delimiter, qualifier) : FALSE;
}

BOOL CMmCtrl::GetDatasetIUnknown(SHORT type, const QString& dataset, IUnknown** out)
{
    const CTableWndBase* table = Table(type);
    return table && out ? table->GetDatasetIUnknown(dataset, out) : FALSE;
}

BOOL CMmCtrl::SelectKmAndVmax(QString* dataset, LONG* import)
{
    // Only the inhibitor and Hill data sets work with seeded Michaelis-Menten results, so the
    // choice has no use while another table is active.
    if (m_model.activeTable != InhTableIndex && m_model.activeTable != HillTableIndex)
        return FALSE;
    const bool importAllowed = m_model.activeTable == HillTableIndex;
    CSelectKmAndVmax dialog(this, importAllowed, &m_model, languageLibrary());
    for (int i = 0; i < m_mm->GetDatasetCount(); ++i) {
        CGdsBase* set = m_mm->GetDatasetByKey(m_mm->GetKeyAt(i));
        if (!set)
            continue;
        dialog.AddKmVmaxEntry(set->Name());
        // EnsureResult goes first so that a transform without a valid result can still be fitted;
        // one that gives no result is left out of the dialog. SetKmVmaxValues takes no name, so
        // these calls have to follow the AddKmVmaxEntry of the same data set.
        for (int t = 0; t < EnzymeData::kTransformCount; ++t) {
            double vmax = 0, km = 0, k0 = 0, k1 = 0, r2 = 0;
            if (set->EnsureResult(t) && set->MmResult(t).GetMOutputValues(&vmax, &km, &k0, &k1, &r2))
                dialog.SetKmVmaxValues(t, vmax, km, r2);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    if (dataset)
        *dataset = dialog.SelectedName();
    // Import is offered for the Hill table alone; for the inhibitor table the caller gets 0.
    if (import)
        *import = importAllowed ? dialog.ImportState() : 0;
    return TRUE;
}

BOOL CMmCtrl::GetMmOutput(SHORT type, const QString& dataset, LONG* valids, double* vmax, double* km,
                          double* k0, double* k1, double* r2)
{
    const CTableWndBase* table = Table(type);
    MmResultArrays out;
    // Kind 0 asks for the results as they stand, without starting a fit. The caller's arrays need
    // room for four elements each, and none is written unless the lookup succeeds.
    if (!table || !valids || !given<double>({vmax, km, k0, k1, r2}) ||
        !table->GetDatasetOutputs(0, dataset, out))
        return FALSE;
    for (size_t t = 0; t < 4; ++t) {
        valids[t] = out.valid[t];
        vmax[t] = out.vmax[t];
        km[t] = out.km[t];
        k0[t] = out.intercept[t];
        k1[t] = out.slope[t];
        r2[t] = out.r2[t];
    }
    return TRUE;
}

BOOL CMmCtrl::SetCommonConcentration(const QString& dataset, double concentration)
{
    // Only the inhibitor table has a common concentration, so no type is asked for and the table
    // need not be active.
    return m_inh->SetCommonConcentration(dataset, concentration);
}

BOOL CMmCtrl::GetCommonConcentration(const QString& dataset, double* concentration)
{
    double value = 0;
    if (!concentration || !m_inh->GetCommonConcentration(dataset, value))
        return FALSE;
    *concentration = value;
    return TRUE;
}

std::optional<ActiveTableInfo> CMmCtrl::CurrentTableInfo() const
{
    const CTableWndBase* table = ActiveTable();
    if (!table)
        return std::nullopt;
    const CGdsBase* set = table->GetCurrentDataset();
    return ActiveTableInfo{SHORT(m_model.activeTable), SHORT(table->GetMethod()),
                           set ? set->Name() : QString()};
}

BOOL CMmCtrl::ApplyActiveTableInfo(const ActiveTableInfo& info)
{
    if (!ActiveTable())
        return FALSE;
    CTableWndBase* table = Table(info.table);
    if (!table)
        return FALSE;
    // The busy flag keeps the tables' own steps out while the three changes run.
    struct Busy {
        explicit Busy(bool& flag) : flag(flag) { flag = true; }
        // The destructor clears the flag on every way out, the failed selection included.
        ~Busy() { flag = false; }
        bool& flag;
    } busy(m_busy);
    // The selection comes first because it is the step that reports failure: this return leaves
    // the method and the active table as they were.
    if (!table->SelectDatasetByName(info.dataset))
        return FALSE;
    table->SetMethod(info.transform);
    SetActiveTable(info.table);
    SetModifiedFlag();
    return TRUE;
}

BOOL CMmCtrl::SetActiveTableInfo(SHORT table, SHORT transform, const QString& dataset)
{
    // The old state has to be taken before anything changes. Going from {0, 1, "A"} to {1, 2, "B"}
    // then gives one undo record for table, transform and data set together.
    const std::optional<ActiveTableInfo> before = CurrentTableInfo();
    if (!before)
        return FALSE;
    const ActiveTableInfo after{table, transform, dataset};
    if (!ApplyActiveTableInfo(after))
        return FALSE;
    // Nothing is recorded while an undo or redo runs. The record is made here and not in
    // ApplyActiveTableInfo, so that the state can also be applied without one.
    if (!IsUndoRedoActive())
        m_undo.Record(ur_mm_ati(this, *before, after));
    return TRUE;
}

BOOL CMmCtrl::GetActiveTableInfo(SHORT* table, SHORT* transform, QString* dataset)
{
    const std::optional<ActiveTableInfo> info = CurrentTableInfo();
    if (!info)
        return FALSE;
    if (table)
        *table = info->table;
    if (transform)
        *transform = info->transform;
    if (dataset)
        *dataset = info->dataset;
    return TRUE;
}

BOOL CMmCtrl::GetActivityDataCount(SHORT type, const QString& dataset, SHORT* count)
{
    const CTableWndBase* table = Table(type);
    // Looking up the data set separately tells a missing one (FALSE) from an empty one (TRUE with
    // a count of 0).
    if (!table || !count || !table->FindDataset(dataset))
        return FALSE;
    *count = SHORT(table->GetActivityDataCount(dataset));
    return TRUE;
}

BOOL CMmCtrl::SaveSettings(SHORT type, IUnknown** out)
{
    CTableWndBase* table = Table(type);
    if (!table || !out)
        return FALSE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    // The TRUE ties the memory to the lock bytes: it is freed with their last release, so the
    // caller has nothing but the object to release.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())))
        return FALSE;
    table->GetGridWnd()->SaveColumnWidthSettings(storage.get());
    // The order counts: the commit writes the widths through to the bytes, the storage is then
    // released so that its exclusive hold ends, and only then does detach hand the remaining
    // reference to the caller, who owns it.
    storage->Commit(0);
    storage = nullptr;
    *out = bytes.detach();
    return TRUE;
}

BOOL CMmCtrl::LoadSettings(SHORT type, IUnknown* lockBytes)
{
    CTableWndBase* table = Table(type);
    ComPtr<ILockBytes> bytes;
    // An object without the lock bytes interface is turned down. The reference gained here is
    // released by the ComPtr on return.
    if (!table || !lockBytes ||
        FAILED(lockBytes->QueryInterface(ILockBytes::iid, reinterpret_cast<void**>(bytes.put()))))
        return FALSE;
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())))
        return FALSE;
    // Only S_OK counts; another success code such as S_FALSE gives FALSE too.
    return table->GetGridWnd()->LoadColumnWidthSettings(storage.get()) == S_OK;
}

void CMmCtrl::HideLoadRow()
{
    if (CTableWndBase* table = ActiveTable())
        table->HideLoadRow();
}

// ---- Drawing -----------------------------------------------------------------------------------

void CMmCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    // Bit 0x800 of the state word is the control base's no-redraw state: nothing is drawn then.
    if (!updatesEnabled())
        return;
    PaintMmCtrl(*dc.painter, rc,
                MmCtrlScene{palette(), GetControlFont(), ActiveTable(), windowTitle(), dc.IsPrinting()});
}

BOOL CMmCtrl::GetPrintRect(TevOcx::CDC&, QRect& rect)
{
    const CTableWndBase* table = ActiveTable();
    if (!table)
        return FALSE;
    rect = table->GetTablePrintRect(this->rect());
    return TRUE;
}

// ---- Menu, keys, clipboard: the interaction's ------------------------------------------------------

bool CMmCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    return m_interaction.LoadContextMenu(id, menu);
}

bool CMmCtrl::FilterContextMenu(QMenu* menu)
{
    return m_interaction.FilterContextMenu(menu);
}

bool CMmCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The active table's grid's keys.
    const CTableWndBase* table = ActiveTable();
    // The filter sits on all three grids, so the watched one is compared with the active table's
    // grid first. A key the interaction does not take goes on to the base.
    if (table && watched == table->GetGridWnd() && event->type() == QEvent::KeyPress &&
        m_interaction.OnGridKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return CTevOleControl::eventFilter(watched, event);
}

BOOL CMmCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (!IsImplemented(op))
        return FALSE;
    // Copy and paste need the clipboard right and cut the right to delete rows; select all needs
    // neither. After the rights, the active table's grid has the last word.
    if ((op == TevOcx::OcxCopy || op == TevOcx::OcxPaste) && !IsTokenEnabled(kClipboardUseRight))
        return FALSE;
    if (op == TevOcx::OcxCut && !IsTokenEnabled(kRowsDeleteRight))
        return FALSE;
    const CTableWndBase* table = ActiveTable();
    return table && table->GetGridWnd()->IsEnabled(op) ? TRUE : FALSE;
}

BOOL CMmCtrl::CacheData(QMimeData* data, int option) const
{
    const CTableWndBase* table = ActiveTable();
    // The base goes first, and when it fails the table adds nothing to the data.
    if (!table || !CTevOleControl::CacheData(data, option))
        return FALSE;
    return table->CacheTableData(data, option);
}

BOOL CMmCtrl::CopyToClipboard()
{
    // The whole active table, under the clipboard right.
    if (!ActiveTable() || !IsTokenEnabled(kClipboardUseRight))
        return FALSE;
    return DoCopy(1);
}

BOOL CMmCtrl::DoCut()
{
    return m_interaction.DeleteSelectedRows();
}

BOOL CMmCtrl::DoPaste()
{
    // Only a complete paste counts as success; a drop takes the same path in OnDrop.
    return m_interaction.PasteActivityData(QGuiApplication::clipboard()->mimeData()).complete ? TRUE : FALSE;
}

BOOL CMmCtrl::DoSelectAll()
{
    CTableWndBase* table = ActiveTable();
    return table ? table->GetGridWnd()->SelectAll() : FALSE;
}

Qt::DropAction CMmCtrl::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers, const QPoint&)
{
    return m_interaction.DragOverAction(data);
}

BOOL CMmCtrl::OnDrop(const QMimeData* data, Qt::DropAction, const QPoint&)
{
    return m_interaction.PasteActivityData(data).complete ? TRUE : FALSE;
}

} // namespace EnzymeFit
