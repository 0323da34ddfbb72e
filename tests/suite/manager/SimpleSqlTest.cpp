// The statements the counter's SimpleSQL accepts: their shape, the fixed
// tables and columns, and texts that become parameters.

#include <gtest/gtest.h>

#include "suite/manager/SimpleSql.h"

namespace {

// Each case is parsed, then rendered for the company database "DEMO". The rendering upper-cases
// names and spaces the equals signs. It turns each quoted text into :V1, :V2 in the order written
// and appends ORDER BY on the first selected column. ORVINTMA becomes DEMO..ORVINTMA while ORVMA,
// ORVPU and ORVCA stay unqualified.
TEST(SimpleSqlTest, AcceptsTheFormsReadsWithTheirTextsAsParameters) {
  struct TCase {
    const char* Sql;
    std::string Adapted;
    // Column and unquoted text of each WHERE equality, in the order the statement names them; a
    // doubled quote becomes one quote, as 'O''Neil' gives O'Neil.
    std::vector<std::pair<std::string, std::string>> Equals;
  };
  // The last case shows that an empty text '' is still a parameter, with an empty value, not a
  // missing comparison.
  const TCase Cases[] = {
      {"SELECT MA003 FROM ORVINTMA WHERE MA001='Portal WS' ",
       "SELECT MA003 FROM DEMO..ORVINTMA WHERE MA001 = :V1 ORDER BY MA003",
       {{"MA001", "Portal WS"}}},
      {"select ma001, Ma002 from orvma", "SELECT MA001, MA002 FROM ORVMA ORDER BY MA001", {}},
      {"SELECT PU002 FROM ORVPU WHERE PU001 = 'DEMO' AND PU003 = 'O''Neil'",
       "SELECT PU002 FROM ORVPU WHERE PU001 = :V1 AND PU003 = :V2 ORDER BY PU002",
       {{"PU001", "DEMO"}, {"PU003", "O'Neil"}}},
      {"SELECT CA002 FROM ORVCA WHERE CA001 = ''",
       "SELECT CA002 FROM ORVCA WHERE CA001 = :V1 ORDER BY CA002",
       {{"CA001", ""}}},
  };
  for (const TCase& Case : Cases) {
    const TSimpleSelect Select = ParseSimpleSelect(Case.Sql);
    // Streaming the input text makes a failing case say which statement it was.
    EXPECT_EQ(SimpleSelectSql(Select, "DEMO"), Case.Adapted) << Case.Sql;
    EXPECT_EQ(Select.Equals, Case.Equals) << Case.Sql;
  }
}

// Every statement here must throw ELookupError. They cover unfinished forms, comparisons with
// numbers or LIKE, an ORDER BY of its own, semicolons and comments, qualified or several tables,
// quoted names, columns or tables outside the fixed set, other verbs and UNION.
TEST(SimpleSqlTest, RefusesEverythingElse) {
  for (const char* Sql : {"",
                          "SELECT",
                          "SELECT MA003",
                          "SELECT MA003 FROM",
                          "SELECT FROM ORVINTMA",
                          "SELECT MA003, FROM ORVINTMA",
                          "SELECT MA003 FROM ORVINTMA WHERE",
                          "SELECT MA003 FROM ORVINTMA WHERE MA001 =",
                          "SELECT MA003 FROM ORVINTMA WHERE MA001 = 'open",
                          "SELECT MA003 FROM ORVINTMA WHERE MA001 = 5",
                          "SELECT MA003 FROM ORVINTMA WHERE MA001 LIKE 'x'",
                          "SELECT MA003 FROM ORVINTMA ORDER BY MA003",
                          "SELECT MA003 FROM ORVINTMA;",
                          "SELECT MA003 FROM ORVINTMA -- x",
                          "SELECT MA003 FROM ORVINTMA /* x */",
                          "SELECT MA003 FROM DEMO..ORVINTMA",
                          "SELECT MA003 FROM ORVINTMA, ORVMA",
                          "SELECT \"MA003\" FROM ORVINTMA",
                          "SELECT MA005 FROM ORVMA",
                          "SELECT MG004 FROM ADMMG",
                          "UPDATE ORVINTMA SET MA003 = 'x'",
                          "SELECT MA003 FROM ORVINTMA UNION SELECT MA001 FROM ORVMA"})
    EXPECT_THROW(ParseSimpleSelect(Sql), ELookupError) << Sql;
  // A quoted text of 3000 characters is refused as well, although the statement has an accepted
  // shape.
  EXPECT_THROW(ParseSimpleSelect("SELECT MA003 FROM ORVINTMA WHERE MA001 = '" + std::string(3000, 'x') + "'"),
               ELookupError);
}

}  // namespace
