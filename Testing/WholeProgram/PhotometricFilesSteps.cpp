// The photometric file's steps of the whole-program tests, by keys alone: standards and samples
// read on the simulator, the file properties sheet and its pages, Save As of a chosen type, the open
// dialog's preview and opening; and what the saved files hold, read with the module's own readers.
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace WholeProgram {

namespace {

const QString kPhotoGrid = QStringLiteral("PhotoTbl::CTblGrid");
const QString kFilePropSheet = QStringLiteral("File Properties");
// The question's label breaks the line; its first sentence is whole.
const QString kNoBlankQuestion = QStringLiteral("There is no associated blank for this standard.");
const QString kRightsNotice = QStringLiteral(
    "You have just modified data now. But you can not overwrite this file under current rights.");

// Whether the focus is in the grid of the table that owner names.
bool focusInGridOf(RemoteProgram& program, const QString& owner)
{
    for (const QJsonValue& v : program.find(kPhotoGrid, true))
        if (v.toObject().value(QStringLiteral("focus")).toBool())
            return v.toObject().value(QStringLiteral("owner")).toString() == owner;
    return false;
}

// The record a kind or an entry keeps, written again by its own Serialize: the values the reader
// took from the file, whatever the stream layout around them.
QByteArray methodRecord(CObject& record)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return bytes;
}

template <class Entry>
void addMethodEntries(QMap<QString, QByteArray>& records, const QString& kind,
                      const Photometric::CEntriesArray<Entry>& entries)
{
    for (const auto& entry : entries)
        records.insert(kind + u'/' + entry->Name, methodRecord(*entry));
}

// A sub-storage of the file, read-only.
ComPtr<IStorage> fileStorage(const QString& file, const QString& name, ComPtr<IStorage>& root)
{
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_NONE, root.put())) ||
        FAILED(root->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 storage.put())))
        return {};
    return storage;
}

} // namespace

WholeProgramTest::Table WholeProgramTest::photometricTable(RemoteProgram& program, const QString& owner)
{
    Table table;
    for (const QJsonValue& v : program.find(QStringLiteral("QTableView"), true)) {
        const QJsonObject grid = v.toObject();
        if (grid.value(QStringLiteral("class")).toString() != kPhotoGrid ||
            grid.value(QStringLiteral("owner")).toString() != owner)
            continue;
        for (const QJsonValue& h : grid.value(QStringLiteral("headers")).toArray())
            table.headers << h.toString();
        for (const QJsonValue& row : grid.value(QStringLiteral("cells")).toArray())
            table.rows << row.toString().split(u'\t');
    }
    return table;
}

// The table made the active one by keys: the View menu hides the other table, which hands the
// activation over, and shows it again; then Tab until that table's grid has the focus.
void WholeProgramTest::focusPhotometricGrid(RemoteProgram& program, const QString& owner)
{
    const bool standards = owner == QStringLiteral("Standard Table");
    const QString other = standards ? QStringLiteral("A") : QStringLiteral("D");
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+V"), other}));
    for (int i = 0; i < 10 && !focusInGridOf(program, owner); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_TRUE(focusInGridOf(program, owner)) << owner.toStdString() << "\n"
                                               << methodScreenOf(program).toStdString();
}

// The focus cell of the grid in front moved by keys to that row (from 0) and column title.
void WholeProgramTest::photometricCell(RemoteProgram& program, const QString& owner, int row,
                                       const QString& column)
{
    const qsizetype at = photometricTable(program, owner).headers.indexOf(column);
    ASSERT_GE(at, 0) << column.toStdString();
    const auto cell = [&] {
        const WindowState s = program.state();
        return std::pair(s.focus.value(QStringLiteral("row")).toInt(-1),
                         s.focus.value(QStringLiteral("column")).toInt(-1));
    };
    for (int i = 0; i < 30 && cell() != std::pair(row, int(at)); ++i) {
        const auto [r, c] = cell();
        // Up and Down only away from the sample-ID column, where they fill in sample IDs.
        const QString key = r != row && c == 0 ? QStringLiteral("Right")
                            : r < row          ? QStringLiteral("Down")
                            : r > row          ? QStringLiteral("Up")
                            : c < at           ? QStringLiteral("Right")
                                               : QStringLiteral("Left");
        ASSERT_TRUE(program.key(key));
    }
    ASSERT_EQ(cell(), std::pair(row, int(at))) << methodScreenOf(program).toStdString();
}

// F9 reads the next row of the active table once the simulator holds the concentration; the
// question about a missing blank is answered Yes. Done when the table has more rows with a reading
// in the column than before.
void WholeProgramTest::readRowByF9(RemoteProgram& program, const QString& owner, const QString& column,
                                   int readBefore)
{
    const auto readRows = [&] {
        const Table table = photometricTable(program, owner);
        const qsizetype at = table.headers.indexOf(column);
        int read = 0;
        for (const QStringList& row : table.rows)
            read += at >= 0 && at < row.size() && !row.at(at).trimmed().isEmpty();
        return read;
    };
    const QString button = owner == QStringLiteral("Standard Table")
                               ? QStringLiteral("Read Next Standard (F9)")
                               : QStringLiteral("Read Next Unknown (F9)");
    ASSERT_TRUE(Testing::waitFor([&] { return toolButton(program, button); }, 30s))
        << button.toStdString() << "\n"
        << QJsonDocument(program.find(QStringLiteral("QToolButton"))).toJson().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    const auto asked = [&](const WindowState& s) {
        return s.activeClass() != QStringLiteral("Container::CMainFrame") &&
               anyLabelSays(program, kNoBlankQuestion);
    };
    ASSERT_TRUE(
        program.waitUntil([&](const WindowState& s) { return asked(s) || readRows() > readBefore; }, 60s))
        << methodScreenOf(program).toStdString() << "\n"
        << QJsonDocument(program.find(QStringLiteral("QTableView"), true)).toJson().toStdString();
    if (asked(program.last())) {
        shot(program, QStringLiteral("files-no-blank"));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+Y")));
        ASSERT_TRUE(Testing::waitFor([&] { return readRows() > readBefore; }, 60s))
            << methodScreenOf(program).toStdString();
    }
}

// In the standard table each standard gets a sample ID and its concentration typed, and is read at
// that concentration; then in the sample table each sample gets a sample ID and is read.
void WholeProgramTest::readStandardsAndSamples(RemoteProgram& program, const QStringList& standards,
                                               const QStringList& samples, const QString& column)
{
    const QString standardTable = QStringLiteral("Standard Table");
    ASSERT_NO_FATAL_FAILURE(focusPhotometricGrid(program, standardTable));
    for (int i = 0; i < standards.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(photometricCell(program, standardTable, i, QStringLiteral("Sample ID")));
        ASSERT_TRUE(program.type(QStringLiteral("STD%1").arg(i + 1)));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_NO_FATAL_FAILURE(photometricCell(program, standardTable, i, QStringLiteral("Conc")));
        ASSERT_TRUE(program.type(standards.at(i)));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        shot(program, QStringLiteral("files-standard-typed-%1").arg(i + 1), true);
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + standards.at(i)));
        ASSERT_NO_FATAL_FAILURE(readRowByF9(program, standardTable, column, i));
    }
    shot(program, QStringLiteral("files-standards-read"), true);
    const QString sampleTable = QStringLiteral("Sample Table");
    ASSERT_NO_FATAL_FAILURE(focusPhotometricGrid(program, sampleTable));
    for (int i = 0; i < samples.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(photometricCell(program, sampleTable, i, QStringLiteral("Sample ID")));
        ASSERT_TRUE(program.type(QStringLiteral("SMP%1").arg(i + 1)));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + samples.at(i)));
        ASSERT_NO_FATAL_FAILURE(readRowByF9(program, sampleTable, column, i));
    }
    shot(program, QStringLiteral("files-samples-read"), true);
}

// File > Properties: the sheet in front. When the document may not overwrite its file, opening
// the File menu first brings the rights notice, whose OK opens the same sheet.
void WholeProgramTest::openPhotometricFileProperties(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMenu") || s.activeClass() == QStringLiteral("QMessageBox");
    })) << methodScreenOf(program).toStdString();
    if (program.last().activeClass() == QStringLiteral("QMenu")) {
        const QJsonObject menu = program.last().active;
        shot(program, QStringLiteral("files-file-menu"), true);
        ASSERT_TRUE(program.key(QStringLiteral("R")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeTitle() == kFilePropSheet || s.activeClass() == QStringLiteral("QMessageBox");
        })) << QJsonDocument(menu).toJson().toStdString()
            << "\n"
            << methodScreenOf(program).toStdString();
    }
    if (program.last().activeClass() == QStringLiteral("QMessageBox")) {
        EXPECT_TRUE(program.last().activeText().startsWith(kRightsNotice))
            << program.last().activeText().toStdString();
        shot(program, QStringLiteral("files-rights-notice"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) { return s.activeTitle() == kFilePropSheet; }))
            << methodScreenOf(program).toStdString();
    }
}

// On the sheet's summary page: title and comments typed; OK.
void WholeProgramTest::setPhotometricFileProperties(RemoteProgram& program, const QString& title,
                                                    const QString& comments)
{
    ASSERT_NO_FATAL_FAILURE(sheetPage(program, QStringLiteral("File Summary")));
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+T"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program.type(title));
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+C"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program.type(comments));
    ASSERT_TRUE(program.waitUntil([&](const WindowState& s) { return s.focusText() == comments; }))
        << methodScreenOf(program).toStdString();
    shot(program, QStringLiteral("files-properties-summary"));
    // Return in the comments would start a new line: OK from the title.
    ASSERT_TRUE(keys(program, {QStringLiteral("Alt+T"), QStringLiteral("Return")}));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) { return s.activeTitle() != kFilePropSheet; }))
        << methodScreenOf(program).toStdString();
}

// The History page's rows, "description<TAB>date/time<TAB>user" each.
QStringList WholeProgramTest::photometricFileHistory(RemoteProgram& program)
{
    sheetPage(program, QStringLiteral("History"));
    QStringList rows;
    for (const QJsonValue& v : program.find(QStringLiteral("QTreeWidget"), true))
        if (v.toObject().value(QStringLiteral("title")).toString() == kFilePropSheet)
            for (const QJsonValue& row : v.toObject().value(QStringLiteral("cells")).toArray())
                rows << row.toString();
    shot(program, QStringLiteral("files-properties-history"));
    return rows;
}

// The Method page's text.
QString WholeProgramTest::photometricFileMethodText(RemoteProgram& program)
{
    sheetPage(program, QStringLiteral("Method"));
    QString method;
    Testing::waitFor(
        [&] {
            for (const QJsonValue& v : program.find(QStringLiteral("text")))
                if (v.toObject().value(QStringLiteral("title")).toString() == kFilePropSheet)
                    method = v.toObject().value(QStringLiteral("text")).toString();
            return !method.isEmpty();
        },
        30s);
    shot(program, QStringLiteral("files-properties-method"));
    return method;
}

// File > Save As: the type of that filter text chosen from the dialog's list, whose explanation
// then reads explanation; the path typed; Return; the file written.
void WholeProgramTest::savePhotometricFileAs(RemoteProgram& program, const QString& type,
                                             const QString& explanation, const QString& path)
{
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Save As") &&
                   s.focusName() == QStringLiteral("fileNameEdit");
        },
        60s))
        << methodScreenOf(program).toStdString();
    for (int i = 0; i < 12 && program.state().focusName() != QStringLiteral("fileTypeCombo"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_EQ(program.state().focusName(), QStringLiteral("fileTypeCombo"))
        << methodScreenOf(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Home")));
    for (int i = 0; i < 6 && program.state().focusText() != type; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(program.state().focusText(), type) << methodScreenOf(program).toStdString();
    EXPECT_TRUE(Testing::waitFor([&] { return anyLabelSays(program, explanation); }, 30s))
        << explanation.toStdString() << "\n"
        << methodScreenOf(program).toStdString();
    for (int i = 0; i < 12 && program.state().focusName() != QStringLiteral("fileNameEdit"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Shift+Tab")));
    ASSERT_EQ(program.state().focusName(), QStringLiteral("fileNameEdit"))
        << methodScreenOf(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(path));
    shot(program, QStringLiteral("files-save-as-") + QFileInfo(path).suffix());
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo::exists(path); }, 60s))
        << path.toStdString() << "\n"
        << methodScreenOf(program).toStdString();
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeTitle() != QStringLiteral("Save As");
    })) << methodScreenOf(program).toStdString();
}

// Ctrl+O, the path typed, "&Preview": the rows of the file content browser's tree; the browser
// closes with Escape and the open dialog stays in front.
QStringList WholeProgramTest::previewPhotometricFile(RemoteProgram& program, const QString& path)
{
    QStringList rows;
    [&] {
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) {
                return s.activeTitle() == QStringLiteral("Open Photometric File") &&
                       s.focusName() == QStringLiteral("fileNameEdit");
            },
            60s))
            << methodScreenOf(program).toStdString();
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(path));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+P")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeTitle() == QStringLiteral("File Content"); }, 60s))
            << methodScreenOf(program).toStdString();
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                for (const QJsonValue& v : program.find(QStringLiteral("QTreeView"), true))
                    if (v.toObject().value(QStringLiteral("title")).toString() ==
                        QStringLiteral("File Content"))
                        for (const QJsonValue& row : v.toObject().value(QStringLiteral("cells")).toArray())
                            rows << row.toString();
                return rows.size() > 1;
            },
            30s))
            << methodScreenOf(program).toStdString();
        shot(program, QStringLiteral("files-preview-") + QFileInfo(path).suffix());
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Open Photometric File");
        })) << methodScreenOf(program).toStdString();
    }();
    return rows;
}

// In the open dialog in front (or the one Ctrl+O opens), the path typed and Return: the window
// names the file.
void WholeProgramTest::openPhotometricFile(RemoteProgram& program, const QString& path)
{
    if (program.state().activeTitle() != QStringLiteral("Open Photometric File")) {
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeTitle() == QStringLiteral("Open Photometric File"); },
            60s))
            << methodScreenOf(program).toStdString();
    }
    for (int i = 0; i < 12 && program.state().focusName() != QStringLiteral("fileNameEdit"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Shift+Tab")));
    ASSERT_EQ(program.state().focusName(), QStringLiteral("fileNameEdit"))
        << methodScreenOf(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(path));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    const QString name = QStringLiteral("Filename: ") + QFileInfo(path).fileName();
    ASSERT_TRUE(Testing::waitFor([&] { return text(program, QStringLiteral("22954")) == name; }, 60s))
        << text(program, QStringLiteral("22954")).toStdString() << "\n"
        << methodScreenOf(program).toStdString();
}

// The method of a photometric file read by the module's own reader: the common values, each kind's
// record and each entry of the kinds' lists, by "Kind" or "Kind/Entry".
QMap<QString, QByteArray> WholeProgramTest::photometricMethodOf(const QString& file, QString& problem)
{
    QMap<QString, QByteArray> records;
    ComPtr<IStorage> root;
    const ComPtr<IStorage> storage = fileStorage(file, QStringLiteral("Method"), root);
    if (!storage) {
        problem = file + QStringLiteral(": no \"Method\" storage");
        return records;
    }
    Photometric::CMethodsData method;
    if (method.ReadFromStorage(storage.get()) != S_OK) {
        problem = file + QStringLiteral(": ") + method.LastProblem().element;
        return records;
    }
    records.insert(QStringLiteral("Common"), QStringLiteral("%1 %2 %3 %4 %5")
                                                 .arg(method.Locked)
                                                 .arg(method.UnlockOnLoad)
                                                 .arg(method.StandardsAcquiredBy)
                                                 .arg(method.SamplesAcquiredBy)
                                                 .arg(method.CommonSetting)
                                                 .toUtf8());
    records.insert(QStringLiteral("Column Names"), method.GetColumnNames().Names().join(u'|').toUtf8());
    for (int kind = 0; kind < Photometric::KindCount; ++kind)
        if (Photometric::CMethodParams* record = method.GetKind(kind))
            records.insert(Photometric::MethodKindStorageName(kind), methodRecord(*record));
    addMethodEntries(records, Photometric::MethodKindStorageName(Photometric::KindWavelengths),
                     method.Wavelengths().Entries);
    addMethodEntries(records, Photometric::MethodKindStorageName(Photometric::KindFactors),
                     method.Factors().Entries);
    addMethodEntries(records, Photometric::MethodKindStorageName(Photometric::KindEquations),
                     method.Equations().Entries);
    addMethodEntries(records, Photometric::MethodKindStorageName(Photometric::KindPassFail),
                     method.PassFail().Entries);
    return records;
}

// The file history of a photometric file as its properties record reads it.
QStringList WholeProgramTest::photometricFileHistoryOf(const QString& file)
{
    ComPtr<IStorage> root;
    const ComPtr<IStorage> storage = fileStorage(file, QStringLiteral("File Properties"), root);
    Photometric::CFilePropData properties;
    QStringList descriptions;
    if (!storage || properties.ReadFromStorage(storage.get()) != S_OK)
        return descriptions;
    for (const Photometric::CFilePropHistoryData& record : properties.History)
        descriptions << record.GetDescription();
    return descriptions;
}

} // namespace WholeProgram
