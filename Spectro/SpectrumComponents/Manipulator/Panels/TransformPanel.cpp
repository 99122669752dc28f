// The Transformations panel: the transformations a source's type offers, with the derivative's
// order, delta lambda and scaling factor, or the power's exponent.
#include "Common/TevUI/IntlEdit.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace Manipulator {

using namespace Manipulation;

namespace {

// History texts of the transformations that name only the data set (0: none).
constexpr unsigned kNameOnlyHistory[kTransformationCount] = {
    0, // derivative: order, delta lambda and factor
    IDS_HISTORY_LOGARITHM,
    IDS_HISTORY_RECIPROCAL,
    IDS_HISTORY_T_TO_ABS,
    IDS_HISTORY_ABS_TO_T,
    IDS_HISTORY_ENERGY_TO_T,
    0, // power: the exponent too
    IDS_HISTORY_SQUARE_ROOT,
    IDS_HISTORY_LN,
    IDS_HISTORY_EXPONENTIAL,
    IDS_HISTORY_KUBELKA_MUNK,
};

// Indexed by the order box's data, 0 to 4. The first four ids are consecutive; the last has an id
// of its own, so the order cannot simply be added to the first id.
constexpr unsigned kDerivativeHistory[5] = {IDS_HISTORY_DERIVATIVE_FIRST, IDS_HISTORY_DERIVATIVE_FIRST + 1,
                                            IDS_HISTORY_DERIVATIVE_FIRST + 2,
                                            IDS_HISTORY_DERIVATIVE_FIRST + 3, IDS_HISTORY_DERIVATIVE_4};

// The stored number of the chosen entry, or -1 without a choice. The row would not do: the
// transformation box lists only what the source's type offers, so its rows and the transformation
// numbers differ.
int chosenData(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

} // namespace

CTransformPanel::CTransformPanel(CManipulatorCtrl& control, QWidget* parent)
    : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("Source:"), dlu(5, 7, 60, 8));
    help(addDataSetBox(dlu(67, 5, 105, 12), true), 21514);
    addLabel(QStringLiteral("Transformation:"), dlu(5, 23, 60, 8));
    m_transformation = help(addBox(dlu(67, 21, 105, 12)), 21515);

    // The label pointers are kept so that a label can be hidden together with its field.
    QLabel* orderLabel = addLabel(QStringLiteral("Order:"), dlu(5, 39, 60, 8));
    m_order = help(addBox(dlu(67, 37, 105, 12)), 21516);
    for (int o = 0; o <= 4; ++o)
        m_order->addItem(text(IDS_ORDER_FIRST + unsigned(o)), o);
    m_order->setCurrentIndex(0);
    QLabel* deltaLabel = addLabel(QStringLiteral("Delta Lambda:"), dlu(5, 55, 60, 8));
    m_delta = help(addBox(dlu(67, 53, 105, 12)), 21517);
    QLabel* scalingLabel = addLabel(QStringLiteral("Scaling Factor:"), dlu(5, 71, 60, 8));
    m_scaling = help(stretchable(new CIntlEdit(this)), 21518);
    m_scaling->setGeometry(dlu(67, 69, 105, 12));
    m_scaling->SetFloat(1.0);
    m_derivativeRow = {orderLabel, m_order, deltaLabel, m_delta, scalingLabel, m_scaling};

    // The exponent takes the order row's place.
    QLabel* exponentLabel = addLabel(QStringLiteral("Exponent:"), dlu(5, 39, 60, 8));
    m_exponent = stretchable(new QLineEdit(this));
    // This edit gets no help id, so help is not used and the label has to be linked by hand.
    attach(m_exponent);
    m_exponent->setGeometry(dlu(67, 37, 105, 12));
    // The validator only limits typing. The narrower range of -10 to 10 is checked in Calculate,
    // so 50 can be entered and is then refused with a message.
    m_exponent->setValidator(new QIntValidator(-999, 999, m_exponent));
    m_exponent->setText(QStringLiteral("0"));
    m_exponentRow = {exponentLabel, m_exponent};

    connect(m_transformation, &QComboBox::activated, this, [this](int) { OnTransformationChosen(); });
    // The transformation box is still empty, so this hides both parameter rows. It comes last
    // because it uses both row lists.
    OnTransformationChosen();
}

// Keeps the chosen transformation across a change of source if the new type offers it too, and
// otherwise takes the first. The search goes by number, since the same transformation may stand in
// another row.
void CTransformPanel::RefreshDependents()
{
    const int previous = chosenData(m_transformation);
    m_transformation->clear();
    if (const CManipDataSet* set = Find(m_first->SelectedName())) {
        for (int t : OfferedTransformations(set->type))
            m_transformation->addItem(text(IDS_TRANSFORMATION_FIRST + unsigned(t)), t);
        const int keep = m_transformation->findData(previous);
        m_transformation->setCurrentIndex(keep >= 0 ? keep : 0);
    }
    // Needed even when the transformation stays the same, because the delta lambda values depend
    // on the spacing of the new source.
    OnTransformationChosen();
}

void CTransformPanel::EmptyDependents()
{
    m_transformation->clear();
    OnTransformationChosen();
}

void CTransformPanel::RemoveData(const CManipDataSet& set)
{
    // Read first, because the base class clears the selection and empties the dependents.
    const bool wasSelected = m_first->SelectedName() == set.name;
    CManipulationPanel::RemoveData(set);
    // The first remaining source takes its place, as a user's choice would.
    if (wasSelected && m_first->count() > 0) {
        m_first->setCurrentIndex(0);
        OnFirstBoxChosen();
    }
}

// Shows the derivative's fields, the exponent, or neither. Hidden fields are disabled as well. The
// delta box is refilled only for the derivative, the one transformation that reads it.
void CTransformPanel::OnTransformationChosen()
{
    const int t = chosenData(m_transformation);
    const bool derivative = t == kDerivative, power = t == kPower;
    for (QWidget* w : m_derivativeRow) {
        w->setVisible(derivative);
        w->setEnabled(derivative);
    }
    for (QWidget* w : m_exponentRow) {
        w->setVisible(power);
        w->setEnabled(power);
    }
    if (derivative)
        FillDeltaBox();
}

void CTransformPanel::FillDeltaBox()
{
    m_delta->clear();
    const CManipDataSet* set = Find(m_first->SelectedName());
    // A spacing needs two points. The box then stays empty, and Calculate refuses the derivative.
    if (!set || set->count < 2)
        return;
    const double spacing = MeanSpacing(set->curve());
    // The item data is the index k, not the wavelength step. The text is rounded to three
    // decimals, while Calculate works the value out again from k.
    for (int k = 0; k <= 3; ++k)
        m_delta->addItem(QLocale().toString(DeltaLambda(k, spacing), 'f', 3), k);
    m_delta->setCurrentIndex(0);
}

// The derivative and the power have 0 in the name-only table, so both must return before the last
// line looks the transformation up there. The order is read from its box again; Calculate has
// already refused a missing one, which would otherwise index the table with -1.
QString CTransformPanel::History(const QString& name, int t, double delta, double scale, int exponent) const
{
    const QByteArray n = HistoryName(name).toUtf8();
    if (t == kDerivative)
        return FormatText(DecimalFormat(kDerivativeHistory[chosenData(m_order)]), n.constData(), delta,
                          scale);
    if (t == kPower)
        return FormatText(text(IDS_HISTORY_POWER), n.constData(), exponent);
    return FormatText(text(kNameOnlyHistory[t]), n.constData());
}

void CTransformPanel::Calculate()
{
    const CManipDataSet* set = Find(m_first->SelectedName());
    if (!set) {
        Refuse(IDS_TRANSFORM_NO_SOURCE, m_first);
        return;
    }
    const int t = chosenData(m_transformation);
    if (t < 0) {
        Refuse(IDS_NO_TRANSFORMATION, m_transformation);
        return;
    }
    TransformParams params;
    double delta = 0;
    if (t == kDerivative) {
        // Comes before the delta check: with fewer than two points the delta box is empty, and the
        // user would be asked for a choice that cannot be made.
        if (set->count < 2) {
            Refuse(kTooFewPoints);
            return;
        }
        params.derivative.deltaIndex = chosenData(m_delta);
        if (params.derivative.deltaIndex < 0) {
            Refuse(IDS_NO_DELTA_LAMBDA, m_delta);
            return;
        }
        params.derivative.order = chosenData(m_order);
        if (params.derivative.order < 0) {
            Refuse(IDS_NO_ORDER, m_order);
            return;
        }
        double scale = 0;
        // Written as a negated comparison so that a value that is not a number is refused along
        // with those below 1.
        if (!m_scaling->GetFloat(scale) || !(scale >= 1.0)) {
            Refuse(IDS_SCALING_FACTOR, m_scaling);
            return;
        }
        params.derivative.scale = scale;
        // Only for the history text; the transformation itself receives the index.
        delta = DeltaLambda(params.derivative.deltaIndex, MeanSpacing(set->curve()));
    } else if (t == kPower) {
        bool number = false;
        params.exponent = m_exponent->text().toInt(&number);
        // An empty field or a lone minus sign passes the validator as unfinished input but fails
        // the conversion, and is refused here with the same message as a value out of range.
        if (!number || params.exponent < -10 || params.exponent > 10) {
            Refuse(IDS_EXPONENT_RANGE, m_exponent);
            return;
        }
    }
    const Result r = Transform(set->curve(), t, params);
    // Here a lack of memory is shown to the user, as the flag keeps its default of true.
    if (!Accept(r))
        return;
    // The parameters are passed whatever the transformation; History uses those that belong to it,
    // so an unused delta of 0 does not reach the text.
    Fire(set->name, r, History(set->name, t, delta, params.derivative.scale, params.exponent));
}

} // namespace Manipulator
