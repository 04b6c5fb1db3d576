// The data file beside the chart and what is read from it: the readout of each kind of nuclide
// from the ready text or from the nuclide lines of an older file, each item of the text a panel
// shows, the isomers, without the file, with a zero scale word, whatever a broken or hostile file
// holds, and a file as large as the cap allows.
#include "interaction/nuclide_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "interaction/nuclide_detail.h"
#include "interaction/nuclide_index.h"
#include "interaction/printable_text.h"
#include "interaction/readout.h"
#include "support/data_file_chart.h"
#include "support/engine_start.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using support::DataFileChart;
using support::DataFileText;
using testing::WriteBytes;

// Separator that the readout puts between the nuclide's name and each further part. The expected
// lines below are built by joining the parts with it.
constexpr char kDash[] = " \u2014 ";
// The data file is named by swapping the chart's extension for .txt, as the DataFileName cases
// show. That is why the engine started by the fixture finds what StartWithData writes under this
// name.
constexpr char kDataFile[] = "test.txt";  // beside the fixture's test.bin

// Turns N and Z into the grid point of that nuclide's column by multiplying each by the chart's
// cell. The zero-scale test shows At(30, 26) lands on grid x 300, z 260. The casts keep only 16
// bits, so a product beyond int16_t wraps.
GridPoint At(int n, int z) {
    return GridPoint{static_cast<int16_t>(n * support::kDataChartCell),
                     static_cast<int16_t>(z * support::kDataChartCell)};
}

// Composes the readout into a stack buffer the size of the status line. Turning the char array
// into a std::string reads up to the first zero byte, so this helper relies on TextLine keeping
// the buffer terminated.
std::string Readout(GridPoint pick) {
    char buffer[platform::kStatusLineBytes];
    TextLine line(buffer, sizeof buffer);
    ComposeReadout(pick, line);
    return buffer;
}

// A line like the data file's line of 56Fe, with the fields given.
std::string IronLine(const std::string& life, const std::string& decays,
                     const std::string& abundance = "91.754(106) %") {
    // Fourteen tab-separated fields: the half-life goes in the sixth, the decays in the ninth and
    // the abundance in the tenth, with two empty fields between life and decays. The count matters
    // because the broken-file cases show a line with one field more or fewer is refused.
    return "30\t26\tFe\t56\t56Fe\t" + life + "\t\t\t" + decays + "\t" + abundance +
           "\tstable\tE above valley\t0.000\tMeV\n";
}

// The name part alone. This is the whole readout of 56Fe whenever no data line for it is taken.
const std::string kIron = "56Fe (Z 26, N 30)";
// What IronLine("stbl", "") with the default abundance reads as: "stbl" shows as "stable", the
// "(106)" uncertainty is dropped, and the empty decays field adds no part.
const std::string kIronData =
    kIron + kDash + "stable, abundance 91.754 %" + kDash + "E above valley 0.000 MeV";

// Appends one item of a record to an empty line. Because the line starts empty, the count
// AppendNuclideItem returns must equal the line's length, and this check runs for every item the
// tests ask for. An item with nothing to show comes back as an empty string.
std::string Item(uint16_t record, NuclideItem item) {
    char buffer[platform::kStatusLineBytes];
    TextLine line(buffer, sizeof buffer);
    const size_t appended = AppendNuclideItem(record, item, line);
    EXPECT_EQ(appended, line.length());
    return buffer;
}

// Same as Item for isomer items, but the appended count is not checked.
std::string IsomerText(uint16_t isomer, IsomerItem item) {
    char buffer[platform::kStatusLineBytes];
    TextLine line(buffer, sizeof buffer);
    AppendIsomerItem(isomer, item, line);
    return buffer;
}

// The companion lines of a known nuclide, each with its line end.
std::vector<std::string> CompanionLines(int n, int z) {
    // Collects every companion line of the known nuclide with this N and Z, each with its own line
    // end. A nuclide with no companions, or one not in the table, gives an empty list.
    std::vector<std::string> lines;
    for (const support::KnownNuclide& nuclide : support::kKnownNuclides) {
        if (nuclide.n != n || nuclide.z != z || nuclide.companions == nullptr) continue;
        // Splits at each line end. This assumes every companion line, the last one too, ends in
        // '\n'.
        for (const char* at = nuclide.companions; *at != '\0';) {
            const char* end = std::strchr(at, '\n');
            lines.emplace_back(at, end + 1);
            at = end + 1;
        }
    }
    return lines;
}

// The nuclide's own line with a line end added. It is empty when no known nuclide matches, so the
// concatenated test file then simply lacks that line.
std::string NuclideLine(int n, int z) {
    for (const support::KnownNuclide& nuclide : support::kKnownNuclides) {
        if (nuclide.n == n && nuclide.z == z) return std::string(nuclide.dataLine) + "\n";
    }
    return "";
}

// Engine tests that first write a data file beside the chart. Each test must call StopEngine
// before starting again with different data.
class NuclideDataTest : public testing::EngineTest {
   protected:
    // Writes the file before StartEngine, because the engine reads it while starting. dataRead is
    // already set once StartEngine returns, as the file-kind test checks.
    void StartWithData(const std::string& data,
                       const support::ChartDescription& chart = DataFileChart()) {
        WriteBytes(kDataFile, data);
        StartEngine("", chart);
    }
};

TEST(DataFileName, TheChartsNameWithTxt) {
    struct Case {
        const char* chart;
        const char* data;  // nullptr: none
    };
    const Case cases[] = {
        {"nuc.bin", "nuc.txt"},
        {"charts/mine.bin", "charts/mine.txt"},
        {"charts.v2/mine", "charts.v2/mine.txt"},
        {"a.b.bin", "a.b.txt"},
        {".chart", ".chart.txt"},
        {"dir/.chart", "dir/.chart.txt"},
        {"noextension", "noextension.txt"},
        {"nuc.txt", nullptr},  // the chart itself
    };
    for (const Case& c : cases) {
        char name[64];
        // Returns false when no name fits or none applies. The output is only compared when a name
        // was produced.
        const bool named = DataFileName(c.chart, name, sizeof name);
        EXPECT_EQ(named, c.data != nullptr) << c.chart;
        if (named && c.data != nullptr) {
            EXPECT_STREQ(name, c.data) << c.chart;
        }
    }
    // Seven bytes: "nu.txt" and its zero fill it exactly, while "nuc.txt" needs eight and is
    // refused.
    char tiny[7];
    EXPECT_FALSE(DataFileName("nuc.bin", tiny, sizeof tiny));  // "nuc.txt" and its zero: 8 bytes
    EXPECT_TRUE(DataFileName("nu.bin", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "nu.txt");
}

// KeepPrintable copies only well-formed, visible characters. It drops ASCII and C1 controls,
// malformed or overlong UTF-8, surrogates, code points beyond the Unicode range, direction
// overrides, zero-width characters and byte order marks, as well as a sequence cut short by the
// input's end.
TEST(KeepPrintable, DropsControlsMalformedBytesAndInvisibleCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"3H 12.32 y", "3H 12.32 y"},
        {"\u03b2\u2212 100 %; \u03b1 \u00b1", "\u03b2\u2212 100 %; \u03b1 \u00b1"},
        {"a\x01\x07\tb\r\n\x1b[2Jc\x7f", "ab[2Jc"},
        {std::string("x\0y", 3), "xy"},
        {"\xc2\x85\xc2\x9f-", "-"},                  // C1 controls
        {"\xff\xfe\xc0\xaf\xe0\x80\xaf ok", " ok"},  // bytes and overlong forms
        {"\xed\xa0\x80|\xf4\x90\x80\x80|", "||"},    // a surrogate, beyond U+10FFFF
        {"\xe2\x80\xae"
         "evil\xe2\x80\x8b\xef\xbb\xbf",
         "evil"},              // override, zero width, BOM
        {"cut \xce", "cut "},  // a sequence the end cuts short
    };
    // Every result is checked both for its text and for the zero written right after it.
    for (const Case& c : cases) {
        char out[64];
        const size_t length = KeepPrintable(c.in.data(), c.in.size(), out, sizeof out);
        EXPECT_EQ(std::string(out, length), c.out) << c.in;
        EXPECT_EQ(out[length], '\0');
    }
    // A cut never splits a character: room for "a" and half a beta keeps "a".
    char small[3];
    // Room for two bytes plus the zero: "a" takes one, and the two-byte character does not fit in
    // the one left, so the result is 1.
    EXPECT_EQ(KeepPrintable("a\u03b2", 3, small, sizeof small), 1u);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(KeepPrintable("abc", 3, small, sizeof small), 2u);  // plain bytes stop at the end too
    EXPECT_STREQ(small, "ab");
}

// Readouts from the older file of nuclide lines alone. The cases cover a stable nuclide, beta
// emitters, a nuclide with more than two decay modes (cut to two and an ellipsis), a primordial
// one, a chart column without a file line, and picks that map to no nuclide.
TEST_F(NuclideDataTest, TheReadoutOfEachKindOfNuclide) {
    StartWithData(DataFileText());
    struct Case {
        GridPoint pick;
        std::string line;
    };
    const Case cases[] = {
        {At(30, 26), kIronData},
        {At(2, 1), "3H (Z 1, N 2)" + std::string(kDash) + "12.32 y, \u03b2\u2212 100 %" + kDash +
                       "E above valley 0.019 MeV"},
        {At(1, 0), "1n (Z 0, N 1)" + std::string(kDash) + "609.8 s, \u03b2\u2212 100 %" + kDash +
                       "E above valley 0.782 MeV"},
        // Uncertainties in parentheses are left out; two decay modes, and "…" for the rest.
        {At(29, 25), "54Mn (Z 25, N 29)" + std::string(kDash) +
                         "312.081 d, EC 100 %; \u03b2\u2212 0.93e-4 %; \u2026" + kDash +
                         "E above valley 1.377 MeV"},
        {At(146, 92), "238U (Z 92, N 146)" + std::string(kDash) +
                          "primordial, 4.463 Gy, \u03b1 100 %; SF 5.44e-5 %; \u2026, "
                          "abundance 99.2742 %" +
                          kDash + "E above valley 1.145 MeV"},
        {At(31, 27), "58Co (Z 27, N 31)"},  // in the chart, without a line in the file
        {GridPoint{0, 0}, "no nuclide under the crosshair"},
        {GridPoint{3, 4}, "no nuclide under the crosshair"},  // N and Z both 0, as for Space
        {GridPoint{0, 1500}, "Z 150, N 0 (A 150)"},           // no symbol for Z 150
    };
    // On failure, the pick's raw grid coordinates are printed, since that is what was fed in.
    for (const Case& c : cases) EXPECT_EQ(Readout(c.pick), c.line) << c.pick.x << "," << c.pick.z;
}

// From the ready text, uncertainties in parentheses stay and intensities are written as powers of
// ten. A nuclide without companion lines still shows the values of its nuclide line.
TEST_F(NuclideDataTest, TheReadoutFromTheReadyText) {
    StartWithData(DataFileText(true));
    struct Case {
        GridPoint pick;
        std::string line;
    };
    const Case cases[] = {
        {At(2, 1), "3H (Z 1, N 2)" + std::string(kDash) + "12.32(2) y, \u03b2\u2212 100 %" + kDash +
                       "E above valley 0.019 MeV"},
        {At(30, 26),
         kIron + kDash + "stable, abundance 91.754(106) %" + kDash + "E above valley 0.000 MeV"},
        {At(66, 49), "115In (Z 49, N 66)" + std::string(kDash) +
                         "primordial, 441(25) Ty, \u03b2\u2212 100 %, abundance 95.719(52) %" +
                         kDash + "E above valley 0.497 MeV"},
        // Intensities in powers of ten, the first two modes of five.
        {At(143, 92), "235U (Z 92, N 143)" + std::string(kDash) +
                          "primordial, 704(1) My, \u03b1 100 %; SF 7(2)\u00d710\u207b\u2079 %; "
                          "\u2026, abundance 0.7204(6) %" +
                          kDash + "E above valley 0.000 MeV"},
        // A nuclide without companion lines in the same file: its nuclide line's values.
        {At(29, 26), "55Fe (Z 26, N 29)" + std::string(kDash) + "2.7562 y, EC 100 %" + kDash +
                         "E above valley 0.231 MeV"},
    };
    for (const Case& c : cases) EXPECT_EQ(Readout(c.pick), c.line) << c.pick.x << "," << c.pick.z;
}

// Each panel item is read twice, once from the ready file and once from the older one. Items that
// only the companion lines carry (spin and parity, mass excess, discovery, separation energies, Q
// values, isomers) are empty in the older file.
TEST_F(NuclideDataTest, EachItemOfTheTextForThePanel) {
    struct Case {
        int n, z;
        NuclideItem item;
        std::string ready;  // from today's file
        std::string older;  // from a file of nuclide lines alone
    };
    const std::string primordial =
        "primordial radionuclide: found in nature, half-life above 10\u2078 years";
    const Case cases[] = {
        {143, 92, NuclideItem::Name, "235U", "235U"},
        {143, 92, NuclideItem::Class, primordial, "primordial"},
        {143, 92, NuclideItem::HalfLife, "704(1) My", "704 My"},
        {143, 92, NuclideItem::DecayModes,
         "\u03b1 100 %; SF 7(2)\u00d710\u207b\u2079 %; 20Ne 8(4)\u00d710\u207b\u00b9\u2070 %; "
         "25Ne ~8\u00d710\u207b\u00b9\u2070 %; 28Mg 8\u00d710\u207b\u00b9\u2070 %",
         "\u03b1 100 %; SF 7e-9 %; 20Ne 8e-10 %; 25Ne ~8e-10 %; 28Mg 8e-10 %"},
        {143, 92, NuclideItem::Abundance, "abundance 0.7204(6) %", "abundance 0.7204 %"},
        {143, 92, NuclideItem::Height, "E above valley 0.000 MeV", "E above valley 0.000 MeV"},
        {143, 92, NuclideItem::SpinParity, "7/2\u2212", ""},
        {143, 92, NuclideItem::MassExcess, "mass excess 40918.8(11) keV", ""},
        {143, 92, NuclideItem::Discovery, "discovered 1935", ""},
        {143, 92, NuclideItem::SeparationEnergies, "S(n) 5297.5(16) keV; S(p) 6709(4) keV", ""},
        {143, 92, NuclideItem::QValues,
         "Q(\u03b1) 4678.1(16) keV; Q(\u03b2\u2212) \u2212124.2(18) keV; Q(EC) \u22121370(14) keV",
         ""},
        {143, 92, NuclideItem::Notes, "", ""},
        {143, 92, NuclideItem::Isomers, "isomers: 235mU, 235m2U", ""},
        {30, 26, NuclideItem::HalfLife, "stable", "stable"},
        {30, 26, NuclideItem::DecayModes, "", ""},
        {107, 73, NuclideItem::Isomers, "isomers: 180mTa (found in nature), 180m2Ta", ""},
        {31, 27, NuclideItem::Name, "", ""},  // 58Co: in the chart, not in the file
        {31, 27, NuclideItem::Height, "", ""},
    };
    // The engine is restarted for each file kind, because the data is only read at start.
    for (const bool ready : {true, false}) {
        StartWithData(DataFileText(ready));
        for (const Case& c : cases) {
            EXPECT_EQ(Item(FindNuclide(c.n, c.z), c.item), ready ? c.ready : c.older)
                << c.n << "," << c.z << " item " << static_cast<int>(c.item) << " ready " << ready;
        }
        // The record that means none gives an empty item rather than a fault.
        EXPECT_EQ(Item(kNoRecord, NuclideItem::Name), "");
        EXPECT_EQ(FlagsOf(FindNuclide(66, 49)), Primordial);  // from the nuclide line's colour
        EXPECT_EQ(FlagsOf(FindNuclide(30, 26)), 0);
        StopEngine();
    }
    // A height from systematics says so.
    std::string iron = NuclideLine(30, 26);
    // A trailing "#" on the height value marks it as coming from systematics. The item then adds
    // ", estimated", and the "#" itself is not shown.
    iron.replace(iron.find("0.000"), 5, "0.123#");
    StartWithData(iron);
    EXPECT_EQ(Item(FindNuclide(30, 26), NuclideItem::Height),
              "E above valley 0.123 MeV, estimated");
}

// Isomers of 180Ta from the ready file. FindIsomer takes the state number, starting at 1. IsomerAt
// takes a zero-based position, so FindIsomer(tantalum, 1) and IsomerAt(tantalum, 0) name the same
// isomer.
TEST_F(NuclideDataTest, TheIsomersOfANuclide) {
    StartWithData(DataFileText(true));
    const uint16_t tantalum = FindNuclide(107, 73);
    ASSERT_EQ(IsomerCountOf(tantalum), 2);
    const uint16_t natural = FindIsomer(tantalum, 1);
    ASSERT_NE(natural, kNoIsomer);
    EXPECT_EQ(RecordOfIsomer(natural), tantalum);
    EXPECT_EQ(IsomerAt(tantalum, 0), natural);
    struct Case {
        IsomerItem item;
        std::string text;
    };
    const Case cases[] = {
        {IsomerItem::Name, "180mTa"},
        {IsomerItem::Excitation, "75.3(14) keV"},
        {IsomerItem::HalfLife, "stable, half-life > 45 Py"},
        {IsomerItem::DecayModes, "\u03b2\u2212 possible, not observed"},
        {IsomerItem::SpinParity, "9\u2212"},
        {IsomerItem::Notes, "found in nature: 0.01201(32) %"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsomerText(natural, c.item), c.text);
    EXPECT_EQ(IsomerFlagsOf(natural), FoundInNature | OutlivesGroundState);
    // The raw decays field is kept as the file wrote it, separate from the formatted DecayModes
    // item.
    const TextView decays = IsomerField(natural, kIsomerDecays);
    EXPECT_EQ(std::string(decays.text, decays.length), "IS=0.01201 32;B- ?");
    const uint16_t second = FindIsomer(tantalum, 2);
    EXPECT_EQ(IsomerText(second, IsomerItem::Name), "180m2Ta");
    EXPECT_EQ(IsomerText(second, IsomerItem::HalfLife), "31.2(14) \u00b5s");
    EXPECT_EQ(IsomerFlagsOf(second), 0);
    // Tantalum has only two isomers, so state 3 and position 2 both give the none value.
    EXPECT_EQ(FindIsomer(tantalum, 3), kNoIsomer);
    EXPECT_EQ(IsomerAt(tantalum, 2), kNoIsomer);
    EXPECT_EQ(IsomerCountOf(FindNuclide(66, 49)), 1);  // 115mIn
    EXPECT_EQ(IsomerCountOf(FindNuclide(30, 26)), 0);
    // The none isomer reads as empty and maps back to the none record.
    EXPECT_EQ(IsomerText(kNoIsomer, IsomerItem::Name), "");
    EXPECT_EQ(RecordOfIsomer(kNoIsomer), kNoRecord);
}

// Companion lines attach only directly after their own nuclide line and only when every check
// passes. A refused line is skipped without harming the others. Each case states whether the text
// line is kept, how many isomers are taken and which flags are set.
TEST_F(NuclideDataTest, CompanionLinesThatDoNotFitAreSkipped) {
    const std::string tantalum = NuclideLine(107, 73);
    const std::vector<std::string> lines = CompanionLines(107, 73);  // values, text, 2 isomers
    ASSERT_EQ(lines.size(), 4u);
    // Flags in the values line: two known words and one a later file may bring.
    std::string values = lines[0];
    values.insert(values.size() - 1, "never-observed contradicted:B+ unknown-word");
    const std::string& text = lines[1];
    const std::string& first = lines[2];
    const std::string& second = lines[3];
    const std::string all = tantalum + values + text + first + second;
    const uint8_t flags = NeverObserved | ModeContradicted;
    // Replaces the first occurrence of `from`, and fails the test if it is absent, so a case
    // cannot silently test the unchanged line.
    auto with = [](std::string line, const std::string& from, const std::string& to) {
        const size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return line.replace(at, from.size(), to);
    };
    // Replaces the final '\n' of a line with CR LF.
    auto crlf = [](const std::string& line) { return line.substr(0, line.size() - 1) + "\r\n"; };
    struct Case {
        const char* what;
        std::string data;
        bool text;
        int isomers;
        uint8_t flags;
    };
    const Case cases[] = {
        {"as written", all, true, 2, flags},
        {"lines ended by CR LF", crlf(tantalum) + crlf(values) + crlf(text) + crlf(first), true, 1,
         flags},
        {"a heights line and an unknown tag between",
         tantalum + values + "=heights\t107\t73\t0.846\n=later\t107\t73\tx\n" + text + first +
             second,
         true, 2, flags},
        {"before the nuclide line", values + text + first + second + tantalum, false, 0, 0},
        {"after another nuclide's line", tantalum + NuclideLine(30, 26) + values + text + first,
         false, 0, 0},
        {"after a nuclide line that does not fit",
         tantalum + with(tantalum, "\tMeV", "") + values + text + first, false, 0, 0},
        {"N and Z of another nuclide",
         tantalum + with(values, "107\t73", "108\t73") + with(text, "107\t73", "107\t72") + first,
         false, 1, 0},
        {"a field too few", tantalum + with(text, "\t\tisomers", "\tisomers") + first, false, 1, 0},
        {"a field too many", tantalum + with(text, "\n", "\tmore\n") + first, false, 1, 0},
        {"a field too long", tantalum + with(text, "8.154(6) h", std::string(161, 'h')), false, 0,
         0},
        {"a control character", tantalum + with(text, "8.154", "8.\x1b[2J154"), false, 0, 0},
        {"malformed UTF-8", tantalum + with(text, "\u03b2", "\xce"), false, 0, 0},
        {"a direction override", tantalum + with(text, "8.154", "\u202e8.154"), false, 0, 0},
        {"the name of another nuclide", tantalum + with(text, "\t180Ta\t", "\t181Ta\t"), false, 0,
         0},
        {"a mass excess that is no number",
         tantalum + with(values, "-48933.6", "-48933.6 keV") + text, true, 0, 0},
        {"a year of five digits", tantalum + with(values, "1938", "19380") + text, true, 0, 0},
        {"the first of each kind holds",
         all + with(values, "never-observed ", "") + with(text, "8.154(6) h", "1 s") + first, true,
         2, flags},
        {"a second nuclide line cuts its companions off",
         tantalum + tantalum + values + text + first, false, 0, 0},
        {"an isomer state of 0", tantalum + with(first, "\t1\t180mTa", "\t0\t180mTa"), false, 0, 0},
        {"an isomer state of 7", tantalum + with(first, "\t1\t180mTa", "\t7\t180m7Ta"), false, 0,
         0},
        {"an isomer state that is no digit", tantalum + with(first, "\t1\t180mTa", "\tm\t180mTa"),
         false, 0, 0},
        {"isomers out of order", tantalum + second + first, false, 1, 0},
        {"the same isomer twice", tantalum + first + first, false, 1, 0},
        {"an isomer named for another state", tantalum + with(first, "180mTa", "180m2Ta") + second,
         false, 1, 0},
        {"an isomer named for another nuclide", tantalum + with(first, "180mTa", "180mW"), false, 0,
         0},
        {"an isomer's text in malformed UTF-8",
         tantalum + with(first, "\u2212", "\xe2\x88") + second, false, 1, 0},
    };
    // Each case gets a fresh engine, so no state carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithData(c.data);
        const uint16_t record = FindNuclide(107, 73);
        EXPECT_EQ(HasLine(record, kTextLine), c.text);
        EXPECT_EQ(IsomerCountOf(record), c.isomers);
        EXPECT_EQ(FlagsOf(record), c.flags);
        if (c.text) {
            EXPECT_EQ(Item(record, NuclideItem::HalfLife), "8.154(6) h");
        }
        // Whatever was skipped, the nuclide line's values still show.
        EXPECT_EQ(Item(record, NuclideItem::Height), "E above valley 0.846 MeV");
        StopEngine();
    }
}

// A chart of as many records as a chart may hold, Z 1 to 74 and N 0 to 70, and a verbose data
// file for it: each nuclide's line and a text line of long fields.
struct LargestFile {
    // 74 rows by 71 columns make 5254 records, which the test asserts is exactly the chart's
    // capacity.
    static constexpr int kRows = 74;
    static constexpr int kColumns = 71;

    // One column per nuclide at the cell spacing used by At, Z from 1 to 74 and N from 0 to 70.
    static support::ChartDescription Chart() {
        support::ChartDescription chart = DataFileChart();
        chart.columns.clear();
        for (int z = 1; z <= kRows; ++z) {
            for (int n = 0; n < kColumns; ++n) {
                chart.columns.push_back(
                    support::ChartColumn{static_cast<int16_t>(n * support::kDataChartCell), 0,
                                         static_cast<int16_t>(z * support::kDataChartCell), 1});
            }
        }
        return chart;
    }

    // The lines of one nuclide, its text fields `filler` bytes long.
    static std::string Lines(int n, int z, size_t filler) {
        const std::string numbers = std::to_string(n) + "\t" + std::to_string(z);
        const std::string name = std::to_string(n + z) + "Xx";
        std::string lines = numbers;
        lines.append("\tXx\t").append(std::to_string(n + z)).append("\t").append(name);
        lines.append("\t1.5\ts\t0.1\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t1.000\tMeV\n");
        lines.append("=text\t").append(numbers).append("\t").append(name);
        for (int field = 1; field < kTextFields; ++field) {
            lines.append("\t").append(filler, static_cast<char>('a' + field));
        }
        return lines + "\n";
    }
};

TEST_F(NuclideDataTest, AFileAsLargeAsTheCapKeepsEveryNuclide) {
    // Records are numbered row by row: record index = (z - 1) * 71 + n.
    const int records = LargestFile::kRows * LargestFile::kColumns;
    ASSERT_EQ(records, kChartCapacity);
    // Text fields as long as lets the whole file stay within the cap.
    const size_t filler =
        (kLongestDataFile / records - LargestFile::Lines(70, 74, 0).size()) / (kTextFields - 1);
    ASSERT_LE(filler, kLongestDataField);
    std::string data;
    std::vector<size_t> textStart;  // where each nuclide's text line starts in the file
    for (int z = 1; z <= LargestFile::kRows; ++z) {
        for (int n = 0; n < LargestFile::kColumns; ++n) {
            const std::string lines = LargestFile::Lines(n, z, filler);
            // Offset of each nuclide's text line in the whole file, used below to place the cap
            // inside one of them.
            textStart.push_back(data.size() + lines.find("=text"));
            data += lines;
        }
    }
    ASSERT_LE(data.size(), kLongestDataFile);
    ASSERT_GT(data.size(), kLongestDataFile - kLongestDataFile / 100);
    StartWithData(data, LargestFile::Chart());
    int withText = 0;
    for (uint16_t record = 0; record < program.recordCount; ++record) {
        withText += HasLine(record, kTextLine) ? 1 : 0;
    }
    EXPECT_EQ(withText, records);
    const uint16_t last = FindNuclide(LargestFile::kColumns - 1, LargestFile::kRows);
    // The isomers item of the last nuclide holds the letter of the isomers field, showing that the
    // last record's text is complete.
    EXPECT_EQ(Item(last, NuclideItem::Isomers), std::string(filler, 'a' + kIsomersText));
    EXPECT_LE(program.nuclides.textUsed, kNuclideTextBytes);
    StopEngine();

    // Header lines before it push the cap into the text line of the nuclide at `cut`: the lines
    // before the cap are read, the line it cuts and all after it are not.
    const int cut = records / 2;
    // Header bytes that put the cap 10 bytes into the text line of nuclide `cut`: prefix plus
    // textStart[cut] equals the cap minus 10.
    const size_t prefix = kLongestDataFile - textStart[static_cast<size_t>(cut)] - 10;
    std::string header;
    while (header.size() + 100 <= prefix) header.append("#").append(98, '-').append("\n");
    // The last comment line takes the remainder, so the header is exactly `prefix` bytes long.
    const size_t rest = prefix - header.size() - 2;
    header.append("#").append(rest, '-').append("\n");
    ASSERT_EQ(header.size(), prefix);
    StartWithData(header + data, LargestFile::Chart());
    // Records on both sides of the cut. At the cut itself, the nuclide line lies before the cap
    // and is read, while its text line crosses the cap and is not.
    for (const int index : {0, cut - 1, cut, cut + 1, records - 1}) {
        const uint16_t record =
            FindNuclide(static_cast<int16_t>(index % LargestFile::kColumns),
                        static_cast<int16_t>(1 + index / LargestFile::kColumns));
        SCOPED_TRACE(index);
        EXPECT_EQ(HasLine(record, kNuclideLine), index <= cut);
        EXPECT_EQ(HasLine(record, kTextLine), index < cut);
    }
}

// The build's default chart and its data file, as the chart builder writes them: every line the
// builder writes is taken, none is refused by the reader's checks.
TEST(DefaultDataFile, EveryLineTheBuilderWritesIsTaken) {
    // The chart and data file the build produces. The test counts each kind of line in the file
    // and compares the counts with what the engine took.
    const std::string chart = NUCLIDE3D_BINARY_DIR "/nuc.bin";
    const std::string data = testing::ReadBytes(NUCLIDE3D_BINARY_DIR "/nuc.txt");
    ASSERT_FALSE(data.empty());
    int nuclideLines = 0;
    int textLines = 0;
    int isomerLines = 0;
    int neverObserved = 0;
    for (size_t at = 0; at < data.size();) {
        const size_t end = data.find('\n', at);
        const std::string line = data.substr(at, end - at);
        at = end + 1;
        // Empty lines and comment lines starting with "#" are not counted. A line starting with a
        // digit is a nuclide line.
        if (line.empty() || line[0] == '#') continue;
        nuclideLines += line[0] >= '0' && line[0] <= '9' ? 1 : 0;
        textLines += line.rfind("=text\t", 0) == 0 ? 1 : 0;
        isomerLines += line.rfind("=isomer\t", 0) == 0 ? 1 : 0;
        // Lines tagged "=nuclide" that carry the never-observed word, each of which should set the
        // flag on its record.
        neverObserved +=
            line.rfind("=nuclide\t", 0) == 0 && line.find("never-observed") != std::string::npos;
    }
    ASSERT_TRUE(support::StartEngine(chart));
    // Indexed by line kind, so one slot more than the number of kept kinds.
    int taken[kKeptLineKinds + 1] = {};
    int flagged = 0;
    for (uint16_t record = 0; record < program.recordCount; ++record) {
        for (const DataLineKind kind : {kNuclideLine, kTextLine, kValuesLine}) {
            taken[kind] += HasLine(record, kind) ? 1 : 0;
        }
        flagged += (FlagsOf(record) & NeverObserved) != 0 ? 1 : 0;
    }
    EXPECT_EQ(taken[kNuclideLine], nuclideLines);
    EXPECT_EQ(taken[kTextLine], textLines);
    // Every nuclide has a values line taken, so their count equals the count of nuclide lines.
    EXPECT_EQ(taken[kValuesLine], nuclideLines);
    EXPECT_EQ(flagged, neverObserved);
    EXPECT_EQ(program.nuclides.isomerCount, isomerLines);
    // The pool stores less than the whole file.
    EXPECT_LT(program.nuclides.textUsed, data.size());
    const uint16_t tantalum = FindNuclide(107, 73);
    EXPECT_EQ(IsomerFlagsOf(FindIsomer(tantalum, 1)) & FoundInNature, FoundInNature);
    support::StopEngine();
}

// With no data file, the readout falls back to the viewer's own element symbols and numbers.
TEST_F(NuclideDataTest, WithoutTheFileTheViewersOwnSymbols) {
    StartEngine("", DataFileChart());
    EXPECT_EQ(Readout(At(30, 26)), kIron);
    EXPECT_EQ(Readout(At(1, 0)), "1n (Z 0, N 1)");
    EXPECT_EQ(Readout(At(146, 92)), "238U (Z 92, N 146)");
}

// With a zero scale, the readout shows the raw grid position instead of dividing. The empty pick
// still reads as no nuclide.
TEST_F(NuclideDataTest, AZeroScaleWordShowsTheGridPositionAndNeverFaults) {
    support::ChartDescription chart = DataFileChart();
    chart.protonScale = 0;
    StartWithData(DataFileText(), chart);
    EXPECT_EQ(Readout(At(30, 26)), "grid position x 300, z 260");
    EXPECT_EQ(Readout(GridPoint{-7, 5}), "grid position x -7, z 5");
    EXPECT_EQ(Readout(GridPoint{0, 0}), "no nuclide under the crosshair");
}

// Lines the reader refuses leave the viewer's own readout of 56Fe. Lines it accepts give the full
// readout, with bad bytes dropped from the fields.
TEST_F(NuclideDataTest, ABrokenFileLeavesWhatTheViewerKnows) {
    const std::string header = std::string(support::kDataFileHeader) + "\n";
    const std::string iron = IronLine("stbl", "");
    const std::string longField(40000, 'x');
    struct Case {
        const char* what;
        std::string data;
        std::string line;  // the readout of 56Fe
    };
    const Case cases[] = {
        {"the file as written", header + iron, kIronData},
        {"lines ended by CR LF", header + iron.substr(0, iron.size() - 1) + "\r\n", kIronData},
        {"no line end at the end", iron.substr(0, iron.size() - 1), kIronData},
        {"the first of two lines holds", iron + IronLine("1 y", ""), kIronData},
        {"empty", "", kIron},
        {"only the header", header, kIron},
        {"a field too few", "30\t26\tFe\t56\t56Fe\tstbl\n", kIron},
        {"a field too many", iron.substr(0, iron.size() - 1) + "\textra\n", kIron},
        {"a header mark", "#" + iron, kIron},
        {"N not a number", "3O" + iron.substr(2), kIron},
        {"N with a sign", "+30" + iron.substr(2), kIron},
        {"N beyond 16 bits", "65566" + iron.substr(2), kIron},
        {"NUL bytes", std::string("\0\0", 2) + iron, kIron},
        {"bytes of every value", std::string(4096, '\x80') + "\n\xff\t\x01\n", kIron},
        {"control characters and escapes",
         IronLine("\x1b[2Jstbl", "\x07\u03b2\u2212\x1b]0;title\x07 100 %"),
         kIron + kDash + "[2Jstbl, \u03b2\u2212]0;title 100 %, abundance 91.754 %" + kDash +
             "E above valley 0.000 MeV"},
        {"malformed UTF-8",
         IronLine("st\xff\xc0\xaf"
                  "bl",
                  ""),
         kIronData},
        {"a direction override",
         IronLine("stbl", "",
                  "\xe2\x80\xae"
                  "91.754 %"),
         kIronData},
        {"a field too long", IronLine("stbl", std::string(kLongestDataField + 1, 'x')), kIron},
        {"a field as long as a field may be", IronLine("stbl", std::string(kLongestDataField, 'x')),
         kIron + kDash + "stable, " + std::string(kLongestDataField, 'x') + ", abundance 91.754 %" +
             kDash + "E above valley 0.000 MeV"},
        {"a line longer than a read block, then the line",
         longField + "\t" + longField + "\n" + iron, kIronData},
        {"a line end inside a field", IronLine("st\nbl", ""), kIron},
        {"a symbol that is no symbol", "30\t26\tF3\t" + iron.substr(9), kIronData},
        {"the file's own symbol", "30\t26\tXq\t" + iron.substr(9),
         "56Xq (Z 26, N 30)" + kIronData.substr(kIron.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithData(c.data);
        EXPECT_EQ(Readout(At(30, 26)), c.line);
        // No file here has a line for 57Fe, so its readout shows that one bad line does not spill
        // onto other records.
        EXPECT_EQ(Readout(At(31, 26)), "57Fe (Z 26, N 31)");  // no line for it in these files
        StopEngine();
    }
}

// Only a regular file, or a link that leads to one, is read. Directories, FIFOs and dangling links
// are skipped, and the start must not wait on any of them.
TEST_F(NuclideDataTest, OnlyARegularFileIsReadAndNothingBlocks) {
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer.
        void (*plant)();
        bool read;
    };
    const Case cases[] = {
        {"a directory", [] { std::filesystem::create_directory(kDataFile); }, false},
        // A FIFO without a writer: an open that waited for one would hang the start for ever.
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(kDataFile, 0644), 0); }, false},
        {"a link to nothing", [] { std::filesystem::create_symlink("absent", kDataFile); }, false},
        {"a link to a regular file",
         [] {
             WriteBytes("real.txt", DataFileText());
             std::filesystem::create_symlink("real.txt", kDataFile);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scratch directory per case, so each planted name starts out free.
        support::ScratchDirectory directory;
        c.plant();
        StartEngine("", DataFileChart());
        EXPECT_EQ(program.nuclides.dataRead, c.read);
        EXPECT_EQ(Readout(At(30, 26)), c.read ? kIronData : kIron);
        StopEngine();
    }
}

// A line for a nuclide missing from the chart, here 66Fe, is dropped, and none of its bytes reach
// the pool.
TEST_F(NuclideDataTest, LinesForNuclidesNotInTheChartAreNotThere) {
    StartWithData("40\t26\tFe\t66\t66Fe\t351\tms\t6\tb- 100 %\t\tbeta-\tE\t1\tMeV\n" +
                  IronLine("stbl", ""));
    EXPECT_EQ(Readout(At(30, 26)), kIronData);
    EXPECT_EQ(FindNuclide(40, 26), kNoRecord);
    // The pool keeps the iron line's fields from its symbol on, each after its length byte: as many
    // bytes as the line has after "30\t26\t".
    EXPECT_EQ(program.nuclides.textUsed, IronLine("stbl", "").size() - std::strlen("30\t26\t"));
}

// Every field filled to the longest allowed length with two-byte characters. The readout must stay
// below the status line's size and be cut only between characters.
TEST_F(NuclideDataTest, TheLongestLineStaysWithinTheStatusLine) {
    // Every field as long as a field may be, of two-byte characters.
    std::string field;
    while (field.size() + 2 <= kLongestDataField) field += "\u03b2";
    std::string line = "30\t26\tFe\t56";
    for (int i = 4; i < kDataFields; ++i) line += "\t" + field;
    StartWithData(line + "\n");
    const std::string readout = Readout(At(30, 26));
    EXPECT_LT(readout.size(), static_cast<size_t>(platform::kStatusLineBytes));
    // kIron.size() + 7 covers the name, the five bytes of the separator and the first two-byte
    // character.
    EXPECT_EQ(readout.substr(0, kIron.size() + 7), kIron + kDash + "\u03b2");
    // Cut between characters: the whole line is well-formed.
    char again[platform::kStatusLineBytes];
    // KeepPrintable keeps every byte of the readout, which shows no character was split.
    EXPECT_EQ(KeepPrintable(readout.data(), readout.size(), again, sizeof again), readout.size());
}

// The whole program headless over the data chart, looking straight down on 56Fe.
class ReadoutRun : public ::testing::Test {
   protected:
    // directory_ is constructed before SetUp runs, so these files land in the scratch directory.
    void SetUp() override {
        WriteBytes("nuc.bin", support::ChartBytes(DataFileChart()));
        WriteBytes("nuc.txt", DataFileText());
    }
    support::ScratchDirectory directory_;
};

TEST_F(ReadoutRun, TheLineChangesOnlyWhenThePickChanges) {
    // Six frames over the same column: one line, shown with the first frame.
    platform::RunResult result = support::RunHeadless("Q\nQ\nQ\nA\nA\nA\nEsc\n");
    // Each run's status line is the last one shown, and statusLineChanges counts how often it was
    // set.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.statusLine, kIronData);
    EXPECT_EQ(result.statusLineChanges, 1);
    // Ten steps left, ten frames, reach 55Fe: one line more.
    result = support::RunHeadless("V\nV\nV\nV\nV\nV\nV\nV\nV\nV\nEsc\n");
    // The first 17 bytes are exactly the name part "55Fe (Z 26, N 29)".
    EXPECT_EQ(result.statusLine.substr(0, 17), "55Fe (Z 26, N 29)");
    EXPECT_EQ(result.statusLineChanges, 2);
}

// The help file named for each key must exist, or its help is not shown. Both are written before
// the runs.
TEST_F(ReadoutRun, TheHelpIsNamedWhileItShows) {
    WriteBytes("kivo3den.hlp", "help\r\n");
    WriteBytes("kivo3dfr.hlp", "aide\r\n");
    EXPECT_EQ(support::RunHeadless("F1\n").statusLine, "help: any key returns to the chart");
    EXPECT_EQ(support::RunHeadless("F2\n").statusLine,
              "aide : une touche ram\u00e8ne \u00e0 la carte");
    // Any key returns to the chart, and the line to the readout.
    EXPECT_EQ(support::RunHeadless("H\nS\nEsc\n").statusLine, kIronData);
}

}  // namespace
}  // namespace nuclide3d
