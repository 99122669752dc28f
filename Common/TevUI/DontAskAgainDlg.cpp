/*
 * Shows a message box with a check box and returns the button pressed. A call goes from
 * DoMessageBox to the message service with the object itself as presenter; present then copies the
 * message into the members, and MessageBoxA builds the controls, runs the modal loop and destroys
 * them. The style flags decide the buttons, icon and default button through static helpers, and
 * CalcLayout places everything by hand in pixels. Clicks and keys end in OnButtonClick or
 * OnCommand, which store m_nResult before closing the window. The answer and the tick are members
 * of the dialog object, so they outlive the window.
 */
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

// The box's window: Escape and Enter become the commands IDCANCEL and IDOK, and it has no close
// button, so only its buttons end it.
class DontAskAgainBox : public QDialog {
public:
    DontAskAgainBox(CDontAskAgainDlg* owner, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner)
    {
    }
    // QDialog calls this for Escape. The base version is not called, so when OnCommand refuses
    // IDCANCEL, as in a Yes/No box, the box stays open.
    void reject() override { m_owner->OnCommand(IDCANCEL); }
    void accept() override { m_owner->OnCommand(IDOK); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // With the check box focused, Enter presses the default button and does not toggle the
        // tick. If the default index is -1, button() gives null and IDOK presses the first button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The focused button, else the default one, else the command IDOK.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
                button->click();
            else if (QPushButton* def = m_owner->button(m_owner->m_btn.defaultButton))
                def->click();
            else
                m_owner->OnCommand(IDOK);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    // A close request from the window system would end the box without setting m_nResult, so it is
    // refused.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    CDontAskAgainDlg* m_owner;
};

CDontAskAgainDlg::CDontAskAgainDlg() = default;

CDontAskAgainDlg::~CDontAskAgainDlg()
{
    DestroyControls();
}

// A button's index ties its text, its answer and its control together, so the order of each list
// below is also the order on screen.
CDontAskAgainDlg::Buttons CDontAskAgainDlg::GetButtonType(UINT type)
{
    Buttons b;
    auto set = [&b](std::initializer_list<std::pair<UINT, int>> buttons) {
        for (const auto& [textId, result] : buttons) {
            b.texts[b.count] = TevUI::TevUIString(textId);
            b.results[b.count] = result;
            ++b.count;
        }
    };
    using namespace TevUI;
    // MB_OK and unknown sets fall to the single OK button. Only sets with a Cancel button turn
    // escapeCancels on, so Escape does nothing in a plain OK box.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        set({{IDS_TEVUI_OK, IDOK}, {IDS_TEVUI_CANCEL, IDCANCEL}});
        b.escapeCancels = true;
        break;
    case MB_ABORTRETRYIGNORE:
        set({{IDS_TEVUI_ABORT, IDABORT}, {IDS_TEVUI_RETRY, IDRETRY}, {IDS_TEVUI_IGNORE, IDIGNORE}});
        break;
    case MB_YESNOCANCEL:
        set({{IDS_TEVUI_YES, IDYES}, {IDS_TEVUI_NO, IDNO}, {IDS_TEVUI_CANCEL, IDCANCEL}});
        b.escapeCancels = true;
        break;
    case MB_YESNO:
        set({{IDS_TEVUI_YES, IDYES}, {IDS_TEVUI_NO, IDNO}});
        break;
    case MB_RETRYCANCEL:
        set({{IDS_TEVUI_RETRY, IDRETRY}, {IDS_TEVUI_CANCEL, IDCANCEL}});
        b.escapeCancels = true;
        break;
    default:
        set({{IDS_TEVUI_OK, IDOK}});
        break;
    }
    const UINT def = type & MB_DEFMASK;
    // MB_YESNO with MB_DEFBUTTON3 gives index 2, but count is 2, so the default becomes -1 and no
    // button is marked.
    b.defaultButton = def == MB_DEFBUTTON2 ? 1 : def == MB_DEFBUTTON3 ? 2 : 0;
    if (b.defaultButton >= b.count)
        b.defaultButton = -1;
    return b;
}

// A style with no icon flag also yields IDI_HAND. After WithIcon, that is left only for sets it
// does not cover, such as MB_RETRYCANCEL.
UINT CDontAskAgainDlg::GetIconName(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return IDI_HAND;
    }
}

// Applying this twice changes nothing more, which matters because both DoMessageBox and present
// call it.
UINT CDontAskAgainDlg::WithIcon(UINT type)
{
    // A box of the common button sets without an icon shows the exclamation mark.
    const UINT buttons = type & MB_TYPEMASK;
    if ((type & MB_ICONMASK) == 0 &&
        (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO))
        type |= MB_ICONEXCLAMATION;
    return type;
}

int CDontAskAgainDlg::DoMessageBox(UINT textId, UINT checkTextId, UINT type)
{
    return DoMessageBox(Platform::Resources::loadString(textId),
                        TevUI::TevUIString(checkTextId ? checkTextId : TevUI::IDS_TEVUI_DONT_ASK_AGAIN),
                        type);
}

int CDontAskAgainDlg::DoMessageBox(const QString& text, const QString& checkText, UINT type)
{
    m_message = text;
    m_checkText = checkText.isEmpty() ? TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN) : checkText;
    type = WithIcon(type);
    m_nStyle = type;
    // The tick left by the previous call is the starting state of this one. The local bool bridges
    // the BOOL member and the message's bool pointer, and must live until show returns.
    bool checked = m_bOptionSelected != FALSE;
    TevUtil::Message message{.text = m_message,
                             .caption = QApplication::applicationDisplayName(),
                             .style = type,
                             .parent = QApplication::activeWindow(),
                             .checkText = m_checkText,
                             .checked = &checked,
                             .presenter = this};
    m_nResult = TevUtil::messageService().show(message);
    m_bOptionSelected = checked ? TRUE : FALSE;
    return m_nResult;
}

int CDontAskAgainDlg::present(const TevUtil::Message& message)
{
    // A caller may hand the box to the service itself: the message brings the text, the style and
    // the check box, not the box's own members.
    m_message = message.text;
    m_checkText =
        message.checkText.isEmpty() ? TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN) : message.checkText;
    m_nStyle = WithIcon(message.style);
    // A message without a tick pointer leaves the object's own tick as it was.
    if (message.checked)
        m_bOptionSelected = *message.checked ? TRUE : FALSE;
    const QString caption =
        message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption;
    // Without an owner the box would be a window of its own, behind the one that asked and
    // outliving it: the active window owns it, as it owns every other box.
    QWidget* owner = message.parent ? message.parent : QApplication::activeWindow();
    const int result = MessageBoxA(owner, caption);
    if (message.checked)
        *message.checked = m_bOptionSelected != FALSE;
    return result;
}

int CDontAskAgainDlg::MessageBoxA(QWidget* owner, const QString& caption)
{
    if (!CreateControls(owner, caption))
        return 0;
    RunModalLoop();
    // The QPointer is null if the box was deleted during the loop, for instance along with its
    // owner window.
    if (m_box)
        m_box->hide();
    DestroyControls();
    return m_nResult;
}

int CDontAskAgainDlg::RunModalLoop()
{
    // The value of exec is ignored, because the handlers store the answer in m_nResult before they
    // end the box. An override can therefore call those handlers without any event loop.
    if (m_box)
        m_box->exec();
    return m_nResult;
}

// The message, check text, style and tick must be set beforehand. The controls are children of the
// box, so deleting it deletes them too.
bool CDontAskAgainDlg::CreateControls(QWidget* owner, const QString& caption)
{
    DestroyControls();
    auto* box = new DontAskAgainBox(this, owner);
    m_box = box;
    box->setWindowTitle(caption);
    box->setFont(QApplication::font());
    m_label = new QLabel(m_message, box);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TevUtil::SetControlId(m_label, int(IDC_TEXT));
    m_icon = new QLabel(box);
    TevUtil::SetControlId(m_icon, int(IDC_ICON));
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxCritical;
    switch (GetIconName(m_nStyle)) {
    case IDI_QUESTION:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    default:
        break;
    }
    const int iconSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    m_icon->setPixmap(box->style()->standardIcon(pixmap, nullptr, box).pixmap(iconSize, iconSize));
    // CalcLayout reads this size from the label, so it has to be fixed before the layout runs.
    m_icon->setFixedSize(iconSize, iconSize);
    m_icon->setProperty("iconName", GetIconName(m_nStyle));
    m_check = new QCheckBox(m_checkText, box);
    m_check->setChecked(m_bOptionSelected);
    TevUtil::SetControlId(m_check, int(IDC_CHECK));
    QObject::connect(m_check, &QCheckBox::clicked, box, [this] { OnCheckBoxClick(); });

    m_btn = GetButtonType(m_nStyle);
    for (int i = 0; i < m_btn.count; ++i) {
        m_buttons[i] = new QPushButton(m_btn.texts[i], box);
        TevUtil::SetControlId(m_buttons[i], int(IDC_BUTTON1) + i);
        // An auto-default button would become the default on gaining focus; turned off, only the
        // button chosen by the style has that role.
        m_buttons[i]->setAutoDefault(false);
        m_buttons[i]->setDefault(i == m_btn.defaultButton);
        QObject::connect(m_buttons[i], &QPushButton::clicked, box, [this, i] { OnButtonClick(i); });
    }
    CalcLayout();
    box->show();
    // Without a default button the first one takes the focus.
    m_buttons[std::max(m_btn.defaultButton, 0)]->setFocus();
    return true;
}

// Can be called repeatedly. The raw pointers are cleared because their targets die with the box,
// and the accessors then return null.
void CDontAskAgainDlg::DestroyControls()
{
    if (m_box)
        delete m_box.data();
    m_box = nullptr;
    m_label = m_icon = nullptr;
    m_check = nullptr;
    std::fill(std::begin(m_buttons), std::end(m_buttons), nullptr);
}

// Breaks a line that has grown wider than maxWidth at its last space; each break adds a line.
QString CDontAskAgainDlg::SplitLongLines(const QString& text, int maxWidth, int& extraLines) const
{
    const QFontMetrics fm(m_box->font());
    QString out = text;
    extraLines = 0;
    int lineStart = 0;
    // A space is replaced by a newline, so the length and all indices stay valid. With 10 pixels
    // per character and a limit of 60, "aaa bbb ccc" overflows at index 6 and breaks at 3, then
    // overflows at 10 and breaks at 7: three lines, extraLines 2.
    for (int i = 0; i < out.size(); ++i) {
        if (out[i] == u'\n') {
            lineStart = i + 1;
            continue;
        }
        if (fm.horizontalAdvance(out.mid(lineStart, i - lineStart + 1)) <= maxWidth)
            continue;
        const int space = int(out.lastIndexOf(u' ', i));
        // The current line has no space yet, so a long word stays whole and the line breaks at the
        // next space after it.
        if (space < lineStart)
            continue;
        out[space] = u'\n';
        lineStart = space + 1;
        ++extraLines;
    }
    return out;
}

void CDontAskAgainDlg::CalcLayout()
{
    const QFontMetrics fm(m_box->font());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    auto measure = [&fm](const QString& text) {
        return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size();
    };
    QString text = m_message;
    QSize textSize = measure(text);
    if (textSize.width() > desktop.width() / 2) {
        int extra = 0;
        text = SplitLongLines(text, desktop.width() / 2, extra);
        textSize = measure(text);
    }
    m_label->setText(text);
    const int thumb = m_box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_box);
    const QSize checkSize(fm.horizontalAdvance(m_checkText) + 2 * thumb,
                          std::max(fm.height(), m_check->sizeHint().height()));
    const QSize iconSize = m_icon->size();

    const int n = m_btn.count;
    // The widest of three rows counts: icon, gap and text; the buttons; the check box. Three
    // buttons need 82 * 3 - 7 = 239, which is 3 * 75 plus two gaps of 7, so the window is at least
    // 269 wide.
    const int width =
        std::max({iconSize.width() + textSize.width() + 13, 82 * n - 7, checkSize.width()}) + 30;
    const int top = std::max(iconSize.height(), textSize.height());
    const QRect icon(QPoint(10, 10), iconSize);
    // Text lower than the icon is centred beside it: 16 against 32 gives 10 + 8 = 18. Taller text
    // starts at the top margin.
    const int textTop =
        textSize.height() > iconSize.height() ? 10 : 10 + (iconSize.height() - textSize.height()) / 2;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 here and for the
    // button row.
    const QRect textRect(QPoint(icon.right() + 1 + 13, textTop), textSize);
    const QRect check(QPoint(10, 10 + top + 13), checkSize);
    const int rowWidth = 75 * n + 7 * (n - 1);
    const int rowTop = check.bottom() + 1 + 13;
    // For three buttons and width 269 this is 134 - 119 - 1 = 14, putting the buttons at 14, 96
    // and 178.
    int x = width / 2 - rowWidth / 2 - 1;
    for (int i = 0; i < n; ++i, x += 75 + 7)
        m_buttons[i]->setGeometry(x, rowTop, 75, 23);
    m_icon->setGeometry(icon);
    m_label->setGeometry(textRect);
    m_check->setGeometry(check);
    // The height the platform's box gave its window, less the caption and frame drawn outside here.
    const int height = top + checkSize.height() + 92 - 22;
    // Centred on the primary screen, not on the owner. With top 32 and a check box 20 high, the
    // height is 122 and the buttons end at 111.
    m_rcWindow = QRect(desktop.center().x() - width / 2, desktop.center().y() - height / 2, width, height);
    m_box->setFixedSize(width, height);
    m_box->move(m_rcWindow.topLeft());
}

void CDontAskAgainDlg::OnButtonClick(int index)
{
    // Rejects slots that this button set does not use.
    if (index < 0 || index >= m_btn.count)
        return;
    m_nResult = m_btn.results[index];
    if (m_box)
        m_box->done(m_nResult);
}

void CDontAskAgainDlg::OnCheckBoxClick()
{
    // The member decides and the control follows. Qt has already toggled the control on a real
    // click, so setChecked changes nothing then; it matters when this is called directly. It emits
    // no clicked signal, so there is no recursion.
    m_bOptionSelected = m_bOptionSelected ? FALSE : TRUE;
    if (m_check)
        m_check->setChecked(m_bOptionSelected);
}

bool CDontAskAgainDlg::OnCommand(int id)
{
    if (id == IDOK) {
        // The first button answers whatever its meaning: a Yes/No box returns IDYES, an
        // Abort/Retry/Ignore box IDABORT.
        OnButtonClick(0);
        return true;
    }
    if (id == IDCANCEL && m_btn.escapeCancels) {
        // Set directly, since Cancel sits at index 1 or 2 depending on the button set.
        m_nResult = IDCANCEL;
        if (m_box)
            m_box->done(IDCANCEL);
        return true;
    }
    return false;
}
