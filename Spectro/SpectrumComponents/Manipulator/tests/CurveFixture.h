// Small curves for the manipulation tests: owned arrays with a borrowed Curve view.
#pragma once

#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <functional>
#include <vector>

struct OwnedCurve {
    std::vector<double> x, y;
    int type = Manipulation::kAbsorbance;

    Manipulation::Curve curve() const { return {x.data(), y.data(), int(x.size()), type}; }

    // count points from x0 in steps of dx with y = f(x).
    static OwnedCurve grid(double x0, double dx, int count, const std::function<double(double)>& f,
                           int type = Manipulation::kAbsorbance)
    {
        OwnedCurve c;
        c.type = type;
        for (int i = 0; i < count; ++i) {
            c.x.push_back(x0 + i * dx);
            c.y.push_back(f(c.x.back()));
        }
        return c;
    }
};
