/*
 * Lets the user choose a data set, a range of X and a region, and turns them into a trimmed curve.
 * A selection, made by hand or by code, goes through DataSetChanged, which resets the range and
 * rereads the options from the control before Refresh shows the members in the widgets. The option
 * buttons work the other way and write straight to the member and the control. Calculate checks
 * the range, stores the settings in the control, runs CTrimCalculator::Trim and hands the curve
 * with a history text to FireCalculationPerformed.
 */
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace Splicer {

CTrimPanel::CTrimPanel(CSplicerCtrl& control, QWidget* parent) : CSplicerPanel(control, parent)
{
    using TevUI::SetWindowContextHelpId;
    QLabel* label = addLabel(IDS_LABEL_DATA_SET, dlu(5, 7, 40, 8));
    m_box = addBox(dlu(48, 5, 145, 60), label);
    SetWindowContextHelpId(label, 21601);
    SetWindowContextHelpId(m_box, 21601);
    label = addLabel(IDS_LABEL_START, dlu(5, 24, 40, 8));
    m_startEdit = addEdit(dlu(48, 22, 60, 12), label);
    SetWindowContextHelpId(m_startEdit, 21602);
    label = addLabel(IDS_LABEL_END, dlu(5, 40, 40, 8));
    m_endEdit = addEdit(dlu(48, 38, 60, 12), label);
    SetWindowContextHelpId(m_endEdit, 21603);
    label = addLabel(IDS_LABEL_REGION, dlu(5, 56, 40, 8));
    m_inside = new QRadioButton(text(IDS_INSIDE), this);
    m_inside->setGeometry(dlu(48, 55, 45, 10));
    m_outside = new QRadioButton(text(IDS_OUTSIDE), this);
    m_outside->setGeometry(dlu(98, 55, 45, 10));
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(m_inside), static_cast<QWidget*>(m_outside)})
        SetWindowContextHelpId(w, 21604);
    m_interpolateBox = new QCheckBox(text(IDS_LABEL_INTERPOLATE), this);
    m_interpolateBox->setLayoutDirection(Qt::RightToLeft);
    m_interpolateBox->setGeometry(dlu(5, 71, 60, 10));
    SetWindowContextHelpId(m_interpolateBox, 21605);
    // The shift box already exists when this body runs, so it is only placed here; raising it puts
    // it above siblings it may overlap.
    m_shiftBox->setGeometry(dlu(5, 86, 120, 10));
    m_shiftBox->raise();
    SetWindowContextHelpId(m_shiftBox, 21606);
    // The shift box comes last in the focus chain.
    QWidget::setTabOrder(m_interpolateBox, m_shiftBox);

    // activated comes from the user's choice and not from setCurrentIndex, so code that moves the
    // selection has to call DataSetChanged itself.
    connect(m_box, &QComboBox::activated, this, [this](int) { DataSetChanged(); });
    // toggled also fires for the button going off; acting on the checked one alone gives a single
    // write per switch.
    connect(m_inside, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_region = 0;
            m_control.SetRegionType(0);
        }
    });
    connect(m_outside, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_region = 1;
            m_control.SetRegionType(1);
        }
    });
    connect(m_interpolateBox, &QCheckBox::toggled, this, [this](bool on) {
        m_interpolate = on;
        m_control.SetInterpolateExtrapolate(on ? TRUE : FALSE);
    });
    Refresh();
}

void CTrimPanel::Refresh()
{
    m_startEdit->setText(Shown(m_start));
    m_endEdit->setText(Shown(m_end));
    // Without the blockers, showing a value would run the toggled handlers and write it back to
    // the control as if the user had clicked.
    const QSignalBlocker a(m_inside), b(m_outside), c(m_interpolateBox);
    // An auto-exclusive group refuses to uncheck its checked button, so exclusivity is lifted
    // while both are set. Region 0 checks inside, -1 leaves both unchecked and any other value
    // checks outside.
    m_inside->setAutoExclusive(false);
    m_outside->setAutoExclusive(false);
    m_inside->setChecked(m_region == 0);
    m_outside->setChecked(m_region != 0 && m_region != -1);
    m_inside->setAutoExclusive(true);
    m_outside->setAutoExclusive(true);
    m_interpolateBox->setChecked(m_interpolate);
}

void CTrimPanel::DataSetChanged()
{
    m_name = m_box->SelectedName();
    const CDataSetObj* set = m_control.Find(m_name);
    if (set) {
        // The second name is passed back as it was, so a choice made here replaces the first name
        // only.
        m_control.SetLastNames(m_name, m_control.secondName());
        if (isVisible())
            m_control.Announce(m_name, true);
        // A set of 100 points starts with the X values at indices 10 and 90; an empty set leaves
        // the previous range in place.
        set->DefaultRange(m_start, m_end);
    } else {
        m_start = 0;
        m_end = 1;
    }
    // Read even when no set was found, which also replaces the -1 that RemoveAllData puts into
    // m_region.
    m_region = m_control.GetRegionType();
    m_interpolate = m_control.GetInterpolateExtrapolate() != FALSE;
    Refresh();
}

void CTrimPanel::AddData(const CDataSetObj& set)
{
    const int index = m_box->AddName(QString::fromStdString(set.name()));
    m_box->setCurrentIndex(index);
    DataSetChanged();
}

void CTrimPanel::RemoveData(const QString& name)
{
    const int index = m_box->FindName(name);
    if (index < 0)
        return;
    if (index == m_box->currentIndex()) {
        const int count = m_box->count();
        // The selection moves to the next entry, or to the previous one when the last is going: of
        // three entries, index 2 goes to 1 and index 0 to 1. A sole entry leaves -1, no selection.
        m_box->setCurrentIndex(count == 1 ? -1 : index == count - 1 ? index - 1 : index + 1);
        DataSetChanged();
    }
    m_box->RemoveName(name);
}

void CTrimPanel::RemoveAllData()
{
    m_box->clear();
    m_name.clear();
    m_start = m_end = 0;
    // Matches neither region, so Refresh shows both radio buttons unchecked.
    m_region = -1;
    m_interpolate = false;
    Refresh();
}

void CTrimPanel::RenameData(const QString& oldName, const QString& newName)
{
    m_box->RenameName(oldName, newName);
    // The data stays the same under its new name, so the range is kept and DataSetChanged is not
    // run.
    if (m_name == oldName)
        m_name = newName;
}

bool CTrimPanel::SelectData(const QString& name)
{
    const int index = m_box->FindName(name);
    if (index < 0)
        return false;
    m_box->setCurrentIndex(index);
    DataSetChanged();
    return true;
}

bool CTrimPanel::SetRange(const QString& name, double start, double end)
{
    // Only the selected set can take a range; for another name, or with nothing selected, the
    // panel stays unchanged.
    if (m_name.isEmpty() || name.compare(m_name, Qt::CaseInsensitive) != 0)
        return false;
    SnapBoth(m_control.Find(m_name), start, end);
    m_start = start;
    m_end = end;
    m_startEdit->setText(Shown(m_start));
    m_endEdit->setText(Shown(m_end));
    return true;
}

void CTrimPanel::SetNameFormat(short format)
{
    if (m_box->SetNameFormat(format))
        m_nameFormat = format;
}

bool CTrimPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving either edit takes over the typed range. The event still goes on to the base class,
    // so the edit gets its normal focus handling.
    if (event->type() == QEvent::FocusOut && (watched == m_startEdit || watched == m_endEdit))
        EditLeft();
    return CSplicerPanel::eventFilter(watched, event);
}

void CTrimPanel::EditLeft()
{
    // The event is fired only when TakeRange reports true, with the range as it then stands in the
    // members.
    if (TakeRange(m_startEdit, m_endEdit, m_control.Find(m_name), m_start, m_end))
        m_control.FireRangeSelected(m_name, m_start, m_end);
}

bool CTrimPanel::Calculate()
{
    const CDataSetObj* set = m_control.Find(m_name);
    if (!set) {
        Refuse(IDS_SELECT_DATA_SET, m_box);
        return false;
    }
    if (!Validate(m_startEdit, m_start, set) || !Validate(m_endEdit, m_end, set))
        return false;
    // The tolerance is so tiny that in practice only equal ends are refused here; a narrow range
    // such as 400 to 400.1 passes and is left to Trim's point count.
    if (std::fabs(m_start - m_end) < kGridEpsilon) {
        Refuse(IDS_MORE_THAN_ONE_POINT, m_startEdit);
        return false;
    }
    const double lo = std::min(m_start, m_end), hi = std::max(m_start, m_end);
    // The settings are stored before the computation, so they remain in the control even when Trim
    // refuses. The empty second name marks a calculation on one set.
    m_control.SetLastNames(m_name, QString());
    m_control.SetCalculationRange(lo, hi, 0, 0, false);
    m_control.SetRegionType(SHORT(m_region));
    m_control.SetInterpolateExtrapolate(m_interpolate ? TRUE : FALSE);
    m_control.setShiftValue(m_shift ? TRUE : FALSE);

    TrimRequest request;
    request.lo = lo;
    request.hi = hi;
    request.region = m_region;
    request.moveToZero = m_shift;
    request.interpolate = m_interpolate;
    request.optimizer = m_control.GetOptimizer();
    request.intervalLimit = m_control.GetIntervalLimit();
    const SpliceResult result = CTrimCalculator::Trim(*set, request);
    if (!result.ok()) {
        // A result without a message, as after a failed allocation, shows nothing and only returns
        // false.
        if (result.message == kNotEnoughPoints)
            Refuse(IDS_NOT_ENOUGH_POINTS);
        else if (result.message == kIntervalTooSmall)
            m_control.ShowMessage(text(IDS_INTERVAL_TOO_SMALL)
                                      .replace(QLatin1String("%1"), QString::fromStdString(result.argument)),
                                  IDS_INTERVAL_TOO_SMALL);
        return false;
    }
    // Any region but 0 is reported as outside, matching how Trim treats it.
    const QString region = text(m_region == 0 ? IDS_INSIDE : IDS_OUTSIDE);
    const QString interpolate = text(m_interpolate ? IDS_ON : IDS_OFF);
    QString history;
    if (shiftOptionShown()) {
        // The byte arrays from toUtf8 are temporaries that live until this statement ends, so
        // their pointers are valid for this call only.
        history = TevUtil::FormatTextOf(
            text(IDS_TRIM_HISTORY_SHIFT), HistoryName(m_name).toUtf8().constData(),
            Number(lo).toUtf8().constData(), Number(hi).toUtf8().constData(), region.toUtf8().constData(),
            interpolate.toUtf8().constData(), text(m_shift ? IDS_ON : IDS_OFF).toUtf8().constData());
    } else {
        history = TevUtil::FormatTextOf(text(IDS_TRIM_HISTORY), HistoryName(m_name).toUtf8().constData(),
                                        Number(lo).toUtf8().constData(), Number(hi).toUtf8().constData(),
                                        region.toUtf8().constData(), interpolate.toUtf8().constData());
    }
    m_control.FireCalculationPerformed(m_name, result.x, result.y, set->type(), history);
    return true;
}

} // namespace Splicer
