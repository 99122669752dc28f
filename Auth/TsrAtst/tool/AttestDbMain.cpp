// orvexa-attest-db: creates an authentication database with its first administrator "Admin" and
// releases locked users and computers.
//
//   orvexa-attest-db --file PATH [--allow-simple] create
//   orvexa-attest-db --server HOST --database NAME [--user USER] release-user NAME
//   orvexa-attest-db ... release-computer NAME
//
// The administrator's password is read from standard input (asked twice, without echo, on a
// terminal), never from the command line. The server's own password comes from libpq's usual
// places (PGPASSWORD, ~/.pgpass). A database file gets an owner-only key file "<file>.key".
#include "Auth/TsrAtst/AttestDatabase.h"
#include "Auth/TsrAtst/AttestSchema.h"
#include "Auth/TsrAtst/TsrAttestCtrl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

using namespace Attest;

namespace {

// Hands back the exit code it is given, so that main can report and leave in one return statement:
// 1 for a failed run, 2 for wrong usage.
int failWith(const QString& message, int code = 1)
{
    std::fprintf(stderr, "orvexa-attest-db: %s\n", message.toLocal8Bit().constData());
    return code;
}

// Fails when the input ends before a character was read. An empty line succeeds with an empty
// string, and a last line without a newline still counts.
bool readLine(std::string& line)
{
    if (!std::getline(std::cin, line))
        return false;
    // Text piped with CRLF line ends keeps its '\r' after getline; left in, it would become part
    // of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Reads a line from a terminal without echoing it.
bool readHidden(const char* prompt, std::string& line)
{
    // Prompts go to stderr, which leaves stdout to the message of success.
    std::fprintf(stderr, "%s", prompt);
    termios old{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Just ECHO is cleared, so the terminal still edits and delivers whole lines; TCSAFLUSH
        // also drops what was typed before the prompt.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = readLine(line);
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        // The user's Enter was not echoed either, so the line is ended here.
        std::fprintf(stderr, "\n");
    }
    return ok;
}

// Piped input gives the password in one line, with nothing to compare; a terminal is asked twice,
// and both entries must match byte for byte. False means that no password was taken, and main then
// stops before it opens a database.
bool readAdminPassword(QString& password)
{
    std::string first, second;
    if (!::isatty(STDIN_FILENO)) {
        if (!readLine(first))
            return false;
        password = QString::fromStdString(first);
        return true;
    }
    if (!readHidden("Password of \"Admin\": ", first) || !readHidden("The same again: ", second))
        return false;
    if (first != second) {
        failWith(QStringLiteral("the two passwords differ"));
        return false;
    }
    password = QString::fromStdString(first);
    return true;
}

} // namespace

// Settles the command line and the password before a database is touched, then carries out the one
// command inside the try block, where an AttestDbError becomes a message and exit code 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvexa-attest-db"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates an authentication database and releases locked users and computers.\n"
        "Commands: create | release-user NAME | release-computer NAME"));
    parser.addHelpOption();
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("The database file."), QStringLiteral("path"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("The PostgreSQL host or socket folder."), QStringLiteral("host"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The database on the server."),
                                      QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The server login."), QStringLiteral("user"));
    const QCommandLineOption allowSimple(
        QStringLiteral("allow-simple"),
        QStringLiteral("create: accept a first password of \"Admin\" that is long enough but too simple (a default "
                       "password, to be changed at the first login)."));
    parser.addOptions({file, server, database, user, allowSimple});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, release-user or release-computer"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there is no argument, which matches no command and so
    // ends in the usage message.
    const QString command = args.value(0);
    const bool isCreate = command == QLatin1String("create") && args.size() == 1;
    const bool isRelease =
        (command == QLatin1String("release-user") || command == QLatin1String("release-computer")) && args.size() == 2;
    // The == refuses two cases at once: neither --file nor --server, and both together.
    if ((!isCreate && !isRelease) || parser.isSet(file) == parser.isSet(server) ||
        (parser.isSet(server) && !parser.isSet(database)))
        return failWith(QStringLiteral("usage: orvexa-attest-db (--file PATH | --server HOST --database NAME [--user USER]) "
                                       "(create | release-user NAME | release-computer NAME)"),
                        2);

    QString password;
    if (isCreate) {
        if (!readAdminPassword(password))
            return failWith(QStringLiteral("no password of \"Admin\" on standard input"));
        // Refused here, a bad password leaves no new file behind. A verdict of 0 passes;
        // --allow-simple lets TSR_E_TOO_SIMPLE through and no other verdict.
        const long verdict = checkPasswordPolicy(PasswordPolicy(), password, QString::fromLatin1(kAdministratorName));
        if (verdict != 0 && !(parser.isSet(allowSimple) && verdict == TSR_E_TOO_SIMPLE))
            return failWith(QStringLiteral("the password of \"Admin\" needs at least %1 characters of two kinds "
                                           "(letters, digits, others) and must not be the user name")
                                .arg(PasswordPolicy().minLength));
    }
    // Becomes true only after createFileDatabase has returned, so a failure inside that call
    // deletes nothing below.
    bool createdFile = false;
    try {
        std::unique_ptr<AttestDatabase> db;
        if (parser.isSet(file)) {
            db = isCreate ? createFileDatabase(parser.value(file)) : openFileDatabase(parser.value(file));
            createdFile = isCreate;
        } else {
            ServerConnection c;
            c.host = parser.value(server);
            c.database = parser.value(database);
            c.user = parser.value(user);
            db = connectServer(c);
        }
        if (isCreate) {
            createSchema(*db, password, parser.isSet(allowSimple));
            password.fill(QChar(0));
            std::printf("Created the authentication database in %s with the administrator \"Admin\".\n",
                        db->where().toLocal8Bit().constData());
            return 0;
        }
        checkSchema(*db);
        const QString name = args[1];
        // Hides the command-line option of the same name for the rest of this block.
        const bool user = command == QLatin1String("release-user");
        if (!(user ? releaseUser(*db, name) : releaseComputer(*db, name)))
            return failWith(QStringLiteral("%1 knows no %2 \"%3\"").arg(db->where(), user ? QStringLiteral("user") : QStringLiteral("computer"), name));
        std::printf("Released the %s \"%s\".\n", user ? "user" : "computer", name.toLocal8Bit().constData());
        return 0;
    } catch (const AttestDbError& e) {
        // db lived inside the try block, so it is already destroyed when the files are removed. On
        // a server nothing is removed here, as createdFile stays false.
        if (createdFile) {
            // A half-made file would block the next try.
            QFile::remove(keyFilePathFor(parser.value(file)));
            QFile::remove(parser.value(file));
        }
        return failWith(e.text());
    }
}
