// The photometric steps of the whole-program tests around other files, by keys alone: standards
// entered into the standard table, Save As in a chosen type, File > Open, and the method of a
// saved file as the module's own reader sees it.
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

const QString kGrid = QStringLiteral("PhotoTbl::CTblGrid");
const QString kStandardTable = QStringLiteral("Standard Table");
const QString kSampleTable = QStringLiteral("Sample Table");

// The record a kind or an entry keeps, written again by its own Serialize: what the reader took
// from the file, without the stream layout around it.
QByteArray recordOf(CObject& record)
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
void addEntries(QMap<QString, QByteArray>& records, const QString& kind,
                const Photometric::CEntriesArray<Entry>& entries)
{
    for (const auto& entry : entries)
        records.insert(kind + u'/' + entry->Name, recordOf(*entry));
}

} // namespace

// Starts the program logged in with a new photometric document in the only window.
void WholeProgramTest::startPhotometricWindow(RemoteProgram*& program)
{
    program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+W"), QStringLiteral("A")}));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
}

// File > New; a question about the changes is answered No. The method stays.
void WholeProgramTest::newPhotometricDocument(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+F"), QStringLiteral("N")}));
    ASSERT_NO_FATAL_FAILURE(answerNo(program, QStringLiteral("photometric-new-question")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return cellOf(photometricGrid(program, kStandardTable), 0, QStringLiteral("Sample ID"))
                       .isEmpty() &&
                   cellOf(photometricGrid(program, kSampleTable), 0, QStringLiteral("Sample ID")).isEmpty();
        },
        30s))
        << methodScreenOf(program).toStdString();
}

// A question that comes answered No.
void WholeProgramTest::answerNo(RemoteProgram& program, const QString& step)
{
    if (program.waitUntil(
            [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMessageBox"); }, 10s)) {
        shot(program, step);
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    }
}

// The grid of the table that owner names: its column titles and its rows.
WholeProgramTest::Table WholeProgramTest::photometricGrid(RemoteProgram& program, const QString& owner)
{
    Table table;
    for (const QJsonValue& v : program.find(QStringLiteral("QTableView"), true)) {
        const QJsonObject grid = v.toObject();
        if (grid.value(QStringLiteral("class")).toString() != kGrid ||
            grid.value(QStringLiteral("owner")).toString() != owner)
            continue;
        for (const QJsonValue& h : grid.value(QStringLiteral("headers")).toArray())
            table.headers << h.toString();
        for (const QJsonValue& row : grid.value(QStringLiteral("cells")).toArray())
            table.rows << row.toString().split(u'\t');
    }
    return table;
}

// The cell of that row (from 0) under that column title; empty when there is none.
QString WholeProgramTest::cellOf(const Table& table, int row, const QString& column)
{
    const qsizetype at = table.headers.indexOf(column);
    if (at < 0 || row >= table.rows.size() || at >= table.rows.at(row).size())
        return {};
    return table.rows.at(row).at(at);
}

// Shift+F6 walks the window's panes until the focus is in the grid of that table, which makes it
// the active table. After a message box no window is active until a key comes (a window manager
// would activate the main window again): Home, which in a grid goes to the row's first cell, lets
// the focus come back to where it was first. A focus that a closed dialog gave back to the grid
// leaves the other table active, so the walk always takes at least one step.
void WholeProgramTest::focusPhotometricTable(RemoteProgram& program, const QString& owner)
{
    const auto inGrid = [&] {
        for (const QJsonValue& v : program.find(kGrid, true))
            if (v.toObject().value(QStringLiteral("focus")).toBool())
                return v.toObject().value(QStringLiteral("owner")).toString() == owner;
        return false;
    };
    if (program.state().focusClass().isEmpty()) {
        ASSERT_TRUE(program.key(QStringLiteral("Home")));
        program.waitUntil([](const WindowState& s) { return !s.focusClass().isEmpty(); });
    }
    // Round the four panes at most, and once more from a cell's editor.
    for (int pane = 0; pane < 6 && (pane == 0 || !inGrid()); ++pane) {
        const QJsonObject from = program.state().focus;
        ASSERT_TRUE(program.key(QStringLiteral("Shift+F6")));
        program.waitUntil([&](const WindowState& s) { return s.focus != from; });
    }
    ASSERT_TRUE(inGrid()) << owner.toStdString() << ": " << methodScreenOf(program).toStdString();
}

// The standard of that row (from 0, the next one to enter) by keys: its sample id "STD<row + 1>"
// typed first, then its concentration.
void WholeProgramTest::enterStandard(RemoteProgram& program, int row, const QString& concentration)
{
    const auto standards = [&] { return photometricGrid(program, kStandardTable); };
    const QString id = QStringLiteral("STD%1").arg(row + 1);
    ASSERT_NO_FATAL_FAILURE(cellByKeys(program, kStandardTable, row, QStringLiteral("Sample ID")));
    ASSERT_TRUE(program.type(id));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return cellOf(standards(), row, QStringLiteral("Sample ID")) == id; }, 30s))
        << tableText(standards()).toStdString();
    ASSERT_NO_FATAL_FAILURE(cellByKeys(program, kStandardTable, row, QStringLiteral("Conc")));
    ASSERT_TRUE(program.type(concentration));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return cellOf(standards(), row, QStringLiteral("Conc")).toDouble() == concentration.toDouble();
        },
        30s))
        << tableText(standards()).toStdString();
    shot(program, QStringLiteral("standard-entered-%1").arg(row + 1), true);
}

// File > Save As: the type of that filter text chosen in the dialog's list, whose explanation
// then reads explanation; the path typed; Return.
void WholeProgramTest::photometricSaveAs(RemoteProgram& program, const QString& type,
                                         const QString& explanation, const QString& path)
{
    ASSERT_NO_FATAL_FAILURE(dialogPastRightsNotice(program, {QStringLiteral("Alt+F"), QStringLiteral("A")},
                                                   QStringLiteral("Save As")));
    for (int i = 0; i < 10 && program.state().focusName() != QStringLiteral("fileTypeCombo"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_EQ(program.state().focusName(), QStringLiteral("fileTypeCombo"))
        << methodScreenOf(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Home")));
    for (int i = 0; i < 6 && text(program, QStringLiteral("fileTypeCombo")) != type; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(text(program, QStringLiteral("fileTypeCombo")), type) << methodScreenOf(program).toStdString();
    EXPECT_TRUE(Testing::waitFor([&] { return anyLabelSays(program, explanation); }, 30s))
        << explanation.toStdString() << "\n"
        << methodScreenOf(program).toStdString();
    for (int i = 0; i < 10 && program.state().focusName() != QStringLiteral("fileNameEdit"); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Shift+Tab")));
    ASSERT_EQ(program.state().focusName(), QStringLiteral("fileNameEdit"))
        << methodScreenOf(program).toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(path));
    shot(program, QStringLiteral("photometric-save-as-") + QFileInfo(path).suffix());
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo::exists(path); }, 60s))
        << path.toStdString() << "\n"
        << methodScreenOf(program).toStdString();
    // A photometric or sample file becomes the window's file; the other types are copies.
    const QString fileName = QFileInfo(path).fileName();
    if (QStringList{QStringLiteral("pho"), QStringLiteral("unk")}.contains(QFileInfo(path).suffix())) {
        EXPECT_TRUE(Testing::waitFor(
            [&] { return text(program, QStringLiteral("22954")) == QStringLiteral("Filename: ") + fileName; },
            60s))
            << text(program, QStringLiteral("22954")).toStdString();
    }
}

// The keys of a command (a menu path, or one key) pressed until its file dialog of that title has
// the focus in its file name. The notice that a change cannot overwrite the file under the user's
// rights, which the Save command's update posts once, may come first or over the dialog: it is
// answered OK, and OK to the file properties that follow. After them the keys go on where the
// notice left them: the menu bar in its keyboard mode takes a menu's letter without Alt, and the
// dialog takes its name's mnemonic.
void WholeProgramTest::dialogPastRightsNotice(RemoteProgram& program, QStringList keys, const QString& dialog)
{
    const auto notice = [](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMessageBox") &&
               s.activeText().startsWith(QStringLiteral("You have just modified data now."));
    };
    const auto ready = [&](const WindowState& s) {
        return s.activeTitle() == dialog && s.focusName() == QStringLiteral("fileNameEdit");
    };
    // The menu's key, then, once the menu is open (the notice may come instead), its item's.
    const auto press = [&] {
        ASSERT_TRUE(program.key(keys.first()));
        if (keys.size() < 2)
            return;
        ASSERT_TRUE(program.waitUntil(
            [&](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu") || notice(s); },
            60s))
            << keys.first().toStdString() << " opened no menu: " << methodScreenOf(program).toStdString();
        if (!notice(program.last())) {
            ASSERT_TRUE(program.key(keys.at(1)));
        }
    };
    ASSERT_NO_FATAL_FAILURE(press());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(program.waitUntil([&](const WindowState& s) { return notice(s) || ready(s); }, 60s))
            << methodScreenOf(program).toStdString();
        if (!notice(program.last()))
            return;
        shot(program, QStringLiteral("photometric-rights-notice"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeTitle() == QStringLiteral("File Properties"); }, 60s))
            << methodScreenOf(program).toStdString();
        shot(program, QStringLiteral("photometric-rights-notice-properties"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeTitle() != QStringLiteral("File Properties"); }, 60s))
            << methodScreenOf(program).toStdString();
        if (program.last().activeTitle() == dialog) {
            ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
            continue;
        }
        if (program.state().focusClass() == QStringLiteral("QMenuBar") && keys.first().startsWith(u"Alt+"))
            keys.first().remove(0, 4);
        ASSERT_NO_FATAL_FAILURE(press());
    }
    FAIL() << "no " << dialog.toStdString() << ": " << methodScreenOf(program).toStdString();
}

// Ctrl+O with the path typed, Return; what follows is the caller's.
void WholeProgramTest::photometricOpen(RemoteProgram& program, const QString& path)
{
    ASSERT_NO_FATAL_FAILURE(
        dialogPastRightsNotice(program, {QStringLiteral("Ctrl+O")}, QStringLiteral("Open Photometric File")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(path));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
}

// The method of a photometric file read by the module's own reader: the common values, every
// kind's record and every entry of the kinds' lists, each by "Kind" or "Kind/Entry".
QMap<QString, QByteArray> WholeProgramTest::methodRecordsOf(const QString& file, QString& problem)
{
    QMap<QString, QByteArray> records;
    ComPtr<IStorage> root, storage;
    if (FAILED(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_NONE, root.put())) ||
        FAILED(root->OpenStorage(olestr(QStringLiteral("Method")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, storage.put()))) {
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
            records.insert(Photometric::MethodKindStorageName(kind), recordOf(*record));
    addEntries(records, Photometric::MethodKindStorageName(Photometric::KindWavelengths),
               method.Wavelengths().Entries);
    addEntries(records, Photometric::MethodKindStorageName(Photometric::KindFactors),
               method.Factors().Entries);
    addEntries(records, Photometric::MethodKindStorageName(Photometric::KindEquations),
               method.Equations().Entries);
    addEntries(records, Photometric::MethodKindStorageName(Photometric::KindPassFail),
               method.PassFail().Entries);
    return records;
}

} // namespace WholeProgram
