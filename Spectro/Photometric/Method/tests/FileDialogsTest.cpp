// The module's file dialogs (open with preview, file select, save as), the new-name dialog and the
// wizard's data-file page, on files written here and by keys.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/Help.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileDetailDlg.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/FileNameDialogs.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Testing/CutTexts.h"
#include "Testing/Printers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <optional>

namespace FileDialogTesting {
namespace {

using namespace SheetTests;

// Differs from the photometric class id, so a block carrying it is well formed but belongs to
// another module.
constexpr CLSID kOtherModuleClassId = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");

// Descriptions and patterns alternate between bars, and a double bar ends the list. The order
// gives the filter index, counted from 1: "Sample Files" is 2.
const QString kPhotometricFilter =
    QStringLiteral("Photometric Files (*.pho)|*.pho|Sample Files (*.unk)|*.unk||");

// The version block and "Contents" (kind first) of a photometric file; classId and a missing
// "Contents" make the other statuses of the file check.
std::function<void(IStorage*)> versionBlock(int kind, REFCLSID classId = kPhotometricFileClassId,
                                            bool contents = true)
{
    // REFCLSID is a reference, and the returned function runs later, so the id is copied into a
    // local and captured by value.
    const CLSID id = classId;
    return [kind, id, contents](IStorage* root) {
        FileTypeHeader header;
        header.Set(id, 0x00010002, 0x00030004, kFileFormatVersion);
        ASSERT_TRUE(header.WriteToStorage(root));
        if (contents) {
            // Sixteen zero bytes with the kind in the first four. Kind 0 therefore leaves the
            // stream entirely zero, which is still a valid "Contents" because its length is
            // sufficient.
            QByteArray bytes(16, '\0');
            qToLittleEndian(qint32(kind), bytes.data());
            ASSERT_EQ(WriteWholeStream(root, QStringLiteral("Contents"), bytes), S_OK);
        }
    };
}

// Collects the message texts in the order they were shown, so that a comparison with a list also
// checks how many there were.
QStringList texts(const TevUtil::RecordingMessageService& messages)
{
    QStringList out;
    for (const TevUtil::Message& message : messages.messages())
        out << message.text;
    return out;
}

class FileDialogs : public SheetTest {
protected:
    // The base is set up first, and the store is attached before the container is registered, so
    // code that asks for the services finds them complete. Security starts switched off; a test
    // that needs a logged-in user turns it on before opening its window.
    void SetUp() override
    {
        SheetTest::SetUp();
        container = Testing::FakeContainer::create();
        store = Testing::FakeSecurityStore::create();
        container->securityStore = store;
        container->securityEnable = 0;
        TEVRegisterContainerServices({container, {}, {}, {}});
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the services are revoked while the base fixture
        // still stands.
        TEVRevokeContainerServices();
        SheetTest::TearDown();
    }

    // filePath joins without tidying the name, so "sub/../own.pho" reaches the dialog exactly as
    // spelt. The tests use this to give one file two spellings, and "sub" has to exist for the
    // path to resolve.
    QString file(const QString& name) { return QDir(env().root()).filePath(name); }
    // A photometric file of the kind with the sample table and the method.
    QString photometricFile(const QString& name, int kind = 0)
    {
        // The version block is written by the callback, on top of the columns that
        // writeColumnsFile puts in the file.
        return writeColumnsFile(name, true, versionBlock(kind));
    }
    // Five bytes of text and no compound file, whatever the extension says. It serves where a file
    // merely has to exist, or where the file check has to refuse it. The file is closed when out
    // goes out of scope, before the caller uses the path.
    QString plainFile(const QString& name)
    {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("plain");
        return out.fileName();
    }
    // The name typed over the box's text.
    static void typeName(QLineEdit* box, const QString& name)
    {
        // The offscreen platform leaves no window active once a completion list has closed.
        if (!box->window()->isActiveWindow()) {
            box->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        }
        // Key clicks go to the widget directly, but the focus is awaited so that the box behaves
        // as it does under a user's typing and later shortcuts start from it.
        box->setFocus();
        ASSERT_TRUE(Testing::waitFor([box] { return box->hasFocus(); }));
        box->clear();
        QTest::keyClicks(box, name);
        // The completion list would take Enter for itself.
        if (QCompleter* completer = box->completer())
            completer->popup()->hide();
        // Completion could have altered the text. A failure here ends typeName but not the calling
        // test, whose own expectations then fail too.
        ASSERT_EQ(box->text(), name);
    }
    // Expected paths are built from the dialog's own directory, so they are spelt as the dialog
    // spells them even where the temporary folder has another spelling.
    static QString inFolder(const QFileDialog& dialog, const QString& name)
    {
        return dialog.directory().absoluteFilePath(name);
    }

    // Both fakes stay reachable for the tests, which change the security state and the user's name
    // through them.
    ComPtr<Testing::FakeContainer> container;
    ComPtr<Testing::FakeSecurityStore> store;
};

// ---- Open ----------------------------------------------------------------------------------------

TEST_F(FileDialogs, OpenPreviewsAnyFileButTheDocumentsOwnAndReleasesThePreviewedFile)
{
    ASSERT_TRUE(QFileInfo::exists(photometricFile(QStringLiteral("own.pho"))));
    ASSERT_TRUE(QFileInfo::exists(photometricFile(QStringLiteral("other.pho"))));
    plainFile(QStringLiteral("notes.pho"));
    // Without this folder "sub/../own.pho" would not lead to the document's file.
    ASSERT_TRUE(QDir(env().root()).mkdir(QStringLiteral("sub")));

    CPhotometricFileOpenDlg dialog(QString(), QString(), 0, GetFileFilter(FilterPhotometric | FilterAll));
    // The document's own file as the document may spell it.
    dialog.DocumentPath = file(QStringLiteral("sub/../own.pho"));
    dialog.setDirectory(env().root());
    dialog.resize(760, 480);
    showAndWait(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Photometric File"));
    EXPECT_EQ(dialog.nameFilters(), QStringList({"Photometric Files (*.pho)", "All Files (*)"}));
    QPushButton* preview = dialog.previewButton();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->text(), QStringLiteral("&Preview"));
    QLineEdit* box = dialog.fileNameBox();
    ASSERT_TRUE(box);

    // "OWN.pho" was not created, yet Preview is enabled for it: the rule compares with the
    // document's file and asks for no existing file. It also takes case as significant. An empty
    // name keeps the button enabled because pressing it then explains what is missing. That case
    // comes last, so the box is empty for the next step.
    const struct {
        const char* typed;
        bool enabled;
    } rules[] = {
        {"own.pho", false}, {"OWN.pho", true}, {"sub/../own.pho", false}, {"other.pho", true}, {"", true}};
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.typed);
        typeName(box, QLatin1String(rule.typed));
        EXPECT_EQ(preview->isEnabled(), rule.enabled);
    }

    // Without a file: the message. A file the check refuses: nothing at all.
    ASSERT_TRUE(pressAlt(box, Qt::Key_P, [&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{22806});
    EXPECT_EQ(texts(messages), QStringList{"You must first select a file."});
    messages.clear();
    bool browserShown = false;
    // This watcher should stay idle. Should a browser open all the same, it is noted and closed
    // with Escape, so the test fails at the flag instead of hanging in a modal loop.
    QTimer* watch = whenModal<CFileDataSets>(&dialog, [&](CFileDataSets* browser) {
        browserShown = true;
        QTest::keyClick(browser, Qt::Key_Escape);
    });
    typeName(box, QStringLiteral("notes.pho"));
    // The mnemonic clicks the button a moment later.
    QSignalSpy clicked(preview, &QPushButton::clicked);
    QTest::keyClick(box, Qt::Key_P, Qt::AltModifier);
    // Waiting for the click proves that the button was really pressed. Without it, "nothing was
    // shown" would also hold if the shortcut had not yet arrived.
    ASSERT_TRUE(Testing::waitFor([&] { return clicked.count() == 1; }));
    EXPECT_FALSE(browserShown);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The idle watcher must go before the next one is set, or it would close the browser that the
    // next step wants to examine.
    delete watch;

    // A photometric file: the content browser on it.
    QString caption;
    int items = -1;
    QStringList shown;
    // Runs inside the browser's modal loop. It copies what is to be checked into locals, because
    // the browser is gone once Escape has closed it and the expectations come later.
    whenModal<CFileDataSets>(&dialog, [&](CFileDataSets* browser) {
        caption = browser->windowTitle();
        items = browser->tree()->topLevelItemCount();
        // The test on items guards topLevelItem(0), which is null for an empty tree.
        for (int i = 0; items == 1 && i < browser->tree()->topLevelItem(0)->childCount(); ++i)
            shown << browser->tree()->topLevelItem(0)->child(i)->text(0);
        saveShot(browser, "open-preview");
        QTest::keyClick(browser, Qt::Key_Escape);
    });
    typeName(box, QStringLiteral("other.pho"));
    saveShot(&dialog, "open-dialog");
    QTest::keyClick(box, Qt::Key_P, Qt::AltModifier);
    // The caption is the signal that the callback has run; it starts out empty and is filled in
    // there.
    ASSERT_TRUE(Testing::waitFor([&] { return !caption.isEmpty(); }));
    EXPECT_EQ(caption, QStringLiteral("File Content"));
    EXPECT_EQ(items, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("Sample Table"))) << shown.join(u',').toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());

    // Enter opens the typed file.
    QTest::keyClick(box, Qt::Key_Return);
    // The file that was just previewed is accepted without a message, so the preview leaves
    // nothing behind that stops the dialog from taking it.
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPathName(), inFolder(dialog, QStringLiteral("other.pho")));
}

// ---- File Select --------------------------------------------------------------------------------

TEST_F(FileDialogs, FileSelectRefusesWhatItCannotImportWithItsMessageAndStaysOpen)
{
    const QString own = photometricFile(QStringLiteral("own.pho"));
    ASSERT_TRUE(QDir(env().root()).mkdir(QStringLiteral("sub")));
    // A link has another path but leads to the same file, so it must be refused just like the
    // document's own name. Comparing cleaned paths would not be enough for that.
    ASSERT_TRUE(QFile::link(own, file(QStringLiteral("link.pho"))));
    // Each of these files has sound columns and exactly one reason for refusal: its kind, its
    // class id, a missing version block or a missing "Contents". The message can then be traced to
    // that reason.
    writeColumnsFile(QStringLiteral("method.pho"), true, versionBlock(4));
    writeColumnsFile(QStringLiteral("standards.pho"), true, versionBlock(1));
    writeColumnsFile(QStringLiteral("other-module.pho"), true, versionBlock(0, kOtherModuleClassId));
    writeColumnsFile(QStringLiteral("no-version.pho"), true);
    writeColumnsFile(QStringLiteral("no-contents.pho"), true,
                     versionBlock(0, kPhotometricFileClassId, false));
    const double y[] = {0.5, 0.25, 0.125};
    // The extension is .pho but the content comes from the legacy writer. The separate message
    // 22862 shows that such a file is told apart by its content from one that just lacks a version
    // block, which gives 22861.
    ASSERT_TRUE(LegacyFiles::WriteLumetaSpectrumFile(file(QStringLiteral("earlier.pho")), 2, 1, 4, 12, 500.0f,
                                                     498.0f, QStringLiteral("c"),
                                                     TevUtil::CIntlDateTime(2026, 1, 2, 3, 4, 5), 3, y));

    CTemplateOpenDlg dialog(QString(), QString(), 0, kPhotometricFilter);
    // The path given here is the one that the first three cases are compared with.
    dialog.SetCurrentPath(own);
    dialog.setDirectory(env().root());
    dialog.resize(760, 480);
    showAndWait(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Select"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("Contents..."));
    bool columnsShown = false;
    // Set once for all the cases. If any refused file got as far as the column selection, the flag
    // would be raised, and the last line of the test would report it.
    whenModal<CFileDetailDlg>(&dialog, [&](CFileDetailDlg* columns) {
        columnsShown = true;
        QTest::keyClick(columns, Qt::Key_Escape);
    });

    // Kinds 4 and 1 share message 22810. The last three cases correspond to statuses 1, 2 and 4 of
    // the file check: a foreign block, no block, and no readable "Contents".
    const struct {
        const char* typed;
        UINT id;
    } cases[] = {
        {"own.pho", 22672},         {"sub/../own.pho", 22672}, // the same file by another way
        {"link.pho", 22672},        {"method.pho", 22810},       {"standards.pho", 22810},
        {"earlier.pho", 22862},     {"other-module.pho", 22845}, {"no-version.pho", 22861},
        {"no-contents.pho", 22844},
    };
    // The same dialog serves all the cases, so each one also shows that the refusal before it left
    // the dialog usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared before typing, so the wait below can't be satisfied by the previous case's
        // message.
        messages.clear();
        typeName(dialog.fileNameBox(), QLatin1String(c.typed));
        QTest::keyClick(dialog.fileNameBox(), Qt::Key_Return);
        ASSERT_TRUE(Testing::waitFor([&] { return !messages.messages().isEmpty(); }));
        EXPECT_EQ(messages.ids(), QList<UINT>{c.id});
        // The mask picks out the button set and ignores the icon and default-button bits.
        EXPECT_EQ(messages.messages()[0].style & MB_TYPEMASK, UINT(MB_OK));
        EXPECT_TRUE(dialog.isVisible());
    }
    // The list still holds the last case, "no-contents.pho", so this is the text of 22844.
    // value(0) gives an empty string where an index into an empty list would fail.
    EXPECT_EQ(texts(messages).value(0), QStringLiteral("An error occurred while trying to access the file."));
    EXPECT_FALSE(columnsShown);
}

TEST_F(FileDialogs, FileSelectHandsBackTheColumnChosenInTheColumnSelectionAndStaysWhenItIsCancelled)
{
    const QString own = photometricFile(QStringLiteral("own.pho"));
    // Another file whose name differs by case only.
    const QString chosen = writeColumnsFile(QStringLiteral("OWN.pho"), true, versionBlock(2));
    ASSERT_TRUE(QFileInfo::exists(chosen));

    CTemplateOpenDlg dialog(QString(), QString(), 0, kPhotometricFilter);
    dialog.SetCurrentPath(own);
    dialog.setDirectory(env().root());
    dialog.resize(760, 480);
    showAndWait(&dialog);

    // A filter change empties the name.
    typeName(dialog.fileNameBox(), QStringLiteral("OWN.pho"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    // Down moves from the first filter to the second, hence index 2 below.
    QTest::keyClick(types, Qt::Key_Down);
    ASSERT_TRUE(Testing::waitFor([&] { return dialog.fileNameBox()->text().isEmpty(); }));
    EXPECT_EQ(dialog.GetFilterIndex(), 2);
    saveShot(&dialog, "file-select");

    QString caption;
    whenModal<CFileDetailDlg>(&dialog, [&](CFileDetailDlg* columns) {
        caption = columns->windowTitle();
        // Escape closes the column selection alone. The file dialog behind it must stay open with
        // nothing chosen.
        QTest::keyClick(columns->tree(), Qt::Key_Escape);
    });
    // Typed again because the change of filter emptied the box.
    typeName(dialog.fileNameBox(), QStringLiteral("OWN.pho"));
    QTest::keyClick(dialog.fileNameBox(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !caption.isEmpty(); }));
    EXPECT_EQ(caption, QStringLiteral("Column Select"));
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result a QDialog starts with, so this says that it has not been
    // accepted; the line above says that it is still open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    bool picked = false;
    whenModal<CFileDetailDlg>(&dialog, [&](CFileDetailDlg* columns) {
        // The path of tree labels runs from the file through the table to the column. The outcome
        // is kept in picked and checked after the dialogs have closed, so a failed selection
        // doesn't leave one of them open.
        picked = selectByKeys(columns->tree(), {inFolder(dialog, QStringLiteral("OWN.pho")),
                                                QStringLiteral("Sample Table"), kWavelength});
        QTest::keyClick(columns->tree(), Qt::Key_Return);
    });
    // The name survived the cancelled selection, so Enter alone starts the second round.
    QTest::keyClick(dialog.fileNameBox(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog.isVisible(); }));
    EXPECT_TRUE(picked);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFileName(), QStringLiteral("OWN.pho"));
    EXPECT_EQ(dialog.GetPathName(), inFolder(dialog, QStringLiteral("OWN.pho")));
    QString column;
    QList<double> values;
    // The column arrives with its values, so the caller need not read the file again. 0.5, 0.25
    // and 1.75 are the wavelength column of the sample table.
    dialog.GetSelection(column, values);
    EXPECT_EQ(column, kWavelength);
    EXPECT_EQ(values, QList<double>({0.5, 0.25, 1.75}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// ---- Save As ------------------------------------------------------------------------------------

class SaveAs : public FileDialogs {
protected:
    // A new Save As dialog with five types. The filters, the explanations and the flags are
    // parallel lists: entry n of each belongs to filter index n + 1. A new type therefore needs an
    // entry at the same place in all three.
    std::unique_ptr<CTemplateSaveAsDialog> saveAs()
    {
        const QString filter = QStringLiteral("Photometric Files (*.pho)|*.pho|Standard Files (*.std)|*.std|"
                                              "Sample Files (*.unk)|*.unk|Methods (*.pmd)|*.pmd|"
                                              "ASCII (*.txt)|*.txt||");
        const QStringList explanations = {
            fileDialogString(IDS_SAVES_STANDARDS_AND_SAMPLES), fileDialogString(IDS_SAVES_STANDARDS),
            fileDialogString(IDS_SAVES_SAMPLES), fileDialogString(IDS_SAVES_METHOD),
            fileDialogString(IDS_SAVES_TABLE_AS_TEXT)};
        // The flags say which types offer the template box: 1 for the three data files, 0 for
        // methods and text. The first test sees it hidden at index 5 and shown at index 1.
        auto dialog = std::make_unique<CTemplateSaveAsDialog>(explanations, std::vector<DWORD>{1, 1, 1, 0, 0},
                                                              QStringLiteral("pho"), QString(), 0, filter);
        dialog->setDirectory(env().root());
        return dialog;
    }
};

TEST_F(SaveAs, TheFileTypeExplainsItselfOffersTheTemplateBoxAndSetsTheExtension)
{
    // Declared before the dialog, so it is destroyed after it and is there for as long as the
    // dialog may ask for help.
    TevUI::RecordingHelpHandler help;
    auto dialog = saveAs();
    dialog->resize(760, 500);
    // Index 5 is the ASCII type, chosen before the dialog is shown. The first state seen is then
    // one without the template box, and the later change has something to reveal.
    dialog->SetFilterIndex(5);
    showAndWait(dialog.get());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save As"));
    EXPECT_FALSE(dialog->templateBox()->isVisible());
    EXPECT_EQ(dialog->explanationText()->text(), QStringLiteral("Saves the active table as text."));

    typeName(dialog->fileNameBox(), QStringLiteral("x.txt"));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    types->setFocus();
    // Home selects the first type. The change replaces the extension of the typed name, so x.txt
    // becomes x.pho; compare AppendSelectedExtension below, which adds one.
    QTest::keyClick(types, Qt::Key_Home);
    ASSERT_TRUE(Testing::waitFor([&] { return dialog->GetFilterIndex() == 1; }));
    EXPECT_EQ(dialog->fileNameBox()->text(), QStringLiteral("x.pho"));
    EXPECT_TRUE(dialog->templateBox()->isVisible());
    EXPECT_EQ(dialog->explanationText()->text(), QStringLiteral("Saves the standard and sample tables."));
    // The explanation ends under the Cancel button.
    const QWidget* cancel = nullptr;
    // The button is found by its caption with the mnemonic sign removed, so the search does not
    // depend on where that sign stands.
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text().remove(u'&') == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_TRUE(cancel);
    // QRect::right() is left plus width minus one. The button's last pixel column is therefore at
    // width - 1, and it is mapped into the dialog's coordinates for the comparison.
    EXPECT_EQ(dialog->explanationText()->geometry().right(),
              cancel->mapTo(dialog.get(), QPoint(cancel->width() - 1, 0)).x());

    ASSERT_TRUE(pressAlt(dialog->fileNameBox(), Qt::Key_A, [&] { return dialog->SaveAsTemplate == 1; }));
    EXPECT_TRUE(dialog->templateBox()->isChecked());
    saveShot(dialog.get(), "save-as");

    // A right click on a control of the area opens its help.
    for (const auto& [control, id] : {std::pair<QWidget*, DWORD>{dialog->templateBox(), 13182},
                                      std::pair<QWidget*, DWORD>{dialog->explanationText(), 13183}}) {
        help.clear();
        const QPoint at = control->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        // The event is sent straight to the control, so the test depends on neither the mouse
        // position nor which window is on top.
        QApplication::sendEvent(control, &click);
        // An ASSERT, because the next lines read element 0.
        ASSERT_EQ(help.calls().size(), 1);
        EXPECT_EQ(help.calls()[0].helpId, id);
        EXPECT_EQ(help.calls()[0].command, UINT(HELP_CONTEXTMENU));
    }

    // The selected type is still pho. A name that already ends in it, in either case, is kept; any
    // other name gets the extension added, not exchanged: a.txt becomes a.txt.pho. The folder part
    // is untouched.
    const struct {
        const char* path;
        const char* appended;
    } names[] = {{"a.txt", "a.txt.pho"}, {"b.PHO", "b.PHO"}, {"c", "c.pho"}, {"d/e.unk", "d/e.unk.pho"}};
    for (const auto& name : names) {
        QString path = QLatin1String(name.path);
        dialog->AppendSelectedExtension(path);
        EXPECT_EQ(path, QLatin1String(name.appended));
    }

    // Enter saves under the typed name with the type's extension.
    typeName(dialog->fileNameBox(), QStringLiteral("y"));
    QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetPathName(), inFolder(*dialog, QStringLiteral("y.pho")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SaveAs, AnExistingFileIsReplacedOnlyWithinTheRightsAndAfterTheQuestion)
{
    // The files named "new" in the table are deliberately not made; they are the cases with
    // nothing to overwrite.
    for (const char* name : {"own.pho", "other.pho", "OWN.pho", "own.std", "other.std", "own.unk",
                             "other.unk", "own.txt", "other.txt"})
        plainFile(QLatin1String(name));
    ASSERT_TRUE(QDir(env().root()).mkdir(QStringLiteral("sub")));

    // Accept closes without a word, Refuse shows a message and stays, and Ask leaves the decision
    // to the answer.
    enum Outcome { Accept, Refuse, Ask };
    const struct {
        int glp, security, refused;
        const char* own; // the document's own file
        const char* typed;
        Outcome outcome;
    } cases[] = {
        // GLP and security: another data file never, the own one unless overwriting is refused.
        {1, 1, 1, "own.pho", "own.pho", Refuse},
        {1, 1, 1, "own.pho", "other.pho", Refuse},
        {1, 1, 1, "own.pho", "new.pho", Accept},
        {1, 1, 0, "own.pho", "own.pho", Ask},
        {1, 1, 0, "own.pho", "other.pho", Refuse},
        {1, 1, 0, "own.pho", "OWN.pho", Refuse}, // another file, its name differing by case
        {1, 1, 0, "own.pho", "new.pho", Accept},
        // Security alone: both unless refused.
        {0, 1, 1, "own.pho", "own.pho", Refuse},
        {0, 1, 1, "own.pho", "other.pho", Refuse},
        {0, 1, 0, "own.pho", "own.pho", Ask},
        {0, 1, 0, "own.pho", "other.pho", Ask},
        // Without security: both.
        {1, 0, 1, "own.pho", "own.pho", Ask},
        {1, 0, 1, "own.pho", "other.pho", Ask},
        {0, 0, 1, "own.pho", "other.pho", Ask},
        {0, 0, 0, "own.pho", "new.pho", Accept},
        // The other data files follow the same rights.
        {1, 1, 0, "own.std", "own.std", Ask},
        {1, 1, 0, "own.std", "other.std", Refuse},
        {1, 1, 0, "own.unk", "own.unk", Ask},
        {1, 1, 0, "own.unk", "other.unk", Refuse},
        // Text: only the refusal counts.
        {1, 1, 0, "own.txt", "other.txt", Ask},
        {0, 0, 1, "own.txt", "own.txt", Refuse},
        {0, 0, 1, "own.txt", "new.txt", Accept},
    };
    for (const auto& c : cases) {
        // Cases without a question run once, with IDYES as a placeholder; those with one run for
        // both answers.
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(testing::Message()
                         << c.glp << c.security << c.refused << ' ' << c.typed << ' ' << answer);
            if (c.outcome != Ask && answer == IDNO)
                continue;
            messages.clear();
            auto dialog = saveAs();
            // indexOf counts from 0 and the filter index from 1, so "std" at position 1 becomes
            // filter 2. The type has to match the typed name, because which rights apply depends
            // on the kind of file.
            dialog->SetFilterIndex(int(QStringList({"pho", "std", "unk", "pmd", "txt"})
                                           .indexOf(QFileInfo(QLatin1String(c.typed)).suffix().toLower())) +
                                   1);
            // The document's path goes through "sub/..", so its text differs from that of the
            // typed file. The own file has to be recognised as a file, not by comparing strings.
            dialog->SetDefaults(file(QStringLiteral("sub/../") + QLatin1String(c.own)), c.refused, c.glp,
                                c.security);
            // The dialog is not shown here: the name is set directly and accept() is called as the
            // button would. That keeps this long table quick and free of focus handling.
            dialog->fileNameBox()->setText(QLatin1String(c.typed));
            // Queued before accept(), because the question is asked and answered within that call.
            if (c.outcome == Ask)
                messages.queueAnswer(answer);
            dialog->accept();
            const QString path = inFolder(*dialog, QLatin1String(c.typed));
            switch (c.outcome) {
            case Accept:
                EXPECT_TRUE(messages.messages().isEmpty());
                EXPECT_EQ(dialog->result(), QDialog::Accepted);
                EXPECT_EQ(dialog->GetPathName(), path);
                break;
            case Refuse:
                EXPECT_EQ(messages.ids(), QList<UINT>{22011});
                EXPECT_EQ(texts(messages),
                          QStringList{"You can not overwrite an existing file under current rights."});
                // A refused accept() leaves the result at its starting value.
                EXPECT_EQ(dialog->result(), QDialog::Rejected);
                break;
            case Ask:
                // The ids are asserted because the next lines read message 0, which must exist.
                ASSERT_EQ(messages.ids(), QList<UINT>{24111});
                EXPECT_EQ(
                    messages.messages()[0].text,
                    QStringLiteral("File %1 Already Exists on Disk.\nDo you wish to Overwrite?").arg(path));
                // The second button is the default, so a hasty Enter means No and keeps the
                // existing file.
                EXPECT_EQ(messages.messages()[0].style, UINT(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
                EXPECT_EQ(dialog->result(), answer == IDYES ? QDialog::Accepted : QDialog::Rejected);
                break;
            }
        }
    }
}

// ---- New name ------------------------------------------------------------------------------------

TEST_F(FileDialogs, TheProposedNameIsTheDataFolderThePrefixAndTheTimeWithTheTypesExtension)
{
    // This moment is written as 260314_101500, that is year, month and day with two digits each,
    // then hours, minutes and seconds.
    const QDateTime at(QDate(2026, 3, 14), QTime(10, 15, 0));
    const QString folder = GetDataFolder(CLSID_PhotometricModule);
    // Types 0 and 1 give a .pho file of kind 0, types 2 and 3 a .unk file of kind 2. An empty
    // prefix is replaced by "File".
    const struct {
        int type;
        const char* prefix;
        const char* name;
        int kind;
    } cases[] = {
        {0, "", "File_260314_101500.pho", 0},
        {1, "", "File_260314_101500.pho", 0},
        {2, "abc", "abc_260314_101500.unk", 2},
        {3, "", "File_260314_101500.unk", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ProposeDataFileName(c.type, QLatin1String(c.prefix), at), folder + QLatin1String(c.name));
        EXPECT_EQ(DataFileRuleOf(c.type).kind, c.kind);
    }
}

TEST_F(FileDialogs, TheNewNameDialogCorrectsTheExtensionAsksBeforeReplacingAndTakesTheFields)
{
    const QDateTime at(QDate(2026, 3, 14), QTime(10, 15, 0));
    const QString existing = plainFile(QStringLiteral("kept.unk"));
    const QString folder = GetDataFolder(CLSID_PhotometricModule);
    ASSERT_TRUE(QDir().mkpath(folder));

    CFileNameInputDlg dialog;
    // A fixed clock makes the proposed name predictable.
    dialog.SetClock([at] { return at; });
    dialog.CalibrationType = 3;
    dialog.Analyst = QStringLiteral("Ada Lovelace");
    // With this right an existing file leads to a question; the next test leaves it unset and gets
    // the refusal.
    dialog.MayOverwrite = true;
    dialog.NamePrefix = QStringLiteral("abc");
    showAndWait(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Properties"));
    EXPECT_EQ(dialog.fileNameEdit()->text(), folder + QStringLiteral("abc_260314_101500.unk"));
    // The proposed name is already checked when the dialog appears, so the kind is known before
    // anything is typed. Type 3 gives kind 2.
    EXPECT_EQ(dialog.ResultKind, 2);
    // An analyst handed in by the caller is shown but can't be changed here.
    EXPECT_FALSE(dialog.analystEdit()->isEnabled());
    EXPECT_EQ(dialog.analystEdit()->text(), QStringLiteral("Ada Lovelace"));
    ASSERT_TRUE(dialog.fileNameEdit()->button());
    EXPECT_TRUE(Testing::cutTexts(&dialog).isEmpty()) << Testing::cutTexts(&dialog).join(u'\n').toStdString();
    saveShot(&dialog, "new-name");

    // A photometric extension for raw data: the warning, the name corrected, the dialog stays.
    QLineEdit* name = dialog.fileNameEdit();
    name->setFocus();
    name->selectAll();
    // Typed without a folder. The correction adds the data folder as well as changing .pho to
    // .unk, so the box then holds a complete path.
    QTest::keyClicks(name, QStringLiteral("x.pho"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{24073});
    EXPECT_EQ(name->text(), folder + QStringLiteral("x.unk"));
    // -1 marks a name that has not been accepted. It replaces the 2 from the opening, although the
    // corrected name would now pass.
    EXPECT_EQ(dialog.ResultKind, -1);
    EXPECT_TRUE(dialog.isVisible());

    // An existing file: No keeps the dialog, Yes confirms.
    messages.clear();
    name->selectAll();
    QTest::keyClicks(name, existing);
    // The question comes up while the key click is being handled, so the answer has to be waiting
    // beforehand.
    messages.queueAnswer(IDNO);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(messages.ids(), QList<UINT>{24075});
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("File '%1' Already Exists on Disk.\nDo you wish to Overwrite?").arg(existing));
    EXPECT_EQ(messages.messages()[0].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_TRUE(dialog.isVisible());
    // Answering No leaves no confirmation behind that a later attempt could inherit.
    EXPECT_EQ(dialog.OverwriteConfirmed, 0);

    ASSERT_TRUE(pressAlt(name, Qt::Key_T, [&] { return dialog.titleEdit()->hasFocus(); }));
    QTest::keyClicks(dialog.titleEdit(), QStringLiteral("Run 7"));
    ASSERT_TRUE(pressAlt(name, Qt::Key_C, [&] { return dialog.commentsEdit()->hasFocus(); }));
    QTest::keyClicks(dialog.commentsEdit(), QStringLiteral("one"));
    // In the comments box Enter starts a new line and does not close the dialog. The break is
    // handed over as "\r\n", as the last expectation shows.
    QTest::keyClick(dialog.commentsEdit(), Qt::Key_Return);
    QTest::keyClicks(dialog.commentsEdit(), QStringLiteral("two"));
    messages.clear();
    messages.queueAnswer(IDYES);
    // Enter in the title box confirms the dialog. The file still exists, so the question comes a
    // second time; the earlier No is not remembered.
    QTest::keyClick(dialog.titleEdit(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{24075});
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.OverwriteConfirmed, 1);
    EXPECT_EQ(dialog.ResultKind, 2);
    EXPECT_EQ(dialog.FileName, existing);
    EXPECT_EQ(dialog.Title, QStringLiteral("Run 7"));
    EXPECT_EQ(dialog.Analyst, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(dialog.Comments, QStringLiteral("one\r\ntwo"));
}

TEST_F(FileDialogs, WithoutTheRightAnExistingFileIsRefusedAndAPhotometricNameTakesKindZero)
{
    const QString existing = plainFile(QStringLiteral("kept.pho"));
    CFileNameInputDlg dialog;
    // Type 0 expects .pho, so the existing file passes the test of its extension and is stopped by
    // the missing right alone.
    dialog.CalibrationType = 0;
    showAndWait(&dialog);
    EXPECT_TRUE(dialog.analystEdit()->isEnabled());
    QLineEdit* name = dialog.fileNameEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, existing);
    QTest::keyClick(name, Qt::Key_Return);
    // Read without waiting, as the message is recorded while the key click is handled. The refusal
    // offers no choice, so no answer is queued.
    EXPECT_EQ(messages.ids(), QList<UINT>{22011});
    EXPECT_TRUE(dialog.isVisible());

    messages.clear();
    name->selectAll();
    // The upper-case extension counts as .pho: no correction takes place, the spelling is kept in
    // the result, and the kind is 0. The file is new, so no question is asked and
    // OverwriteConfirmed stays 0.
    QTest::keyClicks(name, file(QStringLiteral("new.PHO")));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog.isVisible(); }));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(dialog.ResultKind, 0);
    EXPECT_EQ(dialog.OverwriteConfirmed, 0);
    EXPECT_EQ(dialog.FileName, file(QStringLiteral("new.PHO")));
}

// ---- The wizard's data-file page -------------------------------------------------------------------

class WizardFilePage : public FileDialogs {
protected:
    // The wizard on its data-file page, the method of the calibration type with one wavelength.
    void openOnFilePage(int calibrationType)
    {
        // The same start and end make this a single wavelength rather than a range.
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = QStringLiteral("WL500.0");
        entry->Kind = 0;
        entry->Wavelength = entry->WavelengthEnd = 500.0;
        sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
        // The entry was added to the method behind the page's back, so its controls are refreshed
        // from the method before the wizard is shown.
        sheet->WavelengthPage().ReloadControls();
        sheet->SetCalibrationType(calibrationType);
        // The page is given a function and not a time: it reads now at each call, so a test can
        // move the clock while the wizard is open. It must be set before the page is entered, as
        // entering proposes the name.
        sheet->FilePage().SetClock([this] { return now; });
        sheet->SetWizardStyle();
        sheet->m_bWizard = 1;
        sheet->SetPageTitles();
        sheet->resize(640, 520);
        showAndWait(sheet.get());
        // A failed ASSERT in this helper returns to the test without stopping it.
        ASSERT_TRUE(sheet->SetActivePage(&sheet->FilePage()));
        // Back together with Finish marks the last page. Waiting for the pair makes sure the
        // page's entry handling is through before a test looks at its fields.
        ASSERT_TRUE(
            Testing::waitFor([&] { return sheet->wizardButtons() == DWORD(PSWIZB_BACK | PSWIZB_FINISH); }));
    }

    // The starting time of the clock; the name proposed from it ends in 260314_101500.
    QDateTime now{QDate(2026, 3, 14), QTime(10, 15, 0)};
};

TEST_F(WizardFilePage, EnteringProposesANameBackForgetsItAndFinishHandsOverTheFields)
{
    const QString folder = GetDataFolder(CLSID_PhotometricModule);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Security and the user's name are set before the wizard opens, so the page finds a logged-in
    // user on entry, fills in the analyst and locks the box.
    container->securityEnable = 1;
    store->fullName = QStringLiteral("Ada Lovelace");
    openOnFilePage(2);
    CWizFilePpg& page = sheet->FilePage();
    EXPECT_EQ(page.fileNameEdit()->text(), folder + QStringLiteral("File_260314_101500.unk"));
    EXPECT_EQ(page.FileKind(), 2);
    EXPECT_EQ(page.analystEdit()->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_FALSE(page.analystEdit()->isEnabled());
    EXPECT_TRUE(Testing::cutTexts(sheet.get()).isEmpty())
        << Testing::cutTexts(sheet.get()).join(u'\n').toStdString();
    saveShot(sheet.get(), "wizard-file-page");

    // Back forgets the name; forward again proposes one at the time of then.
    ASSERT_TRUE(pressAlt(page.fileNameEdit(), Qt::Key_B, [&] { return sheet->GetActivePage() != &page; }));
    EXPECT_EQ(page.FileKind(), -1);
    // 75 seconds after 10:15:00 is 10:16:15, so the new name ends in 101615. The old one would
    // show that the name had been kept.
    now = now.addSecs(75);
    ASSERT_TRUE(sheet->SetActivePage(&page));
    ASSERT_TRUE(
        Testing::waitFor([&] { return sheet->wizardButtons() == DWORD(PSWIZB_BACK | PSWIZB_FINISH); }));
    EXPECT_EQ(page.fileNameEdit()->text(), folder + QStringLiteral("File_260314_101615.unk"));
    EXPECT_EQ(page.FileKind(), 2);

    ASSERT_TRUE(pressAlt(page.fileNameEdit(), Qt::Key_T, [&] { return page.titleEdit()->hasFocus(); }));
    QTest::keyClicks(page.titleEdit(), QStringLiteral("Assay"));
    ASSERT_TRUE(pressAlt(page.titleEdit(), Qt::Key_C, [&] { return page.commentsEdit()->hasFocus(); }));
    QTest::keyClicks(page.commentsEdit(), QStringLiteral("note"));
    // Enter finishes (Alt+F is also the name's label).
    QTest::keyClick(page.titleEdit(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !sheet->isVisible(); }))
        << texts(messages).join(u'|').toStdString();
    // The sheet ends with the wizard's own code, not with QDialog::Accepted, and callers have to
    // compare with that.
    EXPECT_EQ(sheet->result(), ID_WIZFINISH);
    EXPECT_TRUE(messages.messages().isEmpty());
    QString name, title, analyst, comments;
    // Starts at -1, so the 0 expected below must have been written by the call. It is 0 because no
    // file was replaced.
    int confirmed = -1;
    sheet->GetFileWizardSettings(name, title, analyst, comments, confirmed);
    EXPECT_EQ(name, folder + QStringLiteral("File_260314_101615.unk"));
    EXPECT_EQ(title, QStringLiteral("Assay"));
    EXPECT_EQ(analyst, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(comments, QStringLiteral("note"));
    EXPECT_EQ(confirmed, 0);
    // The option handed to the caller equals the page's file kind, 2 for a .unk file.
    EXPECT_EQ(sheet->GetFileWizardOption(), 2);

    // The page describes nothing of the method, successfully.
    char buffer[8] = "x";
    EXPECT_EQ(page.GetTitle(buffer, int(sizeof buffer)), S_OK);
    EXPECT_STREQ(buffer, "");
    // The variant is not initialised here, so GetText has to give it a valid type even with
    // nothing to tell; VariantClear then goes by that type.
    VARIANT table;
    EXPECT_EQ(page.GetText(&table), S_OK);
    VariantClear(&table);
}

TEST_F(WizardFilePage, FinishChecksTheNameWithTheDocumentsOverwriteRight)
{
    const QString existing = plainFile(QStringLiteral("kept.pho"));
    openOnFilePage(0);
    CWizFilePpg& page = sheet->FilePage();
    EXPECT_EQ(page.FileKind(), 0);
    EXPECT_TRUE(page.analystEdit()->isEnabled()); // nobody logged in

    // The wrong extension first: corrected, the wizard stays.
    QLineEdit* name = page.fileNameEdit();
    name->setFocus();
    name->selectAll();
    // Type 0 wants .pho, so kept.unk is corrected to kept.pho, which is the existing file. The
    // next steps can then test overwriting without typing again. The warning is 24074 here,
    // against 24073 for the opposite mistake.
    QTest::keyClicks(name, file(QStringLiteral("kept.unk")));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{24074});
    EXPECT_EQ(name->text(), existing);
    // The correction alone does not accept the name, even though it is now right. It has to pass
    // another Finish.
    EXPECT_EQ(page.FileKind(), -1);

    // Security on without the right: refused.
    document.overwrite = false;
    messages.clear();
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{22011});
    EXPECT_TRUE(sheet->isVisible());

    // With it: the question, and Yes finishes with the confirmation.
    document.overwrite = true;
    messages.clear();
    // Queued before Enter, since the question is answered while Finish is being handled.
    messages.queueAnswer(IDYES);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>{24075});
    QString fileName, title, analyst, comments;
    // Starts at 0, the opposite of the expected 1, so the confirmation must come from the call.
    int confirmed = 0;
    sheet->GetFileWizardSettings(fileName, title, analyst, comments, confirmed);
    EXPECT_EQ(fileName, existing);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(sheet->GetFileWizardOption(), 0);
}

} // namespace
} // namespace FileDialogTesting
