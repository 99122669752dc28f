// The report window's steps of the whole-program tests, by keys alone.
#include "Platform/Storage/Storage.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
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

} // namespace WholeProgram
