"""The default chart against the carried NUBASE2020 table: evaluated facts, and every column
against a reading of the table written here, apart from the builder's own reader."""

import hashlib
import os
import re
import unittest

import support

CARRIED_SHA256 = "1585a5eea86c5e17e90307c7e6e786d060049c4039e392a261ff6db977df9859"


# ---- A reading of the table of its own, following the rules the builder's help states -------

def ground_state_lines():
    with open(support.CARRIED_NUBASE, encoding="ascii") as table:
        for line in table:
            if not line.startswith("#") and line[7] == "0":
                yield line.rstrip("\n")


def decay_entries(field):
    """(key, stated intensity or None) of each entry of a decay field."""
    field = re.sub(r"\[[^\]]*\]", "", field)            # notes on the daughter's levels
    found = []
    for piece in field.split(";"):
        for m in re.finditer(r"(?P<key>[0-9]*[A-Za-z][A-Za-z0-9+\-]*?)\s*(?:(?P<rel>[=~<>])\s*"
                             r"(?P<value>\?|[0-9][0-9.eE+\-]*#?)?|(?P<open>\?))", piece):
            value = m.group("value")
            number = None if value in (None, "?") else float(value.rstrip("#"))
            found.append((m.group("key"), number))
    return found


def family(key):
    if key.startswith(("2B-", "B-")):
        return "beta-"
    if key.startswith(("2B+", "B+", "2EC", "EC", "e+")):
        return "beta+/EC"
    if key == "SF":
        return "SF"
    if key == "A" or re.fullmatch(r"[0-9]+[A-Z][a-z]?(\+[0-9]+[A-Z][a-z]?)*", key):
        return "alpha"
    if re.fullmatch(r"[23]?p", key):
        return "p"
    if re.fullmatch(r"[234]?n", key):
        return "n"
    raise AssertionError(f"decay key {key!r} of no family")


YEAR_S = 365.2422 * 86400
UNIT_S = dict(zip("ys zs as fs ps ns us ms s m h d".split(),
                  [1e-24, 1e-21, 1e-18, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1, 60, 3600, 86400]))
UNIT_S.update({u: YEAR_S * 10 ** (3 * k) for k, u in enumerate("y ky My Gy Ty Py Ey Zy Yy".split())})


def seconds(half_life, unit):
    number = half_life.strip("<>~#")
    return float(number) * UNIT_S[unit] if number and unit in UNIT_S else None


def dominant(entries, half_life_s):
    order, stated, floor = [], {}, {}
    for key, number in entries:
        f = family(key)
        if f not in order:
            order.append(f)
        if number is None:
            continue
        branch = key[:2] in ("B-", "B+", "EC") and key not in ("B-", "B+", "EC", "EC+B+")
        target = floor if branch else stated
        target[f] = max(target.get(f, 0.0), number)
    rest = [f for f in order if f not in stated]
    share = max(0.0, 100.0 - sum(stated.values())) / len(rest) if rest else 0.0
    value = {f: max(stated.get(f, share), floor.get(f, 0.0)) for f in order}
    top = max(value.values())
    tied = [f for f in order if value[f] == top]
    # No beta decay is faster than 35Na's 1.5 ms: a faster nuclide's tie goes to the other mode.
    if len(tied) > 1 and half_life_s is not None and half_life_s < 1.5e-3:
        tied = [f for f in tied if f not in ("beta-", "beta+/EC")] or tied
    return tied[0]


def independent_classes():
    """{(N, Z): colour class name} of every ground state of the carried table."""
    rows = []
    for line in ground_state_lines():
        a, z = int(line[0:3]), int(line[4:7])
        excess = float(line[18:31].strip().rstrip("#"))
        half_life, unit = line[69:78].strip(), line[78:80].strip()
        entries = [e for e in decay_entries(line[119:]) if e[0] != "IS"]
        natural = re.search(r"(^|;)\s*IS=", line[119:]) is not None
        observed = line[114:118].strip() != ""
        rows.append((a, z, excess, half_life, unit, entries, natural, observed))
    excess = {(a, z): e for a, z, e, *_ in rows}
    classes = {}
    for a, z, own, half_life, unit, entries, natural, observed in rows:
        plain = half_life.rstrip("#")
        measured = plain not in ("", "p-unst") and "#" not in half_life and plain[0] not in "<>"
        pale = " (not measured)" if not measured or not observed else ""
        life = seconds(half_life, unit) if plain not in ("stbl", "p-unst") else None
        if plain == "stbl":
            name = "stable"
        elif natural and life is not None and life > 1e8 * YEAR_S:
            name = "primordial"
        elif plain == "p-unst":
            particles = [family(k) for k, _ in entries if family(k) in ("p", "n")]
            if particles:
                name = particles[0] + pale
            else:
                sep = {}
                if (a - 1, z) in excess:
                    sep["n"] = excess[(a - 1, z)] + excess[(1, 0)] - own
                if (a - 1, z - 1) in excess:
                    sep["p"] = excess[(a - 1, z - 1)] + excess[(1, 1)] - own
                name = min(sep, key=sep.get) + pale if sep else "unknown"
        elif not entries:
            name = "unknown"
        else:
            name = dominant(entries, life) + pale
        classes[(a - z, z)] = name
    return classes


# ---- The tests ---------------------------------------------------------------------------------

class CarriedTable(unittest.TestCase):
    def test_the_file_is_the_evaluation_byte_for_byte(self):
        with open(support.CARRIED_NUBASE, "rb") as f:
            data = f.read()
        self.assertEqual(hashlib.sha256(data).hexdigest(), CARRIED_SHA256)
        readme = os.path.join(os.path.dirname(support.CARRIED_NUBASE), "README.md")
        with open(readme) as f:
            self.assertIn(CARRIED_SHA256, f.read(), "the README states the checksum")


class DefaultChart(unittest.TestCase):
    def setUp(self):
        _, self.chart, (_, self.rows) = support.BuiltChart.get()
        cell = self.chart["header"]["neutronScale"]
        self.ramp_of = {}
        for x, _, z, ramp, _, _ in self.chart["records"]:
            self.assertEqual((x % cell, z % cell), (0, 0))
            self.ramp_of[(x // cell, z // cell)] = ramp
        self.class_of_ramp = {ramp: name for name, ramp in support.LEGEND_RAMPS.items()}

    def test_every_column_follows_the_stated_rules(self):
        expected = independent_classes()
        self.assertEqual(len(expected), 3558)
        self.assertEqual(len(self.chart["records"]), 3558)
        self.assertEqual(set(self.ramp_of), set(expected), "one column per ground state")
        wrong = [(nz, expected[nz], self.class_of_ramp.get(ramp))
                 for nz, ramp in sorted(self.ramp_of.items())
                 if ramp != support.LEGEND_RAMPS[expected[nz]]]
        self.assertEqual(wrong, [], "(N, Z), expected, drawn")

    def test_evaluated_facts(self):
        cases = [  # (what, name, N, Z, colour class)
            ("stable", "56Fe", 30, 26, "stable"),
            ("stable, lightest", "1H", 0, 1, "stable"),
            ("calibration source, electron capture", "54Mn", 29, 25, "beta+/EC"),
            ("calibration source, EC 72 %, beta- 28 %", "152Eu", 89, 63, "beta+/EC"),
            ("pure alpha emitter", "210Po", 126, 84, "alpha"),
            ("pure alpha emitter", "209Po", 125, 84, "alpha"),
            ("alpha emitter among the curium", "247Cm", 151, 96, "alpha"),
            ("natural chain, beta- 64 %, alpha 36 %", "212Bi", 129, 83, "beta-"),
            ("natural chain, beta- 98 %", "213Bi", 130, 83, "beta-"),
            ("mostly fission", "254Cf", 156, 98, "SF"),
            ("mostly fission, half-life from systematics", "250Cm", 154, 96, "SF (not measured)"),
            ("alpha 99.8 %, fission 0.2 %", "257Fm", 157, 100, "alpha"),
            ("primordial, alpha", "238U", 146, 92, "primordial"),
            ("primordial, beta- and EC", "40K", 21, 19, "primordial"),
            ("primordial, 2e19 years", "209Bi", 126, 83, "primordial"),
            ("primordial, never seen decaying", "184Os", 108, 76, "primordial"),
            ("primordial, 704 My", "235U", 143, 92, "primordial"),
            ("primordial", "232Th", 142, 90, "primordial"),
            ("natural, a daughter of 238U, 75 ky", "230Th", 140, 90, "alpha"),
            ("natural, a daughter of 238U, 246 ky", "234U", 142, 92, "alpha"),
            ("natural, a daughter of 235U, 33 ky", "231Pa", 140, 91, "alpha"),
            ("57 us: too fast for a beta decay", "249No", 147, 102, "alpha"),
            ("EC 85 %, its isomer natural", "180Ta", 107, 73, "beta+/EC"),
            ("a neutron emitter without a half-life", "12Li", 9, 3, "n (not measured)"),
            ("a proton emitter never observed, <35 ns", "21Al", 8, 13, "p (not measured)"),
            ("a proton emitter, ~40 ns", "68Br", 33, 35, "p (not measured)"),
            ("never observed", "28O", 20, 8, "n (not measured)"),
            ("proton emitter", "109I", 56, 53, "p"),
            ("bound beta- emitter beyond its neighbours", "31Ne", 21, 10, "beta-"),
            ("neutron emitter", "5He", 3, 2, "n"),
            ("Z = 118", "294Og", 176, 118, "alpha"),
            ("the free neutron", "1n", 1, 0, "beta-"),
        ]
        for what, name, n, z, cls in cases:
            with self.subTest(what, nuclide=name):
                self.assertIn((n, z), self.ramp_of)
                self.assertEqual(self.class_of_ramp[self.ramp_of[(n, z)]], cls)
                row = next(r for r in self.rows if (int(r[0]), int(r[1])) == (n, z))
                self.assertEqual(row[4], name)

    def test_counts(self):
        counts = {}
        for ramp in self.ramp_of.values():
            counts[self.class_of_ramp[ramp]] = counts.get(self.class_of_ramp[ramp], 0) + 1
        self.assertEqual(counts["stable"], 253)
        self.assertEqual(counts["primordial"], 32)
        self.assertEqual(counts.get("unknown", 0), 0, "every nuclide has a decay mode or is stable")
        self.assertEqual(max(z for _, z in self.ramp_of), 118)

    def test_the_primordial_nuclides(self):
        names = {(int(r[0]), int(r[1])): r[4] for r in self.rows}
        primordial = sorted(names[nz] for nz, name in independent_classes().items()
                            if name == "primordial")
        self.assertEqual(primordial, sorted(
            "40K 48Ca 50V 76Ge 82Se 87Rb 96Zr 100Mo 113Cd 115In 116Cd 128Te 130Te 136Xe 138La"
            " 144Nd 147Sm 148Sm 150Nd 151Eu 152Gd 174Hf 176Lu 180W 184Os 186Os 187Re 190Pt"
            " 209Bi 232Th 235U 238U".split()))

    def test_no_beta_decay_is_faster_than_the_tie_rule_says(self):
        # The shortest measured half-life of a nuclide stated to decay at least half by one beta
        # decay: the limit below which a tie cannot go to a beta mode.
        fastest = []
        for line in ground_state_lines():
            half_life, unit = line[69:78].strip(), line[78:80].strip()
            if not half_life or half_life[0] in "<>~" or "#" in half_life or unit not in UNIT_S:
                continue
            for key, number in decay_entries(line[119:]):
                if key in ("B-", "B+", "EC") and number is not None and number >= 50 and \
                        re.search(rf"(^|;)\s*{re.escape(key)}\s*=", line[119:]):
                    fastest.append((seconds(half_life, unit), line[11:16].strip()))
        self.assertEqual(min(fastest), (1.5e-3, "35Na"))
        from chartbuild.decay import FASTEST_BETA_S
        self.assertEqual(FASTEST_BETA_S, 1.5e-3)

    def test_never_observed_nuclides_are_pale(self):
        observed = {}
        for line in ground_state_lines():
            observed[(int(line[0:3]) - int(line[4:7]), int(line[4:7]))] = line[114:118].strip() != ""
        never = [nz for nz, seen in observed.items() if not seen]
        self.assertEqual(len(never), 218)
        drawn = {self.class_of_ramp[self.ramp_of[nz]] for nz in never}
        self.assertTrue(all(name.endswith("(not measured)") for name in drawn), drawn)


if __name__ == "__main__":
    unittest.main()
