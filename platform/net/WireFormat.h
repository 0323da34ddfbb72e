#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

// The byte layout of the connection's messages (PROTOCOL.md): little-endian
// integers, length-prefixed UTF-8 texts and tagged variants.

// A frame that breaks the layout; the connection that sent it is ended.
TANDREL_EXCEPTION(EProtocolError, Exception);

// A frame whose values would take more memory than decoding may have: the
// call is refused, the connection stays.
TANDREL_EXCEPTION(EWireMemoryError, Exception);

class TMemoryHold;

constexpr size_t MaxFrameSize = 16u * 1024u * 1024u;
// Decoded values take at most this many times their frame's bytes (an empty
// variant: 2 bytes on the wire, 16 in memory; an empty text somewhat more).
constexpr size_t MaxDecodeFactor = 16;
// Arrays inside arrays, counting the outermost one.
constexpr int MaxVariantDepth = 32;

class TWireWriter {
 public:
  void WriteU8(uint8_t Value) { Bytes_.push_back(static_cast<char>(Value)); }
  void WriteU16(uint16_t Value) { WriteLittleEndian(Value, 2); }
  void WriteU32(uint32_t Value) { WriteLittleEndian(Value, 4); }
  void WriteI32(int32_t Value) { WriteU32(static_cast<uint32_t>(Value)); }
  void WriteText(const std::string& Text);
  // Raises EOleError for what the other side would refuse: an automation
  // object other than a nil one (objects stay on their side of the
  // connection) or arrays nested deeper than MaxVariantDepth.
  void WriteVariant(const Variant& V) { WriteVariantAt(V, 1); }

  const std::string& Bytes() const { return Bytes_; }

 private:
  void WriteLittleEndian(uint64_t Value, int Width);
  void WriteVariantAt(const Variant& V, int Depth);
  void WriteArray(const Variant& V, int Depth);

  std::string Bytes_;
};

// Reads a received frame body; every fault raises EProtocolError naming it.
// The memory its values take is counted as they are built and bounded by
// MaxDecodeFactor times the body's size and by Hold's allowance, if any;
// beyond either it raises EWireMemoryError before allocating.
class TWireReader {
 public:
  explicit TWireReader(std::string_view Bytes, TMemoryHold* Hold = nullptr);

  uint8_t ReadU8() { return static_cast<uint8_t>(ReadLittleEndian(1)); }
  uint16_t ReadU16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
  uint32_t ReadU32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  // A count of items that each take at least MinItemSize bytes: a count the
  // rest of the frame cannot hold is refused before anything is allocated.
  uint32_t ReadCount(size_t MinItemSize);
  std::string ReadText();
  // The variant's own 16 bytes are its container's to count.
  Variant ReadVariant() { return ReadVariantAt(1); }
  // Counts Bytes of memory about to be taken by decoded values.
  void ChargeMemory(size_t Bytes);

  // Raises unless every byte was read.
  void ExpectEnd() const;

 private:
  uint64_t ReadLittleEndian(int Width);
  Variant ReadVariantAt(int Depth);
  Variant ReadArray(uint16_t Tag, int Depth);
  void Need(size_t Count) const;

  std::string_view Bytes_;
  size_t Pos_ = 0;
  TMemoryHold* Hold_;
  size_t Cost_ = 0;
  size_t CostLimit_;
};
