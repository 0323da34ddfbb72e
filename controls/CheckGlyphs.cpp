#include "controls/CheckGlyphs.h"

#include "platform/components/Resources.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelPicture.h"

namespace {

// A sunken box: gray and black above and left, silver and white below and
// right, as the standard check box has it; "." is the background.
const TPixelRows UncheckedRows = {
    "...................",
    "..ggggggggggggw....",
    "..gkkkkkkkkkksw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gsssssssssssw....",
    "..wwwwwwwwwwwww....",
};

const TPixelRows CheckedRows = {
    "...................",
    "..ggggggggggggw....",
    "..gkkkkkkkkkksw....",
    "..gkwwwwwwwwwsw....",
    "..gkwwwwwwwkwsw....",
    "..gkwwwwwwkkwsw....",
    "..gkwkwwwkkkwsw....",
    "..gkwkkwkkkwwsw....",
    "..gkwkkkkkwwwsw....",
    "..gkwwkkkwwwwsw....",
    "..gkwwwkwwwwwsw....",
    "..gkwwwwwwwwwsw....",
    "..gsssssssssssw....",
    "..wwwwwwwwwwwww....",
};

// The tick in gray on a silver ground: neither checked nor unchecked.
const TPixelRows GrayedRows = {
    "...................",
    "..ggggggggggggw....",
    "..gkkkkkkkkkksw....",
    "..gkssssssssssw....",
    "..gksssssssgssw....",
    "..gkssssssggssw....",
    "..gksgsssgggssw....",
    "..gksggsgggsssw....",
    "..gksgggggssssw....",
    "..gkssgggsssssw....",
    "..gksssgssssssw....",
    "..gkssssssssssw....",
    "..gsssssssssssw....",
    "..wwwwwwwwwwwww....",
};

const TFixedPixelPicture* FindCheckGlyph(const std::string& Name) {
  static const TPixelPalette Palette = WithInks(SixteenColorPalette(), {{'.', clOlive}});
  // Drawn once each: every bit check box of a form loads them.
  static const TFixedPixelPicture Checked{{CheckedRows, Palette}};
  static const TFixedPixelPicture Unchecked{{UncheckedRows, Palette}};
  static const TFixedPixelPicture Grayed{{GrayedRows, Palette}};
  if (SameText(Name, "CHECKED")) return &Checked;
  if (SameText(Name, "UNCHECKED")) return &Unchecked;
  if (SameText(Name, "GRAYED")) return &Grayed;
  return nullptr;
}

}  // namespace

void LoadCheckGlyph(TBitmap* Bitmap, const std::string& Name) {
  const TFixedPixelPicture* Glyph = FindCheckGlyph(Name);
  if (Glyph == nullptr) throw EResNotFound("Resource " + Name + " not found");
  Glyph->LoadInto(Bitmap);
  Bitmap->SetPixelFormat(pf4bit);
}
