// The items of a nuclide's and an isomer's text, from the fields the text pool keeps: the data
// file's ready text, or for a file of nuclide lines alone the nuclide line's values joined as the
// readout always showed them; and the readout's short detail made of them.
#include "interaction/nuclide_detail.h"

#include <cstring>

#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr TextView kNothing{"", 0};
constexpr char kEstimatedMark = '#';
constexpr char kModeSeparator[] = "; ";
constexpr char kMoreModes[] = "; \u2026";
constexpr char kItemSeparator[] = ", ";

// The first field each line keeps in the pool, and how many it keeps.
constexpr int kFirstKept[kKeptLineKinds] = {kSymbol, 0};
// The nuclide line keeps its fields from kSymbol on and the text line keeps all kTextFields from
// field 0, so NuclideField subtracts kFirstKept[kind] to reach a pool index: kSymbol of the
// nuclide line becomes index 0, and any field before kSymbol gives a negative index and kNothing.
constexpr int kKeptFields[kKeptLineKinds] = {kDataFields - kSymbol, kTextFields};

// The field'th field of a line whose fields start at `start`: each is a length byte and its text.
TextView FieldAt(uint32_t start, int field) {
    // Fields sit back to back, each a length byte then its bytes, so reaching field 2 means
    // skipping 1 + length for fields 0 and 1. With "U" (1) and "235" (3), field 1's length byte is
    // at start + 2 and its text at start + 3.
    const char* at = nuclideText + start;
    // The length byte is read as uint8_t, so a field holds at most 255 bytes.
    for (int i = 0; i < field; ++i) at += 1 + static_cast<uint8_t>(*at);
    return TextView{at + 1, static_cast<uint8_t>(*at)};
}

bool IsRecord(uint16_t record) {
    return record < program.recordCount;
}

bool IsIsomer(uint16_t isomer) {
    return isomer < program.nuclides.isomerCount;
}

// The count is measured on `out` rather than taken from text.length, so it is what TextLine kept
// after cutting; callers use it to tell whether anything was written.
size_t Append(TextView text, TextLine& out) {
    const size_t before = out.length();
    out.Append(text.text, text.length);
    return out.length() - before;
}

// Removes the uncertainties in parentheses ("5.44e-5(7) %" becomes "5.44e-5 %").
size_t AppendWithoutUncertainties(TextView text, TextLine& out) {
    const size_t before = out.length();
    size_t from = 0;
    for (size_t i = 0; i < text.length; ++i) {
        if (text.text[i] != '(') continue;
        // Only a run of one or more digits closed by ')' counts as an uncertainty. "(a)", "()" and
        // an unclosed "(" are copied unchanged.
        size_t close = i + 1;
        while (close < text.length && text.text[close] >= '0' && text.text[close] <= '9') ++close;
        if (close < text.length && close > i + 1 && text.text[close] == ')') {
            // Trace "5.44e-5(7) %": at i = 7 close reaches 9, so "5.44e-5" is copied, from becomes
            // 10, and the tail " %" is copied after the loop.
            out.Append(text.text + from, i - from);
            from = close + 1;
            i = close;
        }
    }
    out.Append(text.text + from, text.length - from);
    return out.length() - before;
}

// A file of nuclide lines alone: the half-life as the readout always gave it.
size_t AppendLineHalfLife(uint16_t record, TextLine& out) {
    const size_t before = out.length();
    const TextView life = NuclideField(record, kNuclideLine, kHalfLife);
    const TextView unit = NuclideField(record, kNuclideLine, kUnit);
    const TextView limit = NuclideField(record, kNuclideLine, kUncertainty);
    // The order matters: "stbl" must match exactly, "p-unst" only as a prefix, and an empty value
    // falls back to the uncertainty field as a limit.
    if (Equals(life.text, life.length, "stbl")) {
        out.Append("stable");
    } else if (StartsWith(life.text, life.length, "p-unst")) {
        out.Append("particle-unstable");
    } else if (life.length == 0) {
        // With both the value and the limit empty this writes "half-life unknown", and appending
        // the empty limit adds nothing.
        out.Append(limit.length != 0 ? "half-life " : "half-life unknown");
        Append(limit, out);
    } else {
        Append(life, out);
        if (unit.length != 0) {
            out.Append(" ");
            Append(unit, out);
        }
    }
    return out.length() - before;
}

// The chart's own height: its quantity, value and unit, "estimated" for a value marked '#'.
size_t AppendHeight(uint16_t record, TextLine& out) {
    const TextView quantity = NuclideField(record, kNuclideLine, kQuantity);
    TextView height = NuclideField(record, kNuclideLine, kHeight);
    const TextView unit = NuclideField(record, kNuclideLine, kHeightUnit);
    // Nothing is written, and 0 is returned, unless both the quantity and the height are present.
    // This also keeps the last-byte read below inside the field.
    if (quantity.length == 0 || height.length == 0) return 0;
    // A trailing '#' marks an estimate: "1.145#" is shown as "1.145" with ", estimated" after the
    // unit.
    const bool estimated = height.text[height.length - 1] == kEstimatedMark;
    if (estimated) --height.length;
    const size_t before = out.length();
    Append(quantity, out);
    out.Append(" ");
    Append(height, out);
    if (unit.length != 0) {
        out.Append(" ");
        Append(unit, out);
    }
    if (estimated) out.Append(", estimated");
    return out.length() - before;
}

// The text field an item is, for a record with a text line; -1 for the items made otherwise.
int TextFieldOf(NuclideItem item) {
    switch (item) {
        case NuclideItem::Name:
            return kNameText;
        case NuclideItem::Class:
            return kClassText;
        case NuclideItem::HalfLife:
            return kHalfLifeText;
        case NuclideItem::DecayModes:
            return kDecaysText;
        case NuclideItem::Abundance:
            return kAbundanceText;
        case NuclideItem::SpinParity:
            return kSpinParityText;
        case NuclideItem::MassExcess:
            return kMassExcessText;
        case NuclideItem::Discovery:
            return kDiscoveryText;
        case NuclideItem::SeparationEnergies:
            return kSeparationText;
        case NuclideItem::QValues:
            return kQValuesText;
        case NuclideItem::Notes:
            return kNotesText;
        case NuclideItem::Isomers:
            return kIsomersText;
        case NuclideItem::Height:
            break;
    }
    // Height gets -1, and NuclideField turns any negative index into kNothing, though
    // AppendNuclideItem handles Height before it reaches here.
    return -1;
}

// The items of a record without a text line, from its nuclide line.
size_t AppendFromNuclideLine(uint16_t record, NuclideItem item, TextLine& out) {
    switch (item) {
        case NuclideItem::Name:
            return Append(NuclideField(record, kNuclideLine, kName), out);
        case NuclideItem::Class:
            // Class comes from the nuclide line's colour field.
            return Append(NuclideField(record, kNuclideLine, kColour), out);
        case NuclideItem::HalfLife:
            return AppendLineHalfLife(record, out);
        case NuclideItem::DecayModes:
            return AppendWithoutUncertainties(NuclideField(record, kNuclideLine, kDecays), out);
        case NuclideItem::Abundance: {
            const TextView abundance = NuclideField(record, kNuclideLine, kAbundance);
            // An absent abundance returns 0 before "abundance " is written, so no bare label is
            // left behind.
            if (abundance.length == 0) return 0;
            const size_t before = out.length();
            out.Append("abundance ");
            AppendWithoutUncertainties(abundance, out);
            return out.length() - before;
        }
        default:
            return 0;  // a nuclide line has none of the others
    }
}

// A line made of parts, each after a separator unless it is the first; a part that adds nothing
// leaves no separator either.
class Parts {
   public:
    explicit Parts(TextLine& out) : out_(out) {}

    template <typename AppendPart>
    void Add(const char* separator, AppendPart append) {
        // The length is taken before the separator, so cutting back removes the separator together
        // with an empty part.
        const size_t before = out_.length();
        // No separator is written before the first part that adds text. An empty first part leaves
        // any_ false, so the next part also starts without one.
        if (any_) out_.Append(separator);
        if (append() != 0) {
            any_ = true;
        } else {
            // For example, an empty status leaves the detail starting at the half-life with no
            // leading ", ".
            out_.CutTo(before);
        }
    }

   private:
    TextLine& out_;
    bool any_ = false;
};

// The first kReadoutModes decay modes of a modes text, "…" for the rest.
size_t AppendFirstModes(const char* modes, size_t length, TextLine& out) {
    const size_t before = out.length();
    const size_t separator = sizeof kModeSeparator - 1;
    size_t end = 0;
    int shown = 0;
    while (end < length) {
        size_t next = end;
        while (next + separator <= length && !Equals(modes + next, separator, kModeSeparator)) {
            ++next;
        }
        if (next + separator > length) next = length;
        // With kReadoutModes 2, "α 100 %; SF 7 %; β− 1 %" becomes "α 100 %; SF 7 %; …". The mark
        // appears only when a third mode exists, and empty input writes nothing.
        if (shown == kReadoutModes) {
            out.Append(kMoreModes);
            break;
        }
        if (shown != 0) out.Append(kModeSeparator);
        out.Append(modes + end, next - end);
        ++shown;
        // After the last mode, end passes length, which ends the loop.
        end = next + separator;
    }
    return out.length() - before;
}

}  // namespace

TextView NuclideField(uint16_t record, DataLineKind kind, int field) {
    // The record, the kind and the line's presence are all checked before the pool is read. A
    // record with no line of that kind therefore yields kNothing rather than a stale lineStart.
    if (!IsRecord(record) || kind >= kKeptLineKinds || !HasLine(record, kind)) return kNothing;
    const int index = field - kFirstKept[kind];
    if (index < 0 || index >= kKeptFields[kind]) return kNothing;
    return FieldAt(program.nuclides.detail[record].lineStart[kind], index);
}

TextView IsomerField(uint16_t isomer, int field) {
    if (!IsIsomer(isomer) || field < 0 || field >= kIsomerFields) return kNothing;
    return FieldAt(nuclideIsomers[isomer].start, field);
}

bool HasLine(uint16_t record, DataLineKind kind) {
    // lines holds one bit per DataLineKind, so kind 1 tests bit 1.
    return IsRecord(record) && (program.nuclides.detail[record].lines & (1u << kind)) != 0;
}

size_t AppendNuclideItem(uint16_t record, NuclideItem item, TextLine& out) {
    // The height always comes from the nuclide line, even when a text line exists. Every other
    // item uses the ready text when the record has one, and is otherwise composed from the nuclide
    // line.
    if (item == NuclideItem::Height) return AppendHeight(record, out);
    if (HasLine(record, kTextLine)) {
        return Append(NuclideField(record, kTextLine, TextFieldOf(item)), out);
    }
    return AppendFromNuclideLine(record, item, out);
}

size_t AppendIsomerItem(uint16_t isomer, IsomerItem item, TextLine& out) {
    // The entries follow the order of IsomerItem and must stay in step with it.
    constexpr int kFieldOf[kIsomerItems] = {kIsomerName,           kExcitationText,
                                            kIsomerHalfLifeText,   kIsomerDecaysText,
                                            kIsomerSpinParityText, kIsomerNotes};
    const auto index = static_cast<size_t>(item);
    if (index >= static_cast<size_t>(kIsomerItems)) return 0;
    return Append(IsomerField(isomer, kFieldOf[index]), out);
}

uint8_t FlagsOf(uint16_t record) {
    return IsRecord(record) ? program.nuclides.detail[record].flags : 0;
}

uint8_t IsomerFlagsOf(uint16_t isomer) {
    return IsIsomer(isomer) ? nuclideIsomers[isomer].flags : 0;
}

uint8_t IsomerCountOf(uint16_t record) {
    return IsRecord(record) ? program.nuclides.detail[record].isomerCount : 0;
}

uint16_t IsomerAt(uint16_t record, uint8_t index) {
    // IsomerCountOf gives 0 for a record out of range, so such a record always yields kNoIsomer. A
    // record's isomers are contiguous in the table from firstIsomer.
    if (index >= IsomerCountOf(record)) return kNoIsomer;
    return static_cast<uint16_t>(program.nuclides.detail[record].firstIsomer + index);
}

uint16_t FindIsomer(uint16_t record, uint8_t state) {
    // This is a linear scan over the record's isomers and returns the first one with that state.
    for (uint8_t i = 0; i < IsomerCountOf(record); ++i) {
        const uint16_t isomer = IsomerAt(record, i);
        if (nuclideIsomers[isomer].state == state) return isomer;
    }
    return kNoIsomer;
}

uint16_t RecordOfIsomer(uint16_t isomer) {
    return IsIsomer(isomer) ? nuclideIsomers[isomer].record : kNoRecord;
}

void AppendReadoutDetail(uint16_t record, TextLine& out) {
    if (!HasLine(record, kNuclideLine)) return;
    const uint8_t flags = FlagsOf(record);
    // NeverObserved takes precedence when both flags are set.
    const char* status = (flags & NeverObserved) != 0 ? "never observed"
                         : (flags & Primordial) != 0  ? "primordial"
                                                      : "";
    Parts parts(out);
    parts.Add(kItemSeparator, [&] {
        out.Append(status);
        return std::strlen(status);
    });
    parts.Add(kItemSeparator,
              [&] { return AppendNuclideItem(record, NuclideItem::HalfLife, out); });
    parts.Add(kItemSeparator, [&] {
        // The full modes text is built in a local buffer first, so AppendFirstModes can cut it at
        // separators. This works the same whether the text came from the ready text or from a
        // nuclide line with its uncertainties removed.
        char modes[kLongestDataField + 1];
        TextLine all(modes, sizeof modes);
        AppendNuclideItem(record, NuclideItem::DecayModes, all);
        return AppendFirstModes(all.text(), all.length(), out);
    });
    parts.Add(kItemSeparator,
              [&] { return AppendNuclideItem(record, NuclideItem::Abundance, out); });
    // The height follows kPartSeparator instead of a comma, which sets it apart from the items
    // before it.
    parts.Add(kPartSeparator, [&] { return AppendNuclideItem(record, NuclideItem::Height, out); });
}

void AppendIsomerReadoutDetail(uint16_t isomer, TextLine& out) {
    if (!IsIsomer(isomer)) return;
    const uint8_t flags = IsomerFlagsOf(isomer);
    // An isomer marked NotExistent shows its excitation text alone, with no "isomer at" prefix,
    // half-life or modes.
    if ((flags & NotExistent) != 0) {
        AppendIsomerItem(isomer, IsomerItem::Excitation, out);
        return;
    }
    Parts parts(out);
    parts.Add(kItemSeparator, [&] {
        const size_t before = out.length();
        out.Append("isomer at ");
        // If there is no excitation, 0 is returned and Parts cuts "isomer at " away as well.
        if (AppendIsomerItem(isomer, IsomerItem::Excitation, out) == 0) return size_t{0};
        if ((flags & FoundInNature) != 0) out.Append(", found in nature");
        return out.length() - before;
    });
    parts.Add(kItemSeparator, [&] { return AppendIsomerItem(isomer, IsomerItem::HalfLife, out); });
    parts.Add(kItemSeparator, [&] {
        // The isomer's modes are taken from its ready text as they are, with no uncertainty
        // removal.
        const TextView modes = IsomerField(isomer, kIsomerDecaysText);
        return AppendFirstModes(modes.text, modes.length, out);
    });
}

}  // namespace nuclide3d
