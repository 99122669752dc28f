// Every menu of every window, its sub-menus too, opened by keys: within one menu no two items
// share an access key (the letter after "&"), so that the letter a user reads chooses that item.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QJsonArray>

#include <map>

namespace WholeProgram {

// Named: the whole-program tests build as one unit.
namespace menu_keys {

// The access key of a menu text, lower case ("&&" is an ampersand); empty without one.
QString accessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.mid(i + 1, 1).toLower();
    }
    return {};
}

QStringList texts(const QJsonObject& menu, const char* list)
{
    QStringList out;
    for (const QJsonValue& v : menu.value(QLatin1String(list)).toArray())
        out << v.toString();
    return out;
}

// "path: key 'u' for Page Set&up... | Log O&ut" for each key that items of the open menu share.
QStringList sharedKeys(const QJsonObject& menu, const QString& path)
{
    const QStringList hidden = texts(menu, "hidden");
    std::map<QString, QStringList> byKey;
    for (const QString& item : texts(menu, "items"))
        if (!hidden.contains(item) && !accessKey(item).isEmpty())
            byKey[accessKey(item)] << item;
    QStringList shared;
    for (const auto& [key, items] : byKey)
        if (items.size() > 1)
            shared << QStringLiteral("%1: key '%2' for %3").arg(path, key, items.join(QStringLiteral(" | ")));
    return shared;
}

bool isMenu(const WindowState& s)
{
    return s.activeClass() == QStringLiteral("QMenu");
}

// The menu open now and each of its sub-menus, opened by Down and Right and closed by Escape.
void walkOpenMenu(RemoteProgram& program, const QString& path, QStringList& shared)
{
    const QJsonObject menu = program.last().active;
    const QStringList items = texts(menu, "items");
    shared << sharedKeys(menu, path);
    const QStringList disabled = texts(menu, "disabled"), hidden = texts(menu, "hidden");
    for (const QString& sub : texts(menu, "submenus")) {
        if (disabled.contains(sub) || hidden.contains(sub))
            continue;
        bool current = false;
        for (int press = 0; press <= items.size() && !current; ++press) {
            current = program.state().active.value(QStringLiteral("current")).toString() == sub;
            if (!current) {
                ASSERT_TRUE(program.key(QStringLiteral("Down")));
            }
        }
        ASSERT_TRUE(current) << path.toStdString() << " > " << sub.toStdString();
        ASSERT_TRUE(program.key(QStringLiteral("Right")));
        ASSERT_TRUE(program.waitUntil([&](const WindowState& s) {
            return isMenu(s) && texts(s.active, "items") != items;
        })) << path.toStdString()
            << " > " << sub.toStdString() << "\n"
            << program.last().describe().toStdString();
        ASSERT_NO_FATAL_FAILURE(walkOpenMenu(program, path + QStringLiteral(" > ") + sub, shared));
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(program.waitUntil([&](const WindowState& s) {
            return isMenu(s) && texts(s.active, "items") == items;
        })) << program.last().describe().toStdString();
    }
}

TEST_F(WholeProgramTest, NoTwoItemsOfAMenuShareAnAccessKeyInAnyWindow)
{
    // Each menu of the active window's menu bar, opened by its own key.
    const auto walkMenuBar = [&](RemoteProgram& program, const QString& window, QStringList& shared) {
        const QJsonArray bars = program.find(QStringLiteral("QMenuBar"));
        ASSERT_FALSE(bars.isEmpty()) << window.toStdString();
        const QJsonObject bar = bars.first().toObject();
        shared << sharedKeys(bar, window);
        for (const QJsonValue& title : bar.value(QStringLiteral("items")).toArray()) {
            const QString key = accessKey(title.toString());
            if (key.isEmpty())
                continue;
            const QString path = window + QStringLiteral(": ") + title.toString();
            ASSERT_TRUE(program.key(QStringLiteral("Alt+") + key));
            ASSERT_TRUE(program.waitUntil(isMenu)) << path.toStdString() << "\n"
                                                   << program.last().describe().toStdString();
            ASSERT_NO_FATAL_FAILURE(walkOpenMenu(program, path, shared));
            ASSERT_TRUE(program.key(QStringLiteral("Escape")));
            ASSERT_TRUE(program.key(QStringLiteral("Escape")));
            ASSERT_TRUE(waitForMainFrame(program));
        }
    };
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    QStringList shared;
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
        ASSERT_NO_FATAL_FAILURE(walkMenuBar(*program, QString::fromLatin1(w.window), shared));
    }
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    ASSERT_NO_FATAL_FAILURE(walkMenuBar(*program, QStringLiteral("Report Generator"), shared));

    // Window > Close All, dropping what the windows ask to save: the main window's own menus.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+W")));
    ASSERT_TRUE(program->waitUntil(isMenu));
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
    ASSERT_NO_FATAL_FAILURE(walkMenuBar(*program, QStringLiteral("the main window alone"), shared));
    EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
}

} // namespace menu_keys
} // namespace WholeProgram
