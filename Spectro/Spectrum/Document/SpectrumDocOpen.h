// How the spectrum document opens and imports files: File > Open, each file by its kind, converted
// files of the earlier package and of the RX-230 series, text imports through the import plug-ins.
// A part the document CSpectrumDoc holds (SpectrumDoc.h), which it reaches through the document it is given;
// OnOpenDocument stays the document's and hands each file to the branch of its kind here.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Container/Interfaces/ITEVSpectrumImport.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class QFileDialog;

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CDocumentOpening {
public:
    explicit CDocumentOpening(CSpectrumDoc& document) : m_doc(document) {}
    ~CDocumentOpening() = default;
    CDocumentOpening(const CDocumentOpening&) = delete;
    CDocumentOpening& operator=(const CDocumentOpening&) = delete;

    // File > Open (57601): the chosen files in order, until the first that does not open.
    void OnFileOpen();
    void OnUpdateFileOpen(CCmdUI* ui);
    // Whether memory holds a file under exactly this key (letter case counts).
    BOOL IsFileLoaded(const QString& file) const;
    // "<folder>/<base>_HHMMSS<extension>" from the document's clock; newTitle gets "<base>_HHMMSS".
    QString MakeConvertedFileName(const QString& path, const QString& extension, QString& newTitle) const;
    // One converted or imported data set in a new in-memory file. kind: 1 earlier-package file,
    // 3 RX-230-series file, anything else a text import. Memory takes the buffers over.
    BOOL AddImportedDataSet(const QString& file, const QString& title, std::unique_ptr<double[]> x,
                            std::unique_ptr<double[]> y, long count, long mode,
                            const TevUtil::CIntlDateTime& time, const QString& comment, BOOL raw,
                            const QStringList& names, const QStringList& values, int kind);
    // The open dialog as the document sets it up; the chooser shows it and answers the chosen
    // paths (tests answer instead of the user).
    using OpenFilesChooser = std::function<QStringList(QFileDialog& dialog)>;
    void SetOpenFilesChooser(OpenFilesChooser chooser) { m_openFilesChooser = std::move(chooser); }
    // Import plug-ins: made by the new-document step, released at close.
    BOOL CreateImporters();
    void ReleaseImporters();
    // Result codes of ImportAsciiFile.
    enum ImportResult { ImportDone = 0, ImportNothing = 1, ImportCancelled = 2, ImportRefused = 3 };
    int ImportAsciiFile(const QString& path, const QString& targetFile);
    // "Import\Ascii" of the module key, made when missing; FALSE when it cannot be had.
    BOOL OpenImportSettingsKey(Platform::Registry::Key& key);
    BOOL TakeImportedData(const QString& targetFile, ITEVSpectrumImport* importer);
    // The plug-ins in use (tests put their own in).
    std::vector<ComPtr<ITEVSpectrumImport>>& GetImporters() { return m_arrImporters; }

public:
    // The branches of OnOpenDocument by kind; each answers whether it loaded the file.
    BOOL openSpectrumFile(const QString& path, const QString& name, const QString& extension);
    BOOL openTemplate(const QString& path, bool pointPick);
    BOOL openMethodFile(const QString& path);
    BOOL importTextFile(const QString& path);
    // Asks before the file key F replaces what memory holds under it; FALSE when refused.
    BOOL replaceLoadedFile(const QString& file);
    // The notices with their "do not ask again" box; the state is written back each time.
    void notifyConverted(UINT text, const QString& convertedName);
    // The recent-file path, the title, the limit check and the views after a load.
    void finishLoad(const QString& path);
    QStringList chooseFilesToOpen();
    // One line in the output window per storage a missing pane left unread.
    void reportStorageNotRead(const QString& fullName, const QString& storage);
    // What went wrong with the last spectrum data file read (the document's reader tells it).
    void SetLastLoadProblem(const CSpecFileProblem& problem) { m_lastLoadProblem = problem; }

private:
    CSpectrumDoc& m_doc;
    OpenFilesChooser m_openFilesChooser;
    CSpecFileProblem m_lastLoadProblem; // of the last spectrum data file read
    BOOL m_bRx230Notice = TRUE;         // the RX-230-series notice: in memory only
    std::vector<ComPtr<ITEVSpectrumImport>> m_arrImporters;
};

} // namespace Spectrum
