#!/usr/bin/python3
"""Writes ReferenceFits.inc and WideSpan.inc: calibration data sets and independent answers.

The values are computed independently of the library: coefficients, the inverse normal matrix and
the residual sums in 60-digit arithmetic (mpmath), quantiles by scipy.stats, roots by numpy.roots,
and for the wide span numpy's SVD least squares. Certified values of NIST's statistical reference
data sets are checked here against the 60-digit fit of the same data before they are written.
Run once with Debian's python3-numpy, python3-scipy and python3-mpmath when the data sets change:

    /usr/bin/python3 Common/RegressLib/tests/make_reference.py
"""

import math
import os

import mpmath
import numpy as np
import scipy.interpolate
import scipy.linalg
import scipy.stats

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ReferenceFits.inc")
OUT_WIDE = os.path.join(HERE, "WideSpan.inc")
mpmath.mp.dps = 60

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


def exact_fit(t_in, t_out, w, powers):
    """Weighted least squares in 60 digits: coefficients and (XᵀWX)⁻¹ as mpmath matrices."""
    x = [mpmath.mpf(float(v)) for v in t_in]
    y = [mpmath.mpf(float(v)) for v in t_out]
    ww = [mpmath.mpf(float(v)) for v in w]
    k = len(powers)
    normal = mpmath.matrix(k, k)
    right = mpmath.matrix(k, 1)
    for i in range(len(x)):
        for a, pa in enumerate(powers):
            right[a] += ww[i] * x[i] ** pa * y[i]
            for b, pb in enumerate(powers):
                normal[a, b] += ww[i] * x[i] ** (pa + pb)
    inverse = mpmath.inverse(normal)
    return inverse * right, inverse


def exact_sse(t_in, t_out, w, powers, coef):
    total = mpmath.mpf(0)
    for xi, yi, wi in zip(t_in, t_out, w):
        xi, yi = mpmath.mpf(float(xi)), mpmath.mpf(float(yi))
        f = sum(coef[j] * xi ** p for j, p in enumerate(powers))
        total += mpmath.mpf(float(wi)) * (yi - f) ** 2
    return total


def fit(t_in, t_out, w, order, with_constant):
    """Weighted polynomial t_out(t_in): coefficients c0..c3 and the 4 x 4 inverse normal matrix."""
    powers = list(range(0 if with_constant else 1, order + 1))
    coef, inverse = exact_fit(t_in, t_out, w, powers)
    c = np.zeros(4)
    m = np.zeros((4, 4))
    for i, k in enumerate(powers):
        c[k] = float(coef[i])
        for j, l in enumerate(powers):
            m[k, l] = float(inverse[i, j])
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
    linear = x_axis == "CLinearCCXAxis" and y_axis == "CLinearCCYAxis"
    sse = float(np.sum(w * e ** 2))
    powers = list(range(0 if with_constant else 1, order + 1))
    sse_t = float(exact_sse(t_in, t_out, w, powers, [mpmath.mpf(float(c[k])) for k in powers]))
    s_t = math.sqrt(sse_t / nu)
    if linear:
        sse = sse_t  # the same residuals, summed in 60 digits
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


# NIST StRD linear regression data sets whose model is a polynomial of one variable (public,
# certified values to 15 digits): data and certified values as published.
NORRIS_Y = [0.1, 338.8, 118.1, 888.0, 9.2, 228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3, 0.1, 778.1,
            668.8, 339.3, 448.9, 10.8, 557.7, 228.3, 998.0, 888.8, 119.6, 0.3, 0.6, 557.6, 339.3, 888.0,
            998.5, 778.9, 10.2, 117.6, 228.9, 668.4, 449.2, 0.2]
NORRIS_X = [0.2, 337.4, 118.2, 884.6, 10.1, 226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4, 0.6, 775.5,
            666.9, 338.0, 447.5, 11.6, 556.0, 228.1, 995.8, 887.6, 120.2, 0.3, 0.3, 556.8, 339.1, 887.2,
            999.0, 779.0, 11.1, 118.3, 229.2, 669.1, 448.9, 0.5]
PONTIUS_Y = [.11019, .21956, .32949, .43899, .54803, .65694, .76562, .87487, .98292, 1.09146, 1.20001,
             1.30822, 1.41599, 1.52399, 1.63194, 1.73947, 1.84646, 1.95392, 2.06128, 2.16844, .11052,
             .22018, .32939, .43886, .54798, .65739, .76596, .87474, .98300, 1.09150, 1.20004, 1.30818,
             1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829]
PONTIUS_X = [150000.0 * k for k in range(1, 21)] * 2

CERTIFIED = [
    # name, solution, x, y, [(B_k, sd(B_k)) for the fitted powers], residual SD, R²
    ("NIST Norris", "C1Without0", NORRIS_X, NORRIS_Y,
     [(-0.262323073774029, 0.232818234301152), (1.00211681802045, 0.429796848199937e-03)],
     0.884796396144373, 0.999993745883712),
    ("NIST Pontius", "C2Without0", PONTIUS_X, PONTIUS_Y,
     [(0.673565789473684e-03, 0.107938612033077e-03), (0.732059160401003e-06, 0.157817399981659e-09),
      (-0.316081871345029e-14, 0.486652849992036e-16)],
     0.205177424076185e-03, 0.999999900178537),
    ("NIST NoInt1", "C1With0", [60.0 + k for k in range(11)], [130.0 + k for k in range(11)],
     [(2.07438016528926, 0.165289256198347e-01)], 3.56753034006338, 0.999365492298663),
    ("NIST NoInt2", "C1With0", [4.0, 5.0, 6.0], [3.0, 4.0, 4.0],
     [(0.727272727272727, 0.420827318078432e-01)], 0.369274472937998, 0.993348115299335),
]


def certified_rows():
    """Checks each certified value against the 60-digit fit of the same data; the R² of a model
    without constant is NIST's uncentred one, 1 − SSE / Σy²."""
    rows = []
    for name, solution, x, y, params, residual_sd, r2 in CERTIFIED:
        order, with_constant = SOLUTIONS[solution]
        powers = list(range(0 if with_constant else 1, order + 1))
        w = [1.0] * len(x)
        coef, inverse = exact_fit(x, y, w, powers)
        sse = exact_sse(x, y, w, powers, coef)
        nu = len(x) - len(powers)
        s = mpmath.sqrt(sse / nu)
        ys = [mpmath.mpf(v) for v in y]
        if with_constant:
            mean = sum(ys) / len(ys)
            total = sum((v - mean) ** 2 for v in ys)
        else:
            total = sum(v * v for v in ys)
        checks = [(coef[i], b) for i, (b, _) in enumerate(params)]
        checks += [(s * mpmath.sqrt(inverse[i, i]), sd) for i, (_, sd) in enumerate(params)]
        checks += [(s, residual_sd), (1 - sse / total, r2)]
        for exact, cert in checks:
            assert abs(exact - cert) <= 1e-13 * abs(cert), (name, float(exact), cert)
        b = [0.0] * 4
        sd = [0.0] * 4
        for i, p in enumerate(powers):
            b[p], sd[p] = params[i]
        rows.append({"name": name, "solution": solution, "standards": list(zip(x, y)), "b": b, "sd": sd,
                     "residual_sd": residual_sd, "sse": residual_sd ** 2 * nu, "r2": r2,
                     "centred": with_constant})
    return rows


def wide_span():
    """Standards at x = 1e-12 … 1e12 on a bending curve, and numpy's lstsq of each model on the same
    problem with x divided by 2^40, mapped back; checked against the 60-digit fit."""
    x = [10.0 ** k for k in range(-12, 13)]
    y = []
    for i, v in enumerate(x):
        u = v * 1e-12
        y.append(3.0 + 2.0 * u - 0.5 * u * u + 0.25 * u ** 3 + 1e-3 * math.sin(1.3 * i))
    rows = []
    scale = 2.0 ** 40
    for solution in ("C1Without0", "C1With0", "C2Without0", "C2With0", "C3Without0", "C3With0"):
        order, with_constant = SOLUTIONS[solution]
        powers = list(range(0 if with_constant else 1, order + 1))
        u = np.asarray(x) / scale
        design = np.column_stack([u ** k for k in powers])
        a, *_ = np.linalg.lstsq(design, np.asarray(y), rcond=None)
        c = [0.0] * 4
        for j, p in enumerate(powers):
            c[p] = float(a[j]) / scale ** p
        with mpmath.workdps(250):  # the normal matrix spans some 140 decades
            exact, _ = exact_fit(x, y, [1.0] * len(x), powers)
        top = max(abs(float(exact[j])) * 1e12 ** p for j, p in enumerate(powers))
        for j, p in enumerate(powers):
            assert abs(c[p] - float(exact[j])) * 1e12 ** p <= 1e-11 * top, (solution, p, c[p], float(exact[j]))
        rows.append((solution, c))
    return x, y, rows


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
        "// Generated by make_reference.py from numpy %s, scipy %s and mpmath %s; do not edit."
        % (np.__version__, scipy.__version__, mpmath.__version__),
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
    lines.append("")
    lines.append("// NIST StRD certified values (b and sd by power of x); SSE = residual SD² · ν; R² centred")
    lines.append("// for a model with constant, uncentred (1 − SSE / Σy²) for one without.")
    lines.append("const CertifiedFit kCertifiedFits[] = {")
    for c in certified_rows():
        lines.append("    {%s, %s," % (cpp(c["name"]), cpp(c["solution"])))
        lines.append("     {%s}," % ", ".join(array(p) for p in c["standards"]))
        lines.append("     %s, %s," % (array(c["b"]), array(c["sd"])))
        lines.append("     %s, %s, %s, %s}," % (cpp(c["residual_sd"]), cpp(c["sse"]), cpp(c["r2"]),
                                             cpp(c["centred"])))
    lines.append("};")
    lines.append("// clang-format on")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")

    x, y, rows = wide_span()
    wide = [
        "// Generated by make_reference.py from numpy %s and mpmath %s; do not edit."
        % (np.__version__, mpmath.__version__),
        "// clang-format off",
        "const std::vector<Point> kWideSpanStandards = {%s};" % ", ".join(
            "{%s, %s}" % (cpp(a), cpp(b)) for a, b in zip(x, y)),
        "const WideSpanCase kWideSpan[] = {",
    ]
    for solution, c in rows:
        wide.append("    {&%s::class%s, %s}," % (solution, solution, array(c)))
    wide.append("};")
    wide.append("// clang-format on")
    with open(OUT_WIDE, "w") as f:
        f.write("\n".join(wide) + "\n")


if __name__ == "__main__":
    main()
