// Report files as the report document writes and reads them: what an independent reader finds in
// them, the object records, the round trip, the report-file test, damaged files and failed saves.
#include "DocumentFixture.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/FaultyStorage.h"
#include "Testing/IsolatedTestProcess.h"
#include "Testing/OleListing.h"
#include "Testing/OrdinaryAccount.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Storage/StorageError.h"

#include <QtEndian>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ReportTesting {
namespace {

// The element names of an independent reader's listing.
QStringList elementNames(const QString& file)
{
    // A storage's line is its name plus " storage", so chopping 8 characters leaves the name. Any
    // other line ends in two further columns, and those are dropped. Names may hold spaces
    // themselves, as "Version/File Format Version" does, so the remaining parts are joined again
    // rather than taking the first one.
    QStringList names;
    for (const QString& line : Testing::oleListing(file)) {
        if (line.endsWith(QStringLiteral(" storage"))) {
            names << line.chopped(8);
        } else {
            const QStringList parts = line.split(QLatin1Char(' '));
            names << parts.mid(0, parts.size() - 2).join(QLatin1Char(' '));
        }
    }
    // Sorting makes the result independent of the order in which the listing walks the file; a
    // list compared with it has to be sorted too.
    names.sort();
    return names;
}

// The listing's lines of the elements whose names start with prefix.
QStringList linesOf(const QString& file, const QString& prefix)
{
    // Keeps whole lines, trailing columns included, so comparing the results for two files
    // compares more than the names.
    QStringList out;
    for (const QString& line : Testing::oleListing(file))
        if (line.startsWith(prefix))
            out << line;
    return out;
}

// Changes a copy of a report file in place.
void rewrite(const QString& file, const std::function<void(IStorage*)>& change)
{
    // The ASSERT macros return only from the function they stand in. A fatal failure inside change
    // therefore still reaches the Commit below, and the calling test goes on as well.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    change(root.get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// Works on an open root without committing it; rewrite does that afterwards. The stream is read
// whole, with 1 << 24 (16,777,216) bytes as the limit, changed in memory and written back under
// the same name, so change may shorten it as well as overwrite bytes.
void patchContents(IStorage* root, const std::function<void(QByteArray&)>& change)
{
    QByteArray bytes;
    ASSERT_EQ(ReadWholeStream(root, QStringLiteral("Contents"), 1 << 24, &bytes), S_OK);
    change(bytes);
    ASSERT_EQ(WriteWholeStream(root, QStringLiteral("Contents"), bytes), S_OK);
}

// A class that can be made in this process but is not one that files may name.
constexpr CLSID kNotLoadable = makeGuid("{0D1E2F30-4152-6374-8596-A7B8C9DAEBFC}");

class ReportFileTest : public DocumentTest {};

TEST_F(ReportFileTest, ANewReportHoldsItsThreeStreamsTheVersionAndTheSummaryAndNothingElse)
{
    doc = makeDoc();
    const QString file = path(QStringLiteral("new.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Report"));
    EXPECT_FALSE(doc->IsModified());

    QStringList expected{QStringLiteral("Contents"),
                         QStringLiteral("PrinterCfg"),
                         QStringLiteral("Version"),
                         QStringLiteral("Version/CLSID"),
                         QStringLiteral("Version/File Format Version"),
                         QStringLiteral("Version/Module Version"),
                         QStringLiteral("\x05SummaryInformation")};
    expected.sort();
    EXPECT_EQ(elementNames(file), expected);

    const QByteArray contents = streamOf(file, QStringLiteral("Contents"));
    const ContentsHead h = readHead(contents);
    EXPECT_EQ(h.signature, 0x05C93576u);
    // The stored count takes in page 0, so a report with the single page 1 stores 2. GetPageCount
    // leaves page 0 out and gives 1 for such a report.
    EXPECT_EQ(h.pageCount, 2u);
    EXPECT_EQ(h.currentPage, 1);
    // detail, zoom, margins, grid colour, grid spacing, margin colour, borders, grid, rulers,
    // units, snap, reserved, show fields
    const qint32 settings[13] = {0, 100, 1, 0xC0C0C0, 720, 0xFF00FF, 1, 1, 1, 0, 0, 0, 0};
    // std::equal gets no end for the second range, so settings in ContentsHead must hold at least
    // these 13 values.
    EXPECT_TRUE(std::equal(std::begin(settings), std::end(settings), std::begin(h.settings)));
    EXPECT_EQ(h.modified.toQDateTime(), clock);
    EXPECT_EQ(h.created.toQDateTime(), clock);
    EXPECT_EQ(h.author, QStringLiteral("Ada Analyst"));
    EXPECT_EQ(h.company, QStringLiteral("Lab One"));
    EXPECT_EQ(h.itemCount, 0u);
    EXPECT_EQ(h.itemsAt, contents.size()) << "nothing follows the item count";

    const QByteArray clsid = streamOf(file, QStringLiteral("Version/CLSID"));
    // The expected bytes are the GUID as it lies in memory, its first three fields in the
    // machine's byte order, not the order of its printed form.
    EXPECT_EQ(clsid, QByteArray(reinterpret_cast<const char*>(&CLSID_RGModule), 16));
    EXPECT_EQ(
        qFromLittleEndian<quint32>(streamOf(file, QStringLiteral("Version/File Format Version")).constData()),
        1u);
}

TEST_F(ReportFileTest, FourObjectsAreWrittenPageByPageWithTheirClassTagsAndStorages)
{
    // A length of 300 does not fit the one-byte length of an archived string, so this name forces
    // the longer form that is looked for below.
    security->fullName = QString(300, QLatin1Char('a'));
    doc = makeDoc();
    fillFourObjects(*doc);
    const QString file = path(QStringLiteral("four.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(file));

    const QByteArray contents = streamOf(file, QStringLiteral("Contents"));
    const ContentsHead h = readHead(contents);
    EXPECT_EQ(h.itemCount, 4u);
    // 300 is 0x012C, stored low byte first as 2C 01 after the 0xFF mark. The explicit length 3
    // goes with the byte literal, and the 300 letters must follow directly.
    EXPECT_TRUE(contents.contains(QByteArray("\xFF\x2C\x01", 3) + QByteArray(300, 'a')))
        << "a 300-character author: 0xFF and the 16-bit length";

    // The first record names the class; the later ones refer to it.
    const QByteArray first = contents.mid(h.itemsAt, 17);
    // The 17 bytes are FF FF for a new class, a 16-bit schema 0, the 16-bit name length 0x0B = 11,
    // and the 11 letters: 2 + 2 + 2 + 11. The literal is split before the name because C is a
    // hexadecimal digit and would otherwise be read as part of the preceding escape.
    EXPECT_EQ(first, QByteArray("\xFF\xFF\x00\x00\x0B\x00"
                                "CRGCntrItem",
                                17));
    // The archive starts exactly at the first record with an empty table of known classes, so the
    // class read there gets index 1, on which the later class tags depend.
    QByteArray copy = contents.mid(h.itemsAt);
    CArchive ar(&copy, CArchive::load);
    std::vector<int> pages;
    std::vector<quint32> numbers;
    for (int i = 0; i < 4; ++i) {
        // BytesLeft tells what is still unread, so the difference is the offset of the next record
        // in copy. It must be taken before ReadObject moves the archive on.
        const qsizetype at = copy.size() - qsizetype(ar.BytesLeft());
        if (i > 0) {
            // A reference to a known class is 0x8000 plus its index. For index 1 that is 0x8001,
            // stored as 01 80.
            EXPECT_EQ(copy.mid(at, 2), QByteArray("\x01\x80", 2)) << "record " << i;
        }
        // The client-item header: type 1, the number, the content aspect, 16-bit 0, 0.
        const qsizetype header = at + (i == 0 ? 17 : 2);
        // The header starts after the class record, which takes 17 bytes in the first record and 2
        // in the others. It is 18 bytes long: 4 each for type, number and aspect, then 2 and 4
        // zero bytes. The number at offset 4 is checked later through GetItemNumber.
        EXPECT_EQ(qFromLittleEndian<quint32>(copy.constData() + header), 1u);
        EXPECT_EQ(qFromLittleEndian<quint32>(copy.constData() + header + 8), 1u);
        EXPECT_EQ(copy.mid(header + 12, 6), QByteArray(6, '\0'));
        // ReadObject hands over a new object, which is freed at the end of each pass. Later
        // records refer back to the class only, not to an earlier object. Passing the runtime
        // class makes a record of an unrelated class fail here, which the static_cast below relies
        // on.
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CRGCntrItem)));
        auto* item = static_cast<CRGCntrItem*>(object.get());
        pages.push_back(item->GetPageNumber());
        numbers.push_back(item->GetItemNumber());
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 1, 1})) << "the page-0 object first";
    // Records go by page and not by number: object 4 lies on page 0 and so comes before 1, 2 and
    // 3.
    EXPECT_EQ(numbers, (std::vector<quint32>{4, 1, 2, 3}));

    const CLSID expected[] = {Picture::CLSID_PictureCtrl, ReportField::CLSID_ReportFieldCtrl,
                              Testing::CLSID_TestControl, Testing::CLSID_TestControl};
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    // Here the order is that of the number in the storage name, so "Embedding 1" is compared with
    // expected[0], whatever the place of its record in Contents.
    for (int n = 1; n <= 4; ++n) {
        ComPtr<IStorage> embedding =
            Spectrum::OpenSubStorage(root.get(), QStringLiteral("Embedding %1").arg(n));
        ASSERT_TRUE(embedding) << n;
        CLSID clsid{};
        EXPECT_EQ(ReadClassStg(embedding.get(), &clsid), S_OK);
        EXPECT_EQ(clsid, expected[n - 1]) << n;
    }
    // The pattern is anchored at both ends, so elements inside an embedding, listed with a path
    // such as "Embedding 1/...", are not counted. A fifth object storage would be.
    EXPECT_EQ(elementNames(file).filter(QRegularExpression(QStringLiteral("^Embedding \\d+$"))).size(), 4);
}

TEST_F(ReportFileTest, AReopenedReportSavesTheSameStreamsAndDrawsTheSamePixels)
{
    doc = makeDoc();
    fillFourObjects(*doc);
    const QString first = path(QStringLiteral("first.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(first));
    const QImage before = drawn(*doc);

    auto reopened = std::make_unique<CRGDoc>();
    // The clock moves a day between the two saves so that their modification dates must differ.
    // The lambda reads the member at each call rather than keeping a copy of the time.
    clock = clock.addDays(1);
    reopened->SetClock([this] { return clock; });
    ASSERT_TRUE(reopened->OnOpenDocument(first)) << qPrintable(messages.messages().value(0).text);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(reopened->GetPathName(), first);
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_EQ(reopened->GetPageCount(), 1);
    EXPECT_EQ(reopened->GetItemCount(0), 1);
    EXPECT_EQ(reopened->GetItemCount(1), 3);
    EXPECT_EQ(reopened->GetItem(1, 1)->GetName(), QStringLiteral("Version"));
    Platform::Com::Variant data, link;
    reopened->GetItem(2, 1)->GetLinkValues(&data, &link);
    EXPECT_EQ(QStringFromBSTR(data.bstrVal), QStringLiteral("Data set 1"));
    EXPECT_EQ(link.lVal, 7);
    const QImage after = drawn(*reopened);
    EXPECT_EQ(after, before);
    Testing::saveShot(before, "report-saved");
    Testing::saveShot(after, "report-reopened");

    const QString second = path(QStringLiteral("second.rpt"));
    ASSERT_TRUE(reopened->OnSaveDocument(second));
    QByteArray a = streamOf(first, QStringLiteral("Contents")),
               b = streamOf(second, QStringLiteral("Contents"));
    // Equal sizes are required first, since the comparison below blanks the same offset in both
    // streams.
    ASSERT_EQ(a.size(), b.size());
    // Only the modification date (status and date after 16 numbers) differs.
    constexpr qsizetype kModified = 4 * 16;
    // The 16 four-byte numbers are the signature, page count, current page and 13 settings, so the
    // date starts at byte 64. Its 12 bytes are a 4-byte status and an 8-byte date. Once they are
    // blanked, the rest must match, the creation date included.
    EXPECT_NE(a.mid(kModified, 12), b.mid(kModified, 12));
    a.replace(kModified, 12, QByteArray(12, '\0'));
    b.replace(kModified, 12, QByteArray(12, '\0'));
    EXPECT_EQ(a, b);
    for (const char* prefix : {"PrinterCfg", "Version", "Embedding"}) {
        const QStringList lines = linesOf(first, QLatin1String(prefix));
        // Two empty lists would compare equal, so each prefix must first be shown to match
        // something.
        EXPECT_FALSE(lines.isEmpty()) << prefix;
        EXPECT_EQ(lines, linesOf(second, QLatin1String(prefix))) << prefix;
    }
    reopened.reset();
}

TEST_F(ReportFileTest, TheReportFileTestAcceptsOnlyCompoundFilesWithTheSignatureOrTheOwnPath)
{
    doc = makeDoc();
    const QString report = path(QStringLiteral("real.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(report));
    // A null pointer leaves the Contents stream out, while a pointer to an empty array makes a
    // stream of no bytes; these are two separate cases. The storage is committed and then released
    // on return, so the file is closed before the test reads it. EXPECT is used because ASSERT
    // cannot stand in a lambda that returns a value.
    auto compound = [&](const QString& name, const QByteArray* contents) {
        const QString file = path(name);
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(file, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
                  S_OK);
        if (contents) {
            EXPECT_EQ(WriteWholeStream(root.get(), QStringLiteral("Contents"), *contents), S_OK);
        }
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        return file;
    };
    // Read as a little-endian number the first four bytes are 0x06C93576, which differs from a
    // report's 0x05C93576 in the top byte only. A page count of 2 follows. The length 8 is given
    // because the literal contains zero bytes.
    const QByteArray empty, other("\x76\x35\xC9\x06\x02\x00\x00\x00", 8);
    const QString plain = path(QStringLiteral("plain.rpt"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
    }
    struct Case {
        const char* what;
        QString file;
        BOOL expected;
    };
    const Case cases[] = {
        {"no compound file", plain, FALSE},
        {"no Contents stream", compound(QStringLiteral("nocontents.rpt"), nullptr), FALSE},
        {"an empty Contents stream", compound(QStringLiteral("empty.rpt"), &empty), FALSE},
        {"another signature", compound(QStringLiteral("other.rpt"), &other), FALSE},
        {"no file", path(QStringLiteral("missing.rpt")), FALSE},
        {"an empty path", QString(), FALSE},
        {"a report", report, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(doc->IsReportFile(c.file), c.expected);
    }
    // The document's own path is taken without reading it.
    doc->SetPathName(plain);
    // The loop above got FALSE for this same file, and only the document's path has changed since,
    // so the check must come after the loop.
    EXPECT_EQ(doc->IsReportFile(plain), TRUE);
}

TEST_F(ReportFileTest, ADamagedFileShowsItsMessageAndChangesNothing)
{
    {
        auto writer = makeDoc();
        fillFourObjects(*writer);
        ASSERT_TRUE(writer->OnSaveDocument(path(QStringLiteral("good.rpt"))));
    }
    DWORD cookie = 0;
    ASSERT_EQ(TevOcx::RegisterControlClass<Testing::TestControl>(kNotLoadable, &cookie), S_OK);
    UnregisterLoadableClass(kNotLoadable); // made here, but no file may name it
    const QByteArray good = fileBytes(path(QStringLiteral("good.rpt")));
    // Every damaged file starts as a copy of this one, so the offset holds for them too. The last
    // case uses it: 17 bytes of class record and 18 of header put the first page number at itemsAt
    // + 35, where page 5 is written against a stored count of 2.
    const qsizetype itemsAt =
        readHead(streamOf(path(QStringLiteral("good.rpt")), QStringLiteral("Contents"))).itemsAt;

    // damage gets the open root of a copy and leaves the root's commit to rewrite. An empty named
    // means that only the file has to appear in the message.
    struct Case {
        const char* what;
        std::function<void(IStorage*)> damage;
        QString named; // what the message names besides the file
    };
    const Case cases[] = {
        {"no PrinterCfg",
         [](IStorage* r) { ASSERT_EQ(r->DestroyElement(olestr(QStringLiteral("PrinterCfg"))), S_OK); },
         {}},
        {"Contents cut short",
         [](IStorage* r) { patchContents(r, [](QByteArray& b) { b.truncate(b.size() / 2); }); },
         {}},
        {"an unknown class name",
         [](IStorage* r) {
             // The new name is also 11 letters long, so the length before it and all later offsets
             // stay right, and the name alone is wrong. The later records refer to the class by
             // index and need no change.
             patchContents(r, [](QByteArray& b) { b.replace("CRGCntrItem", "CRGXntrItem"); });
         },
         QStringLiteral("CRGXntrItem")},
        {"an object of a class that is not loadable",
         [](IStorage* r) {
             ComPtr<IStorage> w;
             ASSERT_EQ(r->OpenStorage(olestr(QStringLiteral("Embedding 3")), nullptr,
                                      STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, w.put()),
                       S_OK);
             // Only the class of the storage changes; its streams and the record in Contents stay
             // as saved. The inner storage is committed here, before rewrite commits the root.
             ASSERT_EQ(WriteClassStg(w.get(), kNotLoadable), S_OK);
             ASSERT_EQ(w->Commit(STGC_DEFAULT), S_OK);
         },
         StringFromCLSID(kNotLoadable)},
        {"page count 0",
         [](IStorage* r) {
             // The page count follows the 4-byte signature, hence offset 4.
             patchContents(r, [](QByteArray& b) { qToLittleEndian<quint32>(0, b.data() + 4); });
         },
         {}},
        {"page count 100,000",
         [](IStorage* r) {
             patchContents(r, [](QByteArray& b) {
                 // The count at bytes 4 to 7 survives the cut to 120 bytes, so the loader meets a
                 // huge count with far too little data behind it.
                 qToLittleEndian<quint32>(100000, b.data() + 4);
                 b.truncate(120);
             });
         },
         {}},
        {"an object on a page beyond the count",
         [itemsAt](IStorage* r) {
             // The first record's page number follows its class record and client-item header.
             patchContents(
                 r, [itemsAt](QByteArray& b) { qToLittleEndian<quint32>(5, b.data() + itemsAt + 17 + 18); });
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("damaged.rpt"));
        // QFile::copy does not overwrite an existing file, so the copy of the previous case has to
        // go first.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("good.rpt")), file));
        rewrite(file, c.damage);
        const QByteArray damaged = fileBytes(file);
        // Shows that the damage reached the file; a failed step inside damage would not end this
        // test by itself.
        ASSERT_NE(damaged, good);

        // The window's report: one object on page 1, changed and not saved.
        doc = makeDoc();
        // This report differs from the file in object count, path and modified state, so anything
        // a failed load had already taken over would show in the checks below.
        place(*doc, Testing::CLSID_TestControl, 1);
        doc->SetModifiedFlag(TRUE);
        doc->SetPathName(path(QStringLiteral("mine.rpt")));
        messages.clear();
        EXPECT_FALSE(doc->OnOpenDocument(file));
        // Fatal, because the lines below index the first message. The list was cleared just before
        // opening, so the one id belongs to this load.
        ASSERT_EQ(messages.ids(), QList<UINT>{30927});
        EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Error Loading Report File.")));
        EXPECT_TRUE(messages.messages()[0].text.contains(file)) << qPrintable(messages.messages()[0].text);
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(messages.messages()[0].text.contains(c.named))
                << qPrintable(messages.messages()[0].text);
        }
        EXPECT_EQ(doc->GetPathName(), path(QStringLiteral("mine.rpt")));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPageCount(), 1);
        EXPECT_EQ(doc->GetItemCount(1), 1);
        // A failed load must not write to the file either.
        EXPECT_EQ(fileBytes(file), damaged);
        doc.reset();
    }
    CoRevokeClassObject(cookie);
}

TEST_F(ReportFileTest, SlotsAndVersionsThatDoNotMatchStillLoadWhatTheFileHolds)
{
    {
        auto writer = makeDoc();
        fillFourObjects(*writer);
        // Two objects of page 1 naming the same slot.
        writer->GetItem(2, 1)->SetPageSlot(0);
        ASSERT_TRUE(writer->OnSaveDocument(path(QStringLiteral("slots.rpt"))));
    }
    doc = makeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(path(QStringLiteral("slots.rpt"))));
    ASSERT_EQ(doc->GetItemCount(1), 3) << "both objects kept";
    // Slots are given anew in file order on loading: object 2 was saved with slot 0, already used
    // by object 0, and comes back with slot 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc->GetItem(i, 1)->GetPageSlot(), i);
    EXPECT_EQ(doc->GetItem(1, 1)->GetName(), QStringLiteral("Version")) << "in file order";

    struct Case {
        const char* what;
        std::function<void(IStorage*)> change;
        // The messages expected from a load that succeeds; an empty list means it must be silent.
        QList<UINT> messageIds;
    };
    const Case cases[] = {
        {"file format version 2",
         [](IStorage* r) {
             ComPtr<IStorage> v;
             ASSERT_EQ(r->OpenStorage(olestr(QStringLiteral("Version")), nullptr,
                                      STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, v.put()),
                       S_OK);
             // The version as a 4-byte little-endian number, 02 00 00 00, where a save writes 1.
             QByteArray two(4, '\0');
             two[0] = 2;
             ASSERT_EQ(WriteWholeStream(v.get(), QStringLiteral("File Format Version"), two), S_OK);
             ASSERT_EQ(v->Commit(STGC_DEFAULT), S_OK);
         },
         {30796}},
        {"no Version storage",
         [](IStorage* r) { ASSERT_EQ(r->DestroyElement(olestr(QStringLiteral("Version"))), S_OK); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("version.rpt"));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("slots.rpt")), file));
        rewrite(file, c.change);
        messages.clear();
        // The same document opens one file after another without being emptied, so the counts of 3
        // and 1 also show that a load replaces the objects instead of adding to them.
        EXPECT_TRUE(doc->OnOpenDocument(file));
        EXPECT_EQ(messages.ids(), c.messageIds);
        EXPECT_EQ(doc->GetItemCount(1), 3);
        EXPECT_EQ(doc->GetItemCount(0), 1);
    }
}

// Runs part of a test as an ordinary account when the test runs as root (for whom no folder is
// read-only); its result code is the part's.
int asOrdinaryAccount(const QString& folder, const std::function<int()>& part)
{
    if (::geteuid() != 0)
        return part();
    // The other account has to get through the parent folder to reach this one. The mode of the
    // folder itself is left to the caller.
    Testing::openFolderToOthers(QFileInfo(folder).absolutePath());
    return Testing::runAsAccount(Testing::unusedAccountId(), {}, part);
}

TEST_F(ReportFileTest, AFailedSaveShows30928AndKeepsTheOldFileThePathAndTheModifiedState)
{
    doc = makeDoc();
    fillFourObjects(*doc);
    const QString file = path(QStringLiteral("kept.rpt"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    doc->SetPathName(file);
    const QByteArray old = fileBytes(file);
    // Without a change to an object, a save that went through could leave the same bytes and pass
    // for one that kept the old file.
    doc->GetItem(0, 1)->SetItemRect(0, 0, 500, 500);
    doc->SetModifiedFlag(TRUE);

    // Each part answers 0 when the save failed as it should.
    auto failedSave = [this, &file]() -> int {
        messages.clear();
        int code = 0;
        if (doc->OnSaveDocument(file))
            code |= 1;
        // The ids are compared first, so the text is looked up only when there is exactly one
        // message.
        if (messages.ids() != QList<UINT>{30928} || !messages.messages()[0].text.contains(file))
            code |= 2;
        if (doc->GetPathName() != file || !doc->IsModified())
            code |= 4;
        return code;
    };
    struct Case {
        const char* what;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"a read-only folder",
         [&] {
             ::chmod(QFile::encodeName(reportsFolder()).constData(), 0555);
             // With mode 0555 no file can be created in the folder. Mode 0755 is put back before
             // returning, as the later cases must fail through their own fault and not through the
             // folder.
             const int code = asOrdinaryAccount(reportsFolder(), failedSave);
             ::chmod(QFile::encodeName(reportsFolder()).constData(), 0755);
             return code;
         }},
        {"an object's storage that cannot be written",
         [&] {
             // The filter and this case share one Fault, so the hits counted during the save can
             // be read here afterwards.
             auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
             fault->name = QStringLiteral("Embedding 2");
             doc->SetSaveStorageFilter(
                 [fault](IStorage* s) { return Testing::FaultyStorage::wrap(s, fault); });
             const int code = failedSave();
             // The filter stays with the document until replaced, so it is taken off before the
             // next case.
             doc->SetSaveStorageFilter({});
             // A save may also fail for some other reason. Code 8 is added unless the fault struck
             // exactly once, so such a failure does not count as a pass.
             return fault->hits == 1 ? code : code | 8;
         }},
        {"a Contents stream whose writes fail",
         [&] {
             auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
             fault->name = QStringLiteral("Contents");
             fault->failWrites = true;
             doc->SetSaveStorageFilter(
                 [fault](IStorage* s) { return Testing::FaultyStorage::wrap(s, fault); });
             const int code = failedSave();
             doc->SetSaveStorageFilter({});
             return fault->hits >= 1 ? code : code | 8; // the objects' own "Contents" too
         }},
    };
    // The cases share one document and one file, so each failed save must leave both as they were
    // for the next case to start from the same state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), 0) << "1: saved, 2: not message 30928 naming the file, 4: path or modified state "
                                 "changed, 8: the fault did not strike, 100: no account";
        EXPECT_EQ(fileBytes(file), old);
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        EXPECT_EQ(QDir(reportsFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("kept.rpt")})
            << "nothing left beside it";
    }
}

} // namespace
} // namespace ReportTesting
