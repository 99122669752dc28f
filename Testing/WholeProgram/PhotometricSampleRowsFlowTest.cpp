// Six samples typed one after another into the sample table's empty row before any reading (the
// ID, Return, Down, Home, as a user does), then read with F9 in turn: every step shows each sample
// in its row and the empty row after the last. Factors and comments typed by F2 in rows 1, 2 and 6
// stay in their rows; an equation column added after the readings has each row's value in the
// grid, the text export and the file, reopened by Ctrl+O and from the recent files; the printed
// sample table (a report linking it, the window's preset) holds all six rows as the screen shows
// them.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {
namespace {

// These are the headings the grid is searched by. The factor's name is also typed into the method
// and into the formula, so one constant keeps the three alike.
const QString kRowsSamples = QStringLiteral("Sample Table");
const QString kRowsReading = QStringLiteral("WL565.0");
const QString kRowsFactor = QStringLiteral("Dilution");
const QString kRowsComments = QStringLiteral("Comments");
// The test never types this name: it enters a formula and expects the program to list it as EQU_1.
const QString kRowsEquation = QStringLiteral("EQU_1");

// The text export's cells by the header line's names, a map a sample (the first cell).
QMap<QString, QMap<QString, QString>> exportedRows(const QString& path)
{
    // A file that cannot be opened gives an empty map, which the test then meets as a missing
    // sample.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    // The comma stands unless another candidate occurs more often in the header line: "Sample
    // ID;Conc;Dilution" has two semicolons and no comma, so the semicolon wins. A tie keeps the
    // earlier choice.
    QChar delimiter = u',';
    for (const QChar candidate : {u';', u'\t'})
        if (lines.constFirst().count(candidate) > lines.constFirst().count(delimiter))
            delimiter = candidate;
    // Quotes are taken off after the split, so the cells must not contain the delimiter
    // themselves.
    const auto cells = [&](const QString& line) {
        QStringList out = line.split(delimiter);
        for (QString& cell : out)
            cell = cell.trimmed().remove(u'"');
        return out;
    };
    const QStringList names = cells(lines.constFirst());
    QMap<QString, QMap<QString, QString>> out;
    // The sample's ID is the key, so IDs have to be unique: a second line with the same ID would
    // overwrite the first one's cells. A line shorter than the header leaves its last columns out,
    // and looking them up gives an empty string.
    for (const QString& line : lines.mid(1)) {
        const QStringList row = cells(line);
        for (int i = 0; !row.isEmpty() && i < names.size() && i < row.size(); ++i)
            out[row.constFirst()].insert(names[i], row[i]);
    }
    return out;
}

} // namespace

// The flow builds up one table and then takes a snapshot of it, which serves as the reference for
// the export, the printed page and both reopened documents. The list of IDs grows with the typing
// and drives the row check throughout.
TEST_F(WholeProgramTest, SixSamplesTypedBeforeTheirReadingsKeepTheirRowsEditsAndColumnsEverywhere)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString home = machine->accounts.first.home;
    const QString dataFile = home + QStringLiteral("/six-samples.pho");
    const QString exported = home + QStringLiteral("/six-samples.txt");
    // A file left by an earlier run could otherwise be read as this run's export or document.
    for (const QString& path : {dataFile, exported})
        QFile::remove(path);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));

    // The method's factor Dilution (1), before any reading.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoMethodSht")));
    ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Pass/Fail")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CFactorsDlg")));
    // Ctrl+A selects what the field already holds, so the typed name replaces it and is not added
    // to it. The same pair of keys precedes the other fields of the method.
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+N"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(kRowsFactor));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+V"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(QStringLiteral("1")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(Testing::waitFor([&] { return entries(*program) == QStringList{kRowsFactor}; }, 30s))
        << methodScreenOf(*program).toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoMethodSht")));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+N"), QStringLiteral("Return")}));
    // The wait is for the sheet to be gone and not for a certain window, so whatever becomes
    // active next is accepted.
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("Photometric::CPhotoMethodSht");
    })) << methodScreenOf(*program).toStdString();

    // This first F9 connects to the instrument, seen by the disconnect button becoming enabled.
    // The later ones take readings.
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return toolButtonEnabled(*program, QStringLiteral("Disconnect From Instrument (F10)")); }, 60s))
        << program->state().describe().toStdString();
    // The standards come first because the samples' concentrations are worked out from the curve
    // they give.
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, kRowsReading, {0.5, 1.0, 2.0}));
    // F9 reads for the active table, so the sample table has to take over from the standards
    // before any sample is read.
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    const auto samples = [&] { return photometricGrid(*program, kRowsSamples); };
    QStringList ids;
    // Each sample in its row, then the one empty row.
    const auto everyRowShown = [&](const Table& table) {
        if (table.rows.size() != ids.size() + 1 ||
            !cellOf(table, int(ids.size()), QStringLiteral("Sample ID")).isEmpty())
            return false;
        for (int row = 0; row < ids.size(); ++row)
            if (cellOf(table, row, QStringLiteral("Sample ID")) != ids[row])
                return false;
        return true;
    };

    // Six IDs typed one after another into the empty row.
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kRowsSamples, 0, QStringLiteral("Sample ID")));
    for (int i = 1; i <= 6; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(program->type(id));
        // Down leads from the row just filled to the empty one, and Home back to the ID column,
        // where the next ID is typed without looking for the cell again.
        ASSERT_TRUE(
            keys(*program, {QStringLiteral("Return"), QStringLiteral("Down"), QStringLiteral("Home")}));
        // Added before the wait, since everyRowShown compares the table with this list.
        ids << id;
        ASSERT_TRUE(Testing::waitFor([&] { return everyRowShown(samples()); }, 30s))
            << tableText(samples()).toStdString();
        // The keys stay in the sample table.
        ASSERT_TRUE(program->waitUntil(
            [](const WindowState& s) { return s.focusClass() == QStringLiteral("PhotoTbl::CTblGrid"); }));
        // Checked once more after the focus has settled, so a table that was right for a moment
        // and then changed is caught.
        ASSERT_TRUE(everyRowShown(samples())) << tableText(samples()).toStdString();
    }
    shot(*program, QStringLiteral("photometric-six-samples-typed"), true);

    // Six readings with F9, in order.
    const QList<double> concentrations{0.4, 0.8, 1.2, 1.6, 0.6, 1.0};
    for (int row = 0; row < concentrations.size(); ++row) {
        SCOPED_TRACE(ids[row].toStdString());
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + QString::number(concentrations[row])));
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(
            Testing::waitFor([&] { return !cellOf(samples(), row, QStringLiteral("Conc")).isEmpty(); }, 60s))
            << tableText(samples()).toStdString() << "\n"
            << program->state().describe().toStdString();
        // One percent of the value told to the simulator: 0.004 for S1 at 0.4, 0.016 for S4 at
        // 1.6.
        EXPECT_NEAR(cellOf(samples(), row, QStringLiteral("Conc")).toDouble(), concentrations[row],
                    0.01 * concentrations[row])
            << tableText(samples()).toStdString();
        // A reading must not move, drop or add a row, so the whole layout is checked after each
        // one.
        EXPECT_TRUE(everyRowShown(samples())) << tableText(samples()).toStdString();
    }

    // Factors and comments typed by F2 in rows 1, 2 and 6.
    const auto typeByF2 = [&](int row, const QString& column, const QString& typed) {
        ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kRowsSamples, row, column));
        ASSERT_TRUE(keys(*program, {QStringLiteral("F2"), QStringLiteral("Ctrl+A")}));
        ASSERT_TRUE(program->type(typed));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        // Text that parses as a number is compared by value, so a typed 2 matches a cell that
        // shows 2.00. Other text, such as note1, must match exactly. The test for an empty cell is
        // needed because empty text converts to 0.
        bool number = false;
        const double value = typed.toDouble(&number);
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                const QString shown = cellOf(samples(), row, column);
                return number ? !shown.isEmpty() && shown.toDouble() == value : shown == typed;
            },
            30s))
            << ids[row].toStdString() << " " << column.toStdString() << "\n"
            << tableText(samples()).toStdString();
    };
    // Zero-based rows, so S1, S2 and S6 get the factors 2, 3 and 7 and the comments note1, note2
    // and note6. No two are alike, so an edit that ends up in another row shows.
    for (const int row : {0, 1, 5}) {
        SCOPED_TRACE(ids[row].toStdString());
        ASSERT_NO_FATAL_FAILURE(typeByF2(row, kRowsFactor, QString::number(row + 2)));
        ASSERT_NO_FATAL_FAILURE(typeByF2(row, kRowsComments, QStringLiteral("note%1").arg(row + 1)));
    }
    // Each kept its own row.
    for (int row = 0; row < 6; ++row) {
        // The rows between must still have the method's factor of 1 and no comment, which shows
        // that an edit did not spread.
        const bool typed = row == 0 || row == 1 || row == 5;
        EXPECT_EQ(cellOf(samples(), row, kRowsFactor).toDouble(), typed ? row + 2 : 1.0)
            << tableText(samples()).toStdString();
        EXPECT_EQ(cellOf(samples(), row, kRowsComments),
                  typed ? QStringLiteral("note%1").arg(row + 1) : QString())
            << tableText(samples()).toStdString();
    }

    // The equation column added after the readings.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoMethodSht")));
    ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Equations")));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+E"), QStringLiteral("Ctrl+A")}));
    // The formula reads Conc*Dilution, so each row's result depends on its own reading and its own
    // factor.
    ASSERT_TRUE(program->type(QStringLiteral("Conc*") + kRowsFactor));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(Testing::waitFor([&] { return entries(*program) == QStringList{kRowsEquation}; }, 30s))
        << methodScreenOf(*program).toStdString();
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+N"), QStringLiteral("Return")}));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("Photometric::CPhotoMethodSht");
    })) << methodScreenOf(*program).toStdString();
    // The last sample's cell is awaited before the table is copied, so that the copy is not taken
    // before the new column has reached that row.
    ASSERT_TRUE(Testing::waitFor([&] { return !cellOf(samples(), 5, kRowsEquation).isEmpty(); }, 30s))
        << tableText(samples()).toStdString();
    // From here on the sample table must not be changed: what is exported, printed and reopened is
    // compared with this copy.
    const Table shown = samples();
    ASSERT_TRUE(everyRowShown(shown)) << tableText(shown).toStdString();
    // The product is formed from the rounded texts of the grid, hence a tolerance that grows with
    // the factor. S6, at about 1.0 times 7, may be off by 0.07, S1, at about 0.4 times 2, by 0.02.
    for (int row = 0; row < 6; ++row)
        EXPECT_NEAR(cellOf(shown, row, kRowsEquation).toDouble(),
                    cellOf(shown, row, QStringLiteral("Conc")).toDouble() *
                        cellOf(shown, row, kRowsFactor).toDouble(),
                    0.01 * (row + 2))
            << tableText(shown).toStdString();
    shot(*program, QStringLiteral("photometric-six-samples-edited"), true);

    // The text export has every row's factor, comment and equation as the grid shows them.
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("ASCII (*.txt)"),
                                              QStringLiteral("Saves the active table as text."), exported));
    const QMap<QString, QMap<QString, QString>> lines = exportedRows(exported);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(ids[row].toStdString());
        // Stops at a sample that is not in the export, where the comparisons below would just
        // report a series of empty cells.
        ASSERT_TRUE(lines.contains(ids[row])) << QStringList(lines.keys()).join(u' ').toStdString();
        for (const QString& column : {kRowsFactor, kRowsEquation, QStringLiteral("Conc")}) {
            // An empty cell converts to 0, so two empty cells would pass as equal numbers. This
            // check rules that out first.
            EXPECT_FALSE(lines[ids[row]].value(column).isEmpty()) << column.toStdString();
            EXPECT_DOUBLE_EQ(lines[ids[row]].value(column).toDouble(), cellOf(shown, row, column).toDouble())
                << column.toStdString();
        }
        // Compared as text, and here empty is a valid result: S3, S4 and S5 have no comment.
        EXPECT_EQ(lines[ids[row]].value(kRowsComments), cellOf(shown, row, kRowsComments));
    }

    // The module's print and a report's linked sample table: all six rows as the screen shows them.
    QList<QStringList> printedRows;
    for (int row = 0; row < 6; ++row)
        printedRows << QStringList{QString::number(row + 1), ids[row],
                                   cellOf(shown, row, QStringLiteral("Conc")),
                                   cellOf(shown, row, kRowsReading)};
    // The same file name goes to the step that saves the report, so this path must lead to that
    // very file for the preset to find it.
    const QString report = reportsFile(QStringLiteral("six-samples.rpt"));
    ASSERT_NO_FATAL_FAILURE(samplesReportByKeys(*program, QStringLiteral("six-samples.rpt")));
    // The report steps leave another window in front, so the photometric window is brought back
    // before its print preset is set.
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_NO_FATAL_FAILURE(
        choosePrintPreset(*program, report, QStringLiteral("Sample Table"), kPhotometricPrintCommands));
    // Ctrl+P prints for the active table, and setting the preset may have moved the focus away
    // from it. By now all six samples are read, which the print check relies on when it expects no
    // mark of a next sample.
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(printSampleTableByCtrlP(*program, report, printedRows));

    // Saved; after exit, reopened by Ctrl+O and then from the recent files, the same table.
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
    // Here the cells must match as text, not within a tolerance, as a reopened document should
    // show the same digits. The checks are not fatal, so one run reports each cell that differs.
    const auto sameTable = [&](const Table& reopened) {
        EXPECT_TRUE(everyRowShown(reopened)) << tableText(reopened).toStdString();
        for (int row = 0; row < 6; ++row)
            for (const QString& column : {QStringLiteral("Sample ID"), kRowsReading, QStringLiteral("Conc"),
                                          kRowsFactor, kRowsComments, kRowsEquation})
                EXPECT_EQ(cellOf(reopened, row, column), cellOf(shown, row, column))
                    << ids[row].toStdString() << " " << column.toStdString() << "\n"
                    << tableText(reopened).toStdString();
    };
    // The earlier process has ended, so this points the variable at a new one. The samples lambda
    // reads through the same variable and therefore follows it.
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    sameTable(samples());
    ASSERT_NO_FATAL_FAILURE(quit(*program));

    // The main window's recent files, no module window open.
    program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+W"), QStringLiteral("A")}));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    QString number;
    // The menu's content is kept because the menu is closed by the time the later wait may fail,
    // and its message prints these entries.
    const QJsonObject menu = widget(*program, QStringLiteral("QMenu"));
    // An entry has to start with an ampersand and a digit and end in the file's name; "&1", a
    // space and the path gives "1". The length is tested before the characters are indexed, and
    // the first match is kept.
    for (const QJsonValue& item : menu.value(QStringLiteral("items")).toArray())
        if (const QString text = item.toString(); number.isEmpty() && text.size() > 3 && text[0] == u'&' &&
                                                  text[1].isDigit() &&
                                                  text.endsWith(QStringLiteral("six-samples.pho")))
            number = text.mid(1, 1);
    ASSERT_FALSE(number.isEmpty())
        << QJsonDocument(widget(*program, QStringLiteral("QMenu"))).toJson().toStdString();
    // The digit is the entry's access key and works while the menu is still open, so nothing may
    // close it between reading the entries and this press.
    ASSERT_TRUE(program->key(number));
    ASSERT_TRUE(waitForMainFrame(*program));
    // The pane is awaited first, as the grid cannot be read before the document's window exists.
    ASSERT_TRUE(
        Testing::waitFor([&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    // The pane may be there before its rows are, so the row layout gets a wait of its own before
    // the cells are compared one by one.
    EXPECT_TRUE(Testing::waitFor([&] { return everyRowShown(samples()); }, 60s))
        << tableText(samples()).toStdString() << "\n"
        << program->state().describe().toStdString() << "\n"
        << QJsonDocument(menu).toJson().toStdString();
    sameTable(samples());
    shot(*program, QStringLiteral("photometric-six-samples-recent"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace WholeProgram
