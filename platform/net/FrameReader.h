#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/net/SocketIO.h"

class TMemoryAllowance;

enum class TReceiveResult { Frame, Closed, TimedOut, Stopped, Refused };

// Reads the length-prefixed frames of one connection through a buffer: one
// read usually brings a whole small frame, and a large frame's memory grows
// only as its bytes arrive (never more than has arrived plus a step), drawn
// from an allowance when there is one.
//
//   TFrameReader Reader(Fd, &Allowance);
//   if (Reader.Receive(Deadline, StopFd) == TReceiveResult::Frame) Use(Reader.Frame());
class TFrameReader {
 public:
  // Without read-ahead the reader never takes bytes of the next frame, so
  // it may be dropped between frames.
  explicit TFrameReader(int Fd, TMemoryAllowance* Allowance = nullptr, bool ReadAhead = true);
  ~TFrameReader();
  TFrameReader(const TFrameReader&) = delete;
  TFrameReader& operator=(const TFrameReader&) = delete;

  // Receives the next frame; the previous one's bytes are dropped first.
  // Waits until Deadline for a frame to begin (TimedOut); once begun, all of
  // it must arrive within StallMilliseconds. StopFd (if not -1) ends any wait
  // (Stopped). Closed: the other side ended the connection between frames.
  // Refused: the allowance refused the memory for the frame; its bytes were
  // read and dropped, and Frame() holds only its first few. A size of 0 or
  // above MaxFrameSize, a stalled frame, or a connection that ends inside a
  // frame raises EProtocolError; a socket failure ESocketError.
  TReceiveResult Receive(TDeadline Deadline, int StopFd = -1, int StallMilliseconds = 30000);
  // The body of the frame received last; valid until the next Receive.
  std::string_view Frame() const;
  // The size of that frame, also of a refused one.
  size_t FrameSize() const { return FrameSize_; }
  // Bytes of memory the buffer holds now.
  size_t Capacity() const { return Capacity_; }

 private:
  enum class TFill { Done, Closed, TimedOut, Stopped, Refused };
  TFill Fill(size_t Target, TDeadline Deadline, int StopFd);
  TFill Skip(size_t Count, TDeadline Deadline, int StopFd);
  bool Reserve(size_t Capacity);
  void DropFrame();

  int Fd_;
  TMemoryAllowance* Allowance_;
  bool ReadAhead_;
  char* Buffer_ = nullptr;
  size_t Capacity_ = 0;
  size_t Have_ = 0;      // bytes in the buffer
  size_t Consumed_ = 0;  // bytes of the last frame, header included
  size_t FrameSize_ = 0;
  size_t FrameHead_ = 0;  // bytes of the last frame's body kept
};

// Receives one frame into Body without reading past it (for one-off
// exchanges); results and failures as TFrameReader::Receive.
TReceiveResult ReceiveFrame(int Fd, std::string& Body, TDeadline Deadline, int StopFd = -1,
                            int StallMilliseconds = 30000);
