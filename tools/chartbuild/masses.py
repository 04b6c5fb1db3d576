"""Energies that follow from the table's masses: binding, separation energies, Q-values, the valley
floor, and a liquid-drop mass formula fitted to the table.

Everything here works from the ground states' mass excesses (atomic masses, AME2020 in the carried
table), in keV, and returns an `Energy`: the value, its uncertainty and whether it rests on a mass
from systematics. Use it as

    masses = Masses(states)                 # the ground states of nubase.read_nubase
    masses.q_alpha(92, 238)                 # Energy(kev=4269.9..., uncertainty=..., estimated=False)
    masses.separation_neutron(82, 209)      # S_n of 209Pb
    masses.above_floor(118, 294)            # the height above the valley floor, maybe from the fit
    fit = masses.liquid_drop                # LiquidDrop fitted to the whole table: .binding(z, a),
    fit.coefficients, fit.rms_kev           #   .mass_excess(z, a), its coefficients and spread
    masses.shell_effect(82, 208)            # measured mass excess minus the fit's
    masses.heavy_drop                       # the same formula fitted to A >= 230 alone (the floor)

A quantity one of whose masses is not in the table is None. Uncertainties of different masses are
combined in quadrature: the evaluation's correlations between masses are not in the table, and for
the differences used here they change the figure little.
"""

import math
from dataclasses import dataclass

ELECTRON_KEV = 510.99895            # electron mass energy, keV
POSITRON_THRESHOLD_KEV = 2 * ELECTRON_KEV   # Q_EC above which positron emission is possible
NEUTRON = (0, 1)                    # (Z, A)
HYDROGEN = (1, 1)
HELIUM = (2, 4)


@dataclass(frozen=True)
class Energy:
    kev: float
    uncertainty: float = 0.0        # keV, one standard deviation
    estimated: bool = False         # rests on a mass (or a fit) rather than measured masses alone

    def __add__(self, other):
        return Energy(self.kev + other.kev, math.hypot(self.uncertainty, other.uncertainty),
                      self.estimated or other.estimated)

    def __sub__(self, other):
        return Energy(self.kev - other.kev, math.hypot(self.uncertainty, other.uncertainty),
                      self.estimated or other.estimated)

    def times(self, factor):
        return Energy(self.kev * factor, self.uncertainty * abs(factor), self.estimated)


def uncertainty_of(text):
    """An uncertainty column as keV: '0.0004', '280#'; 0 when empty."""
    try:
        return float(text.replace("#", "").strip())
    except ValueError:
        return 0.0


@dataclass(frozen=True)
class Floor:
    """The most bound nuclide of one mass number: its mass excess, and whether it is in the table
    (`z` is its Z) or estimated from the liquid-drop fit beyond the table's isobars (`z` is the
    fit's most bound Z)."""
    excess: Energy
    z: int
    from_fit: bool


class LiquidDrop:
    """The liquid-drop (Bethe-Weizsaecker) binding energy, fitted by least squares to measured
    ground-state masses:

        B(Z, A) = a_v A - a_s A^(2/3) - a_c Z (Z - 1) / A^(1/3) - a_a (N - Z)^2 / A + delta,
        delta = +a_p / sqrt(A) for even Z and N, -a_p / sqrt(A) for odd Z and N, else 0.
    """
    TERMS = ("a_v", "a_s", "a_c", "a_a", "a_p")

    def __init__(self, coefficients, rms_kev, count, hydrogen_kev, neutron_kev):
        self.coefficients = coefficients          # {term: keV}
        self.rms_kev = rms_kev                    # spread of the fit on the nuclides it fitted
        self.count = count                        # how many nuclides it fitted
        self._hydrogen, self._neutron = hydrogen_kev, neutron_kev   # mass excesses, keV

    @staticmethod
    def basis(z, a):
        n = a - z
        pairing = (1 if z % 2 == 0 and n % 2 == 0 else -1 if z % 2 and n % 2 else 0) / math.sqrt(a)
        return (a, -a ** (2 / 3), -z * (z - 1) / a ** (1 / 3), -(n - z) ** 2 / a, pairing)

    @classmethod
    def fit(cls, binding, hydrogen_kev, neutron_kev):
        """Fits {(Z, A): binding energy in keV}; the mass excesses of hydrogen-1 and the neutron
        turn binding energies into mass excesses. Returns a LiquidDrop."""
        size = len(cls.TERMS)
        normal = [[0.0] * size for _ in range(size)]
        right = [0.0] * size
        for (z, a), b in binding.items():
            row = cls.basis(z, a)
            for i in range(size):
                right[i] += row[i] * b
                for j in range(size):
                    normal[i][j] += row[i] * row[j]
        solution = _solve(normal, right)
        coefficients = dict(zip(cls.TERMS, solution))
        squares = sum((b - sum(c * x for c, x in zip(solution, cls.basis(z, a)))) ** 2
                      for (z, a), b in binding.items())
        return cls(coefficients, math.sqrt(squares / len(binding)), len(binding), hydrogen_kev,
                   neutron_kev)

    def binding(self, z, a):
        """The fitted binding energy in keV."""
        return sum(self.coefficients[t] * x for t, x in zip(self.TERMS, self.basis(z, a)))

    def mass_excess(self, z, a):
        """The fitted mass excess in keV: Z hydrogen atoms and N neutrons less the binding."""
        return z * self._hydrogen + (a - z) * self._neutron - self.binding(z, a)

    def most_bound_z(self, a):
        """The Z of the smallest fitted mass excess among the isobars of A (1 <= Z < A)."""
        return min(range(1, a), key=lambda z: self.mass_excess(z, a)) if a > 1 else 0


def _solve(matrix, right):
    """Solves a small linear system by Gaussian elimination with partial pivoting."""
    size = len(right)
    m = [row[:] + [r] for row, r in zip(matrix, right)]
    for col in range(size):
        pivot = max(range(col, size), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(col + 1, size):
            f = m[r][col] / m[col][col]
            for c in range(col, size + 1):
                m[r][c] -= f * m[col][c]
    out = [0.0] * size
    for r in reversed(range(size)):
        out[r] = (m[r][size] - sum(m[r][c] * out[c] for c in range(r + 1, size))) / m[r][r]
    return out


class Masses:
    """The ground states' mass excesses by (Z, A) and what follows from them."""

    # The whole table's fit takes the measured masses with Z and N of at least this.
    FIT_MIN_NUMBER = 8
    # The floor of the heaviest is estimated from a fit to the measured masses of A >= this alone:
    # the whole table's fit puts the most bound isobar of A = 250 to 260 one or two protons too
    # low and so overstates the drop to it by 3 to 5 MeV; the heavy fit finds the known floors of
    # A = 230 to 262 within about 2 MeV (tools/tests/test_masses.py).
    HEAVY_FIT_MIN_A = 230

    def __init__(self, states):
        self._mass = {}
        for s in states:
            self._mass[(s.z, s.a)] = Energy(s.mass_excess_kev,
                                            uncertainty_of(s.mass_uncertainty_text),
                                            s.mass_estimated)
        self._floors = None
        self._fit = None
        self._heavy_fit = None

    # ---- Masses ---------------------------------------------------------------------------

    def __contains__(self, za):
        return za in self._mass

    def mass_excess(self, z, a):
        return self._mass.get((z, a))

    def _combine(self, plus, minus):
        """The sum of the mass excesses of `plus` less those of `minus` ((Z, A, count) each), or
        None when one is missing."""
        total = Energy(0.0)
        for terms, sign in ((plus, 1), (minus, -1)):
            for z, a, count in terms:
                mass = self._mass.get((z, a))
                if mass is None:
                    return None
                part = mass.times(count)
                total = total + part if sign > 0 else total - part
        return total

    def binding(self, z, a):
        """Total binding energy: Z hydrogen atoms and N neutrons less the atom, so the electrons
        balance; 0 for the free neutron and hydrogen-1."""
        if (z, a) in (NEUTRON, HYDROGEN):
            return Energy(0.0)
        return self._combine([(1, 1, z), (0, 1, a - z)], [(z, a, 1)])

    def binding_per_nucleon(self, z, a):
        b = self.binding(z, a)
        return None if b is None else b.times(1 / a)

    # ---- Separation energies: the energy to remove particles from the nucleus ----------------

    def separation(self, z, a, dz, da):
        """The energy to remove dz protons and da - dz neutrons (as hydrogen atoms and neutrons)."""
        if da >= a or dz > z:
            return None
        return self._combine([(z - dz, a - da, 1), (1, 1, dz), (0, 1, da - dz)], [(z, a, 1)])

    def separation_neutron(self, z, a):
        return self.separation(z, a, 0, 1)

    def separation_proton(self, z, a):
        return self.separation(z, a, 1, 1)

    def separation_2n(self, z, a):
        return self.separation(z, a, 0, 2)

    def separation_2p(self, z, a):
        return self.separation(z, a, 2, 2)

    # ---- Q-values: the energy a decay releases (atomic masses) ---------------------------------

    def q_alpha(self, z, a):
        return self._combine([(z, a, 1)], [(z - 2, a - 4, 1), (2, 4, 1)]) if z >= 2 else None

    def q_beta_minus(self, z, a):
        return self._combine([(z, a, 1)], [(z + 1, a, 1)])

    def q_ec(self, z, a):
        """Electron capture; positron emission needs Q_EC above POSITRON_THRESHOLD_KEV."""
        return self._combine([(z, a, 1)], [(z - 1, a, 1)]) if z >= 1 else None

    def q_double_beta_minus(self, z, a):
        return self._combine([(z, a, 1)], [(z + 2, a, 1)])

    def q_double_ec(self, z, a):
        """Double electron capture; two positrons need Q_2EC above 2 POSITRON_THRESHOLD_KEV."""
        return self._combine([(z, a, 1)], [(z - 2, a, 1)]) if z >= 2 else None

    def q_emission(self, z, a, dz, da):
        """Emission of a nucleus of (dz, da) (a cluster, or a proton as hydrogen): released
        energy, the negative of the separation energy."""
        if da >= a or dz > z:
            return None
        return self._combine([(z, a, 1)], [(z - dz, a - da, 1), (dz, da, 1)])

    # ---- The valley floor -----------------------------------------------------------------------

    def fit_liquid_drop(self, min_a=1, min_number=0):
        """A LiquidDrop fitted to the measured (not systematics) masses with A >= min_a and both
        Z and N >= min_number."""
        binding = {}
        for (z, a), mass in self._mass.items():
            if mass.estimated or a < min_a or min(z, a - z) < min_number:
                continue
            binding[(z, a)] = self.binding(z, a).kev
        return LiquidDrop.fit(binding, self._mass[HYDROGEN].kev, self._mass[NEUTRON].kev)

    @property
    def liquid_drop(self):
        """The LiquidDrop fitted to the measured masses of the table with Z, N >= 8 (once)."""
        if self._fit is None:
            self._fit = self.fit_liquid_drop(min_number=self.FIT_MIN_NUMBER)
        return self._fit

    @property
    def heavy_drop(self):
        """The LiquidDrop fitted to the measured masses of A >= HEAVY_FIT_MIN_A (once)."""
        if self._heavy_fit is None:
            self._heavy_fit = self.fit_liquid_drop(min_a=self.HEAVY_FIT_MIN_A)
        return self._heavy_fit

    def shell_effect(self, z, a):
        """The mass excess less the liquid-drop fit's: negative where the nucleus is bound more
        than the smooth formula says, as at closed shells."""
        mass = self._mass.get((z, a))
        if mass is None:
            return None
        return Energy(mass.kev - self.liquid_drop.mass_excess(z, a), mass.uncertainty,
                      mass.estimated)

    def floor(self, a):
        """The Floor of mass number A, or None when the table has no isobar of A.

        The floor is the smallest mass excess among the table's isobars, unless that isobar is at
        the edge of the table's isobars and the heavy fit goes on down beyond it: then the most
        bound isobar is missing, and the floor is the table's lowest mass excess plus the fit's
        drop from there to the fit's most bound Z (an estimate, with the fit's spread as its
        uncertainty)."""
        if self._floors is None:
            self._floors = {}
            lowest = {}
            for (z, aa), mass in self._mass.items():
                if aa not in lowest or mass.kev < lowest[aa][1].kev:
                    lowest[aa] = (z, mass)
            for aa, (z, mass) in lowest.items():
                self._floors[aa] = self._floor_beyond(z, aa, mass)
        return self._floors.get(a)

    def _floor_beyond(self, z, a, mass):
        if a < self.HEAVY_FIT_MIN_A:
            return Floor(mass, z, False)
        fit = self.heavy_drop
        best_z, drop = z, 0.0
        for step in (-1, 1):
            if (z + step, a) in self._mass:
                continue            # the table goes on this way and is higher there
            zz = z + step
            while 0 < zz < a and fit.mass_excess(zz, a) - fit.mass_excess(z, a) < drop:
                best_z, drop = zz, fit.mass_excess(zz, a) - fit.mass_excess(z, a)
                zz += step
        if best_z == z:
            return Floor(mass, z, False)
        return Floor(Energy(mass.kev + drop, math.hypot(mass.uncertainty, fit.rms_kev), True),
                     best_z, True)

    def above_floor(self, z, a):
        """The mass excess above the floor of its mass number: 0 on the floor."""
        mass = self._mass.get((z, a))
        floor = self.floor(a)
        if mass is None or floor is None:
            return None
        if not floor.from_fit and floor.z == z:
            return Energy(0.0, 0.0, mass.estimated)
        return mass - floor.excess
