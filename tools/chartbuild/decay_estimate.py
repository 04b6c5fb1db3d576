"""Decay mode of each nuclide estimated from natural abundances and the Q values of the masses."""

import math

from . import palette as P
from .masses import ELECTRON_MEV

# Natural nuclides that decay: the package marks them as natural (they have an abundance),
# so "stable = has an abundance" needs these facts. Mode = dominant decay of the ground state.
NATURAL_BUT_RADIOACTIVE = {
    # (Z, A): (mode, fact)
    (0, 1): (P.BETA_MINUS, "free neutron, 10.2 min"),
    (19, 40): (P.BETA_MINUS, "K-40, 1.25e9 y, beta- 89 %, EC 11 %"),
    (23, 50): (P.BETA_PLUS_EC, "V-50, 2.7e17 y, EC"),
    (37, 87): (P.BETA_MINUS, "Rb-87, 4.97e10 y"),
    (48, 113): (P.BETA_MINUS, "Cd-113, 8.0e15 y"),
    (49, 115): (P.BETA_MINUS, "In-115, 4.4e14 y"),
    (57, 138): (P.BETA_PLUS_EC, "La-138, 1.0e11 y, EC 66 %, beta- 34 %"),
    (60, 144): (P.ALPHA, "Nd-144, 2.3e15 y"),
    (62, 147): (P.ALPHA, "Sm-147, 1.06e11 y"),
    (62, 148): (P.ALPHA, "Sm-148, 6.3e15 y"),
    (64, 152): (P.ALPHA, "Gd-152, 1.1e14 y"),
    (71, 176): (P.BETA_MINUS, "Lu-176, 3.7e10 y"),
    (72, 174): (P.ALPHA, "Hf-174, 7.0e16 y"),
    (73, 180): (P.BETA_PLUS_EC,
                "Ta-180, ground state 8.2 h, EC 86 %, beta- 14 %; the abundance is that of"
                " the isomer Ta-180m, whose decay has never been seen"),
    (75, 187): (P.BETA_MINUS, "Re-187, 4.3e10 y"),
    (76, 186): (P.ALPHA, "Os-186, 2.0e15 y"),
    (78, 190): (P.ALPHA, "Pt-190, 4.9e11 y"),
    (90, 232): (P.ALPHA, "Th-232, 1.40e10 y"),
    (91, 231): (P.ALPHA, "Pa-231, 3.3e4 y (a daughter of U-235, listed as natural by the package)"),
    (92, 234): (P.ALPHA, "U-234, 2.45e5 y (a daughter of U-238)"),
    (92, 235): (P.ALPHA, "U-235, 7.0e8 y"),
    (92, 238): (P.ALPHA, "U-238, 4.47e9 y"),
}

# Natural nuclides whose decay is slower than this (or never seen) are drawn stable, as
# printed charts draw them. The list below is for the documentation; it needs no code here,
# and the NUBASE source applies the same limit to the half-lives of its natural nuclides.
PRACTICALLY_STABLE_YEARS = 1e18

PRACTICALLY_STABLE = (
    "Ca-48 (2beta-, 6e19 y), Ge-76 (2beta-, 1.9e21 y), Se-82 (2beta-, 9e19 y),"
    " Kr-78 (2EC, 9e21 y), Zr-96 (2beta-, 2.3e19 y), Mo-100 (2beta-, 7e18 y),"
    " Cd-116 (2beta-, 2.7e19 y), Te-128 (2beta-, 2.2e24 y), Te-130 (2beta-, 8e20 y),"
    " Xe-124 (2EC, 1.8e22 y), Xe-136 (2beta-, 2.2e21 y), Ba-130 (2EC, 1e21 y),"
    " Nd-150 (2beta-, 9e18 y), Eu-151 (alpha, 5e18 y), W-180 (alpha, 1.8e18 y),"
    " Bi-209 (alpha, 2.0e19 y)"
)

# Particle emission through the Coulomb barrier is fast only when it frees enough energy:
# protons need Q > 15 keV times Z (I-109, Lu-151, Bi-185 emit; Sb-105 and Tm-147 mostly not),
# proton pairs twice that (Fe-45, Ni-48, Zn-54).
PROTON_Q_PER_Z = 0.015
TWO_PROTON_Q_PER_Z = 0.030

# Partial half-life estimates (log10 of seconds) that decide between the remaining modes.
LOG_FT = 5.7                   # a typical allowed beta transition
FINE_STRUCTURE = 1 / 137.035999
# Viola-Seaborg alpha systematics (Sobiczewski, Patyk and Cwiok 1989).
VS_A, VS_B, VS_C, VS_D = 1.66175, -8.5166, -0.20228, -33.9069
VS_ODD_Z, VS_ODD_N, VS_ODD_ODD = 0.772, 1.066, 1.114
# Spontaneous fission, fitted by hand to even-even nuclides: about 1e23.5 s at uranium,
# five orders shorter per two protons up to fermium, then flattening to milliseconds.
FISSION_MIN_Z = 90
FISSION_HINDRANCE_PER_ODD = 3.0


def log_t_alpha(z, n, q):
    if q is None or q <= 0:
        return None
    hindrance = {(0, 0): 0.0, (1, 0): VS_ODD_Z, (0, 1): VS_ODD_N, (1, 1): VS_ODD_ODD}[(z % 2, n % 2)]
    return (VS_A * z + VS_B) / math.sqrt(q) + VS_C * z + VS_D + hindrance


def _phase_space(w0):
    """Fermi integral without Coulomb correction for total end-point energy w0 (electron masses)."""
    if w0 <= 1:
        return 0.0
    p0 = math.sqrt(w0 * w0 - 1)
    return (2 * w0 ** 4 - 9 * w0 ** 2 - 8) * p0 / 60 + w0 * math.log(w0 + p0) / 4


def log_t_beta_minus(q):
    if q is None or q <= 0:
        return None
    return LOG_FT - math.log10(_phase_space(1 + q / ELECTRON_MEV))


def log_t_beta_plus_ec(z, q):
    """Electron capture (K shell, hydrogen-like) plus beta-plus where Q exceeds two electron masses."""
    if q is None or q <= 0:
        return None
    capture = 2 * math.pi * (FINE_STRUCTURE * max(z - 1, 1)) ** 3 * (q / ELECTRON_MEV) ** 2
    positron = _phase_space(q / ELECTRON_MEV - 1)
    return LOG_FT - math.log10(capture + positron)


def log_t_fission(z, n):
    if z < FISSION_MIN_Z:
        return None
    if z <= 100:
        base = 23.5 - 2.45 * (z - 92)
    else:
        base = max(3.9 - 1.5 * (z - 100), -2.0)
    return base + FISSION_HINDRANCE_PER_ODD * (z % 2 + n % 2)


def estimate_mode(masses, z, a, abundance=None):
    """Decay mode of (Z, A), in this order of precedence:

    1. an entry of NATURAL_BUT_RADIOACTIVE: its listed mode;
    2. a natural abundance: stable;
    3. neutron or neutron pair unbound (S(n) < 0 or S(2n) < 0): neutron emission;
    4. proton unbound with Q(p) > 0.015 MeV * Z, or proton pair with Q(2p) > 0.030 MeV * Z:
       proton emission;
    5. otherwise, among alpha, beta-minus, beta-plus/EC and spontaneous fission with a
       positive Q (fission from Z = 90 on), the one with the shortest estimated partial
       half-life;
    6. nothing allowed by the masses and no abundance: unknown.
    """
    if (z, a) in NATURAL_BUT_RADIOACTIVE:
        return NATURAL_BUT_RADIOACTIVE[(z, a)][0]
    if abundance:
        return P.STABLE
    n = a - z
    for s in (masses.separation_n(z, a), masses.separation_2n(z, a)):
        if s is not None and s < 0:
            return P.NEUTRON
    sp, s2p = masses.separation_p(z, a), masses.separation_2p(z, a)
    if (sp is not None and -sp > PROTON_Q_PER_Z * z) or (
            s2p is not None and -s2p > TWO_PROTON_Q_PER_Z * z):
        return P.PROTON
    candidates = [
        (log_t_alpha(z, n, masses.q_alpha(z, a)), P.ALPHA),
        (log_t_beta_minus(masses.q_beta_minus(z, a)), P.BETA_MINUS),
        (log_t_beta_plus_ec(z, masses.q_electron_capture(z, a)), P.BETA_PLUS_EC),
        (log_t_fission(z, n), P.FISSION),
    ]
    allowed = [c for c in candidates if c[0] is not None]
    if not allowed:
        return P.UNKNOWN
    return min(allowed)[1]
