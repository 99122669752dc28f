/*
 * Turns a control into a printable item and hands that item's key to the report generator. The
 * print commands bring the control of the active view and are checked against the user's right to
 * print; a control's own Print event is looked up in a table instead. Both ways meet in PrintPane,
 * which finds the key and translates the mode.
 */
#include "Spectro/Photometric/Document/PhotoPrinting.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

// The printable controls, in the order of the item keys.
QWidget* itemControl(const CPhotoDoc& doc, size_t item)
{
    // These numbers index kPrintItemKeys and are also the items in kPrintEvents, so a new or moved
    // item has to be changed in all three places.
    switch (item) {
    case 0:
        return doc.GetStandardGrid();
    case 1:
        return doc.GetSampleGrid();
    case 2:
        return doc.GetSepGrid();
    case 3:
        return doc.GetCurve();
    case 4:
        return doc.GetSampleGraph();
    case 5:
        return doc.GetMethodControl();
    default:
        return nullptr;
    }
}

// The events by which a control asks to be printed (the tables' 3, the curves' 1) and its item.
struct PrintEvent {
    UINT control;
    int number;
    size_t item;
};
// Item 5, the method text, has no event here and is reached through the print commands.
constexpr PrintEvent kPrintEvents[] = {
    {IDC_STANDARD_TABLE, 3, 0},    {IDC_SAMPLE_TABLE, 3, 1}, {IDC_SEP_TABLE, 3, 2},
    {IDC_CALIBRATION_CURVE, 1, 3}, {IDC_SAMPLE_GRAPH, 1, 4},
};

int commandMode(UINT id)
{
    switch (id) {
    case CPhotoPrinting::ID_FILE_PRINT:
        return CPhotoPrinting::ModePrint;
    case CPhotoPrinting::ID_FILE_PRINT_DIRECT:
        return CPhotoPrinting::ModePrintDirect;
    case CPhotoPrinting::ID_FILE_PRINT_PREVIEW:
        return CPhotoPrinting::ModePreview;
    default:
        // Mode 0 is a real mode, so "not a print command" has to be negative; callers test for
        // less than 0.
        return -1;
    }
}

} // namespace

QString CPhotoPrinting::ItemKey(const QWidget* control) const
{
    // Without this test a null control would match the first item whose control the document does
    // not have.
    if (!control)
        return {};
    for (size_t item = 0; item < std::size(kPrintItemKeys); ++item)
        if (itemControl(m_doc, item) == control)
            return QString::fromLatin1(kPrintItemKeys[item]);
    return {};
}

int CPhotoPrinting::PrintPane(QWidget* control, int mode)
{
    const QString item = ItemKey(control);
    if (item.isEmpty())
        return 0;
    Spectrum::CTEVManageState state(moduleResources());
    // A mode that is neither preview nor direct falls through to the ordinary print.
    const Spectrum::PrintUse use = mode == ModePreview       ? Spectrum::PrintUse::Preview
                                   : mode == ModePrintDirect ? Spectrum::PrintUse::PrintDirect
                                                             : Spectrum::PrintUse::Print;
    // A missing report generator or preset report is the user's to hear of.
    return Spectrum::PrintPresetsItem(m_doc.ContainerLinks().GetReportMaker(), CLSID_PhotometricModule, item,
                                      use)
               ? 1
               : 0;
}

BOOL CPhotoPrinting::OnCommand(UINT id, QWidget* activeControl)
{
    const int mode = commandMode(id);
    if (mode < 0)
        return FALSE;
    if (m_doc.ContainerLinks().HasRight(QStringLiteral("Print Report")))
        PrintPane(activeControl, mode);
    // The command counts as handled even if the right is missing or nothing was printed.
    return TRUE;
}

BOOL CPhotoPrinting::OnUpdateCommand(UINT id, CCmdUI* ui) const
{
    if (commandMode(id) < 0 || !ui)
        return FALSE;
    ui->Enable(m_doc.ContainerLinks().HasRight(QStringLiteral("Print Report")));
    return TRUE;
}

BOOL CPhotoPrinting::OnControlEvent(UINT control, int number)
{
    // Control and number must both match: IDC_SEP_TABLE with 3 gives item 2, the SEP grid, while
    // the same control with 1 gives FALSE.
    for (const PrintEvent& event : kPrintEvents)
        if (event.control == control && event.number == number) {
            PrintPane(itemControl(m_doc, event.item), ModePrintDirect);
            return TRUE;
        }
    return FALSE;
}

} // namespace Photometric
