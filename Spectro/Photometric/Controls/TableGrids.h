// The dispatch wrappers of the three table controls that the photometric document hosts: the
// standards table, the sample table and the SEP (standard error of prediction) table. Each creates
// its control by class id and turns every member into an automation call by the member's dispatch
// id, which differs between the tables: the standards and sample tables reach the table
// framework's members at 0x10000 plus their place, the SEP table has them in its own map. A wrapper
// offers exactly its control's members (the SEP table has no GetConcColName, so its wrapper has
// none: a base-map id sent to it would reach another member).
//
// Results: a text comes back as a QString (an empty automation string is an empty text); a VARIANT
// as it came; an SCODE as it came (0 success), E_FAIL-family codes where the automation call
// itself failed (no control, unknown member, wrong arguments); BOOL and numbers are 0 then.
// The calibration record travels typed: it reaches the table's own interface, never an address in
// a VARIANT.
#pragma once

#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>

#include <optional>

namespace PhotoTbl {
// A forward declaration is enough, since this header uses the interface through a pointer; the
// full type comes in with the control's own header in the source file.
class IPhotoTable;
}

namespace Photometric {

// The class ids are compile-time constants, so they are ready before any start-up code runs. The
// standards and sample ids differ only at the end of the first group, C9 against D1, and are easy
// to swap by eye.
inline constexpr CLSID CLSID_StandardTable = makeGuid("{1175B9C9-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_SampleTable = makeGuid("{1175B9D1-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_SepTable = makeGuid("{644AC589-FEB2-11D0-BF7E-0800096B09FF}");

// The control ids of the hosted controls.
enum HostedControlId : UINT {
    IDC_STANDARD_TABLE = 5001,
    IDC_CALIBRATION_CURVE = 5002,
    IDC_SAMPLE_TABLE = 5003,
    IDC_SAMPLE_GRAPH = 5004,
    IDC_SEP_TABLE = 5005,
};

// The dispatch ids of one table's members; 0 where the table has no such member.
struct TableDispIds {
    // The ids are plain numbers without default values, so a builder has to start from an object
    // made with empty braces; otherwise a member that the table lacks would hold an indeterminate
    // number instead of 0. Fields are assigned by name, so their order here carries no meaning. A
    // new table member needs a field here, an id in the builders of the tables that have it, a
    // method in CTableGrid and a place in the wrappers' public lists.
    DISPID autoFillSelected, repeatCount, standardDistribution, setTableActive, haveCalibrationData,
        clearTable, setInstrumentReading, autoSaving, setMeasuringMode, getDataInAscii, addData,
        addFactorColumn, addFactorData, addWavelengthColumn, clearAllData, deleteColumn, deleteRow,
        setDigitFormat, getExcludeColName, getTypeColName, getTimeColName, getDateColName, getSampleIDColName,
        getConcColName, getCommentsColName, getAllColNames, getWLColNames, getFactorColNames,
        addInstrumentData, addRow, getColumnData, getColDataType, getData, addEquationColumn,
        addWavelengthColParams, getWavelengthColParams, getNextSampleIDToRead, addEquationsColParams,
        addCurveColumn, getEquationColNames, isTableEmpty, getGLPStatus, setDataAcquireMode,
        setSampleRepetitionsCnt, saveAsTemplate, freezeView, getCurrentSampleRepeatName,
        getCurrentSampleRepeatPos, getSampleIDByRowPos, getSampleIDTblPos, isSampleSelected,
        isTableWithRowData, validateColumnName, validateEquation, getBlankList, doBlanks, getSampleType,
        haveMeasuredData, checkForCompletedSamples, getSampleIds, getLabConcColName, getPredictedConcColName,
        addCalibrationColumn, addCalibrationColParams, isSepCalcComplete, addPassFailColumn,
        addPassFailColParams, addArithmeticColumn, addArithmeticColParams, addTransformsColumn,
        addTransformsColParams, addDataCalcColumn, addDataCalcColParams, addStatisticsColumn,
        addStatisticsColParams, getStatisticsColNames, getStatisticsColParams, addBlankRow,
        changeWLColumnName;
};

class CTableLink;

// Every table member, each calling by the table's id; the wrappers below make public the ones
// their control has.
class CTableGrid : public Spectrum::CControlWrapper {
    Q_OBJECT
public:
    const TableDispIds& dispIds() const { return m_ids; }

protected:
    // Protected so that grids are made through a derived class, which pairs a class id with its
    // matching dispatch ids. ids is kept by reference and must outlive the grid, so do not pass a
    // temporary.
    CTableGrid(REFCLSID clsid, const TableDispIds& ids, QWidget* parent);

    void SetAutoFillSelected(BOOL on);
    SHORT GetRepeatCount();
    SHORT GetStandardDistribution();
    void SetStandardDistribution(SHORT distribution);
    // SCODE results follow COM: a negative value is a failure. Test them with FAILED or SUCCEEDED
    // and not as a boolean, where success would read as false.
    SCODE SetTableActive(BOOL active);
    BOOL HaveCalibrationData();
    void ClearTable();
    void SetInstrumentReading(BOOL reading);
    SCODE AutoSaving(BOOL on);
    void SetMeasuringMode(SHORT mode);
    Platform::Com::Variant GetDataInAscii(const QString& row, const QString& column);
    SCODE AddData(const QString& column, const QString& sampleId, const VARIANT& value);
    SCODE AddFactorColumn(const QString& name, BOOL show);
    SCODE AddFactorData(const QString& column, double factor);
    SCODE AddWavelengthColumn(const QString& name, BOOL show, const QString& description);
    // The overload with the flag fits the standards and sample tables, the one without it the SEP
    // table. Each wrapper publishes just the form that fits.
    void ClearAllData(BOOL keepBlanks);
    void ClearAllData();
    SCODE DeleteColumn(const QString& name);
    SCODE DeleteRow(const QString& sampleId);
    SCODE SetDigitFormat(SHORT places);
    QString GetExcludeColName();
    QString GetTypeColName();
    QString GetTimeColName();
    QString GetDateColName();
    QString GetSampleIDColName();
    QString GetConcColName();
    QString GetCommentsColName();
    // VT_EMPTY in a returned VARIANT can stand for a failed call or a member without an id, so
    // test vt before reading a list from it.
    Platform::Com::Variant GetAllColNames(BOOL fromGrid);
    Platform::Com::Variant GetWLColNames();
    Platform::Com::Variant GetFactorColNames();
    // value1 and value2 go out with the types the caller gives them. time and date are ready-made
    // texts: nothing here formats or checks them, so the caller settles the format.
    SCODE AddInstrumentData(const QString& column, const QString& sampleId, const QString& typeCode,
                            const VARIANT& value1, const VARIANT& value2, const QString& time,
                            const QString& date);
    SCODE AddRow(const QString& sampleId);
    Platform::Com::Variant GetColumnData(const QString& column);
    Platform::Com::Variant GetColDataType(const QString& column);
    // One cell: the sample's value in the column.
    Platform::Com::Variant GetData(const QString& sampleId, const QString& column);
    SCODE AddEquationColumn(const QString& name, BOOL show, const QString& description,
                            const QString& equation, const QString& historyText);
    // range and type go out as SHORT values here, but GetWavelengthColParams returns both as LONG,
    // so reading them back needs variables of the wider type.
    SCODE AddWavelengthColParams(const QString& column, BOOL range, SHORT type, double start, double end);
    // All four output pointers are required. Set the variables before the call if they must have a
    // known value on failure, because nothing here fills them in.
    SCODE GetWavelengthColParams(const QString& column, LONG* range, LONG* type, double* start, double* end);
    QString GetNextSampleIDToRead();
    SCODE AddEquationsColParams(const QString& column, SHORT type, const QString& formula,
                                const QString& unmodifiedFormula, const QString& operand1,
                                const QString& operand2, const QString& operand3, const QString& operators);
    SCODE AddCurveColumn(const QString& name, BOOL show, const QString& description);
    // The calibration settings, typed through the table's own interface (FALSE-like 1 without it).
    SCODE AddCalcCurveParams(const PhotoTbl::CTableCalibrationData& record);
    // An empty result also covers a control that is not the expected C++ table object, so it does
    // not prove that the table holds no calibration.
    std::optional<PhotoTbl::CTableCalibrationData> GetCalcCurveParams();
    Platform::Com::Variant GetEquationColNames();
    // FALSE is also the answer when the call fails, so only TRUE is a firm reply: a missing
    // control reads as a table that is not empty.
    BOOL IsTableEmpty();
    BOOL GetGLPStatus();
    SCODE SetDataAcquireMode(BOOL fromInstrument);
    SCODE SetSampleRepetitionsCnt(SHORT repeats);
    SCODE SaveAsTemplate(BOOL asTemplate, BOOL withSampleIds);
    SCODE FreezeView(BOOL lockOut, BOOL repaint);
    QString GetCurrentSampleRepeatName();
    SHORT GetCurrentSampleRepeatPos(const QString& name);
    QString GetSampleIDByRowPos(LONG row);
    SHORT GetSampleIDTblPos(const QString& sampleId);
    // Takes the sample id first and the column second, as GetData does; AddData and
    // AddInstrumentData have them the other way round. Both are texts, so a swap compiles.
    BOOL IsSampleSelected(const QString& sampleId, const QString& column);
    BOOL IsTableWithRowData();
    SCODE ValidateColumnName(const QString& name);
    SCODE ValidateEquation(const QString& equation, QString* message);
    Platform::Com::Variant GetBlankList();
    SCODE DoBlanks(BOOL on);
    SHORT GetSampleType(const QString& sampleId);
    BOOL HaveMeasuredData();
    SCODE CheckForCompletedSamples(BOOL check);
    Platform::Com::Variant GetSampleIds();
    QString GetLabConcColName();
    QString GetPredictedConcColName();
    SCODE AddCalibrationColumn(const QString& name, BOOL show, const QString& description);
    // kind is sent as a bare number. This class neither checks it nor knows its values, so the
    // caller and the control have to agree on them.
    SCODE AddCalibrationColParams(const QString& name, SHORT kind, const QString& a, const QString& b,
                                  const QString& c, const QString& d, const QString& e);
    BOOL IsSepCalcComplete();
    // The creating call and its ColParams partner are separate automation calls with separate
    // statuses. Nothing here undoes the first if the second fails, so check both.
    SCODE AddPassFailColumn(const QString& name, BOOL show, const QString& a, const QString& b,
                            const QString& c);
    SCODE AddPassFailColParams(const QString& name, SHORT kind, const QString& a, const QString& b,
                               const QString& c, const QString& d);
    SCODE AddArithmeticColumn(const QString& name, BOOL show, const QString& a, const QString& b,
                              const QString& c);
    SCODE AddArithmeticColParams(const QString& name, SHORT kind, const QString& a, const QString& b,
                                 const QString& c, double constant);
    SCODE AddTransformsColumn(const QString& name, BOOL show, const QString& a, const QString& b,
                              const QString& c);
    SCODE AddTransformsColParams(const QString& name, SHORT kind, const QString& a, const QString& b,
                                 const QString& c);
    SCODE AddDataCalcColumn(const QString& name, BOOL show, const QString& a, const QString& b,
                            const QString& c);
    SCODE AddDataCalcColParams(const QString& name, SHORT kind, const QString& a, const QString& b,
                               const QString& c, const QString& d, const VARIANT& values);
    SCODE AddStatisticsColumn(const QString& name, BOOL show, const QString& description);
    // mode stands before kind, while the other ColParams calls that take a kind have it right
    // after the name. GetStatisticsColParams returns the pair in the same order as here.
    SCODE AddStatisticsColParams(const QString& name, SHORT mode, SHORT kind, const QString& a,
                                 const QString& b, const QString& c, const VARIANT& sampleIds);
    Platform::Com::Variant GetStatisticsColNames();
    // mode, kind and sampleIds must point to real storage, and sampleIds to an initialised VARIANT
    // that the caller clears later. a, b and c may each be null, which skips that text.
    SCODE GetStatisticsColParams(const QString& name, SHORT* mode, SHORT* kind, QString* a, QString* b,
                                 QString* c, VARIANT* sampleIds);
    // The name the table gave the new blank row into newName (the given name when it gives none).
    SCODE AddBlankRow(const QString& name, QString* newName);
    SCODE ChangeWLColumnName(const QString& oldName, const QString& newName);

private:
    friend class CTableLink;
    // args holds addresses of the caller's VARIANTs and not copies, so the list is good for this
    // one call and must not be stored.
    Platform::Com::Variant method(DISPID id, std::initializer_list<const VARIANT*> args);
    QString text(DISPID id, std::initializer_list<const VARIANT*> args = {});
    LONG number(DISPID id, std::initializer_list<const VARIANT*> args = {});
    // Null when the control is absent or is not the expected C++ table class; the two calibration
    // calls test for it before use.
    PhotoTbl::IPhotoTable* photoTable() const;

    // Bound once in the constructor and read by the calls, so a grid cannot change to other ids
    // later; another table needs another wrapper object.
    const TableDispIds& m_ids;
};

// Leaves out the calls that add factor, equation, pass/fail and statistics columns, whose ids
// standardIds() leaves at 0. Keep the public list and the id builder in step: a name published
// here without an id would compile but have no member to reach.
class CStandardGrid : public CTableGrid {
    Q_OBJECT
public:
    // Filled by a builder function while the program starts. Code that runs during static
    // initialisation in another source file may still find zeros here, so read the ids after
    // start-up.
    static const TableDispIds kDispIds;
    explicit CStandardGrid(QWidget* parent = nullptr);
    using CTableGrid::AddCalcCurveParams, CTableGrid::AddCurveColumn, CTableGrid::AddData,
        CTableGrid::AddInstrumentData, CTableGrid::AddRow, CTableGrid::AddWavelengthColParams,
        CTableGrid::AddWavelengthColumn, CTableGrid::AutoSaving, CTableGrid::CheckForCompletedSamples,
        CTableGrid::ClearTable, CTableGrid::DeleteColumn, CTableGrid::DeleteRow, CTableGrid::DoBlanks,
        CTableGrid::FreezeView, CTableGrid::GetAllColNames, CTableGrid::GetColDataType,
        CTableGrid::GetColumnData, CTableGrid::GetCommentsColName, CTableGrid::GetConcColName,
        CTableGrid::GetCurrentSampleRepeatName, CTableGrid::GetCurrentSampleRepeatPos, CTableGrid::GetData,
        CTableGrid::GetDataInAscii, CTableGrid::GetDateColName, CTableGrid::GetExcludeColName,
        CTableGrid::GetFactorColNames, CTableGrid::GetGLPStatus, CTableGrid::GetNextSampleIDToRead,
        CTableGrid::GetRepeatCount, CTableGrid::GetSampleIDByRowPos, CTableGrid::GetSampleIDColName,
        CTableGrid::GetSampleIDTblPos, CTableGrid::GetSampleType, CTableGrid::GetStandardDistribution,
        CTableGrid::GetTimeColName, CTableGrid::GetTypeColName, CTableGrid::GetWavelengthColParams,
        CTableGrid::GetWLColNames, CTableGrid::HaveCalibrationData, CTableGrid::HaveMeasuredData,
        CTableGrid::IsSampleSelected, CTableGrid::IsTableEmpty, CTableGrid::IsTableWithRowData,
        CTableGrid::SaveAsTemplate, CTableGrid::SetAutoFillSelected, CTableGrid::SetDataAcquireMode,
        CTableGrid::SetDigitFormat, CTableGrid::SetInstrumentReading, CTableGrid::SetMeasuringMode,
        CTableGrid::SetSampleRepetitionsCnt, CTableGrid::SetStandardDistribution, CTableGrid::SetTableActive,
        CTableGrid::ValidateColumnName, CTableGrid::GetCalcCurveParams, CTableGrid::GetEquationColNames,
        CTableGrid::GetBlankList;
    // Written as a forwarding function because a using-declaration would publish both overloads
    // and let outside code make the call without the flag.
    void ClearAllData(BOOL keepBlanks) { CTableGrid::ClearAllData(keepBlanks); }
};

// Offers everything the standards wrapper does and adds the factor, equation and computed columns,
// blank rows and the renaming of wavelength columns. The calibration columns and the lab and
// predicted concentration names are missing, as sampleIds() has no ids for them.
class CUnknownGrid : public CTableGrid {
    Q_OBJECT
public:
    static const TableDispIds kDispIds;
    explicit CUnknownGrid(QWidget* parent = nullptr);
    using CTableGrid::AddArithmeticColParams, CTableGrid::AddArithmeticColumn, CTableGrid::AddBlankRow,
        CTableGrid::AddCalcCurveParams, CTableGrid::AddCurveColumn, CTableGrid::AddData,
        CTableGrid::AddDataCalcColParams, CTableGrid::AddDataCalcColumn, CTableGrid::AddEquationColumn,
        CTableGrid::AddEquationsColParams, CTableGrid::AddFactorColumn, CTableGrid::AddFactorData,
        CTableGrid::AddInstrumentData, CTableGrid::AddPassFailColParams, CTableGrid::AddPassFailColumn,
        CTableGrid::AddRow, CTableGrid::AddStatisticsColParams, CTableGrid::AddStatisticsColumn,
        CTableGrid::AddTransformsColParams, CTableGrid::AddTransformsColumn,
        CTableGrid::AddWavelengthColParams, CTableGrid::AddWavelengthColumn, CTableGrid::AutoSaving,
        CTableGrid::ChangeWLColumnName, CTableGrid::CheckForCompletedSamples, CTableGrid::ClearTable,
        CTableGrid::DeleteColumn, CTableGrid::DeleteRow, CTableGrid::DoBlanks, CTableGrid::FreezeView,
        CTableGrid::GetAllColNames, CTableGrid::GetBlankList, CTableGrid::GetCalcCurveParams,
        CTableGrid::GetColDataType, CTableGrid::GetColumnData, CTableGrid::GetCommentsColName,
        CTableGrid::GetConcColName, CTableGrid::GetCurrentSampleRepeatName,
        CTableGrid::GetCurrentSampleRepeatPos, CTableGrid::GetData, CTableGrid::GetDataInAscii,
        CTableGrid::GetDateColName, CTableGrid::GetEquationColNames, CTableGrid::GetExcludeColName,
        CTableGrid::GetNextSampleIDToRead, CTableGrid::GetSampleIDByRowPos, CTableGrid::GetSampleIDColName,
        CTableGrid::GetSampleIDTblPos, CTableGrid::GetSampleIds, CTableGrid::GetSampleType,
        CTableGrid::GetStatisticsColNames, CTableGrid::GetStatisticsColParams, CTableGrid::GetTimeColName,
        CTableGrid::GetTypeColName, CTableGrid::GetWavelengthColParams, CTableGrid::GetWLColNames,
        CTableGrid::HaveCalibrationData, CTableGrid::IsSampleSelected, CTableGrid::SaveAsTemplate,
        CTableGrid::SetAutoFillSelected, CTableGrid::SetDataAcquireMode, CTableGrid::SetDigitFormat,
        CTableGrid::SetInstrumentReading, CTableGrid::SetMeasuringMode, CTableGrid::SetSampleRepetitionsCnt,
        CTableGrid::SetTableActive, CTableGrid::ValidateColumnName, CTableGrid::ValidateEquation,
        CTableGrid::GetFactorColNames, CTableGrid::GetGLPStatus, CTableGrid::HaveMeasuredData,
        CTableGrid::IsTableEmpty, CTableGrid::IsTableWithRowData, CTableGrid::GetRepeatCount,
        CTableGrid::GetStandardDistribution, CTableGrid::SetStandardDistribution;
    void ClearAllData(BOOL keepBlanks) { CTableGrid::ClearAllData(keepBlanks); }
};

// Draws its ids from sepIds() alone, without the 0x10000 range. It leaves out, among others, the
// blank, equation, factor and standard-distribution calls, which have no id there, and the typed
// calibration-record calls. A member copied over from another wrapper's list needs its own id in
// sepIds() first.
class CSepGrid : public CTableGrid {
    Q_OBJECT
public:
    static const TableDispIds kDispIds;
    explicit CSepGrid(QWidget* parent = nullptr);
    using CTableGrid::AddCalibrationColParams, CTableGrid::AddCalibrationColumn, CTableGrid::AddData,
        CTableGrid::AddInstrumentData, CTableGrid::AddRow, CTableGrid::AddWavelengthColParams,
        CTableGrid::AddWavelengthColumn, CTableGrid::AutoSaving, CTableGrid::CheckForCompletedSamples,
        CTableGrid::ClearTable, CTableGrid::DeleteColumn, CTableGrid::DeleteRow, CTableGrid::FreezeView,
        CTableGrid::GetAllColNames, CTableGrid::GetColDataType, CTableGrid::GetColumnData,
        CTableGrid::GetCommentsColName, CTableGrid::GetCurrentSampleRepeatName,
        CTableGrid::GetCurrentSampleRepeatPos, CTableGrid::GetData, CTableGrid::GetDataInAscii,
        CTableGrid::GetDateColName, CTableGrid::GetExcludeColName, CTableGrid::GetLabConcColName,
        CTableGrid::GetNextSampleIDToRead, CTableGrid::GetPredictedConcColName, CTableGrid::GetRepeatCount,
        CTableGrid::GetSampleIDByRowPos, CTableGrid::GetSampleIDColName, CTableGrid::GetSampleIDTblPos,
        CTableGrid::GetSampleIds, CTableGrid::GetSampleType, CTableGrid::GetTimeColName,
        CTableGrid::GetTypeColName, CTableGrid::GetWavelengthColParams, CTableGrid::GetWLColNames,
        CTableGrid::HaveCalibrationData, CTableGrid::HaveMeasuredData, CTableGrid::IsSepCalcComplete,
        CTableGrid::IsTableEmpty, CTableGrid::IsTableWithRowData, CTableGrid::SaveAsTemplate,
        CTableGrid::SetAutoFillSelected, CTableGrid::SetDigitFormat, CTableGrid::SetInstrumentReading,
        CTableGrid::SetMeasuringMode, CTableGrid::SetTableActive;
    // Publishes the overload without an argument, so the keepBlanks choice of the other two
    // wrappers is not available here.
    void ClearAllData() { CTableGrid::ClearAllData(); }
};

} // namespace Photometric
