/*
 * Reads frames from a socket descriptor, each frame being a four-byte little-endian length
 * followed by that many body bytes. They are read into a page-mapped buffer whose size is charged
 * to an optional memory allowance. Receive first drops the previous frame, then fills the header
 * and the body through Fill, and Frame gives the body until the next Receive. A body the allowance
 * cannot hold is refused: its first bytes are kept and the rest is read and discarded by Skip.
 * ReceiveFrame wraps a one-shot reader with no allowance and no read-ahead.
 */
#include "platform/net/FrameReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/net/MemoryBudget.h"
#include "platform/net/WireFormat.h"

namespace {

constexpr size_t HeaderSize = 4;
// The buffer grows by at most this much beyond what has arrived.
constexpr size_t ReadStep = 64 * 1024;

size_t PageRounded(size_t Bytes) {
  // If a page is 4096 bytes, 5000 bytes round up to 8192 and 0 stays 0.
  static const size_t Page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return (Bytes + Page - 1) / Page * Page;
}
// What a refused frame keeps of its body: enough for its kind and call id.
constexpr size_t RefusedHead = 16;

}  // namespace

TFrameReader::TFrameReader(int Fd, TMemoryAllowance* Allowance, bool ReadAhead)
    : Fd_(Fd), Allowance_(Allowance), ReadAhead_(ReadAhead) {}

TFrameReader::~TFrameReader() {
  // Gives back the whole capacity that Reserve took, which is zero when nothing was ever mapped.
  if (Buffer_ != nullptr) ::munmap(Buffer_, Capacity_);
  if (Allowance_ != nullptr) Allowance_->Give(Capacity_);
}

std::string_view TFrameReader::Frame() const {
  // FrameHead_ is zero exactly when no frame is held, because Receive rejects zero-length frames.
  return FrameHead_ == 0 ? std::string_view() : std::string_view(Buffer_ + HeaderSize, FrameHead_);
}

// The buffer is pages of its own: it grows and shrinks without copying, and
// what it gives back goes back to the system, not to a heap that keeps it.
bool TFrameReader::Reserve(size_t Capacity) {
  Capacity = PageRounded(Capacity);
  if (Capacity == Capacity_) return true;
  // The allowance is taken before mapping. Reserve returns false only when the allowance refuses
  // more; a mapping failure throws.
  if (Capacity > Capacity_ && Allowance_ != nullptr && !Allowance_->Take(Capacity - Capacity_)) return false;
  void* Pages = Buffer_ == nullptr ? ::mmap(nullptr, Capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(Buffer_, Capacity_, Capacity, MREMAP_MAYMOVE);
  if (Pages == MAP_FAILED) {
    // Undoes the taking above, so a failed mapping leaves the allowance as it was.
    if (Capacity > Capacity_ && Allowance_ != nullptr) Allowance_->Give(Capacity - Capacity_);
    throw std::bad_alloc();
  }
  Buffer_ = static_cast<char*>(Pages);
  // A shrink is given back only after the remap has succeeded.
  if (Capacity < Capacity_ && Allowance_ != nullptr) Allowance_->Give(Capacity_ - Capacity);
  Capacity_ = Capacity;
  return true;
}

void TFrameReader::DropFrame() {
  if (Consumed_ > 0) {
    Have_ -= Consumed_;
    // Bytes read past the old frame begin the next one; they are moved to the front of the buffer
    // so the next header starts at offset 0.
    if (Have_ > 0) std::memmove(Buffer_, Buffer_ + Consumed_, Have_);
  }
  Consumed_ = FrameSize_ = FrameHead_ = 0;
  // A large frame's memory goes back once it is done with.
  if (Capacity_ > 2 * ReadStep && Have_ <= ReadStep) Reserve(ReadStep);
}

TFrameReader::TFill TFrameReader::Fill(size_t Target, TDeadline Deadline, int StopFd) {
  while (Have_ < Target) {
    if (Have_ == Capacity_) {
      // The buffer grows only when full. Without read-ahead it grows just to the target, one
      // ReadStep at most at a time; with read-ahead it grows by at least ReadStep.
      size_t Grow = std::min(Target - Have_, ReadStep);
      if (ReadAhead_) Grow = std::max(Grow, ReadStep);
      if (!Reserve(Have_ + Grow)) return TFill::Refused;
    }
    const size_t Room = Capacity_ - Have_;
    // Without read-ahead the request stops at the target, so no byte of a following frame is taken
    // from the socket.
    const size_t N = ReceiveSome(Fd_, Buffer_ + Have_, ReadAhead_ ? Room : std::min(Room, Target - Have_));
    // A receive of zero bytes means the peer closed; WouldBlock means nothing is there yet, so the
    // loop waits for readiness or a stop.
    if (N == 0) return TFill::Closed;
    if (N != WouldBlock) {
      Have_ += N;
      continue;
    }
    switch (WaitReadable(Fd_, StopFd, Deadline)) {
      case TWaitResult::TimedOut: return TFill::TimedOut;
      case TWaitResult::Stopped: return TFill::Stopped;
      case TWaitResult::Ready: break;
    }
  }
  return TFill::Done;
}

TFrameReader::TFill TFrameReader::Skip(size_t Count, TDeadline Deadline, int StopFd) {
  // The bytes of a refused body pass through this stack scratch area and are never buffered.
  char Scratch[16 * 1024];
  while (Count > 0) {
    const size_t N = ReceiveSome(Fd_, Scratch, std::min(Count, sizeof Scratch));
    if (N == 0) return TFill::Closed;
    if (N != WouldBlock) {
      Count -= N;
      continue;
    }
    switch (WaitReadable(Fd_, StopFd, Deadline)) {
      case TWaitResult::TimedOut: return TFill::TimedOut;
      case TWaitResult::Stopped: return TFill::Stopped;
      case TWaitResult::Ready: break;
    }
  }
  return TFill::Done;
}

TReceiveResult TFrameReader::Receive(TDeadline Deadline, int StopFd, int StallMilliseconds) {
  DropFrame();
  // Only a reader with nothing buffered waits under the caller's Deadline; bytes left over from
  // read-ahead start a frame at once.
  if (Have_ == 0) {
    switch (WaitReadable(Fd_, StopFd, Deadline)) {
      case TWaitResult::TimedOut: return TReceiveResult::TimedOut;
      case TWaitResult::Stopped: return TReceiveResult::Stopped;
      case TWaitResult::Ready: break;
    }
  }
  // Once a frame has begun, all of it must arrive in time; a stop request
  // still ends the wait at once.
  const TDeadline FrameDeadline = DeadlineAfter(StallMilliseconds);
  const auto Check = [&](TFill Result) {
    switch (Result) {
      case TFill::Closed: throw EProtocolError("the connection ended inside a frame");
      case TFill::TimedOut: throw EProtocolError("a frame stalled");
      default: return Result;
    }
  };
  TFill Result = Fill(HeaderSize, FrameDeadline, StopFd);
  // A close before any byte of a frame is a clean end. A close after part of a header has arrived
  // is thrown by Check.
  if (Result == TFill::Closed && Have_ == 0) return TReceiveResult::Closed;
  if (Check(Result) == TFill::Stopped) return TReceiveResult::Stopped;
  if (Result == TFill::Refused) throw ESocketError("There is no memory for a frame's header");
  uint32_t Size = 0;
  // Little-endian: the bytes 10 27 00 00 in hexadecimal give a size of 10000.
  for (size_t K = 0; K < HeaderSize; ++K) Size |= static_cast<uint32_t>(static_cast<uint8_t>(Buffer_[K])) << (8 * K);
  if (Size == 0 || Size > MaxFrameSize)
    throw EProtocolError("a frame of " + std::to_string(Size) + " bytes (at most " + std::to_string(MaxFrameSize) +
                         " allowed)");
  FrameSize_ = Size;
  // Fill returns Refused when the allowance will not grow the buffer to hold the body.
  Result = Check(Fill(HeaderSize + Size, FrameDeadline, StopFd));
  if (Result == TFill::Stopped) return TReceiveResult::Stopped;
  if (Result == TFill::Done) {
    FrameHead_ = Size;
    Consumed_ = HeaderSize + Size;
    return TReceiveResult::Frame;
  }
  // Refused: keep the head, drop the rest as it arrives.
  FrameHead_ = std::min<size_t>({Size, RefusedHead, Have_ - HeaderSize});
  const size_t Rest = HeaderSize + Size - Have_;
  // Consuming everything buffered makes the next DropFrame discard the refused body's partial
  // bytes.
  Consumed_ = Have_;
  if (Check(Skip(Rest, FrameDeadline, StopFd)) == TFill::Stopped) return TReceiveResult::Stopped;
  return TReceiveResult::Refused;
}

TReceiveResult ReceiveFrame(int Fd, std::string& Body, TDeadline Deadline, int StopFd, int StallMilliseconds) {
  // With no allowance, Reserve never refuses, so this path does not return Refused. Without
  // read-ahead, no byte past this frame is taken from the socket.
  TFrameReader Reader(Fd, nullptr, false);
  const TReceiveResult Result = Reader.Receive(Deadline, StopFd, StallMilliseconds);
  // The body is copied out before the reader unmaps its buffer; it is empty unless a frame
  // arrived.
  Body.assign(Reader.Frame());
  return Result;
}
