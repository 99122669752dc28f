// CBaseDoc: the document base of the measurement modules' documents, and the file-name and
// number helpers that the modules' dialogs share.
//
// A CBaseDoc keeps neither its path nor an open file: opening reads the compound file and closes
// it again, and saving builds the whole compound file in memory and writes it beside the old one,
// renaming it over the old file only once it is complete (so a failed save leaves the old file as
// it was). Paths enter the container's recent-file list; the document's own path stays empty and
// its title is the derived document's business.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Platform/Base/Export.h"
#include "Platform/Storage/Storage.h"

#include <QString>

namespace Spectrum {

class ORVEXA_EXPORT CBaseDoc : public TevUI::CDocument {
    Q_OBJECT
public:
    CBaseDoc();
    ~CBaseDoc() override;

    // The path is never stored; with addToRecentFiles it goes into the container's recent-file
    // list (an empty path never does). The one-argument form adds it.
    void SetPathName(const QString& path) override;
    virtual void SetPathName(const QString& path, BOOL addToRecentFiles);

    bool OnNewDocument() override;
    // Opens the compound file, loads the document from it (LoadFromStorage) and closes it; false
    // when the file does not open (lastError() tells why) or the load fails.
    bool OnOpenDocument(const QString& path) override;
    // Saves into path when its folder exists and can be written (message 21553 otherwise, and
    // nothing written); the path enters the recent-file list in either case. False when the
    // folder test, the document's SaveToStorage or the writing fails (the writing failure is
    // reported with message 21144 naming the file).
    virtual bool OnSaveDocument(const QString& path);

    // The storage result of the last open or save (S_OK when the file itself was fine).
    HRESULT lastError() const { return m_lastError; }

protected:
    // The document's content from and into the root storage of its file. False when it failed;
    // the document has reported that itself. The base reads and writes nothing.
    virtual bool LoadFromStorage(IStorage* root);
    virtual bool SaveToStorage(IStorage* root);

private:
    bool writeFile(const QString& path);

    HRESULT m_lastError = S_OK;
};

// path with its extension replaced by extension (given without the dot), or path itself when its
// extension already is extension (letter case aside). A name without extension gains one.
ORVEXA_EXPORT void ReplaceExtension(const QString& path, QString* result, const QString& extension);
// Whether a file can be created in folder (the empty name is the current folder). The probe is a
// file of a new, unique name, created exclusively and removed again; no other file is touched.
ORVEXA_EXPORT BOOL IsFolderWritable(const QString& folder);
// value rounded to decimals places, halves away from zero.
ORVEXA_EXPORT double RoundToDecimals(double value, int decimals);

} // namespace Spectrum
