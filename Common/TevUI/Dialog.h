// The dialog base of the suite: a QDialog built in code, with the class library's opening
// (OnInitDialog, run once before the dialog first shows), explicit data exchange (DoDataExchange
// through UpdateData) and the OK and Cancel handlers.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDialog>

#include <functional>

class ORVEXA_EXPORT CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(UINT templateId = 0, QWidget* parent = nullptr);
    ~CDialog() override;

    UINT templateId() const { return m_nIDTemplate; }

    // Runs the dialog modally; IDCANCEL without showing it when the opening ended the dialog.
    virtual int DoModal();
    // Opens it modeless.
    BOOL Create();
    // Runs OnInitDialog once (showing the dialog does it too); false when the opening ended the
    // dialog.
    bool InitDialog();
    bool isInitialized() const { return m_bInitialized; }

    // Moves values between the controls and the variables; false when a validation failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);
    bool hasEnded() const { return m_bEnded; }

    void setVisible(bool visible) override;

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(TevUtil::CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    UINT m_nIDTemplate;
    bool m_bInitialized = false;
    bool m_bInInit = false;
    bool m_bEnded = false;
};

// The width a window's title bar needs to show its whole title: the text in the title's bold
// font and room for the window manager's icon and buttons beside it.
ORVEXA_EXPORT int TitleBarWidth(const QWidget* window);

// The keys that step through a window's pages from any of its controls: Ctrl+Tab and
// Ctrl+PageDown call step(1), Ctrl+Shift+Tab and Ctrl+PageUp step(-1).
ORVEXA_EXPORT void AddPageStepKeys(QWidget* window, std::function<void(int step)> step);
