#include "framework/ClassMemo.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Stands in for an object: only its class info's address counts.
struct TFakeObject {
  const TClassInfo* Class;
  const TClassInfo* ClassType() const { return Class; }
};

TEST(ClassMemoTest, EachClassIsAskedOnceAndKeepsItsOwnAnswer) {
  // More classes than the first table holds, met in rounds, so answers
  // survive the table's growth.
  alignas(16) static char Infos[300][16];
  const auto ClassAt = [](int I) { return reinterpret_cast<const TClassInfo*>(Infos[I]); };
  TClassMemo<int> Memo;
  std::map<const TClassInfo*, int> Asked;
  for (int Round = 0; Round < 3; ++Round)
    for (int Count : {1, 40, 300})
      for (int I = 0; I < Count; ++I) {
        TFakeObject Object{ClassAt(I)};
        const int Answer = Memo.Of(&Object, [&Asked](const TFakeObject* O) {
          ++Asked[O->Class];
          return static_cast<int>(reinterpret_cast<const char(*)[16]>(O->Class) - Infos);
        });
        EXPECT_EQ(Answer, I);
      }
  EXPECT_EQ(Asked.size(), 300u);
  for (const auto& [Class, Times] : Asked) EXPECT_EQ(Times, 1);
}

}  // namespace
