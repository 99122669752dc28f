/*
 * Keeps a graph's legend entries in a table keyed by name and mirrors them in a child list widget.
 * The list is made late, when the control gets a parent, is shown or is drawn, and is then filled
 * from the table; automation calls change the table and, once it exists, the list. Ticks made in
 * the list travel back through a command event into the table and out as ItemChecked. CheckItem,
 * SelectItem and AddItemTextOnly need the list and fail before it exists. Load and Save move the
 * table through one stream, while drawing reads its lines from the list.
 */
#include "Report/LegendCtl/LegendCtlCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"
#include "Report/LegendCtl/LegendDraw.h"
#include "Report/LegendCtl/LegendList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

namespace LegendCtl {

namespace {

// The null entry ends the list. It is static because GetRawPropPageIDs hands out a pointer to it.
const GUID* const kPages[] = {&CLSID_LegendCtlPropPage, nullptr};
const QString kDataStream = QStringLiteral("Data");

// A null pointer from the caller counts as an empty name; other text is taken as UTF-8.
QString textOf(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// An OLE colour (a system colour index or a colour reference) as a colour reference.
LONG colorRefOf(LONG oleColor)
{
    const QColor c = TevOcx::TranslateColor(TevOcx::OLE_COLOR(oleColor));
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023, or
    // 0x0080FF.
    return LONG(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

CLegendCtlCtrl::CLegendCtlCtrl()
{
    setObjectName(QStringLiteral("LegendCtl"));
    m_caption = text(IDS_CAPTION);
    // The extent is in hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch, 600
    // pixels give 15875 and 100 give 2645. Multiplying before dividing keeps the integer division
    // from losing more than the last fraction.
    SetExtent(QSize(600 * 2540 / GetLogPixels(nullptr).width(), 100 * 2540 / GetLogPixels(nullptr).height()));
}

CLegendCtlCtrl::~CLegendCtlCtrl() = default;

// Later calls return at once, so the class is registered a single time per process.
void CLegendCtlCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CLegendCtlCtrl>(CLSID_LegendCtlCtrl, &cookie);
    done = true;
}

const CLegendCtlCtrl::DispatchTable& CLegendCtlCtrl::dispatchTable()
{
    using C = CLegendCtlCtrl;
    using T = DispatchTable;
    // Built on the first call and shared by all instances; Invoke passes in the instance to act
    // on.
    static const T table{
        T::property<&C::GetnDataSetNameFormat, &C::SetnDataSetNameFormat>(DISPID_NDATASETNAMEFORMAT,
                                                                          "nDataSetNameFormat"),
        T::method<&C::RemoveItem>(DISPID_REMOVEITEM, "RemoveItem"),
        T::method<&C::RenameItem>(DISPID_RENAMEITEM, "RenameItem"),
        T::method<&C::UpdateItem>(DISPID_UPDATEITEM, "UpdateItem"),
        T::method<&C::CheckItem>(DISPID_CHECKITEM, "CheckItem"),
        T::method<&C::IsItemChecked>(DISPID_ISITEMCHECKED, "IsItemChecked"),
        T::method<&C::SelectItem>(DISPID_SELECTITEM, "SelectItem"),
        T::method<&C::RemoveAllItems>(DISPID_REMOVEALLITEMS, "RemoveAllItems"),
        T::method<&C::IsItemSelected>(DISPID_ISITEMSELECTED, "IsItemSelected"),
        T::method<&C::SetContextMenuSource>(DISPID_SETCONTEXTMENUSOURCE, "SetContextMenuSource"),
        T::method<&C::AddItem>(DISPID_ADDITEM, "AddItem"),
        T::method<&C::AddItemTextOnly>(DISPID_ADDITEMTEXTONLY, "AddItemTextOnly"),
        T::method<&C::GetItem>(DISPID_GETITEM, "GetItem"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CLegendCtlCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The control's own ids go first, so its Caption and AboutBox are used even where the base
    // class knows the same ids. Other ids fall through to the base.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

QString CLegendCtlCtrl::text(UINT id) const
{
    QString out;
    // A language library that is absent or lacks the string falls back to the built-in resources.
    if (languageLibrary() && Platform::Resources::loadString(languageLibrary(), id, out))
        return out;
    legendBuiltInResources()->findString(id, out);
    return out;
}

void CLegendCtlCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_LEGENDCTL);
}

// ---- the list ----------------------------------------------------------------------------------

CLegend* CLegendCtlCtrl::ensureList()
{
    // Safe to call repeatedly: the one list is made on the first call and returned from then on.
    // Callers that must not create it test m_list instead.
    if (m_list)
        return m_list;
    m_list = new CLegend(this);
    m_list->setGeometry(rect());
    // Set before the entries go in, so that they are added under the current name format.
    m_list->setNameFormat(m_nameFormat);
    // Lets eventFilter see the list's context menu and key events before the list does; the
    // default policy below keeps menu requests arriving as events.
    m_list->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusProxy(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { doubleClicked(); });
    // Entries added or loaded before the list existed are in the table alone until now.
    for (auto it = m_table.entries.cbegin(); it != m_table.entries.cend(); ++it)
        addListItem(it.key(), it.value());
    // Qt doesn't show a child made after its parent is already visible unless asked to.
    m_list->show();
    return m_list;
}

// Requires the list: the callers either have just made it or have tested m_list.
void CLegendCtlCtrl::addListItem(const QString& name, const CLegendData& data)
{
    m_list->addEntry(name, data);
}

// The pointer leads into the table, so it must not be used after that entry is removed or the
// table replaced. An unknown name gives null.
CLegendData* CLegendCtlCtrl::entry(const QString& name)
{
    auto it = m_table.entries.find(name);
    return it == m_table.entries.end() ? nullptr : &it.value();
}

void CLegendCtlCtrl::doubleClicked()
{
    // Raises one event for each selected item, in list order, not just for the one under the
    // mouse.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            emit ItemDblClick(m_list->item(i)->text());
}

// The notification doesn't tell which item changed, so the ticks in the list are compared with the
// table's. With stored states 0, 0, 0 and listed states 0, 1, 0, only the second raises
// ItemChecked. The table is updated before the event goes out, so a handler sees the new state and
// a repeated pass finds no difference.
void CLegendCtlCtrl::checksChanged()
{
    for (int i = 0; i < m_list->count(); ++i) {
        const QString name = m_list->item(i)->text();
        CLegendData* d = entry(name);
        const int state = m_list->GetCheck(i);
        if (d && d->checkState != state) {
            d->checkState = state;
            // Starts from the list's own copy, so that its other fields stay as they are.
            CLegendData copy = m_list->entryOf(i);
            copy.checkState = state;
            m_list->setEntry(i, copy);
            emit ItemChecked(name, state);
        }
    }
}

bool CLegendCtlCtrl::event(QEvent* e)
{
    if (e->type() == CCommandEvent::eventType()) {
        auto* command = static_cast<CCommandEvent*>(e);
        // The sender is checked as well as the code, so the same notification from another control
        // goes on to the base class.
        if (m_list && command->control == m_list && command->code() == CCheckListBoxEx::CLBN_CHKCHANGE) {
            checksChanged();
            command->accept();
            return true;
        }
    }
    // Losing the parent sends this event too; the list is made only when there is a new one.
    if (e->type() == QEvent::ParentChange && parentWidget())
        ensureList();
    return CTevOleControl::event(e);
}

void CLegendCtlCtrl::showEvent(QShowEvent* e)
{
    // Covers a control that is shown without ever having had a parent.
    ensureList();
    CTevOleControl::showEvent(e);
}

void CLegendCtlCtrl::resizeEvent(QResizeEvent* e)
{
    CTevOleControl::resizeEvent(e);
    // Without a list there is nothing to resize; ensureList takes the current rectangle when it
    // makes one.
    if (m_list)
        m_list->setGeometry(rect());
}

bool CLegendCtlCtrl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_list && e->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(e);
        listContextMenu(menu->globalPos(), menu->reason() == QContextMenuEvent::Keyboard);
        // Returning true keeps the list from handling the request as well, even when the lock
        // means that no menu appears.
        return true;
    }
    if (watched == m_list && e->type() == QEvent::KeyPress) {
        // Enter double-clicks the selected items, as the mouse would.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            doubleClicked();
            return true;
        }
    }
    return CTevOleControl::eventFilter(watched, e);
}

// True only if the key opens, the value can be read and it is exactly 1; a missing key or value
// means unlocked. The registry is read anew for each menu, so a change takes effect at the next
// request.
bool CLegendCtlCtrl::applicationLocked()
{
    Platform::Registry::Key key;
    DWORD locked = 0;
    return Platform::Registry::Key::localMachine().open(QString::fromLatin1(kAmbientPropsKey), key) ==
               ERROR_SUCCESS &&
           key.queryDWord(QString::fromLatin1(kApplicationLocked), locked) == ERROR_SUCCESS && locked == 1;
}

void CLegendCtlCtrl::listContextMenu(QPoint globalPos, bool keyboard)
{
    // The lock comes before the choice of menu, so it stops the control's own and the host's
    // alike.
    if (applicationLocked())
        return;
    if (m_menuSource) {
        // The menu key has no mouse position worth using, so the menu opens at the list's top left
        // corner.
        QPoint pt = keyboard && m_list ? m_list->mapToGlobal(QPoint(0, 0)) : globalPos;
        DoContextMenu(pt);
        return;
    }
    // The host's window two levels up decides.
    QWidget* parent = parentWidget();
    // Posted, so the host handles it after this event filter has returned. The event must be on
    // the heap because postEvent takes ownership and deletes it. Without a window two levels up,
    // no menu appears.
    if (QWidget* host = parent ? parent->parentWidget() : nullptr)
        QCoreApplication::postEvent(
            host, new QContextMenuEvent(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                                        host->mapFromGlobal(globalPos), globalPos));
}

bool CLegendCtlCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    // Menu 201 is the only one built here; false for other ids reports that nothing was added.
    if (id != 201)
        return false;
    QAction* a = TevUtil::InsertContextMenuCommand(&menu, 0, ID_SELECT_ALL, text(IDS_MENU_SELECT_ALL));
    a->setStatusTip(text(IDS_SELECT_ALL_PROMPT));
    return true;
}

void CLegendCtlCtrl::OnMenuCommand(UINT id)
{
    if (id == ID_SELECT_ALL && m_list)
        m_list->selectAll();
}

// ---- automation --------------------------------------------------------------------------------

void CLegendCtlCtrl::SetnDataSetNameFormat(SHORT format)
{
    // Kept in the control as well, since a list made later takes its format from here.
    m_nameFormat = format;
    if (m_list)
        m_list->setNameFormat(format);
    SetModifiedFlag();
    update();
}

BOOL CLegendCtlCtrl::RemoveItem(const char* name)
{
    const QString key = textOf(name);
    // The table decides whether the name exists; the list may not have been made yet.
    if (!entry(key))
        return FALSE;
    if (m_list)
        if (const int at = m_list->findItem(key); at >= 0)
            m_list->removeItem(at);
    m_table.entries.remove(key);
    SetModifiedFlag();
    return TRUE;
}

BOOL CLegendCtlCtrl::RenameItem(const char* oldName, const char* newName)
{
    const QString from = textOf(oldName), to = textOf(newName);
    CLegendData* d = entry(from);
    // Onto a name held already the entry would be lost and two items listed: refused.
    if (!d || (from != to && entry(to)))
        return FALSE;
    // Copied because d points into the table and the next line removes that entry.
    const CLegendData data = *d;
    m_table.entries.remove(from);
    m_table.entries.insert(to, data);
    if (m_list) {
        if (const int at = m_list->findItem(from); at >= 0)
            m_list->removeItem(at);
        // The item is added anew under its new name, so its tick has to be set again from the
        // saved data.
        const int at = m_list->addEntry(to, data);
        m_list->SetCheck(at, data.checkState);
    }
    SetModifiedFlag();
    return TRUE;
}

BOOL CLegendCtlCtrl::UpdateItem(const char* name, LONG lineColor, LONG lineType, LONG lineWidth,
                                LONG annotation, LONG backColor)
{
    const QString key = textOf(name);
    CLegendData* d = entry(key);
    if (!d)
        return FALSE;
    // System colour indices are resolved to actual colours now, so the entry keeps these values if
    // the system colours change later. The tick and the draw option are not touched.
    d->lineColor = colorRefOf(lineColor);
    d->backColor = colorRefOf(backColor);
    d->lineType = lineType;
    d->lineWidth = lineWidth;
    d->annotation = annotation;
    if (m_list)
        if (const int at = m_list->findItem(key); at >= 0) {
            CLegendData copy = m_list->entryOf(at);
            copy.lineColor = d->lineColor;
            copy.lineType = lineType;
            copy.lineWidth = lineWidth;
            copy.annotation = annotation;
            copy.backColor = d->backColor;
            m_list->setEntry(at, copy);
            // Puts the table's tick back after the list's entry has been replaced.
            m_list->SetCheck(at, d->checkState);
            // A list widget paints on its viewport, so that is the widget to repaint.
            m_list->viewport()->update();
        }
    SetModifiedFlag();
    return TRUE;
}

BOOL CLegendCtlCtrl::CheckItem(const char* name, LONG state)
{
    const QString key = textOf(name);
    CLegendData* d = entry(key);
    // A missing entry, a missing list and a missing item all end as -1, and so as FALSE.
    const int at = d && m_list ? m_list->findItem(key) : -1;
    if (at < 0)
        return FALSE;
    m_list->SetCheck(at, int(state));
    d->checkState = state;
    return TRUE;
}

LONG CLegendCtlCtrl::IsItemChecked(const char* name)
{
    const QString key = textOf(name);
    const int at = entry(key) && m_list ? m_list->findItem(key) : -1;
    // An unknown name gives 0, the same answer as an unticked item.
    return at < 0 ? 0 : LONG(m_list->GetCheck(at));
}

BOOL CLegendCtlCtrl::SelectItem(const char* name)
{
    const QString key = textOf(name);
    const int at = entry(key) && m_list ? m_list->findItem(key) : -1;
    if (at < 0)
        return FALSE;
    // Cleared first, so that exactly one item ends up selected whatever the user had chosen.
    m_list->clearSelection();
    m_list->item(at)->setSelected(true);
    // Moves the current row, where keyboard navigation starts, without altering the selection just
    // made.
    m_list->setCurrentRow(at, QItemSelectionModel::NoUpdate);
    return TRUE;
}

BOOL CLegendCtlCtrl::RemoveAllItems()
{
    if (m_list)
        m_list->clear();
    m_table.entries.clear();
    SetModifiedFlag();
    return TRUE;
}

BOOL CLegendCtlCtrl::IsItemSelected(const char* name)
{
    const QString key = textOf(name);
    if (!m_list)
        return FALSE;
    // Selection lives in the list alone, so it is read there and matched by item text.
    for (const QListWidgetItem* item : m_list->selectedItems())
        if (item->text() == key)
            return TRUE;
    return FALSE;
}

void CLegendCtlCtrl::SetContextMenuSource(BOOL source)
{
    // Reduced to TRUE or FALSE, so that Save writes 1 or 0 for whatever non-zero value was passed.
    m_menuSource = source ? TRUE : FALSE;
}

BOOL CLegendCtlCtrl::AddItem(const char* name, LONG lineColor, LONG lineType, LONG lineWidth, LONG annotation,
                             LONG backColor, LONG drawOption)
{
    const QString key = textOf(name);
    // A name held already is overwritten in place and keeps its tick, so the same name is never
    // listed twice.
    if (CLegendData* d = entry(key)) {
        *d = CLegendData{lineColor, lineType, lineWidth, annotation, backColor, d->checkState, drawOption};
        if (m_list)
            if (const int at = m_list->findItem(key); at >= 0) {
                CLegendData copy = m_list->entryOf(at);
                copy.lineColor = lineColor;
                copy.lineType = lineType;
                copy.lineWidth = lineWidth;
                copy.annotation = annotation;
                copy.backColor = backColor;
                m_list->setEntry(at, copy);
                m_list->viewport()->update();
            }
        return TRUE;
    }
    // A new entry starts unticked. Without a list it waits in the table until ensureList adds it.
    const CLegendData data{lineColor, lineType, lineWidth, annotation, backColor, 0, drawOption};
    m_table.entries.insert(key, data);
    SetModifiedFlag();
    if (m_list)
        addListItem(key, data);
    return TRUE;
}

LONG CLegendCtlCtrl::AddItemTextOnly(const char* text)
{
    const QString key = textOf(text);
    // -1 reports both a missing list and a text already listed; otherwise the result is the new
    // item's index, which can be 0.
    if (!m_list || m_list->findItem(key) >= 0)
        return -1;
    CLegendData data;
    data.drawOption = DRAW_TEXT_ONLY;
    m_table.entries.insert(key, data);
    SetModifiedFlag();
    return LONG(m_list->addEntry(key, data));
}

BOOL CLegendCtlCtrl::GetItem(const char* name, LONG* lineColor, LONG* lineType, LONG* lineWidth,
                             LONG* annotation, LONG* backColor, LONG* drawOption)
{
    const CLegendData* d = entry(textOf(name));
    if (!d)
        return FALSE;
    // The caller may pass null for values it doesn't want. For an unknown name none of its
    // variables are written.
    const std::pair<LONG*, LONG> out[] = {{lineColor, d->lineColor}, {lineType, d->lineType},
                                          {lineWidth, d->lineWidth}, {annotation, d->annotation},
                                          {backColor, d->backColor}, {drawOption, d->drawOption}};
    for (const auto& [to, value] : out)
        if (to)
            *to = value;
    return TRUE;
}

void CLegendCtlCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About LegendCtl Control");
    about.text = QStringLiteral("LegendCtl Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

// ---- drawing -----------------------------------------------------------------------------------

void CLegendCtlCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    // The lines are taken from the list's display texts, so drawing a control that was never shown
    // has to make the list first.
    CLegend* list = ensureList();
    QList<LegendLine> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append({list->displayText(i), list->entryOf(i)});
    // Null for a screen, image or other device that is no printer; these are drawn in colour.
    auto* printer = dynamic_cast<QPrinter*>(p->device());
    const bool colour = !printer || printer->colorMode() == QPrinter::Color;
    // True for a printer with native output. One writing PDF counts as no raster printer, so it
    // passes the same last argument below as the screen does.
    const bool rasterPrinter = printer && printer->outputFormat() == QPrinter::NativeFormat;
    // Logical units are screen pixels, also when the base scaled a printer's painter to them.
    drawLegendContent(*p, rc, lines, TevOcx::ScreenPixelFont(GetControlFont()), colour, !rasterPrinter);
}

// ---- storage -----------------------------------------------------------------------------------

void CLegendCtlCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    // Only the version and the base class's properties pass through here; the entries, menu source
    // and name format travel in the stream that Load and Save use.
    DWORD version = 0x20000;
    px->ExchangeVersion(version, 0x20000);
    CTevOleControl::DoPropExchange(px);
}

HRESULT CLegendCtlCtrl::PreLoad(IStorage*)
{
    // Empties table and list before the new content is read, so a Load that then fails leaves the
    // legend empty.
    RemoveAllItems();
    return S_OK;
}

HRESULT CLegendCtlCtrl::Load(IStorage* storage)
{
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(kDataStream), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return STG_E_FILENOTFOUND;
    // Everything is read into locals and assigned only after the last read has succeeded, so a
    // stream that breaks off changes no member. The order and widths, 32 bits, 16 bits, then the
    // table, must match Save.
    try {
        CArchive ar(stream.get(), CArchive::load, kDataStream);
        qint32 source = 0;
        qint16 format = -1;
        ar >> source >> format;
        CMapLegendDataObject table;
        table.serialize(ar);
        m_menuSource = source ? TRUE : FALSE;
        m_nameFormat = format;
        m_table = std::move(table);
    } catch (const CArchiveException&) {
        return STG_E_READFAULT;
    }
    // An existing list is refilled from the new table, with the name format set first. Without
    // one, ensureList does this later.
    if (m_list) {
        m_list->clear();
        m_list->setNameFormat(m_nameFormat);
        for (auto it = m_table.entries.cbegin(); it != m_table.entries.cend(); ++it)
            addListItem(it.key(), it.value());
    }
    // The control now equals what is stored, so the changes made while loading don't count as
    // modifications.
    SetModifiedFlag(false);
    update();
    return S_OK;
}

HRESULT CLegendCtlCtrl::Save(IStorage* storage, BOOL sameAsLoad)
{
    ComPtr<IStream> stream;
    // STGM_CREATE replaces an earlier stream, so no old bytes remain behind a shorter table.
    if (FAILED(storage->CreateStream(olestr(kDataStream), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                     0, 0, stream.put())))
        return STG_E_WRITEFAULT;
    try {
        CArchive ar(stream.get(), CArchive::store, kDataStream);
        ar << qint32(m_menuSource) << qint16(m_nameFormat);
        m_table.serialize(ar);
        // Closed inside the try, so that a failure in writing out the last buffered bytes is
        // reported as a write fault too.
        ar.Close();
    } catch (const CArchiveException&) {
        return STG_E_WRITEFAULT;
    }
    // Saving a copy to another storage leaves the flag set, because the control's own storage
    // still lacks the changes.
    if (sameAsLoad)
        SetModifiedFlag(false);
    return S_OK;
}

const GUID* const* CLegendCtlCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

} // namespace LegendCtl
