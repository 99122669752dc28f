/*
 * Steps through the sequence stored in the stage and asks what to do after a sample placement. In
 * the check dialog each step starts a stage move, waits for it, reads the sequence status and
 * passes it to display, which sets the texts and decides which of Prev and Next can be used. The
 * first step is queued when the dialog is shown, unless one was already made. The placement dialog
 * only collects a choice; its caller carries it out.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDialogs.h"

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace UVCom {

namespace {
// Both -1 and 0x7FFF stand for a missing coordinate and show as "-".
QString coordinate(int v)
{
    return v == -1 || v == 0x7FFF ? QStringLiteral("-") : QString::number(v);
}
} // namespace

CXYSequenceCheckDlg::CXYSequenceCheckDlg(CVantorDevice& device, QWidget* parent) : QDialog(parent), m_device(device)
{
    setObjectName(QStringLiteral("SequenceCheck5224"));
    setWindowTitle(QStringLiteral("Sequence check"));
    m_number = new QLabel(QStringLiteral("-"), this);
    m_number->setObjectName(QStringLiteral("number"));
    m_firstLabel = new QLabel(xyStageString(5295), this);
    m_first = new QLabel(QStringLiteral("-"), this);
    m_first->setObjectName(QStringLiteral("first"));
    m_secondLabel = new QLabel(xyStageString(5296), this);
    m_second = new QLabel(QStringLiteral("-"), this);
    m_second->setObjectName(QStringLiteral("second"));
    m_prev = new QPushButton(QStringLiteral("&Prev"), this);
    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_prev->setEnabled(false);
    m_next->setEnabled(false);
    m_exit->setDefault(true);
    connect(m_prev, &QPushButton::clicked, this, [this] { step(1, -1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1, 1); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Seq No. :"), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(m_firstLabel, 1, 0);
    grid->addWidget(m_first, 1, 1);
    grid->addWidget(m_secondLabel, 2, 0);
    grid->addWidget(m_second, 2, 1);
    grid->setColumnMinimumWidth(1, 80);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_prev);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CXYSequenceCheckDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The step waits for the stage, so it is queued to let the show event finish first. Repeated
    // show events may queue it more than once, which is why start tests m_started again.
    if (!m_started)
        QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

void CXYSequenceCheckDlg::start()
{
    if (m_started)
        return;
    m_started = true;
    step(0, 0);
}

HRESULT CXYSequenceCheckDlg::step(int mode, int value)
{
    // An explicit step made before the queued start has run takes its place; otherwise start would
    // send the stage back to the first command.
    m_started = true;
    // The whole dialog is disabled during the wait, so that no second step can be clicked.
    // Enabling it again keeps the separate disabled states of Prev and Next.
    setEnabled(false);
    HRESULT hr = toHResult(m_device.StartXYStageSequence(mode, value));
    if (hr == S_OK) {
        BOOL cancelled = FALSE;
        hr = toHResult(m_device.WaitXYStageSequence(), &cancelled);
    }
    Uv3XYStageSequenceStatus status{};
    if (hr == S_OK)
        hr = toHResult(m_device.GetXYStageSequenceStatus(), &status);
    setEnabled(true);
    activateWindow(); // back from the status window
    if (hr != S_OK) {
        ShowErrorMessage(hr, this);
        // After a failure the position in the sequence is not known, so stepping ends here and the
        // old texts stay.
        for (QWidget* w : {static_cast<QWidget*>(m_prev), static_cast<QWidget*>(m_next)})
            w->setEnabled(false);
        m_exit->setFocus();
        return hr;
    }
    // The index arrives as an unsigned word: 0xFFFF becomes -1, which display takes as no current
    // command.
    display(static_cast<short>(status.word[0]), status.word[2], int(status.value[1]), int(status.value[2]),
         int(status.value[3]));
    return S_OK;
}

void CXYSequenceCheckDlg::display(int current, int count, int axisType, int first, int second)
{
    // A negative index keeps the command number and axis type shown last, while the coordinates
    // below are still updated.
    if (current >= 0) {
        m_shownCommand = current;
        m_shownAxis = axisType;
    }
    m_number->setText(m_shownCommand >= 0 ? QStringLiteral("%1/%2").arg(m_shownCommand + 1).arg(count)
                                          : QStringLiteral("-"));
    // With index 0 of 5 the text is "1/5", Prev is off and Next is on; at index 4 it is "5/5" and
    // the reverse holds.
    m_prev->setEnabled(m_shownCommand > 0);
    m_next->setEnabled(m_shownCommand + 1 < count);
    const bool polar = m_shownAxis == 1;
    m_firstLabel->setText(xyStageString(polar ? 5297 : 5295));
    m_secondLabel->setText(xyStageString(polar ? 5298 : 5296));
    m_first->setText(coordinate(first));
    m_second->setText(coordinate(second));
    // Keep the keyboard focus on a button that still works.
    if (QWidget* f = focusWidget(); !f || !f->isEnabled())
        (m_next->isEnabled() ? m_next : m_prev->isEnabled() ? m_prev : m_exit)->setFocus();
}

QString CXYSequenceCheckDlg::sequenceText() const
{
    return m_number->text();
}

CXYPlacementDlg::CXYPlacementDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Placement5232"));
    setWindowTitle(QStringLiteral("X-Y Stage Status Display"));
    auto* text = new QLabel(QStringLiteral("Please click OK on continuing operation."), this);
    auto* group = new QGroupBox(QStringLiteral("&Next operation:"), this);
    m_choices = new QButtonGroup(this);
    auto* column = new QVBoxLayout(group);
    const char* labels[] = {"&Stop in the current position", "&Return to the previous position",
                            "&After origin search, return to the previous position"};
    // The button ids are the loop index, so the labels must stay in the order of the Choice
    // values.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(labels[i]), group);
        radio->setObjectName(QStringLiteral("choice%1").arg(i));
        m_choices->addButton(radio, i);
        column->addWidget(radio);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    connect(m_choices, &QButtonGroup::idClicked, this, [this] { m_ok->setEnabled(true); });
    // Clicks raise idClicked, but choose checks a button from code, which raises only idToggled.
    // Both have to enable OK.
    connect(m_choices, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            m_ok->setEnabled(true);
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

// Returns -1 while no button is checked.
int CXYPlacementDlg::choice() const
{
    return m_choices->checkedId();
}

// An id without a button is ignored and leaves OK as it was.
void CXYPlacementDlg::choose(int choice)
{
    if (QAbstractButton* b = m_choices->button(choice))
        b->setChecked(true);
}

} // namespace UVCom
