// The report window's steps of the whole-program tests, by keys alone: its panes and menus, objects
// inserted from the menus and placed by arrows, the pinned sheet's Text Links page, printing to a PDF,
// Save As, and a report chosen on the print presets' page printed in the background.
#include "Platform/Storage/Storage.h"
#include "Testing/PdfText.h"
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
const MenuWalk kMenus[] = {{"F", "&New"},  {"E", "&Undo"},      {"V", "Report Ge&nerator Toolbar"},
                           {"I", "&Page"}, {"P", "&Next Page"}, {"O", "Bring to &Front"}};

} // namespace

void WholeProgramTest::openReportWindow(RemoteProgram& program)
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
}

void WholeProgramTest::reportWindowByKeys(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(openReportWindow(program));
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

    ASSERT_NO_FATAL_FAILURE(saveReportAs(program, QStringLiteral("layout.rpt")));
    const QString saved =
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/layout.rpt"));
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

// File > Save As offers the reports folder of the user's container folder.
void WholeProgramTest::saveReportAs(RemoteProgram& program, const QString& fileName)
{
    const QString saved =
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/") + fileName);
    const QDateTime before = QFileInfo(saved).lastModified();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("A")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("ReportMaker::CRGSaveAsDialog"),
                              QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(fileName));
    shot(program, QStringLiteral("report-save-as"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(saved).lastModified() != before; }, 60s))
        << saved.toStdString();
}

void WholeProgramTest::printPresetReportInTheBackground(RemoteProgram& program, const QString& report,
                                                        const QString& item, const QString& printedText,
                                                        const PrintCommands& commands, QString* printedPdf)
{
    ASSERT_NO_FATAL_FAILURE(choosePrintPreset(program, report, item, commands));
    ASSERT_NO_FATAL_FAILURE(
        printInTheBackground(program, report, commands,
                             printedText.isEmpty() ? QStringList() : QStringList{printedText}, printedPdf));
}

void WholeProgramTest::choosePrintPreset(RemoteProgram& program, const QString& report, const QString& item,
                                         const PrintCommands& commands)
{
    // File > Settings.
    for (const QString& key : commands.settings) {
        ASSERT_TRUE(program.key(key));
        if (&key != &commands.settings.last()) {
            ASSERT_TRUE(program.waitUntil(
                [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        }
    }
    ASSERT_TRUE(waitForActive(program, commands.settingsClass));
    // The print presets' page, one of the sheet's pages.
    for (int page = 0; page < 12 && widget(program, QStringLiteral("13302")).isEmpty(); ++page)
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+Tab")));
    ASSERT_TRUE(Testing::waitFor([&] { return !widget(program, QStringLiteral("13302")).isEmpty(); }, 60s))
        << program.state().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+P")));
    // The icon view finds the item by its first word.
    ASSERT_TRUE(program.type(item.section(QLatin1Char(' '), 0, 0)));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return widget(program, QStringLiteral("13302"))
                .value(QStringLiteral("current"))
                .toString()
                .contains(item);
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
}

void WholeProgramTest::printInTheBackground(RemoteProgram& program, const QString& report,
                                            const PrintCommands& commands, const QStringList& mustHold,
                                            QString* printedPdf)
{
    const Account& user = machine->accounts.first;
    const QDir printed(QDir(user.containerHome).filePath(QStringLiteral("Reports/Printed")));
    const QStringList before = printed.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // File > Print with the item's pane shown: the report prints in the background.
    for (const QString& key : commands.print) {
        ASSERT_TRUE(program.key(key));
        if (&key != &commands.print.last()) {
            ASSERT_TRUE(program.waitUntil(
                [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        }
    }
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
                    .contains(report + QStringLiteral(" Report file printed by Admin")))
        << text(program, QStringLiteral("OutputTab")).toStdString();
    // The copy is the background printer's to delete.
    ASSERT_TRUE(Testing::waitFor(
        [&] { return QDir(user.tmp).entryList({QStringLiteral("RPT*")}, QDir::Files).isEmpty(); }, 60s))
        << QDir(user.tmp)
               .entryList({QStringLiteral("RPT*")}, QDir::Files)
               .join(QLatin1Char(' '))
               .toStdString();
    if (printedPdf)
        *printedPdf = printed.filePath(pdfs.first());
    if (!mustHold.isEmpty()) {
        QString why;
        const std::optional<QString> pdf = Testing::pdfText(printed.filePath(pdfs.first()), why);
        ASSERT_TRUE(pdf) << why.toStdString();
        for (const QString& wanted : mustHold)
            EXPECT_TRUE(pdf->contains(wanted)) << wanted.toStdString() << " not in\n" << pdf->toStdString();
    }
    shot(program, QStringLiteral("printed-in-the-background"), true);
}

::testing::AssertionResult WholeProgramTest::outputNamesPdf(RemoteProgram& program, const QString& pdf)
{
    const QString line = QStringLiteral("The report was printed to %1.").arg(pdf);
    if (Testing::waitFor([&] { return text(program, QStringLiteral("OutputTab")).contains(line); }, 60s))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << line.toStdString() << "\" in the output window:\n"
                                         << text(program, QStringLiteral("OutputTab")).toStdString();
}

::testing::AssertionResult WholeProgramTest::everyObjectLinked(RemoteProgram& program)
{
    const QStringList unlinked =
        program.output().split(u'\n').filter(QStringLiteral("printed without its linked data"));
    if (unlinked.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << unlinked.join(u'\n').toStdString();
}

// Keys through the menus: the first opens a menu of the menu bar, each next one a sub-menu, the
// last one chooses the item. A step ">Caption" walks down the open menu to the sub-menu of that
// caption (one without an access key) and opens it with Right.
void WholeProgramTest::menuPath(RemoteProgram& program, const QStringList& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QJsonArray menus = program.find(QStringLiteral("QMenu"));
        if (keys[i].startsWith(QLatin1Char('>'))) {
            ASSERT_FALSE(menus.isEmpty());
            const QString menu = menus.last().toObject().value(QStringLiteral("name")).toString();
            ASSERT_TRUE(moveTo(program, menu.isEmpty() ? QStringLiteral("QMenu") : menu, keys[i].mid(1)))
                << QJsonDocument(program.find(QStringLiteral("QMenu"))).toJson().toStdString();
            ASSERT_TRUE(program.key(QStringLiteral("Right")));
        } else {
            ASSERT_TRUE(program.key(keys[i]));
        }
        if (i + 1 < keys.size()) {
            ASSERT_TRUE(Testing::waitFor(
                [&] { return program.find(QStringLiteral("QMenu")).size() > menus.size(); }, 60s))
                << keys[i].toStdString() << " opened no menu:\n"
                << QJsonDocument(program.find(QStringLiteral("QMenu"))).toJson().toStdString();
        }
    }
    ASSERT_TRUE(Testing::waitFor([&] { return program.find(QStringLiteral("QMenu")).isEmpty(); }, 60s))
        << keys.join(QLatin1Char(' ')).toStdString() << " left a menu open:\n"
        << QJsonDocument(program.find(QStringLiteral("QMenu"))).toJson().toStdString();
}

// On the pinned sheet's Text Links page: the category, then the field, Return links them.
void WholeProgramTest::linkOnTextLinks(RemoteProgram& program, const QString& category, const QString& field)
{
    ASSERT_TRUE(
        Testing::waitFor([&] { return !widget(program, QStringLiteral("categories")).isEmpty(); }, 60s))
        << program.state().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusName() == QStringLiteral("categories");
    })) << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Home")));
    for (int i = 0;
         i < 20 &&
         widget(program, QStringLiteral("categories")).value(QStringLiteral("current")).toString() !=
             category;
         ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(widget(program, QStringLiteral("categories")).value(QStringLiteral("current")).toString(),
              category);
    // Tab: the sheet is the report window's tool window, where Alt+F opens the File menu.
    ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusName() == QStringLiteral("fields");
    })) << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Home")));
    for (int i = 0;
         i < 20 &&
         widget(program, QStringLiteral("fields")).value(QStringLiteral("current")).toString() != field;
         ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(widget(program, QStringLiteral("fields")).value(QStringLiteral("current")).toString(), field);
    shot(program, QStringLiteral("text-links-") + field.section(QLatin1Char(' '), 0, 0));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
}

namespace {

// Where an inserted object goes: with nothing selected (Esc lets go of the selection) each starts
// at the page's top left corner; arrows move the selection, Ctrl+arrows widen and heighten it, a
// pixel a press.
struct Placement {
    const char* key; // of the item in Insert > Insert Object > Spectrum
    int down, wider, higher;
};
const Placement kSpectrumObjects[] = {{"G", 0, 420, 260}, {"M", 290, 420, 240}, {"D", 560, 300, 300}};

} // namespace

void WholeProgramTest::placeSelection(RemoteProgram& program, int down, int wider, int higher)
{
    for (const auto& [key, count] : {std::pair{"Down", down}, {"Ctrl+Right", wider}, {"Ctrl+Down", higher}}) {
        if (count > 0) {
            ASSERT_TRUE(program.key(QString::fromLatin1(key), count));
        }
    }
}

void WholeProgramTest::insertSpectrumReportObjects(RemoteProgram& program)
{
    // Insert > Insert Object > Spectrum: the graph, the method, the data list.
    for (const Placement& object : kSpectrumObjects) {
        const QString item = QString::fromLatin1(object.key);
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_NO_FATAL_FAILURE(menuPath(
            program, {QStringLiteral("Alt+I"), QStringLiteral("B"), QStringLiteral(">Spectrum"), item}));
        // The data list's notice that the report prints at most 1000 rows of it.
        if (item == QStringLiteral("D")) {
            ASSERT_TRUE(program.waitUntil([&](const WindowState& s) {
                return s.activeClass() == QStringLiteral("QDialog") &&
                       anyLabelSays(program, QStringLiteral("truncated to 1000 rows"));
            })) << program.last().describe().toStdString();
            shot(program, QStringLiteral("report-data-list-notice"));
            ASSERT_TRUE(program.key(QStringLiteral("Return")));
        }
        ASSERT_TRUE(waitForMainFrame(program));
        ASSERT_NO_FATAL_FAILURE(placeSelection(program, object.down, object.wider, object.higher));
    }
    shot(program, QStringLiteral("report-spectrum-objects"), true);
    // Insert > Insert Object > Report Generator > Linked Text: its link pane, the Text Links page,
    // shows on the pinned sheet.
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(menuPath(
        program, {QStringLiteral("Alt+I"), QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("K")}));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Container::COlePinnedPropertySheet")));
    ASSERT_NO_FATAL_FAILURE(linkOnTextLinks(program, QStringLiteral("Spectrum"), QStringLiteral("Spectrum")));
    // Escape closes the sheet; the field, still selected, goes below the data list.
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_NO_FATAL_FAILURE(placeSelection(program, 880, 560, 0));
    // Insert > Page Number: on every page, at the foot of the page. It shows the number alone;
    // its Text Links page ties it to the field that also counts the pages.
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+I"), QStringLiteral("N")}));
    ASSERT_NO_FATAL_FAILURE(placeSelection(program, 960, 100, 0));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+Return")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Container::COlePinnedPropertySheet")));
    ASSERT_NO_FATAL_FAILURE(linkOnTextLinks(program, QStringLiteral("Report"),
                                            QStringLiteral("Page number with label and total pages")));
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(program));
    shot(program, QStringLiteral("report-made"), true);
}

// The data list's table takes more than its page: printing and the preview say so first.
void WholeProgramTest::acceptMultiPageNotice(RemoteProgram& program)
{
    ASSERT_TRUE(program.waitUntil([&](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QDialog") &&
               anyLabelSays(program, QStringLiteral("tables will require multiple pages"));
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("report-multiple-pages"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
}

// File > Print in the report window through the PDF dialog into the reports folder.
void WholeProgramTest::printReportToPdf(RemoteProgram& program, const QString& fileName, QString& printed)
{
    const QString pdf =
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/") + fileName);
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+F"), QStringLiteral("P")}));
    ASSERT_NO_FATAL_FAILURE(acceptMultiPageNotice(program));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("ReportMaker::CRGSaveAsDialog"),
                              QStringLiteral("fileNameEdit")));
    EXPECT_EQ(program.last().activeTitle(), QStringLiteral("Print to PDF"));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(fileName));
    shot(program, QStringLiteral("report-print-to-pdf"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    QString why;
    std::optional<QString> text;
    ASSERT_TRUE(Testing::waitFor([&] { return (text = Testing::pdfText(pdf, why)).has_value(); }, 60s))
        << why.toStdString();
    printed = *text;
}

} // namespace WholeProgram
