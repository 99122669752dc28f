// The photometric document's saving road on the real controls: the automatic save and its names,
// the save to the alternate path, the hand-over to the LIMS program, Save within the rights, the
// question before closing, the rights notice and the text export of the active table.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/FileNames.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/FileProperties.h"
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

namespace photo_doc_save_test {

using namespace Photometric;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PhotoDocSaveTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            ASSERT_TRUE(Testing::loadAndRegister(library));
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        container->glpCompliant = 0;
        container->securityEnable = 0;
        store->fullName = QStringLiteral("Ada Analyst");
        container->securityStore = store;
        container->answerInterface(ILIMSConnection::iid,
                                   ComPtr<IUnknown>(static_cast<ILIMSConnection*>(lims.get())));
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        PhotoDocTesting::showFourViews(window, views);
        folder = env().root() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(folder));
        SetDataFolder(CLSID_PhotometricModule, folder + u'/');
    }
    void TearDown() override
    {
        CMeasurementRun::Instance().SetActive(FALSE);
        docs.clear();
        services.reset();
        TempEnvTest::TearDown();
    }
    // A modified, untitled document; rights as given (all of them by default).
    CPhotoDoc* makeDocument(QStringList withheld = {})
    {
        auto doc = std::make_unique<CPhotoDoc>();
        EXPECT_TRUE(doc->CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->CreateCurve(views[1]));
        EXPECT_TRUE(doc->CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->CreateSepGrid(views[2]));
        EXPECT_TRUE(doc->CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        doc->SetRightsSource(
            [withheld](const QString& right) { return withheld.contains(right) ? FALSE : TRUE; });
        doc->SetStatusLine([this](const QString& text) { status << text; });
        doc->SetModifiedFlag(true);
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    // A document whose file is saved at path and that is modified again.
    CPhotoDoc* namedDocument(const QString& path, QStringList withheld = {})
    {
        CPhotoDoc* doc = makeDocument(std::move(withheld));
        doc->SetKindToSave(0);
        EXPECT_TRUE(doc->OnSaveDocument(path));
        doc->SetDocPath(path, FALSE);
        doc->SetModifiedFlag(true);
        lims->transfers.clear();
        return doc;
    }
    QString at(const QString& name) const { return folder + u'/' + name; }
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyMMdd")); }
    QStringList dataFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::FakeSecurityStore> store = Testing::FakeSecurityStore::create();
    ComPtr<Testing::FakeLIMSConnection> lims = Testing::FakeLIMSConnection::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QWidget window;
    QWidget* views[4] = {};
    QString folder;
    QStringList status;
    std::vector<std::unique_ptr<CPhotoDoc>> docs; // go before the window
};

TEST_F(PhotoDocSaveTest, AutoSaveNumbersTheDaysCopiesAndNeverTakesAnExistingName)
{
    CPhotoDoc* doc = makeDocument();
    doc->GetMethodSheet()->SetCalibrationType(0);
    ASSERT_TRUE(doc->Files().AutoSave());
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->Files().AutoSave());
    const QString first = today() + QStringLiteral(" 001.pho"), second = today() + QStringLiteral(" 002.pho");
    EXPECT_EQ(dataFiles(), (QStringList{first, second}));
    // The copies leave the document untitled and as it was.
    EXPECT_FALSE(doc->HasName());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(status.last(), at(second) + QStringLiteral(" saved"));

    // A K-factor calibration saves samples.
    doc->GetMethodSheet()->SetCalibrationType(2);
    ASSERT_TRUE(doc->Files().AutoSave());
    EXPECT_TRUE(QFileInfo::exists(at(today() + QStringLiteral(" 001.unk"))));

    // With every name of the day taken nothing is touched and a line says so.
    doc->GetMethodSheet()->SetCalibrationType(0);
    for (int i = 3; i <= 999; ++i) {
        QFile file(at(QStringLiteral("%1 %2.pho").arg(today()).arg(i, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("user's file");
    }
    const QByteArray last = bytesOf(at(today() + QStringLiteral(" 999.pho")));
    container->outputText.clear();
    ASSERT_TRUE(doc->Files().AutoSave());
    EXPECT_EQ(bytesOf(at(today() + QStringLiteral(" 999.pho"))), last);
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("001 to 999 are all taken")))
        << container->outputText.toStdString();
    EXPECT_EQ(FindAutoSaveName(folder, QDate::currentDate(), QStringLiteral("pho")), QString());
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
        container->glpCompliant = c.glp;
        container->securityEnable = c.security;
        container->outputText.clear();
        CPhotoDoc* doc = makeDocument(c.withheld);
        doc->SetModifiedFlag(c.modified);
        if (doc->GetFileProperties())
            doc->GetFileProperties()->Analyst = c.analyst;
        CMeasurementRun::Instance().SetActive(c.reading ? TRUE : FALSE);
        EXPECT_TRUE(doc->Files().AutoSave());
        CMeasurementRun::Instance().SetActive(FALSE);
        EXPECT_EQ(dataFiles(), QStringList());
        EXPECT_EQ(container->outputText, c.line);
    }
    // Under GLP with an analyst the copy is made.
    container->glpCompliant = 1;
    CPhotoDoc* doc = makeDocument();
    ASSERT_TRUE(doc->GetFileProperties());
    doc->GetFileProperties()->Analyst = QStringLiteral("Ada");
    EXPECT_TRUE(doc->Files().AutoSave());
    EXPECT_EQ(dataFiles().size(), 1);
}

TEST_F(PhotoDocSaveTest, TheFolderProbeLeavesAUsersFileOfTheOldProbeName)
{
    QFile user(at(QStringLiteral("yyyytest.999")));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("mine");
    user.close();
    EXPECT_TRUE(CPhotoDocFiles::CanWriteToFolder(folder));
    EXPECT_EQ(bytesOf(at(QStringLiteral("yyyytest.999"))), QByteArray("mine"));
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("yyyytest.999")});
    EXPECT_FALSE(CPhotoDocFiles::CanWriteToFolder(folder + QStringLiteral("/missing")));
}

TEST_F(PhotoDocSaveTest, TheAlternatePathSaveHandsTheFileToTheLimsProgramOnlyWhenSaved)
{
    CPhotoDoc* doc = makeDocument();
    doc->Files().SetAlternateSavePath(at(QStringLiteral("run.pho")), 0);
    BOOL saved = FALSE;
    doc->Files().SaveToAlternatePath(saved, at(QStringLiteral("run.pho")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(doc->GetPathName(), at(QStringLiteral("run.pho")));
    EXPECT_EQ(doc->GetSaveCounter(), 1);
    ASSERT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(lims->transfers[0].filePath, at(QStringLiteral("run.pho")));
    EXPECT_EQ(lims->transfers[0].number, 1);
    EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Ada Analyst"));

    // A folder that is not there: 24136, nothing handed over.
    const QString missing = folder + QStringLiteral("/missing/run.pho");
    messages.clear();
    doc->Files().SaveToAlternatePath(saved, missing);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.ids(), QList<UINT>{24136});
    EXPECT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(status.last(), QStringLiteral("Error saving ") + missing);
    EXPECT_EQ(doc->GetPathName(), at(QStringLiteral("run.pho")));

    // Without a LIMS program the save still succeeds.
    container->answerInterface(ILIMSConnection::iid, {});
    CPhotoDoc* other = makeDocument();
    other->Files().SetAlternateSavePath(at(QStringLiteral("other.pho")), 2);
    messages.clear();
    other->Files().SaveToAlternatePath(saved, at(QStringLiteral("other.pho")));
    EXPECT_TRUE(saved) << (messages.messages().isEmpty() ? std::string()
                                                         : messages.messages().first().text.toStdString());
    EXPECT_FALSE(other->Files().TransferToLims(at(QStringLiteral("other.pho")), TRUE));
}

TEST_F(PhotoDocSaveTest, AReadOnlyTargetIsRefusedAndStaysAsItWas)
{
    const QString target = at(QStringLiteral("kept.pho"));
    namedDocument(target);
    const QByteArray before = bytesOf(target);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    CPhotoDoc* doc = makeDocument();
    doc->Files().SetAlternateSavePath(target, 0);
    doc->GetSampleGrid()->AddRow(QStringLiteral("U1"));
    messages.clear();
    BOOL saved = TRUE;
    doc->Files().SaveToAlternatePath(saved, target);
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.ids(), QList<UINT>{22620});
    EXPECT_EQ(messages.messages().first().text, QStringLiteral("Error removing file kept.pho."));
    EXPECT_EQ(status.last(), QStringLiteral("Error saving ") + target);
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_TRUE(lims->transfers.empty());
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
        doc->Files().SetSaveAs([&] {
            ++saveAsCalls;
            return FALSE;
        });
        const long counter = doc->GetSaveCounter();
        EXPECT_EQ(doc->Files().DoFileSave(), c.inPlace ? TRUE : FALSE);
        EXPECT_EQ(saveAsCalls, c.inPlace ? 0 : 1);
        EXPECT_EQ(doc->IsModified(), !c.inPlace);
        EXPECT_EQ(doc->GetSaveCounter(), c.inPlace ? counter + 1 : counter);
        EXPECT_EQ(lims->transfers.size(), c.inPlace ? 1u : 0u);
        // The report client's refresh asks the same rights and never falls back to Save As.
        doc->SetModifiedFlag(true);
        EXPECT_EQ(doc->Files().SaveInPlace(), c.inPlace ? TRUE : FALSE);
        EXPECT_EQ(saveAsCalls, c.inPlace ? 0 : 1);
        lims->transfers.clear();
    }
}

TEST_F(PhotoDocSaveTest, TheQuestionBeforeClosing)
{
    struct Case {
        const char* name;
        bool glp, closing;
        int answer;
        UINT question; // 0: none
        BOOL result;
        bool saved;
    };
    const Case cases[] = {
        {"Yes saves", false, false, IDYES, 24055, TRUE, true},
        {"No leaves", false, false, IDNO, 24055, TRUE, false},
        {"Cancel keeps it open", false, false, IDCANCEL, 24055, FALSE, false},
        {"exit without GLP asks 24108, No", false, true, IDNO, 24108, FALSE, false},
        {"exit without GLP asks 24108, Yes", false, true, IDYES, 24108, TRUE, false},
        {"exit under GLP saves", true, true, IDNO, 0, TRUE, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container->glpCompliant = c.glp;
        const QString path = at(QStringLiteral("close%1.pho").arg(++index));
        CPhotoDoc* doc = namedDocument(path);
        if (c.closing) {
            ASSERT_TRUE(doc->CanCloseModule());
        }
        const long counter = doc->GetSaveCounter();
        messages.clear();
        messages.queueAnswer(c.answer);
        EXPECT_EQ(doc->Files().SaveModified(), c.result);
        if (c.question) {
            ASSERT_EQ(messages.ids(), QList<UINT>{c.question});
            EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("close%1.pho").arg(index)));
        } else {
            EXPECT_TRUE(messages.ids().isEmpty());
        }
        EXPECT_EQ(doc->GetSaveCounter(), c.saved ? counter + 1 : counter);
        EXPECT_EQ(lims->transfers.size(), c.saved ? 1u : 0u);
        EXPECT_FALSE(doc->IsClosing());
    }
    // Nothing is asked for an unmodified document.
    CPhotoDoc* doc = makeDocument();
    doc->SetModifiedFlag(false);
    messages.clear();
    EXPECT_TRUE(doc->Files().SaveModified());
    EXPECT_TRUE(messages.ids().isEmpty());
}

TEST_F(PhotoDocSaveTest, TheRightsNoticeIsShownOnceThenTheForcedProperties)
{
    container->securityEnable = 1;
    CPhotoDoc* doc = namedDocument(at(QStringLiteral("rights.pho")), {QStringLiteral("Overwrite Data")});
    int sheets = 0;
    doc->Files().SetForcedProperties([&] { ++sheets; });
    doc->SetChangeMarker(TRUE);
    messages.clear();
    EXPECT_EQ(doc->Files().ShowRightsNotice(), 0);
    EXPECT_EQ(doc->Files().ShowRightsNotice(), 0);
    EXPECT_EQ(messages.ids(), QList<UINT>{24109});
    EXPECT_EQ(sheets, 1);

    // With the right, only the flag is set.
    CPhotoDoc* allowed = namedDocument(at(QStringLiteral("allowed.pho")));
    allowed->Files().SetForcedProperties([&] { ++sheets; });
    allowed->SetChangeMarker(TRUE);
    messages.clear();
    allowed->Files().ShowRightsNotice();
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(sheets, 1);
}

TEST_F(PhotoDocSaveTest, TheActiveTableIsExportedAsTextAndAFailureSaysSo)
{
    CPhotoDoc* doc = makeDocument();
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
        ASSERT_TRUE(doc->Files().ExportActiveTable(path));
        const QStringList lines = QString::fromUtf8(bytesOf(path)).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), c.ids.size() + 1);
        EXPECT_TRUE(lines.first().startsWith(u'"'));
        for (qsizetype i = 0; i < c.ids.size(); ++i)
            EXPECT_TRUE(lines.at(i + 1).contains(u'"' + c.ids.at(i) + u'"')) << lines.at(i + 1).toStdString();
    }
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_FALSE(doc->Files().ExportActiveTable(folder + QStringLiteral("/missing/table.txt")));
    EXPECT_EQ(messages.ids(), QList<UINT>{22597});
}

} // namespace photo_doc_save_test
