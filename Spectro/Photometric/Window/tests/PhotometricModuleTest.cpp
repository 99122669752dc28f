// The photometric module object: its rights table for the security store, the files its
// template claims, and the document it asks before the container closes, which falls back to
// the one announced before when that document is closed.
#include "Spectro/Photometric/Window/PhotometricModule.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"
#include "Spectro/Photometric/Window/WindowStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Photometric;
using Testing::FakeContainer;

// Puts a real module object into a fake container with an instrument bar. Documents made by
// newDocument announce themselves to the module and are noted in docs, so that TearDown can close
// those a test left open.
class PhotometricModuleTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The module implements several interfaces, so the cast chooses the one through which the
        // container gets its IUnknown.
        container->addModule(CLSID_PhotometricModule,
                             ComPtr<IUnknown>(static_cast<ITEVModule*>(module.get())));
        container->instrumentBar = bar;
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
    }
    void TearDown() override
    {
        // The measurement run is a single shared instance. Left active, it would make the closing
        // tests that run later in this process refuse.
        CMeasurementRun::Instance().SetActive(FALSE);
        // A destroyed document has become null in docs, while a closed one may still await its
        // deferred deletion; neither may be closed again.
        for (CPhotoDoc* doc : docs)
            if (doc && !doc->IsClosed())
                doc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        services.reset();
        TempEnvTest::TearDown();
    }
    // A new document; it announces itself to the module.
    CPhotoDoc* newDocument()
    {
        auto* doc = new CPhotoDoc;
        EXPECT_TRUE(doc->OnNewDocument());
        docs.push_back(doc);
        return doc;
    }
    BOOL canClose()
    {
        // -1 is neither TRUE nor FALSE but counts as true, so an answer that was not written would
        // show where a refusal is expected.
        BOOL answer = -1;
        EXPECT_EQ(module->CanClose(&answer), S_OK);
        return answer;
    }

    TevUtil::ScopedRecordingMessages messages;
    ComPtr<CPhotometricModule> module{new CPhotometricModule};
    ComPtr<FakeContainer> container = FakeContainer::create();
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    // Weak pointers: the documents delete themselves after closing, and their entries then turn
    // null.
    std::vector<QPointer<CPhotoDoc>> docs;
};

TEST_F(PhotometricModuleTest, TheRightsTableHasItsFifteenTokensAndIsReplacedOnlyWhole)
{
    // The position in this list is also the right's id, which is what IsTokenEnabled takes.
    const char* const names[] = {
        "Save File",         "Load File",          "Print Report",         "Edit Method",
        "Perform Auto Zero", "Perform Baseline",   "Go To Wavelength",     "Acquire Data",
        "Properties",        "Edit Settings",      "Perform Manipulation", "Perform Statistical Analysis",
        "Make Standard",     "Perform Cell Blank", "Overwrite Data"};
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    ASSERT_EQ(count, 15);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(tokens[i].szName, names[i]);
        EXPECT_EQ(tokens[i].dwRightID, DWORD(i));
        EXPECT_TRUE(tokens[i].bEnabled);
    }

    // Every flag and every name changes, and a name that fills its field is ended within it.
    for (int i = 0; i < 15; ++i) {
        tokens[i].bEnabled = i % 2;
        // Fills the whole field and leaves no terminating zero, so SetRights has to end the name
        // itself.
        std::memset(tokens[i].szName, 'a' + i, sizeof tokens[i].szName);
    }
    // Token 0 is disabled in the array offered but enabled in the module. Finding it still
    // enabled, with its old name, shows that a refused table is not taken over in part.
    for (LONG wrong : {14, 16}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(module->SetRights(tokens, wrong), 0);
        EXPECT_EQ(module->IsTokenEnabled(0), 1);
        EXPECT_STREQ(module->tokens()[0].szName, "Save File");
    }
    EXPECT_EQ(module->SetRights(nullptr, 15), 0);
    EXPECT_EQ(module->SetRights(tokens, 15), 1);
    CoTaskMemFree(tokens);

    SECURITY_TOKEN* set = nullptr;
    ASSERT_EQ(module->GetDefaultRights(&set, &count), 1);
    ASSERT_EQ(count, 15);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set[i].bEnabled, i % 2);
        EXPECT_EQ(module->IsTokenEnabled(UINT(i)), i % 2);
        // The last byte of the field is given up for the terminator, so a name that filled the
        // field comes back one character shorter.
        EXPECT_EQ(std::string(set[i].szName), std::string(sizeof set[i].szName - 1, char('a' + i)));
    }
    CoTaskMemFree(set);
    // Ids run from 0 to 14; one past the end answers 0 instead of reading beyond the table.
    EXPECT_EQ(module->IsTokenEnabled(15), 0);
}

// The document asks the module for a right by its name: under security each right is the security
// store's token of that right (the Open command follows "Load File"); without security every right
// is held.
TEST_F(PhotometricModuleTest, TheDocumentsRightsAreTheTokensOfTheSecurityStore)
{
    const QStringList names{
        "Save File",         "Load File",          "Print Report",         "Edit Method",
        "Perform Auto Zero", "Perform Baseline",   "Go To Wavelength",     "Acquire Data",
        "Properties",        "Edit Settings",      "Perform Manipulation", "Perform Statistical Analysis",
        "Make Standard",     "Perform Cell Blank", "Overwrite Data"};
    // Each security setting gets a document of its own, started after the switch. The
    // security-free pass withholds the same tokens and still expects every right.
    for (const LONG security : {1, 0}) {
        container->securityEnable = security;
        CPhotoDoc* doc = newDocument();
        for (int withheld = 0; withheld < 15; ++withheld) {
            SCOPED_TRACE(testing::Message()
                         << "security " << security << ", " << names[withheld].toStdString());
            SECURITY_TOKEN* tokens = nullptr;
            LONG count = 0;
            ASSERT_EQ(module->GetRights(&tokens, &count), 1);
            // Exactly one token is off in each pass. With withheld at 1 and security on, "Load
            // File" is refused, the other 14 are granted and CanOpen is FALSE; without security
            // all are granted.
            for (int i = 0; i < count; ++i)
                tokens[i].bEnabled = i != withheld;
            ASSERT_EQ(module->SetRights(tokens, count), 1);
            CoTaskMemFree(tokens);
            for (int i = 0; i < 15; ++i)
                EXPECT_EQ(doc->ContainerLinks().HasRight(names[i]), security && i == withheld ? FALSE : TRUE)
                    << names[i].toStdString();
            EXPECT_EQ(Files(*doc).CanOpen(), security && withheld == 1 ? FALSE : TRUE);
        }
        // A name outside the table is refused under security but granted without it, as no lookup
        // decides there.
        EXPECT_EQ(doc->ContainerLinks().HasRight(QStringLiteral("No Such Right")), security ? FALSE : TRUE);
    }
}

TEST_F(PhotometricModuleTest, TheNamesFitTheirBuffers)
{
    QString name;
    EXPECT_EQ(module->GetName(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Photometric"));
    CLSID clsid{};
    EXPECT_EQ(module->GetClassID(&clsid), 1);
    EXPECT_EQ(clsid, CLSID_PhotometricModule);

    // The name has 27 characters. A size of 28 holds it with its terminator, 27 cuts it to 26
    // characters, and 1 leaves room for the terminator alone.
    const QString full = QStringLiteral("Tessarin Photometric Module");
    const struct {
        UINT size;
        QString expected;
    } cases[] = {{64, full},
                 {UINT(full.size() + 1), full},
                 {UINT(full.size()), full.left(full.size() - 1)},
                 {9, QStringLiteral("Tessarin")},
                 {1, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Larger than the largest size passed, 64, so the element just past the stated size exists
        // and can be checked for the filler.
        OLECHAR buffer[80];
        std::fill(std::begin(buffer), std::end(buffer), OLECHAR('#'));
        EXPECT_EQ(module->GetName(buffer, c.size), 1);
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer)), c.expected);
        EXPECT_EQ(buffer[c.size], OLECHAR('#')); // nothing written past the buffer
    }
}

TEST_F(PhotometricModuleTest, TheTemplateClaimsTheModulesFilesAndTheOpenDocumentsOwn)
{
    // Only matching is tested, so the frame and view factories give null and are not needed to
    // open anything.
    CPhotoDocTemplate docTemplate(
        moduleResources(), IDR_PHOTOMETRIC_TYPE, [] { return new CPhotoDoc; }, [] { return nullptr; },
        [](TevUI::CDocument*, TevUI::CMDIChildWnd*) { return nullptr; });
    EXPECT_EQ(docTemplate.docString(TevUI::CDocTemplate::filterExt), QStringLiteral(".pho"));
    const QDir dir(env().root());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("data")));
    const QString file = dir.filePath(QStringLiteral("data/run.pho"));
    // The two names differ only in case and must be two files, which needs a file system that
    // tells them apart.
    for (const QString& path : {file, dir.filePath(QStringLiteral("data/RUN.PHO"))}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Through this directory link the same run.pho has a second path that tidying up the text of
    // the path would not reveal.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("link"))));

    CPhotoDoc* open = newDocument();
    open->SetDocPath(file, FALSE);
    docTemplate.AddDocument(open);
    // A document without a file is in the template as well. The path "Untitled" below must not be
    // taken for it.
    CPhotoDoc* untitled = newDocument();
    docTemplate.AddDocument(untitled);

    // Extensions match in any case and the file need not exist. A name without a dot has no
    // extension, so "pho" counts as foreign. For an open document the file itself is compared, not
    // the spelling of its path.
    const struct {
        QString path;
        TevUI::CDocTemplate::Confidence confidence;
        TevUI::CDocument* match;
    } cases[] = {
        {QStringLiteral("x.QNT"), TevUI::CDocTemplate::yesAttemptNative, nullptr},
        {QStringLiteral("/tmp/a.std"), TevUI::CDocTemplate::yesAttemptNative, nullptr},
        {QStringLiteral("older.Mwq"), TevUI::CDocTemplate::yesAttemptNative, nullptr},
        {QStringLiteral("x.txt"), TevUI::CDocTemplate::yesAttemptForeign, nullptr},
        {QStringLiteral("pho"), TevUI::CDocTemplate::yesAttemptForeign, nullptr},
        {QStringLiteral("Untitled"), TevUI::CDocTemplate::yesAttemptForeign, nullptr},
        {file, TevUI::CDocTemplate::yesAlreadyOpen, open},
        {dir.filePath(QStringLiteral("data/../data/./run.pho")), TevUI::CDocTemplate::yesAlreadyOpen, open},
        {dir.filePath(QStringLiteral("link/run.pho")), TevUI::CDocTemplate::yesAlreadyOpen, open},
        // Another file on this system, though its name differs only in case.
        {dir.filePath(QStringLiteral("data/RUN.PHO")), TevUI::CDocTemplate::yesAttemptNative, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        // Starts as a non-null value, so a MatchDocType that left match unwritten would fail the
        // cases that expect null.
        TevUI::CDocument* match = reinterpret_cast<TevUI::CDocument*>(&docTemplate); // not left as it was
        EXPECT_EQ(docTemplate.MatchDocType(c.path, match), c.confidence);
        EXPECT_EQ(match, c.match);
    }
}

TEST_F(PhotometricModuleTest, ClosingIsRefusedWhileAReadingRunsOrTheInstrumentIsHeldElsewhere)
{
    EXPECT_TRUE(canClose()); // no document
    CPhotoDoc* doc = newDocument();
    ASSERT_EQ(module->document(), doc);
    EXPECT_EQ(doc->GetModule(), static_cast<IPhotoModPtr*>(module.get()));

    bar->addInstrument(QStringLiteral("Lambda"), {});
    // The two reasons to refuse are tried one at a time: first a running reading with the
    // instrument free, then a locked instrument with no reading.
    CMeasurementRun::Instance().SetActive(TRUE);
    EXPECT_FALSE(canClose());
    CMeasurementRun::Instance().SetActive(FALSE);
    DWORD cookie = 0;
    ASSERT_EQ(bar->LockInstrument("Lambda", &cookie), S_OK);
    EXPECT_FALSE(canClose());
    // One message for each refusal, so two so far. The count is checked again after the successful
    // close to show that it adds none.
    ASSERT_EQ(messages.messages().size(), 2);
    for (const TevUtil::Message& m : messages.messages())
        EXPECT_EQ(m.text, QStringLiteral("Stop data acquisition before you close!!"));
    // A refusal must leave the document usable. Only the granted close further down marks it as
    // closing.
    EXPECT_FALSE(doc->IsClosing());

    ASSERT_EQ(bar->UnlockInstrument("Lambda", cookie), S_OK);
    EXPECT_TRUE(canClose());
    EXPECT_TRUE(doc->IsClosing());
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST_F(PhotometricModuleTest, AClosedDocumentGivesWayToTheOneAnnouncedBefore)
{
    CPhotoDoc* first = newDocument();
    // A QPointer, so that the test can tell the closed document from the destroyed one.
    QPointer<CPhotoDoc> second = newDocument();
    const ComPtr<Testing::RecordingPhotometerStatus> firstStatus(new Testing::RecordingPhotometerStatus);
    const ComPtr<Testing::RecordingPhotometerStatus> secondStatus(new Testing::RecordingPhotometerStatus);
    first->StatusBar().SetPhotometerStatus(firstStatus);
    second->StatusBar().SetPhotometerStatus(secondStatus);
    EXPECT_EQ(module->document(), second);
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    // Activating shows the status of the current document alone, so only the second recorder
    // counts one.
    EXPECT_EQ(std::make_pair(firstStatus->shows, secondStatus->shows), std::make_pair(0, 1));

    // Closed but not yet destroyed: the module already leaves it alone.
    second->OnCloseDocument();
    // OnCloseDocument only posts the deletion. The object still exists here, so the module's
    // return to the first document cannot come from a pointer that turned null.
    ASSERT_TRUE(second);
    EXPECT_EQ(module->document(), first);
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    // The second stays at 1 from before; this activation went to the first document.
    EXPECT_EQ(std::make_pair(firstStatus->shows, secondStatus->shows), std::make_pair(1, 1));
    EXPECT_TRUE(canClose());
    EXPECT_TRUE(first->IsClosing());
    // CanClose asked the first document only, so the closed one was not marked as closing.
    EXPECT_FALSE(second->IsClosing());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    // With none left the answers need no document.
    first->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(module->document(), nullptr);
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    EXPECT_TRUE(canClose());

    // A frame is held as weakly.
    auto frame = std::make_unique<QWidget>();
    EXPECT_EQ(module->LinkSecond(frame.get()), S_OK);
    EXPECT_EQ(module->frame(), frame.get());
    // The module does not own the frame. Once it is destroyed, frame() answers null instead of a
    // dangling pointer.
    frame.reset();
    EXPECT_EQ(module->frame(), nullptr);
}

} // namespace
