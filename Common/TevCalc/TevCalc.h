// tevcalc: checking of the equations that users type into the sample tables.
//
// CParser reads an equation token by token; CValidateEquation checks it against the allowed column
// names and rebuilds it with every operation in its own parentheses. Neither evaluates anything,
// and the library shows no texts of its own: errors are answered as values.
#pragma once

#include "Common/TevCalc/ExpressionType.h"
#include "Common/TevCalc/Parser.h"
#include "Common/TevCalc/ValidateEquation.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

namespace TevCalc {

// The library's own identity; it only names the key of its language entry.
inline constexpr CLSID CLSID_TevCalc = makeGuid("{081A5FF0-C1C4-11D2-8022-080009EFFE06}");

// Looks up tevcalc's language library for the thread locale and joins the resource chain with it
// (or with the built-in resources when none is registered). Clients call it once; each call adds
// one chain entry. Answers the library's record as it was added.
ORVEXA_EXPORT const Platform::Resources::ExtensionModule* InitTevCalc();
// Forgets the language library that InitTevCalc found (for tests).
ORVEXA_EXPORT void ResetTevCalcLanguage();

} // namespace TevCalc
