// The steps of the whole-program tests in the spectrum window: a scan, the data list, Save As and
// the file's history, the recent files, an export and an import, the keys after much use and an
// instrument that goes away mid-scan.
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include "Testing/Wait.h"
#include "Testing/WholeProgram/SavedFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace WholeProgram {

// F9 connects and scans the default method's range; the data set is named "Sample 1", the
// data list shows its values on first use and the method view its range.
void WholeProgramTest::measureFirstSpectrum(RemoteProgram& program)
{
    // F9 connects and initialises: the button becomes the scan's start, and F10 disconnects.
    ASSERT_TRUE(toolButton(program, QStringLiteral("Connect (F9)")));
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return toolButtonEnabled(program, QStringLiteral("Start (F9)")) &&
                   toolButtonEnabled(program, QStringLiteral("Disconnect (F10)"));
        },
        120s));
    shot(program, QStringLiteral("connected"), true);

    // F9 scans; first the new data set is named.
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Spectrum::CStoreDataNameDlg")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+S")));
    ASSERT_TRUE(program.type(QStringLiteral("Sample 1")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(program.type(QStringLiteral("First spectrum")));
    shot(program, QStringLiteral("name-data-set"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+S")));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(program, QStringLiteral("21102"))
                       .startsWith(QStringLiteral("Active Spectrum: Sample 1 - RawData - ")) &&
                   toolButtonEnabled(program, QStringLiteral("Start (F9)"));
        },
        120s))
        << text(program, QStringLiteral("21102")).toStdString();

    // The curve: the data list shows the scan's points from 400 nm up.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+O")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("D")));
    ASSERT_TRUE(Testing::waitFor([&] { return dataList(program).size() > 100; }, 60s));
    machine->firstCurve = dataList(program);
    // On its first use the list shows the scan, every position with its value.
    EXPECT_TRUE(machine->firstCurve.first().startsWith(QStringLiteral("400.00\t")))
        << machine->firstCurve.first().toStdString();
    EXPECT_TRUE(machine->firstCurve.last().startsWith(QStringLiteral("800.00\t")))
        << machine->firstCurve.last().toStdString();
    for (const QString& row : machine->firstCurve)
        ASSERT_FALSE(row.section(QLatin1Char('\t'), 1, 1).isEmpty()) << "no value at " << row.toStdString();
    // The simulated sample's band at 418 nm stands above the valley at 480 nm.
    auto valueAt = [](const QStringList& rows, const QString& nm) {
        for (const QString& row : rows)
            if (row.startsWith(nm + QLatin1Char('\t')))
                return row.section(QLatin1Char('\t'), 1, 1).toDouble();
        return -1.0;
    };
    EXPECT_GT(valueAt(machine->firstCurve, QStringLiteral("418.00")),
              valueAt(machine->firstCurve, QStringLiteral("480.00")) + 0.2);
    EXPECT_GE(valueAt(machine->firstCurve, QStringLiteral("480.00")), 0.0);
    // The method view: the default method scanned 800 to 400 nm.
    machine->firstMethod = text(program, QStringLiteral("text"));
    EXPECT_TRUE(machine->firstMethod.contains(QStringLiteral("Wavelength range (nm):\t400.00 to 800.00")))
        << machine->firstMethod.toStdString();
    const QJsonObject legend = widget(program, QStringLiteral("legend"));
    EXPECT_EQ(legend.value(QStringLiteral("rows")).toInt(), 1);
    shot(program, QStringLiteral("spectrum-measured"), true);
}

// File > Save As "first.spc" in the data folder it offers; the file keeps the data set's
// comment and its history.
void WholeProgramTest::saveAsFirstSpc(RemoteProgram& program)
{
    // File > Save As "first.spc" in the data folder it offers.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    // With the spectrum window open its File menu offers Lock and Log Out as the container's does.
    const QJsonArray fileItems =
        widget(program, QStringLiteral("QMenu")).value(QStringLiteral("items")).toArray();
    EXPECT_TRUE(fileItems.contains(QStringLiteral("Loc&k")) && fileItems.contains(QStringLiteral("Log O&ut")))
        << QJsonDocument(fileItems).toJson().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("A")));
    ASSERT_TRUE(
        waitForDialog(program, QStringLiteral("Spectrum::CSaveAsDlg"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("first.spc")));
    shot(program, QStringLiteral("save-as"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(program, QStringLiteral("21102")) ==
                   QStringLiteral("Active Spectrum: Sample 1 - RawData - ") + saved;
        },
        60s))
        << text(program, QStringLiteral("21102")).toStdString();
    EXPECT_GT(QFileInfo(saved).size(), 0);
    machine->firstDataSet = streamsOf(saved, QStringLiteral("DataStorage1"));
    EXPECT_FALSE(machine->firstDataSet.isEmpty())
        << streamsOf(saved).keys().join(QLatin1Char(' ')).toStdString();
    // The header keeps the comment typed when the data set was named.
    const QByteArray header =
        machine->firstDataSet.value(QStringLiteral("DataStorage1/DataSetGroup/DataSet1/DataSetHeaderInfo"));
    EXPECT_TRUE(header.contains("First spectrum")) << header.toHex().toStdString();
    // Its history: the measurement, then the new name Save As gave the file (the name it was
    // measured under is another).
    const QList<HistoryEvent> history = historyEvents(machine->firstDataSet.value(kFirstHistory));
    ASSERT_EQ(history.size(), 2) << descriptions(history).join(u'|').toStdString();
    EXPECT_TRUE(history[0].description.startsWith(QStringLiteral("Created new data set:")) &&
                history[0].description.contains(QStringLiteral("Sample 1")))
        << history[0].description.toStdString();
    EXPECT_TRUE(
        history[1].description.startsWith(QStringLiteral("File renamed; its previous file name was ")) &&
        !history[1].description.contains(QStringLiteral("first.spc")))
        << history[1].description.toStdString();
    EXPECT_EQ(history[0].source, 1);
    EXPECT_EQ(history[1].source, 1);
    EXPECT_EQ(history[1].number, history[0].number + 1);
    shot(program, QStringLiteral("saved-as-first-spc"), true);
}

// The spectrum window's File menu after first.spc was opened: the recent files, Save disabled;
// Save All writes the data set's header, history and method streams again byte for byte.
void WholeProgramTest::recentFilesAndSaveAll(RemoteProgram& program, const QString& saved)
{
    // Nothing has changed since the file was read: File > Save is disabled.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    const QJsonObject fileMenu = widget(program, QStringLiteral("QMenu"));
    // The spectrum window's File menu lists the recent files: the file saved at the first start.
    EXPECT_TRUE(hasRecentFile(fileMenu, QStringLiteral("first.spc")))
        << QJsonDocument(fileMenu).toJson().toStdString();
    EXPECT_TRUE(fileMenu.value(QStringLiteral("items")).toArray().contains(QStringLiteral("&Save")))
        << QJsonDocument(fileMenu).toJson().toStdString();
    EXPECT_TRUE(fileMenu.value(QStringLiteral("disabled")).toArray().contains(QStringLiteral("&Save")))
        << QJsonDocument(fileMenu).toJson().toStdString();

    // Header, history and method as read: File > Save All writes the data set's header, history and
    // method streams of the storage "Sample 1" again byte for byte as the first start wrote them.
    const QDateTime before = QFileInfo(saved).lastModified();
    ASSERT_TRUE(program.key(QStringLiteral("L")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(saved).lastModified() != before; }, 60s));
    ASSERT_TRUE(waitForMainFrame(program));
    const QMap<QString, QByteArray> again = streamsOf(saved, QStringLiteral("DataStorage1"));
    EXPECT_EQ(again.keys(), machine->firstDataSet.keys());
    int compared = 0;
    for (auto it = machine->firstDataSet.cbegin(); it != machine->firstDataSet.cend(); ++it) {
        if (!it.key().contains(QStringLiteral("/DataSetHeaderInfo")) &&
            !it.key().contains(QStringLiteral("/DataHistoryStorage/")) &&
            !it.key().contains(QStringLiteral("/MethodStorage/")))
            continue;
        ++compared;
        EXPECT_EQ(again.value(it.key()), it.value()) << "the stream " << it.key().toStdString() << " changed";
    }
    EXPECT_GE(compared, 5) << machine->firstDataSet.keys().join(QLatin1Char(' ')).toStdString();
}

// The rows of the spectrum window's data list, "wavelength<TAB>value".
QStringList WholeProgramTest::dataList(RemoteProgram& program)
{
    QStringList rows;
    for (const QJsonValue& v : program.find(QStringLiteral("DataList::CTblGrid"), true))
        for (const QJsonValue& row : v.toObject().value(QStringLiteral("cells")).toArray())
            rows << row.toString();
    return rows;
}

// Window > "&N <module>": the module's number is the one the menu gives it.
void WholeProgramTest::openModuleWindow(RemoteProgram& program, const QString& module)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+W")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeName() == QStringLiteral("WindowMenu");
    })) << program.last().describe().toStdString();
    QString number;
    for (const QJsonValue& item :
         widget(program, QStringLiteral("WindowMenu")).value(QStringLiteral("items")).toArray()) {
        const QString text = item.toString();
        if (text.size() > 3 && text[0] == u'&' && text[1].isDigit() && text.mid(3) == module)
            number = text[1];
    }
    ASSERT_FALSE(number.isEmpty()) << module.toStdString() << " is not in the Window menu";
    ASSERT_TRUE(program.key(number));
}

// Window > Spectrum: the spectrum module's window, its status pane naming no spectrum yet.
void WholeProgramTest::openSpectrumWindow(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(program, QStringLiteral("Spectrum")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(program, QStringLiteral("21102")).startsWith(QStringLiteral("Active Spectrum")); },
        60s));
}

// One of the File menu's recent files ("&1 ...", "&2 ...") names that file.
bool WholeProgramTest::hasRecentFile(const QJsonObject& menu, const QString& fileName)
{
    for (const QJsonValue& item : menu.value(QStringLiteral("items")).toArray()) {
        const QString text = item.toString();
        if (text.size() > 3 && text[0] == u'&' && text[1].isDigit() && text[2] == u' ' &&
            text.endsWith(fileName))
            return true;
    }
    return false;
}

// The rows of the data list once it shows columns of that many data sets.
QStringList WholeProgramTest::dataListWithColumns(RemoteProgram& program, int dataSets)
{
    QStringList rows;
    Testing::waitFor(
        [&] {
            rows = dataList(program);
            return !rows.isEmpty() && rows.first().count(QLatin1Char('\t')) == dataSets;
        },
        60s);
    return rows;
}

// File > Save As, type "Lumeta Spectrum File": the export dialog, OK; then File > Open of the
// copy, which comes in under a converted name beside the original's curve, point for point.
void WholeProgramTest::exportAndOpenTheCopy(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("A")));
    ASSERT_TRUE(
        waitForDialog(program, QStringLiteral("Spectrum::CSaveAsDlg"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.focusName() == QStringLiteral("fileTypeCombo"); }));
    const QString lumeta = QStringLiteral("Lumeta Spectrum File (*.spc)");
    for (int i = 0; i < 10 && text(program, QStringLiteral("fileTypeCombo")) != lumeta; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(text(program, QStringLiteral("fileTypeCombo")), lumeta);
    ASSERT_TRUE(program.key(QStringLiteral("Shift+Tab")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.focusName() == QStringLiteral("fileNameEdit"); }));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("first-lumeta.spc")));
    shot(program, QStringLiteral("export-type"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Spectrum::CLumetaFileExportDlg")));
    // The dialog takes the focus once it is shown: wait for it rather than read it at once.
    EXPECT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusText() == QStringLiteral("RX-230 Series");
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("export-dialog"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    const QString copy = machine->env.homeDir() + QStringLiteral("/first-lumeta.spc");
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(copy).size() > 0; }, 60s));
    // The document keeps its own file.
    EXPECT_TRUE(text(program, QStringLiteral("21102")).endsWith(QStringLiteral("/first.spc")));

    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.type(QStringLiteral("first-lumeta.spc")));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    // The notice that an earlier package's file becomes a new copy, then the question of the
    // slit width (No: not an RX-610).
    ASSERT_TRUE(program.waitUntil(
        [&](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QDialog") &&
                   anyLabelSays(program, QStringLiteral("created by an older version"));
        },
        60s))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("open-export-notice"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("QMessageBox")));
    EXPECT_TRUE(program.last().activeText().contains(QStringLiteral("RX-610")))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("open-export-question"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            const QString active = text(program, QStringLiteral("21102"));
            return active.contains(QStringLiteral(" - Manipulated - ") + machine->env.homeDir() +
                                   QStringLiteral("/first-lumeta_")) &&
                   active.endsWith(QStringLiteral(".SPC"));
        },
        60s))
        << text(program, QStringLiteral("21102")).toStdString();
    const QStringList rows = dataListWithColumns(program, 2);
    ASSERT_EQ(rows.size(), machine->firstCurve.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 3) << rows[i].toStdString();
        EXPECT_EQ(cells[0] + QLatin1Char('\t') + cells[1], machine->firstCurve[i]);
        EXPECT_EQ(cells[2], cells[1]) << "the copy differs at " << cells[0].toStdString();
    }
    EXPECT_EQ(widget(program, QStringLiteral("legend")).value(QStringLiteral("rows")).toInt(), 2);
    // The copy's method text: the range with the word apart from the numbers, the mode by name.
    const QString method = text(program, QStringLiteral("text"));
    EXPECT_TRUE(method.contains(QStringLiteral("400.0 to 800.0"))) << method.toStdString();
    EXPECT_TRUE(method.contains(QStringLiteral("Measuring mode:\tAbsorbance"))) << method.toStdString();
    shot(program, QStringLiteral("export-opened"), true);
}

// File > Open of a copy of first.spc in another folder, "runs": the next File > Open starts in
// that folder, the one last used.
void WholeProgramTest::openStartsInTheFolderLastUsed(RemoteProgram& program)
{
    const QString runs = machine->env.homeDir() + QStringLiteral("/runs");
    const QString copy = runs + QStringLiteral("/copy.spc");
    ASSERT_EQ(machine->accounts.first.execute({QStringLiteral("mkdir"), runs}), 0);
    ASSERT_EQ(machine->accounts.first.execute(
                  {QStringLiteral("cp"), machine->env.homeDir() + QStringLiteral("/first.spc"), copy}),
              0);
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    EXPECT_EQ(text(program, QStringLiteral("lookInCombo")), machine->env.homeDir());
    ASSERT_TRUE(program.type(copy));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(program, QStringLiteral("21102")).endsWith(QStringLiteral(" - ") + copy); }, 60s))
        << text(program, QStringLiteral("21102")).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    EXPECT_EQ(text(program, QStringLiteral("lookInCombo")), runs);
    shot(program, QStringLiteral("open-in-runs"));
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(program));
}

// With the focus in the data list's grid, Ctrl+F4 closes the spectrum window as Window > Close
// does; Window > "1 Spectrum" opens it again.
void WholeProgramTest::closeWithCtrlF4FromTheDataList(RemoteProgram& program)
{
    const QString grid = QStringLiteral("DataList::CTblGrid");
    for (int i = 0; i < 20 && program.state().focusClass() != grid; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_EQ(program.state().focusClass(), grid) << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+F4")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return program.find(QStringLiteral("Spectrum::CSpectrumChildFrame")).isEmpty(); }, 60s))
        << program.last().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(program));
}

bool WholeProgramTest::writeAbsorbanceCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("Wavelength,Absorbance\r\n");
    for (int nm = 400; nm <= 800; ++nm)
        f.write(QStringLiteral("%1,%2\r\n")
                    .arg(nm)
                    .arg(0.5 + 0.4 * std::exp(-std::pow((nm - 550) / 30.0, 2)), 0, 'f', 4)
                    .toLatin1());
    return f.flush();
}

// File > Open of a CSV file: the text import wizard with comma-separated columns after a
// heading line; the curve comes in as a new data set.
void WholeProgramTest::importCsv(RemoteProgram& program)
{
    ASSERT_TRUE(writeAbsorbanceCsv(machine->env.homeDir() + QStringLiteral("/absorbance.csv")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program.type(QStringLiteral("absorbance.csv")));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.activeName() == QStringLiteral("TextImportWizard"); }, 60s))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+D")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.focusName() == QStringLiteral("Delimiter"); }));
    for (int i = 0; i < 10 && text(program, QStringLiteral("Delimiter")) != QStringLiteral("Comma"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(text(program, QStringLiteral("Delimiter")), QStringLiteral("Comma"));
    ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.focusName() == QStringLiteral("FirstDataLine"); }));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("2")));
    shot(program, QStringLiteral("import-format"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.focusName() == QStringLiteral("XColumn"); }));
    shot(program, QStringLiteral("import-columns"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(program, QStringLiteral("21102"))
                .contains(QStringLiteral(" - Manipulated - ") + machine->env.homeDir() +
                          QStringLiteral("/absorbance_"));
        },
        60s))
        << text(program, QStringLiteral("21102")).toStdString();
    const QString method = text(program, QStringLiteral("text"));
    EXPECT_TRUE(method.contains(QStringLiteral("Delimiter:\tComma"))) << method.toStdString();
    EXPECT_TRUE(method.contains(QStringLiteral("Points:\t401"))) << method.toStdString();
    EXPECT_EQ(widget(program, QStringLiteral("legend")).value(QStringLiteral("rows")).toInt(), 3);
    // Its column in the data list: 0.5 far from the band.
    const QStringList rows = dataListWithColumns(program, 3);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("400.00\t"))) << rows.first().toStdString();
    EXPECT_TRUE(rows.first().contains(QStringLiteral("\t0.500"))) << rows.first().toStdString();
    shot(program, QStringLiteral("csv-imported"), true);
}

// The instrument tool bar's button of that label is there and enabled.
::testing::AssertionResult WholeProgramTest::waitForButtons(RemoteProgram& program, const QStringList& labels)
{
    if (Testing::waitFor(
            [&] {
                for (const QString& label : labels)
                    if (!toolButtonEnabled(program, label))
                        return false;
                return true;
            },
            120s))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no enabled " << labels.join(u',').toStdString();
}

// After much use of the window (panes, exports, imports, the window closed and opened again)
// F9 and F10 still act; an instrument that goes away mid-scan is reported, naming itself and the
// reason, in a message and its history, and the points it gave are kept.
void WholeProgramTest::keysAfterUseAndAnInstrumentGoneMidScan(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+W")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.activeName() == QStringLiteral("WindowMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("L")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return program.find(QStringLiteral("Spectrum::CSpectrumChildFrame")).isEmpty(); }, 60s));
    // The container's own File menu lists the recent files too.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    const QJsonObject containerFile = widget(program, QStringLiteral("QMenu"));
    EXPECT_TRUE(hasRecentFile(containerFile, QStringLiteral("first.spc")))
        << QJsonDocument(containerFile).toJson().toStdString();
    shot(program, QStringLiteral("container-file-menu"), true);
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(program));

    // The instrument again, one that goes away after 50 points of a scan; its points are
    // paced, so that the window has taken those it sent when the line dies.
    machine->simulator.terminate();
    ASSERT_TRUE(machine->simulator.waitForFinished(30000));
    ASSERT_NO_FATAL_FAILURE(startSimulator({QStringLiteral("--scale"), QStringLiteral("0.2"),
                                            QStringLiteral("--gone-after-points"), QStringLiteral("50")}));

    // F9 connects, F10 disconnects, F9 connects again.
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(waitForButtons(program, {QStringLiteral("Start (F9)"), QStringLiteral("Disconnect (F10)")}));
    ASSERT_TRUE(program.key(QStringLiteral("F10")));
    ASSERT_TRUE(waitForButtons(program, {QStringLiteral("Connect (F9)")}));
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(waitForButtons(program, {QStringLiteral("Start (F9)"), QStringLiteral("Disconnect (F10)")}));

    // F9 scans; the data set is named (before or after the run, as the window asks) and the
    // instrument that goes away is reported by name, with the reason.
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    bool named = false, told = false;
    QString said;
    for (int step = 0; step < 4 && !(named && told); ++step) {
        ASSERT_TRUE(program.waitUntil(
            [&](const WindowState& s) {
                return (!named && s.activeClass() == QStringLiteral("Spectrum::CStoreDataNameDlg")) ||
                       (!told && s.activeClass() == QStringLiteral("QMessageBox") &&
                        s.activeText().contains(QStringLiteral("ended before its end")));
            },
            120s))
            << program.last().describe().toStdString();
        if (program.last().activeClass() == QStringLiteral("QMessageBox")) {
            said = program.last().activeText();
            shot(program, QStringLiteral("instrument-gone"));
            told = true;
        } else {
            ASSERT_TRUE(program.key(QStringLiteral("Alt+S")));
            ASSERT_TRUE(program.type(QStringLiteral("Cut short")));
            named = true;
        }
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
    }
    ASSERT_TRUE(named && told);
    EXPECT_TRUE(said.contains(QStringLiteral("RX-230"))) << said.toStdString();
    // The reason is the line that failed, not an unknown error.
    const QString reason = said.section(QStringLiteral("ended before its end:"), 1).trimmed();
    EXPECT_FALSE(reason.isEmpty()) << said.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("unknown"), Qt::CaseInsensitive) ||
                 reason.contains(QStringLiteral("undetermined"), Qt::CaseInsensitive))
        << said.toStdString();
    // The status bar's next reading of the instrument that is gone may say so once more.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMessageBox") ||
                   (s.activeClass() == QStringLiteral("Container::CMainFrame"));
        })) << program.last().describe().toStdString();
        if (program.last().activeClass() != QStringLiteral("QMessageBox"))
            break;
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
    }
    ASSERT_TRUE(waitForMainFrame(program));
    // The 50 points are kept under the name given.
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(program, QStringLiteral("21102"))
                .startsWith(QStringLiteral("Active Spectrum: Cut short - RawData - "));
        },
        60s))
        << text(program, QStringLiteral("21102")).toStdString();
    // The instrument's history holds the same words.
    const QMap<QString, QByteArray> log = streamsOf(machine->env.homeDir() + QStringLiteral("/RX-230.ilg"));
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QByteArray& stream) {
        return stream == said.toLocal8Bit();
    })) << log.keys().join(u' ').toStdString();
    shot(program, QStringLiteral("instrument-gone-kept"), true);
}

// Graph > Customize: the graph's properties with its title.
void WholeProgramTest::openGraphProperties(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+G")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("C")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeName() == QStringLiteral("GraphProperties");
    })) << program.last().describe().toStdString();
    for (int i = 0; i < 8 && program.state().focusName() != QStringLiteral("title"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_EQ(program.state().focusName(), QStringLiteral("title"))
        << program.last().describe().toStdString();
}

} // namespace WholeProgram
