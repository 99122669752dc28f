// CPhotoDocFiles: the photometric document's saving road apart from the file layout itself: Save
// and the save in place, the save to the alternate path with its folder checks, the automatic save
// with its numbered names, the hand-over of saved files to the LIMS program, the question before
// closing, the rights notice, and the text export of the active table. It works on the document's
// own state; the document keeps the file layout (PhotoDocFile.cpp).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

namespace Photometric {

class CPhotoDoc;

// The first free automatic-save name of the day in folder: "yymmdd nnn.extension" for nnn from
// 001 to 999; empty when all are taken (no existing file is ever chosen).
QString FindAutoSaveName(const QString& folder, const QDate& day, const QString& extension);

class CPhotoDocFiles {
public:
    explicit CPhotoDocFiles(CPhotoDoc& doc) : m_doc(doc) {}

    // The container's automatic save: a named document is saved as Save does, an untitled one
    // gets a copy under the day's next free number in the data folder. Always TRUE; nothing while
    // the document is unmodified or a reading runs.
    BOOL AutoSave();
    // Save: the alternate save path when set, else the document's file within the rights, else
    // Save As. TRUE when saved.
    BOOL DoFileSave();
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
    // The frame's rights notice after a change that may not overwrite the file. Always 0.
    int ShowRightsNotice();
    // The active table as text into path (QSaveFile); FALSE after message 22597.
    BOOL ExportActiveTable(const QString& path);

    // Save As, installed by the document's save-as road; without one Save As saves nothing.
    void SetSaveAs(std::function<BOOL()> saveAs) { m_saveAs = std::move(saveAs); }
    // The forced file-properties sheet of the rights notice, installed with the properties road.
    void SetForcedProperties(std::function<void()> show) { m_forcedProperties = std::move(show); }

private:
    // A copy of the document at path; its name, alternate path, kind and modified state stay.
    BOOL saveCopy(const QString& path);
    // The save of step two of Save: the document's own file, its name unchanged.
    BOOL saveOwnFile();
    // A target that is there and read-only cannot be replaced: message 22620 and the status line.
    BOOL refuseReadOnlyTarget(const QString& path);
    void tablesAutoSaving(BOOL on);
    void outputLine(const QString& line);
    void stampFileProperties(const QString& path);

    CPhotoDoc& m_doc;
    std::function<BOOL()> m_saveAs;
    std::function<void()> m_forcedProperties;
};

} // namespace Photometric
