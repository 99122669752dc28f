// The photometric document's side of the import of a standards file into its sample table: what
// the importer reaches of the document, and the importer itself, which the document keeps for its
// life.
#pragma once

#include "Spectro/Photometric/Method/StandardsImportHost.h"

#include <memory>

namespace Photometric {

class CPhotoDoc;
class CStandardsImporter;

class CPhotoDocImportHost final : public CStandardsImportHost {
public:
    explicit CPhotoDocImportHost(CPhotoDoc& doc);
    ~CPhotoDocImportHost() override;

    CStandardsImporter& Importer() { return *m_importer; }

    HRESULT OpenImportFile(const QString& path, IStorage** storage) override;
    int ImportPhotometricMode() override;
    int GetOpenMode() override;
    void SetOpenMode(int mode) override;
    CUnknownGrid* ImportSampleTable() override;
    CPhotoMethodSht* ImportMethodSheet() override;
    Spectrum::CMethod* ImportMethodControl() override;
    std::unique_ptr<Spectrum::CMethod> CreateImportMethodControl() override;
    PhotoTbl::CTableCalibrationData& ImportCalibrationRecord(int side) override;
    void SetSampleCalibrationAvailable() override;
    CFilePropData* ImportFileProperties() override;
    void ResetCurveForImport() override;
    void TakeImportedCurveColumn(const QString& name) override;
    void TransferImportedStandards() override;
    void SetImportActive(BOOL active) override;
    void SetImportModified() override;

private:
    CPhotoDoc& m_doc;
    std::unique_ptr<CStandardsImporter> m_importer;
};

} // namespace Photometric
