// The photometric file's steps of the whole-program tests, by keys alone: the table panes reached
// by Shift+F6, the file properties sheet and its pages, the open dialog's preview; and the history a
// saved file holds, read with the module's own reader.
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

const QString kFilePropSheet = QStringLiteral("File Properties");
const QString kRightsNotice = QStringLiteral(
    "You have just modified data now. But you can not overwrite this file under current rights.");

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

// The summary page's title and comments, each read where its mnemonic puts the focus.
QStringList WholeProgramTest::photometricFileTitleAndComments(RemoteProgram& program)
{
    QStringList texts;
    sheetPage(program, QStringLiteral("File Summary"));
    for (const QString& field : {QStringLiteral("Alt+T"), QStringLiteral("Alt+C")}) {
        const QJsonObject before = program.state().focus;
        if (!program.key(field) ||
            !program.waitUntil([&](const WindowState& s) { return s.focus != before; }))
            break;
        texts << program.last().focusText();
    }
    shot(program, QStringLiteral("files-properties-summary-read"));
    return texts;
}

// The History page's rows, "description<TAB>date/time<TAB>user" each.
QStringList WholeProgramTest::photometricFileHistory(RemoteProgram& program)
{
    sheetPage(program, QStringLiteral("History"));
    QStringList rows;
    // A saved file's history is never empty: its rows are there once the page has filled its list.
    Testing::waitFor(
        [&] {
            for (const QJsonValue& v : program.find(QStringLiteral("QTreeWidget"), true))
                if (v.toObject().value(QStringLiteral("title")).toString() == kFilePropSheet)
                    for (const QJsonValue& row : v.toObject().value(QStringLiteral("cells")).toArray())
                        rows << row.toString();
            return !rows.isEmpty();
        },
        30s);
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

// Ctrl+O, the path typed, "&Preview": the rows of the file content browser's tree; Escape closes
// the browser, then the open dialog.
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
                rows.clear();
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
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitForMainFrame(program));
    }();
    return rows;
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
