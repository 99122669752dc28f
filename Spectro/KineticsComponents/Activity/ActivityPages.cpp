/*
 * Builds the two property pages and moves values between their widgets and the properties of the
 * selected tables. Each page creates its widgets in OnSetPageSite, and DoDataExchange calls that
 * first when they do not exist yet. DoDataExchange works in both directions: with
 * m_bSaveAndValidate set it takes the widgets' values and writes properties by DISPID, otherwise
 * it reads the properties into members and shows them. The three time values bypass this when
 * applied: ApplyTimes checks them together and passes them to a table in one SetTimeData call.
 */
#include "Spectro/KineticsComponents/Activity/ActivityPages.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/KineticsComponents/Activity/ActivityStrings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Activity {

using Platform::Com::Variant;

namespace {

// Gives fallback when the value cannot be converted to a double, so a caller that passes its
// present value keeps it.
double doubleOf(const VARIANT& value, double fallback)
{
    Variant d;
    return SUCCEEDED(VariantChangeType(&d, &value, 0, VT_R8)) ? d.dblVal : fallback;
}

} // namespace

// ---- General page ----------------------------------------------------------------------------------

CActivityPpg::CActivityPpg() : CTevOlePpg(200, IDS_ACT_GENERAL_PAGE)
{
    setObjectName(QStringLiteral("ActivityGeneralPage"));
    setWindowTitle(activityString(IDS_ACT_GENERAL_PAGE));
}

// Also gives null for the ids of the edits until OnSetPageSite has created them, and for
// IDC_APPLY_TIMES, which is a button.
CIntlEdit* CActivityPpg::edit(int id) const
{
    switch (id) {
    case IDC_FACTOR:
        return m_factorEdit;
    case IDC_START:
        return m_startEdit;
    case IDC_END:
        return m_endEdit;
    case IDC_PITCH:
        return m_pitchEdit;
    default:
        return nullptr;
    }
}

// Must set m_factorEdit, since DoDataExchange takes a null there as the sign that the page is not
// built.
void CActivityPpg::OnSetPageSite()
{
    const auto language = languageLibrary();
    setWindowTitle(activityText(language, IDS_ACT_GENERAL_PAGE));
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(activityText(language, IDS_ACT_GROUP_PARAMETERS), this);
    auto* grid = new QGridLayout(group);
    // Adds one labelled edit to the group's grid; the buddy link lets the label's mnemonic move
    // the focus to the edit.
    auto row = [&](int line, UINT label, int id) {
        auto* e = new CIntlEdit(group);
        TevUtil::SetControlId(e, id);
        auto* l = new QLabel(activityText(language, label), group);
        l->setBuddy(e);
        grid->addWidget(l, line, 0);
        grid->addWidget(e, line, 1);
        return e;
    };
    m_startEdit = row(0, IDS_ACT_LABEL_START, IDC_START);
    m_endEdit = row(1, IDS_ACT_LABEL_END, IDC_END);
    m_pitchEdit = row(2, IDS_ACT_LABEL_PITCH, IDC_PITCH);
    m_applyTimes = new QPushButton(activityText(language, IDS_ACT_BUTTON_APPLY), group);
    TevUtil::SetControlId(m_applyTimes, IDC_APPLY_TIMES);
    m_applyTimes->setEnabled(false);
    grid->addWidget(m_applyTimes, 3, 1, Qt::AlignRight);
    page->addWidget(group);
    auto* factorRow = new QHBoxLayout;
    m_factorEdit = new CIntlEdit(this);
    TevUtil::SetControlId(m_factorEdit, IDC_FACTOR);
    auto* factorLabel = new QLabel(activityText(language, IDS_ACT_LABEL_FACTOR), this);
    factorLabel->setBuddy(m_factorEdit);
    factorRow->addWidget(factorLabel);
    factorRow->addWidget(m_factorEdit, 1);
    page->addLayout(factorRow);
    page->addStretch(1);
    // Each call places its second widget after its first, so the calls form a chain and their
    // order matters: the time edits, their button, then the factor.
    setTabOrder(m_startEdit, m_endEdit);
    setTabOrder(m_endEdit, m_pitchEdit);
    setTabOrder(m_pitchEdit, m_applyTimes);
    setTabOrder(m_applyTimes, m_factorEdit);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    // The time edits only wake the page's own Apply button; the factor goes with the sheet.
    for (CIntlEdit* e : {m_startEdit, m_endEdit, m_pitchEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { m_applyTimes->setEnabled(true); });
    // QLineEdit emits textEdited for the user's typing but not for setText, so text set by the
    // program does not mark the page modified.
    connect(m_factorEdit, &QLineEdit::textEdited, this, [this] { SetModified(TRUE); });
    connect(m_applyTimes, &QPushButton::clicked, this, [this] { ApplyTimes(); });
}

// Skips selected controls of other classes and keeps the order of controls(), so the front of the
// list is the first selected table.
QList<CActivityTable*> CActivityPpg::tables() const
{
    QList<CActivityTable*> out;
    for (TevOcx::CTevOleControl* control : controls())
        if (auto* table = dynamic_cast<CActivityTable*>(control))
            out << table;
    return out;
}

void CActivityPpg::showMessage(UINT id)
{
    TevUtil::Message m;
    m.text = activityText(languageLibrary(), id);
    m.id = id;
    m.style = MB_OK | MB_ICONEXCLAMATION;
    m.parent = this;
    TevUtil::messageService().show(m);
}

bool CActivityPpg::ApplyTimes()
{
    double start = 0, end = 0, pitch = 0;
    // Reading stops at the first edit that gives no number; the values after it stay 0 and are not
    // used.
    const bool read =
        m_startEdit->GetFloat(start) && m_endEdit->GetFloat(end) && m_pitchEdit->GetFloat(pitch);
    // The condition is written as a negated requirement so that NaN, for which every comparison is
    // false, is refused too. An end equal to the start passes; a pitch of 0 must be refused before
    // the division below.
    if (!read || !(start >= 0 && end >= start && pitch > 0)) {
        showMessage(IDS_ACT_BAD_PARAMETERS);
        return false;
    }
    // From 0 to 60 a pitch of 1 gives 60 intervals and passes, while a pitch of 0.2 gives about
    // 300 and is refused. Exactly 251 still passes.
    if ((end - start) / pitch > kMaxIntervals) {
        showMessage(IDS_ACT_TOO_MANY_ROWS);
        return false;
    }
    // Stored only after both checks, so refused input leaves the members as they were.
    m_start = start;
    m_end = end;
    m_pitch = pitch;
    const QList<CActivityTable*> targets = tables();
    if (!targets.isEmpty())
        targets.front()->SetTimeData(start, end, pitch);
    m_applyTimes->setEnabled(false);
    return true;
}

void CActivityPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_factorEdit)
        OnSetPageSite();
    if (pDX->m_bSaveAndValidate) {
        // Only the factor is written; the time values are only read into the page.
        m_factorEdit->GetFloat(m_factor);
        m_startEdit->GetFloat(m_start);
        m_endEdit->GetFloat(m_end);
        m_pitchEdit->GetFloat(m_pitch);
        Variant factor = Variant::fromDouble(m_factor);
        DDP_Property(pDX, DISPID_ACT_FACTOR, factor);
        DDP_PostProcessing(pDX);
        return;
    }
    // Pairs each property with its member and its edit. The edit pointers are copied here, so the
    // widgets must exist by now.
    const struct {
        DISPID id;
        double* value;
        CIntlEdit* edit;
    } fields[] = {{DISPID_ACT_FACTOR, &m_factor, m_factorEdit},
                  {DISPID_ACT_STARTTIME, &m_start, m_startEdit},
                  {DISPID_ACT_ENDTIME, &m_end, m_endEdit},
                  {DISPID_ACT_DISPLAYPITCH, &m_pitch, m_pitchEdit}};
    for (const auto& f : fields) {
        Variant value;
        // In this direction the call fills value. A result that does not convert leaves the member
        // alone, so m_end, for example, stays at its initial 60.
        DDP_Property(pDX, f.id, value);
        *f.value = doubleOf(value, *f.value);
        f.edit->SetFloat(*f.value);
    }
    // The edits now show the members' values again, so nothing typed is waiting to be applied.
    m_applyTimes->setEnabled(false);
    DDP_PostProcessing(pDX);
}

// ---- Columns page ----------------------------------------------------------------------------------

CColumnsPpg::CColumnsPpg() : CTevOlePpg(202, IDS_ACT_COLUMNS_PAGE)
{
    setObjectName(QStringLiteral("ActivityColumnsPage"));
    setWindowTitle(activityString(IDS_ACT_COLUMNS_PAGE));
}

void CColumnsPpg::OnSetPageSite()
{
    const auto language = languageLibrary();
    setWindowTitle(activityText(language, IDS_ACT_COLUMNS_PAGE));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(activityText(language, IDS_ACT_LABEL_COLUMNS), this);
    m_list = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_list, IDC_COLUMNS);
    label->setBuddy(m_list);
    column->addWidget(label);
    column->addWidget(m_list, 1);
    m_list->Init(activityText(language, IDS_ACT_COLUMN_LIST));
    // Checked after Init, because the list may still be empty.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
}

void CColumnsPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_list)
        OnSetPageSite();
    if (pDX->m_bSaveAndValidate) {
        DDX_CheckListBoxEx(pDX, IDC_COLUMNS, m_mask);
        // The property is written only after a check has changed; applying an untouched page
        // leaves the tables' Columns setting alone.
        if (m_changed) {
            Variant value = Variant::fromLong(LONG(m_mask));
            DDP_Property(pDX, DISPID_ACT_COLUMNS, value);
        }
        DDP_PostProcessing(pDX);
        m_changed = false;
        return;
    }
    Variant value;
    DDP_Property(pDX, DISPID_ACT_COLUMNS, value);
    Variant mask;
    // When the conversion fails, m_mask keeps its last value, which is kAllColumns at the start.
    if (SUCCEEDED(VariantChangeType(&mask, &value, 0, VT_I4)))
        m_mask = DWORD(mask.lVal);
    DDX_CheckListBoxEx(pDX, IDC_COLUMNS, m_mask);
    // Cleared after the list is filled, so that a check-change command arriving during the fill
    // does not count as an edit.
    m_changed = false;
    DDP_PostProcessing(pDX);
}

bool CColumnsPpg::event(QEvent* event)
{
    // A check change marks the mask for the next apply and the page modified.
    if (event->type() == CCommandEvent::eventType()) {
        const auto* command = static_cast<CCommandEvent*>(event);
        // Both the code and the sender must match; other commands go on to the base class.
        if (command->code() == CCheckListBoxEx::CLBN_CHKCHANGE && command->control == m_list) {
            m_changed = true;
            SetModified(TRUE);
            return true;
        }
    }
    return CTevOlePpg::event(event);
}

} // namespace Activity
