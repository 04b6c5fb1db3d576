"""What the chart says of each nuclide and isomer, in words and numbers a physicist signs: the
fields of the data file's companion lines, built once here so every reader shows the same text."""

from . import consistency as C
from . import decay as D
from . import notation as T

CLASS_WORDS = {
    D.STABLE: "stable",
    D.PRIMORDIAL: "primordial radionuclide: found in nature, half-life above 10\u2078 years",
    D.BETA_MINUS: f"{T.BETA}{T.MINUS} decay",
    D.BETA_PLUS: f"electron capture and {T.BETA}+ decay ({T.EPSILON})",
    D.ALPHA: f"{T.ALPHA} decay",
    D.FISSION: "spontaneous fission",
    D.PROTON: "proton emission",
    D.NEUTRON: "neutron emission",
    D.UNKNOWN: "no decay data",
}

# Flags of the machine-readable lines.
NEVER_OBSERVED = "never-observed"
NOT_MEASURED = "half-life-not-measured"
FLOOR_ESTIMATED = "floor-estimated"
CONTRADICTED = "contradicted:"       # followed by the decay key, or 'sum'
NATURAL = "natural"                  # an excited state found in nature
OUTLIVES_GROUND = "outlives-ground-state"
NON_EXISTENT = "non-existent"


def class_text(cls, state):
    words = CLASS_WORDS[cls.kind]
    if cls.pale:
        words += ", never observed" if not state.observed else ", half-life not measured"
    return words


def decay_modes_text(state, masses, contradictions):
    """The decay field in the usual symbols: '\u03b1 100 %; SF 5.44(7)\u00d710\u207b\u2075 %'. A
    stable state's listed modes are 'possible, not observed'; a contradicted mode says so."""
    keys = [e.key for e in state.decays]
    bad = {c.key for c in contradictions}
    parts = []
    for entry in state.decays:
        positron = entry.key == "B+" and "EC" in keys
        mode = T.key_text(entry.key, positron_part=positron)
        if state.stable:
            parts.append(f"{mode} possible, {T.NOT_OBSERVED}")
            continue
        intensity = T.intensity_text(entry)
        text = f"{mode} {intensity}" if intensity != T.NOT_OBSERVED else f"{mode} {T.NOT_OBSERVED}"
        if entry.key in bad:
            text += " (contradicted by the masses)"
        parts.append(text)
    return "; ".join(parts)


def notes_text(state, masses, contradictions, floor_estimated):
    notes = []
    for c in contradictions:
        if c.key == "sum":
            notes.append(f"contradicted: {c.reason}")
            continue
        note = f"contradicted: {c.reason}"
        if c.key in ("B+", "e+") and masses.q_beta_minus(state.z, state.a) is not None:
            q = masses.q_beta_minus(state.z, state.a)
            if q.kev > 0:
                note += f"; {T.BETA}{T.MINUS} is possible (Q({T.BETA}{T.MINUS}) {T.energy(q)})"
        notes.append(note)
    if floor_estimated:
        notes.append("the valley floor of this mass number is estimated from a liquid-drop fit")
    return "; ".join(notes)


def abundance_words(state, primordial):
    if state.abundance is None:
        return ""
    text = f"abundance {T.abundance_text(state.abundance)}"
    if not state.stable and not primordial:
        text += ", made anew in nature by decay chains"
    return text


def describe_ground_state(state, cls, masses, symbols):
    """(flags, texts, contradictions) of a ground state: flags a list of words, texts the =text
    line's fields after N and Z, contradictions those of consistency.check_modes."""
    contradictions = C.check_modes(state, masses, symbols)
    floor = masses.floor(state.a)
    floor_estimated = floor is not None and floor.from_fit
    flags = []
    if not state.observed:
        flags.append(NEVER_OBSERVED)
    if not D.half_life_measured(state) and not state.stable:
        flags.append(NOT_MEASURED)
    if floor_estimated:
        flags.append(FLOOR_ESTIMATED)
    flags += [CONTRADICTED + c.key for c in contradictions]
    isomers = ", ".join(i.label + (" (found in nature)" if i.abundance else "")
                        for i in state.isomers)
    texts = [
        state.label,
        class_text(cls, state),
        T.half_life_text(state),
        decay_modes_text(state, masses, contradictions),
        abundance_words(state, cls.kind == D.PRIMORDIAL),
        T.spin_parity_text(state.spin_parity),
        f"mass excess {T.mass_excess_text(state)}",
        T.discovery_text(state),
        T.separation_text(masses, state.z, state.a),
        T.q_values_text(masses, state.z, state.a, [e.key for e in state.decays]),
        notes_text(state, masses, contradictions, floor_estimated),
        f"isomers: {isomers}" if isomers else "",
    ]
    return flags, texts, contradictions


def describe_isomer(isomer, ground, masses, symbols):
    """(flags, texts, contradictions) of an excited state."""
    contradictions = C.check_modes(isomer, masses, symbols)
    flags = []
    if isomer.abundance is not None:
        flags.append(NATURAL)
    if not isomer.exists:
        flags.append(NON_EXISTENT)
    if outlives(isomer, ground):
        flags.append(OUTLIVES_GROUND)
    flags += [CONTRADICTED + c.key for c in contradictions]
    notes = [f"found in nature: {T.abundance_text(isomer.abundance)}"] if isomer.abundance else []
    notes += [f"contradicted: {c.reason}" for c in contradictions]
    texts = [
        T.excitation_text(isomer),
        T.half_life_text(isomer),
        decay_modes_text(isomer, masses, contradictions),
        T.spin_parity_text(isomer.spin_parity),
        "; ".join(notes),
    ]
    return flags, texts, contradictions


def lifetime_rank(state):
    """Orders states by how long they live: stable longest, then the half-life in seconds."""
    if state.stable:
        return float("inf")
    seconds = state.half_life_s
    return seconds if seconds is not None else None


def outlives(isomer, ground):
    """The excited state lives longer than its ground state (both half-lives known)."""
    mine, theirs = lifetime_rank(isomer), lifetime_rank(ground)
    return mine is not None and theirs is not None and mine > theirs
