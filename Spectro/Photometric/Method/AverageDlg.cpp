/*
 * Lets the user define statistics columns: a source column, a set of samples, and a standard
 * deviation row, an average row or both. On opening, the existing definitions are read back from
 * the table into m_entries, and OnAdd checks a new one, passes it to the table and lists it once
 * accepted. The form has two states, told apart by m_strEditing: empty while a new column is
 * defined, and an entry's name while that entry is shown. m_bFilling mutes the change handlers
 * while code fills the controls, and m_bChanged records user input that OnOK asks about.
 */
#include "Spectro/Photometric/Method/AverageDlg.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Photometric {

namespace {

using Spectrum::dialogTextId;
using D = CAverageDlg;

enum : UINT {
    IDS_STATS_PREFIX = 22946,       // "STATS"
    IDS_AVERAGE_ROW_PREFIX = 22894, // "AVG_GRP_"
    IDS_SD_ROW_PREFIX = 22895,      // "SD_GRP_"
    IDS_NO_SOURCE = 22896,
    IDS_NO_SAMPLES = 22897,
    IDS_NO_STATISTIC = 22898,
    IDS_NO_SD_ROW_NAME = 22960,
    IDS_SD_ROW_NAME_USED = 22961,
    IDS_NO_AVERAGE_ROW_NAME = 22962,
    IDS_AVERAGE_ROW_NAME_USED = 22964,
    IDS_SAME_ROW_NAMES = 22965,
};

// The limit of all three name edits. QLineEdit also cuts text set by code at this length; the
// longest proposed name, AVG_GRP_9999, has 12 characters and fits.
constexpr int kStatisticsNameLength = 25;

const OrvexaStringEntry kAverageStrings[] = {
    {IDS_STATS_PREFIX, "STATS"},
    {IDS_AVERAGE_ROW_PREFIX, "AVG_GRP_"},
    {IDS_SD_ROW_PREFIX, "SD_GRP_"},
    {IDS_NO_SOURCE, "Please select a Source Column Name."},
    {IDS_NO_SAMPLES, "Please select some samples. "},
    {IDS_NO_STATISTIC, "Please select Average or Standard deviation or both."},
    {IDS_NO_SD_ROW_NAME, "Please enter a name for the standard deviation row."},
    {IDS_SD_ROW_NAME_USED,
     "The row name supplied for the standard deviation is in use. Please enter another name."},
    {IDS_NO_AVERAGE_ROW_NAME, "Please enter a name for the average row."},
    {IDS_AVERAGE_ROW_NAME_USED,
     "The row name supplied for the average is in use. Please enter another name."},
    {IDS_SAME_ROW_NAMES, "The row names for the standard deviation and average can not be the same. Please "
                         "change one of them."},
    {dialogTextId(D::IDD, 0), "Statistical Analysis"},
    {dialogTextId(D::IDD, D::IDC_COLUMN_NAME), "Column &Name:"},
    {dialogTextId(D::IDD, D::IDC_SOURCE), "C&olumn Source:"},
    {dialogTextId(D::IDD, D::IDC_SD_ROW_NAME), "S&D Row Name:"},
    {dialogTextId(D::IDD, D::IDC_STD_DEVIATION), "Std D&eviation"},
    {dialogTextId(D::IDD, D::IDC_AVERAGE_ROW_NAME), "A&verage Row Name:"},
    {dialogTextId(D::IDD, D::IDC_AVERAGE), "Avera&ge"},
    {dialogTextId(D::IDD, D::IDC_SELECT_SAMPLES), "&Select Samples:"},
    {dialogTextId(D::IDD, D::IDC_ENTRIES), "En&tries:"},
    {dialogTextId(D::IDD, D::IDC_ADD), "&Add"},
    {dialogTextId(D::IDD, D::IDC_REMOVE), "&Remove"},
    {dialogTextId(D::IDD, IDOK), "&Close"},
};

// Three sources are tried in turn, each only if the text is still empty: the photometric library's
// strings, the table above, then the strings of the manipulation sheet. A text found in the
// library therefore wins over the one built in here.
QString averageString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricStatistics"),
                                                             kAverageStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = manipString(id);
    return text;
}

QString averageControlText(int control)
{
    return averageString(dialogTextId(D::IDD, control));
}

// Names that differ only in case count as the same, so avg_grp_1 is taken once AVG_GRP_1 exists.
// OnAdd compares its two row names by the same rule.
bool holdsName(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

} // namespace

// Builds the controls and connects them, but reads nothing from the table; OnInitDialog does that.
// recordReference may be empty; otherwise it is called with the source column's name after each
// column the table accepts.
CAverageDlg::CAverageDlg(const CTableLink& table, std::function<void(const QString&)> recordReference,
                         QWidget* parent)
    : CPhotoBaseDialog(IDD, parent), m_table(table), m_recordReference(std::move(recordReference))
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(averageControlText(0));
    const auto nameEdit = [this](int id) {
        auto* edit = new CColumnNameEdit(this);
        edit->setMaxLength(kStatisticsNameLength);
        TevUtil::SetControlId(edit, id);
        // textEdited fires for typing but not for setText, so names filled in by code never count
        // as a change, even without m_bFilling.
        connect(edit, &QLineEdit::textEdited, this, [this] { markChanged(); });
        return edit;
    };
    m_editColumn = nameEdit(IDC_COLUMN_NAME);
    m_editSd = nameEdit(IDC_SD_ROW_NAME);
    m_editAverage = nameEdit(IDC_AVERAGE_ROW_NAME);
    m_listSource = new QListWidget(this);
    TevUtil::SetControlId(m_listSource, IDC_SOURCE);
    m_checkSd = new QCheckBox(averageControlText(IDC_STD_DEVIATION), this);
    TevUtil::SetControlId(m_checkSd, IDC_STD_DEVIATION);
    m_checkAverage = new QCheckBox(averageControlText(IDC_AVERAGE), this);
    TevUtil::SetControlId(m_checkAverage, IDC_AVERAGE);
    m_listSamples = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_listSamples, IDC_SELECT_SAMPLES);
    m_listEntries = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_listEntries, IDC_ENTRIES);
    m_listEntries->SetEntryCount(1);
    m_listEntries->SetColumnCaption(0, manipString(IDS_WL_COLUMNS));
    m_listEntries->LayoutColumns();
    m_listEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    m_btnAdd = new QPushButton(averageControlText(IDC_ADD), this);
    TevUtil::SetControlId(m_btnAdd, IDC_ADD);
    // Qt makes the push buttons of a dialog auto-default. Turning this off on all three keeps
    // Enter in a name edit from pressing one of them.
    m_btnAdd->setAutoDefault(false);
    m_btnRemove = new QPushButton(averageControlText(IDC_REMOVE), this);
    TevUtil::SetControlId(m_btnRemove, IDC_REMOVE);
    m_btnRemove->setAutoDefault(false);
    m_btnClose = new QPushButton(averageControlText(IDOK), this);
    TevUtil::SetControlId(m_btnClose, IDOK);
    m_btnClose->setAutoDefault(false);

    const auto label = [this](int id, QWidget* buddy) {
        auto* l = new QLabel(averageControlText(id), this);
        l->setBuddy(buddy);
        return l;
    };
    // The definition on the left in the order Tab goes through it; the samples beside it; the
    // entries below; the buttons on the right.
    auto* definition = new QGridLayout;
    definition->addWidget(label(IDC_COLUMN_NAME, m_editColumn), 0, 0);
    definition->addWidget(m_editColumn, 0, 1);
    definition->addWidget(label(IDC_SOURCE, m_listSource), 1, 0, Qt::AlignTop);
    definition->addWidget(m_listSource, 1, 1);
    definition->addWidget(m_checkSd, 2, 1);
    definition->addWidget(label(IDC_SD_ROW_NAME, m_editSd), 3, 0);
    definition->addWidget(m_editSd, 3, 1);
    definition->addWidget(m_checkAverage, 4, 1);
    definition->addWidget(label(IDC_AVERAGE_ROW_NAME, m_editAverage), 5, 0);
    definition->addWidget(m_editAverage, 5, 1);
    definition->setColumnStretch(1, 1);
    auto* samples = new QVBoxLayout;
    samples->addWidget(label(IDC_SELECT_SAMPLES, m_listSamples));
    samples->addWidget(m_listSamples, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(definition, 1);
    top->addLayout(samples, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(top, 1);
    left->addWidget(label(IDC_ENTRIES, m_listEntries));
    left->addWidget(m_listEntries, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnRemove);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Keeps the source list about five text lines high, leaving the rest of the column to the
    // other rows.
    m_listSource->setMaximumHeight(m_listSource->fontMetrics().height() * 5);

    // The three name edits are created first, so the creation order would send Tab from the column
    // name straight to the row names. The chain has to be spelled out to follow the layout.
    setTabOrder(m_editColumn, m_listSource);
    setTabOrder(m_listSource, m_checkSd);
    setTabOrder(m_checkSd, m_editSd);
    setTabOrder(m_editSd, m_checkAverage);
    setTabOrder(m_checkAverage, m_editAverage);
    setTabOrder(m_editAverage, m_listSamples);
    setTabOrder(m_listSamples, m_btnAdd);
    setTabOrder(m_btnAdd, m_listEntries);
    setTabOrder(m_listEntries, m_btnClose);

    // Unlike textEdited, these list and check box signals also fire when code changes the
    // controls. Code that fills them must therefore set m_bFilling first, or the dialog would take
    // its own work for user input.
    connect(m_listSource, &QListWidget::currentRowChanged, this, [this] { markChanged(); });
    for (QCheckBox* check : {m_checkSd, m_checkAverage})
        connect(check, &QCheckBox::toggled, this, [this] { onChecks(); });
    connect(m_listSamples, &QListWidget::itemChanged, this, [this] { markChanged(); });
    connect(m_listEntries, &QTreeWidget::itemSelectionChanged, this, [this] { onEntrySelected(); });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { OnOK(); });
    // Installed for the focus event by which eventFilter leaves a shown entry and starts a new
    // definition.
    m_editColumn->installEventFilter(this);
}

CAverageDlg::~CAverageDlg() = default;

// The order matters: the entries are read before they are listed, and reset comes before
// fillSamples because it unchecks every sample and would wipe out the checks taken over from the
// table's selection.
BOOL CAverageDlg::OnInitDialog()
{
    CPhotoBaseDialog::OnInitDialog();
    Platform::Resources::ResourceScope scope(moduleResources());
    readEntries();
    fillSources();
    // The guard is a plain flag, not a counter. fillSources, fillSamples, reset and showEntry each
    // end by setting it to false, so calling one of them inside a guarded stretch would unmute the
    // handlers too early.
    m_bFilling = true;
    m_listEntries->clear();
    for (const auto& entry : m_entries)
        m_listEntries->AddItem(entry->Name, m_listEntries->topLevelItemCount());
    m_bFilling = false;
    reset();
    fillSamples();
    m_btnRemove->hide();
    m_btnRemove->setEnabled(false);
    const struct {
        int control;
        DWORD help;
    } help[] = {{IDC_COLUMN_NAME, 13124},
                {IDC_SOURCE, 13125},
                {IDC_SD_ROW_NAME, 13126},
                {IDC_STD_DEVIATION, 13127},
                {IDC_AVERAGE_ROW_NAME, 13128},
                {IDC_AVERAGE, 13129},
                {IDC_SELECT_SAMPLES, 13130},
                {IDC_ENTRIES, 13131},
                {IDC_ADD, 13132},
                {IDC_REMOVE, 13133},
                {IDOK, 13134}};
    for (const auto& h : help)
        SetDlgItemHelpID(this, h.control, h.help);
    m_editColumn->setFocus(Qt::OtherFocusReason);
    // FALSE tells the dialog framework that the focus has been set here and is not to be moved to
    // the first control.
    return FALSE;
}

// Rebuilds m_entries from the table, so the list shows what the table holds rather than a separate
// record. If the column names cannot be read the list stays empty, and a column whose parameters
// cannot be read is left out while the others still load.
void CAverageDlg::readEntries()
{
    m_entries.clear();
    QStringList columns;
    if (!TevUtil::CVariant::CreateCStringArray(m_table.GetStatisticsColNames(), columns))
        return;
    for (const QString& column : columns) {
        SHORT kind = 0, statistics = 0;
        QString source, sd, average;
        QStringList samples;
        if (m_table.GetStatisticsColParams(column, &kind, &statistics, &source, &sd, &average, &samples) !=
            S_OK)
            continue;
        auto entry = std::make_unique<CStatisIndividualData>();
        entry->Name = column;
        entry->SourceColumn = source;
        entry->SelectionMode = statistics;
        // A row name is kept only if its statistic is switched on, as OnAdd does too. showEntry
        // relies on this: an empty name means that there is no such row to look up.
        if (statistics & ModeSd)
            entry->SdRowName = sd;
        if (statistics & ModeAverage)
            entry->AverageRowName = average;
        entry->Samples = samples;
        m_entries.push_back(std::move(entry));
    }
}

// Offers the columns that statistics can be taken from: the concentration column first, then the
// equation columns. The concentration is left out when the calibration is of the raw data type,
// but is offered when there is no calibration record at all.
void CAverageDlg::fillSources()
{
    m_bFilling = true;
    m_listSource->clear();
    const auto calibration = m_table.GetCalcCurveParams();
    if (!calibration || calibration->m_nCalibrationType != PhotoTbl::CTableCalibrationData::kRawDataType) {
        const QString concentration = m_table.GetConcColName();
        if (!concentration.isEmpty())
            m_listSource->addItem(concentration);
    }
    QStringList equations;
    if (TevUtil::CVariant::CreateCStringArray(m_table.GetEquationColNames(), equations))
        m_listSource->addItems(equations);
    m_bFilling = false;
}

void CAverageDlg::fillSamples()
{
    m_bFilling = true;
    m_listSamples->clear();
    QStringList ids;
    m_table.GetDataSampleIDs(ids);
    const QString idColumn = m_table.GetSampleIDColName();
    for (const QString& id : ids) {
        m_listSamples->addItem(id);
        // The samples selected in the table start out checked. Since this runs under m_bFilling,
        // closing the dialog right away asks no question.
        m_listSamples->SetCheck(m_listSamples->count() - 1, m_table.IsSampleSelected(id, idColumn) ? 1 : 0);
    }
    if (m_listSamples->count() > 0)
        m_listSamples->setCurrentRow(0);
    m_bFilling = false;
}

// Returns the form to an empty new definition with proposed names, both statistics off and no
// sample checked. It runs when the dialog opens, after each attempt to add, and when a shown entry
// is left.
void CAverageDlg::reset()
{
    m_bFilling = true;
    m_strEditing.clear();
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_editColumn), static_cast<QLineEdit*>(m_editSd),
                            static_cast<QLineEdit*>(m_editAverage)})
        edit->clear();
    m_listSource->setCurrentRow(-1);
    m_listSource->clearSelection();
    m_checkSd->setChecked(false);
    m_checkAverage->setChecked(false);
    // Must follow the clearing of the edits: if no free number is found, nothing is written and
    // the names stay empty.
    proposeNames();
    setEditing(true);
    // setEditing(true) has just made both row names writable. They are locked again because both
    // boxes are unchecked; onChecks unlocks each one with its box.
    m_editSd->setReadOnly(true);
    m_editAverage->setReadOnly(true);
    m_btnAdd->setEnabled(true);
    m_btnRemove->hide();
    for (int i = 0; i < m_listSamples->count(); ++i)
        m_listSamples->SetCheck(i, 0);
    // Done while m_bFilling is still set, because the selection signal would otherwise run
    // onEntrySelected in the middle of the reset.
    m_listEntries->clearSelection();
    m_bFilling = false;
    // Cleared last, so that a fresh form with its proposed names counts as unchanged.
    m_bChanged = false;
}

// Finds the lowest number from 1 to 9999 at which all three names are free, so that a column and
// its rows share it. If STATS_1 is already a column and SD_GRP_2 a sample, the proposal is
// STATS_3, AVG_GRP_3 and SD_GRP_3.
void CAverageDlg::proposeNames()
{
    const QString stats = averageString(IDS_STATS_PREFIX);
    const QString average = averageString(IDS_AVERAGE_ROW_PREFIX);
    const QString sd = averageString(IDS_SD_ROW_PREFIX);
    for (uint n = 1; n <= 9999; ++n) {
        const QString column = QStringLiteral("%1_%2").arg(stats).arg(n);
        const QString averageRow = average + QString::number(n);
        const QString sdRow = sd + QString::number(n);
        if (isColumn(column) || isSampleId(averageRow) || isSampleId(sdRow))
            continue;
        m_editColumn->setText(column);
        m_editAverage->setText(averageRow);
        m_editSd->setText(sdRow);
        return;
    }
}

// An unreadable column list counts as a hit. A name is thus treated as taken unless it is known to
// be free: proposeNames then proposes nothing and checkColumnName refuses.
bool CAverageDlg::isColumn(const QString& name)
{
    QStringList columns;
    return !TevUtil::CVariant::CreateCStringArray(m_table.GetAllColNames(FALSE), columns) ||
           holdsName(columns, name);
}

// Statistics rows share their names with the samples, so a row name is checked against the sample
// ids. As in isColumn, a list that cannot be read makes the name count as taken.
bool CAverageDlg::isSampleId(const QString& name)
{
    QStringList ids;
    return !m_table.GetSampleIDs(ids) || holdsName(ids, name);
}

// The two statistics are separate bits, so both boxes together give ModeBoth and neither gives
// ModeNone. The same value goes into the entry and to the table.
int CAverageDlg::mode() const
{
    return (m_checkSd->isChecked() ? ModeSd : 0) | (m_checkAverage->isChecked() ? ModeAverage : 0);
}

void CAverageDlg::markChanged()
{
    if (!m_bFilling)
        m_bChanged = true;
}

// Each row name can be edited only while its box is checked. Under m_bFilling nothing happens
// here, so reset and showEntry have to set the read-only states themselves.
void CAverageDlg::onChecks()
{
    if (m_bFilling)
        return;
    m_editSd->setReadOnly(!m_checkSd->isChecked());
    m_editAverage->setReadOnly(!m_checkAverage->isChecked());
    m_bChanged = true;
}

void CAverageDlg::setEditing(bool enabled)
{
    m_editSd->setReadOnly(!enabled);
    m_editAverage->setReadOnly(!enabled);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_checkSd, m_checkAverage, m_listSamples, m_listSource})
        control->setEnabled(enabled);
}

QStringList CAverageDlg::checkedSamples() const
{
    QStringList ids;
    for (int i = 0; i < m_listSamples->count(); ++i)
        if (m_listSamples->GetCheck(i) == 1)
            ids << m_listSamples->item(i)->text();
    return ids;
}

// Always returns FALSE, so that a check can report and fail in one statement. Without a focus
// widget the focus is left alone.
BOOL CAverageDlg::refuse(UINT id, QWidget* focus)
{
    TevUtil::Message message;
    message.text = averageString(id);
    message.id = id;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = this;
    TevUtil::messageService().show(message);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return FALSE;
}

// Goes from the plainest reason to the most specific: empty, already in use, then the table's own
// naming rules. Each failure shows one message and ends the check.
BOOL CAverageDlg::checkColumnName(const QString& name)
{
    if (name.isEmpty())
        return refuse(IDS_WL_ENTER_NAME);
    if (isColumn(name))
        return refuse(IDS_COLUMN_NAME_USED);
    const SCODE code = m_table.ValidateColumnName(name);
    if (code != S_OK) {
        // The general message is set beforehand as the fallback for the lookup by error code.
        int id = IDS_COLUMN_NAME_INVALID;
        GetColumnNameErrorMessage(code, id);
        return refuse(UINT(id));
    }
    return TRUE;
}

// Every check comes before the first table call, and each failure returns with the input intact,
// so the user can correct it and press Add again.
void CAverageDlg::OnAdd()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const QString column = m_editColumn->text();
    if (!checkColumnName(column))
        return;
    const QStringList samples = checkedSamples();
    if (samples.isEmpty()) {
        refuse(IDS_NO_SAMPLES);
        return;
    }
    const QString source = m_listSource->currentRow() >= 0 ? m_listSource->currentItem()->text() : QString();
    if (source.isEmpty()) {
        refuse(IDS_NO_SOURCE);
        return;
    }
    const int statistics = mode();
    if (statistics == ModeNone) {
        refuse(IDS_NO_STATISTIC);
        return;
    }
    // Both edits hold proposed names even when their boxes are unchecked, so a name is checked and
    // stored only if its statistic is chosen.
    const QString sd = m_editSd->text();
    const QString average = m_editAverage->text();
    if (statistics & ModeSd) {
        if (sd.isEmpty()) {
            refuse(IDS_NO_SD_ROW_NAME);
            return;
        }
        if (isSampleId(sd)) {
            refuse(IDS_SD_ROW_NAME_USED);
            return;
        }
    }
    if (statistics & ModeAverage) {
        if (average.isEmpty()) {
            refuse(IDS_NO_AVERAGE_ROW_NAME, m_editAverage);
            return;
        }
        if (isSampleId(average)) {
            refuse(IDS_AVERAGE_ROW_NAME_USED, m_editAverage);
            return;
        }
    }
    // Neither name is a sample id yet, so the checks above cannot notice that the two are equal.
    // With only one statistic chosen there is nothing to compare.
    if (statistics == ModeBoth && sd.compare(average, Qt::CaseInsensitive) == 0) {
        refuse(IDS_SAME_ROW_NAMES);
        return;
    }

    auto entry = std::make_unique<CStatisIndividualData>();
    entry->Name = column;
    entry->SourceColumn = source;
    entry->SdRowName = statistics & ModeSd ? sd : QString();
    entry->AverageRowName = statistics & ModeAverage ? average : QString();
    entry->SelectionMode = statistics;
    entry->Samples = samples;
    entry->SetState(1);
    Platform::Com::Variant ids;
    if (!samples.isEmpty())
        TevUtil::CVariant::CreateSafeArrayVariant(ids, samples);
    // The table may refuse the column: it then stays out of the list.
    if (m_table.AddStatisticsColumn(column, TRUE, QString()) == S_OK &&
        m_table.AddStatisticsColParams(column, kStatisticsKind, SHORT(statistics), source, entry->SdRowName,
                                       entry->AverageRowName, ids) == S_OK) {
        m_bFilling = true;
        m_listEntries->AddItem(column, m_listEntries->topLevelItemCount());
        m_bFilling = false;
        // The list and m_entries must gain the entry together, because onEntrySelected finds the
        // definition by the name shown in the list.
        m_entries.push_back(std::move(entry));
        if (m_recordReference)
            m_recordReference(source);
    }
    reset();
    m_editColumn->setFocus(Qt::OtherFocusReason);
}

// Shows the selected entry, or goes back to a new definition when the selection is gone.
void CAverageDlg::onEntrySelected()
{
    if (m_bFilling)
        return;
    const QList<QTreeWidgetItem*> selected = m_listEntries->selectedItems();
    const QString name = selected.isEmpty() ? QString() : selected.first()->text(0);
    const CStatisIndividualData* shown = name.isEmpty() ? nullptr : FindEntry(m_entries, name);
    if (shown) {
        showEntry(*shown);
        return;
    }
    // Resets only if an entry was being shown. Without this test, a selection signal without a
    // selected entry would discard a new definition that is half typed.
    if (!m_strEditing.isEmpty())
        reset();
}

// Fills the form from an existing entry and locks everything but the column name. That edit stays
// usable because moving the focus into it is the way back to a new definition.
void CAverageDlg::showEntry(const CStatisIndividualData& entry)
{
    m_bFilling = true;
    m_strEditing = entry.Name;
    m_editColumn->setText(entry.Name);
    const QList<QListWidgetItem*> source = m_listSource->findItems(entry.SourceColumn, Qt::MatchExactly);
    // A source that is no longer offered leaves the list without a current row. Samples stored in
    // the entry but missing from the list are likewise not shown.
    m_listSource->setCurrentItem(source.isEmpty() ? nullptr : source.first());
    m_editSd->setText(entry.SdRowName);
    m_editAverage->setText(entry.AverageRowName);
    m_checkSd->setChecked(entry.SelectionMode & ModeSd);
    m_checkAverage->setChecked(entry.SelectionMode & ModeAverage);
    for (int i = 0; i < m_listSamples->count(); ++i)
        m_listSamples->SetCheck(i, entry.Samples.contains(m_listSamples->item(i)->text()) ? 1 : 0);
    setEditing(false);
    // Rows the table has computed already are not defined again.
    double value = 0;
    // One numeric cell is enough: if row AVG_GRP_1 has a number in column STATS_1, the entry
    // counts as computed. Row names left empty are skipped.
    const bool computed =
        (!entry.SdRowName.isEmpty() && m_table.GetNumericCell(entry.SdRowName, entry.Name, value)) ||
        (!entry.AverageRowName.isEmpty() && m_table.GetNumericCell(entry.AverageRowName, entry.Name, value));
    m_btnAdd->setEnabled(!computed);
    m_listSamples->setEnabled(false);
    m_bFilling = false;
}

// Entering the column name drops the list selection, whose signal runs onEntrySelected and,
// through it, reset. The event is then passed on, so the edit still receives its focus as usual.
bool CAverageDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editColumn && event->type() == QEvent::FocusIn &&
        !m_listEntries->selectedItems().isEmpty())
        m_listEntries->clearSelection();
    return CPhotoBaseDialog::eventFilter(watched, event);
}

// Asks only if the user has changed something since the last reset, that is, input that was never
// added. Any answer but yes keeps the dialog open with that input. Columns already added went to
// the table in OnAdd, so nothing is written here.
void CAverageDlg::OnOK()
{
    if (m_bChanged) {
        Platform::Resources::ResourceScope scope(moduleResources());
        TevUtil::Message question;
        question.text = averageString(IDS_MANIP_NOT_ADDED);
        question.id = IDS_MANIP_NOT_ADDED;
        question.style = MB_YESNO | MB_ICONQUESTION;
        question.parent = this;
        if (TevUtil::messageService().show(question) != IDYES)
            return;
    }
    CPhotoBaseDialog::OnOK();
}

} // namespace Photometric
