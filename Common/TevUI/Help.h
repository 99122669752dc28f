// Context help of the suite: controls carry a help context id; a help request hands the control
// and its id to the process-wide help handler. The default handler opens the HTML page of the id
// from the help folder, or shows the control's what's-this text for a right click. Tests install a
// RecordingHelpHandler and look at the calls instead of opening anything.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

// Help commands (the Win32 values).
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_CONTEXTMENU = 0x000A;
constexpr UINT HELP_WM_HELP = 0x000C;

namespace TevUI {

// One help request: what the application's help operation receives. The id pair list of the
// platform ({control id, help context id, 0}) plus the control that asked.
struct HelpCall {
    UINT command = ::HELP_CONTEXT; // qualified: Container has a constant of that name too
    DWORD controlId = 0;
    DWORD helpId = 0;
    QPointer<QWidget> control;
};

class ORVEXA_EXPORT HelpHandler {
public:
    virtual ~HelpHandler();
    virtual void WinHelp(const HelpCall& call) = 0;
};

// The process-wide handler (by default the HTML help of the help folder).
ORVEXA_EXPORT HelpHandler& helpHandler();
// Hands a request to the current handler.
ORVEXA_EXPORT void WinHelp(const HelpCall& call);

// Installs a handler for its lifetime and restores the previous one (scopes nest).
class ORVEXA_EXPORT ScopedHelpHandler {
public:
    explicit ScopedHelpHandler(HelpHandler& handler);
    ~ScopedHelpHandler();
    ScopedHelpHandler(const ScopedHelpHandler&) = delete;
    ScopedHelpHandler& operator=(const ScopedHelpHandler&) = delete;

private:
    HelpHandler* m_previous;
};

// The test hook: records every call while it is installed.
class ORVEXA_EXPORT RecordingHelpHandler : public HelpHandler {
public:
    RecordingHelpHandler() : m_scope(*this) {}
    void WinHelp(const HelpCall& call) override { m_calls.append(call); }
    const QList<HelpCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<HelpCall> m_calls;
    ScopedHelpHandler m_scope;
};

// The HTML help: page "<help id>.htm" of the help folder, opened with QDesktopServices. A right
// click on a control that has a what's-this text shows that text instead.
class ORVEXA_EXPORT HtmlHelpHandler : public HelpHandler {
public:
    void WinHelp(const HelpCall& call) override;
};

// The folder of the HTML help pages (default: share/orvexa/help beside the program's folder). The
// container sets it from its help-file setting.
ORVEXA_EXPORT void SetHelpFolder(const QString& folder);
ORVEXA_EXPORT QString HelpFolder();
ORVEXA_EXPORT QUrl HelpPageUrl(DWORD helpId);

// The control's window help context id (0: none).
ORVEXA_EXPORT void SetWindowContextHelpId(QWidget* control, DWORD helpId);
ORVEXA_EXPORT DWORD GetWindowContextHelpId(const QWidget* control);

} // namespace TevUI

// Gives the dialog's control with that control id the help context id; FALSE when there is none.
ORVEXA_EXPORT BOOL SetDlgItemHelpID(QWidget* dialog, UINT controlId, UINT helpId);
// The same for two controls (a label and its field), always both; TRUE only when both exist.
ORVEXA_EXPORT BOOL SetDlgItemHelpIDs(QWidget* dialog, UINT firstId, UINT secondId, UINT helpId);
