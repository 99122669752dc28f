// A table's own string table: its built-in texts under the module name a language library for it
// replaces, made into a resource module once.
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

#include <span>

namespace PhotoTbl {

struct TableTexts {
    const char* moduleName;
    std::span<const OrvexaStringEntry> builtIn;
};

template <const TableTexts& Texts> Platform::Resources::ResourceHandle tableTextModule()
{
    static const Platform::Resources::ResourceModule module(QString::fromUtf8(Texts.moduleName),
                                                            Texts.builtIn);
    return &module;
}

// A built-in text of the table (empty when it has none for the id); no language library is asked.
template <const TableTexts& Texts> QString builtInTableText(UINT id)
{
    QString text;
    Platform::Resources::loadString(tableTextModule<Texts>(), id, text);
    return text;
}

} // namespace PhotoTbl
