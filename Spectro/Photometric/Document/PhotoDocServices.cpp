// The photometric document's services for the tables, the method, the file properties and the
// photometer status bar.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

// Each column is added first and then given its parameters under the same name, so the name ties
// the two calls together. It is a template because the tables it fills need only share these two
// methods. The entry's kind is reduced to zero or not zero.
template <class Table> void pushWavelengths(Table* table, const CWLData& wavelengths)
{
    for (const auto& entry : wavelengths.Entries) {
        table->AddWavelengthColumn(entry->Name, TRUE, QString());
        table->AddWavelengthColParams(entry->Name, entry->Kind != 0, SHORT(entry->RangeType),
                                      entry->Wavelength, entry->WavelengthEnd);
    }
}

// The sample table's pass/fail columns are of this kind.
constexpr SHORT kPassFailColumnKind = 6;

} // namespace

// The sheet and both grids are checked before anything is changed, so a FALSE result leaves the
// tables untouched. The wavelength columns go to both grids, but the repetition count is set on
// the standard grid only.
BOOL CPhotoDoc::ApplyMethodToStandardTables()
{
    if (!m_pMethodSheet || !GetStandardGrid() || !GetSepGrid())
        return FALSE;
    const CMethodsData& method = m_pMethodSheet->Method();
    pushWavelengths(GetStandardGrid(), method.Wavelengths());
    pushWavelengths(GetSepGrid(), method.Wavelengths());
    m_pMethodSheet->CalibrationPage().ApplyToStandardTable();
    GetStandardGrid()->SetSampleRepetitionsCnt(SHORT(method.StandardsMeasurement().Repetitions));
    return TRUE;
}

// Columns go in as wavelengths, calibration, factors, equations and pass/fail criteria. Equation
// parameters carry wavelength names and criteria carry an equation, so keep this order: what a
// column refers to is then added before it.
BOOL CPhotoDoc::ApplyMethodToSampleTable()
{
    if (!m_pMethodSheet || !GetSampleGrid())
        return FALSE;
    const CMethodsData& method = m_pMethodSheet->Method();
    pushWavelengths(GetSampleGrid(), method.Wavelengths());
    m_pMethodSheet->CalibrationPage().ApplyToSampleTable();
    for (const auto& factor : method.Factors().Entries) {
        GetSampleGrid()->AddFactorColumn(factor->Name, factor->Shown);
        GetSampleGrid()->AddFactorData(factor->Name, factor->Value);
    }
    for (const auto& equation : method.Equations().Entries) {
        GetSampleGrid()->AddEquationColumn(equation->Name, equation->Shown, QString(), QString(), QString());
        GetSampleGrid()->AddEquationsColParams(equation->Name, equation->Kind, equation->Formula,
                                               equation->EquationText, equation->Wavelength1Name,
                                               equation->Wavelength2Name, equation->Wavelength3Name,
                                               equation->OperatorText);
    }
    for (const auto& criterion : method.PassFail().Entries) {
        GetSampleGrid()->AddPassFailColumn(criterion->Name, criterion->Shown, QString(), QString(),
                                           QString());
        GetSampleGrid()->AddPassFailColParams(criterion->Name, kPassFailColumnKind, criterion->Formula,
                                              criterion->Equation, criterion->PassText, criterion->FailText);
    }
    GetSampleGrid()->SetSampleRepetitionsCnt(SHORT(method.SamplesMeasurement().Repetitions));
    return TRUE;
}

// The map is cleared before the first check, so a FALSE result leaves it empty and not outdated. A
// column whose parameters cannot be read is left out without failing the rest.
BOOL CPhotoDoc::RebuildStatisticsMap()
{
    m_pEvents->ClearStatisticsMap();
    if (!GetSampleGrid())
        return FALSE;
    QStringList names;
    if (!VariantToStringArray(GetSampleGrid()->GetStatisticsColNames(), names))
        return FALSE;
    for (const QString& name : names) {
        SHORT mode = 0, kind = 0;
        QString first, second, third;
        Platform::Com::Variant sampleIds;
        // The comparison is with S_OK, so other success codes also skip the column. Of all the
        // values fetched only the first string is kept, as the reference; the others are there
        // because the call fills them.
        if (GetSampleGrid()->GetStatisticsColParams(name, &mode, &kind, &first, &second, &third,
                                                    &sampleIds) == S_OK)
            m_pEvents->SetStatisticsReference(name, first);
    }
    return TRUE;
}

// The software fields are cleared first, so without a container they end up empty. The instrument
// fields are not: with no instrument the record keeps what the caller had in them.
void CPhotoDoc::FillFileProperties(CFilePropData& record)
{
    GetCurrentUserAndCompany(record.Analyst, record.Company);
    record.SoftwareName.clear();
    record.SoftwareVersion.clear();
    if (ITEVContainer* container = TEVGetContainer()) {
        // attach takes over the reference that came with the pointer without adding one, and hold
        // releases it at the end of the block, on either outcome of the calls.
        const auto hold = ComPtr<ITEVContainer>::attach(container);
        // A failed call may have left something in the string, so it is emptied again.
        if (FAILED(container->GetSoftwareName(&record.SoftwareName)))
            record.SoftwareName.clear();
        if (FAILED(container->GetSoftwareVersion(&record.SoftwareVersion)))
            record.SoftwareVersion.clear();
    }
    record.SetDateTimeToNow();
    record.GlpMode = m_container.IsGLPCompliant() ? 1 : 0;
    record.SecurityMode = m_container.IsSecurityEnabled() ? 1 : 0;
    if (m_pInstrument) {
        Spectrum::CInstrumentUserInfo info;
        m_pInstrument->GetUserInfo(&info);
        record.InstrumentName = info.m_strName;
        record.InstrumentType = info.m_strInfo;
        record.SetInstrumentInfoNames(info.m_arrItemNames);
        record.SetInstrumentInfoValues(info.m_arrItemValues);
        // The count follows the item names, not the values: four names give 4.
        record.InstrumentInfoCount = qint32(info.m_arrItemNames.size());
    }
}

// Makes the controls let go of their storages through IPersistStorage. While standards are
// imported only the standard and SEP grids do so; the sample table, the curve and the sample graph
// keep theirs. The list may hold null pointers, which the loop skips, as it does a control without
// that interface.
void CPhotoDoc::ReleaseControlStorages()
{
    std::vector<Spectrum::CControlWrapper*> controls{GetStandardGrid(), GetSepGrid()};
    if (!m_bImportingStandards)
        controls.insert(controls.end(), {GetSampleGrid(), GetCurve(), GetSampleGraph()});
    for (Spectrum::CControlWrapper* control : controls) {
        ComPtr<IPersistStorage> persist;
        if (control && control->GetControlUnknown() &&
            SUCCEEDED(control->GetControlUnknown()->QueryInterface(IPersistStorage::iid, persist.putVoid())))
            persist->HandsOffStorage();
    }
}

void CPhotoDoc::SetRestoreLayoutFromFile(BOOL restore)
{
    // The member serves the running document, and the registry value carries the choice over to
    // later sessions.
    m_bRestoreLayout = restore;
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("Restore Layout From Data File"),
                        restore ? 1 : 0);
}

int CPhotoDoc::GetCalibrationType() const
{
    // The -1 for a missing method sheet is relied on elsewhere: Save As reads it as "no
    // standards", and ArrangeForCalibrationType turns it away as out of range.
    return m_pMethodSheet ? m_pMethodSheet->GetCalibrationType() : -1;
}

BOOL CPhotoDoc::IsSampleTableWithRows()
{
    return GetSampleGrid() ? GetSampleGrid()->IsTableWithRowData() : FALSE;
}

// This is more than a question: a TRUE answer also marks the document as closing. Call it only
// when the close will really follow. While a measurement is active or the instrument is locked,
// the user is told to stop first and the mark is not set.
BOOL CPhotoDoc::CanCloseModule()
{
    Spectrum::CTEVManageState state(moduleResources());
    if (CMeasurementRun::Instance().IsActive() || Spectrum::IsCurrentInstrumentLocked()) {
        TevUtil::AfxMessageBox(documentString(IDS_STOP_ACQUISITION_FIRST), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_bClosing = TRUE;
    return TRUE;
}

} // namespace Photometric
