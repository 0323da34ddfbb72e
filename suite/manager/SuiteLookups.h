#pragma once

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

class TADOConnection;

// A request the suite cannot answer: unknown table or kind, keys of the
// wrong shape, an unknown database. The caller gets its message.
TANDREL_EXCEPTION(ELookupError, Exception);

// The tables and kinds the validator and the lookup window answer, each a
// fixed query: the table, the columns and the key matches come from this
// list, the keys are always parameters.
struct TLookupRequest {
  std::string Table;
  std::string Kind;
  std::string DatabaseCode;  // the company database of company tables
  Variant Keys;              // an array of keys, one key, or empty
  // Values the user's rights limit the lookup to (document types), from the
  // rights text the validator was given; empty = no limit.
  std::vector<std::string> Limits;
  int MaxRows = 1000;
};

struct TLookupAnswer {
  std::vector<std::string> Captions;  // one per column, in the UI's language
  std::vector<std::vector<Variant>> Rows;
};

// UICodePage picks the captions: "936", "950" or "437".
TLookupAnswer RunLookup(TADOConnection& Db, const TLookupRequest& Request, const std::string& UICodePage);

// Whether the table and kind are known (for a clear error before any work).
bool IsKnownLookup(const std::string& Table, const std::string& Kind);

// The values of a rights text "Head" #3 "n" #3 item #3 ... #3 (the packed
// user-rights list); raises ELookupError when it does not read so or holds
// more values than a query may take.
std::vector<std::string> RightsLimits(const std::string& RightsText);

// A variant array of the rows, each a variant array of its columns.
Variant RowsToVariant(const std::vector<std::vector<Variant>>& Rows);
