// The view-links sheet of the spectrum module is the framework's CResolveLinks; it shows what each
// link key of a report object's class currently resolves to (one row per key and data set, " "
// where nothing resolves).
#pragma once

#include "Platform/Com/Guid.h"
#include "Spectro/ModuleFramework/LinksPage.h"

namespace Spectrum {

class CSpectrumDoc;

// A links page's text in the module's resources (a language library for the module first).
ORVEXA_EXPORT QString linksPageText(UINT id);

// The rows for a report object's class: the graph, data list and legend classes get the graph key
// list, every other class the single list; nothing without a document.
ORVEXA_EXPORT void FillResolveLinksTable(CSpectrumDoc* document, REFCLSID control, QStringList& descriptions,
                                         QStringList& names);

} // namespace Spectrum
