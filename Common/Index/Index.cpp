/*
 * Keeps the strip's built-in strings in one module record, made on first use, which
 * InitializeIndexDLL adds to the resource chain.
 */
#include "Common/Index/Index.h"

#include <span>

namespace Index {

namespace {

const OrvexaStringEntry kIndexStrings[] = {
    {IDS_INDEX_TAB_FONT, "宋体"},
};

Platform::Resources::ExtensionModule& moduleRecord()
{
    static const Platform::Resources::ResourceModule builtIn(
        QStringLiteral("index"), std::span<const OrvexaStringEntry>(kIndexStrings));
    static Platform::Resources::ExtensionModule record{&builtIn, nullptr};
    return record;
}

} // namespace

const Platform::Resources::ExtensionModule& IndexModule()
{
    return moduleRecord();
}

QString IndexString(UINT id)
{
    QString text;
    // Works before InitializeIndexDLL too, as the second lookup needs no chain; an unknown id
    // gives an empty string.
    if (Platform::Resources::loadString(id, text) ||
        Platform::Resources::loadString(moduleRecord().builtIn, id, text))
        return text;
    return {};
}

} // namespace Index

void InitializeIndexDLL()
{
    Platform::Resources::addToResourceChain(Index::moduleRecord());
}
