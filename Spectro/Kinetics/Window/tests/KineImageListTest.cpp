// The legend pictures of the data-set trees, compared with small reference pictures drawn as text:
// '.' the window colour, '#' black, 'b' the data set's background, 'l' its line, 'm' its marker,
// 'w' white.
#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

using Kinetics::CKineImageList;

namespace {

// The DWORDs hold red in the lowest byte, then green, then blue: 0x0000FFFF has red and green full
// and no blue, which is yellow. All three must stay exact Qt global colours, because picture()
// recognises a pixel by equality; a shade such as 0x0000FFFE would come out as '?'.
constexpr DWORD kBackground = 0x0000FFFF; // yellow
constexpr DWORD kLine = 0x000000FF;       // red
constexpr DWORD kMarker = 0x00FF0000;     // blue

// Turns a pixmap into one string per pixel row, top to bottom, with one letter per pixel, so that
// a whole picture compares as a QStringList and a mismatch can be read in the test output. It
// looks at final pixel colours and cannot tell which drawing step produced them.
QStringList picture(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    // The palette is read at each call, so the '.' letters follow the application's Base colour
    // instead of a fixed one. The reference frames of '.' hold only if the legend's outer border
    // is painted in that same colour.
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The first match wins, so the window test must stay in front. With a white Base,
            // white pixels are written '.' and never 'w', and the dashed reference at the end of
            // the table relies on that: under another Base its gaps would read 'w' and the case
            // would fail. A colour outside the list, for instance a blend from antialiasing, gives
            // '?', which no reference contains, so it fails the comparison too.
            row += c == window       ? QLatin1Char('.')
                   : c == Qt::black  ? QLatin1Char('#')
                   : c == Qt::yellow ? QLatin1Char('b')
                   : c == Qt::red    ? QLatin1Char('l')
                   : c == Qt::blue   ? QLatin1Char('m')
                   : c == Qt::white  ? QLatin1Char('w')
                                     : QLatin1Char('?');
        }
        rows << row;
    }
    return rows;
}

} // namespace

// Draws one legend per table row with the same three colours and compares it pixel by pixel.
// Markers 0 to 10 are each drawn on a solid line, and marker 0 once more with line style 1, so a
// change to the box, the line or a single marker shows up in its own case.
TEST(KineImageListTest, LegendPicturesOfEveryMarker)
{
    const struct {
        // Markers 0 and 10 leave the line bare and share the same picture, while 1 to 9 each put a
        // shape of their own over it. Line style 0 is the unbroken line and 1 the dashed one.
        int marker, lineStyle;
        // Sixteen strings of nineteen letters. The box edge lies one pixel in, which leaves 15
        // pixels for the line in row 8, counted from 0. Most shapes centre on column 9 of that
        // row; the square of marker 3 has an even side of 4, so it covers columns 7 to 10 and rows
        // 6 to 9, two pixels before the centre and one after. The dashed line repeats 4 drawn and
        // 2 open pixels: 4+2+4+2+3 = 15.
        QStringList rows;
    } cases[] = {
        {0,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#lllllllllllllll#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {1,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbmmbbbbbbb#.",
             ".#llllllmmmllllll#.",
             ".#bbbbbmmmmbbbbbb#.",
             ".#bbbbbmmmmbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {2,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbmmmbbbbbb#.",
             ".#lllllmmmmmlllll#.",
             ".#bbbbbbmmmbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {3,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbmmmmbbbbbb#.",
             ".#bbbbbmmmmbbbbbb#.",
             ".#lllllmmmmllllll#.",
             ".#bbbbbmmmmbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {4,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#lllllllmlllllll#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {5,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#lllllllmlllllll#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {6,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#lllllmmmmmlllll#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {7,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbmbbbmbbbbb#.",
             ".#bbbbbbmbmbbbbbb#.",
             ".#lllllllmlllllll#.",
             ".#bbbbbbmbmbbbbbb#.",
             ".#bbbbbmbbbmbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {8,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#lllllmmmmmlllll#.",
             ".#bbbbbbmmmbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {9,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbmmmbbbbbb#.",
             ".#lllllmmmmmlllll#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbmbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {10,
         0,
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#lllllllllllllll#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
        {0,
         1, // dashed: white gaps (the window colour here)
         {
             "...................",
             ".#################.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#llll..llll..lll#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#bbbbbbbbbbbbbbb#.",
             ".#################.",
             "...................",
         }},
    };
    for (const auto& c : cases) {
        // The marker colour is passed for the bare markers as well, so their references also prove
        // that no blue pixel appears there. The argument 1 is the same in every case, and the line
        // in each reference is one pixel high.
        const QPixmap image =
            CKineImageList::MakeLegendBitmap(kBackground, kLine, c.lineStyle, 1, c.marker, kMarker);
        // A wrong size ends the test here, because the row comparison would then only report a
        // confusing shift. A wrong picture below is a plain expectation, so the remaining markers
        // are still checked.
        ASSERT_EQ(image.size(), QSize(19, 16));
        // The text after the comparison is evaluated only when it fails, so the second picture()
        // call costs nothing on a pass. It prints the drawn legend row by row, ready to be held
        // against the reference.
        EXPECT_EQ(picture(image), c.rows) << "marker " << c.marker << " style " << c.lineStyle << "\n"
                                          << qPrintable(picture(image).join(QLatin1Char('\n')));
    }
}
