/*
 * Lets the user and automation change the one substrate concentration of an inhibitor data set,
 * and keeps the edit, the data set and the result rows in step. Key presses in the edit go through
 * its filter to the header, where Tab and Enter lead to Apply; Apply reads and checks the text and
 * passes the number to the table. The table stores it in the data set, refreshes the header and
 * the result text, reports it when asked and records it for undo. Automation enters at the table
 * with a data set name, without the report.
 */
#include "Spectro/KineticsComponents/EnzymeFit/InhTable.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace EnzymeFit {

// ---- CInhGrid ----------------------------------------------------------------------------------

CInhGrid::CInhGrid(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals,
                   QWidget* parent)
    : CMmGridBase(enzymeFitString(IDS_INH_DEFAULT_COLUMNS), callback, undo, decimals, parent)
{
}

std::span<const NumberColumn> CInhGrid::NumberColumns() const
{
    // Static storage keeps the array alive behind the returned span, which only points at it.
    static constexpr NumberColumn columns[] = {
        {EnzymeData::KindInhibitor, &CDecimal_callback::GetInhibitorDecimals, true},
        {EnzymeData::KindInverseV, &CDecimal_callback::GetYDecimals, false},
    };
    return columns;
}

// ---- CInhEdit ----------------------------------------------------------------------------------

CInhEdit::CInhEdit(QWidget* parent) : CIntlEdit(parent), m_filter(*this) {}

void CInhEdit::ShowValue(double value)
{
    if (!std::isfinite(value)) {
        clear();
        return;
    }
    // The shortest text that reads back as the same double, with a decimal part, so that an
    // unchanged edit never applies a rounded value.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole number gets a decimal part, so 5 shows as "5.0"; a text with an exponent is left as
    // it is.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    // The signs are swapped last because the test above looks for the plain '.'; with a decimal
    // comma 0.25 becomes "0,25". The minus of a negative exponent is replaced as well.
    text.replace(u'.', DecimalSeparator().front()).replace(u'-', NegativeSign().front());
    setText(text);
}

bool CInhEdit::event(QEvent* event)
{
    // The filter sees the key-down before the focus chain takes Tab, then the characters.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        UINT code = UINT(key->key());
        // Only without Ctrl, Alt or Meta do Tab and Enter get the filter's own codes; otherwise
        // the Qt key value goes through, so Ctrl+Enter does not count as Enter.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            if (key->key() == Qt::Key_Tab)
                code = CInhHeader::kTabKey;
            else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = CInhHeader::kEnterKey;
        }
        const UINT repeat = UINT(key->isAutoRepeat() ? 2 : 1);
        bool taken = m_filter.ProcessKey(code, repeat, 0);
        // Control characters came with their key-down (Shift+Tab's "\t" is no Tab).
        for (qsizetype i = 0; !taken && i < key->text().size(); ++i)
            if (key->text().at(i).unicode() >= 0x20)
                taken = m_filter.ProcessChar(key->text().at(i).unicode(), repeat, 0);
        // A taken key ends here, so the base class neither inserts it nor moves the focus for Tab.
        if (taken) {
            key->accept();
            return true;
        }
    }
    return CIntlEdit::event(event);
}

// ---- CInhHeader --------------------------------------------------------------------------------

CInhHeader::CInhHeader(CTableWndBase* table, CDecimal_callback* decimals, QWidget* parent)
    : CFieldHeader(table, decimals, kIcon, kKmVmaxField, parent)
{
}

void CInhHeader::addFields(QHBoxLayout* row)
{
    auto* column = new QVBoxLayout;
    auto* substrate = new QHBoxLayout;
    auto* label = new QLabel(enzymeFitString(IDS_INH_SUBSTRATE_LABEL), this);
    m_edit = new CInhEdit(this);
    m_edit->setObjectName(QStringLiteral("substrate"));
    TevUtil::SetControlId(m_edit, IDC_SUBSTRATE);
    m_edit->ShowValue(m_value);
    label->setBuddy(m_edit);
    m_apply = new QPushButton(enzymeFitString(IDS_INH_APPLY), this);
    m_apply->setObjectName(QStringLiteral("apply"));
    TevUtil::SetControlId(m_apply, IDC_APPLY);
    connect(m_apply, &QPushButton::clicked, this, [this] { ApplySubstrate(); });
    substrate->addWidget(label);
    substrate->addWidget(m_edit, 1);
    substrate->addWidget(m_apply);
    column->addLayout(substrate);
    column->addWidget(makeField());
    row->addLayout(column, 1);
}

QWidget* CInhHeader::LastInTabOrder() const
{
    return m_apply ? static_cast<QWidget*>(m_apply) : Combo();
}

void CInhHeader::ShowSubstrate(double value)
{
    // An equal value leaves the edit alone, so text typed but not yet applied survives.
    if (CInhGds::SameSubstrate(value, m_value))
        return;
    m_value = value;
    if (m_edit)
        m_edit->ShowValue(value);
}

bool CInhHeader::readSubstrate()
{
    double value = 0;
    TevUtil::Message message;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = this;
    // m_value changes only when both checks pass. The second is written as a negated comparison so
    // that NaN fails it too.
    if (!m_edit->GetFloat(value)) {
        message.id = TevUtil::IDS_TEV_PARSE_REAL;
        message.text = TevUtil::TevUtilString(message.id);
    } else if (!(value > 0)) {
        message.id = IDS_INH_SUBSTRATE_NOT_POSITIVE;
        message.text = enzymeFitString(message.id);
    } else {
        m_value = value;
        return true;
    }
    TevUtil::messageService().show(message);
    m_edit->setFocus();
    m_edit->selectAll();
    return false;
}

void CInhHeader::ApplySubstrate()
{
    if (!m_edit)
        return;
    // readSubstrate overwrites m_value on success, so the old value is kept for the comparison.
    // With 1.0 held and 2.5 typed, 2.5 goes to the table, and when that calls ShowSubstrate the
    // header already holds the value.
    const double before = m_value;
    if (!readSubstrate() || m_value == before)
        return;
    if (auto* table = dynamic_cast<CInhTable*>(m_table)) {
        const double value = m_value;
        table->ApplyHeaderSubstrate(value);
    }
}

bool CInhHeader::OnSubstrateEditKey(EDFILTER& record)
{
    if (record.ch == kTabKey) {
        m_apply->setFocus(Qt::TabFocusReason);
    } else if (record.ch == kEnterKey) {
        // The click is queued so that it runs after the edit's key event has finished, as Apply
        // may show a message and move the focus.
        QMetaObject::invokeMethod(
            m_apply, [button = m_apply] { button->click(); }, Qt::QueuedConnection);
    } else {
        return false;
    }
    record.result = TRUE;
    return true;
}

bool CInhHeader::event(QEvent* event)
{
    if (event->type() == CNotifyEvent::eventType()) {
        auto* notice = static_cast<CNotifyEvent*>(event);
        // Before the edit is made m_edit is null and would match a null sender, hence the last
        // test.
        if (notice->header && notice->header->code == EDFILTER::Code && notice->header->hwndFrom == m_edit &&
            m_edit) {
            auto* record = reinterpret_cast<EDFILTER*>(notice->header);
            OnSubstrateEditKey(*record);
            // This result only says that the notice was handled; whether the key was taken stands
            // in the record.
            notice->result = 1;
            return true;
        }
    }
    return CFieldHeader::event(event);
}

// ---- CInhTable ---------------------------------------------------------------------------------

void CInhTable::OnCurrentDatasetChanged(CGdsBase* dataset)
{
    const auto* set = dynamic_cast<const CInhGds*>(dataset);
    GetHeader()->ShowSubstrate(set ? set->CommonSubstrate() : 0.0);
    seeded_table::OnCurrentDatasetChanged(dataset);
}

BOOL CInhTable::GetActivityRow(const QString& name, int index, ActivityValues& out) const
{
    if (!seeded_table::GetActivityRow(name, index, out))
        return FALSE;
    if (const auto* set = dynamic_cast<const CInhGds*>(FindDataset(name)))
        out.substrate = set->CommonSubstrate();
    return TRUE;
}

void CInhTable::ApplyHeaderSubstrate(double value)
{
    if (value != 0)
        SetCommonSubstrateOf(nullptr, value, true);
}

BOOL CInhTable::SetCommonConcentration(const QString& name, double value)
{
    auto* set = dynamic_cast<CInhGds*>(FindDataset(name));
    if (!set)
        return FALSE;
    SetCommonSubstrateOf(set, value, false);
    return TRUE;
}

BOOL CInhTable::GetCommonConcentration(const QString& name, double& value) const
{
    const auto* set = dynamic_cast<const CInhGds*>(FindDataset(name));
    if (!set)
        return FALSE;
    value = set->CommonSubstrate();
    return TRUE;
}

void CInhTable::SetCommonSubstrateOf(CInhGds* set, double value, bool report)
{
    if (!set)
        set = CurrentSet();
    // An unchanged value stops here, before the refit, the report and the undo record.
    if (!set || CInhGds::SameSubstrate(value, set->CommonSubstrate()))
        return;
    // The old value is read before it is replaced, as both the report and the undo record need it.
    const double before = set->CommonSubstrate();
    set->SetCommonSubstrate(value);
    // The header and the grid show the current data set, so a change to another one leaves them
    // alone. The result text is updated after the store so that it reflects the new concentration.
    if (set == CurrentSet()) {
        GetHeader()->ShowSubstrate(value);
        GetGridWnd()->UpdateResultText();
    }
    if (report && m_callback)
        m_callback->OnCommonConcentrationChanged(this, set->Name(), before, value);
    if (DoRecordUndo())
        record(ur_mm_substrate(this, set, before, value));
}

} // namespace EnzymeFit
