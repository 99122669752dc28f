/*
 * Follows an instrument through its power-up checks and a fine baseline, showing the progress of
 * each in a dialog. For the checks, initSteps picks a step table by system type, InitializationRun
 * compares the instrument's reports with that table, one poll per tick, and CInitializationDlg
 * runs the timer and copies the statuses into its StatusSymbol widgets. The run's statuses,
 * symbols and steps share one index. start must succeed before tick is called, and the dialog
 * stops its timer at the first outcome other than Running. CInitProgressDlg is separate: it polls
 * the driver until the driver is idle or fails.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include "Common/TevUI/SysColors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>


namespace UVCom {

namespace {

// Milliseconds in a second, so the tables below can give their time limits in seconds: 30 * S is
// 30000 ms.
constexpr int S = 1000;
constexpr ULONGLONG ClockJumpMs = 10000;
constexpr int ReportBytes = 32;

// Rows: L1..L9 are 0..8, R1..R9 are 9..17.
constexpr int L(int n) { return n - 1; }
// The right column continues the count after the nine left rows: R(1) is 9 and R(9) is 17.
constexpr int R(int n) { return 8 + n; }

// The RX-210 and RX-220 tables differ only in the time allowed for the second origin search, which
// the caller passes in seconds. As in the other tables, the order of the rows is the order in
// which reports are expected. The '@' step has row -1 and no name: it gets no symbol, and its
// report supplies the version text for the title.
std::vector<InitStep> rx2Table(int originTwoSeconds)
{
    return {{'A', L(2), "LSI initialization", 30 * S},
            {'@', -1, nullptr, 30 * S},
            {'B', L(3), "ROM check", 30 * S},
            {'C', L(4), "RAM check", 30 * S},
            {'D', L(5), "Filter motor initialization", 30 * S},
            {'E', L(6), "Light motor initialization", 30 * S},
            {'F', L(7), "Scan motor initialization", 30 * S},
            {'G', L(8), "WI lamp energy check", 100 * S},
            {'H', R(2), "Wavelength origin 1 search", 200 * S},
            {'I', R(3), "D2 lamp energy check", 300 * S},
            {'J', R(4), "Wavelength origin 2 search", originTwoSeconds * S},
            {'K', R(5), "Stand by", 40 * S}};
}

// The code letter is what a report must carry to pass the step, so a row moved or left out puts
// the later reports out of step with the table.
const std::vector<InitStep> rx410 = {
    {'A', L(2), "LSI initialization", 30 * S},
    {'@', -1, nullptr, 30 * S},
    {'B', L(3), "ROM check", 30 * S},
    {'C', L(4), "RAM check", 30 * S},
    {'D', L(5), "Filter motor initialization", 50 * S},
    {'E', L(6), "Slit motor initialization", 30 * S},
    {'F', L(7), "Light motor initialization", 40 * S},
    {'G', L(8), "Scan motor initialization", 30 * S},
    {'H', R(2), "WI lamp energy check", 30 * S},
    {'I', R(3), "WI maximum position search", 50 * S},
    {'J', R(4), "D2 lamp energy check", 40 * S},
    {'K', R(5), "D2 maximum position search", 60 * S},
    {'L', R(6), "Wavelength origin  search", 300 * S},
    {'M', R(7), "Stand by", 90 * S},
};

const std::vector<InitStep> rx420 = {
    {'A', L(2), "LSI initialization", 30 * S},
    {'@', -1, nullptr, 30 * S},
    {'B', L(3), "ROM check", 30 * S},
    {'C', L(4), "RAM check", 30 * S},
    {'D', L(5), "Filter motor initialization", 30 * S},
    {'E', L(6), "Slit motor initialization", 30 * S},
    {'F', L(7), "Light motor initialization", 30 * S},
    {'G', L(8), "Scan motor initialization", 40 * S},
    {'H', R(2), "WI maximum position search", 300 * S},
    {'I', R(3), "Wavelength origin 1 search", 250 * S},
    {'J', R(4), "WI lamp energy check", 30 * S},
    {'K', R(5), "D2 maximum position search", 350 * S},
    {'L', R(6), "D2 lamp energy check", 30 * S},
    {'M', R(7), "Wavelength origin 2 search", 300 * S},
    {'N', R(8), "Stand by", 40 * S},
};

// This table begins at L(1) and R(1), not in the second row as the tables above do; grid rows
// without a step stay empty.
const std::vector<InitStep> rx430 = {
    {'A', L(1), "LSI initialization", 30 * S},
    {'@', -1, nullptr, 30 * S},
    {'B', L(2), "ROM check", 30 * S},
    {'C', L(3), "RAM check", 30 * S},
    {'D', L(4), "Filter motor initialization", 30 * S},
    {'E', L(5), "Slit motor initialization", 30 * S},
    {'F', L(6), "Light motor initialization", 30 * S},
    {'G', L(7), "Scan motor #2 initialization", 50 * S},
    {'H', L(8), "Scan motor #1 initialization", 30 * S},
    {'I', R(1), "WI maximum position search", 300 * S},
    {'J', R(2), "Wavelength origin 1 search", 250 * S},
    {'K', R(3), "WI lamp energy check", 30 * S},
    {'L', R(4), "D2 maximum position search", 350 * S},
    {'M', R(5), "D2 lamp energy check", 30 * S},
    {'N', R(6), "Wavelength origin 2 search", 300 * S},
    {'O', R(7), "Stand by", 40 * S},
};

// The longest table: 19 steps, of which 18 have a symbol and fill both columns. It still fits the
// limit of 20 in InitializationRun::result.
const std::vector<InitStep> rx610 = {
    {'A', L(1), "LSI initialization", 30 * S},
    {'@', -1, nullptr, 30 * S},
    {'B', L(2), "ROM check", 40 * S},
    {'C', L(3), "RAM check", 30 * S},
    {'D', L(4), "Filter motor initialization", 30 * S},
    {'E', L(5), "Slit motor initialization", 30 * S},
    {'F', L(6), "Monochrometer #2 initialization", 30 * S},
    {'G', L(7), "Monochrometer #1 initialization", 30 * S},
    {'H', L(8), "Light motor initialization", 60 * S},
    {'I', L(9), "Detector motor Initialization", 30 * S},
    {'J', R(1), "Scan motor initialization", 50 * S},
    {'K', R(2), "WI lamp energy check", 30 * S},
    {'L', R(3), "WI maximum position search", 50 * S},
    {'M', R(4), "D2 lamp energy check", 50 * S},
    {'N', R(5), "D2 maximum position search", 70 * S},
    {'O', R(6), "G1 offset", 250 * S},
    {'P', R(7), "G3 offset", 150 * S},
    {'Q', R(8), "G2 offset", 150 * S},
    {'R', R(9), "Stand by", 90 * S},
};

} // namespace

// The tables last as long as the program, so the returned reference stays valid. An unknown type
// gives an empty table and the name id 0, and InitializationRun::start then refuses to run.
// modelNameId may be null when only the steps are wanted.
const std::vector<InitStep>& initSteps(int systemType, int* modelNameId)
{
    static const std::vector<InitStep> rx210 = rx2Table(150), rx220 = rx2Table(300), none;
    // By system type: the table and the model-name string that heads the title.
    const std::vector<InitStep>* table = &none;
    int model = 0;
    switch (systemType) {
    case 0: table = &rx610; model = IDS_NAME_RX610; break;
    case 1: table = &rx410; model = IDS_NAME_RX410; break;
    case 2: table = &rx210; model = IDS_NAME_RX210; break;
    case 3: table = &rx420; model = IDS_NAME_RX420; break;
    case 4: table = &rx430; model = IDS_NAME_RX430; break;
    case 6: table = &rx220; model = IDS_NAME_RX220; break;
    // Type 9 runs the same steps and limits as type 6 and differs only in the name shown.
    case 9: table = &rx220; model = IDS_NAME_RX230; break;
    default: break;
    }
    if (modelNameId)
        *modelNameId = model;
    return *table;
}

// initSteps fills m_modelNameId while m_steps is being initialised. That member must therefore be
// declared ahead of m_steps; a default initialiser running later would overwrite the id.
InitializationRun::InitializationRun(int systemType, UVSystemHandle link, const Platform::Timer::Clock& clock)
    : m_link(link), m_clock(clock), m_steps(initSteps(systemType, &m_modelNameId))
{
    m_status.assign(m_steps.size(), Unused);
    // A step without a row stays Unused until its report comes in, as there is no symbol to show
    // it as pending.
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].row >= 0)
            m_status[i] = Pending;
    m_title = driverString(m_modelNameId);
}

// An empty table is refused before the instrument is addressed. On false after a link failure, the
// reason is in GetLastUVSystemError, which the dialog reads.
bool InitializationRun::start()
{
    if (m_steps.empty() || !InitializeUVSystem(m_link))
        return false;
    m_current = 0;
    // Both marks begin at the same moment, so the first tick measures its gap and the first step
    // its limit from the start of the run.
    m_stepStart = m_previousTick = m_clock.milliseconds();
    return true;
}

// Handles at most one report per call and moves on by at most one step. A failed check does not
// end the run: the step is marked Failed and the next one begins. Only a read error, a step over
// its time or the end of the table gives an outcome other than Running.
InitializationRun::Outcome InitializationRun::tick()
{
    if (m_current >= m_steps.size())
        return Finished;
    // One byte more than is asked for, all zeroed, so the text is terminated even when the report
    // fills all 32 bytes.
    char report[ReportBytes + 1] = {};
    const int got = GetUVSystemInitStatus(m_link, report, ReportBytes);
    if (got < 0)
        return ReadError;
    const ULONGLONG now = m_clock.milliseconds();
    const bool jumped = now - m_previousTick >= ClockJumpMs;
    m_previousTick = now;
    if (jumped)
        return Running;
    const InitStep& step = m_steps[m_current];
    // The limit counts from the moment the step became current, not from the start of the run: a
    // 30 s step begun at 10000 ms times out at the first tick from 40000 ms on. The check precedes
    // the look at the report, so a report read on that tick no longer counts.
    if (now - m_stepStart >= ULONGLONG(step.timeoutMs)) {
        m_status[m_current] = Failed;
        return TimedOut;
    }
    // Nothing has been reported yet, so the step stays current and its time goes on running.
    if (got == 0 || report[0] == '\0')
        return Running;
    const size_t length = strnlen(report, ReportBytes);
    // The version step passes with whatever it reports. The version starts at the third character
    // and is cut to 12; a report of two characters or fewer leaves it empty.
    if (step.row < 0) {
        m_status[m_current] = Passed;
        const QString version = length > 2 ? QString::fromLatin1(report + 2, int(length) - 2).left(12) : QString();
        m_title = driverString(m_modelNameId) + " - " + version;
    } else {
        // The second character must be the step's own letter and the third a '0'. For step 'B', a
        // report with "B0" in those places passes, while "B1" or "C0" fails it, as does a report
        // shorter than three characters.
        m_status[m_current] = (length >= 3 && report[2] == '0' && report[1] == step.code) ? Passed : Failed;
    }
    if (++m_current >= m_steps.size())
        return Finished;
    m_stepStart = now;
    m_status[m_current] = Testing;
    return Running;
}

// Gives 1 when a step failed and 0 when those looked at have passed. The loop stops at the first
// negative status; any other status that is neither Passed nor Failed gives -1, even after a
// failed step. A run whose first step has not passed gives 0 too, so 0 alone does not prove
// success.
int InitializationRun::result() const
{
    if (m_status.empty() || m_status[0] != Passed)
        return 0;
    int result = 0;
    for (size_t i = 0; i < m_status.size() && i < 20 && m_status[i] >= 0; ++i) {
        if (m_status[i] == Failed)
            result = 1;
        else if (m_status[i] != Passed)
            return -1;
    }
    return result;
}

// Separates the two meanings of 0 in result: a run whose first step has not passed gives -1 here.
int InitializationRun::driverResult() const
{
    if (m_status.empty() || m_status[0] != Passed)
        return -1;
    return result();
}

// Goes by the model name, not by the table, since two of these three models share one.
// CInitializationDlg::onTick uses the answer to hold back the OK button a little longer.
bool InitializationRun::lastTableWaits() const
{
    return m_modelNameId == IDS_NAME_RX210 || m_modelNameId == IDS_NAME_RX220 || m_modelNameId == IDS_NAME_RX230;
}

// ---- Status symbols -----------------------------------------------------------------------------

StatusSymbol::StatusSymbol(int status, QWidget* parent) : QWidget(parent), m_status(status)
{
    setFixedSize(16, 16);
}

void StatusSymbol::setStatus(int status)
{
    // showStatuses sets every symbol on each tick, so the comparison saves repainting those that
    // did not change.
    if (status != m_status) {
        m_status = status;
        update();
    }
}

void StatusSymbol::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, GetSysColor(COLOR_BTNFACE, palette()));
    // A circle with a three-dimensional rim: upper-left arcs dark, lower-right arcs light, on the
    // outer and the one-pixel inner ellipse.
    auto circle = [&](const QColor& fill) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setBrush(Qt::NoBrush);
        const QRectF outer = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), inner = outer.adjusted(1, 1, -1, -1);
        p.setPen(GetSysColor(COLOR_BTNSHADOW, palette()));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. A
        // start of 45 and a span of 180 cover the upper-left half of the rim; the arcs that start
        // at 225 cover the rest.
        p.drawArc(outer, 45 * 16, 180 * 16);
        p.setPen(GetSysColor(COLOR_3DDKSHADOW, palette()));
        p.drawArc(inner, 45 * 16, 180 * 16);
        p.setPen(GetSysColor(COLOR_BTNHIGHLIGHT, palette()));
        p.drawArc(outer, 225 * 16, 180 * 16);
        p.setPen(GetSysColor(COLOR_BTNFACE, palette()));
        p.drawArc(inner, 225 * 16, 180 * 16);
    };
    switch (m_status) {
    case InitializationRun::Pending:
        circle(Qt::white);
        break;
    case InitializationRun::Passed:
        circle(QColor(0, 192, 0));
        break;
    case InitializationRun::Testing: {
        // A yellow square with a sunken edge.
        const QRect square = r.adjusted(2, 2, -2, -2);
        p.fillRect(square, Qt::yellow);
        p.setPen(GetSysColor(COLOR_BTNSHADOW, palette()));
        p.drawLine(square.topLeft(), square.topRight());
        p.drawLine(square.topLeft(), square.bottomLeft());
        p.setPen(GetSysColor(COLOR_BTNHIGHLIGHT, palette()));
        p.drawLine(square.bottomLeft(), square.bottomRight());
        p.drawLine(square.topRight(), square.bottomRight());
        break;
    }
    case InitializationRun::Failed: {
        // A red diamond through the midpoints of the sides, its edges raised above and sunken below.
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixels put the points on pixel centres. In the 16-pixel square the integer
        // centre is 7, so the top point is at (7.5, 0.5) and the right one at (15.5, 7.5).
        const QPointF top(r.center().x() + 0.5, 0.5), right(r.width() - 0.5, r.center().y() + 0.5),
            bottom(r.center().x() + 0.5, r.height() - 0.5), left(0.5, r.center().y() + 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 0, 0));
        p.drawPolygon(QPolygonF{top, right, bottom, left});
        p.setPen(GetSysColor(COLOR_BTNHIGHLIGHT, palette()));
        p.drawLine(left, top);
        p.drawLine(top, right);
        p.setPen(GetSysColor(COLOR_BTNSHADOW, palette()));
        p.drawLine(right, bottom);
        p.drawLine(bottom, left);
        break;
    }
    default:
        break; // unused: the fill alone
    }
}

// ---- Initialisation dialog ----------------------------------------------------------------------

int CInitializationDlg::tickMs = 500;
// Null means the system tick clock. The constructor reads the pointer once, so another clock must
// be set before the dialog is created.
const Platform::Timer::Clock* CInitializationDlg::clock = nullptr;

CInitializationDlg::CInitializationDlg(int systemType, UVSystemHandle link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_run(systemType, link, clock ? *clock : Platform::Timer::tickClock())
{
    setWindowTitle("Initialization");
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setColumnMinimumWidth(2, 24);
    for (int row = 0; row < 9; ++row)
        grid->setRowMinimumHeight(row, 20); // rows no step uses stay empty, not collapsed
    // One entry per step, null where the step has no row, so that a step's index also finds its
    // symbol; code that walks the list must test for null.
    m_symbols.assign(m_run.steps().size(), nullptr);
    for (size_t i = 0; i < m_run.steps().size(); ++i) {
        const InitStep& step = m_run.steps()[i];
        if (step.row < 0)
            continue;
        // Left column L1..L9, right column R1..R9; a spacer column between them.
        const int row = step.row % 9, column = (step.row / 9) * 3;
        // Each side takes two grid columns, symbol and name. R(3) is row number 11, which gives
        // grid row 11 % 9 = 2 and columns 3 and 4.
        m_symbols[i] = new StatusSymbol(m_run.statuses()[i], this);
        grid->addWidget(m_symbols[i], row, column);
        grid->addWidget(new QLabel(QString::fromUtf8(step.name), this), row, column + 1);
    }
    // The legend, and OK below it.
    auto* legend = new QHBoxLayout;
    const std::pair<int, const char*> keys[] = {
        {InitializationRun::Testing, "Testing"}, {InitializationRun::Passed, "Passed"}, {InitializationRun::Failed, "Failed"}};
    for (const auto& [status, text] : keys) {
        legend->addWidget(new StatusSymbol(status, this));
        legend->addWidget(new QLabel(QString::fromUtf8(text), this));
        legend->addSpacing(12);
    }
    legend->addStretch(1);
    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    legend->addWidget(m_ok);
    grid->setRowMinimumHeight(9, 8);
    grid->addLayout(legend, 10, 0, 1, 5);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(0); });
}

int CInitializationDlg::status(size_t step) const
{
    // An index past the end and a step without a symbol both read as Unused.
    return step < m_symbols.size() && m_symbols[step] ? m_symbols[step]->status() : InitializationRun::Unused;
}

void CInitializationDlg::showStatuses()
{
    for (size_t i = 0; i < m_symbols.size(); ++i)
        if (m_symbols[i])
            m_symbols[i]->setStatus(m_run.statuses()[i]);
}

// Starts the timer, then the instrument, then the modal loop. The timer comes first so that a
// failure to create it leaves the instrument untouched. Both failures show a message and return 0
// without opening the dialog, and the normal end through OK also returns 0, so the outcome has to
// be read from the run.
int CInitializationDlg::exec()
{
    m_timer = startTimer(tickMs);
    if (!m_timer) {
        showDriverMessage(IDS_ERROR_TIMER, MB_OK | MB_ICONERROR, this, m_run.modelNameId());
        return 0;
    }
    if (!m_run.start()) {
        // The timer goes before the message: if the message runs an event loop, ticks would
        // otherwise reach a run that never started.
        killTimer(m_timer);
        m_timer = 0;
        ReportInstrumentError(translateLinkError(GetLastUVSystemError(m_run.link())), nullptr, m_run.modelNameId());
        return 0;
    }
    // OK stays disabled until onTick sees the run end, whether it finished or failed.
    m_ok->setEnabled(false);
    return QDialog::exec();
}

void CInitializationDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        onTick();
}

// Shows the new statuses and title before looking at the outcome, so the last step's result
// reaches its symbol too. The title changes during the run, once the version is reported.
void CInitializationDlg::onTick()
{
    const InitializationRun::Outcome outcome = m_run.tick();
    showStatuses();
    if (!m_run.title().isEmpty())
        setWindowTitle(m_run.title());
    if (outcome == InitializationRun::Running)
        return;
    // Stopped before any message is shown, for the same reason as in exec; a further tick would
    // report the same timeout again.
    killTimer(m_timer);
    m_timer = 0;
    if (outcome == InitializationRun::Finished && m_run.lastTableWaits())
        WaitMilliseconds(DWORD(tickMs * 2)); // one second more for the RX-2xx instruments
    m_ok->setEnabled(true);
    m_ok->setFocus();
    if (outcome == InitializationRun::TimedOut)
        showDriverMessage(IDS_ERROR_TIME_OUT, MB_OK | MB_ICONERROR, this, m_run.modelNameId());
    else if (outcome == InitializationRun::ReadError)
        ReportInstrumentError(translateLinkError(GetLastUVSystemError(m_run.link())), nullptr, m_run.modelNameId());
    // Set only after the message has been closed, so it marks the end of the whole run, message
    // included.
    m_finished = true;
}

// Closing the dialog in any way that ends in done, OK or the Escape key, stops the ticks first. A
// zero id means the timer has already been stopped.
void CInitializationDlg::done(int r)
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    QDialog::done(r);
}

// ---- Fine-baseline progress ---------------------------------------------------------------------

int CInitProgressDlg::tickMs = 1000;

// The dialog keeps the driver's pointer without owning it, so the driver must outlive the dialog.
CInitProgressDlg::CInitProgressDlg(CUVControl* driver, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_driver(driver)
{
    setWindowTitle(QStringLiteral("Fine Baseline"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Performing Fine Baseline..."), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, ProgressTop - ProgressBottom); // 1100 nm down to 190 nm
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(260);
    layout->addWidget(m_bar);
    m_terminate = new QPushButton(QStringLiteral("Terminate"), this);
    m_terminate->setDefault(true); // Enter presses it
    layout->addWidget(m_terminate, 0, Qt::AlignHCenter);
    connect(m_terminate, &QPushButton::clicked, this, &CInitProgressDlg::onTerminate);
}

// Only begins to watch: it starts no measurement itself, and the first poll comes one tick later.
int CInitProgressDlg::exec()
{
    m_timer = startTimer(tickMs);
    return QDialog::exec();
}

int CInitProgressDlg::progress() const
{
    return m_bar->value();
}

void CInitProgressDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    // Busy first: a run that ends between the two questions then still shows its last wavelength.
    BOOL busy = FALSE;
    const HRESULT hr = m_driver->IsBusy(&busy);
    double wavelength = 0, value = 0;
    // The scan runs downwards while the bar fills upwards, so 900 nm shows as 1100 - 900 = 200 of
    // 910. A failed reading or a wavelength outside the range leaves the bar where it was.
    if (SUCCEEDED(m_driver->GetCurrentData(&wavelength, &value)) && wavelength >= ProgressBottom &&
        wavelength <= ProgressTop)
        m_bar->setValue(ProgressTop - int(wavelength));
    // A driver that cannot answer ends the dialog as well, or it would stay open with nothing left
    // to close it. The timer stops before the message, so no second error is raised while the
    // first is on screen.
    if (FAILED(hr)) {
        stopTimer();
        ReportInstrumentError(hr, nullptr, m_driver->model().nameId);
        done(0);
    } else if (!busy) {
        stopTimer();
        done(0);
    }
}

// Asks the driver to stop but leaves the timer running, because the driver may still be busy for a
// while. m_terminated is what tells this ending from a completed run, as done gets 0 in both
// cases.
void CInitProgressDlg::onTerminate()
{
    m_driver->StopMeasurement();
    m_terminated = true;
    m_terminate->setEnabled(false); // the next tick that finds the driver idle closes the dialog
}

// Clearing the id makes a second call harmless, which the destructor relies on after a tick has
// already stopped the timer.
void CInitProgressDlg::stopTimer()
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

CInitProgressDlg::~CInitProgressDlg()
{
    stopTimer();
}

} // namespace UVCom
