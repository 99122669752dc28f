// The photometric window's steps of the whole-program tests, by keys alone.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

namespace WholeProgram {

namespace {

struct ViewItem {
    const char* key;  // the View menu's mnemonic
    const char* name; // the object name of what it shows
};
// The panes that a first window leaves hidden, and the auto-scan window.
const ViewItem kShownByView[] = {{"C", "StandardCurvePane"}, {"G", "SampleGraphPane"}, {"W", "ScanBar22503"}};

} // namespace

void WholeProgramTest::photometricWindowByKeys(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(program, QStringLiteral("StandardTablePane")).isEmpty(); }, 60s))
        << program.state().describe().toStdString();

    // File > New: the document starts again in the same window.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMenu");
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("photometric-file-menu"), true);
    ASSERT_TRUE(program.key(QStringLiteral("N")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("QMenu");
    })) << program.last().describe().toStdString();
    for (const char* pane : {"StandardTablePane", "SampleTablePane"})
        EXPECT_TRUE(
            Testing::waitFor([&] { return !widget(program, QString::fromLatin1(pane)).isEmpty(); }, 30s))
            << pane;
    for (const char* bar : {"PhotometricToolBar", "PhotometerButtons"})
        EXPECT_FALSE(widget(program, QString::fromLatin1(bar)).isEmpty()) << bar;
    EXPECT_TRUE(toolButton(program, QStringLiteral("Cell Blank (F5)")));

    // The View menu shows the two other panes and the auto-scan window.
    for (const ViewItem& item : kShownByView) {
        const QString name = QString::fromLatin1(item.name);
        ASSERT_TRUE(program.key(QStringLiteral("Alt+V")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMenu");
        })) << program.last().describe().toStdString();
        ASSERT_TRUE(program.key(QString::fromLatin1(item.key)));
        ASSERT_TRUE(Testing::waitFor([&] { return !widget(program, name).isEmpty(); }, 30s))
            << name.toStdString() << " not shown\n"
            << program.state().describe().toStdString();
    }
    shot(program, QStringLiteral("photometric-window"), true);
}

} // namespace WholeProgram
