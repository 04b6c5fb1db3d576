// The two small files Space writes for a calling program, named once: the selection ("config.nz")
// and the saved view ("config.kiv"), read back at the next start. Little-endian, packed.
#pragma once

namespace nuclide3d {

constexpr char kSelectionFile[] = "config.nz";
constexpr char kSavedViewFile[] = "config.kiv";

namespace selection_file {
constexpr int kNeutronNumber = 0;  // int16: N
constexpr int kProtonNumber = 2;   // int16: Z
constexpr int kBytes = 4;
}  // namespace selection_file

namespace saved_view_file {
constexpr int kLabelsOn = 0;     // byte
constexpr int kSideFacesOn = 1;  // byte
constexpr int kCellWidth = 2;    // int16, the value in force
constexpr int kCellDepth = 4;    // int16
constexpr int kX = 6;            // int16: integer part of each camera offset
constexpr int kY = 8;
constexpr int kZ = 10;
constexpr int kYaw = 12;    // uint16, the whole angle word
constexpr int kPitch = 14;  // uint16
constexpr int kBytes = 16;
}  // namespace saved_view_file

}  // namespace nuclide3d
