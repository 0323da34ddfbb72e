// The sales-return transfer along the demo trade flows on both engines: what
// it writes, and that every refusal writes nothing at all.
#include <gtest/gtest.h>

#include "platform/core/SysUtils.h"
#include "suite/db/SuiteDatabase.h"
#include "tests/suite/jobserver/TransferFixture.h"

namespace {

using TransferTest = TTransferTest;

// Two decimals: 900 gives "900.00".
std::string Money(const Variant& V) { return FormatFloat("0.00", VarToDouble(V)); }

// db|table|type|number|amount of each logged document, in log order.
std::vector<std::string> LoggedDocuments(TADOConnection& Db, const std::string& Job) {
  std::vector<std::string> Rows;
  // Documents come out in TL002 order, the order the job logged them.
  for (const auto& Row : RunSql(Db, "SELECT TL008, TL009, TL010, TL011, TL012 FROM ADMTL WHERE TL001 = :J ORDER BY TL002",
                                {{"J", Job}})
                             .Rows)
    Rows.push_back(VarToStr(Row[0]) + "|" + VarToStr(Row[1]) + "|" + VarToStr(Row[2]) + "|" + VarToStr(Row[3]) + "|" +
                   Money(Row[4]));
  return Rows;
}

struct TFlowCase {
  const char* Number;
  std::vector<std::string> Documents;
  const char* FirstCompanyPrices;  // the first company's sales return, line prices
};

TEST_P(TransferTest, MakesEveryDocumentOfTheFlowWithItsNumbersPricesAndLinks) {
  // Flow 01 makes four documents, flow 02 six. Each step back along the flow pays 90% of the one
  // before: 900, 810, 729. HQ's line prices 24.30 and 40.50 become 21.87 and 36.45 at FACT.
  const TFlowCase Cases[] = {
      {"20249011",
       {"DEMO|PURTI|3501|00000000001|900.00", "DIST|COPTI|2401|00000000001|900.00",
        "DIST|PURTI|3501|00000000001|810.00", "HQ|COPTI|2401|00000000001|810.00"},
       "HQ:24.30,40.50,"},
      {"20249012",
       {"DEMO|PURTI|3501|00000000002|900.00", "DIST|COPTI|2401|00000000002|900.00",
        "DIST|PURTI|3501|00000000002|810.00", "HQ|COPTI|2401|00000000002|810.00", "HQ|PURTI|3501|00000000001|729.00",
        "FACT|COPTI|2401|00000000001|729.00"},
       "FACT:21.87,36.45,"},
  };
  for (const TFlowCase& Case : Cases) {
    SCOPED_TRACE(Case.Number);
    // A job name of its own per case keeps the log rows of the two cases apart.
    const std::string Job = std::string("JOB") + Case.Number;
    ASSERT_EQ(Transfer(Case.Number, Job), "");
    EXPECT_EQ(LoggedDocuments(*Db_, Job), Case.Documents);
    const std::string Last = Case.Documents.back();
    // The last logged document is the first company's sales return. For
    // "HQ|COPTI|2401|00000000001|810.00" the database is HQ and the 11-character number after
    // "|2401|" is 00000000001.
    const std::string Db = Last.substr(0, Last.find('|'));
    const std::string Number = Last.substr(Last.find("|2401|") + 6, 11);
    std::string Prices = Db + ":";
    for (const auto& Row : RunSql(*Db_, "SELECT TJ009 FROM " + Db + "..COPTJ WHERE TJ001 = '2401' AND TJ002 = :N ORDER BY TJ003",
                                  {{"N", Number}})
                               .Rows)
      Prices += Money(Row[0]) + ",";
    EXPECT_EQ(Prices, Case.FirstCompanyPrices);
    // The source is marked, the documents made point back to it.
    EXPECT_EQ(Column("SELECT TI013 || TI016 || TI015 FROM DEMO..COPTI WHERE TI002 = '" + std::string(Case.Number) + "'"),
              "Y" + Job + "20261213080000000");
    EXPECT_EQ(Column("SELECT DISTINCT TJ015 FROM DEMO..COPTJ WHERE TJ002 = '" + std::string(Case.Number) + "'"), "Y");
    // DEMO's purchase return names DIST as supplier and points back to source 2401 and the case's
    // number.
    EXPECT_EQ(Column("SELECT TI004 || '|' || TI013 || '|' || TI014 || '|' || TI015 || '|' || TI016 || '|' || TI003 FROM "
                     "DEMO..PURTI WHERE TI015 = '" + std::string(Case.Number) + "'"),
              "DIST|DEMO|2401|" + std::string(Case.Number) + "|" + Job + "|20261213");
    // The first company's sales return names its customer (DIST at HQ in flow 01, HQ at FACT in
    // flow 02) and links back to DEMO's document.
    EXPECT_EQ(Column("SELECT TI004 || '|' || TI013 || TI021 || '|' || TI018 || '|' || TI019 || '|' || TI020 FROM " + Db +
                     "..COPTI WHERE TI020 = '" + std::string(Case.Number) + "'"),
              (Db == "HQ" ? "DIST|YY|DEMO|2401|" : "HQ|YY|DEMO|2401|") + std::string(Case.Number));
  }
}

// "订单变更" and "抛转失败重抛" send a document again; what its last transfer
// made is voided, never counted twice.
TEST_P(TransferTest, ARetransferVoidsWhatTheLastTransferMade) {
  ASSERT_EQ(Transfer("20249011", "JOB1"), "");
  // A second transfer of a transferred document is refused. Setting TI017 to C lets JOB3 send it
  // again.
  EXPECT_NE(Transfer("20249011", "JOB2"), "");
  Run("UPDATE DEMO..COPTI SET TI017 = 'C' WHERE TI002 = '20249011'");
  ASSERT_EQ(Transfer("20249011", "JOB3"), "");
  // HQ keeps the voided 00000000001 (TI012 Y) beside the new 00000000002. JOB1's log rows are
  // marked Y in TL014, and TI017 is back to N.
  EXPECT_EQ(Column("SELECT TI002 || TI012 FROM HQ..COPTI ORDER BY TI002"), "00000000001Y,00000000002N");
  EXPECT_EQ(Column("SELECT DISTINCT TL014 FROM ADMTL WHERE TL001 = 'JOB1'"), "Y");
  EXPECT_EQ(Column("SELECT DISTINCT TL014 FROM ADMTL WHERE TL001 = 'JOB3'"), "N");
  EXPECT_EQ(Column("SELECT TI017 FROM DEMO..COPTI WHERE TI002 = '20249011'"), "N");
  // A failed transfer marked for sending again goes through as well.
  EXPECT_EQ(Transfer("20249014"), "");
}

struct TRefusal {
  const char* Name;
  const char* Setup;
  const char* Number;
  const char* Says;
};

TEST_P(TransferTest, RefusesBadDocumentsAndWritesNothing) {
  // Each case names a setup in SQL, the document to transfer, and a phrase the error must contain.
  const TRefusal Cases[] = {
      {"missing", "", "99999999", "does not exist"},
      {"unconfirmed", "UPDATE DEMO..COPTI SET TI021 = 'N' WHERE TI002 = '20249011'", "20249011", "is not confirmed"},
      {"transferred", "", "20249015", "is already transferred"},
      {"void", "UPDATE DEMO..COPTI SET TI012 = 'Y' WHERE TI002 = '20249011'", "20249011", "is void"},
      {"no flow", "UPDATE DEMO..COPTI SET TI006 = '' WHERE TI002 = '20249011'", "20249011", "has no trade flow"},
      {"unknown flow", "UPDATE DEMO..COPTI SET TI006 = '09' WHERE TI002 = '20249011'", "20249011", "is not defined"},
      {"flow not in use", "UPDATE ADMFL SET FL003 = 'N' WHERE FL001 = '01'", "20249011", "which is not in use"},
      {"flow without companies", "DELETE FROM ADMFM WHERE FM001 = '01'", "20249011", "which has no companies"},
      {"unregistered database", "UPDATE ADMFM SET FM004 = 'NOPE' WHERE FM001 = '01' AND FM002 = 1", "20249011",
       "database NOPE of trade flow 01 is not registered"},
      {"missing database",
       "INSERT INTO ORVCB (CB001, CB002) VALUES ('GONE', 'HQ'); UPDATE ADMFM SET FM004 = 'GONE' WHERE FM001 = '01' AND "
       "FM002 = 1",
       "20249011", "company database GONE of trade flow 01 is missing"},
      {"zero quantity", "UPDATE DEMO..COPTJ SET TJ007 = 0 WHERE TJ002 = '20249011' AND TJ003 = '0002'", "20249011",
       "line 0002 has the quantity 0"},
      {"negative quantity", "UPDATE DEMO..COPTJ SET TJ007 = -3 WHERE TJ002 = '20249011' AND TJ003 = '0001'",
       "20249011", "line 0001 has the quantity -3"},
      {"no lines", "DELETE FROM DEMO..COPTJ WHERE TJ002 = '20249011'", "20249011", "has no lines"},
      {"first company", "UPDATE ADMFM SET FM002 = FM002 + 10 WHERE FM001 = '01' AND FM004 <> 'DEMO'", "20249011",
       "first company of trade flow 01"},
      // The chain breaks after two documents are written: both go again.
      {"broken step", "UPDATE ADMFM SET FM006 = '' WHERE FM001 = '01' AND FM002 = 2", "20249011",
       "gives company DIST no document type"},
  };
  for (const TRefusal& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Rebuilds the data for every case, so no setup carries over into the next one.
    Fresh();
    const std::string Setup = Case.Setup;
    // Splits the setup at "; ". For "missing database" that runs the INSERT, then the UPDATE. An
    // empty setup runs nothing.
    for (size_t Start = 0; Start < Setup.size();) {
      // When no separator is left, find returns npos and min turns it into the end of the text.
      const size_t End = std::min(Setup.find("; ", Start), Setup.size());
      Run(Setup.substr(Start, End - Start));
      Start = End + 2;
    }
    const std::string Before = Dump();
    const std::string Error = Transfer(Case.Number);
    // The error must give both the reason and the document, as 2401-number.
    EXPECT_NE(Error.find(Case.Says), std::string::npos) << Error;
    EXPECT_NE(Error.find("2401-" + std::string(Case.Number)), std::string::npos) << Error;
    // Nothing is left behind. This holds even in "broken step", where two documents are written
    // before the chain fails.
    EXPECT_EQ(Dump(), Before);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TransferTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
