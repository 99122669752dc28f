#!/usr/bin/python3
"""Writes ReferenceFits.inc: calibration data sets and what numpy/scipy say about their fits.

The values are computed independently of the library: coefficients by numpy's SVD least squares,
the inverse normal matrix from a QR factorisation, quantiles by scipy.stats, roots by numpy.roots.
Run once with Debian's python3-numpy and python3-scipy when the data sets change:

    /usr/bin/python3 Common/RegressLib/tests/make_reference.py
"""

import math
import os

import numpy as np
import scipy.interpolate
import scipy.linalg
import scipy.stats

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ReferenceFits.inc")

AXES = {
    "CLinearCCXAxis": (lambda v: v, lambda t: t),
    "CLinearCCYAxis": (lambda v: v, lambda t: t),
    "CLogCCXAxis": (np.log10, lambda t: 10.0 ** t),
    "CLogCCYAxis": (np.log10, lambda t: 10.0 ** t),
    "CNaturalLogCCXAxis": (np.log, np.exp),
    "CNaturalLogCCYAxis": (np.log, np.exp),
    "CSqrtCCXAxis": (np.sqrt, lambda t: t * t),
    "CSqrtCCYAxis": (np.sqrt, lambda t: t * t),
    "CInverseCCXAxis": (lambda v: 1.0 / v, lambda t: 1.0 / t),
    "CInverseCCYAxis": (lambda v: 1.0 / v, lambda t: 1.0 / t),
}

SOLUTIONS = {  # order, constant term fitted
    "C1Without0": (1, True),
    "C1With0": (1, False),
    "C2Without0": (2, True),
    "C2With0": (2, False),
    "C3Without0": (3, True),
    "C3With0": (3, False),
}


def quantile_t(q, nu):
    """The library's multipliers: rounded quantiles up to 30 degrees of freedom, then its formula."""
    if nu <= 30:
        return round(float(scipy.stats.t.ppf(q, nu)), 3)
    if q == 0.975:
        return 1.0 / (0.5102040816326531 - 0.619701468474 / (nu + 0.246872942))
    return 1.0 / (0.60790273556231 - 0.57649134801 / (nu + 0.94832826))


def quantile_f(p, nu):
    if nu <= 30:
        return round(float(scipy.stats.f.ppf(0.95, p, nu)), 1 if nu == 1 else 2)
    a, b, c = {1: (3.84, 0.644531, -1.275), 2: (3.0, 0.896, 2.112),
               3: (2.6, 1.420118, -3.692308), 4: (2.37, 1.709128, -4.050633)}[p]
    return 1.0 / (1.0 / a - b / (nu - c))


def weighted_corr(a, b, w):
    ma, mb = np.average(a, weights=w), np.average(b, weights=w)
    sab = np.sum(w * (a - ma) * (b - mb))
    return sab / math.sqrt(np.sum(w * (a - ma) ** 2) * np.sum(w * (b - mb) ** 2))


def fit(t_in, t_out, w, order, with_constant):
    """Weighted polynomial t_out(t_in): coefficients c0..c3 and the 4 x 4 inverse normal matrix."""
    powers = list(range(0 if with_constant else 1, order + 1))
    design = np.column_stack([t_in ** k for k in powers])
    sw = np.sqrt(w)
    a = design * sw[:, None]
    coef, *_ = np.linalg.lstsq(a, t_out * sw, rcond=None)
    _, r = np.linalg.qr(a)
    r_inv = scipy.linalg.solve_triangular(r, np.eye(len(powers)))
    cov = r_inv @ r_inv.T  # (AᵀA)⁻¹ without forming AᵀA
    c = np.zeros(4)
    m = np.zeros((4, 4))
    for i, k in enumerate(powers):
        c[k] = coef[i]
        for j, l in enumerate(powers):
            m[k, l] = cov[i, j]
    return c, m


def poly(c, t):
    return c[0] + c[1] * t + c[2] * t ** 2 + c[3] * t ** 3


def real_roots(c, target):
    roots = np.roots([c[3], c[2], c[1], c[0] - target])  # leading zeros are dropped
    return sorted(float(r.real) for r in roots if abs(r.imag) < 1e-9 * max(1.0, abs(r.real)))


def invert(c, order, target, lo, hi):
    """The root the library chooses: the only one, or the one in the standards' range."""
    roots = real_roots(c, target)
    if len(roots) == 1:
        return roots[0]
    inside = [r for r in roots if lo <= r <= hi]
    assert inside, (c, target, roots)
    return inside[0]


def detection_limit(c, order, delta, lo, hi):
    if order == 1:
        target = c[0] + delta if c[1] >= 0 else c[0] - delta
        return (target - c[0]) / c[1]
    if order == 2:
        slope = c[1] + 2 * c[2]
        target = c[0] + delta if slope >= 0 else c[0] - delta
        roots = real_roots(c, target)
        same_sign = (c[2] >= 0) == (c[1] >= 0)
        return roots[-1] if same_sign else roots[0]
    slope = c[1] + 2 * c[2] + 3 * c[3]
    target = c[0] + delta if slope >= 0 else c[0] - delta
    return invert(c, order, target, lo, hi)


def case(name, solution, x_axis, y_axis, x, y, w=None, reversed_=False, distribution=2,
         bands=(), signals=()):
    x = np.asarray(x, float)
    y = np.asarray(y, float)
    w = np.ones_like(x) if w is None else np.asarray(w, float)
    order, with_constant = SOLUTIONS[solution]
    x_to, x_back = AXES[x_axis]
    y_to, y_back = AXES[y_axis]
    tx, ty = x_to(x), y_to(y)
    t_in, t_out = (ty, tx) if reversed_ else (tx, ty)
    c, m = fit(t_in, t_out, w, order, with_constant)
    restriction = order + 1 if with_constant else order
    n = len(x)
    nu = n - restriction

    t_fit = poly(c, t_in)
    # Untransformed statistics run over (x, y) for a normal curve and (y, x) for a reversed one.
    if reversed_:
        org_in, org_out, org_fit = y, x, x_back(t_fit)
    else:
        org_in, org_out, org_fit = x, y, y_back(t_fit)
    e = org_out - org_fit
    sse = float(np.sum(w * e ** 2))
    sse_t = float(np.sum(w * (t_out - t_fit) ** 2))
    s_t = math.sqrt(sse_t / nu)
    if distribution == 1:
        multiplier = math.sqrt(2.0 * quantile_f(restriction, nu))
    else:
        multiplier = quantile_t(0.975, nu)

    band_rows = []
    for v in bands:
        t = (y_to if reversed_ else x_to)(v)
        vec = np.array([1.0, t, t * t, t ** 3])
        q = float(vec @ m @ vec)
        centre = poly(c, t)
        back = x_back if reversed_ else y_back
        row = [v]
        for extra in (0.0, 1.0):
            off = math.sqrt(q + extra) * multiplier * s_t
            a, b = back(centre + off), back(centre - off)
            row += [max(a, b), min(a, b)]
        band_rows.append(row)

    lo, hi = float(np.min(t_in)), float(np.max(t_in))
    inverse_rows = []
    for signal in signals:
        if reversed_:
            inverse_rows.append([signal, float(x_back(poly(c, y_to(signal))))])
        else:
            inverse_rows.append([signal, float(x_back(invert(c, order, y_to(signal), lo, hi)))])

    dl = ql = dl1 = float("nan")
    if not reversed_:
        var_c0 = s_t ** 2 * m[0, 0]
        dl = detection_limit(c, order, 3.3 * s_t, lo, hi)
        ql = detection_limit(c, order, 10.0 * s_t, lo, hi)
        dl1 = detection_limit(c, order, 3.3 * math.sqrt(s_t ** 2 + var_c0), lo, hi)

    return {
        "name": name, "solution": solution, "x_axis": x_axis, "y_axis": y_axis,
        "reversed": reversed_, "distribution": distribution,
        "standards": list(zip(x, y, w)),
        "coef": list(c),
        "sse": sse,
        "est_error_deviation": math.sqrt(sse / nu),
        "sd_errors": float(np.std(e, ddof=1)),
        "mean_errors": float(np.mean(e)),
        "corr_org": weighted_corr(org_in, org_out, w),
        "corr_trn": weighted_corr(t_in, t_out, w),
        "fitness_org": weighted_corr(org_fit, org_out, w),
        "fitness_trn": weighted_corr(t_fit, t_out, w),
        "est_error_deviation_trn": s_t,
        "var_coef": [s_t ** 2 * m[k, k] for k in range(4)],
        "multiplier": multiplier,
        "t90": quantile_t(0.95, nu),
        "bands": band_rows,
        "inverses": inverse_rows,
        "detection_limit": dl,
        "quantitation_limit": ql,
        "detection_limit_dev1": dl1,
    }


def noisy(values, rng, sd):
    return [round(v + rng.normal(0.0, sd), 5) for v in values]


def cases():
    rng = np.random.default_rng(20261213)
    out = []
    x = [0.0, 1.0, 2.0, 4.0, 6.0, 8.0, 10.0]
    out.append(case("linear", "C1Without0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.012 + 0.153 * v for v in x], rng, 0.004),
                    bands=(0.0, 3.0, 10.0), signals=(0.3, 1.2)))
    x = [0.5, 1.0, 2.0, 5.0, 10.0, 20.0]
    out.append(case("linear weighted, F bands", "C1Without0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.004 + 0.0481 * v for v in x], rng, 0.003),
                    w=[1.0 / (v * v) for v in x], distribution=1,
                    bands=(1.0, 7.5), signals=(0.25,)))
    x = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]
    out.append(case("linear through zero", "C1With0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.211 * v for v in x], rng, 0.005), bands=(0.0, 2.5, 6.0), signals=(0.7,)))
    x = [0.0, 1.0, 2.0, 3.0, 5.0, 7.0, 8.5, 10.0]
    out.append(case("quadratic", "C2Without0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.02 + 0.25 * v - 0.008 * v * v for v in x], rng, 0.004),
                    bands=(0.5, 4.0, 9.0), signals=(0.5, 1.4)))
    x = [0.5, 1.0, 2.0, 4.0, 6.0, 8.0]
    yq = noisy([0.31 * v + 0.012 * v * v for v in x], rng, 0.006)
    out.append(case("quadratic through zero, weighted", "C2With0", "CLinearCCXAxis", "CLinearCCYAxis",
                    x, yq, w=[1.0 / v for v in yq], bands=(1.0, 5.0), signals=(0.4, 2.0)))
    x = [0.0, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.5, 8.0]
    out.append(case("cubic", "C3Without0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.01 + 0.42 * v - 0.035 * v * v + 0.0012 * v ** 3 for v in x], rng, 0.003),
                    bands=(0.25, 3.5, 7.0), signals=(0.9, 1.6)))
    x = [0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0]
    out.append(case("cubic through zero", "C3With0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.8 * v - 0.09 * v * v + 0.004 * v ** 3 for v in x], rng, 0.004),
                    bands=(0.75, 2.5, 4.5), signals=(1.0, 1.8)))
    x = [0.1, 0.3, 1.0, 3.0, 10.0, 30.0, 100.0]
    out.append(case("log-log", "C1Without0", "CLogCCXAxis", "CLogCCYAxis", x,
                    [round(0.05 * v ** 0.82 * math.exp(rng.normal(0.0, 0.02)), 6) for v in x],
                    bands=(0.2, 5.0, 50.0), signals=(0.1, 1.0)))
    x = [0.0, 1.0, 4.0, 9.0, 16.0, 25.0, 36.0]
    out.append(case("quadratic over sqrt(x)", "C2Without0", "CSqrtCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.03 + 0.2 * math.sqrt(v) + 0.011 * v for v in x], rng, 0.004),
                    bands=(2.0, 20.0), signals=(0.5, 1.1)))
    y = [0.05, 0.21, 0.40, 0.62, 0.79, 1.01, 1.18]
    out.append(case("reversed linear", "C1Without0", "CLinearCCXAxis", "CLinearCCYAxis",
                    noisy([v / 0.198 for v in y], rng, 0.02), y, reversed_=True,
                    bands=(0.1, 0.6, 1.1), signals=(0.3, 0.9)))
    y = [0.1, 0.3, 0.5, 0.8, 1.1, 1.5, 1.9, 2.4]
    out.append(case("reversed quadratic, weighted", "C2Without0", "CLinearCCXAxis", "CLinearCCYAxis",
                    noisy([0.05 + 3.1 * v + 0.42 * v * v for v in y], rng, 0.01), y,
                    w=[1.0 / v for v in y], reversed_=True, bands=(0.2, 1.0, 2.2), signals=(0.4, 2.0)))
    x = [0.2, 0.5, 1.0, 2.0, 3.0, 4.5, 6.0]
    out.append(case("exponential decay", "C1Without0", "CLinearCCXAxis", "CNaturalLogCCYAxis", x,
                    [round(2.5 * math.exp(-0.31 * v + rng.normal(0.0, 0.01)), 6) for v in x],
                    bands=(0.5, 3.0), signals=(1.0, 0.5)))
    x = [0.25 * k for k in range(1, 36)]
    out.append(case("linear, 35 standards", "C1Without0", "CLinearCCXAxis", "CLinearCCYAxis", x,
                    noisy([0.003 + 0.117 * v for v in x], rng, 0.002), bands=(1.0, 8.0), signals=(0.5,)))
    return out


SPLINES = [
    ([0.0, 1.0, 2.0], [0.0, 1.0, 4.0], [0.5, 1.5, -0.5, 2.5]),
    ([0.0, 0.5, 1.0, 2.0, 4.0, 8.0], [0.002, 0.121, 0.236, 0.455, 0.83, 1.41],
     [0.25, 0.75, 1.3, 3.0, 5.5, 7.9, 9.0]),
    ([1.0, 2.0, 3.5, 4.0, 6.0], [0.3, 0.1, 0.9, 1.7, 1.2], [1.2, 2.7, 3.75, 5.0, 0.5]),
]


def cpp(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, str):
        return '"%s"' % v
    if isinstance(v, int):
        return str(v)
    v = float(v)
    if math.isnan(v):
        return "kNaN"
    return repr(v)


def array(values):
    return "{" + ", ".join(cpp(v) for v in values) + "}"


def main():
    lines = [
        "// Generated by make_reference.py from numpy %s and scipy %s; do not edit."
        % (np.__version__, scipy.__version__),
        "// clang-format off",
    ]
    lines.append("const ReferenceFit kReferenceFits[] = {")
    for c in cases():
        lines.append("    {")
        for key in ("name", "solution", "x_axis", "y_axis", "reversed", "distribution"):
            lines.append("        %s," % cpp(c[key]))
        lines.append("        {%s}," % ", ".join(array(s) for s in c["standards"]))
        lines.append("        %s," % array(c["coef"]))
        for key in ("sse", "est_error_deviation", "sd_errors", "mean_errors", "corr_org", "corr_trn",
                    "fitness_org", "fitness_trn", "est_error_deviation_trn"):
            lines.append("        %s, // %s" % (cpp(c[key]), key))
        lines.append("        %s," % array(c["var_coef"]))
        lines.append("        %s, %s, // multiplier, t90" % (cpp(c["multiplier"]), cpp(c["t90"])))
        lines.append("        {%s}," % ", ".join(array(b) for b in c["bands"]))
        lines.append("        {%s}," % ", ".join(array(i) for i in c["inverses"]))
        lines.append("        %s, %s, %s, // detection, quantitation, detection with var(c0)" % (
            cpp(c["detection_limit"]), cpp(c["quantitation_limit"]), cpp(c["detection_limit_dev1"])))
        lines.append("    },")
    lines.append("};")
    lines.append("")
    lines.append("// Rounded quantiles: t(0.95; ν), t(0.975; ν) and F(0.95; p, ν) for ν = 1..30.")
    lines.append("const double kReferenceT90[30] = %s;" % array(
        [round(float(scipy.stats.t.ppf(0.95, n)), 3) for n in range(1, 31)]))
    lines.append("const double kReferenceT95[30] = %s;" % array(
        [round(float(scipy.stats.t.ppf(0.975, n)), 3) for n in range(1, 31)]))
    lines.append("const double kReferenceF95[4][30] = {")
    for p in range(1, 5):
        lines.append("    %s," % array(
            [round(float(scipy.stats.f.ppf(0.95, p, n)), 1 if n == 1 else 2) for n in range(1, 31)]))
    lines.append("};")
    lines.append("")
    lines.append("// Natural cubic splines by scipy.interpolate.CubicSpline: knots, then (x, value) pairs")
    lines.append("// inside and beyond the knots.")
    lines.append("const ReferenceSpline kReferenceSplines[] = {")
    for knots_x, knots_y, xs in SPLINES:
        spline = scipy.interpolate.CubicSpline(knots_x, knots_y, bc_type="natural", extrapolate=True)
        lines.append("    {%s, %s, {%s}}," % (array(knots_x), array(knots_y), ", ".join(
            array([x, float(spline(x))]) for x in xs)))
    lines.append("};")
    lines.append("// clang-format on")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
