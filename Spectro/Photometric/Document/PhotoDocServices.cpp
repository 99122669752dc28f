// The photometric document's services for the tables, the method, the file properties, the cell
// blanks and the photometer status bar.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/ReadingStrings.h"
#include "Spectro/Photometric/Document/ReadingSupport.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <cfloat>
#include <cmath>

namespace Photometric {

namespace {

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
        if (GetSampleGrid()->GetStatisticsColParams(name, &mode, &kind, &first, &second, &third,
                                                    &sampleIds) == S_OK)
            m_pEvents->SetStatisticsReference(name, first);
    }
    return TRUE;
}

void CPhotoDoc::FillFileProperties(CFilePropData& record)
{
    GetCurrentUserAndCompany(record.Analyst, record.Company);
    record.SoftwareName.clear();
    record.SoftwareVersion.clear();
    if (ITEVContainer* container = TEVGetContainer()) {
        const auto hold = ComPtr<ITEVContainer>::attach(container);
        if (FAILED(container->GetSoftwareName(&record.SoftwareName)))
            record.SoftwareName.clear();
        if (FAILED(container->GetSoftwareVersion(&record.SoftwareVersion)))
            record.SoftwareVersion.clear();
    }
    record.SetDateTimeToNow();
    record.GlpMode = m_bGLPCompliant ? 1 : 0;
    record.SecurityMode = m_bSecurityEnabled ? 1 : 0;
    if (m_pInstrument) {
        Spectrum::CInstrumentUserInfo info;
        m_pInstrument->GetUserInfo(&info);
        record.InstrumentName = info.m_strName;
        record.InstrumentType = info.m_strInfo;
        record.SetInstrumentInfoNames(info.m_arrItemNames);
        record.SetInstrumentInfoValues(info.m_arrItemValues);
        record.InstrumentInfoCount = qint32(info.m_arrItemNames.size());
    }
}

void CPhotoDoc::SetCellBlanks(std::unique_ptr<CBlankCellArray> blanks)
{
    m_pCellBlanks = std::move(blanks);
}

BOOL CPhotoDoc::CellBlanksOutOfDate()
{
    if (!m_pCellBlanks)
        return FALSE;
    int mode = 0;
    if (!m_pMethodSheet || !m_pInstrument || FAILED(m_pInstrument->GetPhotometricMode(&mode)) ||
        mode != m_pCellBlanks->GetMode())
        return TRUE;
    const int cells = m_pMethodSheet->GetUsedCellCount();
    if ((cells > 0) != (m_pCellBlanks->GetCellChangerUse() != FALSE) ||
        std::max(cells, 1) != m_pCellBlanks->GetCellCount())
        return TRUE;
    std::vector<double> fixed;
    for (const auto& entry : m_pMethodSheet->GetWavelengthList().Entries)
        if (entry->Kind == 0)
            fixed.push_back(entry->Wavelength);
    if (int(fixed.size()) != m_pCellBlanks->GetWavelengthCount())
        return TRUE;
    for (int i = 0; i < int(fixed.size()); ++i) {
        double nm = 0.0;
        if (!m_pCellBlanks->GetWavelength(i, &nm) || std::fabs(nm - fixed[size_t(i)]) >= DBL_EPSILON)
            return TRUE;
    }
    return FALSE;
}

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
    m_bRestoreLayout = restore;
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("Restore Layout From Data File"),
                        restore ? 1 : 0);
}

int CPhotoDoc::GetCalibrationType() const
{
    return m_pMethodSheet ? m_pMethodSheet->GetCalibrationType() : -1;
}

BOOL CPhotoDoc::IsSampleTableWithRows()
{
    return GetSampleGrid() ? GetSampleGrid()->IsTableWithRowData() : FALSE;
}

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

// ---- Blanks -------------------------------------------------------------------------------------

BOOL CPhotoDoc::CopyStandardBlankToSampleTable()
{
    if (!m_pCalibration->UsesStandardCurve() || !GetStandardGrid() || !GetSampleGrid())
        return FALSE;
    CTableLink standard(GetStandardGrid());
    CTableLink sample(GetSampleGrid());
    QList<SHORT> rows;
    if (sample.GetBlankListShorts(rows) && !rows.isEmpty())
        return FALSE; // the sample table has its own blank
    rows.clear();
    if (!standard.GetBlankListShorts(rows) || rows.size() != 1)
        return FALSE;
    const QString blankId = standard.GetSampleIDByRowPos(rows.front());
    QString date, time;
    standard.GetStringCell(blankId, standard.GetDateColName(), date);
    standard.GetStringCell(blankId, standard.GetTimeColName(), time);
    QStringList columns;
    VariantToStringArray(standard.GetWLColNames(), columns);
    sample.DoBlanks(TRUE);
    QString newId;
    sample.AddBlankRow(blankId, &newId);
    const QString type = sample.GetReadingTypeCode(TRUE);
    for (const QString& column : columns) {
        // A column without a reading in the standards' blank is left empty.
        double value = kMissingValue;
        if (!standard.GetNumericCell(blankId, column, value) || value == kMissingValue)
            continue;
        const Platform::Com::Variant v = Reading::doubleValue(value);
        sample.AddInstrumentData(column, newId, type, v, v, time, date);
    }
    sample.AddData(sample.GetCommentsColName(), newId,
                   Platform::Com::Variant::fromString(readingString(IDS_READ_BLANK_FROM_STANDARD)));
    return TRUE;
}

void CPhotoDoc::DeleteCellBlanks()
{
    m_pCellBlanks.reset();
    CMeasurementRun::Instance().ClearCellBlanks();
}

} // namespace Photometric
