/*
 * Holds a bitmap as a width, a height and a shared vector of TColor pixels, plus transparency
 * settings. Assign shares the pixel vector with its source, and every write goes through
 * WritablePixels, which copies the vector first while another bitmap still holds it. Changes of
 * size, transparency or content end with Changed(), and the canvas is made on first request.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>

#include "platform/core/ClassCast.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelPicture.h"
#include "platform/rtti/Publish.h"

TANDREL_ENUM_NAMES(TPixelFormat, "pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit",
                   "pf24bit", "pf32bit")
TANDREL_ENUM_NAMES(TTransparentMode, "tmAuto", "tmFixed")

TANDREL_PUBLISH(TBitmap) {
  Info.Property("Width", &TBitmap::Width, &TBitmap::SetWidth);
  Info.Property("Height", &TBitmap::Height, &TBitmap::SetHeight);
  Info.Property("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent);
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Negative sizes count as 0, and a zero width or height leaves Pixels_ null.
  if (AWidth == Width_ && AHeight == Height_) return;
  std::shared_ptr<std::vector<TColor>> Resized;
  if (AWidth > 0 && AHeight > 0) {
    Resized = std::make_shared<std::vector<TColor>>(static_cast<size_t>(AWidth) * AHeight, clWhite);
    // Going from 4x3 to 2x5 copies the first 2 pixels of each of the 3 old rows, and rows 3 and 4
    // stay white.
    const int Kept = std::min(AWidth, Width_);
    for (int Y = 0; Pixels_ != nullptr && Y < std::min(AHeight, Height_); ++Y)
      std::copy_n(Pixels_->begin() + static_cast<std::ptrdiff_t>(IndexOf(0, Y)), Kept,
                  Resized->begin() + static_cast<std::ptrdiff_t>(Y) * AWidth);
  }
  Pixels_ = std::move(Resized);
  Width_ = AWidth;
  Height_ = AHeight;
  Changed();
}

TColor* TBitmap::WritablePixels() {
  // Only a holder can share the pixels further, so a count of one stays one.
  if (Pixels_.use_count() > 1) Pixels_ = std::make_shared<std::vector<TColor>>(*Pixels_);
  // Copying before a write keeps a bitmap that shares these pixels through Assign unchanged.
  return Pixels_->data();
}

// A read outside the bitmap gives clNone, while ScanLine raises.
TColor TBitmap::Pixel(int X, int Y) const { return Contains(X, Y) ? (*Pixels_)[IndexOf(X, Y)] : clNone; }

void TBitmap::SetPixel(int X, int Y, TColor Color) {
  if (Contains(X, Y)) WritablePixels()[IndexOf(X, Y)] = ColorToRGB(Color);
}

const TColor* TBitmap::ScanLine(int Y) const {
  if (Y < 0 || Y >= Height_) throw EInvalidGraphic("Scan line index out of range");
  return Pixels_->data() + IndexOf(0, Y);
}

TColor* TBitmap::ScanLine(int Y) {
  if (Y < 0 || Y >= Height_) throw EInvalidGraphic("Scan line index out of range");
  return WritablePixels() + IndexOf(0, Y);
}

void TBitmap::SetTransparent(bool Value) {
  if (Value == Transparent_) return;
  Transparent_ = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (TransparentMode_ == tmFixed) return ColorToRGB(FixedTransparentColor_);
  // In automatic mode the bottom-left pixel decides, and an empty bitmap gives clDefault.
  return Empty() ? clDefault : Pixel(0, Height_ - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  FixedTransparentColor_ = Value;
  TransparentMode_ = tmFixed;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!Canvas_) Canvas_ = std::make_unique<TCanvas>(this);
  return Canvas_.get();
}

void TBitmap::Assign(const TPersistent* Source) {
  // Glyphs are assigned many times a form: a walk up the class infos.
  auto* Other = ClassCast<const TBitmap>(Source);
  // Anything other than a bitmap goes to the base Assign.
  if (Other == nullptr) return TPersistent::Assign(Source);
  if (Other == this) return;
  Width_ = Other->Width_;
  Height_ = Other->Height_;
  // Pixels are shared, not copied, until either bitmap writes.
  Pixels_ = Other->Pixels_;
  PixelFormat_ = Other->PixelFormat_;
  Transparent_ = Other->Transparent_;
  TransparentMode_ = Other->TransparentMode_;
  FixedTransparentColor_ = Other->FixedTransparentColor_;
  Changed();
}
