// The Arithmetic, Interpolation and Normalization panels and the table that makes the panels.
#include "Common/TevUI/IntlEdit.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"

#include <QComboBox>

namespace Manipulator {

using namespace Manipulation;

namespace {

using Factory = CManipulationPanel* (*)(CManipulatorCtrl&, QWidget*);
// Gives every panel class a creating function of the same signature, so that the table can hold
// plain function pointers.
template <class P> CManipulationPanel* make(CManipulatorCtrl& control, QWidget* parent)
{
    return new P(control, parent);
}

// By manipulation type.
constexpr Factory kFactories[kManipulationTypeCount] = {
    make<CArithmeticPanel>,      make<CDataSetPanel>,       make<CTransformPanel>,
    make<CEnsembleAveragePanel>, make<CInterpolationPanel>, make<CNormalizationPanel>,
    make<CBlankSubtractPanel>,
};

// Both ends are allowed: 1e11 and -1e11 themselves pass the check in Calculate.
constexpr double kConstantLimit = 1e11;

} // namespace

// The type is used directly as the table index, so the table's order has to match the type
// numbers. An entry left out at the end would be null and would crash here, because only the range
// is checked.
CManipulationPanel* CreatePanel(int type, CManipulatorCtrl& control, QWidget* parent)
{
    if (type < 0 || type >= kManipulationTypeCount)
        return nullptr;
    return kFactories[type](control, parent);
}

// ---- Arithmetic ----

CArithmeticPanel::CArithmeticPanel(CManipulatorCtrl& control, QWidget* parent)
    : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("Data Set:"), dlu(5, 9, 55, 8));
    help(addDataSetBox(dlu(62, 7, 110, 12), true), 21500);
    addLabel(QStringLiteral("Operation:"), dlu(5, 29, 55, 8));
    m_operation = help(addBox(dlu(62, 27, 110, 12)), 21501);
    // The operation's number is stored as item data and also selects its text and, in Calculate,
    // its history format; the three have to keep the same order.
    for (int op = 0; op < kOperationCount; ++op)
        m_operation->addItem(text(IDS_OPERATION_FIRST + unsigned(op)), op);
    m_operation->setCurrentIndex(0);
    addLabel(QStringLiteral("Constant:"), dlu(5, 49, 55, 8));
    // No add function makes this edit, so it is registered for stretching by hand, and help links
    // it to the label above.
    m_constant = help(stretchable(new CIntlEdit(this)), 21502);
    m_constant->setGeometry(dlu(62, 47, 110, 12));
    m_constant->SetFloat(1.0);
}

// Checks the constant first, then the data set, then the operation, and stops at the first
// refusal. With a bad constant and no data set, the user therefore sees only the message about the
// constant.
void CArithmeticPanel::Calculate()
{
    double k = 0;
    if (!m_constant->GetFloat(k)) {
        // The message is a fixed text without a string resource, hence the id 0.
        RefuseText(QStringLiteral("Please enter a number."), 0, m_constant);
        return;
    }
    if (k < -kConstantLimit || k > kConstantLimit) {
        RefuseText(QStringLiteral("Please enter a number between -1e+011 and 1e+011."), 0, m_constant);
        return;
    }
    const CManipDataSet* set = Find(m_first->SelectedName());
    if (!set) {
        Refuse(IDS_ARITHMETIC_NO_DATA_SET);
        return;
    }
    const int op = m_operation->currentIndex() < 0 ? -1 : m_operation->currentData().toInt();
    if (op < 0) {
        Refuse(IDS_ARITHMETIC_NO_OPERATION);
        return;
    }
    // Operation 3 divides by the constant. Zero is refused before the computation, while for the
    // other operations it is a valid constant.
    if (op == 3 && k == 0) {
        Refuse(IDS_ZERO_DIVISOR);
        return;
    }
    const Result r = ArithmeticWithConstant(set->curve(), op, k);
    if (!Accept(r, false))
        return;
    const QString format = DecimalFormat(IDS_HISTORY_ARITHMETIC_FIRST + unsigned(op));
    // Kept in a variable because the formatter receives only a pointer to these bytes, which must
    // live until the text is filled.
    const QByteArray name = HistoryName(set->name).toUtf8();
    // Added and subtracted name the constant first.
    const QString history =
        op < 2 ? FormatText(format, k, name.constData()) : FormatText(format, name.constData(), k);
    Fire(set->name, r, history);
}

// ---- Interpolation ----

CInterpolationPanel::CInterpolationPanel(CManipulatorCtrl& control, QWidget* parent)
    : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("Source:"), dlu(5, 9, 55, 8));
    help(addDataSetBox(dlu(62, 7, 110, 12), true), 21510);
    addLabel(QStringLiteral("Pitch:"), dlu(5, 29, 55, 8));
    m_pitch = help(addBox(dlu(62, 27, 110, 12)), 21511);
}

// Rebuilds the pitches for the current source. With no source, or a curve PitchChoices rejects,
// the box stays empty, and Calculate takes that as a refusal.
void CInterpolationPanel::RefreshDependents()
{
    m_pitch->clear();
    const CManipDataSet* set = Find(m_first->SelectedName());
    if (!set || PitchChoices(set->curve(), m_choices) != kNoMessage)
        return;
    // The decimals come from the first pitch and serve all four, so the entries line up. The item
    // data keeps the way back to the unrounded value.
    const int d = PitchDecimals(m_choices[0]);
    for (int i = 0; i < 4; ++i)
        m_pitch->addItem(QString::number(m_choices[size_t(i)], 'f', d), i);
    m_pitch->setCurrentIndex(0);
}

void CInterpolationPanel::EmptyDependents()
{
    m_pitch->clear();
}

void CInterpolationPanel::Calculate()
{
    const CManipDataSet* set = Find(m_first->SelectedName());
    if (!set) {
        Refuse(IDS_INTERPOLATION_NO_SOURCE);
        return;
    }
    // An empty pitch box means that no choices could be derived from the curve, so it gets the
    // same message as a set with fewer than two points.
    if (set->count < 2 || m_pitch->currentIndex() < 0) {
        Refuse(kTooFewPoints);
        return;
    }
    // Taken from the array, not from the box's text, so the rounding for display does not enter
    // the calculation.
    const double pitch = m_choices[size_t(m_pitch->currentData().toInt())];
    const double limit = m_control.GetIntervalLimit();
    const Result r = Interpolate(set->curve(), pitch, limit);
    // This message and the next contain a value to fill in, which Accept does not do, so both are
    // handled before it. A limit of 0.1 is shown as "0.100".
    if (r.message == kPitchTooSmall) {
        RefuseText(text(kPitchTooSmall).replace(QStringLiteral("%1"), QString::asprintf("%.3f", limit)),
                   kPitchTooSmall);
        return;
    }
    if (r.message == kTooManyPoints) {
        RefuseText(FormatText(text(IDS_TOO_MANY_POINTS), kMaxInterpolatedPoints), IDS_TOO_MANY_POINTS);
        return;
    }
    if (!Accept(r, false))
        return;
    const QByteArray name = HistoryName(set->name).toUtf8();
    Fire(set->name, r, FormatText(text(IDS_HISTORY_INTERPOLATED), name.constData(), pitch));
}

// ---- Normalization ----

CNormalizationPanel::CNormalizationPanel(CManipulatorCtrl& control, QWidget* parent)
    : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("Reference:"), dlu(5, 9, 55, 8));
    help(addDataSetBox(dlu(62, 7, 110, 12), true), 21512);
    addLabel(QStringLiteral("Normalized:"), dlu(5, 29, 55, 8));
    // With false the box is kept in step with the control, but a choice in it neither fires
    // DataSetSelected nor refreshes anything.
    m_normalized = help(addDataSetBox(dlu(62, 27, 110, 12), false), 21513);
}

void CNormalizationPanel::Filled()
{
    // The first reference is chosen as a user would choose it.
    if (m_first->count() == 0)
        return;
    // Setting the index is silent, so the handler is called directly: the control learns of the
    // reference and the normalized box is filled.
    m_first->setCurrentIndex(0);
    OnFirstBoxChosen();
}

// Refills the normalized box with sets of other types than the reference and tries to keep the
// earlier choice.
void CNormalizationPanel::RefreshDependents()
{
    const QString previous = m_normalized->SelectedName();
    m_normalized->clear();
    const CManipDataSet* reference = Find(m_first->SelectedName());
    if (!reference)
        return;
    for (const CManipDataSet* set : DataSets()) {
        if (set != reference && set->type != reference->type)
            m_normalized->AddName(set->name);
    }
    // When the earlier choice is no longer offered, FindName gives a negative index and the box is
    // left without a selection, so the user has to choose again instead of getting the first entry
    // unasked.
    m_normalized->setCurrentIndex(m_normalized->FindName(previous));
}

void CNormalizationPanel::EmptyDependents()
{
    m_normalized->clear();
}

void CNormalizationPanel::Calculate()
{
    const QString reference = m_first->SelectedName();
    const QString normalized = m_normalized->SelectedName();
    // Both names are needed. The result is neither checked nor fired here, because the control
    // takes over from the two names.
    if (reference.isEmpty() || normalized.isEmpty()) {
        Refuse(IDS_NEED_REFERENCE);
        return;
    }
    m_control.FireNormalize(reference, normalized);
}

} // namespace Manipulator
