/*
 * Keeps a time course as parallel arrays, one of times per unit and one of values, each meant to
 * hold m_nPoints entries. Seconds are the master: they are the only times Save writes, and Load
 * derives minutes and hours from them. Load gathers everything in a StoredCourse and moves it into
 * the members after the last read, so a failed read leaves the readings alone. Save and Load must
 * keep the same field order, as the streams written here carry no field names. Code filling a data
 * set piecemeal sets m_nPoints and the values before SetTimeArray, which needs both to derive the
 * other units.
 */
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Data/StorageSteps.h"
#include "Spectro/Kinetics/Files/Data/TimeUnit.h"
#include "Spectro/KineticsComponents/EnzymeData/HeaderPart.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

// writeArray and readArray pass doubles through the archive as raw bytes, with no swapping.
static_assert(std::endian::native == std::endian::little, "the arrays are read and written as stored");

namespace Kinetics {

IMPLEMENT_DYNCREATE(CTmcElementData, CKineDataBase)

namespace {

const QString kHeaderStream = QStringLiteral("DataSetHeaderStream");
const QString kArrayStream = QStringLiteral("DataArrayStm");
const QString kParamStream = QStringLiteral("TmcSpecificParamStm");
const QString kActivityStream = QStringLiteral("ActivityInfoStm");
const QString kManipulation = QStringLiteral("Manipulation");
const QString kManipTimeUnit = QStringLiteral("ManipTimeUnit");
const QString kPeakFinderStorage = QStringLiteral("DataPeakFinderStorage");
const QString kPointFinderStorage = QStringLiteral("DataPointFinderStorage");
const QString kAreaMeterStorage = QStringLiteral("DataAreaMeterStorage");
const QString kMethodStorage = QStringLiteral("MethodOcxStg");
const QString kHistoryStorage = QStringLiteral("HistoryStorage");

// A time and a value per reading.
constexpr quint64 kReadingBytes = 2 * sizeof(double);
// Arrays go through the archive in pieces, so that no single write exceeds its count type.
constexpr qint64 kArrayPiece = 1 << 20;

// An absent array or a count not above 0 gives null, so a copy lacks the same arrays as its
// source. The source must hold at least n values, as its length cannot be checked here.
std::unique_ptr<double[]> copyArray(const std::unique_ptr<double[]>& from, qint32 n)
{
    if (!from || n <= 0)
        return nullptr;
    auto out = std::make_unique_for_overwrite<double[]>(size_t(n));
    std::copy_n(from.get(), n, out.get());
    return out;
}

// For 2,500,000 values this writes two pieces of 1,048,576 and one of 402,848. The division leaves
// no trace in the stream, so readArray can take the whole array at once.
void writeArray(CArchive& ar, const double* values, qint32 n)
{
    for (qint64 done = 0; done < n;) {
        const qint64 piece = std::min<qint64>(kArrayPiece, n - done);
        ar.Write(values + done, unsigned(piece * sizeof(double)));
        done += piece;
    }
}

// n is widened before the multiplication, so the byte count cannot overflow 32 bits. The caller
// has already checked n against the stream and allocated that many values.
void readArray(CArchive& ar, double* values, qint32 n)
{
    ar.ReadExactly(values, quint64(n) * sizeof(double), "readings");
}

// What one stored data set holds besides its header and history, read before anything of the
// data set changes.
struct StoredCourse {
    QString sampleId;
    qint32 timeUnit = 0;
    double wavelength = 0;
    qint32 mode = 0;
    qint32 points = 0;
    std::unique_ptr<double[]> seconds, minutes, hours, values;
    qint32 activityValid = 0;
    double activityStart = 0, activityEnd = 0, factor = 1, correction = 1, activity = 0;
    // An empty optional means that nothing was taken from the file, and Load then leaves the
    // matching member as it was.
    std::optional<qint32> manipTimeUnit;
    std::optional<Spectrum::CMemoryStorage> peaks, pointPicks, areas, method;
};

void readDataArray(CArchive& ar, StoredCourse& c)
{
    ar >> c.mode;
    // A reading takes 16 bytes over both arrays, so 160 bytes left admit 10 readings and a count
    // of 11 throws. This has to come before the four allocations below, which are sized by the
    // count.
    c.points = Steps::ReadCheckedCount(ar, kReadingBytes, "readings");
    // Without readings the arrays stay null, which the other methods take as "no array".
    if (c.points == 0)
        return;
    const size_t n = size_t(c.points);
    c.seconds = std::make_unique_for_overwrite<double[]>(n);
    c.minutes = std::make_unique_for_overwrite<double[]>(n);
    c.hours = std::make_unique_for_overwrite<double[]>(n);
    c.values = std::make_unique_for_overwrite<double[]>(n);
    readArray(ar, c.seconds.get(), c.points);
    // Minutes and hours are not in the stream: 7200 s gives 120 min and 2 h. The values follow the
    // complete block of seconds, so the two readArray calls cannot change places.
    for (size_t i = 0; i < n; ++i) {
        c.minutes[i] = ConvertTimeUnit(c.seconds[i], TimeUnitSeconds, TimeUnitMinutes);
        c.hours[i] = ConvertTimeUnit(c.seconds[i], TimeUnitSeconds, TimeUnitHours);
    }
    readArray(ar, c.values.get(), c.points);
}

// Absence is an ordinary outcome, since Save writes no storage for an empty analysis result. A
// storage that exists but cannot be copied throws instead of passing for an absent one.
std::optional<Spectrum::CMemoryStorage> readHolder(IStorage* parent, const QString& name)
{
    if (!Steps::HasStorage(parent, name))
        return std::nullopt;
    ComPtr<IStorage> stored = Steps::OpenStorage(parent, name);
    Spectrum::CMemoryStorage holder;
    if (!holder.CopyFrom(stored.get()))
        Steps::ThrowElementError(parent, name, QStringLiteral("the stored result cannot be copied"), E_FAIL);
    return holder;
}

void writeHolder(IStorage* parent, const QString& name, const Spectrum::CMemoryStorage& holder)
{
    ComPtr<IStorage> stored = Steps::CreateStorage(parent, name);
    if (!holder.CopyTo(stored.get()))
        Steps::ThrowElementError(parent, name, QStringLiteral("the result cannot be copied into the file"),
                                 E_FAIL);
}

// Clears the version source however the load ends.
class VersionSourceScope {
public:
    VersionSourceScope(CKineDataBase& set, CKineVersionCB* version) : m_set(set)
    {
        set.SetVersionSource(version);
    }
    ~VersionSourceScope() { m_set.SetVersionSource(nullptr); }

private:
    // A reference, so the data set must outlive the scope; in Load it is the object being loaded.
    CKineDataBase& m_set;
};

} // namespace

CTmcElementData::CTmcElementData() = default;
CTmcElementData::~CTmcElementData() = default;

// The arrays are copied into memory of their own, so both data sets can change separately
// afterwards. Pointers taken earlier from this object's GetTimeArray or GetDataArray are no longer
// valid.
CTmcElementData& CTmcElementData::operator=(const CTmcElementData& other)
{
    if (this == &other)
        return *this;
    CKineDataBase::operator=(other);
    m_nMeasuringMode = other.m_nMeasuringMode;
    m_nPoints = other.m_nPoints;
    m_seconds = copyArray(other.m_seconds, other.m_nPoints);
    m_minutes = copyArray(other.m_minutes, other.m_nPoints);
    m_hours = copyArray(other.m_hours, other.m_nPoints);
    m_values = copyArray(other.m_values, other.m_nPoints);
    m_strSampleId = other.m_strSampleId;
    m_nTimeUnit = other.m_nTimeUnit;
    m_dWavelength = other.m_dWavelength;
    m_nActivityValid = other.m_nActivityValid;
    m_dActivityStart = other.m_dActivityStart;
    m_dActivityEnd = other.m_dActivityEnd;
    m_dFactor = other.m_dFactor;
    m_dCorrectionFactor = other.m_dCorrectionFactor;
    m_dActivity = other.m_dActivity;
    m_nRegionShown = other.m_nRegionShown;
    m_nManipTimeUnit = other.m_nManipTimeUnit;
    m_method = other.m_method;
    m_peakFinder = other.m_peakFinder;
    m_pointFinder = other.m_pointFinder;
    m_areaMeter = other.m_areaMeter;
    return *this;
}

// The array stays owned by the data set, and the pointer is good only until that array is replaced
// or freed, as by SetTimeArray, ConvertTimeArray, ResetData or Load.
const double* CTmcElementData::GetTimeArray(int unit) const
{
    switch (unit) {
    case TimeUnitSeconds:
        return m_seconds.get();
    case TimeUnitMinutes:
        return m_minutes.get();
    case TimeUnitHours:
        return m_hours.get();
    default:
        return nullptr;
    }
}

BOOL CTmcElementData::ConvertTimeArray(int fromUnit, int toUnit)
{
    const double* from = GetTimeArray(fromUnit);
    if (!from || !m_values || !IsTimeUnit(toUnit) || m_nPoints <= 0)
        return FALSE;
    // The new array is filled completely before it replaces a member, so the source stays readable
    // even when both units are the same.
    auto to = std::make_unique_for_overwrite<double[]>(size_t(m_nPoints));
    for (qint32 i = 0; i < m_nPoints; ++i)
        to[size_t(i)] = ConvertTimeUnit(from[i], fromUnit, toUnit);
    (toUnit == TimeUnitSeconds ? m_seconds : toUnit == TimeUnitMinutes ? m_minutes : m_hours) = std::move(to);
    return TRUE;
}

// TRUE says only that the unit was valid and the times were adopted, not that the other units
// could be derived.
BOOL CTmcElementData::SetTimeArray(int unit, int count, std::unique_ptr<double[]> times)
{
    if (!IsTimeUnit(unit))
        return FALSE;
    // All three go, so that no unit keeps the times of an earlier course beside the new ones.
    m_seconds.reset();
    m_minutes.reset();
    m_hours.reset();
    (unit == TimeUnitSeconds ? m_seconds : unit == TimeUnitMinutes ? m_minutes : m_hours) = std::move(times);
    // ConvertTimeArray reads m_nPoints entries, so a shorter array would be overrun. With 500
    // times and m_nPoints at 400, only the given unit is held and the other two stay null; the
    // same happens while the values are absent.
    if (count > 0 && count == m_nPoints)
        for (int other : {TimeUnitSeconds, TimeUnitMinutes, TimeUnitHours})
            if (other != unit)
                ConvertTimeArray(unit, other);
    return TRUE;
}

// The count is not used and m_nPoints is not touched: the caller keeps m_nPoints equal to the
// length, because Save writes that many values.
BOOL CTmcElementData::SetDataArray(int, std::unique_ptr<double[]> values)
{
    m_values = std::move(values);
    return TRUE;
}

// The sample identifier, time unit, wavelength, manipulation time unit and the held analysis
// results survive this call.
void CTmcElementData::ResetData()
{
    m_seconds.reset();
    m_minutes.reset();
    m_hours.reset();
    m_values.reset();
    m_nMeasuringMode = 0;
    m_nPoints = 0;
    m_nActivityValid = 0;
    m_nRegionShown = 0;
    m_dActivityStart = 0.0;
    m_dActivityEnd = 0.0;
    m_dFactor = 1.0;
    m_dCorrectionFactor = 1.0;
    m_dActivity = 0.0;
}

// Hands out the member itself, so whatever is written through the pointer belongs to the data set
// at once and goes into the next Save. The pointer lives as long as the data set.
Spectrum::CMemoryStorage* CTmcElementData::GetAnalysisStorage(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::AreaMeter:
        return &m_areaMeter;
    case AnalysisKind::PointFinder:
        return &m_pointFinder;
    case AnalysisKind::PeakFinder:
        return &m_peakFinder;
    case AnalysisKind::Method:
        return &m_method;
    }
    return nullptr;
}

// Writes element by element and throws at the first failure, leaving the later elements unwritten.
// The names and their nesting have to match what Load opens.
void CTmcElementData::Save(const QString& setName, IStorage* parent)
{
    ComPtr<IStorage> set = Steps::CreateStorage(parent, setName);
    SaveDataSetHdrInfo(kHeaderStream, set.get());
    Steps::WriteStream(set.get(), kParamStream,
                       [this](CArchive& ar) { ar << m_strSampleId << m_nTimeUnit << m_dWavelength; });
    // Only a positive count needs arrays; a data set of 0 points is valid and stores just the mode
    // and the count.
    if (m_nPoints > 0 && (!m_seconds || !m_values))
        Steps::ThrowElementError(set.get(), kArrayStream, QStringLiteral("the data set holds no readings"),
                                 E_FAIL);
    Steps::WriteStream(set.get(), kArrayStream, [this](CArchive& ar) {
        // A negative count is stored as 0, since ReadCheckedCount would refuse it on loading.
        const qint32 n = std::max<qint32>(m_nPoints, 0);
        ar << m_nMeasuringMode << n;
        if (n > 0) {
            writeArray(ar, m_seconds.get(), n);
            writeArray(ar, m_values.get(), n);
        }
    });
    Steps::WriteStream(set.get(), kActivityStream, [this](CArchive& ar) {
        ar << m_nActivityValid << m_dActivityStart << m_dActivityEnd << m_dFactor << m_dCorrectionFactor
           << m_dActivity;
    });
    SaveDataSetHistory(kHistoryStorage, set.get());
    ComPtr<IStorage> manipulation = Steps::CreateStorage(set.get(), kManipulation);
    Steps::WriteStream(manipulation.get(), kManipTimeUnit, [this](CArchive& ar) { ar << m_nManipTimeUnit; });
    // The pairs hold references, so no result is copied just to be listed. An empty holder gets no
    // storage, which readHolder later reports as nothing stored.
    const std::pair<const QString&, const Spectrum::CMemoryStorage&> results[] = {
        {kPeakFinderStorage, m_peakFinder},
        {kPointFinderStorage, m_pointFinder},
        {kAreaMeterStorage, m_areaMeter}};
    for (const auto& [name, holder] : results)
        if (!holder.IsEmpty())
            writeHolder(manipulation.get(), name, holder);
    ComPtr<IStorage> method = Steps::CreateStorage(set.get(), kMethodStorage);
    // Load refuses a data set without a method storage, so an empty method is an error here,
    // unlike an empty analysis result.
    if (m_method.IsEmpty())
        Steps::ThrowElementError(
            set.get(), kMethodStorage,
            QStringLiteral("the data set \"%1\" has no method to store with it").arg(GetDataSetName()),
            E_FAIL);
    if (!m_method.CopyTo(method.get()))
        Steps::ThrowElementError(set.get(), kMethodStorage, QStringLiteral("the method cannot be copied"),
                                 E_FAIL);
}

void CTmcElementData::Load(const QString& setName, IStorage* parent, CKineVersionCB* version)
{
    // Declared first and thus destroyed last: the version source stays set through all the reads
    // and is cleared on every way out, exceptions included.
    VersionSourceScope scope(*this, version);
    ComPtr<IStorage> set = Steps::OpenStorage(parent, setName);
    EnzymeData::HeaderPart header;
    Steps::ReadStream(set.get(), kHeaderStream, [&](CArchive& ar) { header = ReadHeader(ar); });
    StoredCourse c;
    Steps::ReadStream(set.get(), kParamStream,
                      [&](CArchive& ar) { ar >> c.sampleId >> c.timeUnit >> c.wavelength; });
    Steps::ReadStream(set.get(), kArrayStream, [&](CArchive& ar) { readDataArray(ar, c); });
    Steps::ReadStream(set.get(), kActivityStream, [&](CArchive& ar) {
        ar >> c.activityValid >> c.activityStart >> c.activityEnd >> c.factor >> c.correction >> c.activity;
    });
    QList<Spectrum::CHistoryEvent> history = ReadHistory(kHistoryStorage, set.get());
    {
        ComPtr<IStorage> manipulation = Steps::OpenStorage(set.get(), kManipulation);
        qint32 unit = 0;
        if (Steps::ReadStreamIfThere(manipulation.get(), kManipTimeUnit, [&](CArchive& ar) { ar >> unit; }))
            c.manipTimeUnit = unit;
        c.peaks = readHolder(manipulation.get(), kPeakFinderStorage);
        c.pointPicks = readHolder(manipulation.get(), kPointFinderStorage);
        c.areas = readHolder(manipulation.get(), kAreaMeterStorage);
    }
    // Tested even when a method is already held, so a file lacking its method fails in either
    // case.
    if (!Steps::HasStorage(set.get(), kMethodStorage))
        Steps::ThrowElementError(set.get(), kMethodStorage, QStringLiteral("the method is missing"),
                                 STG_E_FILENOTFOUND);
    // A method already held takes precedence, and the stored one is then not read at all.
    if (m_method.IsEmpty())
        c.method = readHolder(set.get(), kMethodStorage);

    // Everything was read: the data set takes it.
    ApplyHeader(std::move(header));
    // Has to precede the assignments, which it would otherwise wipe out. It also clears
    // m_nRegionShown, which nothing below sets.
    ResetData();
    m_strSampleId = c.sampleId;
    m_nTimeUnit = c.timeUnit;
    m_dWavelength = c.wavelength;
    m_nMeasuringMode = c.mode;
    m_nPoints = c.points;
    m_seconds = std::move(c.seconds);
    m_minutes = std::move(c.minutes);
    m_hours = std::move(c.hours);
    m_values = std::move(c.values);
    m_nActivityValid = c.activityValid;
    m_dActivityStart = c.activityStart;
    m_dActivityEnd = c.activityEnd;
    m_dFactor = c.factor;
    m_dCorrectionFactor = c.correction;
    m_dActivity = c.activity;
    AppendHistory(history);
    if (c.manipTimeUnit)
        m_nManipTimeUnit = *c.manipTimeUnit;
    if (c.peaks)
        m_peakFinder = *c.peaks;
    if (c.pointPicks)
        m_pointFinder = *c.pointPicks;
    if (c.areas)
        m_areaMeter = *c.areas;
    if (c.method)
        m_method = *c.method;
}

QString CTmcElementData::FormatParameterNumber(double value)
{
    int decimals = 2;
    const double magnitude = std::fabs(value);
    // The lower limit keeps zero away from the logarithm, which would be infinite and could not
    // become an int. NaN fails both comparisons and keeps two decimals.
    if (magnitude > std::numeric_limits<float>::min() && magnitude < 1.0) {
        // Counts the zeros between the decimal point and the first digit that counts. For 0.05 the
        // logarithm gives 1.30, rounded up to 2, less 1 is 1, so three decimals; for 0.5 it gives
        // 0.30, then 1, then 0, and two decimals remain.
        const int more = int(std::ceil(-std::log10(magnitude))) - 1;
        if (more > 0)
            decimals += more;
    }
    TevUtil::CIntlNumber number(value, decimals);
    return number.Format(value, decimals);
}

void CTmcElementData::GetParameterLines(QString& title, QStringList& names, QStringList& values) const
{
    names.clear();
    values.clear();
    title = KineticsText(IDS_ACQUISITION_PARAMETERS);
    static constexpr UINT kUnitNames[] = {IDS_UNIT_SECOND, IDS_UNIT_MINUTE, IDS_UNIT_HOUR};
    // An unknown stored unit falls back to seconds, which also keeps the index into kUnitNames
    // within its three entries.
    const int unit = IsTimeUnit(m_nTimeUnit) ? m_nTimeUnit : TimeUnitSeconds;
    const QString unitName = KineticsText(kUnitNames[unit]);
    // Without the seconds array no entry may be read, whatever m_nPoints says.
    const qint32 n = m_seconds ? m_nPoints : 0;
    // Serves points in time and intervals alike, because the units differ by a factor without an
    // offset.
    auto inUnit = [&](double seconds) {
        return QStringLiteral("%1 %2").arg(
            FormatParameterNumber(ConvertTimeUnit(seconds, TimeUnitSeconds, unit)), unitName);
    };
    // Names and values are paired by position, so a missing value is added as an empty string
    // instead of being left out. The rate is the mean spacing: 11 readings from 0 to 600 s give
    // 600 / 10 = 60 s, or 1 when shown in minutes.
    names << KineticsText(IDS_START_TIME) << KineticsText(IDS_END_TIME) << KineticsText(IDS_DATA_POINTS)
          << KineticsText(IDS_ACQUISITION_RATE);
    // Fewer than two readings give no rate, and the end time of one reading would repeat its start.
    values << (n >= 1 ? inUnit(m_seconds[0]) : QString())
           << (n >= 2 ? inUnit(m_seconds[size_t(n - 1)]) : QString()) << QString::number(m_nPoints)
           << (n >= 2 ? inUnit((m_seconds[size_t(n - 1)] - m_seconds[0]) / (n - 1)) : QString());
}

// Computes the index instead of searching, taking the distance of the first two readings as the
// step of the whole course, so it relies on evenly spaced times.
qint32 CTmcElementData::TimeToIndex(int unit, double time) const
{
    // A unit outside 0..2 leaves the time unconverted, so it is taken as seconds.
    const double t = ConvertTimeUnit(time, unit, TimeUnitSeconds);
    if (!m_seconds || m_nPoints < 2 || !std::isfinite(t))
        return -1;
    const double first = m_seconds[0];
    const double step = m_seconds[1] - first;
    // Written as a negation so that a NaN step is refused too, along with zero and falling times.
    if (!(step > 0.0) || !std::isfinite(step))
        return -1;
    const double half = step * 0.5;
    if (t < first - half || t > m_seconds[size_t(m_nPoints - 1)] + half)
        return -1;
    // Adding half a step before truncating rounds to the nearest reading. With times 0, 10, 20,
    // 30, 40 the time 14 gives 19 / 10, index 1, and 16 gives 21 / 10, index 2. The time 45 passes
    // the range test but gives 5, which the bound below turns into -1.
    const double index = std::trunc((t - first + half) / step);
    return index >= 0.0 && index < double(m_nPoints) ? qint32(index) : -1;
}

} // namespace Kinetics
