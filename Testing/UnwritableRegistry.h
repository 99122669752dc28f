// A registry that cannot be written, for tests of what a component does when its registry
// writes fail.
#pragma once

#include "Platform/Registry/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace Testing {

// For its lifetime $ORVEXA_REGISTRY and $ORVEXA_MACHINE_REGISTRY name folders below a plain file
// (created in `scratch`), so no key can be created; the previous registry comes back afterwards. active() says whether the
// plain file could be made.
class ScopedUnwritableRegistry {
public:
    explicit ScopedUnwritableRegistry(const QString& scratch)
        : m_saved(qgetenv("ORVEXA_REGISTRY")), m_savedMachine(qgetenv("ORVEXA_MACHINE_REGISTRY"))
    {
        QFile blocker(scratch + QStringLiteral("/registry-blocker"));
        m_active = blocker.open(QIODevice::WriteOnly);
        blocker.close();
        qputenv("ORVEXA_REGISTRY", QFile::encodeName(blocker.fileName() + QStringLiteral("/registry")));
        qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(blocker.fileName() + QStringLiteral("/machine")));
        Platform::Registry::resetCache();
    }
    ~ScopedUnwritableRegistry()
    {
        qputenv("ORVEXA_REGISTRY", m_saved);
        qputenv("ORVEXA_MACHINE_REGISTRY", m_savedMachine);
        Platform::Registry::resetCache();
    }
    ScopedUnwritableRegistry(const ScopedUnwritableRegistry&) = delete;
    ScopedUnwritableRegistry& operator=(const ScopedUnwritableRegistry&) = delete;

    bool active() const { return m_active; }

private:
    QByteArray m_saved, m_savedMachine;
    bool m_active = false;
};

} // namespace Testing
