// Remembers from one run to the next how the user arranged the container: the placement of the
// main frame and of each module window (registry tree "Windows"), and for each module the layout
// of the tool bars and docked bars (tree "Toolbars", one node per layout section, each holding the
// frame's QMainWindow::saveState).
//
// Both trees lie below HKEY_LOCAL_MACHINE "Software\<registry key>\<profile name>\Workspace".
// Nothing is reported to the user: a tree that cannot be read leaves the windows where they are
// and a stored layout that the frame does not take is replaced by the layout on screen.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QByteArray>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMainWindow;
class QWidget;

namespace TevUI {
class CMDIChildWnd;
class CMDIFrameWnd;
}

namespace Container {

// The placement of a window as the registry keeps it: the 44 bytes of a WINDOWPLACEMENT
// (length, flags, show command, minimised and maximised positions, normal rectangle; little endian).
struct ORVEXA_EXPORT WindowPlacement {
    static constexpr int kSize = 44;
    UINT flags = 0;
    UINT showCmd = 1;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normal;

    QByteArray toBytes() const;
    // Empty when the bytes are no placement (wrong size or length field, unknown show command,
    // an empty or absurd rectangle).
    static std::optional<WindowPlacement> fromBytes(const QByteArray& bytes);

    // The window's placement now (show command 0 for a window that is not visible).
    static WindowPlacement of(const QWidget* window);
    // Gives the window the rectangle and, unless the show command is 0, its state.
    void applyTo(QWidget* window) const;
};

class ORVEXA_EXPORT TEVWorkspaceManager {
public:
    // storePath: the registry path below HKEY_LOCAL_MACHINE that holds the trees. mainWindow gives
    // the program's main window (by default the application's); the stored bar layouts are read
    // at once.
    explicit TEVWorkspaceManager(QString storePath, std::function<QWidget*()> mainWindow = {});
    virtual ~TEVWorkspaceManager();
    TEVWorkspaceManager(const TEVWorkspaceManager&) = delete;
    TEVWorkspaceManager& operator=(const TEVWorkspaceManager&) = delete;

    // Writes the tree "Windows"; FALSE (nothing written) when the main window is no MDI frame.
    // The name is not used: the tree has a fixed name.
    virtual BOOL SaveWorkspace(const QString& name);
    // Reads the tree "Windows" and places the module windows by document type, then the main
    // frame; FALSE when there is no tree.
    virtual BOOL LoadWorkspace(const QString& name);

    void LoadBarLayouts();
    void SaveBarLayouts();
    // A new section takes the layout on screen; the same section (or no old one) is taken anew
    // from the screen; otherwise the old section keeps the layout on screen and the frame takes
    // the new section's layout.
    void SwitchBarLayout(const QString& newSection, const QString& oldSection);
    // Only once ready, and only for a section that has a layout.
    void ApplyBarLayout(const QString& section);
    void StoreBarLayout(const QString& section);
    // The section keeps its layout, or takes the one on screen when it has none. TRUE.
    BOOL RememberBarLayout(const QString& section);

    // Set by the application once every module has set up its bars.
    void SetReady(bool ready) { m_ready = ready; }
    bool IsReady() const { return m_ready; }

    // The show command of the main frame's placement restored by the last LoadWorkspace; empty
    // when none was restored.
    std::optional<UINT> restoredFrameShowCommand() const { return m_frameShowCmd; }
    // The stored layout of a section (empty when it has none).
    QByteArray barLayout(const QString& section) const { return m_layouts.value(section); }
    bool hasBarLayout(const QString& section) const { return m_layouts.contains(section); }
    QStringList sections() const { return m_layouts.keys(); }

    // A layout as the registry keeps it: a mark, a SHA-256 digest of the frame's saveState bytes,
    // then those bytes. The frame's own reader trusts its input and may crash on spoilt bytes, so
    // it only ever sees bytes whose digest matches; anything else unpacks to an empty layout.
    static QByteArray packLayout(const QByteArray& state);
    static QByteArray unpackLayout(const QByteArray& stored);

    // The document-type name of a module window: the file-new name of its active document's
    // template; empty without an active document.
    static QString documentTypeName(const TevUI::CMDIChildWnd* window);

private:
    QMainWindow* frame() const;
    QByteArray currentLayout() const;
    // The frame takes the section's layout; a layout it refuses is replaced by the one on screen.
    void applyLayout(const QString& section);

    QString m_storePath;
    std::function<QWidget*()> m_mainWindow;
    QHash<QString, QByteArray> m_layouts;
    bool m_ready = false;
    std::optional<UINT> m_frameShowCmd;
};

} // namespace Container
