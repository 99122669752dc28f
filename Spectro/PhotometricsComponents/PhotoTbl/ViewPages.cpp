/*
 * Property pages that list a table's columns or sample rows with their show or hide status and let
 * the user change it. SetObjects binds the page to the table and watches it for changes,
 * OnSetPageSite builds the layout, and OnInitDialog then puts the real list in place. The base
 * class handles loading, selection and status texts, while the two derived pages supply the
 * entries and the calls that show or hide them. Buttons and double clicks act on the table
 * directly, and the list's status text changes only to reflect that.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ViewPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnEntries.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <new>

namespace PhotoTbl {

// The ids of the buttons MakeColumnButtons makes.
static_assert(CViewPropPage::idHide == 1226 && CViewPropPage::idShow == 1227 &&
              CViewPropPage::idShowAll == 1228);

using Platform::Com::Variant;

namespace {

// Answers null when the table has no sample-ID column or it is of another class, so callers check
// before use.
CSampleIDColNode* sampleIdColumn(const CPhotoTblCtrl& table)
{
    return dynamic_cast<CSampleIDColNode*>(table.Model().FindColumnByType(colSampleId));
}

} // namespace

// ---- common ----

CViewPropPage::CViewPropPage(UINT captionId, DWORD helpId)
    : CTevOlePpg(kTemplate, 0), m_captionId(captionId), m_helpId(helpId)
{
    // A first title without the page's language; OnSetPageSite sets it again through text(), which
    // uses the page's language library.
    setWindowTitle(tableString(captionId));
}

// Old connections are cut before the table is replaced, so binding the page again neither reloads
// it for a former table nor reloads it twice. Only the first object is used, and the table stays
// null when that object is not a CPhotoTblCtrl.
void CTablePageObjects::Take(ULONG count, IUnknown** objects)
{
    for (const auto& c : m_connections)
        QObject::disconnect(c);
    m_connections.clear();
    m_table = nullptr;
    if (count && objects && objects[0])
        m_table = dynamic_cast<CPhotoTblCtrl*>(TevOcx::CTevOleControl::FromUnknown(objects[0]));
}

CPhotoTblCtrl* CTablePageObjects::Table() const
{
    return m_table;
}

// The two functions are captured by value because they outlive this call. With context as the
// receiver, Qt also drops the connections when that object is destroyed.
void CTablePageObjects::Watch(const QList<TevOcx::CTevOleControl*>& controls, QObject* context,
                              const std::function<bool(DISPID)>& reloads, const std::function<void()>& reload)
{
    for (TevOcx::CTevOleControl* control : controls)
        m_connections.append(QObject::connect(control, &TevOcx::CTevOleControl::BoundPropertyChanged, context,
                                              [reloads, reload](DISPID id) {
                                                  if (reloads(id))
                                                      reload();
                                              }));
}

CViewPropPage::~CViewPropPage() = default;

QString CViewPropPage::text(UINT id) const
{
    return localizedTableString(languageLibrary(), id);
}

CPhotoTblCtrl* CViewPropPage::Table() const
{
    return m_objects.Table();
}

QPushButton* CViewPropPage::Button(int id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

// The order matters: the table is set first so that it is available while the base class runs, and
// controls() is read only after the base class has taken the new objects.
HRESULT CViewPropPage::SetObjects(ULONG count, IUnknown** objects)
{
    m_objects.Take(count, objects);
    const HRESULT hr = CTevOlePpg::SetObjects(count, objects);
    m_objects.Watch(
        controls(), this, [](DISPID id) { return id == DISPID_UPDATELIST; }, [this] { reload(); });
    return hr;
}

// The exchange flag stops a loop: saving writes the property to the control, whose change notice
// would otherwise start a load in the middle of the save.
void CViewPropPage::reload()
{
    if (isInitialized() && !m_bExchanging)
        UpdateData(FALSE);
}

// A help id of 0, which the default constructors of both derived pages pass, means the page has no
// help of its own.
HRESULT CViewPropPage::Help(const QString&)
{
    if (!m_helpId)
        return E_NOTIMPL;
    TevUI::HelpCall call;
    call.command = HELP_CONTEXT;
    call.helpId = m_helpId;
    call.control = this;
    TevUI::WinHelp(call);
    return S_OK;
}

// Builds everything except the list. The label only reserves the list's place and size in the grid
// until OnInitDialog puts the list into the same cell.
void CViewPropPage::OnSetPageSite()
{
    setWindowTitle(text(m_captionId));
    auto* layout = new QGridLayout(this);
    m_pPlaceHolder = new QLabel(this);
    TevUtil::SetControlId(m_pPlaceHolder, idList);
    m_pPlaceHolder->setMinimumSize(265, 150);
    layout->addWidget(m_pPlaceHolder, 0, 0);
    // The buttons act on the table at once: they never make the page modified.
    auto* buttons = MakeColumnButtons(*this, [this](UINT id) { return text(id); },
                                      {[this] { OnHide(); }, [this] { OnShow(); }, [this] { OnShowAll(); }});
    layout->addLayout(buttons, 0, 1);
    // The check box is disabled and hidden, so the user never changes it. It exists to carry the
    // update-list property through the data exchange.
    m_pUpdate = new QCheckBox(this);
    TevUtil::SetControlId(m_pUpdate, idUpdateList);
    m_pUpdate->setEnabled(false);
    m_pUpdate->hide();
    resize(375, 165);
}

// Replaces the placeholder with the list, which has two columns: the entry's name and its status.
// The list is created after the base class call, so a fill attempted during that call finds no
// list and returns; the fill further down makes up for it.
BOOL CViewPropPage::OnInitDialog()
{
    CTevOlePpg::OnInitDialog();
    m_pPlaceHolder->hide();
    m_pList = new CEntriesListCtrl(this, this);
    m_pList->SetEntryCount(2);
    m_pList->SetColumnCaption(0, EntriesHeader());
    m_pList->SetColumnCaption(1, text(IDS_STATUS));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TevUtil::SetControlId(m_pList, idList);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pList, 0, 0);
    // The list comes first in the tab order, before the buttons.
    if (QPushButton* first = Button(idHide))
        setTabOrder(m_pList, first);
    if (!m_bListFilled)
        UpdateListCtrl();
    m_pList->show();
    m_pList->setFocus();
    return TRUE;
}

// Loads or saves the update-list property. A load also refills the list, which is how a change
// reported by the table reaches the page through reload().
void CViewPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // An exchange may come before the page was given its site, and the check box must exist by
    // then.
    if (!m_pUpdate)
        OnSetPageSite();
    m_bExchanging = true;
    // The destructor clears the flag on every way out, including an exception; a flag left set
    // would make reload() ignore later changes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_bExchanging};
    if (pDX->m_bSaveAndValidate) {
        TevUtil::DDX_Check(pDX, idUpdateList, m_bUpdateList);
        Variant value = Variant::fromBool(m_bUpdateList != 0);
        DDP_Property(pDX, DISPID_UPDATELIST, value);
    } else {
        Variant value;
        DDP_Property(pDX, DISPID_UPDATELIST, value);
        Variant flag;
        // A value that cannot be converted to a number counts as off.
        m_bUpdateList = SUCCEEDED(VariantChangeType(&flag, &value, 0, VT_I4)) && flag.lVal != 0;
        TevUtil::DDX_Check(pDX, idUpdateList, m_bUpdateList);
        UpdateListCtrl();
    }
    DDP_PostProcessing(pDX);
}

void CViewPropPage::showEvent(QShowEvent* event)
{
    CTevOlePpg::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and need no refill.
    if (!event->spontaneous() && isInitialized()) {
        if (RefillWhenShown())
            UpdateListCtrl();
        // The filled mark is dropped after each such show, whether or not the list was refilled.
        m_bListFilled = FALSE;
    }
}

// Ends a successful fill. NoUpdate makes the first entry current for the keyboard without
// selecting it, so a button pressed right away does not act on an entry the user never chose.
void CViewPropPage::finishFill()
{
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    m_pList->resizeColumnToContents(0);
    m_bListFilled = TRUE;
}

QString CViewPropPage::statusText(bool shown) const
{
    return text(shown ? IDS_SHOW : IDS_HIDE);
}

void CViewPropPage::setStatus(int entry, bool shown)
{
    if (m_pList)
        m_pList->SetEntryStatus(entry, statusText(shown));
}

int CViewPropPage::entryOf(const QString& name) const
{
    return m_pList ? m_pList->EntryOf(name) : -1;
}

// ShowEntry uses Table() without checking it, so the check here is its precondition. The status
// text is handed over with the action for the selected entries.
void CViewPropPage::showOrHideSelected(bool show)
{
    if (!m_pList || !Table())
        return;
    m_pList->ApplyToSelection([this, show](const QString& name) { return ShowEntry(name, show); },
                              statusText(show));
}

// ---- columns ----

CViewColsPropPage::CViewColsPropPage() : CViewColsPropPage(IDS_COLUMNS, 0) {}

CViewColsPropPage::CViewColsPropPage(UINT captionId, DWORD helpId) : CViewPropPage(captionId, helpId)
{
    setObjectName(QStringLiteral("ViewColumnsPage"));
}

QString CViewColsPropPage::EntriesHeader() const
{
    return text(IDS_COLUMNS);
}

// Expects a table to be bound; showOrHideSelected makes sure of that.
BOOL CViewColsPropPage::ShowEntry(const QString& name, bool show)
{
    return show ? Table()->Placement().ShowColumnByName(name) : Table()->Placement().HideColumnByName(name);
}

void CViewColsPropPage::UpdateListCtrl()
{
    CEntriesListCtrl* list = List();
    CPhotoTblCtrl* table = Table();
    if (!list || !table)
        return;
    try {
        list->clear();
        FillColumnEntries(*list, *table, [this](bool shown) { return statusText(shown); });
        finishFill();
    } catch (const std::bad_alloc&) {
        TevUtil::AfxMessageBox(QStringLiteral("ViewCols:UpdateListCtrl()."));
    }
}

void CViewColsPropPage::OnShowAll()
{
    if (List() && Table())
        ShowAllColumnEntries(*List(), *Table(), [this](bool shown) { return statusText(shown); });
}

void CViewColsPropPage::OnEntryDoubleClick(const QString& column, int entry)
{
    if (List() && Table())
        ToggleColumnEntry(*List(), *Table(), column, entry, [this](bool shown) { return statusText(shown); });
}

// ---- rows ----

CViewRowsPropPage::CViewRowsPropPage() : CViewRowsPropPage(IDS_ROWS, 0) {}

CViewRowsPropPage::CViewRowsPropPage(UINT captionId, DWORD helpId) : CViewPropPage(captionId, helpId)
{
    setObjectName(QStringLiteral("ViewRowsPage"));
}

QString CViewRowsPropPage::EntriesHeader() const
{
    return text(IDS_ROWS);
}

BOOL CViewRowsPropPage::ShowEntry(const QString& name, bool show)
{
    return show ? Table()->SampleRows().ShowSampleRow(name, FALSE)
                : Table()->SampleRows().HideSampleRow(name, FALSE);
}

// Fills the list from the grid's sample IDs and takes each status from the sample-ID column.
void CViewRowsPropPage::UpdateListCtrl()
{
    CEntriesListCtrl* list = List();
    CPhotoTblCtrl* table = Table();
    if (!list || !table)
        return;
    try {
        const CSampleIDColNode* ids = sampleIdColumn(*table);
        const int n = ids ? ids->GetUndeletedCellCount() : 0;
        list->clear();
        // Without undeleted samples the list stays cleared, and finishFill is not reached.
        if (n == 0)
            return;
        QStringList rows;
        table->SampleRows().GetGridSampleIds(rows, FALSE);
        // One entry per sample the grid shows: an entry without a row would name nothing.
        const int entries = std::min(n, int(rows.size()));
        // The shorter of the two counts limits the list: with 5 undeleted samples but 3 IDs from
        // the grid, 3 entries are made, so the index into rows stays in range below.
        list->SetEntries(rows.mid(0, entries));
        for (int i = 0; i < entries; ++i)
            setStatus(i, ids->GetShowByName(rows[i]) == 1);
        finishFill();
    } catch (const std::bad_alloc&) {
        TevUtil::AfxMessageBox(QStringLiteral("ViewRows: UpdateListCtrl()."));
    }
}

// Works through the cells of the sample-ID column instead of the list's entries, so samples that
// were not listed are shown too. Deleted and unnamed cells are skipped.
void CViewRowsPropPage::OnShowAll()
{
    CPhotoTblCtrl* table = Table();
    if (!List() || !table)
        return;
    try {
        // Repeats are rows too: they show from now on.
        table->RepeatRows().SetShowRepeats(TRUE);
        table->RowOperations().UpdateSampleIDColShowRepeatsStatus();
        if (const CSampleIDColNode* ids = sampleIdColumn(*table)) {
            for (int i = 0; i < ids->CellArraySize(); ++i) {
                const CCellData* cell = ids->CellAt(i);
                if (!cell || cell->m_bDeleted || cell->RowName().isEmpty())
                    continue;
                const QString name = cell->RowName();
                // The status changes only when the table reports that the row was shown, so the
                // list does not run ahead of the grid.
                if (table->SampleRows().ShowSampleRow(name, FALSE))
                    setStatus(entryOf(name), true);
            }
        }
    } catch (const std::bad_alloc&) {
        TevUtil::AfxMessageBox(QStringLiteral("ViewRows: OnShowAll()."));
    }
    // This stands outside the try block, so the selection is cleared even after a memory failure.
    List()->ClearSelection();
}

// Toggles one sample: a shown one is hidden, and any other is shown. The state is read from the
// sample-ID column, not from the text in the list, and without that column the sample is treated
// as hidden.
void CViewRowsPropPage::OnEntryDoubleClick(const QString& sampleId, int entry)
{
    CPhotoTblCtrl* table = Table();
    if (!List() || !table || sampleId.isEmpty())
        return;
    try {
        const CSampleIDColNode* ids = sampleIdColumn(*table);
        if (ids && ids->GetShowByName(sampleId)) {
            if (table->SampleRows().HideSampleRow(sampleId, FALSE))
                setStatus(entry, false);
        } else if (table->SampleRows().ShowSampleRow(sampleId, FALSE)) {
            setStatus(entry, true);
        }
    } catch (const std::bad_alloc&) {
        TevUtil::AfxMessageBox(QStringLiteral("ViewRows: SetItemStatus()."));
    }
    List()->ClearSelection();
}

} // namespace PhotoTbl
