// Nuclide names as people type them: 235U, U235, U-235, u-235, Fe56, n, 1n, H3, 3H; isomers
// (180mTa, 178m2Hf, Ta180m, Hf-178m2); an element alone (Sn); or the numbers themselves
// (Z=50 N=50).
#pragma once

#include <cstddef>
#include <cstdint>

namespace nuclide3d {

enum class NameKind : uint8_t { NotAName, Nuclide, Element };

struct NameQuery {
    NameKind kind;
    int16_t n;  // for a nuclide
    int16_t z;
    uint8_t isomer = 0;  // the state index of an isomer (1 for 180mTa, 2 for 178m2Hf), 0 for none
};

// Letters match element symbols whatever their case, except that a lone lower-case "n" (and "n"
// or "N" with mass number 1) is the neutron, while "N" alone is nitrogen. Blanks around the name
// and between its parts, and one hyphen between symbol and mass number, are allowed. An isomer is
// marked by "m" after the mass number, with its state index from the second on ("m2"; "m1" is
// "m"); before a symbol, "m" followed by a capital (180mO) is the mark, while letters that make a
// symbol otherwise are the symbol (56mn is manganese).
NameQuery ParseNuclideName(const char* text, size_t length);

}  // namespace nuclide3d
