// The document's side of the text import: the plug-ins it makes and lets go, handing a file to
// them, and turning what a plug-in's wizard read into a data set.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Activation.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/OpenStrings.h"

#include <QDir>

namespace Spectrum {

namespace {

const QString kImportProgId = QStringLiteral("TextImport");
// Only the plug-in's own settings live here.
const QString kImportSettingsKey = QStringLiteral("Import\\Ascii");

} // namespace

BOOL CDocumentOpening::CreateImporters()
{
    ComPtr<ITEVSpectrumImport> importer;
    if (FAILED(CoCreateInstanceByProgID(kImportProgId, ITEVSpectrumImport::iid, importer.putVoid())) ||
        !importer)
        return FALSE;
    m_arrImporters.push_back(std::move(importer));
    return TRUE;
}

void CDocumentOpening::ReleaseImporters()
{
    m_arrImporters.clear();
}

BOOL CDocumentOpening::OpenImportSettingsKey(Platform::Registry::Key& key)
{
    if (!m_doc.GetModuleKey().isOpen())
        return FALSE;
    return m_doc.GetModuleKey().create(kImportSettingsKey, key) == ERROR_SUCCESS ? TRUE : FALSE;
}

int CDocumentOpening::ImportAsciiFile(const QString& path, const QString& targetFile)
{
    CTEVManageState state(moduleResources());
    // A plug-in that could not be made at the start is tried once more; without one the user
    // learns why the file does not open.
    if (m_arrImporters.empty() && !CreateImporters()) {
        documentMessage(IDS_OPEN_NO_IMPORTER, MB_OK | MB_ICONEXCLAMATION,
                        documentString(IDS_OPEN_NO_IMPORTER, QDir::toNativeSeparators(path)));
        return ImportNothing;
    }
    int result = ImportNothing;
    // The plug-ins are held for the loop: a wizard's event loop must not see one go.
    const std::vector<ComPtr<ITEVSpectrumImport>> importers = m_arrImporters;
    for (const ComPtr<ITEVSpectrumImport>& importer : importers) {
        if (FAILED(importer->CanImport(path))) {
            result = ImportRefused;
            continue;
        }
        // Without a settings key (its creation refused, which the registry reports) the wizard
        // still runs, with its defaults; its choices are then not kept.
        Platform::Registry::Key key;
        OpenImportSettingsKey(key);
        importer->SetSettingsKey(key);
        const HRESULT hr = importer->RunWizard(path);
        if (FAILED(hr)) {
            if (hr == E_NOTIMPL)
                result = ImportCancelled;
            continue;
        }
        if (TakeImportedData(targetFile, importer.get()))
            result = ImportDone;
    }
    return result;
}

BOOL CDocumentOpening::TakeImportedData(const QString& targetFile, ITEVSpectrumImport* importer)
{
    if (!importer)
        return FALSE;
    std::unique_ptr<double[]> x, y;
    if (FAILED(importer->GetData(&x, &y)) || !x || !y)
        return FALSE;
    const qsizetype slash = targetFile.lastIndexOf(u'/');
    const qsizetype dot = targetFile.lastIndexOf(u'.');
    const QString title = dot > slash ? targetFile.mid(slash + 1, dot - slash - 1) : QString();
    long count = 0, mode = 0;
    QStringList names, values;
    QString text;
    importer->GetStatus(&count);
    importer->GetProperties(&names, &values);
    importer->GetMeasMode(&mode);
    importer->GetNameText(&text);
    const QDateTime now = m_doc.GetClock() ? m_doc.GetClock()() : QDateTime::currentDateTime();
    return AddImportedDataSet(targetFile, title, std::move(x), std::move(y), count, mode,
                              TevUtil::CIntlDateTime(now), text, FALSE, names, values, 2);
}

} // namespace Spectrum
