// The Open command of the photometric document: the file dialog, the revert question and the
// file check before the file goes to the application's document templates.
#include "Spectro/Photometric/Document/PhotoDocFiles.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/FileNames.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QDir>
#include <QFileInfo>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

int show(UINT id, const QString& text, UINT style = MB_OK)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    message.style = style;
    return TevUtil::messageService().show(message);
}

} // namespace

BOOL CPhotoDocFiles::CanOpen() const
{
    return m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle && m_doc.HasRight(QStringLiteral("Load File"))
               ? TRUE
               : FALSE;
}

int CPhotoDocFiles::BrowseForFile(const QString& initialName, QString& path, unsigned bits)
{
    CTEVManageState state(moduleResources());
    CPhotometricFileOpenDlg dialog(QString(), initialName, 0, GetFileFilter(bits));
    const QString folder = GetDataFolder(CLSID_PhotometricModule);
    dialog.setDirectory(QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    dialog.DocumentPath = m_doc.HasName() ? m_doc.GetPathName() : QString();
    if ((m_openRunner ? m_openRunner(dialog) : dialog.exec()) != QDialog::Accepted ||
        dialog.GetPathName().isEmpty())
        return 2;
    path = dialog.GetPathName();
    return 1;
}

BOOL CPhotoDocFiles::CheckFileToOpen(const QString& path)
{
    CTEVManageState state(moduleResources());
    // Other files go to the reader of the earlier package's files, which refuses what it cannot read.
    if (StgIsStorageFile(path) == S_FALSE)
        return TRUE;
    int kind = -1;
    switch (GetFileType(path, kind)) {
    case kFileChecked:
        return TRUE;
    case kFileNoVersionBlock:
        show(IDS_OPEN_FORMAT_UNKNOWN, documentString(IDS_OPEN_FORMAT_UNKNOWN));
        return FALSE;
    case kFileOtherVersion:
    case kFileNotCompound:
        show(IDS_OPEN_VERSION_UNSUPPORTED, documentString(IDS_OPEN_VERSION_UNSUPPORTED));
        return FALSE;
    default:
        show(IDS_OPEN_ACCESS_ERROR, documentString(IDS_OPEN_ACCESS_ERROR));
        return FALSE;
    }
}

BOOL CPhotoDocFiles::OnFileOpen()
{
    CTEVManageState state(moduleResources());
    if (!CanOpen())
        return FALSE;
    QString path;
    if (BrowseForFile(m_doc.HasName() ? m_doc.GetPathName() : QString(), path,
                      FilterPhotometric | FilterStandard | FilterSample | FilterMethod | FilterPrevious |
                          FilterAll) != 1)
        return FALSE;
    if (m_doc.HasName() && IsSameFile(path, m_doc.GetPathName())) {
        const QString name = QFileInfo(path).fileName();
        if (show(IDS_REVERT_QUESTION, documentString(IDS_REVERT_QUESTION, name), MB_YESNO | MB_DEFBUTTON2) !=
            IDYES)
            return FALSE;
        m_doc.ResetToNewDocument();
    }
    if (!CheckFileToOpen(path))
        return FALSE;
    if (TevUI::CWinApp* app = TevUI::AfxGetApp())
        return app->OpenDocumentFile(path) ? TRUE : FALSE;
    return m_doc.OnOpenDocument(path) ? TRUE : FALSE;
}

void CPhotoDocFiles::NameAfterOpening(const QString& path, bool loaded, BOOL importing)
{
    CTEVManageState state(moduleResources());
    if (!loaded) {
        m_doc.BecomeUntitled();
        m_doc.ShowLoadStatusText(path, FALSE);
        return;
    }
    const int kind = m_doc.GetCurrentKind();
    if (importing) {
        if (kind == 0) {
            const QString own = m_doc.HasName() ? m_doc.GetPathName() : QString();
            m_doc.BecomeUntitled();
            m_doc.m_nCurrentKind = 0;
            m_doc.SetAlternateSavePath(own);
        }
    } else if ((kind == 0 || kind == 1 || kind == 2) && !m_doc.IsTemplate()) {
        m_doc.SetDocPath(path, TRUE);
    } else {
        m_doc.BecomeUntitled();
    }
    m_doc.ShowLoadStatusText(path, TRUE);
    SetDataFolder(CLSID_PhotometricModule, path);
    m_properties.RequestStatusRefresh();
    m_properties.UpdateFileStatusInfo();
}

} // namespace Photometric
