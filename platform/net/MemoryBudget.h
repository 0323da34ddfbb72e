#pragma once

#include <atomic>
#include <cstddef>

// Memory for calls in flight: what a connection's frames and their decoded
// values may take, drawn from the connection's allowance and, beyond a small
// reserve, from the server's shared budget. A refusal refuses the call, never
// the server.

class TMemoryAllowance {
 public:
  virtual ~TMemoryAllowance() = default;
  // False when Bytes more cannot be had; nothing is taken then.
  virtual bool Take(size_t Bytes) = 0;
  virtual void Give(size_t Bytes) = 0;
};

// Memory taken for one purpose (a frame's decoded values), given back when
// the hold ends. Without an allowance it only counts.
class TMemoryHold {
 public:
  explicit TMemoryHold(TMemoryAllowance* Allowance = nullptr) : Allowance_(Allowance) {}
  ~TMemoryHold() {
    if (Allowance_ != nullptr) Allowance_->Give(Held_);
  }
  TMemoryHold(const TMemoryHold&) = delete;
  TMemoryHold& operator=(const TMemoryHold&) = delete;

  bool Take(size_t Bytes);
  size_t Held() const { return Held_; }

 private:
  TMemoryAllowance* Allowance_;
  size_t Held_ = 0;
};

// A limit shared by every connection of a server; safe on any thread.
class TMemoryBudget : public TMemoryAllowance {
 public:
  explicit TMemoryBudget(size_t Limit) : Limit_(Limit) {}
  bool Take(size_t Bytes) override;
  void Give(size_t Bytes) override;

  void SetLimit(size_t Value) { Limit_ = Value; }
  size_t Limit() const { return Limit_; }
  size_t Used() const { return Used_; }
  // The most ever in use at once.
  size_t Peak() const { return Peak_; }

 private:
  std::atomic<size_t> Limit_;
  std::atomic<size_t> Used_{0};
  std::atomic<size_t> Peak_{0};
};

// One connection's allowance: at most Limit in all; the first Reserve bytes
// are its own, so small calls go through however busy the server is; the
// rest comes from the shared budget. Used by its connection's thread only.
class TConnectionAllowance : public TMemoryAllowance {
 public:
  TConnectionAllowance(TMemoryAllowance& Shared, size_t Limit, size_t Reserve)
      : Shared_(Shared), Limit_(Limit), Reserve_(Reserve) {}
  ~TConnectionAllowance() override { Shared_.Give(Beyond(Held_)); }
  TConnectionAllowance(const TConnectionAllowance&) = delete;
  TConnectionAllowance& operator=(const TConnectionAllowance&) = delete;

  bool Take(size_t Bytes) override;
  void Give(size_t Bytes) override;
  size_t Held() const { return Held_; }

 private:
  size_t Beyond(size_t Held) const { return Held > Reserve_ ? Held - Reserve_ : 0; }

  TMemoryAllowance& Shared_;
  size_t Limit_;
  size_t Reserve_;
  size_t Held_ = 0;
};
