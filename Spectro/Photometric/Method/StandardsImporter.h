// CStandardsImporter: a standards file (kind 1) opened into a document whose sample table already
// has calibration settings takes over the file's calibration instead of replacing the method. The
// standards file's method is read into a temporary sheet, the wavelengths its calibration uses are
// matched against the sample table's wavelength columns (same name, then same measurement under
// another name, which the sample column then takes), and the user is asked. On Yes the document's
// load reads the standards side of the file and hands the method step to Apply.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

struct IStorage;

namespace Spectrum {
class CMethod;
}

namespace Photometric {

class CPhotoMethodSht;
class CStandardsImportHost;

// One wavelength as the standards file's method or the sample table describes it; two describe the
// same measurement when all but the name are equal.
struct CImportStdWLParams {
    double wavelength = 0.0;    // nm: the point, or the range's start
    double endWavelength = 0.0; // the range's end as stored
    int type = 0;               // 0 point, 1 range
    int rangeType = 0;          // a range's evaluation (0 Peak .. 4 Area); not compared for points
    QString name;

    bool SameMeasurement(const CImportStdWLParams& other) const;
};

// A sample-table column to be renamed.
struct ImportStdWLNames {
    QString oldName;
    QString newName;
    friend bool operator==(const ImportStdWLNames&, const ImportStdWLNames&) = default;
};

class CStandardsImporter {
public:
    explicit CStandardsImporter(CStandardsImportHost* host);
    ~CStandardsImporter();
    CStandardsImporter(const CStandardsImporter&) = delete;
    CStandardsImporter& operator=(const CStandardsImporter&) = delete;

    // Before the document opens a file: true when the file is a standards file whose calibration
    // the sample table can take and the user agreed; the document then opens it in import mode.
    bool ImportFromFile(const QString& path, int fileType, const QString& displayName);
    bool IsImportActive() const { return m_bImportActive; }
    // The method step of the document's load while the import is active.
    bool Apply();
    void EndImport();
    void Discard();
    // The file the document was to take over could not be loaded: the import ends without the
    // document being marked, its renames and temporary sheet dropped.
    void AbandonImport();

    // The instrument record of a standards file's "Contents": eight 32-bit values, then the
    // instrument's name and its photometric mode. False when the bytes end before it does.
    static bool ReadInstrumentRecord(const QByteArray& contents, QString& instrument, int& mode);
    // A standards file's root read into the temporary sheet and compared with the sample table;
    // false (nothing kept) when it cannot be trusted or does not match.
    bool LoadStandardsStorage(IStorage* root);

    // What a comparison left: the renames waiting for Apply, and the question's text.
    const std::vector<ImportStdWLNames>& PendingRenames() const { return m_renames; }
    bool HasPendingRenames() const { return m_bRename; }
    CPhotoMethodSht* TemporarySheet() const { return m_pSheet.get(); }
    static QString QuestionText(const QString& displayName, bool renaming);

private:
    bool LoadStandardsFile(const QString& path);
    bool CompareWavelengths();
    bool ConfirmImport(const QString& displayName);
    void AddImportHistory();
    void SetImportFlag(bool active);

    CStandardsImportHost* m_pHost;
    std::unique_ptr<CPhotoMethodSht> m_pSheet;
    QPointer<Spectrum::CMethod> m_pMethodControl; // a child of the document's window, which may go first
    QString m_strDisplayName;
    bool m_bImportActive = false;
    bool m_bRename = false;
    std::vector<ImportStdWLNames> m_renames;
};

} // namespace Photometric
