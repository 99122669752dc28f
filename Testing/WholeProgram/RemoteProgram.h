// The program under test as a child process, driven through the key-driver input plugin that it
// loads: keys and text go in, the state of its windows and pictures of them come out.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace WholeProgram {

// What the program's windows show at one moment.
struct WindowState {
    QJsonObject active; // the window keys go to: an open menu, the modal dialog or the active window
    QJsonObject focus;  // the focus widget
    QJsonArray windows; // every visible top-level window
    QString activeTitle() const { return active.value(QStringLiteral("title")).toString(); }
    QString activeClass() const { return active.value(QStringLiteral("class")).toString(); }
    QString activeName() const { return active.value(QStringLiteral("name")).toString(); }
    QString activeText() const { return active.value(QStringLiteral("text")).toString(); }
    QString focusClass() const { return focus.value(QStringLiteral("class")).toString(); }
    QString focusName() const { return focus.value(QStringLiteral("name")).toString(); }
    QString focusText() const { return focus.value(QStringLiteral("text")).toString(); }
    // The dialog item id of the focus widget, 0 for none.
    int focusId() const { return focus.value(QStringLiteral("id")).toInt(); }
    bool hasWindowTitled(const QString& title) const;
    QString describe() const;
};

class RemoteProgram {
public:
    // program is started with arguments in environment, its key driver connecting to a socket in
    // runtimeDir.
    RemoteProgram(QString program, QString runtimeDir);
    ~RemoteProgram();
    RemoteProgram(const RemoteProgram&) = delete;
    RemoteProgram& operator=(const RemoteProgram&) = delete;

    // A command that starts the program (e.g. setpriv with another user's ids), its arguments
    // first; the key driver's socket is then open to that user.
    void setLauncher(const QStringList& launcher) { m_launcher = launcher; }
    // Starts the program and waits for its key driver; false (with error() saying why) when it
    // does not come.
    bool start(const QProcessEnvironment& environment, const QStringList& arguments = {});
    // Waits for the program to end by itself.
    bool waitForExit(std::chrono::milliseconds deadline);
    int exitCode() const { return m_process.exitCode(); }
    // The program started again after Log Out runs while its key driver is connected.
    bool running() const
    {
        return m_restartedPid > 0 ? m_socket && m_socket->state() == QLocalSocket::ConnectedState
                                  : m_process.state() != QProcess::NotRunning;
    }
    QString error() const { return m_error; }
    // Everything the program has written to its standard output and error so far.
    QString output() const;

    // A program that starts itself again (Log Out): listenForRestart before the command, then
    // takeRestarted drives the new one. Its end shows as its key driver going away; the
    // destructor ends it if it is still there.
    bool listenForRestart();
    bool takeRestarted(std::chrono::milliseconds deadline);
    bool waitForDisconnect(std::chrono::milliseconds deadline);

    // Presses a key sequence ("Alt+F", "F9", "Return") count times in the active window.
    bool key(const QString& sequence, int count = 1);
    // Types text into the focus widget, key by key.
    bool type(const QString& text);
    WindowState state();
    // Every visible widget of that object name, dialog item id or class (or of a class inheriting
    // it), described; with cells, an item view's rows as texts, its column titles ("headers") and the
    // object name of its nearest named ancestor ("owner") too.
    QJsonArray find(const QString& name, bool cells = false);
    // A picture of the active window (or of the main window) written to file.
    bool grab(const QString& file, bool mainWindow = false);
    // Waits until condition holds for the program's windows; the last state seen stays in last().
    bool waitUntil(const std::function<bool(const WindowState&)>& condition,
                   std::chrono::milliseconds deadline = std::chrono::seconds(30));
    const WindowState& last() const { return m_last; }

private:
    QJsonObject call(const QJsonObject& command);

    QString m_program, m_runtimeDir;
    QStringList m_launcher;
    QProcess m_process;
    mutable QByteArray m_output;
    QLocalServer m_server;
    std::unique_ptr<QLocalSocket> m_socket;
    QString m_error;
    WindowState m_last;
    qint64 m_restartedPid = 0;
};

} // namespace WholeProgram
