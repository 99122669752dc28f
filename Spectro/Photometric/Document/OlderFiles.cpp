// Reading the older photometric files from disk: the whole file into memory, then the parser.
#include "Spectro/Photometric/Document/OlderFiles.h"

#include "Container/Glue/TEVContainerUtl.h"

#include <QFile>

namespace Photometric {

namespace {

bool isOlderKind(int kind)
{
    return kind == 1 || kind == 3 || kind == 4 || kind == 12;
}

} // namespace

int GetOlderPhotometricFileKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Two bytes are enough to tell the kind. A shorter file gives 0 and an unknown kind -1, and
    // isOlderKind refuses both, so IsOlderPhotometricFile needs no separate error check.
    const QByteArray prefix = file.read(2);
    if (prefix.size() < 2)
        return 0;
    const int kind = quint8(prefix[1]);
    return isOlderKind(kind) ? kind : -1;
}

bool IsOlderPhotometricFile(const QString& path)
{
    return isOlderKind(GetOlderPhotometricFileKind(path));
}

bool ReadOlderPhotometricFile(const QString& path, OldFileData& data, OldStandardsList& standards,
                              QString* stoppedAt)
{
    standards.hasStandards = false;
    QFile file(path);
    // The size is looked at only once the file is open, so isOpen below tells the two refusals
    // apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kOlderFileLimit) {
        if (stoppedAt)
            *stoppedAt = file.isOpen() ? QStringLiteral("its size") : QStringLiteral("its opening");
        return false;
    }
    const QByteArray bytes = file.read(kOlderFileLimit);
    // Held here until the parser returns, since the parser gets only a plain pointer, which may be
    // null.
    const auto meter = ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter());
    return ParseOlderPhotometricFile(bytes, path, data, standards, meter.get(), stoppedAt);
}

} // namespace Photometric
