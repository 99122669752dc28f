/*
 * Runs the program under test as a child process and drives it over a local socket, one line of
 * compact JSON per command and one line back per answer. start() listens first, then launches the
 * child and takes its connection; key(), type(), state(), find() and grab() all go through call(),
 * which blocks until the answer arrives. After a restart, takeRestarted() puts the new process's
 * socket in m_socket. A call that fails yields an empty object, which callers see as false, an
 * empty array or an empty WindowState.
 */
#include "Testing/WholeProgram/RemoteProgram.h"

#include "Testing/Wait.h"

#include <csignal>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>

namespace WholeProgram {

namespace {
// Gives, for example, QDialog "Print" (dlg). The three-argument arg() fills all places in one
// pass, so a title that itself contains %3 stays as it is.
QString line(const QJsonObject& o)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(o.value(QStringLiteral("class")).toString(), o.value(QStringLiteral("title")).toString(),
             o.value(QStringLiteral("name")).toString());
}
} // namespace

bool WindowState::hasWindowTitled(const QString& title) const
{
    for (const QJsonValue& w : windows)
        if (w.toObject().value(QStringLiteral("title")).toString() == title)
            return true;
    return false;
}

QString WindowState::describe() const
{
    QString text = QStringLiteral("active: ") + line(active);
    // The active window's text is added only when the answer carries one; the focus text below is
    // written even when empty.
    if (active.contains(QStringLiteral("text")))
        text += QStringLiteral(" text \"%1\"").arg(activeText());
    text += QStringLiteral("\nfocus: ") + line(focus) + QStringLiteral(" text \"%1\"").arg(focusText());
    for (const QJsonValue& w : windows)
        text += QStringLiteral("\nwindow: ") + line(w.toObject());
    return text;
}

RemoteProgram::RemoteProgram(QString program, QString runtimeDir)
    : m_program(std::move(program)), m_runtimeDir(std::move(runtimeDir))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

RemoteProgram::~RemoteProgram()
{
    // A restarted program is not m_process's child, so it is ended by pid, and only while its
    // socket is connected: after its end the system may give that pid to another process.
    if (m_restartedPid > 0 && m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        ::kill(pid_t(m_restartedPid), SIGKILL);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool RemoteProgram::start(const QProcessEnvironment& environment, const QStringList& arguments)
{
    const QString socketName = m_runtimeDir + QStringLiteral("/keys.socket");
    // A socket file left by an earlier run would make listen() fail.
    QLocalServer::removeServer(socketName);
    // The option takes effect only if set before listen().
    if (!m_launcher.isEmpty())
        m_server.setSocketOptions(QLocalServer::WorldAccessOption); // in the user's own folder
    if (!m_server.listen(socketName)) {
        m_error = m_server.errorString();
        return false;
    }
    QProcessEnvironment e = environment;
    e.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("orvexakeys:") + socketName);
    m_process.setProcessEnvironment(e);
    // With launcher {setpriv, --reuid=5} and argument a, the command run is: setpriv --reuid=5
    // program a.
    if (m_launcher.isEmpty())
        m_process.start(m_program, arguments);
    else
        m_process.start(m_launcher.first(), m_launcher.mid(1) + QStringList{m_program} + arguments);
    // A child that dies early ends the wait at once instead of using up the 60 seconds, so the
    // connection itself is checked again below.
    const bool connected = Testing::waitFor([this] { return m_server.hasPendingConnections() || !running(); },
                                            std::chrono::seconds(60));
    if (!connected || !m_server.hasPendingConnections()) {
        m_error = QStringLiteral("the program's key driver did not connect:\n") + output();
        return false;
    }
    m_socket.reset(m_server.nextPendingConnection());
    // The server is the socket's parent; clearing that leaves m_socket its sole owner.
    m_socket->setParent(nullptr);
    // One connection is enough, and a closed server can listen again in listenForRestart().
    m_server.close();
    return true;
}

bool RemoteProgram::listenForRestart()
{
    const QString socketName = m_runtimeDir + QStringLiteral("/keys.socket");
    QLocalServer::removeServer(socketName);
    if (!m_server.listen(socketName)) {
        m_error = m_server.errorString();
        return false;
    }
    return true;
}

bool RemoteProgram::takeRestarted(std::chrono::milliseconds deadline)
{
    if (!Testing::waitFor([this] { return m_server.hasPendingConnections(); }, deadline)) {
        m_error = QStringLiteral("the program did not start again:\n") + output();
        m_server.close();
        return false;
    }
    m_socket.reset(m_server.nextPendingConnection());
    m_socket->setParent(nullptr);
    m_server.close();
    // The new process can only be identified by asking it. A pid above 0 also makes running()
    // judge by the socket instead of m_process.
    m_restartedPid =
        call({{QStringLiteral("cmd"), QStringLiteral("state")}}).value(QStringLiteral("pid")).toInteger();
    return true;
}

bool RemoteProgram::waitForDisconnect(std::chrono::milliseconds deadline)
{
    return Testing::waitFor(
        [this] {
            if (!m_socket)
                return true;
            // Waiting on the socket lets it notice that the other end has closed.
            m_socket->waitForReadyRead(10);
            return m_socket->state() != QLocalSocket::ConnectedState;
        },
        deadline);
}

bool RemoteProgram::waitForExit(std::chrono::milliseconds deadline)
{
    return Testing::waitFor([this] { return !running(); }, deadline);
}

QString RemoteProgram::output() const
{
    // readAll() empties the process's buffer, so the text is gathered in m_output for later calls
    // to return it whole.
    m_output += const_cast<QProcess&>(m_process).readAll();
    return QString::fromLocal8Bit(m_output);
}

QJsonObject RemoteProgram::call(const QJsonObject& command)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return {};
    // Compact JSON contains no line break, so the newline marks the end of the command.
    m_socket->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    // Waits in slices of at most 100 ms, so a lost connection is noticed long before the 30
    // seconds are over.
    while (!m_socket->canReadLine()) {
        if (deadline.hasExpired() || m_socket->state() != QLocalSocket::ConnectedState)
            return {};
        m_socket->waitForReadyRead(100);
    }
    return QJsonDocument::fromJson(m_socket->readLine()).object();
}

bool RemoteProgram::key(const QString& sequence, int count)
{
    return call({{QStringLiteral("cmd"), QStringLiteral("key")},
                 {QStringLiteral("key"), sequence},
                 {QStringLiteral("count"), count}})
        .value(QStringLiteral("ok"))
        .toBool();
}

bool RemoteProgram::type(const QString& text)
{
    return call({{QStringLiteral("cmd"), QStringLiteral("type")}, {QStringLiteral("text"), text}})
        .value(QStringLiteral("ok"))
        .toBool();
}

WindowState RemoteProgram::state()
{
    const QJsonObject o = call({{QStringLiteral("cmd"), QStringLiteral("state")}});
    WindowState s;
    s.active = o.value(QStringLiteral("active")).toObject();
    s.focus = o.value(QStringLiteral("focus")).toObject();
    s.windows = o.value(QStringLiteral("windows")).toArray();
    return s;
}

QJsonArray RemoteProgram::find(const QString& name, bool cells)
{
    return call({{QStringLiteral("cmd"), QStringLiteral("find")},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("cells"), cells}})
        .value(QStringLiteral("found"))
        .toArray();
}

bool RemoteProgram::grab(const QString& file, bool mainWindow)
{
    return call({{QStringLiteral("cmd"), QStringLiteral("grab")},
                 {QStringLiteral("file"), file},
                 {QStringLiteral("main"), mainWindow}})
        .value(QStringLiteral("ok"))
        .toBool();
}

bool RemoteProgram::waitUntil(const std::function<bool(const WindowState&)>& condition,
                              std::chrono::milliseconds deadline)
{
    // The program is asked at most every 20 ms, so that the questions leave it time for its work.
    QElapsedTimer sinceAsked;
    bool met = false;
    Testing::waitFor(
        [&] {
            // Ends the wait when the program is gone; met stays false, which is why it is returned
            // rather than waitFor's result.
            if (!running())
                return true;
            // The first check asks at once, as the timer is not yet valid. After asking at 0 ms, a
            // check at 12 ms is skipped and one at 20 ms asks again.
            if (sinceAsked.isValid() && sinceAsked.elapsed() < 20)
                return false;
            sinceAsked.start();
            m_last = state();
            // m_last is set before the test, so after a timeout last() still shows the state that
            // failed it.
            met = condition(m_last);
            return met;
        },
        deadline);
    return met;
}

} // namespace WholeProgram
