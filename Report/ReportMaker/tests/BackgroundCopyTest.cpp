// A report file read for printing in the background: what the light reader refuses and reads, the
// background copy with its linked objects made again and relinked, the refresh of linked objects,
// and no copy left behind when it cannot be made.
#include "DocumentFixture.h"
#include "Testing/OleListing.h"

#include "Report/ReportMaker/ReportFile.h"

#include "Common/TevUtil/ObjectStorage.h"
#include "Platform/Storage/StorageError.h"
#include "Platform/Storage/SummaryInfo.h"

#include <QtEndian>

#include <algorithm>

namespace ReportTesting {
namespace {

constexpr GUID kCopyClient = makeGuid("{3D51A0C4-7E21-4B9A-8C55-2F0E6A9B1D01}");
constexpr GUID kNotLoadedClient = makeGuid("{3D51A0C4-7E21-4B9A-8C55-2F0E6A9B1D02}");

// The recording client, whose link also labels a test control "Linked" (a state the control saves).
class LabellingClient : public Platform::Com::ComObject<ITEVReportMakerClient> {
public:
    explicit LabellingClient(ComPtr<Testing::FakeReportClient> f) : fake(std::move(f)) {}
    HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) override
    {
        const HRESULT hr = fake->LinkObject(object, links, copy);
        if (SUCCEEDED(hr) && object)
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

class BackgroundCopyTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        container->addModule(kCopyClient, ComPtr<IUnknown>(labelling->unknown()));
        temp = QDir(env().root()).filePath(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.toLocal8Bit());
        doc = makeDoc();
    }
    void TearDown() override
    {
        qputenv("TMPDIR", oldTemp);
        DocumentTest::TearDown();
    }
    QStringList copiesLeft() const { return QDir(temp).entryList({QStringLiteral("RPT*")}, QDir::Files); }
    // A linked test control of the client on page 1.
    CRGCntrItem* linked(const GUID& client, const QString& label, CItemRect rect = {3000, 100, 4440, 1540})
    {
        CRGCntrItem* item = place(*doc, Testing::CLSID_TestControl, 1, rect);
        static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()))
            ->setLabel(label);
        Platform::Com::Variant data, link = Platform::Com::Variant::fromLong(3);
        Platform::Com::PutBstrVector(&data, {QStringLiteral("Sample 1")});
        Platform::Com::Variant linkCopy(link);
        item->SetLink(1, CLSID_DefaultLinkPane, client, &linkCopy);
        item->SetLinkValues(data, link);
        return item;
    }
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
        out.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("\x05SummaryInformation")); });
        return out;
    }
    // The lines of the elements outside the named storages.
    static QStringList without(QStringList lines, const QStringList& storages)
    {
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
        if (!root || FAILED(root->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                              nullptr, 0, storage.put())))
            return QStringLiteral("(no storage %1)").arg(name);
        ComPtr<IUnknown> object;
        if (FAILED(TevUtil::COleControlSiteEx::CreateControlEx(storage.get(), object)) || !object)
            return QStringLiteral("(no object)");
        return static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(object.get()))->label();
    }

    ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    ComPtr<LabellingClient> labelling{new LabellingClient(client)};
    QString temp;
    QByteArray oldTemp;
};

TEST_F(BackgroundCopyTest, TheReaderRefusesWhatIsNoReportAndReadsTheRest)
{
    fillFourObjects(*doc);
    const QString report = saved(QStringLiteral("four.rpt"));
    auto compound = [&](const QString& name, const QByteArray& contents) {
        const QString file = path(name);
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(file, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
                  S_OK);
        if (!contents.isNull()) {
            EXPECT_EQ(WriteWholeStream(root.get(), QStringLiteral("Contents"), contents), S_OK);
        }
        return file;
    };
    QByteArray other(4, '\0'), huge = streamOf(report, QStringLiteral("Contents"));
    qToLittleEndian<quint32>(0x12345678, other.data());
    const ContentsHead head = readHead(huge);
    huge.truncate(head.itemsAt);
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
        EXPECT_EQ(summary.text(PIDSI_TITLE), QStringLiteral("plain")) << "the printer names its output so";
        root.reset();
        QFile::remove(copy);
    }
    // A client's object, an object of a client that is not loaded, a field of the report's own group.
    CRGCntrItem* ours = linked(kCopyClient, QStringLiteral("Stored"));
    CRGCntrItem* absent = linked(kNotLoadedClient, QStringLiteral("As stored"), {5000, 100, 6440, 1540});
    CRGCntrItem* field = place(*doc, ReportField::CLSID_ReportFieldCtrl, 0, {100, 500, 2000, 800});
    const QString group = QStringLiteral("Report"), name = QStringLiteral("Page number");
    static_cast<ReportField::CReportFieldCtrl*>(TevOcx::CTevOleControl::FromUnknown(field->GetObject()))
        ->SetField(&CLSID_RGModule, &group, &name);
    field->SetField(TRUE);
    const QString report = saved(QStringLiteral("linked.rpt"));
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
    const QStringList remade{storageOf(ours), storageOf(absent), storageOf(field)};
    EXPECT_EQ(without(listing(copy), remade), without(listing(report), remade))
        << "every other storage is the file's";
    EXPECT_EQ(without(listing(copy), remade).filter(QStringLiteral("Embedding")).size(), 2)
        << "the picture's storage and its stream";
    EXPECT_TRUE(copiesLeft().isEmpty());
}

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
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(report, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Embedding %1").arg(item->GetItemNumber()))),
                  S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    CReportFile file;
    ASSERT_EQ(file.Open(report), S_OK);
    QString copy;
    EXPECT_TRUE(FAILED(file.SaveBackgroundCopy(copy)));
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(copiesLeft().isEmpty()) << copiesLeft().join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace ReportTesting
