// What the kinetics document tests share: a module object that takes the document and answers
// its rights table, and a fixture with the container's fakes (module key, undo manager,
// instrument bar, security store) registered in the glue, the message service recording, and
// kinetics files written through a document.
#pragma once

#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace KineticsDocTesting {

using namespace Kinetics;

// The module object: it stores itself in every document that announces itself, and answers
// its rights (granted unless the test refuses one).
class FakeKineModule : public Platform::Com::ComObject<IKineModPtr, ISecurity> {
public:
    static ComPtr<FakeKineModule> create() { return ComPtr<FakeKineModule>(new FakeKineModule); }

    CKineticsDoc* document = nullptr;
    std::map<UINT, bool> rights;

    HRESULT SetCurrentDocument(CKineticsDoc* doc) override
    {
        document = doc;
        doc->SetModule(this);
        return S_OK;
    }
    HRESULT SetChildFrame(QWidget*) override { return S_OK; }

    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN**, LONG*) override { return 0; }
    LONG SetRights(SECURITY_TOKEN*, LONG) override { return 0; }
    LONG GetDefaultRights(SECURITY_TOKEN**, LONG*) override { return 0; }
    LONG GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_KineticsModule;
        return 0;
    }
    LONG GetName(OLECHAR*, UINT) override { return 0; }
    LONG IsTokenEnabled(UINT id) override
    {
        const auto it = rights.find(id);
        return it == rights.end() || it->second ? 1 : 0;
    }

private:
    FakeKineModule() = default;
};

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KineticsDocFixture : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Kinetics"), key),
            ERROR_SUCCESS);
        container->addModule(CLSID_KineticsModule, ComPtr<IUnknown>(static_cast<IKineModPtr*>(module.get())),
                             key);
        container->instrumentBar = bar;
        container->securityStore = store;
        store->fullName = QStringLiteral("Ann Analyst");
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, ComPtr<ITEVUndoManager>(undo.get()), {}});
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        docs.clear();
        services.reset();
        Testing::TempEnvTest::TearDown();
    }

    // A document after OnNewDocument; the fixture keeps it.
    CKineticsDoc* newDocument()
    {
        docs.push_back(std::make_unique<CKineticsDoc>());
        EXPECT_TRUE(docs.back()->OnNewDocument());
        return docs.back().get();
    }

    QString at(const QString& name) const { return m_dir.filePath(name); }

    // A time course of n readings named set (with its method snapshot) in storage of file, held
    // by the document's manager.
    static void addCourse(CKineticsDoc* doc, const QString& file, const QString& storage, const QString& set,
                          int n = 4)
    {
        CTmcFileManager* m = doc->GetTimeCourseManager();
        if (!m->HasFileName(file)) {
            ASSERT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        }
        m->CreateStorage(file, storage);
        std::unique_ptr<CKineDataBase> made = KineticsTest::course(set, n, 1.0);
        ASSERT_TRUE(m->AddDataSet(file, storage, set, made));
    }

    // Saves a time-course file the document holds under its own name.
    static bool saveCourseFile(CKineticsDoc* doc, const QString& file)
    {
        doc->SetFileInformer(CKineticsDoc::TimeCourseFiles);
        doc->GetTimeCourseManager()->SetCurrentFileName(file);
        doc->GetTimeCourseManager()->SetSecondFileName(file);
        return doc->OnSaveDocument(file);
    }

    // A kinetics file on disk with the given data sets of storage "S", written by a document of
    // its own.
    void writeKin(const QString& path, const QStringList& sets)
    {
        CKineticsDoc writer;
        for (const QString& set : sets)
            addCourse(&writer, path, QStringLiteral("S"), set);
        ASSERT_TRUE(saveCourseFile(&writer, path));
    }

    // A time-course file of two storages, "S" with data sets A and B and "T" with C.
    QString writeCourses(const QString& name)
    {
        const QString path = at(name);
        CKineticsDoc writer;
        addCourse(&writer, path, QStringLiteral("S"), QStringLiteral("A"));
        addCourse(&writer, path, QStringLiteral("S"), QStringLiteral("B"));
        addCourse(&writer, path, QStringLiteral("T"), QStringLiteral("C"));
        EXPECT_TRUE(saveCourseFile(&writer, path));
        return path;
    }

    static QStringList heldSets(CKineticsDoc* doc)
    {
        QStringList names;
        doc->GetTimeCourseManager()->GetAllDataSetNames(names);
        return names;
    }

    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<FakeKineModule> module = FakeKineModule::create();
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    ComPtr<Testing::FakeSecurityStore> store = Testing::FakeSecurityStore::create();
    ComPtr<Testing::FakeUndoManager> undo = Testing::FakeUndoManager::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    TevUtil::ScopedRecordingMessages messages;
    std::vector<std::unique_ptr<CKineticsDoc>> docs;
    QTemporaryDir m_dir;
};

} // namespace KineticsDocTesting
