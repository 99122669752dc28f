#include "Spectro/ModuleFramework/BaseDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/UserData.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace Spectrum {

namespace {

// A module text with its one "%s" filled in.
QString withPath(UINT id, const QString& path)
{
    QString text = frameworkString(id);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, path);
    else
        text += QLatin1Char('\n') + path;
    return text;
}

// Writes all of data. A short write is written on, so that the system says why (a full disk
// gives its own text, not "Unknown error"); a file device that has seen an error is never
// committed, as a buffered write can fail without a short count.
bool writeWhole(QSaveFile& file, const QByteArray& data)
{
    const bool replacing = QFileInfo::exists(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A new file in the account's own folder is the account's alone; one replaced keeps its mode.
    if (!replacing && Platform::inUserDataDirectory(file.fileName()))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (qsizetype done = 0; done < data.size();) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0 || file.error() != QFileDevice::NoError)
            return false;
        done += qsizetype(n);
    }
    return file.flush() && file.error() == QFileDevice::NoError;
}

} // namespace

CBaseDoc::CBaseDoc() = default;
CBaseDoc::~CBaseDoc() = default;

void CBaseDoc::SetPathName(const QString& path)
{
    SetPathName(path, TRUE);
}

void CBaseDoc::SetPathName(const QString& path, BOOL addToRecentFiles)
{
    if (addToRecentFiles && !path.isEmpty())
        TEVAddToRecentFileList(path);
}

bool CBaseDoc::OnNewDocument()
{
    return TevUI::CDocument::OnNewDocument();
}

bool CBaseDoc::OnOpenDocument(const QString& path)
{
    ComPtr<IStorage> root;
    m_lastError = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put());
    if (FAILED(m_lastError))
        return false;
    return LoadFromStorage(root.get()); // the file closes with the last reference to its root
}

bool CBaseDoc::OnSaveDocument(const QString& path)
{
    m_lastError = S_OK;
    const QString folder = QFileInfo(path).path();
    bool saved = false;
    if (QFileInfo(folder).isDir() && IsFolderWritable(folder)) {
        saved = writeFile(path);
    } else {
        m_lastError = STG_E_ACCESSDENIED;
        TevUtil::AfxMessageBox(withPath(IDS_SAVE_FOLDER_NOT_WRITABLE, path), MB_OK);
    }
    // Only a file that was written is offered again among the recent files.
    if (saved)
        SetPathName(path, TRUE);
    return saved;
}

bool CBaseDoc::writeFile(const QString& path)
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    m_lastError = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    if (SUCCEEDED(m_lastError))
        m_lastError = StgCreateDocfileOnILockBytes(
            bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, root.put());
    if (SUCCEEDED(m_lastError) && !SaveToStorage(root.get()))
        return false;
    if (SUCCEEDED(m_lastError))
        m_lastError = root->Commit(STGC_DEFAULT);
    root.reset();
    QByteArray data;
    if (SUCCEEDED(m_lastError))
        m_lastError = GetHGlobalFromILockBytes(bytes.get(), &data);

    QString detail;
    if (SUCCEEDED(m_lastError)) {
        // Written beside the old file and renamed over it once complete.
        QSaveFile file(path);
        if (writeWhole(file, data) && file.commit())
            return true;
        if (file.error() != QFileDevice::NoError)
            detail = file.errorString();
        m_lastError = STG_E_WRITEFAULT;
    }
    QString text = withPath(IDS_SAVE_FILE_ERROR, path);
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    TevUtil::AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CBaseDoc::LoadFromStorage(IStorage*)
{
    return true;
}

bool CBaseDoc::SaveToStorage(IStorage*)
{
    return true;
}

void ReplaceExtension(const QString& path, QString* result, const QString& extension)
{
    if (!result)
        return;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > slash;
    if (hasExtension && QStringView(path).mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0) {
        *result = path;
        return;
    }
    *result = (hasExtension ? path.left(dot) : path) + QLatin1Char('.') + extension;
}

BOOL IsFolderWritable(const QString& folder)
{
    QString probe = folder;
    if (!probe.isEmpty() && !probe.endsWith(QLatin1Char('/')))
        probe += QLatin1Char('/');
    // mkstemp creates the probe exclusively under a name of its own, so a user's file is never
    // opened, let alone deleted.
    QByteArray name = QFile::encodeName(probe + QStringLiteral("yyyytest.XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return FALSE;
    ::close(fd);
    ::unlink(name.constData());
    return TRUE;
}

double RoundToDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double whole = 0;
    const double fraction = std::modf(std::fabs(value) * scale, &whole);
    if (fraction + FLT_MIN >= 0.5)
        whole += 1;
    const double rounded = whole / scale;
    return value < 0 ? -rounded : rounded;
}

} // namespace Spectrum
