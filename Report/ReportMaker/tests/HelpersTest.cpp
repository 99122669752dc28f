// The report generator's helpers: the version record, the reports folder, object captions and
// fonts, the report-file test, browsing for a report and the save-as dialog, by keys.
#include "Report/ReportMaker/tests/ModuleFixture.h"

#include "Common/TevUI/FileDialogColumns.h"
#include "Platform/Storage/Storage.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGSaveAsDialog.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QtEndian>

using namespace ReportTesting;
using ReportMaker::CLSID_RGModule;
using Spectrum::CVersionInfo;

namespace {

// A compound file whose "Contents" stream holds the bytes (no such stream for a null array).
void writeCompoundFile(const QString& path, const QByteArray* contents)
{
    // The storage is opened share-exclusive and let go when root leaves scope, so the file can be
    // opened again once this helper returns. A failed ASSERT leaves only the helper; the calling
    // test goes on.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    // A null pointer and an empty array are different cases: the first leaves the file without the
    // stream, the second writes a stream of no bytes.
    if (contents) {
        ASSERT_EQ(WriteWholeStream(root.get(), QStringLiteral("Contents"), *contents), S_OK);
    }
}

// The value's four bytes, low byte first whatever the host's order, then twenty bytes of text. For
// 0x05C93577 the stream starts 77 35 C9 05. The tail makes the contents longer than the signature,
// so a check that compared the whole stream would fail.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes + QByteArray("rest of the contents");
}

// Only the signature is real here; the rest is text, with no page count or item records. The file
// serves checks that read no further than the signature.
void writeReport(const QString& path)
{
    const QByteArray contents = littleEndian(ReportMaker::kReportSignature);
    writeCompoundFile(path, &contents);
}

class HelpersTest : public ModuleTest {
protected:
    // Builds a path below the test environment's home folder and creates nothing; a subfolder has
    // to be made with mkpath before a file is written into it.
    QString file(const QString& name) { return QDir(env().homeDir()).filePath(name); }
};

TEST_F(HelpersTest, VersionRecordsDifferOnClassOrFileFormatNeverOnModuleVersion)
{
    CVersionInfo own;
    ASSERT_TRUE(ReportMaker::MakeReportVersionRecord(own));
    EXPECT_EQ(own.m_clsid, CLSID_RGModule);
    EXPECT_EQ(own.m_dwFileFormatVersion, 1u);
    // The two halves are joined with OR, so the check fails only when both are zero.
    EXPECT_NE(own.m_dwModuleVersionMS | own.m_dwModuleVersionLS, 0u);

    // Each row after the first departs from the module's own record in one respect: both halves of
    // the module version, the class, or the file format (2 instead of 1). Only the last two may
    // count as a difference.
    const struct {
        const char* what;
        CVersionInfo other;
        bool differs;
    } cases[] = {
        {"the same", own, false},
        {"another module version", CVersionInfo(CLSID_RGModule, 0x00090000, 7, 1), false},
        {"another class",
         CVersionInfo(makeGuid("{E75387AD-5412-11D0-ACA7-444553540000}"), own.m_dwModuleVersionMS,
                      own.m_dwModuleVersionLS, 1),
         true},
        {"another file format",
         CVersionInfo(CLSID_RGModule, own.m_dwModuleVersionMS, own.m_dwModuleVersionLS, 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(own.Differs(c.other), c.differs);
        // Asked from the other side as well, since the answer must not depend on which record is
        // the newer one.
        EXPECT_EQ(c.other.Differs(own), c.differs);
    }
    // Works on a copy, so that the record compared above stays as it was filled.
    CVersionInfo cleared = own;
    cleared.Clear();
    EXPECT_EQ(cleared.m_clsid, GUID_NULL);
    EXPECT_EQ(cleared.m_dwModuleVersionMS | cleared.m_dwModuleVersionLS | cleared.m_dwFileFormatVersion, 0u);
}

TEST_F(HelpersTest, TheReportsFolderIsTheStoredOneElseTheContainersReportsFolder)
{
    // The same question is put in three states, each built on the one before: no module key known
    // to the container, a key without the value, and a key with it. The order matters, because
    // what a step adds to the registry stays for the next.
    EXPECT_EQ(ReportMaker::GetReportsFolder(), TEVGetContainerPath() + QStringLiteral("Reports/"));

    Platform::Registry::Key moduleKey;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Report"), moduleKey),
        ERROR_SUCCESS);
    // Registering the module again with a key is what lets the folder lookup find the settings
    // below it.
    container->addModule(CLSID_RGModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
    EXPECT_EQ(ReportMaker::GetReportsFolder(),
              TEVGetContainerPath() + QStringLiteral("Reports/")); // no value
    // The value lives in a "Settings" subkey, not on the module's key itself. The module is not
    // registered again after it is written, so the lookup has to read the registry at each call.
    Platform::Registry::Key settings;
    ASSERT_EQ(moduleKey.create(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
    // The stored path already ends in a slash; the test shows it coming back unchanged and says
    // nothing of a path stored without one.
    ASSERT_EQ(settings.setString(QStringLiteral("ReportDir"), QStringLiteral("/lab/reports/")),
              ERROR_SUCCESS);
    EXPECT_EQ(ReportMaker::GetReportsFolder(), QStringLiteral("/lab/reports/"));
}

TEST_F(HelpersTest, ObjectCaptionsAndFontsGoThroughTheObjectsDispatchInterface)
{
    auto noDispatch = Testing::FakeReportClient::create();
    auto untitled = Testing::FakeReportObject::create();
    auto titled = Testing::FakeReportObject::create(QStringLiteral("Absorbance at 260 nm"));
    // Three different lacks (no object, no dispatch interface, an empty caption) must end in the
    // same fallback text. The table holds bare pointers, so the objects created above have to
    // outlive the loop.
    const struct {
        const char* what;
        IUnknown* object;
        const char* caption;
    } cases[] = {
        {"none", nullptr, "Object"},
        {"no dispatch interface", noDispatch->unknown(), "Object"},
        {"empty caption", untitled->unknown(), "Object"},
        {"a caption", titled->unknown(), "Absorbance at 260 nm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportMaker::GetObjectCaption(c.object), QString::fromUtf8(c.caption));
    }

    // Another fake report object plays the font, as the test needs only an object whose identity
    // it can compare afterwards.
    auto font = Testing::FakeReportObject::create(QStringLiteral("font"));
    EXPECT_TRUE(ReportMaker::SetObjectFont(titled->unknown(), font.get()));
    // Exactly one put: setting the font twice would also leave the right font behind, and only the
    // count tells.
    EXPECT_EQ(titled->fontPuts, 1);
    EXPECT_EQ(titled->font.get(), font->unknown());
    EXPECT_FALSE(ReportMaker::SetObjectFont(noDispatch->unknown(), font.get()));
    EXPECT_FALSE(ReportMaker::SetObjectFont(nullptr, font.get()));
    // Confirms the premise of the rows and calls above: this fake really answers no IDispatch.
    EXPECT_EQ(ReportMaker::QueryObject<IDispatch>(noDispatch->unknown()), nullptr);
}

TEST_F(HelpersTest, AReportFileIsACompoundFileWhoseContentsStartWithTheSignature)
{
    writeReport(file(QStringLiteral("report.rpt")));
    // Three ways to miss the signature: another value, nothing at all, and three bytes, one short
    // of the four a quint32 needs. The length is passed with the short array because its bytes are
    // not meant as text.
    const QByteArray other = littleEndian(0x05C93577), empty, shortContents("\x76\x35\xC9", 3);
    writeCompoundFile(file(QStringLiteral("other.rpt")), &other);
    writeCompoundFile(file(QStringLiteral("empty.rpt")), &empty);
    writeCompoundFile(file(QStringLiteral("short.rpt")), &shortContents);
    writeCompoundFile(file(QStringLiteral("nocontents.rpt")), nullptr);
    // The right leading bytes in a plain file. It must still be refused, which shows that the
    // check goes through the compound file's stream and not the first bytes on disk.
    QFile text(file(QStringLiteral("text.rpt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(littleEndian(ReportMaker::kReportSignature));
    // Closing writes out the buffered bytes; until then the file on disk could still be empty.
    text.close();

    const struct {
        const char* name;
        bool report;
    } cases[] = {
        {"report.rpt", true},      {"other.rpt", false}, {"empty.rpt", false},   {"short.rpt", false},
        {"nocontents.rpt", false}, {"text.rpt", false},  {"missing.rpt", false},
    };
    // The free function and the module's method must agree on every row. No document is attached
    // yet, so the module too has to judge by the disk; "missing.rpt" is never created.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportMaker::IsReportFileOnDisk(file(QString::fromLatin1(c.name))), c.report);
        const QString path = file(QString::fromLatin1(c.name));
        EXPECT_EQ(module->IsReportFile(&path), c.report ? 1 : 0);
    }
    EXPECT_FALSE(ReportMaker::IsReportFileOnDisk(QString()));

    // With a document, its own path is a report without a look at the disk.
    DocumentRecorder doc;
    // This file is never written, so a 1 can come only from the comparison with the document's own
    // path.
    doc.ownPath = file(QStringLiteral("unsaved.rpt"));
    attach(doc);
    EXPECT_EQ(module->IsReportFile(&doc.ownPath), 1);
}

TEST_F(HelpersTest, FileFiltersGiveQtsNameFiltersAndEachTypesExtension)
{
    // The two lists run in parallel: entry i of the extensions belongs to entry i of the filters.
    QStringList filters, extensions;
    ReportMaker::ParseFileFilter(ReportMaker::reportString(ReportMaker::IDS_FILE_FILTER), filters,
                                 extensions);
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("Report Files (*.rpt)"), QStringLiteral("All Files (*.*)")}));
    // "*.*" names no extension, so its entry is an empty string and is not left out, which would
    // shift the lists against each other.
    EXPECT_EQ(extensions, (QStringList{QStringLiteral("rpt"), QString()}));
}

// ---- Browsing for a report, by keys -----------------------------------------------------------

TEST_F(HelpersTest, BrowsingAnswersOneOnlyForAReportAndEmptiesThePathWhenCancelled)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("reports"))));
    writeReport(file(QStringLiteral("reports/march.rpt")));
    // Has the extension of a report but not the contents, so the name alone must not satisfy the
    // browse.
    QFile notes(file(QStringLiteral("reports/notes.rpt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a report");
    notes.close();

    // A result of 0 has two meanings, told apart by the path: empty after Escape, but still naming
    // the chosen file when that file is no report.
    const struct {
        const char* typed; // null: Escape
        HRESULT result;
        const char* path; // relative to the reports folder; null: empty
    } cases[] = {
        {nullptr, 0, nullptr},
        {"notes.rpt", 0, "notes.rpt"},
        {"march.rpt", 1, "march.rpt"},
        {"march", 1, "march.rpt"}, // the default extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancelled");
        QString shownFolder;
        // The runner stands in for the dialog's modal loop and returns its result. It captures
        // this round's locals by reference, so it must not be called after the round; the next
        // round replaces it.
        module->SetFileDialogRunner([&](QFileDialog& dialog) {
            dialog.show();
            // -1 is neither Accepted nor Rejected, so a dialog that never became active cannot
            // pass for a cancelled one.
            if (!QTest::qWaitForWindowActive(&dialog))
                return -1;
            // Read before any key is pressed, while the dialog still shows the folder it was
            // opened with.
            shownFolder = dialog.directory().absolutePath();
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            box->setFocus();
            if (!c.typed) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                // The box may already hold a name; without clearing it the typed text would be
                // added to that.
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, QString::fromLatin1(c.typed));
                QTest::keyClick(box, Qt::Key_Return);
            }
            // A dialog still visible was not closed by the keys, and that too is reported as -1.
            return dialog.isVisible() ? -1 : dialog.result();
        });
        // The path goes in and comes out. Going in, its folder decides where the dialog opens,
        // though no file of that name exists.
        QString path = file(QStringLiteral("reports/previous.rpt"));
        EXPECT_EQ(module->BrowseReport(nullptr, &path), c.result);
        EXPECT_EQ(shownFolder, file(QStringLiteral("reports")));
        EXPECT_EQ(path, c.path ? file(QStringLiteral("reports/") + QString::fromLatin1(c.path)) : QString());
    }
}

// ---- The save-as dialog, by keys ----------------------------------------------------------------

class SaveAsDialogTest : public HelpersTest {
protected:
    // Pairs of label and pattern parted by bars, with a double bar at the end. The filter index
    // counts from 1: reports 1, text 2, all files 3.
    static constexpr char kFilter[] =
        "Report Files (*.rpt)|*.rpt|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

    // The dialog is shown, not run modally, so the test keeps control and can press keys between
    // its checks. The caller owns it.
    std::unique_ptr<ReportMaker::CRGSaveAsDialog> open(const QString& name)
    {
        auto dialog = std::make_unique<ReportMaker::CRGSaveAsDialog>(QStringLiteral("rpt"), file(name),
                                                                     QString::fromLatin1(kFilter));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static void type(ReportMaker::CRGSaveAsDialog& dialog, const QString& text)
    {
        QLineEdit* box = dialog.fileNameBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The file type chosen by keys on the type list.
    static void chooseType(ReportMaker::CRGSaveAsDialog& dialog, int index)
    {
        // Each key moves the list one entry and the index is read again after it. The loops end
        // only when the index is reached, so it must be one of the filter's entries, 1 to 3 here.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types->setFocus();
        while (dialog.GetFilterIndex() < index)
            QTest::keyClick(types, Qt::Key_Down);
        while (dialog.GetFilterIndex() > index)
            QTest::keyClick(types, Qt::Key_Up);
    }
};

TEST_F(SaveAsDialogTest, ChangingTheTypeKeepsFolderAndBaseName)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("sub"))));
    writeReport(file(QStringLiteral("quarterly.rpt")));
    const auto dialog = open(QStringLiteral("monthly.rpt"));
    EXPECT_EQ(dialog->directory().absolutePath(), env().homeDir());
    EXPECT_EQ(dialog->fileNameBox()->text(), QStringLiteral("monthly.rpt"));
    // The rows share one dialog, and each starts on the type the row before it left. The name is
    // typed first because the change of type is what rewrites it. The last row shows that an empty
    // name does not become ".rpt", and leaves type 1 selected for the steps after the loop.
    const struct {
        const char* typed;
        int type;
        const char* shown;
    } cases[] = {
        {"sub/monthly.rpt", 2, "sub/monthly.txt"},
        {"sub/monthly.txt", 1, "sub/monthly.rpt"},
        {"weekly", 2, "weekly.txt"},
        {"weekly.txt", 3, "weekly.txt"}, // "All Files" has no extension of its own
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(*dialog, QString::fromLatin1(c.typed));
        chooseType(*dialog, c.type);
        EXPECT_EQ(dialog->GetFilterIndex(), c.type);
        EXPECT_EQ(dialog->fileNameBox()->text(), QString::fromLatin1(c.shown));
    }

    type(*dialog, QStringLiteral("sub/monthly"));
    TevUI::FitFileDialogColumns(*dialog); // as the program lays out every file dialog
    // A picture is saved only when the environment names a folder for it; no check depends on it.
    if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS"); !shots.isEmpty())
        dialog->grab().save(QDir(shots).filePath(QStringLiteral("report-save-as.png")));
    QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The name was typed without an extension and gets that of type 1, below the folder typed with
    // it.
    EXPECT_EQ(dialog->GetPathName(), file(QStringLiteral("sub/monthly.rpt")));
    EXPECT_TRUE(messages.ids().isEmpty()); // a new file: no question
}

TEST_F(SaveAsDialogTest, AnExistingFileAsksAndNoKeepsTheDialogWithTheName)
{
    writeReport(file(QStringLiteral("existing.rpt")));
    const auto dialog = open(QStringLiteral("draft.rpt"));
    type(*dialog, QStringLiteral("existing"));
    const QString existing = file(QStringLiteral("existing.rpt"));

    // The answer has to be queued before the key, since the question is asked and answered while
    // the key press is handled.
    messages.queueAnswer(IDNO);
    QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
    // An ASSERT, because the next lines index the first message.
    ASSERT_EQ(messages.ids(), QList<UINT>{ReportMaker::IDS_OVERWRITE_FILE});
    // The question names the full path with its extension although only "existing" was typed, so
    // the name is completed before the disk is looked at.
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("File %1 Already Exists on Disk.\nDo you wish to Overwrite?").arg(existing));
    // The second button, No, is the default, so a stray Return does not overwrite.
    EXPECT_EQ(messages.messages()[0].style, UINT(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    EXPECT_TRUE(dialog->isVisible());
    // After No the box keeps the text as typed, without the added extension, and no path counts as
    // chosen.
    EXPECT_EQ(dialog->fileNameBox()->text(), QStringLiteral("existing"));
    EXPECT_TRUE(dialog->GetPathName().isEmpty());

    messages.queueAnswer(IDYES);
    QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
    // The second Return asks again: the earlier No is not remembered, and Yes is needed to close
    // the dialog.
    EXPECT_EQ(messages.ids().size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->GetPathName(), existing);
}

} // namespace
