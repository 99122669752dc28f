// CPhotoOldFileOpen: opening a file of the earlier package (not a compound file): the reader's verdict,
// the question whether the data joins the current file, the conversion with its history entries and
// progress, and the name the converted copy is saved under, with the message that announces it.
#pragma once

#include <QString>

namespace Photometric {

class CPhotoDoc;
struct OldFileData;

class CPhotoOldFileOpen {
public:
    explicit CPhotoOldFileOpen(CPhotoDoc& doc) : m_doc(doc) {}

    // True when the document now shows the file's content. An unreadable file leaves an untitled
    // document after "Error loading old format data file." with the file and the block where reading
    // stopped.
    bool Open(const QString& path);

    // The converted-copy message through the do-not-ask-again box is not shown again in this run once
    // the user ticked it; tests start afresh.
    static bool IsCopyMessageDeclined();
    static void ResetCopyMessageChoice();

private:
    // A converted file that replaced the document: saved next under "<name>_HHMMSS.<ext>".
    void nameConvertedCopy(const QString& path, const OldFileData& data, bool problem);
    // Data joined to the current document: saved next as a ".pho" beside its own name.
    void nameImportedData();

    CPhotoDoc& m_doc;
};

} // namespace Photometric
