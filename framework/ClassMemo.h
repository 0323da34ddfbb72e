#pragma once

#include <utility>
#include <vector>

#include "platform/core/Object.h"

// What a class says about its objects (a published property, a kind), asked
// once a class during one pass over a form's components: a form has many
// components of few classes. Kept for the pass only, so members published
// later are seen by the next.
template <class T>
class TClassMemo {
 public:
  template <class TObj, class F>
  T Of(TObj* Object, const F& Ask) {
    const TClassInfo* Class = Object->ClassType();
    for (const auto& [Known, Answer] : Known_)
      if (Known == Class) return Answer;
    T Answer = Ask(Object);
    Known_.emplace_back(Class, Answer);
    return Answer;
  }

 private:
  std::vector<std::pair<const TClassInfo*, T>> Known_;
};
