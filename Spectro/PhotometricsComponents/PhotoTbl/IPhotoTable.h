// The members every sample table offers its host (the photometric module), each with the dispatch
// id under which Invoke answers it too. Texts compare without regard to case. Members answering
// an SCODE (LONG) give 0 for success and 1 for failure unless they say otherwise; BOOL flags are
// nonzero for TRUE. The calibration record travels typed only: its dispatch forms neither read
// nor hand out an address.
//
// Events reach the host as the table's Qt signals (CPhotoTblCtrl); their numbers, which a host
// that goes by number sees, are TableEvent below.
#pragma once

#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace PhotoTbl {

// The dispatch ids (0x10000 + the member's place in the framework's block).
enum : DISPID {
    DISPID_MAINT1METHOD = 0x10001,
    DISPID_AUTOFILLSELECTED = 0x10002,
    DISPID_STEPVALUE = 0x10003,
    DISPID_UPDATELIST = 0x10004,
    DISPID_ADDDATA = 0x10005,
    DISPID_ADDFACTORCOLUMN = 0x10006,
    DISPID_ADDFACTORDATA = 0x10007,
    DISPID_ADDMENUITEM = 0x10008,
    DISPID_ADDWAVELENGTHCOLUMN = 0x10009,
    DISPID_CHANGECOMMENTSCOLNAME = 0x1000a,
    DISPID_CHANGECONCCOLNAME = 0x1000b,
    DISPID_CHANGESAMPLEIDCOLNAME = 0x1000c,
    DISPID_CLEARALLDATA = 0x1000d,
    DISPID_DELETECOLUMN = 0x1000e,
    DISPID_DELETEROW = 0x1000f,
    DISPID_SETDIGITFORMAT = 0x10010,
    DISPID_SHOWALLROWS = 0x10011,
    DISPID_SHOWCOLUMN = 0x10012,
    DISPID_GETEXCLUDECOLNAME = 0x10013,
    DISPID_GETTYPECOLNAME = 0x10014,
    DISPID_GETTIMECOLNAME = 0x10015,
    DISPID_GETDATECOLNAME = 0x10016,
    DISPID_GETSAMPLEIDCOLNAME = 0x10017,
    DISPID_GETCONCCOLNAME = 0x10018,
    DISPID_GETCOMMENTSCOLNAME = 0x10019,
    DISPID_GETALLCOLNAMES = 0x1001a,
    DISPID_GETWLCOLNAMES = 0x1001b,
    DISPID_GETFACTORCOLNAMES = 0x1001c,
    DISPID_ADDINSTRUMENTDATA = 0x1001d,
    DISPID_ADDROW = 0x1001e,
    DISPID_GETCOLUMNDATA = 0x1001f,
    DISPID_GETCOLDATATYPE = 0x10020,
    DISPID_GETDATA = 0x10021,
    DISPID_ADDEQUATIONCOLUMN = 0x10022,
    DISPID_ADDWAVELENGTHCOLPARAMS = 0x10023,
    DISPID_GETWAVELENGTHCOLPARAMS = 0x10024,
    DISPID_GETNEXTSAMPLEIDTOREAD = 0x10025,
    DISPID_ADDEQUATIONSCOLPARAMS = 0x10026,
    DISPID_ADDCURVECOLUMN = 0x10027,
    DISPID_ADDCALCCURVEPARAMS = 0x10028,
    DISPID_GETCALCCURVEPARAMS = 0x10029,
    DISPID_GETEQUATIONCOLNAMES = 0x1002a,
    DISPID_ISTABLEEMPTY = 0x1002b,
    DISPID_GETDIGITFORMATVALUE = 0x1002c,
    DISPID_SETGLPMODE = 0x1002d,
    DISPID_SETSECURITYMODE = 0x1002e,
    DISPID_GETSECURITYSTATUS = 0x1002f,
    DISPID_GETGLPSTATUS = 0x10030,
    DISPID_SETDATAACQUIREMODE = 0x10032,
    DISPID_SETSAMPLEREPETITIONSCNT = 0x10033,
    DISPID_SAVEASTEMPLATE = 0x10034,
    DISPID_FREEZEVIEW = 0x10035,
    DISPID_GETSAMPLESREADCOUNT = 0x10036,
    DISPID_GETCURRENTSAMPLEREPEATNAME = 0x10037,
    DISPID_GETCURRENTSAMPLEREPEATPOS = 0x10038,
    DISPID_GETSAMPLEIDBYROWPOS = 0x10039,
    DISPID_GETSAMPLEIDTBLPOS = 0x1003a,
    DISPID_ISSAMPLESELECTED = 0x1003b,
    DISPID_ISTABLEWITHROWDATA = 0x1003c,
    DISPID_VALIDATECOLUMNNAME = 0x1003d,
    DISPID_VALIDATEEQUATION = 0x1003e,
    DISPID_GETBLANKLIST = 0x1003f,
    DISPID_DOBLANKS = 0x10040,
    DISPID_ISDOINGBLANKS = 0x10041,
    DISPID_GETSAMPLESEQUENCEPOS = 0x10042,
    DISPID_GETSAMPLETYPE = 0x10043,
    DISPID_HAVEMEASUREDDATA = 0x10044,
    DISPID_CHECKFORCOMPLETEDSAMPLES = 0x10045,
    DISPID_GETSAMPLEIDS = 0x10046,
    DISPID_DONTSERIALIZEFONT = 0x10047,
};

// The numbers of the table's events.
enum TableEvent : int {
    eventDoBlankDlg = 1,
    eventDoStatsDlg = 2,
    eventPrint = 3,
    eventAddedWavelengthCol = 4,
    eventAddedEquationsCol = 5,
    eventEquationData = 6,
    eventMethodDialog = 7,
    eventCalCurveData = 8,
    eventAddedCalCurveParams = 9,
    eventDoProperties = 10,
    eventModifiedTable = 11,
    eventAddedInstrumentData = 12,
    eventExcludeSampleID = 13,
    eventModifiedWgtFactor = 14,
    eventHaveMeasurement = 15,
    eventRecalibratedTable = 16,
    eventDataPointSelected = 17,
    eventNoRowData = 18,
    eventDeletedRow = 19,
    eventDeletedBlank = 20,
    eventHistoryUpdate = 21,
};

// E_NOTIMPL as the SCODE of the members the framework does not offer.
inline constexpr LONG kScodeNotImplemented = LONG(0x80004001);

class IPhotoTable {
public:
    virtual ~IPhotoTable() = default;

    // 0x10001 Maint1Method: reads 0, writing does nothing.
    virtual SHORT GetMaint1Method() = 0;
    virtual void SetMaint1Method(SHORT value) = 0;
    // 0x10002 AutoFillSelected: reads FALSE; writing switches automatic sample IDs.
    virtual BOOL GetAutoFillSelected() = 0;
    virtual void SetAutoFillSelected(BOOL on) = 0;
    // 0x10003 StepValue: reads 0; writing sets the step of automatic sample IDs.
    virtual SHORT GetStepValue() = 0;
    virtual void SetStepValue(SHORT step) = 0;
    // 0x10004 UpdateList: reads TRUE; writing refreshes the property pages' lists.
    virtual BOOL GetUpdateList() = 0;
    virtual void SetUpdateList(BOOL on) = 0;

    // 0x10005: one value into a sample's cell. VT_I2, VT_R8 (DBL_MAX and non-finite values show
    // "*****" and are stored invalid) or VT_BSTR (not empty); other types write nothing and answer
    // 0. 1 for an unknown sample or column or an empty text.
    virtual LONG AddData(const QString& column, const QString& sampleId, const VARIANT& data) = 0;
    // 0x10006 (always 0), 0x10007 (1 for an unknown column), 0x10008 (E_NOTIMPL).
    virtual LONG AddFactorColumn(const QString& name, BOOL show) = 0;
    virtual LONG AddFactorData(const QString& column, double factor) = 0;
    virtual LONG AddMenuItem(const QString& name) = 0;
    // 0x10009: 1 when the column cannot be made (a name a stream cannot carry included).
    virtual LONG AddWavelengthColumn(const QString& name, BOOL show, const QString& description) = 0;
    // 0x1000a–0x1000c: new names of the fixed columns.
    virtual LONG ChangeCommentsColName(const QString& name) = 0;
    virtual LONG ChangeConcColName(const QString& name) = 0;
    virtual LONG ChangeSampleIDColName(const QString& name) = 0;
    // 0x1000d: the table's clear operation.
    virtual void ClearAllData(BOOL keepBlank) = 0;
    // 0x1000e DeleteColumn, 0x1000f DeleteRow.
    virtual LONG DeleteColumn(const QString& name) = 0;
    virtual LONG DeleteRow(const QString& sampleId) = 0;
    // 0x10010: the number of decimal places.
    virtual LONG SetDigitFormat(SHORT places) = 0;
    // 0x10011 (E_NOTIMPL), 0x10012.
    virtual LONG ShowAllRows(BOOL show) = 0;
    virtual LONG ShowColumn(const QString& name, BOOL show) = 0;
    // 0x10013–0x10019: the name of the first column of a fixed type, empty when none.
    virtual QString GetExcludeColName() = 0;
    virtual QString GetTypeColName() = 0;
    virtual QString GetTimeColName() = 0;
    virtual QString GetDateColName() = 0;
    virtual QString GetSampleIDColName() = 0;
    virtual QString GetConcColName() = 0;
    virtual QString GetCommentsColName() = 0;
    // 0x1001a: one element per column node; from the grid, in table order with hidden columns
    // left empty. VT_EMPTY without columns.
    virtual Platform::Com::Variant GetAllColNames(BOOL fromGrid) = 0;
    // 0x1001b (the derived table's list), 0x1001c.
    virtual Platform::Com::Variant GetWLColNames() = 0;
    virtual Platform::Com::Variant GetFactorColNames() = 0;
    // 0x1001d: a reading from the instrument (the framework answers 1).
    virtual LONG AddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                                   const VARIANT& x, const VARIANT& y, const QString& time,
                                   const QString& date) = 0;
    // 0x1001e: a new sample row; 1 for an empty or existing ID and during the take-over hold.
    virtual LONG AddRow(const QString& sampleId) = 0;
    // 0x1001f GetColumnData, 0x10020 GetColDataType, 0x10021 GetData.
    virtual Platform::Com::Variant GetColumnData(const QString& column) = 0;
    virtual Platform::Com::Variant GetColDataType(const QString& column) = 0;
    virtual Platform::Com::Variant GetData(const QString& sampleId, const QString& column) = 0;
    // 0x10022: with an empty equation, a new equation column; otherwise a history entry only.
    virtual LONG AddEquationColumn(const QString& name, BOOL show, const QString& description,
                                   const QString& equation, const QString& historyText) = 0;
    // 0x10023, 0x10024: evaluation type, range kind, start and end of a wavelength column.
    virtual LONG AddWavelengthColParams(const QString& column, SHORT type, SHORT range, double start,
                                        double end) = 0;
    virtual LONG GetWavelengthColParams(const QString& column, LONG* type, LONG* range, double* start,
                                        double* end) = 0;
    // 0x10025: in instrument mode, the sample the next reading belongs to.
    virtual QString GetNextSampleIDToRead() = 0;
    // 0x10026: an equation column's settings (the derived table takes them).
    virtual LONG AddEquationsColParams(const QString& column, SHORT type, const QString& formula,
                                       const QString& unmodifiedFormula, const QString& operand1,
                                       const QString& operand2, const QString& operand3,
                                       const QString& operators) = 0;
    // 0x10027: an equation column that shows the curve's result.
    virtual LONG AddCurveColumn(const QString& name, BOOL show, const QString& description) = 0;
    // 0x10028: the calibration settings of the curve (the derived table takes them).
    virtual LONG AddCalcCurveParams(const CTableCalibrationData& record) = 0;
    // 0x10029: a copy of the curve's calibration settings; none without a curve column.
    virtual std::optional<CTableCalibrationData> GetCalcCurveParams() = 0;
    // 0x1002a: equation columns other than pass/fail (kind 10) and kind 16.
    virtual Platform::Com::Variant GetEquationColNames() = 0;
    // 0x1002b, 0x1002c.
    virtual BOOL IsTableEmpty() const = 0;
    virtual SHORT GetDigitFormatValue() = 0;
    // 0x1002d: GLP comes from configuration; this clears it whatever the argument.
    virtual LONG SetGLPMode(BOOL on) = 0;
    // 0x1002e–0x10030.
    virtual LONG SetSecurityMode(BOOL on) = 0;
    virtual BOOL GetSecurityStatus() const = 0;
    virtual BOOL GetGLPStatus() const = 0;
    // 0x10032: TRUE readings from the instrument, FALSE typed by the user.
    virtual LONG SetDataAcquireMode(BOOL fromInstrument) = 0;
    // 0x10033–0x10035.
    virtual LONG SetSampleRepetitionsCnt(SHORT repeats) = 0;
    virtual LONG SaveAsTemplate(BOOL asTemplate, BOOL withSampleIds) = 0;
    virtual LONG FreezeView(BOOL lockOut, BOOL repaint) = 0;
    // 0x10036: the sample IDs that hold readings.
    virtual Platform::Com::Variant GetSamplesReadCount() = 0;
    // 0x10037, 0x10038 (the argument is not used).
    virtual QString GetCurrentSampleRepeatName() = 0;
    virtual SHORT GetCurrentSampleRepeatPos(const QString& unused) = 0;
    // 0x10039–0x1003c.
    virtual QString GetSampleIDByRowPos(SHORT row) = 0;
    virtual SHORT GetSampleIDTblPos(const QString& sampleId) = 0;
    virtual BOOL IsSampleSelected(const QString& sampleId, const QString& column) = 0;
    virtual BOOL IsTableWithRowData() const = 0;
    // 0x1003d, 0x1003e.
    virtual HRESULT ValidateColumnName(const QString& name) const = 0;
    virtual HRESULT ValidateEquation(const QString& equation, QString& rebuilt) const = 0;
    // 0x1003f: grid rows of the pending blanks (VT_I2 array) while a blank is active.
    virtual Platform::Com::Variant GetBlankList() = 0;
    // 0x10040, 0x10041.
    virtual LONG DoBlanks(LONG on) = 0;
    virtual BOOL IsDoingBlanks() const = 0;
    // 0x10042 (the argument is not used), 0x10043.
    virtual SHORT GetSampleSequencePos(const QString& unused) = 0;
    virtual SHORT GetSampleType(const QString& sampleId) = 0;
    // 0x10044, 0x10045.
    virtual BOOL HaveMeasuredData() = 0;
    virtual LONG CheckForCompletedSamples(BOOL check) = 0;
    // 0x10046: one element per sample, empty where no window shows its row.
    virtual QStringList GetSampleIds() const = 0;
    // 0x10047: keeps the font out of the saved properties.
    virtual void DontSerializeFont(BOOL on) = 0;
};

} // namespace PhotoTbl
