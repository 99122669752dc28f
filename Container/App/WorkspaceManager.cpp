#include "Container/App/WorkspaceManager.h"
#include "Platform/Registry/Batch.h"

#include "Common/TevUI/DocView.h"
#include "Platform/Registry/Registry.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QtEndian>

#include <algorithm>

namespace Container {

using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

namespace {

const QString kWindows = QStringLiteral("Windows");
const QString kToolbars = QStringLiteral("Toolbars");
const QString kMainFrame = QStringLiteral("Main Frame");
const QString kWindowN = QStringLiteral("Window %1");
const QString kWindowCount = QStringLiteral("window count");
const QString kPlacement = QStringLiteral("placement");
const QString kType = QStringLiteral("type");
const QString kDockState = QStringLiteral("DockState");

// The version that QMainWindow::saveState writes into every stored layout; a layout of another
// version is refused by the frame and replaced by the one on screen.
constexpr int kBarLayoutVersion = 1;

// The mark in front of a stored layout.
const QByteArray kLayoutMark = QByteArrayLiteral("ODS1");
constexpr int kDigestSize = 32;

// Show commands of a placement.
constexpr UINT kShowHide = 0;
constexpr UINT kShowMinimized = 2;
constexpr UINT kShowMaximized = 3;
constexpr UINT kMinimize = 6;
constexpr UINT kShowMinNoActive = 7;
constexpr UINT kForceMinimize = 11;
// WPF_RESTORETOMAXIMIZED: a minimised window comes back maximised.
constexpr UINT kRestoreToMaximized = 2;

// Coordinates beyond this are no window's.
constexpr int kMaxCoordinate = 100000;

bool isMinimizeCommand(UINT cmd)
{
    return cmd == kShowMinimized || cmd == kMinimize || cmd == kShowMinNoActive || cmd == kForceMinimize;
}

void putInt(QByteArray& bytes, int offset, qint32 v)
{
    qToLittleEndian(v, bytes.data() + offset);
}

qint32 getInt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

bool plausible(int v)
{
    return v > -kMaxCoordinate && v < kMaxCoordinate;
}

// The MDI child frames of the frame, topmost first.
QList<TevUI::CMDIChildWnd*> childrenTopmostFirst(const TevUI::CMDIFrameWnd* frame)
{
    QList<TevUI::CMDIChildWnd*> out;
    const QList<QMdiSubWindow*> stacking = frame->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
        if (auto* child = qobject_cast<TevUI::CMDIChildWnd*>(*it))
            out.append(child);
    return out;
}

// A frame not shown yet activates the window that was saved on top once it shows: the area's
// showing makes the window it last took the active one (the one made last), whatever was
// activated while it was hidden.
class ActivateWhenShown final : public QObject {
public:
    ActivateWhenShown(QWidget* frame, TevUI::CMDIChildWnd* window) : QObject(frame), m_window(window)
    {
        frame->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (m_window && m_window->isVisible())
                m_window->ActivateFrame(TevUI::SW_SHOW);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<TevUI::CMDIChildWnd> m_window;
};

std::optional<WindowPlacement> readPlacement(const Key& node)
{
    Value v;
    if (node.queryValue(kPlacement, v) != ERROR_SUCCESS || v.type != ValueType::Binary)
        return std::nullopt;
    return WindowPlacement::fromBytes(v.data);
}

bool writePlacement(const Key& node, const WindowPlacement& placement)
{
    return node.setValue(kPlacement, Value::fromBinary(placement.toBytes())) == ERROR_SUCCESS;
}

} // namespace

// ---- WindowPlacement ----------------------------------------------------------------------------

QByteArray WindowPlacement::toBytes() const
{
    QByteArray b(kSize, '\0');
    putInt(b, 0, kSize);
    putInt(b, 4, qint32(flags));
    putInt(b, 8, qint32(showCmd));
    putInt(b, 12, minPosition.x());
    putInt(b, 16, minPosition.y());
    putInt(b, 20, maxPosition.x());
    putInt(b, 24, maxPosition.y());
    // RECT: left, top, right, bottom with right and bottom just outside.
    putInt(b, 28, normal.left());
    putInt(b, 32, normal.top());
    putInt(b, 36, normal.left() + normal.width());
    putInt(b, 40, normal.top() + normal.height());
    return b;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kSize || getInt(bytes, 0) != kSize)
        return std::nullopt;
    WindowPlacement p;
    p.flags = UINT(getInt(bytes, 4));
    p.showCmd = UINT(getInt(bytes, 8));
    if (p.showCmd > kForceMinimize)
        return std::nullopt;
    p.minPosition = {getInt(bytes, 12), getInt(bytes, 16)};
    p.maxPosition = {getInt(bytes, 20), getInt(bytes, 24)};
    const int left = getInt(bytes, 28), top = getInt(bytes, 32), right = getInt(bytes, 36),
              bottom = getInt(bytes, 40);
    if (!plausible(left) || !plausible(top) || !plausible(right) || !plausible(bottom) || right <= left
        || bottom <= top)
        return std::nullopt;
    p.normal = QRect(left, top, right - left, bottom - top);
    return p;
}

WindowPlacement WindowPlacement::of(const QWidget* window)
{
    WindowPlacement p;
    if (!window->isVisible())
        p.showCmd = kShowHide;
    else if (window->isMinimized())
        p.showCmd = kShowMinimized;
    else if (window->isMaximized())
        p.showCmd = kShowMaximized;
    else
        p.showCmd = 1;
    if (window->isMinimized() && window->isMaximized())
        p.flags = kRestoreToMaximized;
    // A top-level window knows its rectangle for the normal state; an MDI child has only its own.
    const QRect normal = window->isWindow() ? window->normalGeometry() : QRect();
    p.normal = normal.isValid() && !normal.isEmpty() ? normal : window->geometry();
    return p;
}

void WindowPlacement::applyTo(QWidget* window) const
{
    QRect rect = normal;
    if (window->isWindow()) {
        // A rectangle on no screen of this machine (a monitor that is gone) keeps the window where it is.
        const QList<QScreen*> screens = QGuiApplication::screens();
        const bool onScreen = std::any_of(screens.begin(), screens.end(), [&](const QScreen* s) {
            return s->availableGeometry().intersects(rect);
        });
        if (!onScreen)
            rect = QRect();
    }
    if (showCmd == kShowHide) {
        // The window stays as visible as it is; only a window in its normal state moves.
        if (rect.isValid() && !window->isMinimized() && !window->isMaximized())
            window->setGeometry(rect);
        return;
    }
    Qt::WindowStates state = Qt::WindowNoState;
    if (isMinimizeCommand(showCmd))
        state = Qt::WindowMinimized;
    else if (showCmd == kShowMaximized)
        state = Qt::WindowMaximized;
    // An MDI child given its current state again would go back to its own remembered rectangle.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        window->setWindowState(Qt::WindowNoState);
    if (rect.isValid())
        window->setGeometry(rect);
    if (state != Qt::WindowNoState)
        window->setWindowState(state);
}

// ---- TEVWorkspaceManager ------------------------------------------------------------------------

TEVWorkspaceManager::TEVWorkspaceManager(QString storePath, std::function<QWidget*()> mainWindow)
    : m_storePath(std::move(storePath)), m_mainWindow(std::move(mainWindow))
{
    if (!m_mainWindow)
        m_mainWindow = [] { return TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr; };
    LoadBarLayouts();
}

TEVWorkspaceManager::~TEVWorkspaceManager() = default;

QMainWindow* TEVWorkspaceManager::frame() const
{
    return qobject_cast<QMainWindow*>(m_mainWindow());
}

QString TEVWorkspaceManager::documentTypeName(const TevUI::CMDIChildWnd* window)
{
    const TevUI::CDocument* doc = window ? window->GetActiveDocument() : nullptr;
    if (!doc || !doc->GetDocTemplate())
        return {};
    return doc->GetDocTemplate()->docString(TevUI::CDocTemplate::fileNewName);
}

BOOL TEVWorkspaceManager::SaveWorkspace(const QString&)
{
    auto* mdi = qobject_cast<TevUI::CMDIFrameWnd*>(m_mainWindow());
    if (!mdi)
        return FALSE;
    Platform::Registry::Batch batch; // one write of the hive for all windows
    const Key machine = Key::localMachine();
    Key store;
    if (machine.create(m_storePath, store) != ERROR_SUCCESS)
        return FALSE;
    // Records of windows that are gone must not outlive this save.
    store.deleteTree(kWindows);
    Key tree, node;
    if (store.create(kWindows, tree) != ERROR_SUCCESS || tree.create(kMainFrame, node) != ERROR_SUCCESS)
        return FALSE;
    writePlacement(node, WindowPlacement::of(mdi));
    DWORD count = 0;
    for (TevUI::CMDIChildWnd* child : childrenTopmostFirst(mdi)) {
        if (tree.create(kWindowN.arg(count + 1), node) != ERROR_SUCCESS)
            break;
        writePlacement(node, WindowPlacement::of(child));
        node.setString(kType, documentTypeName(child));
        ++count;
    }
    tree.setDWord(kWindowCount, count);
    return batch.commit() == ERROR_SUCCESS;
}

BOOL TEVWorkspaceManager::LoadWorkspace(const QString&)
{
    m_frameShowCmd.reset();
    Key tree;
    if (Key::localMachine().open(m_storePath + QLatin1Char('\\') + kWindows, tree) != ERROR_SUCCESS)
        return FALSE;
    QWidget* main = m_mainWindow();
    if (auto* mdi = qobject_cast<TevUI::CMDIFrameWnd*>(main)) {
        // Bounded by the children actually stored, whatever the count says.
        const DWORD count = std::min<DWORD>(tree.dwordValue(kWindowCount, 0), tree.subKeyNames().size());
        QList<TevUI::CMDIChildWnd*> shown;
        for (DWORD n = 1; n <= count; ++n) {
            Key node;
            if (tree.open(kWindowN.arg(n), node) != ERROR_SUCCESS)
                continue;
            const std::optional<WindowPlacement> placement = readPlacement(node);
            QString type;
            if (!placement || node.queryString(kType, type) != ERROR_SUCCESS)
                continue;
            const QList<TevUI::CMDIChildWnd*> children = childrenTopmostFirst(mdi);
            const auto match = std::find_if(children.begin(), children.end(), [&](const TevUI::CMDIChildWnd* c) {
                return documentTypeName(c) == type;
            });
            if (match == children.end())
                continue;
            TevUI::CMDIChildWnd* window = *match;
            if (placement->showCmd != kShowHide) {
                window->ActivateFrame(TevUI::SW_SHOW);
                if (!shown.contains(window))
                    shown.append(window);
            }
            placement->applyTo(window);
        }
        // Each activation brought its window to the top, which turned the saved stacking upside
        // down: once more from the bottom, so that the window saved on top is on top and active.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if ((*it)->isVisible())
                (*it)->ActivateFrame(TevUI::SW_SHOW);
        if (!mdi->isVisible() && !shown.isEmpty())
            new ActivateWhenShown(mdi, shown.first());
    }
    Key node;
    if (main && tree.open(kMainFrame, node) == ERROR_SUCCESS)
        if (const std::optional<WindowPlacement> placement = readPlacement(node)) {
            placement->applyTo(main);
            m_frameShowCmd = placement->showCmd;
        }
    return TRUE;
}

void TEVWorkspaceManager::LoadBarLayouts()
{
    Key tree;
    if (Key::localMachine().open(m_storePath + QLatin1Char('\\') + kToolbars, tree) != ERROR_SUCCESS)
        return;
    for (const QString& section : tree.subKeyNames()) {
        Key node;
        Value v;
        if (tree.open(section, node) == ERROR_SUCCESS && node.queryValue(kDockState, v) == ERROR_SUCCESS
            && v.type == ValueType::Binary)
            m_layouts.insert(section, unpackLayout(v.data));
        else
            m_layouts.insert(section, QByteArray()); // holds no bars: taken from the screen when remembered
    }
}

void TEVWorkspaceManager::SaveBarLayouts()
{
    Platform::Registry::Batch batch;
    Key tree;
    if (Key::localMachine().create(m_storePath + QLatin1Char('\\') + kToolbars, tree) != ERROR_SUCCESS)
        return;
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it) {
        // A section without a name has no node that could hold it.
        if (it.key().isEmpty())
            continue;
        Key node;
        if (tree.create(it.key(), node) == ERROR_SUCCESS)
            node.setValue(kDockState, Value::fromBinary(packLayout(it.value())));
    }
}

QByteArray TEVWorkspaceManager::packLayout(const QByteArray& state)
{
    return kLayoutMark + QCryptographicHash::hash(state, QCryptographicHash::Sha256) + state;
}

QByteArray TEVWorkspaceManager::unpackLayout(const QByteArray& stored)
{
    const qsizetype head = kLayoutMark.size() + kDigestSize;
    if (stored.size() < head || !stored.startsWith(kLayoutMark))
        return {};
    const QByteArray state = stored.mid(head);
    if (QCryptographicHash::hash(state, QCryptographicHash::Sha256) != stored.mid(kLayoutMark.size(), kDigestSize))
        return {};
    return state;
}

QByteArray TEVWorkspaceManager::currentLayout() const
{
    QMainWindow* f = frame();
    return f ? f->saveState(kBarLayoutVersion) : QByteArray();
}

void TEVWorkspaceManager::applyLayout(const QString& section)
{
    QMainWindow* f = frame();
    if (f && !f->restoreState(m_layouts.value(section), kBarLayoutVersion))
        m_layouts.insert(section, currentLayout());
}

void TEVWorkspaceManager::SwitchBarLayout(const QString& newSection, const QString& oldSection)
{
    if (!m_layouts.contains(newSection))
        m_layouts.insert(newSection, currentLayout());
    if (oldSection == newSection || oldSection.isEmpty()) {
        m_layouts.insert(newSection, currentLayout());
        return;
    }
    // What the user changed while the old section was shown stays with it, even when no title
    // update came between the change and this switch.
    m_layouts.insert(oldSection, currentLayout());
    applyLayout(newSection);
}

void TEVWorkspaceManager::ApplyBarLayout(const QString& section)
{
    if (m_ready && m_layouts.contains(section))
        applyLayout(section);
}

void TEVWorkspaceManager::StoreBarLayout(const QString& section)
{
    if (m_ready && m_layouts.contains(section))
        m_layouts.insert(section, currentLayout());
}

BOOL TEVWorkspaceManager::RememberBarLayout(const QString& section)
{
    QByteArray& layout = m_layouts[section];
    if (layout.isEmpty())
        layout = currentLayout();
    return TRUE;
}

} // namespace Container
