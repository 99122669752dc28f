// Context help for every dialog, page and sheet of the suite: the caption's question-mark button,
// F1, a click in what's-this mode or a right click on a control hand the control and its help
// context id to the help handler (Help.h). A control without a help context id gets no help.
//
// The help request (WM_HELP) travels as a CHelpRequestEvent carrying a HELPINFO, so that a sheet
// can pass requests it does not serve on to its owner.
#pragma once

#include "Common/TevUI/Dialog.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUI/PropertySheet.h"

#include <QEvent>
#include <QPoint>

constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;

struct HELPINFO {
    int iContextType = HELPINFO_WINDOW;
    int iCtrlId = 0;
    QWidget* hItemHandle = nullptr; // the control (or menu) the request is for
    DWORD dwContextId = 0;
    QPoint MousePos;
};

class ORVEXA_EXPORT CHelpRequestEvent : public QEvent {
public:
    explicit CHelpRequestEvent(const HELPINFO& info) : QEvent(eventType()), info(info) { setAccepted(false); }
    static QEvent::Type eventType();
    HELPINFO info;
};

namespace TevUI {
// The help request for a control (window kind, its control id and help context id).
ORVEXA_EXPORT HELPINFO helpInfoFor(QWidget* control, const QPoint& globalPos = {});
// The control of the dialog under the point (dialog coordinates): the deepest widget there that has
// a control id, passing over group boxes; disabled controls count. Null for the background.
ORVEXA_EXPORT QWidget* controlAt(QWidget* dialog, const QPoint& pos);
} // namespace TevUI

class ORVEXA_EXPORT CCSHelpDialog : public CDialog {
    Q_OBJECT
public:
    explicit CCSHelpDialog(UINT templateId = 0, QWidget* parent = nullptr);

    // Right click at a screen point: help for the control there (dialog form).
    virtual void OnContextMenu(QWidget* window, const QPoint& globalPos);
    // Help request: TRUE when handled. A menu item's request is swallowed.
    virtual BOOL OnHelpInfo(HELPINFO* info);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};

class ORVEXA_EXPORT CCSHelpPPG : public CPropertyPage {
    Q_OBJECT
public:
    explicit CCSHelpPPG(UINT templateId = 0, UINT captionId = 0);

    // Right click: the dialog form. A page leaves help requests to its sheet.
    virtual void OnContextMenu(QWidget* window, const QPoint& globalPos);

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class ORVEXA_EXPORT CCSHelpPSheet : public CPropertySheet {
    Q_OBJECT
public:
    CCSHelpPSheet(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    CCSHelpPSheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);

    // Right click on a window of the sheet itself (sheet form).
    virtual void OnContextMenu(QWidget* window, const QPoint& globalPos);
    // Help request: a menu item's is passed on to the owner.
    virtual BOOL OnHelpInfo(HELPINFO* info);

protected:
    BOOL OnInitDialog() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};
