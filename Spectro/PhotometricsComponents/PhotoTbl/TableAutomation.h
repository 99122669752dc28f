// CTableAutomation: a table's automation face (IPhotoTable.h describes each member), the part the
// control holds (Automation()) and its dispatch rows call. Its members here are the framework's
// answers; a derived table that answers some otherwise (AddData, ClearAllData, GetWLColNames,
// GetNextSampleIDToRead, the AutoFillSelected and StepValue properties) installs a subclass.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IPhotoTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CTableCalibrationData;

class ORVEXA_EXPORT CTableAutomation : public IPhotoTable {
public:
    explicit CTableAutomation(CPhotoTblCtrl& table) : m_table(table) {}
    ~CTableAutomation() override = default;
    CTableAutomation(const CTableAutomation&) = delete;
    CTableAutomation& operator=(const CTableAutomation&) = delete;

    BOOL GetGLPStatus() const override;
    // 0, 1 for an empty name, or one of the control's name and equation codes. A column name is also its
    // stream name, so it must fit one (1 to 31 units, none of / \ : !).
    HRESULT ValidateColumnName(const QString& name) const override;
    // Checks an equation against the table's operand columns; the rebuilt text on success.
    HRESULT ValidateEquation(const QString& equation, QString& rebuilt) const override;
    // New names of the fixed columns; 1 when the name cannot be used or the column is missing.
    LONG ChangeCommentsColName(const QString& name) override;
    LONG ChangeConcColName(const QString& name) override;
    LONG ChangeSampleIDColName(const QString& name) override;
    // The sample IDs in table order, empty where the window does not show the row.
    QStringList GetSampleIds() const override;
    SHORT GetMaint1Method() override;
    void SetMaint1Method(SHORT) override;
    BOOL GetAutoFillSelected() override;
    void SetAutoFillSelected(BOOL on) override;
    SHORT GetStepValue() override;
    void SetStepValue(SHORT step) override;
    BOOL GetUpdateList() override;
    void SetUpdateList(BOOL on) override;
    LONG AddData(const QString& column, const QString& sampleId, const VARIANT& data) override;
    LONG AddFactorColumn(const QString& name, BOOL show) override;
    LONG AddFactorData(const QString& column, double factor) override;
    LONG AddMenuItem(const QString&) override;
    LONG AddWavelengthColumn(const QString& name, BOOL show, const QString& description) override;
    void ClearAllData(BOOL keepBlank) override;
    LONG AddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                           const VARIANT& x, const VARIANT& y, const QString& time,
                           const QString& date) override;
    LONG AddEquationColumn(const QString& name, BOOL show, const QString& description,
                           const QString& equation, const QString& historyText) override;
    LONG AddWavelengthColParams(const QString& column, SHORT type, SHORT range, double start,
                                double end) override;
    LONG GetWavelengthColParams(const QString& column, LONG* type, LONG* range, double* start,
                                double* end) override;
    LONG AddEquationsColParams(const QString& column, SHORT type, const QString& formula,
                               const QString& unmodifiedFormula, const QString& operand1,
                               const QString& operand2, const QString& operand3,
                               const QString& operators) override;
    void DontSerializeFont(BOOL on) override;
    LONG DeleteColumn(const QString& name) override;
    LONG DeleteRow(const QString& sampleId) override;
    LONG SetDigitFormat(SHORT places) override;
    LONG ShowAllRows(BOOL) override;
    LONG ShowColumn(const QString& name, BOOL show) override;
    QString GetExcludeColName() override;
    QString GetTypeColName() override;
    QString GetTimeColName() override;
    QString GetDateColName() override;
    QString GetSampleIDColName() override;
    QString GetConcColName() override;
    QString GetCommentsColName() override;
    Platform::Com::Variant GetAllColNames(BOOL fromGrid) override;
    Platform::Com::Variant GetWLColNames() override;
    Platform::Com::Variant GetFactorColNames() override;
    LONG AddRow(const QString& sampleId) override;
    Platform::Com::Variant GetColumnData(const QString& column) override;
    Platform::Com::Variant GetColDataType(const QString& column) override;
    Platform::Com::Variant GetData(const QString& sampleId, const QString& column) override;
    QString GetNextSampleIDToRead() override;
    LONG AddCurveColumn(const QString& name, BOOL show, const QString& description) override;
    LONG AddCalcCurveParams(const CTableCalibrationData& record) override;
    std::optional<CTableCalibrationData> GetCalcCurveParams() override;
    Platform::Com::Variant GetEquationColNames() override;
    SHORT GetDigitFormatValue() override;
    LONG SetGLPMode(BOOL) override;
    LONG SetSecurityMode(BOOL on) override;
    LONG SetDataAcquireMode(BOOL fromInstrument) override;
    LONG SetSampleRepetitionsCnt(SHORT repeats) override;
    // The two template flags for the next write.
    LONG SaveAsTemplate(BOOL asTemplate, BOOL withSampleIds) override;
    LONG FreezeView(BOOL lockOut, BOOL repaint) override;
    Platform::Com::Variant GetSamplesReadCount() override;
    QString GetCurrentSampleRepeatName() override;
    SHORT GetCurrentSampleRepeatPos(const QString&) override;
    QString GetSampleIDByRowPos(SHORT row) override;
    SHORT GetSampleIDTblPos(const QString& sampleId) override;
    BOOL IsSampleSelected(const QString& sampleId, const QString& column) override;
    Platform::Com::Variant GetBlankList() override;
    LONG DoBlanks(LONG on) override;
    SHORT GetSampleSequencePos(const QString&) override;
    SHORT GetSampleType(const QString& sampleId) override;
    BOOL HaveMeasuredData() override;
    LONG CheckForCompletedSamples(BOOL check) override;
    BOOL GetSecurityStatus() const override;
    BOOL IsTableEmpty() const override;
    BOOL IsTableWithRowData() const override;
    BOOL IsDoingBlanks() const override;

    // The forms the dispatch rows answer where the typed member does not travel as a VARIANT.
    LONG AddCalcCurveParamsById(const VARIANT&) { return 1; }
    Platform::Com::Variant GetCalcCurveParamsById() { return {}; }
    Platform::Com::Variant GetSampleIdsById();
    enum class Scode : LONG {};
    Scode ValidateEquationById(const QString& equation, QString* rebuilt);

private:
    // Renames the column of a fixed type (a name that is also a stream name); 1 without it.
    LONG changeFixedName(short type, const QString& name);
    // The name of the column of that type; empty without one.
    QString firstUndeletedName(short type) const;

    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
