// CPhotoDocFiles: the photometric document's saving road apart from the file layout itself: Save
// and the save in place, the save to the alternate path with its folder checks, the automatic save
// with its numbered names, the hand-over of saved files to the LIMS program, the question before
// closing, the rights notice, and the text export of the active table. It works on the document's
// own state; the document keeps the file layout (PhotoDocFile.cpp).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Document/PhotoDocProperties.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

namespace Photometric {

class CPhotoDoc;
class CTemplateSaveAsDialog;
class CPhotometricFileOpenDlg;
class CFileNameInputDlg;
class CMethodsData;

// One file type that Save As offers: the kind it writes (-2 the active table as text), its filter
// and explanation texts, its extension and whether it may be saved as a template.
struct SaveAsEntry {
    int kind;
    UINT filterId;
    UINT explanationId;
    const char* extension;
    bool templateAllowed;
    bool operator==(const SaveAsEntry&) const = default;
};
inline constexpr int kTextExportKind = -2;
// The types Save As offers, in order: photometric when the calibration uses standards and both
// tables have data; standards when it uses standards and the standard table has data; samples when
// it does not and the sample table has data; the method when either table has data; text when the
// active table has data.
std::vector<SaveAsEntry> SaveAsEntries(bool usesStandards, bool standardData, bool sampleData,
                                       bool activeData);

// The first free automatic-save name of the day in folder: "yymmdd nnn.extension" for nnn from
// 001 to 999; empty when all are taken (no existing file is ever chosen).
QString FindAutoSaveName(const QString& folder, const QDate& day, const QString& extension);

// Whether a method opened from a file (a method, a standards file or a template) asks for the name
// of the data file its measurements will go to: the method's common setting.
bool MethodAsksForFileName(const CMethodsData& method);

class CPhotoDocFiles;
// The document's file road: Save, the automatic save, the alternate path, the LIMS hand-over,
// closing and text export.
CPhotoDocFiles& Files(const CPhotoDoc& doc);

class CPhotoDocFiles {
public:
    explicit CPhotoDocFiles(CPhotoDoc& doc) : m_doc(doc), m_properties(doc) {}

    // The file properties record's sheet, refresh and analyst check.
    CPhotoDocProperties& Properties() { return m_properties; }

    // The container's automatic save: a named document is saved as Save does, an untitled one
    // gets a copy under the day's next free number in the data folder. Always TRUE; nothing while
    // the document is unmodified or a reading runs.
    BOOL AutoSave();
    // The Save (57603) and Save As (57604) updates: a right to save ("Save File" under security),
    // something to save and no reading run; Save also needs a modified or untitled document. The
    // Save update keeps the save prompt in step: notice tells the caller to queue the rights
    // notice (0x42C) to the frame.
    BOOL UpdateSave(BOOL& notice);
    BOOL UpdateSaveAs();
    // Save: the alternate save path when set, else the document's file within the rights, else
    // Save As. TRUE when saved.
    BOOL DoFileSave();
    // The Save command (Ctrl+S): the rights notice and its sheet when a change is still to be
    // told about, then DoFileSave.
    BOOL OnFileSave();
    // The report client's refresh: TRUE when nothing had to be saved or the save in place worked.
    BOOL SaveInPlace();
    // Writes the document to path, which becomes its path; saved tells whether it worked.
    void SaveToAlternatePath(BOOL& saved, const QString& path);
    // Whether a file can be made in the folder (a uniquely named probe, removed again).
    static BOOL CanWriteToFolder(const QString& folder);
    // The saved file to the LIMS program with the logged-on user's full name; FALSE when the save
    // failed or the container offers no LIMS connection.
    BOOL TransferToLims(const QString& path, BOOL saved);
    // The path's folder and base name, "_", the time as "%H%M%S", "." and the extension.
    static QString MakeTimeStampedName(const QString& path, const QString& extension, const QTime& time);
    QString GetPathOrUntitled() const;
    // The alternate save path when set, else the document's path; without allowUntitled an
    // untitled document gives the empty text.
    QString GetSaveName(BOOL allowUntitled) const;
    void SetAlternateSavePath(const QString& path, int kind);
    // The question before the document closes; FALSE keeps it open.
    BOOL SaveModified();
    // The frame's rights notice after a change that may not overwrite the file: once per change
    // (a notice queued while one is shown does nothing). Always 0.
    int ShowRightsNotice();
    // The notice that the user may not save was shown for this file: a save asks no more.
    BOOL IsRightsNoticeShown() const { return m_bRightsNotice; }
    void SetRightsNoticeShown(BOOL shown) { m_bRightsNotice = shown; }
    // "%s saved" / "Error saving %s", "%s loaded" / "Error loading %s" in the status line.
    void ShowStatusText(const QString& path, BOOL success) const;
    void ShowLoadStatusText(const QString& path, BOOL success) const;
    // The status line the texts go to (the main window's, installed by the frame); none: nothing.
    void SetStatusLine(std::function<void(const QString&)> line) { m_statusLine = std::move(line); }
    // The active table as text into path (QSaveFile); FALSE after message 22597.
    BOOL ExportActiveTable(const QString& path);

    // Open (57601): enabled while no measurement runs and the "Load File" right is held.
    BOOL CanOpen() const;
    // The Open command: the file dialog in the data folder, the revert question for the
    // document's own file (No changes nothing), then the file is opened. TRUE when a file was
    // opened.
    BOOL OnFileOpen();
    // The file-open dialog with the filter of bits: 1 with the chosen path, 2 when cancelled.
    int BrowseForFile(const QString& initialName, QString& path, unsigned bits);
    // The file check before a compound file is read: FALSE after its message (22643 not a compound
    // file, 22861 no version block, 22845 another module's or format, 22844 cannot be read). kind,
    // when given, receives the file's kind.
    static BOOL CheckFileToOpen(const QString& path, int* kind = nullptr);
    // The document's open of path, also from the recent-file list: nothing without the "Load File"
    // right; a compound file is read by OpenCompoundFile, any other file is not a photometric one.
    BOOL OpenDocument(const QString& path);
    // A compound file: the file check, the offer to import a standards file into the sample table,
    // the load under the meter, the instrument settings sent again, then the naming.
    BOOL OpenCompoundFile(const QString& path);
    // After the document's load of path: a failed load leaves an untitled document; a data file
    // keeps its path, a method or a template becomes untitled and, when its method asks for it,
    // takes the name of its data file from the name dialog (Cancel: a new, empty document and
    // FALSE); standards imported into the document leave a photometric file's name as the next
    // save's path. The status line says which. The answer is whether the document shows the file.
    BOOL NameAfterOpening(const QString& path, bool loaded, BOOL importing);
    // How the file-open dialog is run (tests answer it); by default modally.
    void SetOpenDialogRunner(std::function<int(CPhotometricFileOpenDlg&)> runner)
    {
        m_openRunner = std::move(runner);
    }
    // How the name dialog after opening is run (tests answer it); by default modally.
    void SetNameDialogRunner(std::function<int(CFileNameInputDlg&)> runner)
    {
        m_nameRunner = std::move(runner);
    }

    // Save As: the types the data allows, the dialog, then the save in the chosen kind. attempted
    // tells whether a file was chosen; the answer is whether it was saved. 22644 when nothing can
    // be saved.
    BOOL SaveAs(BOOL& attempted);
    // How the Save As dialog is run (tests answer it); by default modally.
    void SetSaveAsRunner(std::function<int(CTemplateSaveAsDialog&)> runner)
    {
        m_saveAsRunner = std::move(runner);
    }

private:
    // A copy of the document at path; its name, alternate path, kind and modified state stay.
    BOOL saveCopy(const QString& path);
    // The save of step two of Save: the document's own file, its name unchanged.
    BOOL saveOwnFile();
    // A target that is there and read-only cannot be replaced: message 22620 and the status line.
    BOOL refuseReadOnlyTarget(const QString& path);
    void tablesAutoSaving(BOOL on);
    // Whether the Save update is to queue the rights notice; a saved document's marker is cleared.
    BOOL rightsNoticeDue();
    // Whether the next Save would write over a file that exists (a new file overwrites nothing).
    bool saveTargetExists() const;
    // The kind a save to the alternate path writes: the document's, else the one the method chose,
    // else the one its calibration keeps (-1: none).
    int kindOfNewFile() const;
    // The file's name as the questions before closing show it.
    QString shownName() const;
    void outputLine(const QString& line);
    void stampFileProperties(const QString& path);
    // Opening: the import offer for a standards file, the data file's name for a method or a
    // template (FALSE when cancelled), and the name of a document that took imported standards.
    void offerStandardsImport(const QString& path, int kind);
    BOOL askDataFileName(const QString& path);
    void nameImportingDocument();

    CPhotoDoc& m_doc;
    // The chosen kind written to path; whether it was saved.
    BOOL saveKind(const SaveAsEntry& entry, const QString& path);

    std::function<int(CTemplateSaveAsDialog&)> m_saveAsRunner;
    std::function<int(CPhotometricFileOpenDlg&)> m_openRunner;
    std::function<int(CFileNameInputDlg&)> m_nameRunner;
    std::function<void(const QString&)> m_statusLine;
    CPhotoDocProperties m_properties;
    BOOL m_bRightsNotice = FALSE;
};

} // namespace Photometric
