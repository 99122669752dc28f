/*
 * Builds the label and value rows that describe how a file's data were measured. Both row builders
 * first add the rows particular to their kind of data and then share addInstrumentRows for the
 * rest. MethodRows is passed by value, but it holds only two pointers, so the rows land in the
 * caller's lists.
 */
#include "Import/LegacyFiles/MethodRows.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Platform/Resources/Resources.h"

#include <cmath>

namespace LegacyFiles {

void MethodRows::add(const QString& label, const QString& value)
{
    // Either list may be null and is then skipped; with both given they grow together and stay
    // parallel.
    if (labels)
        labels->append(label);
    if (values)
        values->append(value);
}

void MethodRows::add(unsigned labelId, const QString& value)
{
    add(text(labelId), value);
}

QString userNumber(double value, int decimals)
{
    return TevUtil::CIntlNumber(value, decimals).Text();
}

QString text(unsigned id)
{
    return Platform::Resources::loadString(id);
}

QString codedText(unsigned base, int code, int first, int last)
{
    // Speed code 2 on base 21286 loads string 21288; code 9 is outside 1 to 4 and appears as "9".
    return code >= first && code <= last ? text(base + unsigned(code)) : QString::number(code);
}

namespace {

QString modeText(int mode)
{
    return codedText(IDS_MODE_BASE, mode, 1, 5);
}

void addInstrumentRows(MethodRows rows, int mode, int slitCode, bool rx230)
{
    // A marker row closes the paragraph above it, so the rows the caller has already added fall
    // under the measurement title and those added below under the instrument title.
    rows.add(IDS_PARAGRAPH_MARKER, text(IDS_PARAGRAPH_MEASUREMENT));
    if (rx230)
        rows.add(IDS_LABEL_INSTRUMENT_TYPE, text(IDS_RX230_SERIES));
    rows.add(IDS_LABEL_MODE, modeText(mode));
    rows.add(IDS_LABEL_SLIT, GetSlitWidthText(short(slitCode), rx230 ? kRx230FileFlag : 0));
    rows.add(IDS_PARAGRAPH_MARKER, text(IDS_PARAGRAPH_INSTRUMENT));
}

} // namespace

void addSpectrumRows(MethodRows rows, const SpectrumRowsInput& in)
{
    // The end comes first because spectra run downwards: start 900 and end 200 read as 200.0 to
    // 900.0.
    rows.add(IDS_LABEL_RANGE, userNumber(in.end, 1) + text(IDS_TO) + userNumber(in.start, 1));
    rows.add(IDS_LABEL_SPEED, codedText(IDS_SPEED_BASE, in.speedCode, 1, 4));
    // The interval in double precision: one decimal from 0.1 up, two below.
    const double interval = (double(in.start) - double(in.end)) / double(in.count - 1);
    // The count must be at least 2 for the division above. From 300 to 200 with 401 points the
    // interval is 0.25, which rounds to 0.3; from 250 to 200 with 1001 points it is 0.05 and keeps
    // two decimals.
    const int decimals = interval >= 0.1 ? 1 : 2;
    const double rounded = std::round(interval * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    rows.add(IDS_LABEL_INTERVAL, userNumber(rounded, decimals));
    addInstrumentRows(rows, in.mode, in.slitCode, in.rx230);
}

void addTimeCourseRows(MethodRows rows, const TimeCourseRowsInput& in)
{
    rows.add(IDS_LABEL_WAVELENGTH, userNumber(in.wavelength, 1));
    addInstrumentRows(rows, in.mode, in.slitCode, in.rx230);
}

} // namespace LegacyFiles
