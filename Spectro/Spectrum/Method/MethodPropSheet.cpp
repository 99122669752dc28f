/*
 * Builds the spectrum method sheet from its two module pages and passes measurement settings
 * between the document and the measurement page. Each accessor looks the page up again through
 * GetMeasurePage, so no page pointer is kept here. Without that page, the getters with out
 * parameters leave the caller's variable as it was, so callers must give it a value before the
 * call. ValidateMethodPaths reads the page's current values and reports problems through the
 * message service.
 */
#include "Spectro/Spectrum/Method/MethodPropSheet.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Spectrum/Method/MeasurePage.h"
#include "Spectro/Spectrum/Method/SampPrepPage.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QDir>
#include <QFileInfo>

namespace Spectrum {

namespace {

void showPathMessage(UINT id, const QString& path, QWidget* parent)
{
    TevUtil::Message message;
    message.text = spectrumString(id);
    // A plain text replacement: percent signs inside the path itself are not taken as further
    // placeholders.
    message.text.replace(QStringLiteral("%1"), path);
    message.id = id;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = parent;
    TevUtil::messageService().show(message);
}

} // namespace

CMethodPropSheet::CMethodPropSheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CTEVBasePropertySheet(caption, parent, selectPage)
{
}

BOOL CMethodPropSheet::CreatePages()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The measurement page has to be added first, because GetMeasurePage looks only at index 0. If
    // one page fails, the pages are not initialised.
    if (!AddPageByClass<CMeasurePPG>() || !AddPageByClass<CSampPrepPPG>())
        return FALSE;
    return InitNewPages();
}

CMeasurePPG* CMethodPropSheet::GetMeasurePage() const
{
    // The cast gives null when the first page has another class, so the accessors then do nothing
    // instead of using a wrong type.
    return methodPageCount() > 0 ? qobject_cast<CMeasurePPG*>(methodPage(0)) : nullptr;
}

void CMethodPropSheet::SetDocument(CMeasurePageHost* document)
{
    if (CMeasurePPG* page = GetMeasurePage())
        page->SetDocument(document);
}

void CMethodPropSheet::GetScanRange(double* start, double* end)
{
    if (CMeasurePPG* page = GetMeasurePage())
        page->GetScanRange(start, end);
}

void CMethodPropSheet::SetScanRange(double start, double end)
{
    if (CMeasurePPG* page = GetMeasurePage())
        page->SetScanRange(start, end);
}

void CMethodPropSheet::GetSamplingIntervalIndex(int* index)
{
    if (CMeasurePPG* page = GetMeasurePage()) {
        // Has to run before the read. GetSamplingInterval does the same, so index and value both
        // come from a refreshed page.
        page->UpdateAutoSamplingInterval();
        page->GetSamplingIntervalIndex(index);
    }
}

void CMethodPropSheet::GetSamplingInterval(double* value)
{
    if (CMeasurePPG* page = GetMeasurePage()) {
        page->UpdateAutoSamplingInterval();
        page->GetSamplingInterval(value);
    }
}

void CMethodPropSheet::GetScanSpeedIndex(int* index)
{
    if (CMeasurePPG* page = GetMeasurePage())
        page->GetScanSpeedIndex(index);
}

void CMethodPropSheet::GetScanMode(int* mode)
{
    if (CMeasurePPG* page = GetMeasurePage())
        *mode = page->GetScanMode();
}

void CMethodPropSheet::GetRepeatCount(int* count)
{
    if (CMeasurePPG* page = GetMeasurePage())
        *count = page->GetRepeatCount();
}

void CMethodPropSheet::GetTimeInterval(int* seconds)
{
    if (CMeasurePPG* page = GetMeasurePage())
        *seconds = page->GetTimeInterval();
}

void CMethodPropSheet::GetFileName(QString* name)
{
    if (CMeasurePPG* page = GetMeasurePage())
        *name = page->GetFileName();
}

void CMethodPropSheet::GetReportFileName(QString* name)
{
    if (CMeasurePPG* page = GetMeasurePage())
        *name = page->GetReportFileName();
}

QString CMethodPropSheet::GetAnalyst()
{
    CMeasurePPG* page = GetMeasurePage();
    return page ? page->GetAnalyst() : QString();
}

QString CMethodPropSheet::GetComment()
{
    CMeasurePPG* page = GetMeasurePage();
    return page ? page->GetComment() : QString();
}

BOOL CMethodPropSheet::ValidateMethodPaths()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CMeasurePPG* page = GetMeasurePage();
    if (!page)
        return TRUE;
    // Both checks run even when the first one fails, so one call can show two messages.
    BOOL result = TRUE;
    const int mode = page->GetScanMode();
    if (mode == 1 || mode == 2) {
        const QString file = page->GetFileName();
        // Keeps the text up to and including the last slash: "D:/data/run.spc" gives "D:/data/".
        // Without a slash the search returns -1, the folder becomes empty and counts as missing.
        QString folder = file.left(file.lastIndexOf(u'/') + 1);
        if (!QFileInfo(folder).isDir()) {
            // Only the displayed text loses its trailing slash. The size test keeps a lone "/"
            // from becoming empty.
            if (folder.size() > 1 && folder.endsWith(u'/'))
                folder.chop(1);
            showPathMessage(IDS_METHOD_FOLDER_MISSING, QDir::toNativeSeparators(folder), this);
            result = FALSE;
        }
    }
    // An empty report name counts as missing too.
    if (page->m_bAutoPrint && !QFileInfo::exists(page->m_strReportFile)) {
        showPathMessage(IDS_METHOD_REPORT_MISSING, QDir::toNativeSeparators(page->m_strReportFile), this);
        result = FALSE;
    }
    return result;
}

} // namespace Spectrum
