// Small pieces the spectrum document's own sources share (not for other components).
#pragma once

#include "Container/Glue/TEVContainerUtl.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <memory>

namespace Spectrum {

// The value names of a dialog's placement under its registry key.
inline constexpr const char* kPlacementSides[] = {"left", "top", "right", "bottom"};

// A copy of count values.
inline std::unique_ptr<double[]> copyOf(const double* values, long count)
{
    auto copy = std::make_unique<double[]>(std::size_t(count));
    std::copy_n(values, count, copy.get());
    return copy;
}

// The container's progress meter, running from 0 to 100 with the text while the scope lives.
class ProgressScope {
public:
    explicit ProgressScope(const QString& text)
        : m_meter(ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter()))
    {
        if (m_meter)
            m_meter->Begin(0, 100, text);
    }
    ~ProgressScope()
    {
        if (m_meter)
            m_meter->End();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ComPtr<ITEVProgressMeter> m_meter;
};

} // namespace Spectrum
