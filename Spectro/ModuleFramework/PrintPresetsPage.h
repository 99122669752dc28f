// The print presets' quick-print page in a module's settings sheet: the module offers its printable
// items to the presets the first time, then shows its sheet with the page. And the report the
// presets hold for one of a module's items, which the module's print commands print.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Guid.h"

#include <QPixmap>
#include <QStringList>

#include <functional>

class QWidget;
struct ITEVReportMaker;

namespace Platform::Resources {
class ResourceModule;
}

namespace Spectrum {

// One 16 x 16 picture per item, side by side, each showing the initial of the item's key.
ORVEXA_EXPORT QPixmap PrintItemImages(const QStringList& keys);

// Asks the glue for a new print-presets page. When the presets do not know the module's items yet
// (SetModule answers S_OK) they get the display names, the language-independent keys and their
// pictures. Then `show` runs with the page; afterwards the page's interface is released and the
// page deleted. FALSE, with nothing shown, when the presets make no page.
ORVEXA_EXPORT BOOL RunWithPrintPresets(REFCLSID module, const QStringList& names, const QStringList& keys,
                                       const std::function<void(QWidget* page)>& show);

// The report file the print presets hold for the module's item (its language-independent key);
// empty without a container, without the presets or when none is set for the item.
ORVEXA_EXPORT QString PrintPresetsReport(REFCLSID module, const QString& itemKey);

// How a module's print command hands its item's report on.
enum class PrintUse { Print, PrintDirect, Preview };

// Prints (or previews) the report the presets hold for the module's item through the report
// generator, which tells the user of its own failures; TRUE once the report is handed to it.
// Without a report generator or without a report for the item the user is told so, naming the item
// (its display name, or its key when it has none), and FALSE comes back.
ORVEXA_EXPORT BOOL PrintPresetsItem(ITEVReportMaker* reports, REFCLSID module, const QString& itemKey,
                                    PrintUse use, const QString& itemName = {});

// The texts of those refusals. They are the report generator's printing texts: a language library
// registered for the report generator replaces the built-in (English) ones.
enum : UINT {
    IDS_PRINT_NO_REPORT_GENERATOR = 30970, // "\"%s\" cannot be printed: the report generator ..."
    IDS_PRINT_NO_REPORT_CHOSEN = 30971,    // "\"%s\" cannot be printed: no report is chosen ..."
};
ORVEXA_EXPORT const Platform::Resources::ResourceModule& printPresetsBuiltInResources();

} // namespace Spectrum
