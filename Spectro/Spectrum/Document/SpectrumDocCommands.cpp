// The document's commands that neither load nor save data: the method sheet, the settings sheet
// and the three print commands, and the default link of a new report object.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPrintPresets.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QApplication>

namespace Spectrum {

namespace {

// The module's rights tokens of these commands.
constexpr UINT kFilePropertiesRight = 0;
constexpr UINT kPrintRight = 3;
constexpr UINT kMethodRight = 4;
constexpr UINT kSettingsRight = 5;
constexpr UINT kPropertiesRight = 16;

// The printable items' keys, as the print presets and GetActiveViewName know them, in the order of
// their display texts.
const char* const kPrintItemKeys[] = {
    "Peak Finder",
    "Peak Area",
    "Point Finder",
    "Data List",
    "Active Spectrum Graph",
    "Overlay Spectrum Graph",
    "Stacked Spectrum Graph",
    "Method",
};
constexpr int kPrintItemCount = int(std::size(kPrintItemKeys));
// OnSettings pairs key i with the text IDS_PRINT_ITEM_FIRST + i, so a key added here needs its
// string at the same offset; the assertion catches a differing count, but not a differing order.
static_assert(kPrintItemCount == int(IDS_PRINT_ITEM_LAST - IDS_PRINT_ITEM_FIRST + 1));

// The controls whose report objects show several data sets: they link to the overlay.
bool linksToGraph(const CLSID& control)
{
    return control == SpectrumGraph::CLSID_SpectrumGraph || control == CLSID_DataListControl ||
           control == CLSID_LegendControl;
}

} // namespace

// ---- Method ---------------------------------------------------------------------------------------

void CMethodAndPrintCommands::OnUpdateEditMethod(CCmdUI* ui)
{
    // A missing instrument is not tested here: the command stays on without one, and OnEditMethod
    // then tells the user why the sheet does not open.
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kMethodRight) && m_doc.GetMethodSheet() &&
                       m_doc.GetAcquisitionState() == CSpectrumDoc::AcqIdle
                   ? TRUE
                   : FALSE);
}

// Runs the sheet and, on OK, takes its method over in a fixed order: repeat scan limit,
// instrument, series counters. After a cancel none of these steps runs. The acquisition state is
// tested again because the method can be called without the update handler having run.
void CMethodAndPrintCommands::OnEditMethod()
{
    if (!m_doc.GetMethodSheet() || !m_doc.GetInstrument()) {
        documentMessage(IDS_METHOD_NO_INSTRUMENT, MB_OK);
        return;
    }
    if (m_doc.GetAcquisitionState() != CSpectrumDoc::AcqIdle)
        return;
    m_doc.GetMethodSheet()->SetDocument(&m_doc);
    m_doc.GetMethodSheet()->SetInstrument(m_doc.GetInstrument());
    const int result = m_methodSheetRunner ? m_methodSheetRunner(*m_doc.GetMethodSheet())
                                           : m_doc.GetMethodSheet()->DoModal();
    if (result != IDOK)
        return;
    m_doc.CheckRepeatScanLimit();
    ApplyMethodToInstrument();
    // Starting from ScanSingle means that both counters are cleared should GetScanMode leave the
    // value alone. For example, ScanRepeat clears the automatic scan number and keeps the series
    // count, while ScanSingle clears both.
    int mode = CSpectrumDoc::ScanSingle;
    m_doc.GetMethodSheet()->GetScanMode(&mode);
    // A series of the kind that stays selected keeps its running count.
    if (mode != CSpectrumDoc::ScanAutomatic)
        m_doc.GetScanSeries().SetAutoScanNumber(0);
    if (mode != CSpectrumDoc::ScanRepeat)
        m_doc.GetScanSeries().SetSeriesCount(0);
}

// ---- File properties ------------------------------------------------------------------------------

void CMethodAndPrintCommands::OnUpdateFileProperties(CCmdUI* ui)
{
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kFilePropertiesRight));
}

void CMethodAndPrintCommands::OnFileProperties()
{
    CFilePropDlg dialog(&m_doc, QApplication::activeWindow());
    // An installed runner answers in place of the modal dialog, and its result is treated the same
    // way: IDOK updates the views.
    const int result = m_filePropertiesRunner ? m_filePropertiesRunner(dialog) : dialog.DoModal();
    if (result == IDOK)
        m_doc.GetDocumentPanes().UpdateAllViews();
}

// ---- Settings and properties ----------------------------------------------------------------------

void CMethodAndPrintCommands::OnUpdateSettings(CCmdUI* ui)
{
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kSettingsRight));
}

void CMethodAndPrintCommands::OnSettings()
{
    // Must stay a named local: a temporary would be destroyed before the texts below are loaded.
    CTEVManageState state(moduleResources());
    QStringList names, keys;
    for (int i = 0; i < kPrintItemCount; ++i) {
        names << documentString(IDS_PRINT_ITEM_FIRST + UINT(i));
        keys << QString::fromLatin1(kPrintItemKeys[i]);
    }
    // The presets page exists before the settings sheet does: RunWithPrintPresets passes it to the
    // callback, which gives it to the installed runner. Without a runner the callback does
    // nothing, and the runner's result is not used.
    RunWithPrintPresets(CLSID_SpectrumModule, names, keys, [this](QWidget* page) {
        if (m_settingsSheetRunner)
            m_settingsSheetRunner(m_doc, page);
    });
}

void CMethodAndPrintCommands::OnUpdateProperties(CCmdUI* ui)
{
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kPropertiesRight));
}

// ---- Printing -------------------------------------------------------------------------------------

BOOL CMethodAndPrintCommands::printActiveItem(PrintUse use)
{
    // The report generator is tested first because GetActiveViewName is also empty without one,
    // and the user would then get no explanation. An empty name with a generator present ends
    // quietly with FALSE.
    if (tellNoReportGenerator())
        return FALSE;
    const QString item = m_doc.GetViews().GetActiveViewName();
    if (item.isEmpty())
        return FALSE;
    return PrintPresetsItem(m_doc.GetReportMaker(), CLSID_SpectrumModule, item, use);
}

void CMethodAndPrintCommands::OnUpdateFilePrint(CCmdUI* ui)
{
    // GetActiveViewName is empty without a report generator too; the commands then stay on, so
    // that choosing one says why nothing prints.
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kPrintRight) &&
                       (!m_doc.GetReportMaker() || !m_doc.GetViews().GetActiveViewName().isEmpty())
                   ? TRUE
                   : FALSE);
}

bool CMethodAndPrintCommands::tellNoReportGenerator() const
{
    if (m_doc.GetReportMaker())
        return false;
    documentMessage(IDS_NO_REPORT_GENERATOR, MB_OK | MB_ICONINFORMATION);
    return true;
}

void CMethodAndPrintCommands::OnFilePrint()
{
    printActiveItem(PrintUse::Print);
}

void CMethodAndPrintCommands::OnFilePrintDirect()
{
    printActiveItem(PrintUse::PrintDirect);
}

void CMethodAndPrintCommands::OnFilePrintPreview()
{
    printActiveItem(PrintUse::Preview);
}

// ---- Report links ---------------------------------------------------------------------------------

HRESULT CMethodAndPrintCommands::GetLinkDescription(const CLSID* control, VARIANT* out)
{
    if (!out)
        return S_OK;
    QStringList keys;
    QString key;
    // A null control class falls to the single data set link. QStringList::value gives an empty
    // string when the list is too short, so a missing key yields an empty link rather than an
    // out-of-range access.
    if (control && linksToGraph(*control)) {
        m_doc.GetReportLinks().GetGraphLinkKeys(keys);
        key = keys.value(1); // "Overlay Spectrum"
    } else {
        m_doc.GetReportLinks().GetSingleLinkKeys(keys);
        key = keys.value(0); // "Active Spectrum"
    }
    // VariantInit overwrites the variant without freeing it, so the caller must not pass one that
    // still owns something.
    VariantInit(out);
    Platform::Com::PutBstrVector(out, {key});
    return S_OK;
}

} // namespace Spectrum
