/*
 * Builds three accessory panels out of numbered controls and runs the instrument from their
 * buttons. A panel's constructor creates the rows, copies its members into the fields with
 * UpdateData(false), then disables what may not be used; UpdateData(true) runs the same
 * DoDataExchange list the other way, with checks. The pump and sip handlers start with that
 * read-back, so the driver gets checked values. Controls are found again by their id, so an id
 * must match between the row that creates it and the exchange that uses it.
 */
#include "Spectro/Instruments/UVComSrc/Shared/AccessoryPanels.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/Validation.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/Instruments/UVComSrc/Shared/NumComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace UVCom {

using TevUtil::CDataExchange;

namespace {

// The arrow keys step the field as its up-down buttons do, within their range.
class StepFilter : public QObject {
public:
    // The edit is also the parent, so the filter is deleted with it and m_edit does not dangle.
    StepFilter(CIntlEdit* edit, int minimum, int maximum) : QObject(edit), m_edit(edit), m_min(minimum), m_max(maximum) {}
    // Shared by the key filter and the up-down buttons of addField, so both clamp alike.
    void step(int delta)
    {
        double v = 0;
        // A field that cannot be read counts as the minimum: with 0..64, up then gives 1 and down
        // stays at 0.
        if (!m_edit->GetFloat(v))
            v = m_min;
        // The fraction is cut before the step, so 2.7 goes up to 3; at 64 of 0..64 a further step
        // up gives 65 and is clamped back to 64.
        m_edit->SetFloat(double(std::clamp(int(v) + delta, m_min, m_max)));
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        step(key == Qt::Key_Up ? 1 : -1);
        // The key is consumed here so that the edit does not act on it as well.
        return true;
    }

private:
    CIntlEdit* m_edit;
    int m_min, m_max;
};

// An integer field through the locale-aware edit: its text, then the range check.
void exchangeInt(CDataExchange* pDX, int id, int& value, int minimum, int maximum)
{
    auto* edit = qobject_cast<CIntlEdit*>(pDX->PrepareEditCtrl(id));
    if (!pDX->m_bSaveAndValidate) {
        edit->SetFloat(double(value));
        return;
    }
    double v = 0;
    // Only whole numbers that fit an int pass: 2.5 truncates to 2, differs and is refused, and
    // 3000000000 is whole but above INT_MAX.
    if (!edit->GetFloat(v) || v != double(qint64(v)) || v < INT_MIN || v > INT_MAX) {
        TevUtil::AfxMessageBox(TevUtil::IDS_TEV_PARSE_INT, MB_ICONEXCLAMATION | MB_OK);
        // No return follows because Fail() is expected to leave by exception, as in MFC; an
        // unparsed v must not reach the assignment below.
        pDX->Fail();
    }
    TevUtil::DDV_MinMaxInt(pDX, int(v), minimum, maximum);
    // Written last, after the parse and range checks, so that a refused entry does not replace the
    // old value.
    value = int(v);
}

// The id is what makes a label reachable for lock(), the help ids and FindControl.
QLabel* label(QWidget* parent, int id, const QString& text)
{
    auto* l = new QLabel(text, parent);
    TevUtil::SetControlId(l, id);
    return l;
}

template <class W> W* withId(W* w, int id)
{
    TevUtil::SetControlId(w, id);
    return w;
}

void helpIds(QWidget* panel, UINT helpId, std::initializer_list<int> ids)
{
    for (int id : ids)
        SetDlgItemHelpID(panel, UINT(id), helpId);
}

} // namespace

// Default volume box. An override may return a subclass, but it must stay a CIntlEdit because
// exchangeVolume casts the control back to that type.
CIntlEdit* AccessoryCommands::makeVolumeEdit(QWidget* parent)
{
    return new CIntlEdit(parent);
}

// Covers only the way into the box; exchangeVolume reads it back with GetFloat whatever the driver
// does here.
void AccessoryCommands::showVolume(CIntlEdit* edit, double ml)
{
    edit->SetFloat(ml);
}

// The derived constructors call this from their own bodies, where the virtual call already reaches
// their DoDataExchange; from the base constructor it would hit the pure virtual.
bool CAccessoryPanel::UpdateData(bool save)
{
    return TevUtil::RunDataExchange(this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

namespace {

// Returns the inner row still open at its right end, so that addField can append the up-down
// buttons before the stretch.
QHBoxLayout* labelledRow(QFormLayout* form, QWidget* panel, int labelId, const QString& text, CIntlEdit* edit, int fieldId)
{
    withId(edit, fieldId);
    edit->setContextMenuPolicy(Qt::NoContextMenu); // a right click asks for help
    // Three digits are enough to show 9.99, the largest volume the syringe panel accepts.
    edit->SetNumSigDigits(3);
    auto* l = label(panel, labelId, text);
    l->setBuddy(edit);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    form->addRow(l, row);
    return row;
}

} // namespace

CIntlEdit* CAccessoryPanel::addVolumeField(QFormLayout* form, int labelId, const QString& text, int fieldId)
{
    CIntlEdit* edit = m_driver.makeVolumeEdit(this);
    labelledRow(form, this, labelId, text, edit, fieldId)->addStretch(1);
    return edit;
}

// Unlike exchangeInt this accepts fractions. The member is assigned only after the parse and the
// range check, and the driver decides how a value is shown.
void CAccessoryPanel::exchangeVolume(CDataExchange* pDX, int id, double& value, double minimum, double maximum)
{
    auto* edit = qobject_cast<CIntlEdit*>(pDX->PrepareEditCtrl(id));
    if (!pDX->m_bSaveAndValidate) {
        m_driver.showVolume(edit, value);
        return;
    }
    double v = 0;
    if (!edit->GetFloat(v)) {
        TevUtil::AfxMessageBox(TevUtil::IDS_TEV_PARSE_REAL, MB_ICONEXCLAMATION | MB_OK);
        pDX->Fail();
    }
    TevUtil::DDV_MinMaxDouble(pDX, v, minimum, maximum);
    value = v;
}

// The range given here limits stepping only. Typed numbers are checked by exchangeInt in the
// panel's DoDataExchange, so the two ranges have to be kept equal, such as 0..64 for field 5248.
CIntlEdit* CAccessoryPanel::addField(QFormLayout* form, int labelId, const QString& text, int fieldId, int spinId,
                                     int minimum, int maximum)
{
    auto* edit = new CIntlEdit(this);
    QHBoxLayout* row = labelledRow(form, this, labelId, text, edit, fieldId);
    {
        auto* filter = new StepFilter(edit, minimum, maximum);
        edit->installEventFilter(filter);
        // The id sits on the container, not on the two arrows: disabling the container in lock()
        // disables both of them with it.
        auto* buttons = withId(new QWidget(this), spinId);
        auto* column = new QVBoxLayout(buttons);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
            auto* b = new QToolButton(buttons);
            b->setArrowType(arrow);
            b->setFocusPolicy(Qt::NoFocus); // the arrow keys in the field do the same
            b->setAutoRepeat(true);
            b->setFixedSize(16, 11);
            column->addWidget(b);
            // The edit is the context object, so the connection ends with it, and the captured
            // filter is its child.
            connect(b, &QToolButton::clicked, edit, [filter, delta = delta] { filter->step(delta); });
        }
        row->addWidget(buttons);
    }
    row->addStretch(1);
    return edit;
}

// The buttons come back in the order of the list; callers pick them by position, so reordering the
// list changes which handler each one gets.
QList<QPushButton*> CAccessoryPanel::addButtons(QFormLayout* form,
                                                std::initializer_list<std::tuple<QString, int, UINT>> buttons)
{
    QList<QPushButton*> out;
    auto* row = new QHBoxLayout;
    for (const auto& [text, id, helpId] : buttons) {
        auto* b = withId(new QPushButton(text, this), id);
        b->setAutoDefault(false); // Enter belongs to the page's sheet
        SetDlgItemHelpID(this, UINT(id), helpId);
        row->addWidget(b);
        out << b;
    }
    row->addStretch(1);
    form->addRow(row);
    return out;
}

// Only ever disables, so a constructor can apply its own rules for the buttons afterwards. Widgets
// without a control id are skipped; they go grey only through a disabled parent.
void CAccessoryPanel::lock(bool editable)
{
    if (editable)
        return;
    for (QWidget* w : findChildren<QWidget*>())
        if (TevUtil::ControlId(w))
            w->setEnabled(false);
}

// ---- Multi-cell -----------------------------------------------------------------------------------

CMultiCellDlg::CMultiCellDlg(AccessoryCommands& driver, int maxCells, int cellsUsed, int changerType, bool editable,
                             QWidget* parent)
    : CAccessoryPanel(driver, parent), m_nMaxCells(maxCells), m_nCells(std::clamp(cellsUsed, 0, maxCells)), m_nType(changerType)
{
    // The initialiser list has already clamped the count, so 8 used cells with a maximum of 6 show
    // as 6. maxCells must not be negative, since std::clamp needs its lower bound not above its
    // upper one.
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    addField(form, 5285, QStringLiteral("Number Of &Cells:"), 5245, 5275, 0, m_nMaxCells);
    helpIds(this, 17011, {5285, 5245, 5275});
    QPushButton* init = addButtons(form, {{QStringLiteral("&Initialize"), 5246, 17012}}).front();
    connect(init, &QPushButton::clicked, this, [this] { initialize(); });
    UpdateData(false);
    lock(editable);
    // The instrument is asked only when the page is editable; on a locked page lock() has already
    // disabled the button.
    if (editable && !answers())
        init->setEnabled(false);
}

// Uses only the changer type, so the cell count in the field is neither read nor checked first.
void CMultiCellDlg::initialize()
{
    // The micro changers home on an empty micro cuvette; the others on an empty holder.
    const bool micro = m_nType == 3 || m_nType == 4;
    using enum AccessoryCommands::Confirmation;
    if (m_driver.confirm(micro ? MicroCuvette : EmptyHolder, this) != IDOK)
        return;
    HRESULT hr = S_OK;
    {
        // The scope ends before the error box opens, so the wait cursor is gone while the user
        // answers it.
        TevUtil::CWaitCursor wait;
        hr = m_driver.initializeChanger(m_nType);
    }
    if (FAILED(hr))
        m_driver.reportError(hr, this);
}

void CMultiCellDlg::DoDataExchange(CDataExchange* pDX)
{
    exchangeInt(pDX, 5245, m_nCells, 0, m_nMaxCells);
}

// ---- Sipper ----------------------------------------------------------------------------------------

CSipperDlg::CSipperDlg(AccessoryCommands& driver, const Values& values, bool editable, QWidget* parent)
    : CAccessoryPanel(driver, parent), m_values(values)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto* speed = withId(new QComboBox(this), 5247);
    // The value kept is the position in this list (Fast is 0, Slow is 2), and pumpSipper receives
    // that position.
    speed->addItems({QStringLiteral("Fast"), QStringLiteral("Medium"), QStringLiteral("Slow")});
    auto* speedLabel = label(this, 5286, QStringLiteral("S&ip Speed:"));
    speedLabel->setBuddy(speed);
    form->addRow(speedLabel, speed);
    addField(form, 5287, QStringLiteral("Sip &Time (sec.):"), 5248, 5276, 0, 64);
    addField(form, 5288, QStringLiteral("&Purge Time (sec.):"), 5249, 5277, 0, 64);
    addField(form, 5289, QStringLiteral("&Dwell Time (sec.):"), 5250, 5278, 0, 99);
    addField(form, 5290, QStringLiteral("&Rinses:"), 5251, 5279, 0, 4);
    form->addRow(withId(new QCheckBox(QStringLiteral("Sa&mple Recovery"), this), 5256));
    helpIds(this, 17020, {5286, 5247});
    helpIds(this, 17021, {5287, 5248, 5276});
    helpIds(this, 17022, {5288, 5249, 5277});
    helpIds(this, 17023, {5289, 5250, 5278});
    helpIds(this, 17024, {5290, 5251, 5279});
    helpIds(this, 17025, {5256});
    const auto buttons =
        addButtons(form, {{QStringLiteral("&Sip"), 5252, 17026}, {QStringLiteral("P&urge"), 5260, 17027}});
    connect(buttons[0], &QPushButton::clicked, this, [this] { pump(false); });
    connect(buttons[1], &QPushButton::clicked, this, [this] { pump(true); });
    UpdateData(false);
    lock(editable);
    // Must follow lock(), which leaves an editable panel untouched.
    if (editable && !answers())
        for (QPushButton* b : buttons)
            b->setEnabled(false);
}

// Reads the whole panel first, so even a refused dwell time or rinse count stops the pump. With a
// purge time of 4 a purge sends 4 seconds, or -4 when recovery is checked; a sip always sends the
// positive sip time.
void CSipperDlg::pump(bool purge)
{
    if (!UpdateData(true))
        return;
    // With the sample recovered the purge pumps it back the way it came.
    const int seconds = purge ? (m_values.recovery ? -m_values.purgeTime : m_values.purgeTime) : m_values.sipTime;
    HRESULT hr = S_OK;
    {
        TevUtil::CWaitCursor wait;
        hr = m_driver.pumpSipper(m_values.speed, seconds);
    }
    if (FAILED(hr))
        m_driver.reportError(hr, this);
}

// The integer ranges repeat those passed to addField in the constructor; change both together.
void CSipperDlg::DoDataExchange(CDataExchange* pDX)
{
    TevUtil::DDX_CBIndex(pDX, 5247, m_values.speed);
    exchangeInt(pDX, 5248, m_values.sipTime, 0, 64);
    exchangeInt(pDX, 5249, m_values.purgeTime, 0, 64);
    exchangeInt(pDX, 5250, m_values.dwellTime, 0, 99);
    exchangeInt(pDX, 5251, m_values.rinses, 0, 4);
    TevUtil::DDX_Check(pDX, 5256, m_values.recovery);
}

// ---- Syringe sipper --------------------------------------------------------------------------------

CSyringeSipperDlg::CSyringeSipperDlg(AccessoryCommands& driver, const Values& values, bool editable, QWidget* parent)
    : CAccessoryPanel(driver, parent), m_values(values)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto* speed = withId(new CNumComboBox(this), 5247);
    speed->SetDecimals(1);
    // The driver gets the position, not the rate: with the numbers added in this order 1.2 ml/s is
    // 0 and 0.1 ml/s is 4.
    for (float v : {1.2f, 0.6f, 0.3f, 0.2f, 0.1f})
        speed->AddNumber(v);
    auto* speedLabel = label(this, 5286, QStringLiteral("S&ip Speed (ml/sec.):"));
    speedLabel->setBuddy(speed);
    form->addRow(speedLabel, speed);
    addVolumeField(form, 5291, QStringLiteral("Sip &Volume (ml):"), 5254);
    addVolumeField(form, 5292, QStringLiteral("&Purge Volume (ml):"), 5255);
    addField(form, 5289, QStringLiteral("&Dwell Time (sec.):"), 5250, 5278, 0, 99);
    addField(form, 5290, QStringLiteral("&Rinses:"), 5251, 5279, 0, 4);
    auto* recovery = withId(new QCheckBox(QStringLiteral("Sa&mple Recovery"), this), 5256);
    form->addRow(recovery);
    helpIds(this, 17030, {5286, 5247});
    helpIds(this, 17031, {5291, 5254});
    helpIds(this, 17032, {5292, 5255});
    helpIds(this, 17033, {5289, 5250, 5278});
    helpIds(this, 17034, {5290, 5251, 5279});
    helpIds(this, 17035, {5256});
    const auto buttons =
        addButtons(form, {{QStringLiteral("&Sip"), 5252, 17036}, {QStringLiteral("R&eset"), 5258, 17037}});
    m_sip = buttons[0];
    m_reset = buttons[1];
    connect(m_sip, &QPushButton::clicked, this, [this] { sip(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { reset(); });
    UpdateData(false);
    lock(editable);
    // Reset when the instrument answers; Sip only once the syringe is initialised.
    m_sip->setEnabled(false);
    m_reset->setEnabled(false);
    if (editable) {
        // Left out on a locked page, because with recovery unchecked it would enable the purge
        // volume again after lock(). UpdateData(false) ran before the connection was made, so the
        // first state is set by hand.
        updateRecovery();
        connect(recovery, &QCheckBox::toggled, this, [this] { updateRecovery(); });
        if (answers()) {
            m_reset->setEnabled(true);
            BOOL initialized = FALSE;
            // A failed query counts as not initialised; Sip then waits for a successful reset().
            m_sip->setEnabled(SUCCEEDED(m_driver.isSyringeInitialized(&initialized)) && initialized);
        }
    }
}

// One full cycle: LED off, draw, dwell, push the same amount out, LED on. Each step runs only if
// the one before succeeded, and the first failure is the one reported. Purge volume and rinses are
// checked with the panel but not used here.
void CSyringeSipperDlg::sip()
{
    if (!UpdateData(true))
        return;
    // Rounded, not truncated: 0.29 * 100.0 comes out just below 29 in binary and would be cut to
    // 28. The 9.99 limit gives 999.
    const int amount = int(std::lround(m_values.sipVolume * 100.0)); // hundredths of a millilitre
    HRESULT hr = S_OK;
    {
        TevUtil::CWaitCursor wait;
        hr = m_driver.setSipperLed(false);
        if (SUCCEEDED(hr))
            hr = m_driver.driveSyringe(m_values.speed, 1, amount);
        if (SUCCEEDED(hr)) {
            // The clamp to 0 keeps a negative time from wrapping to a huge unsigned wait; 2
            // seconds become 2000.
            m_driver.waitMilliseconds(DWORD(std::max(m_values.dwellTime, 0)) * 1000);
            hr = m_driver.driveSyringe(m_values.speed, m_values.recovery ? 3 : 2, amount);
        }
        if (SUCCEEDED(hr))
            hr = m_driver.setSipperLed(true);
    }
    if (FAILED(hr))
        m_driver.reportError(hr, this);
}

// Takes nothing from the fields, so it works while they hold values that would be refused.
void CSyringeSipperDlg::reset()
{
    if (m_driver.confirm(AccessoryCommands::Confirmation::SipperInstalled, this) != IDOK)
        return;
    HRESULT hr = S_OK;
    {
        TevUtil::CWaitCursor wait;
        hr = m_driver.setSipperLed(false);
        if (SUCCEEDED(hr)) {
            hr = m_driver.driveSyringe(0, 0, 0);
            if (FAILED(hr) && !m_driver.reportsFailedSyringeReset())
                return; // the syringe did not initialise: Sip stays as it was
        }
        if (SUCCEEDED(hr))
            hr = m_driver.setSipperLed(true);
    }
    if (FAILED(hr)) {
        m_driver.reportError(hr, this);
        return;
    }
    // Reached only when the stroke and both LED commands succeeded; on the other paths Sip keeps
    // its earlier state.
    m_sip->setEnabled(true);
}

// Greys the label and the box but leaves the number in place; DoDataExchange still reads and
// checks it.
void CSyringeSipperDlg::updateRecovery()
{
    // The sample goes back the way it came: no purge volume while recovery is checked.
    const bool recovering = qobject_cast<QCheckBox*>(TevUtil::FindControl(this, 5256))->isChecked();
    for (int id : {5292, 5255})
        TevUtil::FindControl(this, id)->setEnabled(!recovering);
}

// The 9.99 upper limit must stay in step with the three digits set in labelledRow.
void CSyringeSipperDlg::DoDataExchange(CDataExchange* pDX)
{
    TevUtil::DDX_CBIndex(pDX, 5247, m_values.speed);
    exchangeVolume(pDX, 5254, m_values.sipVolume, 0.0, 9.99);
    exchangeVolume(pDX, 5255, m_values.purgeVolume, 0.0, 9.99);
    exchangeInt(pDX, 5250, m_values.dwellTime, 0, 99);
    exchangeInt(pDX, 5251, m_values.rinses, 0, 4);
    TevUtil::DDX_Check(pDX, 5256, m_values.recovery);
}

} // namespace UVCom
