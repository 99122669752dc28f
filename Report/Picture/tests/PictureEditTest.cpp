/*
 * Runs the control's edit commands and its storage against small images whose pixels all differ,
 * so a wrong turn or a lost pixel shows in a plain comparison. The clipboard test carries one
 * picture from a first host to two others, by command and by interface. The storage tests save
 * from one host and load into a fresh one, so what the second shows must have come through the
 * storage; the damaged cases overwrite the saved stream in between.
 */
#include "PictureHost.h"

#include "Report/Picture/PictureImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Picture;
using namespace PictureTests;

TEST(PictureEdit, TurnsThatCancelOutRestoreThePictureExactly)
{
    const struct {
        UINT first, second;
    } pairs[] = {{ID_ROTATE_90, ID_ROTATE_270},
                 {ID_ROTATE_270, ID_ROTATE_90},
                 {ID_ROTATE_180, ID_ROTATE_180},
                 {ID_FLIP_VERTICAL, ID_FLIP_VERTICAL},
                 {ID_FLIP_HORIZONTAL, ID_FLIP_HORIZONTAL}};
    // Each pair gets a new host, so the modified flag seen after the first turn cannot be left
    // over from the pair before.
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.first);
        PictureHost host;
        host->SetImage(testImage());
        host->RunCommand(p.first);
        EXPECT_NE(host->image(), testImage());
        EXPECT_TRUE(host->IsModified());
        host->RunCommand(p.second);
        EXPECT_EQ(host->image(), testImage());
    }
    PictureHost host;
    host->SetImage(testImage());
    host->RunCommand(ID_ROTATE_90);
    EXPECT_EQ(host->image().size(), QSize(3, 5));
    // Turning 5 x 3 clockwise gives 3 x 5, and the old top row becomes the right column, x = 2.
    EXPECT_EQ(host->image().pixel(2, 0), testImage().pixel(0, 0)) << "clockwise: the top-left goes top-right";
    // This command mirrors about the vertical axis: in an image 3 wide, x = 2 goes to x = 0, which
    // brings the first pixel back to the corner.
    host->RunCommand(ID_FLIP_VERTICAL);
    EXPECT_EQ(host->image().pixel(0, 0), testImage().pixel(0, 0)) << "left and right change places";
}

TEST(PictureEdit, PasteNamesTheClipboardPictureAndMarksModified)
{
    PictureHost a;
    a->SetImage(testImage(6, 4));
    a->SetImageName("a.bmp");
    a->RunCommand(ID_PICTURE_COPY);
    // The clipboard keeps ownership of this object, so it is neither deleted here nor used after
    // the clipboard changes.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->hasFormat(TevOcx::EmbeddedObjectMimeType())) << "the base's formats too";

    PictureHost b;
    // Cleared first, so that the flag found set below can only come from the paste.
    b->SetModifiedFlag(false);
    b->RunCommand(ID_PICTURE_PASTE);
    EXPECT_EQ(b->image(), testImage(6, 4));
    EXPECT_EQ(b->GetImageName(), QStringLiteral("Clipboard.bmp"));
    EXPECT_TRUE(b->IsModified());

    PictureHost c;
    ComPtr<IRGPicture> rg;
    ASSERT_EQ(c->QueryInterface(IRGPicture::iid, rg.putVoid()), S_OK);
    // The clipboard still holds the first host's copy, so the interface call loads the same 6 x 4
    // picture.
    EXPECT_EQ(rg->LoadBMPFromClipBoard(), TRUE);
    // Replaces the picture on the clipboard with text, so the next call has nothing to load and
    // must leave the earlier picture in place.
    QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
    EXPECT_EQ(rg->LoadBMPFromClipBoard(), FALSE);
    EXPECT_EQ(c->image(), testImage(6, 4)) << "nothing changes without a picture";
}

TEST(PictureStorage, RoundTripAndNoImage)
{
    PictureHost a;
    a->SetImage(testImage(9, 7));
    a->SetImageName("p.bmp");
    // A new control has its frame enabled, so finding it disabled after the load proves that the
    // property was stored.
    a->SetFrameEnabled(FALSE);
    auto stg = memoryStorage();
    ASSERT_EQ(persistOf(a)->Save(stg.get(), TRUE), S_OK);
    PictureHost b;
    ASSERT_EQ(persistOf(b)->Load(stg.get()), S_OK);
    EXPECT_EQ(b->image(), testImage(9, 7));
    EXPECT_EQ(b->GetImageName(), QStringLiteral("p.bmp"));
    EXPECT_FALSE(b->GetFrameEnabled());

    PictureHost none;
    none->SetImage(testImage()); // set by a host without a name: not saved
    auto empty = memoryStorage();
    ASSERT_EQ(persistOf(none)->Save(empty.get(), TRUE), S_OK);
    ComPtr<IStorage> sub;
    // The save succeeds all the same; the picture's sub-storage is simply not there to open.
    EXPECT_FALSE(SUCCEEDED(empty->OpenStorage(u"Picture Storage", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                              nullptr, 0, sub.put())));
}

TEST(PictureStorage, DamagedStreamsFailVisibly)
{
    const QByteArray good = WriteBmpBytes(testImage(16, 16));
    QByteArray inflated = good;
    // Bytes 18 to 21 of a BMP file hold the width, lowest byte first. Changing the outer two turns
    // 16 into 0x7F0000FF.
    inflated[18] = char(0xFF); // width 0x7FFFFFFF: far more than the bytes present
    inflated[21] = char(0x7F);
    QByteArray tall = good;
    // The height follows in bytes 22 to 25; 16 is 0x10, so its low byte is cleared and the top
    // byte set to 0x40.
    tall[22] = char(0x00); // height 0x40000000
    tall[25] = char(0x40);
    QByteArray vast = inflated; // and height 0x7FFFFFFF: the size of the pixels passes 64 bits
    vast[22] = vast[23] = vast[24] = char(0xFF);
    vast[25] = char(0x7F);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"truncated", good.left(good.size() / 2)},
                 {"inflated width", inflated},
                 {"inflated height", tall},
                 {"inflated width and height", vast},
                 {"empty", QByteArray()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PictureHost a;
        a->SetImage(testImage(16, 16));
        a->SetImageName("p.bmp");
        auto stg = memoryStorage();
        ASSERT_EQ(persistOf(a)->Save(stg.get(), TRUE), S_OK);
        {
            // The sub-storage and stream are opened exclusively, so this scope must release both
            // before the load below opens them again.
            ComPtr<IStorage> sub;
            ASSERT_EQ(stg->OpenStorage(u"Picture Storage", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                       nullptr, 0, sub.put()),
                      S_OK);
            ComPtr<IStream> stream;
            // STGM_CREATE replaces the saved stream, so no good bytes remain behind a shorter
            // damaged one.
            ASSERT_EQ(sub->CreateStream(u"Picture Stream",
                                        STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        stream.put()),
                      S_OK);
            ULONG written = 0;
            stream->Write(c.bytes.constData(), ULONG(c.bytes.size()), &written);
        }
        PictureHost b;
        // The load has to report the failure, not succeed with an empty control; this holds for a
        // stream of no bytes too.
        EXPECT_EQ(persistOf(b)->Load(stg.get()), STG_E_READFAULT);
        EXPECT_FALSE(b->hasImage());
    }
    // The untouched bytes do read, so the refusals above come from the changes made to them.
    EXPECT_FALSE(ReadBmpBytes(good).isNull());
}
