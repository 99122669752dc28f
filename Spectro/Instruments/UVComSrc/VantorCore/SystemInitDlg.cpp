/*
 * Starts the instrument's initialisation over the link and follows it on a timer until the device
 * is no longer busy. A poll asks for the busy state and then reads the status record, which
 * parseInitStatus turns into rows for the list and lines for the history. Once the device is idle
 * the results go to the history, the settings are sent and the wavelength is parked. The dialog's
 * steps share m_running and m_lastResult, which decide whether the button aborts a run or closes
 * the dialog, and with it the link after a failure. The configuration page starts such a run
 * through the driver and keeps the quick choice in the registry.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/SystemInitDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace UVCom {

using namespace VantorIds;

namespace {

// Holds the raw result code next to the displayed text, so the delegate picks its colour from the
// code and not from a translated string.
constexpr int ResultRole = Qt::UserRole;
// Goes into the timer's object name ("timer7") and nowhere else; QTimer assigns its own id.
constexpr int PollTimerId = 7;
constexpr int ParkingWavelength = 55000; // 550.00 nm
constexpr UINT IDC_RESULT_LIST = 5343, IDC_SYSTEM_INIT_LABEL = 5299, IDC_PERFORM_INIT = 5300,
               IDC_QUICK = 5301;

// The third character of code is the terminator, which lets parseInitStatus compare with strcmp.
struct ItemName {
    char code[3];
    UINT id;
};
constexpr ItemName ItemNames[] = {
    {"FG", IDS_INIT_FPGA_CHECK}, {"DS", IDS_INIT_DSP_CHECK}, {"RO", IDS_INIT_ROM_CHECK}, {"BS", IDS_INIT_BASELINE_CHECK}, {"S1", IDS_INIT_SLIT_MOTOR_1}, {"S2", IDS_INIT_SLIT_MOTOR_2},
    {"FT", IDS_INIT_FILTER_MOTOR}, {"LT", IDS_INIT_LIGHT_MOTOR}, {"D1", IDS_INIT_DETECTOR_MOTOR_1}, {"D2", IDS_INIT_DETECTOR_MOTOR_2}, {"MS", IDS_INIT_SHUTTER_MOTOR}, {"SC", IDS_INIT_SECTOR_MOTOR},
    {"SP", IDS_INIT_MONOCHROMATOR_1}, {"SM", IDS_INIT_MONOCHROMATOR_2}, {"WP", IDS_INIT_WI_MAXIMUM_SEARCH}, {"WE", IDS_INIT_WI_ENERGY_CHECK}, {"DP", IDS_INIT_D2_MAXIMUM_SEARCH}, {"DE", IDS_INIT_D2_ENERGY_CHECK},
    {"G1", IDS_INIT_ORIGIN_G1}, {"G2", IDS_INIT_ORIGIN_G2}, {"G3", IDS_INIT_ORIGIN_G3}, {"G4", IDS_INIT_ORIGIN_G4},
};

// The result column: the text centred in the result's colour on the list's background.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole cell itself without the base class, so a selected row shows no highlight in
    // this column. Missing ResultRole data would read as 0, which is InitPassed, so a new row must
    // have the role set, as refreshList does.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QColor normal = opt.palette.color(QPalette::Text);
        const QColor color = CInitResultList::resultColor(index.data(ResultRole).toUInt(), normal);
        // Save and restore keep this cell's pen and font from carrying over to the cells painted
        // after it with the same painter.
        painter->save();
        painter->fillRect(opt.rect, opt.palette.color(QPalette::Base));
        painter->setPen(color);
        painter->setFont(opt.font);
        painter->drawText(opt.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

// Item k starts at byte 1 + 4k. The bytes 2, 'F', 'G', 00, 00, 'S', '1', FF, E0 give two items:
// the FPGA check with 0x0000 (passed) and slit motor 1 with 0xFFE0 (failed). A count of 0 gives an
// empty vector.
std::vector<InitStatusItem> parseInitStatus(const InitStatusBuffer& buffer)
{
    std::vector<InitStatusItem> items;
    // 255 items at most fit the record: 1 + 4 x 255 bytes.
    const int count = buffer[0];
    for (int k = 0; k < count; ++k) {
        const unsigned char* p = buffer.data() + 1 + 4 * k;
        const char code[3] = {char(p[0]), char(p[1]), 0};
        // The two characters stand as the text until a table entry replaces them, so an item with
        // an unknown code still gets a row.
        QString text = QStringLiteral("%1%2").arg(QChar::fromLatin1(code[0])).arg(QChar::fromLatin1(code[1]));
        for (const ItemName& n : ItemNames)
            if (std::strcmp(n.code, code) == 0)
                text = vantorString(n.id);
        // The high byte comes first: FF, E1 becomes 0xFF00 | 0xE1 = 0xFFE1, InitRunning.
        items.push_back({text, unsigned(p[2]) << 8 | p[3]});
    }
    return items;
}

QString initResultText(unsigned result)
{
    switch (result) {
    case InitPassed: return vantorString(IDS_HISTORY_PASSED);
    case InitFailed: return vantorString(IDS_HISTORY_FAILED);
    case InitRunning: return vantorString(IDS_INITIALIZING);
    case InitNotDone: return vantorString(IDS_NOT_INITIALIZED);
    default: return {};
    }
}

// ---- CInitResultList --------------------------------------------------------------------------

CInitResultList::CInitResultList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Column 0 keeps the standard drawing. The view does not take ownership of a delegate, so the
    // list is made its parent to have it deleted with the list.
    setItemDelegateForColumn(1, new ResultDelegate(this));
}

// InitNotDone and unknown codes take the fallback, which the delegate sets to the palette's normal
// text colour.
QColor CInitResultList::resultColor(unsigned result, const QColor& fallback)
{
    switch (result) {
    case InitPassed: return QColor(0, 0, 255);
    case InitFailed: return QColor(255, 0, 0);
    case InitRunning: return QColor(128, 128, 128);
    default: return fallback;
    }
}

// ---- CSystemInitDlg ---------------------------------------------------------------------------

CSystemInitDlg::CSystemInitDlg(CVantorControl& driver, bool quick, QWidget* parent)
    : CCSHelpDialog(5200, parent), m_driver(driver), m_quick(quick), m_list(new CInitResultList(this)),
      m_button(new QPushButton(vantorString(IDS_BUTTON_OK), this)), m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("System Initialization"));
    TevUtil::SetControlId(m_list, IDC_RESULT_LIST);
    TevUtil::SetControlId(m_button, IDOK);
    m_button->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    layout->addLayout(buttons);
    connect(m_button, &QPushButton::clicked, this, [this] { OnOK(); });
    // The timer is connected here but starts in OnInitDialog, after the instrument has accepted
    // the initialisation.
    connect(m_timer, &QTimer::timeout, this, &CSystemInitDlg::onTimer);
    m_timer->setObjectName(QStringLiteral("timer%1").arg(PollTimerId));
    resize(440, 360);
}

// Starts the run, fills the list once, then starts the timer. A failure in any of these ends the
// dialog with -1 and leaves the reason in m_lastResult; the button turns into Cancel only after
// all three have succeeded.
BOOL CSystemInitDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({vantorString(IDS_ITEM), vantorString(IDS_RESULT)});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_list->setColumnWidth(0, 300);
    m_list->setColumnWidth(1, 100);

    m_lastResult = toHResult(m_driver.device().StartInitialization(m_quick ? TRUE : FALSE));
    if (FAILED(m_lastResult)) {
        EndDialog(-1);
        return FALSE;
    }
    m_running = true;
    // This first read fills the list at once instead of after the first poll interval.
    if (!refreshList()) {
        m_running = false;
        EndDialog(-1);
        return FALSE;
    }
    m_timer->start(m_pollMs);
    // A QTimer that could not start stays inactive. Without this check the dialog would wait for
    // polls that never come and would not reach finish().
    if (!m_timer->isActive()) {
        m_lastResult = INSTR_E_TIMER;
        m_running = false;
        EndDialog(-1);
        return FALSE;
    }
    m_button->setText(vantorString(IDS_BUTTON_CANCEL));
    m_button->setFocus();
    return TRUE;
}

// A failed read leaves m_status and the rows as they were, so the last good record stays available
// to the list and to reportToHistory.
bool CSystemInitDlg::refreshList()
{
    // Zero-filled, so bytes the answer does not cover compare equal from one poll to the next and
    // cause no needless rebuild.
    InitStatusBuffer fresh{};
    const auto answer = m_driver.device().GetInitializationStatus(int(fresh.size()));
    m_lastResult = toHResult(answer);
    if (answer.hasValue())
        std::copy(answer->begin(), answer->end(), fresh.begin());
    if (FAILED(m_lastResult))
        return false;
    // A rebuild clears the rows and the user's selection with them, hence the comparison.
    // m_haveStatus is needed because m_status starts as all zeros, and a first record of zeros
    // would otherwise pass for unchanged.
    if (m_haveStatus && fresh == m_status)
        return true; // nothing changed: the list stays as it is
    m_status = fresh;
    m_haveStatus = true;
    ++m_rebuilds;
    m_list->clear();
    for (const InitStatusItem& item : parseInitStatus(m_status)) {
        auto* row = new QTreeWidgetItem(m_list, {item.text, initResultText(item.result)});
        row->setData(1, ResultRole, item.result);
        row->setTextAlignment(1, Qt::AlignCenter);
    }
    return true;
}

// While the device is busy the timer keeps running; a failed busy query or the end of the run
// stops it. The guard on m_running makes a call outside a run do nothing.
void CSystemInitDlg::onTimer()
{
    if (!m_running)
        return;
    BOOL busy = FALSE;
    if (const HRESULT hr = toHResult(m_driver.device().PollBusy(), &busy); FAILED(hr)) {
        // The list keeps what it showed; the link is closed when the user presses OK.
        m_timer->stop();
        // With m_running false and a failure in m_lastResult, the next OnOK takes its closing
        // branch and asks no abort question.
        m_running = false;
        m_lastResult = hr;
        m_button->setText(vantorString(IDS_BUTTON_OK));
        return;
    }
    if (busy) {
        // The outcome is ignored here: after a failed read the old rows stay and the next poll
        // tries again.
        refreshList();
        return;
    }
    // The timer stops first so that no further poll falls due while finish() works. The extra read
    // picks up results that changed after the last busy poll; if it fails, the history gets the
    // last good record.
    m_timer->stop();
    refreshList();
    finish();
}

// Every result other than InitPassed is entered as failed. An item left at 0xFFEC therefore reads
// "not initialised" in the list but failed in the history.
void CSystemInitDlg::reportToHistory()
{
    QStringList lines{vantorString(IDS_HISTORY_INITIALIZED)};
    for (const InitStatusItem& item : parseInitStatus(m_status))
        lines << item.text + QStringLiteral(" - ") + vantorString(item.result == InitPassed ? IDS_HISTORY_PASSED : IDS_HISTORY_FAILED);
    m_driver.addHistory(lines);
}

// m_running stays true until the settings and the move are done, so the dialog counts as running
// during this work as well.
void CSystemInitDlg::finish()
{
    m_button->setEnabled(false);
    if (m_driver.hasHistorySink())
        reportToHistory();
    int wi = 0, d2 = 0;
    // The history gets both lamp times or neither. A failed lamp query does not touch
    // m_lastResult, so it does not cause the link to be closed later.
    if (SUCCEEDED(toHResult(m_driver.device().GetLampUsedTime(1), &wi)) &&
        SUCCEEDED(toHResult(m_driver.device().GetLampUsedTime(0), &d2)) && m_driver.hasHistorySink())
        m_driver.addHistory({TevUtil::FormatTextOf(vantorString(IDS_HISTORY_WI_LAMP_TIME), wi),
                             TevUtil::FormatTextOf(vantorString(IDS_HISTORY_D2_LAMP_TIME), d2)});

    // Paints immediately instead of waiting for the event loop, before the exchanges below hold up
    // the window.
    repaint();
    const TevUtil::CWaitCursor wait;
    m_lastResult = m_driver.sendSettings(); // the dialog is the driver's window: not through its slots
    // The move is tried only after the settings were accepted, so m_lastResult carries the first
    // failure of the two steps.
    if (SUCCEEDED(m_lastResult))
        m_lastResult = toHResult(m_driver.device().GoToWavelength(ParkingWavelength));
    m_running = false;
    m_button->setText(vantorString(IDS_BUTTON_OK));
    m_button->setEnabled(true);
    m_button->setFocus();
}

// Serves the button in both its roles: after a run it closes the dialog, during one it offers to
// abort. Answering anything but Yes leaves the run and its timer going.
void CSystemInitDlg::OnOK()
{
    if (!m_running) {
        // Compares with S_OK and not with FAILED, so a success code other than S_OK closes the
        // link too.
        if (m_lastResult != S_OK)
            m_driver.device().Close();
        EndDialog(IDOK);
        return;
    }
    if (TevUtil::AfxMessageBox(vantorString(IDS_ABORT_INITIALIZATION_ASK), MB_ICONWARNING | MB_YESNO, this) != IDYES)
        return;
    m_button->setEnabled(false);
    {
        const TevUtil::CWaitCursor wait;
        m_timer->stop();
        // The rows are refreshed only if the stop succeeded, while the link is closed in either
        // case.
        if (SUCCEEDED(toHResult(m_driver.device().Stop())))
            refreshList();
        m_driver.device().Close();
        m_running = false;
        // Must come after refreshList, which writes m_lastResult. An abort thus ends with S_OK and
        // IDOK, just like a completed run, but with the link closed.
        m_lastResult = S_OK;
    }
    EndDialog(IDOK);
}

void CSystemInitDlg::OnCancel()
{
    // Escape and the window's close box act as the button does.
    OnOK();
}

// ---- CInitializePpg ---------------------------------------------------------------------------

CInitializePpg::CInitializePpg(CVantorControl& driver, bool quick)
    : CCSHelpPPG(5225), m_driver(driver), m_quick(quick), m_perform(new QPushButton(QStringLiteral("&Perform"), this)),
      m_quickBox(new QCheckBox(QStringLiteral("&Quick Initialization"), this))
{
    setWindowTitle(QStringLiteral("Initialize"));
    auto* label = new QLabel(QStringLiteral("System Initialization :"), this);
    TevUtil::SetControlId(label, IDC_SYSTEM_INIT_LABEL);
    TevUtil::SetControlId(m_perform, IDC_PERFORM_INIT);
    TevUtil::SetControlId(m_quickBox, IDC_QUICK);
    SetDlgItemHelpIDs(this, IDC_SYSTEM_INIT_LABEL, IDC_PERFORM_INIT, 17732);
    SetDlgItemHelpID(this, IDC_QUICK, 17733);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The following initialize options are available:"), this));
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(label);
    row->addWidget(m_perform);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(m_quickBox);
    layout->addStretch();
    connect(m_perform, &QPushButton::clicked, this, &CInitializePpg::OnPerform);
}

BOOL CInitializePpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    auto* sheet = qobject_cast<CConfigPps*>(this->sheet());
    // The cast gives null when the page sits in any other kind of sheet; the button is then
    // disabled just as for a closed link.
    if (!sheet || !sheet->linkOpen())
        m_perform->setEnabled(false);
    return TRUE;
}

void CInitializePpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        m_quick = m_quickBox->isChecked();
    else
        m_quickBox->setChecked(m_quick);
}

// Reads the check box directly, because m_quick follows it only at a saving data exchange. A fresh
// tick therefore counts for this run even before the sheet is confirmed.
void CInitializePpg::OnPerform()
{
    const bool quick = m_quickBox->isChecked();
    m_driver.switchStartSwitchLampOff();
    // Nothing in this class enables the button again after a result other than S_OK.
    if (m_driver.runInitialization(this, quick) != S_OK)
        m_perform->setEnabled(false);
}

// Writes the registry only when the choice differs from what is stored. A missing key or value
// counts as 0, so an unticked box on a fresh machine creates no key.
void CInitializePpg::OnOK()
{
    CCSHelpPPG::OnOK();
    auto* sheet = qobject_cast<CConfigPps*>(this->sheet());
    if (!sheet)
        return;
    Platform::Registry::Key key;
    const Platform::Registry::Key root = Platform::Registry::Key::localMachine();
    DWORD stored = 0;
    // Any non-zero value is reduced to 1, so that a stored 5 equals a ticked box and is not
    // rewritten.
    if (root.open(sheet->instrumentKey(), key) == ERROR_SUCCESS)
        stored = key.dwordValue(QStringLiteral("Quick Initialization"), 0) != 0 ? 1 : 0;
    const DWORD wanted = m_quick ? 1 : 0;
    if (stored == wanted)
        return;
    if (root.create(sheet->instrumentKey(), key) == ERROR_SUCCESS)
        key.setDWord(QStringLiteral("Quick Initialization"), wanted);
}

} // namespace UVCom
