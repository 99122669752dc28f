// A registry and home of the run's own, for programs that set up their own process (fuzz entry
// points, benchmarks) rather than a test fixture.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

namespace Testing {

// Points the registry, the machine registry and the home at folders below root.
inline void useRegistryAndHomeBelow(const QString& root)
{
    const QDir dir(root);
    qputenv("ORVEXA_REGISTRY", dir.filePath(QStringLiteral("registry")).toUtf8());
    qputenv("ORVEXA_MACHINE_REGISTRY", dir.filePath(QStringLiteral("machine")).toUtf8());
    qputenv("ORVEXA_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
}

} // namespace Testing
