// The harness of the whole-program tests: the machine the suite shares (registry, home,
// accounts, simulator) and the fixture whose helpers start the programs and drive them by keys.
// The spectrum window's steps are in SpectrumSteps.cpp, the kinetics window's in KineticsSteps.cpp,
// the report window's in ReportSteps.cpp, the photometric window's in PhotometricSteps.cpp and
// PhotometricMethodSteps.cpp, the tests in WholeProgramTest.cpp; the kinetics module end to end,
// steps and test, in KineticsFlowTest.cpp; the photometric method's case in
// PhotometricMethodsFlowTest.cpp.
#pragma once

#include "Testing/TestEnvironment.h"
#include "Testing/WholeProgram/LabAccounts.h"
#include "Testing/WholeProgram/RemoteProgram.h"
#include "Testing/WholeProgram/TestDisplay.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace WholeProgram {

using namespace std::chrono_literals;

inline const QString kProduct = QStringLiteral("Software\\Tessarin\\Orvexa");
inline const QString kNewPassword = QStringLiteral("Lab-Bench-2026");
inline const QString kFirstHistory =
    QStringLiteral("DataStorage1/DataSetGroup/DataSet1/DataHistoryStorage/DataSetHistory");

// The build tree's top folder.
QString buildDir();

// What the whole suite shares: the registry and home, the simulator, and what the first start saw.
struct Machine {
    Testing::ScopedTestEnvironment env;
    LabAccounts accounts;
    TestDisplay display;       // where the first account's programs' windows go
    TestDisplay secondDisplay; // the second account's: two accounts at once sit at two screens
    QProcess simulator;
    QString simulatorPath;
    QByteArray simulatorAnswers; // its stderr not yet looked at
    int shots = 0;
    QStringList firstCurve;
    QString firstMethod;
    QMap<QString, QByteArray> firstDataSet; // the streams of the storage "Sample 1" in first.spc
    QString photometricFolder;              // the photometric module's data folder, with its closing "/"
};
extern std::unique_ptr<Machine> machine;

// The keys of a window's settings and print commands, and the class of its settings sheet.
struct PrintCommands {
    QStringList settings;
    QString settingsClass;
    QStringList print;
};
inline const PrintCommands kSpectrumPrintCommands{{QStringLiteral("Alt+F"), QStringLiteral("T")},
                                                  QStringLiteral("Spectrum::CViewSettings"),
                                                  {QStringLiteral("Alt+F"), QStringLiteral("P")}};
inline const PrintCommands kKineticsPrintCommands{
    {QStringLiteral("Ctrl+T")}, QStringLiteral("Kinetics::CViewSettings"), {QStringLiteral("Ctrl+P")}};
inline const PrintCommands kPhotometricPrintCommands{{QStringLiteral("Ctrl+T")},
                                                     QStringLiteral("Photometric::CPhotoSettingsSheet"),
                                                     {QStringLiteral("Ctrl+P")}};

// What the kinetics window shows of its data sets.
struct KineticsView {
    QStringList mainTable, activityTable;
    QString method;
};

class WholeProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // The components registered as the installer does, the way scripts/run does it.
    static void registerComponents();
    // orvexa-instrument-sim --map 3 (and more options), as the first account: it prints the
    // pseudo-terminal's path once COM3 points at it in that account's registry; the
    // pseudo-terminal is the account's.
    static void startSimulator(const QStringList& more = {});
    // A line to the running simulator, as a user changes cuvettes ("concentration 0.8", "cell 2 0.4"),
    // and its answer: success once the simulator took it, its refusal otherwise.
    static ::testing::AssertionResult tellSimulator(const QString& line);

    // Every program a test starts; each one's output is checked when the test ends.
    std::vector<std::unique_ptr<RemoteProgram>> m_programs;
    void TearDown() override;

    RemoteProgram* startProgram(const Account& user = machine->accounts.first,
                                const QProcessEnvironment& extra = {}, const QStringList& arguments = {});

    // A picture of the active window (or of the main window) for the step, and the check that
    // no window of the program shows a Chinese or Japanese text at that step. The pictures go to
    // $ORVEXA_SCREENSHOTS when it is set; otherwise a case's pictures stay in the build folder
    // (shotsFolder) only when the case fails, and its output names them.
    void shot(RemoteProgram& program, const QString& step, bool mainWindow = false);
    // The folder of the running case's pictures, made open to the accounts.
    static QString shotsFolder();

    static bool activeIs(const WindowState& s, const QString& className)
    {
        return s.activeClass() == className;
    }
    // Waits until the window keys go to is of that class.
    ::testing::AssertionResult waitForActive(RemoteProgram& program, const QString& className,
                                             std::chrono::milliseconds deadline = 60s);
    // Waits until a dialog of that class is active with the focus in the named widget.
    ::testing::AssertionResult waitForDialog(RemoteProgram& program, const QString& className,
                                             const QString& focus);
    // The first visible widget of that object or class name.
    static QJsonObject widget(RemoteProgram& program, const QString& name);
    static QString text(RemoteProgram& program, const QString& name);

    void logIn(RemoteProgram& program, const QString& password,
               const QString& user = QStringLiteral("Admin"));
    ::testing::AssertionResult waitForMainFrame(RemoteProgram& program);
    // Keys pressed until the list's current item says what is wanted (at most ten presses).
    bool moveTo(RemoteProgram& program, const QString& listClass, const QString& wanted);
    bool toolButton(RemoteProgram& program, const QString& label, bool* enabled = nullptr);
    bool toolButtonEnabled(RemoteProgram& program, const QString& label);
    static QStringList installedInstruments();

    // Edit > Add Instrument: the wizard's model page, the name, the driver's connection sheet with
    // COM3, the serial numbers, Finish.
    void addInstrument(RemoteProgram& program);
    bool anyLabelSays(RemoteProgram& program, const QString& words);

    // Alt+F4, as the window manager passes it on: the frame closes and the program ends cleanly,
    // having kept every setting it wrote.
    void quit(RemoteProgram& program);
    // Alt+F4 with unsaved kinetics data: the question, then No (close without saving).
    void quitWithoutSavingKinetics(RemoteProgram& program);

    // A login that fails: the message, Return, and the login dialog again.
    void failToLogIn(RemoteProgram& program, const QString& user, const QString& password);

    // The security store's record as root wrote it: the store in the laboratory's data folder.
    static QString recordedStore();
    static QString storePath();

    // The store's audit log, "user<TAB>event" a line, read with the system's sqlcipher tool.
    static QStringList auditLog();

    // Steps in the spectrum window (SpectrumSteps.cpp).
    // F9 connects and scans the default method's range; the data set is named "Sample 1", the data
    // list shows its values on first use and the method view its range.
    void measureFirstSpectrum(RemoteProgram& program);
    // File > Save As "first.spc" in the data folder it offers; the file keeps the data set's comment
    // and its history.
    void saveAsFirstSpc(RemoteProgram& program);
    // The spectrum window's File menu once saved (the file that was opened) is open: the recent
    // files, Save disabled; Save All writes the data set's streams again byte for byte.
    void recentFilesAndSaveAll(RemoteProgram& program, const QString& saved);
    // The rows of the spectrum window's data list, "wavelength<TAB>value".
    static QStringList dataList(RemoteProgram& program);
    // Window > Spectrum: the spectrum module's window, its status pane naming no spectrum yet.
    void openSpectrumWindow(RemoteProgram& program);
    // Window > the module's item, by the number the menu gives it.
    void openModuleWindow(RemoteProgram& program, const QString& module);
    // Steps in the kinetics window (KineticsSteps.cpp): its four panes, both tool bars and the
    // legend bar; Shift+F6 walks the panes and the View menu's toggles hide and show each.
    void kineticsWindowByKeys(RemoteProgram& program);
    // Operations > Enzyme Table, the table's menu key and New: the new data set wizard with a file
    // name typed, Finish (newMichaelisMentenSet); then Graph > Enzyme Graph Active shows the set's graph.
    void newEnzymeDataSetByKeys(RemoteProgram& program);
    // Started, logged in as the first account, Window > Kinetics.
    void startInKineticsWindow(RemoteProgram*& program);
    // Shift+F6 until the time-course graph's pane has the keyboard.
    void focusTimeCourseGraph(RemoteProgram& program);
    // The focus in the kinetics window's pane of that name, by Shift+F6.
    void focusKineticsPane(RemoteProgram& program, const QString& pane);
    // Ctrl+P with that kinetics pane focused prints the default report of the item in the background;
    // its PDF holds each of mustHold, and its first page goes with the pictures as step.
    void printKineticsDefaultReport(RemoteProgram& program, const QString& pane, const QString& item,
                                    const QStringList& mustHold, const QString& step);
    // The simulator's enzyme reactions for this case (after the first start measured); the plain
    // instrument again when the guard made before it ends.
    void startEnzymeSimulator();
    struct PlainSimulatorAgain {
        ~PlainSimulatorAgain() { startKineticsSimulator({}); }
    };
    // Steps in the report window (ReportSteps.cpp): Window > Report Generator, its panes, bars and
    // lists, each of its menus, and File > Save As into the reports folder.
    void reportWindowByKeys(RemoteProgram& program);
    // In the spectrum window (a file open, the item's graph shown): File > Settings, the print
    // presets' page, the item browsed to the report; File > Print then prints that report in the
    // background into the reports folder's "Printed" folder, leaving no copy behind; the printed PDF
    // holds printedText when one is given. Another window's commands may be given; the printed
    // PDF's path goes to printedPdf.
    void printPresetReportInTheBackground(RemoteProgram& program, const QString& report,
                                          const QString& item = QStringLiteral("Overlay Spectrum Graph"),
                                          const QString& printedText = {},
                                          const PrintCommands& commands = kSpectrumPrintCommands,
                                          QString* printedPdf = nullptr);
    // Keys through the menus: the first opens a menu of the menu bar, each next one a sub-menu, the
    // last one chooses the item; a step ">Caption" walks down to the sub-menu of that caption and
    // opens it with Right.
    void menuPath(RemoteProgram& program, const QStringList& keys);
    // Window > Report Generator: the report window on its one page.
    void openReportWindow(RemoteProgram& program);
    // File > Save As in the report window, into the reports folder it offers.
    void saveReportAs(RemoteProgram& program, const QString& fileName);
    // The report of the spectrum window's data set, by keys: from Insert > Insert Object > Spectrum
    // the graph, the method and the data list; a linked field tied to the data set's name on the
    // pinned sheet's Text Links page; Insert > Page Number, tied to the page of all pages.
    void insertSpectrumReportObjects(RemoteProgram& program);
    // The selected report object moved down, made wider and higher by that many pixels, by keys.
    void placeSelection(RemoteProgram& program, int down, int wider, int higher);
    // On the pinned sheet's Text Links page: the category, then the field, Return links them.
    void linkOnTextLinks(RemoteProgram& program, const QString& category, const QString& field);
    // The notice that a table of the report takes more than its page: Return.
    void acceptMultiPageNotice(RemoteProgram& program);
    // File > Print in the report window through the PDF dialog into the reports folder; the
    // printed text.
    void printReportToPdf(RemoteProgram& program, const QString& fileName, QString& printed);
    // Steps in the photometric window (PhotometricSteps.cpp): Window > Photometric, File > New, its
    // panes, both tool bars and the auto-scan window through the View menu.
    void photometricWindowByKeys(RemoteProgram& program);
    // Steps of the photometric flow (PhotometricFlowSteps.cpp), in a photometric window without a
    // method. Ctrl+M runs the method wizard by keys: one point wavelength (nm), Multi Point, first
    // order on it, the unit, Instrument for the standards, the data file's path on the last page;
    // Finish, then the ordinary method sheet that follows is closed.
    void photometricMethodWizardByKeys(RemoteProgram& program, const QString& wavelength, const QString& unit,
                                       const QString& dataFile);
    // F9 connects the photometric window to the instrument: the read button then reads the next
    // standard and the stop button disconnects.
    void connectPhotometerByF9(RemoteProgram& program);
    // F10 disconnects it: the read button connects again.
    void disconnectPhotometerByF10(RemoteProgram& program);
    // The combo box of the label's access key shows the item (Down pressed until it does).
    void chooseByKeys(RemoteProgram& program, const QString& altKey, const QString& item);
    // One of the File menu's recent files ("&1 ...", "&2 ...") names that file.
    static bool hasRecentFile(const QJsonObject& menu, const QString& fileName);
    // The rows of the data list once it shows columns of that many data sets.
    QStringList dataListWithColumns(RemoteProgram& program, int dataSets);
    // File > Save As, type "Lumeta Spectrum File": the export dialog, OK; then File > Open of the
    // copy, which comes in under a converted name beside the original's curve, point for point.
    void exportAndOpenTheCopy(RemoteProgram& program);
    // A CSV file with a heading line: 401 absorbances from 400 nm, 0.5 with a band at 550 nm.
    static bool writeAbsorbanceCsv(const QString& path);
    // File > Open of a CSV file: the text import wizard with comma-separated columns after a
    // heading line; the curve comes in as a new data set.
    void importCsv(RemoteProgram& program);
    // File > Open of a file in another folder: the next File > Open starts in that folder.
    void openStartsInTheFolderLastUsed(RemoteProgram& program);
    // Ctrl+F4 with the focus in the data list's grid closes the window; it is opened again.
    void closeWithCtrlF4FromTheDataList(RemoteProgram& program);
    // The instrument tool bar's button of that label is there and enabled.
    ::testing::AssertionResult waitForButtons(RemoteProgram& program, const QStringList& labels);
    // After much use of the window (panes, exports, imports, the window closed and opened again)
    // F9 and F10 still act; an instrument that goes away mid-scan is reported, naming itself and the
    // reason, in a message and its history, and the points it gave are kept.
    void keysAfterUseAndAnInstrumentGoneMidScan(RemoteProgram& program);
    // Graph > Customize: the graph's properties with its title.
    void openGraphProperties(RemoteProgram& program);
    // Steps of the kinetics module end to end (KineticsFlowTest.cpp).
    // The simulator started again with those options (none: the plain instrument).
    static void startKineticsSimulator(const QStringList& options);
    // Edit > Method (Ctrl+M): the kinetics method sheet.
    void kineticsMethodSheet(RemoteProgram& program);
    // The sheet's page that shows the widget of that name, by Ctrl+Tab.
    void kineticsMethodPage(RemoteProgram& program, const QString& shown);
    // On the driver's attachment page: the six-cell changer with three cells in use, OK.
    void sixCellChangerWithThreeCells(RemoteProgram& program);
    // On the measurement page: Manual timing, 11 readings at the shortest cycle the page allows,
    // 500 nm, the activity region over the whole run; the cycle and total time it shows.
    void manualTimingAt500nm(RemoteProgram& program, QString& cycle, QString& total);
    // Keys pressed (at most three times) until the focus is in the widget of that name.
    bool focusByKey(RemoteProgram& program, const QString& key, const QString& name);
    // The rows of the first visible table of that class, its cells joined by tabs.
    static QStringList tableRows(RemoteProgram& program, const QString& className);
    // Connect, Init MultiCell, Start; the Save Wizard stores the three cells as storages of file.
    void measureThreeCells(RemoteProgram& program, const QString& file);
    // Operations > the item: the rows of the table it shows, once it has that many.
    QStringList kineticsTable(RemoteProgram& program, const QString& item, const QString& className,
                              int rows);
    // The main and activity tables and the method text of the kinetics window.
    KineticsView kineticsView(RemoteProgram& program);
    // File > Save As in the kinetics window: the active data set's file under that path.
    void saveKineticsFileAs(RemoteProgram& program, const QString& path);
    // File > Open (Ctrl+O) of a kinetics file by its path.
    void openKineticsFile(RemoteProgram& program, const QString& path);
    // Operations > Enzyme Table, the table's menu (Shift+F10 on the information pane) and its New:
    // a Michaelis-Menten data set in a new file of that path (KineticsSteps.cpp).
    void newMichaelisMentenSet(RemoteProgram& program, const QString& file);
    // The enzyme table's load row: the time course of that storage at that concentration, after
    // that many loaded before.
    void loadActivity(RemoteProgram& program, int loaded, const QString& storage,
                      const QString& concentration);

    // Steps of the photometric method (PhotometricMethodSteps.cpp).
    // Presses the keys in turn; false at the first that does not go in.
    static bool keys(RemoteProgram& program, const QStringList& sequences);
    // Ctrl+PageDown until the active sheet's tab bar shows that page.
    void sheetPage(RemoteProgram& program, const QString& caption);
    // The control of that mnemonic (a drop-down or a list), then Home and Down until it shows the
    // wanted item.
    void choose(RemoteProgram& program, const QString& mnemonic, const QString& wanted);
    // The first cells of the rows of the entry list of the method page shown.
    static QStringList entries(RemoteProgram& program);
    // A wavelength point of the method wizard: its wavelength as typed ("260") and the name it is
    // given (empty: the one proposed, "WL260.0").
    struct WizardPoint {
        QString wavelength, name;
    };
    // Ctrl+M on a new document: the wizard with the wavelength points, a multi-point
    // first-order calibration on the first, the file page with that name in the data folder, the
    // title "Assay" and the analyst; Finish, and the ordinary sheet that follows closes.
    void methodWizardByKeys(RemoteProgram& program, const QList<WizardPoint>& points,
                            const QString& fileName);
    // Ctrl+M on a document with a method: on the pass/fail page "&Factors..." adds DIL = 2 and the
    // criterion PF_1 "WL260.0>0.1" is added; the equations page adds EQU_1, the ratio of WL260.0 and
    // WL280.0; Close.
    void methodSheetByKeys(RemoteProgram& program);
    // Operations > Manipulation: on the transforms page TRANSFORM_1 "Abs->T%" on WL260.0; Close.
    void transformByKeys(RemoteProgram& program);
    // A photometric table's column titles and its rows' cells (photometricGrid).
    struct Table {
        QStringList headers;
        QList<QStringList> rows;
    };
    // What the window keys go to shows, widget by widget.
    static QString methodScreenOf(RemoteProgram& program);

    // Printing through the print presets, the steps of printPresetReportInTheBackground apart
    // (ReportSteps.cpp): the window's settings sheet sets the item's preset to the report; the
    // window's print command prints it in the background into the reports folder's "Printed"
    // folder, whose new PDF then holds each of mustHold.
    void choosePrintPreset(RemoteProgram& program, const QString& report, const QString& item,
                           const PrintCommands& commands);
    void printInTheBackground(RemoteProgram& program, const QString& report, const PrintCommands& commands,
                              const QStringList& mustHold = {}, QString* printedPdf = nullptr);
    // The first page of a printed PDF drawn into a picture that goes with the screenshots.
    static void renderFirstPage(const QString& pdf, const QString& step);
    // The output window's line that names the PDF a background print went to, waited for.
    static ::testing::AssertionResult outputNamesPdf(RemoteProgram& program, const QString& pdf);
    // No object of a report the program printed went without its client's data: the program
    // logs each one that did.
    static ::testing::AssertionResult everyObjectLinked(RemoteProgram& program);
    // Print outcomes in the spectrum window (PrintOutcomesFlowTest.cpp): the program with first.spc,
    // logged in, its active graph shown (null on failure); File > Print ending in a message that
    // holds `says`, with nothing printed and no copy left.
    RemoteProgram* startWithTheFirstSpectrum();
    void printFailsSaying(RemoteProgram& program, const QString& says);

    // The photometric sample table printed through its preset (PhotometricPrintSteps.cpp).
    // The focus in the sample table (focusPhotometricTable) and, the instrument connected, the read
    // button reads the next sample ("Read Next Unknown").
    void activateSampleTableByShiftF6(RemoteProgram& program);
    // In the report window: Insert > Insert Object > Photometric > Sample Table, its link to the
    // photometric window's sample table checked on the pinned sheet's data links page, the report
    // saved as that file of the reports folder (reportsFile gives its path).
    void samplesReportByKeys(RemoteProgram& program, const QString& fileName);
    static QString reportsFile(const QString& fileName);
    // Ctrl+P with the sample pane active: the report printed into a new PDF where each row's texts
    // stand on one line, in order; its first page drawn for the screenshots.
    void printSampleTableByCtrlP(RemoteProgram& program, const QString& report,
                                 const QList<QStringList>& rows);

    // Steps of the photometric readings (PhotometricReadingSteps.cpp), in a connected photometric
    // window whose method reads one wavelength.
    // A table (photometricGrid) as text, a line a row.
    static QString tableText(const Table& table);
    // The focus in that table's grid (focusPhotometricTable), then keys move it to the cell of that
    // row and column title.
    void cellByKeys(RemoteProgram& program, const QString& owner, int row, const QString& column);
    // A cell changer configured for the instrument initialised by Ctrl+F12 (its request to empty
    // the cell positioner confirmed): the cell pane then shows its first cell; nothing without one.
    void initialiseCellChanger(RemoteProgram& program);
    // In the standard table, for each concentration a standard entered (enterStandard), the
    // simulator set to it and F9: the row gets its reading in the reading column.
    void readStandardsByKeys(RemoteProgram& program, const QString& readingColumn,
                             const QList<double>& concentrations);
    // Graph > Standard Curve Statistics > Equation: the equation the curve then shows.
    QString curveEquationByKeys(RemoteProgram& program);
    // In the sample table, for each concentration a sample's ID typed, the simulator set to it and
    // F9: the row gets a value in the column named (its concentration; without a curve, a reading).
    void readSamplesByKeys(RemoteProgram& program, const QList<double>& concentrations,
                           const QString& filledColumn = QStringLiteral("Conc"));
    // File > Open of a photometric or sample file (photometricOpen): the window shows it, its status
    // pane naming it.
    void openPhotometricDataFile(RemoteProgram& program, const QString& path);
    // The simulator and a photometric window; a 565 nm assay made by the wizard for the file (gone
    // before), three standards read and one sample (0.8): its reading (PhotometricAssayGoesOnFlowTest.cpp).
    void photometricAssayWithOneSampleRead(RemoteProgram*& program, const QString& dataFile,
                                           QString& firstReading);

    // Steps of the photometric module with other files (PhotometricImportSteps.cpp).
    // Started and logged in, Window > Close All, then a photometric window with a new document.
    void startPhotometricWindow(RemoteProgram*& program);
    // File > New in the photometric window, the changes not saved; the method stays.
    void newPhotometricDocument(RemoteProgram& program);
    // A question, when one comes, answered No (a picture of it for the step).
    void answerNo(RemoteProgram& program, const QString& step);
    // The column titles and rows of the photometric table that owner names ("Standard Table").
    static Table photometricGrid(RemoteProgram& program, const QString& owner);
    // The cell of that row (from 0) under that column title; empty when there is none.
    static QString cellOf(const Table& table, int row, const QString& column);
    // Shift+F6 (the next pane) until the focus is in the grid of that table, which makes it the
    // active table.
    void focusPhotometricTable(RemoteProgram& program, const QString& owner);
    // The standard of that row (from 0, the next to enter): sample id "STD<row + 1>" and
    // concentration typed into their cells.
    void enterStandard(RemoteProgram& program, int row, const QString& concentration);
    // File > Save As: the type of that filter text, whose explanation the dialog then shows, and
    // the path typed; the file is written, and a photometric or sample file then names the window's
    // file in the status pane.
    void photometricSaveAs(RemoteProgram& program, const QString& type, const QString& explanation,
                           const QString& path);
    // The keys of a command (a menu path or one key) pressed until its file dialog of that title
    // has the focus in its file name; the notice that a change cannot overwrite the file under the
    // user's rights, when it comes first or over the dialog, is answered OK, and OK to the file
    // properties that follow.
    void dialogPastRightsNotice(RemoteProgram& program, QStringList keys, const QString& dialog);
    // Ctrl+O with the path typed and Return; what follows is the caller's.
    void photometricOpen(RemoteProgram& program, const QString& path);
    // The method of a photometric file as the module's own reader reads it: the common values,
    // the column names, every kind's record and every list entry ("Kind/Entry"), each written again
    // by its own Serialize; problem names what could not be read.
    static QMap<QString, QByteArray> methodRecordsOf(const QString& file, QString& problem);

    // Saving in the photometric window (PhotometricSaveSteps.cpp).
    // Ctrl+S: the rights notice (Return), the File Properties sheet (its Filename made path,
    // Return) and the question about rows never read (Yes) when they come, each once; then path is
    // a compound file written now, the status pane names it and File > Save is disabled.
    void savePhotometricByCtrlS(RemoteProgram& program, const QString& path);
    // Alt+F4: the program ends; a changed document was saved to path on the way out (GLP).
    void quitSavingPhotometric(RemoteProgram& program, const QString& path);
    // Whether the photometric window's File > Save is enabled, read from the menu by keys.
    ::testing::AssertionResult photometricSaveEnabled(RemoteProgram& program, bool& enabled);

    // Steps of the photometric files (PhotometricFilesSteps.cpp).
    // File > Properties, through the rights notice when it comes first: the sheet in front.
    void openPhotometricFileProperties(RemoteProgram& program);
    // On that sheet: title and comments typed on the summary page; OK.
    void setPhotometricFileProperties(RemoteProgram& program, const QString& title, const QString& comments);
    // On that sheet: the summary page's title and comments.
    QStringList photometricFileTitleAndComments(RemoteProgram& program);
    // On that sheet: the History page's rows ("description<TAB>date/time<TAB>user") and the Method
    // page's text.
    QStringList photometricFileHistory(RemoteProgram& program);
    QString photometricFileMethodText(RemoteProgram& program);
    // Ctrl+O, path typed, "&Preview": the file content browser's tree rows; both then closed.
    QStringList previewPhotometricFile(RemoteProgram& program, const QString& path);
    // The descriptions of a photometric file's history as its properties record reads them.
    static QStringList photometricFileHistoryOf(const QString& file);
};

} // namespace WholeProgram
