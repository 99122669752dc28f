#include "Common/TevUI/Dialog.h"

#include <QFontMetrics>
#include <QShortcut>

int TitleBarWidth(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window->windowTitle()) + 6 * metrics.height();
}

CDialog::CDialog(UINT templateId, QWidget* parent) : QDialog(parent), m_nIDTemplate(templateId) {}

CDialog::~CDialog() = default;

bool CDialog::InitDialog()
{
    if (m_bInitialized)
        return !m_bEnded;
    m_bInitialized = true;
    m_bEnded = false;
    m_bInInit = true;
    OnInitDialog();
    m_bInInit = false;
    return !m_bEnded;
}

void CDialog::setVisible(bool visible)
{
    // A dialog that ends while it opens never shows.
    if (visible && !m_bInitialized && !InitDialog())
        return;
    if (visible && m_bInInit)
        return;
    // A dialog is never narrower than its title: a title cut to "Basel...meters" names nothing.
    if (visible && !isVisible()) {
        const int titleWidth = TitleBarWidth(this);
        if (minimumWidth() < titleWidth && maximumWidth() >= titleWidth)
            setMinimumWidth(titleWidth);
    }
    QDialog::setVisible(visible);
}

int CDialog::DoModal()
{
    // A dialog that ran to its end before runs again (as a new window would); only one that ends
    // while it opens is not shown.
    if (m_bInitialized && !m_bInInit)
        m_bEnded = false;
    if (!InitDialog())
        return result();
    m_bEnded = false;
    return exec();
}

BOOL CDialog::Create()
{
    if (!InitDialog())
        return FALSE;
    show();
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(TevUtil::CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    return TevUtil::RunDataExchange(this, saveAndValidate != FALSE,
                                    [this](TevUtil::CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    m_bEnded = true;
    done(result);
}

void AddPageStepKeys(QWidget* window, std::function<void(int step)> step)
{
    const struct {
        QKeyCombination keys;
        int step;
    } keys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1}, // what Ctrl+Shift+Tab sends
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(k.keys), window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [step, d = k.step] { step(d); });
        // Under X11 Ctrl+Shift+Tab matches both the Backtab and the Tab forms above, which Qt calls
        // ambiguous; both go the same way, so the step is taken all the same.
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, window, [step, d = k.step] { step(d); });
    }
}
