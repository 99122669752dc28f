/*
 * Assembles the kinetics method sheet from its three pages and gives other code access to the
 * values they hold. The pages are found by their position, so the accessors depend on the order in
 * which CreatePages adds them. Getters for measurement values read the live settings of the first
 * page and fall back to a shared set of defaults when it is absent; setters then do nothing. The
 * timing check compares what the last calculation stored with what the instrument answers now.
 * Apart from the pages, the sheet rewords some framework messages and reads the version stream of
 * a method file.
 */
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Kinetics/Method/FileOptionPage.h"
#include "Spectro/Kinetics/Method/KineMeasurePage.h"
#include "Spectro/Kinetics/Method/KineMethodStrings.h"
#include "Spectro/Kinetics/Method/SampPrepPage.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/MethodVersion.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace Kinetics {

namespace {

// One object for the whole program, so that settingsOf can return a reference to it when there is
// no page.
const KineMeasureSettings kDefaults;

} // namespace

CMethodPropSheet::CMethodPropSheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CTEVBasePropertySheet(caption, parent, selectPage)
{
}

CMethodPropSheet::CMethodPropSheet(QWidget* parent)
    : CMethodPropSheet(KineticsMethodText(IDS_KINE_METHOD_CAPTION), parent)
{
}

BOOL CMethodPropSheet::CreatePages()
{
    // The pages answer the method text control with the module's texts.
    Platform::Resources::ResourceScope scope(KineticsMethodStrings());
    // The order fixes the indices 0, 1 and 2 used by GetMeasurePage, GetSampPrepPage and
    // GetFileOptionPage. The first page that fails ends the chain, and InitNewPages is not
    // reached.
    if (!AddPageByClass<CKineMeasurePPG>() || !AddPageByClass<CSampPrepPPG>() ||
        !AddPageByClass<CFileOptionPPG>())
        return FALSE;
    return InitNewPages();
}

void CMethodPropSheet::ShowSheetMessage(UINT id, const QString& detail)
{
    UINT own = 0;
    // The framework and this module each have their own ids for these four messages. An id without
    // a counterpart here goes to the base class unchanged.
    switch (id) {
    case Spectrum::IDS_OTHER_INSTRUMENT_TYPE:
        own = IDS_OTHER_INSTRUMENT_TYPE;
        break;
    case Spectrum::IDS_SAVE_CONFIG_FAILED:
        own = IDS_SAVE_CONFIG_FAILED;
        break;
    case Spectrum::IDS_LOAD_CONFIG_FAILED:
        own = IDS_LOAD_CONFIG_FAILED;
        break;
    case Spectrum::IDS_INIT_CONFIG_FAILED:
        own = IDS_INIT_CONFIG_FAILED;
        break;
    default:
        CTEVBasePropertySheet::ShowSheetMessage(id, detail);
        return;
    }
    TevUtil::Message message;
    message.text = KineticsMethodText(own);
    if (!detail.isEmpty())
        message.text += QLatin1Char('\n') + detail;
    message.id = own;
    // A method for another instrument type is shown as a plain notice; the three configuration
    // failures get the exclamation icon.
    message.style = MB_OK | (own == IDS_OTHER_INSTRUMENT_TYPE ? 0 : MB_ICONEXCLAMATION);
    message.parent = this;
    TevUtil::messageService().show(message);
}

BOOL CMethodPropSheet::ReadMethodVersion(const QString& path, QString& version)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_SHARE_EXCLUSIVE | STGM_READ, root.put())))
        return FALSE;
    ComPtr<IStream> stream;
    // A missing version stream is no failure: the result is still TRUE and version keeps its
    // value, so a caller has to preset it to recognise that case.
    if (SUCCEEDED(root->OpenStream(olestr(QStringLiteral("VersionStream")), nullptr,
                                   STGM_SHARE_EXCLUSIVE | STGM_READ, 0, stream.put()))) {
        try {
            CArchive ar(stream.get(), CArchive::load, QStringLiteral("VersionStream"));
            // Read into a local first, so that an exception halfway through cannot leave a partial
            // text in the caller's version.
            QString read;
            ar >> read;
            version = read;
        } catch (const CArchiveException&) {
            // a stream that holds no version leaves the version as it was
        }
    }
    return TRUE;
}

BOOL CMethodPropSheet::IsVersionSupported(const QString& version)
{
    return Spectrum::CompareMethodVersions(version, GetVersionString()) <= 0;
}

CKineMeasurePPG* CMethodPropSheet::GetMeasurePage() const
{
    // The count is checked before the index is used, and the cast gives null if a page of another
    // class sits there.
    return methodPageCount() > 0 ? qobject_cast<CKineMeasurePPG*>(methodPage(0)) : nullptr;
}

CSampPrepPPG* CMethodPropSheet::GetSampPrepPage() const
{
    return methodPageCount() > 1 ? qobject_cast<CSampPrepPPG*>(methodPage(1)) : nullptr;
}

CFileOptionPPG* CMethodPropSheet::GetFileOptionPage() const
{
    return methodPageCount() > 2 ? qobject_cast<CFileOptionPPG*>(methodPage(2)) : nullptr;
}

namespace {

const KineMeasureSettings& settingsOf(const CKineMeasurePPG* page)
{
    // The reference points into the page itself, so it shows later edits and must not outlive the
    // page.
    return page ? page->m_settings : kDefaults;
}

} // namespace

void CMethodPropSheet::GetTotalTime(double& value) const
{
    value = settingsOf(GetMeasurePage()).timing.totalTime;
}

void CMethodPropSheet::GetCycleTime(double& value) const
{
    value = settingsOf(GetMeasurePage()).timing.cycleTime;
}

int CMethodPropSheet::GetTimeUnit() const
{
    return settingsOf(GetMeasurePage()).timing.timeUnit;
}

void CMethodPropSheet::GetReadingCount(int& value) const
{
    value = 0;
    value = settingsOf(GetMeasurePage()).timing.readings;
}

void CMethodPropSheet::GetActivityRegion(double& start, double& end) const
{
    const KineMeasureSettings& s = settingsOf(GetMeasurePage());
    // The region is stored in the method's time unit: with minutes, a start of 2 is returned as
    // 120.
    start = ConvertTimeUnit(s.activityStart, s.timing.timeUnit, 0);
    end = ConvertTimeUnit(s.activityEnd, s.timing.timeUnit, 0);
}

BOOL CMethodPropSheet::IsRecordEvents() const
{
    return settingsOf(GetMeasurePage()).timing.recordEvents;
}

BOOL CMethodPropSheet::IsDelayEnabled() const
{
    return settingsOf(GetMeasurePage()).timing.enableDelay;
}

double CMethodPropSheet::GetYAxisUpper() const
{
    return settingsOf(GetMeasurePage()).yUpper;
}

double CMethodPropSheet::GetYAxisLower() const
{
    return settingsOf(GetMeasurePage()).yLower;
}

double CMethodPropSheet::GetFactor() const
{
    return settingsOf(GetMeasurePage()).factor;
}

double CMethodPropSheet::GetCorrectionFactor() const
{
    return settingsOf(GetMeasurePage()).correctionFactor;
}

int CMethodPropSheet::GetWavelengthType() const
{
    return settingsOf(GetMeasurePage()).timing.wavelengthType;
}

double CMethodPropSheet::GetWavelength1() const
{
    return settingsOf(GetMeasurePage()).wavelength1;
}

double CMethodPropSheet::GetWavelength2() const
{
    return settingsOf(GetMeasurePage()).wavelength2;
}

void CMethodPropSheet::GetWavelengthSpan(double& low, double& high) const
{
    const KineMeasureSettings& s = settingsOf(GetMeasurePage());
    // wavelength2 may still hold a value in single mode; it must not widen the span.
    if (s.timing.wavelengthType == 0) {
        low = high = s.wavelength1;
        return;
    }
    low = std::min(s.wavelength1, s.wavelength2);
    high = std::max(s.wavelength1, s.wavelength2);
}

ULONG CMethodPropSheet::GetMinCycleMs() const
{
    return settingsOf(GetMeasurePage()).timing.minCycleMs;
}

int CMethodPropSheet::GetUsedCellCount()
{
    long count = 0;
    if (!instrument() || FAILED(instrument()->GetUsedCellCount(&count)))
        return 0;
    return int(count);
}

BOOL CMethodPropSheet::IsTimingCurrent()
{
    CKineMeasurePPG* page = GetMeasurePage();
    Spectrum::CInstrument* device = instrument();
    // With no page or no instrument there is nothing to compare, which counts as current.
    if (!page || !device)
        return TRUE;
    const KineTiming& stored = page->m_settings.timing;
    long count = 0;
    HRESULT hr = device->GetUsedCellCount(&count);
    // A driver without this call leaves count at 0, which matches the 0 stored when there is no
    // cell changer. Any other failure says nothing about the cells and does not make the timing
    // stale.
    const bool cellsStale = (SUCCEEDED(hr) || hr == E_NOTIMPL) && count != stored.usedCells;
    // Same value as the fallback that the timing calculation stores when this answer is missing,
    // so such a driver does not look changed every time.
    double nm = 360.0; // a driver that leaves it unset
    hr = device->GetLampChangeWavelength(&nm);
    // The wavelength is unknown after a real failure, so the cells alone decide.
    if (FAILED(hr) && hr != E_NOTIMPL)
        return !cellsStale;
    // The epsilon is so tiny that in practice any difference in wavelength counts as a change.
    const bool lampStale = std::fabs(nm - stored.lampChangeNm) >= kTimingEpsilon;
    return !cellsStale && !lampStale;
}

void CMethodPropSheet::RecalculateTiming()
{
    if (CKineMeasurePPG* page = GetMeasurePage())
        page->ShowRecalculatedTiming();
}

void CMethodPropSheet::ResetAutoUnit()
{
    CKineMeasurePPG* page = GetMeasurePage();
    // Mode 0 is Auto and unit 0 is seconds. In Manual the cycle time was entered by the user and
    // keeps its unit.
    if (page && page->m_settings.timing.timingMode == 0)
        page->RecalculateAuto(0);
}

void CMethodPropSheet::SetTimeUnitWarning(BOOL warn)
{
    if (CKineMeasurePPG* page = GetMeasurePage())
        page->m_bTimeUnitWarning = warn;
}

BOOL CMethodPropSheet::IsAutoIncrement() const
{
    const CFileOptionPPG* page = GetFileOptionPage();
    return page ? page->m_bAutoIncrement : FALSE;
}

BOOL CMethodPropSheet::IsSameFileForCells() const
{
    const CFileOptionPPG* page = GetFileOptionPage();
    return page ? page->m_bSameFile : FALSE;
}

void CMethodPropSheet::GetFileNameBase(QString& out) const
{
    // Without the page, out keeps what the caller put in; the same holds for the analyst and the
    // comments.
    if (const CFileOptionPPG* page = GetFileOptionPage())
        out = page->m_strFileNameBase;
}

void CMethodPropSheet::GetAnalyst(QString& out) const
{
    if (const CFileOptionPPG* page = GetFileOptionPage())
        out = page->GetAnalyst();
}

void CMethodPropSheet::GetComments(QString& out) const
{
    if (const CFileOptionPPG* page = GetFileOptionPage())
        out = page->m_strComments;
}

void CMethodPropSheet::SetAnalystOverride(const QString& analyst)
{
    // The value is not kept for later: set before the pages exist, it is lost.
    if (CFileOptionPPG* page = GetFileOptionPage())
        page->m_strAnalystOverride = analyst;
}

void CMethodPropSheet::SetAnalystRequired(BOOL required)
{
    if (CFileOptionPPG* page = GetFileOptionPage())
        page->m_bAnalystRequired = required;
}

void CMethodPropSheet::SetIncrementCallback(CIncrementCallback* counter)
{
    if (CFileOptionPPG* page = GetFileOptionPage())
        page->m_pIncrement = counter;
}

} // namespace Kinetics
