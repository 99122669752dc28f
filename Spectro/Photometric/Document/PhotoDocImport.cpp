#include "Spectro/Photometric/Document/PhotoDocImport.h"

#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"

namespace Photometric {

CPhotoDocImportHost::CPhotoDocImportHost(CPhotoDoc& doc)
    : m_doc(doc), m_importer(std::make_unique<CStandardsImporter>(this))
{
}

CPhotoDocImportHost::~CPhotoDocImportHost() = default;

HRESULT CPhotoDocImportHost::OpenImportFile(const QString& path, IStorage** storage)
{
    return OpenStorageFile(path, storage);
}

int CPhotoDocImportHost::ImportPhotometricMode()
{
    return m_doc.GetInstrumentModeRecord().mode;
}

int CPhotoDocImportHost::GetOpenMode()
{
    return m_doc.GetOpenMode();
}

void CPhotoDocImportHost::SetOpenMode(int mode)
{
    m_doc.SetOpenMode(mode);
}

CUnknownGrid* CPhotoDocImportHost::ImportSampleTable()
{
    return m_doc.GetSampleGrid();
}

CPhotoMethodSht* CPhotoDocImportHost::ImportMethodSheet()
{
    return m_doc.GetMethodSheet();
}

Spectrum::CMethod* CPhotoDocImportHost::ImportMethodControl()
{
    return m_doc.GetMethodControl();
}

std::unique_ptr<Spectrum::CMethod> CPhotoDocImportHost::CreateImportMethodControl()
{
    // On the window of the document's own method text, else of its standard table.
    QWidget* view = m_doc.GetMethodControl()  ? m_doc.GetMethodControl()->parentWidget()
                    : m_doc.GetStandardGrid() ? m_doc.GetStandardGrid()->parentWidget()
                                              : nullptr;
    return m_doc.CreateDetachedMethodControl(view);
}

PhotoTbl::CTableCalibrationData& CPhotoDocImportHost::ImportCalibrationRecord(int side)
{
    return side == StandardsRecord ? m_doc.Calibration().StandardRecord()
                                   : m_doc.Calibration().SampleRecord();
}

void CPhotoDocImportHost::SetSampleCalibrationAvailable()
{
    m_doc.Calibration().SetAvailable(TRUE);
}

CFilePropData* CPhotoDocImportHost::ImportFileProperties()
{
    return m_doc.GetFileProperties();
}

void CPhotoDocImportHost::ResetCurveForImport()
{
    m_doc.ResetCalibrationCurve(TRUE);
    m_doc.InitCurveControl(m_doc.GetCurve());
}

void CPhotoDocImportHost::TakeImportedCurveColumn(const QString& name)
{
    // The name stays even where the handler ignores the announcement (a document pushing settings).
    m_doc.Calibration().SetCurveColumnName(name);
    // The standards table now holds the file's calibration: the document takes its record and sets
    // the curve up with it, as for any newly added calibration.
    m_doc.Calibration().OnAddedCalCurveParams(name);
}

void CPhotoDocImportHost::TransferImportedStandards()
{
    m_doc.Calibration().TransferStandardsToCurve();
}

void CPhotoDocImportHost::SetImportActive(BOOL active)
{
    m_doc.SetImportingStandards(active);
}

void CPhotoDocImportHost::SetImportModified()
{
    m_doc.SetModifiedFlag(true);
}

} // namespace Photometric
