#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class TBitmap;

// Pictures made from another picture by one fixed recipe (a disabled glyph,
// a picture centred in a larger one), kept so that the same source gives its
// result once. A source is known by its pixel store, which the cache holds on
// to, so the key names those pixels alone; Options tells apart what else the
// recipe depends on (sizes, settings of the source bitmap). Safe across
// threads; bounded.
class TDerivedPictures {
 public:
  using TRecipe = std::function<void(const TBitmap& Source, TBitmap& Result)>;

  TDerivedPictures();
  ~TDerivedPictures();

  // Target gets the result (sharing its pixels). A source without pixels is
  // made each time and not kept.
  void Load(const TBitmap& Source, std::uint64_t Options, TBitmap& Target, const TRecipe& Make);

 private:
  struct TEntry;
  std::mutex Guard_;
  std::map<std::pair<const void*, std::uint64_t>, std::unique_ptr<TEntry>> Entries_;
};
