#include "screens/resources.hpp"

#include "screens/charsets/character_sets.hpp"
#include "screens/icon/icon_data.hpp"

namespace ks {
namespace {

// Each set is handed over with the height and width its own header gives (14 and 8) and the
// location of its 256 glyphs; the sets are static, so that location holds for the whole run.
void register_set(tk::Toolkit& toolkit, int number, const CharacterSet& set) {
  tk::must(toolkit.register_charset(number, set[0], set[1], glyph_data(set)));
}

}  // namespace

void register_character_sets(tk::Toolkit& toolkit) {
  register_set(toolkit, PlainSet, PlainCharacterSet);
  register_set(toolkit, ItalicSet, ItalicCharacterSet);
  register_set(toolkit, BoldSet, BoldCharacterSet);
}

void register_icons(tk::Toolkit& toolkit) {
  tk::must(toolkit.register_icon_set(IconSet, IconLibrary.data(), IconLibrary.size()));
}

void define_frame_style_10(tk::Toolkit& toolkit) {
  tk::must(toolkit.define_frame_style(
      RibbedFrameStyle,
      {kFrameBandClosedLeft, kFrameBandClosedRight, kFrameBand,  // top corners, top edge
       kFrameBandClosedLeft, kFrameBandClosedRight, kFrameBand,  // bottom corners and edge
       kFrameStrokeLeft, kFrameStrokeRight,                      // left and right edges
       kFrameTitleRight, kFrameTitleLeft}));  // the title's gap: 233 on its left, 232 on its right
}

}  // namespace ks
