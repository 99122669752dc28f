/*
 * Works out row and sample names purely from text. What the table already holds is asked only
 * through the inUse callback, so the caller decides what counts as taken. Typed and automatic IDs
 * share one number reader and split at the first underscore, so a normalised ID can serve as the
 * stem of the next one.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"

#include "Common/TevCalc/Parser.h"

namespace UnknownGrid {

namespace {

constexpr int kMaxSampleNumber = 32767;

// Leading zeros vanish, so "007" gives 7; empty, non-numeric or overflowing text gives nothing.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && !text.isEmpty() ? std::optional<int>(n) : std::nullopt;
}

// Positions outside the text count as boundaries, so an operand at either end can match.
bool isBoundary(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || TevCalc::CParser::IsTerminalChar(text.at(at));
}

} // namespace

QString BlankNameFromAverage(const QString& name)
{
    const qsizetype dash = name.indexOf(u'-');
    // Only the first dash counts: "A-B-Avg" leaves "B-Avg" to compare and stays unchanged.
    if (dash < 0 || name.mid(dash + 1).compare(QLatin1String("Avg"), Qt::CaseInsensitive) != 0)
        return name;
    return name.left(dash) + name.mid(dash + 1);
}

QString UniqueBlankRowName(const QString& name, const NameInUse& inUse)
{
    if (!inUse(name))
        return name;
    QString candidate = name + QStringLiteral("(B)");
    for (int n = 2; inUse(candidate); ++n)
        candidate = QStringLiteral("%1(B%2)").arg(name).arg(n);
    return candidate;
}

QString NormaliseTypedSampleId(const QString& text)
{
    if (text.isEmpty() || wholeNumber(text))
        return text;
    const qsizetype underscore = text.indexOf(u'_');
    if (underscore < 0)
        return text + QStringLiteral("_1");
    const auto n = wholeNumber(text.mid(underscore + 1));
    return n ? QStringLiteral("%1_%2").arg(text.left(underscore)).arg(*n) : text;
}

std::optional<QString> NextAutomaticSampleId(const QString& stem, int step, const NameInUse& inUse)
{
    if (step < kMinStepValue || step > kMaxStepValue)
        return std::nullopt;
    if (const auto number = wholeNumber(stem)) {
        int t = *number;
        for (int tries = 0; tries < kMaxAutoIdTries; ++tries) {
            t += step;
            // From 32766 with step 5 the sum 32771 is too large, so counting restarts at 5.
            if (t < 1 || t > kMaxSampleNumber)
                t = step;
            const QString id = QString::number(t);
            if (!inUse(id))
                return id;
        }
        return std::nullopt;
    }
    const qsizetype underscore = stem.indexOf(u'_');
    const QString base = underscore < 0 ? stem : stem.left(underscore);
    int t = 0;
    if (underscore >= 0)
        t = wholeNumber(stem.mid(underscore + 1)).value_or(0);
    for (int tries = 0; tries < kMaxAutoIdTries; ++tries) {
        // With step 5, "abc" tries abc_1, then abc_6; "abc_x" counts from 0 and tries abc_5.
        t = underscore < 0 && tries == 0 ? 1 : t + step;
        if (t < 1 || t > kMaxSampleNumber)
            t = step;
        const QString id = QStringLiteral("%1_%2").arg(base).arg(t);
        if (!inUse(id))
            return id;
    }
    return std::nullopt;
}

QString RenameOperand(const QString& text, const QString& oldName, const QString& newName)
{
    // An empty name would match at every position without moving on, and the loop would not end.
    if (oldName.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(oldName, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype end = at + oldName.size();
        if (isBoundary(text, at - 1) && isBoundary(text, end)) {
            out += text.mid(from, at - from) + newName;
        } else {
            // A match inside a longer operand is copied as it stands, and the search goes on
            // behind it.
            out += text.mid(from, end - from);
        }
        from = end;
    }
    return out + text.mid(from);
}

} // namespace UnknownGrid
