#include "Spectro/Instruments/UVComSrc/RX23X/InitializationDlg.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/RX23X/UVControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

#include <thread>

namespace UVCom {

namespace {

constexpr int S = 1000;
constexpr ULONGLONG ClockJumpMs = 10000;
constexpr int ReportBytes = 32;

// Rows: L1..L9 are 0..8, R1..R9 are 9..17.
constexpr int L(int n) { return n - 1; }
constexpr int R(int n) { return 8 + n; }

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

} // namespace

const std::vector<InitStep>& initSteps(int systemType, int* modelNameId)
{
    static const std::vector<InitStep> rx210 = rx2Table(150), rx220 = rx2Table(300), none;
    const std::vector<InitStep>* table = &none;
    int model = 0;
    switch (systemType) {
    case 2: table = &rx210; model = 5111; break;
    case 6: table = &rx220; model = 5242; break;
    case 9: table = &rx220; model = 5254; break;
    default: break;
    }
    if (modelNameId)
        *modelNameId = model;
    return *table;
}

InitializationRun::InitializationRun(int systemType, UVSystemHandle link, const Platform::Timer::Clock& clock)
    : m_link(link), m_clock(clock), m_steps(initSteps(systemType, &m_modelNameId))
{
    m_status.assign(m_steps.size(), Unused);
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].row >= 0)
            m_status[i] = Pending;
    m_title = driverString(m_modelNameId);
}

bool InitializationRun::start()
{
    if (m_steps.empty() || !InitializeUVSystem(m_link))
        return false;
    m_current = 0;
    m_stepStart = m_previousTick = m_clock.milliseconds();
    return true;
}

InitializationRun::Outcome InitializationRun::tick()
{
    if (m_current >= m_steps.size())
        return Finished;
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
    if (now - m_stepStart >= ULONGLONG(step.timeoutMs)) {
        m_status[m_current] = Failed;
        return TimedOut;
    }
    if (got == 0 || report[0] == '\0')
        return Running;
    const size_t length = strnlen(report, ReportBytes);
    if (step.row < 0) {
        m_status[m_current] = Passed;
        const QString version = length > 2 ? QString::fromLatin1(report + 2, int(length) - 2).left(12) : QString();
        m_title = driverString(m_modelNameId) + " - " + version;
    } else {
        m_status[m_current] = (length >= 3 && report[2] == '0' && report[1] == step.code) ? Passed : Failed;
    }
    if (++m_current >= m_steps.size())
        return Finished;
    m_stepStart = now;
    m_status[m_current] = Testing;
    return Running;
}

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

int InitializationRun::driverResult() const
{
    if (m_status.empty() || m_status[0] != Passed)
        return -1;
    return result();
}

bool InitializationRun::lastTableWaits() const
{
    return m_modelNameId == 5111 || m_modelNameId == 5242 || m_modelNameId == 5254;
}

// ---- Dialog -------------------------------------------------------------------------------------

int CInitializationDlg::tickMs = 500;
const Platform::Timer::Clock* CInitializationDlg::clock = nullptr;

CInitializationDlg::CInitializationDlg(int systemType, UVSystemHandle link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_run(systemType, link, clock ? *clock : Platform::Timer::tickClock())
{
    setWindowTitle("Initialization");
    auto* grid = new QGridLayout(this);
    m_symbols.assign(m_run.steps().size(), nullptr);
    for (size_t i = 0; i < m_run.steps().size(); ++i) {
        const InitStep& step = m_run.steps()[i];
        if (step.row < 0)
            continue;
        const int row = step.row % 9, column = (step.row / 9) * 2;
        m_symbols[i] = new QLabel(this);
        m_symbols[i]->setMinimumWidth(60);
        grid->addWidget(m_symbols[i], row, column);
        grid->addWidget(new QLabel(QString::fromUtf8(step.name), this), row, column + 1);
    }
    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    grid->addWidget(m_ok, 10, 3, Qt::AlignRight);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(0); });
    showStatuses();
}

void CInitializationDlg::showStatuses()
{
    static const char* const texts[] = {"Pending", "Testing", "Passed", "Failed"};
    for (size_t i = 0; i < m_symbols.size(); ++i)
        if (m_symbols[i] && m_run.statuses()[i] >= 0)
            m_symbols[i]->setText(texts[m_run.statuses()[i]]);
}

int CInitializationDlg::exec()
{
    m_timer = startTimer(tickMs);
    if (!m_timer) {
        showDriverMessage(5117, MB_OK | MB_ICONERROR, this);
        return 0;
    }
    if (!m_run.start()) {
        killTimer(m_timer);
        m_timer = 0;
        // The link's own error, shown as the driver shows instrument errors.
        showDriverMessage(5118, MB_OK | MB_ICONERROR, nullptr);
        return 0;
    }
    m_ok->setEnabled(false);
    return QDialog::exec();
}

void CInitializationDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        onTick();
}

void CInitializationDlg::onTick()
{
    const InitializationRun::Outcome outcome = m_run.tick();
    showStatuses();
    if (!m_run.title().isEmpty())
        setWindowTitle(m_run.title());
    if (outcome == InitializationRun::Running)
        return;
    killTimer(m_timer);
    m_timer = 0;
    if (outcome == InitializationRun::Finished && m_run.lastTableWaits())
        std::this_thread::sleep_for(std::chrono::milliseconds(tickMs * 2));
    m_ok->setEnabled(true);
    m_ok->setFocus();
    if (outcome == InitializationRun::TimedOut)
        showDriverMessage(5116, MB_OK | MB_ICONERROR, this);
    else if (outcome == InitializationRun::ReadError)
        showDriverMessage(5118, MB_OK | MB_ICONERROR, nullptr);
    m_finished = true;
}

void CInitializationDlg::done(int r)
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    QDialog::done(r);
}

} // namespace UVCom
