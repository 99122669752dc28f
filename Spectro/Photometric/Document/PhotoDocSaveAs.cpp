// Save As of the photometric document: the file types the data allows, the dialog, and the save
// in the chosen kind (photometric, standards, samples, method, or the active table as text).
#include "Spectro/Photometric/Document/PhotoDocFiles.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <QDir>
#include <QFileInfo>

namespace Photometric {

// The file dialogs' texts (FileDialogStrings.h, whose control ids the document's header also names).
QString fileDialogString(UINT id);

using Spectrum::CTEVManageState;

namespace {

// The explanations' string ids (the dialog's texts).
enum : UINT {
    IDS_EXPLAIN_PHOTOMETRIC = 22540, // "Saves the standard and sample tables."
    IDS_EXPLAIN_STANDARDS = 22541,   // "Saves the standard table."
    IDS_EXPLAIN_SAMPLES = 22542,     // "Saves the sample table."
    IDS_EXPLAIN_METHOD = 22543,      // "Saves the method."
    IDS_EXPLAIN_TEXT = 22545,        // "Saves the active table as text."
};

void tell(UINT id, const QString& text)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    TevUtil::messageService().show(message);
}

} // namespace

// The order of the pushes matters: the dialog returns a one-based position in this list, not a
// kind number. With standards in use, both tables filled and an active table, the list is kinds 0,
// 1, 4 and the text export. It comes back empty when no table holds data.
std::vector<SaveAsEntry> SaveAsEntries(bool usesStandards, bool standardData, bool sampleData,
                                       bool activeData)
{
    std::vector<SaveAsEntry> entries;
    if (usesStandards && standardData && sampleData)
        entries.push_back({0, IDS_FILTER_PHOTOMETRIC, IDS_EXPLAIN_PHOTOMETRIC, "pho", true});
    if (usesStandards && standardData)
        entries.push_back({1, IDS_FILTER_STANDARD, IDS_EXPLAIN_STANDARDS, "std", true});
    // Samples on their own are offered only without standards. With a standards calibration and
    // only sample data, the list starts at the method entry, so "pmd" becomes the dialog's default
    // extension.
    if (!usesStandards && sampleData)
        entries.push_back({2, IDS_FILTER_SAMPLE, IDS_EXPLAIN_SAMPLES, "unk", true});
    if (standardData || sampleData)
        entries.push_back({4, IDS_FILTER_METHOD, IDS_EXPLAIN_METHOD, "pmd", false});
    if (activeData)
        entries.push_back({kTextExportKind, IDS_FILTER_ASCII, IDS_EXPLAIN_TEXT, "txt", false});
    return entries;
}

// The result alone does not tell a cancelled dialog from a failed save. With nothing to save, a
// cancel or an empty path, attempted stays FALSE; once a path is chosen it is TRUE, whatever
// saveKind then returns.
BOOL CPhotoDocFiles::SaveAs(BOOL& attempted)
{
    CTEVManageState state(moduleResources());
    attempted = FALSE;
    const bool standardData = m_doc.GetStandardGrid() && m_doc.GetStandardGrid()->HaveCalibrationData();
    const bool sampleData = m_doc.GetSampleGrid() && m_doc.GetSampleGrid()->HaveCalibrationData();
    const bool sepData = m_doc.GetSepGrid() && m_doc.GetSepGrid()->HaveCalibrationData();
    const int calibration = m_doc.GetCalibrationType();
    const int active = m_doc.GetActiveTable();
    // An active table that is none of these three counts as empty, so the text export is not
    // offered for it.
    const bool activeData = active == CPhotoDoc::StandardTable ? standardData
                            : active == CPhotoDoc::SampleTable ? sampleData
                            : active == CPhotoDoc::SepTable    ? sepData
                                                               : false;
    // Types 0 and 1 are the ones that use standards. Without a method sheet the type is -1, which
    // counts as not using them.
    const std::vector<SaveAsEntry> entries =
        SaveAsEntries(calibration == 0 || calibration == 1, standardData, sampleData, activeData);
    if (entries.empty()) {
        tell(IDS_NOTHING_TO_SAVE, documentString(IDS_NOTHING_TO_SAVE));
        return FALSE;
    }
    QString filter;
    QStringList explanations;
    std::vector<DWORD> permissions;
    // Filters, explanations and permissions are filled in one pass so that position n means the
    // same entry in all of them.
    for (const SaveAsEntry& entry : entries) {
        filter += photometricString(entry.filterId);
        explanations << fileDialogString(entry.explanationId);
        permissions.push_back(entry.templateAllowed ? 1 : 0);
    }
    filter += u'|';

    QString folder = GetDataFolder(CLSID_PhotometricModule);
    if (!QFileInfo(folder).isDir())
        folder = QDir::currentPath() + u'/';
    const QString alternate = m_doc.GetAlternateSavePath();
    // Only the file name of the alternate path is proposed; its folder is dropped because the
    // dialog opens in the data folder.
    const QString proposed = alternate.isEmpty() ? QString() : QFileInfo(alternate).fileName();
    const BOOL mayOverwrite = m_doc.ContainerLinks().HasRight(QStringLiteral("Overwrite Data"));
    CTemplateSaveAsDialog dialog(explanations, permissions, QString::fromLatin1(entries.front().extension),
                                 proposed, 0, filter);
    dialog.setDirectory(folder);
    dialog.SetDefaults(m_doc.GetPathName(), mayOverwrite ? 0 : 1, m_doc.ContainerLinks().IsGLPCompliant(),
                       m_doc.ContainerLinks().IsSecurityEnabled());
    if ((m_saveAsRunner ? m_saveAsRunner(dialog) : dialog.exec()) != QDialog::Accepted)
        return FALSE;
    const QString path = dialog.GetPathName();
    const int index = dialog.GetFilterIndex();
    if (path.isEmpty())
        return FALSE;
    attempted = TRUE;
    // The path is handed on before the save runs, so a save that fails later does not undo it.
    SetDataFolder(CLSID_PhotometricModule, path);
    // The template flag must be set before the analyst check and saveKind, which both read it.
    // Every way out from here on clears it again, so it never outlives this save.
    m_doc.FileFlags().SetTemplate(dialog.SaveAsTemplate ? TRUE : FALSE);
    // The filter index counts from 1: with three entries 1 to 3 are valid and 3 picks entries[2].
    // An index of 0 or 4 is refused.
    if (index < 1 || size_t(index) > entries.size()) {
        tell(IDS_FORMAT_UNSUPPORTED, documentString(IDS_FORMAT_UNSUPPORTED));
        m_doc.SetKindToSave(-1);
        m_doc.FileFlags().SetTemplate(FALSE);
        return FALSE;
    }
    const SaveAsEntry& entry = entries[size_t(index - 1)];
    const bool dataKind = entry.kind == 0 || entry.kind == 1 || entry.kind == 2;
    // CheckAnalyst stands last so that it runs only for a changed document under GLP that is saved
    // as data and not as a template. Method and text saves skip it.
    if (m_doc.ContainerLinks().IsGLPCompliant() && m_doc.GetChangeMarker() && dataKind &&
        !m_doc.FileFlags().IsTemplate() && !m_properties.CheckAnalyst()) {
        tell(IDS_FILE_NOT_SAVED, documentString(IDS_FILE_NOT_SAVED));
        m_doc.FileFlags().SetTemplate(FALSE);
        return FALSE;
    }
    return saveKind(entry, path);
}

// Only a save of kind 0 or 2 that is not a template goes through OnSaveDocument and can clear the
// modified flag. The other kinds are written as copies or exported, and the document stays as
// modified as it was.
BOOL CPhotoDocFiles::saveKind(const SaveAsEntry& entry, const QString& path)
{
    const bool ownPath = IsSameFile(path, m_doc.GetPathName());
    // The old file is replaced only once the new one is written whole; a read-only one stays.
    if (entry.kind != kTextExportKind && refuseReadOnlyTarget(path)) {
        m_doc.FileFlags().SetTemplate(FALSE);
        return FALSE;
    }
    // The text export leaves before the grids, the file properties and the save counter are
    // touched.
    if (entry.kind == kTextExportKind) {
        m_doc.SetKindToSave(-1);
        m_doc.FileFlags().SetTemplate(FALSE);
        return ExportActiveTable(path);
    }
    const BOOL asTemplate = m_doc.FileFlags().IsTemplate();
    // The grids must know about the template before anything is written; the calls after the save
    // take the setting back, whether it succeeded or not.
    if (m_doc.GetStandardGrid())
        m_doc.GetStandardGrid()->SaveAsTemplate(asTemplate, asTemplate);
    if (m_doc.GetSampleGrid())
        m_doc.GetSampleGrid()->SaveAsTemplate(asTemplate, asTemplate);
    if (m_doc.GetSepGrid())
        m_doc.GetSepGrid()->SaveAsTemplate(asTemplate, FALSE);
    if (m_doc.GetChangeMarker())
        m_properties.RefreshFileProperties();
    stampFileProperties(path);
    // Remembered after the properties are stamped, to be put back at the end unless the document
    // itself was saved.
    const bool wasModified = m_doc.IsModified();
    m_doc.SetKindToSave(entry.kind);
    BOOL saved = FALSE;
    bool tookPath = false;
    if (entry.kind == 0 || entry.kind == 2) {
        if (!asTemplate && !ownPath && m_doc.SaveCounter().Get() != 0)
            m_doc.SaveCounter().Hold();
        else if (!asTemplate && ownPath)
            m_doc.SaveCounter().Restore();
        if (asTemplate) {
            saved = saveCopy(path); // a copy: the document's own count goes on as it was
        } else {
            // The count advances only after a successful save. On failure tookPath stays false, so
            // the old modified state is restored below.
            saved = m_doc.OnSaveDocument(path) ? TRUE : FALSE;
            if (saved) {
                tookPath = true;
                m_doc.SetModifiedFlag(false);
                m_bRightsNotice = FALSE;
                m_doc.SaveCounter().Advance();
            }
        }
    } else if (entry.kind == 1) {
        // A standards file counts its own saves from 1; the document's count stays.
        const long counter = m_doc.SaveCounter().Get();
        // With a count of 7, the copy is written while the counter reads 1, and 7 is put back even
        // if saveCopy fails.
        m_doc.SaveCounter().Set(1);
        saved = saveCopy(path);
        m_doc.SaveCounter().Set(counter);
    } else {
        saved = saveCopy(path);
    }
    // Kinds 0, 1 and 2 get here after a failed save too; the saved flag carries the outcome along.
    if (entry.kind != 4)
        TransferToLims(path, saved);
    if (!tookPath)
        m_doc.SetModifiedFlag(wasModified);
    m_doc.FileFlags().SetTemplate(FALSE);
    if (m_doc.GetStandardGrid())
        m_doc.GetStandardGrid()->SaveAsTemplate(FALSE, FALSE);
    if (m_doc.GetSampleGrid())
        m_doc.GetSampleGrid()->SaveAsTemplate(FALSE, FALSE);
    if (m_doc.GetSepGrid())
        m_doc.GetSepGrid()->SaveAsTemplate(FALSE, FALSE);
    ShowStatusText(path, saved);
    return saved;
}

} // namespace Photometric
