/*
 * Reads a measurement file from front to back and turns it into X and Y arrays, a time, a comment
 * and method rows. ReadLumetaDataFile takes the flag and type bytes, lets accepted judge the type,
 * and then reads the header, the texts and the values in file order, because each stage starts
 * where the last one stopped. The X values are not stored; fillX computes them from the header
 * once the point count is known. Arrays and rows are handed over only after the checks have
 * passed. GetLumetaFileType looks at the first two bytes alone.
 */
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/GlueServices.h"
#include "Import/LegacyFiles/ByteOrder.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Import/LegacyFiles/MethodRows.h"
#include "Platform/CodePage/CodePage.h"

#include <QFile>

#include <sys/file.h>

#include <charconv>
#include <cmath>
#include <new>

namespace LegacyFiles {

namespace {

// Opened for reading with exclusive sharing: while another program holds the file under its own
// lock (as the earlier package's programs did while writing) it is not read.
bool openExclusive(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // LOCK_NB makes a held lock fail at once instead of blocking the user interface. The lock goes
    // when the file is closed, which for the callers is when their QFile leaves scope.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        file.close();
        return false;
    }
    return true;
}

void showOpenError()
{
    TevUtil::Message message;
    message.text = text(IDS_OPEN_FILE_ERROR);
    message.id = IDS_OPEN_FILE_ERROR;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

// Steps the container's meter once per stage of a read, when there is a meter.
class ReadProgress {
public:
    ReadProgress() : m_meter(Glue::progressMeter())
    {
        // A complete read calls step ten times, which at 10 per step makes 100; a stage added or
        // removed changes that total. A read that fails early leaves the meter where it stood.
        if (m_meter)
            m_meter->SetStep(10, nullptr);
    }
    void step()
    {
        if (m_meter)
            m_meter->StepIt(nullptr);
    }

private:
    ComPtr<ITEVProgressMeter> m_meter;
};

// Time units of the file and their length in seconds.
bool secondsPerUnit(int unit, double& factor)
{
    constexpr double kFactors[] = {3600.0, 60.0, 1.0}; // hours, minutes, seconds
    if (unit < 0 || unit > 2)
        return false;
    factor = kFactors[unit];
    return true;
}

// The unit code the callers use: 0 seconds, 1 minutes, 2 hours.
int callerUnit(int fileUnit)
{
    // The file counts from hours and the callers from seconds, so 0 becomes 2, 1 stays 1 and 2
    // becomes 0. The unit must have passed secondsPerUnit first.
    return 2 - fileUnit;
}

// X values are printed with four decimals and read back.
double fourDecimals(double value)
{
    char buffer[64];
    // This removes the noise that single-precision steps bring in: 0.1 stored as a float widens to
    // about 0.1000000015 and comes back as 0.1. The conversion ignores the locale, and a value too
    // long for the buffer is returned unrounded.
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (printed.ec != std::errc())
        return value;
    double back = value;
    std::from_chars(buffer, printed.ptr, back);
    return back;
}

// Zero-terminated text of a fixed block.
QByteArray zeroTerminated(const QByteArray& block)
{
    const qsizetype end = block.indexOf('\0');
    // A block with no zero byte is taken whole.
    return end < 0 ? block : block.left(end);
}

// "nn<sep>nn<sep>nn" with one- or two-digit fields.
bool threeFields(const QByteArray& textBytes, char separator, int fields[3])
{
    const QList<QByteArray> parts = textBytes.trimmed().split(separator);
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const QByteArray& part = parts[i];
        // Only the ends of the text are trimmed, so a blank inside, as in "12: 5:00", makes the
        // text invalid. The digit check also keeps out signs, which toInt would accept.
        if (part.isEmpty() || part.size() > 2)
            return false;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
        }
        fields[i] = part.toInt();
    }
    return true;
}

// The date as "%m/%d/%y" wrote it (two-digit years 00-29 in 20xx, 30-99 in 19xx), the time as
// "%H:%M:%S"; invalid when either does not read.
TevUtil::CIntlDateTime measurementTime(const QByteArray& timeBytes, const QByteArray& dateBytes)
{
    TevUtil::CIntlDateTime result;
    int date[3];
    int clock[3];
    if (!threeFields(zeroTerminated(dateBytes), '/', date) ||
        !threeFields(zeroTerminated(timeBytes), ':', clock) || clock[0] > 23 || clock[1] > 59 ||
        clock[2] > 59) {
        result.SetStatus(TevUtil::CIntlDateTime::invalid);
        return result;
    }
    // The date fields come as month, day, year: 29 gives 2029 and 30 gives 1930.
    const int year = date[2] < 30 ? 2000 + date[2] : 1900 + date[2];
    result.SetDateTime(year, date[0], date[1], clock[0], clock[1], clock[2]);
    return result;
}

// What readHeader hands on. Time-course blocks stay raw because most of their fields are needed
// only in fillX, and their speedCode remains 0.
struct Header {
    int mode = 0;
    int slitCode = 0;
    int speedCode = 0;
    float start = 0.0f, end = 0.0f; // spectra
    QByteArray first, second;       // time courses: the raw blocks
};

bool readHeader(QFile& file, int type, Header& header)
{
    if (type == kSpectrumType) {
        SpectrumHeader fields;
        if (!ReadFileHeaderFields(file, fields))
            return false;
        header.mode = fields.mode;
        header.speedCode = fields.speedCode;
        header.slitCode = fields.slitCode;
        header.start = fields.start;
        header.end = fields.end;
        return true;
    }
    // The type must already be one that accepted lets through, since anything other than a
    // spectrum or a plain time course is read here as the ranged kind.
    const int firstBytes = type == kTimeCourseType ? kTimeCourseHeaderBytes : kRangedFirstBlockBytes;
    header.first = file.read(firstBytes);
    if (header.first.size() != firstBytes)
        return false;
    if (type == kRangedTimeCourseType) {
        header.second = file.read(kRangedSecondBlockBytes);
        if (header.second.size() != kRangedSecondBlockBytes)
            return false;
    }
    // Both time-course layouts begin with the mode at offset 0 and the slit code at offset 2, so
    // one pair of reads serves both.
    header.mode = Bytes::at<int16_t>(header.first, 0);
    header.slitCode = Bytes::at<int16_t>(header.first, 2);
    return true;
}

bool accepted(int filter, int type)
{
    // Unknown types are refused before the filter is looked at, so even a filter that takes every
    // type means these three.
    if (type != kSpectrumType && type != kTimeCourseType && type != kRangedTimeCourseType)
        return false;
    if (filter == kFilterSpectra)
        return type == kSpectrumType;
    if (filter == kFilterTimeCourses)
        return type == kTimeCourseType || type == kRangedTimeCourseType;
    return filter != kFilterNone;
}

// X values and the time-course outputs; false for a time unit the file cannot have.
bool fillX(int type, const Header& header, int n, double* x, TimeCourseInfo& info)
{
    if (type == kSpectrumType) {
        // Needs n of at least 2. From 900 to 200 with 701 points the step is 1, giving 900, 899
        // and so on down to 200. Each X is computed from the start rather than from its neighbour,
        // so rounding errors do not add up.
        const float step = (header.start - header.end) / float(n - 1);
        for (int i = 0; i < n; ++i)
            x[i] = fourDecimals(double(header.start) - double(i) * double(step));
        return true;
    }
    info.wavelength = Bytes::at<float>(header.first, 4);
    if (type == kTimeCourseType) {
        const float interval = Bytes::at<float>(header.first, 22);
        const int unit = Bytes::at<int16_t>(header.first, 28);
        const int firstIndex = Bytes::at<int16_t>(header.first, 30);
        double factor = 0.0;
        if (!secondsPerUnit(unit, factor))
            return false;
        // The first index shifts the whole axis: with index 2, an interval of 0.5 and minutes, the
        // first point lies at 60 seconds and the next at 90.
        for (int i = 0; i < n; ++i)
            x[i] = fourDecimals(double(firstIndex + i) * double(interval) * factor);
        info.timeUnit = callerUnit(unit);
        // This layout brings no calculation range, so the middle three fifths are used: 101 points
        // give indexes 20 to 80. With two points both indexes are 0, and the range becomes the
        // first to the last point.
        const int a = (n - 1) / 5;
        const int b = (4 * n - 4) / 5;
        info.rangeStart = a == b ? x[0] : x[a];
        info.rangeEnd = a == b ? x[n - 1] : x[b];
        info.value1 = info.value2 = 1.0;
        return true;
    }
    const int xUnit = Bytes::at<int16_t>(header.first, 22);
    const int rangeUnit = Bytes::at<int16_t>(header.first, 26);
    double xFactor = 0.0, rangeFactor = 0.0;
    // The axis and the calculation range each have their own unit, and both must be valid before
    // any X is written.
    if (!secondsPerUnit(xUnit, xFactor) || !secondsPerUnit(rangeUnit, rangeFactor))
        return false;
    const double origin =
        (double(Bytes::at<float>(header.second, 0)) + double(Bytes::at<float>(header.second, 4))) * xFactor;
    const double interval = double(Bytes::at<float>(header.second, 40)) * xFactor;
    for (int i = 0; i < n; ++i)
        x[i] = fourDecimals(origin + double(i) * interval);
    // The range limits below are already converted to seconds; timeUnit only tells which unit the
    // file gave them in.
    info.timeUnit = callerUnit(rangeUnit);
    info.rangeStart = double(Bytes::at<float>(header.second, 12)) * rangeFactor;
    info.rangeEnd = double(Bytes::at<float>(header.second, 16)) * rangeFactor;
    info.value1 = Bytes::at<float>(header.second, 8);
    info.value2 = Bytes::at<float>(header.second, 36);
    return true;
}

} // namespace

BOOL GetLumetaFileType(const QString& path, int* type)
{
    *type = -1;
    QFile file(path);
    if (!openExclusive(file)) {
        showOpenError();
        return FALSE;
    }
    const QByteArray start = file.read(2);
    if (start.size() < 2)
        return FALSE;
    // The cast matters where char is signed: a byte of 128 or more would otherwise be negative and
    // miss the comparison.
    if (uint8_t(start[1]) >= kRx230TypeOffset)
        *type = kRx230FileFlag;
    return TRUE;
}

BOOL ReadLumetaDataFile(const QString& path, std::unique_ptr<double[]>& x, std::unique_ptr<double[]>& y,
                        int* count, int* mode, TevUtil::CIntlDateTime* time, QString* comment, int* rawFlag,
                        QStringList* labels, QStringList* values, int filter, TimeCourseInfo* timeCourse)
{
    // The arrays are emptied first and filled only at the very end, so every FALSE leaves them
    // empty. The flag, time and comment are written as they are read and may have changed even
    // when a later stage fails.
    x.reset();
    y.reset();
    QFile file(path);
    if (!openExclusive(file)) {
        showOpenError();
        return FALSE;
    }
    ReadProgress progress;
    progress.step();

    const QByteArray start = file.read(2);
    if (start.size() < 2)
        return FALSE;
    *rawFlag = uint8_t(start[0]);
    int type = uint8_t(start[1]);
    const bool rx230 = type >= kRx230TypeOffset;
    // From here on the type is the plain one, so bytes 8, 10 and 13 are handled like 0, 2 and 5;
    // rx230 alone remembers the series.
    if (rx230)
        type -= kRx230TypeOffset;
    progress.step();
    if (!accepted(filter, type))
        return FALSE;
    progress.step();

    Header header;
    if (!readHeader(file, type, header))
        return FALSE;
    progress.step();
    // The extra block sits between header and comment and has to be consumed, or the texts and the
    // count would be read eight bytes too early.
    if (type != kRangedTimeCourseType && header.mode == kEnergyMode) {
        if (file.read(kEnergyBlockBytes).size() != kEnergyBlockBytes)
            return FALSE;
    }
    progress.step();

    const QByteArray commentBytes = file.read(kCommentBytes);
    const QByteArray timeBytes = file.read(kTimeTextBytes);
    const QByteArray dateBytes = file.read(kTimeTextBytes);
    uint16_t n = 0;
    // The sizes are checked together, since a read at the end of the file just returns fewer
    // bytes. The count is read last, after the three text blocks.
    if (commentBytes.size() != kCommentBytes || timeBytes.size() != kTimeTextBytes ||
        dateBytes.size() != kTimeTextBytes || !Bytes::read(file, n))
        return FALSE;
    progress.step();
    // A file of fewer than two points has no step between its X values.
    if (n < kMinPoints)
        return FALSE;
    *time = measurementTime(timeBytes, dateBytes);
    *comment = Platform::decodeCodePage(zeroTerminated(commentBytes.left(kCommentBytes - 1)),
                                        Platform::legacyCodePage());
    progress.step();

    // The count is only believed as far as the bytes present carry it.
    const qint64 valueBytes = qint64(n) * 4;
    // At most 65535 points make 262140 bytes. Bytes left over after the values are accepted.
    if (file.size() - file.pos() < valueBytes)
        return FALSE;
    // With nothrow a lack of memory here gives a null pointer and so FALSE instead of an
    // exception.
    std::unique_ptr<double[]> xs(new (std::nothrow) double[n]);
    std::unique_ptr<double[]> ys(new (std::nothrow) double[n]);
    if (!xs || !ys)
        return FALSE;
    const QByteArray raw = file.read(valueBytes);
    if (raw.size() != valueBytes)
        return FALSE;
    for (int i = 0; i < n; ++i)
        ys[i] = Bytes::at<float>(raw, 4 * i);
    progress.step();

    TimeCourseInfo info;
    if (!fillX(type, header, n, xs.get(), info))
        return FALSE;
    progress.step();

    // Rows are added only once nothing can refuse the file any more, so a rejected file appends
    // none and never raises the slit question. The file is still open and locked while that
    // question is shown.
    MethodRows rows{labels, values};
    if (type == kSpectrumType) {
        addSpectrumRows(rows,
                        {header.start, header.end, n, header.speedCode, header.mode, header.slitCode, rx230});
    } else {
        addTimeCourseRows(rows, {info.wavelength, header.mode, header.slitCode, rx230});
        if (timeCourse)
            *timeCourse = info;
    }

    *count = n;
    // Mode 5 gets its text in the rows but leaves the caller's mode alone, as does any other value
    // outside 1 to 4.
    if (header.mode >= 1 && header.mode <= 4)
        *mode = header.mode;
    progress.step();
    x = std::move(xs);
    y = std::move(ys);
    return TRUE;
}

} // namespace LegacyFiles
