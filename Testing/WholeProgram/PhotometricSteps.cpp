// The photometric window's steps of the whole-program tests, by keys alone.
#include "Spectro/Photometric/Document/tests/OlderFileBytes.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace WholeProgram {

namespace {

struct ViewItem {
    const char* key;  // the View menu's mnemonic
    const char* name; // the object name of what it shows
};
// The panes that a first window leaves hidden, and the auto-scan window.
const ViewItem kShownByView[] = {{"C", "StandardCurvePane"}, {"G", "SampleGraphPane"}, {"W", "ScanBar22503"}};

const QString kCopyMessage = QStringLiteral("A new copy of the file will be created with name");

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

void WholeProgramTest::openOlderFileByKeys(RemoteProgram& program, const QString& path)
{
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusName() == QStringLiteral("fileNameEdit");
    })) << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A"))); // the field offers the document's own name
    ASSERT_TRUE(program.type(path));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
}

void WholeProgramTest::saveConvertedCopyByKeys(RemoteProgram& program, const QString& folder,
                                               const QString& name)
{
    // File > Save, through the menu: its item must be enabled.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMenu");
    })) << program.last().describe().toStdString();
    const QJsonArray disabled = program.last().active.value(QStringLiteral("disabled")).toArray();
    EXPECT_FALSE(disabled.contains(QStringLiteral("&Save")))
        << QJsonDocument(disabled).toJson().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("S")));
    const QRegularExpression copy(QStringLiteral("^%1_\\d{6}\\.pho$").arg(name));
    EXPECT_TRUE(
        Testing::waitFor([&] { return QDir(folder).entryList(QDir::Files).filter(copy).size() == 1; }, 60s))
        << QDir(folder).entryList(QDir::Files).join(u' ').toStdString() << "\n"
        << program.state().describe().toStdString();
}

void WholeProgramTest::olderStandardsFileConvertedByKeys(RemoteProgram& program)
{
    // Standards of the earlier package (kind 3, two standards read at 400 and 410 nm, calibrated on
    // their ratio) written from the layout and
    // copied in by the account, whose folder takes the converted copy.
    const QString folder = machine->env.homeDir() + QStringLiteral("/older");
    ASSERT_EQ(machine->accounts.first.execute({QStringLiteral("mkdir"), QStringLiteral("-p"), folder}), 0);
    const QByteArray bytes = OlderFileBytes::kind34(3, 5, {{0.25f, 0.5f}, {0.5f, 1.0f}}).data;
    for (const char* name : {"iron", "zinc"}) {
        const QString source =
            machine->env.homeDir() + QStringLiteral("/%1-source.qnt").arg(QString::fromLatin1(name));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_TRUE(
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        ASSERT_EQ(machine->accounts.first.execute(
                      {QStringLiteral("cp"), source,
                       folder + QStringLiteral("/%1.qnt").arg(QString::fromLatin1(name))}),
                  0);
    }

    // The file is converted and its copy announced; the box is ticked away for the rest of the run.
    ASSERT_NO_FATAL_FAILURE(openOlderFileByKeys(program, folder + QStringLiteral("/iron.qnt")));
    ASSERT_TRUE(Testing::waitFor([&] { return anyLabelSays(program, kCopyMessage); }, 60s))
        << program.state().describe().toStdString();
    shot(program, QStringLiteral("older-file-copy-message"));
    for (int i = 0; i < 6 && program.state().focusClass() != QStringLiteral("QCheckBox"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_EQ(program.state().focusClass(), QStringLiteral("QCheckBox"))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Space")));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));

    // Save writes the converted copy beside the file, named after it with the time of opening.
    ASSERT_NO_FATAL_FAILURE(saveConvertedCopyByKeys(program, folder, QStringLiteral("iron")));
    shot(program, QStringLiteral("older-file-saved"), true);

    // The next file, asked about since the document now has a name, replaces it (No); with the box
    // ticked away it comes in without it.
    ASSERT_NO_FATAL_FAILURE(openOlderFileByKeys(program, folder + QStringLiteral("/zinc.qnt")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeText() == QStringLiteral("Do you wish to import the data into the current file?");
    })) << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("N")));
    ASSERT_TRUE(waitForMainFrame(program));
    EXPECT_FALSE(anyLabelSays(program, kCopyMessage));
    shot(program, QStringLiteral("older-file-second"), true);
}

} // namespace WholeProgram
