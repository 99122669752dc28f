// The stored form of the kinetics files as the layout tables give it, byte by byte, to compare a
// written file with (as an independent reader lists it: element path -> bytes, storages empty).
#pragma once

#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"

#include "Testing/OleListing.h"

#include <QMap>

#include <cstring>
#include <optional>

namespace KineticsTest {

// Little-endian values and archive strings, appended in order.
class Bytes {
public:
    // Copies the value as it lies in memory, so the bytes are little-endian only on a
    // little-endian host; there i32(1) appends 01 00 00 00.
    Bytes& i32(qint32 v) { return raw(&v, 4); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // Writes one length byte and then the UTF-8 text, without a terminator: "Ann" becomes 03 41 6E
    // 6E and an empty string a single 00.
    Bytes& str(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // The length counts UTF-8 bytes, not characters, and must fit the single length byte. In
        // MFC archives a 255 there announces a longer count, which this helper does not write.
        Q_ASSERT(utf8.size() < 255);
        m_bytes.append(char(utf8.size()));
        m_bytes.append(utf8);
        return *this;
    }
    // Puts the status before the value, 4 + 8 = 12 bytes for each date.
    Bytes& date(double value, qint32 status = 0) { return i32(status).f64(value); }
    // Lets a finished chain be assigned straight to a Listing entry or compared with stream bytes.
    operator QByteArray() const { return m_bytes; }

private:
    Bytes& raw(const void* p, int n)
    {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray m_bytes;
};

// What the independent reader sees: path -> bytes; a storage maps to "<storage>".
using Listing = QMap<QString, QByteArray>;
// Stands in the map where a stream would have its bytes, so a storage and an empty stream stay
// distinguishable.
inline const QByteArray kStorage = QByteArrayLiteral("<storage>");

// Turns each line of the listing into one map entry. Since the map is keyed by path, the order in
// which elements were written does not affect a comparison.
inline Listing listFile(const QString& path)
{
    Listing out;
    for (const QString& line : Testing::oleListing(path)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.last() == QLatin1String("storage")) {
            // Cuts the blank and the word "storage", 8 characters together: "DataStg1 storage"
            // leaves "DataStg1".
            out[line.left(line.size() - 8)] = kStorage;
            continue;
        }
        // "<path with blanks> <size> <hex>": the last two words are size and bytes.
        const qsizetype hexAt = line.lastIndexOf(QLatin1Char(' '));
        // The search starts one before the blank ahead of the hex digits, otherwise it would find
        // that same blank again. Working from the end keeps blanks inside a path, as in
        // "Version/Module Version", out of the split.
        const qsizetype sizeAt = line.lastIndexOf(QLatin1Char(' '), hexAt - 1);
        out[line.left(sizeAt)] = QByteArray::fromHex(line.mid(hexAt + 1).toLatin1());
    }
    return out;
}

// One time course as the fixture describes it.
struct CourseSpec {
    QString name;
    std::vector<double> seconds;
    // Must have as many entries as seconds: makeCourse sizes both arrays by seconds and then
    // copies all the values.
    std::vector<double> values;
    qint32 timeUnit = 0;
    // An absent value means that no storage is expected for the holder, while a present but empty
    // one still expects a storage with an empty Contents stream.
    std::optional<QByteArray> peaks, points, areas;
    QByteArray method;
};

// A count of days whose half-day fraction is exact in binary, so the stored double can be compared
// byte for byte.
inline constexpr double kCreated = 45000.5;

// Builds the data set whose saved form expectCourse describes. The literals here and there are
// written out separately, so a change to one needs the same change in the other.
inline std::unique_ptr<CTmcElementData> makeCourse(const CourseSpec& s)
{
    auto set = std::make_unique<CTmcElementData>();
    set->SetDataSetName(s.name);
    set->SetUserInformation(TevUtil::CIntlDateTime(kCreated), QStringLiteral("Ann"), QStringLiteral("notes"),
                            QStringLiteral("Lab"), 1);
    set->m_strSoftwareName = QStringLiteral("Orvexa");
    set->m_strSoftwareVersion = QStringLiteral("1.0");
    set->m_strHeaderTextA = QStringLiteral("UV-2");
    set->m_strHeaderTextB = QStringLiteral("Double");
    set->m_pairKeys = {QStringLiteral("Cell")};
    set->m_pairValues = {QStringLiteral("SN7")};
    set->AddHistoryEvent(
        Spectrum::CHistoryEvent(1, kCreated, 1, QStringLiteral("Ann"), QStringLiteral("Measured")));
    const int n = int(s.seconds.size());
    set->m_nPoints = n;
    // Expected again as the 2 at the head of DataArrayStm; the test that leaves the mode unset
    // expects a 0 there.
    set->m_nMeasuringMode = 2;
    set->m_nTimeUnit = s.timeUnit;
    set->m_strSampleId = QStringLiteral("Not Defined");
    set->m_dWavelength = 340.0;
    set->m_nActivityValid = 1;
    // The test for an empty list is needed because back() on an empty vector is undefined.
    set->m_dActivityEnd = s.seconds.empty() ? 0 : s.seconds.back();
    set->m_dFactor = 1.5;
    set->m_dActivity = 0.05;
    set->m_nRegionShown = 1;
    set->m_nManipTimeUnit = 1;
    auto times = std::make_unique<double[]>(size_t(n));
    auto values = std::make_unique<double[]>(size_t(n));
    std::copy(s.seconds.begin(), s.seconds.end(), times.get());
    std::copy(s.values.begin(), s.values.end(), values.get());
    // Both arrays are handed over to the set and must not be used here afterwards.
    set->SetDataArray(n, std::move(values));
    // The times are passed as seconds whatever s.timeUnit says; that unit is stored beside them
    // and does not scale them.
    set->SetTimeArray(TimeUnitSeconds, n, std::move(times));
    set->m_method = holderWith(s.method);
    if (s.peaks)
        set->m_peakFinder = holderWith(*s.peaks);
    if (s.points)
        set->m_pointFinder = holderWith(*s.points);
    if (s.areas)
        set->m_areaMeter = holderWith(*s.areas);
    return set;
}

// The streams of one time-course storage at `at` as the data-set tables give them.
inline void expectCourse(Listing& m, const QString& at, const CourseSpec& s)
{
    m[at] = kStorage;
    m[at + "/DataSetHeaderStream"] = Bytes()
                                         .str(s.name)
                                         .date(kCreated)
                                         .str(QStringLiteral("Ann"))
                                         .str(QStringLiteral("notes"))
                                         .str(QStringLiteral("Lab"))
                                         .i32(1)
                                         .i32(0)
                                         .i32(0)
                                         .str(QStringLiteral("Orvexa"))
                                         .str(QStringLiteral("1.0"))
                                         .str(QStringLiteral("UV-2"))
                                         .str(QStringLiteral("Double"))
                                         .i32(1)
                                         .str(QStringLiteral("Cell"))
                                         .str(QStringLiteral("SN7"));
    m[at + "/TmcSpecificParamStm"] = Bytes().str(QStringLiteral("Not Defined")).i32(s.timeUnit).f64(340.0);
    Bytes array;
    // After the mode and the count come all the times and then all the values, not pairs. Three
    // readings take 4 + 4 + 24 + 24 = 56 bytes.
    array.i32(2).i32(qint32(s.seconds.size()));
    for (double t : s.seconds)
        array.f64(t);
    for (double v : s.values)
        array.f64(v);
    m[at + "/DataArrayStm"] = array;
    m[at + "/ActivityInfoStm"] =
        Bytes().i32(1).f64(0.0).f64(s.seconds.empty() ? 0 : s.seconds.back()).f64(1.5).f64(1.0).f64(0.05);
    m[at + "/HistoryStorage"] = kStorage;
    m[at + "/HistoryStorage/HistoryVersionStm"] = Bytes().f32(1.0f);
    // The number of history events; it must match the single event written to HistoryStm below.
    m[at + "/HistoryStorage/HistoryHdrStm"] = Bytes().i32(1);
    m[at + "/HistoryStorage/HistoryStm"] =
        Bytes().i32(1).date(kCreated).i32(1).str(QStringLiteral("Ann")).str(QStringLiteral("Measured"));
    m[at + "/Manipulation"] = kStorage;
    m[at + "/Manipulation/ManipTimeUnit"] = Bytes().i32(1);
    // The pairs hold references to the optionals in s, so no holder contents are copied for the
    // loop.
    const std::pair<const char*, const std::optional<QByteArray>&> holders[] = {
        {"DataPeakFinderStorage", s.peaks},
        {"DataPointFinderStorage", s.points},
        {"DataAreaMeterStorage", s.areas}};
    for (const auto& [name, contents] : holders) {
        if (!contents)
            continue;
        m[at + "/Manipulation/" + name] = kStorage;
        m[at + "/Manipulation/" + name + "/Contents"] = *contents;
    }
    // Expected without a condition, unlike the three holders above, because a set without a method
    // cannot be saved.
    m[at + "/MethodOcxStg"] = kStorage;
    m[at + "/MethodOcxStg/Contents"] = s.method;
}

// The root of a kinetics file (file type 0) or an enzyme file (1 to 3), without its storages.
inline void expectRoot(Listing& m, qint32 saveCount, qint32 storages, qint32 enzymeType = 0)
{
    // The version is asked from the module itself, so the expectation follows the build instead of
    // a fixed number.
    DWORD ms = 0, ls = 0;
    CKineFileVersion::Current().GetModuleVersion(&ms, &ls);
    // The hex strings are in stored byte order, least significant byte first: 01000000 is the
    // 32-bit value 1.
    m["Contents"] = QByteArray::fromHex("01000000");
    m["Version"] = kStorage;
    m["Version/CLSID"] = QByteArray::fromHex("e0773297cbc7d011a3fd0800099f5878");
    m["Version/Module Version"] = Bytes().i32(qint32(ms)).i32(qint32(ls));
    m["Version/File Format Version"] = QByteArray::fromHex("20010000");
    // A plain kinetics file has no FileTypeStream at all, rather than one that holds 0.
    if (enzymeType)
        m["FileTypeStream"] = Bytes().i32(enzymeType);
    m["Orvexa SW Version"] = kStorage;
    m["Orvexa SW Version/Version"] = QByteArray::fromHex("cdcccc3d");
    m["NumberofSaved"] = Bytes().i32(saveCount);
    // Has to equal the number of expectStorage calls made for the same listing.
    m["DataStgHdrInfo"] = Bytes().i32(storages);
}

// A data storage with its name, event table and group of count data sets.
inline void expectStorage(Listing& m, int position, const QString& name, const QByteArray* events, int count)
{
    const QString at = QStringLiteral("DataStg%1").arg(position);
    m[at] = kStorage;
    m[at + "/DataStgName"] = Bytes().str(name);
    // A null pointer means that the stream is absent; an event table without events is still a
    // stream, holding a zero count.
    if (events)
        m[at + "/EventTableStream"] = *events;
    m[at + "/DataSetGroup"] = kStorage;
    // Only the count is written here; each data set in the group needs its own expectCourse call.
    m[at + "/DataSetGroup/DataSetGroupHdrInfo"] = Bytes().i32(count);
}

} // namespace KineticsTest
