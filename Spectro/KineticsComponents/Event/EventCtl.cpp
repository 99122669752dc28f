/*
 * Keeps named event lists in a map from id to list, gives each one a tab that carries the same id,
 * and binds one list at a time to the grid. Creating, loading and removing change the map first
 * and foremost, and the strip mirrors it once m_created is set; until then only the map and the
 * grid are used, and CreateControlWindow later builds the tabs from the map. Display changes go
 * through showDataset, while exports borrow the grid briefly and put the shown list back. The map
 * owns one reference to each list, so a list is taken off the grid before that reference is
 * released.
 */
#include "Spectro/KineticsComponents/Event/EventCtl.h"

#include "Common/TevGrid/ColumnWidthsMemory.h"
#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/DatasetName.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/Event/EventStrings.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace Event {

using TevGrid::ROWCOL;

namespace {

const GUID* const kPropPages[] = {&CLSID_EventPpg, &CLSID_StockFontPage, nullptr};

using namespace KineticsControls;

const CTableRight kRights[] = {{IDS_EVENT_TOKEN_MODIFY, kModifyRight}};
const CTableMenuItem kMenuItems[] = {
    {ID_EVENT_COPY, IDS_EVENT_MENU_COPY},
    {ID_EVENT_PRINT, IDS_EVENT_MENU_PRINT},
    {ID_EVENT_PROPERTIES, IDS_EVENT_MENU_PROPERTIES},
};
// The capability of the menu parent that must allow each command (Save As has no item of its own,
// yet a host may refuse it all the same).
const CTableMenuFilter kFiltered[] = {
    {3, ID_EVENT_COPY},
    {2, ID_EVENT_SAVEAS},
    {1, ID_EVENT_PRINT},
    {0, ID_EVENT_PROPERTIES},
};
// The commands' status texts have the commands' ids.
const CTableStatusText kStatusTexts[] = {
    {ID_EVENT_COPY, ID_EVENT_COPY},
    {ID_EVENT_SAVEAS, ID_EVENT_SAVEAS},
    {ID_EVENT_PRINT, ID_EVENT_PRINT},
    {ID_EVENT_PROPERTIES, ID_EVENT_PROPERTIES},
};
const CTableControlKind kKind{
    QSize(13229, 3969), // 500 × 150 pixels at 96 dpi
    IDS_EVENT_CAPTION,
    IDS_EVENT_CONTROL_NAME,
    kRights,
    kEventContextMenu,
    kMenuItems,
    kFiltered,
    {},
    kStatusTexts,
    {},
    true,
};

} // namespace

// Both children start hidden: showDataset shows them once the window is made and there is a list
// to show. Tab ids are list ids, which is why the strip's selection can go straight to selectById;
// a choice made in the strip is reported to the host.
CEventCtl::CEventCtl() : CKineticsGridTable(kKind)
{
    m_grid = new CEventGrid(this, this);
    m_grid->hide();
    // The grid is set up at once, so that a host fills a list and exports it before showing it.
    m_grid->Initialize();
    m_tabs = new CIndexCtrl;
    m_tabs->setParent(this);
    m_tabs->hide();
    connect(m_tabs, &CIndexCtrl::selChanged, this, [this](UINT id) { selectById(int(id), true); });
    // The strip's bar scrolls the grid. Its positions are meaningful only within the range that
    // updateScrollRange sets.
    connect(m_tabs, &CIndexCtrl::hScroll, this, [this](int, int position) {
        if (m_grid->Initialized())
            m_grid->horizontalScrollBar()->setValue(position);
    });
    SetUpTable(m_grid, false);
    ListenToKeys(m_tabs);
}

// The grid lets go of its list first, so that it is not left bound to one whose reference is given
// up in the loop.
CEventCtl::~CEventCtl()
{
    m_grid->SetDataset(nullptr);
    for (auto& [id, set] : m_sets)
        set->Release();
}

HRESULT CEventCtl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Ids outside the control's own table fall through to the base control.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

QString CEventCtl::text(UINT id) const
{
    return eventString(id);
}

const GUID* const* CEventCtl::GetRawPropPageIDs() const
{
    return kPropPages;
}

// ---- Lists and tabs -----------------------------------------------------------------------------

int CEventCtl::findId(const QString& name) const
{
    // The map runs in id order, so if two names match, the list with the lowest id is found.
    for (const auto& [id, set] : m_sets)
        if (set->Name().compare(name, Qt::CaseInsensitive) == 0)
            return id;
    return -1;
}

// An unknown id, including the -1 that findId returns for no match, gives null, so the two can be
// chained without a check between them.
CEventDataset* CEventCtl::setOf(int id) const
{
    const auto it = m_sets.find(id);
    return it == m_sets.end() ? nullptr : it->second;
}

CEventDataset* CEventCtl::List(const QString& name) const
{
    return setOf(findId(name));
}

QString CEventCtl::formatName(const QString& name) const
{
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(m_datasetFormat));
}

int CEventCtl::createDataset(const QString& name)
{
    CEventDataset* set = CEventDataset::Create(name);
    if (!set)
        return -1;
    // The id is taken only after the list exists, so a failed creation uses none up. The map takes
    // over the reference that Create returned.
    const int id = m_nextId++;
    m_sets.emplace(id, set);
    return id;
}

// Before the window exists this does nothing, since CreateControlWindow adds a tab for each list
// held by then. The tab's label is the id as a number; the formatted name is its tool tip.
void CEventCtl::addTab(int id, const CEventDataset* set, bool select)
{
    if (!m_created)
        return;
    m_tabs->AddItem(QString::number(id), formatName(set->Name()), this, UINT(id));
    m_tabs->update();
    if (select)
        m_tabs->SetCurSel(UINT(id));
}

int CEventCtl::currentId() const
{
    if (m_created)
        return m_tabs->GetItemCount() > 0 ? int(m_tabs->GetCurSel()) : -1;
    for (const auto& [id, set] : m_sets)
        if (set == m_grid->GetDataset())
            return id;
    return -1;
}

// Binds the grid to a list, or to none when set is null, and brings the children's visibility in
// line. It looks at m_sets rather than at set to decide on hiding, so a caller that removes the
// last list must empty the map before calling.
void CEventCtl::showDataset(CEventDataset* set)
{
    {
        // The inner block ends the guard as soon as the list is bound, before the property changes
        // below are announced.
        const TevGrid::CTevGridWnd::Notify quiet(*m_grid);
        m_grid->SetDataset(set);
    }
    if (m_sets.empty()) {
        m_grid->hide();
        m_tabs->hide();
    } else if (m_created && m_grid->isHidden()) {
        // Reached only on the change from hidden to shown; switching between lists later leaves
        // visibility and the scroll range alone.
        m_grid->show();
        m_tabs->show();
        updateScrollRange();
    }
    BoundPropertyChanged(DISPID_EVENT_ACTIVEDATASET);
    BoundPropertyChanged(DISPID_EVENT_COLUMNS);
}

void CEventCtl::selectById(int id, bool fire)
{
    CEventDataset* set = setOf(id);
    showDataset(set);
    // An id without a list still unbinds the grid above, but there is no name to report, so no
    // event goes out.
    if (fire && set)
        emit DatasetSelected(set->Name());
}

void CEventCtl::selectByName(const QString& name, bool fire)
{
    const int id = findId(name);
    // Choosing the list that is already current is a no-op and raises no event;
    // CreateControlWindow has to raise its own for that case.
    if (id == -1 || id == currentId())
        return;
    if (m_created) {
        m_tabs->SetCurSel(UINT(id));
        m_tabs->update();
    }
    selectById(id, fire);
}

BOOL CEventCtl::CreateControlWindow()
{
    if (m_created)
        return TRUE;
    // Set before any tab is added, because addTab returns early while it is false. It also makes
    // each later call return at the top.
    m_created = true;
    m_tabs->Create(CIndexCtrl::BottomTabs | CIndexCtrl::UseRect, QRect(), this, kTabStripId);
    layoutChildren();
    m_tabs->EnableScrollBar(TRUE, FALSE);
    m_tabs->SetScrollPos(0);
    // No tab is selected inside the loop; the selection is made once below, when all tabs are
    // there.
    for (const auto& [id, set] : m_sets)
        addTab(id, set, false);
    // The lowest id is shown first, even if the grid was bound to another list before. With lists
    // 1, 2 and 3 created in advance the grid had list 3, and it now turns to list 1.
    if (!m_sets.empty()) {
        m_tabs->SetCurSel(UINT(m_sets.begin()->first));
        showDataset(m_sets.begin()->second);
    }
    // The persisted list is selected with an event; the host hears of it also when it is the
    // first list, already shown.
    if (!m_activeDataset.isEmpty()) {
        const int id = findId(m_activeDataset);
        // With no lists held, both findId and currentId give -1. The test against -1 keeps that
        // match from reaching setOf, which would return null. An unknown name goes on to
        // selectByName, which ignores it, so the first list stays.
        if (id != -1 && id == currentId())
            emit DatasetSelected(setOf(id)->Name());
        else
            selectByName(m_activeDataset, true);
    }
    setWindowTitle(eventString(IDS_EVENT_CAPTION));
    // The keyboard goes from the grid to the strip.
    setTabOrder(m_grid, m_tabs);
    return TRUE;
}

// The strip takes its own height at the bottom and the grid the rest: a height of 150 with a strip
// of 20 gives the grid 130. If the control is lower than the strip, the grid's height becomes 0
// and the strip starts at the top.
void CEventCtl::layoutChildren()
{
    const int strip = m_tabs->stripHeight();
    m_grid->setGeometry(0, 0, width(), std::max(0, height() - strip));
    m_tabs->setGeometry(0, std::max(0, height() - strip), width(), strip);
    updateScrollRange();
}

void CEventCtl::updateScrollRange()
{
    // The strip's bar reaches every column that can scroll out of view.
    int hidden = 0;
    if (m_grid->Initialized()) {
        const int columns = int(m_grid->GetColCount());
        // columnAt counts from 0 and gives -1 where no column reaches the right edge, which means
        // that nothing is hidden there. With 6 columns and index 3 at the edge, 6 - 3 - 1 leaves a
        // range of 0 to 2.
        const int lastShown = m_grid->columnAt(m_grid->viewport()->width() - 1);
        hidden = lastShown < 0 ? 0 : std::max(0, columns - lastShown - 1);
    }
    m_tabs->SetScrollRange(0, hidden);
}

// ---- Automation ---------------------------------------------------------------------------------

LONG CEventCtl::GetColumns()
{
    return LONG(m_grid->GetColumnMask());
}

void CEventCtl::SetColumns(LONG mask)
{
    m_grid->SetColumnMask(UINT(mask));
    SetModifiedFlag();
    BoundPropertyChanged(DISPID_EVENT_COLUMNS);
}

QString CEventCtl::GetActiveDataset()
{
    const TevGrid::CGridDataset* bound = m_grid->GetDataset();
    return bound ? bound->Name() : QString();
}

// The host asked for this change itself, so it is not told of it through DatasetSelected.
void CEventCtl::SetActiveDataset(const QString& name)
{
    selectByName(name, false);
}

void CEventCtl::SetDatasetFormat(SHORT format)
{
    if (format == m_datasetFormat)
        return;
    m_datasetFormat = format;
    SetModifiedFlag();
    if (!m_created)
        return;
    // Only the tool tips depend on the format. The label is read first because SetItem replaces
    // both texts together.
    for (const auto& [id, set] : m_sets) {
        QString text, tip;
        if (m_tabs->GetItem(UINT(id), text, tip))
            m_tabs->SetItem(UINT(id), text, formatName(set->Name()));
    }
}

BOOL CEventCtl::CreateEventData(const QString& name)
{
    // An existing list counts as success; it is neither emptied nor brought to the front.
    if (findId(name) != -1)
        return TRUE;
    const int id = createDataset(name);
    if (id == -1)
        return TRUE;
    showDataset(setOf(id));
    addTab(id, setOf(id), true);
    return TRUE;
}

BOOL CEventCtl::AddEventItem(const QString& name, DATE start, DATE end, const QString& description)
{
    CEventDataset* set = List(name);
    if (!set)
        return FALSE;
    CEventData* row = CEventData::Create(start, end, description);
    if (!row)
        return FALSE;
    // A row for the shown list goes through the grid, which holds that list, rather than into the
    // list behind its back.
    if (set == m_grid->GetDataset())
        return m_grid->AddData(row); // a refused row is released by the grid
    // On success the list keeps the row's reference. A refused row still belongs to this method
    // and is released here.
    if (set->AddData(row) == TevGrid::CGridDataset::failed) {
        row->Release();
        return FALSE;
    }
    return TRUE;
}

// The order matters: unbind the grid, release the lists, empty the map, then drop the tabs. The
// closing showDataset finds the map empty, hides both children and announces the changed
// properties.
void CEventCtl::RemoveAllData()
{
    {
        const TevGrid::CTevGridWnd::Notify quiet(*m_grid);
        m_grid->SetDataset(nullptr);
    }
    for (auto& [id, set] : m_sets)
        set->Release();
    m_sets.clear();
    if (m_created) {
        m_tabs->DeleteAllItems();
        m_tabs->update();
    }
    showDataset(nullptr);
}

BOOL CEventCtl::RemoveData(const QString& name)
{
    const int id = findId(name);
    if (id == -1)
        return FALSE;
    // The last list has no neighbour to show instead, so the full clearing does the work. Below
    // this point at least two lists are held.
    if (m_sets.size() == 1) {
        RemoveAllData();
        return TRUE;
    }
    // Once the window exists currentId asks the strip, so it is read while the tab is still there.
    const int current = currentId();
    if (m_created) {
        m_tabs->DeleteItem(UINT(id));
        m_tabs->update();
    }
    // The list before it is shown next; the first one's successor.
    const auto it = m_sets.find(id);
    // With ids 1, 3 and 4, removing 3 shows 1, and removing 1 shows 3.
    const int next = it == m_sets.begin() ? std::next(it)->first : std::prev(it)->first;
    CEventDataset* removed = it->second;
    m_sets.erase(it);
    if (current == id) {
        if (m_created)
            m_tabs->SetCurSel(UINT(next));
        showDataset(setOf(next));
    }
    // Released last, after the grid has moved on to the neighbour if it was showing this list.
    removed->Release();
    return TRUE;
}

BOOL CEventCtl::CopyToClipboard()
{
    return DoCopy(0);
}

// The grid writes whichever list it is bound to, so another list has to be bound for the time of
// the write. An unknown name returns before the grid is touched.
template <class Export> BOOL CEventCtl::exportList(const QString& name, Export&& write)
{
    CEventDataset* set = List(name);
    if (!set)
        return FALSE;
    // Both guards last until the method returns, so they cover the switch back as well as the
    // switch to the exported list.
    const TevGrid::CTevGridWnd::Freeze freeze(*m_grid);
    const TevGrid::CTevGridWnd::Notify quiet(*m_grid);
    TevGrid::CGridDataset* current = m_grid->GetDataset();
    if (set == current)
        return write();
    const TevGrid::CDatasetRef keep(current); // the shown list stays alive while unbound
    m_grid->SetDataset(set);
    const BOOL ok = write();
    m_grid->SetDataset(current);
    return ok;
}

BOOL CEventCtl::SaveAsASCII(const QString& name, const QString& file, const QString& delimiter)
{
    return exportList(name, [&] { return m_grid->SaveAsASCII(file, delimiter); });
}

BOOL CEventCtl::SaveAsCSV(const QString& name, const QString& file, const QString& delimiter,
                          const QString& qualifier)
{
    // Only the first character of each counts.
    const auto [d, q] = CsvSeparators(delimiter, qualifier);
    return exportList(name, [&] { return m_grid->SaveAsCSV(file, d, q); });
}

void CEventCtl::SelectAll()
{
    if (m_grid->Initialized())
        m_grid->SelectAll();
}

BOOL CEventCtl::GetDatasetIUnknown(const QString& name, IUnknown** out, BOOL create)
{
    // A list created here also becomes the shown one, through CreateEventData. It is looked up
    // again afterwards because creation can fail.
    if (findId(name) == -1 && create)
        CreateEventData(name);
    CEventDataset* set = List(name);
    return set && out ? set->GetInterface(IUnknown::iid, out) : FALSE;
}

BOOL CEventCtl::RenameData(const QString& oldName, const QString& newName)
{
    // The comparison ignores case, so "Run" cannot be renamed to "run": findId finds the list
    // itself under the new name.
    if (!m_created || findId(newName) != -1)
        return FALSE;
    const int id = findId(oldName);
    if (id == -1)
        return FALSE;
    // The tab keeps its label; its tool tip takes the new name as given.
    QString text, tip;
    if (!m_tabs->GetItem(UINT(id), text, tip) || !m_tabs->SetItem(UINT(id), text, newName))
        return FALSE;
    // The list is renamed only after the strip has accepted the new text, so a refusal leaves the
    // old name in place.
    setOf(id)->SetName(newName);
    return TRUE;
}

BOOL CEventCtl::SaveSettings(IUnknown** out)
{
    return TevGrid::SaveColumnWidthsToMemory(*m_grid, out);
}

BOOL CEventCtl::LoadSettings(IUnknown* lockBytes)
{
    return TevGrid::LoadColumnWidthsFromMemory(*m_grid, lockBytes);
}

// ---- Persistence --------------------------------------------------------------------------------

void CEventCtl::DoPropExchange(TevOcx::CPropExchange* px)
{
    CTevOleControl::DoPropExchange(px);
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    QString active = px->IsLoading() ? QString() : GetActiveDataset();
    TevOcx::PX_String(px, QStringLiteral("ActiveDataset"), active, QString());
    // The name is only remembered here; CreateControlWindow looks it up among the lists held by
    // then.
    if (px->IsLoading())
        m_activeDataset = active;
    QString columns = m_grid->GetColumnString();
    TevOcx::PX_String(px, QStringLiteral("Columns"), columns, m_grid->GetDefaultColumns());
    if (px->IsLoading())
        m_grid->SetColumnString(columns);
    TevOcx::PX_Short(px, QStringLiteral("DatasetFormat"), m_datasetFormat, 0);
}

void CEventCtl::OnResetState()
{
    CTevOleControl::OnResetState();
    m_grid->OnResetState();
}

// Lists go out in id order, and their place in that order becomes their storage name. The ids
// themselves are not stored; Load hands out new ones.
HRESULT CEventCtl::Save(IStorage* storage, BOOL)
{
    std::vector<CEventDataset*> lists;
    for (const auto& [id, set] : m_sets)
        lists.push_back(set);
    return SaveEventLists(storage, lists);
}

HRESULT CEventCtl::Load(IStorage* storage)
{
    std::vector<CEventDataset*> loaded;
    const HRESULT hr = LoadEventLists(storage, loaded);
    // Noted before the loop, since loaded lists join those already held. The display changes only
    // if there were none before.
    const bool hadNone = m_sets.empty();
    // Lists that were read are kept even when hr reports a failure for others.
    for (CEventDataset* set : loaded) {
        const int id = m_nextId++;
        m_sets.emplace(id, set);
        addTab(id, set, false);
    }
    if (hadNone && !m_sets.empty()) {
        if (m_created)
            m_tabs->SetCurSel(UINT(m_sets.begin()->first));
        showDataset(m_sets.begin()->second);
    }
    return hr;
}

BOOL CEventCtl::SaveToRegistry(const Platform::Registry::Key& key)
{
    return key.setString(QStringLiteral("Columns"), m_grid->GetColumnString()) == ERROR_SUCCESS ? TRUE
                                                                                                : FALSE;
}

BOOL CEventCtl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    QString columns;
    // A missing or empty value leaves the columns as they are and still counts as success.
    if (key.queryString(QStringLiteral("Columns"), columns) == ERROR_SUCCESS && !columns.isEmpty()) {
        m_grid->SetColumnString(columns);
        m_grid->ReInitialize();
    }
    return TRUE;
}

// ---- Clipboard, drawing, commands ----------------------------------------------------------------

BOOL CEventCtl::CacheData(QMimeData* data, int option) const
{
    // The base control's formats come first; without an initialized grid they are all that is
    // offered.
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    return m_grid->Initialized() ? m_grid->CacheData(data, option) : TRUE;
}

BOOL CEventCtl::DoSelectAll()
{
    return m_grid->Initialized() ? m_grid->SelectAll() : FALSE;
}

void CEventCtl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    dc.painter->fillRect(rc, palette().base());
    // Logical units are the screen's pixels on every device: the font is given in them, so that a
    // printer's resolution does not enlarge the text once more.
    const QFont screenFont = m_grid->Initialized() && !m_sets.empty() ? m_grid->font() : GetControlFont();
    QFont font = screenFont;
    font.setPixelSize(QFontInfo(screenFont).pixelSize());
    dc.painter->setFont(font);
    if (!m_grid->Initialized() || m_sets.empty()) {
        dc.painter->setPen(palette().color(QPalette::Text));
        dc.painter->drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
        return;
    }
    TevGrid::DrawGrid(*m_grid, dc, rc);
}

bool CEventCtl::GetContextMenu(QMenu& menu, const QPoint& pt)
{
    return CTevOleControl::GetContextMenu(menu, pt) && !menu.actions().isEmpty();
}

bool CEventCtl::IsCommandEnabled(UINT id) const
{
    return id == ID_EVENT_PROPERTIES ? IsTokenEnabled(kModifyRight) != FALSE : !m_sets.empty();
}

// The commands do no copying, saving or printing here; each raises an event and leaves the work to
// the host.
void CEventCtl::OnTableCommand(UINT id)
{
    switch (id) {
    case ID_EVENT_COPY:
        emit Copy();
        break;
    case ID_EVENT_SAVEAS:
        emit SaveAs();
        break;
    case ID_EVENT_PRINT:
        emit Print();
        break;
    case ID_EVENT_PROPERTIES:
        emit Properties(static_cast<IDispatch*>(this), eventString(IDS_EVENT_PROPERTIES));
        break;
    default:
        break;
    }
}

bool CEventCtl::OnTableKey(QKeyEvent* key)
{
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+Page Down is passed on. A matching key is
    // consumed even before the strip exists.
    if (key->modifiers() != Qt::ControlModifier ||
        (key->key() != Qt::Key_PageDown && key->key() != Qt::Key_PageUp))
        return false;
    if (m_created)
        m_tabs->StepCurSel(key->key() == Qt::Key_PageDown ? 1 : -1);
    return true;
}

bool CEventCtl::OnCfgInternational()
{
    if (m_grid->Initialized() && !m_sets.empty())
        m_grid->ReInitialize();
    return true;
}

void CEventCtl::OnFontChanged()
{
    // The strip's height is asked for anew in the layout, so the grid gives up or gains the
    // difference.
    if (m_created)
        layoutChildren();
    CKineticsGridTable::OnFontChanged();
}

void CEventCtl::showEvent(QShowEvent* event)
{
    CTevOleControl::showEvent(event);
    // Runs on each show, but only the first call has an effect.
    CreateControlWindow();
}

void CEventCtl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    if (m_created)
        layoutChildren();
}

} // namespace Event
