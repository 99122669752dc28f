/*
 * Keeps files, their storages and the storages' data sets in nested maps and mirrors them in a
 * tree widget. The maps are the master copy: members called by name look up an entry, change it
 * and then update its tree item if there is one. ensureTree makes the widget late and drawAll
 * fills it from what the maps hold by then, so a host can add items before there is a window. An
 * entry's item pointer is null until it is drawn and has to be renewed or dropped together with
 * the item. User actions travel the other way: the widget's signals reach notify, which turns an
 * item back into names and emits them to the host.
 */
#include "Report/DataNav/DataNavCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"
#include "Report/DataNav/DataNavImages.h"
#include "Report/DataNav/DataNavTree.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"

#include <QEvent>
#include <QPainter>

#include <functional>

namespace DataNav {

using TevUtil::CDatasetName;

namespace {

// The null entry ends the list, since GetRawPropPageIDs hands out the bare array without a length.
const GUID* const kPages[] = {&CLSID_DataNavPropPage, &CLSID_StockFontPage, nullptr};

// A null text becomes an empty string, so the members below treat a null name and an empty one
// alike.
QString textOf(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

int fileImage(BOOL saved)
{
    return saved ? IMAGE_SAVED_FILE : IMAGE_UNSAVED_FILE;
}

int dataSetImage(BOOL show)
{
    return show ? IMAGE_SHOWN_DATASET : IMAGE_HIDDEN_DATASET;
}

// An OLE colour as a text colour: a colour reference or a system colour; any other value (the
// enumerators' "no colour of its own") leaves the tree's own.
QVariant foregroundOf(DWORD color)
{
    // The top byte tells the kinds apart: 0x000000FF gives 0 and is a plain colour, 0x80000005
    // gives 0x80000000 and is a system colour, while 0xFF000000, which SetData presets, matches
    // neither and yields an empty QVariant.
    const DWORD kind = color & 0xFF000000u;
    if (kind != 0 && kind != 0x80000000u)
        return {};
    return QBrush(TevOcx::TranslateColor(TevOcx::OLE_COLOR(color)));
}

// The name is stored in a role of its own beside the visible text, because a file's text may be
// shortened while notify and GetSelection still need the full name. The caller has to put the item
// into the tree, which then owns it.
QTreeWidgetItem* newItem(const QString& name, const QString& text, int image)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, CDataNavTree::kNameRole, name);
    item->setIcon(0, treeIcon(image));
    return item;
}

// Works down the whole subtree. A toggle flips each item by its own state, so a mixed subtree
// stays mixed, and an action that is neither collapse nor toggle expands.
void applyExpand(QTreeWidgetItem* item, SHORT action)
{
    item->setExpanded(action == EXPAND_COLLAPSE ? false
                      : action == EXPAND_TOGGLE ? !item->isExpanded()
                                                : true);
    for (int i = 0; i < item->childCount(); ++i)
        applyExpand(item->child(i), action);
}

} // namespace

CDataNavCtrl::CDataNavCtrl()
{
    setObjectName(QStringLiteral("DataNav"));
    SetAppearance(1);
    SetModifiedFlag(false);
    // The extent is in hundredths of a millimetre, 2540 to the inch, for a default of 200 by 300
    // pixels. At 96 pixels per inch that is 200 * 2540 / 96 = 5291 by 300 * 2540 / 96 = 7937,
    // rounded down by the integer division.
    SetExtent(QSize(200 * 2540 / GetLogPixels(nullptr).width(), 300 * 2540 / GetLogPixels(nullptr).height()));
}

CDataNavCtrl::~CDataNavCtrl() = default;

void CDataNavCtrl::registerClass()
{
    // Later calls return at once, so the class is registered a single time however many callers
    // ask for it.
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CDataNavCtrl>(CLSID_DataNav, &cookie);
    done = true;
}

// The table is built on the first call and then shared by all instances. Invoke asks it first, and
// an id that is not listed here goes on to the base class.
const CDataNavCtrl::DispatchTable& CDataNavCtrl::dispatchTable()
{
    using C = CDataNavCtrl;
    using T = DispatchTable;
    static const T table{
        T::property<&C::GetNotifyUsingCanonicalName, &C::SetNotifyUsingCanonicalName>(
            DISPID_NOTIFYUSINGCANONICALNAME, "NotifyUsingCanonicalName"),
        T::property<&C::GetShortFilenames, &C::SetShortFilenames>(DISPID_SHORTFILENAMES, "ShortFilenames"),
        T::property<&C::GetShowSelAlways, &C::SetShowSelAlways>(DISPID_SHOWSELALWAYS, "ShowSelAlways"),
        T::method<&C::AddItem>(DISPID_ADDITEM, "AddItem"),
        T::method<&C::SetColor>(DISPID_SETCOLOR, "SetColor"),
        T::method<&C::AddItemEx>(DISPID_ADDITEMEX, "AddItemEx"),
        T::method<&C::SetColorEx>(DISPID_SETCOLOREX, "SetColorEx"),
        T::method<&C::SetShow>(DISPID_SETSHOW, "SetShow"),
        T::method<&C::SetShowEx>(DISPID_SETSHOWEX, "SetShowEx"),
        T::method<&C::Expand>(DISPID_EXPAND, "Expand"),
        T::method<&C::DeleteItem>(DISPID_DELETEITEM, "DeleteItem"),
        T::method<&C::DeleteItemEx>(DISPID_DELETEITEMEX, "DeleteItemEx"),
        T::method<&C::GetSaved>(DISPID_GETSAVED, "GetSaved"),
        T::method<&C::SetSaved>(DISPID_SETSAVED, "SetSaved"),
        T::method<&C::DeleteAllItems>(DISPID_DELETEALLITEMS, "DeleteAllItems"),
        T::method<&C::GetSelection>(DISPID_GETSELECTION, "GetSelection"),
        T::method<&C::GetSelectionEx>(DISPID_GETSELECTIONEX, "GetSelectionEx"),
        T::method<&C::SetData>(DISPID_SETDATA, "SetData"),
        T::method<&C::GetShow>(DISPID_GETSHOW, "GetShow"),
        T::method<&C::GetShowEx>(DISPID_GETSHOWEX, "GetShowEx"),
        T::method<&C::RenameItemEx>(DISPID_RENAMEITEMEX, "RenameItemEx"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CDataNavCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // An unknown file has no saved flag: the caller gets an error, not FALSE.
    if (member == DISPID_GETSAVED && params && params->cArgs == 1) {
        // This check has to come before the table call, because GetSaved itself answers FALSE both
        // for an unsaved file and for one it doesn't know. An argument that can't be read as text
        // is left for the table to deal with.
        QByteArray file;
        if (SUCCEEDED(TevOcx::ReadDispatchText(params->rgvarg[0], file)) && !hasFile(QString::fromUtf8(file)))
            return kUnknownFileError;
    }
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    const HRESULT hr = CTevOleControl::Invoke(member, flags, params, result);
    // The base class handles the stock appearance, so the tree's frame is brought up to date
    // afterwards; a mere read of the property changes nothing and is left out.
    if (member == TevOcx::DISPID_APPEARANCE && !(flags & DISPATCH_PROPERTYGET))
        applyAppearance();
    return hr;
}

// The language library comes first, and the built-in strings step in when there is no library or
// it lacks the id.
QString CDataNavCtrl::text(UINT id) const
{
    QString out;
    if (languageLibrary() && Platform::Resources::loadString(languageLibrary(), id, out))
        return out;
    dataNavBuiltInResources()->findString(id, out);
    return out;
}

void CDataNavCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_DATANAV);
}

BOOL CDataNavCtrl::InitRights()
{
    m_tokenMap.AddToken(text(IDS_TOKEN_MODIFY), kModifyRight, TRUE);
    return TRUE;
}

void CDataNavCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = text(IDS_DATANAV);
    about.text = QStringLiteral("DataNav Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

// ---- the tree ----------------------------------------------------------------------------------

CDataNavTree* CDataNavCtrl::ensureTree()
{
    if (m_tree)
        return m_tree;
    // m_tree has to be set before applyAppearance and drawAll run, as both do nothing while it is
    // null.
    m_tree = new CDataNavTree(this);
    m_tree->setGeometry(rect());
    m_tree->setFont(GetControlFont());
    m_tree->setShowSelectionAlways(m_showSelAlways);
    setFocusProxy(m_tree);
    // A cleared selection also raises this signal, and the host is not told of it because there is
    // no item to name.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
        if (!selected.isEmpty())
            notify(selected.first(), false);
    });
    connect(m_tree, &CDataNavTree::doubleClickedAt, this,
            [this](QTreeWidgetItem* item) { notify(item, true); });
    connect(m_tree, &CDataNavTree::activatedByKey, this, [this](QTreeWidgetItem* item) {
        if (item)
            notify(item, true);
    });
    connect(m_tree, &CDataNavTree::menuKey, this, [this](QPoint at) { DoContextMenu(at); });
    applyAppearance();
    drawAll();
    m_tree->show();
    return m_tree;
}

void CDataNavCtrl::applyAppearance()
{
    if (m_tree)
        m_tree->setFrameStyle(GetAppearance() == 1 ? QFrame::StyledPanel | QFrame::Sunken
                                                   : QFrame::Box | QFrame::Plain);
}

// Cuts after the last slash of either kind: in C:\data\run.spc it is at index 7, so the text
// starts at 8 and reads run.spc. Without a slash the index is -1 and mid(0) gives the whole name.
QString CDataNavCtrl::fileText(const QString& name) const
{
    if (!m_shortFileNames)
        return name;
    const qsizetype slash = qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return name.mid(slash + 1);
}

// The data set must already have an item; the callers check this or create one first.
void CDataNavCtrl::drawDataSet(CDataSetItem& dataset)
{
    dataset.item->setIcon(0, treeIcon(dataSetImage(dataset.show)));
    dataset.item->setData(0, Qt::ForegroundRole, foregroundOf(dataset.color));
}

void CDataNavCtrl::drawFile(const QString& name, CFileItem& file)
{
    if (!file.item) {
        file.item = newItem(name, fileText(name), fileImage(file.saved));
        m_tree->addTopLevelItem(file.item);
    } else {
        file.item->setText(0, fileText(name));
        // The file may have been added earlier, so its text and icon are set again from the entry
        // as it stands now.
        file.item->setIcon(0, treeIcon(fileImage(file.saved)));
    }
}

// Walks down the maps and creates the items that are missing, parents first, since a child needs
// its parent's item to be added to. It ends at the first level whose name isn't in the map, so a
// path without a storage draws just the file. Before the tree exists it does nothing, and
// ensureTree draws the entry later.
void CDataNavCtrl::drawPath(const QString& fileName, const QString& storageName, const QString& datasetName)
{
    auto f = m_files.find(fileName);
    if (!m_tree || f == m_files.end())
        return;
    drawFile(fileName, f->second);
    auto s = f->second.storages.find(storageName);
    if (s == f->second.storages.end())
        return;
    if (!s->second.item) {
        s->second.item = newItem(storageName, storageName, IMAGE_STORAGE);
        f->second.item->addChild(s->second.item);
    }
    auto d = s->second.datasets.find(datasetName);
    if (d == s->second.datasets.end())
        return;
    if (!d->second.item) {
        d->second.item = newItem(datasetName, datasetName, dataSetImage(d->second.show));
        s->second.item->addChild(d->second.item);
    }
    drawDataSet(d->second);
}

void CDataNavCtrl::drawAll()
{
    if (!m_tree)
        return;
    // This deletes the old items and leaves the entries' pointers stale. The loops below give
    // every file, storage and data set entry a new item, so no stale pointer outlives this call.
    m_tree->clear();
    QList<QTreeWidgetItem*> files;
    for (auto& [fileName, file] : m_files) {
        file.item = newItem(fileName, fileText(fileName), fileImage(file.saved));
        files.append(file.item);
        for (auto& [storageName, storage] : file.storages) {
            storage.item = newItem(storageName, storageName, IMAGE_STORAGE);
            file.item->addChild(storage.item);
            QList<QTreeWidgetItem*> datasets;
            datasets.reserve(qsizetype(storage.datasets.size()));
            for (auto& [name, dataset] : storage.datasets) {
                dataset.item = newItem(name, name, dataSetImage(dataset.show));
                dataset.item->setData(0, Qt::ForegroundRole, foregroundOf(dataset.color));
                datasets.append(dataset.item);
            }
            storage.item->addChildren(datasets);
        }
    }
    // The files go in last and in one step, with their subtrees already hanging on them, so the
    // widget isn't changed once per data set.
    m_tree->addTopLevelItems(files);
}

// Climbs from the item to its file and fills the parts from the back: for a data set at level 3
// the index runs 2, 1, 0 and sets the data set, storage and file names. A storage at level 2
// starts at index 1 and leaves the data set empty. Levels beyond 3 skip the loop and count as 0.
int CDataNavCtrl::partsOf(const QTreeWidgetItem* item, QString& file, QString& storage,
                          QString& dataset) const
{
    file.clear();
    storage.clear();
    dataset.clear();
    const int level = CDataNavTree::levelOf(item);
    QString* parts[] = {&file, &storage, &dataset};
    for (int at = level - 1; item && at >= 0 && at < 3; item = item->parent(), --at)
        *parts[at] = CDataNavTree::nameOf(item);
    return level > 3 ? 0 : level;
}

void CDataNavCtrl::notify(const QTreeWidgetItem* item, bool doubleClick)
{
    QString file, storage, dataset;
    const int level = partsOf(item, file, storage, dataset);
    // A selection without a level is dropped, while a double click is still reported then, with
    // empty names.
    if (!doubleClick && level == 0)
        return;
    // The host gets one form of the event, never both: a single canonical string or three separate
    // names, as the property says.
    if (m_canonicalNotify) {
        const QString canonical = CDatasetName(file, storage, dataset).GetCanonicalString();
        doubleClick ? emit ItemDblClickEx(canonical) : emit ItemSelectedEx(canonical);
    } else {
        doubleClick ? emit ItemDblClick(file, storage, dataset) : emit ItemSelected(file, storage, dataset);
    }
}

bool CDataNavCtrl::event(QEvent* e)
{
    // Being given a parent is the earliest of the occasions that make the tree; showEvent and
    // OnDraw cover a control that is shown or drawn without that.
    if (e->type() == QEvent::ParentChange && parentWidget())
        ensureTree();
    return CTevOleControl::event(e);
}

void CDataNavCtrl::showEvent(QShowEvent* e)
{
    ensureTree();
    CTevOleControl::showEvent(e);
}

void CDataNavCtrl::resizeEvent(QResizeEvent* e)
{
    CTevOleControl::resizeEvent(e);
    if (m_tree)
        m_tree->setGeometry(rect());
}

void CDataNavCtrl::OnFontChanged()
{
    CTevOleControl::OnFontChanged();
    if (m_tree)
        m_tree->setFont(GetControlFont());
}

void CDataNavCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    if (!dc.painter)
        return;
    // A host may draw a control that was never shown, so the tree has to be made here for there to
    // be something to draw.
    ensureTree();
    // On screen the tree paints itself; a host's painter gets the tree drawn into it.
    if (dc.painter->device() != this)
        DoSuperclassPaintEx(dc, rc);
}

// ---- properties --------------------------------------------------------------------------------

void CDataNavCtrl::SetNotifyUsingCanonicalName(BOOL on)
{
    m_canonicalNotify = on ? TRUE : FALSE;
    SetModifiedFlag();
}

void CDataNavCtrl::SetShortFilenames(BOOL on)
{
    // BOOL can carry other non-zero values, so the flag is brought to TRUE or FALSE before it is
    // kept.
    m_shortFileNames = on ? TRUE : FALSE;
    if (m_tree)
        for (auto& [name, file] : m_files)
            if (file.item)
                file.item->setText(0, fileText(name));
    SetModifiedFlag();
}

void CDataNavCtrl::SetShowSelAlways(BOOL on)
{
    m_showSelAlways = on ? TRUE : FALSE;
    if (m_tree)
        m_tree->setShowSelectionAlways(m_showSelAlways);
    SetModifiedFlag();
    update();
}

// ---- items -------------------------------------------------------------------------------------

BOOL CDataNavCtrl::addPath(const QString& fileName, const QString& storageName, const QString& datasetName,
                           BOOL saved, BOOL show, DWORD color, bool draw)
{
    if (fileName.isEmpty())
        return FALSE;
    // An existing item keeps its flags.
    CFileItem& file =
        m_files.try_emplace(fileName, CFileItem{saved ? TRUE : FALSE, {}, nullptr}).first->second;
    if (!storageName.isEmpty()) {
        // Indexing creates the storage when it is missing and otherwise returns the one there,
        // with its data sets untouched.
        CStorageItem& storage = file.storages[storageName];
        if (!datasetName.isEmpty())
            storage.datasets.try_emplace(datasetName, CDataSetItem{show ? TRUE : FALSE, color, nullptr});
    }
    if (draw)
        drawPath(fileName, storageName, datasetName);
    return TRUE;
}

BOOL CDataNavCtrl::AddItem(const char* file, const char* storage, const char* dataset, BOOL fileSaved,
                           BOOL showDataset, LONG color)
{
    return addPath(textOf(file), textOf(storage), textOf(dataset), fileSaved, showDataset, DWORD(color),
                   true);
}

BOOL CDataNavCtrl::AddItemEx(const char* canonical, BOOL saved, BOOL show, LONG color)
{
    // The canonical string is split into its three parts, after which this works like AddItem; a
    // string that yields no file name is refused by addPath.
    const CDatasetName name(textOf(canonical));
    return addPath(name.GetFilename(), name.GetStorage(), name.GetDataset(), saved, show, DWORD(color), true);
}

// The pointer leads into the map itself, so changes through it are kept. It stays valid while
// other entries come and go, but not after its own entry, storage or file is erased.
CDataSetItem* CDataNavCtrl::findDataSet(const QString& fileName, const QString& storageName,
                                        const QString& datasetName)
{
    auto f = m_files.find(fileName);
    if (f == m_files.end())
        return nullptr;
    auto s = f->second.storages.find(storageName);
    if (s == f->second.storages.end())
        return nullptr;
    auto d = s->second.datasets.find(datasetName);
    return d == s->second.datasets.end() ? nullptr : &d->second;
}

BOOL CDataNavCtrl::SetColor(const char* file, const char* storage, const char* dataset, LONG color)
{
    CDataSetItem* d = findDataSet(textOf(file), textOf(storage), textOf(dataset));
    // Only a drawn data set takes a colour.
    if (!d || !d->item)
        return FALSE;
    if (d->color != DWORD(color)) {
        d->color = DWORD(color);
        drawDataSet(*d);
    }
    return TRUE;
}

BOOL CDataNavCtrl::SetColorEx(const char* canonical, LONG color)
{
    const CDatasetName name(textOf(canonical));
    // The UTF-8 copies are temporaries that live until the end of this full expression, long
    // enough for the call; pointers to them must not be kept in variables.
    return SetColor(name.GetFilename().toUtf8().constData(), name.GetStorage().toUtf8().constData(),
                    name.GetDataset().toUtf8().constData(), color);
}

BOOL CDataNavCtrl::SetShow(const char* file, const char* storage, const char* dataset, BOOL show)
{
    CDataSetItem* d = findDataSet(textOf(file), textOf(storage), textOf(dataset));
    // As with SetColor, the data set must have been drawn, so this fails before the tree exists,
    // whereas GetShow reads the map and needs no tree.
    if (!d || !d->item)
        return FALSE;
    const BOOL value = show ? TRUE : FALSE;
    if (d->show != value) {
        d->show = value;
        drawDataSet(*d);
    }
    return TRUE;
}

BOOL CDataNavCtrl::SetShowEx(const char* canonical, BOOL show)
{
    const CDatasetName name(textOf(canonical));
    return SetShow(name.GetFilename().toUtf8().constData(), name.GetStorage().toUtf8().constData(),
                   name.GetDataset().toUtf8().constData(), show);
}

BOOL CDataNavCtrl::GetShow(const char* file, const char* storage, const char* dataset)
{
    const CDataSetItem* d = findDataSet(textOf(file), textOf(storage), textOf(dataset));
    return d ? d->show : FALSE;
}

BOOL CDataNavCtrl::GetShowEx(const char* canonical)
{
    const CDatasetName name(textOf(canonical));
    const CDataSetItem* d = findDataSet(name.GetFilename(), name.GetStorage(), name.GetDataset());
    return d ? d->show : FALSE;
}

void CDataNavCtrl::Expand(const char* file, const char* storage, SHORT action)
{
    if (!m_tree)
        return;
    const QString fileName = textOf(file), storageName = textOf(storage);
    // An empty file name means all files, and the storage name is then ignored.
    if (fileName.isEmpty()) {
        for (auto& [name, f] : m_files)
            if (f.item)
                applyExpand(f.item, action);
        return;
    }
    auto f = m_files.find(fileName);
    if (f == m_files.end())
        return;
    // The target is the file's item unless a storage is named; an unknown storage leaves it null
    // and nothing happens, rather than the file being expanded in its place.
    QTreeWidgetItem* target = f->second.item;
    if (!storageName.isEmpty()) {
        auto s = f->second.storages.find(storageName);
        target = s == f->second.storages.end() ? nullptr : s->second.item;
    }
    if (target)
        applyExpand(target, action);
}

// The first empty name decides how much goes: no storage name removes the file, no data set name
// removes the storage, and otherwise one data set is removed. The item pointer is copied out
// before each erase, because the entry that holds it is gone afterwards.
BOOL CDataNavCtrl::DeleteItem(const char* file, const char* storage, const char* dataset)
{
    const QString fileName = textOf(file), storageName = textOf(storage), datasetName = textOf(dataset);
    auto f = m_files.find(fileName);
    if (f == m_files.end())
        return FALSE;
    QTreeWidgetItem* item = nullptr;
    if (storageName.isEmpty()) {
        item = f->second.item;
        m_files.erase(f);
    } else {
        auto s = f->second.storages.find(storageName);
        if (s == f->second.storages.end())
            return FALSE;
        if (datasetName.isEmpty()) {
            item = s->second.item;
            f->second.storages.erase(s);
        } else {
            auto d = s->second.datasets.find(datasetName);
            if (d == s->second.datasets.end())
                return FALSE;
            item = d->second.item;
            s->second.datasets.erase(d);
        }
    }
    delete item; // takes its subtree out of the tree
    return item ? TRUE : FALSE;
}

BOOL CDataNavCtrl::DeleteItemEx(const char* canonical)
{
    const CDatasetName name(textOf(canonical));
    return DeleteItem(name.GetFilename().toUtf8().constData(), name.GetStorage().toUtf8().constData(),
                      name.GetDataset().toUtf8().constData());
}

void CDataNavCtrl::DeleteAllItems()
{
    // The widget owns the items and deletes them here; the entries that point to them are dropped
    // in the next step.
    if (m_tree)
        m_tree->clear();
    m_files.clear();
}

BOOL CDataNavCtrl::GetSaved(const char* file)
{
    auto f = m_files.find(textOf(file));
    return f == m_files.end() ? FALSE : f->second.saved;
}

BOOL CDataNavCtrl::SetSaved(const char* file, BOOL saved)
{
    auto f = m_files.find(textOf(file));
    if (f == m_files.end())
        return FALSE;
    const BOOL value = saved ? TRUE : FALSE;
    if (f->second.saved != value) {
        // Kept also for a file not drawn yet: it is drawn with the flag later.
        f->second.saved = value;
        SetModifiedFlag();
        if (f->second.item)
            f->second.item->setIcon(0, treeIcon(fileImage(value)));
    }
    return TRUE;
}

// The result is the level of the selected item, 1 for a file, 2 for a storage and 3 for a data
// set, or 0 with empty names when nothing is selected or there is no tree. An out pointer may be
// null when the caller doesn't want that part.
SHORT CDataNavCtrl::GetSelection(QString* file, QString* storage, QString* dataset)
{
    QString parts[3];
    const QList<QTreeWidgetItem*> selected = m_tree ? m_tree->selectedItems() : QList<QTreeWidgetItem*>();
    const int level = selected.isEmpty() ? 0 : partsOf(selected.first(), parts[0], parts[1], parts[2]);
    QString* out[] = {file, storage, dataset};
    for (int i = 0; i < 3; ++i)
        if (out[i])
            *out[i] = parts[i];
    return SHORT(level);
}

SHORT CDataNavCtrl::GetSelectionEx(QString* canonical)
{
    QString file, storage, dataset;
    const SHORT level = GetSelection(&file, &storage, &dataset);
    if (canonical)
        *canonical = CDatasetName(file, storage, dataset).GetCanonicalString();
    return level;
}

LONG CDataNavCtrl::SetData(IUnknown* enumerator)
{
    // The old content goes before the enumerator is looked at, so the control is left empty when
    // this call fails.
    DeleteAllItems();
    if (!enumerator)
        return E_FAIL;
    ComPtr<Spectrum::ITevEnumDatasets> records;
    if (const HRESULT hr = enumerator->QueryInterface(Spectrum::ITevEnumDatasets::iid, records.putVoid());
        FAILED(hr))
        return hr;
    bool added = false;
    for (;;) {
        Spectrum::DATASET_ENTRY record;
        // The fields are preset for each record, so one that the enumerator leaves alone reads as
        // unsaved, hidden and without a colour instead of holding garbage.
        record.saved = FALSE;
        record.color = 0xFF000000;
        record.shown = FALSE;
        ULONG fetched = 0;
        // Records are fetched one at a time, and any result other than S_OK ends the loop; what
        // was added until then is kept and S_OK is returned.
        if (records->Next(1, &record, &fetched) != S_OK)
            break;
        const CDatasetName name(record.name);
        // The host answers by writing through this local's address while the signal is being
        // emitted. With nobody connected it stays TRUE and the record is included.
        BOOL include = TRUE;
        if (m_canonicalNotify)
            emit AskIncludeItemEx(record.name, &include);
        else
            emit AskIncludeItem(name.GetFilename(), name.GetStorage(), name.GetDataset(), &include);
        // Nothing is drawn inside the loop; drawAll builds the whole tree once at the end. A
        // record without a file name is refused by addPath and doesn't count as added.
        if (include && addPath(name.GetFilename(), name.GetStorage(), name.GetDataset(), record.saved,
                               record.shown, record.color, false))
            added = true;
    }
    records = nullptr;
    if (added)
        drawAll();
    return S_OK;
}

// Renames one part of a path, so both names need the same number of parts. Going from file a,
// storage s to file b, storage s has level 1 and renames file a with all it holds; changing both a
// and s at once is refused.
BOOL CDataNavCtrl::RenameItemEx(const char* oldName, const char* newName)
{
    const CDatasetName from(textOf(oldName)), to(textOf(newName));
    const UINT count = from.Count();
    if (count == 0 || count != to.Count())
        return FALSE;
    const UINT level = from.Compare(to);
    // Exactly one part differs: the name with that part replaced is the new name.
    if (level == 0 || !to.IsEqual(CDatasetName(level == 1 ? to.GetFilename() : from.GetFilename(),
                                               level == 2 ? to.GetStorage() : from.GetStorage(),
                                               level == 3 ? to.GetDataset() : from.GetDataset())))
        return FALSE;
    return renameLevel(from, to, level);
}

namespace {

// Moves the entry of key from to key to in one map, keeping its value; false when from is missing
// or to is held.
template <class Map> bool renameKey(Map& map, const QString& from, const QString& to)
{
    // Tested before the extract: a node taken out and then not put back would be destroyed with
    // its value. It also refuses a rename to the same name.
    if (map.count(to) != 0)
        return false;
    // Moving the node keeps the value in place, so the item pointers in it and below it stay good
    // and the subtree needs no redrawing.
    auto node = map.extract(from);
    if (node.empty())
        return false;
    node.key() = to;
    map.insert(std::move(node));
    return true;
}

} // namespace

BOOL CDataNavCtrl::renameLevel(const CDatasetName& from, const CDatasetName& to, UINT level)
{
    auto f = m_files.find(from.GetFilename());
    if (level == 1) {
        if (!renameKey(m_files, from.GetFilename(), to.GetFilename()))
            return FALSE;
        CFileItem& file = m_files.at(to.GetFilename());
        if (file.item) {
            // Both the name role and the text have to change. With just the text changed, later
            // events would still report the old name.
            file.item->setData(0, CDataNavTree::kNameRole, to.GetFilename());
            file.item->setText(0, fileText(to.GetFilename()));
        }
        return TRUE;
    }
    if (f == m_files.end())
        return FALSE;
    StorageMap& storages = f->second.storages;
    QTreeWidgetItem* item = nullptr;
    QString newName;
    if (level == 2) {
        if (!renameKey(storages, from.GetStorage(), to.GetStorage()))
            return FALSE;
        newName = to.GetStorage();
        item = storages.at(newName).item;
    } else {
        auto s = storages.find(from.GetStorage());
        if (s == storages.end() || !renameKey(s->second.datasets, from.GetDataset(), to.GetDataset()))
            return FALSE;
        newName = to.GetDataset();
        item = s->second.datasets.at(newName).item;
    }
    if (item) {
        item->setData(0, CDataNavTree::kNameRole, newName);
        item->setText(0, newName);
    }
    return TRUE;
}

// ---- storage -----------------------------------------------------------------------------------

void CDataNavCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CTevOleControl::DoPropExchange(px);
    TevOcx::PX_Bool(px, QStringLiteral("CanonicalNotify"), m_canonicalNotify, TRUE);
    // The old values are kept so that, on loading, the setters run for a property that really
    // changed; they are what passes the new value on to an existing tree.
    const BOOL shortNames = m_shortFileNames, showSel = m_showSelAlways;
    TevOcx::PX_Bool(px, QStringLiteral("ShortFileNames"), m_shortFileNames, FALSE);
    TevOcx::PX_Bool(px, QStringLiteral("ShowSelAlways"), m_showSelAlways, TRUE);
    if (px->IsLoading()) {
        if (shortNames != m_shortFileNames)
            SetShortFilenames(m_shortFileNames);
        if (showSel != m_showSelAlways)
            SetShowSelAlways(m_showSelAlways);
        applyAppearance();
    }
}

void CDataNavCtrl::OnResetState()
{
    CTevOleControl::OnResetState();
    // A new tree has a three-dimensional border.
    SetAppearance(1);
    applyAppearance();
}

HRESULT CDataNavCtrl::Load(IStorage* storage)
{
    const HRESULT hr = LoadTreeData(storage, m_files);
    // The loaded entries have no items yet, and the tree still shows the old content until drawAll
    // replaces it. After a failure both the maps and the tree stay as they were.
    if (SUCCEEDED(hr))
        drawAll();
    return hr;
}

HRESULT CDataNavCtrl::Save(IStorage* storage, BOOL sameAsLoad)
{
    const HRESULT hr = SaveTreeData(storage, m_files);
    // The control counts as unmodified just when the write succeeded and went to the storage it
    // was loaded from; saving a copy elsewhere leaves the flag alone.
    if (SUCCEEDED(hr) && sameAsLoad)
        SetModifiedFlag(false);
    return hr;
}

const GUID* const* CDataNavCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

} // namespace DataNav
