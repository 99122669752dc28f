// How the spectrum document saves its files: the close check over files with unsaved changes, save,
// save all, save as (with the histories put back after a failed save), the export to the earlier
// package, and the hand-over of a saved file to the LIMS program. A part the document CSpectrumDoc holds
// (SpectrumDoc.h), which it reaches through the document it is given.
#pragma once

#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include <QString>
#include <functional>
#include <map>
#include <utility>

class CCmdUI;

namespace Spectrum {

class CSpectrumDoc;
class CLumetaFileExportDlg;
class CSaveAsDlg;

class ORVEXA_EXPORT CDocumentSaving {
public:
    explicit CDocumentSaving(CSpectrumDoc& document) : m_doc(document) {}
    ~CDocumentSaving() = default;
    CDocumentSaving(const CDocumentSaving&) = delete;
    CDocumentSaving& operator=(const CDocumentSaving&) = delete;

    BOOL CanClose();
    // Writes the file when it holds unsaved changes; TRUE when nothing needed saving or the save
    // succeeded (flag cleared, save count raised, file handed to the LIMS program).
    BOOL SaveDirtyFile(const QString& file);
    // Hands a saved file to the container's LIMS connection; FALSE only when not enabled.
    BOOL Transfer2Lims(const QString& file, BOOL enabled, const char* caller);
    // Whether the file has unsaved changes, its data or its analysis results; stored as the file's flag.
    BOOL IsFileModified(const QString& file);
    BOOL FindModifiedFile(QString& file);
    enum : UINT {
        ID_SAVE_COMMAND = TEVCommand::ID_FILE_SAVE,
        ID_SAVE_ALL_COMMAND = 21068,
        ID_SAVE_AS_COMMAND = TEVCommand::ID_FILE_SAVE_AS
    };
    // The points a file of the earlier package holds at most.
    static constexpr long kMaxLumetaPoints = 16000;
    // Saving writes the new file beside the old one and renames it over the old one once it is
    // complete: a failed save leaves the file on disk as it was.
    void OnFileSave();
    void OnUpdateFileSave(CCmdUI* ui);
    void OnFileSaveAll();
    void OnUpdateFileSaveAll(CCmdUI* ui);
    void OnFileSaveAs();
    void OnUpdateFileSaveAs(CCmdUI* ui);
    // The rename of every data set of target into its history, before it is saved as newPath
    // (nothing for a change of letter case only). TRUE.
    BOOL PrepareSaveAs(const QString& target, const QString& newPath);
    // The histories of a file's data sets by (storage, data set), to put back after a failed save.
    using FileHistories = std::map<std::pair<QString, QString>, CHistoryEventArray>;
    FileHistories historiesOf(const QString& file) const;
    void restoreHistories(const QString& file, const FileHistories& histories);
    // What the save-as dialog chose is written: type is the file type (1 to 9), m_strSaveFile the
    // path, m_strSaveTarget the source file, sourceDataSet the source's packed name.
    void SaveAsType(int type, const QString& sourceDataSet);
    // The data set into a file of the earlier package at path, after the export dialog; FALSE
    // when nothing was written.
    BOOL ExportToLumeta(const QString& sourceDataSet, const QString& path);
    // Runs a dialog and answers its result (tests drive the dialogs here; by default they run
    // modally).
    using SaveAsDialogRunner = std::function<int(CSaveAsDlg&)>;
    using ExportDialogRunner = std::function<int(CLumetaFileExportDlg&)>;
    void SetSaveAsDialogRunner(SaveAsDialogRunner runner) { m_saveAsRunner = std::move(runner); }
    void SetExportDialogRunner(ExportDialogRunner runner) { m_exportRunner = std::move(runner); }

private:
    CSpectrumDoc& m_doc;
    SaveAsDialogRunner m_saveAsRunner;
    ExportDialogRunner m_exportRunner;
};

} // namespace Spectrum
