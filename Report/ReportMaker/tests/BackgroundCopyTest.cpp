// A report file read for printing in the background: what the light reader refuses and reads, the
// background copy with its linked objects made again and relinked, the refresh of linked objects,
// no copy left behind when it cannot be made, and the module's hand-over of the copy to the
// background printer with its refusals and its output line.
#include "DocumentFixture.h"
#include "Testing/OleListing.h"
#include "Testing/QtWarnings.h"

#include "Report/ReportMaker/ReportFile.h"

#include "Common/TevUtil/ObjectStorage.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Storage/StorageError.h"
#include "Platform/Storage/SummaryInfo.h"

#include <QtEndian>

#include <algorithm>

namespace ReportTesting {
namespace {

// Each test builds a report through the fixture's document, saves it, reads the file back with
// CReportFile and compares the copy or the answers with that file. The container reaches the
// client through LabellingClient, which forwards to a journaling fake: the journal shows which
// calls were made, and the label saved in a storage shows whether a link reached the copy. The
// printing tests go through the module's PrintReport to a fake printer registered as a COM class,
// which records what it was handed. SetUp points TMPDIR at a directory of the test's own, so
// copies left behind can be listed there.
constexpr GUID kCopyClient = makeGuid("{3D51A0C4-7E21-4B9A-8C55-2F0E6A9B1D01}");
// SetUp adds a module for kCopyClient alone, so an object linked to this id finds no client in the
// container.
constexpr GUID kNotLoadedClient = makeGuid("{3D51A0C4-7E21-4B9A-8C55-2F0E6A9B1D02}");

// The recording client, whose link also labels a test control "Linked" (a state the control saves).
class LabellingClient : public Platform::Com::ComObject<ITEVReportMakerClient> {
public:
    // The fake is shared with the fixture: a test sets answers and reads the journal there, while
    // the container calls this wrapper.
    explicit LabellingClient(ComPtr<Testing::FakeReportClient> f) : fake(std::move(f)) {}
    HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) override
    {
        // The fake journals the call and chooses the answer first; the label follows only on S_OK.
        // S_FALSE also counts as success in COM, so testing with SUCCEEDED here would label
        // objects that were not linked.
        const HRESULT hr = fake->LinkObject(object, links, copy);
        // The dynamic_cast gives null for a control of another class, such as a report field,
        // which then keeps its state.
        if (hr == S_OK && object)
            if (auto* c = dynamic_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(*object)))
                c->setLabel(QStringLiteral("Linked"));
        return hr;
    }
    HRESULT LoadLinkFromFile(IUnknown** report) override { return fake->LoadLinkFromFile(report); }
    HRESULT GetFieldText(LONG field, const char* name, QString* text) override
    {
        return fake->GetFieldText(field, name, text);
    }
    HRESULT ResolveLinks(void* links) override { return fake->ResolveLinks(links); }
    HRESULT InitObject(IUnknown** object) override { return fake->InitObject(object); }
    HRESULT ReleaseObject(IUnknown** object) override { return fake->ReleaseObject(object); }
    HRESULT RefreshObject(IUnknown** object, VARIANT* links) override
    {
        return fake->RefreshObject(object, links);
    }
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* links) override
    {
        return fake->GetLinkDescription(control, links);
    }
    ComPtr<Testing::FakeReportClient> fake;
};

constexpr CLSID kFakeBackgroundPrint = makeGuid("{3D51A0C4-7E21-4B9A-8C55-2F0E6A9B1D03}");

// The background printer: it records the copies handed to it (and whether the report was printing
// meanwhile) and answers as told.
class FakeBackgroundPrinter : public Platform::Com::ComObject<IDispatch> {
public:
    // A refusal is not an error here: the call returns S_OK either way, and the printer's yes or
    // no travels in result as a VT_BOOL. A failure code comes back only for a call that is not
    // method 1 with exactly one string.
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        if (member != 1 || !(flags & DISPATCH_METHOD) || !params || params->cArgs != 1 ||
            params->rgvarg[0].vt != VT_BSTR)
            return DISP_E_MEMBERNOTFOUND;
        const QString path = QStringFromBSTR(params->rgvarg[0].bstrVal);
        copies << path;
        // Looked up during the call, since the caller may delete the copy as soon as the printer
        // has answered, and a later look could not tell whether it had been there.
        copiesThere << QFileInfo::exists(path);
        printingMeanwhile << (observed && observed->IsPrinting());
        if (result) {
            // The caller's variant is cleared before its type is overwritten, or a string or
            // object it held would leak. It must therefore arrive initialised.
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = accept ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    bool accept = true;
    // Not owned. The test that sets it keeps the document alive during the call; while it is null,
    // printingMeanwhile records false.
    CRGDoc* observed = nullptr;
    QStringList copies;
    QList<bool> copiesThere, printingMeanwhile;
};

class BackgroundCopyTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The container gets the wrapper, not the fake itself; with the bare fake no object would
        // ever be labelled "Linked".
        container->addModule(kCopyClient, ComPtr<IUnknown>(labelling->unknown()));
        temp = QDir(env().root()).filePath(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        // Read before the next line replaces it, so that TearDown can hand the value back to the
        // tests that follow in this process.
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.toLocal8Bit());
        doc = makeDoc();
    }
    void TearDown() override
    {
        // The class factory holds a lambda that captures this fixture, so the registration has to
        // end before the fixture does. A zero cookie means the test never called registerPrinter.
        if (printerCookie)
            CoRevokeClassObject(printerCookie);
        qputenv("TMPDIR", oldTemp);
        DocumentTest::TearDown();
    }
    // The pattern is the start of the name that SaveBackgroundCopy gives its files; a change of
    // that prefix would make the checks for leftovers pass without looking at anything.
    QStringList copiesLeft() const { return QDir(temp).entryList({QStringLiteral("RPT*")}, QDir::Files); }
    // The fake background printer under the printer's name, for the rest of the test.
    void registerPrinter()
    {
        // A failed ASSERT in this helper leaves the helper alone, and the calling test runs on
        // without a printer.
        const ComPtr<IClassFactory> factory = Platform::Com::makeClassFactory([this] {
            // Every creation hands out the same object, so each needs a reference of its own;
            // otherwise the receiver's release would use up the one that the fixture's pointer
            // holds.
            printer->AddRef(); // the factory's object is the test's one printer
            return printer.get();
        });
        ASSERT_EQ(CoRegisterClassObject(kFakeBackgroundPrint, factory.get(), &printerCookie), S_OK);
        // This key leads from the printer's name to the fake's class id, and from there a creation
        // ends at the factory registered above.
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::classesRoot().create(
                      QStringLiteral("Tessarin.BackgroundPrint\\CLSID"), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setString(QString(), StringFromGUID(kFakeBackgroundPrint)), ERROR_SUCCESS);
    }
    // A linked test control of the client on page 1.
    CRGCntrItem* linked(const GUID& client, const QString& label, CItemRect rect = {3000, 100, 4440, 1540})
    {
        CRGCntrItem* item = place(*doc, Testing::CLSID_TestControl, 1, rect);
        // The unchecked cast holds because the item was just created with the test control's class
        // id.
        static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()))
            ->setLabel(label);
        Platform::Com::Variant data, link = Platform::Com::Variant::fromLong(3);
        // This text shows up in the fake's journal, where a link of the object reads "LinkObject
        // Sample 1".
        Platform::Com::PutBstrVector(&data, {QStringLiteral("Sample 1")});
        // SetLink takes its variant through a non-const pointer, so it gets a copy, and
        // SetLinkValues below receives the value as it was built.
        Platform::Com::Variant linkCopy(link);
        item->SetLink(1, CLSID_DefaultLinkPane, client, &linkCopy);
        item->SetLinkValues(data, link);
        return item;
    }
    // Uses EXPECT because ASSERT needs a function returning void. A failed save is reported, and
    // the test goes on with the file name.
    QString saved(const QString& name)
    {
        const QString file = path(name);
        EXPECT_TRUE(doc->OnSaveDocument(file));
        return file;
    }
    // The element lines of an independent reader, without the summary stream.
    static QStringList listing(const QString& file)
    {
        QStringList out = Testing::oleListing(file);
        // The summary stream would get in the way of comparing a copy with its source; the copy's
        // title is checked separately.
        out.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("\x05SummaryInformation")); });
        return out;
    }
    // The lines of the elements outside the named storages.
    static QStringList without(QStringList lines, const QStringList& storages)
    {
        // The character after the name matters: "Embedding 1" drops the lines starting "Embedding
        // 1/" and "Embedding 1 ", but keeps those of "Embedding 10".
        lines.removeIf([&](const QString& l) {
            return std::any_of(storages.begin(), storages.end(), [&](const QString& s) {
                return l.startsWith(s + QLatin1Char('/')) || l.startsWith(s + QLatin1Char(' '));
            });
        });
        return lines;
    }
    // The label of the test control saved in the copy's storage name.
    static QString labelIn(const QString& file, const QString& name)
    {
        ComPtr<IStorage> root, storage;
        EXPECT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
        // Failures come back as text in parentheses, so a comparison with the expected label fails
        // and prints what was absent. A storage inside a compound file can only be opened with
        // exclusive sharing, even for reading.
        if (!root || FAILED(root->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                              nullptr, 0, storage.put())))
            return QStringLiteral("(no storage %1)").arg(name);
        ComPtr<IUnknown> object;
        // The control is created anew from the storage, so the label returned is the one that was
        // saved, not the state of the document's live object. The cast below limits this helper to
        // storages of test controls.
        if (FAILED(TevUtil::COleControlSiteEx::CreateControlEx(storage.get(), object)) || !object)
            return QStringLiteral("(no object)");
        return static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(object.get()))->label();
    }

    // Must stay declared before labelling, whose initialiser takes this pointer; members are
    // initialised in the order of their declaration.
    ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    ComPtr<LabellingClient> labelling{new LabellingClient(client)};
    ComPtr<FakeBackgroundPrinter> printer{new FakeBackgroundPrinter};
    DWORD printerCookie = 0;
    QString temp;
    QByteArray oldTemp;
};

// Each damaged file stops the reader at a different point, and the table pairs the error with the
// state in which it stopped. The sound report is then compared with values that the fixture's
// readHead takes from the same stream.
TEST_F(BackgroundCopyTest, TheReaderRefusesWhatIsNoReportAndReadsTheRest)
{
    fillFourObjects(*doc);
    const QString report = saved(QStringLiteral("four.rpt"));
    auto compound = [&](const QString& name, const QByteArray& contents) {
        const QString file = path(name);
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(file, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
                  S_OK);
        // A null array means that no stream is created at all, which differs from a stream without
        // bytes.
        if (!contents.isNull()) {
            EXPECT_EQ(WriteWholeStream(root.get(), QStringLiteral("Contents"), contents), S_OK);
        }
        return file;
    };
    QByteArray other(4, '\0'), huge = streamOf(report, QStringLiteral("Contents"));
    qToLittleEndian<quint32>(0x12345678, other.data());
    // The head has to be parsed while the stream is whole, because it gives the offset at which
    // the object records begin.
    const ContentsHead head = readHead(huge);
    huge.truncate(head.itemsAt);
    // The object count is the four bytes just before the records. With the records cut off, the
    // stream claims 16,777,215 objects and holds none, so a reader that reserved room by the count
    // would ask for far too much memory.
    qToLittleEndian<quint32>(0x00FFFFFF, huge.data() + head.itemsAt - 4);
    QFile plain(path(QStringLiteral("plain.rpt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a compound file at all, only text");
    plain.close();
    struct Case {
        const char* what;
        QString file;
        HRESULT result; // S_FALSE: any failure of the storage
        int state;
    };
    const Case cases[] = {
        {"not a compound file", plain.fileName(), S_FALSE, CReportFile::Opening},
        {"no Contents", compound(QStringLiteral("empty.rpt"), QByteArray()), STG_E_FILENOTFOUND,
         CReportFile::Opening},
        {"another signature", compound(QStringLiteral("other.rpt"), other), E_UNEXPECTED,
         CReportFile::NotReport},
        {"an object count beyond the stream", compound(QStringLiteral("huge.rpt"), huge), E_FAIL,
         CReportFile::ReadingContents},
        {"a report", report, S_OK, CReportFile::Done},
    };
    for (const Case& c : cases) {
        CReportFile file;
        const HRESULT hr = file.Open(c.file);
        // S_FALSE serves as a marker in the table, not as an expected result: the exact error for
        // a file that is no compound file is left open, while the other rows are compared exactly.
        if (c.result == S_FALSE) {
            EXPECT_TRUE(FAILED(hr)) << c.what;
        } else {
            EXPECT_EQ(hr, c.result) << c.what;
        }
        EXPECT_EQ(file.state(), c.state) << c.what;
        if (FAILED(hr)) {
            EXPECT_TRUE(file.objects().empty()) << c.what;
        }
    }
    CReportFile file;
    ASSERT_EQ(file.Open(report), S_OK);
    EXPECT_EQ(file.objectCount(), 4u);
    ASSERT_EQ(file.objects().size(), 4u);
    const ContentsHead stored = readHead(streamOf(report, QStringLiteral("Contents")));
    // This and the next check cover values far apart in the header, so a field skipped or read
    // twice between them would show.
    EXPECT_EQ(file.header().values[0], stored.pageCount);
    EXPECT_EQ(file.header().values[14], DWORD(stored.settings[12])) << "the last header value";
    EXPECT_EQ(file.header().author, stored.author);
    EXPECT_EQ(file.header().created, stored.created);
    EXPECT_EQ(file.classId(), CLSID_RGModule);
    EXPECT_EQ(file.fileFormatVersion(), kReportFileFormatVersion);
    int relinked = 0;
    for (const CReportObject& o : file.objects()) {
        EXPECT_TRUE(o.m_storageName.startsWith(QStringLiteral("Embedding "))) << qPrintable(o.m_storageName);
        relinked += o.NeedsRelink();
    }
    EXPECT_EQ(relinked, 1) << "the object with a data value (the field has no field flag)";
}

// The first half copies a report without links and expects the same elements. The second mixes a
// reachable client, an absent one and a field of the report itself, and expects just the first to
// be linked.
TEST_F(BackgroundCopyTest, ACopyRelinksTheClientsObjectsAndKeepsEverythingElseAsItWas)
{
    place(*doc, Picture::CLSID_PictureCtrl, 1, {100, 100, 1000, 1000});
    const QString plain = saved(QStringLiteral("plain.rpt"));
    {
        CReportFile file;
        ASSERT_EQ(file.Open(plain), S_OK);
        QString copy;
        ASSERT_EQ(file.SaveBackgroundCopy(copy), S_OK);
        EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("RPT"))) << qPrintable(copy);
        EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(temp).absoluteFilePath());
        EXPECT_EQ(listing(copy), listing(plain)) << "a plain copy";
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(copy, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
        SummaryInformation summary;
        ASSERT_EQ(ReadSummaryInformation(root.get(), summary), S_OK);
        // The title is the report's base name without its suffix, not the RPT name of the
        // temporary file.
        EXPECT_EQ(summary.text(PIDSI_TITLE), QStringLiteral("plain")) << "the printer names its output so";
        // The storage is closed before its file is removed. The removal matters too, as the last
        // check of this test expects no RPT file in the temporary directory.
        root.reset();
        QFile::remove(copy);
    }
    // A client's object, an object of a client that is not loaded, a field of the report's own group.
    CRGCntrItem* ours = linked(kCopyClient, QStringLiteral("Stored"));
    CRGCntrItem* absent = linked(kNotLoadedClient, QStringLiteral("As stored"), {5000, 100, 6440, 1540});
    CRGCntrItem* field = place(*doc, ReportField::CLSID_ReportFieldCtrl, 0, {100, 500, 2000, 800});
    const QString group = QStringLiteral("Report"), name = QStringLiteral("Page number");
    // Two calls share the name SetField: this one tells the control which client, group and field
    // it shows, and the later one sets the flag on the report item. Here the client is the report
    // module itself.
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(field->GetObject()))
        ->SetField(&CLSID_RGModule, &group, &name);
    field->SetField(TRUE);
    const QString report = saved(QStringLiteral("linked.rpt"));
    // Building the report may have called the client as well; from here on the journal holds only
    // what reading and copying cause.
    client->journal.clear();
    CReportFile file;
    ASSERT_EQ(file.Open(report), S_OK);
    const QString copy = path(QStringLiteral("copy.rpt"));
    ASSERT_EQ(file.WriteBackgroundCopy(copy), S_OK);
    EXPECT_EQ(client->journal, QStringList{QStringLiteral("LinkObject Sample 1")})
        << "one client object linked; the field and the absent client's object reach no client";
    auto storageOf = [](CRGCntrItem* item) {
        return QStringLiteral("Embedding %1").arg(item->GetItemNumber());
    };
    EXPECT_EQ(labelIn(copy, storageOf(ours)), QStringLiteral("Linked")) << "the client's stamp";
    EXPECT_EQ(labelIn(report, storageOf(ours)), QStringLiteral("Stored")) << "the file stays as it was";
    EXPECT_EQ(labelIn(copy, storageOf(absent)), QStringLiteral("As stored"));
    // The linked objects' storages are left out of the comparison and judged by their labels or
    // the journal instead. The rest of the copy has to match the file line by line.
    const QStringList remade{storageOf(ours), storageOf(absent), storageOf(field)};
    EXPECT_EQ(without(listing(copy), remade), without(listing(report), remade))
        << "every other storage is the file's";
    // Guards the comparison above against passing on empty lists: the picture has to be among the
    // lines that remain.
    EXPECT_EQ(without(listing(copy), remade).filter(QStringLiteral("Embedding")).size(), 2)
        << "the picture's storage and its stream";
    EXPECT_TRUE(copiesLeft().isEmpty());
}

// A client that refuses to link its object does not stop the copy: the object is printed as stored,
// and the log says which one.
TEST_F(BackgroundCopyTest, AnObjectWhoseClientRefusesTheLinkIsCopiedAsStoredAndLogged)
{
    CRGCntrItem* item = linked(kCopyClient, QStringLiteral("Stored"));
    const QString storage = QStringLiteral("Embedding %1").arg(item->GetItemNumber());
    const QString report = saved(QStringLiteral("refused.rpt"));
    // S_FALSE is expected to behave like E_FAIL: the stored label stays and one warning names the
    // storage, though the copy as a whole succeeds.
    const struct {
        HRESULT answer;
        bool logged;
    } cases[] = {{S_OK, false}, {S_FALSE, true}, {E_FAIL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        client->results["LinkObject"] = c.answer;
        CReportFile file;
        ASSERT_EQ(file.Open(report), S_OK);
        const QString copy = path(QStringLiteral("refused-copy.rpt"));
        Testing::ScopedQtWarnings warnings;
        ASSERT_EQ(file.WriteBackgroundCopy(copy), S_OK);
        EXPECT_EQ(warnings.warnings().filter(storage).size(), c.logged ? 1 : 0)
            << warnings.warnings().join(u'\n').toStdString();
        EXPECT_EQ(labelIn(copy, storage),
                  c.answer == S_OK ? QStringLiteral("Linked") : QStringLiteral("Stored"));
        // The next round writes to the same path, and a copy left from this one could be mistaken
        // for its result.
        QFile::remove(copy);
    }
}

// A report printed with objects whose client failed to link them is still printed, and the user is
// told which objects came out without their data (an unnamed one by its storage). Only S_OK is a
// link: S_FALSE leaves the object as stored.
TEST_F(BackgroundCopyTest, ObjectsPrintedWithoutTheirLinkedDataAreNamedToTheUser)
{
    registerPrinter();
    // A refresh that fails ends the printing before any copy is made, so it has to succeed for the
    // link answers to matter.
    client->results["RefreshObject"] = S_OK;
    linked(kCopyClient, QStringLiteral("Stored"))->SetName(QStringLiteral("Sample Table"));
    CRGCntrItem* unnamed = linked(kCopyClient, QStringLiteral("Stored"), {5000, 100, 6440, 1540});
    const QString unnamedStorage = QStringLiteral("Embedding %1").arg(unnamed->GetItemNumber());
    const QString report = saved(QStringLiteral("unlinked.rpt"));
    for (const HRESULT answer : {S_OK, S_FALSE, E_FAIL}) {
        SCOPED_TRACE(answer);
        messages.clear();
        container->outputText.clear();
        printer->copies.clear();
        client->results["LinkObject"] = answer;
        const QString path = report;
        EXPECT_EQ(module->PrintReport(&path, 0), S_OK);
        EXPECT_EQ(printer->copies.size(), 1) << "printed all the same";
        EXPECT_TRUE(container->outputText.startsWith(report)) << container->outputText.toStdString();
        if (answer == S_OK) {
            // The streamed text is evaluated only when the check fails, that is when there is a
            // message, so front() is not called on an empty list.
            EXPECT_TRUE(messages.messages().empty()) << messages.messages().front().text.toStdString();
        } else {
            // Both objects go into a single message; a message for each would fail here. Being an
            // ASSERT, it also protects the front() calls below.
            ASSERT_EQ(messages.messages().size(), 1u);
            const QString text = messages.messages().front().text;
            EXPECT_EQ(messages.messages().front().id, UINT(IDS_PRINTED_UNLINKED));
            EXPECT_TRUE(text.contains(report)) << text.toStdString();
            // The quotes are part of the search, so a name that merely occurs inside the report's
            // path does not count.
            for (const QString& name : {QStringLiteral("Sample Table"), unnamedStorage})
                EXPECT_TRUE(text.contains(QLatin1Char('"') + name + QLatin1Char('"'))) << text.toStdString();
        }
        for (const QString& taken : printer->copies)
            QFile::remove(taken);
    }
}

// Two of the three objects belong to the client: the test control and the field that names
// kCopyClient. The third is the report's own field and is not asked, which is why a full pass
// makes two calls, not three.
TEST_F(BackgroundCopyTest, ARefreshAsksEveryLinkedObjectUntilTheFirstFailure)
{
    linked(kCopyClient, QStringLiteral("First"));
    CRGCntrItem* field = place(*doc, ReportField::CLSID_ReportFieldCtrl, 1, {100, 2000, 2000, 2300});
    const QString group = QStringLiteral("Results"), name = QStringLiteral("Concentration");
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(field->GetObject()))
        ->SetField(&kCopyClient, &group, &name);
    field->SetField(TRUE);
    CRGCntrItem* own = place(*doc, ReportField::CLSID_ReportFieldCtrl, 0, {100, 500, 2000, 800});
    const QString ownGroup = QStringLiteral("Report"), ownName = QStringLiteral("Page number");
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(own->GetObject()))
        ->SetField(&CLSID_RGModule, &ownGroup, &ownName);
    own->SetField(TRUE);
    const QString report = saved(QStringLiteral("refresh.rpt"));
    const QByteArray before = fileBytes(report);
    struct Case {
        HRESULT answer;
        bool refreshed;
        int asked; // RefreshObject calls
    };
    // Unlike a link, a refresh answered with S_FALSE counts as done and the pass goes on. E_FAIL
    // ends it at once, so one of the two objects is asked.
    const Case cases[] = {{S_OK, true, 2}, {S_FALSE, true, 2}, {E_FAIL, false, 1}};
    for (const Case& c : cases) {
        client->journal.clear();
        client->results["RefreshObject"] = c.answer;
        CReportFile file;
        ASSERT_EQ(file.Open(report), S_OK);
        EXPECT_EQ(SUCCEEDED(file.RefreshLinkedObjects()), c.refreshed) << c.answer;
        EXPECT_EQ(client->journal.filter(QStringLiteral("RefreshObject")).size(), c.asked) << c.answer;
    }
    EXPECT_EQ(fileBytes(report), before) << "the file is not changed";
}

TEST_F(BackgroundCopyTest, ACopyThatCannotBeMadeLeavesNothingBehind)
{
    CRGCntrItem* item = linked(kCopyClient, QStringLiteral("Stored"));
    const QString report = saved(QStringLiteral("broken.rpt"));
    // The linked object's storage is gone: it cannot be made again.
    {
        // The scope releases the exclusive storage before the reader opens the same file.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(report, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        // Only the storage goes; the record in "Contents" stays. So Open still succeeds, and the
        // failure comes when the copy tries to make the object again.
        ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Embedding %1").arg(item->GetItemNumber()))),
                  S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    CReportFile file;
    ASSERT_EQ(file.Open(report), S_OK);
    QString copy;
    EXPECT_TRUE(FAILED(file.SaveBackgroundCopy(copy)));
    // The name is set even on failure, which lets the next line look for that very file; the
    // listing after it catches a leftover under another RPT name.
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(copiesLeft().isEmpty()) << copiesLeft().join(QLatin1Char(' ')).toStdString();
}

TEST_F(BackgroundCopyTest, PrintingAReportFileHandsACopyToTheBackgroundPrinterOrSaysWhyNot)
{
    registerPrinter();
    printer->observed = doc.get();
    linked(kCopyClient, QStringLiteral("Stored"));
    // Saved before the second object is placed, so this file holds one sound linked object, while
    // broken.rpt gets both and then loses the storage of the second.
    const QString report = saved(QStringLiteral("linked.rpt"));
    // A report whose linked object's storage is gone: its copy cannot be made.
    CRGCntrItem* lost = linked(kCopyClient, QStringLiteral("Lost"), {5000, 100, 6440, 1540});
    const QString broken = saved(QStringLiteral("broken.rpt"));
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(broken, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Embedding %1").arg(lost->GetItemNumber()))),
                  S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // Each setting changes one condition for its round; Plain changes none and is also used where
    // the file itself is the cause.
    enum Setting { Plain, NoPrinter, RefreshFails, Refused, OpenForEditing, NoPrintRight, NobodyLoggedIn };
    struct Case {
        const char* what;
        Setting setting;
        QString file;
        HRESULT result;  // the failing step's own
        UINT message;    // 0: none
        bool handedOver; // a copy reached the printer
        QString line;    // the output line's start; empty: none
    };
    const QString printedBy = report + QStringLiteral(" Report file printed by Ada Analyst at ");
    const QString printed = report + QStringLiteral(" Report file printed at ");
    const Case cases[] = {
        {"an empty path", Plain, QString(), E_FAIL, 0, false, {}},
        {"no printer at all", NoPrinter, report, E_FAIL, IDS_NO_PRINTER, false, {}},
        {"GLP on and a refresh that fails",
         RefreshFails,
         report,
         E_FAIL,
         IDS_PRINT_REFRESH_FAILED,
         false,
         {}},
        {"the background printer refuses", Refused, report, E_FAIL, IDS_PRINT_NOT_STARTED, true, {}},
        {"a file that is gone",
         Plain,
         report + QStringLiteral(".gone"),
         STG_E_FILENOTFOUND,
         IDS_PRINT_NOT_COPIED,
         false,
         {}},
        {"the file open for editing cannot be copied",
         OpenForEditing,
         broken,
         STG_E_FILENOTFOUND,
         IDS_OPEN_FOR_EDITING,
         false,
         {}},
        {"security on without the Print token",
         NoPrintRight,
         report,
         E_ACCESSDENIED,
         IDS_PRINT_NO_RIGHT,
         false,
         {}},
        {"printed by a user", Plain, report, S_OK, 0, true, printedBy},
        {"printed while nobody is logged in", NobodyLoggedIn, report, S_OK, 0, true, printed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        container->outputText.clear();
        printer->copies.clear();
        printer->copiesThere.clear();
        printer->printingMeanwhile.clear();
        // Every round sets all the conditions again, also to their normal values, so that one case
        // cannot leak into the next.
        printer->accept = c.setting != Refused;
        client->results["RefreshObject"] = c.setting == RefreshFails ? E_FAIL : S_OK;
        security->fullName =
            c.setting == NobodyLoggedIn ? std::nullopt : std::optional(QStringLiteral("Ada Analyst"));
        // With the document's path equal to the file being printed, the same failed copy is
        // explained by IDS_OPEN_FOR_EDITING instead of IDS_PRINT_NOT_COPIED. In the other rounds
        // the path is cleared.
        doc->SetPathName(c.setting == OpenForEditing ? broken : QString());
        // The optional lets the empty printer list exist in one round only; it ends with the loop
        // body, which brings the usual printers back.
        std::optional<ScopedPrinters> none;
        if (c.setting == NoPrinter)
            none.emplace(CPrinterList{});
        // GetRights allocates the token array and the caller frees it with CoTaskMemFree. The
        // whole array is read, changed in one place and set again, so the other rights keep their
        // values.
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        tokens[RIGHT_PRINT].bEnabled = c.setting == NoPrintRight ? FALSE : TRUE;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);

        const QString path = c.file;
        EXPECT_EQ(module->PrintReport(&path, 0), c.result);
        std::vector<UINT> shown;
        for (const auto& m : messages.messages())
            shown.push_back(m.id);
        // Compares the whole list, so an extra message fails as well as a wrong or absent one.
        EXPECT_EQ(shown, c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        // Each message names the report that was not printed.
        if (c.message) {
            ASSERT_EQ(messages.messages().size(), 1u);
            if (c.message != IDS_NO_PRINTER) {
                EXPECT_TRUE(messages.messages().front().text.contains(c.file))
                    << messages.messages().front().text.toStdString();
            }
        }
        if (c.message == IDS_OPEN_FOR_EDITING) {
            ASSERT_EQ(messages.messages().size(), 1u);
            EXPECT_TRUE(
                messages.messages().front().text.startsWith(QStringLiteral("The report file, ") + broken))
                << messages.messages().front().text.toStdString();
        }
        // A printer that refuses has still recorded the path, so that case expects one copy handed
        // over although no output line is written.
        EXPECT_EQ(printer->copies.size(), c.handedOver ? 1 : 0);
        // The EXPECT above does not end the test, so the list is tested again before first() is
        // used; value(0) gives false where no entry was recorded.
        if (c.handedOver && !printer->copies.isEmpty()) {
            EXPECT_TRUE(printer->copiesThere.value(0)) << "the copy is written before it is handed over";
            EXPECT_TRUE(printer->printingMeanwhile.value(0)) << "the report counts as printing meanwhile";
            EXPECT_TRUE(QFileInfo(printer->copies.first()).fileName().startsWith(QStringLiteral("RPT")));
        }
        // Checked in every round, so the flag must also be cleared on the paths that fail.
        EXPECT_FALSE(doc->IsPrinting()) << "the printing flag ends with the call";
        if (c.line.isEmpty()) {
            EXPECT_TRUE(container->outputText.isEmpty()) << container->outputText.toStdString();
        } else {
            EXPECT_TRUE(container->outputText.startsWith(c.line)) << container->outputText.toStdString();
            EXPECT_TRUE(container->outputText.endsWith(QStringLiteral("\r\n")))
                << container->outputText.toStdString();
        }
        // The copies the printer took are its own to delete; every other one is gone.
        QStringList left = copiesLeft();
        // An accepted copy is struck from the leftovers, because the printer now owns it. A
        // refused one stays in the list, so the check below passes only if the module deleted it.
        for (const QString& taken : printer->copies)
            if (printer->accept)
                left.removeAll(QFileInfo(taken).fileName());
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        // The fake deletes nothing, so the test removes the accepted copies; for a refused one
        // that is already gone, remove just returns false.
        for (const QString& taken : printer->copies)
            QFile::remove(taken);
    }
}

} // namespace
} // namespace ReportTesting
