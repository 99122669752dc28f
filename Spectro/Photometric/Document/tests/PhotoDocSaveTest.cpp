// The photometric document's saving road on the real controls: the automatic save and its names,
// the save to the alternate path, the hand-over to the LIMS program, Save within the rights, the
// question before closing, the rights notice and the text export of the active table.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Document/tests/PhotoDocSaveFixture.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/FilePropSheet.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace photo_doc_save_test {

using namespace Photometric;
using PhotoDocTesting::bytesOf;
using PhotoDocSaveTest = PhotoDocTesting::SaveFixture;

// Two copies take 001 and 002, a change of calibration type starts a series under another
// extension, and a full day writes nothing. AutoSave returns true in all three situations, so its
// result alone doesn't tell whether a file was written.
TEST_F(PhotoDocSaveTest, AutoSaveNumbersTheDaysCopiesAndNeverTakesAnExistingName)
{
    CPhotoDoc* doc = makeDocument();
    doc->GetMethodSheet()->SetCalibrationType(0);
    ASSERT_TRUE(Files(*doc).AutoSave());
    // An unmodified document is skipped, so the flag is set by hand and the second copy doesn't
    // depend on what the first left behind.
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(Files(*doc).AutoSave());
    const QString first = today() + QStringLiteral(" 001.pho"), second = today() + QStringLiteral(" 002.pho");
    EXPECT_EQ(dataFiles(), (QStringList{first, second}));
    // The copies leave the document untitled and as it was.
    EXPECT_FALSE(doc->HasName());
    EXPECT_TRUE(doc->IsModified());
    // The status line gives the whole path, not just the file name.
    EXPECT_EQ(status.last(), at(second) + QStringLiteral(" saved"));

    // A K-factor calibration saves samples.
    doc->GetMethodSheet()->SetCalibrationType(2);
    // Numbers are counted per extension: 001.pho and 002.pho exist already, yet the first .unk
    // copy of the day gets 001.
    ASSERT_TRUE(Files(*doc).AutoSave());
    EXPECT_TRUE(QFileInfo::exists(at(today() + QStringLiteral(" 001.unk"))));

    // With every name of the day taken nothing is touched and a line says so.
    doc->GetMethodSheet()->SetCalibrationType(0);
    // The loop starts at 3 because the two copies above hold 001 and 002. The number is padded to
    // three digits, so 3 becomes "003" and 997 files fill the rest of the range.
    for (int i = 3; i <= 999; ++i) {
        QFile file(at(QStringLiteral("%1 %2.pho").arg(today()).arg(i, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("user's file");
    }
    // The last name of the range is the one compared, since a number held at its upper limit would
    // land on this file.
    const QByteArray last = bytesOf(at(today() + QStringLiteral(" 999.pho")));
    container->outputText.clear();
    ASSERT_TRUE(Files(*doc).AutoSave());
    EXPECT_EQ(bytesOf(at(today() + QStringLiteral(" 999.pho"))), last);
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("001 to 999 are all taken")))
        << container->outputText.toStdString();
    // An empty name is how the search reports that no number is free.
    EXPECT_EQ(FindAutoSaveName(folder, QDate::currentDate(), QStringLiteral("pho")), QString());
    // The automatic save speaks through the output window and the status line, so no box may have
    // interrupted the user.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PhotoDocSaveTest, AutoSaveSkipsAReadingAnUnmodifiedDocumentAMissingAnalystAndAMissingRight)
{
    struct Case {
        const char* name;
        bool glp, security, reading, modified;
        QStringList withheld;
        QString analyst;
        QString line; // expected in the output window; empty: none
    };
    // The first two cases are skipped silently, as nothing is wrong with them. The last two stop a
    // copy the user may be counting on, so a line in the output window must give the reason.
    const Case cases[] = {
        {"during a reading", false, false, true, true, {}, {}, {}},
        {"unmodified", false, false, false, false, {}, {}, {}},
        {"GLP without an analyst",
         true,
         false,
         false,
         true,
         {},
         {},
         QStringLiteral("WARNING: Photometric module can not perform auto save in GLP mode without an "
                        "analyst name.\r\n")},
        {"security without Save File",
         false,
         true,
         false,
         true,
         {QStringLiteral("Save File")},
         {},
         QStringLiteral("Photometric module did not auto save: the \"Save File\" right is not granted.\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The modes are set before the document is made, so it's created under the conditions of
        // its case.
        container->glpCompliant = c.glp;
        container->securityEnable = c.security;
        container->outputText.clear();
        CPhotoDoc* doc = makeDocument(c.withheld);
        doc->SetModifiedFlag(c.modified);
        // The analyst is written over whatever OnNewDocument put there, so the case alone decides
        // whether a name is present.
        if (doc->GetFileProperties())
            doc->GetFileProperties()->Analyst = c.analyst;
        // The reading is active just around the call. It's dropped before the checks, so the next
        // document is made without one.
        CMeasurementRun::Instance().SetActive(c.reading ? TRUE : FALSE);
        // A skipped copy still counts as success for the caller.
        EXPECT_TRUE(Files(*doc).AutoSave());
        CMeasurementRun::Instance().SetActive(FALSE);
        // The cases share one folder, so this also shows that no earlier case has left a file.
        EXPECT_EQ(dataFiles(), QStringList());
        EXPECT_EQ(container->outputText, c.line);
    }
    // Under GLP with an analyst the copy is made.
    container->glpCompliant = 1;
    CPhotoDoc* doc = makeDocument();
    ASSERT_TRUE(doc->GetFileProperties());
    doc->GetFileProperties()->Analyst = QStringLiteral("Ada");
    EXPECT_TRUE(Files(*doc).AutoSave());
    EXPECT_EQ(dataFiles().size(), 1);
}

TEST_F(PhotoDocSaveTest, TheFolderProbeLeavesAUsersFileOfTheOldProbeName)
{
    QFile user(at(QStringLiteral("yyyytest.999")));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("mine");
    // Closing flushes the buffered text to disk. Otherwise the comparison below could read an
    // empty file even though the probe had left it alone.
    user.close();
    EXPECT_TRUE(CPhotoDocFiles::CanWriteToFolder(folder));
    EXPECT_EQ(bytesOf(at(QStringLiteral("yyyytest.999"))), QByteArray("mine"));
    // The listing shows two things: the user's file is still there, and the probe has removed
    // whatever it created itself.
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("yyyytest.999")});
    EXPECT_FALSE(CPhotoDocFiles::CanWriteToFolder(folder + QStringLiteral("/missing")));
}

TEST_F(PhotoDocSaveTest, TheAlternatePathSaveHandsTheFileToTheLimsProgramOnlyWhenSaved)
{
    CPhotoDoc* doc = makeDocument();
    Files(*doc).SetAlternateSavePath(at(QStringLiteral("run.pho")), 0);
    BOOL saved = FALSE;
    Files(*doc).SaveToAlternatePath(saved, at(QStringLiteral("run.pho")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(doc->GetPathName(), at(QStringLiteral("run.pho")));
    // This is the document's first save, so its counter stands at 1, and the LIMS program is given
    // the same number below.
    EXPECT_EQ(doc->SaveCounter().Get(), 1);
    ASSERT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(lims->transfers[0].filePath, at(QStringLiteral("run.pho")));
    EXPECT_EQ(lims->transfers[0].number, 1);
    // The text handed over is the full name that SetUp gave the security store.
    EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Ada Analyst"));

    // A folder that is not there: 24136, nothing handed over.
    const QString missing = folder + QStringLiteral("/missing/run.pho");
    messages.clear();
    Files(*doc).SaveToAlternatePath(saved, missing);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.ids(), QList<UINT>{24136});
    // The list isn't cleared after the first save, so a size of 1 means the failed one added
    // nothing.
    EXPECT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(status.last(), QStringLiteral("Error saving ") + missing);
    // A failed save leaves the document under the name of its last successful one.
    EXPECT_EQ(doc->GetPathName(), at(QStringLiteral("run.pho")));

    // Without a LIMS program the save still succeeds.
    container->answerInterface(ILIMSConnection::iid, {});
    CPhotoDoc* other = makeDocument();
    Files(*other).SetAlternateSavePath(at(QStringLiteral("other.pho")), 2);
    messages.clear();
    Files(*other).SaveToAlternatePath(saved, at(QStringLiteral("other.pho")));
    EXPECT_TRUE(saved) << (messages.messages().isEmpty() ? std::string()
                                                         : messages.messages().first().text.toStdString());
    // The transfer itself reports failure, which shows that SaveToAlternatePath doesn't make its
    // own result depend on it.
    EXPECT_FALSE(Files(*other).TransferToLims(at(QStringLiteral("other.pho")), TRUE));
}

TEST_F(PhotoDocSaveTest, AReadOnlyTargetIsRefusedAndStaysAsItWas)
{
    const QString target = at(QStringLiteral("kept.pho"));
    // Another document writes the target first, so the save under test meets a real file that it
    // didn't create.
    namedDocument(target);
    const QByteArray before = bytesOf(target);
    // bytesOf returns an empty array on failure too. Without this check the comparison at the end
    // could pass on two failed reads.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    CPhotoDoc* doc = makeDocument();
    Files(*doc).SetAlternateSavePath(target, 0);
    // The extra row makes this document differ from the saved one, so a write that got through
    // would show in the bytes.
    doc->GetSampleGrid()->AddRow(QStringLiteral("U1"));
    messages.clear();
    // The flag starts as TRUE, so the FALSE expected below must have been set by the call.
    BOOL saved = TRUE;
    Files(*doc).SaveToAlternatePath(saved, target);
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.ids(), QList<UINT>{22620});
    // The box names the file without its folder, while the status line gives the whole path.
    EXPECT_EQ(messages.messages().first().text, QStringLiteral("Error removing file kept.pho."));
    EXPECT_EQ(status.last(), QStringLiteral("Error saving ") + target);
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_TRUE(lims->transfers.empty());
    // Write access is given back because some platforms refuse to delete a read-only file, and the
    // temporary folder has to be removable.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(PhotoDocSaveTest, SaveOverTheNamedFileNeedsBothRightsUnderSecurity)
{
    struct Case {
        const char* name;
        bool security;
        QStringList withheld;
        bool inPlace; // saved over its own file
    };
    // The first case withholds both rights with security off, which shows that rights aren't
    // consulted then. The last two withhold one right each, and either is enough to send Save to
    // the Save As dialog.
    const Case cases[] = {
        {"no security", false, {QStringLiteral("Overwrite Data"), QStringLiteral("Save File")}, true},
        {"both rights", true, {}, true},
        {"without Overwrite Data", true, {QStringLiteral("Overwrite Data")}, false},
        {"without Save File", true, {QStringLiteral("Save File")}, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container->securityEnable = c.security;
        const QString path = at(QStringLiteral("named%1.pho").arg(++index));
        CPhotoDoc* doc = namedDocument(path, c.withheld);
        int saveAsCalls = 0;
        // The row, the calibration type and the applied method give the sample table data to save.
        // A document without data gets message 22644 from Save As, and the dialog counted below
        // might not be reached.
        doc->GetSampleGrid()->AddRow(QStringLiteral("U1"));
        doc->GetMethodSheet()->SetCalibrationType(3);
        ASSERT_TRUE(doc->ApplyMethodToSampleTable());
        // The runner stands in for the dialog and cancels it, so a refused overwrite ends without
        // a file. It refers to a local of this pass while the document lives until TearDown, so
        // Save As must not be started on this document later.
        Files(*doc).SetSaveAsRunner([&](CTemplateSaveAsDialog&) {
            ++saveAsCalls;
            return int(QDialog::Rejected);
        });
        // namedDocument has already saved once, so the test compares with the counter as it stands
        // now and not with a fixed number.
        const long counter = doc->SaveCounter().Get();
        EXPECT_EQ(Files(*doc).DoFileSave(), c.inPlace ? TRUE : FALSE);
        EXPECT_EQ(saveAsCalls, c.inPlace ? 0 : 1);
        EXPECT_EQ(doc->IsModified(), !c.inPlace);
        EXPECT_EQ(doc->SaveCounter().Get(), c.inPlace ? counter + 1 : counter);
        EXPECT_EQ(lims->transfers.size(), c.inPlace ? 1u : 0u);
        // The report client's refresh asks the same rights and never falls back to Save As.
        doc->SetModifiedFlag(true);
        // The dialog count must stay as DoFileSave left it: 0 after a save in place, and still 1
        // after a refusal, because SaveInPlace returns FALSE without asking for another name.
        EXPECT_EQ(Files(*doc).SaveInPlace(), c.inPlace ? TRUE : FALSE);
        EXPECT_EQ(saveAsCalls, c.inPlace ? 0 : 1);
        lims->transfers.clear();
    }
}

// SaveModified returns TRUE when the closing may go on, whether the changes were saved or dropped,
// and FALSE when the window must stay. The result and the saved column are therefore separate
// expectations: No gives TRUE with nothing written.
TEST_F(PhotoDocSaveTest, TheQuestionBeforeClosing)
{
    struct Case {
        const char* name;
        bool glp, closing;
        bool marker; // changed since the file was written: an overwrite the rights refuse under GLP
        int answer;
        UINT question; // 0: none
        BOOL result;
        bool saved;
    };
    const Case cases[] = {
        {"Yes saves", false, false, false, IDYES, 24055, TRUE, true},
        {"No leaves", false, false, false, IDNO, 24055, TRUE, false},
        {"Cancel keeps it open", false, false, false, IDCANCEL, 24055, FALSE, false},
        // The program's end asks Save, Discard or Cancel and writes nothing unasked, under GLP too.
        {"exit, No closes without saving", false, true, false, IDNO, 24143, TRUE, false},
        {"exit, Cancel keeps it open", false, true, false, IDCANCEL, 24143, FALSE, false},
        {"exit, Yes saves", false, true, false, IDYES, 24143, TRUE, true},
        {"exit under GLP, No closes without saving", true, true, false, IDNO, 24143, TRUE, false},
        {"exit under GLP, Cancel keeps it open", true, true, false, IDCANCEL, 24143, FALSE, false},
        {"exit under GLP, Yes saves", true, true, false, IDYES, 24143, TRUE, true},
        {"exit under GLP over a refused overwrite, No", true, true, true, IDNO, 24143, TRUE, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container->glpCompliant = c.glp;
        // The index rises once per case, so the first works on close1.pho and the second on
        // close2.pho, and no case meets another's file.
        const QString path = at(QStringLiteral("close%1.pho").arg(++index));
        CPhotoDoc* doc = namedDocument(path);
        doc->SetChangeMarker(c.marker ? TRUE : FALSE);
        const QByteArray before = bytesOf(path);
        if (c.closing) {
            // CanCloseModule must come before SaveModified, as at the program's end. With it the
            // question is 24143, without it 24055.
            ASSERT_TRUE(doc->CanCloseModule());
        }
        const long counter = doc->SaveCounter().Get();
        messages.clear();
        // The answer is queued before the call because the recording service has to reply while
        // SaveModified is still running.
        if (c.question)
            messages.queueAnswer(c.answer);
        EXPECT_EQ(Files(*doc).SaveModified(), c.result);
        if (c.question) {
            ASSERT_EQ(messages.ids(), QList<UINT>{c.question});
            EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("close%1.pho").arg(index)));
        } else {
            EXPECT_TRUE(messages.ids().isEmpty());
        }
        // The counter, the transfers and the bytes are checked together: a saved case moves the
        // counter by one and hands over one file, while the others leave all three as they were.
        EXPECT_EQ(doc->SaveCounter().Get(), c.saved ? counter + 1 : counter);
        EXPECT_EQ(lims->transfers.size(), c.saved ? 1u : 0u);
        if (!c.saved) {
            EXPECT_EQ(bytesOf(path), before);
        }
        // The closing mark is gone whatever the answer was. If it outlived a cancelled exit, the
        // next ordinary closing would be treated as the end of the program.
        EXPECT_FALSE(doc->IsClosing());
    }
    // Nothing is asked for an unmodified document.
    CPhotoDoc* doc = makeDocument();
    // No answer is queued, because an unmodified document may close without a box.
    doc->SetModifiedFlag(false);
    messages.clear();
    EXPECT_TRUE(Files(*doc).SaveModified());
    EXPECT_TRUE(messages.ids().isEmpty());
}

TEST_F(PhotoDocSaveTest, TheRightsNoticeIsShownOnceThenTheForcedProperties)
{
    // Security is switched on before the document is made, since the withheld "Overwrite Data"
    // counts only while it's on.
    container->securityEnable = 1;
    CPhotoDoc* doc = namedDocument(at(QStringLiteral("rights.pho")), {QStringLiteral("Overwrite Data")});
    int sheets = 0;
    Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet&) {
        ++sheets;
        return int(IDOK);
    });
    // The notice concerns a change made to a file that may not be overwritten, so the marker has
    // to be set first.
    doc->SetChangeMarker(TRUE);
    messages.clear();
    EXPECT_EQ(Files(*doc).ShowRightsNotice(), 0);
    // The second call stands for a notice that was queued twice. It returns 0 like the first but
    // opens neither the box nor the sheet, so the lists below still hold one of each.
    EXPECT_EQ(Files(*doc).ShowRightsNotice(), 0);
    EXPECT_EQ(messages.ids(), QList<UINT>{24109});
    EXPECT_EQ(sheets, 1);

    // With the right, only the flag is set.
    CPhotoDoc* allowed = namedDocument(at(QStringLiteral("allowed.pho")));
    Files(*allowed).Properties().SetSheetRunner([&](CFilePropSheet&) {
        ++sheets;
        return int(IDOK);
    });
    allowed->SetChangeMarker(TRUE);
    messages.clear();
    Files(*allowed).ShowRightsNotice();
    EXPECT_TRUE(messages.ids().isEmpty());
    // Both runners raise the same counter, so an unchanged 1 means the sheet of the second
    // document was not opened.
    EXPECT_EQ(sheets, 1);
}

// Boxes of the program run a loop while they are open, and every Save update queues a rights
// notice: this service delivers such a queued notice while each box is shown.
class ReenteringMessages : public TevUtil::RecordingMessageService {
public:
    std::function<void()> whileShown;
    int show(const TevUtil::Message& message) override
    {
        // The base class records the message and takes its queued answer first. A box opened by
        // the callback is therefore listed after the one it interrupts and can't take that one's
        // answer.
        const int answer = RecordingMessageService::show(message);
        // The callback may open a box that comes back here. The limit lets at most four boxes
        // nest, at depths 0 to 3, so a notice that keeps repeating shows up as extra ids and not
        // as endless recursion.
        if (whileShown && depth < 3) {
            ++depth;
            whileShown();
            --depth;
        }
        return answer;
    }

private:
    int depth = 0;
};

// As the method wizard leaves a new document under GLP with security: named by the wizard, a
// change since. A file not written yet is new: Ctrl+S writes it at once. Over a file that exists
// Ctrl+S tells once, shows the sheet, then writes the file the sheet named.
TEST_F(PhotoDocSaveTest, TheSaveCommandUnderGlpTellsOnceThenWritesTheFileTheSheetNames)
{
    struct Case {
        const char* name;
        bool exists;   // the wizard's file was written before
        QString typed; // the Summary tab's new name; empty: the wizard's kept
    };
    const Case cases[] = {{"a new file", false, {}},
                          {"the wizard's name kept", true, {}},
                          {"a new name typed", true, QStringLiteral("renamed.pho")}};
    container->glpCompliant = 1;
    container->securityEnable = 1;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wizards = at(QStringLiteral("assay%1.pho").arg(++index));
        // A separate document writes the file, so the one under test has no name of its own yet
        // and knows the path just as its alternate one.
        if (c.exists)
            namedDocument(wizards);
        // For the new file there is nothing to read and the array is empty. It's compared only in
        // the case with a typed name, where the file exists.
        const QByteArray before = bytesOf(wizards);
        CPhotoDoc* doc = makeDocument();
        doc->GetMethodSheet()->SetCalibrationType(0);
        doc->GetFileProperties()->Analyst = QStringLiteral("Ada Analyst");
        doc->SetAlternateSavePath(wizards);
        doc->SetKindToSave(0);
        doc->SetChangeMarker(TRUE);
        // With a typed name the target moves: in the third case assay3.pho is on disk, but the
        // save has to go to renamed.pho.
        const QString target = c.typed.isEmpty() ? wizards : at(c.typed);
        ReenteringMessages boxes;
        // Messages go to boxes instead of the fixture's recorder while this scope lasts, which is
        // why the checks below read boxes.ids().
        TevUtil::ScopedMessageService scope(boxes);
        const auto queuedNotice = [doc] { Files(*doc).ShowRightsNotice(); };
        boxes.whileShown = queuedNotice;
        int sheets = 0;
        // The sheet also runs a loop while it's open, so the runner delivers the queued notice
        // there as well. A notice not yet marked as given would open a second sheet and raise the
        // count to 2.
        Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet& sheet) {
            ++sheets;
            queuedNotice();
            if (!c.typed.isEmpty())
                sheet.SummaryPage().m_strFileName = target;
            return int(IDOK);
        });
        BOOL notice = FALSE;
        // The update only reports that a notice is due and doesn't show it. The marker is set in
        // each case, so the existing file is what makes the difference.
        Files(*doc).UpdateSave(notice);
        EXPECT_EQ(notice, c.exists ? TRUE : FALSE);
        EXPECT_TRUE(Files(*doc).OnFileSave());
        const QList<UINT> told = c.exists ? QList<UINT>{24109} : QList<UINT>{};
        EXPECT_EQ(boxes.ids(), told);
        EXPECT_EQ(sheets, c.exists ? 1 : 0);
        // The file must be a structured storage and not just be present, so an empty or
        // half-written file would fail here.
        EXPECT_EQ(StgIsStorageFile(target), S_OK) << target.toStdString();
        EXPECT_EQ(doc->GetPathName(), target);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(status.last(), target + QStringLiteral(" saved"));
        // The notice queued by the Save update before the key is delivered after the save.
        queuedNotice();
        EXPECT_EQ(boxes.ids(), told);
        if (!c.typed.isEmpty()) {
            // After a rename the wizard's file must hold its old bytes, because the save belongs
            // to the new name alone.
            EXPECT_EQ(bytesOf(wizards), before);
        }
    }
}

// A save that writes nothing says so, naming the file, and the status line too.
TEST_F(PhotoDocSaveTest, ASaveThatCannotKnowTheKindOfFileSaysSo)
{
    CPhotoDoc* doc = makeDocument();
    // Type 7 leads to no file kind, and unlike the other tests this one sets no kind to save, so
    // the save has nothing to go by.
    doc->GetMethodSheet()->SetCalibrationType(7);
    const QString target = at(QStringLiteral("kindless.pho"));
    doc->SetAlternateSavePath(target);
    messages.clear();
    EXPECT_FALSE(Files(*doc).DoFileSave());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().text.contains(target))
        << messages.messages().first().text.toStdString();
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("no file kind")));
    EXPECT_EQ(status.last(), QStringLiteral("Error saving ") + target);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The changes haven't reached a file, so the flag must stay set and closing still asks about
    // them.
    EXPECT_TRUE(doc->IsModified());
}

// The program's end under GLP asks first; Yes over a file that cannot be written says why and
// asks again, Cancel the default then, and Cancel keeps the window with its changes.
TEST_F(PhotoDocSaveTest, ExitWhenTheSaveFailsAsksAgainWithCancelTheDefault)
{
    container->glpCompliant = 1;
    const QString target = at(QStringLiteral("locked.pho"));
    // The locked file is written by another document. The one under test reaches it through its
    // alternate path, so its changes exist nowhere on disk.
    namedDocument(target);
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const QByteArray before = bytesOf(target);
    CPhotoDoc* doc = makeDocument();
    // Under GLP a data file without an analyst brings messages of its own, which would upset the
    // exact list of ids checked below.
    doc->GetFileProperties()->Analyst = QStringLiteral("Ada Analyst");
    doc->SetAlternateSavePath(target);
    ASSERT_TRUE(doc->CanCloseModule());
    messages.clear();
    // The answers are used in order: Yes to the closing question 24143, OK to the failure box
    // 22620, and Cancel to the question when it comes again.
    messages.queueAnswer(IDYES);
    messages.queueAnswer(IDOK);
    messages.queueAnswer(IDCANCEL);
    EXPECT_FALSE(Files(*doc).SaveModified());
    ASSERT_EQ(messages.ids(), (QList<UINT>{24143, 22620, 24143}));
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("'locked.pho'")))
        << messages.messages().first().text.toStdString();
    // The mask keeps just the default-button bits of the style. Button 1 is the default at first
    // and button 3, Cancel, on the repeat, so pressing Enter once too often doesn't lose the
    // changes.
    EXPECT_EQ(messages.messages().first().style & MB_DEFMASK, MB_DEFBUTTON1);
    EXPECT_EQ(messages.messages().last().style & MB_DEFMASK, MB_DEFBUTTON3);
    EXPECT_FALSE(doc->IsClosing());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(bytesOf(target), before);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(PhotoDocSaveTest, TheActiveTableIsExportedAsTextAndAFailureSaysSo)
{
    CPhotoDoc* doc = makeDocument();
    // The tables get different row counts, three and one, so an export of the wrong table fails on
    // the number of lines already.
    for (const char* id : {"U1", "U2", "U3"})
        ASSERT_EQ(doc->GetSampleGrid()->AddRow(QString::fromLatin1(id)), S_OK);
    ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("S1")), S_OK);
    struct Case {
        int table;
        QStringList ids;
    };
    for (const Case& c :
         {Case{CPhotoDoc::SampleTable, {"U1", "U2", "U3"}}, Case{CPhotoDoc::StandardTable, {"S1"}}}) {
        SCOPED_TRACE(c.table);
        doc->SetActiveTable(c.table, FALSE);
        const QString path = at(QStringLiteral("table%1.txt").arg(c.table));
        ASSERT_TRUE(Files(*doc).ExportActiveTable(path));
        const QStringList lines = QString::fromUtf8(bytesOf(path)).split(u'\n', Qt::SkipEmptyParts);
        // One heading line comes before the rows, so three samples give four lines. Empty parts
        // are skipped in the split, and a closing line break therefore adds none.
        ASSERT_EQ(lines.size(), c.ids.size() + 1);
        EXPECT_TRUE(lines.first().startsWith(u'"'));
        // Row i stands on line i + 1, below the heading, and the rows must come in the order they
        // were added. The quotes are part of the search, so U1 can't match a longer id.
        for (qsizetype i = 0; i < c.ids.size(); ++i)
            EXPECT_TRUE(lines.at(i + 1).contains(u'"' + c.ids.at(i) + u'"')) << lines.at(i + 1).toStdString();
    }
    EXPECT_TRUE(messages.ids().isEmpty());
    // The folder doesn't exist, so the file can't be created, and the export must answer with a
    // message as well as its result.
    EXPECT_FALSE(Files(*doc).ExportActiveTable(folder + QStringLiteral("/missing/table.txt")));
    EXPECT_EQ(messages.ids(), QList<UINT>{22597});
}

// The entries depend on nothing but the four flags, so this test needs no fixture or controls.
TEST(PhotoDocSaveAsEntries, TheTypesFollowTheCalibrationAndTheData)
{
    struct Case {
        const char* name;
        bool usesStandards, standardData, sampleData, activeData;
        std::vector<int> kinds;
    };
    // With standards in use, kind 0 needs data in both tables and kind 1 needs the standards.
    // Without them the samples give kind 2. Kind 4 is offered as soon as one table has data, and
    // the text kind when the active one does.
    const Case cases[] = {
        {"K-factor, samples only, sample table active", false, false, true, true, {2, 4, kTextExportKind}},
        {"K-factor, samples only, standard table active", false, false, true, false, {2, 4}},
        {"multi point, both tables", true, true, true, false, {0, 1, 4}},
        {"multi point, both tables, text", true, true, true, true, {0, 1, 4, kTextExportKind}},
        {"multi point, standards only", true, true, false, false, {1, 4}},
        {"multi point, samples only", true, false, true, false, {4}},
        {"nothing", true, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> kinds;
        // The comparison is by order as well as content, because the dialog's file types are
        // picked by their position in this list.
        for (const SaveAsEntry& entry :
             SaveAsEntries(c.usesStandards, c.standardData, c.sampleData, c.activeData))
            kinds.push_back(entry.kind);
        EXPECT_EQ(kinds, c.kinds);
    }
    // Only the data kinds may be templates.
    for (const SaveAsEntry& entry : SaveAsEntries(true, true, true, true))
        EXPECT_EQ(entry.templateAllowed, entry.kind == 0 || entry.kind == 1) << entry.kind;
}

// These tests run the whole Save As road and replace just the user's part in the dialog.
// documentWithData supplies something to save, and answer must be called before SaveAs to install
// the reply.
class PhotoDocSaveAsTest : public PhotoDocSaveTest {
protected:
    // Both tables hold data; multi point.
    CPhotoDoc* documentWithData()
    {
        CPhotoDoc* doc = makeDocument();
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = QStringLiteral("WL500");
        entry->Wavelength = 500.0;
        doc->GetMethodSheet()->Method().Wavelengths().Entries.push_back(std::move(entry));
        doc->GetMethodSheet()->SetCalibrationType(0);
        EXPECT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("S1")), S_OK);
        EXPECT_EQ(doc->GetSampleGrid()->AddRow(QStringLiteral("U1")), S_OK);
        // The tables take the method's calibration settings.
        EXPECT_TRUE(doc->ApplyMethodToStandardTables());
        EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        PhotoTbl::CTableCalibrationData curve;
        // The curve carries the same name as the wavelength entry added above, which ties the two
        // together.
        curve.m_strName = QStringLiteral("WL500");
        curve.m_nCalibrationType = 0;
        doc->GetStandardGrid()->AddCalcCurveParams(curve);
        // The types offered by Save As depend on this data, so the fixture checks it here.
        // Otherwise a test would fail later on a file type that isn't in the list.
        EXPECT_TRUE(doc->GetStandardGrid()->HaveCalibrationData());
        EXPECT_TRUE(doc->GetSampleGrid()->HaveCalibrationData());
        return doc;
    }
    // The dialog answered with the file type of kind and the name; asTemplate ticks the box.
    void answer(CPhotoDoc* doc, int kind, const QString& name, bool asTemplate = false)
    {
        // The runner is called after answer has returned, so its arguments are captured by value.
        // The list of offered types is written through this and remains readable once the dialog
        // has closed.
        Files(*doc).SetSaveAsRunner([=, this](CTemplateSaveAsDialog& dialog) {
            offered.clear();
            // Filter positions count from 1, and an empty extension marks the end of the list.
            for (int i = 1; !dialog.FilterExtension(i).isEmpty(); ++i)
                offered << dialog.FilterExtension(i);
            // A type that isn't offered gives -1 from indexOf and so position 0. With pho, std and
            // pmd offered, kind 4 is found at index 2 and becomes position 3.
            const int index = int(offered.indexOf(QString::fromLatin1(kind == 0   ? "pho"
                                                                      : kind == 1 ? "std"
                                                                      : kind == 2 ? "unk"
                                                                      : kind == 4 ? "pmd"
                                                                                  : "txt"))) +
                              1;
            // Position 0 stands for a type the dialog doesn't have, and the runner then cancels.
            // Tests use this to play a cancelled dialog.
            if (index == 0)
                return int(QDialog::Rejected);
            dialog.SetFilterIndex(index);
            dialog.templateBox()->setChecked(asTemplate);
            dialog.fileNameBox()->setText(at(name));
            dialog.accept();
            // The outcome is read back from the dialog, since accept may still ask about replacing
            // an existing file.
            return dialog.result();
        });
    }
    QStringList offered;
};

TEST_F(PhotoDocSaveAsTest, NothingToSaveSaysSoAndACancelledDialogAttemptsNothing)
{
    CPhotoDoc* doc = makeDocument();
    // The flag starts as TRUE, so the FALSE below shows that SaveAs sets it even when it stops
    // before the dialog.
    BOOL attempted = TRUE;
    EXPECT_FALSE(Files(*doc).SaveAs(attempted));
    EXPECT_FALSE(attempted);
    EXPECT_EQ(messages.ids(), QList<UINT>{22644});

    doc = documentWithData();
    messages.clear();
    // Kind 3 has no extension of its own in answer and falls through to "txt", which isn't offered
    // here.
    answer(doc, 3, QStringLiteral("never.pho")); // no such type: cancelled
    EXPECT_FALSE(Files(*doc).SaveAs(attempted));
    EXPECT_FALSE(attempted);
    // The text type is absent because this test makes no table active.
    // TheTextTypeExportsTheActiveTable does so and finds it.
    EXPECT_EQ(offered, (QStringList{"pho", "std", "pmd"}));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(dataFiles().isEmpty());
}

TEST_F(PhotoDocSaveAsTest, APhotometricFileBecomesTheDocumentsAndIsHandedOver)
{
    CPhotoDoc* doc = documentWithData();
    answer(doc, 0, QStringLiteral("first.pho"));
    BOOL attempted = FALSE;
    ASSERT_TRUE(Files(*doc).SaveAs(attempted));
    EXPECT_TRUE(attempted);
    EXPECT_EQ(doc->GetPathName(), at(QStringLiteral("first.pho")));
    EXPECT_FALSE(doc->IsModified());
    // Unlike the copies in the next test, a full photometric file gives the document its name and
    // kind and clears the modified flag.
    EXPECT_EQ(doc->GetCurrentKind(), 0);
    ASSERT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(lims->transfers[0].filePath, at(QStringLiteral("first.pho")));
    EXPECT_EQ(status.last(), at(QStringLiteral("first.pho")) + QStringLiteral(" saved"));
}

TEST_F(PhotoDocSaveAsTest, CopiesKeepTheDocumentsNameCounterAndModifiedState)
{
    CPhotoDoc* doc = documentWithData();
    answer(doc, 0, QStringLiteral("own.pho"));
    BOOL attempted = FALSE;
    ASSERT_TRUE(Files(*doc).SaveAs(attempted));
    // The value 7 is far from what a first or second save would leave, so a copy that touched the
    // document's counter can't pass unnoticed.
    doc->SaveCounter().Set(7);
    doc->SetModifiedFlag(true);
    struct Case {
        const char* name;
        int kind;
        bool asTemplate;
        bool handedOver;
    };
    // A standards file and a photometric template are handed to the LIMS program, a method file is
    // not. In none of the cases may the document itself change.
    const Case cases[] = {
        {"standards", 1, false, true},
        {"method", 4, false, false},
        {"photometric template", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lims->transfers.clear();
        // The names come out as copy1.std, copy4.pmd and copy0.pho, so no case has to replace
        // another's file.
        const QString name = QStringLiteral("copy%1.%2")
                                 .arg(c.kind)
                                 .arg(c.kind == 1   ? "std"
                                      : c.kind == 4 ? "pmd"
                                                    : "pho");
        answer(doc, c.kind, name, c.asTemplate);
        ASSERT_TRUE(Files(*doc).SaveAs(attempted));
        EXPECT_TRUE(QFileInfo::exists(at(name)));
        EXPECT_EQ(doc->GetPathName(), at(QStringLiteral("own.pho")));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->SaveCounter().Get(), 7);
        EXPECT_EQ(doc->GetCurrentKind(), 0);
        // The template mark belongs to the copy just written and must not stay on the open
        // document.
        EXPECT_FALSE(doc->FileFlags().IsTemplate());
        EXPECT_EQ(lims->transfers.size(), c.handedOver ? 1u : 0u);
    }
    // The standards file counted its own save from 1: a reader takes 2.
    CPhotoDoc* reader = makeDocument();
    ASSERT_TRUE(reader->OnOpenDocument(at(QStringLiteral("copy1.std"))));
    // Had the document's own counter of 7 gone into the copy, the reader would stand at 8.
    EXPECT_EQ(reader->SaveCounter().Get(), 2);
}

TEST_F(PhotoDocSaveAsTest, AReadOnlyTargetIsRefusedByName)
{
    const QString target = at(QStringLiteral("locked.pho"));
    namedDocument(target);
    const QByteArray before = bytesOf(target);
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    CPhotoDoc* doc = documentWithData();
    answer(doc, 0, QStringLiteral("locked.pho"));
    messages.queueAnswer(IDYES); // replace it? yes
    BOOL attempted = FALSE;
    EXPECT_FALSE(Files(*doc).SaveAs(attempted));
    // The list also holds the question about replacing the file, so the test looks for this id
    // among the others.
    EXPECT_TRUE(messages.ids().contains(22620));
    EXPECT_EQ(status.last(), QStringLiteral("Error saving ") + target);
    EXPECT_EQ(bytesOf(target), before);
    // The document was untitled before, and a refused save must not give it the name of the locked
    // file.
    EXPECT_FALSE(doc->HasName());
    EXPECT_TRUE(lims->transfers.empty());
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(PhotoDocSaveAsTest, UnderGlpADataFileNeedsAnAnalyst)
{
    container->glpCompliant = 1;
    CPhotoDoc* doc = documentWithData();
    ASSERT_TRUE(doc->GetFileProperties());
    doc->GetFileProperties()->Analyst.clear();
    doc->SetChangeMarker(TRUE);
    int sheets = 0;
    QString typed; // what the analyst types into the sheet
    // The runner refers to typed and doesn't copy it, so setting the variable further down changes
    // what the same runner enters. While it's empty the sheet is cancelled.
    Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet& sheet) {
        ++sheets;
        sheet.SummaryPage().m_strAnalyst = typed;
        return int(typed.isEmpty() ? IDCANCEL : IDOK);
    });
    answer(doc, 0, QStringLiteral("glp.pho"));
    BOOL attempted = FALSE;
    EXPECT_FALSE(Files(*doc).SaveAs(attempted));
    // The first message comes with the need for an analyst, then the sheet opens, and the second
    // follows because it was cancelled. When a name is entered, 22014 stays away.
    EXPECT_EQ(messages.ids(), (QList<UINT>{22013, 22014}));
    EXPECT_EQ(sheets, 1);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("glp.pho"))));

    // A method needs none; with an analyst typed the data file is saved.
    messages.clear();
    answer(doc, 4, QStringLiteral("glp.pmd"));
    EXPECT_TRUE(Files(*doc).SaveAs(attempted));
    EXPECT_TRUE(messages.ids().isEmpty());
    typed = QStringLiteral("Ada");
    answer(doc, 0, QStringLiteral("glp.pho"));
    EXPECT_TRUE(Files(*doc).SaveAs(attempted));
    // (The tables name their unmeasured rows under GLP themselves.)
    EXPECT_EQ(messages.ids().count(22013), 1);
    EXPECT_FALSE(messages.ids().contains(22014));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("glp.pho"))));
    // The name typed into the sheet has to end up in the document's own record, where the next
    // save finds it.
    EXPECT_EQ(doc->GetFileProperties()->Analyst, QStringLiteral("Ada"));
}

TEST_F(PhotoDocSaveAsTest, TheTextTypeExportsTheActiveTable)
{
    CPhotoDoc* doc = documentWithData();
    // The export writes the active table, so the choice is made before SaveAs builds its list of
    // types.
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    answer(doc, kTextExportKind, QStringLiteral("samples.txt"));
    BOOL attempted = FALSE;
    EXPECT_TRUE(Files(*doc).SaveAs(attempted));
    EXPECT_EQ(offered.last(), QStringLiteral("txt"));
    EXPECT_TRUE(bytesOf(at(QStringLiteral("samples.txt"))).contains("\"U1\""));
    // An export is not a save of the document: it stays untitled and modified, and nothing goes to
    // the LIMS program.
    EXPECT_FALSE(doc->HasName());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(lims->transfers.empty());
}

TEST_F(PhotoDocSaveAsTest, ThePropertiesSheetRenamesAndTheTitlesOwnNameTakesTheRenameBack)
{
    CPhotoDoc* doc = namedDocument(at(QStringLiteral("assay.pho")));
    doc->SaveCounter().Set(5);
    QString entered;
    int cancels = 0;
    // The runner cancels as many times as cancels says and then enters the name. Both variables
    // are captured by reference, so the test can set them again between the two calls.
    Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet& sheet) {
        if (cancels > 0) {
            --cancels;
            return int(IDCANCEL);
        }
        sheet.SummaryPage().m_strFileName = entered;
        return int(IDOK);
    });
    entered = at(QStringLiteral("renamed.pho"));
    EXPECT_EQ(Files(*doc).Properties().ShowFileProperties(0), IDOK);
    EXPECT_EQ(doc->GetAlternateSavePath(), entered);
    // The new name stands for a new file, so the counter goes from 5 back to 1.
    EXPECT_EQ(doc->SaveCounter().Get(), 1);
    EXPECT_TRUE(Files(*doc).Properties().HasNewName());

    // The title's own name (any case) clears it and the counter comes back; the forced sheet
    // cannot be cancelled.
    entered = at(QStringLiteral("ASSAY.pho"));
    // Two cancels give two 24110 messages, and the third showing of the sheet is accepted with the
    // title's own name.
    cancels = 2;
    messages.clear();
    Files(*doc).Properties().ShowFilePropertiesUntilOk(0);
    EXPECT_EQ(messages.ids(), (QList<UINT>{24110, 24110}));
    EXPECT_TRUE(doc->GetAlternateSavePath().isEmpty());
    // The old value must have been kept during the rename, as 5 can't be worked out from 1.
    EXPECT_EQ(doc->SaveCounter().Get(), 5);
}

// A saved file's sheet offers the file's whole path, so that looking at its properties under
// security without "Overwrite Data" is not taken for a rename onto an existing file.
TEST_F(PhotoDocSaveAsTest, ThePropertiesSheetOffersTheSavedFilesWholePath)
{
    container->securityEnable = 1;
    const QString path = at(QStringLiteral("assay.pho"));
    CPhotoDoc* doc = namedDocument(path, {QStringLiteral("Overwrite Data")});
    ASSERT_TRUE(QFileInfo::exists(path));
    QString offered;
    Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet& sheet) {
        // The runner only reads the name and confirms it unchanged, as a user does who just looks
        // at the properties.
        offered = sheet.SummaryPage().m_strFileName;
        return int(IDOK);
    });
    messages.clear();
    EXPECT_EQ(Files(*doc).Properties().ShowFileProperties(0), IDOK);
    EXPECT_EQ(offered, path);
    // A rename onto an existing file would need the withheld right and bring a message, so an
    // empty list shows that the path was recognised as the document's own.
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(doc->GetAlternateSavePath().isEmpty());
    EXPECT_FALSE(Files(*doc).Properties().HasNewName());
}

TEST_F(PhotoDocSaveAsTest, AModeChangeGoesIntoTheFileHistory)
{
    CPhotoDoc* doc = makeDocument();
    CFilePropData* record = doc->GetFileProperties();
    ASSERT_TRUE(record);
    record->GlpMode = 0;
    record->SecurityMode = 0;
    container->glpCompliant = 1;
    // This second document is made after GLP was switched on. Its record is then set back to
    // normal, so the refresh finds a difference between the two.
    CPhotoDoc* glp = makeDocument();
    CFilePropData* glpRecord = glp->GetFileProperties();
    ASSERT_TRUE(glpRecord);
    glpRecord->GlpMode = 0;
    glpRecord->SecurityMode = 0;
    CFilePropHistory before;
    // The history is copied out before the refresh, because the refresh adds to the record itself.
    glpRecord->CopyHistory(before);
    Files(*glp).Properties().RefreshFileProperties();
    CFilePropHistory after;
    glpRecord->CopyHistory(after);
    // Just the GLP mode differs, since security is off on both sides, so exactly one entry is
    // expected.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().GetDescription(),
              QStringLiteral("Application Mode changed [Normal Mode]->[GLP Mode]"));
    EXPECT_EQ(glpRecord->SoftwareName, QStringLiteral("Orvexa"));

    // No change, no entry.
    CFilePropHistory normalBefore, normalAfter;
    record->CopyHistory(normalBefore);
    // GLP is on in the container by now, but this document was made before that and is expected to
    // go on in normal mode, so its refresh adds nothing.
    Files(*doc).Properties().RefreshFileProperties();
    record->CopyHistory(normalAfter);
    EXPECT_EQ(normalAfter.size(), normalBefore.size());
}

TEST_F(PhotoDocSaveTest, TheSaveUpdatesFollowTheRightsTheDataAndTheRunAndQueueTheRightsNotice)
{
    struct Case {
        const char* name;
        bool glp, security;
        QStringList withheld;
        bool named, modified, marker, reading;
        bool save, saveAs, notice;
    };
    // An untitled document can be saved even when unmodified, a named one needs a change. A
    // reading or the lack of "Save File" switches off both commands. The notice needs the marker
    // together with GLP or a withheld "Overwrite Data", and Save stays available beside it.
    const Case cases[] = {
        {"untitled", false, false, {}, false, false, false, false, true, true, false},
        {"named, unmodified", false, false, {}, true, false, false, false, false, true, false},
        {"named, modified", false, false, {}, true, true, false, false, true, true, false},
        {"during a reading", false, false, {}, true, true, false, true, false, false, false},
        {"without Save File", false, true, {"Save File"}, true, true, false, false, false, false, false},
        {"a change without Overwrite Data",
         false,
         true,
         {"Overwrite Data"},
         true,
         true,
         true,
         false,
         true,
         true,
         true},
        {"a change under GLP", true, false, {}, true, true, true, false, true, true, true},
        {"a change with every right", false, true, {}, true, true, true, false, true, true, false},
        {"a saved change clears the marker", true, false, {}, true, false, true, false, false, true, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container->glpCompliant = c.glp;
        container->securityEnable = c.security;
        CPhotoDoc* doc = c.named ? namedDocument(at(QStringLiteral("update%1.pho").arg(++index)), c.withheld)
                                 : makeDocument(c.withheld);
        // Save As is available only with something to save, so the sample table gets a row and the
        // method's settings first.
        doc->GetSampleGrid()->AddRow(QStringLiteral("U1"));
        doc->GetMethodSheet()->SetCalibrationType(3);
        ASSERT_TRUE(doc->ApplyMethodToSampleTable());
        // Both flags are set after the table work, which could otherwise change them and blur the
        // case.
        doc->SetModifiedFlag(c.modified);
        doc->SetChangeMarker(c.marker ? TRUE : FALSE);
        CMeasurementRun::Instance().SetActive(c.reading ? TRUE : FALSE);
        // The flag starts as TRUE, so the cases without a notice show that UpdateSave resets it.
        BOOL notice = TRUE;
        EXPECT_EQ(Files(*doc).UpdateSave(notice), c.save ? TRUE : FALSE);
        EXPECT_EQ(notice, c.notice ? TRUE : FALSE);
        EXPECT_EQ(Files(*doc).UpdateSaveAs(), c.saveAs ? TRUE : FALSE);
        // A marker on an unmodified document is left over from a change that has been saved.
        // UpdateSave clears it, so no notice appears for a change that is already in the file.
        if (!c.modified && c.marker) {
            EXPECT_FALSE(doc->GetChangeMarker());
        }
        // The reading ends inside the loop, so the next case can write its named file under normal
        // conditions.
        CMeasurementRun::Instance().SetActive(FALSE);
    }
}

} // namespace photo_doc_save_test
