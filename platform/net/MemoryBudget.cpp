/*
 * Keeps byte counts for memory in flight. A hold adds bytes only after its allowance grants them.
 * The shared budget counts atomically against its limit and records a peak. A connection's
 * allowance sends to the shared budget only the part of its holding above its reserve.
 */
#include "platform/net/MemoryBudget.h"

#include <algorithm>

bool TMemoryHold::Take(size_t Bytes) {
  if (Allowance_ != nullptr && !Allowance_->Take(Bytes)) return false;
  Held_ += Bytes;
  return true;
}

bool TMemoryBudget::Take(size_t Bytes) {
  size_t Used = Used_.load();
  do {
    // Used > Limit_ - Bytes tests the sum without computing Used + Bytes, so it cannot overflow.
    // When the exchange fails, Used is reloaded and the check runs again on the fresh value.
    if (Bytes > Limit_ || Used > Limit_ - Bytes) return false;
  } while (!Used_.compare_exchange_weak(Used, Used + Bytes));
  size_t Peak = Peak_.load();
  while (Used + Bytes > Peak && !Peak_.compare_exchange_weak(Peak, Used + Bytes)) {
  }
  return true;
}

void TMemoryBudget::Give(size_t Bytes) { Used_ -= Bytes; }

bool TConnectionAllowance::Take(size_t Bytes) {
  if (Bytes > Limit_ || Held_ > Limit_ - Bytes) return false;
  // Only the growth above the reserve is drawn from the shared budget. With Reserve 100, Held 80
  // and Bytes 50: Beyond(130) - Beyond(80) = 30 - 0 = 30.
  const size_t FromShared = Beyond(Held_ + Bytes) - Beyond(Held_);
  if (FromShared > 0 && !Shared_.Take(FromShared)) return false;
  Held_ += Bytes;
  return true;
}

void TConnectionAllowance::Give(size_t Bytes) {
  // Capping at Held_ keeps Held_ from wrapping below zero, and the shared budget gets back only
  // what lay above the reserve.
  Bytes = std::min(Bytes, Held_);
  Shared_.Give(Beyond(Held_) - Beyond(Held_ - Bytes));
  Held_ -= Bytes;
}
