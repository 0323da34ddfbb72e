/*
 * Tests that turn rows of characters into bitmap pixels through a palette mapping each character
 * to a colour. LoadPixelPicture draws one picture, LoadPixelFrames lays several frames side by
 * side, WithInks derives a palette from another, and TFixedPixelPicture keeps frames to load again
 * later. The tests check the resulting size, the pixel colours, the automatic transparent colour,
 * and that each load yields pixels of its own. They also check that bad input raises
 * EInvalidGraphic and leaves the target bitmap as it was.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelPicture.h"

namespace {

// Most tests draw with these two inks: '.' is fuchsia and 'x' is navy.
const TPixelPalette TwoInks = {{'.', clFuchsia}, {'x', clNavy}};

TEST(PixelPictureTest, RowsBecomePixelsOfTheirInks) {
  TBitmap Bitmap;
  // Each string is one row, counted down from the top, and each character is one pixel, counted
  // from the left. So Pixel(1, 1) is the second character of the second row, an 'x', and comes out
  // navy.
  LoadPixelPicture(&Bitmap, {"x..", ".x."}, TwoInks);
  ASSERT_EQ(Bitmap.Width(), 3);
  ASSERT_EQ(Bitmap.Height(), 2);
  EXPECT_EQ(Bitmap.Pixel(0, 0), clNavy);
  EXPECT_EQ(Bitmap.Pixel(1, 0), clFuchsia);
  EXPECT_EQ(Bitmap.Pixel(1, 1), clNavy);
  EXPECT_EQ(Bitmap.TransparentColor(), clFuchsia);  // the bottom-left pixel
}

TEST(PixelPictureTest, LoadingReplacesAnEarlierPictureWholly) {
  // The bitmap starts at 10x10 with a transparent colour set by hand. The load must resize it and
  // put transparency back to automatic, which then follows the bottom-left pixel: the 'x' of "x.",
  // so navy.
  TBitmap Bitmap(10, 10);
  Bitmap.SetTransparentColor(clRed);
  LoadPixelPicture(&Bitmap, {"x."}, TwoInks);
  EXPECT_EQ(Bitmap.Width(), 2);
  EXPECT_EQ(Bitmap.Height(), 1);
  EXPECT_EQ(Bitmap.TransparentMode(), tmAuto);
  EXPECT_EQ(Bitmap.TransparentColor(), clNavy);
}

TEST(PixelPictureTest, FramesStandSideBySideEachInItsOwnPalette) {
  const TPixelRows Rows = {"x.", ".x"};
  // A copy of TwoInks with 'x' turned grey, while '.' stays fuchsia.
  const TPixelPalette Grey = WithInks(TwoInks, {{'x', clGray}});
  TBitmap Bitmap;
  LoadPixelFrames(&Bitmap, {{Rows, TwoInks}, {Rows, Grey}});
  // Two 2x2 frames make a bitmap 4 wide, and frame k starts at column 2k. So (3, 1) is the second
  // frame's 'x' at (1, 1), which is grey, and (3, 0) is its '.', which is fuchsia.
  ASSERT_EQ(Bitmap.Width(), 4);
  ASSERT_EQ(Bitmap.Height(), 2);
  EXPECT_EQ(Bitmap.Pixel(0, 0), clNavy);
  EXPECT_EQ(Bitmap.Pixel(2, 0), clGray);
  EXPECT_EQ(Bitmap.Pixel(3, 1), clGray);
  EXPECT_EQ(Bitmap.Pixel(3, 0), clFuchsia);
}

TEST(PixelPictureTest, WithInksAddsNewKeysAndReplacesKnownOnes) {
  // The size check shows that '.' was already in the sixteen-colour palette and is replaced, while
  // 'k' is new. The 'w' ink is left untouched and still maps to white.
  const TPixelPalette Palette = WithInks(SixteenColorPalette(), {{'.', clOlive}, {'k', clRed}});
  EXPECT_EQ(Palette.size(), SixteenColorPalette().size() + 1);
  TBitmap Bitmap;
  LoadPixelPicture(&Bitmap, {".kw"}, Palette);
  EXPECT_EQ(Bitmap.Pixel(0, 0), clOlive);
  EXPECT_EQ(Bitmap.Pixel(1, 0), clRed);
  EXPECT_EQ(Bitmap.Pixel(2, 0), clWhite);
}

TEST(PixelPictureTest, APictureLoadedAgainIsItsOwnCopyOfTheSamePixels) {
  // Pictures are drawn once and copied after; a copy changed must not change
  // the next one, and pictures alike in their characters but not in their
  // shape or inks must not be taken for each other.
  const TPixelRows Square = {"x.", ".x"};
  TBitmap First;
  LoadPixelPicture(&First, Square, TwoInks);
  // First is written after its load; Again, loaded from the same rows and inks, must still show
  // the original navy.
  First.SetPixel(0, 0, clRed);
  TBitmap Again;
  LoadPixelPicture(&Again, Square, TwoInks);
  EXPECT_EQ(Again.Pixel(0, 0), clNavy);
  EXPECT_EQ(Again.Pixel(1, 0), clFuchsia);

  // The rows hold the same characters as the square but as one row of four, and the load must give
  // 4x1.
  TBitmap Row;
  LoadPixelPicture(&Row, {"x..x"}, TwoInks);
  EXPECT_EQ(Row.Width(), 4);
  EXPECT_EQ(Row.Height(), 1);

  TBitmap Grey;
  LoadPixelPicture(&Grey, Square, WithInks(TwoInks, {{'x', clGray}}));
  EXPECT_EQ(Grey.Pixel(0, 0), clGray);

  TBitmap Pair;
  LoadPixelFrames(&Pair, {{Square, TwoInks}, {Square, TwoInks}});
  EXPECT_EQ(Pair.Width(), 4);
  EXPECT_EQ(Pair.Pixel(2, 0), clNavy);
}

// One bad-picture case. Case names the generated test, Rows are loaded with TwoInks, and Message
// is the exact EInvalidGraphic text expected.
struct TBadPicture {
  const char* Case;
  TPixelRows Rows;
  const char* Message;
};

class PixelPictureErrorTest : public ::testing::TestWithParam<TBadPicture> {};

TEST_P(PixelPictureErrorTest, RaisesAndLeavesTheBitmapAsItWas) {
  // A 5x4 bitmap with one red pixel is the state that each failed load must leave intact.
  TBitmap Bitmap(5, 4);
  Bitmap.SetPixel(1, 1, clRed);
  try {
    LoadPixelPicture(&Bitmap, GetParam().Rows, TwoInks);
    FAIL() << "no error raised";
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.Message(), GetParam().Message);
  }
  EXPECT_EQ(Bitmap.Width(), 5);
  EXPECT_EQ(Bitmap.Height(), 4);
  EXPECT_EQ(Bitmap.Pixel(1, 1), clRed);
}

// Messages count rows and columns from 1. The tab character has no printable form, so it appears
// by its code, #9.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelPictureErrorTest,
    ::testing::Values(
        TBadPicture{"NoRows", {}, "Pixel picture frame 1 has no pixels"},
        TBadPicture{"EmptyRow", {""}, "Pixel picture frame 1 has no pixels"},
        TBadPicture{"RaggedRow", {"x..", "x.", "x.."}, "Pixel picture frame 1: row 2 is 2 pixels wide, row 1 is 3"},
        TBadPicture{"UnknownInk", {"x..", "x.q"}, "Pixel picture frame 1: unknown colour 'q' in row 2, column 3"},
        TBadPicture{"ControlCharacter", {"x\t"}, "Pixel picture frame 1: unknown colour #9 in row 1, column 2"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// Frames of 3x1 and 2x1 cannot stand side by side, and the bitmap, empty beforehand, must still be
// empty afterwards.
TEST(PixelPictureTest, FramesOfDifferentSizesAreRefused) {
  const TPixelRows Wide = {"xx."};
  const TPixelRows Narrow = {"x."};
  TBitmap Bitmap;
  EXPECT_THROW(LoadPixelFrames(&Bitmap, {{Wide, TwoInks}, {Narrow, TwoInks}}), EInvalidGraphic);
  EXPECT_TRUE(Bitmap.Empty());
}

TEST(PixelPictureTest, NilBitmapOrNoFramesAreRefused) {
  EXPECT_THROW(LoadPixelPicture(nullptr, {"x"}, TwoInks), EInvalidGraphic);
  TBitmap Bitmap;
  EXPECT_THROW(LoadPixelFrames(&Bitmap, {}), EInvalidGraphic);
}

TEST(PixelPictureTest, AFixedPictureLoadsAsItsFramesDoEveryTime) {
  static const TPixelRows Rows = {"x.", ".x"};
  static const TPixelPalette Grey = WithInks(TwoInks, {{'x', clGray}});
  const TFixedPixelPicture Fixed{{Rows, TwoInks}, {Rows, Grey}};
  TBitmap Expected;
  LoadPixelFrames(&Expected, {{Rows, TwoInks}, {Rows, Grey}});
  // Each pass loads into a fresh 7x7 bitmap and compares it pixel by pixel with a direct
  // LoadPixelFrames of the same frames.
  for (int Load = 1; Load <= 2; ++Load) {
    TBitmap Bitmap(7, 7);
    Fixed.LoadInto(&Bitmap);
    ASSERT_EQ(Bitmap.Width(), 4) << Load;
    ASSERT_EQ(Bitmap.Height(), 2) << Load;
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 4; ++X) EXPECT_EQ(Bitmap.Pixel(X, Y), Expected.Pixel(X, Y)) << Load;
    Bitmap.SetPixel(0, 0, clRed);  // a loaded copy written leaves the next load alone
  }
}

TEST(PixelPictureTest, AFixedPictureThatCannotBeDrawnRaisesAtEveryLoad) {
  static const TPixelRows Ragged = {"x..", "x."};
  // A ragged frame must fail on every LoadInto, not only the first, and must leave the 5-wide
  // bitmap as it was. A null target raises too.
  const TFixedPixelPicture Fixed{{Ragged, TwoInks}};
  for (int Load = 1; Load <= 2; ++Load) {
    TBitmap Bitmap(5, 4);
    EXPECT_THROW(Fixed.LoadInto(&Bitmap), EInvalidGraphic) << Load;
    EXPECT_EQ(Bitmap.Width(), 5) << Load;
  }
  EXPECT_THROW(Fixed.LoadInto(nullptr), EInvalidGraphic);
}

}  // namespace
