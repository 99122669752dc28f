/*
 * Forms automatic sample IDs from a stem or a preceding ID, without access to the table itself:
 * the caller passes in a test for IDs in use. A source that reads as a whole number is counted as
 * a number; otherwise the digits after its first underscore are counted. StartsStandard separately
 * decides by row arithmetic where such an ID may be placed.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StdSampleIds.h"

namespace StandardGrid {

namespace {

std::optional<int> asNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString FirstAutomaticId(const QString& stem)
{
    return asNumber(stem) ? stem : stem + QStringLiteral("_1");
}

std::optional<QString> NextAutomaticId(const QString& source, int step, bool renaming, const IdInUse& inUse)
{
    // The property keeps the step in 1..100; a stored file may still hold anything.
    step = std::max(step, 1);
    if (const std::optional<int> number = asNumber(source)) {
        long candidate = renaming ? *number : long(*number) + step;
        for (int tries = 0; tries < kMaxIdTries; ++tries, candidate += step) {
            // Past the upper limit counting starts again at the step: 32765 with step 5 gives
            // 32770, so 5 is tried next.
            if (candidate < 1 || candidate > kMaxNumericId)
                candidate = step;
            const QString id = QString::number(candidate);
            if (!inUse(id))
                return id;
        }
        return std::nullopt;
    }
    const qsizetype underscore = source.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return source + QStringLiteral("_1");
    const QString prefix = source.left(underscore + 1);
    // Text after the underscore that is not a number counts as 0, so "Std_x" with step 1 gives
    // "Std_1".
    long n = source.mid(underscore + 1).toLong() + step;
    for (int tries = 0; tries < kMaxIdTries; ++tries, n += step) {
        if (n <= 0)
            n = step;
        const QString id = prefix + QString::number(n);
        if (!inUse(id))
            return id;
    }
    return std::nullopt;
}

bool StartsStandard(int lastEntryRow, int rowCount, int rowsPerStandard)
{
    if (lastEntryRow <= 0 || rowsPerStandard <= 0)
        return true;
    // The second condition also accepts a row inside a standard when it is the grid's last: with
    // five rows each, entry row 7 passes only if the grid has 8 rows.
    return lastEntryRow % rowsPerStandard == 0 || rowCount == lastEntryRow + 1;
}

} // namespace StandardGrid
