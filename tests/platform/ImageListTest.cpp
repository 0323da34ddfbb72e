/*
 * Tests the pixel storage behind bitmaps and the image list built on it. They cover row access
 * through ScanLine and pixel sharing after Assign, which splits on the first write by either side.
 * They cover the cache in TDerivedPictures, keyed by source pixels and options, and how TImageList
 * cuts an added picture into pieces of its width and height, using a mask bitmap or a mask colour.
 * The image-list tests draw each piece onto a grey surface and read it back as text, so
 * transparency shows as '.' and each colour as one letter.
 */
#include "platform/graphics/ImageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/DerivedPictures.h"
#include "platform/graphics/PixelPicture.h"

namespace {

// A fresh bitmap is white. ScanLine(Y) gives a writable row, so index X in it is the pixel at (X,
// Y), and a write through it is seen by Pixel.
TEST(BitmapScanLineTest, RowsAreThePixelsAndTakeWrites) {
  TBitmap Bitmap(3, 2);
  Bitmap.SetPixel(2, 1, clNavy);
  EXPECT_EQ(Bitmap.ScanLine(1)[2], clNavy);
  EXPECT_EQ(Bitmap.ScanLine(0)[0], clWhite);
  Bitmap.ScanLine(0)[1] = clRed;
  EXPECT_EQ(Bitmap.Pixel(1, 0), clRed);
  EXPECT_EQ(Bitmap.Pixel(1, 1), clWhite);
  Bitmap.SetSize(2, 3);  // rows follow the new width
  // After resizing from 3x2 to 2x3, (1,0) is still red, so SetSize keeps pixels by position, and
  // the added third row reads white.
  EXPECT_EQ(Bitmap.ScanLine(0)[1], clRed);
  EXPECT_EQ(Bitmap.ScanLine(2)[0], clWhite);
}

TEST(BitmapScanLineTest, RowsOutsideThePictureAreRefused) {
  TBitmap Bitmap(3, 2);
  const TBitmap Empty;
  // Rows run from 0 to Height-1, so -1 and 2 on a two-row bitmap throw EInvalidGraphic, as does
  // row 0 of a bitmap with no pixels through the const overload.
  for (int Y : {-1, 2}) EXPECT_THROW(Bitmap.ScanLine(Y), EInvalidGraphic) << Y;
  EXPECT_THROW(Empty.ScanLine(0), EInvalidGraphic);
}

// Every way of writing into a bitmap that shares its pixels with another.
const std::pair<const char*, std::function<void(TBitmap&)>> Writers[] = {
    {"SetPixel", [](TBitmap& B) { B.SetPixel(1, 0, clRed); }},
    {"ScanLine", [](TBitmap& B) { B.ScanLine(0)[1] = clRed; }},
    {"Canvas", [](TBitmap& B) { B.Canvas()->SetPixel(1, 0, clRed); }},
    {"SetSize", [](TBitmap& B) { B.SetSize(3, 2); }},
};

// Each writer runs on the copy and then on the source. Before the write both share one PixelStore;
// afterwards the written side has its own, while the other keeps width 2, white at (1,0) and navy
// at (0,1). SetSize(3,2) counts as a write too.
TEST(BitmapSharingTest, AnAssignedBitmapSharesItsPixelsUntilEitherWrites) {
  for (const auto& [Name, Write] : Writers) {
    SCOPED_TRACE(Name);
    for (bool WriteTheCopy : {true, false}) {
      TBitmap Source(2, 2);
      Source.SetPixel(0, 1, clNavy);
      TBitmap Copy;
      Copy.Assign(&Source);
      EXPECT_EQ(Copy.PixelStore(), Source.PixelStore());
      TBitmap& Written = WriteTheCopy ? Copy : Source;
      const TBitmap& Other = WriteTheCopy ? Source : Copy;
      Write(Written);
      EXPECT_NE(Written.PixelStore(), Other.PixelStore());
      EXPECT_EQ(Other.Width(), 2);
      EXPECT_EQ(Other.Pixel(1, 0), clWhite) << "the other bitmap keeps its pixels";
      EXPECT_EQ(Other.Pixel(0, 1), clNavy);
      EXPECT_EQ(Written.Pixel(0, 1), clNavy) << "the written one keeps the rest";
    }
  }
}

// The const ScanLine returns the same row pointer for both bitmaps and leaves the store shared, so
// a read through it does not separate them.
TEST(BitmapSharingTest, ReadingARowOfAConstBitmapNeverCopies) {
  TBitmap Source(2, 1);
  TBitmap Copy;
  Copy.Assign(&Source);
  EXPECT_EQ(std::as_const(Copy).ScanLine(0), std::as_const(Source).ScanLine(0));
  EXPECT_EQ(Copy.PixelStore(), Source.PixelStore());
}

TEST(DerivedPicturesTest, EachSourceIsMadeOnceForEachOptions) {
  TDerivedPictures Cache;
  int Made = 0;
  // Widen counts its calls in Made and returns the source one pixel wider, so every result is 3
  // wide with navy at (0,0).
  const auto Widen = [&Made](const TBitmap& Source, TBitmap& Result) {
    ++Made;
    Result.Assign(&Source);
    Result.SetSize(Source.Width() + 1, Source.Height());
  };
  TBitmap Source(2, 1);
  Source.SetPixel(0, 0, clNavy);
  TBitmap Shared;
  Shared.Assign(&Source);
  // MadeAfter is the call count expected after each step: the same source and options, or a bitmap
  // sharing its pixels, reuse the kept result, while options 2 makes a second one.
  struct Step {
    const char* What;
    TBitmap* From;
    std::uint64_t Options;
    int MadeAfter;
  } Steps[] = {{"first", &Source, 1, 1},
               {"again", &Source, 1, 1},
               {"a bitmap sharing the same pixels", &Shared, 1, 1},
               {"other options", &Source, 2, 2}};
  for (const Step& S : Steps) {
    TBitmap Target;
    Cache.Load(*S.From, S.Options, Target, Widen);
    EXPECT_EQ(Made, S.MadeAfter) << S.What;
    EXPECT_EQ(Target.Width(), 3) << S.What;
    EXPECT_EQ(Target.Pixel(0, 0), clNavy) << S.What;
  }
  // Once the source is written, the same options call Widen again (Made 3) and give the new red
  // pixel rather than the result kept for the old pixels.
  Source.SetPixel(0, 0, clRed);
  TBitmap Target;
  Cache.Load(Source, 1, Target, Widen);
  EXPECT_EQ(Made, 3) << "a source written since is made anew";
  EXPECT_EQ(Target.Pixel(0, 0), clRed);
  // Writing the returned Target must not reach the kept result: the next Load still gives white at
  // (1,0), as in the source.
  Target.SetPixel(1, 0, clRed);
  TBitmap Again;
  Cache.Load(Source, 1, Again, Widen);
  EXPECT_EQ(Again.Pixel(1, 0), clWhite) << "a result written by its user leaves the kept one alone";
  // Both loads of an empty source call Widen, taking Made from 3 to 5, so nothing is kept for it.
  const TBitmap Empty;
  Cache.Load(Empty, 1, Again, Widen);
  Cache.Load(Empty, 1, Again, Widen);
  EXPECT_EQ(Made, 5) << "a source without pixels is not kept";
}

// Each image of the list drawn on grey: '.' where it is transparent, else
// the key of its colour in Inks.
std::vector<std::string> Drawn(const TImageList& List, int Index) {
  // The surface is one piece in size and all grey, so a pixel still grey after Draw counts as not
  // drawn; any colour outside the keys shows as '?'.
  TBitmap Surface(List.Width(), List.Height());
  for (int Y = 0; Y < Surface.Height(); ++Y)
    for (int X = 0; X < Surface.Width(); ++X) Surface.SetPixel(X, Y, clGray);
  TCanvas Canvas(&Surface);
  List.Draw(&Canvas, 0, 0, Index);
  std::vector<std::string> Rows;
  for (int Y = 0; Y < Surface.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < Surface.Width(); ++X) {
      const TColor C = Surface.Pixel(X, Y);
      Row += C == clGray ? '.' : C == clNavy ? 'n' : C == clRed ? 'r' : C == clFuchsia ? 'f' : '?';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

struct TPiecesCase {
  const char* What;
  TPixelRows Image;
  TPixelRows Mask;  // empty: masked by colour (fuchsia) instead
  int Width, Height;
  // The size of Expected is also the number of pieces the list must end with.
  std::vector<std::vector<std::string>> Expected;  // each piece as drawn
};

class ImageListPiecesTest : public ::testing::TestWithParam<TPiecesCase> {};

// Add and AddMasked must return 0, the index of the first piece, as the list starts empty. In a
// mask bitmap, white marks clear pixels and black kept ones.
TEST_P(ImageListPiecesTest, CutsPiecesAndKeepsTheirTransparency) {
  const TPiecesCase& Case = GetParam();
  const TPixelPalette Inks = {{'n', clNavy}, {'r', clRed}, {'f', clFuchsia}, {'w', clWhite}, {'k', clBlack}};
  TImageList List(nullptr);
  List.SetWidth(Case.Width);
  List.SetHeight(Case.Height);
  TBitmap Image;
  LoadPixelPicture(&Image, Case.Image, Inks);
  if (Case.Mask.empty()) {
    EXPECT_EQ(List.AddMasked(&Image, clFuchsia), 0);
  } else {
    TBitmap Mask;
    LoadPixelPicture(&Mask, Case.Mask, Inks);
    EXPECT_EQ(List.Add(&Image, &Mask), 0);
  }
  ASSERT_EQ(List.Count(), static_cast<int>(Case.Expected.size()));
  for (size_t I = 0; I < Case.Expected.size(); ++I)
    EXPECT_EQ(Drawn(List, static_cast<int>(I)), Case.Expected[I]) << "piece " << I;
}

// A 4x2 picture in 2x2 pieces gives two pieces. A 3-wide image gives one 2-wide piece. A 1x1 mask
// leaves all pixels past its edge drawn. In the last case the mask is cut with the picture, so its
// 'w' clears the first pixel of the second piece. Each case is named by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListPiecesTest,
    ::testing::Values(
        TPiecesCase{"two pieces, the mask colour clear", {"nfrr", "fnrf"}, {}, 2, 2, {{"n.", ".n"}, {"rr", "r."}}},
        TPiecesCase{"an image smaller than a piece is clear beyond its edges", {"nr"}, {}, 3, 2, {{"nr.", "..."}}},
        TPiecesCase{"a remainder narrower than a piece is dropped", {"nrn"}, {}, 2, 1, {{"nr"}}},
        TPiecesCase{"a mask's white is clear, fuchsia is not", {"nf", "rn"}, {"wk", "kw"}, 2, 2, {{".f", "r."}}},
        TPiecesCase{"pixels beyond a smaller mask stay", {"nr", "rn"}, {"w"}, 2, 2, {{".r", "rn"}}},
        TPiecesCase{"a mask covers the second piece at its own place", {"nnrr"}, {"kkwk"}, 2, 1, {{"nn"}, {".r"}}}),
    [](const ::testing::TestParamInfo<TPiecesCase>& Info) { return "Case" + std::to_string(Info.index); });

TEST(ImageListCutTest, APictureWrittenAfterACutIsCutAnew) {
  // Pieces are kept for the pictures they were cut from; the picture
  // changed must not bring back the old pieces, nor change a list's own.
  const TPixelPalette Inks = {{'n', clNavy}, {'f', clFuchsia}};
  TBitmap Image;
  LoadPixelPicture(&Image, {"nf", "fn"}, Inks);
  TImageList Before(nullptr);
  Before.SetWidth(2);
  Before.SetHeight(2);
  Before.AddMasked(&Image, clFuchsia);
  // Writing Image after Before was cut gives After different pieces, while Before still draws the
  // old ones.
  Image.SetPixel(1, 0, clRed);
  TImageList After(nullptr);
  After.SetWidth(2);
  After.SetHeight(2);
  After.AddMasked(&Image, clFuchsia);
  // The same picture masked by navy is a second piece at index 1, in which fuchsia shows and navy
  // is clear.
  After.AddMasked(&Image, clNavy);
  EXPECT_EQ(Drawn(Before, 0), (std::vector<std::string>{"n.", ".n"}));
  EXPECT_EQ(Drawn(After, 0), (std::vector<std::string>{"nr", ".n"}));
  EXPECT_EQ(Drawn(After, 1), (std::vector<std::string>{".r", "f."})) << "another mask colour is cut anew";
  // With 1x1 pieces the 2x2 picture gives two pieces, one per column, so pieces are taken along
  // the width only and the 2x2 cut is not reused.
  TImageList Smaller(nullptr);
  Smaller.SetWidth(1);
  Smaller.SetHeight(1);
  Smaller.AddMasked(&Image, clFuchsia);
  EXPECT_EQ(Smaller.Count(), 2) << "another size is cut anew";
}

}  // namespace
