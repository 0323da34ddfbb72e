/*
 * Keeps images of one fixed size, cut from wider pictures and drawn by index. Add and AddMasked go
 * through AddPieces to Cut. Cut looks up a process-wide cache keyed by the picture's and mask's
 * pixel stores, the piece size and the mask colour. CutAnew does the cutting, producing a picture
 * and a byte-per-pixel transparency map for each piece. The pieces are immutable and held through
 * shared pointers, so lists filled from the same pictures share them. Draw copies only the opaque
 * pixels onto a canvas's bitmap.
 */
#include "platform/graphics/ImageList.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtti/Publish.h"

struct TImageList::TImage {
  TBitmap Picture;
  std::vector<unsigned char> Transparent;  // row by row, a byte a pixel
};

TANDREL_PUBLISH(TImageList) {
  Info.Property("Width", &TImageList::Width, &TImageList::SetWidth);
  Info.Property("Height", &TImageList::Height, &TImageList::SetHeight);
  Info.Property("OnChange", &TImageList::OnChange);
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int Value) {
  // Values of zero or below are ignored. A real change clears the list, because its pieces were
  // cut at the old size.
  if (Value == Width_ || Value <= 0) return;
  Width_ = Value;
  Clear();
}

void TImageList::SetHeight(int Value) {
  if (Value == Height_ || Value <= 0) return;
  Height_ = Value;
  Clear();
}

TImageList::TPieces TImageList::CutAnew(const TBitmap& Image, const TBitmap* Mask, TColor MaskColor,
                                         bool ByColor) const {
  TPieces Cuts;
  // A 40-pixel-wide image with Width_ 16 gives 2 pieces and drops the last 8 columns; a 10-wide
  // image still gives one piece, whose columns 10 to 15 are clear.
  const int Pieces = std::max(1, Image.Width() / Width_);
  for (int P = 0; P < Pieces; ++P) {
    auto Item = std::make_shared<TImage>();
    Item->Picture.SetSize(Width_, Height_);
    Item->Transparent.assign(static_cast<size_t>(Width_) * Height_, false);
    // Pixels beyond the image are clear; a mask's beyond the mask are not.
    const int Left = P * Width_;
    // Known is how many of this piece's columns the image covers, from 0 up to Width_; Masked is
    // the same count for the mask.
    const int Known = std::clamp(Image.Width() - Left, 0, Width_);
    const int Masked = Mask == nullptr ? 0 : std::clamp(Mask->Width() - Left, 0, Width_);
    for (int Y = 0; Y < Height_; ++Y) {
      // Rows below the image's height have no source row, so all their pixels become clear.
      const TColor* Source = Y < Image.Height() ? Image.ScanLine(Y) + Left : nullptr;
      const TColor* MaskRow = Masked > 0 && Y < Mask->Height() ? Mask->ScanLine(Y) + Left : nullptr;
      TColor* Target = Item->Picture.ScanLine(Y);
      for (int X = 0; X < Width_; ++X) {
        const bool Inside = Source != nullptr && X < Known;
        // A pixel is clear when it lies outside the image, matches MaskColor in by-colour mode, or
        // lies over a white mask pixel; clear pixels are stored as white.
        bool Clear = !Inside || (ByColor && Source[X] == MaskColor) ||
                     (MaskRow != nullptr && X < Masked && MaskRow[X] == clWhite);
        Target[X] = Clear ? clWhite : Source[X];
        Item->Transparent[static_cast<size_t>(Y) * Width_ + X] = Clear;
      }
    }
    Cuts.push_back(std::move(Item));
  }
  return Cuts;
}

TImageList::TPieces TImageList::Cut(const TBitmap& Image, const TBitmap* Mask, TColor MaskColor,
                                    bool ByColor) const {
  // Forms fill their lists from the same shared pictures every time they
  // open. A kept entry holds its pictures, so their pixel stores name them.
  struct TEntry {
    TBitmap Image;
    TBitmap Mask;
    TPieces Pieces;
  };
  using TKey = std::tuple<const void*, const void*, int, int, TColor, bool>;
  static std::mutex Guard;
  static std::map<TKey, std::unique_ptr<TEntry>> Kept;
  // A mask without pixels cannot name a cache entry, so it is cut afresh each time.
  const void* MaskStore = Mask == nullptr ? nullptr : Mask->PixelStore();
  if (Mask != nullptr && MaskStore == nullptr) return CutAnew(Image, Mask, MaskColor, ByColor);
  // MaskColor is part of the key only in by-colour mode, so plain Adds that differ just in the
  // unused colour share an entry.
  const TKey Key{Image.PixelStore(), MaskStore, Width_, Height_, ByColor ? MaskColor : clNone, ByColor};
  {
    const std::lock_guard<std::mutex> Lock(Guard);
    auto Found = Kept.find(Key);
    if (Found != Kept.end()) return Found->second->Pieces;
  }
  // Cutting is done outside the lock. Two threads may both cut the same picture; try_emplace keeps
  // the first entry and both return equal pieces.
  auto Entry = std::make_unique<TEntry>();
  Entry->Pieces = CutAnew(Image, Mask, MaskColor, ByColor);
  // The entry holds the picture and mask, so their pixel stores stay alive and the addresses in
  // the key cannot be reused by other pictures.
  Entry->Image.Assign(&Image);
  if (Mask != nullptr) Entry->Mask.Assign(Mask);
  TPieces Pieces = Entry->Pieces;
  const std::lock_guard<std::mutex> Lock(Guard);
  // The bound only keeps a process cutting pictures without end from growing.
  if (Kept.size() >= 128) Kept.clear();
  Kept.try_emplace(Key, std::move(Entry));
  return Pieces;
}

int TImageList::AddPieces(const TBitmap* Image, const TBitmap* Mask, TColor MaskColor, bool ByColor) {
  if (Image == nullptr || Image->Empty()) return -1;
  const int First = Count();
  // MaskColor is turned into plain RGB first, because the bitmap's pixels are stored as plain RGB
  // and a system colour would otherwise never match.
  const TPieces Pieces = Cut(*Image, Mask, ColorToRGB(MaskColor), ByColor);
  Images_.insert(Images_.end(), Pieces.begin(), Pieces.end());
  OnChange(this);
  return First;
}

int TImageList::Add(const TBitmap* Image, const TBitmap* Mask) { return AddPieces(Image, Mask, clNone, false); }

int TImageList::AddMasked(const TBitmap* Image, TColor MaskColor) {
  return AddPieces(Image, nullptr, MaskColor, true);
}

const TImageList::TImage& TImageList::ImageAt(int Index) const {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
  return *Images_[static_cast<size_t>(Index)];
}

void TImageList::Delete(int Index) {
  // Validates the index, raising for one out of range, before anything is erased.
  ImageAt(Index);
  Images_.erase(Images_.begin() + Index);
  OnChange(this);
}

void TImageList::Clear() {
  Images_.clear();
  OnChange(this);
}

// Image must not be null; it receives the stored piece's picture through Assign.
void TImageList::GetBitmap(int Index, TBitmap* Image) const { Image->Assign(&ImageAt(Index).Picture); }

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  const TImage& Item = ImageAt(Index);
  TBitmap* Target = Canvas->Surface();
  // A canvas without a bitmap surface draws nothing.
  if (Target == nullptr) return;
  for (int Py = 0; Py < Height_; ++Py)
    for (int Px = 0; Px < Width_; ++Px) {
      if (Item.Transparent[static_cast<size_t>(Py) * Width_ + Px]) continue;
      // Pixels falling outside the target are ignored by SetPixel. A disabled image draws every
      // opaque pixel in clBtnShadow, keeping only its shape.
      Target->SetPixel(X + Px, Y + Py, Enabled ? Item.Picture.Pixel(Px, Py) : clBtnShadow);
    }
  Target->Changed();
}
