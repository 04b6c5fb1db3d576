// The program's messages, in code page 437 and ending in '$' for the print service.
#pragma once

namespace nuclide3d::messages {

constexpr char kTooManyArguments[] = "Too many arguments.$";
constexpr char kNeeds386[] = "This program requires a 386 or better processor.\r\n$";
constexpr char kNotEnoughMemory[] = "Not enough memory.$";
constexpr char kCantOpenFile[] = "Can't open file.$";
constexpr char kShotNuclide[] = "You shot a nuclide !\r\n3D engine programmed by Orvandel.\r\n$";
constexpr char kCredits[] = "3D engine programmed by Orvandel.\r\n$";
constexpr char kDivideByZero[] = "Divide by 0 error.$";
constexpr char kGuardBroken[] = "Eh oui! il y a un probl\x8Ame!$";

// Charts the viewer refuses (checked before the display changes).
constexpr char kChartTooShort[] = "Chart file too short.$";
constexpr char kChartTooManyRecords[] = "Chart file has more than 5254 nuclides.$";
constexpr char kChartTooManyRamps[] = "Chart file has more than 202 colour ramps.$";
constexpr char kChartBadLink[] = "Chart file links to a nuclide that does not exist.$";
constexpr char kChartBadRamp[] = "Chart file gives a nuclide a colour ramp above 15.$";
constexpr char kChartBadShift[] = "Chart file has a projection shift above 14.$";
constexpr char kChartBadCellSize[] = "Chart file has a cell width or depth of 0 or less.$";

}  // namespace nuclide3d::messages
