// ProgressScope: the container's progress meter while a long call runs.
#pragma once

#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"

#include <QString>

namespace Spectrum {

// Begins the container's meter from 0 to range with the text and ends it however the scope ends;
// without a meter in the container every call does nothing.
class ORVEXA_EXPORT ProgressScope {
public:
    // Free: the caller's work moves the meter. Steps: one step at a time, the first taken at once.
    enum class Counting { Free, Steps };

    explicit ProgressScope(const QString& text, LONG range = 100, Counting counting = Counting::Free);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void step();
    // Ends the meter and begins it again from 0 to range, counting in steps (none taken yet).
    void restart(LONG range, const QString& text);

private:
    ComPtr<ITEVProgressMeter> m_meter;
};

} // namespace Spectrum
