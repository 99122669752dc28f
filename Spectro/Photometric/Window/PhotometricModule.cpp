#include "Spectro/Photometric/Window/PhotometricModule.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace Photometric {

namespace {

using Spectrum::CTEVManageState;

// The module's icon: a calibration line through its standards over the concentration axis.
QIcon moduleIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const auto at = [size](double x, double y) { return QPointF(size * x, size * y); };
    p.setPen(QPen(QColor(0, 0, 128), size / 16.0));
    p.drawLine(at(0.1, 0.9), at(0.9, 0.9));
    p.drawLine(at(0.1, 0.9), at(0.1, 0.1));
    p.setPen(QPen(QColor(192, 0, 0), size / 14.0));
    p.drawLine(at(0.15, 0.85), at(0.88, 0.15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    for (double x : {0.3, 0.5, 0.7})
        p.drawEllipse(at(x, 1.0 - x), size / 12.0, size / 12.0);
    return QIcon(pixmap);
}

// The same file for every spelling of its path: the resolved path of an existing file, else the
// cleaned absolute path.
QString samePathKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

CPhotometricModule::CPhotometricModule()
{
    std::memset(m_tokens, 0, sizeof m_tokens);
    CTEVManageState state(moduleResources());
    static const UINT names[kModuleRightCount] = {
        IDS_RIGHT_SAVE_FILE,     IDS_RIGHT_LOAD_FILE,     IDS_RIGHT_PRINT_REPORT,    IDS_RIGHT_EDIT_METHOD,
        IDS_RIGHT_AUTO_ZERO,     IDS_RIGHT_BASELINE,      IDS_RIGHT_GOTO_WAVELENGTH, IDS_RIGHT_ACQUIRE,
        IDS_RIGHT_PROPERTIES,    IDS_RIGHT_EDIT_SETTINGS, IDS_RIGHT_MANIPULATION,    IDS_RIGHT_STATISTICS,
        IDS_RIGHT_MAKE_STANDARD, IDS_RIGHT_CELL_BLANK,    IDS_RIGHT_OVERWRITE_DATA,
    };
    for (int i = 0; i < kModuleRightCount; ++i) {
        const QByteArray name = windowString(names[i]).toUtf8();
        // At most 127 bytes, cut on a character boundary, so the name ends within its field.
        qsizetype length = std::min<qsizetype>(name.size(), 127);
        while (length > 0 && length < name.size() && (uchar(name[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(m_tokens[i].szName, name.constData(), size_t(length));
        m_tokens[i].dwRightID = DWORD(i);
        m_tokens[i].bEnabled = TRUE;
    }
}

CPhotometricModule::~CPhotometricModule() = default;

CPhotoDoc* CPhotometricModule::document() const
{
    for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it)
        if (*it && !(*it)->IsClosed())
            return it->data();
    return nullptr;
}

QWidget* CPhotometricModule::frame() const
{
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

// ---- ITEVModule -------------------------------------------------------------------------------

HRESULT CPhotometricModule::GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small,
                                     QIcon* large)
{
    CTEVManageState state(moduleResources());
    if (resources)
        *resources = moduleResources();
    if (small)
        *small = moduleIcon(16);
    if (large)
        *large = moduleIcon(32);
    return S_OK;
}

HRESULT CPhotometricModule::Initialize(LONG)
{
    // The document template needs the module's child frame and views, which do not exist yet: the
    // container is told so rather than given a module that cannot open a window.
    return E_NOTIMPL;
}

HRESULT CPhotometricModule::Activate(BOOL active)
{
    CTEVManageState state(moduleResources());
    if (CPhotoDoc* doc = document())
        if (IPhotometerStatus* status = doc->GetPhotometerStatus())
            status->Show(active, FALSE);
    return S_OK;
}

HRESULT CPhotometricModule::GetMessageString(UINT, QString*)
{
    return E_NOTIMPL;
}

HRESULT CPhotometricModule::GetName(QString* name)
{
    CTEVManageState state(moduleResources());
    if (name)
        *name = photometricString(IDS_MODULE_NAME);
    return S_OK;
}

// ---- ISecurity --------------------------------------------------------------------------------

LONG CPhotometricModule::GetRights(SECURITY_TOKEN** tokens, LONG* count)
{
    if (!tokens)
        return 0;
    *tokens = static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof m_tokens));
    if (!*tokens)
        return 0;
    std::memcpy(*tokens, m_tokens, sizeof m_tokens);
    if (count)
        *count = kModuleRightCount;
    return 1;
}

LONG CPhotometricModule::SetRights(SECURITY_TOKEN* tokens, LONG count)
{
    if (!tokens || count != kModuleRightCount)
        return 0;
    std::memcpy(m_tokens, tokens, sizeof m_tokens);
    for (SECURITY_TOKEN& t : m_tokens)
        t.szName[sizeof t.szName - 1] = '\0';
    return 1;
}

LONG CPhotometricModule::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return 0;
    *clsid = CLSID_PhotometricModule;
    return 1;
}

LONG CPhotometricModule::GetName(OLECHAR* buffer, UINT size)
{
    if (!buffer || size == 0)
        return 1;
    CTEVManageState state(moduleResources());
    const QString name = photometricString(IDS_SECURE_OBJECT_NAME);
    UINT n = std::min<UINT>(UINT(name.size()), size - 1);
    // A cut name ends on a whole character.
    if (n > 0 && n < UINT(name.size()) && QChar::isHighSurrogate(name[n - 1].unicode()))
        --n;
    std::memcpy(buffer, name.utf16(), n * sizeof(OLECHAR));
    buffer[n] = 0;
    return 1;
}

LONG CPhotometricModule::IsTokenEnabled(UINT rightId)
{
    for (const SECURITY_TOKEN& t : m_tokens)
        if (t.dwRightID == rightId)
            return t.bEnabled;
    return 0;
}

// ---- IPhotoModPtr -----------------------------------------------------------------------------

HRESULT CPhotometricModule::LinkFirst(CPhotoDoc* doc)
{
    if (!doc)
        return S_OK;
    // Announced again, it becomes the latest; the gone ones are let go of on the way.
    std::erase_if(m_documents, [doc](const QPointer<CPhotoDoc>& d) { return !d || d == doc; });
    m_documents.emplace_back(doc);
    doc->SetModule(this);
    return S_OK;
}

HRESULT CPhotometricModule::LinkSecond(QWidget* frameWidget)
{
    if (!frameWidget)
        return S_OK;
    std::erase_if(m_frames, [frameWidget](const QPointer<QWidget>& f) { return !f || f == frameWidget; });
    m_frames.emplace_back(frameWidget);
    return S_OK;
}

// ---- ITEVContainerClient ----------------------------------------------------------------------

HRESULT CPhotometricModule::CanClose(BOOL* canClose)
{
    if (!canClose)
        return E_POINTER;
    CTEVManageState state(moduleResources());
    CPhotoDoc* doc = document();
    *canClose = doc ? doc->CanCloseModule() : TRUE;
    return S_OK;
}

// ---- Document template ------------------------------------------------------------------------

TevUI::CDocTemplate::Confidence CPhotoDocTemplate::MatchDocType(const QString& path,
                                                                TevUI::CDocument*& match) const
{
    CTEVManageState state(moduleResources());
    match = nullptr;
    const QString key = samePathKey(path);
    for (TevUI::CDocument* doc : documents()) {
        auto* photo = qobject_cast<CPhotoDoc*>(doc);
        if (photo && photo->HasName() && !photo->GetPathName().isEmpty() &&
            samePathKey(photo->GetPathName()) == key) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = path.mid(dot + 1);
        for (UINT id : {IDS_EXTENSION_STANDARD, IDS_EXTENSION_SAMPLE, IDS_EXTENSION_PHOTOMETRIC,
                        IDS_EXTENSION_METHOD, IDS_EXTENSION_OLDER_METHOD, IDS_EXTENSION_INSTRUMENT})
            if (extension.compare(windowString(id), Qt::CaseInsensitive) == 0)
                return yesAttemptNative;
    }
    return yesAttemptForeign;
}

} // namespace Photometric
