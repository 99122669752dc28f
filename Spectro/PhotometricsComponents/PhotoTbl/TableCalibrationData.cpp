/*
 * Turns a calibration record into numbered history texts, copies it, and moves it to and from an
 * archive. ListAll and ListChanges read the record's fields, translate its enumerated settings
 * into history codes through the small helpers below, and write the texts into a caller's item
 * list, whose Items call then gives the delivery order. The helper that gathers the six doubles
 * fixes one order shared by both listings and the archive. The previous name, the standard names
 * and the flag are copied with the record but appear in neither listing.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <algorithm>
#include <array>

namespace PhotoTbl {

// ---- the item list ----

void CHistoryItemList::SetAt(WORD item, const QString& text)
{
    for (auto& entry : m_items)
        if (entry.first == item) {
            // An item set again keeps its first listing position, so only its text changes and
            // Items still delivers it in the same place.
            entry.second = text;
            return;
        }
    m_items.emplace_back(item, text);
}

// Leaves text as it was when the item is absent, so the result must be tested before text is used.
bool CHistoryItemList::Lookup(WORD item, QString& text) const
{
    for (const auto& entry : m_items)
        if (entry.first == item) {
            text = entry.second;
            return true;
        }
    return false;
}

bool CHistoryItemList::Contains(WORD item) const
{
    QString ignored;
    return Lookup(item, ignored);
}

std::vector<std::pair<WORD, QString>> CHistoryItemList::Items() const
{
    // The reversed copy and the stable sort work together: items listed as 2, 3, 20 are reversed
    // to 20, 3, 2, then grouped by item / 16 into 3, 2, 20. An unstable sort could lose the
    // newest-first order inside a bucket.
    std::vector<std::pair<WORD, QString>> out(m_items.rbegin(), m_items.rend()); // most recent first
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.first / 16 < b.first / 16; });
    return out;
}

// ---- the record ----

namespace {

QString code(int c)
{
    return QString::number(c);
}

// Types 0 to 3 become 4 to 7; anything else, including the initial -1, becomes 255.
int calibrationTypeCode(int type)
{
    return type >= 0 && type <= 3 ? 4 + type : 255;
}

// Evaluations 6 and 7 give codes 6 and 7, which calibration types 2 and 3 also give, so a code has
// meaning only together with its item number.
int evaluationCode(int eval)
{
    static const int codes[] = {9, 10, 11, 12, 13, 14, 6, 7};
    return eval >= 0 && eval <= 7 ? codes[eval] : 255;
}

// An axis other than 0 or 1, such as the initial -1, reads as 20 in a full listing but as 255 in a
// change listing.
int axisCode(int axis, bool fullListing)
{
    if (axis == 0)
        return 21;
    if (axis == 1 || fullListing)
        return 20;
    return 255;
}

// Orders 0, 1 and 2 become 16, 17 and 18; others become 255.
int orderCode(int order)
{
    return order >= 0 && order <= 2 ? 16 + order : 255;
}

QString number3(double v)
{
    return FormatNumber(v, 3);
}

// The position in this array is the offset from itemKFactor0 in both listings and the order
// written to the archive, so reordering it shifts item numbers and breaks the match with the load
// code.
std::array<double, 6> doubles(const CTableCalibrationData& d)
{
    return {d.m_dKFactor0, d.m_dKFactor1,          d.m_dKFactor2,
            d.m_dKFactor3, d.m_dEstimatedSolution, d.m_dSinglePointConc};
}

} // namespace

IMPLEMENT_SERIAL(CTableCalibrationData, CObject, 1)

CTableCalibrationData::CTableCalibrationData() : m_strUnits(tableString(IDS_DEFAULT_UNITS)) {}

CTableCalibrationData::CTableCalibrationData(const CTableCalibrationData& other) : CObject()
{
    *this = other;
}

// Fields are copied one by one, and the copy constructor relies on this too, so a new field must
// be added here or copies keep its default.
CTableCalibrationData& CTableCalibrationData::operator=(const CTableCalibrationData& o)
{
    if (this == &o)
        return *this;
    m_strName = o.m_strName;
    m_strPrevName = o.m_strPrevName;
    m_nWavelengthEval = o.m_nWavelengthEval;
    m_strUnits = o.m_strUnits;
    m_nCalibrationType = o.m_nCalibrationType;
    m_strExpression = o.m_strExpression;
    m_bShowChiSquared = o.m_bShowChiSquared;
    m_bShowRSquared = o.m_bShowRSquared;
    m_bShowStdDev = o.m_bShowStdDev;
    m_nCurveAxis = o.m_nCurveAxis;
    m_bZeroIntercept = o.m_bZeroIntercept;
    m_nCurveOrder = o.m_nCurveOrder;
    m_dKFactor0 = o.m_dKFactor0;
    m_dKFactor1 = o.m_dKFactor1;
    m_dKFactor2 = o.m_dKFactor2;
    m_dKFactor3 = o.m_dKFactor3;
    m_dEstimatedSolution = o.m_dEstimatedSolution;
    m_dSinglePointConc = o.m_dSinglePointConc;
    m_nFlag = o.m_nFlag;
    m_standardNames = o.m_standardNames;
    return *this;
}

void CTableCalibrationData::ListAll(CHistoryItemList& items) const
{
    items.SetAt(itemName, m_strName);
    items.SetAt(itemUnits, m_strUnits);
    items.SetAt(itemCalibrationType, code(calibrationTypeCode(m_nCalibrationType)));
    items.SetAt(itemEvaluation, code(evaluationCode(m_nWavelengthEval)));
    items.SetAt(itemExpression, m_strExpression);
    items.SetAt(itemShowChi, code(m_bShowChiSquared));
    items.SetAt(itemShowR, code(m_bShowRSquared));
    items.SetAt(itemShowStdDev, code(m_bShowStdDev));
    items.SetAt(itemCurveAxis, code(axisCode(m_nCurveAxis, true)));
    items.SetAt(itemZeroIntercept, code(m_bZeroIntercept));
    items.SetAt(itemCurveOrder, code(orderCode(m_nCurveOrder)));
    // A K-factor record lists its order twice, under the curve order item and under its own;
    // ListChanges uses just one of the two.
    if (m_nCalibrationType == kKFactorType)
        items.SetAt(itemKFactorOrder, code(orderCode(m_nCurveOrder)));
    const auto values = doubles(*this);
    for (size_t i = 0; i < values.size(); ++i)
        items.SetAt(WORD(itemKFactor0 + i), number3(values[i]));
}

void CTableCalibrationData::ListChanges(const CTableCalibrationData& e, CHistoryItemList& items) const
{
    // An earlier record without a name yields no name item, and a change of letter case alone does
    // not count.
    if (!e.m_strName.isEmpty() && e.m_strName.compare(m_strName, Qt::CaseInsensitive) != 0)
        items.SetAt(itemName, m_strName);
    if (e.m_strUnits != m_strUnits)
        items.SetAt(itemUnits, m_strUnits);
    // An earlier type of -1 means none was set, so a first choice is not listed as a change; the
    // axis below follows the same rule.
    if (e.m_nCalibrationType != -1 && e.m_nCalibrationType != m_nCalibrationType)
        items.SetAt(itemCalibrationType, code(calibrationTypeCode(m_nCalibrationType)));
    if (e.m_nWavelengthEval != m_nWavelengthEval)
        items.SetAt(itemEvaluation, code(evaluationCode(m_nWavelengthEval)));
    // When the expression equals the name in both records, a rename changes both, and only the
    // name is listed: "A" to "B" gives no expression item.
    if (e.m_strExpression != m_strExpression &&
        (e.m_strName != e.m_strExpression || m_strName != m_strExpression))
        items.SetAt(itemExpression, m_strExpression);
    if (e.m_bShowChiSquared != m_bShowChiSquared)
        items.SetAt(itemShowChi, code(m_bShowChiSquared));
    if (e.m_bShowRSquared != m_bShowRSquared)
        items.SetAt(itemShowR, code(m_bShowRSquared));
    if (e.m_bShowStdDev != m_bShowStdDev)
        items.SetAt(itemShowStdDev, code(m_bShowStdDev));
    if (e.m_nCurveAxis != -1 && e.m_nCurveAxis != m_nCurveAxis)
        items.SetAt(itemCurveAxis, code(axisCode(m_nCurveAxis, false)));
    if (e.m_bZeroIntercept != m_bZeroIntercept)
        items.SetAt(itemZeroIntercept, code(m_bZeroIntercept));
    // This record's type picks the item. A changed type with an unchanged order lists neither
    // order item.
    if (e.m_nCurveOrder != m_nCurveOrder)
        items.SetAt(m_nCalibrationType == kKFactorType ? itemKFactorOrder : itemCurveOrder,
                    code(orderCode(m_nCurveOrder)));
    const auto mine = doubles(*this), theirs = doubles(e);
    // The comparison is exact and made before formatting, so even a tiny difference lists the
    // item.
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != theirs[i])
            items.SetAt(WORD(itemKFactor0 + i), number3(mine[i]));
}

void CTableCalibrationData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strPrevName << m_strUnits;
        ar << qint32(m_nCalibrationType) << qint32(m_nWavelengthEval);
        ar << m_strExpression;
        ar << qint32(m_bShowChiSquared) << qint32(m_bShowRSquared) << qint32(m_bShowStdDev)
           << qint32(m_nCurveAxis) << qint32(m_bZeroIntercept) << qint32(m_nCurveOrder);
        // Written in the helper's order, which the load branch must repeat field by field because
        // the helper returns copies.
        for (double v : doubles(*this))
            ar << v;
        ar << qint32(m_standardNames.size());
        for (const QString& name : m_standardNames)
            ar << name;
        return;
    }
    qint32 type, eval, chi, r, sd, axis, zero, order, count;
    ar >> m_strName >> m_strPrevName >> m_strUnits;
    ar >> type >> eval;
    ar >> m_strExpression;
    ar >> chi >> r >> sd >> axis >> zero >> order;
    ar >> m_dKFactor0 >> m_dKFactor1 >> m_dKFactor2 >> m_dKFactor3 >> m_dEstimatedSolution >>
        m_dSinglePointConc;
    ar >> count;
    // The sign is tested before the cast below, which would turn -1 into a huge unsigned count.
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a standard-name count of %1").arg(count));
    ar.CheckCount(quint64(count), 1, "the standard names");
    m_nCalibrationType = type;
    m_nWavelengthEval = eval;
    m_bShowChiSquared = chi;
    m_bShowRSquared = r;
    m_bShowStdDev = sd;
    m_nCurveAxis = axis;
    m_bZeroIntercept = zero;
    m_nCurveOrder = order;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        ar >> name;
        m_standardNames << name;
    }
}

} // namespace PhotoTbl
