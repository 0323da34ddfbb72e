#pragma once

#include <string>
#include <utility>
#include <vector>

#include "suite/manager/SuiteLookups.h"

// The only statements the counter's "SimpleSQL" runs, of the shape the
// suite's forms send:
//
//   SELECT col [, col ...] FROM table [WHERE col = 'text' [AND col = 'text' ...]]
//
// Tables and their columns come from a fixed list (integration settings,
// users, portal users, companies); the texts become parameters. Anything
// else raises ELookupError, so no text from a caller ever reaches the
// database as SQL.
struct TSimpleSelect {
  std::string Table;
  bool Company = false;  // the table lies in the company database
  std::vector<std::string> Columns;
  std::vector<std::pair<std::string, std::string>> Equals;  // column = value
};

TSimpleSelect ParseSimpleSelect(const std::string& Sql);

// The statement for the data layer ("DB.." before a company table) and the
// names of its parameters' values, in Equals order (:V1, :V2 ...).
std::string SimpleSelectSql(const TSimpleSelect& Select, const std::string& DatabaseCode);
