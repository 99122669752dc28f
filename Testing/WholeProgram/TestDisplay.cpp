/*
 * Chooses the screen for test programs from an environment variable: either Qt's offscreen
 * platform, where nothing is launched, or a private Xvfb server with openbox on it. start() runs
 * first; it makes one random cookie, brings the server up to learn its display number, and only
 * then writes key files that name that number, since clients look their key up by it. addTo() and
 * describe() read the flag or display name that start() left behind, so they mean something only
 * after it has succeeded. The two processes live as long as the object, and its destructor ends
 * them.
 */
#include "Testing/WholeProgram/TestDisplay.h"

#include "Testing/Wait.h"
#include "Testing/WholeProgram/LabAccounts.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

namespace WholeProgram {

namespace {

using namespace std::chrono_literals;

const QString kScreen = QStringLiteral("1400x900x24");

// One entry of an X authority file: the key of that display on any host (the family "wild"), as
// Xlib and xcb look it up.
QByteArray authorityEntry(const QByteArray& display, const QByteArray& cookie)
{
    // The length is given explicitly because these are raw bytes, not text. With display "7" and a
    // 16-byte cookie the entry is 45 bytes: 2 for the family, then 2+0, 2+1, 2+18 and 2+16 for the
    // fields.
    QByteArray entry("\xff\xff", 2);
    // The order is fixed by the format: address (empty here), display number, key name, key data.
    for (const QByteArray& field : {QByteArray(), display, QByteArray("MIT-MAGIC-COOKIE-1"), cookie}) {
        // Each field follows its length as two bytes, high byte first, so the 18-byte key name is
        // preceded by 0x00 0x12.
        entry.append(char(field.size() >> 8));
        entry.append(char(field.size() & 0xff));
        entry.append(field);
    }
    return entry;
}

bool writeFile(const QString& path, const QByteArray& bytes, uid_t owner, gid_t group)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    // Closing flushes the buffered bytes. The mode is then set before the owner changes, because
    // after the chown an unprivileged process could no longer chmod the file.
    file.close();
    const QByteArray name = QFile::encodeName(path);
    return ::chmod(name.constData(), 0600) == 0 && ::chown(name.constData(), owner, group) == 0;
}

} // namespace

TestDisplay::~TestDisplay()
{
    // The window manager goes first because it is a client of the server and would lose its
    // connection if the server ended before it. A process that ignores terminate() for 10 seconds
    // is killed.
    for (QProcess* p : {&m_windowManager, &m_server})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
}

// start() writes the key here and addTo() points XAUTHORITY at it, so both must take the path from
// this one place.
QString TestDisplay::authorityFile(const Account& account)
{
    return account.run + QStringLiteral("/Xauthority");
}

// A failure returns at once and leaves running whatever was already started; the destructor stops
// it.
QString TestDisplay::start(const QString& folder, const std::vector<const Account*>& accounts)
{
    // The default applies only when the variable is unset; one set to an empty string reaches the
    // error below.
    const QString platform = qEnvironmentVariable("ORVEXA_WHOLE_PROGRAM_PLATFORM", QStringLiteral("offscreen"));
    if (platform == QLatin1String("offscreen")) {
        m_offscreen = true;
        return {};
    }
    if (platform != QLatin1String("xcb"))
        return QStringLiteral("ORVEXA_WHOLE_PROGRAM_PLATFORM is \"%1\": it takes xcb or offscreen")
            .arg(platform);
    QDir().mkpath(folder);
    QByteArray cookie(16, '\0');
    // fillRange counts 32-bit words, so the 16 bytes are 4 words; the cookie's size has to stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(cookie.data()), cookie.size() / 4);
    // The server takes every key of its file, whatever display the entry names.
    const QString serverAuthority = folder + QStringLiteral("/server.xauth");
    // "0" is a placeholder, as the display number is not known until the server runs.
    if (!writeFile(serverAuthority, authorityEntry("0", cookie), ::geteuid(), ::getegid()))
        return QStringLiteral("the X server's key could not be written to ") + serverAuthority;

    // -displayfd: the server takes the first display number free on the machine and writes it to
    // its standard output once it listens.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error stays a separate channel so that server messages cannot mix with the number
    // on standard output. -noreset keeps the server from resetting when its last client
    // disconnects.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), kScreen, QStringLiteral("-auth"), serverAuthority,
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(30000))
        return QStringLiteral("Xvfb did not start (scripts/bootstrap installs it; "
                              "without ORVEXA_WHOLE_PROGRAM_PLATFORM=xcb the tests run offscreen): ") +
               m_server.errorString();
    // The wait also ends when the server exits, so a bad start is reported without using up the 60
    // seconds; the second canReadLine() tells the two outcomes apart.
    if (!Testing::waitFor([&] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; },
                          60s) ||
        !m_server.canReadLine())
        return QStringLiteral("Xvfb gave no display:\n") +
               QString::fromLocal8Bit(m_server.readAllStandardError());
    // A line "7\n" becomes ":7"; mid(1) below strips the colon again, because authority entries
    // hold the bare number.
    m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();

    // The window manager's key names the display (the server has read its file by now).
    if (!writeFile(serverAuthority, authorityEntry(m_name.mid(1).toLatin1(), cookie), ::geteuid(),
                   ::getegid()))
        return QStringLiteral("the display's key could not be written to ") + serverAuthority;
    // Each file is handed to its account, since mode 0600 lets only the owner read it. The
    // account's run folder must already exist, as opening a file does not create it.
    for (const Account* account : accounts)
        if (!writeFile(authorityFile(*account), authorityEntry(m_name.mid(1).toLatin1(), cookie),
                       account->uid, account->gid))
            return QStringLiteral("the display's key could not be written to ") + authorityFile(*account);

    // The window manager on its own home: nothing of the machine's account is read.
    const QString home = folder + QStringLiteral("/openbox");
    QDir().mkpath(home);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), m_name);
    e.insert(QStringLiteral("XAUTHORITY"), serverAuthority);
    e.insert(QStringLiteral("HOME"), home);
    // With these unset, the XDG defaults fall under the HOME set above; inherited values would
    // lead back outside it.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        e.remove(QLatin1String(variable));
    m_windowManager.setProcessEnvironment(e);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // It manages the screen once it has named itself on the root window: xprop prints the root
    // window's properties, then each one that changes.
    const QByteArray named("_NET_SUPPORTING_WM_CHECK(WINDOW)");
    QProcess watch;
    watch.setProcessEnvironment(e);
    watch.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-spy")});
    QByteArray seen;
    const bool managed = Testing::waitFor(
        [&] {
            // Output is accumulated because the property name may arrive split over two reads.
            seen += watch.readAllStandardOutput();
            return seen.contains(named) || m_windowManager.state() == QProcess::NotRunning ||
                   watch.state() == QProcess::NotRunning;
        },
        60s);
    // With -spy xprop keeps watching and does not finish by itself.
    watch.kill();
    watch.waitForFinished(10000);
    // The wait also succeeds when either process exits, so the property name itself has to be
    // checked as well.
    if (!managed || !seen.contains(named))
        return QStringLiteral("openbox did not manage the display %1:\n%2%3")
            .arg(m_name, QString::fromLocal8Bit(m_windowManager.readAll()),
                 QString::fromLocal8Bit(watch.readAllStandardError()));
    return {};
}

void TestDisplay::addTo(QProcessEnvironment& environment, const Account& account) const
{
    // An inherited DISPLAY or XAUTHORITY is removed so that an offscreen program has no pointer to
    // a real display.
    if (m_offscreen) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("XAUTHORITY"));
        return;
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.insert(QStringLiteral("XAUTHORITY"), authorityFile(account));
}

QString TestDisplay::describe() const
{
    if (m_offscreen)
        return QStringLiteral("the offscreen platform (ORVEXA_WHOLE_PROGRAM_PLATFORM=offscreen)");
    return QStringLiteral("the xcb platform on display %1 (Xvfb %2, openbox)").arg(m_name, kScreen);
}

} // namespace WholeProgram
