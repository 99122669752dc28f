/*
 * A settings page that edits the auto-save interval and the operating mode. The mode arrives as
 * two flags, security and GLP: OnInitDialog folds them into one mode number, DoDataExchange moves
 * that number and the interval between the members and the controls, and OnOK splits the number
 * into the flags again. The arrow keys and the two small buttons change the interval through step,
 * which works on the text of the box, so m_nInterval stays as it was until DoDataExchange saves.
 */
#include "Container/App/OptionsSheet.h"

#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Settings/ContainerSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace Container {

namespace {

// Context-help topics of the page's controls.
constexpr UINT kHelpInterval = 1001;
constexpr UINT kHelpSecurity = 1002;
constexpr UINT kHelpGlp = 1003;
constexpr UINT kHelpNormal = 1020;

// The interval box steps with the arrow keys as its up-down control does.
class IntervalEdit : public QLineEdit {
public:
    // Receives 1 for the up key and -1 for the down key; while it is empty, both keys go to
    // QLineEdit as usual.
    std::function<void(int)> step;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (step && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
            step(e->key() == Qt::Key_Up ? 1 : -1);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

} // namespace

CAmbientProp::CAmbientProp(int interval, BOOL security, BOOL glp)
    : CCSHelpPPG(IDD_AMBIENT_GENERAL), m_nInterval(interval), m_bSecurity(security), m_bGLP(glp)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(containerString(IDD_AMBIENT_GENERAL));

    auto* modes = new QGroupBox(tr("Miscellaneous options"), this);
    auto* modeLayout = new QVBoxLayout(modes);
    // The order matters: a button's position here is its mode number in DoDataExchange and its
    // index in the enabled array of OnInitDialog, so GLP is 0, security 1 and normal 2.
    const std::pair<int, QString> modeTexts[] = {{IDC_MODE_GLP, tr("&GLP mode")},
                                                 {IDC_MODE_SECURITY, tr("&Security Mode")},
                                                 {IDC_MODE_NORMAL, tr("&Normal Mode")}};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(modeTexts[i].second, modes);
        TevUtil::SetControlId(m_modes[i], modeTexts[i].first);
        modeLayout->addWidget(m_modes[i]);
    }
    m_modeNote = new QLabel(modes);
    m_modeNote->setObjectName(QStringLiteral("modeNote"));
    m_modeNote->setWordWrap(true);
    // Stays hidden until OnInitDialog has a reason to show, so an empty label takes no room in the
    // layout.
    m_modeNote->hide();
    modeLayout->addWidget(m_modeNote);

    auto* save = new QGroupBox(tr("Save options"), this);
    auto* saveLayout = new QHBoxLayout(save);
    auto* label = new QLabel(tr("&Auto save interval:"), save);
    auto* edit = new IntervalEdit;
    edit->step = [this](int delta) { step(delta); };
    m_interval = edit;
    m_interval->setParent(save);
    // Limits typing to four digits but accepts an empty box and does not know MaxInterval;
    // DoDataExchange checks both when saving.
    m_interval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_interval));
    m_interval->setMaximumWidth(m_interval->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    label->setBuddy(m_interval);
    auto* spin = new QWidget(save);
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    m_spinUp = new QToolButton(spin);
    m_spinDown = new QToolButton(spin);
    m_spinUp->setArrowType(Qt::UpArrow);
    m_spinDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_spinUp, m_spinDown}) {
        b->setFocusPolicy(Qt::NoFocus); // the arrow keys in the box do the same
        // Holding the mouse button down repeats clicked, and with it the step.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        spinLayout->addWidget(b);
    }
    connect(m_spinUp, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { step(-1); });
    auto* minutes = new QLabel(tr("minutes"), save);
    saveLayout->addWidget(label);
    saveLayout->addWidget(m_interval);
    saveLayout->addWidget(spin);
    saveLayout->addWidget(minutes);
    saveLayout->addStretch(1);
    // OnInitDialog and DoDataExchange address the controls by these ids, so they must be set
    // before either runs.
    TevUtil::SetControlId(label, IDC_AUTOSAVE_LABEL);
    TevUtil::SetControlId(m_interval, IDC_AUTOSAVE_INTERVAL);
    TevUtil::SetControlId(spin, IDC_AUTOSAVE_SPIN);
    TevUtil::SetControlId(minutes, IDC_AUTOSAVE_MINUTES);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addWidget(save);
    layout->addStretch(1);
}

// Moves the interval by delta and keeps it within 0 to MaxInterval. Text that is no number counts
// as 0: from an empty box, up gives 1 and down gives 0.
void CAmbientProp::step(int delta)
{
    bool ok = false;
    int value = m_interval->text().toInt(&ok);
    if (!ok)
        value = 0;
    value = std::clamp(value + delta, 0, MaxInterval);
    m_interval->setText(QString::number(value));
    // With the number selected, the next digit typed replaces it.
    m_interval->selectAll();
}

// Derives the mode and the choices open to the user from the two flags and the administrator
// right. Without a security store this part is skipped, and the mode number and the buttons stay
// as they were.
BOOL CAmbientProp::OnInitDialog()
{
    if (ComPtr<ITEVSecurityStore> store = Glue::securityStore()) {
        const bool admin = store->IsAdministrator() != FALSE;
        bool enabled[3] = {};
        // GLP mode needs both flags; GLP without security falls through to normal mode. While GLP
        // is on, only its own button can be enabled.
        if (m_bSecurity && m_bGLP) {
            m_nMode = GlpMode;
            enabled[0] = admin;
        } else if (m_bSecurity) {
            m_nMode = SecurityMode;
            // An administrator may stay in security mode or return to normal; for others all three
            // buttons are grey.
            enabled[1] = enabled[2] = admin;
        } else {
            m_nMode = NormalMode;
            // From normal mode anyone may switch security on, but the GLP button stays grey.
            enabled[1] = enabled[2] = true;
        }
        for (int i = 0; i < 3; ++i)
            m_modes[i]->setEnabled(enabled[i]);
        // A greyed mode says why.
        QString note;
        if (m_bSecurity && !admin)
            note = tr("Only an administrator can change the mode.");
        else if (m_bSecurity && m_bGLP)
            note = tr("Security Mode and Normal Mode are not offered while GLP mode is on.");
        m_modeNote->setText(note);
        m_modeNote->setVisible(!note.isEmpty());
    }
    // The mode number is settled before the base class initialises the page, because loading the
    // buttons in DoDataExchange depends on it.
    CCSHelpPPG::OnInitDialog();
    for (int id : {IDC_AUTOSAVE_LABEL, IDC_AUTOSAVE_INTERVAL, IDC_AUTOSAVE_SPIN, IDC_AUTOSAVE_MINUTES})
        SetDlgItemHelpID(this, UINT(id), kHelpInterval);
    SetDlgItemHelpID(this, IDC_MODE_NORMAL, kHelpNormal);
    SetDlgItemHelpID(this, IDC_MODE_SECURITY, kHelpSecurity);
    SetDlgItemHelpID(this, IDC_MODE_GLP, kHelpGlp);
    return TRUE;
}

void CAmbientProp::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    pDX->PrepareEditCtrl(IDC_AUTOSAVE_INTERVAL);
    if (!pDX->m_bSaveAndValidate) {
        m_interval->setText(QString::number(m_nInterval));
    } else {
        bool ok = false;
        const int value = m_interval->text().toInt(&ok);
        // An empty box fails the conversion, so it gets the same message as a number above
        // MaxInterval.
        if (!ok || value < 0 || value > MaxInterval) {
            TevUtil::AfxMessageBox(tr("Please enter an integer between 0 and %1.").arg(MaxInterval),
                                   MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        m_nInterval = value;
    }
    pDX->PrepareCtrl(IDC_MODE_GLP);
    if (!pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 3; ++i)
            m_modes[i]->setChecked(i == m_nMode);
    } else {
        // The buttons share one parent, so Qt lets at most one be checked; with none checked, the
        // old mode number remains.
        for (int i = 0; i < 3; ++i)
            if (m_modes[i]->isChecked())
                m_nMode = i;
    }
}

void CAmbientProp::OnOK()
{
    CCSHelpPPG::OnOK();
    // GLP mode sets both flags, security mode only m_bSecurity, and normal mode neither, which is
    // the reverse of the mapping in OnInitDialog.
    m_bGLP = m_nMode == GlpMode;
    m_bSecurity = m_nMode != NormalMode;
}

} // namespace Container
