/*
 * Records one time stamp per cell as the user presses a button, and derives each cell's delay from
 * them. Next and Finish both go through Record, which stores the clock's time, advances
 * m_nRecorded and rebuilds the list. SetButtons then shows Next while more than one cell is
 * outstanding and Finish for the last one. GetDelay measures against the latest press, so the
 * delays are final only after the dialog has ended with OK.
 */
#include "Spectro/Kinetics/Measurement/DelayWizard.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;

constexpr UINT kDelayHelpIds[][2] = {{CDelayWizard::IDC_INSTRUCTION, 14064},
                                     {CDelayWizard::IDC_LIST, 14065},
                                     {CDelayWizard::IDC_WARNING, 14066},
                                     {CDelayWizard::IDC_NEXT, 14067},
                                     {IDOK, 14068},
                                     {IDCANCEL, 14069}};

} // namespace

// A negative cell count gives an empty time table, and Record then stores nothing. The clock
// defaults to the current time and can be replaced through SetClock before the first press.
CDelayWizard::CDelayWizard(int cellCount, QWidget* parent)
    : CCSHelpDialog(IDD, parent), m_nCellCount(cellCount), m_times(size_t(std::max(cellCount, 0))),
      m_clock([] { return TevUtil::CIntlDateTime::GetCurrentTime(); })
{
    Platform::Resources::ResourceScope scope(KineticsMeasureStrings());
    setWindowTitle(KineticsMeasureText(dialogTextId(IDD, 0)));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    TevUtil::SetControlId(picture, IDC_PICTURE);
    picture->setPixmap(QPixmap(QStringLiteral(":/kinetics/delay-wizard-picture.svg")));
    top->addWidget(picture, 0, Qt::AlignTop);
    m_instruction = new QLabel(this);
    TevUtil::SetControlId(m_instruction, IDC_INSTRUCTION);
    m_instruction->setWordWrap(true);
    top->addWidget(m_instruction, 1);
    layout->addLayout(top);
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setMinimumSize(320, 140);
    m_list->setHeaderLabels(
        {KineticsMeasureText(IDS_DELAY_COLUMN_NUMBER), KineticsMeasureText(IDS_DELAY_COLUMN_TIME),
         KineticsMeasureText(IDS_DELAY_COLUMN_NUMBER), KineticsMeasureText(IDS_DELAY_COLUMN_TIME)});
    // Otherwise the header would stretch the fourth column itself and override the width that
    // SizeColumns gives it.
    m_list->header()->setStretchLastSection(false);
    layout->addWidget(m_list, 1);
    m_warning = new QLabel(this);
    TevUtil::SetControlId(m_warning, IDC_WARNING);
    layout->addWidget(m_warning);
    auto* buttons = new QDialogButtonBox(this);
    m_next =
        buttons->addButton(KineticsMeasureText(dialogTextId(IDD, IDC_NEXT)), QDialogButtonBox::ActionRole);
    TevUtil::SetControlId(m_next, IDC_NEXT);
    m_finish = buttons->addButton(KineticsMeasureText(dialogTextId(IDD, IDOK)), QDialogButtonBox::AcceptRole);
    TevUtil::SetControlId(m_finish, IDOK);
    QPushButton* cancel =
        buttons->addButton(KineticsMeasureText(dialogTextId(IDD, IDCANCEL)), QDialogButtonBox::RejectRole);
    TevUtil::SetControlId(cancel, IDCANCEL);
    connect(m_next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

CDelayWizard::~CDelayWizard() = default;

BOOL CDelayWizard::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    FillList();
    SetButtons();
    for (const auto& [control, help] : kDelayHelpIds)
        SetDlgItemHelpID(this, control, help);
    return TRUE;
}

void CDelayWizard::showEvent(QShowEvent* event)
{
    CCSHelpDialog::showEvent(event);
    // The list has its width only once the dialog is laid out.
    SizeColumns();
}

void CDelayWizard::resizeEvent(QResizeEvent* event)
{
    CCSHelpDialog::resizeEvent(event);
    SizeColumns();
}

void CDelayWizard::SizeColumns()
{
    const int w = m_list->viewport()->width();
    m_list->setColumnWidth(0, 2 * w / 10);
    m_list->setColumnWidth(1, 3 * w / 10);
    m_list->setColumnWidth(2, 2 * w / 10);
    // The rest goes to the last column, so rounding loses no pixel: a width of 333 gives 66, 99,
    // 66 and 102.
    m_list->setColumnWidth(3, w - 2 * w / 10 - 3 * w / 10 - 2 * w / 10);
}

BOOL CDelayWizard::GetDelay(int cell, double* seconds) const
{
    // The second and third tests keep the index inside both the table and its recorded part. With
    // nothing recorded every cell is refused, so the index m_nRecorded - 1 below is never
    // negative.
    if (cell < 0 || cell >= m_nCellCount || cell >= m_nRecorded || !seconds)
        return FALSE;
    // Time stamps convert to days, hence the factor 86400 below. Presses at 0, 10 and 25 seconds
    // give delays of 25, 15 and 0.
    const double days = double(m_times[size_t(m_nRecorded - 1)]) - double(m_times[size_t(cell)]);
    *seconds = std::trunc(days * 86400.0 + 1.0 / 172800.0);
    return TRUE;
}

void CDelayWizard::Record()
{
    // Guards the table's end: a press beyond the last cell changes nothing.
    if (m_nRecorded >= m_nCellCount)
        return;
    m_times[size_t(m_nRecorded)] = m_clock();
    ++m_nRecorded;
    FillList();
}

void CDelayWizard::OnNext()
{
    Record();
    SetButtons();
}

void CDelayWizard::OnOK()
{
    // The last cell's press is recorded before the dialog closes, since the other cells' delays
    // are counted up to it.
    Record();
    EndDialog(IDOK);
}

void CDelayWizard::FillList()
{
    const QLocale locale = Platform::Locale::userLocale();
    // The whole list is rebuilt because each new press lengthens the delay of every cell recorded
    // before it.
    m_list->clear();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < m_nRecorded; ++i) {
        double delay = 0.0;
        GetDelay(i, &delay);
        // Two cells share a row: cells 1 and 2 fill the first, cell 3 starts the second. An even
        // index therefore opens a new row and uses columns 0 and 1, an odd one continues it in
        // columns 2 and 3.
        if (i % 2 == 0)
            row = new QTreeWidgetItem(m_list);
        const int column = i % 2 == 0 ? 0 : 2;
        row->setText(column, QString::number(i + 1));
        row->setText(column + 1, locale.toString(delay, 'f', 0));
    }
}

void CDelayWizard::SetButtons()
{
    m_instruction->setText(KineticsMeasureText(IDS_DELAY_INSTRUCTION)
                               .replace(QLatin1String("%1"), QString::number(m_nRecorded + 1)));
    // True while exactly one press is outstanding. With three cells Next shows for the first two
    // presses, and at 2 + 1 == 3 Finish takes its place; with one cell Finish shows from the
    // start.
    const bool last = m_nRecorded + 1 == m_nCellCount;
    m_finish->setEnabled(last);
    m_finish->setVisible(last);
    m_finish->setDefault(last);
    m_next->setEnabled(!last);
    m_next->setVisible(!last);
    m_next->setDefault(!last);
    m_warning->setText(last ? KineticsMeasureText(IDS_DELAY_WARNING) : QString());
    (last ? m_finish : m_next)->setFocus();
}

} // namespace Kinetics
