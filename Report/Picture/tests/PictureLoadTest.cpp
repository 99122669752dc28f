/*
 * Loads pictures through the control and through the readers beneath it. One test shows how the
 * file name decides what is tried and what a failure leaves behind, another compares pixels for
 * each supported kind. The last two feed the PCX and BMP readers headers that claim more than the
 * data holds, next to intact files that must still open, so that a check made too strict fails as
 * well.
 */
#include "PictureHost.h"

#include "Report/Picture/PcxDecoder.h"
#include "Report/Picture/PictureImage.h"

#include <QDir>
#include <QFile>

using namespace Picture;
using namespace PictureTests;

TEST(PictureLoad, ExtensionsOfTheFileNameDecide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("u.v")));
    const QImage source = testImage(8, 8);
    // All four files hold JPEG data, whatever their names say, so a refusal of x.gif or
    // my.photo.jpg can come only from the name.
    for (const char* name : {"a.JPG", "u.v/p.jpg", "my.photo.jpg", "x.gif"})
        ASSERT_TRUE(source.save(dir.filePath(QLatin1String(name)), "JPEG"));
    QFile damaged(dir.filePath(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first four bytes are a real JPEG start, so the extension is accepted and the failure
    // comes from decoding.
    damaged.write("\xFF\xD8\xFF\xE0 not really a JPEG");
    damaged.close();

    // A dot in the folder name does no harm, as u.v/p.jpg loads, but a second dot in the file's
    // own name makes it unsupported. The file noextension is never created, and still no message
    // is expected.
    const struct {
        const char* name;
        BOOL result;
        const char* message; // null: none
    } cases[] = {
        {"a.JPG", TRUE, nullptr},
        {"u.v/p.jpg", TRUE, nullptr},
        {"x.gif", FALSE, "Unsupported file format."},
        {"my.photo.jpg", FALSE, "Unsupported file format."},
        {"bad.jpg", FALSE, "Error loading image."},
        {"noextension", FALSE, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records the messages for the comparison below instead of showing boxes that would wait
        // for an answer.
        TevUtil::ScopedRecordingMessages messages;
        PictureHost host;
        // Each case starts with a named picture, so the checks can tell a replaced picture from a
        // cleared or an untouched one.
        host->SetImage(testImage());
        host->SetImageName("old.bmp");
        EXPECT_EQ(host->LoadImage(dir.filePath(QLatin1String(c.name)).toUtf8().constData()), c.result);
        EXPECT_EQ(Testing::messageTexts(messages),
                  c.message ? QStringList{QLatin1String(c.message)} : QStringList{});
        if (c.result) {
            // Only the size is compared, because JPEG does not keep pixel values exactly.
            EXPECT_EQ(host->image().size(), QSize(8, 8));
            EXPECT_EQ(host->GetImageName(), QStringLiteral("No Image")) << "the held picture was replaced";
        } else if (c.message) {
            EXPECT_FALSE(host->hasImage()) << "the old picture is gone";
            EXPECT_EQ(host->GetImageName(), QStringLiteral("No Image"));
        } else {
            EXPECT_TRUE(host->hasImage()) << "a name without an extension changes nothing";
        }
    }
}

TEST(PictureLoad, FixturesOfEveryKindGiveTheirPixels)
{
    QTemporaryDir dir;
    const QImage source = testImage(4, 3);
    ASSERT_TRUE(source.save(dir.filePath(QStringLiteral("t.tif")), "TIFF"));
    // The same BMP bytes under the other extension, which must lead to the same reader.
    ASSERT_TRUE(QFile::copy(fixture("rgb24.bmp"), dir.filePath(QStringLiteral("c.dib"))));
    const struct {
        QString path;
        QSize size;
        QPoint at;
        QRgb pixel;
    } cases[] = {
        {fixture("rgb24.bmp"), {2, 2}, {1, 0}, qRgb(40, 50, 60)},
        {dir.filePath(QStringLiteral("c.dib")), {2, 2}, {0, 1}, qRgb(70, 80, 90)},
        {dir.filePath(QStringLiteral("t.tif")), {4, 3}, {3, 2}, source.pixel(3, 2)},
        {fixture("pal8.pcx"), {3, 2}, {2, 1}, qRgb(200, 55, 7)},
        {fixture("pal8.pcx"), {3, 2}, {1, 0}, qRgb(1, 254, 7)},
        {fixture("rgb24.pcx"), {2, 2}, {1, 1}, qRgb(10, 20, 30)},
        {fixture("rgb24.pcx"), {2, 2}, {1, 0}, qRgb(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PictureHost host;
        ASSERT_TRUE(host->LoadImage(c.path.toUtf8().constData()));
        EXPECT_EQ(host->image().size(), c.size);
        EXPECT_EQ(host->image().pixel(c.at), c.pixel);
    }
}

TEST(PictureLoad, PcxLengthsAreChecked)
{
    QFile f(fixture("rgb24.pcx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    ASSERT_FALSE(DecodePcx(good).isNull());
    // A single missing byte is enough for refusal; the decoder does not return a partly filled
    // image.
    EXPECT_TRUE(DecodePcx(good.left(good.size() - 1)).isNull()) << "runs cut short";
    QByteArray huge = good;
    huge[8] = char(0xFF); // xmax 0x7FFF: far more pixels than the data can describe
    huge[9] = char(0x7F);
    // Bytes 66 and 67 are the PCX header's bytes per line, raised to 0x7FFF along with xmax.
    huge[66] = char(0xFF);
    huge[67] = char(0x7F);
    EXPECT_TRUE(DecodePcx(huge).isNull());
    // A PCX header alone takes 128 bytes, so 100 bytes end inside it.
    EXPECT_TRUE(DecodePcx(good.left(100)).isNull());
    const QImage round = DecodePcx(EncodePcx(testImage(7, 5)));
    EXPECT_EQ(round, testImage(7, 5)) << "an odd width, padded lines";
}

TEST(PictureLoad, BmpFilesAreReadOnlyWithTheRowsTheirHeaderClaims)
{
    QFile f(fixture("rgb24.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QByteArray vast = good; // 3000 x 2000 pixels claimed by a file of a few bytes
    // Width and height are stored lowest byte first: B8 0B is 0x0BB8 = 3000, and D0 07 is 0x07D0 =
    // 2000.
    vast[18] = char(0xB8);
    vast[19] = char(0x0B);
    vast[22] = char(0xD0);
    vast[23] = char(0x07);
    // A fixture that cannot be opened gives empty bytes, which the assertion in the loop stops on,
    // so it is not mistaken for a refused image.
    const auto corpus = [](const char* name) {
        QFile file(fixture(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QSize size; // empty: refused
    } cases[] = {
        {"whole", good, {2, 2}},
        {"rows cut short", good.left(good.size() - 4), {}},
        {"a vast header over a few bytes", vast, {}},
        {"run-length encoded, 8 bits", corpus("rle8.bmp"), {8, 4}},
        {"run-length encoded, 4 bits", corpus("rle4.bmp"), {10, 3}},
        {"the oldest header", corpus("rgb24-core.bmp"), {5, 3}},
        {"bit fields in a version 4 header", corpus("argb32-bitfields-v4.bmp"), {5, 4}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = dir.filePath(QStringLiteral("t.bmp"));
        QFile out(path);
        // The cases share one path; truncating removes what a longer file before this one left
        // behind.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        // Closing writes out the buffered bytes, which the reader needs as it opens the file by
        // its path.
        out.close();
        const QImage image = ReadImageFile(path, ImageKind::Dib);
        // An empty pair of braces gives a QSize of -1 x -1, which counts as empty and marks the
        // cases to be refused.
        if (c.size.isEmpty())
            EXPECT_TRUE(image.isNull()) << image.width() << " x " << image.height();
        else
            EXPECT_EQ(image.size(), c.size);
    }
}
