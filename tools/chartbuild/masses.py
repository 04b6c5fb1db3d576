"""Atomic mass table and the energies derived from it (binding, mass excess, Q values, separation)."""

U_MEV = 931.49410242          # one atomic mass unit in MeV
ELECTRON_MEV = 0.51099895

# The light particles are taken from the same table, so every energy uses one evaluation.
NEUTRON = (0, 1)
HYDROGEN = (1, 1)
HELIUM4 = (2, 4)


class MassTable:
    """Atomic masses in u by (Z, A); a nuclide that has no mass is simply absent."""

    def __init__(self, masses):
        self._mass = {key: m for key, m in masses.items() if m and m > 0}

    def __contains__(self, key):
        return key in self._mass

    def __len__(self):
        return len(self._mass)

    def keys(self):
        return self._mass.keys()

    def mass(self, z, a):
        return self._mass.get((z, a))

    def _diff_mev(self, plus, minus):
        """Masses of the (Z, A) keys in `plus` minus those in `minus`, in MeV; None if one is missing."""
        total = 0.0
        for sign, terms in ((1, plus), (-1, minus)):
            for term in terms:
                m = self._mass.get(term)
                if m is None:
                    return None
                total += sign * m
        return total * U_MEV

    # The quantities drawn as heights.
    def binding_per_nucleon(self, z, a):
        """Binding energy per nucleon (MeV); 0 for the free neutron and hydrogen-1."""
        n = a - z
        b = self._diff_mev([HYDROGEN] * z + [NEUTRON] * n, [(z, a)])
        return None if b is None else b / a

    def mass_excess(self, z, a):
        m = self.mass(z, a)
        return None if m is None else (m - a) * U_MEV

    def separation_2n(self, z, a):
        return self._diff_mev([(z, a - 2), NEUTRON, NEUTRON], [(z, a)])

    # Separation energies: negative means the nucleon (or pair) is unbound.
    def separation_n(self, z, a):
        return self._diff_mev([(z, a - 1), NEUTRON], [(z, a)])

    def separation_p(self, z, a):
        return self._diff_mev([(z - 1, a - 1), HYDROGEN], [(z, a)])

    def separation_2p(self, z, a):
        return self._diff_mev([(z - 2, a - 2), HYDROGEN, HYDROGEN], [(z, a)])

    # Decay energies from atomic masses (the electrons balance except the two of beta-plus).
    def q_beta_minus(self, z, a):
        return self._diff_mev([(z, a)], [(z + 1, a)])

    def q_electron_capture(self, z, a):
        return self._diff_mev([(z, a)], [(z - 1, a)])

    def q_alpha(self, z, a):
        return self._diff_mev([(z, a)], [(z - 2, a - 4), HELIUM4])


def load_periodictable():
    """Masses and natural abundances of the nuclides that the periodictable package knows.

    Returns (MassTable, {(Z, A): abundance in %}). Entries whose mass reads 0 (the package
    has none for them) are left out of both.
    """
    import periodictable

    masses, abundance = {}, {}
    for element in periodictable.elements:
        for a in element.isotopes:
            iso = element[a]
            if not iso.mass:
                continue
            masses[(element.number, a)] = iso.mass
            if iso.abundance:
                abundance[(element.number, a)] = iso.abundance
    return MassTable(masses), abundance
