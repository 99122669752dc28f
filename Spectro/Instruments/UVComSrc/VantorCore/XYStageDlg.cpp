/*
 * Operates the stage from a panel: origin search, moves, axis and sample type, and the transfer of
 * a sequence file. Most buttons pass their work to command, which blocks further input, runs it,
 * shows a failure, reads the stage's state back with refresh and sets the controls with
 * updateControls. The members m_communicates, m_initialised, m_refreshed, m_failed and m_busy
 * together decide what is enabled. m_placement remembers whether the stage stands at the base or
 * the placement position, and so must be updated by whatever moves the stage.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDlg.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDialogs.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStatusDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace UVCom {

namespace {

// Paths of this length or more are refused, so the longest accepted one has 259 characters.
constexpr int MaxPathChars = 260;
// The coordinate value that stands for an unknown position in the stage's answer.
constexpr int UnknownCoordinate = 0x7FFF;
const QString StageKey = QStringLiteral("XY Stage");
const QString FileValue = QStringLiteral("Sequence File Name");

QString fileNameOf(const QString& path)
{
    // Both kinds of separator count. Without one, lastIndexOf gives -1, the cut starts at 0 and
    // the whole text is returned.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

// "X-Y Stage sequence file (*.xys)|*.xys|All Files (*.*)|*.*||" as a file dialog's filters.
QString dialogFilter(const QString& pairs)
{
    // The example splits into six parts. Those at 0 and 2 are kept, as they already hold their
    // pattern in parentheses, the form Qt expects; 1 and 3 are dropped, and the empty pair left by
    // the closing bars is skipped.
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

} // namespace

CStageCoordinateBox::CStageCoordinateBox(QWidget* parent) : QSpinBox(parent)
{
    // QSpinBox shows the special text at its minimum, so Unknown has to be the lower end of the
    // range. The upper end is far above the stage's limits, which lets onMove see a value typed
    // too large and name the limits.
    setRange(Unknown, 99999);
    setSpecialValueText(QStringLiteral("-"));
    setValue(Unknown);
}

void CStageCoordinateBox::stepBy(int steps)
{
    // Stepping from "-" starts at the lower limit: with 15..295, one step up gives 16 and one step
    // down is clamped to 15.
    const int from = value() == Unknown ? m_lo : value();
    setValue(std::clamp(from + steps, m_lo, m_hi));
    selectAll();
}

QAbstractSpinBox::StepEnabled CStageCoordinateBox::stepEnabled() const
{
    // Both arrows work without a known value, because stepBy then has the lower limit to start
    // from.
    if (value() == Unknown)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    if (value() < m_hi)
        e |= StepUpEnabled;
    if (value() > m_lo)
        e |= StepDownEnabled;
    return e;
}

CXYStageDlg::CXYStageDlg(CVantorControl* driver, QString sequenceFile, bool editable, QWidget* parent)
    : QWidget(parent), m_driver(driver), m_path(std::move(sequenceFile)), m_editable(editable)
{
    setObjectName(QStringLiteral("XYStage5223"));
    buildControls();
    CVantorDevice& device = m_driver->device();
    // The window installed until now is kept, so that the destructor can put it back when the
    // panel goes.
    m_previousWindow = device.stageStatusWindow();
    device.setStageStatusWindow(std::make_shared<CXYStageStatusWindow>(this));
    askNextOperation = [](QWidget* owner) {
        CXYPlacementDlg dialog(owner);
        // The -1 of a dialog that was not accepted is handled by placeSample like Stop.
        return dialog.exec() == QDialog::Accepted ? dialog.choice() : -1;
    };
    runSequenceCheck = [this](QWidget* owner) {
        CXYSequenceCheckDlg dialog(m_driver->device(), owner);
        dialog.exec();
    };

    // Start-up: a sequence transferred before this panel opened is not this panel's to clean up.
    device.setSequenceTransferred(false);
    if (m_editable && device.CheckCommunication().ok()) {
        m_communicates = true;
        BOOL initialised = FALSE;
        // A failed query counts as not initialised, as does a zero answer.
        m_initialised = toHResult(device.IsXYStageInitialized(), &initialised) == S_OK && initialised;
    }
    m_name->setText(fileNameOf(m_path));
    // The result has to be stored before updateControls runs, since it decides whether the stage
    // controls are enabled.
    m_refreshed = refresh();
    updateControls();
}

CXYStageDlg::~CXYStageDlg()
{
    m_driver->device().setStageStatusWindow(m_previousWindow);
}

void CXYStageDlg::buildControls()
{
    m_initialize = new QPushButton(QStringLiteral("&Initialize"), this);
    m_initialize->setObjectName(QStringLiteral("initialize"));
    m_axisLabel = new QLabel(QStringLiteral("&Axis Type :"), this);
    m_axis = new QComboBox(this);
    m_axis->setObjectName(QStringLiteral("axisType"));
    m_axis->addItems({QStringLiteral("X - Y"), QStringLiteral("R - theta")});
    m_axisLabel->setBuddy(m_axis);
    m_sampleLabel = new QLabel(QStringLiteral("&Sample Type :"), this);
    m_sample = new QComboBox(this);
    m_sample->setObjectName(QStringLiteral("sampleType"));
    m_sample->addItems({QStringLiteral("Transmittance"), QStringLiteral("Reflectance")});
    m_sampleLabel->setBuddy(m_sample);

    m_position = new QGroupBox(QStringLiteral("Position"), this);
    m_xLabel = new QLabel(xyStageString(5101), m_position);
    m_yLabel = new QLabel(xyStageString(5102), m_position);
    m_x = new CStageCoordinateBox(m_position);
    m_x->setObjectName(QStringLiteral("x"));
    m_y = new CStageCoordinateBox(m_position);
    m_y->setObjectName(QStringLiteral("y"));
    m_xLabel->setBuddy(m_x);
    m_yLabel->setBuddy(m_y);
    m_base = new QPushButton(QStringLiteral("Base &Position"), m_position);
    m_base->setObjectName(QStringLiteral("base"));
    m_move = new QPushButton(QStringLiteral("&Move"), m_position);
    m_move->setObjectName(QStringLiteral("move"));
    m_place = new QPushButton(QStringLiteral("Plac&e Sample"), m_position);
    m_place->setObjectName(QStringLiteral("place"));
    auto* pos = new QGridLayout(m_position);
    pos->addWidget(m_xLabel, 0, 0);
    pos->addWidget(m_x, 0, 1);
    pos->addWidget(m_yLabel, 1, 0);
    pos->addWidget(m_y, 1, 1);
    pos->addWidget(m_move, 0, 2);
    pos->addWidget(m_base, 1, 2);
    pos->addWidget(m_place, 2, 2);

    m_file = new QGroupBox(QStringLiteral("Sequence File"), this);
    m_name = new QLineEdit(m_file);
    m_name->setObjectName(QStringLiteral("fileName"));
    m_name->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("&Browse..."), m_file);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_transfer = new QPushButton(QStringLiteral("&Transfer"), m_file);
    m_transfer->setObjectName(QStringLiteral("transfer"));
    m_clear = new QPushButton(QStringLiteral("&Clear"), m_file);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_check = new QPushButton(QStringLiteral("C&heck..."), m_file);
    m_check->setObjectName(QStringLiteral("check"));
    auto* file = new QGridLayout(m_file);
    file->addWidget(m_name, 0, 0, 1, 3);
    file->addWidget(m_browse, 0, 3);
    file->addWidget(m_transfer, 1, 1);
    file->addWidget(m_clear, 1, 2);
    file->addWidget(m_check, 1, 3);

    auto* types = new QGridLayout;
    types->addWidget(m_initialize, 0, 0);
    types->addWidget(m_axisLabel, 1, 0);
    types->addWidget(m_axis, 1, 1);
    types->addWidget(m_sampleLabel, 2, 0);
    types->addWidget(m_sample, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(types);
    layout->addWidget(m_position);
    layout->addWidget(m_file);
    layout->addStretch(1);

    connect(m_initialize, &QPushButton::clicked, this, [this] { command([this] { return originSearch(); }); });
    connect(m_base, &QPushButton::clicked, this, [this] {
        // A stage known to stand at the base is not sent there again; the user just gets a
        // message.
        if (m_placement == AtBase) {
            xyStageMessage(5294, MB_OK | MB_ICONINFORMATION, this);
            return;
        }
        command([this] {
            BOOL reached = FALSE;
            const HRESULT hr = toHResult(m_driver->device().MoveXYStageToBase(), &reached);
            // A successful call is not enough: the move can end without arrival, and the position
            // then counts as Elsewhere.
            m_placement = hr == S_OK && reached ? AtBase : Elsewhere;
            return hr;
        });
    });
    connect(m_move, &QPushButton::clicked, this, &CXYStageDlg::onMove);
    connect(m_place, &QPushButton::clicked, this, [this] {
        if (m_placement == AtPlacement) {
            xyStageMessage(5294, MB_OK | MB_ICONINFORMATION, this);
            return;
        }
        command([this] { return placeSample(); });
    });
    // The activated signal comes from the user's choice alone. The setCurrentIndex calls in
    // refresh do not raise it, so showing the stage's state sends no command back.
    connect(m_axis, &QComboBox::activated, this, [this](int index) {
        command(
            [this, index] { return toHResult(m_driver->device().SetXYStageAxisType(index == 1 ? 1 : 0)); });
    });
    connect(m_sample, &QComboBox::activated, this, &CXYStageDlg::onSampleType);
    connect(m_browse, &QPushButton::clicked, this, &CXYStageDlg::onBrowse);
    connect(m_transfer, &QPushButton::clicked, this, [this] {
        // Transfer does its own blocking instead of using command, because it shows its errors
        // itself. Through command, an unreadable file would be reported twice and would set
        // m_failed, which locks the stage controls.
        if (m_busy)
            return;
        m_busy = true;
        updateControls();
        transfer();
        m_busy = false;
        m_refreshed = refresh();
        updateControls();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] { command([this] { return clearStored(); }); });
    connect(m_check, &QPushButton::clicked, this, &CXYStageDlg::onCheck);
}

// Work requested while a command is running is dropped, not queued. That can happen because
// dialogs and waits inside a command may handle further events.
void CXYStageDlg::command(const std::function<HRESULT()>& run)
{
    if (m_busy)
        return;
    m_busy = true;
    updateControls();
    const HRESULT hr = run();
    // Cleared before refresh and updateControls, or the controls would stay disabled.
    m_busy = false;
    // A refusal (a success code) fails the command too.
    if (hr != S_OK)
        ShowErrorMessage(hr, this);
    // Stays set until a later command returns S_OK, and keeps all controls but Initialize disabled
    // until then.
    m_failed = hr != S_OK;
    m_refreshed = refresh();
    updateControls();
}

bool CXYStageDlg::refresh()
{
    // A stage that answers but is not initialised has no position to show. That is no failure, so
    // the result is just whether it communicates.
    if (!m_initialised || !m_communicates) {
        m_x->setValue(CStageCoordinateBox::Unknown);
        m_y->setValue(CStageCoordinateBox::Unknown);
        return m_communicates;
    }
    const auto position = m_driver->device().GetXYStagePosition();
    if (!position)
        return false;
    // The answer holds the sample type, the axis type and then the two coordinates, whose meaning
    // depends on the axis type.
    const int sample = position->value[0], axis = position->value[1];
    const int first = position->value[2], second = position->value[3];
    // The axis type reported by the stage, not the one picked in the list, sets limits and labels:
    // 15..295 twice for X-Y, 0..140 and 0..359 for R-theta.
    m_axisType = axis == 1 ? 1 : 0;
    const XYAxisLimits lim = xyAxisLimits(m_axisType);
    m_x->setLimits(lim.firstMin, lim.firstMax);
    m_y->setLimits(lim.secondMin, lim.secondMax);
    m_xLabel->setText(xyStageString(m_axisType == 1 ? 5103 : 5101));
    m_yLabel->setText(xyStageString(m_axisType == 1 ? 5104 : 5102));
    m_x->setValue(first == UnknownCoordinate ? CStageCoordinateBox::Unknown : first);
    m_y->setValue(second == UnknownCoordinate ? CStageCoordinateBox::Unknown : second);
    m_axis->setCurrentIndex(m_axisType);
    m_sample->setCurrentIndex(sample == 1 ? 1 : 0);
    return true;
}

// A sequence counts as stored when the stage reports at least one command and its flag is set. If
// the flag is off although commands are present, it is set here, so this question can write to the
// stage.
bool CXYStageDlg::sequenceStored()
{
    CVantorDevice& device = m_driver->device();
    Uv3XYStageSequenceStatus status{};
    if (toHResult(device.GetXYStageSequenceStatus(), &status) != S_OK || status.word[2] == 0)
        return false;
    BOOL flag = FALSE;
    if (toHResult(device.GetXYStageSequenceFlag(), &flag) != S_OK)
        return false;
    return flag || device.SetXYStageSequenceFlag(TRUE).ok();
}

void CXYStageDlg::updateControls()
{
    const bool free = !m_busy;
    const bool enabled = free && m_communicates && m_editable && m_refreshed && !m_failed;
    const bool stage = enabled && m_initialised;
    // Leaves out m_failed, m_refreshed and m_initialised on purpose of recovery: an origin search
    // is how the user gets out of those states.
    m_initialize->setEnabled(free && m_communicates && m_editable);
    for (QWidget* w : std::initializer_list<QWidget*>{m_axisLabel, m_axis, m_position, m_base, m_move, m_place,
                                                      m_sampleLabel, m_sample, m_file, m_name, m_browse})
        w->setEnabled(stage);
    // The stage is asked only when its controls are usable, so updateControls sends nothing while
    // a command is running or before initialisation.
    const bool stored = stage && sequenceStored();
    m_clear->setEnabled(stored);
    m_check->setEnabled(stored);
    m_transfer->setEnabled(stage && !m_path.isEmpty());
}

HRESULT CXYStageDlg::originSearch()
{
    CVantorDevice& device = m_driver->device();
    if (const HRESULT hr = toHResult(device.CheckCommunication()); hr != S_OK) {
        m_communicates = false;
        return hr;
    }
    QWidget* owner = window();
    // A guarded pointer, since the focused widget may be destroyed while the search runs.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const bool ownerWasEnabled = owner->isEnabled();
    // The owner is blocked for the whole search, which also takes the focus away. Afterwards it is
    // enabled only if it was before, and the focus is put back.
    owner->setEnabled(false);
    // A sequence run has to end before the search moves the stage, or later start key polls would
    // take it as still running.
    m_driver->xySequenceRun().reset();
    m_driver->xySequenceRun().setLamp(false);
    BOOL cancelled = FALSE;
    const HRESULT hr = toHResult(device.InitializeXYStage(), &cancelled);
    if (ownerWasEnabled)
        owner->setEnabled(true);
    if (focus)
        focus->setFocus();
    m_placement = Elsewhere;
    // A cancelled search can return S_OK. No error is shown then, but the stage counts as not
    // initialised and its position controls stay disabled.
    m_initialised = hr == S_OK && !cancelled;
    return hr;
}

void CXYStageDlg::onMove()
{
    const XYAxisLimits lim = xyAxisLimits(m_axisType);
    const struct {
        CStageCoordinateBox* box;
        int lo, hi;
    } boxes[] = {{m_x, lim.firstMin, lim.firstMax}, {m_y, lim.secondMin, lim.secondMax}};
    for (const auto& b : boxes) {
        // Text still being typed is taken over first; otherwise value() could return the previous
        // number.
        b.box->interpretText();
        const int v = b.box->value();
        // With X-Y limits of 15..295, an entry of 300 is refused with both limits in the message.
        // The box is selected for a new entry and no command is sent.
        if (v < b.lo || v > b.hi) {
            QString message = xyStageString(5238);
            // The first replacement uses up the first "%d", so the second search finds the one for
            // the upper limit.
            message.replace(message.indexOf(QLatin1String("%d")), 2, QString::number(b.lo));
            message.replace(message.indexOf(QLatin1String("%d")), 2, QString::number(b.hi));
            xyStageMessage(5238, message, MB_OK | MB_ICONWARNING, this);
            b.box->setFocus();
            b.box->selectAll();
            return;
        }
    }
    const int x = m_x->value(), y = m_y->value();
    command([this, x, y] {
        const HRESULT hr = toHResult(m_driver->device().MoveXYStage(x, y));
        // Set even after a failure, because the stage may have left its old position.
        m_placement = Elsewhere;
        return hr;
    });
}

void CXYStageDlg::onSampleType(int index)
{
    command([this, index] {
        CVantorDevice& device = m_driver->device();
        HRESULT hr = toHResult(device.SetXYStageMeasurementMode(index == 1 ? 1 : 0));
        // At the base, a new sample type is followed by another move to the base, and AtBase holds
        // only if that move arrives. Elsewhere the stage is not moved.
        if (hr == S_OK && m_placement == AtBase) {
            BOOL reached = FALSE;
            hr = toHResult(device.MoveXYStageToBase(), &reached);
            m_placement = hr == S_OK && reached ? AtBase : Elsewhere;
        }
        return hr;
    });
}

QString CXYStageDlg::registeredSequenceFile() const
{
    // A key that cannot be opened gives an empty name, which matches no chosen path.
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().open(m_driver->instrumentKey() + u'\\' + StageKey, key) !=
        ERROR_SUCCESS)
        return {};
    return key.stringValue(FileValue);
}

void CXYStageDlg::chooseSequenceFile(const QString& path)
{
    if (path.size() >= MaxPathChars) {
        xyStageMessage(5264, MB_OK | MB_ICONWARNING, this);
        return;
    }
    // Set before command runs, since its updateControls enables Transfer by whether a path is
    // present.
    m_path = path;
    // A file other than the one transferred last makes the stage's stored sequence out of date, so
    // it is deleted. Paths differing only in case count as the same file.
    if (path.compare(registeredSequenceFile(), Qt::CaseInsensitive) != 0)
        command([this] { return clearStored(); });
    m_name->setText(fileNameOf(m_path));
    updateControls();
}

void CXYStageDlg::onBrowse()
{
    QFileDialog dialog(this, QString(), m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath(),
                       dialogFilter(xyStageString(5100)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xys"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chooseSequenceFile(dialog.selectedFiles().first());
}

HRESULT CXYStageDlg::clearStored()
{
    CVantorDevice& device = m_driver->device();
    const HRESULT hr = toHResult(device.DeleteXYStageSequence());
    // The marks that a sequence is present are dropped only once the stage has confirmed the
    // deletion.
    if (hr == S_OK) {
        device.setStageSequenceCleanup(false);
        device.setSequenceTransferred(false);
    }
    return hr;
}

// The file is read and parsed before the stage is contacted, so a faulty file leaves the stored
// sequence as it was. Every failure shows its message here, and the caller ignores the result.
HRESULT CXYStageDlg::transfer()
{
    if (m_path.isEmpty()) {
        xyStageMessage(5236, MB_OK | MB_ICONWARNING, this);
        return E_INVALIDARG;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        xyStageMessage(5237, MB_OK | MB_ICONERROR, this);
        return E_FAIL;
    }
    const XYSequenceParse parse = readXYSequence(file, m_path);
    // A good parse may carry a message too, for instance that commands after the 1024th were left
    // out. It then appears as a warning and the transfer goes on.
    if (const QString message = xySequenceMessage(parse); !message.isEmpty())
        xyStageMessage(xySequenceMessageId(parse), message, MB_OK | (parse.ok() ? MB_ICONWARNING : MB_ICONERROR), this);
    if (!parse.ok())
        return E_FAIL;
    CVantorDevice& device = m_driver->device();
    HRESULT hr = toHResult(device.CheckCommunication());
    if (hr == S_OK)
        hr = toHResult(device.WriteXYStageSequence(
            std::span(reinterpret_cast<const BYTE*>(parse.block.constData()), size_t(parse.block.size()))));
    // The path is registered only after the write, as chooseSequenceFile compares new choices with
    // it. A registry failure does not fail the transfer.
    if (hr == S_OK) {
        Platform::Registry::Key key;
        if (Platform::Registry::Key::localMachine().create(m_driver->instrumentKey() + u'\\' + StageKey, key) ==
            ERROR_SUCCESS)
            key.setString(FileValue, m_path);
        // Set before the flag is sent, because the sequence is in the stage even if setting the
        // flag fails.
        device.setSequenceTransferred(true);
        hr = toHResult(device.SetXYStageSequenceFlag(TRUE));
    }
    if (hr != S_OK)
        ShowErrorMessage(hr, this);
    return hr;
}

// Moves the stage to the placement position, then returns it if the user wishes. The way back
// depends on where it came from: the base has its own move, any other place needs the sample type,
// axis type and coordinates read before leaving.
HRESULT CXYStageDlg::placeSample()
{
    CVantorDevice& device = m_driver->device();
    if (const HRESULT hr = toHResult(device.CheckCommunication()); hr != S_OK) {
        m_communicates = false;
        return hr;
    }
    if (!m_initialised)
        return S_OK;
    // Where the stage is now, to come back to it.
    const bool fromBase = m_placement == AtBase;
    int sample = 0, axis = 0, first = UnknownCoordinate, second = UnknownCoordinate;
    bool known = false;
    if (!fromBase) {
        if (const auto position = device.GetXYStagePosition(); position) {
            sample = position->value[0];
            axis = position->value[1];
            first = position->value[2];
            second = position->value[3];
            known = first != UnknownCoordinate && second != UnknownCoordinate;
        }
    }
    BOOL reached = FALSE;
    if (const HRESULT hr = toHResult(device.MoveXYStageToDetach(), &reached); hr != S_OK)
        return hr;
    // Without arrival, or without a known place to return to, there is nothing to choose, so the
    // question is left out.
    if (!reached || (!fromBase && !known)) {
        m_placement = reached ? AtPlacement : Elsewhere;
        return S_OK;
    }
    m_placement = AtPlacement;
    // Without a handler the stage stays where it is.
    const int next = askNextOperation ? askNextOperation(this) : CXYPlacementDlg::Stop;
    // The search does not end the operation: after it, the code goes on to the same return as the
    // plain choice.
    if (next == CXYPlacementDlg::SearchThenReturn) {
        if (const HRESULT hr = originSearch(); hr != S_OK)
            return hr;
    } else if (next != CXYPlacementDlg::Return) {
        return S_OK;
    }
    // A cancelled search gets here with S_OK but clears m_initialised, so no return move is made.
    if (!m_initialised)
        return S_OK;
    if (fromBase) {
        reached = FALSE;
        const HRESULT hr = toHResult(device.MoveXYStageToBase(), &reached);
        m_placement = hr == S_OK && reached ? AtBase : Elsewhere;
        return hr;
    }
    m_placement = Elsewhere;
    // The axis type has to be set before the move, because the saved coordinates belong to it: a
    // second value of 200 is 200 mm in X-Y but 200 degrees in R-theta. The first failure stops the
    // chain.
    HRESULT hr = toHResult(device.SetXYStageMeasurementMode(sample == 1 ? 1 : 0));
    if (hr == S_OK)
        hr = toHResult(device.SetXYStageAxisType(axis == 1 ? 1 : 0));
    if (hr == S_OK)
        hr = toHResult(device.MoveXYStage(first, second));
    return hr;
}

void CXYStageDlg::onCheck()
{
    // The check runs as a command, so the panel stays blocked while it is open. Its steps move the
    // stage, hence Elsewhere, and S_OK is returned because the check dialog shows its own errors.
    command([this] {
        if (runSequenceCheck)
            runSequenceCheck(this);
        m_placement = Elsewhere;
        return S_OK;
    });
}

} // namespace UVCom
