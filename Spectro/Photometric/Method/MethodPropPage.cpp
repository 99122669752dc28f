/*
 * Supplies what the method's property pages share: list, layout and naming helpers, messages that
 * put the focus on a control, and the OK step and method text of a page. The sheet and the grids
 * may be absent, so the methods test those pointers before use. For the method text, GetTitle and
 * GetText call the virtual GetMethodTitle and GetMethodText, whose defaults answer FALSE and so
 * lead to E_NOTIMPL; an override fills its table row by row, with SetTextRow enlarging it when
 * needed.
 */
#include "Spectro/Photometric/Method/MethodPropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodParams.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Photometric {

void SetControlsHelp(QWidget* page, const ControlHelp* help, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        SetDlgItemHelpID(page, UINT(help[i].control), help[i].help);
        if (help[i].label)
            SetDlgItemHelpID(page, UINT(help[i].label), help[i].help);
    }
}

QString FirstFreeName(const QString& format, const QString& base, const QStringList& taken,
                      const std::function<bool(const QString&)>& isFree)
{
    constexpr unsigned kMaxNumber = 9999;
    // With numbers 1 and 2 taken, the name for 3 is returned; when all 9999 are in use the result
    // is empty, which callers must test. isFree may be null, and it is asked only about names not
    // in taken.
    for (unsigned n = 1; n <= kMaxNumber; ++n) {
        const QString name = TevUtil::FormatTextOf(format, base, n);
        if (!taken.contains(name, Qt::CaseInsensitive) && (!isFree || isFree(name)))
            return name;
    }
    return {};
}

QTreeWidgetItem* FirstSelectedItem(const QTreeWidget* list)
{
    // Goes by row from the top, so with several rows selected the uppermost is returned.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->isSelected())
            return list->topLevelItem(row);
    return nullptr;
}

void ShowEntryNames(PhotoTbl::CEntriesListCtrl* list, const QStringList& names, bool& quiet)
{
    // Refilling can change the selection and emit its signal; a handler that tests quiet can tell
    // this from the user's action. The flag ends false even if it was true on entry.
    quiet = true;
    list->clear();
    list->SetRowCount(0);
    int row = 0;
    for (const QString& name : names)
        list->AddItem(name, row++);
    quiet = false;
}

void ClearEntrySelection(PhotoTbl::CEntriesListCtrl* list, bool& quiet)
{
    quiet = true;
    list->clearSelection();
    quiet = false;
}

namespace {

// The button at the top of a column beside what the row holds.
QHBoxLayout* withButtonBeside(QHBoxLayout* row, QWidget* button)
{
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(button);
    buttons->addStretch();
    row->addLayout(buttons);
    return row;
}

} // namespace

QHBoxLayout* EntriesRow(QWidget* list, QWidget* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    return withButtonBeside(row, button);
}

QHBoxLayout* InputsRow(QLayout* inputs, QWidget* button)
{
    auto* row = new QHBoxLayout;
    row->addLayout(inputs, 1);
    return withButtonBeside(row, button);
}

void DropRemovedEntry(PhotoTbl::CEntriesListCtrl* list, int row, bool& quiet, CMethodEntry& entry,
                      CParameterChecking* columnNames)
{
    // takeTopLevelItem hands the item over, so it is deleted here, under quiet because removing a
    // row can move the selection.
    quiet = true;
    delete list->takeTopLevelItem(row);
    list->SetRowCount(list->topLevelItemCount());
    quiet = false;
    // Remove gets the plain name, so it must come before the prefix is added.
    if (columnNames)
        columnNames->Remove(entry.Name);
    // Only the name is marked; the deleted flags stay as they are, unlike in MarkEntryDeleted.
    entry.Name = kDeletedPrefix + entry.Name;
}

UINT EquationErrorText(HRESULT result)
{
    static constexpr struct {
        HRESULT code;
        UINT text;
    } kErrors[] = {
        {HRESULT(0x80040203), IDS_EQUATION_SYNTAX},
        {HRESULT(0x80040204), IDS_EQUATION_PARENTHESIS},
        {HRESULT(0x80040205), IDS_EQUATION_PARAMETER},
    };
    for (const auto& e : kErrors)
        if (e.code == result)
            return e.text;
    // A code outside the table is shown as a syntax error, success included, so call this only
    // after a failure.
    return IDS_EQUATION_SYNTAX;
}

// ---- CPhotoBasePropPage ----------------------------------------------------------------------

CPhotoBasePropPage::CPhotoBasePropPage() : CCSHelpPPG()
{
    // Cleared after the base constructor has run; with PSP_HASHELP set, the sheet's Help button
    // would be enabled for the page.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

CPhotoBasePropPage::CPhotoBasePropPage(UINT templateId) : CCSHelpPPG(templateId, 0)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CPhotoBasePropPage::OnEntriesItemChanged() {}

void CPhotoBasePropPage::WatchEntriesList(PhotoTbl::CEntriesListCtrl* list)
{
    // The lambda calls the virtual method, so a derived page's override runs. Each call adds a
    // connection: watching a list twice would run the handler twice per change.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnEntriesItemChanged(); });
}

void CPhotoBasePropPage::ShowMessageAndFocus(UINT stringId, int controlId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // PageString is virtual, so a derived page can supply the words while the id stays the same.
    showAndFocus(PageString(stringId), stringId, TevUtil::FindControl(this, controlId));
}

QString CPhotoBasePropPage::PageString(UINT id) const
{
    return sheetString(id);
}

void CPhotoBasePropPage::ShowMessageAndFocus(const QString& text, QWidget* control)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    showAndFocus(text, 0, control);
}

void CPhotoBasePropPage::showAndFocus(const QString& text, UINT id, QWidget* control)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    message.style = MB_OK;
    message.parent = this;
    TevUtil::messageService().show(message);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

// ---- CMethodPropPage -------------------------------------------------------------------------

CMethodPropPage::CMethodPropPage() = default;

CMethodPropPage::CMethodPropPage(UINT templateId) : CPhotoBasePropPage(templateId) {}

CMethodPropPage::~CMethodPropPage() = default;

IUnknown* CMethodPropPage::GetControllingUnknown()
{
    return m_face.unknown();
}

void CMethodPropPage::SetSheet(CPropertySheet* sheet)
{
    m_pSheet = dynamic_cast<CPhotoMethodSht*>(sheet);
}

bool CMethodPropPage::IsWizardMode() const
{
    return m_pSheet && m_pSheet->m_bWizard;
}

void CMethodPropPage::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

// The sample table is asked first and the standard table only without it. With neither, or with an
// answer that is no list of names, the name counts as used.
bool CMethodPropPage::IsColumnNameUsed(const QString& name)
{
    Platform::Com::Variant names;
    if (m_pSampleGrid)
        names = m_pSampleGrid->GetAllColNames(FALSE);
    else if (m_pStandardGrid)
        names = m_pStandardGrid->GetAllColNames(FALSE);
    else
        return true;
    QStringList list;
    if (!TevUtil::CVariant::CreateCStringArray(names, list))
        return true;
    return list.contains(name, Qt::CaseInsensitive);
}

bool CMethodPropPage::ValidateColumnName(const QString& name)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    UINT refusal = 0;
    TevUtil::CIntlNumber number;
    if (!name.isEmpty() && name.front().isDigit() && number.Parse(name))
        refusal = IDS_COLUMN_PURE_NUMBER;
    else if (!IsValidColumnName(name))
        refusal = IDS_COLUMN_CHARACTERS;
    if (!refusal)
        return true;
    TevUtil::Message message;
    message.text = sheetString(refusal);
    message.id = refusal;
    message.style = MB_OK;
    message.parent = this;
    TevUtil::messageService().show(message);
    return false;
}

void CMethodPropPage::GetStandardWavelengthColumns(QStringList& names)
{
    // Cleared first, so without a standard table the caller gets an empty list, not its old one.
    names.clear();
    if (m_pStandardGrid)
        TevUtil::CVariant::CreateCStringArray(m_pStandardGrid->GetWLColNames(), names);
}

void CMethodPropPage::EnableDlgItem(int controlId, bool enable)
{
    QWidget* control = TevUtil::FindControl(this, controlId);
    if (!control)
        return;
    // The focus chain is a ring: the loop ends on returning to control, and then the focus is not
    // moved. Only widgets inside this page qualify, and isVisibleTo(this) accepts them even while
    // the page itself is hidden.
    if (!enable && control->hasFocus()) {
        // The focus goes on to the next control that takes it, as the dialog's Tab would.
        for (QWidget* next = control->nextInFocusChain(); next && next != control;
             next = next->nextInFocusChain())
            if (isAncestorOf(next) && next->isEnabled() && next->isVisibleTo(this) &&
                (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    control->setEnabled(enable);
}

void CMethodPropPage::ShowDlgItem(int controlId, bool show)
{
    if (QWidget* control = TevUtil::FindControl(this, controlId))
        control->setVisible(show);
}

void CMethodPropPage::OnOK()
{
    if (m_pSheet) {
        CMethodsData& method = m_pSheet->Method();
        // Both tables must be present and without calibration data. This runs before
        // GetCalibrationType below, so that the new RawData type also takes part in the next
        // decision.
        if (m_pStandardGrid && !m_pStandardGrid->HaveCalibrationData() && m_pSampleGrid &&
            !m_pSampleGrid->HaveCalibrationData() && m_pSheet->HasWavelengths()) {
            m_pSheet->ApplyWavelengthsToTables();
            m_pSheet->SetCalibrationType(CCalibrationData::RawData);
        }
        const int type = m_pSheet->GetCalibrationType();
        // With raw data or a K factor, the samples follow the standards' acquisition mode; the
        // method and the grid are both set so that they agree.
        if ((type == CCalibrationData::RawData || type == CCalibrationData::KFactor) &&
            m_pSheet->IsStandardsSideActive()) {
            method.SamplesAcquiredBy = method.StandardsAcquiredBy;
            if (m_pSampleGrid)
                m_pSampleGrid->SetDataAcquireMode(method.SamplesAcquiredBy);
        }
    }
    CPhotoBasePropPage::OnOK();
}

// ---- Method text -----------------------------------------------------------------------------

BOOL CMethodPropPage::GetMethodTitle(QString&)
{
    return FALSE;
}

BOOL CMethodPropPage::GetMethodText(CPropPageSafeArray&)
{
    return FALSE;
}

HRESULT CMethodPropPage::GetTitle(char* buffer, int size)
{
    QString title;
    if (!GetMethodTitle(title))
        return E_NOTIMPL;
    return MethodText::copyTitle(title, buffer, size); // E_POINTER, nothing written, for no room
}

HRESULT CMethodPropPage::GetText(VARIANT* table)
{
    if (!table)
        return E_INVALIDARG;
    // VariantInit does not free what the variant held, so the caller must pass one without
    // contents. From here a failure leaves it empty.
    VariantInit(table);
    CPropPageSafeArray rows;
    if (!rows.CreateTable(kMethodTextRows))
        return E_OUTOFMEMORY;
    if (!GetMethodText(rows))
        return E_NOTIMPL;
    *table = rows.Detach();
    return S_OK;
}

BOOL CMethodPropPage::SetTextRow(CPropPageSafeArray& table, LONG row, const QString& label,
                                 const QString& value)
{
    if (row < 0)
        return FALSE;
    // With 10 rows, writing row 12 makes a table of 13. No spare rows are added, so filling in
    // ascending order past the end copies the table each time.
    if (row >= table.rowCount()) {
        // The table grows to hold the row; the rows filled so far move into the larger one.
        const MethodText::Rows kept = MethodText::readTable(table.value());
        if (!table.CreateTable(row + 1))
            return FALSE;
        // Rows with neither label nor value are skipped, as there is nothing to carry over.
        for (LONG i = 0; i < LONG(kept.size()); ++i)
            if ((!kept[i].first.isEmpty() || !kept[i].second.isEmpty()) &&
                !table.SetElement(i, kept[i].first, kept[i].second))
                return FALSE;
    }
    return table.SetElement(row, label, value);
}

} // namespace Photometric
