/*
 * Routes help requests to one replaceable handler and keeps help ids on the controls themselves.
 * SetDlgItemHelpID stores an id as a dynamic property, while WinHelp passes a request to the
 * handler in g_current, or to the HTML handler while that pointer is null. Scoped handlers swap
 * the pointer and later put the former one back, so they must end in the reverse order of their
 * start.
 */
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QWhatsThis>

#include <atomic>

namespace TevUI {

namespace {

constexpr char kHelpId[] = "helpContextId";

HtmlHelpHandler& defaultHandler()
{
    static HtmlHelpHandler handler;
    return handler;
}

// Not owned: an installed handler must live at least as long as its scope.
std::atomic<HelpHandler*> g_current{nullptr};

QString& helpFolderSetting()
{
    static QString folder;
    return folder;
}

} // namespace

HelpHandler::~HelpHandler() = default;

HelpHandler& helpHandler()
{
    HelpHandler* h = g_current.load();
    return h ? *h : defaultHandler();
}

void WinHelp(const HelpCall& call)
{
    helpHandler().WinHelp(call);
}

ScopedHelpHandler::ScopedHelpHandler(HelpHandler& handler) : m_previous(g_current.exchange(&handler)) {}

ScopedHelpHandler::~ScopedHelpHandler()
{
    g_current.store(m_previous);
}

void HtmlHelpHandler::WinHelp(const HelpCall& call)
{
    // A control destroyed in the meantime leaves the QPointer null, and the request then opens the
    // page.
    if (call.command == HELP_CONTEXTMENU && call.control && !call.control->whatsThis().isEmpty()) {
        QWhatsThis::showText(call.control->mapToGlobal(call.control->rect().center()),
                             call.control->whatsThis(), call.control);
        return;
    }
    QDesktopServices::openUrl(HelpPageUrl(call.helpId));
}

void SetHelpFolder(const QString& folder)
{
    helpFolderSetting() = folder;
}

QString HelpFolder()
{
    if (!helpFolderSetting().isEmpty())
        return helpFolderSetting();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvexa/help"));
}

QUrl HelpPageUrl(DWORD helpId)
{
    return QUrl::fromLocalFile(QDir(HelpFolder()).filePath(QStringLiteral("%1.htm").arg(helpId)));
}

void SetWindowContextHelpId(QWidget* control, DWORD helpId)
{
    if (control)
        control->setProperty(kHelpId, uint(helpId));
}

DWORD GetWindowContextHelpId(const QWidget* control)
{
    // A property that was never set converts to 0, the same answer as for a null control.
    return control ? DWORD(control->property(kHelpId).toUInt()) : 0;
}

} // namespace TevUI

BOOL SetDlgItemHelpID(QWidget* dialog, UINT controlId, UINT helpId)
{
    QWidget* control = TevUtil::FindControl(dialog, int(controlId));
    if (!control)
        return FALSE;
    TevUI::SetWindowContextHelpId(control, helpId);
    return TRUE;
}

BOOL SetDlgItemHelpIDs(QWidget* dialog, UINT firstId, UINT secondId, UINT helpId)
{
    // Both calls run before the results are combined; inside one && a missing first control would
    // skip the second.
    const BOOL first = SetDlgItemHelpID(dialog, firstId, helpId);
    const BOOL second = SetDlgItemHelpID(dialog, secondId, helpId);
    return first && second;
}
