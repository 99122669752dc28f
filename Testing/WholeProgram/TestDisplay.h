// The screen the programs of a whole-program test program run on: an X server of its own at a
// user's screen size (Xvfb, 1400 x 900) with a window manager (openbox), on a display number the
// server finds free, so that test programs running side by side and anyone's other displays never
// meet; the programs use Qt's xcb platform. That screen is taken with ORVEXA_WHOLE_PROGRAM_PLATFORM=xcb;
// by default (or =offscreen) the programs run on Qt's offscreen platform, with no server.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

namespace WholeProgram {

struct Account;

class TestDisplay {
public:
    TestDisplay() = default;
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // The server and the window manager started, their files in folder; each account gets the
    // display's key in a file of its own. Empty, or what failed.
    QString start(const QString& folder, const std::vector<const Account*>& accounts);
    bool offscreen() const { return m_offscreen; }
    // ":N", empty offscreen.
    QString name() const { return m_name; }
    // The platform (and the display with the account's key) of a program that account starts.
    void addTo(QProcessEnvironment& environment, const Account& account) const;
    // What the programs run on, for the test's log.
    QString describe() const;

private:
    static QString authorityFile(const Account& account);

    bool m_offscreen = false;
    QProcess m_server, m_windowManager;
    QString m_name;
};

} // namespace WholeProgram
