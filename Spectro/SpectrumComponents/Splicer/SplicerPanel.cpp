/*
 * Gives the trim and stitch panels their common ground: widgets placed in dialog units, number
 * edits read and checked against a data set, and refusals shown through the control. Edits pass
 * through two gates. TakeRange runs quietly when an edit loses the focus and changes nothing on
 * bad input, while Validate runs before a calculation, restores the last good value and tells the
 * user. Text is written by Shown and read by Parse, which must agree on the number form.
 */
#include "Common/TevUI/Help.h"
#include "Spectro/SpectrumComponents/Manipulator/Form/FormControl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace Splicer {

namespace {
constexpr QSize kPanelUnits(198, 100);
} // namespace

// The shift box starts hidden and without a position; the derived panel places it and
// ShowShiftOption reveals it. The toggled handler keeps m_shift equal to the box when the user
// clicks it.
CSplicerPanel::CSplicerPanel(CSplicerCtrl& control, QWidget* parent) : CFormPanel(parent), m_control(control)
{
    resize(templateSize());
    m_shiftBox = new QCheckBox(text(IDS_LABEL_SHIFT), this);
    m_shiftBox->hide();
    connect(m_shiftBox, &QCheckBox::toggled, this, [this](bool on) { m_shift = on; });
}

QSize CSplicerPanel::templateSize() const
{
    return ManipulatorForm::DialogUnitsToPixels(kPanelUnits, font());
}

QRect CSplicerPanel::dlu(int x, int y, int w, int h) const
{
    // The corner is converted as if it were a size, so positions and extents scale with the font
    // in the same way.
    const QSize o = ManipulatorForm::DialogUnitsToPixels(QSize(x, y), font());
    const QSize s = ManipulatorForm::DialogUnitsToPixels(QSize(w, h), font());
    return QRect(QPoint(o.width(), o.height()), s);
}

QLabel* CSplicerPanel::addLabel(unsigned id, const QRect& r)
{
    auto* label = new QLabel(text(id), this);
    label->setGeometry(r);
    return label;
}

QLineEdit* CSplicerPanel::addEdit(const QRect& r, QLabel* label)
{
    auto* edit = new QLineEdit(this);
    edit->setGeometry(r);
    if (label)
        label->setBuddy(edit);
    // The filter brings the edit's focus events to the derived panel's eventFilter; without it a
    // typed range would not be taken when the user leaves the edit.
    edit->installEventFilter(this);
    return edit;
}

ManipulatorForm::CDataSetCombo* CSplicerPanel::addBox(const QRect& r, QLabel* label)
{
    auto* box = new ManipulatorForm::CDataSetCombo(this);
    // The template's height is the dropped list's; the closed box is one line high.
    box->setGeometry(r.x(), r.y(), r.width(), box->sizeHint().height());
    if (label)
        label->setBuddy(box);
    // Only widgets in this list follow a change of the form's width; edits and labels keep theirs.
    m_stretch.push_back(box);
    return box;
}

void CSplicerPanel::Stretch(int dx, int)
{
    if (dx == 0)
        return;
    // A box never shrinks below one pixel: width 100 with dx -150 gives 1, not -50.
    for (QWidget* w : m_stretch)
        w->resize(std::max(w->width() + dx, 1), w->height());
}

void CSplicerPanel::ShowShiftOption(bool show)
{
    m_shiftBox->setVisible(show);
}

void CSplicerPanel::SetShift(bool on)
{
    m_shift = on;
    m_shiftBox->setChecked(on);
}

QString CSplicerPanel::Shown(double v)
{
    // Fifteen significant digits keep 0.1 as "0.1", where seventeen would show the binary
    // remainder.
    return QString::asprintf("%.*g", 15, v);
}

bool CSplicerPanel::Parse(const QLineEdit* edit, double& value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    // Qt also reads "inf" and "nan" as numbers, hence the second test. On failure the caller's
    // value is untouched.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool CSplicerPanel::Validate(QLineEdit* edit, double& value, const CDataSetObj* set)
{
    double v = 0;
    const bool parsed = Parse(edit, v);
    // Without a data set any finite number passes; with one, both ends of its range are allowed.
    if (parsed && (!set || (v >= set->rangeMin() && v <= set->rangeMax()))) {
        value = v;
        return true;
    }
    edit->setText(Shown(value));
    if (set) {
        m_control.ShowMessage(text(IDS_RANGE_MESSAGE).arg(Shown(set->rangeMin()), Shown(set->rangeMax())),
                              IDS_RANGE_MESSAGE);
    }
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

void CSplicerPanel::SnapBoth(const CDataSetObj* set, double& a, double& b)
{
    if (!set)
        return;
    // Both or neither: in a range of 400 to 700, the pair 450 and 800 is left as it is, with 450
    // not snapped either.
    if (a >= set->rangeMin() && a <= set->rangeMax() && b >= set->rangeMin() && b <= set->rangeMax()) {
        set->SnapToPoint(a);
        set->SnapToPoint(b);
    }
}

bool CSplicerPanel::TakeRange(QLineEdit* startEdit, QLineEdit* endEdit, const CDataSetObj* set, double& start,
                              double& end)
{
    // Working copies, so that a bad second edit cannot leave start changed and end not.
    double a = 0, b = 0;
    if (!set || !Parse(startEdit, a) || !Parse(endEdit, b))
        return false;
    const auto inside = [set](double v) { return v >= set->rangeMin() && v <= set->rangeMax(); };
    if (!inside(a) || !inside(b))
        return false;
    set->SnapToPoint(a);
    set->SnapToPoint(b);
    start = a;
    end = b;
    startEdit->setText(Shown(start));
    endEdit->setText(Shown(end));
    return true;
}

QString CSplicerPanel::Number(double v) const
{
    // Fixed decimals, unlike Shown: with m_decimals at 3, 400.12345 becomes "400.123".
    return QString::asprintf("%.*f", int(m_decimals), v);
}

QString CSplicerPanel::HistoryName(const QString& canonical) const
{
    return ManipulatorForm::DisplayName(canonical, m_nameFormat);
}

void CSplicerPanel::Refuse(unsigned id, QWidget* focus)
{
    m_control.ShowMessage(text(id), id);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

CSplicerPanel* CreatePanel(int operation, CSplicerCtrl& control, QWidget* parent)
{
    switch (operation) {
    case kTrim:
        return new CTrimPanel(control, parent);
    case kStitch:
        return new CStitchPanel(control, parent);
    default:
        return nullptr;
    }
}

} // namespace Splicer
