#include "platform/graphics/DerivedPictures.h"

#include "platform/graphics/Bitmap.h"

namespace {

// Only keeps a process making pictures without end from growing.
constexpr size_t MaxEntries = 128;

}  // namespace

struct TDerivedPictures::TEntry {
  TBitmap Source;  // holds the pixel store the key names
  TBitmap Result;
};

TDerivedPictures::TDerivedPictures() = default;

TDerivedPictures::~TDerivedPictures() = default;

void TDerivedPictures::Load(const TBitmap& Source, std::uint64_t Options, TBitmap& Target, const TRecipe& Make) {
  const auto Key = std::make_pair(Source.PixelStore(), Options);
  TBitmap Result;
  if (Key.first != nullptr) {
    const std::lock_guard<std::mutex> Lock(Guard_);
    auto Found = Entries_.find(Key);
    if (Found != Entries_.end()) Result.Assign(&Found->second->Result);
  }
  if (Result.Empty()) {
    // Made outside the lock: a recipe may load pictures of its own.
    Make(Source, Result);
    if (Key.first != nullptr) {
      auto Entry = std::make_unique<TEntry>();
      Entry->Source.Assign(&Source);
      Entry->Result.Assign(&Result);
      const std::lock_guard<std::mutex> Lock(Guard_);
      if (Entries_.size() >= MaxEntries) Entries_.clear();
      Entries_.try_emplace(Key, std::move(Entry));
    }
  }
  // Outside the lock: the target tells its owner, who may draw anew.
  Target.Assign(&Result);
}
