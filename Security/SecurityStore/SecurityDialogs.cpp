/*
 * Builds the login, lock and reason dialogs from dialog-unit tables and runs them. Constructors
 * create the controls; caption, limits, texts and focus are applied at initialisation, so callers
 * set the public members between construction and the run. The lock dialog reuses the login
 * controls but replaces the ending rules: only a verified password confirms it. While another
 * modal window blocks it, block events lead through blockedChanged to runCopy, which runs a second
 * lock dialog that shares the same confirmation object.
 */
#include "Security/SecurityStore/SecurityDialogs.h"
#include "Common/TevUI/ListCtrlEx.h"
#include "Security/SecurityStore/DialogUnits.h"
#include "Security/SecurityStore/SecurityStoreIds.h"
#include "Security/SecurityStore/SecurityStoreResources.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace Security {

// Works in both directions and may be called repeatedly with the same value. Only labels that are
// direct children of the edit's parent and have the edit as buddy are touched.
void showReadOnly(QLineEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    edit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    QPalette palette = edit->palette();
    // The defaults come from the parent because the edit's own palette may already carry the
    // read-only colour from an earlier call.
    const QPalette defaults = edit->parentWidget() ? edit->parentWidget()->palette() : QApplication::palette(edit);
    palette.setColor(QPalette::Base, readOnly ? defaults.color(QPalette::Window) : defaults.color(QPalette::Base));
    edit->setPalette(palette);
    if (!edit->parentWidget())
        return;
    for (QLabel* label : edit->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() != edit)
            continue;
        // The mnemonic is kept aside so that the field can become editable again.
        const QVariant kept = label->property("orvexaMnemonicText");
        // The text is saved only when none is kept yet; a second read-only call would otherwise
        // have a chance to overwrite the original with the stripped text.
        if (readOnly && !kept.isValid() && label->text().contains(QLatin1Char('&'))) {
            label->setProperty("orvexaMnemonicText", label->text());
            QString text = label->text();
            // A doubled ampersand is a literal one and must survive, so it is parked as \x01 while
            // single ones are removed: "R&&D &name" becomes "R&&D name". Without this step it
            // would become "RD name".
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            text.remove(QLatin1Char('&'));
            text.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
            label->setText(text);
        } else if (!readOnly && kept.isValid()) {
            label->setText(kept.toString());
            // Setting an invalid QVariant removes the dynamic property, so the next read-only call
            // saves the label's text afresh.
            label->setProperty("orvexaMnemonicText", QVariant());
        }
    }
}

// With column 2 sorted ascending, a click on 2 gives 0 and another gives 1 again; a click on 3
// then makes 3 the sort column with 1.
void headerClicked(int column, int& sortColumn, int& sortAscending)
{
    if (column == sortColumn)
        sortAscending = sortAscending == 1 ? 0 : 1;
    else {
        sortColumn = column;
        sortAscending = 1;
    }
}

// UTF-8 byte order follows code points, whereas QString compares UTF-16 units: U+FF5E sorts before
// U+1F600 here, but after it in UTF-16, where the latter starts with 0xD83D. Case counts, so "B"
// comes before "a".
int compareUtf8(const QString& a, const QString& b)
{
    const QByteArray ka = a.toUtf8(), kb = b.toUtf8();
    return ka < kb ? -1 : kb < ka ? 1 : 0;
}

// Both callbacks are copied into the connection, which lasts as long as the list. Whatever they
// capture must live that long too.
void onRowDoubleClick(CListCtrlEx* list, std::function<int()> selectedRow, std::function<void()> action)
{
    QObject::connect(list, &QAbstractItemView::doubleClicked, list, [=](const QModelIndex& index) {
        if (!index.isValid() || index.row() >= list->GetItemCount())
            return;
        list->SetItemState(index.row(), CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED,
                           CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED);
        if (selectedRow() == index.row())
            action();
    });
}

BOOL SetControlHelpId(QWidget* dialog, UINT itemId, UINT helpId)
{
    return SetDlgItemHelpID(dialog, itemId, helpId);
}

namespace {

// Control id 0 stands for the dialog's caption.
QString dialogText(UINT templateId, int controlId)
{
    return securityStoreString(dialogTextId(templateId, controlId));
}

// Control rectangles of the login templates, in dialog units.
struct ControlPlace {
    int id;
    int x, y, w, h;
};

// 13402, 215 x 90.
constexpr ControlPlace kLoginPlaces[] = {
    {IDC_LOGIN_ICON, 10, 10, 21, 20},    {IDC_USER_LABEL, 40, 14, 56, 8}, {IDC_USER_ID, 98, 11, 108, 14},
    {IDC_PASSWORD_LABEL, 40, 36, 56, 8}, {IDC_PASSWORD, 98, 33, 108, 14}, {IDOK, 98, 66, 52, 14},
    {IDCANCEL, 154, 66, 52, 14},
};
constexpr int kLoginWidth = 215;
constexpr int kLoginHeight = 90;

// 13410, 221 x 100: the bitmap in the top-left corner; the other controls as in 13402, further
// right by the template's growth and from the top of their block, which the layout for the real
// bitmap centres.
constexpr ControlPlace kBitmapPlace = {IDC_LOGIN_BITMAP, 7, 7, 6, 6};
// The difference between the template widths, 221 - 215.
constexpr int kBitmapShiftX = 6;
constexpr int kBlockTop = 10;
constexpr int kLoginBitmapWidth = 221;
constexpr int kLoginBitmapHeight = 100;

// The see-through window that lies over the main window while a lock dialog's copy is shown.
class LockCover : public QWidget {
public:
    // The geometry is taken once, frame included, so the cover also hides the title bar but does
    // not follow later moves. The main window is its parent and destroys it if it goes first,
    // which is why the dialog holds the cover in a QPointer.
    explicit LockCover(QWidget* mainWindow)
        : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("LockCover"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QApplication::applicationName());
        setGeometry(mainWindow->frameGeometry());
    }
};

// Prefers the top-level window of the dialog's parent; without a parent it takes the first visible
// QMainWindow. Null means there is nothing to cover.
QWidget* findMainWindow(QWidget* dialog)
{
    if (dialog->parentWidget())
        return dialog->parentWidget()->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// ---- login dialog

CLoginDialog::CLoginDialog(const QIcon* icon, const QPixmap* bitmap, QWidget* parent)
    : CCSHelpDialog(bitmap && !bitmap->isNull() ? IDD_LOGIN_BITMAP : IDD_LOGIN, parent)
{
    if (icon)
        m_hIcon = *icon;
    if (bitmap)
        m_hBitmap = *bitmap;
    build();
}

void CLoginDialog::build()
{
    const UINT id = templateId();
    const bool withBitmap = id == IDD_LOGIN_BITMAP;
    setWindowTitle(dialogText(id, 0));
    setModal(true);

    // Created in tab order: user, password, OK, Cancel.
    m_icon = new QLabel(this);
    m_userLabel = new QLabel(dialogText(id, IDC_USER_LABEL), this);
    m_userEdit = new QLineEdit(this);
    m_passwordLabel = new QLabel(dialogText(id, IDC_PASSWORD_LABEL), this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_ok = new QPushButton(dialogText(id, IDOK), this);
    m_cancel = new QPushButton(dialogText(id, IDCANCEL), this);
    m_ok->setDefault(true);
    // A right click on an edit asks for its help, as on the other items.
    m_userEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_passwordEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_userLabel->setBuddy(m_userEdit);
    m_passwordLabel->setBuddy(m_passwordEdit);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    const QStyle* st = style();
    const int iconSize = st->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    // The built-in icon is a default that InitCommon replaces when the caller gave one.
    m_icon->setPixmap(st->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize));

    const std::pair<int, QWidget*> controls[] = {
        {IDC_LOGIN_ICON, m_icon},       {IDC_USER_LABEL, m_userLabel},
        {IDC_USER_ID, m_userEdit},      {IDC_PASSWORD_LABEL, m_passwordLabel},
        {IDC_PASSWORD, m_passwordEdit}, {IDOK, m_ok},
        {IDCANCEL, m_cancel},
    };
    const DialogUnits du(this);
    for (const auto& [controlId, widget] : controls) {
        TevUtil::SetControlId(widget, controlId);
        widget->setObjectName(QString::number(controlId));
        for (const ControlPlace& p : kLoginPlaces)
            if (p.id == controlId) {
                // With the bitmap template the OK button moves from (98, 66) to (104, 56), and the
                // icon's top lands at 0, which layOutForBitmap depends on.
                if (withBitmap)
                    widget->setGeometry(du.rect(p.x + kBitmapShiftX, p.y - kBlockTop, p.w, p.h));
                else
                    widget->setGeometry(du.rect(p.x, p.y, p.w, p.h));
            }
    }
    if (withBitmap) {
        m_bitmap = new QLabel(this);
        m_bitmap->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        TevUtil::SetControlId(m_bitmap, IDC_LOGIN_BITMAP);
        m_bitmap->setObjectName(QString::number(IDC_LOGIN_BITMAP));
        m_bitmap->setGeometry(du.rect(kBitmapPlace.x, kBitmapPlace.y, kBitmapPlace.w, kBitmapPlace.h));
        // Puts the picture behind the other controls.
        m_bitmap->lower();
        setFixedSize(du.x(kLoginBitmapWidth), du.y(kLoginBitmapHeight));
    } else {
        setFixedSize(du.x(kLoginWidth), du.y(kLoginHeight));
    }
}

// Must run once per dialog: a second pass through layOutForBitmap would push the controls down
// again.
void CLoginDialog::InitCommon()
{
    CCSHelpDialog::OnInitDialog();
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    if (!m_hIcon.isNull()) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        m_icon->setPixmap(m_hIcon.pixmap(size));
    }
    // The icon's place in the template is a little smaller than the picture: it grows, never clips.
    m_icon->resize(m_icon->size().expandedTo(m_icon->pixmap().deviceIndependentSize().toSize()));
    if (!m_hBitmap.isNull() && m_bitmap) {
        layOutForBitmap();
        // The bitmap is the dialog's picture; a small copy of a logo beside it adds nothing.
        m_icon->hide();
    }
    // The limit counts UTF-16 units, the same measure that DoDataExchange checks with size().
    m_userEdit->setMaxLength(kMaxCredentialLength);
    m_passwordEdit->setMaxLength(kMaxCredentialLength);
    if (m_bReadOnlyUser)
        showReadOnly(m_userEdit);
}

// Fits the dialog around the picture. For example, a 200 x 150 picture with a frame of 1 makes the
// label 202 x 152. If the placeholder was 12 wide at top 12, growX is 190 and the needed height is
// 152 + 24 = 176; a dialog 160 high then grows by 16.
void CLoginDialog::layOutForBitmap()
{
    const int frame = m_bitmap->frameWidth();
    const QRect before = m_bitmap->geometry();
    m_bitmap->setPixmap(m_hBitmap);
    m_bitmap->resize(m_hBitmap.deviceIndependentSize().toSize() + QSize(2 * frame, 2 * frame));
    const int growX = m_bitmap->width() - before.width();
    const int needed = m_bitmap->height() + 2 * before.top();
    // The height never shrinks below the template's, so a low picture leaves room for the
    // controls.
    const int growY = qMax(0, needed - height());
    setFixedSize(width() + growX, height() + growY);

    // The block from the icon's top to the OK button's bottom is centred in the new height.
    const int blockHeight = m_ok->geometry().bottom() + 1 - m_icon->geometry().top();
    // The block starts at y 0, so moving each control by this amount centres it: a block of 112 in
    // a height of 176 moves down by 32. The 1 added above is needed because QRect::bottom() is top
    // + height - 1.
    const int down = (height() - blockHeight) / 2;
    for (QWidget* w :
         {static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_userEdit),
          static_cast<QWidget*>(m_passwordEdit), static_cast<QWidget*>(m_userLabel),
          static_cast<QWidget*>(m_passwordLabel), static_cast<QWidget*>(m_icon)})
        w->move(w->pos() + QPoint(growX, down));
}

BOOL CLoginDialog::OnInitDialog()
{
    InitCommon();
    SetControlHelpId(this, IDC_USER_LABEL, HIDC_LOGIN_USER);
    SetControlHelpId(this, IDC_USER_ID, HIDC_LOGIN_USER);
    SetControlHelpId(this, IDC_PASSWORD_LABEL, HIDC_LOGIN_PASSWORD);
    SetControlHelpId(this, IDC_PASSWORD, HIDC_LOGIN_PASSWORD);
    SetControlHelpId(this, IDOK, HIDC_LOGIN_OK);
    SetControlHelpId(this, IDCANCEL, HIDC_LOGIN_CANCEL);
    // With a proposed user ID the password is the next thing to type.
    if (m_strUserID.isEmpty())
        m_userEdit->setFocus(Qt::OtherFocusReason);
    else
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

// Serves both directions: m_bSaveAndValidate reads the edits into the members, otherwise the
// members fill the edits. A text of 101 units or more fails the exchange, a second check behind
// the edits' own limit.
void CLoginDialog::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    const std::pair<int, QString*> texts[] = {{IDC_PASSWORD, &m_strPassword}, {IDC_USER_ID, &m_strUserID}};
    for (const auto& [id, text] : texts) {
        QWidget* edit = pDX->PrepareEditCtrl(id);
        if (pDX->m_bSaveAndValidate) {
            const QString typed = TevUtil::GetControlText(edit);
            if (typed.size() > kMaxCredentialLength)
                pDX->Fail();
            *text = typed;
        } else {
            TevUtil::SetControlText(edit, *text);
        }
    }
}

// ---- lock dialog

CLockDialog::CLockDialog(const QIcon* icon, const QPixmap* bitmap, QWidget* parent)
    : CLoginDialog(icon, bitmap, parent), m_confirmation(std::make_shared<LockConfirmation>())
{
    // A default only; the caller can reset it before DoModal.
    m_bReadOnlyUser = TRUE;
}

CLockDialog::~CLockDialog()
{
    // The cover belongs to the main window, not to this dialog, so it would stay on screen if it
    // were not deleted here. The QPointer is null when it is already gone.
    delete m_cover;
}

BOOL CLockDialog::OnInitDialog()
{
    // Calls InitCommon rather than the login dialog's OnInitDialog, because the help ids and the
    // focus rule differ.
    InitCommon();
    m_cancel->setEnabled(false);
    // Qt hides a visible window when its flags change, so this has to happen before show().
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    SetControlHelpId(this, IDC_USER_LABEL, HIDC_LOCK_USER);
    SetControlHelpId(this, IDC_USER_ID, HIDC_LOCK_USER);
    SetControlHelpId(this, IDC_PASSWORD_LABEL, HIDC_LOCK_PASSWORD);
    SetControlHelpId(this, IDC_PASSWORD, HIDC_LOCK_PASSWORD);
    SetControlHelpId(this, IDOK, HIDC_LOCK_OK);
    // A read-only user field cannot take the focus, so the password gets it even when the user ID
    // is empty.
    if (m_bReadOnlyUser || !m_strUserID.isEmpty())
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
    else
        m_userEdit->setFocus(Qt::OtherFocusReason);
    return FALSE;
}

// The loop ends on finished, not on hiding, which is what lets runCopy hide the dialog in mid-run.
int CLockDialog::DoModal()
{
    if (!InitDialog())
        return result();
    setWindowModality(Qt::ApplicationModal);
    setResult(0);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    // If the dialog ended during show(), finished has already been emitted and the quit had no
    // loop to stop; entering the loop then would wait for a signal that has passed.
    if (!hasEnded())
        loop.exec(QEventLoop::DialogExec);
    return result();
}

// Without a verifier every password is refused. A refusal keeps the dialog open with the password
// selected for retyping; an empty refusal text falls back to the standard message.
void CLockDialog::OnOK()
{
    const QString user = m_userEdit->text();
    const QString password = m_passwordEdit->text();
    if (!m_verifier || !m_verifier(user, password)) {
        // The message box blocks this dialog as well. The flag must be set before it opens and
        // cleared after it closes, or blockedChanged would start a copy over it.
        m_bBusy = TRUE;
        TevUtil::Message message;
        const QString refusal = m_refusalText ? m_refusalText(user) : QString();
        message.text = refusal.isEmpty() ? securityStoreString(IDS_INVALID_PASSWORD) : refusal;
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.id = IDS_INVALID_PASSWORD;
        message.parent = this;
        TevUtil::messageService().show(message);
        m_bBusy = FALSE;
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
        m_passwordEdit->selectAll();
        return;
    }
    m_strUserID = user;
    m_passwordEdit->clear();
    // Set before the dialog ends, so that the dialogs sharing this object find it when their own
    // loops go on.
    m_confirmation->confirmed = true;
    EndDialog(IDOK);
}

void CLockDialog::OnCancel()
{
    // Only the right password ends the dialog.
}

void CLockDialog::closeEvent(QCloseEvent* event)
{
    // The event is not passed to the base class, since QDialog would reject the dialog on a close
    // request.
    event->ignore();
}

// Qt sends these events when a modal window starts or stops blocking this one. They are noted
// first and then handled as usual.
bool CLockDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        blockedChanged(true);
    else if (event->type() == QEvent::WindowUnblocked)
        blockedChanged(false);
    return CLoginDialog::event(event);
}

void CLockDialog::blockedChanged(bool blocked)
{
    // Recorded before the early return, so the state stays right even while the dialog's own
    // message is open.
    m_blocked = blocked;
    // Its own message box blocks it too; that one needs no copy.
    if (m_bBusy || hasEnded())
        return;
    // Blocking queues at most one copy. On unblocking, the dialog ends only if a copy has been
    // confirmed and has already gone; while a copy still runs, the end of runCopy takes over.
    if (blocked) {
        if (!m_copy && !m_copyPending && !isConfirmed()) {
            // Not from inside the blocking window's show: the copy runs a modal loop.
            m_copyPending = true;
            QTimer::singleShot(0, this, &CLockDialog::runCopy);
        }
    } else if (!m_copy && isConfirmed()) {
        EndDialog(IDOK);
    }
}

// Runs from the event loop after the block was noticed, so everything is tested again: by then the
// other window may have closed or the dialog ended.
void CLockDialog::runCopy()
{
    m_copyPending = false;
    if (!m_blocked || m_copy || isConfirmed() || hasEnded())
        return;
    if (!m_mainWindow)
        m_mainWindow = findMainWindow(this);
    if (m_mainWindow) {
        m_cover = new LockCover(m_mainWindow);
        m_cover->show();
    }
    hide();

    {
        // The copy is a child of the cover but lives on the stack. It must be destroyed first,
        // since the cover would otherwise delete it as its child. A null bitmap selects the plain
        // template again.
        CLockDialog copy(&m_hIcon, &m_hBitmap, m_cover);
        copy.setObjectName(QStringLiteral("LockDialogCopy"));
        // Replaces the copy's own object, so a password accepted there also confirms this dialog
        // and any copy of the copy.
        copy.m_confirmation = m_confirmation;
        copy.m_verifier = m_verifier;
        copy.m_refusalText = m_refusalText;
        // Handed over because the copy's parent is the cover: findMainWindow would return the
        // cover instead of the main window.
        copy.m_mainWindow = m_mainWindow;
        copy.m_strCaption = windowTitle();
        // Takes the ID as it stands in the edit, including what the user has typed so far.
        copy.m_strUserID = m_userEdit->text();
        copy.m_bReadOnlyUser = m_bReadOnlyUser;
        m_copy = &copy;
        // Returns when the copy's run is over. Until then m_copy is set, which keeps
        // blockedChanged from opening a second copy or ending this dialog early.
        copy.DoModal();
        m_copy = nullptr;
    } // the copy goes before the cover it lies on
    // If the other window is still open at this point, the dialog does not end yet;
    // blockedChanged(false) ends it when that window closes.
    delete m_cover;

    // The other window may have gone while the copy was shown.
    if (!m_blocked && isConfirmed())
        EndDialog(IDOK);
}

// ---- reason dialog

CEditDialog::CEditDialog(QWidget* parent) : CCSHelpDialog(IDD_EDIT_REASON, parent)
{
    setWindowTitle(dialogText(IDD_EDIT_REASON, 0));
    setModal(true);
    auto* label = new QLabel(dialogText(IDD_EDIT_REASON, IDC_STATIC_TEXT), this);
    m_edit = new QLineEdit(this);
    m_ok = new QPushButton(dialogText(IDD_EDIT_REASON, IDOK), this);
    auto* cancel = new QPushButton(dialogText(IDD_EDIT_REASON, IDCANCEL), this);
    m_ok->setDefault(true);
    label->setBuddy(m_edit);
    TevUtil::SetControlId(m_edit, IDC_REASON);
    TevUtil::SetControlId(m_ok, IDOK);
    TevUtil::SetControlId(cancel, IDCANCEL);
    m_edit->setObjectName(QString::number(IDC_REASON));
    m_ok->setObjectName(QString::number(IDOK));
    cancel->setObjectName(QString::number(IDCANCEL));
    const DialogUnits du(this);
    label->setGeometry(du.rect(7, 7, 236, 8));
    m_edit->setGeometry(du.rect(7, 20, 236, 14));
    m_ok->setGeometry(du.rect(250, 7, 50, 14));
    cancel->setGeometry(du.rect(250, 24, 50, 14));
    // The width is the buttons' right edge plus the margin: 250 + 50 + 7 = 307.
    setFixedSize(du.x(307), du.y(61));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The button follows the edit at once rather than at the next idle moment.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
}

BOOL CEditDialog::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    SetControlHelpId(this, IDC_REASON, HIDC_REASON);
    // The limit comes before the text, so a longer preset reason is cut to 255.
    m_edit->setMaxLength(kMaxReasonLength);
    m_edit->setText(m_strReason);
    // Needed besides the textChanged handler, because setting an empty text on an empty edit emits
    // no signal and OK would stay enabled.
    m_ok->setEnabled(!m_edit->text().isEmpty());
    m_edit->setFocus(Qt::OtherFocusReason);
    return FALSE;
}

// Tests for emptiness again, independently of the button's state. Spaces count as text. The member
// is written only here, so without OK the caller's reason stays as it was.
void CEditDialog::OnOK()
{
    if (m_edit->text().isEmpty())
        return;
    m_strReason = m_edit->text();
    EndDialog(IDOK);
}

} // namespace Security
