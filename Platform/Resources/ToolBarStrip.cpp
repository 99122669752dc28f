#include "Platform/Resources/ToolBarStrip.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Platform::Resources {

namespace {
struct Strips {
    std::mutex mutex;
    std::map<UINT, ToolBarStrip> byId;
};
Strips& strips()
{
    static Strips s;
    return s;
}
} // namespace

bool addToolBarStrip(const ToolBarStrip& strip)
{
    const auto buttons = std::count_if(strip.commands.begin(), strip.commands.end(), [](UINT c) { return c != 0; });
    if (size_t(buttons) != strip.images.size() || strip.imageSize.isEmpty())
        return false;
    Strips& s = strips();
    std::lock_guard lock(s.mutex);
    return s.byId.emplace(strip.id, strip).second;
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
