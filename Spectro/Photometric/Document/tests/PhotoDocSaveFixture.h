// What the tests of the photometric document's saving and opening roads set up alike: the real
// controls in a shown window, a container without GLP and security, a security store with a full
// name, a LIMS connection, a data folder, and documents made modified and untitled.
#pragma once

#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace PhotoDocTesting {

using namespace Photometric;

// A file that can't be opened gives the same empty array as an empty one, so a test comparing
// contents before and after a refused write should first assert that the earlier bytes aren't
// empty.
inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveFixture : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::loadHostedControls());
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        // Both modes start switched off. A test that wants one sets it before makeDocument,
        // because a document is expected to keep the mode it was made in.
        container->glpCompliant = 0;
        container->securityEnable = 0;
        store->fullName = QStringLiteral("Ada Analyst");
        container->securityStore = store;
        // The cast through ILIMSConnection picks that interface's own base, so the IUnknown handed
        // to the container points at the right part of the fake.
        container->answerInterface(ILIMSConnection::iid,
                                   ComPtr<IUnknown>(static_cast<ILIMSConnection*>(lims.get())));
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        PhotoDocTesting::showFourViews(window, views);
        folder = env().root() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The module gets the folder with a closing slash, while the folder member has none,
        // because at() adds its own.
        SetDataFolder(CLSID_PhotometricModule, folder + u'/');
    }
    void TearDown() override
    {
        // The measurement run is one object for the whole process, so a test that stopped early on
        // a failed assertion must not leave its reading active for the next.
        CMeasurementRun::Instance().SetActive(FALSE);
        docs.clear();
        services.reset();
        TempEnvTest::TearDown();
    }
    // A modified, untitled document; rights as given (all of them by default).
    CPhotoDoc* makeDocument(QStringList withheld = {})
    {
        // The checks here are EXPECT because gtest's ASSERT macros return without a value, which a
        // function returning a pointer can't do.
        auto doc = std::make_unique<CPhotoDoc>();
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(views[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        // The lambda copies the list, so the rights stay answerable for as long as the document
        // lives.
        doc->ContainerLinks().SetRightsSource(
            [withheld](const QString& right) { return withheld.contains(right) ? FALSE : TRUE; });
        PhotoDocTesting::keepKindOnOpening(*doc);
        // The documents of a test share one status list, so status.last() is the latest line from
        // whichever of them wrote last.
        doc->GetFiles().SetStatusLine([this](const QString& text) { status << text; });
        doc->SetModifiedFlag(true);
        docs.push_back(std::move(doc));
        // A growing vector moves the unique_ptrs and not the documents, so pointers returned
        // earlier stay valid until TearDown.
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
        // The save above may have handed the file over, so the list is emptied and tests can count
        // transfers from zero.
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

} // namespace PhotoDocTesting
