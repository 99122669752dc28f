// CTableLink: the table a reading goes to, whichever of the three it is. It holds the table's
// wrapper (not owned) and its kind, forwards each member to the wrapper by that table's ids, turns
// VARIANT results into texts, lists and numbers, and adds what the reading needs on top: which
// sample comes next, whether a sample has all its readings, the reading's type code and the time
// stamp of a reading handed to the table.
//
// A link without a valid kind (or without its wrapper) answers failure everywhere: TABLE_E_NOLINK
// for SCODEs, FALSE, 0, empty texts and lists. Callers test IsValid() where a reading starts
// ("There must be an active table to take a reading.").
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Photometric {

class CTableGrid;
class CStandardGrid;
class CUnknownGrid;
class CSepGrid;

// What a link without a table answers where an SCODE is due.
inline constexpr SCODE TABLE_E_NOLINK = SCODE(0x8000FFFF); // E_UNEXPECTED

// The tables' marker of a missing value.
inline constexpr double kMissingValue = 1.7976931348623157e308;

// Sample types as the tables report them.
enum SampleType : SHORT {
    SampleTypeUnreadable = -1, // counts as readable, outside a group
    SampleTypeSample = 0,      // the sample table's data samples
    SampleTypeStandard = 1,    // the standards and SEP tables' data samples
    SampleTypeGroupOpen = 2,   // opens a group of repeats (so does 11)
    SampleTypeRepeat = 3,      // a repeat; ends a group (so does 9)
    SampleTypeReadable = 4,
    SampleTypeGroupEnd = 9,
    SampleTypeGroupOpen2 = 11,
};

// The position by which samples are counted, up to and including the sample at index (types in
// table order): types 0, 1 and 4 always count; 2 and 11 count once per group (the first of a run);
// 3 and 9 end a group; -1 counts outside a group. 0 for an index outside the list.
int CountSamplePosition(const QList<SHORT>& typesInOrder, int index);

class CTableLink {
public:
    enum Kind : int { KindNone = -1, KindStandard = 0, KindSample = 1, KindSep = 2 };

    CTableLink() = default;
    explicit CTableLink(CStandardGrid* table);
    explicit CTableLink(CUnknownGrid* table);
    explicit CTableLink(CSepGrid* table);
    // The table of that kind among the three (any other kind: an invalid link).
    static CTableLink ForKind(int kind, CStandardGrid* standard, CUnknownGrid* sample, CSepGrid* sep);

    bool IsValid() const { return m_table && m_kind >= KindStandard && m_kind <= KindSep; }
    int GetKind() const { return IsValid() ? m_kind : KindNone; }

    // ---- forwarders ----
    SCODE AddInstrumentData(const QString& column, const QString& sampleId, const QString& typeCode,
                            const VARIANT& value1, const VARIANT& value2, const QString& time,
                            const QString& date);
    SCODE AddData(const QString& column, const QString& sampleId, const VARIANT& value);
    SCODE AddRow(const QString& sampleId);
    SCODE DeleteRow(const QString& sampleId);
    void ClearAllData();
    SCODE FreezeView(BOOL lockOut, BOOL repaint);
    Platform::Com::Variant GetAllColNames(BOOL fromGrid);
    Platform::Com::Variant GetWLColNames();
    Platform::Com::Variant GetColDataType(const QString& column);
    Platform::Com::Variant GetColumnData(const QString& column);
    Platform::Com::Variant GetData(const QString& sampleId, const QString& column);
    QString GetSampleIDColName();
    QString GetTypeColName();
    QString GetTimeColName();
    QString GetDateColName();
    QString GetExcludeColName();
    QString GetCommentsColName();
    // The SEP table answers its laboratory-concentration column.
    QString GetConcColName();
    QString GetNextSampleIDToRead();
    QString GetSampleIDByRowPos(LONG row);
    SHORT GetSampleIDTblPos(const QString& sampleId);
    SHORT GetSampleType(const QString& sampleId);
    QString GetCurrentSampleRepeatName();
    SHORT GetCurrentSampleRepeatPos(const QString& name);
    SCODE GetWavelengthColParams(const QString& column, LONG* range, LONG* type, double* start, double* end);
    SHORT GetRepeatCount();
    void SetAutoFillSelected(BOOL on);
    BOOL HaveCalibrationData();
    BOOL HaveMeasuredData();
    BOOL IsTableEmpty();
    BOOL IsTableWithRowData();
    // Standards and sample tables; the SEP table: nothing (0), an empty VARIANT, no record, FALSE.
    SCODE DoBlanks(BOOL on);
    Platform::Com::Variant GetBlankList();
    std::optional<PhotoTbl::CTableCalibrationData> GetCalcCurveParams();
    Platform::Com::Variant GetEquationColNames();
    Platform::Com::Variant GetFactorColNames();
    BOOL IsSampleSelected(const QString& sampleId, const QString& column);
    SCODE SetSampleRepetitionsCnt(SHORT repeats);
    SCODE ValidateColumnName(const QString& name);
    SHORT GetStandardDistribution();
    void SetStandardDistribution(SHORT distribution);
    // The sample table only: newName is the table's answer, or name when it gives none; E_FAIL in
    // every case (as the callers expect).
    SCODE AddBlankRow(const QString& name, QString* newName);
    SCODE AddStatisticsColumn(const QString& name, BOOL show, const QString& description);
    SCODE AddStatisticsColParams(const QString& name, SHORT mode, SHORT kind, const QString& a,
                                 const QString& b, const QString& c, const VARIANT& sampleIds);
    Platform::Com::Variant GetStatisticsColNames();
    SCODE GetStatisticsColParams(const QString& name, SHORT* mode, SHORT* kind, QString* a, QString* b,
                                 QString* c, QStringList* sampleIds);
    // The SEP table only.
    QString GetPredictedConcColName();
    BOOL IsSepCalcComplete();

    // ---- what the reading needs on top ----
    // 1 for the standards and SEP tables, 0 for the sample table, -1 without a table.
    int GetDataSampleType() const;
    // With fewer than two repeats a data sample has the table's data-sample type, else type 3.
    BOOL IsDataSample(const QString& sampleId);
    // The data-sample type, 4 or -1.
    BOOL IsReadableSampleType(const QString& sampleId);
    BOOL GetSampleIDs(QStringList& ids);
    BOOL GetDataSampleIDs(QStringList& ids);
    BOOL GetSampleIDsInRowOrder(QStringList& ids);
    BOOL GetColumnStrings(const QString& column, QStringList& values);
    BOOL GetColumnShorts(const QString& column, QList<SHORT>& values);
    BOOL GetExcludeFlags(QList<SHORT>& flags);
    BOOL GetBlankListShorts(QList<SHORT>& rows);
    // TRUE when the cell holds a text (a number).
    BOOL GetStringCell(const QString& sampleId, const QString& column, QString& value);
    BOOL GetNumericCell(const QString& sampleId, const QString& column, double& value);
    int CountSamples();
    BOOL HasConcentrationColumn() const;
    BOOL HasConcentration(const QString& sampleId);
    BOOL HasAllData(const QString& sampleId);
    int CountSamplesToRead();
    BOOL HasSampleToRead();
    BOOL GetSamplesWithReadings(QStringList& ids);
    int GetLastCompleteSample(QString& sampleId);
    int GetLastCompleteSamplePosition();
    int GetSamplePosition(const QString& sampleId);
    int GetNextSamplePosition();
    // "B" for a blank; otherwise "S" (standards, SEP) or "U" (samples); empty without a table.
    QString GetReadingTypeCode(BOOL blank) const;
    // AddInstrumentData with the time stamp as the user's date and time texts.
    SCODE AddInstrumentReading(const QString& column, const QString& sampleId, const QString& typeCode,
                               const VARIANT& value1, const VARIANT& value2,
                               const TevUtil::CIntlDateTime& stamp);

private:
    CTableLink(CTableGrid* table, int kind) : m_table(table), m_kind(kind) {}
    bool isStandardOrSample() const { return IsValid() && m_kind != KindSep; }
    QStringList wavelengthColumns();

    CTableGrid* m_table = nullptr;
    int m_kind = KindNone;
};

} // namespace Photometric
