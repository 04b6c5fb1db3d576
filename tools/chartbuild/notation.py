"""The evaluation's values as a physicist writes them: uncertainties in parentheses, powers of ten
with a normalised mantissa, limits as limits, estimates named, decay modes in the usual symbols.

The text uses printable ASCII and, besides, only the characters of TEXT_CHARACTERS.
"""

import re

from . import masses as M

MINUS = "\u2212"
TIMES = "\u00d7"
MICRO = "\u00b5"
BETA, ALPHA, EPSILON = "\u03b2", "\u03b1", "\u03b5"
SUPERSCRIPT = str.maketrans("0123456789-", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")
TEXT_CHARACTERS = (MINUS + TIMES + MICRO + BETA + ALPHA + EPSILON
                   + "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")

ESTIMATED = "estimated"
NOT_OBSERVED = "not observed"
# Values smaller than this are written as powers of ten.
SMALLEST_PLAIN = 1e-3

_NUMBER = re.compile(r"^(?P<sign>[-+]?)(?P<int>\d*)(?:\.(?P<frac>\d*))?(?:[eE](?P<exp>[-+]?\d+))?$")


# ---- Numbers ---------------------------------------------------------------------------------

def _digits(text):
    """(sign, digits, exponent) of a decimal number: value = sign digits x 10^exponent, with the
    digits as written (trailing zeros kept), or None when it is no number."""
    m = _NUMBER.match(text.strip())
    if not m or not (m.group("int") or m.group("frac")):
        return None
    frac = m.group("frac") or ""
    digits = (m.group("int") or "") + frac
    exponent = int(m.group("exp") or 0) - len(frac)
    return m.group("sign"), digits.lstrip("0") or "0", exponent


def power_of_ten(exponent):
    return f"10{str(exponent).translate(SUPERSCRIPT)}"


def _place(digits, exponent):
    """A digit string and its exponent as a plain decimal: ('1232', -2) -> '12.32'."""
    if exponent >= 0:
        return digits + "0" * exponent
    digits = digits.rjust(-exponent + 1, "0")
    return f"{digits[:exponent]}.{digits[exponent:]}"


def number(value, uncertainty="", last_digits=False):
    """A number with its uncertainty, as physicists write it.

    `value` is written as in the evaluation (maybe with an exponent: 7e-9, 13.4e-10, 00.56).
    `uncertainty` is empty, a number in the value's unit (`last_digits` False: 0.02 for 12.32 gives
    12.32(2)) or in units of the value's last digits (`last_digits` True: 13 for 89.28 gives
    89.28(13)), or an asymmetric '+a-b' in last digits. A value with an exponent, or below 1e-3,
    is written m(u) x 10^n with 1 <= m < 10.
    """
    value = value.replace("#", "").strip()
    uncertainty = uncertainty.replace("#", "").strip()
    parsed = _digits(value)
    if parsed is None:
        return value
    sign, digits, exponent = parsed
    sign = MINUS if sign == "-" else ""
    # The uncertainty in units of the last digit written.
    unc = ""
    if uncertainty.startswith("+") and "-" in uncertainty:
        up, down = uncertainty[1:].split("-", 1)
        unc = f"+{up}/{MINUS}{down}"
    elif uncertainty:
        if last_digits:
            unc = uncertainty.lstrip("0") or "0"
        else:
            u = _digits(uncertainty)
            if u is not None:
                _, u_digits, u_exp = u
                if u_exp < exponent:            # the uncertainty has more decimals: pad the value
                    digits += "0" * (exponent - u_exp)
                    exponent = u_exp
                unc = str(int(u_digits) * 10 ** (u_exp - exponent))
    magnitude = float(f"{digits}e{exponent}") if digits != "0" else 0.0
    scientific = "e" in value.lower() or (0 < magnitude < SMALLEST_PLAIN)
    if not scientific:
        text = _place(digits, exponent)
        return f"{sign}{text}({unc})" if unc else f"{sign}{text}"
    # Normalise: one digit before the point.
    power = exponent + len(digits) - 1
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    core = f"{mantissa}({unc})" if unc else mantissa
    return f"{sign}{core}{TIMES}{power_of_ten(power)}"


def energy(e, unit="keV"):
    """An Energy with its uncertainty rounded to one or two significant digits (two when they
    start with 1 or 2), 'estimated' when it rests on masses from systematics."""
    if e is None:
        return ""
    u = e.uncertainty
    if u > 0:
        lead = int(f"{u:e}".split("e")[1])           # u = d.ddd x 10^lead
        first = int(f"{u:e}"[0])
        place = lead - (1 if first <= 2 else 0)      # the last digit kept, as a power of ten
        step = 10.0 ** place
        unc = max(1, round(u / step))
        if place >= 0:
            text = f"{round(e.kev / step) * step:.0f}({unc * 10 ** place})"
        else:
            text = f"{e.kev:.{-place}f}({unc})"
    else:
        text = f"{e.kev:.0f}" if e.kev == int(e.kev) else f"{e.kev:.3f}".rstrip("0")
    text = text.replace("-", MINUS)
    return f"{text} {unit}" + (f", {ESTIMATED}" if e.estimated else "")


# ---- Half-lives ------------------------------------------------------------------------------

_LIMIT = re.compile(r"^(?P<rel>[<>~])\s*(?P<value>[\d.]+(?:[eE][-+]?\d+)?)\s*(?P<unit>[a-zA-Z]*)$")


def unit_text(unit):
    return MICRO + "s" if unit == "us" else unit


def relation_text(relation):
    return {"<": "< ", ">": "> ", "~": "~"}.get(relation, "")


def limit_text(text):
    """A limit as the uncertainty column writes it ('>9.9Zy', '<35ns', '~1Zy'): '> 9.9 Zy'."""
    m = _LIMIT.match(text.strip())
    if not m:
        return text
    unit = unit_text(m.group("unit"))
    return f"{relation_text(m.group('rel'))}{number(m.group('value'))}" + (f" {unit}" if unit else "")


def half_life_text(state):
    """'12.32(2) y', '2 ms, estimated', '< 35 ns', 'stable', 'stable, half-life > 9.9 Zy',
    'particle-unbound', 'not measured'."""
    value, unit, unc = state.half_life_text, state.half_life_unit, state.half_life_uncertainty
    plain = value.replace("#", "").strip()
    limit = unc and unc[0] in "<>~"
    if plain == "stbl":
        return "stable" + (f", half-life {limit_text(unc)}" if limit else "")
    if plain == "p-unst":
        return "particle-unbound" + (f", {ESTIMATED}" if "#" in value else "")
    if not plain:
        return f"half-life {limit_text(unc)}" if limit else "half-life not measured"
    relation = plain[0] if plain[0] in "<>~" else ""
    digits = plain.lstrip("<>~").strip()
    text = relation_text(relation) + number(digits, "" if limit else unc)
    if unit:
        text += " " + unit_text(unit)
    if "#" in value:
        text += f", {ESTIMATED}"
    if limit:
        text += f" (measured {limit_text(unc)})"
    return text


# ---- Decay modes -----------------------------------------------------------------------------

# Keys as physicists write them. NUBASE's B+ is electron capture and positron emission together,
# which the evaluations write epsilon; beta+ is written only where positron emission is stated (e+,
# or B+ beside a separate EC entry). 2B+ is double electron capture with what positrons its energy
# allows: 2 epsilon.
_KEY_WORDS = (("2B-", "2" + BETA + MINUS), ("2B+", "2" + EPSILON), ("2EC", "2EC"),
              ("EC+B+", EPSILON), ("B-", BETA + MINUS), ("B+", EPSILON), ("EC", "EC"),
              ("e+", BETA + "+"), ("IT", "IT"), ("SF", "SF"), ("B", BETA))
_ALPHA_KEY = re.compile(r"A(?![a-z])")


def key_text(key, positron_part=False):
    """The symbol of a decay key: B- -> beta-minus, B+ -> epsilon (beta+ when `positron_part`),
    B+p -> epsilon p, A -> alpha, 24Ne stays."""
    for prefix, word in _KEY_WORDS:
        if key.startswith(prefix):
            if prefix == "B+" and positron_part:
                word = BETA + "+"
            rest = key[len(prefix):]
            return word + _ALPHA_KEY.sub(ALPHA, rest)
    return _ALPHA_KEY.sub(ALPHA, key)


def intensity_text(entry):
    """'89.28(13) %', '~0.014 %', '< 7 %', '7(2)x10^-9 %', 'not observed' for 0, '?' for none;
    ', estimated' for a value from systematics."""
    if entry.intensity is None:
        return "?"
    if entry.intensity == 0 and entry.relation in ("=", ""):
        return NOT_OBSERVED
    text = relation_text(entry.relation) + number(entry.value, entry.uncertainty, last_digits=True)
    return text + " %" + (f", {ESTIMATED}" if "#" in entry.value else "")


def abundance_text(entry):
    return number(entry.value, entry.uncertainty, last_digits=True) + " %"


def spin_parity_text(text):
    """As written, with the minus sign, without '*' (directly measured), and 'estimated' for '#'."""
    if not text:
        return ""
    clean = text.replace("*", "").replace("-", MINUS)
    if "#" in clean:
        return clean.replace("#", "") + f", {ESTIMATED}"
    return clean


def mass_excess_text(state):
    if state.mass_excess_kev is None:
        return ""
    text = number(state.mass_text, state.mass_uncertainty_text) + " keV"
    return text + (f", {ESTIMATED}" if state.mass_estimated else "")


def excitation_text(state):
    if not state.exists:
        return "reported, found not to exist"
    text = number(state.excitation_text, state.excitation_uncertainty) + " keV"
    return text + (f", {ESTIMATED}" if state.excitation_estimated else "")


def discovery_text(state):
    return f"discovered {state.discovery_year}" if state.observed else "not observed by 2020"


def separation_text(masses, z, a):
    """'S(n) 7367.8(16) keV; S(p) 8004.1(10) keV' with what the masses allow."""
    parts = [("S(n)", masses.separation_neutron(z, a)), ("S(p)", masses.separation_proton(z, a))]
    return "; ".join(f"{name} {energy(e)}" for name, e in parts if e is not None)


def q_values_text(masses, z, a, double_keys=()):
    """'Q(alpha) ...; Q(beta-) ...; Q(EC) ...', with ', beta+ possible' where Q(EC) exceeds two
    electron masses (1022 keV). A negative Q-value is a decay the masses forbid. `double_keys`
    (2B-, 2B+ when the decay field lists them) add Q(2beta-) and Q(2EC), with ', 2beta+ possible'
    above four electron masses."""
    double = {"2B-": (f"Q(2{BETA}{MINUS})", masses.q_double_beta_minus(z, a), None),
              "2B+": ("Q(2EC)", masses.q_double_ec(z, a), 2 * M.POSITRON_THRESHOLD_KEV)}
    candidates = [(f"Q({ALPHA})", masses.q_alpha(z, a), None),
                  (f"Q({BETA}{MINUS})", masses.q_beta_minus(z, a), None),
                  ("Q(EC)", masses.q_ec(z, a), M.POSITRON_THRESHOLD_KEV)]
    candidates += [double[k] for k in double if k in double_keys]
    parts = []
    for name, e, positrons in candidates:
        if e is None:
            continue
        text = f"{name} {energy(e)}"
        if positrons is not None and e.kev > positrons:
            text += f", {'2' if positrons > M.POSITRON_THRESHOLD_KEV else ''}{BETA}+ possible"
        parts.append(text)
    return "; ".join(parts)
