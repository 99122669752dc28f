// The arrays the tables' automation members hand over in a VARIANT: texts as VT_ARRAY | VT_BSTR,
// numbers as VT_ARRAY | VT_R8.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QStringList>

#include <vector>

namespace PhotoTbl {

// VT_ARRAY | VT_BSTR; an empty list leaves the VARIANT empty.
ORVEXA_EXPORT void StringArrayToVariant(VARIANT* out, const QStringList& texts);
// Appends the texts (or numbers); FALSE, with nothing appended, for a VARIANT of another type.
ORVEXA_EXPORT BOOL VariantToStringArray(const VARIANT& value, QStringList& texts);
ORVEXA_EXPORT BOOL VariantToDoubleArray(const VARIANT& value, std::vector<double>& values);
// A spectrum's axis as the host hands it over: an array of numbers.
inline bool IsDoubleArray(const VARIANT& value)
{
    return value.vt == (VT_ARRAY | VT_R8);
}

} // namespace PhotoTbl
