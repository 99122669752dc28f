/*
 * Copies, stores and loads the calibration settings and hands them to the tables' record.
 * Serialize does both directions over one stream, and WriteToStorage and ReadFromStorage wrap it
 * for a storage. The fields are listed by hand in operator=, in both branches of Serialize and in
 * ConvertToTableCalibrationData, so a new setting has to be added in each place where it should
 * travel.
 */
#include "Spectro/Photometric/Method/CalibrationData.h"

#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

namespace Photometric {

CCalibrationData::CCalibrationData() : Unit(methodString(IDS_DEFAULT_UNIT)) {}

CCalibrationData::CCalibrationData(const CCalibrationData& other) : CMethodParams(other)
{
    *this = other;
}

// The copy constructor relies on this as well, so a field left out here would keep its default in
// every copy.
CCalibrationData& CCalibrationData::operator=(const CCalibrationData& o)
{
    CMethodParams::operator=(o);
    ColumnName = o.ColumnName;
    AppliedColumnName = o.AppliedColumnName;
    Unit = o.Unit;
    CalibrationType = o.CalibrationType;
    FormulaKind = o.FormulaKind;
    WavelengthExpression = o.WavelengthExpression;
    CarriedA = o.CarriedA;
    CarriedB = o.CarriedB;
    CarriedC = o.CarriedC;
    CurveForm = o.CurveForm;
    ZeroInterception = o.ZeroInterception;
    Order = o.Order;
    K0 = o.K0;
    K1 = o.K1;
    K2 = o.K2;
    K3 = o.K3;
    EstimatedSolution = o.EstimatedSolution;
    SinglePointConcentration = o.SinglePointConcentration;
    WavelengthNames = o.WavelengthNames;
    History = o.History;
    ChangedFlag = o.ChangedFlag;
    return *this;
}

// A name already set is kept. With formula kind 0, an empty name and the single wavelength name
// "540", the column becomes "540"; with two names or another kind it stays empty.
void CCalibrationData::applyColumnNameRule()
{
    if (ColumnName.isEmpty() && FormulaKind == 0 && WavelengthNames.size() == 1)
        ColumnName = WavelengthNames.front();
}

void CCalibrationData::Serialize(CArchive& ar)
{
    // Storing applies the name rule to the object itself, so saving can fill in ColumnName. The
    // write order below is the stream format and must match the reads further down.
    if (ar.IsStoring()) {
        applyColumnNameRule();
        StoreHeader(ar);
        ar << ColumnName << AppliedColumnName << Unit;
        ar << qint32(CalibrationType) << qint32(FormulaKind);
        ar << WavelengthExpression;
        ar << qint32(CarriedA) << qint32(CarriedB) << qint32(CarriedC) << qint32(CurveForm)
           << qint32(ZeroInterception) << qint32(Order);
        ar << K0 << K1 << K2 << K3 << EstimatedSolution << SinglePointConcentration;
        StoreTexts(ar, WavelengthNames);
        StoreHistory(ar, History);
        return;
    }
    // Everything is read before anything changes.
    const Header header = LoadHeader(ar);
    // The values go into a temporary and local integers, so a read that throws partway leaves this
    // object as it was.
    CCalibrationData r;
    qint32 type, kind, a, b, c, form, zero, order;
    ar >> r.ColumnName >> r.AppliedColumnName >> r.Unit >> type >> kind >> r.WavelengthExpression;
    ar >> a >> b >> c >> form >> zero >> order;
    ar >> r.K0 >> r.K1 >> r.K2 >> r.K3 >> r.EstimatedSolution >> r.SinglePointConcentration;
    r.WavelengthNames = LoadTexts(ar);
    // The history closes the stream; it is read past, and the object's own History stays
    // unchanged.
    SkipHistory(ar);
    ApplyHeader(header);
    // The fields are assigned singly because assigning r as a whole would also overwrite History,
    // ChangedFlag and the base class part with the defaults of r.
    ColumnName = r.ColumnName;
    AppliedColumnName = r.AppliedColumnName;
    Unit = r.Unit;
    CalibrationType = type;
    FormulaKind = kind;
    WavelengthExpression = r.WavelengthExpression;
    CarriedA = a;
    CarriedB = b;
    CarriedC = c;
    CurveForm = form;
    ZeroInterception = zero;
    Order = order;
    K0 = r.K0;
    K1 = r.K1;
    K2 = r.K2;
    K3 = r.K3;
    EstimatedSolution = r.EstimatedSolution;
    SinglePointConcentration = r.SinglePointConcentration;
    WavelengthNames = r.WavelengthNames;
    // Has to come last, as it tests the column name, formula kind and wavelength names just
    // loaded.
    applyColumnNameRule();
}

// Clears the problem left by an earlier call first, so that m_problem speaks of this call alone. A
// null storage is refused before any stream is opened.
HRESULT CCalibrationData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return WriteStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); });
}

HRESULT CCalibrationData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return ReadStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); });
}

// Unit, Order, K0 to K3, AppliedColumnName and the other settings not named here keep their
// values.
void CCalibrationData::ResetToRawData()
{
    ColumnName = methodString(IDS_RAW_DATA);
    CalibrationType = RawData;
    FormulaKind = 0;
    WavelengthExpression.clear();
    WavelengthNames.clear();
}

// The applied column name goes over as the previous name, next to the current one. ChangedFlag is
// passed on here although Serialize leaves it out, while History is not passed on.
void ConvertToTableCalibrationData(const CCalibrationData& from, PhotoTbl::CTableCalibrationData& to)
{
    to.m_strName = from.ColumnName;
    to.m_strPrevName = from.AppliedColumnName;
    to.m_nWavelengthEval = from.FormulaKind;
    to.m_strUnits = from.Unit;
    to.m_nCalibrationType = from.CalibrationType;
    to.m_strExpression = from.WavelengthExpression;
    to.m_bShowChiSquared = from.CarriedA;
    to.m_bShowRSquared = from.CarriedB;
    to.m_bShowStdDev = from.CarriedC;
    to.m_nCurveAxis = from.CurveForm;
    to.m_bZeroIntercept = from.ZeroInterception;
    to.m_nCurveOrder = from.Order;
    to.m_dKFactor0 = from.K0;
    to.m_dKFactor1 = from.K1;
    to.m_dKFactor2 = from.K2;
    to.m_dKFactor3 = from.K3;
    to.m_dEstimatedSolution = from.EstimatedSolution;
    to.m_dSinglePointConc = from.SinglePointConcentration;
    to.m_nFlag = from.ChangedFlag;
    to.m_standardNames = from.WavelengthNames;
}

} // namespace Photometric
