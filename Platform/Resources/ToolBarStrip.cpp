/*
 * Keeps the process's tool-bar strips by id and decodes their XPM images on request. A strip file
 * is cut into single images, drawn images are turned into XPM text owned here, and both ways end
 * in addToolBarStrip, which checks the strip and stores it. One mutex guards the table and the
 * text. Stored strips are neither changed nor removed, so the pointer findToolBarStrip returns
 * stays valid after the lock is released.
 */
#include "Platform/Resources/ToolBarStrip.h"

#include <QBuffer>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace Platform::Resources {

namespace {
struct Strips {
    std::mutex mutex;
    std::map<UINT, ToolBarStrip> byId;
    // The XPM text of drawn images (strips point into it).
    std::deque<std::vector<QByteArray>> lines;
    // A deque does not move its elements when more are appended, so the arrays that stored strips
    // point to stay in place.
    std::deque<std::vector<const char*>> arrays;
};
Strips& strips()
{
    static Strips s;
    return s;
}
} // namespace

bool addToolBarStrip(const ToolBarStrip& strip)
{
    // Separators need no image: commands {100, 0, 200} must come with two.
    const auto buttons = std::count_if(strip.commands.begin(), strip.commands.end(), [](UINT c) { return c != 0; });
    if (size_t(buttons) != strip.images.size() || strip.imageSize.isEmpty())
        return false;
    Strips& s = strips();
    std::lock_guard lock(s.mutex);
    // emplace leaves a strip already stored under this id untouched and reports false.
    return s.byId.emplace(strip.id, strip).second;
}

bool addDrawnToolBarStrip(UINT id, QSize imageSize, const std::vector<UINT>& commands,
                          const QList<QImage>& images)
{
    ToolBarStrip strip;
    strip.id = id;
    strip.imageSize = imageSize;
    strip.commands = commands;
    Strips& s = strips();
    {
        // The lock ends with this block, because addToolBarStrip below takes the same mutex and
        // would otherwise deadlock.
        std::lock_guard lock(s.mutex);
        for (const QImage& image : images) {
            QByteArray text;
            QBuffer buffer(&text);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "XPM");
            // The XPM file form: one quoted string per line, the array's elements.
            std::vector<QByteArray>& lines = s.lines.emplace_back();
            for (const QByteArray& line : text.split('\n')) {
                // Lines without a quoted part, such as the C declaration around the array, are
                // dropped; a line "rr", gives rr.
                const qsizetype open = line.indexOf('"');
                const qsizetype close = line.lastIndexOf('"');
                if (open >= 0 && close > open)
                    lines.push_back(line.mid(open + 1, close - open - 1));
            }
            std::vector<const char*>& array = s.arrays.emplace_back();
            // The pointers are taken once lines is complete; it does not change afterwards, so
            // they stay valid.
            for (const QByteArray& line : lines)
                array.push_back(line.constData());
            strip.images.push_back(array.data());
        }
    }
    return addToolBarStrip(strip);
}

bool addToolBarStripFromFile(UINT id, QSize imageSize, const std::vector<UINT>& commands, const QString& path)
{
    const QImage file(path);
    const auto buttons = std::count_if(commands.begin(), commands.end(), [](UINT c) { return c != 0; });
    // With images 4 wide and two nonzero commands the file must be exactly 8 wide.
    if (file.isNull() || imageSize.isEmpty() || file.height() != imageSize.height() ||
        file.width() != imageSize.width() * buttons)
        return false;
    QList<QImage> images;
    for (int i = 0; i < buttons; ++i)
        images.append(file.copy(i * imageSize.width(), 0, imageSize.width(), imageSize.height()));
    return addDrawnToolBarStrip(id, imageSize, commands, images);
}

const ToolBarStrip* findToolBarStrip(UINT id)
{
    Strips& s = strips();
    std::lock_guard lock(s.mutex);
    auto it = s.byId.find(id);
    return it == s.byId.end() ? nullptr : &it->second;
}

namespace {
QImage decode(const ToolBarStrip& strip, const char* const* xpm)
{
    QImage image(xpm);
    // An image that fails to decode becomes a transparent one, so the list keeps its positions.
    if (image.isNull() || image.size() != strip.imageSize) {
        image = QImage(strip.imageSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    return image;
}
} // namespace

QList<QImage> toolBarImages(const ToolBarStrip& strip)
{
    QList<QImage> out;
    for (const char* const* xpm : strip.images)
        out.append(decode(strip, xpm));
    return out;
}

QImage toolBarImage(const ToolBarStrip& strip, UINT command)
{
    if (command == 0)
        return {};
    // Counts nonzero commands only: in {100, 0, 200, 300} command 200 has index 1. The index stays
    // in range because registration checked the number of images.
    size_t index = 0;
    for (UINT c : strip.commands) {
        if (c == 0)
            continue;
        if (c == command)
            return decode(strip, strip.images[index]);
        ++index;
    }
    return {};
}

} // namespace Platform::Resources
