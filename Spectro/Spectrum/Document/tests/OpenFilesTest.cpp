// Opening files into the spectrum document: the replacement question, several chosen files, files
// of another format version or read in part, earlier-package and RX-230-series files, templates,
// method files while measuring, a missing file, and the open command with its dialog.
#include "OpenFixture.h"
#include "ScanFixture.h"

#include "Common/TevUtil/SecureObject.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Platform/Storage/OpenProblem.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// The tests send this id through OnDocumentCommand to run the open command and through
// OnUpdateDocumentCommand to read whether it is enabled.
constexpr UINT kFileOpenCommand = 57601;

// ---- The same file twice -------------------------------------------------------------------------

struct ReplaceCase {
    const char* name;
    DWORD notifyBefore; // "NotifyOverwriting" before the second open
    // Queued as the reply to the question. The row that switches the question off queues IDNO too,
    // yet expects a replacement, so an unasked reply must have no influence.
    int answer;
    bool ticked;
    bool asked;
    bool replaced;
    // A ticked box stores 0 with either answer: the row "no with the box ticked" keeps memory and
    // still ends at 0.
    DWORD notifyAfter;
};

// Each row opens the file, adds a data set to memory alone, then opens the same path again. What
// is left in memory afterwards shows whether the second open read the disk.
TEST_F(OpenTest, TheSameFileTwiceAsksBeforeItReplacesMemory)
{
    const ReplaceCase cases[] = {
        {"yes replaces", 1, IDYES, false, true, true, 1},
        {"yes with the box ticked stops the question", 1, IDYES, true, true, true, 0},
        {"no keeps memory", 1, IDNO, false, true, false, 1},
        {"no with the box ticked", 1, IDNO, true, true, false, 0},
        {"switched off replaces without asking", 0, IDNO, false, false, true, 0},
    };
    const QString file = path(QStringLiteral("twice.spc"));
    writeSpectrumFile(file, {QStringLiteral("A")});
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because a row with the box ticked leaves 0 behind and the next
        // row would then not be asked.
        setSetting(QStringLiteral("NotifyOverwriting"), c.notifyBefore);
        TestDoc* doc = openingDocument();
        ASSERT_TRUE(doc->OnOpenDocument(file));
        // A data set that only memory holds tells a replacement from a kept file.
        addData(doc, file, QStringLiteral("OnlyInMemory"));
        // Clearing comes before queueing, so that the message count below covers the second open
        // and nothing the first one may have said.
        messages.clear();
        messages.queueAnswer(c.answer);
        messages.queueCheck(c.ticked);

        // Answering No makes the open return false, although the file stays loaded. The result
        // tells whether the file was read, not whether it is in memory.
        EXPECT_EQ(doc->OnOpenDocument(file), c.replaced);

        if (c.asked) {
            ASSERT_EQ(messages.messages().size(), 1);
            const TevUtil::Message& question = messages.messages().first();
            EXPECT_EQ(question.text, documentString(IDS_OPEN_REPLACE_QUESTION));
            // With MB_YESNO the second button is No, so pressing Enter without reading the
            // question keeps the data in memory.
            EXPECT_EQ(question.style, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
            EXPECT_FALSE(question.checkText.isEmpty());
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        // The disk file holds just "A", so a replacement drops "OnlyInMemory" and a refusal keeps
        // it. "A" must be there in both cases, which the next check covers.
        EXPECT_EQ(dataSets(doc, file).contains(QStringLiteral("OnlyInMemory")), !c.replaced);
        EXPECT_TRUE(dataSets(doc, file).contains(QStringLiteral("A")));
        EXPECT_EQ(setting(QStringLiteral("NotifyOverwriting")), c.notifyAfter);
        messages.clear();
    }
}

// ---- Several files at once -----------------------------------------------------------------------

TEST_F(OpenTest, OfThreeChosenFilesWithTheSecondRefusedOnlyTheFirstOpens)
{
    // The middle file is already in memory with an extra data set, and the queued No refuses to
    // replace it. That refusal ends the whole run: the file before it stays open and the one after
    // it is not tried.
    const QString first = path(QStringLiteral("one.spc")), second = path(QStringLiteral("two.spc")),
                  third = path(QStringLiteral("three.spc"));
    writeSpectrumFile(first, {QStringLiteral("One")});
    writeSpectrumFile(second, {QStringLiteral("Two")});
    writeSpectrumFile(third, {QStringLiteral("Three")});
    TestDoc* doc = openingDocument();
    ASSERT_TRUE(doc->OnOpenDocument(second));
    addData(doc, second, QStringLiteral("Kept"));
    messages.clear();
    messages.queueAnswer(IDNO);
    int shown = 0;
    // The chooser stands in for running the dialog: it gets the prepared QFileDialog and returns
    // the paths as if the user had picked them. The count proves that one command shows one
    // dialog.
    doc->GetOpening().SetOpenFilesChooser([&](QFileDialog&) {
        ++shown;
        return QStringList{first, second, third};
    });

    // The command reports true even though one of its files is refused; the result means the
    // command was handled, not that all files opened.
    EXPECT_TRUE(doc->OnDocumentCommand(kFileOpenCommand));

    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(doc->GetOpening().IsFileLoaded(first));
    EXPECT_TRUE(dataSets(doc, second).contains(QStringLiteral("Kept")));
    EXPECT_FALSE(doc->GetOpening().IsFileLoaded(third));
    // The exact list matters: the replacement question is the sole message, so the third file is
    // passed over without a word.
    EXPECT_EQ(texts(), QStringList{documentString(IDS_OPEN_REPLACE_QUESTION)});
}

// The dialog is inspected twice through the same chooser hook, first with an empty document and
// then with one data set in memory, since the filter list depends on that.
TEST_F(OpenTest, TheOpenDialogIsOursStartsInTheDataFolderAndOffersTemplatesOnlyWithData)
{
    // The folder is taken from a file path. The file any.spc is not created here; just its
    // directory counts, which the check on the dialog's folder confirms.
    SetDefaultDataDir(CLSID_SpectrumModule, path(QStringLiteral("any.spc")));
    TestDoc* doc = openingDocument();
    struct Seen {
        QStringList filters;
        QString folder, title;
        bool native = true, multiple = false;
    };
    // Runs the open command once and returns what the dialog looked like. The chooser must read
    // the dialog while it is being called, as the properties are copied out there.
    auto look = [&] {
        Seen seen;
        doc->GetOpening().SetOpenFilesChooser([&](QFileDialog& dialog) {
            seen.filters = dialog.nameFilters();
            seen.folder = dialog.directory().absolutePath();
            seen.title = dialog.windowTitle();
            // The option is a negative one, so it is inverted here: native is false when
            // DontUseNativeDialog is set.
            seen.native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
            seen.multiple = dialog.fileMode() == QFileDialog::ExistingFiles;
            // Pictures are taken only when this variable names a folder. The number of filters
            // goes into the file name, which keeps the two dialogs apart when their filter lists
            // differ in length.
            if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS")) {
                dialog.show();
                if (QTest::qWaitForWindowExposed(&dialog))
                    dialog.grab().save(QStringLiteral("%1/spectrum-open-%2.png")
                                           .arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"))
                                           .arg(seen.filters.size()));
                dialog.hide();
            }
            // An empty list acts like a cancelled dialog: no file opens, and the check at the end
            // of the test expects no message for it.
            return QStringList();
        });
        doc->GetOpening().OnFileOpen();
        return seen;
    };
    const Seen empty = look();
    EXPECT_EQ(empty.filters, documentString(IDS_OPEN_FILTER_EMPTY).split(QStringLiteral(";;")));
    EXPECT_EQ(empty.folder, m_folder);
    EXPECT_EQ(empty.title, documentString(IDS_OPEN_DIALOG_TITLE));
    EXPECT_FALSE(empty.native);
    EXPECT_TRUE(empty.multiple);
    EXPECT_FALSE(empty.filters.join(u' ').contains(QStringLiteral("*.spa")));

    // This data set exists only in memory, and m.spc is not written to disk. Having data in the
    // document is enough to bring in the template filters.
    addData(doc, path(QStringLiteral("m.spc")), QStringLiteral("A"));
    const Seen withData = look();
    EXPECT_EQ(withData.filters, documentString(IDS_OPEN_FILTER_WITH_DATA).split(QStringLiteral(";;")));
    EXPECT_TRUE(withData.filters.join(u' ').contains(QStringLiteral("*.spa")));
    EXPECT_TRUE(withData.filters.join(u' ').contains(QStringLiteral("*.spt")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// ---- Other format versions and partial reads -----------------------------------------------------

struct VersionCase {
    const char* name;
    const char* fileName;
    // Value of "NotifyConverting" before the open. It governs the notice alone: the row with 0
    // still converts the file, but silently.
    DWORD notifyBefore;
    bool ticked;
    bool noticed;
    DWORD notifyAfter;
};

// The file is read into memory under a new name built from its base name and the time of day, and
// the file on disk keeps its bytes. The three spellings of the extension show that its case plays
// no part.
TEST_F(OpenTest, AFileOfAnotherFormatVersionIsKeptInMemoryUnderAConvertedName)
{
    const VersionCase cases[] = {
        {"lower-case extension", "A.spc", 1, false, true, 1},
        {"upper-case extension, box ticked", "B.SPC", 1, true, true, 0},
        {"notice switched off", "C.Spc", 0, false, false, 0},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.fileName));
        writeSpectrumFile(file, {QStringLiteral("A")});
        setFormatVersion(file, 287);
        // Taken after the version has been patched in, so the comparison at the end of the round
        // is with the file exactly as the document found it.
        const QByteArray before = readAll(file);
        const long savedBefore = savedCount(file);
        setSetting(QStringLiteral("NotifyConverting"), c.notifyBefore);
        // The arguments set the document's clock to 14:03:09, which makes the converted name
        // predictable.
        TestDoc* doc = openingDocument(14, 3, 9);
        messages.clear();
        messages.queueCheck(c.ticked);

        ASSERT_TRUE(doc->OnOpenDocument(file));

        // The name is cut at the first dot, then gets the time and an upper-case extension
        // whatever the original had: "A.spc" and "C.Spc" become "A_140309.SPC" and "C_140309.SPC".
        const QString converted =
            path(QString::fromLatin1(c.fileName).section(u'.', 0, 0) + QStringLiteral("_140309.SPC"));
        EXPECT_EQ(files(doc), QStringList{converted});
        EXPECT_EQ(dataSets(doc, converted), QStringList{QStringLiteral("A")});
        // The history entry carries the full data set name built with the old path, so the
        // converted data can still be traced to the file it came from.
        QString renamed;
        MakeFullDataSetName(renamed, file, QStringLiteral("Storage 1"), QStringLiteral("A"));
        EXPECT_TRUE(history(doc, converted).contains(documentString(IDS_HISTORY_FILE_RENAMED, renamed)));
        // The conversion counts as one more save on top of the count stored in the file, though
        // nothing is written to disk.
        EXPECT_EQ(doc->GetSaveCount(converted), savedBefore + 1);
        EXPECT_EQ(doc->m_strActiveFile, converted);
        if (c.noticed) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages().first().text, documentString(IDS_OPEN_OTHER_VERSION, converted));
            // The style also holds button flags, so the mask leaves just the icon for the
            // comparison.
            EXPECT_EQ(messages.messages().first().style & MB_ICONMASK, MB_ICONINFORMATION);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        EXPECT_EQ(setting(QStringLiteral("NotifyConverting")), c.notifyAfter);
        EXPECT_EQ(readAll(file), before);
        messages.clear();
    }
}

// Removing the second of three data sets leaves a gap in the numbering. Reading stops at the gap,
// so "Third" is not loaded although its storage is still in the file, and the open still succeeds
// with what came before.
TEST_F(OpenTest, AFileReadInPartSaysFromWhichDataSetOnNothingWasRead)
{
    const QString file = path(QStringLiteral("part.spc"));
    writeSpectrumFile(file, {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    {
        ComPtr<IStorage> root, storage, group;
        ASSERT_EQ(StgOpenStorage(file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->OpenStorage(u"DataStorage1", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                    0, storage.put()),
                  S_OK);
        ASSERT_EQ(storage->OpenStorage(u"DataSetGroup", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                       nullptr, 0, group.put()),
                  S_OK);
        // The storages are numbered from 1, so DataSet2 is "Second". Commits then run from the
        // inner storage to the root, so that each parent commits after its child. The block's end
        // releases the exclusive handles before the document opens the file.
        ASSERT_EQ(group->DestroyElement(u"DataSet2"), S_OK);
        ASSERT_EQ(group->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    TestDoc* doc = openingDocument(14, 3, 9);

    ASSERT_TRUE(doc->OnOpenDocument(file));

    // The file's version was not changed here, yet a partial read also gets a converted name.
    // Saving the shortened data therefore does not go to the complete file's name.
    const QString converted = path(QStringLiteral("part_140309.SPC"));
    EXPECT_EQ(files(doc), QStringList{converted});
    EXPECT_EQ(dataSets(doc, converted), QStringList{QStringLiteral("First")});
    ASSERT_EQ(messages.messages().size(), 1);
    const TevUtil::Message& said = messages.messages().first();
    EXPECT_EQ(said.id, UINT(IDS_OPEN_READ_IN_PART));
    EXPECT_TRUE(said.text.contains(file)) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(converted)) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QStringLiteral("Storage 1"))) << said.text.toStdString();
    // The number of the first data set not read. The spaces around it keep a 2 inside a path or
    // another number from satisfying the check.
    EXPECT_TRUE(said.text.contains(QStringLiteral(" 2 "))) << said.text.toStdString();
    EXPECT_NE(said.text, documentString(IDS_OPEN_OTHER_VERSION, converted));
}

// ---- Earlier-package and RX-230-series files -----------------------------------------------------

// A row of a data set's method text as the method view shows it: the value beside the label.
QString methodRow(TestDoc* doc, const QString& file, const QString& storage, const QString& dataSet,
                  UINT label)
{
    // Each way to fail returns its own text in brackets instead of an empty string, so a failed
    // comparison shows whether the method, the loading or the row was missing.
    CMemoryStorage* method = nullptr;
    if (!doc->m_memoryManager.GetMethodStorage(file, storage, dataSet, &method) || !method)
        return QStringLiteral("(no method)");
    auto* control = new MethodView::CMethodViewCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    if (!method->Restore(ref.get(), TRUE, FALSE))
        return QStringLiteral("(not loaded)");
    // Labels and values share the row index within a page. findLabel gives a negative index when
    // the label is not there, and the first page that has it supplies the value.
    for (const auto& page : control->pages())
        if (const int row = page->findLabel(documentString(label)); row >= 0)
            return page->values.value(row);
    return QStringLiteral("(no row)");
}

struct LegacyCase {
    const char* name;
    // Picks the branch when the header is patched, and names the file: 7 gives L7.spc, 8 gives
    // L8.spc.
    int secondByte;
    // Goes into the first byte of the file. The expected data set name follows it: "Manipulated"
    // for 0 and "RawData" for 1.
    int rawFlag;
    UINT notice;
    UINT historyText;
    const char* dataSet;
};

// Both rows start from the same written file and differ just in the first two bytes, so
// differences in notice, history text and data set name come from those bytes.
TEST_F(OpenTest, ANonCompoundSpcIsConvertedByItsSecondByte)
{
    const LegacyCase cases[] = {
        {"second byte 7: earlier package", 7, 0, IDS_OPEN_OLD_PACKAGE, IDS_OPEN_HISTORY_LUMETA,
         "Manipulated"},
        {"second byte 8: RX-230 series", 8, 1, IDS_OPEN_RX230_NOTICE, IDS_OPEN_HISTORY_RX230, "RawData"},
    };
    for (const LegacyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("L%1.spc").arg(c.secondByte));
        // These values are exact in binary, even in single precision, so the value read back can
        // be compared with EXPECT_EQ and needs no tolerance.
        const double y[] = {0.5, 0.25, 0.125};
        ASSERT_TRUE(LegacyFiles::WriteLumetaSpectrumFile(file, 2, 1, 4, 12, 500.0f, 498.0f,
                                                         QStringLiteral("c"),
                                                         TevUtil::CIntlDateTime(2026, 1, 2, 3, 4, 5), 3, y));
        {
            QFile patch(file);
            ASSERT_TRUE(patch.open(QIODevice::ReadWrite));
            // The type of a spectrum (0) plus the family mark; the raw flag as the case has it.
            const char head[2] = {char(c.rawFlag), char(c.secondByte >= 8 ? 8 : 0)};
            // Overwrites the first two bytes in place and leaves the rest. The first row writes 0
            // and 0, the second 1 and 8; a secondByte of 7 merely selects the value below 8.
            ASSERT_EQ(patch.write(head, 2), 2);
        }
        TestDoc* doc = openingDocument(14, 3, 9);
        messages.clear();
        ASSERT_TRUE(doc->OnOpenDocument(file));

        const QString converted = path(QStringLiteral("L%1_140309.SPC").arg(c.secondByte));
        ASSERT_EQ(files(doc), QStringList{converted});
        EXPECT_EQ(dataSets(doc, converted), QStringList{QString::fromLatin1(c.dataSet)});
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().text, documentString(c.notice, converted));
        QString name;
        // A full name has the form file?storage|data set. The storage part is taken from the
        // document's own selection, so the comparison below tests the file and data set parts
        // around it.
        MakeFullDataSetName(name, converted, doc->GetSelectedDataSet().section(u'?', 1).section(u'|', 0, 0),
                            QString::fromLatin1(c.dataSet));
        EXPECT_EQ(doc->GetSelectedDataSet(), name);
        // The whole list is compared: an imported file starts its history with this single entry,
        // and its save count starts at 1.
        EXPECT_EQ(history(doc, converted), QStringList{documentString(c.historyText, name)});
        EXPECT_EQ(doc->GetSaveCount(converted), 1);
        // The converted data exists in memory alone, so it must count as modified at once;
        // otherwise it could be closed without being offered for saving.
        EXPECT_TRUE(doc->m_memoryManager.IsFileModified(converted));
        double *xs = nullptr, *ys = nullptr;
        long count = 0, mode = 0;
        ASSERT_TRUE(doc->m_memoryManager.GetDataSet(converted, name.section(u'?', 1).section(u'|', 0, 0),
                                                    QString::fromLatin1(c.dataSet), &xs, &ys, &count, &mode));
        // Three points were written, and the last of them is checked, which would fail if the
        // points were shifted or cut off.
        EXPECT_EQ(count, 3);
        EXPECT_EQ(ys[2], 0.125);
        EXPECT_EQ(mode, 2);
        // The method text: the range with its words apart from the numbers, the mode by name.
        const QString storage = name.section(u'?', 1).section(u'|', 0, 0);
        const QString range = methodRow(doc, converted, storage, QString::fromLatin1(c.dataSet), 21340);
        // The writer was given 500 before 498, but the text shows the lower limit first. The word
        // between the numbers depends on the language, so the pattern accepts any run of non-blank
        // characters, with spaces required around it.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^498.0 \\S+ 500.0$")).match(range).hasMatch())
            << range.toStdString();
        EXPECT_EQ(methodRow(doc, converted, storage, QString::fromLatin1(c.dataSet), IDS_LEGACY_MODE),
                  documentString(IDS_LEGACY_MODE_FIRST + 1));
        messages.clear();
    }
}

// Opens the same file twice with one document. The tick given at the first notice must silence the
// second, while the stored setting keeps its value.
TEST_F(OpenTest, TheRx230NoticeOnceSwitchedOffStaysOffOnlyInMemory)
{
    const QString file = path(QStringLiteral("rx.spc"));
    const double y[] = {1.0, 2.0};
    ASSERT_TRUE(LegacyFiles::WriteLumetaSpectrumFile(file, 2, 1, 4, 12, 500.0f, 499.0f, QString(),
                                                     TevUtil::CIntlDateTime(2026, 1, 2, 3, 4, 5), 2, y));
    {
        QFile patch(file);
        ASSERT_TRUE(patch.open(QIODevice::ReadWrite));
        // Offset 1 is the second byte, the one that decides the family. The 8 turns the file just
        // written into an RX-230 one.
        ASSERT_TRUE(patch.seek(1));
        ASSERT_EQ(patch.write("\x08", 1), 1);
    }
    TestDoc* doc = openingDocument(10, 0, 0);
    messages.queueCheck(true);
    ASSERT_TRUE(doc->OnOpenDocument(file));
    EXPECT_EQ(messages.messages().size(), 1);
    // One second later, the second conversion is named rx_100001.SPC and not rx_100000.SPC. With
    // the same name it would meet the first copy in memory and could raise the replacement
    // question.
    doc->SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 1)); });
    messages.clear();
    ASSERT_TRUE(doc->OnOpenDocument(file));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(setting(QStringLiteral("NotifyConverting")), 99u) << "the RX-230 notice writes nothing";
}

TEST_F(OpenTest, AnUnreadableEarlierPackageFileSays21297AndLeavesNoFile)
{
    const QString file = path(QStringLiteral("short.SPC"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The length is passed because the first byte is 0, at which a plain C string would end.
        // The second byte, 7, sends the file to the earlier-package conversion, where three bytes
        // are too few to read.
        out.write("\x00\x07\x01", 3);
    }
    // Switching the conversion notice off must not hide the failure: the error below is still
    // expected.
    setSetting(QStringLiteral("NotifyConverting"), 0);
    TestDoc* doc = openingDocument();
    EXPECT_FALSE(doc->OnOpenDocument(file));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_CONVERT_FAILED});
    EXPECT_FALSE(doc->HasFiles());
}

// ---- Templates, method files, missing files, rights ----------------------------------------------

TEST_F(OpenTest, ATemplateWithoutAnActiveDataSetSays21236)
{
    TestDoc* doc = openingDocument();
    // One name for each template extension, in different case. Both rounds can share the document
    // because a refused template leaves it without data.
    for (const char* name : {"peaks.spa", "points.SPT"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("template");
        // Closed explicitly, since the QFile lives to the end of the round and its buffered text
        // must be on disk before the document looks at the file.
        out.close();
        messages.clear();
        EXPECT_FALSE(doc->OnOpenDocument(file));
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_TEMPLATE_NO_DATA});
    }
}

TEST_F(OpenTest, AMethodFileWhileMeasuringSays59394)
{
    TestDoc* doc = openingDocument();
    FakeScanFrame frame(doc);
    doc->GetFrameLink().SetSpectrumFrame(&frame);
    // The running repeat timer is what makes the document count as measuring. The one-byte method
    // file is not valid, but the refusal is expected before its content matters.
    ASSERT_TRUE(frame.StartRepeatTimer(1000));
    const QString file = path(QStringLiteral("method.smd"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    EXPECT_FALSE(doc->OnOpenDocument(file));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_METHOD_WHILE_BUSY});
    // The frame is a local object and the link holds a plain pointer to it, so the link is cleared
    // before the frame goes out of scope.
    doc->GetFrameLink().SetSpectrumFrame(nullptr);
}

TEST_F(OpenTest, AMissingFileSays21399AndChangesNothing)
{
    TestDoc* doc = openingDocument();
    const QString file = path(QStringLiteral("gone.spc"));
    EXPECT_FALSE(doc->OnOpenDocument(file));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_FILE_MISSING});
    EXPECT_EQ(messages.messages().first().style & MB_ICONMASK, MB_ICONEXCLAMATION);
    // The path closes the message, so the user sees which file was looked for.
    EXPECT_TRUE(messages.messages().first().text.endsWith(file))
        << messages.messages().first().text.toStdString();
    EXPECT_FALSE(doc->HasFiles());
}

TEST_F(OpenTest, OpeningAFileMovesTheDataFolderThere)
{
    const QString file = path(QStringLiteral("here.spc"));
    writeSpectrumFile(file, {QStringLiteral("A")});
    TestDoc* doc = openingDocument();
    ASSERT_TRUE(doc->OnOpenDocument(file));
    // The stored folder ends with a slash, which m_folder does not have.
    EXPECT_EQ(GetDefaultDataDir(CLSID_SpectrumModule), m_folder + u'/');
    EXPECT_EQ(doc->GetTitle(), documentString(IDS_OPEN_TITLE_DOCUMENT));
}

// The right is checked in two places, the command and OnOpenDocument itself, so a path that
// arrives without the dialog is refused as well. Refusal is silent: no message is expected in
// either round.
TEST_F(OpenTest, TheLoadRightSwitchesTheCommandAndTheOpen)
{
    const QString file = path(QStringLiteral("right.spc"));
    writeSpectrumFile(file, {QStringLiteral("A")});
    TestDoc* doc = openingDocument();
    ComPtr<RightsModule> secure(new RightsModule);
    secure->SetDocument(doc);
    doc->m_bSecurityEnabled = TRUE;
    // In the allowed round the command loads the file and the direct call opens it again. Without
    // this setting the second open would ask about replacing, and the check for no messages would
    // fail.
    setSetting(QStringLiteral("NotifyOverwriting"), 0);
    // The refused round has to come first: once the allowed round has loaded the file,
    // IsFileLoaded could no longer show that a refusal kept it out.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        secure->refused = allowed ? std::set<UINT>{} : std::set<UINT>{2}; // the load right
        CCmdUI ui(kFileOpenCommand);
        ASSERT_TRUE(doc->OnUpdateDocumentCommand(kFileOpenCommand, &ui));
        EXPECT_EQ(ui.enabled(), allowed);
        int shown = 0;
        doc->GetOpening().SetOpenFilesChooser([&](QFileDialog&) {
            ++shown;
            return QStringList{file};
        });
        // Sent even while the command is disabled, to show that the handler checks the right
        // itself and does not bring up the dialog.
        doc->OnDocumentCommand(kFileOpenCommand);
        EXPECT_EQ(shown, allowed ? 1 : 0);
        EXPECT_EQ(doc->OnOpenDocument(file), allowed);
        EXPECT_EQ(doc->GetOpening().IsFileLoaded(file), allowed);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
    // The rights module is released when the test ends, so the document is given the fixture's
    // module back first.
    doc->SetModule(module.get());
}

// ---- A file of another module ----------------------------------------------------------------------

// Another module's template: it takes ".pho" files as its own; the application records what it is
// asked to open.
class PhotometricLikeTemplate : public TevUI::CDocTemplate {
public:
    PhotometricLikeTemplate() : CDocTemplate(QStringLiteral("Photometric"), {}, {}, {}) {}
    // Claims its own extension as native and any other path merely as foreign. The spectrum file
    // in the test below gets the foreign answer and must still open here, so that weaker claim is
    // not enough to give a file away.
    Confidence MatchDocType(const QString& path, TevUI::CDocument*& match) const override
    {
        match = nullptr;
        return path.endsWith(QStringLiteral(".pho"), Qt::CaseInsensitive) ? yesAttemptNative
                                                                          : yesAttemptForeign;
    }
};

class RecordingApp : public TevUI::CWinApp {
public:
    TevUI::CDocument* OpenDocumentFile(const QString& path) override
    {
        opened << path;
        // A document that is not null tells the caller that the application opened the file. It is
        // a member, so the pointer stays valid as long as the application object.
        return &handedTo;
    }
    QStringList opened;
    TevUI::CDocument handedTo;
};

// The application is not passed to the document, which has to find it and its templates by itself.
// One choice holds a file for the other module and one for this module, in that order.
TEST_F(OpenTest, TheOpenCommandHandsAnotherModulesFileToTheApplicationInsteadOfImportingIt)
{
    RecordingApp app;
    app.AddDocTemplate(new PhotometricLikeTemplate);
    const QString assay = path(QStringLiteral("assay1b.PHO")), spectrum = path(QStringLiteral("after.spc"));
    {
        QFile file(assay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Text that holds no points: if the file did reach the text import, the import could not
        // quietly succeed.
        file.write("not a text of points");
    }
    writeSpectrumFile(spectrum, {QStringLiteral("A")});
    TestDoc* doc = openingDocument();
    doc->GetOpening().SetOpenFilesChooser([&](QFileDialog&) { return QStringList{assay, spectrum}; });

    doc->GetOpening().OnFileOpen();

    EXPECT_EQ(app.opened, QStringList{assay});
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_FALSE(doc->GetOpening().IsFileLoaded(path(QStringLiteral("assay1b_140309.spc"))));
    // Handing a file over does not end the run. Unlike a refused replacement, it lets the next
    // chosen file open.
    EXPECT_TRUE(doc->GetOpening().IsFileLoaded(spectrum));

    // Without another module that takes it, the file goes to the spectrum window's text import as
    // before (here without an import plug-in, which it names).
    app.DeleteDocTemplates();
    // Emptied so that the check below covers the second run alone and not the path recorded in the
    // first.
    app.opened.clear();
    doc->GetOpening().SetOpenFilesChooser([&](QFileDialog&) { return QStringList{assay}; });
    doc->GetOpening().OnFileOpen();
    EXPECT_TRUE(app.opened.isEmpty());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QDir::toNativeSeparators(assay))) << texts().first().toStdString();
}

} // namespace

namespace {

// The file is written while the peak finder is still registered, so its data sets carry that
// storage. Opening it without the control must succeed and merely report the storage it could not
// read.
TEST_F(OpenTest, WithoutAnInstalledPeakFinderAFileOpensAndTheOutputNamesEachStorageNotReadOnce)
{
    const QString file = path(QStringLiteral("panes.spc"));
    writeSpectrumFile(file, {QStringLiteral("First"), QStringLiteral("Second")});
    // From now on the peak finder's control is not installed.
    std::vector<CLSID> installed;
    for (const CLSID& c : Testing::processingPaneClasses())
        if (c != Testing::CLSID_PeakFinderPane)
            installed.push_back(c);
    // The registration has to change before the document is created, as the next lines expect the
    // document to have no peak finder pane.
    panes = std::make_unique<Testing::FakePaneRegistration>(installed);
    TestDoc* doc = openingDocument();
    ASSERT_EQ(doc->GetDocumentPanes().FindPane(CPeakFinder::staticMetaObject), nullptr);
    setSetting(QStringLiteral("NotifyOverwriting"), 0);
    messages.clear();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first open" : "opened again");
        ASSERT_TRUE(doc->OnOpenDocument(file));
        EXPECT_EQ(dataSets(doc, file), QStringList({QStringLiteral("First"), QStringLiteral("Second")}));
        QStringList lines;
        for (const QString& line : container->outputText.split(u'\n'))
            if (line.contains(QStringLiteral("DataPeakFinderStorage")))
                lines << line;
        // Two data sets give two lines, in file order. The second round also expects two and not
        // four, so opening again must not add to the lines of the first open.
        ASSERT_EQ(lines.size(), 2) << container->outputText.toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("First")));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Second")));
        // The point finder is still installed, so its storage is read and must not be reported.
        EXPECT_FALSE(container->outputText.contains(QStringLiteral("DataPointFinderStorage")));
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The reverse of the test above: the control is there but its storage is not. A storage without a
// control is just reported, while a control without its storage makes the open fail.
TEST_F(OpenTest, AFileWithoutAPeakFinderStorageDoesNotOpenWhereThePeakFinderIsInstalled)
{
    const QString file = path(QStringLiteral("nostorage.spc"));
    writeSpectrumFile(file, {QStringLiteral("Only")});
    {
        ComPtr<IStorage> root, storage, group, dataSet;
        const DWORD rw = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        ASSERT_EQ(StgOpenStorage(file, rw, root.put()), S_OK);
        ASSERT_EQ(root->OpenStorage(u"DataStorage1", nullptr, rw, nullptr, 0, storage.put()), S_OK);
        ASSERT_EQ(storage->OpenStorage(u"DataSetGroup", nullptr, rw, nullptr, 0, group.put()), S_OK);
        ASSERT_EQ(group->OpenStorage(u"DataSet1", nullptr, rw, nullptr, 0, dataSet.put()), S_OK);
        ASSERT_EQ(dataSet->DestroyElement(u"DataPeakFinderStorage"), S_OK);
        // Ordered from the innermost storage to the root, so each parent commits after its child.
        // The plain pointers are borrowed; the ComPtr objects release them at the end of the
        // block.
        for (IStorage* s : {dataSet.get(), group.get(), storage.get(), root.get()})
            ASSERT_EQ(s->Commit(STGC_DEFAULT), S_OK);
    }
    TestDoc* doc = openingDocument();
    EXPECT_FALSE(doc->OnOpenDocument(file));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_NEW_FILE_ERROR});
}

// A file the user opens that was cut short: refused with a message that names the file and says
// why, in the user's language, with the file check's own words.
TEST_F(OpenTest, ACutShortFileIsRefusedNamingTheFileAndTheReason)
{
    const QString file = path(QStringLiteral("cut.spc"));
    writeSpectrumFile(file, {QStringLiteral("First"), QStringLiteral("Second")});
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // With more than 4096 bytes, the half kept below is at least 2048, so the compound file
        // header survives and the file is still recognised as one.
        ASSERT_GT(f.size(), 4096);
        // Halves the size and rounds it down to a multiple of 512: 10000 bytes become 5000 and
        // then 9 * 512 = 4608. The cut falls on a sector boundary, so what is missing is whole
        // sectors.
        ASSERT_TRUE(f.resize(f.size() / 2 / 512 * 512));
    }
    TestDoc* doc = openingDocument();
    EXPECT_FALSE(doc->OnOpenDocument(file));
    // Read right after the open, before other storage work can replace the text of the last
    // problem.
    const QString check = LastCompoundFileProblem();
    EXPECT_FALSE(check.isEmpty());
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_NEW_FILE_ERROR});
    const QString text = messages.messages().first().text;
    // The expected text is built from the inside out: the check's words go into the reason, then
    // path and reason go into the sentence. The two-argument arg() fills both places in one pass,
    // so a percent sign in the path is not taken for a place marker.
    EXPECT_TRUE(text.contains(
        documentString(IDS_OPEN_CANNOT_READ)
            .arg(QDir::toNativeSeparators(file), documentString(IDS_OPEN_REASON_DAMAGED).arg(check))))
        << text.toStdString();
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS")) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvexa"), text, QMessageBox::Ok);
        box.show();
        if (QTest::qWaitForWindowExposed(&box))
            box.grab().save(QStringLiteral("%1/spectrum-open-cut-short.png")
                                .arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
    }
}

// ---- Unsaved changes after an open ---------------------------------------------------------------

enum class Source { Saved, OtherVersion, EarlierPackage, Text };

struct ModifiedCase {
    const char* name;
    Source source;
    // Expected for the memory manager, the saving object and the save command alike.
    bool modified;
};

// A file read in the program's own format matches its disk copy and needs no saving. The other
// three sources exist in memory in a form that no file holds yet, so they must be offered for
// saving.
TEST_F(OpenTest, OnlyAConvertedOrImportedFileCountsAsUnsavedAfterItOpens)
{
    const ModifiedCase cases[] = {
        {"a file this program saved", Source::Saved, false},
        {"a file of another format version", Source::OtherVersion, true},
        {"an earlier-package file", Source::EarlierPackage, true},
        {"a text file", Source::Text, true},
    };
    // The notices are tested elsewhere; switched off, they do not get in the way of the
    // conversions here.
    setSetting(QStringLiteral("NotifyConverting"), 0);
    for (const ModifiedCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString file;
        switch (c.source) {
        case Source::Saved:
        case Source::OtherVersion:
            file =
                path(c.source == Source::Saved ? QStringLiteral("saved.spc") : QStringLiteral("older.spc"));
            writeSpectrumFile(file, {QStringLiteral("A"), QStringLiteral("B")});
            if (c.source == Source::OtherVersion)
                setFormatVersion(file, 287);
            break;
        case Source::EarlierPackage: {
            file = path(QStringLiteral("lumeta.spc"));
            const double y[] = {0.5, 0.25, 0.125};
            ASSERT_TRUE(
                LegacyFiles::WriteLumetaSpectrumFile(file, 2, 1, 4, 12, 500.0f, 498.0f, QStringLiteral("c"),
                                                     TevUtil::CIntlDateTime(2026, 1, 2, 3, 4, 5), 3, y));
            break;
        }
        case Source::Text: {
            file = path(QStringLiteral("sample.csv"));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // A single point is enough, as the fake importer registered below takes the text file.
            // The QFile closes at the end of this block, so the text is on disk before the bytes
            // are read.
            out.write("400,0.5\n");
            break;
        }
        }
        const QByteArray before = readAll(file);
        TestDoc* doc = openingDocument();
        ComPtr<FakeImporter> plugin(new FakeImporter);
        // The fake importer replaces whatever importers the document found, so the result does not
        // depend on the plug-ins installed on the machine.
        doc->GetOpening().GetImporters().clear();
        doc->GetOpening().GetImporters().push_back(ComPtr<ITEVSpectrumImport>(plugin.get()));
        messages.clear();

        ASSERT_TRUE(doc->OnOpenDocument(file));

        // Converted and imported data get a name other than the source path, so the name is taken
        // from the document. The next check makes sure that it is the one file in memory.
        const QString held = doc->m_strActiveFile;
        ASSERT_EQ(files(doc), QStringList{held});
        ASSERT_FALSE(doc->GetSelectedDataSet().isEmpty());
        EXPECT_EQ(bool(doc->m_memoryManager.IsFileModified(held)), c.modified);
        EXPECT_EQ(bool(doc->GetSaving().IsFileModified(held)), c.modified);
        // The save command follows the same state: enabled for converted or imported data,
        // disabled straight after opening a saved file.
        CCmdUI save(Spectrum::CDocumentSaving::ID_SAVE_COMMAND);
        doc->OnUpdateDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_COMMAND, &save);
        EXPECT_EQ(save.enabled(), c.modified);
        QString unsaved;
        EXPECT_EQ(bool(doc->GetSaving().FindModifiedFile(unsaved)), c.modified);
        // When no file is modified, the output string must stay empty, as it was before the call.
        EXPECT_EQ(unsaved, c.modified ? held : QString());
        // Opening leaves the source bytes alone in all four cases; converted data reaches the disk
        // only by a later save.
        EXPECT_EQ(readAll(file), before);
        messages.clear();
    }
}

} // namespace
