// Every menu path that README.md gives ("Edit > Add Instrument...") is one the program has: the
// menus of the main window alone and of each module's and the report generator's window, opened
// one after the other by keys, are read; each path of the README must name a menu of the bar and
// an item of that menu.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <map>
#include <set>

namespace WholeProgram {

namespace {

struct ReadmePath {
    QString menu;      // "Edit"
    QString following; // what the README writes after "Edit > "
};

// The README's text as one line (its paragraphs wrap), then every "Menu > ..." in it.
std::vector<ReadmePath> readmePaths()
{
    QFile file(qEnvironmentVariable("ORVEXA_SOURCE_DIR") + QStringLiteral("/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll()).simplified();
    static const QRegularExpression path(
        QStringLiteral("\\b(File|Edit|View|Insert|Tools|Window|Help|Instrument) > ([^>]{1,60})"));
    std::vector<ReadmePath> out;
    for (auto it = path.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back({m.captured(1), m.captured(2)});
    }
    return out;
}

// A menu text as the user reads it: no mnemonic mark, no shortcut.
QString plain(QString text)
{
    text = text.section(u'\t', 0, 0);
    return text.remove(u'&').trimmed();
}

// Whether the README's words after "Menu > " begin with the item's text as a whole phrase; the
// "..." of an item that opens a dialog may be left out in a sentence.
bool names(const QString& following, const QString& item)
{
    QString text = item;
    if (!following.startsWith(text) && text.endsWith(QStringLiteral("...")))
        text.chop(3);
    if (text.isEmpty() || !following.startsWith(text))
        return false;
    return following.size() == text.size() || !following.at(text.size()).isLetterOrNumber();
}

} // namespace

TEST_F(WholeProgramTest, EveryMenuPathTheReadmeGivesIsTheProgramsOwn)
{
    const std::vector<ReadmePath> paths = readmePaths();
    ASSERT_GT(paths.size(), 10u) << "README.md was not read or names no menu paths";

    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));

    // Each menu's items over every window: the bar's menus are opened by their own keys.
    std::map<QString, std::set<QString>> items;
    const auto readMenus = [&](const QString& where) {
        const QJsonArray bars = program->find(QStringLiteral("QMenuBar"));
        ASSERT_FALSE(bars.isEmpty()) << where.toStdString();
        for (const QJsonValue& title : bars.first().toObject().value(QStringLiteral("items")).toArray()) {
            const QString text = title.toString();
            const qsizetype mark = text.indexOf(u'&');
            if (mark < 0 || mark + 1 >= text.size())
                continue;
            ASSERT_TRUE(program->key(QStringLiteral("Alt+") + text.at(mark + 1)));
            ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
                return s.activeClass() == QStringLiteral("QMenu");
            })) << where.toStdString()
                << ": " << text.toStdString() << "\n"
                << program->last().describe().toStdString();
            for (const QJsonValue& item : program->last().active.value(QStringLiteral("items")).toArray())
                items[plain(text)].insert(plain(item.toString()));
            ASSERT_TRUE(program->key(QStringLiteral("Escape")));
            ASSERT_TRUE(program->key(QStringLiteral("Escape")));
            ASSERT_TRUE(waitForMainFrame(*program));
        }
    };
    ASSERT_NO_FATAL_FAILURE(readMenus(QStringLiteral("the main window with its last windows")));
    const struct {
        const char* window; // as the Window menu lists it
        const char* marker; // a widget that shows once it is ready
    } windows[] = {
        {"Spectrum", "21102"},
        {"Photometric", "StandardTablePane"},
        {"Kinetics", "23090"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QString::fromLatin1(w.window)));
        ASSERT_TRUE(
            Testing::waitFor([&] { return !widget(*program, QString::fromLatin1(w.marker)).isEmpty(); }, 60s))
            << program->state().describe().toStdString();
        ASSERT_NO_FATAL_FAILURE(readMenus(QString::fromLatin1(w.window)));
    }
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    ASSERT_NO_FATAL_FAILURE(readMenus(QStringLiteral("Report Generator")));

    // Window > Close All, discarding what the windows ask to save: the main window's own menus.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+W")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program->key(QStringLiteral("A")));
    for (;;) {
        bool asked = false;
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                asked = program->state().activeClass() == QStringLiteral("QMessageBox");
                return asked || program->find(QStringLiteral("QMdiSubWindow")).isEmpty();
            },
            60s))
            << program->state().describe().toStdString();
        if (!asked)
            break;
        ASSERT_TRUE(program->key(QStringLiteral("Alt+N")));
    }
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(readMenus(QStringLiteral("the main window alone")));

    for (const ReadmePath& p : paths) {
        const auto menu = items.find(p.menu);
        bool found = false;
        if (menu != items.end()) {
            for (const QString& item : menu->second)
                found = found || names(p.following, item);
        }
        QStringList known;
        if (menu != items.end())
            for (const QString& item : menu->second)
                known << item;
        EXPECT_TRUE(found) << "README: \"" << p.menu.toStdString() << " > " << p.following.toStdString()
                           << "\"; the program's " << p.menu.toStdString()
                           << " menu has: " << known.join(QStringLiteral(" | ")).toStdString();
    }
}

} // namespace WholeProgram
