/*
 * Turns a curve's results into display text and draws it, with building and painting kept apart so
 * that the text can be made without a painter. CurveStatisticsText asks the curve which statistics
 * are switched on, then adds the equation and one line for each of them. PaintStatisticsText draws
 * such a text beneath the graph. PaintPlaceholder stands alone and needs no curve.
 */
#include "Spectro/PhotometricsComponents/CurveView/CurvePainter.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"
#include "Spectro/PhotometricsComponents/CurveView/ICurveView.h"
#include "Spectro/PhotometricsComponents/CurveView/Model/CurveTables.h"
#include "Spectro/PhotometricsComponents/CurveView/Standard.h"

#include <QPainter>

#include <cmath>

namespace CurveView {

namespace {

constexpr int kTextIndent = 4;

QString number(double value)
{
    TevUtil::CIntlNumber n;
    return n.Format(value, 5);
}

// A coefficient with its sign in front; the leading one shows none when it is not negative.
QString term(double value, bool leading)
{
    // The sign is taken off and put back with a space, so a sum reads "- a + b": a leading -2
    // gives "- " and the number 2, and a following 3 gives "+ " and the number 3.
    const QString magnitude = number(std::fabs(value));
    if (value < 0)
        return QStringLiteral("- ") + magnitude;
    return leading ? magnitude : QStringLiteral("+ ") + magnitude;
}

// Each argument replaces the first %s still left, so the order of the list is the order in the
// text. Surplus arguments are dropped and unfilled places remain as they are.
QString fillFormat(QString format, const QStringList& args)
{
    for (const QString& a : args) {
        const qsizetype at = format.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        format.replace(at, 2, a);
    }
    return format;
}

} // namespace

QString CurveStatisticsText(CStandard& curve)
{
    long stats = 0;
    curve.GetStats(&stats);
    if (stats == 0)
        return {};
    QStringList lines;
    short order = 0, equation = 0;
    curve.GetOrder(&order);
    curve.GetEquation(&equation);
    if ((stats & STATS_EQUATION) && order != kSplineOrder) {
        Platform::Com::Variant coefficients;
        if (curve.GetCoefficients(&coefficients) != kCurveOk || coefficients.vt != (VT_ARRAY | VT_R8) ||
            !coefficients.parray) {
            // A blank line holds the equation's place when there are no usable coefficients, so
            // the lines below do not move up.
            lines << QStringLiteral(" ");
        } else {
            const auto* k = static_cast<const double*>(coefficients.parray->pvData);
            const int n = int(coefficients.parray->rgsabound[0].cElements);
            // Index 0 is the constant term. A coefficient beyond the end of the array counts as 0,
            // so a short array is not read past its end.
            auto K = [&](int i) { return i < n ? k[i] : 0.0; };
            // Equation 0 gives Y in terms of X; any other value swaps the two names.
            const QString left = curveString(equation == 0 ? IDS_VARIABLE_Y : IDS_VARIABLE_X);
            const QString var = curveString(equation == 0 ? IDS_VARIABLE_X : IDS_VARIABLE_Y);
            if (order == kSecondOrder)
                lines << fillFormat(curveString(IDS_EQUATION_2),
                                    {left, term(K(2), true), var, term(K(1), false), var, term(K(0), false)});
            else if (order == kThirdOrder)
                lines << fillFormat(curveString(IDS_EQUATION_3),
                                    {left, term(K(3), true), var, term(K(2), false), var, term(K(1), false),
                                     var, term(K(0), false)});
            else
                lines << fillFormat(curveString(IDS_EQUATION_1),
                                    {left, term(K(1), true), var, term(K(0), false)});
        }
    }
    // A getter is a member of CCalCurve called on the CStandard. With squared set, the value is
    // shown as its square: 0.9 appears as 0.81.
    struct Item {
        LONG bit;
        UINT label;
        long (CCalCurve::*get)(double*) const;
        bool squared;
    };
    static const Item kItems[] = {
        {STATS_CORRCOEF, IDS_CORRELATION, &CCalCurve::GetCorrelationCoefficient, true},
        {STATS_CHISQUARE, IDS_CHI_SQUARE, &CCalCurve::GetChiSquare, false},
        {STATS_ESTSD, IDS_EST_SD, &CCalCurve::GetEstStdDevOfError, false},
        {STATS_BASICSD, IDS_BASIC_SD, &CCalCurve::GetBasicStandardDeviation, false},
        {STATS_SSE, IDS_SSE, &CCalCurve::GetSumofSquaresofErrors, false},
        {STATS_MVCORR, IDS_MV_CORRELATION, &CCalCurve::GetMVCorrelation, true},
    };
    for (const Item& item : kItems) {
        if (!(stats & item.bit))
            continue;
        double v = 0;
        // A getter that fails keeps its line, with the "unavailable" text in place of a number.
        const bool ok = (curve.*item.get)(&v) == kCurveOk;
        lines << curveString(item.label) +
                     (ok ? number(item.squared ? v * v : v) : curveString(IDS_UNAVAILABLE));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void PaintStatisticsText(QPainter& p, const QRect& graphArea, const QPoint& bottomRight, const QFont& font,
                         const QColor& colour, const QString& text)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    // top + height is the first row below the graph, one more than QRect::bottom() gives: top 0
    // and height 100 start the text at 100, not 99.
    const QRect textRect(QPoint(graphArea.left() + kTextIndent, graphArea.top() + graphArea.height()),
                         bottomRight);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    p.restore();
}

// Painter state is not saved here, so the caller gets the painter back with a black pen.
void PaintPlaceholder(QPainter& p, const QRect& rc)
{
    p.fillRect(rc, Qt::white);
    p.setPen(Qt::black);
    p.drawEllipse(rc);
    p.drawText(rc, Qt::AlignCenter, QStringLiteral("Your container needs to call OLEIVERB_SHOW"));
}

} // namespace CurveView
