// The module object as the report generator's client, over a photometric window on the real
// controls: report objects made by class id are filled from the document, from its summary and
// history, or loaded from a file; the text field, the links sheet and the refresh.
#include "PhotoFrameFixture.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/Summary/SummaryCtrl.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoDocReports.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/LinksSheet.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/ReportObjects.h"
#include "Testing/StorageHelpers.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <map>

namespace PhotoReportClientTesting {

using namespace Photometric;

using StorageContent = std::map<QString, QByteArray>;

constexpr UINT kAlreadyOpened = 22672; // "This file is already opened. Please select another file."

// Every stream of a storage and its sub-storages by its path ("Sub/Stream").
void collect(IStorage* storage, const QString& prefix, StorageContent& out)
{
    // An ASSERT that fails here leaves only this call of collect. The caller goes on with whatever
    // out holds by then, so a partial map is possible beside the recorded failure.
    ComPtr<IEnumSTATSTG> elements;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, elements.put()), S_OK);
    STATSTG stat{};
    ULONG got = 0;
    // Elements are fetched one at a time. At the end Next answers S_FALSE with got at 0, which
    // ends the loop.
    while (elements->Next(1, &stat, &got) == S_OK && got == 1) {
        // Name and type are taken out of stat before FreeStatName gives back the name's memory.
        // Nothing below reads stat again.
        const QString name = statName(stat);
        const DWORD type = stat.type;
        FreeStatName(stat);
        if (type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            // Structured storage opens a sub-storage only in exclusive share mode, so
            // STGM_SHARE_EXCLUSIVE has to stay even though the access is read-only.
            ASSERT_EQ(storage->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                           0, sub.put()),
                      S_OK);
            // The prefix grows with each level, so a stream S inside a storage A gets the key
            // "A/S" and cannot collide with a stream S at the root.
            collect(sub.get(), prefix + name + u'/', out);
        } else {
            out[prefix + name] = Testing::streamBytes(storage, name);
        }
    }
}

// What an object saves of itself.
StorageContent savedState(IUnknown* object)
{
    // Content stays empty when the object has no IPersistStorage or no storage could be made. Two
    // such empty states would compare equal, but the EXPECT below has already failed the test by
    // then.
    StorageContent content;
    ComPtr<IPersistStorage> persist;
    ComPtr<IStorage> storage = Testing::memoryStorage();
    EXPECT_EQ(object->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    if (!persist || !storage)
        return content;
    // FALSE says that this storage is not the one the object was loaded from. SaveCompleted must
    // follow each Save, as an object may not write to its storage between the two; null lets it
    // keep the storage it had.
    EXPECT_EQ(persist->Save(storage.get(), FALSE), S_OK);
    persist->SaveCompleted(nullptr);
    collect(storage.get(), QString(), content);
    return content;
}

// Packs link names into the VARIANT holding an array of strings that LinkObject and RefreshObject
// are given.
Platform::Com::Variant linkNames(const QStringList& names)
{
    Platform::Com::Variant v;
    EXPECT_EQ(Platform::Com::PutBstrVector(&v, names), S_OK);
    return v;
}

// Adds report objects to the frame fixture. SetUp opens no document, so a test calls openDocument
// itself and can also check the module's answers before that. The helpers reach the module as the
// report generator does, or replace a dialog with a runner that answers at once.
class PhotoReportClientTest : public PhotoFrameTesting::PhotoFrameFixture {
protected:
    void SetUp() override
    {
        PhotoFrameFixture::SetUp();
        // Both classes are registered here so that reportObject can create summary and history
        // objects by their class ids.
        History::CHistoryCtrl::registerClass();
        Summary::CSummaryCtrl::registerClass();
        // The same container, now with a progress meter.
        services.reset();
        // The old scope is already destroyed at this point. A plain assignment would build the new
        // scope first and destroy the old one after it, so the old one's clean-up would run on top
        // of the new services.
        services = std::make_unique<Testing::ScopedContainerServices>(TEVContainerServices{
            ComPtr<ITEVContainer>(container), {}, {}, ComPtr<ITEVProgressMeter>(meter.get())});
        folder = env().root() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // The second check ties the fixture's doc to the module's document: the tests change doc
    // directly and then expect the module to answer from it.
    void openDocument()
    {
        ASSERT_TRUE(open());
        ASSERT_EQ(module->document(), doc);
    }
    // Gives a newly created object that holds nothing from the document yet. The result is null
    // when the class cannot be created, so callers check it before they rely on its state.
    ComPtr<IUnknown> reportObject(REFCLSID clsid)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, object), S_OK);
        return object;
    }
    // LinkObject takes the address of the interface pointer. Here that is the address of the local
    // parameter, so a pointer replaced by the call would not reach the caller. The third argument
    // is received but not checked.
    HRESULT link(IUnknown* object, const QStringList& links = {QStringLiteral("Link 1")})
    {
        Platform::Com::Variant names = linkNames(links);
        Platform::Com::Variant copy;
        return module->LinkObject(&object, &names, &copy);
    }
    // The document saved under its own name in the data folder.
    QString saveAs(const QString& name)
    {
        // Success comes back through the first argument of SaveToAlternatePath, so saved starts as
        // FALSE and the message prints the document's last file problem if it stays so. The path
        // is returned in either case.
        const QString path = folder + u'/' + name;
        Files(*doc).SetAlternateSavePath(QString(), 0);
        BOOL saved = FALSE;
        Files(*doc).SaveToAlternatePath(saved, path);
        EXPECT_TRUE(saved) << doc->GetLastFileProblem().element.toStdString() << ": "
                           << doc->GetLastFileProblem().message.toStdString();
        return path;
    }
    void chooseFile(const QString& path)
    {
        // The runner outlives this helper, hence the capture of path by value. It is set through a
        // temporary made from the document and still takes effect later, so it is kept beyond that
        // temporary. An empty path stands for a cancelled dialog.
        Files(*doc).SetOpenDialogRunner([path](CPhotometricFileOpenDlg& dialog) {
            if (path.isEmpty())
                return int(QDialog::Rejected);
            // The file is selected before done() sets the result, so the caller finds both an
            // accepted dialog and its file without a window being shown.
            dialog.selectFile(path);
            dialog.done(QDialog::Accepted);
            return dialog.result();
        });
    }
    // Changes two flags in a copy of the whole table and hands the whole table back, because
    // SetRights refuses any other number of tokens. The other rights keep their values. The array
    // from GetRights belongs to the caller and is freed here. Both calls answer 1 for success, not
    // S_OK.
    void setRights(bool saveFile, bool overwrite)
    {
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        tokens[RIGHT_SAVE_FILE].bEnabled = saveFile;
        tokens[RIGHT_OVERWRITE_DATA].bEnabled = overwrite;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
    }

    // Shared by all links of one test, so calls must be cleared before a single link's sequence is
    // compared.
    ComPtr<Testing::FakeProgressMeter> meter = Testing::FakeProgressMeter::create();
    // Set in SetUp without a trailing slash; users of it add the slash themselves.
    QString folder;
};

// Compares saved states instead of single properties: a linked object must save exactly the same
// streams, byte for byte, as the document's control it was copied from.
TEST_F(PhotoReportClientTest, ATableOrCurveObjectBecomesACopyOfTheDocumentsControlOfItsClass)
{
    openDocument();
    struct Case {
        const char* name;
        int type;
        const char* link;
        // Called inside the loop, after ApplyDecimalPoints has run, so the expected state already
        // has the five decimals.
        std::function<Spectrum::CControlWrapper*()> source;
    };
    // The class alone does not settle the source for a graph: "Link 1" takes the standard curve
    // and "Link 2" the sample graph. The three tables are each found by their class.
    const Case cases[] = {
        {"standard table", StandardTableObject, "Link 1", [&] { return doc->GetStandardGrid(); }},
        {"sample table", SampleTableObject, "Link 1", [&] { return doc->GetSampleGrid(); }},
        {"SEP table", SepTableObject, "Link 1", [&] { return doc->GetSepGrid(); }},
        {"curve by the first link", GraphObject, "Link 1", [&] { return doc->GetCurve(); }},
        {"curve by another link", GraphObject, "Link 2", [&] { return doc->GetSampleGraph(); }},
    };
    // The tables show other decimals than new ones, and the two graphs differ, so that each copy shows.
    for (int kind : {CPhotoDoc::StandardTable, CPhotoDoc::SampleTable, CPhotoDoc::SepTable})
        doc->ApplyDecimalPoints(kind, 5);
    // If the two graphs saved the same state, the two curve cases could pass with their sources
    // swapped.
    ASSERT_NE(savedState(doc->GetCurve()->GetControlUnknown()),
              savedState(doc->GetSampleGraph()->GetControlUnknown()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> object = reportObject(CReportObjectList::GetObjectClassId(c.type));
        ASSERT_TRUE(object);
        const StorageContent expected = savedState(c.source()->GetControlUnknown());
        // A new object must differ from the source first. Otherwise the equality after the link
        // would hold even if nothing had been copied.
        ASSERT_NE(savedState(object.get()), expected);
        meter->calls.clear();
        EXPECT_EQ(link(object.get(), {QString::fromLatin1(c.link)}), S_OK);
        EXPECT_EQ(savedState(object.get()), expected);
        // The whole sequence is compared in order, so an additional step or a missing End fails as
        // well. The steps are the same for tables and graphs.
        EXPECT_EQ(meter->calls,
                  (std::vector<QString>{QStringLiteral("Begin 0 2 Now processing, please wait..."),
                                        QStringLiteral("SetStep 1"), QStringLiteral("StepIt"),
                                        QStringLiteral("StepIt"), QStringLiteral("StepIt"),
                                        QStringLiteral("End")}));
        EXPECT_FALSE(meter->active);
        // The document is untitled: no file is linked.
        EXPECT_EQ(module->LinkedFileName(), QString());
    }
}

TEST_F(PhotoReportClientTest, MethodTextAndSummaryNeedANamedDocumentAndOtherClassesAreNotFilled)
{
    openDocument();
    struct Case {
        const char* name;
        CLSID clsid;
        QString alternatePath; // empty: the document stays "Untitled"
        HRESULT answer;
    };
    // Only the path is set and no file is written there. Having a path is enough for the document
    // to count as named.
    const QString named = folder + QStringLiteral("/named.pho");
    const Case cases[] = {
        {"untitled method text", CReportObjectList::GetObjectClassId(MethodTextObject), {}, S_FALSE},
        {"untitled summary", CReportObjectList::GetObjectClassId(SummaryObject), {}, S_FALSE},
        {"named method text", CReportObjectList::GetObjectClassId(MethodTextObject), named, S_OK},
        // After a link that worked, one that did not forgets the linked file.
        {"unknown class", SpectrumGraph::CLSID_SpectrumGraph, named, S_FALSE},
        {"named summary", CReportObjectList::GetObjectClassId(SummaryObject), named, S_OK},
    };
    // Gives the method text something that a new object does not have. Without it the copied state
    // could equal the state before the link, and the EXPECT_NE below would fail.
    ASSERT_TRUE(Spectrum::AddMethodParagraph(doc->GetMethodControl()->GetControlUnknown(),
                                             QStringLiteral("Wavelengths"),
                                             {{QStringLiteral("WL1"), QStringLiteral("540.0 nm")}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetAlternateSavePath(c.alternatePath);
        ComPtr<IUnknown> object = reportObject(c.clsid);
        ASSERT_TRUE(object);
        const StorageContent before = savedState(object.get());
        EXPECT_EQ(link(object.get()), c.answer);
        // S_FALSE passes SUCCEEDED(), so a caller has to compare the exact value to learn that the
        // object was left unfilled.
        if (c.answer == S_FALSE) {
            EXPECT_EQ(savedState(object.get()), before);
            EXPECT_EQ(module->LinkedFileName(), QString());
        } else {
            EXPECT_NE(savedState(object.get()), before);
            EXPECT_EQ(module->LinkedFileName(), named);
        }
    }
    // Without a document nothing is filled.
    closeDocument();
    // Uses the sample table, which an open document fills even while untitled, so S_FALSE here
    // comes from the missing document and not from a missing name.
    ComPtr<IUnknown> object = reportObject(CReportObjectList::GetObjectClassId(SampleTableObject));
    EXPECT_EQ(link(object.get()), S_FALSE);
}

TEST_F(PhotoReportClientTest, TheSummaryHasItsThreeParagraphsWithAModelRowPerInstrumentItem)
{
    openDocument();
    doc->SetAlternateSavePath(folder + QStringLiteral("/assay.pho"));
    // A reference into the document: what each pass writes below is what the next link reads.
    CFilePropData& record = *doc->GetFileProperties();
    record.Title = QStringLiteral("Nitrate assay");
    record.Analyst = QStringLiteral("Ada");
    record.Comments = QStringLiteral("second run");
    record.InstrumentName = QStringLiteral("RX-230");
    record.InstrumentType = QStringLiteral("UV");
    struct Case {
        const char* name;
        QStringList items, values;
        QStringList models; // the model rows' values
    };
    // With no items one model row remains, with an empty value, giving 2 + 1 = 3 lines. With two
    // items there are 2 + 2 = 4. The model texts in the second case only hold the places, as the
    // record has not been given its items yet.
    const Case cases[] = {
        {"no items", {}, {}, {QString()}},
        {"two items",
         {QStringLiteral("Main"), QStringLiteral("Cell changer")},
         {QStringLiteral("A1"), QStringLiteral("C7")},
         {record.GetInstrumentInfoItem(0), record.GetInstrumentInfoItem(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is a field of its own beside the two lists, so all three are set together for
        // each case.
        record.InstrumentInfoCount = int(c.items.size());
        record.SetInstrumentInfoNames(c.items);
        record.SetInstrumentInfoValues(c.values);
        QStringList models = c.models;
        // The expected rows are read once the record holds this case's items. With no items the
        // loop does nothing and the single empty row stays.
        for (int i = 0; i < c.items.size(); ++i)
            models[i] = record.GetInstrumentInfoItem(i);
        ComPtr<IUnknown> object = reportObject(Summary::CLSID_SummaryCtrl);
        ASSERT_EQ(link(object.get()), S_OK);
        // FromUnknown leads from the COM object to its implementation. The cast is right because
        // the object was created from the summary's own class id, and object keeps it alive while
        // summary is used.
        auto* summary =
            static_cast<Summary::CSummaryCtrl*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
        const auto& pages = summary->pages();
        // An ASSERT, because the lines below index the pages without a check.
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0]->title, QStringLiteral("Software Information"));
        EXPECT_EQ(pages[1]->title, QStringLiteral("Data Information"));
        EXPECT_EQ(pages[2]->title, QStringLiteral("Instrument Information"));
        EXPECT_EQ(pages[0]->values[2], record.GetModeText());
        // The order matters here: path, title, analyst, date and time, comments.
        EXPECT_EQ(pages[1]->values, (QStringList{folder + QStringLiteral("/assay.pho"),
                                                 QStringLiteral("Nitrate assay"), QStringLiteral("Ada"),
                                                 record.GetDateTimeText(), QStringLiteral("second run")}));
        const MethodView::CPPGObj& instrument = *pages[2];
        ASSERT_EQ(instrument.lineCount(), 2 + int(models.size()));
        EXPECT_EQ(instrument.values, QStringList({QStringLiteral("RX-230"), QStringLiteral("UV")}) + models);
        EXPECT_TRUE(instrument.labels[2].startsWith(QStringLiteral("Model (S/N)")));
    }
    // The record still holds the second case's items. Were its texts empty, the comparison of
    // model rows above would have shown nothing.
    ASSERT_FALSE(record.GetInstrumentInfoItem(0).isEmpty());
}

TEST_F(PhotoReportClientTest, TheFirstLinkShowsTheFileHistoryAnotherTheMethodHistory)
{
    openDocument();
    // In the DATE form the fraction is the time of day, so .5 is noon. A history that dropped the
    // time would fail the comparison further down.
    const TevUtil::CIntlDateTime when(46000.5);
    // Cleared so that the list holds exactly the entry added below, whatever opening the document
    // may have put there.
    doc->GetFileProperties()->History.clear();
    doc->GetFileProperties()->AddHistoryEntry(QStringLiteral("File saved"), when);
    // The method keeps a History separate from the one in the file properties. "Link 2" reads this
    // one.
    CMethodsData& method = doc->GetMethodSheet()->Method();
    method.History.clear();
    method.AddHistory(QStringLiteral("Wavelength added"), QStringLiteral("ada"),
                      QStringLiteral("03/04/25  10:11:12"));
    method.AddHistory(QStringLiteral("Order changed"), QStringLiteral("bob"),
                      QStringLiteral("03/05/25  08:00:00"));
    struct Case {
        const char* link;
        QStringList descriptions;
    };
    const Case cases[] = {
        {"Link 1", {QStringLiteral("File saved")}},
        {"Link 2", {QStringLiteral("Wavelength added"), QStringLiteral("Order changed")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ComPtr<IUnknown> object = reportObject(History::CLSID_HistoryCtrl);
        ASSERT_EQ(link(object.get(), {QString::fromLatin1(c.link)}), S_OK);
        auto* history =
            static_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
        QStringList descriptions;
        // Collected in the control's order, so the comparison also checks that the method's
        // entries arrive in the order they were added.
        for (const Spectrum::CHistoryEvent& e : history->GetHistoryEvents())
            descriptions << e.m_strDescription;
        EXPECT_EQ(descriptions, c.descriptions);
    }
    ComPtr<IUnknown> object = reportObject(History::CLSID_HistoryCtrl);
    ASSERT_EQ(link(object.get(), {QStringLiteral("Link 1")}), S_OK);
    auto* history = static_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
    // value(0) gives a default event for an empty list, so a failed fill shows as a wrong time and
    // not as an access out of range.
    const Spectrum::CHistoryEvent event = history->GetHistoryEvents().value(0);
    EXPECT_EQ(DATE(event.m_time), DATE(when));
    EXPECT_EQ(history->GetHistoryEvents().value(0).m_strUser, doc->GetFileProperties()->History[0].GetUser());

    // An empty history hands nothing: the object keeps what it shows.
    method.History.clear();
    // The answer is still S_OK, so a caller cannot tell from it that no events were handed over.
    // The one event left is "File saved" from the link before.
    ASSERT_EQ(link(object.get(), {QStringLiteral("Link 2")}), S_OK);
    EXPECT_EQ(history->GetHistoryEvents().size(), 1);
}

TEST_F(PhotoReportClientTest, TheActiveDataFileFieldNamesTheDocumentsFile)
{
    // The marker shows whether the call writes its result. Without a document the text is replaced
    // by an empty one, not left alone.
    QString text = QStringLiteral("kept");
    EXPECT_EQ(module->GetFieldText(0, "Active Data File", &text), S_OK);
    EXPECT_EQ(text, QString());
    openDocument();
    struct Case {
        const char* field;
        QString alternatePath;
        QString text;
    };
    const QString named = folder + QStringLiteral("/field.pho");
    // The field name is matched exactly, including case. An unknown name is no error: the answer
    // is S_OK with an empty text.
    const Case cases[] = {
        {"Active Data File", {}, QStringLiteral("Untitled")},
        {"Active Data File", named, named},
        {"Active Time Course File", named, {}},
        {"active data file", named, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        doc->SetAlternateSavePath(c.alternatePath);
        text = QStringLiteral("kept");
        EXPECT_EQ(module->GetFieldText(0, c.field, &text), S_OK);
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(module->GetFieldText(0, "Active Data File", nullptr), E_POINTER);
}

TEST_F(PhotoReportClientTest, LinksAreDescribedAsLinkOneAndShownOnTheViewLinksSheet)
{
    // The report generator reaches the client through the module object the container holds.
    ComPtr<ITEVReportMakerClient> client;
    ASSERT_EQ(module->unknown()->QueryInterface(ITEVReportMakerClient::iid, client.putVoid()), S_OK);
    // The cast gives the address of that interface within the module object, so equal pointers
    // show that QueryInterface answered with this module and not with a helper object.
    EXPECT_EQ(client.get(), static_cast<ITEVReportMakerClient*>(module.get()));
    openDocument();
    const CLSID curve = CReportObjectList::GetObjectClassId(GraphObject);
    Platform::Com::Variant links;
    EXPECT_EQ(module->GetLinkDescription(&curve, &links), S_OK);
    EXPECT_EQ(links.vt, VT_ARRAY | VT_BSTR);
    // Only "Link 1" is described for a curve, although LinkObject also accepts "Link 2" and then
    // takes the sample graph.
    EXPECT_EQ(Platform::Com::ReadBstrVector(&links), QStringList{QStringLiteral("Link 1")});

    QStringList shown;
    // The runner stands in for the modal sheet and closes it itself. It captures shown by
    // reference, so shown has to outlive the ResolveLinks calls below.
    module->SetResolveLinksRunner([&](Photometric::ResolveLinks& sheet) {
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("View Links"));
        const QTreeWidget* list = sheet.Page().list();
        // Reads the second column of the only row. A missing list or another number of rows gives
        // "?", which fails the comparison later instead of crashing here.
        shown << (list && list->topLevelItemCount() == 1 ? list->topLevelItem(0)->text(1)
                                                         : QStringLiteral("?"));
        sheet.close();
    });
    CLSID table = CReportObjectList::GetObjectClassId(SampleTableObject);
    EXPECT_EQ(module->ResolveLinks(&table), S_OK);
    const QString path = saveAs(QStringLiteral("links.pho"));
    EXPECT_EQ(module->ResolveLinks(&table), S_OK);
    EXPECT_EQ(shown, (QStringList{QString(), path}));
    // No LinkObject was called in this test; after ResolveLinks on the saved document
    // LinkedFileName already answers with its path.
    EXPECT_EQ(module->LinkedFileName(), path);

    // A pointer to a null object is accepted by InitObject and ReleaseObject, whereas
    // RefreshObject answers E_FAIL for one.
    IUnknown* none = nullptr;
    EXPECT_EQ(module->InitObject(&none), S_OK);
    EXPECT_EQ(module->ReleaseObject(&none), S_OK);
    EXPECT_EQ(module->Reserved2(nullptr, nullptr, nullptr), E_NOTIMPL);
}

TEST_F(PhotoReportClientTest, AnObjectIsLoadedFromAnotherFileAndNeverFromTheDocumentsOwn)
{
    openDocument();
    const QString own = saveAs(QStringLiteral("run.pho"));
    // Another file, whose name differs from the document's only in case.
    const QString other = folder + QStringLiteral("/RUN.pho");
    // QFile::copy does not overwrite, so on a file system that ignores case this would fail, since
    // RUN.pho would already exist. The test needs one that tells the two names apart.
    ASSERT_TRUE(QFile::copy(own, other));
    // The other file is a copy of what the document just saved, so an object loaded from it must
    // match the open document's own controls.
    const StorageContent sampleGraph = savedState(doc->GetSampleGraph()->GetControlUnknown());
    const StorageContent sampleTable = savedState(doc->GetSampleGrid()->GetControlUnknown());

    struct Case {
        const char* name;
        int type;
        QString path;    // empty: the file dialog is cancelled
        int graphChoice; // -1: the graph selection is cancelled
        HRESULT answer;
        UINT message;
        const StorageContent* loaded; // null: the object stays as it was
    };
    const Case cases[] = {
        {"curve, sample graph chosen", GraphObject, other, 1, S_OK, 0, &sampleGraph},
        {"curve, graph choice cancelled", GraphObject, other, -1, E_FAIL, 0, nullptr},
        {"sample table", SampleTableObject, other, 0, S_OK, 0, &sampleTable},
        {"file dialog cancelled", SampleTableObject, {}, 0, E_FAIL, 0, nullptr},
        {"the document's own file", SampleTableObject, own, 0, E_FAIL, kAlreadyOpened, nullptr},
        {"the own file by another path", SampleTableObject, folder + QStringLiteral("/../data/run.pho"), 0,
         E_FAIL, kAlreadyOpened, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseFile(c.path);
        int asked = 0;
        // The temporary CPhotoDocReports is gone after this statement, yet LoadLinkFromFile
        // reaches the runner: the choice is kept beyond the temporary. Each pass replaces it, so
        // it refers to that pass's c and asked.
        CPhotoDocReports(*doc).SetGraphChoiceRunner([&](CSelectGraphDialog& dialog) {
            ++asked;
            if (c.graphChoice < 0)
                return int(IDCANCEL);
            dialog.SetSelection(c.graphChoice);
            return int(IDOK);
        });
        ComPtr<IUnknown> object = reportObject(CReportObjectList::GetObjectClassId(c.type));
        const StorageContent before = savedState(object.get());
        IUnknown* ref = object.get();
        messages.clear();
        EXPECT_EQ(module->LoadLinkFromFile(&ref), c.answer);
        EXPECT_EQ(savedState(object.get()), c.loaded ? *c.loaded : before);
        // Only the document's own file brings a message. Cancelling either dialog fails with
        // E_FAIL and shows nothing.
        EXPECT_EQ(messages.ids(), c.message ? QList<UINT>{c.message} : QList<UINT>{});
        // The graph question comes once, after a file was chosen, and only for a graph. A
        // cancelled file dialog ends the load before it.
        EXPECT_EQ(asked, c.type == GraphObject && !c.path.isEmpty() ? 1 : 0);
    }
}

TEST_F(PhotoReportClientTest, ARefreshSavesTheModifiedDocumentInPlaceOnlyWithBothRights)
{
    // Without security every right is held, and the two cases that lack one could not be refused.
    // It is switched on before the document opens.
    container->securityEnable = 1;
    openDocument();
    const QString path = saveAs(QStringLiteral("refresh.pho"));
    ComPtr<IUnknown> object = reportObject(CReportObjectList::GetObjectClassId(SampleTableObject));
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkNames({QStringLiteral("Link 1")});
    struct Case {
        bool saveFile, overwrite;
        HRESULT answer;
    };
    // The order matters: the refused cases leave the document modified, and the last one saves it,
    // which gives the clean document that the steps after the loop need.
    const Case cases[] = {
        {true, false, E_FAIL},
        {false, true, E_FAIL},
        {true, true, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveFile << c.overwrite);
        setRights(c.saveFile, c.overwrite);
        doc->SetModifiedFlag(true);
        const QByteArray before = Testing::fileBytes(path);
        EXPECT_EQ(module->RefreshObject(&ref, &links), c.answer);
        // For a refused refresh both comparisons are true: the bytes are the same and the document
        // is still modified. For a save both are false.
        EXPECT_EQ(Testing::fileBytes(path) == before, c.answer != S_OK);
        EXPECT_EQ(doc->IsModified(), c.answer != S_OK);
    }
    // Nothing to save: nothing is written, and that is a success.
    const QByteArray before = Testing::fileBytes(path);
    EXPECT_EQ(module->RefreshObject(&ref, &links), S_OK);
    EXPECT_EQ(Testing::fileBytes(path), before);
    IUnknown* none = nullptr;
    EXPECT_EQ(module->RefreshObject(&none, &links), E_FAIL);
}

} // namespace PhotoReportClientTesting
