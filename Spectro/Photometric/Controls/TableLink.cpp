/*
 * Puts one interface over the standards, sample and SEP grids, so that code taking readings need
 * not know which grid it works on. A link holds just a grid pointer and a kind; it caches nothing,
 * so its answers are read from the grid at the time of the call. The forwarders test the link and
 * pass the call on, some of them only for certain kinds. The later methods build on them: column
 * names lead to cells, cells to whether a sample is complete, and a walk over the rows to counts
 * and positions.
 */
#include "Spectro/Photometric/Controls/TableLink.h"

#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/TableGrids.h"

namespace Photometric {

using Platform::Com::Variant;

namespace {

// The elements of a one-dimensional array of VT_I2 (directly or as VARIANTs).
BOOL shortsOf(const VARIANT& value, QList<SHORT>& out)
{
    if (!(value.vt & VT_ARRAY) || !value.parray)
        return FALSE;
    // Whatever remains without the array flag must be exactly VT_I2. A by-reference array is
    // refused too, because its VT_BYREF bit stays in element. The test also protects the loop
    // below, where SafeArrayGetElement writes one whole element into a SHORT.
    const VARTYPE element = value.vt & ~VT_ARRAY;
    if (element != VT_I2)
        return FALSE;
    // These start values make the loop run zero times if neither bound can be read. An empty array
    // ends the same way, with TRUE and nothing appended.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(value.parray, 1, &low);
    SafeArrayGetUBound(value.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        SHORT s = 0;
        // The index counts from the array's own lower bound, not from 0. Elements are appended to
        // out, so whatever the caller already had in the list stays in front.
        SafeArrayGetElement(value.parray, &i, &s);
        out.append(s);
    }
    return TRUE;
}

} // namespace

// Replays the types from the start, because whether a row counts depends on the group state left
// by the rows before it. Types 0, 2, 2, 3, -1 with index 4 give 1, then 2 as the group opens,
// still 2 for the second opener and for the 3 that closes it, and 3 for the -1 outside the group.
int CountSamplePosition(const QList<SHORT>& types, int index)
{
    if (index < 0 || index >= types.size())
        return 0;
    int position = 0;
    bool inGroup = false;
    for (int i = 0; i <= index; ++i) {
        switch (types[i]) {
        case SampleTypeSample:
        case SampleTypeStandard:
        case SampleTypeReadable:
            // These types count inside an open group as well and leave it open: 2, 0, 2 gives 2,
            // since the last 2 still belongs to the group begun by the first.
            ++position;
            break;
        case SampleTypeGroupOpen:
        case SampleTypeGroupOpen2:
            if (!inGroup)
                ++position;
            inGroup = true;
            break;
        case SampleTypeRepeat:
        case SampleTypeGroupEnd:
            inGroup = false;
            break;
        // Neither opens nor closes a group, so -1, -1 counts two while 2, -1 counts one.
        case SampleTypeUnreadable:
            if (!inGroup)
                ++position;
            break;
        default:
            break;
        }
    }
    return position;
}

// The kind follows from the pointer's static type, so a grid cannot be paired with the wrong kind
// from outside; the constructor taking both is private. A null pointer is accepted and makes
// IsValid() false.
CTableLink::CTableLink(CStandardGrid* table) : CTableLink(table, KindStandard) {}
CTableLink::CTableLink(CUnknownGrid* table) : CTableLink(table, KindSample) {}
CTableLink::CTableLink(CSepGrid* table) : CTableLink(table, KindSep) {}

CTableLink CTableLink::ForKind(int kind, CStandardGrid* standard, CUnknownGrid* sample, CSepGrid* sep)
{
    // Only the pointer of the requested kind is looked at. If it is null, the link comes back
    // invalid and GetKind() answers KindNone, whatever kind was asked for.
    switch (kind) {
    case KindStandard:
        return CTableLink(standard);
    case KindSample:
        return CTableLink(sample);
    case KindSep:
        return CTableLink(sep);
    default:
        return {};
    }
}

// ---- forwarders ---------------------------------------------------------------------------------

#define LINK_OR(failure)                                                                                     \
    if (!IsValid())                                                                                          \
    return failure

SCODE CTableLink::AddInstrumentData(const QString& column, const QString& sampleId, const QString& typeCode,
                                    const VARIANT& value1, const VARIANT& value2, const QString& time,
                                    const QString& date)
{
    // The macro expands to an if with a return, completed by this semicolon, so it must stand as a
    // statement of its own ahead of the first use of m_table.
    LINK_OR(TABLE_E_NOLINK);
    return m_table->AddInstrumentData(column, sampleId, typeCode, value1, value2, time, date);
}

SCODE CTableLink::AddData(const QString& column, const QString& sampleId, const VARIANT& value)
{
    LINK_OR(TABLE_E_NOLINK);
    return m_table->AddData(column, sampleId, value);
}

SCODE CTableLink::AddRow(const QString& sampleId)
{
    LINK_OR(TABLE_E_NOLINK);
    return m_table->AddRow(sampleId);
}

SCODE CTableLink::DeleteRow(const QString& sampleId)
{
    LINK_OR(TABLE_E_NOLINK);
    return m_table->DeleteRow(sampleId);
}

void CTableLink::ClearAllData()
{
    // The empty argument leaves a bare return, as a void method needs.
    LINK_OR();
    // The SEP table is cleared by a call without an argument, the other two by one that passes
    // FALSE.
    if (m_kind == KindSep)
        m_table->ClearAllData();
    else
        m_table->ClearAllData(FALSE);
}

SCODE CTableLink::FreezeView(BOOL lockOut, BOOL repaint)
{
    LINK_OR(TABLE_E_NOLINK);
    return m_table->FreezeView(lockOut, repaint);
}

Variant CTableLink::GetAllColNames(BOOL fromGrid)
{
    // The braces become an empty value of the method's return type: an empty VARIANT here, an
    // empty text in the name getters below.
    LINK_OR({});
    return m_table->GetAllColNames(fromGrid);
}

Variant CTableLink::GetWLColNames()
{
    LINK_OR({});
    return m_table->GetWLColNames();
}

Variant CTableLink::GetColDataType(const QString& column)
{
    LINK_OR({});
    return m_table->GetColDataType(column);
}

Variant CTableLink::GetColumnData(const QString& column)
{
    LINK_OR({});
    return m_table->GetColumnData(column);
}

Variant CTableLink::GetData(const QString& sampleId, const QString& column)
{
    LINK_OR({});
    return m_table->GetData(sampleId, column);
}

QString CTableLink::GetSampleIDColName()
{
    LINK_OR({});
    return m_table->GetSampleIDColName();
}

QString CTableLink::GetTypeColName()
{
    LINK_OR({});
    return m_table->GetTypeColName();
}

QString CTableLink::GetTimeColName()
{
    LINK_OR({});
    return m_table->GetTimeColName();
}

QString CTableLink::GetDateColName()
{
    LINK_OR({});
    return m_table->GetDateColName();
}

QString CTableLink::GetExcludeColName()
{
    LINK_OR({});
    return m_table->GetExcludeColName();
}

QString CTableLink::GetCommentsColName()
{
    LINK_OR({});
    return m_table->GetCommentsColName();
}

QString CTableLink::GetConcColName()
{
    LINK_OR({});
    // HasConcentration reads its cell through this name, so the choice made here also decides
    // which SEP column must be filled before a sample can be read.
    return m_kind == KindSep ? m_table->GetLabConcColName() : m_table->GetConcColName();
}

QString CTableLink::GetNextSampleIDToRead()
{
    LINK_OR({});
    return m_table->GetNextSampleIDToRead();
}

QString CTableLink::GetSampleIDByRowPos(LONG row)
{
    LINK_OR({});
    return m_table->GetSampleIDByRowPos(row);
}

SHORT CTableLink::GetSampleIDTblPos(const QString& sampleId)
{
    LINK_OR(0);
    return m_table->GetSampleIDTblPos(sampleId);
}

SHORT CTableLink::GetSampleType(const QString& sampleId)
{
    LINK_OR(SampleTypeUnreadable);
    return m_table->GetSampleType(sampleId);
}

QString CTableLink::GetCurrentSampleRepeatName()
{
    LINK_OR({});
    return m_table->GetCurrentSampleRepeatName();
}

SHORT CTableLink::GetCurrentSampleRepeatPos(const QString& name)
{
    LINK_OR(0);
    return m_table->GetCurrentSampleRepeatPos(name);
}

SCODE CTableLink::GetWavelengthColParams(const QString& column, LONG* range, LONG* type, double* start,
                                         double* end)
{
    LINK_OR(TABLE_E_NOLINK);
    return m_table->GetWavelengthColParams(column, range, type, start, end);
}

SHORT CTableLink::GetRepeatCount()
{
    LINK_OR(0);
    return m_table->GetRepeatCount();
}

void CTableLink::SetAutoFillSelected(BOOL on)
{
    LINK_OR();
    m_table->SetAutoFillSelected(on);
}

BOOL CTableLink::HaveCalibrationData()
{
    LINK_OR(FALSE);
    return m_table->HaveCalibrationData();
}

BOOL CTableLink::HaveMeasuredData()
{
    LINK_OR(FALSE);
    return m_table->HaveMeasuredData();
}

BOOL CTableLink::IsTableEmpty()
{
    // FALSE is also the answer without a table, so it does not prove that there are rows.
    LINK_OR(FALSE);
    return m_table->IsTableEmpty();
}

BOOL CTableLink::IsTableWithRowData()
{
    LINK_OR(FALSE);
    return m_table->IsTableWithRowData();
}

SCODE CTableLink::DoBlanks(BOOL on)
{
    LINK_OR(TABLE_E_NOLINK);
    // The SEP table reports success without doing anything; only an invalid link gives an error.
    return m_kind == KindSep ? S_OK : m_table->DoBlanks(on);
}

Variant CTableLink::GetBlankList()
{
    // isStandardOrSample() includes the validity test, so this and the following methods need no
    // separate guard before using m_table.
    return isStandardOrSample() ? m_table->GetBlankList() : Variant();
}

std::optional<PhotoTbl::CTableCalibrationData> CTableLink::GetCalcCurveParams()
{
    return isStandardOrSample() ? m_table->GetCalcCurveParams() : std::nullopt;
}

Variant CTableLink::GetEquationColNames()
{
    return isStandardOrSample() ? m_table->GetEquationColNames() : Variant();
}

Variant CTableLink::GetFactorColNames()
{
    return isStandardOrSample() ? m_table->GetFactorColNames() : Variant();
}

BOOL CTableLink::IsSampleSelected(const QString& sampleId, const QString& column)
{
    return isStandardOrSample() ? m_table->IsSampleSelected(sampleId, column) : FALSE;
}

SCODE CTableLink::SetSampleRepetitionsCnt(SHORT repeats)
{
    // For a SEP link the error means that this kind does not offer the call, although the link
    // itself is valid.
    return isStandardOrSample() ? m_table->SetSampleRepetitionsCnt(repeats) : TABLE_E_NOLINK;
}

SCODE CTableLink::ValidateColumnName(const QString& name)
{
    return isStandardOrSample() ? m_table->ValidateColumnName(name) : TABLE_E_NOLINK;
}

SHORT CTableLink::GetStandardDistribution()
{
    return isStandardOrSample() ? m_table->GetStandardDistribution() : SHORT(0);
}

void CTableLink::SetStandardDistribution(SHORT distribution)
{
    if (isStandardOrSample())
        m_table->SetStandardDistribution(distribution);
}

SCODE CTableLink::AddBlankRow(const QString& name, QString* newName)
{
    // Set before the kind is tested, so the caller has a usable name even when no row is added. As
    // the return value is the same on each path, newName is the only result to go by.
    if (newName)
        *newName = name;
    if (!IsValid() || m_kind != KindSample)
        return E_FAIL;
    // A local text gives the grid a valid pointer even when newName is null, and keeps an empty
    // answer from overwriting the name set above.
    QString answer;
    m_table->AddBlankRow(name, &answer);
    if (newName && !answer.isEmpty())
        *newName = answer;
    return E_FAIL;
}

SCODE CTableLink::AddStatisticsColumn(const QString& name, BOOL show, const QString& description)
{
    return IsValid() && m_kind == KindSample ? m_table->AddStatisticsColumn(name, show, description)
                                             : TABLE_E_NOLINK;
}

SCODE CTableLink::AddStatisticsColParams(const QString& name, SHORT mode, SHORT kind, const QString& a,
                                         const QString& b, const QString& c, const VARIANT& sampleIds)
{
    return IsValid() && m_kind == KindSample
               ? m_table->AddStatisticsColParams(name, mode, kind, a, b, c, sampleIds)
               : TABLE_E_NOLINK;
}

Variant CTableLink::GetStatisticsColNames()
{
    return IsValid() && m_kind == KindSample ? m_table->GetStatisticsColNames() : Variant();
}

SCODE CTableLink::GetStatisticsColParams(const QString& name, SHORT* mode, SHORT* kind, QString* a,
                                         QString* b, QString* c, QStringList* sampleIds)
{
    if (!IsValid() || m_kind != KindSample)
        return TABLE_E_NOLINK;
    Variant ids;
    const SCODE result = m_table->GetStatisticsColParams(name, mode, kind, a, b, c, &ids);
    // Runs whatever the SCODE says, and its own outcome is not reported; callers judge by the
    // returned result.
    if (sampleIds)
        Spectrum::SafeArrayToStringArray(ids, *sampleIds);
    return result;
}

QString CTableLink::GetPredictedConcColName()
{
    return IsValid() && m_kind == KindSep ? m_table->GetPredictedConcColName() : QString();
}

BOOL CTableLink::IsSepCalcComplete()
{
    return IsValid() && m_kind == KindSep ? m_table->IsSepCalcComplete() : FALSE;
}

// ---- what the reading needs on top --------------------------------------------------------------

int CTableLink::GetDataSampleType() const
{
    if (!IsValid())
        return -1;
    return m_kind == KindSample ? SampleTypeSample : SampleTypeStandard;
}

BOOL CTableLink::IsDataSample(const QString& sampleId)
{
    // Needed here and in IsReadableSampleType: without a table both the sample's type and the
    // data-sample type are -1, so the comparison would answer TRUE.
    LINK_OR(FALSE);
    const SHORT type = GetSampleType(sampleId);
    // Counts of 0 and 1 both mean no repeats. With a count of 3 in the standards table, a row of
    // type 1 is not a data sample but one of type 3 is.
    return GetRepeatCount() < 2 ? type == GetDataSampleType() : type == SampleTypeRepeat;
}

BOOL CTableLink::IsReadableSampleType(const QString& sampleId)
{
    LINK_OR(FALSE);
    const SHORT type = GetSampleType(sampleId);
    // Repeats (3) and group openers (2 and 11) fail this test, so CountSamplesToRead leaves them
    // out.
    return type == GetDataSampleType() || type == SampleTypeReadable || type == SampleTypeUnreadable;
}

BOOL CTableLink::GetColumnStrings(const QString& column, QStringList& values)
{
    LINK_OR(FALSE);
    const Variant data = GetColumnData(column);
    // An empty VARIANT, as returned for an invalid link, fails here too, and values stays as it
    // was.
    if (data.vt != (VT_ARRAY | VT_BSTR))
        return FALSE;
    return Spectrum::SafeArrayToStringArray(data, values);
}

BOOL CTableLink::GetColumnShorts(const QString& column, QList<SHORT>& values)
{
    LINK_OR(FALSE);
    return shortsOf(GetColumnData(column), values);
}

BOOL CTableLink::GetExcludeFlags(QList<SHORT>& flags)
{
    LINK_OR(FALSE);
    return GetColumnShorts(GetExcludeColName(), flags);
}

BOOL CTableLink::GetBlankListShorts(QList<SHORT>& rows)
{
    LINK_OR(FALSE);
    return shortsOf(GetBlankList(), rows);
}

BOOL CTableLink::GetSampleIDs(QStringList& ids)
{
    LINK_OR(FALSE);
    return GetColumnStrings(GetSampleIDColName(), ids);
}

BOOL CTableLink::GetDataSampleIDs(QStringList& ids)
{
    QStringList all;
    if (!GetSampleIDs(all))
        return FALSE;
    for (const QString& id : all)
        if (IsDataSample(id))
            ids.append(id);
    // TRUE means that the IDs could be read, even if none of them is a data sample;
    // GetSamplesWithReadings, by contrast, answers FALSE when it finds none.
    return TRUE;
}

BOOL CTableLink::GetSampleIDsInRowOrder(QStringList& ids)
{
    const int count = CountSamples();
    if (!count)
        return FALSE;
    // Row positions start at 1, so the last valid row equals the count.
    for (int row = 1; row <= count; ++row)
        ids.append(GetSampleIDByRowPos(row));
    return TRUE;
}

BOOL CTableLink::GetStringCell(const QString& sampleId, const QString& column, QString& value)
{
    LINK_OR(FALSE);
    const Variant cell = GetData(sampleId, column);
    if (cell.vt != VT_BSTR)
        return FALSE;
    value = QStringFromBSTR(cell.bstrVal);
    return TRUE;
}

BOOL CTableLink::GetNumericCell(const QString& sampleId, const QString& column, double& value)
{
    LINK_OR(FALSE);
    const Variant cell = GetData(sampleId, column);
    // Nothing is converted: an integer, a VT_R4 or a number held as text is refused, and value
    // keeps what the caller put in.
    if (cell.vt != VT_R8)
        return FALSE;
    value = cell.dblVal;
    return TRUE;
}

int CTableLink::CountSamples()
{
    QStringList ids;
    // An unreadable ID column and an empty table both give 0, so loops up to this count need no
    // further check.
    return GetSampleIDs(ids) ? int(ids.size()) : 0;
}

BOOL CTableLink::HasConcentrationColumn() const
{
    return IsValid() && m_kind != KindSample;
}

BOOL CTableLink::HasConcentration(const QString& sampleId)
{
    LINK_OR(FALSE);
    // A table without the requirement counts as meeting it; otherwise no sample of the sample
    // table would ever be due for reading.
    if (!HasConcentrationColumn())
        return TRUE;
    double concentration = 0.0;
    // A cell can lack a value in two ways, by not holding a double or by holding the marker. A
    // concentration of 0.0 is a real value and passes.
    return GetNumericCell(sampleId, GetConcColName(), concentration) && concentration != kMissingValue;
}

QStringList CTableLink::wavelengthColumns()
{
    QStringList names;
    Spectrum::SafeArrayToStringArray(GetWLColNames(), names);
    return names;
}

BOOL CTableLink::HasAllData(const QString& sampleId)
{
    LINK_OR(FALSE);
    const QStringList columns = wavelengthColumns();
    // Without this test the loop would find nothing missing and call the sample complete.
    if (columns.isEmpty())
        return FALSE;
    for (const QString& column : columns) {
        double value = 0.0;
        if (!GetNumericCell(sampleId, column, value) || value == kMissingValue)
            return FALSE;
    }
    return TRUE;
}

int CTableLink::CountSamplesToRead()
{
    const int count = CountSamples();
    int toRead = 0;
    for (int row = 1; row <= count; ++row) {
        const QString id = GetSampleIDByRowPos(row);
        // With no wavelength columns HasAllData is FALSE, so readable samples with a concentration
        // are counted here, while HasSampleToRead answers FALSE in that case.
        if (IsReadableSampleType(id) && !HasAllData(id) && HasConcentration(id))
            ++toRead;
    }
    return toRead;
}

BOOL CTableLink::HasSampleToRead()
{
    LINK_OR(FALSE);
    if (wavelengthColumns().isEmpty())
        return FALSE;
    const QString next = GetNextSampleIDToRead();
    if (next.isEmpty())
        return FALSE;
    // Only the sample the table names as next is tested. If it lacks its concentration the answer
    // is FALSE, even when CountSamplesToRead finds later ones that could be read.
    return HasConcentration(next);
}

BOOL CTableLink::GetSamplesWithReadings(QStringList& ids)
{
    QStringList all;
    if (!GetSampleIDs(all))
        return FALSE;
    for (const QString& id : all)
        if (HasAllData(id))
            ids.append(id);
    // Looks at the whole list, so the caller has to pass it in empty for the answer to be about
    // this table.
    return !ids.isEmpty();
}

int CTableLink::GetLastCompleteSample(QString& sampleId)
{
    const int count = CountSamples();
    int complete = 0;
    for (int row = 1; row <= count; ++row) {
        const QString id = GetSampleIDByRowPos(row);
        // Stops at the first gap: with rows 1, 2 and 4 complete the result is 2 and sampleId names
        // row 2. If row 1 is incomplete, sampleId is left unchanged.
        if (!HasAllData(id))
            return complete;
        ++complete;
        sampleId = id;
    }
    return complete;
}

int CTableLink::GetSamplePosition(const QString& sampleId)
{
    QStringList ids;
    if (!GetSampleIDsInRowOrder(ids))
        return 0;
    QList<SHORT> types;
    for (const QString& id : ids) {
        types.append(GetSampleType(id));
        // Types are gathered only up to the wanted sample, so its index is always the last one. If
        // an ID occurs twice, the first row decides.
        if (id == sampleId)
            return CountSamplePosition(types, int(types.size()) - 1);
    }
    // Reached when no row has the ID; the answer is then the position of the table's last row, not
    // 0.
    return CountSamplePosition(types, int(types.size()) - 1);
}

int CTableLink::GetLastCompleteSamplePosition()
{
    QString last;
    // The number of complete rows is not itself the position: three complete rows of types 2, 2
    // and 3 form one group and give position 1.
    return GetLastCompleteSample(last) > 0 ? GetSamplePosition(last) : 0;
}

int CTableLink::GetNextSamplePosition()
{
    const QString next = GetNextSampleIDToRead();
    // An empty ID must not reach GetSamplePosition, which would answer an unmatched one with the
    // last row's position.
    return next.isEmpty() ? 0 : GetSamplePosition(next);
}

QString CTableLink::GetReadingTypeCode(BOOL blank) const
{
    if (!IsValid())
        return {};
    if (blank)
        return QStringLiteral("B");
    return m_kind == KindSample ? QStringLiteral("U") : QStringLiteral("S");
}

SCODE CTableLink::AddInstrumentReading(const QString& column, const QString& sampleId,
                                       const QString& typeCode, const VARIANT& value1, const VARIANT& value2,
                                       const TevUtil::CIntlDateTime& stamp)
{
    LINK_OR(TABLE_E_NOLINK);
    constexpr DWORD kUserDefault = 0x0400;
    // Time goes before date. Both are plain texts, so swapping them would still compile. Their
    // form follows the user's regional settings and can differ between users for the same stamp.
    return AddInstrumentData(column, sampleId, typeCode, value1, value2, stamp.TimeFormat(kUserDefault),
                             stamp.DateFormat(kUserDefault));
}

#undef LINK_OR

} // namespace Photometric
