// The library's texts, kept in the code and served through the resource chain.
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

namespace EnzymeData::EnzymeStrings {

enum Id : unsigned {
    ProductName = 16200,  // the software name given to sets of older files
    OlderVersion = 16201, // the software version given to sets of older files
};

// The library's own table.
Platform::Resources::ResourceHandle builtIn();
// The text of id in the language the library joined the chain with (InitEnzymeData), else its
// own table's.
QString text(Id id);

} // namespace EnzymeData::EnzymeStrings
