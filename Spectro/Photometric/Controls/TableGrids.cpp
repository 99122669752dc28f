/*
 * Turns typed C++ calls into automation calls on three hosted table controls whose members carry
 * different dispatch ids. The ids are filled in at start-up, one static table for each control
 * class, and the grid objects refer to those tables instead of copying them. A call packs its
 * parameters into local VARIANTs, takes the id from the grid's table and goes out through a small
 * set of helpers that return a VARIANT, a text, a number or a status. The calibration record
 * leaves this path and goes straight to the table's C++ interface.
 */
#include "Spectro/Photometric/Controls/TableGrids.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/Photometric/Controls/DispatchArgs.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace Photometric {

using Platform::Com::Variant;

namespace {

// The arg overloads choose the VARIANT type from the C++ type of the parameter, so the casts at
// the call sites decide what the control receives. A BOOL has no overload of its own: LONG(on)
// sends it as a long, where TRUE is 1 and not the VARIANT_TRUE value of -1.
Variant arg(const QString& text)
{
    return Variant::fromString(text);
}

Variant arg(LONG value)
{
    return Variant::fromLong(value);
}

Variant arg(SHORT value)
{
    return Spectrum::ShortVariant(value);
}

Variant arg(double value)
{
    return Variant::fromDouble(value);
}

} // namespace

// ---- the three tables' ids ----------------------------------------------------------------------

namespace {

// The table framework's members, at 0x10000 plus their place, as the standards and sample tables
// answer them.
TableDispIds frameworkIds()
{
    // The braces set every id to 0, which method() treats as a member that the table does not
    // have. Ids not assigned below, such as getSampleIds or validateEquation, stay 0 unless the
    // calling builder fills them in.
    TableDispIds d{};
    // Place 5 gives 0x10005, or 65541. The places have gaps, as the next line shows with 9, so an
    // id has to be taken from the control's map and not counted on from the line before.
    d.addData = 0x10005;
    d.addWavelengthColumn = 0x10009;
    d.clearAllData = 0x1000D;
    d.deleteColumn = 0x1000E;
    d.deleteRow = 0x1000F;
    d.setDigitFormat = 0x10010;
    d.getExcludeColName = 0x10013;
    d.getTypeColName = 0x10014;
    d.getTimeColName = 0x10015;
    d.getDateColName = 0x10016;
    d.getSampleIDColName = 0x10017;
    d.getConcColName = 0x10018;
    d.getCommentsColName = 0x10019;
    d.getAllColNames = 0x1001A;
    d.getWLColNames = 0x1001B;
    d.getFactorColNames = 0x1001C;
    d.addInstrumentData = 0x1001D;
    d.addRow = 0x1001E;
    d.getColumnData = 0x1001F;
    d.getColDataType = 0x10020;
    d.getData = 0x10021;
    d.addWavelengthColParams = 0x10023;
    d.getWavelengthColParams = 0x10024;
    d.getNextSampleIDToRead = 0x10025;
    d.addCurveColumn = 0x10027;
    d.getEquationColNames = 0x1002A;
    d.isTableEmpty = 0x1002B;
    d.getGLPStatus = 0x10030;
    d.setDataAcquireMode = 0x10032;
    d.setSampleRepetitionsCnt = 0x10033;
    d.saveAsTemplate = 0x10034;
    d.freezeView = 0x10035;
    d.getCurrentSampleRepeatName = 0x10037;
    d.getCurrentSampleRepeatPos = 0x10038;
    d.getSampleIDByRowPos = 0x10039;
    d.getSampleIDTblPos = 0x1003A;
    d.isSampleSelected = 0x1003B;
    d.isTableWithRowData = 0x1003C;
    d.validateColumnName = 0x1003D;
    d.getBlankList = 0x1003F;
    d.doBlanks = 0x10040;
    d.getSampleType = 0x10043;
    d.haveMeasuredData = 0x10044;
    d.checkForCompletedSamples = 0x10045;
    return d;
}

TableDispIds standardIds()
{
    TableDispIds d = frameworkIds();
    d.autoFillSelected = 2;
    d.repeatCount = 6;
    d.standardDistribution = 8;
    d.setTableActive = 11;
    d.haveCalibrationData = 13;
    d.clearTable = 14;
    d.setInstrumentReading = 15;
    d.autoSaving = 16;
    d.setMeasuringMode = 17;
    d.getDataInAscii = 19;
    return d;
}

TableDispIds sampleIds()
{
    TableDispIds d = frameworkIds();
    d.autoFillSelected = 2;
    d.repeatCount = 6;
    d.standardDistribution = 8;
    d.setTableActive = 10;
    // The calls for a computed column come in pairs, one id for creating the column and the next
    // one for its parameters: 12 and 13 for pass/fail, 16 and 17 for arithmetic, 18 and 19 for
    // transforms.
    d.addPassFailColumn = 12;
    d.addPassFailColParams = 13;
    d.haveCalibrationData = 14;
    d.addArithmeticColumn = 16;
    d.addArithmeticColParams = 17;
    d.addTransformsColumn = 18;
    d.addTransformsColParams = 19;
    d.addDataCalcColumn = 20;
    d.addDataCalcColParams = 21;
    d.addStatisticsColumn = 22;
    d.addStatisticsColParams = 23;
    d.getStatisticsColNames = 29;
    d.getStatisticsColParams = 33;
    d.clearTable = 35;
    d.setInstrumentReading = 36;
    d.addBlankRow = 37;
    d.autoSaving = 38;
    d.changeWLColumnName = 39;
    d.setMeasuringMode = 40;
    d.getDataInAscii = 42;
    // Framework places that frameworkIds() leaves at 0. They belong to calls that the standards
    // wrapper does not make public, so moving them into the shared builder would give that table
    // ids for members it does not offer.
    d.addFactorColumn = 0x10006;
    d.addFactorData = 0x10007;
    d.addEquationColumn = 0x10022;
    d.addEquationsColParams = 0x10026;
    d.validateEquation = 0x1003E;
    d.getSampleIds = 0x10046;
    return d;
}

// The SEP table keeps the framework's members in its own map.
TableDispIds sepIds()
{
    // Starts from zeros and not from frameworkIds(), since the 0x10000 ids do not hold for this
    // table. What is left at 0, for example getConcColName or getBlankList, makes method() return
    // an empty VARIANT instead of reaching an unrelated member.
    TableDispIds d{};
    d.autoFillSelected = 1;
    d.repeatCount = 5;
    d.setTableActive = 8;
    d.getLabConcColName = 9;
    d.getPredictedConcColName = 10;
    // The same small number means different things to different tables: 13 clears all data here,
    // but asks for calibration data on the standards table and passes pass/fail parameters on the
    // sample table. An id must therefore come from the grid's own table.
    d.clearAllData = 13;
    d.haveCalibrationData = 14;
    d.addCalibrationColumn = 15;
    d.addCalibrationColParams = 16;
    d.addData = 17;
    d.addWavelengthColumn = 19;
    d.setDigitFormat = 22;
    d.getExcludeColName = 25;
    d.getTypeColName = 26;
    d.getTimeColName = 27;
    d.getDateColName = 28;
    d.getSampleIDColName = 29;
    d.getCommentsColName = 30;
    d.getAllColNames = 31;
    d.getWLColNames = 32;
    d.addInstrumentData = 33;
    d.addRow = 34;
    d.getColumnData = 35;
    d.getColDataType = 36;
    d.getData = 37;
    d.addWavelengthColParams = 38;
    d.getWavelengthColParams = 39;
    d.getNextSampleIDToRead = 40;
    d.isTableEmpty = 41;
    d.saveAsTemplate = 48;
    d.freezeView = 49;
    d.getSampleIDByRowPos = 50;
    d.getSampleIDTblPos = 51;
    d.getCurrentSampleRepeatName = 52;
    d.getCurrentSampleRepeatPos = 53;
    d.isTableWithRowData = 54;
    d.getSampleType = 56;
    d.haveMeasuredData = 57;
    d.clearTable = 58;
    d.checkForCompletedSamples = 59;
    d.setInstrumentReading = 60;
    d.deleteColumn = 62;
    d.autoSaving = 63;
    d.deleteRow = 64;
    d.getSampleIds = 65;
    d.setMeasuringMode = 66;
    d.isSepCalcComplete = 68;
    d.getDataInAscii = 69;
    return d;
}

} // namespace

// Static storage matters here: a grid keeps a reference to its table, not a copy, so the table
// must outlive the grid.
const TableDispIds CStandardGrid::kDispIds = standardIds();
const TableDispIds CUnknownGrid::kDispIds = sampleIds();
const TableDispIds CSepGrid::kDispIds = sepIds();

CStandardGrid::CStandardGrid(QWidget* parent) : CTableGrid(CLSID_StandardTable, kDispIds, parent) {}
CUnknownGrid::CUnknownGrid(QWidget* parent) : CTableGrid(CLSID_SampleTable, kDispIds, parent) {}
CSepGrid::CSepGrid(QWidget* parent) : CTableGrid(CLSID_SepTable, kDispIds, parent) {}

// ---- calls --------------------------------------------------------------------------------------

CTableGrid::CTableGrid(REFCLSID clsid, const TableDispIds& ids, QWidget* parent)
    : CControlWrapper(clsid, parent), m_ids(ids)
{
}

// The common path for calls that answer with a value. An id of 0 is stopped here because 0 is
// DISPID_VALUE in automation, the default member, and sending it could run whatever the control
// has there. A failed call gives an empty VARIANT too, so a caller cannot tell a missing member, a
// failed call and an empty answer apart.
Variant CTableGrid::method(DISPID id, std::initializer_list<const VARIANT*> args)
{
    Variant result;
    if (!id || FAILED(invoke(id, DISPATCH_METHOD, args, &result)))
        return {};
    return result;
}

// Accepts a BSTR answer and nothing else: no conversion is tried, so a number or an empty VARIANT
// comes back as an empty QString. The QString is built while result is still alive.
QString CTableGrid::text(DISPID id, std::initializer_list<const VARIANT*> args)
{
    const Variant result = method(id, args);
    return result.vt == VT_BSTR ? QStringFromBSTR(result.bstrVal) : QString();
}

// Unlike text(), this converts: a VT_BOOL true becomes -1, a short is widened, and the text "12"
// becomes 12. An empty VARIANT from method() converts to 0, and a failed conversion gives 0 as
// well, so 0 can mean either an answer or no answer.
LONG CTableGrid::number(DISPID id, std::initializer_list<const VARIANT*> args)
{
    Variant result = method(id, args), answer;
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4)) ? answer.lVal : 0;
}

// Finds the C++ object behind the control's IUnknown and steps to its table interface.
// dynamic_cast gives null for a null pointer as well as for a control of another class, so one
// test covers both. The returned pointer is borrowed from the control: use it at once, and do not
// release or store it.
PhotoTbl::IPhotoTable* CTableGrid::photoTable() const
{
    auto* table =
        dynamic_cast<PhotoTbl::CPhotoTblCtrl*>(TevOcx::CTevOleControl::FromUnknown(GetControlUnknown()));
    return table ? &table->Automation() : nullptr;
}

// Property writes and reads test the id themselves, since they go through put() and getLong() and
// so bypass the check in method().
void CTableGrid::SetAutoFillSelected(BOOL on)
{
    if (m_ids.autoFillSelected)
        put(m_ids.autoFillSelected, arg(LONG(on)));
}

SHORT CTableGrid::GetRepeatCount()
{
    return m_ids.repeatCount ? SHORT(getLong(m_ids.repeatCount)) : 0;
}

SHORT CTableGrid::GetStandardDistribution()
{
    return m_ids.standardDistribution ? SHORT(getLong(m_ids.standardDistribution)) : 0;
}

void CTableGrid::SetStandardDistribution(SHORT distribution)
{
    if (m_ids.standardDistribution)
        put(m_ids.standardDistribution, arg(distribution));
}

// The argument is a named local because the list holds addresses, and an address needs an object
// that lasts until the call returns. The other calls with arguments follow the same pattern.
SCODE CTableGrid::SetTableActive(BOOL active)
{
    const Variant a = arg(LONG(active));
    return scode(m_ids.setTableActive, {&a});
}

BOOL CTableGrid::HaveCalibrationData()
{
    return number(m_ids.haveCalibrationData) != 0;
}

void CTableGrid::ClearTable()
{
    method(m_ids.clearTable, {});
}

void CTableGrid::SetInstrumentReading(BOOL reading)
{
    const Variant a = arg(LONG(reading));
    method(m_ids.setInstrumentReading, {&a});
}

SCODE CTableGrid::AutoSaving(BOOL on)
{
    const Variant a = arg(LONG(on));
    return scode(m_ids.autoSaving, {&a});
}

void CTableGrid::SetMeasuringMode(SHORT mode)
{
    const Variant a = arg(mode);
    method(m_ids.setMeasuringMode, {&a});
}

Variant CTableGrid::GetDataInAscii(const QString& row, const QString& column)
{
    const Variant a = arg(row), b = arg(column);
    return method(m_ids.getDataInAscii, {&a, &b});
}

SCODE CTableGrid::AddData(const QString& column, const QString& sampleId, const VARIANT& value)
{
    const Variant a = arg(column), b = arg(sampleId);
    return scode(m_ids.addData, {&a, &b, &value});
}

SCODE CTableGrid::AddFactorColumn(const QString& name, BOOL show)
{
    const Variant a = arg(name), b = arg(LONG(show));
    return scode(m_ids.addFactorColumn, {&a, &b});
}

SCODE CTableGrid::AddFactorData(const QString& column, double factor)
{
    const Variant a = arg(column), b = arg(factor);
    return scode(m_ids.addFactorData, {&a, &b});
}

SCODE CTableGrid::AddWavelengthColumn(const QString& name, BOOL show, const QString& description)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(description);
    return scode(m_ids.addWavelengthColumn, {&a, &b, &c});
}

// One id field serves two shapes of call: the standards and sample wrappers send keepBlanks, and
// the SEP wrapper uses the overload without an argument. An automation member expects a set number
// of arguments, so the overload must match the table.
void CTableGrid::ClearAllData(BOOL keepBlanks)
{
    const Variant a = arg(LONG(keepBlanks));
    method(m_ids.clearAllData, {&a});
}

void CTableGrid::ClearAllData()
{
    method(m_ids.clearAllData, {});
}

SCODE CTableGrid::DeleteColumn(const QString& name)
{
    const Variant a = arg(name);
    return scode(m_ids.deleteColumn, {&a});
}

SCODE CTableGrid::DeleteRow(const QString& sampleId)
{
    const Variant a = arg(sampleId);
    return scode(m_ids.deleteRow, {&a});
}

SCODE CTableGrid::SetDigitFormat(SHORT places)
{
    const Variant a = arg(places);
    return scode(m_ids.setDigitFormat, {&a});
}

QString CTableGrid::GetExcludeColName()
{
    return text(m_ids.getExcludeColName);
}
QString CTableGrid::GetTypeColName()
{
    return text(m_ids.getTypeColName);
}
QString CTableGrid::GetTimeColName()
{
    return text(m_ids.getTimeColName);
}
QString CTableGrid::GetDateColName()
{
    return text(m_ids.getDateColName);
}
QString CTableGrid::GetSampleIDColName()
{
    return text(m_ids.getSampleIDColName);
}
QString CTableGrid::GetConcColName()
{
    return text(m_ids.getConcColName);
}
QString CTableGrid::GetCommentsColName()
{
    return text(m_ids.getCommentsColName);
}
QString CTableGrid::GetLabConcColName()
{
    return text(m_ids.getLabConcColName);
}
QString CTableGrid::GetPredictedConcColName()
{
    return text(m_ids.getPredictedConcColName);
}
QString CTableGrid::GetNextSampleIDToRead()
{
    return text(m_ids.getNextSampleIDToRead);
}
QString CTableGrid::GetCurrentSampleRepeatName()
{
    return text(m_ids.getCurrentSampleRepeatName);
}

Variant CTableGrid::GetAllColNames(BOOL fromGrid)
{
    const Variant a = arg(LONG(fromGrid));
    return method(m_ids.getAllColNames, {&a});
}

Variant CTableGrid::GetWLColNames()
{
    return method(m_ids.getWLColNames, {});
}
Variant CTableGrid::GetFactorColNames()
{
    return method(m_ids.getFactorColNames, {});
}
Variant CTableGrid::GetEquationColNames()
{
    return method(m_ids.getEquationColNames, {});
}
Variant CTableGrid::GetBlankList()
{
    return method(m_ids.getBlankList, {});
}
Variant CTableGrid::GetSampleIds()
{
    return method(m_ids.getSampleIds, {});
}
Variant CTableGrid::GetStatisticsColNames()
{
    return method(m_ids.getStatisticsColNames, {});
}

SCODE CTableGrid::AddInstrumentData(const QString& column, const QString& sampleId, const QString& typeCode,
                                    const VARIANT& value1, const VARIANT& value2, const QString& time,
                                    const QString& date)
{
    // The letters follow the position in the call: d and e are left out because value1 and value2
    // take the fourth and fifth places, with time and date as sixth and seventh. Keep the list in
    // this order, since the arguments are matched by position.
    const Variant a = arg(column), b = arg(sampleId), c = arg(typeCode), f = arg(time), g = arg(date);
    return scode(m_ids.addInstrumentData, {&a, &b, &c, &value1, &value2, &f, &g});
}

SCODE CTableGrid::AddRow(const QString& sampleId)
{
    const Variant a = arg(sampleId);
    return scode(m_ids.addRow, {&a});
}

Variant CTableGrid::GetColumnData(const QString& column)
{
    const Variant a = arg(column);
    return method(m_ids.getColumnData, {&a});
}

Variant CTableGrid::GetColDataType(const QString& column)
{
    const Variant a = arg(column);
    return method(m_ids.getColDataType, {&a});
}

Variant CTableGrid::GetData(const QString& sampleId, const QString& column)
{
    const Variant a = arg(sampleId), b = arg(column);
    return method(m_ids.getData, {&a, &b});
}

SCODE CTableGrid::AddEquationColumn(const QString& name, BOOL show, const QString& description,
                                    const QString& equation, const QString& historyText)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(description), d = arg(equation),
                  e = arg(historyText);
    return scode(m_ids.addEquationColumn, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddWavelengthColParams(const QString& column, BOOL range, SHORT type, double start,
                                         double end)
{
    const Variant a = arg(column), b = arg(SHORT(range)), c = arg(type), d = arg(start), e = arg(end);
    return scode(m_ids.addWavelengthColParams, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::GetWavelengthColParams(const QString& column, LONG* range, LONG* type, double* start,
                                         double* end)
{
    // The control writes straight into the caller's variables, so the type tag must match their
    // size: VT_I4 for a LONG, VT_R8 for a double. A wrong tag would make the control write too
    // many or too few bytes.
    const Variant a = arg(column), b = byRef(VT_I4, range), c = byRef(VT_I4, type), d = byRef(VT_R8, start),
                  e = byRef(VT_R8, end);
    return scode(m_ids.getWavelengthColParams, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddEquationsColParams(const QString& column, SHORT type, const QString& formula,
                                        const QString& unmodifiedFormula, const QString& operand1,
                                        const QString& operand2, const QString& operand3,
                                        const QString& operators)
{
    const Variant a = arg(column), b = arg(type), c = arg(formula), d = arg(unmodifiedFormula),
                  e = arg(operand1), f = arg(operand2), g = arg(operand3), h = arg(operators);
    return scode(m_ids.addEquationsColParams, {&a, &b, &c, &d, &e, &f, &g, &h});
}

SCODE CTableGrid::AddCurveColumn(const QString& name, BOOL show, const QString& description)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(description);
    return scode(m_ids.addCurveColumn, {&a, &b, &c});
}

// Passes the record as a C++ reference to the table object, without a VARIANT. With no control, or
// a control of another class, the answer is E_NOINTERFACE and the record is not looked at.
SCODE CTableGrid::AddCalcCurveParams(const PhotoTbl::CTableCalibrationData& record)
{
    PhotoTbl::IPhotoTable* table = photoTable();
    return table ? table->AddCalcCurveParams(record) : SCODE(E_NOINTERFACE);
}

std::optional<PhotoTbl::CTableCalibrationData> CTableGrid::GetCalcCurveParams()
{
    PhotoTbl::IPhotoTable* table = photoTable();
    return table ? table->GetCalcCurveParams() : std::nullopt;
}

BOOL CTableGrid::IsTableEmpty()
{
    return number(m_ids.isTableEmpty) != 0;
}
BOOL CTableGrid::GetGLPStatus()
{
    return number(m_ids.getGLPStatus) != 0;
}
BOOL CTableGrid::IsTableWithRowData()
{
    return number(m_ids.isTableWithRowData) != 0;
}
BOOL CTableGrid::HaveMeasuredData()
{
    return number(m_ids.haveMeasuredData) != 0;
}
BOOL CTableGrid::IsSepCalcComplete()
{
    return number(m_ids.isSepCalcComplete) != 0;
}

SCODE CTableGrid::SetDataAcquireMode(BOOL fromInstrument)
{
    const Variant a = arg(LONG(fromInstrument));
    return scode(m_ids.setDataAcquireMode, {&a});
}

SCODE CTableGrid::SetSampleRepetitionsCnt(SHORT repeats)
{
    const Variant a = arg(repeats);
    return scode(m_ids.setSampleRepetitionsCnt, {&a});
}

SCODE CTableGrid::SaveAsTemplate(BOOL asTemplate, BOOL withSampleIds)
{
    const Variant a = arg(LONG(asTemplate)), b = arg(LONG(withSampleIds));
    return scode(m_ids.saveAsTemplate, {&a, &b});
}

SCODE CTableGrid::FreezeView(BOOL lockOut, BOOL repaint)
{
    const Variant a = arg(LONG(lockOut)), b = arg(LONG(repaint));
    return scode(m_ids.freezeView, {&a, &b});
}

SHORT CTableGrid::GetCurrentSampleRepeatPos(const QString& name)
{
    const Variant a = arg(name);
    return SHORT(number(m_ids.getCurrentSampleRepeatPos, {&a}));
}

QString CTableGrid::GetSampleIDByRowPos(LONG row)
{
    // The control receives the row as a SHORT although the parameter is a LONG, so row has to lie
    // between -32768 and 32767 to arrive unchanged.
    const Variant a = arg(SHORT(row));
    return text(m_ids.getSampleIDByRowPos, {&a});
}

SHORT CTableGrid::GetSampleIDTblPos(const QString& sampleId)
{
    const Variant a = arg(sampleId);
    return SHORT(number(m_ids.getSampleIDTblPos, {&a}));
}

BOOL CTableGrid::IsSampleSelected(const QString& sampleId, const QString& column)
{
    const Variant a = arg(sampleId), b = arg(column);
    return number(m_ids.isSampleSelected, {&a, &b}) != 0;
}

SCODE CTableGrid::ValidateColumnName(const QString& name)
{
    const Variant a = arg(name);
    return scode(m_ids.validateColumnName, {&a});
}

SCODE CTableGrid::ValidateEquation(const QString& equation, QString* message)
{
    BSTR answer = nullptr;
    const Variant a = arg(equation), b = byRef(VT_BSTR, &answer);
    const SCODE result = scode(m_ids.validateEquation, {&a, &b});
    // The text is written whatever the status is, and becomes empty when the control left no
    // answer, so a message from an earlier call does not linger.
    if (message)
        *message = answer ? QStringFromBSTR(answer) : QString();
    // A VARIANT marked VT_BYREF does not own what it points to, so the string has to be freed
    // here, also when message is null. SysFreeString accepts null, so no test is needed.
    SysFreeString(answer);
    return result;
}

SCODE CTableGrid::DoBlanks(BOOL on)
{
    const Variant a = arg(LONG(on));
    return scode(m_ids.doBlanks, {&a});
}

SHORT CTableGrid::GetSampleType(const QString& sampleId)
{
    const Variant a = arg(sampleId);
    return SHORT(number(m_ids.getSampleType, {&a}));
}

SCODE CTableGrid::CheckForCompletedSamples(BOOL check)
{
    const Variant a = arg(LONG(check));
    return scode(m_ids.checkForCompletedSamples, {&a});
}

SCODE CTableGrid::AddCalibrationColumn(const QString& name, BOOL show, const QString& description)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(description);
    return scode(m_ids.addCalibrationColumn, {&a, &b, &c});
}

SCODE CTableGrid::AddCalibrationColParams(const QString& name, SHORT kind, const QString& a1,
                                          const QString& b1, const QString& c1, const QString& d1,
                                          const QString& e1)
{
    const Variant a = arg(name), b = arg(kind), c = arg(a1), d = arg(b1), e = arg(c1), f = arg(d1),
                  g = arg(e1);
    return scode(m_ids.addCalibrationColParams, {&a, &b, &c, &d, &e, &f, &g});
}

SCODE CTableGrid::AddPassFailColumn(const QString& name, BOOL show, const QString& a1, const QString& b1,
                                    const QString& c1)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(a1), d = arg(b1), e = arg(c1);
    return scode(m_ids.addPassFailColumn, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddPassFailColParams(const QString& name, SHORT kind, const QString& a1, const QString& b1,
                                       const QString& c1, const QString& d1)
{
    const Variant a = arg(name), b = arg(kind), c = arg(a1), d = arg(b1), e = arg(c1), f = arg(d1);
    return scode(m_ids.addPassFailColParams, {&a, &b, &c, &d, &e, &f});
}

// Has the same shape as AddPassFailColumn, AddTransformsColumn and AddDataCalcColumn: a name, a
// flag and three texts. The id alone tells the control which kind of column to make, so a copied
// body with the wrong id field would still compile.
SCODE CTableGrid::AddArithmeticColumn(const QString& name, BOOL show, const QString& a1, const QString& b1,
                                      const QString& c1)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(a1), d = arg(b1), e = arg(c1);
    return scode(m_ids.addArithmeticColumn, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddArithmeticColParams(const QString& name, SHORT kind, const QString& a1,
                                         const QString& b1, const QString& c1, double constant)
{
    const Variant a = arg(name), b = arg(kind), c = arg(a1), d = arg(b1), e = arg(c1), f = arg(constant);
    return scode(m_ids.addArithmeticColParams, {&a, &b, &c, &d, &e, &f});
}

SCODE CTableGrid::AddTransformsColumn(const QString& name, BOOL show, const QString& a1, const QString& b1,
                                      const QString& c1)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(a1), d = arg(b1), e = arg(c1);
    return scode(m_ids.addTransformsColumn, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddTransformsColParams(const QString& name, SHORT kind, const QString& a1,
                                         const QString& b1, const QString& c1)
{
    const Variant a = arg(name), b = arg(kind), c = arg(a1), d = arg(b1), e = arg(c1);
    return scode(m_ids.addTransformsColParams, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddDataCalcColumn(const QString& name, BOOL show, const QString& a1, const QString& b1,
                                    const QString& c1)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(a1), d = arg(b1), e = arg(c1);
    return scode(m_ids.addDataCalcColumn, {&a, &b, &c, &d, &e});
}

SCODE CTableGrid::AddDataCalcColParams(const QString& name, SHORT kind, const QString& a1, const QString& b1,
                                       const QString& c1, const QString& d1, const VARIANT& values)
{
    const Variant a = arg(name), b = arg(kind), c = arg(a1), d = arg(b1), e = arg(c1), f = arg(d1);
    return scode(m_ids.addDataCalcColParams, {&a, &b, &c, &d, &e, &f, &values});
}

SCODE CTableGrid::AddStatisticsColumn(const QString& name, BOOL show, const QString& description)
{
    const Variant a = arg(name), b = arg(LONG(show)), c = arg(description);
    return scode(m_ids.addStatisticsColumn, {&a, &b, &c});
}

SCODE CTableGrid::AddStatisticsColParams(const QString& name, SHORT mode, SHORT kind, const QString& a1,
                                         const QString& b1, const QString& c1, const VARIANT& sampleIds)
{
    const Variant a = arg(name), b = arg(mode), c = arg(kind), d = arg(a1), e = arg(b1), f = arg(c1);
    return scode(m_ids.addStatisticsColParams, {&a, &b, &c, &d, &e, &f, &sampleIds});
}

SCODE CTableGrid::GetStatisticsColParams(const QString& name, SHORT* mode, SHORT* kind, QString* a1,
                                         QString* b1, QString* c1, VARIANT* sampleIds)
{
    // Zeroed so that texts the control does not write stay null; the loop below relies on that to
    // tell them from real strings.
    BSTR texts[3] = {};
    // The two numbers are tagged VT_I2 to match SHORT storage, unlike the VT_I4 outputs of
    // GetWavelengthColParams. VT_VARIANT by reference lets the control put a value of its own
    // choice of type into sampleIds.
    const Variant a = arg(name), b = byRef(VT_I2, mode), c = byRef(VT_I2, kind),
                  d = byRef(VT_BSTR, &texts[0]), e = byRef(VT_BSTR, &texts[1]), f = byRef(VT_BSTR, &texts[2]),
                  g = byRef(VT_VARIANT, sampleIds);
    const SCODE result = scode(m_ids.getStatisticsColParams, {&a, &b, &c, &d, &e, &f, &g});
    QString* outs[3] = {a1, b1, c1};
    // Frees each string whether or not the caller asked for it, so passing null for a text does
    // not leak it. The loop also runs after a failed call, and the requested texts are then empty
    // where nothing was written.
    for (int i = 0; i < 3; ++i) {
        if (outs[i])
            *outs[i] = texts[i] ? QStringFromBSTR(texts[i]) : QString();
        SysFreeString(texts[i]);
    }
    return result;
}

SCODE CTableGrid::AddBlankRow(const QString& name, QString* newName)
{
    BSTR answer = nullptr;
    const Variant a = arg(name), b = byRef(VT_BSTR, &answer);
    const SCODE result = scode(m_ids.addBlankRow, {&a, &b});
    if (newName)
        *newName = answer ? QStringFromBSTR(answer) : QString();
    // Released after the QString has taken the characters; the other order would read freed
    // memory.
    SysFreeString(answer);
    return result;
}

// Only sampleIds() gives this call an id, 39, and only the sample wrapper makes it public.
SCODE CTableGrid::ChangeWLColumnName(const QString& oldName, const QString& newName)
{
    const Variant a = arg(oldName), b = arg(newName);
    return scode(m_ids.changeWLColumnName, {&a, &b});
}

} // namespace Photometric
