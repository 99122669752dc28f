// Importing text files into the spectrum document: the four results with a scripted plug-in and
// with the real text import wizard driven by keys, the plug-in's settings key made on demand, and
// a document without any plug-in.
#include "OpenFixture.h"

#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <dlfcn.h>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Fixes the two things an import result depends on, the time and the plug-ins. As the documents
// open at 09:05:07, target names are known beforehand: "in.txt" becomes "in_090507.spc". Tests
// either put a scripted plug-in into the document's importer list or leave the list as the
// document filled it.
class TextImportTest : public OpenTest {
protected:
    QString textFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The bytes reach the disk when the file object is destroyed at the return, so the import
        // finds the complete text.
        out.write(bytes);
        return file;
    }
    bool settingsKeyExists() const
    {
        Platform::Registry::Key key;
        return moduleKey.open(QStringLiteral("Import\\Ascii"), key, Platform::Registry::Access::Read) ==
               ERROR_SUCCESS;
    }
    // A document at 09:05:07 with the plug-in given as its only one.
    TestDoc* importingDocument(const ComPtr<ITEVSpectrumImport>& importer)
    {
        TestDoc* doc = openingDocument(9, 5, 7);
        // Whatever the document found by itself is dropped first, so that only the given plug-in
        // is asked. A null importer leaves the list empty.
        doc->GetOpening().GetImporters().clear();
        if (importer)
            doc->GetOpening().GetImporters().push_back(importer);
        return doc;
    }
};

// The two HRESULTs are what the scripted plug-in returns when it is asked about the file and when
// its wizard runs. The code is the result expected from the direct import.
struct FakeCase {
    const char* name;
    HRESULT canImport;
    HRESULT wizard;
    int code;
    QList<UINT> messages; // of the open
};

TEST_F(TextImportTest, TheFourResultsWithAScriptedPlugIn)
{
    // E_NOTIMPL from the wizard means that the user cancelled, while E_FAIL means that nothing was
    // imported; neither brings a message. A refusal reaches the user only through OnOpenDocument,
    // as the direct import reports it by its code alone.
    const FakeCase cases[] = {
        {"imported", S_OK, S_OK, Spectrum::CDocumentOpening::ImportDone, {}},
        {"the wizard failed", S_OK, E_FAIL, Spectrum::CDocumentOpening::ImportNothing, {}},
        {"the wizard was cancelled", S_OK, E_NOTIMPL, Spectrum::CDocumentOpening::ImportCancelled, {}},
        {"the plug-in refused the file",
         E_FAIL,
         S_OK,
         Spectrum::CDocumentOpening::ImportRefused,
         {IDS_OPEN_INVALID_VERSION}},
    };
    const QString file = textFile(QStringLiteral("in.txt"), "400 0.5\n");
    const QString target = path(QStringLiteral("in_090507.spc"));
    for (const FakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One plug-in serves both documents of a case, so its records of files and wizards add up
        // over the two imports.
        ComPtr<FakeImporter> plugin(new FakeImporter);
        plugin->canImport = c.canImport;
        plugin->wizard = c.wizard;
        TestDoc* direct = importingDocument(ComPtr<ITEVSpectrumImport>(plugin.get()));
        EXPECT_EQ(direct->GetOpening().ImportAsciiFile(file, target), c.code);
        EXPECT_EQ(direct->GetOpening().IsFileLoaded(target),
                  c.code == Spectrum::CDocumentOpening::ImportDone);
        EXPECT_TRUE(messages.messages().isEmpty());

        // A fresh document, because after a successful direct import the first one already holds
        // the target file.
        TestDoc* doc = importingDocument(ComPtr<ITEVSpectrumImport>(plugin.get()));
        const QString folderBefore = GetDefaultDataDir(CLSID_SpectrumModule);
        EXPECT_EQ(doc->OnOpenDocument(file), c.code == Spectrum::CDocumentOpening::ImportDone);
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(plugin->asked.last(), file);
        // The wizard ran once for each of the two imports, or not at all when the plug-in refused
        // the file beforehand.
        EXPECT_EQ(plugin->wizards.size(), c.canImport == S_OK ? 2 : 0);
        // A text import leaves the data folder where it was.
        EXPECT_EQ(GetDefaultDataDir(CLSID_SpectrumModule), folderBefore);
        messages.clear();
    }
}

TEST_F(TextImportTest, AnImportedFileBecomesAManipulatedDataSetOfANewFileNamedByTheTime)
{
    ComPtr<FakeImporter> plugin(new FakeImporter);
    TestDoc* doc = importingDocument(ComPtr<ITEVSpectrumImport>(plugin.get()));
    const QString file = textFile(QStringLiteral("sample.csv"), "400,0.5\n");
    // The key must be missing at the start; otherwise finding it later would not prove that the
    // import made it.
    ASSERT_FALSE(settingsKeyExists());

    ASSERT_TRUE(doc->OnOpenDocument(file));

    // The plug-in's settings key is made when it is first needed.
    EXPECT_TRUE(settingsKeyExists());
    EXPECT_TRUE(plugin->settingsKeyOpen);
    // Made from the base name, the time 09:05:07 and the new extension: "sample.csv" gives
    // "sample_090507.spc" in the same folder.
    const QString target = path(QStringLiteral("sample_090507.spc"));
    EXPECT_EQ(files(doc), QStringList{target});
    EXPECT_EQ(dataSets(doc, target), QStringList{QStringLiteral("Manipulated")});
    EXPECT_EQ(doc->m_strActiveFile, target);
    EXPECT_EQ(doc->GetSaveCount(target), 1);
    // The import only fills the memory, so the new file counts as modified and due for saving.
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(target));
    // A selection reads file?storage|data set, so the part before the question mark must be the
    // target.
    const QString selected = doc->GetSelectedDataSet();
    EXPECT_TRUE(selected.startsWith(target + u'?')) << selected.toStdString();
    EXPECT_EQ(history(doc, target), QStringList{documentString(IDS_OPEN_HISTORY_ASCII, selected)});

    // Takes what follows the first question mark and cuts it at the first bar, which leaves
    // "Storage 090507", named by the same time as the file.
    const QString storage = selected.section(u'?', 1).section(u'|', 0, 0);
    EXPECT_EQ(storage, QStringLiteral("Storage 090507"));
    double *x = nullptr, *y = nullptr;
    long count = 0, mode = 0;
    ASSERT_TRUE(doc->m_memoryManager.GetDataSet(target, storage, QStringLiteral("Manipulated"), &x, &y,
                                                &count, &mode));
    // The text file has a single line, so three points can only have come from the scripted
    // plug-in. The document takes over the plug-in's data and does not parse the text itself.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(x[1], 401.0);
    EXPECT_EQ(y[2], 0.125);
    EXPECT_EQ(mode, 1);
    CSpcDataSetInfo* info = nullptr;
    ASSERT_TRUE(doc->m_memoryManager.GetDataSetInfo(target, storage, QStringLiteral("Manipulated"), &info));
    EXPECT_EQ(info->m_strComment, QStringLiteral("from the wizard"));
    EXPECT_EQ(info->m_nDataState, 1);
    CMemoryStorage* method = nullptr;
    ASSERT_TRUE(
        doc->m_memoryManager.GetMethodStorage(target, storage, QStringLiteral("Manipulated"), &method));
    // The plug-in's rows up to the marker form one paragraph titled by the marker's value.
    EXPECT_EQ(Testing::SpecFileTestHost::methodPagesOf(method),
              QStringList{QStringLiteral("ASCII import\nin.txt")});
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(TextImportTest, WithoutAnyPlugInTheUserLearnsWhyTheFileDoesNotOpen)
{
    // Made without the importer helper, so the list is the one the document filled by itself.
    TestDoc* doc = openingDocument(9, 5, 7);
    // The text import is not registered in this registry.
    EXPECT_TRUE(doc->GetOpening().GetImporters().empty());
    const QString file = textFile(QStringLiteral("lost.txt"), "400 1\n");
    EXPECT_FALSE(doc->OnOpenDocument(file));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_NO_IMPORTER});
    EXPECT_TRUE(messages.messages().first().text.contains(file));
    // The failed open must leave nothing behind, not even an empty target file in the document.
    EXPECT_FALSE(doc->HasFiles());
}

// ---- The real plug-in --------------------------------------------------------------------------

class RealTextImportTest : public TextImportTest {
protected:
    void SetUp() override
    {
        TextImportTest::SetUp();
        // RTLD_NOW resolves every symbol at once, so a missing one fails here and not in the
        // middle of an import. RTLD_LOCAL keeps the library's symbols out of the lookups of other
        // libraries.
        m_library = ::dlopen(TEXTIMPORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(m_library) << ::dlerror();
        auto* registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(m_library, "DllRegisterServer"));
        ASSERT_TRUE(registerServer);
        // The registration has to come before a test makes its document, because the document
        // builds its importer list from what is registered.
        ASSERT_EQ(registerServer(), S_OK);
    }
    void TearDown() override
    {
        TextImportTest::TearDown();
        // The server stays loaded: objects of it may live until the process ends.
    }

    // Opens the file while the wizard, once it shows, gets the keys.
    bool openWithWizard(TestDoc* doc, const QString& file, bool finish)
    {
        bool acted = false;
        // OnOpenDocument does not return while the modal wizard is open, so the keys must be
        // arranged beforehand. The zero timer fires once an event loop runs, which is the wizard's
        // own.
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!wizard) {
                ADD_FAILURE() << "no wizard";
                return;
            }
            wizard->activateWindow();
            if (!QTest::qWaitForWindowActive(wizard)) {
                ADD_FAILURE() << "the wizard did not become active";
                // Closing the wizard lets OnOpenDocument return; without this a failed activation
                // would block the whole test run.
                wizard->reject();
                return;
            }
            acted = true;
            // Looked up again for each key, since turning a page moves the focus. The wizard
            // itself gets the key when no widget has the focus.
            auto focus = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : wizard; };
            if (finish) {
                // Next to the columns page, then Finish; each mnemonic clicks a moment later.
                auto* pages = qobject_cast<QWizard*>(wizard);
                const int page = pages ? pages->currentId() : -1;
                QTest::keyClick(focus(), Qt::Key_N, Qt::AltModifier);
                // Finish applies to the next page, so its key must wait until the page number has
                // changed.
                if (pages && !QTest::qWaitFor([&] { return pages->currentId() != page; }))
                    ADD_FAILURE() << "Next did not turn the page";
                QTest::keyClick(focus(), Qt::Key_F, Qt::AltModifier);
            } else {
                QTest::keyClick(focus(), Qt::Key_Escape);
            }
            if (!QTest::qWaitFor([&] { return !wizard->isVisible(); })) {
                ADD_FAILURE() << "the wizard is still open";
                wizard->reject();
            }
        });
        const bool opened = doc->OnOpenDocument(file);
        // Fails if no wizard received keys, so this helper suits only files that the plug-in
        // accepts.
        EXPECT_TRUE(acted);
        return opened;
    }

    void* m_library = nullptr;
};

TEST_F(RealTextImportTest, TheDocumentMakesThePlugInAndItsFourResults)
{
    struct Case {
        const char* name;
        const char* fileName;
        QByteArray bytes;
        bool wizard;
        bool finish;
        bool opened;
        QList<UINT> documentMessages; // messages of the open itself (the plug-in's own have no id)
    };
    // In the second row the wizard is finished but finds no numbers, so the open fails and the 0
    // stands for the plug-in's own message. A cancelled wizard stays silent. The last file has a
    // row of the same form as scan.txt, but it is refused before any wizard appears.
    const Case cases[] = {
        {"finished: imported", "scan.txt", "400\t0.5\n401\t0.25\n402\t0.125\n", true, true, true, {}},
        {"the wizard read no points", "words.txt", "no numbers here\n", true, true, false, {0}},
        {"cancelled", "cancel.asc", "400\t0.5\n401\t0.25\n", true, false, false, {}},
        {"not a text file for the plug-in",
         "scan.dat",
         "400\t0.5\n",
         false,
         false,
         false,
         {IDS_OPEN_INVALID_VERSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDoc* doc = openingDocument(9, 5, 7);
        // Exactly one importer, made by the document from the registration; nothing was put into
        // the list by hand.
        ASSERT_EQ(doc->GetOpening().GetImporters().size(), 1u);
        const QString file = textFile(QString::fromLatin1(c.fileName), c.bytes);
        const bool opened = c.wizard ? openWithWizard(doc, file, c.finish) : doc->OnOpenDocument(file);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(messages.ids(), c.documentMessages);
        // The part before the first dot is kept: "scan.txt" gives "scan_090507.spc". The name is
        // worked out for failed opens too, to check that no such file was loaded.
        const QString target =
            path(QString::fromLatin1(c.fileName).section(u'.', 0, 0) + QStringLiteral("_090507.spc"));
        EXPECT_EQ(doc->GetOpening().IsFileLoaded(target), c.opened);
        if (c.opened) {
            const QString storage = doc->GetSelectedDataSet().section(u'?', 1).section(u'|', 0, 0);
            double *x = nullptr, *y = nullptr;
            long count = 0, mode = 0;
            ASSERT_TRUE(doc->m_memoryManager.GetDataSet(target, storage, QStringLiteral("Manipulated"), &x,
                                                        &y, &count, &mode));
            // Here the points do come from the text: one for each of the three lines, with 402
            // from the third line and 0.25 from the second.
            ASSERT_EQ(count, 3);
            EXPECT_EQ(x[2], 402.0);
            EXPECT_EQ(y[1], 0.25);
        }
        messages.clear();
    }
}

} // namespace
