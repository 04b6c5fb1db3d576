// The search line: what is typed, the line shown beside the picture, and Enter, which resolves
// the name in the chart and flies there, or says why it cannot.
#include "interaction/nuclide_search.h"

#include "interaction/flight.h"
#include "interaction/nuclide_detail.h"
#include "interaction/nuclide_index.h"
#include "interaction/readout.h"
#include "interaction/text_line.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "runtime/keyboard.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kSlash = platform::KeyCode("Slash");
constexpr uint8_t kF3 = platform::KeyCode("F3");
constexpr uint8_t kCapsLock = platform::KeyCode("CapsLock");
constexpr uint8_t kKeypadMinus = platform::KeyCode("KpMinus");
constexpr uint8_t kKeyCodeMask = static_cast<uint8_t>(~TypedWithShift);

constexpr char kPrompt[] = "go to: ";
constexpr char kCursor[] = "_";
constexpr char kHint[] =
    "   (a nuclide: 235U, U-235, Fe56, 180mTa, n, Sn or Z=50 N=50; Enter flies there, Esc "
    "closes)";
constexpr char kGoToSetting[] = "NUCLIDE3D_GOTO=";
constexpr size_t kLongestEcho = 40;  // of a refused setting, in the note

// The characters the search line types, by the key's row on a PC keyboard.
struct KeyRow {
    uint8_t firstCode;
    const char* characters;
};
constexpr KeyRow kKeyRows[] = {
    {platform::KeyCode("1"), "1234567890-="}, {platform::KeyCode("Q"), "qwertyuiop"},
    {platform::KeyCode("A"), "asdfghjkl"},    {platform::KeyCode("Z"), "zxcvbnm,"},
    {platform::KeyCode("Space"), " "},
};

// The character a key types, '\0' for none. Letters are capitals with Shift or Caps Lock (not
// both); the other keys type the same with or without Shift, so that "Z=50" typed with Shift
// still reads.
char CharacterOf(uint8_t typed, bool capsLock) {
    const uint8_t code = typed & kKeyCodeMask;
    if (code == kKeypadMinus) return '-';
    for (const KeyRow& row : kKeyRows) {
        const size_t count = std::strlen(row.characters);
        if (code < row.firstCode || code >= row.firstCode + count) continue;
        const char c = row.characters[code - row.firstCode];
        const bool capital = ((typed & TypedWithShift) != 0) != capsLock;
        return c >= 'a' && c <= 'z' && capital ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return '\0';
}

// Why Enter went nowhere, in words.
void AppendProblem(const SearchState& search, TextLine& out) {
    switch (search.problem) {
        case SearchProblem::NotAName:
            out.Append("not the name of a nuclide");
            break;
        case SearchProblem::NotInChart:
            out.Append(search.problemName);
            out.Append(" is not in the chart");
            break;
        case SearchProblem::NeedsMassNumber:
            out.Append(search.problemName);
            out.Append(": type its mass number too");
            if (!program.nuclides.dataRead) out.Append(" (no data file beside the chart)");
            break;
        case SearchProblem::NoNumbers:
            out.Append("the chart gives no N and Z (a scale word is 0)");
            break;
        case SearchProblem::NoSuchIsomer:
            out.Append(search.problemName);
            out.Append(": no such isomer in the data file");
            if (!program.nuclides.dataRead) out.Append(" (no data file beside the chart)");
            break;
        case SearchProblem::None:
            break;
    }
}

void ShowSearchLine() {
    const SearchState& search = program.search;
    TextLine line(program.readout.line, sizeof program.readout.line);
    line.Append(kPrompt);
    line.Append(search.text, search.length);
    line.Append(kCursor);
    if (search.problem != SearchProblem::None) {
        line.Append(kPartSeparator);
        AppendProblem(search, line);
    } else if (search.length == 0) {
        line.Append(kHint);
    }
    program.readout.shown = StatusShown::Search;
    platform::ShowStatusLine(program.readout.line);
}

// The isomer the readout names once the flight reaches its nuclide (kNoIsomer: none).
void NameIsomer(uint16_t isomer) {
    program.readout.isomer = isomer;
    program.readout.isomerReached = false;
}

void CloseSearch() {
    program.search.open = false;
    ShowReadoutAgain();
}

// The problem, and the name it is about in the usual notation.
void NameProblem(const NameQuery& query, SearchProblem problem, SearchState& search) {
    search.problem = problem;
    TextLine name(search.problemName, sizeof search.problemName);
    if (query.kind == NameKind::Nuclide) {
        AppendNuclideName(query.n, query.z, name, query.isomer);
    } else {
        AppendElementName(query.z, name);
    }
}

SearchProblem ProblemOf(NameFound found) {
    switch (found) {
        case NameFound::NotAName:
            return SearchProblem::NotAName;
        case NameFound::NotInChart:
            return SearchProblem::NotInChart;
        case NameFound::NeedsMassNumber:
            return SearchProblem::NeedsMassNumber;
        case NameFound::NoNumbers:
            return SearchProblem::NoNumbers;
        case NameFound::NoSuchIsomer:
            return SearchProblem::NoSuchIsomer;
        case NameFound::Found:
            break;
    }
    return SearchProblem::None;
}

// Enter: an empty line closes the search; a name in the chart closes it and flies there; any
// other says why on the line, and nothing moves. True when the search closed.
bool Submit() {
    SearchState& search = program.search;
    if (search.length == 0) {
        CloseSearch();
        return true;
    }
    const NameQuery query = ParseNuclideName(search.text, search.length);
    uint16_t record = kNoRecord;
    uint16_t isomer = kNoIsomer;
    const NameFound found = ResolveName(query, &record, &isomer);
    if (found == NameFound::Found) {
        NameIsomer(isomer);
        CloseSearch();
        StartFlight(record);
        return true;
    }
    NameProblem(query, ProblemOf(found), search);
    return false;
}

void Edit(char c) {
    SearchState& search = program.search;
    if (search.length >= kSearchTextBytes - 1) return;
    search.text[search.length++] = c;
    search.text[search.length] = '\0';
}

// One typed key; true when the search closed with it.
bool TakeTypedKey(uint8_t typed) {
    SearchState& search = program.search;
    const uint8_t code = typed & kKeyCodeMask;
    if (code == ScanCode::Esc) {
        CloseSearch();
        return true;
    }
    if (code == ScanCode::Enter) return Submit();
    if (code == kCapsLock) {
        search.capsLock = !search.capsLock;
        return false;
    }
    if (code == ScanCode::Backspace) {
        if (search.length > 0) search.text[--search.length] = '\0';
    } else if (const char c = CharacterOf(typed, search.capsLock); c != '\0') {
        Edit(c);
    } else {
        return false;  // a key that types nothing leaves the line as it is
    }
    search.problem = SearchProblem::None;
    return false;
}

}  // namespace

NameFound ResolveName(const NameQuery& query, uint16_t* record, uint16_t* isomer) {
    if (isomer != nullptr) *isomer = kNoIsomer;
    if (query.kind == NameKind::NotAName) return NameFound::NotAName;
    if (!program.nuclides.numbered) return NameFound::NoNumbers;
    if (query.kind == NameKind::Nuclide) {
        *record = FindNuclide(query.n, query.z);
        if (*record == kNoRecord) return NameFound::NotInChart;
        if (query.isomer == 0) return NameFound::Found;
        const uint16_t state = FindIsomer(*record, query.isomer);
        if (state == kNoIsomer) return NameFound::NoSuchIsomer;
        if (isomer != nullptr) *isomer = state;
        return NameFound::Found;
    }
    if (query.z < 0 || query.z >= kElementCount || FindElement(query.z) == kNoRecord) {
        return NameFound::NotInChart;
    }
    *record = program.nuclides.elementChoice[query.z].record;
    return *record != kNoRecord ? NameFound::Found : NameFound::NeedsMassNumber;
}

bool OpenSearchOnKey() {
    if (!IsPressPending(kSlash) && !IsPressPending(kF3)) return false;
    ConsumeOnce(kSlash);
    ConsumeOnce(kF3);
    SearchState& search = program.search;
    search.open = true;
    search.capsLock = false;
    search.length = 0;
    search.text[0] = '\0';
    search.problem = SearchProblem::None;
    // The keys typed after the opening key are the line's first characters.
    TypedKeys& typed = program.typedKeys;
    int opener = -1;
    for (int i = 0; i < typed.count; ++i) {
        const uint8_t code = typed.keys[i] & kKeyCodeMask;
        if (code == kSlash || code == kF3) opener = i;
    }
    int kept = 0;
    for (int i = opener + 1; i < typed.count; ++i) {
        ConsumeOnce(typed.keys[i] & kKeyCodeMask);
        typed.keys[kept++] = typed.keys[i];
    }
    typed.count = static_cast<uint8_t>(kept);
    bool closed = false;
    for (int i = 0; i < kept && !closed; ++i) closed = TakeTypedKey(typed.keys[i]);
    ForgetTypedKeys();
    if (!closed) ShowSearchLine();
    return true;
}

void TakeSearchKeys() {
    TypedKeys& typed = program.typedKeys;
    bool closed = false;
    bool typedAny = false;
    for (int i = 0; i < typed.count && !closed; ++i) {
        closed = TakeTypedKey(typed.keys[i]);
        typedAny = true;
    }
    ForgetTypedKeys();
    ConsumeAllPresses();
    if (!closed && typedAny) ShowSearchLine();
}

void GoToRequestedNuclide() {
    const char* requested = platform::RequestedNuclide();
    if (requested == nullptr) return;
    const NameQuery query = ParseNuclideName(requested, std::strlen(requested));
    uint16_t record = kNoRecord;
    uint16_t isomer = kNoIsomer;
    const NameFound found = ResolveName(query, &record, &isomer);
    if (found == NameFound::Found) {
        NameIsomer(isomer);
        PlaceCameraAbove(record);
        return;
    }
    char note[platform::kStatusLineBytes];
    TextLine line(note, sizeof note);
    line.Append(kGoToSetting);
    const size_t length = std::strlen(requested);
    line.Append(requested, length < kLongestEcho ? length : kLongestEcho);
    line.Append(" names no nuclide in the chart (");
    SearchState refused{};
    NameProblem(query, ProblemOf(found), refused);
    AppendProblem(refused, line);
    line.Append("); the setting is ignored");
    platform::NoteOnStandardError(note);
}

}  // namespace nuclide3d
