#include "platform/graphics/ImageList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelPicture.h"

namespace {

TEST(BitmapScanLineTest, RowsAreThePixelsAndTakeWrites) {
  TBitmap Bitmap(3, 2);
  Bitmap.SetPixel(2, 1, clNavy);
  EXPECT_EQ(Bitmap.ScanLine(1)[2], clNavy);
  EXPECT_EQ(Bitmap.ScanLine(0)[0], clWhite);
  Bitmap.ScanLine(0)[1] = clRed;
  EXPECT_EQ(Bitmap.Pixel(1, 0), clRed);
  EXPECT_EQ(Bitmap.Pixel(1, 1), clWhite);
  Bitmap.SetSize(2, 3);  // rows follow the new width
  EXPECT_EQ(Bitmap.ScanLine(0)[1], clRed);
  EXPECT_EQ(Bitmap.ScanLine(2)[0], clWhite);
}

TEST(BitmapScanLineTest, RowsOutsideThePictureAreRefused) {
  TBitmap Bitmap(3, 2);
  const TBitmap Empty;
  for (int Y : {-1, 2}) EXPECT_THROW(Bitmap.ScanLine(Y), EInvalidGraphic) << Y;
  EXPECT_THROW(Empty.ScanLine(0), EInvalidGraphic);
}

// Each image of the list drawn on grey: '.' where it is transparent, else
// the key of its colour in Inks.
std::vector<std::string> Drawn(const TImageList& List, int Index) {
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
  std::vector<std::vector<std::string>> Expected;  // each piece as drawn
};

class ImageListPiecesTest : public ::testing::TestWithParam<TPiecesCase> {};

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

}  // namespace
