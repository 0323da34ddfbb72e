/*
 * Implements a tagged value that holds a number, currency, date, boolean, error code, text,
 * dispatch pointer or multi-dimensional array, along with free functions that create, test,
 * convert, compare and print such values. Text and array payloads live in separately allocated
 * bodies with atomic reference counts, which AddRefPayload and ReleasePayload maintain according
 * to the tag. Writes to arrays go through MutableArrayBody, which copies a shared body before any
 * change, so other holders never see the write. Conversions funnel through IntOf, FloatOf,
 * ToInt64In and TextOf and throw EVariantError on a failed cast or an overflow. Freed text bodies
 * are recycled through a bounded per-thread list.
 */
#include "platform/core/Variant.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>

#include "platform/core/DateUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Sanitizers.h"
#include "platform/core/SysUtils.h"

// Text payload shared by copies; its operator new and delete use the per-thread kept list, so each
// allocation has the size of TStrBody regardless of the Size argument.
struct Variant::TStrBody {
  // Starts at 1 because the Variant that creates the body holds the first reference.
  std::atomic<int> Ref{1};
  std::string Text;

  static void* operator new(size_t Size);
  static void operator delete(void* Body);
};

namespace {

// Texts come and go by the thousand (the rows of a query): each thread keeps
// the text bodies it freed, up to a bound, for its next texts instead of
// handing each back to the general allocator. Kept none under
// AddressSanitizer, so that it still sees every use of a freed text.
constexpr size_t KeptStrBodies = AddressSanitizerOn ? 0 : 8192;

// One thread's kept bodies. Plain data, so it stays readable while the
// thread's other locals are destroyed; the release below frees the bodies
// when the thread ends, and bodies freed after that go back directly.
struct TKeptStrBodies {
  // A freed body's storage reused as a list link: KeepStrBody writes Next over the dead body's
  // first bytes.
  struct TFree {
    TFree* Next;
  };
  // NotYet until the first kept body registers the thread-exit release; Released afterwards, so
  // later frees bypass the list.
  enum TState : unsigned char { NotYet, Keeping, Released };
  // Top of a LIFO stack of freed bodies; a thread_local of plain data starts zeroed, so it begins
  // null with Count 0 and State NotYet.
  TFree* Head;
  size_t Count;
  TState State;
};

// Reached at a fixed offset rather than through __tls_get_addr on each text:
// the library is loaded with the programs that use it (and its few thread
// locals fit the room kept for libraries opened later).
__attribute__((tls_model("initial-exec"))) thread_local TKeptStrBodies Kept;

// Sets State to Released before draining, so any text freed by thread locals destroyed later goes
// straight to ::operator delete instead of onto a list that nobody will empty.
struct TKeptStrBodiesRelease {
  ~TKeptStrBodiesRelease() {
    Kept.State = TKeptStrBodies::Released;
    while (Kept.Head != nullptr) {
      TKeptStrBodies::TFree* Next = Kept.Head->Next;
      ::operator delete(Kept.Head);
      Kept.Head = Next;
    }
    Kept.Count = 0;
  }
};

// Pops the most recently kept body, or allocates a fresh one when the list is empty.
void* TakeStrBody() {
  TKeptStrBodies& Bodies = Kept;
  TKeptStrBodies::TFree* Body = Bodies.Head;
  if (Body == nullptr) return ::operator new(sizeof(Variant::TStrBody));
  Bodies.Head = Body->Next;
  --Bodies.Count;
  return Body;
}

// The first body freed on a thread constructs the function-local thread_local Release, which
// schedules the drain for the thread's exit.
void KeepStrBody(void* Body) {
  TKeptStrBodies& Bodies = Kept;
  if (Bodies.State == TKeptStrBodies::NotYet) {
    thread_local TKeptStrBodiesRelease Release;
    (void)Release;
    Bodies.State = TKeptStrBodies::Keeping;
  }
  // With a bound of 0 under AddressSanitizer, Count >= 0 always holds, so every body is returned
  // at once; otherwise the 8193rd body freed while 8192 are kept is returned directly.
  if (Bodies.State == TKeptStrBodies::Released || Bodies.Count >= KeptStrBodies) return ::operator delete(Body);
  // Placement-new turns the dead body into a node whose Next is the old head.
  Bodies.Head = new (Body) TKeptStrBodies::TFree{Bodies.Head};
  ++Bodies.Count;
}

}  // namespace

void* Variant::TStrBody::operator new(size_t /*Size*/) { return TakeStrBody(); }

void Variant::TStrBody::operator delete(void* Body) { KeepStrBody(Body); }

// Low and Count hold one entry per dimension, and Items holds the product of all Counts; an
// ElementType other than varVariant makes Store convert each value written.
struct Variant::TArrayBody {
  std::atomic<int> Ref{1};
  TVarType ElementType = varVariant;
  std::vector<int> Low;    // per dimension
  std::vector<int> Count;  // per dimension
  // The first index runs fastest, so growing the last dimension appends.
  std::vector<Variant> Items;
};

// Reaches Variant's private payload and tag; each maker fills the payload of a default-constructed
// Variant and sets the tag last.
struct TVariantAccess {
  using Payload = Variant::Payload;
  static Payload& P(Variant& V) { return V.U_; }
  static const Payload& P(const Variant& V) { return V.U_; }

  static Variant MakeStr(TVarType Type, std::string Text) {
    Variant V;
    auto* B = new Variant::TStrBody;
    B->Text = std::move(Text);
    V.U_.Str = B;
    V.VType_ = Type;
    return V;
  }
  // Shares the string body of S under another tag.
  static Variant Retag(const Variant& S, TVarType Type) {
    // Both varOleStr and varString are text kinds, so ReleasePayload still treats the shared body
    // as text after the retag.
    Variant V(S);
    V.VType_ = Type;
    return V;
  }
  // Writes the whole 64-bit slot, so Make(T, 0) leaves every narrower member of the union reading
  // zero.
  static Variant Make(TVarType Type, int64_t Bits) {
    Variant V;
    V.U_.I64 = Bits;
    V.VType_ = Type;
    return V;
  }
  static Variant MakeDouble(TVarType Type, double D) {
    Variant V;
    V.U_.Dbl = D;
    V.VType_ = Type;
    return V;
  }
  static Variant MakeArray(Variant::TArrayBody* B) {
    Variant V;
    V.U_.Arr = B;
    // The tag combines the varArray flag with the element type, e.g. varArray | varInteger.
    V.VType_ = static_cast<TVarType>(varArray | B->ElementType);
    return V;
  }
  // Both throw NotAnArray when V is not an array; MutableArray also unshares the body.
  static Variant::TArrayBody& Array(const Variant& V) { return V.ArrayBody(); }
  static Variant::TArrayBody& MutableArray(Variant& V) { return V.MutableArrayBody(); }
};

using Access = TVariantAccess;

namespace {

[[noreturn]] void NotAnArray() { throw EVariantError("Variant is not an array"); }
[[noreturn]] void OutOfBounds() { throw EVariantError("Variant or safe array index out of bounds"); }
[[noreturn]] void CreateError() { throw EVariantError("Error creating variant or safe array"); }

[[noreturn]] void CastError(TVarType From, TVarType To) {
  throw EVariantError("Could not convert variant of type (" + VarTypeAsText(From) +
                      ") into type (" + VarTypeAsText(To) + ")");
}

[[noreturn]] void OverflowError(TVarType From, TVarType To) {
  throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(From) +
                      ") into type (" + VarTypeAsText(To) + ")");
}

// Booleans count as ordinals, so they convert and compare as integers (-1 or 0).
bool IsIntKind(TVarType T) {
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64: case varBoolean:
      return true;
    default:
      return false;
  }
}

// Currency and date count as float kinds and are read through FloatOf.
bool IsFloatKind(TVarType T) {
  return T == varSingle || T == varDouble || T == varCurrency || T == varDate;
}

bool IsStrKind(TVarType T) { return T == varOleStr || T == varString; }

// Integer value of an ordinal kind (booleans are -1/0).
int64_t IntOf(const Variant& V) {
  const auto& P = Access::P(V);
  switch (V.VType()) {
    case varSmallint: return P.I16;
    case varInteger: return P.I32;
    case varShortInt: return P.I8;
    case varByte: return P.U8;
    case varWord: return P.U16;
    case varLongWord: return P.U32;
    case varInt64: return P.I64;
    case varBoolean: return P.Bool ? -1 : 0;
    // Non-ordinal kinds, varEmpty included, read as 0; FloatOf and CompareNumbers rely on this for
    // Empty.
    default: return 0;
  }
}

double FloatOf(const Variant& V) {
  const auto& P = Access::P(V);
  switch (V.VType()) {
    case varSingle: return P.Sgl;
    case varDouble:
    case varDate: return P.Dbl;
    // Currency is stored in ten-thousandths: an I64 of 12345 reads as 1.2345.
    case varCurrency: return static_cast<double>(P.I64) / 10000.0;
    default: return static_cast<double>(IntOf(V));
  }
}

// Trims the text and matches the words without regard to case, setting B and returning true on a
// match.
bool BoolWord(const std::string& Text, bool& B) {
  const std::string T = Trim(Text);
  if (SameText(T, "True")) return B = true, true;
  if (SameText(T, "False")) return B = false, true;
  return false;
}

// Converts V to an integer within [Lo, Hi]; To only names the target in error messages. Empty
// gives 0. Text is tried first as an exact integer, then as True/False, then as a float that is
// rounded.
int64_t ToInt64In(const Variant& V, TVarType To, int64_t Lo, int64_t Hi) {
  const TVarType T = V.VType();
  int64_t R = 0;
  if (T == varEmpty) return 0;
  if (IsIntKind(T)) {
    R = IntOf(V);
  } else if (IsFloatKind(T) || IsStrKind(T)) {
    double D;
    if (IsStrKind(T)) {
      const std::string& S = *V.StrPtr();
      bool B;
      // An exact integer parse keeps full 64-bit precision, which a float parse would lose above
      // 2^53.
      if (TryStrToInt64(S, R)) {
        if (R < Lo || R > Hi) OverflowError(T, To);
        return R;
      }
      if (BoolWord(S, B)) return B ? -1 : 0;
      if (!TryStrToFloat(S, D)) CastError(T, To);
    } else {
      D = FloatOf(V);
    }
    // The bounds are plus and minus 2^63, the upper one excluded because 2^63 does not fit in
    // int64; NaN and infinities fail the isfinite test.
    if (!std::isfinite(D) || D < -9.2233720368547758e18 || D >= 9.2233720368547758e18)
      OverflowError(T, To);
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    R = static_cast<int64_t>(std::nearbyint(D));  // half to even, as the classic type
  } else {
    CastError(T, To);
  }
  // A Byte target has Hi 255, so 300 overflows here, as does -1 from True.
  if (R < Lo || R > Hi) OverflowError(T, To);
  return R;
}

// Text kinds are returned as they are. NullIsEmpty chooses whether Null gives an empty string
// (VarToStr) or a cast error; To names the target in that error.
std::string TextOf(const Variant& V, bool NullIsEmpty, TVarType To) {
  const TVarType T = V.VType();
  if (const std::string* S = V.StrPtr()) return *S;
  switch (T) {
    case varEmpty: return std::string();
    case varNull:
      if (NullIsEmpty) return std::string();
      CastError(T, To);
    case varBoolean: return Access::P(V).Bool ? "True" : "False";
    // Seven significant digits keep float noise out of the text of a Single.
    case varSingle: return FloatToStrF(Access::P(V).Sgl, TFloatFormat::ffGeneral, 7, 0);
    case varDouble:
    case varCurrency: return FloatToStr(FloatOf(V));
    case varDate: return FormatDateTime("c", Access::P(V).Dbl);
    default:
      if (IsIntKind(T)) return IntToStr(IntOf(V));
      CastError(T, To);
  }
}

// The initial element for an array of type T. Kinds not listed, such as Empty, Null or Unknown,
// throw CreateError, so callers also use this as an element-type check.
Variant ZeroOf(TVarType T) {
  switch (T) {
    case varVariant: return Variant();
    case varOleStr: return VarOleStr(std::string());
    case varString: return Variant(std::string());
    case varDispatch: return Variant(static_cast<IDispatch*>(nullptr));
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varDate: case varError: case varBoolean: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
      // An all-zero slot reads as 0, 0.0, False or date 0, depending on the tag.
      return Access::Make(T, 0);
    default:
      CreateError();
  }
}

// Computes the sum of (Idx[K] - Low[K]) times the product of earlier Counts. With Low {1,0}, Count
// {3,4} and Idx {2,3}: 1*1 + 3*3 = 10. A wrong index count, or any index outside its range, throws
// OutOfBounds.
size_t OffsetOf(const Variant::TArrayBody& B, const int* Idx, size_t N) {
  if (N != B.Low.size()) OutOfBounds();
  size_t Off = 0, Stride = 1;
  for (size_t K = 0; K < N; ++K) {
    // The subtraction is done in int64 so that extreme int indices cannot overflow.
    const int64_t R = static_cast<int64_t>(Idx[K]) - B.Low[K];
    if (R < 0 || R >= B.Count[K]) OutOfBounds();
    Off += static_cast<size_t>(R) * Stride;
    Stride *= static_cast<size_t>(B.Count[K]);
  }
  return Off;
}

}  // namespace

// --- construction and life -------------------------------------------------------

Variant::Variant(const char* S) : Variant(std::string(S ? S : "")) {}

// Copies the text, then delegates to the rvalue constructor.
Variant::Variant(const std::string& S) : Variant(std::string(S)) {}

Variant::Variant(std::string&& S) : VType_(varString) {
  auto* B = new TStrBody;
  B->Text = std::move(S);
  U_.Str = B;
}

// Clears all 64 bits first, so a pointer narrower than the slot leaves no stale bytes behind it.
Variant::Variant(IDispatch* Disp) : VType_(varDispatch) {
  U_.I64 = 0;
  U_.Disp = Disp;
  if (Disp) Disp->AddRef();
}

// Picks the counter by tag; a null dispatch pointer has nothing to count. A relaxed increment is
// enough because the caller already holds a reference.
void Variant::AddRefPayload() const noexcept {
  if (VType_ == varDispatch) {
    if (U_.Disp) U_.Disp->AddRef();
  } else if (VType_ & varArray) {
    U_.Arr->Ref.fetch_add(1, std::memory_order_relaxed);
  } else {
    U_.Str->Ref.fetch_add(1, std::memory_order_relaxed);
  }
}

// The owner whose decrement sees 1 was the last one and deletes the body; acq_rel makes the other
// owners' earlier writes visible before the delete. A text body's delete goes to KeepStrBody.
void Variant::ReleasePayload() noexcept {
  if (VType_ == varDispatch) {
    if (U_.Disp) U_.Disp->Release();
  } else if (VType_ & varArray) {
    if (U_.Arr->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) delete U_.Arr;
  } else {
    if (U_.Str->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) delete U_.Str;
  }
}

// Returns nullptr for non-text kinds, so callers use it both as the text test and as the accessor.
const std::string* Variant::StrPtr() const noexcept {
  return (VType_ == varOleStr || VType_ == varString) ? &U_.Str->Text : nullptr;
}

// --- arrays ----------------------------------------------------------------------

Variant::TArrayBody& Variant::ArrayBody() const {
  // Returns the body as mutable even through const; writers must unshare through MutableArrayBody
  // first.
  if (!(VType_ & varArray)) NotAnArray();
  return *U_.Arr;
}

// Copy-on-write: with a count of 1 this Variant is the sole owner and writes in place; otherwise
// it builds a private copy of the shape and items and gives up its reference to the shared body.
Variant::TArrayBody& Variant::MutableArrayBody() {
  TArrayBody& B = ArrayBody();
  if (B.Ref.load(std::memory_order_acquire) == 1) return B;
  auto* C = new TArrayBody;
  C->ElementType = B.ElementType;
  C->Low = B.Low;
  C->Count = B.Count;
  C->Items = B.Items;
  // Another owner may have released its reference meanwhile, leaving this one as the last, so the
  // old body is deleted here.
  if (B.Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) delete &B;
  U_.Arr = C;
  return *C;
}

// The reference points into a possibly shared body and stays valid only until this array is next
// unshared, resized or released.
const Variant& Variant::operator[](int I) const {
  const TArrayBody& B = ArrayBody();
  return B.Items[OffsetOf(B, &I, 1)];
}

Variant Variant::GetElement(int I) const { return (*this)[I]; }

Variant Variant::GetElement(int I, int J) const {
  const TArrayBody& B = ArrayBody();
  const int Idx[2] = {I, J};
  return B.Items[OffsetOf(B, Idx, 2)];
}

Variant Variant::GetElement(std::initializer_list<int> Indices) const {
  const TArrayBody& B = ArrayBody();
  return B.Items[OffsetOf(B, Indices.begin(), Indices.size())];
}

namespace {
// Typed arrays convert through VarAsType, which can throw, leaving the element as it was.
void Store(Variant::TArrayBody& B, size_t Off, const Variant& Value) {
  if (B.ElementType == varVariant)
    B.Items[Off] = Value;
  else
    B.Items[Off] = VarAsType(Value, B.ElementType);
}
}  // namespace

void Variant::SetElement(int I, const Variant& Value) {
  // Check the index before unsharing, so a bad index changes nothing.
  OffsetOf(ArrayBody(), &I, 1);
  const Variant Keep(Value);  // Value may be an element of this very array
  TArrayBody& B = MutableArrayBody();
  // The fresh body has the same shape as the checked one, so this second OffsetOf cannot fail.
  Store(B, OffsetOf(B, &I, 1), Keep);
}

void Variant::SetElement(int I, int J, const Variant& Value) {
  const int Idx[2] = {I, J};
  OffsetOf(ArrayBody(), Idx, 2);
  const Variant Keep(Value);
  TArrayBody& B = MutableArrayBody();
  Store(B, OffsetOf(B, Idx, 2), Keep);
}

void Variant::SetElement(std::initializer_list<int> Indices, const Variant& Value) {
  OffsetOf(ArrayBody(), Indices.begin(), Indices.size());
  const Variant Keep(Value);
  TArrayBody& B = MutableArrayBody();
  Store(B, OffsetOf(B, Indices.begin(), Indices.size()), Keep);
}

// Unshares first, so writes through the reference reach only this Variant's body. No conversion to
// ElementType happens, and the reference is invalidated by a later unshare or redim.
Variant& Variant::ElementRef(int I) {
  OffsetOf(ArrayBody(), &I, 1);
  TArrayBody& B = MutableArrayBody();
  return B.Items[OffsetOf(B, &I, 1)];
}

Variant& Variant::ElementRef(int I, int J) {
  const int Idx[2] = {I, J};
  OffsetOf(ArrayBody(), Idx, 2);
  TArrayBody& B = MutableArrayBody();
  return B.Items[OffsetOf(B, Idx, 2)];
}

namespace {

// An array body with Bounds' shape and no items yet.
Variant::TArrayBody* NewArrayBody(const std::vector<int>& Bounds, TVarType ElementType, size_t& Total) {
  // Bounds holds low/high pairs: between 1 and 64 dimensions.
  if (Bounds.empty() || Bounds.size() % 2 != 0 || Bounds.size() / 2 > 64) CreateError();
  auto* B = new Variant::TArrayBody;
  B->ElementType = ElementType;
  Total = 1;
  for (size_t K = 0; K < Bounds.size(); K += 2) {
    // N = High - Low + 1, so High = Low - 1 gives an empty dimension and a lower High is rejected.
    const int64_t N = static_cast<int64_t>(Bounds[K + 1]) - Bounds[K] + 1;
    // Caps each dimension and the total at 1e8 items, with the product taken in double so it
    // cannot wrap; bounds {0,9999, 0,99999} give 1e9 and fail.
    if (N < 0 || N > 100000000 || static_cast<double>(Total) * static_cast<double>(N) > 1e8) {
      delete B;
      CreateError();
    }
    B->Low.push_back(Bounds[K]);
    B->Count.push_back(static_cast<int>(N));
    Total *= static_cast<size_t>(N);
  }
  return B;
}

}  // namespace

Variant VarArrayCreate(const std::vector<int>& Bounds, TVarType ElementType) {
  // ZeroOf runs before any allocation, so a bad element type throws with nothing to free.
  const Variant Zero = ZeroOf(ElementType);
  size_t Total = 0;
  auto* B = NewArrayBody(Bounds, ElementType, Total);
  B->Items.assign(Total, Zero);
  return Access::MakeArray(B);
}

// One dimension with low bound 0; ElementType stays varVariant, so items keep their own types.
Variant VarArrayOf(const std::vector<Variant>& Values) {
  auto* B = new Variant::TArrayBody;
  B->Low.push_back(0);
  B->Count.push_back(static_cast<int>(Values.size()));
  B->Items = Values;
  return Access::MakeArray(B);
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  auto* B = new Variant::TArrayBody;
  B->Low.push_back(0);
  B->Count.push_back(static_cast<int>(Values.size()));
  B->Items.assign(Values.begin(), Values.end());
  return Access::MakeArray(B);
}

// Returns 0 for a non-array rather than throwing.
int VarArrayDimCount(const Variant& V) {
  return V.IsArray() ? static_cast<int>(Access::Array(V).Low.size()) : 0;
}

// Dim is 1-based; 0 or a value past the dimension count throws OutOfBounds.
int VarArrayLowBound(const Variant& V, int Dim) {
  const auto& B = Access::Array(V);
  if (Dim < 1 || Dim > static_cast<int>(B.Low.size())) OutOfBounds();
  return B.Low[static_cast<size_t>(Dim - 1)];
}

int VarArrayHighBound(const Variant& V, int Dim) {
  const auto& B = Access::Array(V);
  if (Dim < 1 || Dim > static_cast<int>(B.Low.size())) OutOfBounds();
  return B.Low[static_cast<size_t>(Dim - 1)] + B.Count[static_cast<size_t>(Dim - 1)] - 1;
}

// Changes only the last dimension's high bound. Because the first index runs fastest, existing
// items keep their offsets: Count {3,4} redimmed to high 5 with low 0 gives a stride of 3 and 18
// items, with the new 6 zero-filled.
void VarArrayRedim(Variant& V, int HighBound) {
  const auto& Old = Access::Array(V);
  const int64_t N = static_cast<int64_t>(HighBound) - Old.Low.back() + 1;
  // N and Zero are worked out before unsharing, so a failed check leaves V untouched.
  if (N < 0 || N > 100000000) OutOfBounds();
  const Variant Zero = ZeroOf(Old.ElementType);
  auto& B = Access::MutableArray(V);
  size_t Stride = 1;
  for (size_t K = 0; K + 1 < B.Count.size(); ++K) Stride *= static_cast<size_t>(B.Count[K]);
  B.Count.back() = static_cast<int>(N);
  B.Items.resize(Stride * static_cast<size_t>(N), Zero);
}

Variant VarArrayGet(const Variant& V, std::initializer_list<int> Indices) {
  return V.GetElement(Indices);
}

void VarArrayPut(Variant& V, const Variant& Value, std::initializer_list<int> Indices) {
  V.SetElement(Indices, Value);
}

// Raw bits of a scalar payload, zero-extended: Smallint -1 gives 0xFFFF. VarFromScalarBits with
// the same type rebuilds the value from them; non-scalar kinds throw.
uint64_t VarScalarBits(const Variant& V) {
  const auto& P = Access::P(V);
  switch (V.VType()) {
    case varSmallint: return static_cast<uint16_t>(P.I16);
    case varInteger: case varError: return static_cast<uint32_t>(P.I32);
    case varShortInt: return static_cast<uint8_t>(P.I8);
    case varByte: return P.U8;
    case varWord: return P.U16;
    case varLongWord: return P.U32;
    // True gives 1 here, unlike the -1 of IntOf.
    case varBoolean: return P.Bool ? 1 : 0;
    case varSingle: {
      uint32_t Bits;
      std::memcpy(&Bits, &P.Sgl, sizeof Bits);
      return Bits;
    }
    case varDouble: case varDate: {
      uint64_t Bits;
      std::memcpy(&Bits, &P.Dbl, sizeof Bits);
      return Bits;
    }
    case varCurrency: case varInt64: return static_cast<uint64_t>(P.I64);
    default: throw EVariantError("Invalid variant type");
  }
}

// Make zeroes the slot, then each case stores Bits truncated to the width of the tag.
Variant VarFromScalarBits(TVarType Type, uint64_t Bits) {
  Variant V = Access::Make(Type, 0);
  auto& P = Access::P(V);
  switch (Type) {
    case varSmallint: P.I16 = static_cast<int16_t>(Bits); break;
    case varInteger: case varError: P.I32 = static_cast<int32_t>(Bits); break;
    case varShortInt: P.I8 = static_cast<int8_t>(Bits); break;
    case varByte: P.U8 = static_cast<uint8_t>(Bits); break;
    case varWord: P.U16 = static_cast<uint16_t>(Bits); break;
    case varLongWord: P.U32 = static_cast<uint32_t>(Bits); break;
    case varBoolean: P.Bool = Bits != 0; break;
    case varSingle: {
      const auto B32 = static_cast<uint32_t>(Bits);
      std::memcpy(&P.Sgl, &B32, sizeof B32);
      break;
    }
    case varDouble: case varDate: std::memcpy(&P.Dbl, &Bits, sizeof Bits); break;
    case varCurrency: case varInt64: P.I64 = static_cast<int64_t>(Bits); break;
    default: V.Clear(); throw EVariantError("Invalid variant type");
  }
  return V;
}

// The reference is valid while V's body stays unchanged and alive.
const std::vector<Variant>& VarArrayItems(const Variant& V) { return Access::Array(V).Items; }

Variant VarArrayFromItems(const std::vector<int>& Bounds, TVarType ElementType, std::vector<Variant> Items) {
  ZeroOf(ElementType);  // refuses element types an array cannot have
  size_t Total = 0;
  // The items move into the body: the array is never held twice.
  std::unique_ptr<Variant::TArrayBody> B(NewArrayBody(Bounds, ElementType, Total));
  // The item count must equal the product of the dimension sizes.
  if (Items.size() != Total) CreateError();
  // Typed arrays require every item to already have the element type; nothing is converted.
  if (ElementType != varVariant)
    for (const Variant& Item : Items)
      if (Item.VType() != ElementType) CreateError();
  B->Items = std::move(Items);
  // Ownership passes to the Variant only after every check; until then unique_ptr frees the body
  // on a throw.
  return Access::MakeArray(B.release());
}

// --- makers -------------------------------------------------------------------------

Variant Unassigned() { return Variant(); }
// The tag alone carries the meaning; the payload is zero.
Variant Null() { return Access::Make(varNull, 0); }
Variant VarOleStr(std::string Text) { return Access::MakeStr(varOleStr, std::move(Text)); }
Variant VarAnsiStr(std::string Text) { return Variant(std::move(Text)); }
Variant VarFromDateTime(TDateTime DateTime) { return Access::MakeDouble(varDate, DateTime); }
// Stores ten-thousandths rounded half away from zero (1.23456 gives 12346). The limit times 10000
// stays just below 9.2234e18, the int64 maximum.
Variant VarFromCurrency(double Value) {
  if (!std::isfinite(Value) || std::fabs(Value) >= 922337203685477.0)
    OverflowError(varDouble, varCurrency);
  return Access::Make(varCurrency, std::llround(Value * 10000.0));
}
Variant VarAsError(int32_t Code) { return Access::Make(varError, Code); }

// --- tests ----------------------------------------------------------------------------

TVarType VarType(const Variant& V) { return V.VType(); }
bool VarIsEmpty(const Variant& V) { return V.VType() == varEmpty; }
bool VarIsNull(const Variant& V) { return V.VType() == varNull; }
// Counts a dispatch holding nullptr as clear, as well as Empty.
bool VarIsClear(const Variant& V) {
  return V.VType() == varEmpty || (V.VType() == varDispatch && Access::P(V).Disp == nullptr);
}
bool VarIsArray(const Variant& V) { return V.IsArray(); }
bool VarIsStr(const Variant& V) { return IsStrKind(V.VType()); }
bool VarIsOrdinal(const Variant& V) { return IsIntKind(V.VType()); }
bool VarIsFloat(const Variant& V) { return IsFloatKind(V.VType()); }
bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }
bool VarIsType(const Variant& V, TVarType Type) { return V.VType() == Type; }

// The array flag adds the prefix "Array "; an unknown base code prints as $ followed by four hex
// digits.
std::string VarTypeAsText(TVarType Type) {
  std::string Prefix;
  if (Type & varArray) Prefix = "Array ";
  const TVarType Base = Type & varTypeMask;
  const char* Name = nullptr;
  switch (Base) {
    case varEmpty: Name = "Empty"; break;
    case varNull: Name = "Null"; break;
    case varSmallint: Name = "Smallint"; break;
    case varInteger: Name = "Integer"; break;
    case varSingle: Name = "Single"; break;
    case varDouble: Name = "Double"; break;
    case varCurrency: Name = "Currency"; break;
    case varDate: Name = "Date"; break;
    case varOleStr: Name = "OleStr"; break;
    case varDispatch: Name = "Dispatch"; break;
    case varError: Name = "Error"; break;
    case varBoolean: Name = "Boolean"; break;
    case varVariant: Name = "Variant"; break;
    case varUnknown: Name = "Unknown"; break;
    case varShortInt: Name = "ShortInt"; break;
    case varByte: Name = "Byte"; break;
    case varWord: Name = "Word"; break;
    case varLongWord: Name = "LongWord"; break;
    case varInt64: Name = "Int64"; break;
    case varString: Name = "String"; break;
    default: return Prefix + "$" + IntToHex(Base, 4);
  }
  return Prefix + Name;
}

// --- conversions --------------------------------------------------------------------------

std::string VarToStr(const Variant& V) { return TextOf(V, true, varString); }

// Gives Default for Null only; Empty still gives an empty string.
std::string VarToStrDef(const Variant& V, const std::string& Default) {
  return VarIsNull(V) ? Default : VarToStr(V);
}

int64_t VarToInt64(const Variant& V) { return ToInt64In(V, varInt64, INT64_MIN, INT64_MAX); }

int VarToInteger(const Variant& V) {
  return static_cast<int>(ToInt64In(V, varInteger, INT32_MIN, INT32_MAX));
}

// Text is tried as a float, then as an integer, then as True/False (-1/0). Null, dispatch, error
// and array values throw.
double VarToDouble(const Variant& V) {
  const TVarType T = V.VType();
  if (T == varEmpty) return 0;
  if (IsIntKind(T) || IsFloatKind(T)) return FloatOf(V);
  if (IsStrKind(T)) {
    double D;
    int64_t I;
    bool B;
    if (TryStrToFloat(*V.StrPtr(), D)) return D;
    if (TryStrToInt64(*V.StrPtr(), I)) return static_cast<double>(I);  // "$10"
    if (BoolWord(*V.StrPtr(), B)) return B ? -1 : 0;
  }
  CastError(T, varDouble);
}

// Text is tried as True/False before numbers, so "0" gives false and "2.5" gives true.
bool VarToBoolean(const Variant& V) {
  const TVarType T = V.VType();
  if (T == varEmpty) return false;
  if (T == varBoolean) return Access::P(V).Bool;
  if (IsIntKind(T)) return IntOf(V) != 0;
  if (IsFloatKind(T)) return FloatOf(V) != 0;
  if (IsStrKind(T)) {
    bool B;
    double D;
    if (BoolWord(*V.StrPtr(), B)) return B;
    if (TryStrToFloat(*V.StrPtr(), D)) return D != 0;
  }
  CastError(T, varBoolean);
}

// Numbers pass through unchanged as date serials.
TDateTime VarToDateTime(const Variant& V) {
  const TVarType T = V.VType();
  if (T == varEmpty) return 0;
  if (IsIntKind(T) || IsFloatKind(T)) return FloatOf(V);
  if (IsStrKind(T)) {
    TDateTime D;
    if (TryStrToDateTime(*V.StrPtr(), D)) return D;
  }
  CastError(T, varDate);
}

// Empty reads as a null dispatch; the pointer is returned without taking a reference.
IDispatch* VarToDispatch(const Variant& V) {
  if (V.VType() == varEmpty) return nullptr;
  if (V.VType() == varDispatch) return Access::P(V).Disp;
  CastError(V.VType(), varDispatch);
}

std::string Variant::AsString() const { return VarToStr(*this); }
int Variant::AsInteger() const { return VarToInteger(*this); }
int64_t Variant::AsInt64() const { return VarToInt64(*this); }
double Variant::AsDouble() const { return VarToDouble(*this); }
bool Variant::AsBoolean() const { return VarToBoolean(*this); }
TDateTime Variant::AsDateTime() const { return VarToDateTime(*this); }

// The same type or varVariant returns V itself; any value converts to Empty; Null converts only to
// Null or Empty. Integer targets pass their range to ToInt64In, so "300" to Byte overflows.
Variant VarAsType(const Variant& V, TVarType Type) {
  const TVarType From = V.VType();
  if (Type == From || Type == varVariant) return V;
  if (Type == varEmpty) return Variant();
  if (From == varNull && Type != varNull) CastError(From, Type);
  switch (Type) {
    case varNull: CastError(From, Type);
    case varSmallint: return Access::Make(Type, ToInt64In(V, Type, INT16_MIN, INT16_MAX));
    case varInteger: return Access::Make(Type, ToInt64In(V, Type, INT32_MIN, INT32_MAX));
    case varShortInt: return Access::Make(Type, ToInt64In(V, Type, INT8_MIN, INT8_MAX));
    case varByte: return Access::Make(Type, ToInt64In(V, Type, 0, UINT8_MAX));
    case varWord: return Access::Make(Type, ToInt64In(V, Type, 0, UINT16_MAX));
    case varLongWord: return Access::Make(Type, ToInt64In(V, Type, 0, UINT32_MAX));
    case varInt64: return Access::Make(Type, ToInt64In(V, Type, INT64_MIN, INT64_MAX));
    case varSingle: {
      const double D = VarToDouble(V);
      // Infinities and NaN pass into the float unchanged; only finite values beyond the largest
      // float overflow.
      if (std::isfinite(D) && std::fabs(D) > 3.4028234663852886e38) OverflowError(From, Type);
      return Variant(static_cast<float>(D));
    }
    case varDouble: return Variant(VarToDouble(V));
    case varCurrency: return VarFromCurrency(VarToDouble(V));
    case varDate: return VarFromDateTime(VarToDateTime(V));
    case varBoolean: return Variant(VarToBoolean(V));
    case varOleStr:
    case varString:
      // Text to text re-tags and shares the body instead of copying the text.
      if (IsStrKind(From)) return Access::Retag(V, Type);
      return Access::MakeStr(Type, TextOf(V, false, Type));
    case varDispatch:
      if (From == varEmpty) return Variant(static_cast<IDispatch*>(nullptr));
      CastError(From, Type);
    default:
      CastError(From, Type);
  }
}

// --- comparison ---------------------------------------------------------------------------

namespace {

using R = TVariantRelationship;

// Uses only < and ==, so NaN fails every test and yields vrNotEqual; std::string compares byte by
// byte.
template <typename T>
R Order(const T& A, const T& B) {
  if (A < B) return R::vrLessThan;
  if (B < A) return R::vrGreaterThan;
  if (A == B) return R::vrEqual;
  return R::vrNotEqual;  // NaN
}

// When both sides are ordinal or Empty they compare exactly as int64, so large Int64 values keep
// precision that a double would lose.
R CompareNumbers(const Variant& A, const Variant& B) {
  const bool IntA = A.VType() == varEmpty || IsIntKind(A.VType());
  const bool IntB = B.VType() == varEmpty || IsIntKind(B.VType());
  if (IntA && IntB) return Order(IntOf(A), IntOf(B));
  return Order(FloatOf(A), FloatOf(B));
}

// The text is read as a float, or as a date when the other side is a date; failing that, both
// sides compare as text ("abc" against 5 compares "abc" with "5"). StrFirst false means the text
// was the right operand, so less and greater are swapped.
R CompareStrNum(const std::string& S, const Variant& N, bool StrFirst) {
  double D;
  bool Read = TryStrToFloat(S, D);
  if (!Read && N.VType() == varDate) Read = TryStrToDateTime(S, D);
  R Res;
  if (Read) {
    Res = Order(D, FloatOf(N));
  } else {
    Res = Order(S, VarToStr(N));
  }
  if (StrFirst || Res == R::vrEqual || Res == R::vrNotEqual) return Res;
  return Res == R::vrLessThan ? R::vrGreaterThan : R::vrLessThan;
}

}  // namespace

// Null equals only Null. Empty compares as an empty string before it is tried as a number, so
// Empty against "0" is less. Dispatch values compare by pointer, error values by code, and arrays
// by shape and element.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  const TVarType Ta = A.VType(), Tb = B.VType();
  if (Ta == varNull || Tb == varNull) return Ta == Tb ? R::vrEqual : R::vrNotEqual;
  const bool NumA = Ta == varEmpty || IsIntKind(Ta) || IsFloatKind(Ta);
  const bool NumB = Tb == varEmpty || IsIntKind(Tb) || IsFloatKind(Tb);
  const bool StrA = IsStrKind(Ta), StrB = IsStrKind(Tb);
  if (Ta == varEmpty && Tb == varEmpty) return R::vrEqual;
  if (StrA && StrB) return Order(*A.StrPtr(), *B.StrPtr());
  if (StrA && Tb == varEmpty) return Order(*A.StrPtr(), std::string());
  if (Ta == varEmpty && StrB) return Order(std::string(), *B.StrPtr());
  if (NumA && NumB) return CompareNumbers(A, B);
  if (StrA && NumB) return CompareStrNum(*A.StrPtr(), B, true);
  if (NumA && StrB) return CompareStrNum(*B.StrPtr(), A, false);
  const bool DispA = Ta == varDispatch || Ta == varEmpty;
  const bool DispB = Tb == varDispatch || Tb == varEmpty;
  if (DispA && DispB) {
    const IDispatch* Pa = Ta == varEmpty ? nullptr : Access::P(A).Disp;
    const IDispatch* Pb = Tb == varEmpty ? nullptr : Access::P(B).Disp;
    return Pa == Pb ? R::vrEqual : R::vrNotEqual;
  }
  if (Ta == varError && Tb == varError)
    return Access::P(A).I32 == Access::P(B).I32 ? R::vrEqual : R::vrNotEqual;
  if (A.IsArray() && B.IsArray()) {
    const auto& Ba = Access::Array(A);
    const auto& Bb = Access::Array(B);
    // The same body is equal without scanning its items.
    if (&Ba == &Bb) return R::vrEqual;
    if (Ba.Low != Bb.Low || Ba.Count != Bb.Count) return R::vrNotEqual;
    for (size_t I = 0; I < Ba.Items.size(); ++I)
      if (VarCompareValue(Ba.Items[I], Bb.Items[I]) != R::vrEqual) return R::vrNotEqual;
    return R::vrEqual;
  }
  // Mixed kinds with no rule above, such as dispatch against a number, are simply not equal.
  return R::vrNotEqual;
}

// Equality means vrEqual, so NaN does not equal itself and Null equals Null.
bool operator==(const Variant& A, const Variant& B) {
  return VarCompareValue(A, B) == TVariantRelationship::vrEqual;
}

// Prints the type in parentheses, then the value, e.g. "(Integer) 5"; arrays print their elements
// recursively inside brackets.
std::ostream& operator<<(std::ostream& Os, const Variant& V) {
  Os << '(' << VarTypeAsText(V.VType()) << ')';
  if (V.IsArray()) {
    const auto& B = Access::Array(V);
    Os << " [";
    for (size_t I = 0; I < B.Items.size(); ++I) Os << (I ? ", " : "") << B.Items[I];
    return Os << ']';
  }
  switch (V.VType()) {
    case varEmpty:
    case varNull:
      return Os;
    case varDispatch:
      return Os << ' ' << static_cast<const void*>(Access::P(V).Disp);
    case varError:
      return Os << ' ' << Access::P(V).I32;
    default:
      return Os << ' ' << VarToStr(V);
  }
}
