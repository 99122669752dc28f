/*
 * Lets the user pick two data sets with a range each and joins them into one. Both boxes hold the
 * same names, and m_name, m_index and the ranges keep the accepted state of each side, so that a
 * choice equal to the other side's can be swapped or taken back. Changes from the user or the
 * control pass through FirstChanged and SecondChanged, which record the names in the control,
 * announce them while the panel is visible and reset the range. Calculate checks everything again
 * before it computes and fires the result.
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

#include <cmath>

namespace Splicer {

// Both rows come from one loop, 44 units apart, with tops at 5 and 49. Each row takes three help
// ids in a row for box, start and end: 21607 to 21609, then 21610 to 21612, which leaves 21613 for
// the shift box.
CStitchPanel::CStitchPanel(CSplicerCtrl& control, QWidget* parent) : CSplicerPanel(control, parent)
{
    using TevUI::SetWindowContextHelpId;
    const unsigned setLabels[2] = {IDS_LABEL_DATA_SET1, IDS_LABEL_DATA_SET2};
    const DWORD boxHelp[2] = {21607, 21610};
    for (int k = 0; k < 2; ++k) {
        const int top = 5 + k * 44;
        QLabel* label = addLabel(setLabels[k], dlu(5, top + 2, 40, 8));
        m_box[k] = addBox(dlu(48, top, 145, 60), label);
        SetWindowContextHelpId(label, boxHelp[k]);
        SetWindowContextHelpId(m_box[k], boxHelp[k]);
        label = addLabel(IDS_LABEL_START, dlu(5, top + 19, 40, 8));
        m_startEdit[k] = addEdit(dlu(48, top + 17, 60, 12), label);
        SetWindowContextHelpId(label, boxHelp[k] + 1);
        SetWindowContextHelpId(m_startEdit[k], boxHelp[k] + 1);
        label = addLabel(IDS_LABEL_END, dlu(112, top + 19, 20, 8));
        m_endEdit[k] = addEdit(dlu(133, top + 17, 60, 12), label);
        SetWindowContextHelpId(label, boxHelp[k] + 2);
        SetWindowContextHelpId(m_endEdit[k], boxHelp[k] + 2);
        // This signal comes only from the user's choice, not from setCurrentIndex, so code that
        // moves a box must call FirstChanged or SecondChanged itself.
        connect(m_box[k], &QComboBox::activated, this, [this, k](int) {
            if (k == 0)
                FirstChanged();
            else
                SecondChanged();
        });
    }
    m_shiftBox->setGeometry(dlu(5, 88, 120, 10));
    SetWindowContextHelpId(m_shiftBox, 21613);
    // The base class created the shift box before the edits, so by default the Tab key would reach
    // it first.
    QWidget::setTabOrder(m_endEdit[1], m_shiftBox);
    Refresh();
}

void CStitchPanel::Refresh()
{
    for (int k = 0; k < 2; ++k) {
        m_startEdit[k]->setText(Shown(m_start[k]));
        m_endEdit[k]->setText(Shown(m_end[k]));
    }
}

// Without a data set the range becomes 0 to 1. Values typed before are lost in either case.
void CStitchPanel::ResetRange(int k)
{
    if (const CDataSetObj* set = m_control.Find(m_name[k])) {
        set->DefaultRange(m_start[k], m_end[k]);
    } else {
        m_start[k] = 0;
        m_end[k] = 1;
    }
    Refresh();
}

// Takes over the first box's choice. A name that differs from the second box's is accepted; an
// equal one makes the sides change places when there are two entries, and is otherwise taken back.
// The range is reset at the end in each case.
void CStitchPanel::FirstChanged(bool announce)
{
    m_name[0] = m_box[0]->SelectedName();
    const bool visible = announce && isVisible();
    if (m_control.Find(m_name[0])) {
        if (m_name[0] != m_name[1]) {
            m_control.SetLastNames(m_name[0], m_control.secondName());
            m_index[0] = m_box[0]->currentIndex();
            if (visible)
                m_control.Announce(m_name[0], false, std::min(m_start[0], m_end[0]),
                                   std::max(m_start[0], m_end[0]));
        } else if (m_box[0]->count() == 2) {
            // The two data sets change places.
            m_control.SetLastNames(m_name[0], m_control.secondName());
            if (visible)
                m_control.Announce(m_name[0], true);
            // The second box takes the first one's old index, so this must come before m_index[0]
            // is updated. With A and B selected at 0 and 1, choosing B in the first box moves the
            // second to 0, A. SecondChanged then runs without an announcement and finds two
            // different names.
            m_box[1]->setCurrentIndex(m_index[0]);
            m_index[0] = m_box[0]->currentIndex();
            SecondChanged(false);
        } else {
            // With more entries there is no obvious partner to swap with, so the box returns to
            // its last accepted entry.
            m_box[0]->setCurrentIndex(m_index[0]);
            m_name[0] = m_box[0]->SelectedName();
            m_control.SetLastNames(m_name[0], m_control.secondName());
            if (visible && m_control.Find(m_name[0]))
                m_control.Announce(m_name[0], false, std::min(m_start[0], m_end[0]),
                                   std::max(m_start[0], m_end[0]));
        }
    }
    ResetRange(0);
}

// The second box never swaps: a choice equal to the first box's name is put back to m_index[1],
// and the early return keeps the range already entered. Any other choice is recorded, even an
// empty one, and gets a fresh range.
void CStitchPanel::SecondChanged(bool announce)
{
    m_name[1] = m_box[1]->SelectedName();
    const bool visible = announce && isVisible();
    const CDataSetObj* set = m_control.Find(m_name[1]);
    if (set && m_name[1] == m_name[0]) {
        m_box[1]->setCurrentIndex(m_index[1]);
        m_name[1] = m_box[1]->SelectedName();
        m_control.SetLastNames(m_control.firstName(), m_name[1]);
        if (visible && m_control.Find(m_name[1]))
            m_control.Announce(m_name[1], false, std::min(m_start[1], m_end[1]),
                               std::max(m_start[1], m_end[1]));
        return;
    }
    m_control.SetLastNames(m_control.firstName(), m_name[1]);
    if (set && visible)
        m_control.Announce(m_name[1], true);
    m_index[1] = m_box[1]->currentIndex();
    ResetRange(1);
}

void CStitchPanel::AddData(const CDataSetObj& set)
{
    const QString name = QString::fromStdString(set.name());
    m_box[0]->AddName(name);
    // The index from the second box is used for the first as well, which relies on both boxes
    // holding their names in the same order.
    const int index = m_box[1]->AddName(name);
    m_box[0]->setCurrentIndex(index);
    m_index[0] = index;
    FirstChanged();
    // The new set goes to the first box and its neighbour to the second: index 2 leaves 2 and 1
    // selected. For a single set this is -1, which clears the second box, and SecondChanged is
    // skipped.
    m_box[1]->setCurrentIndex(index - 1);
    m_index[1] = index - 1;
    if (m_box[1]->count() > 1)
        SecondChanged();
    ResetRange(0);
    ResetRange(1);
}

void CStitchPanel::RemoveData(const QString& name)
{
    for (int k = 0; k < 2; ++k) {
        ManipulatorForm::CDataSetCombo* box = m_box[k];
        const int index = box->FindName(name);
        if (index < 0)
            continue;
        if (index == box->currentIndex()) {
            const int count = box->count();
            const QString other = m_box[1 - k]->SelectedName();
            int next = -1;
            // The replacement is chosen while the old entry is still present, so the indices here
            // count it. If the second box loses its selected entry and at most one would remain,
            // it is left without a selection.
            if (!(k == 1 && count - 1 <= 1) && count > 1) {
                next = index + 1 < count ? index + 1 : index - 1;
                if (box->NameAt(next) == other && count > 2) {
                    // Looks for an entry the other box does not show, wrapping at the end. With A,
                    // B, C and the other box on B, removing C first tries 1 (B, taken), then 2 (C
                    // itself), and settles on 0 (A).
                    next = next + 1 < count ? next + 1 : 0;
                    if (next == index)
                        next = next + 1 < count ? next + 1 : 0;
                }
            }
            box->setCurrentIndex(next);
        }
        box->RemoveName(name);
        // Read again because a removal moves later entries down: a selection at 2 becomes 1 when
        // entry 1 goes.
        m_index[k] = box->currentIndex();
    }
    // Both names must be current before the first call, since FirstChanged compares them with each
    // other.
    m_name[0] = m_box[0]->SelectedName();
    m_name[1] = m_box[1]->SelectedName();
    FirstChanged();
    SecondChanged();
}

void CStitchPanel::RemoveAllData()
{
    // Nothing is announced here, and the ranges become 0 to 0, not the 0 to 1 of ResetRange.
    for (int k = 0; k < 2; ++k) {
        m_box[k]->clear();
        m_name[k].clear();
        m_start[k] = m_end[k] = 0;
        m_index[k] = -1;
    }
    Refresh();
}

void CStitchPanel::RenameData(const QString& oldName, const QString& newName)
{
    for (int k = 0; k < 2; ++k) {
        m_box[k]->RenameName(oldName, newName);
        // The stored name is the key for Find; if it kept the old name, the next calculation would
        // be refused for want of a data set.
        if (m_name[k] == oldName)
            m_name[k] = newName;
    }
}

bool CStitchPanel::SelectData(const QString& name)
{
    // A set already shown in either box counts as selected, and the boxes stay as they are.
    if (name == m_box[0]->SelectedName() || name == m_box[1]->SelectedName())
        return true;
    const int index = m_box[0]->FindName(name);
    if (index < 0)
        return false;
    m_box[0]->setCurrentIndex(index);
    FirstChanged();
    // FirstChanged may have put an earlier entry back, so success is judged by what the box shows
    // now.
    return m_box[0]->SelectedName() == name;
}

bool CStitchPanel::SetRange(const QString& name, double start, double end)
{
    // Case is ignored and the first side wins if both match. Empty stored names are passed over,
    // so an empty argument cannot match an unused side.
    int k = -1;
    if (!m_name[0].isEmpty() && name.compare(m_name[0], Qt::CaseInsensitive) == 0)
        k = 0;
    else if (!m_name[1].isEmpty() && name.compare(m_name[1], Qt::CaseInsensitive) == 0)
        k = 1;
    if (k < 0)
        return false;
    // Values outside the set's range are stored and shown unsnapped; Calculate refuses them later
    // through Validate.
    SnapBoth(m_control.Find(m_name[k]), start, end);
    m_start[k] = start;
    m_end[k] = end;
    m_startEdit[k]->setText(Shown(start));
    m_endEdit[k]->setText(Shown(end));
    return true;
}

void CStitchPanel::SetNameFormat(short format)
{
    // If the first box refuses the format, the second is not asked. The history text changes its
    // name form only when both accept.
    if (m_box[0]->SetNameFormat(format) && m_box[1]->SetNameFormat(format))
        m_nameFormat = format;
}

bool CStitchPanel::eventFilter(QObject* watched, QEvent* event)
{
    for (int k = 0; k < 2; ++k) {
        if (watched != m_startEdit[k] && watched != m_endEdit[k])
            continue;
        if (event->type() == QEvent::FocusOut)
            EditLeft(k);
        else if (event->type() == QEvent::FocusIn)
            EditEntered(k);
    }
    return CSplicerPanel::eventFilter(watched, event);
}

void CStitchPanel::EditEntered(int k)
{
    // The host graph's range cursor follows the data set whose range is being edited.
    if (m_inFocusHandler || !m_control.Find(m_name[k]))
        return;
    // Announcing can lead to another focus event on these edits; the flag makes such a nested call
    // return at once.
    m_inFocusHandler = true;
    m_control.Announce(m_name[k], false, std::min(m_start[k], m_end[k]), std::max(m_start[k], m_end[k]));
    m_inFocusHandler = false;
}

void CStitchPanel::EditLeft(int k)
{
    // The range is fired in the order it was typed, so start may be greater than end; the
    // announcements sort the two first.
    if (TakeRange(m_startEdit[k], m_endEdit[k], m_control.Find(m_name[k]), m_start[k], m_end[k]))
        m_control.FireRangeSelected(m_name[k], m_start[k], m_end[k]);
}

bool CStitchPanel::Calculate()
{
    const CDataSetObj* first = m_control.Find(m_name[0]);
    const CDataSetObj* second = m_control.Find(m_name[1]);
    if (!first || !second) {
        // The focus goes to the first box that lacks a data set.
        Refuse(IDS_SELECT_DATA_SET, first ? m_box[1] : m_box[0]);
        return false;
    }
    const CDataSetObj* sets[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        if (!Validate(m_startEdit[k], m_start[k], sets[k]) || !Validate(m_endEdit[k], m_end[k], sets[k]))
            return false;
    }
    for (int k = 0; k < 2; ++k) {
        // Equal ends, such as 500 and 500, cover a single point and cannot form a range. The test
        // runs on the values Validate has just stored.
        if (std::fabs(m_start[k] - m_end[k]) < kGridEpsilon) {
            Refuse(IDS_MORE_THAN_ONE_POINT, m_startEdit[k]);
            return false;
        }
    }
    StitchRequest request;
    request.lo1 = std::min(m_start[0], m_end[0]);
    request.hi1 = std::max(m_start[0], m_end[0]);
    request.lo2 = std::min(m_start[1], m_end[1]);
    request.hi2 = std::max(m_start[1], m_end[1]);
    request.moveToZero = m_shift;
    request.optimizer = m_control.GetOptimizer();
    // Names, ranges and shift are recorded before the calculation, so the control keeps them even
    // when the stitch fails.
    m_control.SetLastNames(m_name[0], m_name[1]);
    m_control.SetCalculationRange(request.lo1, request.hi1, request.lo2, request.hi2, true);
    m_control.setShiftValue(m_shift ? TRUE : FALSE);

    const SpliceResult result = CStitchCalculator::Stitch(*first, *second, request);
    if (!result.ok()) {
        if (result.message == kNotEnoughPoints)
            Refuse(IDS_NOT_ENOUGH_POINTS);
        return false;
    }
    // The formatter gets bare char pointers, so these named arrays must live until the history
    // text is built; temporaries would leave the pointers dangling.
    const QByteArray n1 = HistoryName(m_name[0]).toUtf8(), n2 = HistoryName(m_name[1]).toUtf8();
    const QByteArray lo1 = Number(request.lo1).toUtf8(), hi1 = Number(request.hi1).toUtf8();
    const QByteArray lo2 = Number(request.lo2).toUtf8(), hi2 = Number(request.hi2).toUtf8();
    // The history gives the first set's own interval, not one measured from the result.
    const QByteArray interval = Number(first->interval()).toUtf8();
    QString history;
    if (shiftOptionShown()) {
        const QByteArray shift = text(m_shift ? IDS_ON : IDS_OFF).toUtf8();
        // Eight arguments for eight %s, in the text's order: name and range of each side, then
        // shift and interval. The other branch passes seven, without shift.
        history = TevUtil::FormatTextOf(text(IDS_STITCH_HISTORY_SHIFT), n1.constData(), lo1.constData(),
                                        hi1.constData(), n2.constData(), lo2.constData(), hi2.constData(),
                                        shift.constData(), interval.constData());
    } else {
        history =
            TevUtil::FormatTextOf(text(IDS_STITCH_HISTORY), n1.constData(), lo1.constData(), hi1.constData(),
                                  n2.constData(), lo2.constData(), hi2.constData(), interval.constData());
    }
    // The result goes out under the first data set's name and type.
    m_control.FireCalculationPerformed(m_name[0], result.x, result.y, first->type(), history);
    return true;
}

} // namespace Splicer
