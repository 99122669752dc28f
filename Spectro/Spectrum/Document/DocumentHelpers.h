// Small pieces the spectrum document's own sources share (not for other components).
#pragma once

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/ProgressScope.h"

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

} // namespace Spectrum
