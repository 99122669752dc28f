/*
 * Connects the kinetics library to its container. The constructor fills the rights table from a
 * string list, and Initialize registers the document template, whose factories make the document,
 * frame, view and menu. The document and the frame are handed in through SetCurrentDocument and
 * SetChildFrame, and CanClose and Activate act on them while they exist. Code here that loads
 * strings holds a CTEVManageState on the module's resources while it does so.
 */
#include "Spectro/Kinetics/Document/Window/KineticsModule.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/Document/Window/KineChildFrame.h"
#include "Spectro/Kinetics/Document/Window/KineMenus.h"
#include "Spectro/Kinetics/Document/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Document/Window/KineticsLibrary.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace Kinetics {

namespace {

using Spectrum::CTEVManageState;

// The module's icon: a time course rising to its plateau over the time axis.
QIcon moduleIcon(int size)
{
    // Every coordinate is a fraction of size, so the 16 and 32 pixel icons share one drawing. The
    // pens scale too: the axes are 1 and 2 pixels wide.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), size / 16.0));
    p.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.9, size * 0.9));
    p.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.1, size * 0.1));
    QPainterPath curve(QPointF(size * 0.1, size * 0.85));
    curve.cubicTo(QPointF(size * 0.3, size * 0.3), QPointF(size * 0.5, size * 0.2),
                  QPointF(size * 0.9, size * 0.2));
    p.setPen(QPen(QColor(0, 128, 0), size / 12.0));
    p.drawPath(curve);
    return QIcon(pixmap);
}

} // namespace

CKineticsModule::CKineticsModule()
{
    // The names are copied in below without a terminator; the zero bytes left behind a shorter
    // name end it.
    std::memset(m_tokens, 0, sizeof m_tokens);
    CTEVManageState state(moduleResources());
    // A comma-led list of the 21 names.
    const QStringList names = kineticsString(IDS_TOKEN_NAMES).split(QLatin1Char(','));
    // The + 1 skips the empty piece before the leading comma. QStringList::value gives an empty
    // string past the end, so a list that is too short leaves blank names instead of reading out
    // of range.
    for (int i = 0; i < kRightCount; ++i) {
        const QByteArray name = names.value(i + 1).toUtf8();
        // At most 128 bytes, cut on a character boundary.
        qsizetype length = std::min<qsizetype>(name.size(), 128);
        // A byte of the form 10xxxxxx continues a UTF-8 character. If a two-byte character
        // occupies bytes 127 and 128, length drops from 128 to 127 and the whole character is left
        // out.
        while (length > 0 && length < name.size() && (uchar(name[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(m_tokens[i].szName, name.constData(), size_t(length));
        m_tokens[i].dwRightID = DWORD(i);
        m_tokens[i].bEnabled = TRUE;
    }
}

CKineticsModule::~CKineticsModule() = default;

CKineChildFrame* CKineticsModule::frame() const
{
    // The weak pointer turns null when the widget is destroyed, and the cast gives null for a
    // widget of another class, so callers must test the result.
    return qobject_cast<CKineChildFrame*>(m_pFrame.data());
}

// ---- ITEVModule -------------------------------------------------------------------------------

HRESULT CKineticsModule::GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small, QIcon* large)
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

HRESULT CKineticsModule::Initialize(LONG)
{
    CTEVManageState state(moduleResources());
    if (TevUI::CWinApp* app = TevUI::AfxGetApp())
        app->AddDocTemplate(CreateKineticsDocTemplate());
    return S_OK;
}

HRESULT CKineticsModule::Activate(BOOL active)
{
    CTEVManageState state(moduleResources());
    if (CKineChildFrame* f = frame())
        f->ShowModuleBars(active);
    return S_OK;
}

HRESULT CKineticsModule::GetMessageString(UINT, QString*)
{
    return E_NOTIMPL;
}

HRESULT CKineticsModule::GetName(QString* name)
{
    CTEVManageState state(moduleResources());
    if (name)
        *name = kineticsString(IDS_MODULE_NAME);
    return S_OK;
}

// ---- ISecurity --------------------------------------------------------------------------------

LONG CKineticsModule::GetRights(SECURITY_TOKEN** tokens, LONG* count)
{
    // The caller receives its own copy of the table and releases it with CoTaskMemFree; later
    // changes to either copy do not reach the other.
    if (!tokens)
        return 0;
    *tokens = static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof m_tokens));
    if (!*tokens)
        return 0;
    std::memcpy(*tokens, m_tokens, sizeof m_tokens);
    if (count)
        *count = kRightCount;
    return 1;
}

LONG CKineticsModule::SetRights(SECURITY_TOKEN* tokens, LONG count)
{
    if (!tokens || count != kRightCount)
        return 0;
    // The records replace the table whole, ids and names included. Their order is free, because
    // IsTokenEnabled searches by id and not by index.
    std::memcpy(m_tokens, tokens, sizeof m_tokens);
    // A name from the caller may fill its field completely; the forced zero in the last byte keeps
    // it a terminated string.
    for (SECURITY_TOKEN& t : m_tokens)
        t.szName[sizeof t.szName - 1] = '\0';
    return 1;
}

LONG CKineticsModule::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return 0;
    *clsid = CLSID_KineticsModule;
    return 1;
}

LONG CKineticsModule::GetName(OLECHAR* buffer, UINT size)
{
    if (!buffer || size == 0)
        return 1;
    CTEVManageState state(moduleResources());
    const QString name = kineticsString(IDS_SECURE_OBJECT_NAME);
    const UINT n = std::min<UINT>(UINT(name.size()), size - 1);
    // The UTF-16 units are copied byte for byte, which relies on OLECHAR being two bytes wide.
    // With size 5, at most four units are copied and the terminator takes the fifth place.
    std::memcpy(buffer, name.utf16(), n * sizeof(OLECHAR));
    buffer[n] = 0;
    return 1;
}

LONG CKineticsModule::IsTokenEnabled(UINT rightId)
{
    for (const SECURITY_TOKEN& t : m_tokens)
        if (t.dwRightID == rightId)
            return t.bEnabled;
    // An id that is not in the table counts as disabled.
    return 0;
}

// ---- IKineModPtr ------------------------------------------------------------------------------

HRESULT CKineticsModule::SetCurrentDocument(CKineticsDoc* document)
{
    m_pDoc = document;
    if (document)
        document->SetModule(this);
    return S_OK;
}

HRESULT CKineticsModule::SetChildFrame(QWidget* frameWidget)
{
    m_pFrame = frameWidget;
    if (CKineChildFrame* f = frame())
        f->SetModule(this);
    return S_OK;
}

// ---- ITEVContainerClient ----------------------------------------------------------------------

HRESULT CKineticsModule::CanClose(BOOL* canClose)
{
    if (!canClose)
        return E_POINTER;
    CTEVManageState state(moduleResources());
    *canClose = m_pDoc ? m_pDoc->CanCloseDocument() : TRUE;
    return S_OK;
}

// ---- Document template ------------------------------------------------------------------------

TevUI::CDocTemplate::Confidence CKinDocTemplate::MatchDocType(const QString& path,
                                                              TevUI::CDocument*& match) const
{
    CTEVManageState state(moduleResources());
    match = nullptr;
    // Both sides are made absolute, so a relative path still finds the document that was opened
    // under its full path.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    for (TevUI::CDocument* doc : documents())
        if (!doc->GetPathName().isEmpty() && QFileInfo(doc->GetPathName()).absoluteFilePath() == canonical) {
            match = doc;
            return yesAlreadyOpen;
        }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // For /data/run.KIN the extension is KIN, which matches the list's kin because case is
        // ignored. A path without a dot skips the list and is rated foreign.
        const QString extension = path.mid(dot + 1);
        // A "|"-led list.
        const QStringList native =
            kineticsString(IDS_NATIVE_EXTENSIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString& e : native)
            if (extension.compare(e, Qt::CaseInsensitive) == 0)
                return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CKinDocTemplate* CreateKineticsDocTemplate()
{
    return new CKinDocTemplate(
        moduleResources(), IDR_KINETICS_TYPE, [] { return new CKineticsDoc; },
        [] { return new CKineChildFrame; },
        [](TevUI::CDocument* document, TevUI::CMDIChildWnd* frameWindow) -> QWidget* {
            // The template passes base class pointers, so both casts must succeed before the frame
            // builds its client; otherwise the result is null.
            auto* kineticsFrame = qobject_cast<CKineChildFrame*>(frameWindow);
            auto* doc = qobject_cast<CKineticsDoc*>(document);
            return kineticsFrame && doc ? kineticsFrame->CreateClient(doc) : nullptr;
        },
        [] { return CreateKineticsMenu(); });
}

} // namespace Kinetics
