#pragma once

#include "platform/core/Object.h"

// Object as a T when its class is T or descends from it, else nil. A walk up
// the class infos: far cheaper than a dynamic_cast down a deep class tree,
// which controls do at every parent change. For classes of the platform
// library only: a class a module carries has one class info in each module.
template <class T, class TFrom>
T* ClassCast(TFrom* Object) {
  return Object != nullptr && Object->template InheritsFrom<T>() ? static_cast<T*>(Object) : nullptr;
}
