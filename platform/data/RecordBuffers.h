#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Variant.h"

// The value vectors of records come and go by the thousand (a query's rows,
// read when it opens and freed when it closes): each thread keeps those of
// the data sets it closed, emptied and up to a bound, for the rows it reads
// next, instead of asking the general allocator for each row anew.

// An empty vector with room for at least Columns values.
std::vector<Variant> TakeRecordBuffer(size_t Columns);
// Empties Record (its values are released at once) and keeps its room, or
// frees it when enough is kept already.
void KeepRecordBuffer(std::vector<Variant>&& Record);
