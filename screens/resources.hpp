#pragma once
// The program's display resources: its three character sets, its icon and frame style 10.

#include "toolkit/toolkit.hpp"

namespace ks {

inline constexpr int PlainSet = 1;
inline constexpr int ItalicSet = 2;
inline constexpr int BoldSet = 3;
inline constexpr int IconSet = 1;
inline constexpr int ProgramIcon = 1;        // the one icon of icon set 1
inline constexpr int RibbedFrameStyle = 10;  // the frame style the program defines

// Registers PlainCharacterSet, ItalicCharacterSet and BoldCharacterSet as sets 1, 2 and 3.
void register_character_sets(tk::Toolkit& toolkit);
// Registers the icon library as icon set 1.
void register_icons(tk::Toolkit& toolkit);
// Frame style 10: ribbed bands for top and bottom, two-pixel strokes for the sides.
void define_frame_style_10(tk::Toolkit& toolkit);

}  // namespace ks
