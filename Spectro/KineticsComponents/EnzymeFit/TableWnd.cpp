/*
 * Keeps a table's data sets, its grid, its header and its tab strip in step. The grid holds the
 * current data set, and the rest of the code asks the grid for it and then looks its name up in
 * the map of owned sets. A choice made in the header goes through SetMethod, and a choice made on
 * a tab goes through SelectDatasetByKey to SetCurrentDataset. Data sets can be created or loaded
 * before the window exists; CreateChildren then builds the controls and gives them the tabs,
 * transform and selection already held. Saving numbers the sets by position, and loading reads
 * them back in that order.
 */
#include "Spectro/KineticsComponents/EnzymeFit/TableWnd.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Platform/Archive/Archive.h"

#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace EnzymeFit {

// Position 0 gives the suffix 00001 and position 11 gives 00012: the number is one more than the
// position, padded with zeros to five digits. SaveContents and LoadContents both call this, so a
// change here makes tables saved earlier unreadable.
QString DatasetStorageName(int position)
{
    return QStringLiteral("数据集.%1").arg(position + 1, 5, 10, QLatin1Char('0'));
}

// ---- CHeaderWnd --------------------------------------------------------------------------------

CHeaderWnd::CHeaderWnd(CTableWndBase* table, CDecimal_callback* decimals, QWidget* parent)
    : QWidget(parent), m_table(table), m_decimals(decimals)
{
}

// The controls are built on the first call; a later call only selects again. A transform out of
// range, such as the -1 of a table that has none yet, leaves the header's own value, which starts
// at 0.
BOOL CHeaderWnd::Create(int transform)
{
    if (!m_combo) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 4, 6, 4);
        auto* label = new QLabel(enzymeFitString(IDS_MM_METHOD_LABEL), this);
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("transform"));
        for (int t = 0; t < EnzymeData::kTransformCount; ++t)
            m_combo->addItem(enzymeFitField(IDS_MM_PLOT_NAMES, t));
        label->setBuddy(m_combo);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(200, 50);
        row->addWidget(label);
        row->addWidget(m_combo);
        row->addWidget(m_icon);
        addFields(row);
        row->addStretch(1);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so selecting
        // an item from code does not come back through this handler.
        connect(m_combo, &QComboBox::activated, this, [this](int) { OnTransformSelected(); });
    }
    if (transform >= 0 && transform < EnzymeData::kTransformCount)
        m_nTransform = transform;
    m_combo->setCurrentIndex(m_nTransform);
    showIcon();
    // The selection reports itself to the table as its transform.
    if (m_table)
        m_table->SetMethod(m_nTransform);
    return TRUE;
}

// The table calls this from SetMethod. The value is stored even when the combo box has no such
// item, in which case the item shown stays as it was.
void CHeaderWnd::SetTransform(int transform)
{
    m_nTransform = transform;
    if (m_combo && transform >= 0 && transform < m_combo->count()) {
        // Keeps anything connected to the combo box from taking this for a new choice while the
        // table is still changing its transform.
        const QSignalBlocker quiet(m_combo);
        m_combo->setCurrentIndex(transform);
    }
}

void CHeaderWnd::OnTransformSelected()
{
    // Stored before the table is told, because SetMethod calls SetTransform on this header and
    // would otherwise find the old value here.
    m_nTransform = m_combo->currentIndex();
    showIcon();
    if (m_table)
        m_table->SetMethod(m_nTransform);
}

void CHeaderWnd::showIcon()
{
    // The combo box decides once it exists; before that the stored transform does. A header with a
    // fixed picture ignores the index.
    m_iconId = IconIdOf(m_combo ? m_combo->currentIndex() : m_nTransform);
    if (m_icon)
        m_icon->setPixmap(HeaderPicture(m_iconId));
}

// An id that is not in the list gives a plain white pixmap of the same size, so the header's
// layout does not depend on the id.
QPixmap CHeaderWnd::HeaderPicture(UINT id)
{
    // Our own pictures of the transforms: the plot's axes, its points and line, by picture id.
    struct Picture {
        UINT id;
        const char* x;
        const char* y;
        bool falling;
    };
    static const Picture pictures[] = {
        {205, "1/[S]", "1/v", false},
        {202, "[S]", "[S]/v", false},
        {201, "v/[S]", "v", true},
        {208, "v", "v/[S]", true},
        {203, "log[S]", "log(v/(Vmax-v))", false}, // the Hill plot
        {204, "[I]", "1/v", false},                // the Dixon plot
    };
    QPixmap pixmap(200, 50);
    pixmap.fill(Qt::white);
    const Picture* picture = nullptr;
    for (const Picture& p : pictures)
        if (p.id == id)
            picture = &p;
    if (!picture)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    // The plot spans x 40 to 189 and y 4 to 37, which leaves a margin on the left for the y label
    // and a strip below for the x label.
    const QRect plot(40, 4, 150, 34);
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    // A y label too long for the margin goes beside the axis's top instead.
    const QString y = QString::fromUtf8(picture->y);
    // The margin's text box is 38 pixels wide and ends just before the axis at x 40; a label of
    // more than 36 pixels would be cut off there.
    if (painter.fontMetrics().horizontalAdvance(y) <= 36)
        painter.drawText(QRect(0, 4, 38, 20), Qt::AlignRight | Qt::AlignTop, y);
    else
        painter.drawText(QRect(plot.left() + 4, 0, plot.width() - 4, 12), Qt::AlignLeft | Qt::AlignTop, y);
    painter.drawText(QRect(plot.right() - 60, 38, 60, 12), Qt::AlignRight, QString::fromUtf8(picture->x));
    // The line keeps 8 pixels from the sides and 4 from the top and bottom. A rising line runs
    // from (48, 33) to (181, 8), a falling one from (48, 8) to (181, 33), as y grows downwards.
    const QPointF a(plot.left() + 8, picture->falling ? plot.top() + 4 : plot.bottom() - 4);
    const QPointF b(plot.right() - 8, picture->falling ? plot.bottom() - 4 : plot.top() + 4);
    painter.setPen(QPen(QColor(0, 0, 160), 1.5));
    painter.drawLine(a, b);
    painter.setBrush(QColor(200, 0, 0));
    painter.setPen(Qt::NoPen);
    // The points lie at fractions of the line and are moved 3 pixels off it, below in the first
    // half and above in the second, to look like measured data. On a rising line the first is
    // centred near (68, 32).
    for (double f : {0.15, 0.4, 0.65, 0.9})
        painter.drawEllipse(a + (b - a) * f + QPointF(0, (f < 0.5 ? 3 : -3)), 2.5, 2.5);
    return pixmap;
}

// ---- CFieldHeader ------------------------------------------------------------------------------

CFieldHeader::CFieldHeader(CTableWndBase* table, CDecimal_callback* decimals, UINT iconId, UINT fieldId,
                           QWidget* parent)
    : CHeaderWnd(table, decimals, parent), m_fixedIcon(iconId), m_fieldId(fieldId)
{
}

QLabel* CFieldHeader::makeField()
{
    // Starts with the stored text, so a line set before the header was built appears as soon as
    // the field exists.
    m_field = new QLabel(m_fieldText, this);
    m_field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setMinimumWidth(180);
    m_field->setMinimumHeight(m_field->fontMetrics().height() + 8);
    m_field->setObjectName(QStringLiteral("field%1").arg(m_fieldId));
    TevUtil::SetControlId(m_field, int(m_fieldId));
    return m_field;
}

void CFieldHeader::addFields(QHBoxLayout* row)
{
    // CHeaderWnd::Create calls this while it fills its row, after the picture and before the
    // closing stretch. The stretch factor of 1 lets the field share the spare width.
    row->addWidget(makeField(), 1);
}

void CFieldHeader::SetFieldText(const QString& text)
{
    // The text is kept apart from the label because the table may set it before Create has made
    // the field.
    m_fieldText = text;
    if (m_field)
        m_field->setText(text);
}

QString CFieldHeader::FieldText() const
{
    return m_fieldText;
}

// ---- CTableWndBase -----------------------------------------------------------------------------

CTableWndBase::UpdateGuard::UpdateGuard(CTableWndBase& table)
    : m_table(table), m_raised(table.m_nUpdate != -1)
{
    // A counter of -1 switches the guard off. The decision is kept in m_raised so that the
    // destructor undoes exactly what was done here, even if the counter has changed since.
    if (!m_raised)
        return;
    // Guards nest: an inner one takes the counter from 1 to 2, and DoRecordUndo stays false until
    // the outermost one has brought it back to 0.
    ++m_table.m_nUpdate;
    m_table.m_grid->BeginBulk();
    m_table.m_grid->LockNotify(TRUE);
}

CTableWndBase::UpdateGuard::~UpdateGuard()
{
    if (!m_raised)
        return;
    // The grid's bulk change ends last, when notifications are unlocked and the counter is lowered
    // again, so what EndBulk sets off runs in the normal state.
    m_table.m_grid->LockNotify(FALSE);
    --m_table.m_nUpdate;
    m_table.m_grid->EndBulk();
}

CTableWndBase::CTableWndBase(CMmGridCallback* callback, TevGrid::ur_callback* undo,
                             CDecimal_callback* decimals)
    : m_callback(callback), m_undo(undo), m_decimals(decimals)
{
    // The strip is made here, but the grid and header come later, in the constructor of table_wnd.
    // That is why the scroll handler below tests m_grid.
    m_tabs = new CIndexCtrl;
    m_tabs->setParent(this);
    m_tabs->hide();
    connect(m_tabs, &CIndexCtrl::selChanged, this, [this](UINT key) { SelectDatasetByKey(long(key)); });
    connect(m_tabs, &CIndexCtrl::hScroll, this, [this](int, int position) {
        if (m_grid)
            m_grid->horizontalScrollBar()->setValue(position);
    });
}

CTableWndBase::~CTableWndBase()
{
    // The grid is a child widget and outlives this destructor's body, so it must let go of its
    // data set before the table releases its references.
    if (m_grid)
        m_grid->SetDataset(nullptr);
    for (auto& [key, set] : m_sets)
        set->Release();
}

bool CTableWndBase::DoRecordUndo() const
{
    // Recording needs three things: no guard raised, an undo receiver, and that receiver's
    // consent. A counter of -1 does not stop it.
    return m_nUpdate <= 0 && m_undo && m_undo->DoRecord();
}

void CTableWndBase::record(const TevGrid::ur_grid& step)
{
    // Passes the step on without looking at the update counter. Callers that must stay silent
    // under a guard ask DoRecordUndo first.
    if (m_undo)
        m_undo->Record(step);
}

QString CTableWndBase::FormatDatasetName(const QString& name) const
{
    // Without a callback format 0 is used. The result is for display on the tabs; lookups and undo
    // steps use the plain name.
    const int format = m_callback ? m_callback->GetDatasetFormat() : 0;
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(format));
}

// ---- Data sets ---------------------------------------------------------------------------------

long CTableWndBase::GetKeyAt(int position) const
{
    // Positions count from 0 in key order and close up over removed keys: with keys 1, 3 and 4,
    // position 1 gives key 3. The walk through the map is linear.
    if (position < 0 || position >= int(m_sets.size()))
        return -1;
    return std::next(m_sets.begin(), position)->first;
}

// Compares without regard to case, so "Run" finds "run". Keys start at 1, which leaves -1 free to
// mean that no set has the name.
long CTableWndBase::FindKey(const QString& name) const
{
    for (const auto& [key, set] : m_sets)
        if (set->Name().compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return -1;
}

CGdsBase* CTableWndBase::GetCurrentDataset() const
{
    // There is no member for the current set; it is whatever the grid shows, found again by name.
    // This relies on unique names, and a set shown by the grid but not owned by the table gives
    // null.
    const TevGrid::CGridDataset* shown = m_grid ? m_grid->GetDataset() : nullptr;
    return shown ? FindDataset(shown->Name()) : nullptr;
}

long CTableWndBase::CurrentKey() const
{
    const CGdsBase* current = GetCurrentDataset();
    return current ? FindKey(current->Name()) : -1;
}

CGdsBase* CTableWndBase::FindDataset(const QString& name) const
{
    // FindKey's -1 can be passed straight on, since no set has that key and the lookup then gives
    // null.
    return GetDatasetByKey(FindKey(name));
}

CGdsBase* CTableWndBase::GetDatasetByKey(long key) const
{
    const auto it = m_sets.find(key);
    return it == m_sets.end() ? nullptr : it->second;
}

// Releases the table's references without telling the grid or the tabs, so the grid must have been
// detached first, as RemoveAllData does. The key counter goes on from where it was.
void CTableWndBase::RemoveAllDatasets()
{
    for (auto& [key, set] : m_sets)
        set->Release();
    m_sets.clear();
}

// Answers the key of the set shown instead, or -1 if the key is unknown or no set remains. The
// caller deals with the tab.
long CTableWndBase::RemoveDatasetByKey(long key)
{
    const auto it = m_sets.find(key);
    if (it == m_sets.end())
        return -1;
    // The last set has no neighbour to show, so the whole table is cleared, tabs included.
    if (m_sets.size() == 1) {
        RemoveAllData();
        return -1;
    }
    // The set before is preferred, and the one after is taken only for the first. With keys 1, 2
    // and 4, removing 4 shows 2 and removing 1 shows 2.
    const auto neighbour = it == m_sets.begin() ? std::next(it) : std::prev(it);
    const long next = neighbour->first;
    // The grid moves to the neighbour before the release, so it is not left showing a set that may
    // be destroyed by it.
    SetCurrentDataset(neighbour->second);
    it->second->Release();
    m_sets.erase(it);
    return next;
}

long CTableWndBase::CreateDataset(const QString& name, const MmResultArrays& results)
{
    // The derived table's class id decides which kind of data set is made. The interface is needed
    // only to reach the C++ object behind it.
    ComPtr<TevGrid::IBackPointer> back;
    if (FAILED(CoCreateInstance(DatasetClassId(), nullptr, CLSCTX_INPROC_SERVER, TevGrid::IBackPointer::iid,
                                reinterpret_cast<void**>(back.put()))))
        return -1;
    auto* set = dynamic_cast<CGdsBase*>(back->BackPointer());
    if (!set)
        return -1;
    // The smart pointer drops its own reference when the method returns; without this one the set
    // would go with it and the map would hold a dead pointer.
    set->AddRef(); // the table's reference
    set->SetName(name);
    set->SetDecimalCallback(m_decimals);
    set->ResetResults();
    set->SetMmResults(results);
    // A key is taken only after everything above succeeded, so a failed creation uses none up.
    const long key = m_nextKey++;
    m_sets.emplace(key, set);
    return key;
}

HRESULT CTableWndBase::LoadDataset(IStorage* storage, const QString& name)
{
    TevGrid::CGridDataset* loaded = nullptr;
    const HRESULT hr = TevGrid::CGridDataset::LoadHelper(storage, name, &loaded);
    if (FAILED(hr))
        return hr;
    // The reference handed out by LoadHelper becomes the table's own, so there is no AddRef as in
    // CreateDataset. A data set of another class is given back at once.
    auto* set = dynamic_cast<CGdsBase*>(loaded);
    if (!set) {
        loaded->Release();
        return E_FAIL;
    }
    set->SetDecimalCallback(m_decimals);
    m_sets.emplace(m_nextKey++, set);
    return S_OK;
}

BOOL CTableWndBase::GetDatasetOutputs(int kind, const QString& name, MmResultArrays& out) const
{
    const CGdsBase* set = FindDataset(name);
    return set ? set->GetOutputs(kind, out) : FALSE;
}

BOOL CTableWndBase::GetActivityRow(const QString& name, int index, ActivityValues& out) const
{
    const CGdsBase* set = FindDataset(name);
    // Valid indexes run from 0 to the row count less one. The sign is tested before the cast,
    // which would turn -1 into a very large number.
    if (!set || index < 0 || DWORD(index) >= set->RowCount())
        return FALSE;
    // A row of another class also answers FALSE, and out is written only when the row was found.
    const auto* row = dynamic_cast<const CMmData*>(set->DataByIndex(DWORD(index)));
    if (!row)
        return FALSE;
    out = row->Values();
    return TRUE;
}

// ---- Members the control reaches ---------------------------------------------------------------

void CTableWndBase::addTab(long key, bool select)
{
    const CGdsBase* set = GetDatasetByKey(key);
    // The item's id is the data set's key. The strip's selection signal hands that id back, and
    // SelectDatasetByKey uses it as the key.
    m_tabs->AddItem(QString::number(key), set ? FormatDatasetName(set->Name()) : QString(), this, UINT(key));
    if (select)
        m_tabs->SetCurSel(UINT(key));
}

BOOL CTableWndBase::CreateData(const QString& name, const MmResultArrays& results)
{
    // Showing the new set would record a change of data set of its own; under the guard the whole
    // creation leaves just the one step recorded at the end. That step goes through record
    // directly, as DoRecordUndo would refuse it here.
    const UpdateGuard guard(*this);
    if (FindKey(name) != -1)
        return FALSE;
    const long key = CreateDataset(name, results);
    if (key == -1)
        return FALSE;
    SetCurrentDataset(GetDatasetByKey(key));
    addTab(key, true);
    record(TevGrid::ur_grid());
    return TRUE;
}

BOOL CTableWndBase::AddActivityData(const QString& dataset, const ActivityValues& values)
{
    CGdsBase* set = FindDataset(dataset);
    if (!set)
        return FALSE;
    CMmData* row = CMmData::Create(values);
    if (!row)
        return FALSE;
    BOOL added = FALSE;
    // The row of the current set goes in through the grid, so that the view learns of it; a set
    // that is not shown takes the row itself.
    if (set == GetCurrentDataset()) {
        added = m_grid->AddData(row); // a refused row is released by the grid
    } else if (set->AddData(row) == TevGrid::CGridDataset::failed) {
        // A set that refuses the row does not keep it, so it is released here, whereas the grid's
        // path does this itself.
        row->Release();
    } else {
        added = TRUE;
    }
    record(TevGrid::ur_grid());
    return added;
}

void CTableWndBase::RemoveAllData()
{
    m_tabs->DeleteAllItems();
    // Detaches the grid while the sets still exist, so that it holds none of them when they are
    // released.
    SetCurrentDataset(nullptr);
    RemoveAllDatasets();
    // Needed a second time: visibility follows whether the map is empty, and at the first call it
    // was not yet. This call hides the grid and the strip.
    SetCurrentDataset(nullptr);
    record(TevGrid::ur_grid());
}

BOOL CTableWndBase::RemoveData(const QString& name)
{
    const long key = FindKey(name);
    if (key != -1) {
        // The tab goes before its data set, so no tab is left whose key finds nothing. The
        // neighbour's tab is selected afterwards, once its key is known.
        m_tabs->DeleteItem(UINT(key));
        m_tabs->update();
        const long next = RemoveDatasetByKey(key);
        if (next != -1)
            m_tabs->SetCurSel(UINT(next));
    }
    record(TevGrid::ur_grid());
    return key != -1 ? TRUE : FALSE;
}

BOOL CTableWndBase::RenameData(const QString& before, const QString& after)
{
    // The test ignores case, so a name that differs from the present one only in its capitals
    // counts as taken and is refused.
    if (after.isEmpty() || FindKey(after) != -1)
        return FALSE;
    const long key = FindKey(before);
    CGdsBase* set = GetDatasetByKey(key);
    if (!set)
        return FALSE;
    // Copied while the set still has its old name, which the undo step needs after SetName.
    const QString old = set->Name();
    QString text, tip;
    if (m_tabs->GetItem(UINT(key), text, tip) && m_tabs->SetItem(UINT(key), text, FormatDatasetName(after)))
        set->SetName(after);
    if (DoRecordUndo())
        record(ur_mm_names(this, UR_RENAME, CurrentKey(), old, after));
    return TRUE;
}

BOOL CTableWndBase::GetDatasetName(long key, QString& name) const
{
    const CGdsBase* set = GetDatasetByKey(key);
    if (!set)
        return FALSE;
    name = set->Name();
    return TRUE;
}

namespace {

// Shows set in the grid for an export and the previous data set again afterwards.
template <class Export> BOOL exportDataset(CTableWndBase& table, CGdsBase* set, Export&& write)
{
    if (!set)
        return FALSE;
    CMmGridBase* grid = table.GetGridWnd();
    const TevGrid::CTevGridWnd::Freeze freeze(*grid);
    CGdsBase* current = table.GetCurrentDataset();
    // The set already shown is written as it stands, without touching the grid's data set.
    if (set == current)
        return write(*grid);
    const CTableWndBase::UpdateGuard guard(table);
    // The grid is switched directly and not through SetCurrentDataset, so the tabs, the header
    // line and the undo list do not take part. If no set was current, null is put back afterwards.
    grid->SetDataset(set);
    const BOOL ok = write(*grid);
    grid->SetDataset(current);
    return ok;
}

} // namespace

BOOL CTableWndBase::SaveAsASCII(const QString& dataset, const QString& path, const QString& delimiter)
{
    return exportDataset(*this, FindDataset(dataset),
                         [&](CMmGridBase& grid) { return grid.SaveAsASCII(path, delimiter); });
}

BOOL CTableWndBase::SaveAsCSV(const QString& dataset, const QString& path, const QString& delimiter,
                              const QString& qualifier)
{
    // Only the first character of each string counts: "; " separates by a semicolon. An empty
    // delimiter means a comma and an empty qualifier is passed on as 0.
    const char d = delimiter.isEmpty() ? ',' : char(delimiter.front().toLatin1());
    const char q = qualifier.isEmpty() ? 0 : char(qualifier.front().toLatin1());
    return exportDataset(*this, FindDataset(dataset),
                         [&](CMmGridBase& grid) { return grid.SaveAsCSV(path, d, q); });
}

BOOL CTableWndBase::GetDatasetIUnknown(const QString& name, IUnknown** out) const
{
    CGdsBase* set = FindDataset(name);
    return set && out ? set->GetInterface(IID_IUnknown, out) : FALSE;
}

long CTableWndBase::GetActivityDataCount(const QString& name) const
{
    const CGdsBase* set = FindDataset(name);
    // An unknown name answers 0, just like a data set without rows.
    return set ? long(set->RowCount()) : 0;
}

BOOL CTableWndBase::SelectDatasetByName(const QString& name)
{
    const long key = FindKey(name);
    if (key == -1)
        return FALSE;
    // Nothing is done, and no selection is reported, only when the tab and the grid both already
    // agree on this set. If either differs, both are set again.
    if (m_tabs->GetItemCount() > 0 && long(m_tabs->GetCurSel()) == key &&
        GetCurrentDataset() == GetDatasetByKey(key))
        return TRUE;
    m_tabs->SetCurSel(UINT(key));
    m_tabs->update();
    SelectDatasetByKey(key);
    return TRUE;
}

void CTableWndBase::SelectDatasetByKey(long key)
{
    // An unknown key gives null: the grid is emptied and the callback receives an empty name.
    CGdsBase* set = GetDatasetByKey(key);
    SetCurrentDataset(set);
    if (m_callback)
        m_callback->OnDatasetSelected(this, set ? set->Name() : QString());
}

void CTableWndBase::SetDatasetFormat(short format)
{
    // The grid gets the format as an argument, but the tabs below are renamed through
    // FormatDatasetName, which asks the callback. The callback must therefore already answer with
    // the new format.
    m_grid->SetDatasetFormat(format);
    if (m_grid->Initialized())
        m_grid->ReInitialize();
    for (const auto& [key, set] : m_sets) {
        QString text, tip;
        if (m_tabs->GetItem(UINT(key), text, tip))
            m_tabs->SetItem(UINT(key), text, FormatDatasetName(set->Name()));
    }
}

void CTableWndBase::OnInternationalChange()
{
    if (m_grid && !m_sets.empty())
        m_grid->ReInitialize();
}

// ---- Transform and current data set -------------------------------------------------------------

void CTableWndBase::SetMethod(int transform)
{
    // This ends the circle between header and table: a header's choice comes here, and
    // SetTransform below goes back to the header.
    if (transform == m_nTransform)
        return;
    const int before = m_nTransform;
    // Set before the grid, header and callback are told, so that a call from any of them with the
    // same transform returns at once.
    m_nTransform = transform;
    m_grid->SetMethod(transform);
    m_header->SetTransform(transform);
    if (m_callback)
        m_callback->OnTransformChanged(this, transform);
    if (DoRecordUndo())
        record(ur_mm_method(this, CurrentKey(), before, transform));
}

void CTableWndBase::SetCurrentDataset(CGdsBase* dataset)
{
    // Read before the grid changes, because the current set is known only from the grid and its
    // name is needed for the undo step.
    const CGdsBase* previous = GetCurrentDataset();
    const QString before = previous ? previous->Name() : QString();
    m_grid->SetDataset(dataset);
    if (!m_grid->Initialized())
        m_grid->Initialize();
    // Before the window's controls are built nothing is shown or hidden, so data sets can be
    // handled without a visible table.
    if (m_created) {
        const bool any = !m_sets.empty();
        m_grid->setVisible(any);
        m_tabs->setVisible(any);
        if (any)
            UpdateTabScrollRange();
    }
    // Comes after the grid has the new set: a seeded_table refreshes its header line here and
    // reads the current set back from the grid.
    OnCurrentDatasetChanged(dataset);
    if (DoRecordUndo())
        record(ur_mm_names(this, UR_DATASET_CHANGE, CurrentKey(), before,
                           dataset ? dataset->Name() : QString()));
}

// ---- Window ------------------------------------------------------------------------------------

BOOL CTableWndBase::CreateTableWindow(QWidget* parent)
{
    setParent(parent);
    if (parent)
        setGeometry(parent->rect());
    return CreateChildren();
}

BOOL CTableWndBase::CreateChildren()
{
    const UpdateGuard guard(*this);
    // Set early so that the SetCurrentDataset call below already shows or hides the grid and the
    // strip.
    m_created = true;
    // The header is built before the layout is asked for, because its size hint gives the height
    // from which the other rectangles follow.
    m_header->Create(m_nTransform);
    m_tabs->Create(CIndexCtrl::BottomTabs | CIndexCtrl::UseRect, GetLayoutRects().tabs, this, kTabStripId);
    // Needed after a load: the stored transform is then already the table's, so the header's
    // report to SetMethod returns early and the grid would not hear of it. For a new table the
    // report has just changed -1 to 0.
    m_grid->SetMethod(m_nTransform);
    if (!m_grid->Initialized())
        m_grid->Initialize();
    m_header->show();
    m_tabs->EnableScrollBar(TRUE, FALSE);
    m_tabs->SetScrollPos(0);
    // The strip's scroll bar follows the grid however the grid scrolled (keys, wheel, a click).
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_tabs,
            [this](int first) { m_tabs->SetScrollPos(first); });
    // The tabs are made afresh from the map, since sets loaded or created earlier may have no tab
    // yet.
    m_tabs->DeleteAllItems();
    for (const auto& [key, set] : m_sets) {
        set->SetDecimalCallback(m_decimals);
        addTab(key, false);
    }
    if (!m_sets.empty()) {
        m_tabs->SetCurSel(UINT(m_sets.begin()->first));
        SetCurrentDataset(m_sets.begin()->second);
    } else {
        SetCurrentDataset(nullptr);
    }
    RecalcLayout();
    // The grid, the strip, then the header's combo box in the keyboard's order.
    setTabOrder(m_header->LastInTabOrder(), m_grid);
    setTabOrder(m_grid, m_tabs);
    return TRUE;
}

void CTableWndBase::ShowTable(bool show)
{
    setVisible(show);
    m_header->OnShowTable(show);
}

TableLayout CTableWndBase::GetLayoutRects() const
{
    const int w = width(), h = height();
    const int hh = m_header->sizeHint().height();
    const int s = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Left, top, right, bottom as the window's client coordinates.
    auto rect = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    // With a window of 400 by 300, a header of 58 and a scroll bar extent of 17, the header is 400
    // by 58, the grid runs from (2, 58) with size 396 by 222, and the strip takes the lowest 17
    // pixels, below a gap of 3.
    return {rect(0, 0, w, hh), rect(2, hh, w - 2, h - s - 3), rect(0, h - s, w, h)};
}

void CTableWndBase::RecalcLayout()
{
    const TableLayout layout = GetLayoutRects();
    m_header->setGeometry(layout.header);
    m_grid->setGeometry(layout.grid);
    m_tabs->setGeometry(layout.tabs);
    // Comes last because the number of columns that fit depends on the grid's new width.
    UpdateTabScrollRange();
}

void CTableWndBase::UpdateTabScrollRange()
{
    if (!m_grid || !m_tabs)
        return;
    const int columns = int(m_grid->GetColCount());
    // Gives -1 when no column reaches the right edge; then nothing is hidden. With 6 columns and
    // index 3 at the edge, 6 - 3 - 1 leaves a range of 0 to 2.
    const int lastShown = m_grid->columnAt(m_grid->viewport()->width() - 1);
    const int hidden = lastShown < 0 ? 0 : std::max(0, columns - lastShown - 1);
    m_tabs->SetScrollRange(0, hidden);
}

void CTableWndBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_created)
        RecalcLayout();
}

void CTableWndBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A table shown takes its parent's whole client area.
    if (QWidget* parent = parentWidget(); parent && geometry() != parent->rect())
        setGeometry(parent->rect());
}

void CTableWndBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The system's colours changed: the grid paints with the new ones at once, as the window does.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) &&
        m_grid) {
        m_grid->viewport()->update();
        update();
    }
}

void CTableWndBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the narrow gaps that the layout leaves around the grid and, when there are no data
    // sets, the empty area.
    painter.fillRect(rect(), palette().color(QPalette::Base));
}

void CTableWndBase::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+PageDown and Ctrl+PageUp step through the data sets' tabs from anywhere in the table.
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) && m_tabs->GetItemCount() > 0) {
        // The modifiers must be Ctrl alone; with Shift held as well, the key goes to the base
        // class.
        m_tabs->StepCurSel(event->key() == Qt::Key_PageDown ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

int CTableWndBase::captionHeight() const
{
    // The caption strip is as high as the grid's row 0, or as a default row if row 0 has no
    // height.
    return m_grid->GetRowHeight(0) > 0 ? m_grid->GetRowHeight(0) : m_grid->GetDefaultRowHeight();
}

void CTableWndBase::DrawTable(QPainter* painter, const QRect& rect, bool scaleToDevice)
{
    // Grid units are the screen's pixels: a printer's painter is scaled to them, and the text
    // takes the grid font's pixel size so that it scales with the cells.
    const int gridDpi = m_grid->logicalDpiX() > 0 ? m_grid->logicalDpiX() : 96;
    const int deviceDpi = painter->device() ? painter->device()->logicalDpiX() : gridDpi;
    // A 600 dpi printer and a 96 dpi grid give 6.25, so a target 3000 device pixels wide holds 480
    // grid pixels. With scaleToDevice false the rectangle is taken to be in grid pixels already.
    const double scale = scaleToDevice && deviceDpi > 0 ? double(deviceDpi) / gridDpi : 1.0;
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(scale, scale);
    QFont font = m_grid->font();
    font.setPixelSize(QFontInfo(m_grid->font()).pixelSize());
    painter->setFont(font);
    const QRect area(0, 0, int(rect.width() / scale), int(rect.height() / scale));
    const QRect strip(0, 0, area.width(), std::min(captionHeight(), area.height()));
    const CGdsBase* current = GetCurrentDataset();
    const QString caption = current ? current->GetPlotCaption(m_nTransform) : QString();
    if (m_callback)
        m_callback->EraseBackground(painter, strip);
    painter->drawText(strip, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
    if (!m_sets.empty()) {
        const QRect table = GetTablePrintRect(area);
        m_grid->ShowLoadRow(TRUE);
        m_grid->DrawRows(painter, table, 1, m_grid->GetRowCount());
        // Must follow DrawRows, as the block is painted over cells that it has just drawn.
        drawResultBlock(painter, table);
        m_grid->ShowLoadRow(FALSE);
    }
    painter->restore();
}

void CTableWndBase::drawResultBlock(QPainter* painter, const QRect& table)
{
    // The rows draw cell by cell; the result block covers its columns as one cell.
    const long load = m_grid->LoadRow();
    if (load <= 0 || m_grid->GetColCount() < 1)
        return;
    // Adding the heights of rows 0 to load gives the top of the row after it. With rows of 20 and
    // load at 5 the block starts 120 below the table's top and is 40 high, covering rows 6 and 7.
    int y = table.top();
    for (ROWCOL r = 0; r <= ROWCOL(load); ++r)
        y += m_grid->GetRowHeight(r);
    // Column 0 is skipped, so the block begins beside it and spans columns 1 to the last.
    int x = table.left() + m_grid->GetColWidth(0), width = 0;
    for (ROWCOL c = 1; c <= m_grid->GetColCount(); ++c)
        width += m_grid->GetColWidth(c);
    const int height = m_grid->GetRowHeight(ROWCOL(load) + 1) + m_grid->GetRowHeight(ROWCOL(load) + 2);
    const QRect block(x, y, width, height);
    painter->save();
    // The table may be shorter than its rows; without the clip the block could be drawn beyond the
    // target.
    painter->setClipRect(table);
    painter->fillRect(block, Qt::white);
    painter->setPen(Qt::lightGray);
    // QPainter draws a rectangle's outline one pixel beyond its width and height, hence the
    // smaller one here.
    painter->drawRect(block.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::black);
    painter->drawText(block.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      m_grid->ResultText());
    painter->restore();
}

QRect CTableWndBase::GetTablePrintRect(const QRect& rect) const
{
    // Uses the same limit as the caption strip, so the grid starts where the strip ends. A height
    // of 300 with a caption of 20 leaves 280; a rectangle lower than the caption leaves 0.
    return rect.adjusted(0, std::min(captionHeight(), rect.height()), 0, 0);
}

// ---- Storage and registry ----------------------------------------------------------------------

HRESULT CTableWndBase::SaveContents(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    // The archive reports errors by exceptions; they are turned into a result here so that none
    // leaves the method.
    try {
        ComPtr<IStream> stream;
        HRESULT hr =
            storage->CreateStream(olestr(kContentsStreamName),
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
        if (FAILED(hr))
            return hr;
        {
            CArchive ar(stream.get(), CArchive::store);
            SerializeTableHeader(ar);
            // Closing inside the try block lets an error while flushing count as a failed save,
            // and the stream is written before the data sets follow.
            ar.Close();
        }
        // Every data set is saved; the first failure is the answer.
        HRESULT first = S_OK;
        // Counts positions and not keys: sets with keys 2 and 5 are stored as 00001 and 00002, the
        // unbroken run that LoadContents expects.
        int position = 0;
        for (const auto& [key, set] : m_sets) {
            hr = set->SaveHelper(storage, DatasetStorageName(position++));
            if (FAILED(hr) && SUCCEEDED(first))
                first = hr;
        }
        return first;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CTableWndBase::LoadContents(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    // Loaded sets join those already in the map under new keys. If one fails, the sets read before
    // it stay and the failure is answered.
    HRESULT result = S_OK;
    try {
        ComPtr<IStream> stream;
        HRESULT hr = storage->OpenStream(olestr(kContentsStreamName), nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
        if (FAILED(hr))
            return hr;
        qint32 count = 0;
        {
            CArchive ar(stream.get(), CArchive::load);
            count = SerializeTableHeader(ar);
        }
        // The count only drives the loop: nothing is allocated by it, and the first missing or
        // unreadable data set ends the load.
        for (qint32 i = 0; i < count; ++i) {
            hr = LoadDataset(storage, DatasetStorageName(int(i)));
            if (FAILED(hr)) {
                result = hr;
                break;
            }
        }
    } catch (...) {
        return FAILED(result) ? result : E_FAIL;
    }
    return result;
}

qint32 CTableWndBase::SerializeTableHeader(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count comes first and the transform second, both as 32-bit numbers; the reading
        // below must keep the same order and sizes.
        ar << qint32(m_sets.size()) << qint32(m_nTransform);
        return qint32(m_sets.size());
    }
    qint32 count = 0, transform = -1;
    ar >> count >> transform;
    // Neither the grid nor the header hears of the value here; CreateChildren passes it on when
    // the window is built.
    m_nTransform = transform;
    return count;
}

void CTableWndBase::ExchangeColumns(TevOcx::CPropExchange* px, const QString& property)
{
    if (!px)
        return;
    QString columns = m_grid->GetColumnString();
    // The grid's present string serves both as the value to save and as the default to load, so a
    // missing property leaves the columns as they are.
    TevOcx::PX_String(px, property, columns, m_grid->GetColumnString());
    if (px->IsLoading())
        m_grid->SetColumnString(columns);
}

BOOL CTableWndBase::SaveTableToRegistry(const Platform::Registry::Key& key)
{
    // Both values are written even if the first fails, and TRUE means that both succeeded. A
    // transform of -1 is stored as the largest DWORD and turns back into -1 on loading.
    const bool method = key.setDWord(QStringLiteral("Method"), DWORD(m_nTransform)) == ERROR_SUCCESS;
    const bool columns = key.setString(QStringLiteral("Columns"), m_grid->GetColumnString()) == ERROR_SUCCESS;
    return method && columns ? TRUE : FALSE;
}

void CTableWndBase::LoadTableFromRegistry(const Platform::Registry::Key& key)
{
    // The present settings are the defaults, so a missing value changes nothing: SetMethod returns
    // early on an unchanged transform.
    const int transform = int(key.dwordValue(QStringLiteral("Method"), DWORD(m_nTransform)));
    const QString columns = key.stringValue(QStringLiteral("Columns"), m_grid->GetColumnString());
    SetMethod(transform);
    m_grid->SetColumnString(columns);
    // A grid that is not yet initialised needs no rebuild, as its first initialisation comes
    // later, from SetCurrentDataset or CreateChildren.
    if (m_grid->Initialized())
        m_grid->ReInitialize();
}

} // namespace EnzymeFit
