#include "fuzz/FuzzTarget.h"
#include "platform/core/Exceptions.h"
#include "platform/data/SqlAdapter.h"
#include "platform/data/SqlTokenizer.h"

// A SQL text of any bytes: tokenized and adapted for each engine.
FUZZ_TARGET(Sql) {
  const std::string Sql(reinterpret_cast<const char*>(Data), Size);
  for (const TSqlDialect Dialect : {TSqlDialect::SQLite, TSqlDialect::PostgreSQL}) {
    try {
      TokenizeSql(Sql);
      AdaptSql(Sql, Dialect);
    } catch (const Exception&) {
    }
  }
}
