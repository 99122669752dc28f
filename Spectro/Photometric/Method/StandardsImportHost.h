// What the import of a standards file into the sample table needs of its document: the file's
// opening, the current photometric mode and open mode, the tables, the method and its text, the
// calibration records, the curve and the file history. The photometric document implements it;
// tests may bring their own.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include <memory>

struct IStorage;

namespace PhotoTbl {
class CTableCalibrationData;
}

namespace Spectrum {
class CMethod;
}

namespace Photometric {

class CFilePropData;
class CPhotoMethodSht;
class CUnknownGrid;

class CStandardsImportHost {
public:
    enum RecordSide : int { StandardsRecord = 0, SamplesRecord = 1 };

    virtual ~CStandardsImportHost() = default;
    // Read-write denying writers, else read-only denying writers.
    virtual HRESULT OpenImportFile(const QString& path, IStorage** storage) = 0;
    // The photometric mode of the document's current settings (1 T%, 2 Abs, 3 E, 4 R%).
    virtual int ImportPhotometricMode() = 0;
    // How the document is being opened: -1, 0 or 2 allow an import, other values none.
    virtual int GetOpenMode() = 0;
    virtual void SetOpenMode(int mode) = 0;
    virtual CUnknownGrid* ImportSampleTable() = 0;
    virtual CPhotoMethodSht* ImportMethodSheet() = 0;
    virtual Spectrum::CMethod* ImportMethodControl() = 0;
    // A further hidden method text control on the document's window; null when none can be made.
    virtual std::unique_ptr<Spectrum::CMethod> CreateImportMethodControl() = 0;
    virtual PhotoTbl::CTableCalibrationData& ImportCalibrationRecord(int side) = 0;
    // The sample table has calibration data from now on.
    virtual void SetSampleCalibrationAvailable() = 0;
    virtual CFilePropData* ImportFileProperties() = 0;
    // The calibration curve emptied (its standards forgotten) and set up anew.
    virtual void ResetCurveForImport() = 0;
    // The imported calibration's column becomes the curve's, with what follows a new calibration.
    virtual void TakeImportedCurveColumn(const QString& name) = 0;
    virtual void TransferImportedStandards() = 0;
    // While set the document's load reads only the standards side and hands its method over.
    virtual void SetImportActive(BOOL active) = 0;
    virtual void SetImportModified() = 0;
};

} // namespace Photometric
