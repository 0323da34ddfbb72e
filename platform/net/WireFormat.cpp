/*
 * Encodes variants into the connection's byte layout and decodes them back under limits on size,
 * depth and memory. The writer appends to one growing string: integers little-endian, texts as a
 * byte count and UTF-8 bytes, and each variant as a 16-bit tag and its payload. An array is
 * written as its tag, a dimension count, each dimension's low bound and element count, and then
 * every element as a full tagged variant. The reader walks a string_view with a position and
 * checks every read against the bytes left. Before building each text and array, it charges the
 * memory these will take against a limit set by the frame size and against an optional hold.
 */
#include "platform/net/WireFormat.h"

#include <algorithm>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/net/MemoryBudget.h"

namespace {

// Bytes of a scalar kind's payload; 0 for kinds that are not scalars.
int ScalarWidth(TVarType Type) {
  switch (Type) {
    case varBoolean: case varShortInt: case varByte: return 1;
    case varSmallint: case varWord: return 2;
    case varInteger: case varSingle: case varError: case varLongWord: return 4;
    case varDouble: case varCurrency: case varDate: case varInt64: return 8;
    default: return 0;
  }
}

bool IsStringKind(TVarType Type) { return Type == varOleStr || Type == varString; }

// The kinds a typed array may hold (those VarArrayCreate accepts).
bool IsElementType(TVarType Type) {
  // varDispatch is allowed as an element type because the writer sends nil objects, which the
  // reader rebuilds as nil.
  return Type == varVariant || Type == varDispatch || IsStringKind(Type) || ScalarWidth(Type) > 0;
}

// The reader refuses more dimensions than this; the dimension count travels in one byte.
constexpr int MaxDimensions = 64;

// What decoded values take beyond their variant: a text's shared body, an
// array's body with its bounds.
constexpr size_t TextOverhead = 64;
constexpr size_t ArrayOverhead = 96;
// The allowance is drawn on in steps, not per value.
constexpr size_t ChargeStep = 64 * 1024;
// Room for the message around the values (a call's name, its argument list).
constexpr size_t CostSlack = 4096;

}  // namespace

void TWireWriter::WriteLittleEndian(uint64_t Value, int Width) {
  char Little[8];
  // Byte K holds bits 8K to 8K+7, so Value 0x0102 with Width 2 is written as 02 01.
  for (int K = 0; K < Width; ++K) Little[K] = static_cast<char>((Value >> (8 * K)) & 0xFF);
  Bytes_.append(Little, static_cast<size_t>(Width));
}

void TWireWriter::WriteText(const std::string& Text) {
  // The other side refuses such a frame; say so here, where the text came from.
  if (!IsValidUtf8(Text)) throw EOleError("A text to be sent across the connection is not valid UTF-8");
  WriteU32(static_cast<uint32_t>(Text.size()));
  Bytes_ += Text;
}

void TWireWriter::WriteVariantAt(const Variant& V, int Depth) {
  const TVarType Type = V.VType();
  // An array's tag is its element type with the varArray bit set, so arrays branch off before any
  // scalar handling.
  if (V.IsArray()) return WriteArray(V, Depth);
  // Only a nil dispatch gets past here, and it is written as its bare tag.
  if (Type == varDispatch && VarToDispatch(V) != nullptr)
    throw EOleError("An automation object cannot be passed across the connection");
  WriteU16(Type);
  // Kinds with neither a text nor a scalar width, such as empty and null, are written as their tag
  // alone.
  if (IsStringKind(Type))
    WriteText(*V.StrPtr());
  else if (const int Width = ScalarWidth(Type); Width > 0)
    WriteLittleEndian(VarScalarBits(V), Width);
}

void TWireWriter::WriteArray(const Variant& V, int Depth) {
  // WriteVariant starts at depth 1, so the outermost array is level 1 and each nested array adds
  // one.
  if (Depth > MaxVariantDepth)
    throw EOleError("Arrays nested deeper than " + std::to_string(MaxVariantDepth) +
                    " levels cannot be passed across the connection");
  WriteU16(V.VType());
  const int Dims = VarArrayDimCount(V);
  WriteU8(static_cast<uint8_t>(Dims));
  for (int D = 1; D <= Dims; ++D) {
    const int Low = VarArrayLowBound(V, D);
    WriteI32(Low);
    // The count is computed in 64 bits so High - Low + 1 cannot overflow int; for example, bounds
    // -5..4 give 10.
    WriteU32(static_cast<uint32_t>(static_cast<int64_t>(VarArrayHighBound(V, D)) - Low + 1));
  }
  // Elements carry their own tags even in a typed array; the reader checks each one against the
  // element type.
  for (const Variant& Item : VarArrayItems(V)) WriteVariantAt(Item, Depth + 1);
}

TWireReader::TWireReader(std::string_view Bytes, TMemoryHold* Hold)
    : Bytes_(Bytes), Hold_(Hold), CostLimit_(Bytes.size() * MaxDecodeFactor + CostSlack) {}

void TWireReader::ChargeMemory(size_t Bytes) {
  // Comparing against the room left rather than Cost_ + Bytes keeps the sum from overflowing;
  // Cost_ never passes CostLimit_, so the subtraction does not wrap.
  if (Bytes > CostLimit_ - Cost_)
    throw EWireMemoryError("the values of a frame of " + std::to_string(Bytes_.size()) +
                           " bytes would take more than " + std::to_string(CostLimit_) + " bytes of memory");
  Cost_ += Bytes;
  if (Hold_ == nullptr) return;
  // Takes from the hold at least ChargeStep at a time: with 0 held and Cost_ at 100, it takes
  // 65536 bytes, and later charges need no Take until Cost_ passes that.
  while (Hold_->Held() < Cost_)
    if (!Hold_->Take(std::max(ChargeStep, Cost_ - Hold_->Held())))
      throw EWireMemoryError("the server has no memory for a call of " + std::to_string(Bytes_.size()) + " bytes now");
}

void TWireReader::Need(size_t Count) const {
  if (Bytes_.size() - Pos_ < Count) throw EProtocolError("the frame ends inside a value");
}

uint64_t TWireReader::ReadLittleEndian(int Width) {
  Need(static_cast<size_t>(Width));
  uint64_t Value = 0;
  for (int K = 0; K < Width; ++K)
    Value |= static_cast<uint64_t>(static_cast<uint8_t>(Bytes_[Pos_ + static_cast<size_t>(K)])) << (8 * K);
  Pos_ += static_cast<size_t>(Width);
  return Value;
}

uint32_t TWireReader::ReadCount(size_t MinItemSize) {
  const uint32_t Count = ReadU32();
  // The product is taken in 64 bits so a count near 2^32 cannot wrap; 1000 one-byte items need
  // 1000 bytes left.
  if (static_cast<uint64_t>(Count) * MinItemSize > Bytes_.size() - Pos_)
    throw EProtocolError("a count of " + std::to_string(Count) + " items exceeds the frame");
  return Count;
}

std::string TWireReader::ReadText() {
  const uint32_t Size = ReadCount(1);
  // Charged before the string is built, so an oversized text raises before allocating.
  ChargeMemory(Size + TextOverhead);
  std::string Text(Bytes_.substr(Pos_, Size));
  Pos_ += Size;
  if (!IsValidUtf8(Text)) throw EProtocolError("a text is not valid UTF-8");
  return Text;
}

void TWireReader::ExpectEnd() const {
  if (Pos_ != Bytes_.size())
    throw EProtocolError("bytes left over after the end of the message: " + std::to_string(Bytes_.size() - Pos_));
}

Variant TWireReader::ReadVariantAt(int Depth) {
  const uint16_t Tag = ReadU16();
  // Any tag with the varArray bit set is an array, whatever its other bits are.
  if ((Tag & varArray) != 0) return ReadArray(Tag, Depth);
  if (Tag == varEmpty) return Variant();
  if (Tag == varNull) return Null();
  if (Tag == varDispatch) return Variant(static_cast<IDispatch*>(nullptr));
  if (Tag == varOleStr) return VarOleStr(ReadText());
  if (Tag == varString) return Variant(ReadText());
  const int Width = ScalarWidth(Tag);
  if (Width == 0) throw EProtocolError("unknown variant type " + std::to_string(Tag));
  const uint64_t Bits = ReadLittleEndian(Width);
  // Booleans must be exactly 0 or 1.
  if (Tag == varBoolean && Bits > 1) throw EProtocolError("a boolean is neither 0 nor 1");
  return VarFromScalarBits(Tag, Bits);
}

Variant TWireReader::ReadArray(uint16_t Tag, int Depth) {
  if (Depth > MaxVariantDepth)
    throw EProtocolError("arrays are nested deeper than " + std::to_string(MaxVariantDepth) + " levels");
  const auto ElementType = static_cast<TVarType>(Tag & ~varArray);
  if (!IsElementType(ElementType)) throw EProtocolError("unknown array element type " + std::to_string(Tag));
  const int Dims = ReadU8();
  if (Dims < 1 || Dims > MaxDimensions) throw EProtocolError("an array has " + std::to_string(Dims) + " dimensions");
  std::vector<int> Bounds;
  uint64_t Total = 1;
  for (int D = 0; D < Dims; ++D) {
    const int32_t Low = ReadI32();
    const uint32_t Count = ReadU32();
    // High is computed in 64 bits: Low INT32_MAX with Count 2 gives INT32_MAX + 1, which is
    // refused. Count 0 gives High = Low - 1, an empty dimension.
    const int64_t High = static_cast<int64_t>(Low) + Count - 1;
    if (High > INT32_MAX) throw EProtocolError("an array bound is out of range");
    ChargeMemory(2 * sizeof(int));
    Bounds.push_back(Low);
    Bounds.push_back(static_cast<int>(High));
    // Every element takes at least its two-byte tag.
    Total *= Count;
    // Checked after each dimension, so Total stays at most half the bytes left before the next
    // multiply and cannot overflow; 1000 by 1000 needs 2,000,000 bytes left.
    if (Total * 2 > Bytes_.size() - Pos_) throw EProtocolError("an array's element count exceeds the frame");
  }
  // All element variants are charged at once, before the reserve allocates them.
  ChargeMemory(ArrayOverhead + Total * sizeof(Variant));
  std::vector<Variant> Items;
  Items.reserve(Total);
  for (uint64_t K = 0; K < Total; ++K) {
    Items.push_back(ReadVariantAt(Depth + 1));
    if (ElementType != varVariant && Items.back().VType() != ElementType)
      throw EProtocolError("an element does not match its array's type");
  }
  try {
    // Failures to build the array become protocol errors, so a bad frame ends the connection like
    // any other layout fault.
    return VarArrayFromItems(Bounds, ElementType, std::move(Items));
  } catch (const EVariantError& E) {
    throw EProtocolError("an array cannot be made: " + E.Message());
  }
}
