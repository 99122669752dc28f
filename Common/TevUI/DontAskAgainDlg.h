// A message box that looks and answers like the standard one (same button sets, icons and answers)
// but carries a check box, by default "do not show this message again". The caller reads the check
// box afterwards (OptionSelected) and keeps the answer itself. The box goes through the message
// service like every other box, so tests answer it there.
#pragma once

#include "Common/TevUtil/MessageService.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// System icons (the Win32 resource ids).
constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;

class ORVEXA_EXPORT CDontAskAgainDlg : public TevUtil::MessagePresenter {
public:
    enum : UINT {
        IDC_TEXT = 100,
        IDC_ICON = 101,
        IDC_BUTTON1 = 102,
        IDC_BUTTON2 = 103,
        IDC_BUTTON3 = 104,
        IDC_CHECK = 105
    };
    static constexpr int InitialResult = 999;

    CDontAskAgainDlg();
    ~CDontAskAgainDlg() override;

    int DoMessageBox(const QString& text, const QString& checkText, UINT type);
    int DoMessageBox(UINT textId, UINT checkTextId, UINT type);
    BOOL OptionSelected() const { return m_bOptionSelected; }

    // The style of the box last asked for (with the icon it was given).
    UINT boxStyle() const { return m_nStyle; }
    int result() const { return m_nResult; }

    // What a box of this type offers: its buttons' texts and answers, the default button (0..2,
    // -1 when the default flag names a button the box lacks), and whether Escape answers IDCANCEL.
    struct Buttons {
        int count = 0;
        QString texts[3];
        int results[3] = {};
        int defaultButton = 0;
        bool escapeCancels = false;
    };
    static Buttons GetButtonType(UINT type);
    static UINT GetIconName(UINT type);
    // The style with the exclamation icon added where a box of that button set has none.
    static UINT WithIcon(UINT type);

    // The box while it is shown (null otherwise).
    QDialog* box() const { return m_box; }
    QPushButton* button(int index) const { return index >= 0 && index < 3 ? m_buttons[index] : nullptr; }
    QCheckBox* checkBox() const { return m_check; }
    QLabel* textLabel() const { return m_label; }
    QLabel* iconLabel() const { return m_icon; }

    int present(const TevUtil::Message& message) override;

protected:
    int MessageBoxA(QWidget* owner, const QString& caption);
    virtual bool CreateControls(QWidget* owner, const QString& caption);
    void DestroyControls();
    void CalcLayout();
    QString SplitLongLines(const QString& text, int maxWidth, int& extraLines) const;
    // Runs the box until a button ends it; tests drive the box here instead of waiting.
    virtual int RunModalLoop();

    void OnButtonClick(int index);
    void OnCheckBoxClick();
    // IDOK counts as button 1; IDCANCEL ends only a box with a Cancel button.
    bool OnCommand(int id);

private:
    friend class DontAskAgainBox;
    UINT m_nStyle = 0;
    QString m_message;
    QString m_checkText;
    Buttons m_btn;
    QPointer<QDialog> m_box;
    QLabel* m_label = nullptr;
    QLabel* m_icon = nullptr;
    QPushButton* m_buttons[3] = {};
    QCheckBox* m_check = nullptr;
    QRect m_rcWindow{100, 100, 200, 200};
    int m_nResult = InitialResult;
    BOOL m_bOptionSelected = FALSE;
};
