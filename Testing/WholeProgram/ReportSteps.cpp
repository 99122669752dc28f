// The report window's steps of the whole-program tests, by keys alone.
#include "Platform/Storage/Storage.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

struct MenuWalk {
    const char* key;   // the menu bar's mnemonic
    const char* first; // the menu's first item
};
// The report window's own menus, then the container's.
const MenuWalk kMenus[] = {{"F", "&New"},  {"E", "&Undo"},      {"V", "Report &Generator Toolbar"},
                           {"I", "&Page"}, {"P", "&Next Page"}, {"O", "Bring to &Front"}};

} // namespace

void WholeProgramTest::reportWindowByKeys(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+W")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeName() == QStringLiteral("WindowMenu");
    })) << program.last().describe().toStdString();
    const QJsonArray windowItems =
        widget(program, QStringLiteral("WindowMenu")).value(QStringLiteral("items")).toArray();
    ASSERT_TRUE(windowItems.contains(QStringLiteral("&Report Generator")))
        << QJsonDocument(windowItems).toJson().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("R")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(program, QStringLiteral("30749")) == QStringLiteral("Page 1 / 1"); }, 60s))
        << program.state().describe().toStdString();
    EXPECT_EQ(text(program, QStringLiteral("30742")), QStringLiteral("Pos:   0.00,   0.00 in  "));
    for (const char* name : {"ReportMakerView", "ReportStyleBar", "ReportToolBox"})
        EXPECT_FALSE(widget(program, QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_FALSE(widget(program, QStringLiteral("30747")).isEmpty()) << "the detail list";
    EXPECT_FALSE(widget(program, QStringLiteral("30748")).isEmpty()) << "the zoom list";
    shot(program, QStringLiteral("report-window"), true);

    for (const MenuWalk& menu : kMenus) {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+") + QString::fromLatin1(menu.key)));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMenu");
        })) << menu.key
            << "\n"
            << program.last().describe().toStdString();
        const QJsonArray items =
            widget(program, QStringLiteral("QMenu")).value(QStringLiteral("items")).toArray();
        EXPECT_TRUE(!items.isEmpty() && items.first().toString() == QString::fromLatin1(menu.first))
            << menu.key << ": " << QJsonDocument(items).toJson().toStdString();
        shot(program, QStringLiteral("report-menu-") + QString::fromLatin1(menu.key));
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeClass() != QStringLiteral("QMenu"); }));
    }

    // Insert > Header puts a text line on the report.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+I")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    const QJsonArray insertItems =
        widget(program, QStringLiteral("QMenu")).value(QStringLiteral("items")).toArray();
    EXPECT_TRUE(insertItems.contains(QStringLiteral("Insert O&bject")))
        << QJsonDocument(insertItems).toJson().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("H")));
    ASSERT_TRUE(waitForMainFrame(program));

    // File > Save As offers the reports folder of the user's container folder.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("A")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("ReportMaker::CRGSaveAsDialog"),
                              QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("layout.rpt")));
    shot(program, QStringLiteral("report-save-as"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    const QString saved =
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/layout.rpt"));
    ASSERT_TRUE(Testing::waitFor([&] { return QFile::exists(saved); }, 60s)) << saved.toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1")) << "a compound file";
    file.close();
    ComPtr<IStorage> root, header;
    ASSERT_EQ(StgOpenStorage(saved, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    EXPECT_EQ(root->OpenStorage(olestr(QStringLiteral("Embedding 1")), nullptr,
                                STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, header.put()),
              S_OK)
        << "the header's object";
    shot(program, QStringLiteral("report-saved"), true);
}

void WholeProgramTest::printPresetReportInTheBackground(RemoteProgram& program, const QString& report)
{
    const Account& user = machine->accounts.first;
    const QDir printed(QDir(user.containerHome).filePath(QStringLiteral("Reports/Printed")));
    const QStringList before = printed.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // File > Settings: the print presets' page follows the first.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("T")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Spectrum::CViewSettings")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+Tab")));
    ASSERT_TRUE(Testing::waitFor([&] { return !widget(program, QStringLiteral("13302")).isEmpty(); }, 60s))
        << program.state().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+P")));
    ASSERT_TRUE(program.type(QStringLiteral("Overlay")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return widget(program, QStringLiteral("13302"))
                .value(QStringLiteral("current"))
                .toString()
                .contains(QStringLiteral("Overlay Spectrum Graph"));
        },
        60s))
        << QJsonDocument(widget(program, QStringLiteral("13302"))).toJson().toStdString();
    shot(program, QStringLiteral("print-presets"));
    // Browse: the report generator's report dialog takes the report's path.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+B")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.type(report));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor([&] { return text(program, QStringLiteral("13303")) == report; }, 60s))
        << text(program, QStringLiteral("13303")).toStdString();
    shot(program, QStringLiteral("print-presets-browsed"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+P")));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    // File > Print with the overlay graph shown (the tab the first start left): the report prints
    // in the background.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("P")));
    const QString base = QFileInfo(report).completeBaseName() + QLatin1Char(' ');
    QStringList pdfs;
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            pdfs = printed.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            for (const QString& b : before)
                pdfs.removeAll(b);
            return pdfs.size() == 1 && pdfs.first().startsWith(base);
        },
        60s))
        << pdfs.join(QLatin1Char(' ')).toStdString()
        << "\noutput: " << text(program, QStringLiteral("OutputTab")).toStdString() << "\ncopies: "
        << QDir(user.tmp)
               .entryList({QStringLiteral("RPT*")}, QDir::Files)
               .join(QLatin1Char(' '))
               .toStdString()
        << "\n"
        << program.state().describe().toStdString() << "\n"
        << program.output().toStdString();
    EXPECT_TRUE(text(program, QStringLiteral("OutputTab"))
                    .contains(report + QStringLiteral(" Report file printed by ")))
        << text(program, QStringLiteral("OutputTab")).toStdString();
    // The copy is the background printer's to delete.
    ASSERT_TRUE(Testing::waitFor(
        [&] { return QDir(user.tmp).entryList({QStringLiteral("RPT*")}, QDir::Files).isEmpty(); }, 60s))
        << QDir(user.tmp)
               .entryList({QStringLiteral("RPT*")}, QDir::Files)
               .join(QLatin1Char(' '))
               .toStdString();
    shot(program, QStringLiteral("printed-in-the-background"), true);
}

} // namespace WholeProgram
