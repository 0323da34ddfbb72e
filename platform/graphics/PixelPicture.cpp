#include "platform/graphics/PixelPicture.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/core/Format.h"
#include "platform/graphics/Bitmap.h"

namespace {

std::string KeyText(char Key) {
  auto Code = static_cast<unsigned char>(Key);
  if (Code >= 0x20 && Code < 0x7F) return std::string("'") + Key + "'";
  return Format("#%d", {static_cast<int>(Code)});
}

const TPixelInk* FindInk(const TPixelPalette& Palette, char Key) {
  auto Found = std::find_if(Palette.begin(), Palette.end(), [Key](const TPixelInk& Ink) { return Ink.Key == Key; });
  return Found == Palette.end() ? nullptr : &*Found;
}

// Raises for a frame that is not a full rectangle of known characters.
void CheckFrame(const TPixelFrame& Frame, int Number) {
  if (Frame.Rows.empty() || Frame.Rows.front().empty())
    throw EInvalidGraphic(Format("Pixel picture frame %d has no pixels", {Number}));
  const size_t Width = Frame.Rows.front().size();
  for (size_t Y = 0; Y < Frame.Rows.size(); ++Y) {
    const std::string_view Row = Frame.Rows[Y];
    if (Row.size() != Width)
      throw EInvalidGraphic(Format("Pixel picture frame %d: row %d is %d pixels wide, row 1 is %d",
                                   {Number, static_cast<int>(Y + 1), static_cast<int>(Row.size()),
                                    static_cast<int>(Width)}));
    for (size_t X = 0; X < Row.size(); ++X)
      if (FindInk(Frame.Palette, Row[X]) == nullptr)
        throw EInvalidGraphic(Format("Pixel picture frame %d: unknown colour %s in row %d, column %d",
                                     {Number, KeyText(Row[X]), static_cast<int>(Y + 1),
                                      static_cast<int>(X + 1)}));
  }
}

// Each key's ink is looked up once, not once a pixel (forms load their
// glyphs every time they open).
void DrawFrame(TBitmap& Picture, const TPixelFrame& Frame, int Left) {
  std::array<const TPixelInk*, 256> Inks{};
  for (size_t Y = 0; Y < Frame.Rows.size(); ++Y) {
    const std::string_view Row = Frame.Rows[Y];
    TColor* Target = Picture.ScanLine(static_cast<int>(Y)) + Left;
    for (size_t X = 0; X < Row.size(); ++X) {
      const TPixelInk*& Ink = Inks[static_cast<unsigned char>(Row[X])];
      if (Ink == nullptr) Ink = FindInk(Frame.Palette, Row[X]);
      Target[X] = ColorToRGB(Ink->Color);
    }
  }
}

// What a set of frames draws: their rows and the colours their palettes give
// (system colours as they are now, so a changed scheme draws anew).
// Sizes go in as raw bytes, so rows of other shapes never make the same key.
std::string PictureKey(std::initializer_list<TPixelFrame> Frames) {
  size_t Length = 0;
  for (const TPixelFrame& Frame : Frames) {
    Length += sizeof(size_t) * (1 + Frame.Rows.size()) + 1;
    for (const std::string_view Row : Frame.Rows) Length += Row.size();
    Length += Frame.Palette.size() * (1 + sizeof(TColor));
  }
  std::string Key;
  Key.reserve(Length);
  const auto AppendSize = [&Key](size_t Size) { Key.append(reinterpret_cast<const char*>(&Size), sizeof Size); };
  for (const TPixelFrame& Frame : Frames) {
    AppendSize(Frame.Rows.size());
    for (const std::string_view Row : Frame.Rows) {
      AppendSize(Row.size());
      Key += Row;
    }
    for (const TPixelInk& Ink : Frame.Palette) {
      const TColor Color = ColorToRGB(Ink.Color);
      Key += Ink.Key;
      Key.append(reinterpret_cast<const char*>(&Color), sizeof Color);
    }
    Key += '|';
  }
  return Key;
}

// Forms load the same few glyphs every time they open: each distinct
// picture is drawn once and copied from then on.
class TDrawnPictures {
 public:
  bool CopyTo(const std::string& Key, TBitmap& Bitmap) {
    const std::lock_guard<std::mutex> Lock(Guard_);
    auto Found = Pictures_.find(Key);
    if (Found == Pictures_.end()) return false;
    Bitmap.Assign(&Found->second);
    return true;
  }
  void Keep(std::string Key, const TBitmap& Picture) {
    const std::lock_guard<std::mutex> Lock(Guard_);
    // The bound only keeps a process drawing pictures without end from growing.
    if (Pictures_.size() >= 256) Pictures_.clear();
    Pictures_[std::move(Key)].Assign(&Picture);
  }

 private:
  std::mutex Guard_;
  std::unordered_map<std::string, TBitmap> Pictures_;
};

TDrawnPictures& DrawnPictures() {
  static TDrawnPictures Pictures;
  return Pictures;
}

}  // namespace

const TPixelPalette& SixteenColorPalette() {
  static const TPixelPalette Palette = {
      {'k', clBlack}, {'m', clMaroon}, {'e', clGreen},  {'o', clOlive},   {'n', clNavy}, {'p', clPurple},
      {'t', clTeal},  {'g', clGray},   {'s', clSilver}, {'r', clRed},     {'l', clLime}, {'y', clYellow},
      {'b', clBlue},  {'f', clFuchsia}, {'a', clAqua},  {'w', clWhite}};
  return Palette;
}

TPixelPalette WithInks(TPixelPalette Base, std::initializer_list<TPixelInk> Extra) {
  for (const TPixelInk& Ink : Extra) {
    auto Same = std::find_if(Base.begin(), Base.end(), [&Ink](const TPixelInk& Old) { return Old.Key == Ink.Key; });
    if (Same != Base.end())
      Same->Color = Ink.Color;
    else
      Base.push_back(Ink);
  }
  return Base;
}

namespace {

// Raises (see LoadPixelFrames) before drawing anything.
void DrawFrames(const TPixelFrame* Frames, size_t Count, TBitmap& Picture) {
  if (Count == 0) throw EInvalidGraphic("Pixel picture without frames");
  const TPixelFrame& First = Frames[0];
  for (size_t I = 0; I < Count; ++I) {
    const TPixelFrame& Frame = Frames[I];
    const int Number = static_cast<int>(I + 1);
    CheckFrame(Frame, Number);
    if (Frame.Rows.size() != First.Rows.size() || Frame.Rows.front().size() != First.Rows.front().size())
      throw EInvalidGraphic(Format("Pixel picture frame %d differs in size from frame 1", {Number}));
  }
  const int FrameWidth = static_cast<int>(First.Rows.front().size());
  Picture.SetSize(FrameWidth * static_cast<int>(Count), static_cast<int>(First.Rows.size()));
  for (size_t I = 0; I < Count; ++I) DrawFrame(Picture, Frames[I], FrameWidth * static_cast<int>(I));
}

}  // namespace

void LoadPixelFrames(TBitmap* Bitmap, std::initializer_list<TPixelFrame> Frames) {
  if (Bitmap == nullptr) throw EInvalidGraphic("Pixel picture loaded into a nil bitmap");
  if (Frames.size() == 0) throw EInvalidGraphic("Pixel picture without frames");
  std::string Key = PictureKey(Frames);
  if (DrawnPictures().CopyTo(Key, *Bitmap)) return;
  // Drawn aside and assigned at once, so the bitmap changes whole or not at all.
  TBitmap Picture;
  DrawFrames(Frames.begin(), Frames.size(), Picture);
  DrawnPictures().Keep(std::move(Key), Picture);
  Bitmap->Assign(&Picture);
}

TFixedPixelPicture::TFixedPixelPicture(std::initializer_list<TPixelFrame> Frames) : Frames_(Frames) {}

TFixedPixelPicture::~TFixedPixelPicture() = default;

void TFixedPixelPicture::LoadInto(TBitmap* Bitmap) const {
  if (Bitmap == nullptr) throw EInvalidGraphic("Pixel picture loaded into a nil bitmap");
  TBitmap Picture;
  {
    const std::lock_guard<std::mutex> Lock(Guard_);
    if (Drawn_ == nullptr) {
      auto Drawn = std::make_unique<TBitmap>();
      DrawFrames(Frames_.data(), Frames_.size(), *Drawn);
      Drawn_ = std::move(Drawn);
    }
    Picture.Assign(Drawn_.get());
  }
  // Outside the lock: the bitmap tells its owner, who may load pictures too.
  Bitmap->Assign(&Picture);
}

void LoadPixelPicture(TBitmap* Bitmap, const TPixelRows& Rows, const TPixelPalette& Palette) {
  LoadPixelFrames(Bitmap, {{Rows, Palette}});
}
