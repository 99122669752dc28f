/*
 * Builds two settings pages of small number fields from row tables and carries their values
 * between the edits, the registry, the views and the undo list. A derived page owns the int array;
 * the base page reaches it by row index during the exchange and through item pointers everywhere
 * else. Initialize must come before LoadFromRegistry and before the page is shown, because loading
 * and the spin ranges walk the items it adds. Each item also holds a snapshot, which decides
 * whether OK has anything to store and what Cancel puts back. The undo task copies the current and
 * the snapshot values through the document's settings sheet and later sends one set or the other
 * back.
 */
#include "Spectro/Kinetics/Window/DecimalPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/SpinButton.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

// These numbers go to the registry key as item ids. They run on from 3, so K is 13 and Activity
// 14; a name inserted in the middle would shift those after it and make the pages ask for other
// items.
enum RegistryItem {
    XAxis = 3,
    YAxis,
    S,
    Km,
    V,
    Vmax,
    I,
    KI,
    Slope,
    R2,
    K,
    Activity,
    Wave,
    Factors,
    SD,
    MAbs
};
// The two group boxes take ids 1300 and 1301, used both as control id and to look up the caption.
constexpr int kFirstGroupId = 1300;

// A row's index is also its index in m_values and in the arrays of GetValues and SetValues: row 4
// (V, edit 1144, spin 1145) is m_values[4]. Moving a row changes what those arrays mean.
const CBaseDecimalPage::Row kEnzymeRows[CDecimalEnzyme::kCount] = {
    {0, 1134, 1135, XAxis, 14094}, {0, 1136, 1137, YAxis, 14095}, {1, 1138, 1139, S, 14096},
    {1, 1140, 1141, Km, 14097},    {1, 1144, 1145, V, 14098},     {1, 1142, 1143, Vmax, 14099},
    {1, 1148, 1149, I, 14100},     {1, 1146, 1147, KI, 14101},    {1, 1152, 1153, Slope, 14102},
    {1, 1150, 1151, R2, 14103},    {1, 1154, 1155, K, 14104},
};
// The order in which the exchange checks the edits: a failed check stops on that field.
const int kEnzymeCheckOrder[CDecimalEnzyme::kCount] = {1148, 1146, 1140, 1154, 1150, 1138,
                                                       1152, 1144, 1134, 1136, 1142};

// Row order and registry order differ here: MAbs is row 3 but has the last registry number. Spin
// ids are not always the edit id plus one either, as 1161 goes with 1163.
const CBaseDecimalPage::Row kTimeRows[CDecimalTimeCrs::kCount] = {
    {0, 1157, 1158, XAxis, 14087}, {0, 1159, 1160, YAxis, 14088},   {1, 1161, 1163, Activity, 14089},
    {1, 1162, 1164, MAbs, 14090},  {1, 1165, 1166, Factors, 14091}, {1, 1167, 1168, Wave, 14092},
    {1, 1169, 1170, SD, 14093},
};
// Must name every edit of the rows above once; an edit left out would be neither filled nor read
// by the exchange.
const int kTimeCheckOrder[CDecimalTimeCrs::kCount] = {1161, 1165, 1162, 1169, 1167, 1159, 1157};

} // namespace

// ---- CBaseDecimalPage ----------------------------------------------------------------------------

CBaseDecimalPage::CBaseDecimalPage(UINT dialogId, const Row* rows, int rowCount, const int* checkOrder,
                                   int* values)
    : CCSHelpPPG(dialogId), m_rows(rows), m_nRows(rowCount), m_checkOrder(checkOrder), m_values(values)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(kineticsString(Spectrum::dialogTextId(dialogId, 0)));
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grids[2] = {};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(kineticsString(Spectrum::dialogTextId(dialogId, kFirstGroupId + g)), this);
        TevUtil::SetControlId(box, kFirstGroupId + g);
        grids[g] = new QGridLayout(box);
        // Columns 0 to 2 hold label, edit and spin; the empty fourth column takes the spare width
        // and keeps them together on the left.
        grids[g]->setColumnStretch(3, 1);
        layout->addWidget(box);
    }
    // One validator serves all the edits. It only keeps out non-digits, so an empty field or 999
    // can still be typed; the range is checked in DoDataExchange.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    int rowInGroup[2] = {};
    for (int i = 0; i < m_nRows; ++i) {
        const Row& row = m_rows[i];
        QGridLayout* grid = grids[row.group];
        auto* edit = new QLineEdit(this);
        TevUtil::SetControlId(edit, row.editId);
        edit->setValidator(digits);
        edit->setMaxLength(3);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        auto* label = new QLabel(kineticsString(Spectrum::dialogTextId(dialogId, row.editId)), this);
        label->setBuddy(edit);
        auto* spin = new CSpinButtonCtrl(edit, row.spinId, this);
        grid->addWidget(label, rowInGroup[row.group], 0);
        grid->addWidget(edit, rowInGroup[row.group], 1);
        grid->addWidget(spin, rowInGroup[row.group], 2);
        ++rowInGroup[row.group];
    }
    layout->addStretch(1);
}

CBaseDecimalPage::~CBaseDecimalPage()
{
    // An undone change reaches the registry when the sheet goes.
    SaveToRegistry();
}

// Null when the page has no such control or the control is not a line edit.
QLineEdit* CBaseDecimalPage::edit(int editId) const
{
    return qobject_cast<QLineEdit*>(TevUtil::FindControl(this, editId));
}

// Keeps the pointer, not a copy, so later changes to the variable are seen by the item. The
// snapshot starts as the value at this moment, and the edit id is found through the row with the
// same spin id; without such a row it stays 0.
BOOL CBaseDecimalPage::AddDecimalItem(int spinId, int* value, int registryValue, int registryItem,
                                      int defaultValue, int minimum, int maximum)
{
    if (!value)
        return FALSE;
    auto item = std::make_unique<CDecimalSupportObj>();
    item->value = value;
    item->saved = *value;
    item->spinId = spinId;
    item->registryValue = registryValue;
    item->registryItem = registryItem;
    item->defaultValue = defaultValue;
    item->minimum = minimum;
    item->maximum = maximum;
    for (int i = 0; i < m_nRows; ++i)
        if (m_rows[i].spinId == spinId)
            item->editId = m_rows[i].editId;
    m_items.push_back(std::move(item));
    return TRUE;
}

// Adds to the items without clearing them, so it is meant to run once per page; a second run would
// list each value twice. The last three arguments are the default 4 and the range 1 to 5.
void CBaseDecimalPage::InitializeItems(CKineticsDoc* document, int registryValue)
{
    SetDocument(document);
    for (int i = 0; i < m_nRows; ++i)
        AddDecimalItem(m_rows[i].spinId, &m_values[i], registryValue, m_rows[i].registryItem, 4, 1, 5);
}

// Changes the current values only. The snapshot keeps its old numbers until Snapshot(TRUE), so
// IsChanged can be TRUE right after loading.
void CBaseDecimalPage::LoadFromRegistry()
{
    const CKineModuleRegKey key;
    for (const auto& item : m_items)
        key.GetSubInt(SectionSettings, item->registryValue, item->registryItem, *item->value,
                      item->defaultValue);
}

void CBaseDecimalPage::SaveToRegistry() const
{
    const CKineModuleRegKey key;
    for (const auto& item : m_items)
        key.SetSubInt(SectionSettings, item->registryValue, item->registryItem, *item->value);
}

void CBaseDecimalPage::Snapshot(BOOL save)
{
    for (const auto& item : m_items) {
        if (save)
            item->saved = *item->value;
        else
            *item->value = item->saved;
    }
}

// Compares with the snapshot rather than counting edits: 4 changed to 5 and back to 4 is no
// change.
BOOL CBaseDecimalPage::IsChanged() const
{
    for (const auto& item : m_items)
        if (*item->value != item->saved)
            return TRUE;
    return FALSE;
}

// A count above the number of items is no error: asking the enzyme page for 20 writes 11 values
// and leaves the other 9 entries as they were. A null array is accepted only with count 0.
BOOL CBaseDecimalPage::GetValues(int count, int* out) const
{
    if (count < 0 || (count > 0 && !out))
        return FALSE;
    for (int i = 0; i < std::min(count, ItemCount()); ++i)
        out[i] = *m_items[size_t(i)]->value;
    return TRUE;
}

// Sets the current values without a range check and leaves the snapshot and the registry alone.
BOOL CBaseDecimalPage::SetValues(int count, const int* in)
{
    if (count < 0 || (count > 0 && !in))
        return FALSE;
    for (int i = 0; i < std::min(count, ItemCount()); ++i)
        *m_items[size_t(i)]->value = in[i];
    // A shown page shows them at once.
    if (isInitialized())
        UpdateData(FALSE);
    return TRUE;
}

BOOL CBaseDecimalPage::GetSavedValues(int count, int* out) const
{
    if (count < 0 || (count > 0 && !out))
        return FALSE;
    for (int i = 0; i < std::min(count, ItemCount()); ++i)
        out[i] = m_items[size_t(i)]->saved;
    return TRUE;
}

// The outer loop follows the check order and the inner one finds the row for that edit. On the
// enzyme page the first id is 1148, which is row 6, so m_values[6] is exchanged first.
void CBaseDecimalPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    for (int n = 0; n < m_nRows; ++n) {
        const int id = m_checkOrder[n];
        for (int i = 0; i < m_nRows; ++i)
            if (m_rows[i].editId == id) {
                TevUtil::DDX_Text(pDX, id, m_values[i]);
                TevUtil::DDV_MinMaxInt(pDX, m_values[i], 1, 5);
            }
    }
}

BOOL CBaseDecimalPage::OnInitDialog()
{
    Spectrum::CTEVManageState state(moduleResources());
    CCSHelpPPG::OnInitDialog();
    for (const auto& item : m_items)
        if (auto* spin = qobject_cast<CSpinButtonCtrl*>(TevUtil::FindControl(this, item->spinId)))
            spin->SetRange(item->minimum, item->maximum);
    // The values at the first showing become the state that Cancel returns to and OK compares
    // with.
    Snapshot(TRUE);
    for (int i = 0; i < m_nRows; ++i) {
        SetDlgItemHelpID(this, UINT(m_rows[i].editId), m_rows[i].helpId);
        // The label is found through the buddy link set in the constructor, so it gets the same
        // help id as its edit.
        if (QLineEdit* e = edit(m_rows[i].editId))
            for (QLabel* label : findChildren<QLabel*>())
                if (label->buddy() == e)
                    TevUI::SetWindowContextHelpId(label, m_rows[i].helpId);
    }
    return TRUE;
}

BOOL CBaseDecimalPage::OnSetActive()
{
    // The values may have changed since the page was last shown (Cancel, Undo, Redo).
    if (isInitialized())
        UpdateData(FALSE);
    return CCSHelpPPG::OnSetActive();
}

// A failed check returns before anything is stored and before the base class is told. The snapshot
// is deliberately not renewed here: it still holds the old places, which CDecPtsTask::Init reads
// as the saved ones.
void CBaseDecimalPage::OnOK()
{
    if (isInitialized() && !UpdateData(TRUE))
        return;
    if (IsChanged()) {
        SaveToRegistry();
        if (m_pDoc)
            m_pDoc->ApplyDecimalsToViews();
        m_bModified = TRUE;
    }
    CCSHelpPPG::OnOK();
}

void CBaseDecimalPage::OnCancel()
{
    // Only the numbers in memory go back; the edits catch up in OnSetActive.
    Snapshot(FALSE);
    CCSHelpPPG::OnCancel();
}

// ---- The two pages -------------------------------------------------------------------------------

CDecimalEnzyme::CDecimalEnzyme()
    : CBaseDecimalPage(IDD_DECIMALS_ENZYME, kEnzymeRows, kCount, kEnzymeCheckOrder, m_values)
{
    // The base constructor received the address of m_values before that array was initialised, so
    // it may store the pointer but must not read through it.
    setObjectName(QStringLiteral("DecimalEnzymePage"));
}

void CDecimalEnzyme::Initialize(CKineticsDoc* document)
{
    InitializeItems(document, ValueEnzymeDecimal);
}

CDecimalTimeCrs::CDecimalTimeCrs()
    : CBaseDecimalPage(IDD_DECIMALS_TIME, kTimeRows, kCount, kTimeCheckOrder, m_values)
{
    setObjectName(QStringLiteral("DecimalTimePage"));
}

void CDecimalTimeCrs::Initialize(CKineticsDoc* document)
{
    // A registry value of its own keeps the two pages apart, since both use the item numbers XAxis
    // and YAxis.
    InitializeItems(document, ValueTmcDecimal);
}

// ---- CDecPtsTask ---------------------------------------------------------------------------------

CDecPtsTask::CDecPtsTask(const QString& description) : CTevUndoRedoTask(description.toUtf8().constData()) {}

// Has to run while the snapshot still holds the places from before the change; after a new
// Snapshot(TRUE) the old and new sets would be equal and Undo would change nothing.
BOOL CDecPtsTask::Init(CKineticsDoc* document)
{
    m_pDoc = document;
    CViewSettings* sheet = document ? document->GetViewSettings() : nullptr;
    if (!sheet)
        return FALSE;
    // Sized before the calls because the getters write into the buffers and do not grow them.
    m_newTime.assign(CDecimalTimeCrs::kCount, 0);
    m_savedTime.assign(CDecimalTimeCrs::kCount, 0);
    m_newEnzyme.assign(CDecimalEnzyme::kCount, 0);
    m_savedEnzyme.assign(CDecimalEnzyme::kCount, 0);
    if (!sheet->GetTimeDecimals(CDecimalTimeCrs::kCount, m_newTime.data()) ||
        !sheet->GetEnzymeDecimals(CDecimalEnzyme::kCount, m_newEnzyme.data()) ||
        !sheet->GetSavedTimeDecimals(CDecimalTimeCrs::kCount, m_savedTime.data()) ||
        !sheet->GetSavedEnzymeDecimals(CDecimalEnzyme::kCount, m_savedEnzyme.data()))
        return FALSE;
    // Set only after all four reads succeed; apply does nothing without it.
    m_bValid = true;
    return TRUE;
}

HRESULT CDecPtsTask::apply(const std::vector<int>& time, const std::vector<int>& enzyme)
{
    Spectrum::CTEVManageState state(moduleResources());
    CViewSettings* sheet = m_pDoc ? m_pDoc->GetViewSettings() : nullptr;
    // A closed document or a missing sheet counts as success, so the undo list sees no error.
    if (!m_bValid || !sheet)
        return S_OK;
    sheet->SetTimeDecimals(int(time.size()), time.data());
    sheet->SetEnzymeDecimals(int(enzyme.size()), enzyme.data());
    m_pDoc->ApplyDecimalsToViews();
    return S_OK;
}

HRESULT CDecPtsTask::Undo()
{
    return apply(m_savedTime, m_savedEnzyme);
}

HRESULT CDecPtsTask::Redo()
{
    return apply(m_newTime, m_newEnzyme);
}

} // namespace Kinetics
