#include "platform/data/RecordBuffers.h"

#include <utility>

#include "platform/core/Sanitizers.h"

namespace {

// Kept none under AddressSanitizer, so that it still sees every use of a
// freed row.
constexpr size_t KeptValues = AddressSanitizerOn ? 0 : 65536;
// A wider row is rare and would hold much for one record.
constexpr size_t WidestKeptRecord = 256;

// One thread's kept vectors. Plain data, so it stays readable while the
// thread's other locals are destroyed; the release below frees the vectors
// when the thread ends, and rows freed after that go back directly.
struct TKeptRecords {
  enum TState : unsigned char { NotYet, Keeping, Released };
  std::vector<std::vector<Variant>>* Buffers;
  size_t Values;  // room of the kept vectors, in values
  TState State;
};

// At a fixed offset, as the kept text bodies of variants.
__attribute__((tls_model("initial-exec"))) thread_local TKeptRecords Kept;

struct TKeptRecordsRelease {
  ~TKeptRecordsRelease() {
    Kept.State = TKeptRecords::Released;
    delete Kept.Buffers;
    Kept.Buffers = nullptr;
    Kept.Values = 0;
  }
};

}  // namespace

std::vector<Variant> TakeRecordBuffer(size_t Columns) {
  TKeptRecords& Records = Kept;
  std::vector<Variant> Record;
  if (Records.Buffers != nullptr && !Records.Buffers->empty()) {
    Record = std::move(Records.Buffers->back());
    Records.Buffers->pop_back();
    Records.Values -= Record.capacity();
  }
  Record.reserve(Columns);
  return Record;
}

void KeepRecordBuffer(std::vector<Variant>&& Record) {
  TKeptRecords& Records = Kept;
  Record.clear();
  const size_t Room = Record.capacity();
  if (Room == 0 || Room > WidestKeptRecord || Records.Values + Room > KeptValues ||
      Records.State == TKeptRecords::Released) {
    std::vector<Variant>().swap(Record);
    return;
  }
  if (Records.State == TKeptRecords::NotYet) {
    thread_local TKeptRecordsRelease Release;
    (void)Release;
    Records.Buffers = new std::vector<std::vector<Variant>>;
    Records.State = TKeptRecords::Keeping;
  }
  Records.Buffers->push_back(std::move(Record));
  Records.Values += Room;
}
