/*
 * Holds the kinetics window's texts as a table of id and string, and the fixed keys of its
 * printable items. KineticsWindowStrings wraps the table in a resource module and hands out its
 * address, while kineticsString asks the module library for a text by id, so callers don't read
 * the table directly. Display names and keys of the printable items are two lists in one order:
 * the settings command pairs them by index, and the item numbers of the print code count through
 * the keys from 1.
 */
#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include "Spectro/Kinetics/Window/KineticsLibrary.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace Kinetics {

namespace {

// Several texts carry a format of their own that an edit must keep. The first is a document
// template string, whose seven parts are separated by newlines; the file filters pair a
// description with a pattern between bars and end with two bars. The extension and token lists
// start with their separator, so splitting them gives an empty first element. In dialog texts "&"
// marks the access key and "&&" shows one ampersand, so "S&lope && n:" reads "Slope & n:". Ids
// from dialogTextId combine a page's id with a number within that page.
const OrvexaStringEntry kWindowStrings[] = {
    {IDR_KINETICS_TYPE,
     "Kinetics\nKinetics\nKinetics\nKinetics (*.kin) \n.kin\nKinetics.Document\nKinetics Document"},
    {IDS_STATUS_ACTIVE_DATA_SET, "Active Data Set: %s"},
    {IDS_NONE, "None"},
    {IDS_REPORT_TRUNCATION,
     "Kinetics Data List will automatically be truncated\n to 1000 lines in Report Generator."},
    {IDS_TAB_ACTIVE, "Active"},
    {IDS_TAB_OVERLAY, "Overlay"},
    {IDS_TAB_STACKED, "Stacked"},
    {IDS_TAB_CUSTOM, "Custom"},
    {IDS_LEGEND_CAPTION, "Legend"},
    {IDS_INSTRUMENT_TOOLBAR, "Photometer Buttons"},
    {IDS_KINETICS_TOOLBAR, "Kinetics Tool Bar"},
    {IDS_PROPERTIES_CAPTION, "%s Properties"},
    {IDS_ACTIVE_TMC_GRAPH, "Active Time Course Graph"},
    {IDS_OVERLAY_TMC_GRAPH, "Overlay Time Course Graph"},
    {IDS_STACKED_TMC_GRAPH, "Stacked Time Course Graph"},
    {IDS_ACTIVE_ENZ_GRAPH, "Active Enzyme Graph"},
    {IDS_OVERLAY_ENZ_GRAPH, "Overlay Enzyme Graph"},
    {IDS_STACKED_ENZ_GRAPH, "Stacked Enzyme Graph"},
    {IDS_CUSTOM_ENZ_GRAPH, "Custom Enzyme Graph"},
    {IDS_SECURE_OBJECT_NAME, "Tessarin Kinetics Module"},
    {IDS_NATIVE_EXTENSIONS, "|kin|enz|kpa|kpt|kmd|tmc"},
    {IDS_TOKEN_NAMES, ",File Properties,Save File,Load File,Print Report,Edit Method,Edit Settings,Data List,"
                      "Peak Finder,Point Finder,Peak Area,Manipulation,Splicer,Perform Auto Zero,Perform "
                      "Baseline,Go To Wavelength,Acquire Data,Main Table,Enzyme Table,Activity Table,Cell "
                      "Blank,Properties"},
    {IDS_MODULE_NAME, "Kinetics"},
    {IDS_OPEN_KINETICS_FILE, "Open Kinetics File"},
    {IDS_FILTER_KIN_ENZ, "Kinetics Files (*.kin)|*.kin|Enzyme Files (*.enz)|*.enz||"},
    {IDS_FILTER_KIN, "Kinetics Files (*.kin)|*.kin||"},
    {IDS_FILTER_ENZ, "Enzyme Files (*.enz)|*.enz||"},
    // The settings sheet.
    {IDS_SETTINGS_CAPTION, "Settings"},
    {IDS_VIEW_LINKS, "View Links"},
    {IDS_LINKS_TIME, "Link(Time)"},
    {IDS_LINKS_ENZYME, "Link(Enz)"},
    {IDS_LINKS_GRAPH, "Link(Graph)"},
    {IDS_LINK_DESCRIPTION, "Link Description"},
    {IDS_LINK_DATA_SET, "Data Set"},
    {IDS_DECIMAL_POINTS, "Decimal Points"},
    {Spectrum::dialogTextId(IDD_LINKS_PAGE, 0), "Links"},
    {Spectrum::dialogTextId(IDD_MISC_SETTINGS, 0), "Misc."},
    {Spectrum::dialogTextId(IDD_MISC_SETTINGS, 1032), "&Notify when converting previous Tessarin data files"},
    {Spectrum::dialogTextId(IDD_MISC_SETTINGS, 1026), "&Confirm when overwriting files"},
    {Spectrum::dialogTextId(IDD_MISC_SETTINGS, 1035), "Confirm when &deleting files from memory"},
    {Spectrum::dialogTextId(IDD_MISC_SETTINGS, 1234), "Data Set Name Display &Format:"},
    {nameFormatTextId(0), "Storage - Data Set Name - Drive:\\Path\\Filename.ext"},
    {nameFormatTextId(1), "Storage - Data Set Name - Filename"},
    {nameFormatTextId(2), "Storage - Data Set Name"},
    {nameFormatTextId(3), "Data Set Name - Storage"},
    {nameFormatTextId(4), "Storage - Drive:\\Path\\Filename.ext"},
    {nameFormatTextId(5), "Storage - Filename"},
    {nameFormatTextId(6), "Data Set Name"},
    {nameFormatTextId(7), "Drive:\\Path\\Filename.ext - Data Set Name"},
    {nameFormatTextId(8), "Filename - Data Set Name"},
    {nameFormatTextId(9), "Data Set Name - Drive:\\Path\\Filename.ext"},
    {nameFormatTextId(10), "Data Set Name - Filename"},
    {nameFormatTextId(11), "Data Set Name - Storage - Filename"},
    {nameFormatTextId(12), "Filename - Storage"},
    {nameFormatTextId(13), "Storage"},
    {nameFormatTextId(14), "Filename"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 0), "Decimals (Enz)"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 0), "Decimals (Time)"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1300), "Graph"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1301), "EnzymeTable"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1300), "Graph"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1301), "Main Table"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1134), "&X Axis Values:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1136), "&Y  Axis Values:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1138), "[&S]:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1140), "K&m:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1144), "&v:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1142), "Vm&ax:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1148), "I&nhibitor:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1146), "K&I:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1152), "S&lope && n:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1150), "&r2:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_ENZYME, 1154), "&K:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1157), "&X Axis Values:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1159), "&Y  Axis Values:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1161), "&Activity:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1162), "&mAbs/Min:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1165), "&Factors:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1167), "&Wavelength:"},
    {Spectrum::dialogTextId(IDD_DECIMALS_TIME, 1169), "&SD:"},
    // The printable items' display names.
    {IDS_PRINT_ITEM_FIRST + 0, "Peak Finder"},
    {IDS_PRINT_ITEM_FIRST + 1, "Peak Area"},
    {IDS_PRINT_ITEM_FIRST + 2, "Point Finder"},
    {IDS_PRINT_ITEM_FIRST + 3, "Data List"},
    {IDS_PRINT_ITEM_FIRST + 4, "Active Time Course Graph"},
    {IDS_PRINT_ITEM_FIRST + 5, "Overlay Time Course Graph"},
    {IDS_PRINT_ITEM_FIRST + 6, "Stacked Time Course Graph"},
    {IDS_PRINT_ITEM_FIRST + 7, "Method"},
    {IDS_PRINT_ITEM_FIRST + 8, "Main Table"},
    {IDS_PRINT_ITEM_FIRST + 9, "Activity Table"},
    {IDS_PRINT_ITEM_FIRST + 10, "Event Table"},
    {IDS_PRINT_ITEM_FIRST + 11, "Michaelis Menten Table"},
    {IDS_PRINT_ITEM_FIRST + 12, "Inhibitor Table"},
    {IDS_PRINT_ITEM_FIRST + 13, "Hill Table"},
    {IDS_PRINT_ITEM_FIRST + 14, "Active Michaelis Menten Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 15, "Overlay Michaelis Menten Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 16, "Stacked Michaelis Menten Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 17, "Active Inhibitor Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 18, "Overlay Inhibitor Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 19, "Stacked Inhibitor Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 20, "Active Hill Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 21, "Overlay Hill Enzyme Graph"},
    {IDS_PRINT_ITEM_FIRST + 22, "Stacked Hill Enzyme Graph"},
};

} // namespace

// The keys are kept apart from the display names although both read alike here: a name can come
// from a language library, while a key stays the same text whatever the language. Positions are
// tied to PrintItemOf, whose number less 1 is the index: item 23 is kPrintItemKeys[22], "Stacked
// Hill Enzyme Graph". A new item needs an entry at the same place in both lists, a higher
// kPrintItemCount and a matching number there; with the count raised alone, the last key would be
// a null pointer.
const char* const kPrintItemKeys[kPrintItemCount] = {
    "Peak Finder",
    "Peak Area",
    "Point Finder",
    "Data List",
    "Active Time Course Graph",
    "Overlay Time Course Graph",
    "Stacked Time Course Graph",
    "Method",
    "Main Table",
    "Activity Table",
    "Event Table",
    "Michaelis Menten Table",
    "Inhibitor Table",
    "Hill Table",
    "Active Michaelis Menten Enzyme Graph",
    "Overlay Michaelis Menten Enzyme Graph",
    "Stacked Michaelis Menten Enzyme Graph",
    "Active Inhibitor Enzyme Graph",
    "Overlay Inhibitor Enzyme Graph",
    "Stacked Inhibitor Enzyme Graph",
    "Active Hill Enzyme Graph",
    "Overlay Hill Enzyme Graph",
    "Stacked Hill Enzyme Graph",
};

Platform::Resources::ResourceHandle KineticsWindowStrings()
{
    // The module is a function-local static, built on the first call and then shared: later calls
    // return the same address, which stays valid until the program's statics are destroyed. The
    // table it is built over has static storage too, so it makes no difference here whether the
    // module copies the entries or refers to them.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kinetics"), kWindowStrings);
    return &module;
}

QString kineticsString(UINT id)
{
    return moduleLibrary().String(id);
}

} // namespace Kinetics
