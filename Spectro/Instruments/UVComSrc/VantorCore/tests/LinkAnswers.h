// The link object's answers in tests: faults printed by name, and the values of readings put where
// a test keeps them.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace UVCom {
inline void PrintTo(LinkFault fault, std::ostream* out)
{
    *out << faultName(fault);
}
} // namespace UVCom

namespace VantorTest {

using UVCom::LinkFault;
using UVCom::succeeded;

// The fault of an answer; the value it carries (if any) goes to *out.
template <class T, class Out> LinkFault into(const UVCom::LinkResult<T>& answer, Out* out)
{
    if (out && answer.hasValue())
        *out = static_cast<Out>(answer.value());
    return answer.fault();
}

inline LinkFault into(const UVCom::LinkResult<CVantorDevice::ScanPoint>& answer, double* x, double* y)
{
    if (answer.hasValue())
        *x = answer->x, *y = answer->y;
    return answer.fault();
}

// A text answer into a zero-terminated buffer of size bytes.
inline LinkFault into(const UVCom::LinkResult<std::string>& answer, char* text, size_t size)
{
    if (answer.hasValue() && size > 0) {
        const size_t n = std::min(answer->size(), size - 1);
        std::memcpy(text, answer->data(), n);
        text[n] = '\0';
    }
    return answer.fault();
}

inline LinkFault into(const UVCom::LinkResult<std::vector<BYTE>>& answer, BYTE* buffer, size_t size)
{
    if (answer.hasValue())
        std::copy_n(answer->begin(), std::min(answer->size(), size), buffer);
    return answer.fault();
}

inline LinkFault into(const UVCom::LinkResult<CVantorDevice::StagePosition>& answer, int* sample, int* axis,
                      int* x, int* y)
{
    if (answer.hasValue())
        *sample = answer->value[0], *axis = answer->value[1], *x = answer->value[2], *y = answer->value[3];
    return answer.fault();
}

} // namespace VantorTest
