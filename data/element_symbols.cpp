// The element symbols from the neutron (Z = 0) to oganesson (Z = 118).
#include "data/element_symbols.h"

namespace nuclide3d {
namespace {

// sound form: Z = 110 to 118 carry their IUPAC symbols (Ds to Og), never placeholder names, so
// that a chart of today's nuclides is labelled as printed charts label it.
constexpr const char* kNames[kElementCount] = {
    " n", "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
};

constexpr std::array<ElementSymbol, kElementCount> BuildSymbols() {
    std::array<ElementSymbol, kElementCount> symbols{};
    for (int z = 0; z < kElementCount; ++z) {
        const char* name = kNames[z];
        symbols[z].left = static_cast<uint8_t>(name[0]);
        symbols[z].right = static_cast<uint8_t>(name[1] == '\0' ? kBlank : name[1]);
    }
    return symbols;
}

}  // namespace

constinit const std::array<ElementSymbol, kElementCount> ElementSymbols = BuildSymbols();

}  // namespace nuclide3d
