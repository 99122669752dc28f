/*
 * Holds the fixed list of default reports and writes any one of them as a report document with a
 * single object on its first page. The list is built once, on first use, from a written table plus
 * nine generated enzyme graphs, and is then shared by reference. An entry carries all that writing
 * needs: the control to create, the link names and flag, the module and whether it is a graph. The
 * relative file name and the writing are separate steps, so the caller chooses the root folder and
 * passes the full path. Writing reports failure by returning false with a reason in words.
 */
#include "Report/DefaultReports/DefaultReports.h"

#include "Platform/Com/Automation.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/ReportMaker/RGDoc.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace DefaultReports {

namespace {

// Ids of the three modules. Each entry pairs one with the module's name: the name becomes the
// folder of the file, the id goes into the object's link.
constexpr CLSID kPhotometric = makeGuid("{E75387AD-5412-11D0-ACA7-444553540000}");
constexpr CLSID kSpectrum = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
constexpr CLSID kKinetics = makeGuid("{973277E0-C7CB-11D0-A3FD-0800099F5878}");
// The link pane the modules register their objects with (the link list control).
constexpr CLSID kLinkList = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");
// The controls.
constexpr CLSID kMethodText = makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}");
constexpr CLSID kStandardTable = makeGuid("{1175B9C9-67D4-11D0-BF7E-0800096B09FF}");
constexpr CLSID kSampleTable = makeGuid("{1175B9D1-67D4-11D0-BF7E-0800096B09FF}");
constexpr CLSID kSepTable = makeGuid("{644AC589-FEB2-11D0-BF7E-0800096B09FF}");
// One control serves the Michaelis Menten, Inhibitor and Hill tables; only the item key and the
// link name tell them apart.
constexpr CLSID kEnzymeTable = makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}");
// Used for both the standard curve and the sample graph, which differ by "Link 1" and "Link 2".
constexpr CLSID kPhotometricGraph = makeGuid("{B24B6A06-64B5-11D1-8D0A-080009EECCDA}");
// Also draws the kinetics module's graphs, the generated enzyme graphs included, so a change of
// this id reaches two modules.
constexpr CLSID kSpectrumGraph = makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}");
constexpr CLSID kKineticsMainTable = makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}");
constexpr CLSID kActivityTable = makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}");
constexpr CLSID kEventTable = makeGuid("{2670090A-1D2F-11D1-9DCC-080009EC5D5D}");
constexpr CLSID kAreaMeter = makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}");
constexpr CLSID kDataList = makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}");
constexpr CLSID kPeakFinder = makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}");
constexpr CLSID kPointFinder = makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}");

// The body of a letter page inside one-inch margins, in twips.
constexpr LONG kLeft = 1440, kTop = 1440, kRight = 12240 - 1440, kBottom = 15840 - 1440;

} // namespace

// The reference stays valid for the rest of the program and each call gives the same list, so
// callers may keep pointers to entries. It holds 37 reports: 28 from the table and 9 enzyme
// graphs.
const std::vector<DefaultReport>& DefaultReportList()
{
    static const QString photometric = QStringLiteral("Photometric"), spectrum = QStringLiteral("Spectrum"),
                         kinetics = QStringLiteral("Kinetics");
    // Each report has one link name, but the entry stores a list because the link data is written
    // as a vector of strings.
    const auto links = [](const char* link) { return QStringList{QString::fromLatin1(link)}; };
    // Short names to keep the table readable. "one" and "on" are different stored values, 1 and
    // VARIANT_TRUE, and "none" differs from "off" in that no boolean is written at all. The number
    // in front of them in each entry is passed on as the link kind.
    constexpr LinkValue none = LinkValue::None, off = LinkValue::False, one = LinkValue::One,
                        on = LinkValue::True;
    // The photometric module links its objects by "Link 1" (the graph's "Link 2" is the sample
    // graph); the spectrum module by the spectra it shows, its graph with 28 links and the flag on;
    // the kinetics module its graph and main table by the files of any of its four kinds, an
    // enzyme table by the active file of its kind.
    static const std::vector<DefaultReport> list{
        {spectrum, kSpectrum, QStringLiteral("Peak Finder"), kPeakFinder, kLinkList, links("Active Spectrum"),
         1, one, false},
        {spectrum, kSpectrum, QStringLiteral("Peak Area"), kAreaMeter, kLinkList, links("Active Spectrum"), 1,
         one, false},
        {spectrum, kSpectrum, QStringLiteral("Point Finder"), kPointFinder, kLinkList,
         links("Active Spectrum"), 1, one, false},
        {spectrum, kSpectrum, QStringLiteral("Data List"), kDataList, kLinkList, links("Active Spectrum"), 28,
         one, false},
        {kinetics, kKinetics, QStringLiteral("Peak Finder"), kPeakFinder, kLinkList,
         links("Active Time Course File"), 4, on, false},
        {kinetics, kKinetics, QStringLiteral("Peak Area"), kAreaMeter, kLinkList,
         links("Active Time Course File"), 4, on, false},
        {kinetics, kKinetics, QStringLiteral("Point Finder"), kPointFinder, kLinkList,
         links("Active Time Course File"), 4, on, false},
        {kinetics, kKinetics, QStringLiteral("Data List"), kDataList, kLinkList,
         links("Overlay Time Course Files"), 4, on, false},
        {kinetics, kKinetics, QStringLiteral("Method"), kMethodText, kLinkList,
         links("Active Time Course File"), 1, none, false},
        {kinetics, kKinetics, QStringLiteral("Activity Table"), kActivityTable, kLinkList,
         links("Overlay Time Course Files"), 4, on, false},
        {kinetics, kKinetics, QStringLiteral("Event Table"), kEventTable, kLinkList,
         links("Active Time Course File"), 4, on, false},
        {photometric, kPhotometric, QStringLiteral("Standard Table"), kStandardTable, kLinkList,
         links("Link 1"), 1, none, false},
        {photometric, kPhotometric, QStringLiteral("Sample Table"), kSampleTable, kLinkList, links("Link 1"),
         1, none, false},
        {photometric, kPhotometric, QStringLiteral("Standard Error Prediction Table"), kSepTable, kLinkList,
         links("Link 1"), 1, none, false},
        {photometric, kPhotometric, QStringLiteral("Standard Curve"), kPhotometricGraph, kLinkList,
         links("Link 1"), 1, none, true},
        {photometric, kPhotometric, QStringLiteral("Sample Graph"), kPhotometricGraph, kLinkList,
         links("Link 2"), 1, none, true},
        {photometric, kPhotometric, QStringLiteral("Method"), kMethodText, kLinkList, links("Link 1"), 1,
         none, false},
        {spectrum, kSpectrum, QStringLiteral("Active Spectrum Graph"), kSpectrumGraph, kLinkList,
         links("Active Spectrum"), 28, one, true},
        {spectrum, kSpectrum, QStringLiteral("Overlay Spectrum Graph"), kSpectrumGraph, kLinkList,
         links("Overlay Spectrum"), 28, one, true},
        {spectrum, kSpectrum, QStringLiteral("Stacked Spectrum Graph"), kSpectrumGraph, kLinkList,
         links("Stacked Spectrum"), 28, one, true},
        {spectrum, kSpectrum, QStringLiteral("Method"), kMethodText, kLinkList, links("Active Spectrum"), 1,
         off, false},
        {kinetics, kKinetics, QStringLiteral("Active Time Course Graph"), kSpectrumGraph, kLinkList,
         links("Active Time Course File"), 4, on, true},
        {kinetics, kKinetics, QStringLiteral("Overlay Time Course Graph"), kSpectrumGraph, kLinkList,
         links("Overlay Time Course Files"), 4, on, true},
        {kinetics, kKinetics, QStringLiteral("Stacked Time Course Graph"), kSpectrumGraph, kLinkList,
         links("Stacked Time Course Files"), 4, on, true},
        {kinetics, kKinetics, QStringLiteral("Main Table"), kKineticsMainTable, kLinkList,
         links("Overlay Time Course Files"), 4, none, false},
        {kinetics, kKinetics, QStringLiteral("Michaelis Menten Table"), kEnzymeTable, kLinkList,
         links("Active Michaelis Menten File"), 1, on, false},
        {kinetics, kKinetics, QStringLiteral("Inhibitor Table"), kEnzymeTable, kLinkList,
         links("Active Inhibitor File"), 1, on, false},
        {kinetics, kKinetics, QStringLiteral("Hill Table"), kEnzymeTable, kLinkList,
         links("Active Hill File"), 1, on, false},
    };
    // Starts from a copy of the table and appends, so the written entries keep their places and
    // the generated ones follow. It must stay below the table, which has to be filled before it is
    // copied.
    static const std::vector<DefaultReport> withEnzymeGraphs = [] {
        // Each enzyme kind's graphs: the active file's, the files overlaid and stacked.
        std::vector<DefaultReport> all = list;
        // Three kinds times three views give the nine graphs. These texts become item keys, and so
        // file names, as well as link names, so a new spelling changes both.
        for (const char* kind : {"Michaelis Menten", "Inhibitor", "Hill"}) {
            const QString k = QString::fromLatin1(kind);
            const QString views[][2] = {{QStringLiteral("Active"), QStringLiteral(" File")},
                                        {QStringLiteral("Overlay"), QStringLiteral(" Files")},
                                        {QStringLiteral("Stacked"), QStringLiteral(" Files")}};
            // For "Hill" and the second view this gives the key "Overlay Hill Enzyme Graph" with
            // the link "Overlay Hill Files"; the active view alone takes the singular " File".
            for (const auto& [view, files] : views)
                all.push_back({kinetics, kKinetics,
                               view + QLatin1Char(' ') + k + QStringLiteral(" Enzyme Graph"), kSpectrumGraph,
                               kLinkList, QStringList{view + QLatin1Char(' ') + k + files}, 4,
                               LinkValue::True, true});
        }
        return all;
    }();
    return withEnzymeGraphs;
}

QString DefaultReportFile(const DefaultReport& report)
{
    // The module folder is needed to keep names apart: "Method" occurs in all three modules and
    // "Peak Finder" in two. A result looks like "Kinetics/Peak Finder.rpt" and is relative.
    return report.module + QLatin1Char('/') + report.itemKey + QStringLiteral(".rpt");
}

// The object is built completely in memory before the disk is touched, so a control that cannot be
// created leaves neither folder nor file behind. The reason is set only on failure; after success
// it keeps whatever the caller had in it.
bool WriteDefaultReport(const DefaultReport& report, const QString& path, QString& why)
{
    ReportMaker::CRGDoc doc;
    if (!doc.OnNewDocument()) {
        why = QStringLiteral("a new report cannot be made");
        return false;
    }
    // The item comes from the document, and no path below deletes it, not even when placing it on
    // the page fails.
    ReportMaker::CRGCntrItem* item = doc.CreateItem(report.control);
    if (!item) {
        why = QStringLiteral("the object of \"%1\" cannot be made: its control is not registered")
                  .arg(report.itemKey);
        return false;
    }
    // At 1440 twips to the inch the object is 9360 twips or 6.5 inches wide. A graph ends at 1440
    // + 5760 = 7200, which makes it 4 inches high; anything else runs to 14400, the full 9 inches
    // of the body.
    item->SetItemRect(kLeft, kTop, kRight, report.graph ? kTop + 4 * 1440 : kBottom);
    item->SetName(report.itemKey);
    Platform::Com::Variant link;
    // With None the variant keeps its initial state, so a report without a flag stays distinct
    // from one whose flag is a boolean false.
    if (report.value != LinkValue::None) {
        link.vt = VT_BOOL;
        // VARIANT_TRUE is -1, so True and One are both non-zero but not equal. They are kept apart
        // because code comparing with VARIANT_TRUE would treat them differently.
        link.boolVal = report.value == LinkValue::True  ? VARIANT_TRUE
                       : report.value == LinkValue::One ? 1
                                                        : 0;
    }
    // SetLink takes its variant by pointer and so could alter it; the copy makes sure that
    // SetLinkValues below still receives the original flag.
    Platform::Com::Variant linkCopy(link), data;
    Platform::Com::PutBstrVector(&data, report.links);
    // The flag is handed over twice, here together with the link's kind, pane and module, and in
    // the next call beside the link names.
    item->SetLink(report.linkKind, report.linkPane, report.moduleId, &linkCopy);
    item->SetLinkValues(data, link);
    if (!doc.AddItemToPage(item, 1)) {
        why = QStringLiteral("the object of \"%1\" cannot be put on the page").arg(report.itemKey);
        return false;
    }
    // Qt's mkpath creates missing parents and also succeeds when the folder already exists, so
    // reports of one module can be written one after another. A relative path is resolved against
    // the current directory.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        why = QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // The last step that can fail; by then the folder exists and is left in place.
    if (!doc.OnSaveDocument(path)) {
        why = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    return true;
}

} // namespace DefaultReports
