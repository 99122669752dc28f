/*
 * Moves the user settings between a struct and registry values, and renders the peak table as
 * delimited text. Saving and loading both go through forEachValue, so they agree on names, fields,
 * sizes and order. WritePeakTable does not depend on them: it builds the whole text in memory and
 * then hands it over for writing.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderSettings.h"

#include "Spectro/SpectrumComponents/SpectroControl/RegistryBinary.h"
#include "Spectro/SpectrumComponents/SpectroControl/TextExport.h"

namespace PeakFinder {

namespace {

using SpectroControl::RegReadBinaryValue;
using SpectroControl::RegWriteBinaryValue;

// The seven values in their order, as (name, field, size).
template <class Settings, class F> bool forEachValue(Settings& s, F&& f)
{
    // The && chain stops at the first f that returns false. Settings is deduced as const when
    // saving and non-const when loading, so one list serves both directions.
    return f("Threshold", &s.threshold, sizeof s.threshold) &&
           f("Interval", &s.interval, sizeof s.interval) &&
           f("Interpolate", &s.interpolate, sizeof s.interpolate) &&
           f("Average", &s.average, sizeof s.average) &&
           f("Points", &s.pointsPerPeak, sizeof s.pointsPerPeak) &&
           f("MarkPeaks", &s.markPeaks, sizeof s.markPeaks) &&
           f("MarkValleys", &s.markValleys, sizeof s.markValleys);
}

// The fields are stored as raw bytes, so a type of another size would change the stored format.
static_assert(sizeof(BOOL) == 4 && sizeof(SHORT) == 2 && sizeof(double) == 8);

} // namespace

BOOL SaveSettingsToRegistry(const Platform::Registry::Key& key, const RegistrySettings& settings)
{
    if (!key.isOpen())
        return TRUE;
    return forEachValue(settings, [&](const char* name, const void* field, DWORD size) {
        return RegWriteBinaryValue(key, nullptr, name, field, size);
    });
}

BOOL LoadSettingsFromRegistry(const Platform::Registry::Key& key, RegistrySettings& settings)
{
    if (!key.isOpen())
        return TRUE;
    // Values go straight into the caller's struct. If "Interpolate" fails, threshold and interval
    // are already replaced, while average and the fields after it keep what the caller had set.
    return forEachValue(settings, [&](const char* name, void* field, DWORD size) {
        return RegReadBinaryValue(key, name, field, size);
    });
}

bool WritePeakTable(const QString& path, const PeakTableTexts& texts, const std::vector<PeakTableRow>& rows,
                    const QString& delimiter, const QString& qualifier)
{
    const QString& d = delimiter;
    auto q = [&](const QString& text) { return SpectroControl::QualifiedText(text, qualifier); };
    QString out;
    out += q(texts.title) + QStringLiteral("\r\n");
    out += q(texts.numberHeading) + d + q(texts.kindHeading) + d + q(texts.xHeading) + d + q(texts.yHeading) +
           d + q(texts.descriptionHeading) + QStringLiteral("\r\n");
    // Number, x and y are written bare and the two texts qualified. With a comma and a double
    // quote, peak 1 at 254.0 and 0.52 described as a"b gives 1,"峰",254.0,0.52,"a""b".
    for (const PeakTableRow& row : rows)
        out += row.number + d + q(row.peak ? texts.peak : texts.valley) + d + row.x + d + row.y + d +
               q(row.description) + QStringLiteral("\r\n");
    return SpectroControl::WriteTextBeside(path, out);
}

} // namespace PeakFinder
