// The element symbols of the labels, indexed by the proton number Z.
#pragma once

#include <array>
#include <cstdint>

namespace nuclide3d {

constexpr int kElementCount = 119;  // Z = 0 (the neutron) to 118
constexpr uint8_t kBlank = 0x20;

// Left and right character of a symbol; a one-letter symbol has a blank on the right, and the
// neutron has a blank on the left and "n" on the right.
struct ElementSymbol {
    uint8_t left;
    uint8_t right;
};

extern const std::array<ElementSymbol, kElementCount> ElementSymbols;

}  // namespace nuclide3d
