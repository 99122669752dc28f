// The "User Tools" dialog, which edits the user's Tools-menu entries (every change is stored at
// once, so Close and Escape only end it), and "User Tool Properties", which asks for one entry's
// menu text and command line.
#pragma once

#include "Common/TevUI/CSHelp.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Container {

class UserTools;

class ORVEXA_EXPORT CUserToolProperties : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : UINT { IDD = 30059, IDC_MENU_TEXT = 1016, IDC_COMMAND_LINE = 1017, IDC_MENU_LABEL = 1026,
                  IDC_COMMAND_LABEL = 1027, IDC_BROWSE = 1028 };
    static constexpr int kMaxMenuText = 80;
    static constexpr int kMaxCommandLine = 260;

    explicit CUserToolProperties(QWidget* parent = nullptr);

    QString commandLine;
    QString menuText;

    QLineEdit* menuTextEdit() const { return m_menuTextEdit; }
    QLineEdit* commandLineEdit() const { return m_commandLineEdit; }
    // Lets the user pick a program; its path, quoted when it holds spaces, becomes the command line.
    void OnBrowse();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QLineEdit* m_menuTextEdit;
    QLineEdit* m_commandLineEdit;
    QToolButton* m_browse;
};

class ORVEXA_EXPORT CUserToolsDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : UINT { IDD = 30058, IDC_LIST = 1013, IDC_ADD = 1015, IDC_PROPERTIES = 1016, IDC_REMOVE = 1017,
                  IDC_CLOSE = 1018, IDC_MOVE_UP = 1019, IDC_MOVE_DOWN = 1020, IDC_LIST_LABEL = 1025 };

    CUserToolsDialog(UserTools* toolList, QWidget* parent = nullptr);

    QListWidget* entryList() const { return m_entryList; }
    QPushButton* button(UINT id) const;

    void OnAdd();
    void OnProperties();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();

    // Runs the properties dialog modally; tests answer it instead.
    std::function<int(CUserToolProperties&)> runProperties = [](CUserToolProperties& d) { return d.DoModal(); };

protected:
    BOOL OnInitDialog() override;
    // Enter does not end the dialog.
    void OnOK() override {}

private:
    void FillEntryList();
    void UpdateButtons();
    void Move(int step);
    // TRUE for success; otherwise the result's message is shown.
    BOOL ReportResult(int result);

    UserTools* m_toolList;
    QPushButton* m_addButton;
    QPushButton* m_moveDownButton;
    QPushButton* m_moveUpButton;
    QListWidget* m_entryList;
    QPushButton* m_removeButton;
    QPushButton* m_propertiesButton;
    QPushButton* m_closeButton;
};

} // namespace Container
