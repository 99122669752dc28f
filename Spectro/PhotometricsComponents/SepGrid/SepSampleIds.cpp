#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"

namespace SepGrid {

namespace {

constexpr int kMaxIdNumber = 32767;

} // namespace

std::optional<QString> NextSampleId(const QString& reference, int step, bool fromReference,
                                    const std::function<bool(const QString&)>& inUse)
{
    // A step below 1 would never move on.
    if (step < 1)
        return std::nullopt;
    bool isNumber = false;
    const int number = reference.toInt(&isNumber);
    if (!isNumber) {
        const int underscore = reference.indexOf(u'_');
        if (underscore < 0)
            return QStringLiteral("%1_%2").arg(reference).arg(1);
        const QString stem = reference.left(underscore);
        long long n = reference.mid(underscore + 1).toLongLong();
        for (int tries = 0; tries < kMaxIdTries; ++tries) {
            n += step;
            if (n <= 0 || n > kMaxIdNumber)
                n = step;
            const QString id = QStringLiteral("%1_%2").arg(stem).arg(n);
            if (!inUse(id))
                return id;
        }
        return std::nullopt;
    }
    long long n = fromReference ? number : (long long)number + step;
    for (int tries = 0; tries < kMaxIdTries; ++tries) {
        if (n < 1 || n > kMaxIdNumber)
            n = step;
        const QString id = QString::number(n);
        if (!inUse(id))
            return id;
        n += step;
    }
    return std::nullopt;
}

} // namespace SepGrid
