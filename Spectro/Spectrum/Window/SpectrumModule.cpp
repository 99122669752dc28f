#include "Spectro/Spectrum/Window/SpectrumModule.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"
#include "Spectro/Spectrum/Window/SpectrumView.h"
#include "Spectro/Spectrum/Window/WindowMenus.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace Spectrum {

namespace {

// The module's icon: a spectrum curve over a baseline.
QIcon moduleIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), size / 16.0));
    p.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.9, size * 0.9));
    QPainterPath curve(QPointF(size * 0.1, size * 0.8));
    curve.cubicTo(QPointF(size * 0.35, size * 0.8), QPointF(size * 0.35, size * 0.1),
                  QPointF(size * 0.5, size * 0.15));
    curve.cubicTo(QPointF(size * 0.65, size * 0.2), QPointF(size * 0.6, size * 0.75),
                  QPointF(size * 0.9, size * 0.8));
    p.setPen(QPen(QColor(192, 0, 0), size / 12.0));
    p.drawPath(curve);
    return QIcon(pixmap);
}

} // namespace

CSpectrumModule::CSpectrumModule()
{
    std::memset(m_tokens, 0, sizeof m_tokens);
    CTEVManageState state(moduleResources());
    for (UINT i = 0; i < kModuleRightCount; ++i) {
        const QByteArray name = windowString(IDS_TOKEN_FIRST + i).toUtf8();
        // A name longer than the record holds is cut on a character boundary.
        qsizetype length = std::min<qsizetype>(name.size(), sizeof m_tokens[i].szName - 5);
        while (length > 0 && (uchar(name[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(m_tokens[i].szName, name.constData(), size_t(length));
        m_tokens[i].dwRightID = i;
        m_tokens[i].bEnabled = TRUE;
    }
}

CSpectrumModule::~CSpectrumModule() = default;

// ---- ITEVModule -------------------------------------------------------------------------------

HRESULT CSpectrumModule::GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small, QIcon* large)
{
    if (resources)
        *resources = moduleResources();
    if (small)
        *small = moduleIcon(16);
    if (large)
        *large = moduleIcon(32);
    return S_OK;
}

HRESULT CSpectrumModule::Initialize(LONG)
{
    CTEVManageState state(moduleResources());
    if (TevUI::CWinApp* app = TevUI::AfxGetApp())
        app->AddDocTemplate(CreateSpectrumDocTemplate());
    return S_OK;
}

HRESULT CSpectrumModule::Activate(BOOL active)
{
    CTEVManageState state(moduleResources());
    if (m_pFrame)
        m_pFrame->ShowModuleBars(active);
    return S_OK;
}

HRESULT CSpectrumModule::GetMessageString(UINT, QString*)
{
    return E_NOTIMPL;
}

HRESULT CSpectrumModule::GetName(QString* name)
{
    CTEVManageState state(moduleResources());
    if (name)
        *name = windowString(IDS_MODULE_NAME);
    return S_OK;
}

// ---- ISecurity --------------------------------------------------------------------------------

LONG CSpectrumModule::GetRights(SECURITY_TOKEN** tokens, LONG* count)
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

LONG CSpectrumModule::SetRights(SECURITY_TOKEN* tokens, LONG count)
{
    if (!tokens || count != LONG(kModuleRightCount))
        return 0;
    std::memcpy(m_tokens, tokens, sizeof m_tokens);
    for (SECURITY_TOKEN& t : m_tokens)
        t.szName[sizeof t.szName - 1] = '\0';
    return 1;
}

LONG CSpectrumModule::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return 0;
    *clsid = CLSID_SpectrumModule;
    return 1;
}

LONG CSpectrumModule::GetName(OLECHAR* buffer, UINT size)
{
    if (!buffer || size == 0)
        return 1;
    CTEVManageState state(moduleResources());
    const QString name = windowString(IDS_SECURE_OBJECT_NAME);
    const UINT n = std::min<UINT>(UINT(name.size()), size - 1);
    std::memcpy(buffer, name.utf16(), n * sizeof(OLECHAR));
    buffer[n] = 0;
    return 1;
}

LONG CSpectrumModule::IsTokenEnabled(UINT rightId)
{
    for (const SECURITY_TOKEN& t : m_tokens)
        if (t.dwRightID == rightId)
            return t.bEnabled;
    return 0;
}

// ---- ISpcModPtr -------------------------------------------------------------------------------

HRESULT CSpectrumModule::SetDocument(CSpectrumDoc* document)
{
    m_pDoc = document;
    if (document)
        document->SetModule(this);
    return S_OK;
}

HRESULT CSpectrumModule::SetFrame(CSpectrumChildFrame* frame)
{
    m_pFrame = frame;
    if (frame)
        frame->SetModule(this);
    return S_OK;
}

// ---- ITEVContainerClient ----------------------------------------------------------------------

HRESULT CSpectrumModule::CanClose(BOOL* canClose)
{
    if (!canClose)
        return E_POINTER;
    CTEVManageState state(moduleResources());
    *canClose = m_pDoc ? m_pDoc->CanClose() : TRUE;
    return S_OK;
}

// ---- Document template ------------------------------------------------------------------------

CSpectrumDocTemplate::CSpectrumDocTemplate(Platform::Resources::ResourceHandle module, UINT resourceId,
                                           DocumentFactory document, FrameFactory frame, ViewFactory view,
                                           const MenuFactory& menu)
    : CTEVMultiDocTemplate(module, resourceId, std::move(document), std::move(frame), std::move(view), menu)
{
}

TevUI::CDocTemplate::Confidence CSpectrumDocTemplate::MatchDocType(const QString& path,
                                                                   TevUI::CDocument*& match) const
{
    match = nullptr;
    const QString canonical = QFileInfo(path).absoluteFilePath();
    for (TevUI::CDocument* doc : documents())
        if (!doc->GetPathName().isEmpty() && QFileInfo(doc->GetPathName()).absoluteFilePath() == canonical) {
            match = doc;
            return yesAlreadyOpen;
        }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = path.mid(dot + 1);
        for (UINT id = IDS_NATIVE_EXT_FIRST; id <= IDS_NATIVE_EXT_LAST; ++id)
            if (extension.compare(windowString(id), Qt::CaseInsensitive) == 0)
                return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CSpectrumDocTemplate* CreateSpectrumDocTemplate()
{
    return new CSpectrumDocTemplate(
        moduleResources(), IDR_SPECTRUM_TYPE, [] { return new CSpectrumDoc; },
        [] { return new CSpectrumChildFrame; },
        [](TevUI::CDocument* document, TevUI::CMDIChildWnd* frame) -> QWidget* {
            auto* spectrumFrame = qobject_cast<CSpectrumChildFrame*>(frame);
            auto* doc = qobject_cast<CSpectrumDoc*>(document);
            return spectrumFrame && doc ? spectrumFrame->CreateClient(doc) : nullptr;
        },
        [] { return CreateSpectrumMenu(); });
}

} // namespace Spectrum
