/*
 * Draws the suite's fixed toolbar pictures into bitmaps by number. Each picture is a set of text
 * rows whose characters are ink keys in a palette, with '.' as the fuchsia background. Pictures
 * maps each bitmap number to its rows and says whether a greyed second frame follows. LoadBmp
 * finds the entry, draws every picture once into a shared cache on first use, and loads the cached
 * picture into the caller's bitmap.
 */
#include "suite/libs/tarnick/Tarnick.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelPicture.h"

namespace {

// "." is the background: fuchsia, a colour no picture uses otherwise.
const TPixelPalette& NormalPalette() {
  static const TPixelPalette Palette = WithInks(SixteenColorPalette(), {{'.', clFuchsia}});
  return Palette;
}

// The same rows drawn again as a disabled frame: dark inks gray, light inks silver.
const TPixelPalette& DisabledPalette() {
  // Built once from the normal palette, keeping the same keys in the same order, so the same rows
  // draw with either palette.
  static const TPixelPalette Palette = [] {
    TPixelPalette Grey;
    for (const TPixelInk& Ink : NormalPalette()) {
      // The channel sum runs from 0 to 765, and 384 splits it near the middle: channels 255,0,0
      // sum to 255 and turn gray, while 255,255,0 sum to 510 and turn silver.
      const int Lightness = GetRValue(Ink.Color) + GetGValue(Ink.Color) + GetBValue(Ink.Color);
      TColor Color = Ink.Color;
      // The background key and white keep their colours, so the disabled frame has the same
      // background and its white areas stay white.
      if (Ink.Key != '.' && Ink.Color != clWhite) Color = Lightness < 384 ? clGray : clSilver;
      Grey.push_back({Ink.Key, Color});
    }
    return Grey;
  }();
  return Palette;
}

// Each string is one pixel row, top to bottom, and each character is a key into the palette the
// rows are drawn with.
const TPixelRows OkRows = {
    "................",
    "................",
    "................",
    "................",
    "............ee..",
    "...........eee..",
    "..........eee...",
    ".........eee....",
    "..ee....eee.....",
    "..eee..eee......",
    "...eeeeee.......",
    "....eeee........",
    ".....ee.........",
    "................",
    "................",
    "................",
};

const TPixelRows CancelRows = {
    "................",
    "................",
    "................",
    "...rr......rr...",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "...rr......rr...",
    "................",
    "................",
    "................",
};

const TPixelRows DropDownRows = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "....kkkkkkk.....",
    ".....kkkkk......",
    "......kkk.......",
    ".......k........",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// An eraser sweeping a line.
const TPixelRows ClearRows = {
    "................",
    "................",
    "..........k.....",
    ".........kwk....",
    "........kwwwk...",
    ".......kwwwwwk..",
    "......kwwwwwk...",
    ".....kbbwwwk....",
    "....krbbbwk.....",
    "...krrrbbk......",
    "..krrrrrk.......",
    "...krrrk........",
    "....krk.........",
    ".....k..........",
    ".......gggggggg.",
    "................",
};

// A floppy disk.
const TPixelRows SaveRows = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knwwwwwwwwwwnk.",
    ".knwggggggggwnk.",
    ".knwwwwwwwwwwnk.",
    ".knwggggggggwnk.",
    ".knwwwwwwwwwwnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnssssssssnnk.",
    ".knnsskkssssnnk.",
    ".knnsskkssssnnk.",
    ".knnsskkssssnnk.",
    ".knnssssssssnnk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// An open folder.
const TPixelRows OpenRows = {
    "................",
    "................",
    "................",
    "................",
    "..kkkk..........",
    ".kyyyyk.........",
    ".kyyyyykkkkkkk..",
    ".kyyyyyyyyyyyk..",
    ".kyykkkkkkkkkkkk",
    ".kykyyyyyyyyyyk.",
    ".kkyyyyyyyyyyk..",
    ".kkyyyyyyyyyk...",
    ".kkkkkkkkkkk....",
    "................",
    "................",
    "................",
};

// Four icons, for switching the view style of a list.
const TPixelRows ViewStyleRows = {
    "................",
    "................",
    "..kkkkk..kkkkk..",
    "..kbbbk..kbbbk..",
    "..kbbbk..kbbbk..",
    "..kbbbk..kbbbk..",
    "..kkkkk..kkkkk..",
    "................",
    "................",
    "..kkkkk..kkkkk..",
    "..kbbbk..kbbbk..",
    "..kbbbk..kbbbk..",
    "..kbbbk..kbbbk..",
    "..kkkkk..kkkkk..",
    "................",
    "................",
};

// A magnifier.
const TPixelRows LookupRows = {
    "................",
    "...kkkkk........",
    "..kwwaaak.......",
    ".kwwaaaaak......",
    ".kwaaaaaak......",
    ".kaaaaaaak......",
    ".kaaaaaaak......",
    ".kaaaaaaak......",
    "..kaaaaakm......",
    "...kkkkkmmm.....",
    ".........mmm....",
    "..........mmm...",
    "...........mmm..",
    "............mmm.",
    ".............mm.",
    "................",
};

// A calendar sheet with one day marked.
const TPixelRows DateRows = {
    "................",
    "....k......k....",
    ".kkkkkkkkkkkkkk.",
    ".krrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwgwgwgwgwgwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwgwgwrwgwgwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwgwgwgwgwgwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwgwgwgwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// A written page with a folded corner.
const TPixelRows ConditionSetRows = {
    "................",
    "...kkkkkkkk.....",
    "...kwwwwwwkk....",
    "...kwwwwwwkwk...",
    "...kwwwwwwkkkk..",
    "...kwggggggwwk..",
    "...kwwwwwwwwwk..",
    "...kwggggggwwk..",
    "...kwwwwwwwwwk..",
    "...kwggggggwwk..",
    "...kwwwwwwwwwk..",
    "...kwgggggwwwk..",
    "...kwwwwwwwwwk..",
    "...kkkkkkkkkkk..",
    "................",
    "................",
};

// A start arrow.
const TPixelRows RunNowRows = {
    "................",
    "................",
    "....k...........",
    "....kk..........",
    "....klk.........",
    "....kllk........",
    "....klllk.......",
    "....kllllk......",
    "....klllllk.....",
    "....kllllk......",
    "....klllk.......",
    "....kllk........",
    "....klk.........",
    "....kk..........",
    "....k...........",
    "................",
};

// A clock.
const TPixelRows PeriodicRows = {
    "................",
    ".....kkkkkk.....",
    "...kkkwwwwkkk...",
    "..kkwwwkwwwwkk..",
    "..kwwwwkwwwwwk..",
    ".kkwwwwkwwwwwkk.",
    ".kwwwwwkwwwwwwk.",
    ".kwwwwwrkkkkwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkwwwwwwwwwwkk.",
    "..kwwwwwwwwwwk..",
    "..kkwwwwwwwwkk..",
    "...kkkwwwwkkk...",
    ".....kkkkkk.....",
    "................",
};

// A person.
const TPixelRows NotifyUsersRows = {
    "................",
    "......kkkk......",
    ".....kyyyyk.....",
    "....kyyyyyyk....",
    "....kyyyyyyk....",
    "....kyyyyyyk....",
    ".....kyyyyk.....",
    "......kkkk......",
    "...kkkkkkkkkk...",
    "..kbbbbbbbbbbk..",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// A waste bin.
const TPixelRows DeleteRows = {
    "................",
    "......kkkk......",
    ".kkkkkkkkkkkkkk.",
    ".kssssssssssssk.",
    ".kkkkkkkkkkkkkk.",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..ksgssgssgssk..",
    "..kkkkkkkkkkkk..",
    "................",
};

// Rows refers to one of the file-level row tables, which outlive every use of this entry.
struct TNumberedPicture {
  // The bitmap number that LoadBmp and GetMaxBmpID match against.
  int Number;
  const TPixelRows& Rows;
  // When true, the picture gets a second frame drawn with DisabledPalette after the normal one.
  bool WithDisabledFrame;
};

// The order of this table fixes the index of each picture in LoadBmp's cache. Lookups are linear,
// so if a number were listed twice the first entry would win.
const TNumberedPicture Pictures[] = {
    {BmpOk, OkRows, false},
    {BmpCancel, CancelRows, false},
    {BmpDropDown, DropDownRows, false},
    {BmpClear, ClearRows, true},
    {BmpSave, SaveRows, false},
    {BmpOpen, OpenRows, false},
    {BmpViewStyle, ViewStyleRows, false},
    {BmpLookup, LookupRows, false},
    {BmpDate, DateRows, false},
    {BmpConditionSet, ConditionSetRows, false},
    {BmpRunNow, RunNowRows, false},
    {BmpPeriodic, PeriodicRows, false},
    {BmpNotifyUsers, NotifyUsersRows, false},
    {BmpDelete, DeleteRows, false},
};

// Returns null for a number not in the table; LoadBmp then reports false.
const TNumberedPicture* FindPicture(int Number) {
  auto Found = std::find_if(std::begin(Pictures), std::end(Pictures),
                            [Number](const TNumberedPicture& Picture) { return Picture.Number == Number; });
  return Found == std::end(Pictures) ? nullptr : Found;
}

}  // namespace

// Returns the largest Number in the table, not the count of pictures; the table is never empty, so
// dereferencing max_element is always valid here.
int GetMaxBmpID() {
  return std::max_element(std::begin(Pictures), std::end(Pictures),
                          [](const TNumberedPicture& A, const TNumberedPicture& B) { return A.Number < B.Number; })
      ->Number;
}

bool LoadBmp(TBitmap* Bitmap, int Number) {
  const TNumberedPicture* Picture = FindPicture(Number);
  // Both checks come before the cache below, so a failing call never triggers the first drawing.
  if (Bitmap == nullptr || Picture == nullptr) return false;
  // Each picture is drawn once: forms load the same few every time they open.
  static const std::vector<std::unique_ptr<TFixedPixelPicture>> Drawn = [] {
    std::vector<std::unique_ptr<TFixedPixelPicture>> All;
    // One cache entry per Pictures element, in the same order, so a picture's offset in Pictures
    // is also its index here. The normal frame comes first and the disabled frame second.
    for (const TNumberedPicture& P : Pictures)
      All.push_back(P.WithDisabledFrame ? std::make_unique<TFixedPixelPicture>(std::initializer_list<TPixelFrame>{
                                              {P.Rows, NormalPalette()}, {P.Rows, DisabledPalette()}})
                                        : std::make_unique<TFixedPixelPicture>(
                                              std::initializer_list<TPixelFrame>{{P.Rows, NormalPalette()}}));
    return All;
  }();
  // Only EInvalidGraphic is caught; any other exception from loading passes to the caller.
  try {
    // The pointer difference gives the table position; the fifth entry, BmpSave, reads Drawn[4].
    Drawn[static_cast<size_t>(Picture - std::begin(Pictures))]->LoadInto(Bitmap);
  } catch (const EInvalidGraphic&) {
    return false;  // the bitmap is left as it was
  }
  return true;
}
