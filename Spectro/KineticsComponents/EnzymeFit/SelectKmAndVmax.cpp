/*
 * Lets the user pick one data set by name after seeing its constants per transform. The caller
 * first adds entries, each followed by its SetKmVmaxValues calls, then runs exec and reads
 * SelectedName and ImportState after OK. m_selected is the shared state: the combo box sets it,
 * FillKmVmaxList lists the entry it points at, and accept fixes it for the caller.
 */
#include "Spectro/KineticsComponents/EnzymeFit/SelectKmAndVmax.h"

#include "Common/TevUI/ListCtrlEx.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace EnzymeFit {

CSelectKmAndVmax::CSelectKmAndVmax(QWidget* parent, bool importAllowed, CDecimal_callback* decimals,
                                   Platform::Resources::ResourceHandle language)
    : QDialog(parent), m_importAllowed(importAllowed), m_decimals(decimals), m_language(language)
{
    setObjectName(QStringLiteral("SelectKmAndVmax"));
    build();
}

CSelectKmAndVmax::~CSelectKmAndVmax() = default;

QString CSelectKmAndVmax::text(UINT id) const
{
    return enzymeFitText(m_language, id);
}

// Every widget gets the dialog or its layout as owner, so Qt deletes them with the dialog. The
// control ids let the widgets be found by number.
void CSelectKmAndVmax::build()
{
    setWindowTitle(text(IDS_KMVMAX_TITLE));
    auto* grid = new QGridLayout(this);
    m_combo = new QComboBox(this);
    TevUtil::SetControlId(m_combo, IDC_DATASET);
    auto* label = new QLabel(text(IDS_KMVMAX_DATASET), this);
    label->setBuddy(m_combo);
    m_check = new QCheckBox(text(IDS_KMVMAX_IMPORT), this);
    TevUtil::SetControlId(m_check, IDC_IMPORT);
    m_list = new CListCtrlEx(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    m_list->setMinimumSize(380, 120);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(text(IDS_KMVMAX_OK), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(text(IDS_KMVMAX_CANCEL), QDialogButtonBox::RejectRole);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    grid->addWidget(m_check, 1, 0, 1, 2);
    grid->addWidget(m_list, 2, 0, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectKmAndVmax::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectKmAndVmax::reject);
    // A selection the user ends (by mouse or keys) refills the list.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        // The index is stored first because FillKmVmaxList reads m_selected, not the combo box.
        m_selected = index;
        FillKmVmaxList();
    });
    setTabOrder(m_combo, m_check);
    setTabOrder(m_check, m_list);
}

void CSelectKmAndVmax::AddKmVmaxEntry(const QString& name)
{
    m_entries.push_back(KmVmaxEntry{name, {}});
}

void CSelectKmAndVmax::SetKmVmaxValues(int transform, double vmax, double km, double r2)
{
    if (transform < 0 || transform > 3 || m_entries.empty())
        return;
    // Values go to the entry added last, so they must be set before the next AddKmVmaxEntry. A
    // second call for the same transform overwrites the first.
    m_entries.back().records[size_t(transform)] = {true, vmax, km, r2};
}

int CSelectKmAndVmax::exec()
{
    // The check comes before any filling, so the code below can rely on entry 0 existing.
    if (m_entries.empty()) {
        reject();
        return QDialog::Rejected;
    }
    m_list->LeaveRoomForScrollbar(TRUE);
    m_list->WideSelection(TRUE);
    m_list->Initialize(text(IDS_KMVMAX_COLUMNS));
    m_combo->clear();
    for (const KmVmaxEntry& entry : m_entries)
        m_combo->addItem(entry.name);
    m_check->setEnabled(m_importAllowed);
    // Each run starts from the first entry with the box unchecked, so a choice from an earlier run
    // does not carry over.
    m_selected = 0;
    m_import = 0;
    m_combo->setCurrentIndex(0);
    m_check->setChecked(false);
    // Setting the index from code does not emit activated, so the list has to be filled explicitly
    // here.
    FillKmVmaxList();
    m_combo->setFocus();
    return QDialog::exec();
}

QString CSelectKmAndVmax::number(double value, short (CDecimal_callback::*getter)()) const
{
    // Four decimals apply when there is no decimals callback.
    const int digits = m_decimals ? (m_decimals->*getter)() : 4;
    TevUtil::CIntlNumber formatted(value, digits);
    return formatted.Format(value, digits);
}

void CSelectKmAndVmax::FillKmVmaxList()
{
    m_list->DeleteAllItems();
    if (m_selected < 0 || size_t(m_selected) >= m_entries.size())
        return;
    const KmVmaxEntry& entry = m_entries[size_t(m_selected)];
    for (int t = 0; t < 4; ++t) {
        const KmVmaxEntry::Record& r = entry.records[size_t(t)];
        // Invalid records leave no gap: with only transforms 0 and 2 valid the list has two rows,
        // so a row's position is not its transform.
        if (!r.valid)
            continue;
        // The names string loses its first character and is split at the bars: "|A|B" gives "A"
        // for t = 0 and "B" for t = 1. A missing name gives an empty text, not an error.
        m_list->AddRow(enzymeFitFill(
            text(IDS_KMVMAX_ROW), {enzymeFitText(m_language, IDS_MM_PLOT_NAMES).mid(1).split(u'|').value(t),
                                   number(r.vmax, &CDecimal_callback::GetVmaxDecimals),
                                   number(r.km, &CDecimal_callback::GetKmDecimals),
                                   number(r.r2, &CDecimal_callback::GetR2Decimals)}));
    }
}

void CSelectKmAndVmax::accept()
{
    // The combo box is read again because m_selected follows only choices the user makes; an index
    // set from code would otherwise be missed.
    m_selected = m_combo->currentIndex();
    m_import = m_check->isChecked() ? 1 : 0;
    QDialog::accept();
}

QString CSelectKmAndVmax::SelectedName() const
{
    return m_selected >= 0 && size_t(m_selected) < m_entries.size() ? m_entries[size_t(m_selected)].name
                                                                    : QString();
}

} // namespace EnzymeFit
