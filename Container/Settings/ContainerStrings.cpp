#include "Container/Settings/ContainerSettings.h"

#include "Platform/Resources/Resources.h"

namespace Container {

namespace {
const OrvexaStringEntry kStrings[] = {
    {IDS_MAKER_NAME, "Tessarin"},
    {IDS_CONFIG_NOT_FOUND, "Error - Config.dat file not found."},
};
} // namespace

QString containerString(UINT id)
{
    QString text;
    if (Platform::Resources::loadString(id, text) && !text.isEmpty())
        return text;
    for (const OrvexaStringEntry& e : kStrings)
        if (e.id == id)
            return QString::fromUtf8(e.text);
    return {};
}

} // namespace Container
