// The manager object and its counter and validator on the suite database,
// on SQLite and PostgreSQL: the answers the job forms rely on, and clear
// errors for every request the suite cannot answer.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "tests/suite/ManagerFixture.h"

namespace {

class ManagerTest : public TManagerTest {
 protected:
  // Validator.CheckValue (or QueryData) as the job forms call it.
  bool Check(const Variant& Validator, const std::string& Table, const std::string& Kind, const Variant& Keys,
             Variant& Result, bool Query = false, const std::string& Database = "DEMO") {
    // VarRef needs named variables, so the arguments are copied into locals that the call may
    // write back to; Result receives the record.
    Variant T(Table), K(Kind), D(Database), Keys2(Keys);
    // Query selects QueryData, which answers a list of rows, instead of CheckValue.
    return VarCall(Validator, Query ? "QueryData" : "CheckValue",
                   {VarRef(T), VarRef(K), VarRef(D), VarRef(Keys2), VarRef(Result)})
        .AsBoolean();
  }
  Variant Counter(const Variant& Manager, const std::string& Name, Variant Keys) {
    // Each call asks the manager for its counter object anew. Keys goes by reference, and the last
    // argument holds the two database codes.
    return VarCall(VarCall(Manager, "Com_Counter"), "GetCounter",
                   {Name, VarRef(Keys), VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
  }
};

TEST_P(ManagerTest, MessagesComeInTheUsersLanguage) {
  struct TCase {
    const char* User;
    const char* UICodePage;
    const char* Kind;
    Variant Number;
    std::string Text;
  };
  const TCase Cases[] = {
      {"DS", "", "E", Variant("100431"), "销退单不存在!"},
      {"TW", "", "E", Variant("100431"), "銷退單不存在!"},
      {"EN", "", "E", Variant("100431"), "No such sales return!"},
      {"DS", "437", "E", Variant("100431"), "No such sales return!"},  // the host's choice wins
      {"EN", "", "I", Variant("-000004"), "作业编号: %s"},             // no English text: the Chinese one
      {"DS", "", "i", Variant(4), "作业编号: %s"},
      {"DS", "", "E", Variant("999999"), "Message E 999999 is not defined"},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(VarCall(Manager(Case.User, Case.UICodePage), "GetMessage", {Case.Kind, Case.Number}).AsString(),
              Case.Text)
        << Case.User << " " << Case.Kind;
  const Variant M = Manager();
  // A two-letter kind, a seven-digit number, a number with a quote, a kind that is not text and an
  // empty number each throw.
  for (const auto& [Kind, Number] : std::vector<std::pair<Variant, Variant>>{{Variant("EE"), Variant("1")},
                                                                             {Variant("E"), Variant("1234567")},
                                                                             {Variant("E"), Variant("1' OR '1")},
                                                                             {Variant(1), Variant("1")},
                                                                             {Variant("E"), Variant()}})
    EXPECT_THROW(VarCall(M, "GetMessage", {Kind, Number}), Exception) << VarToStr(Kind) << " " << VarToStr(Number);
  // Too few arguments throw too.
  EXPECT_THROW(VarCall(M, "GetMessage", {"E"}), Exception);
  EXPECT_EQ(VarCall(M, "ProductID").AsInteger(), 9);

  // A host that chose the language sets it after signing the user in.
  const Variant Chosen = Manager("DS");
  // Set after sign-in, the code page picks the traditional texts even for DS.
  VarPut(Chosen, "UICodePage", Variant("950"));
  EXPECT_EQ(VarCall(Chosen, "GetMessage", {"E", Variant("100431")}).AsString(), "銷退單不存在!");
  EXPECT_EQ(VarGet(Chosen, "UICodePage").AsString(), "950");
  // A value the suite does not support is refused, and the earlier value stays.
  EXPECT_THROW(VarPut(Chosen, "UICodePage", Variant("1252")), Exception);
  EXPECT_EQ(VarGet(Chosen, "UICodePage").AsString(), "950");
}

TEST_P(ManagerTest, OpeningFailsClearlyForAMissingDatabaseOrAnUnknownUser) {
  // A user who is not registered cannot open a manager.
  EXPECT_THROW(Manager("NOBODY"), Exception);
  EXPECT_THROW(Manager("OLD"), Exception);  // no longer active
  // A database a newer program made is left alone.
  Db_->Execute("UPDATE SCHEMA_VERSION SET VERSION = 99");
  // A version above the program's makes opening throw ESchemaError, and the row still reads 99, so
  // nothing was rewritten.
  EXPECT_THROW(Manager(), ESchemaError);
  EXPECT_EQ(Column("SELECT VERSION FROM SCHEMA_VERSION"), "99");
  // The version is restored so that the checks below fail for their own reasons.
  Db_->Execute("UPDATE SCHEMA_VERSION SET VERSION = 1");
  if (GetParam() == TEngine::SQLite) {
    TManagerOptions Options;
    // Opening a missing SQLite file must throw and must not create the file.
    Options.ConnectionString = "Provider=SQLite;Data Source=" + Folder_ / "missing.db";
    EXPECT_THROW(CreateSuiteManager(Options), Exception);
    EXPECT_FALSE(std::filesystem::exists(Folder_ / "missing.db"));
    // A company database the suite lists must be there too.
    std::filesystem::remove(Folder_ / "demo.db");
    EXPECT_THROW(Manager(), Exception);
  }
}

TEST_P(ManagerTest, SystemSettingsOfTheCompanyAsNameValuePairs) {
  const Variant Counter = VarCall(Manager(), "Com_Counter");
  const Variant Info = VarCall(Counter, "GetSysInfo", {"DEMO"});
  // The answer is two-dimensional: the first index picks name or value, the second picks the
  // setting. A high bound of 2 means three settings.
  ASSERT_EQ(VarArrayDimCount(Info), 2);
  ASSERT_EQ(VarArrayHighBound(Info, 2), 2);
  std::string Pairs;
  for (int I = 0; I <= 2; ++I) Pairs += Info.GetElement(0, I).AsString() + "=" + Info.GetElement(1, I).AsString() + ";";
  EXPECT_EQ(Pairs, "ORV002=演示系统;Sys001=1;Sys002=/;");
  Db_->Execute("INSERT INTO ORVCA (CA001) VALUES ('EMPTY')");
  // A company with no settings answers an empty array, with high bound -1.
  EXPECT_EQ(VarArrayHighBound(VarCall(Counter, "GetSysInfo", {"EMPTY"}), 2), -1);
  // An unknown company, a code that is not text and a missing argument each throw.
  EXPECT_THROW(VarCall(Counter, "GetSysInfo", {"NOSUCH"}), Exception);
  EXPECT_THROW(VarCall(Counter, "GetSysInfo", {Variant(5)}), Exception);
  EXPECT_THROW(VarCall(Counter, "GetSysInfo"), Exception);
}

TEST_P(ManagerTest, CountersGiveConnectionStringsSettingsAndNumbers) {
  const Variant M = Manager();
  // Without a configured result database the alerts go to the suite database.
  EXPECT_EQ(Counter(M, "RESULTCONNECTSTRING", VarArrayOf({Variant("")})).AsString(), ConnectionString_);
  // Once ADMCN holds a result connection for DEMO, its text is answered instead.
  Db_->Execute("INSERT INTO ADMCN (CN001, CN002, CN003, CN004) VALUES ('RESULTCONNECTSTRING', 'DEMO', 'T', 'X=1')");
  EXPECT_EQ(Counter(M, "RESULTCONNECTSTRING", VarArrayOf({Variant("")})).AsString(), "X=1");

  // SIMPLESQL takes a query and a column name and answers rows of values; a query with no matching
  // row answers empty.
  const Variant Portal =
      Counter(M, "SIMPLESQL",
              VarArrayOf({Variant("SELECT MA003 FROM ORVINTMA WHERE MA001='StartupPortal' "), Variant("MA003")}));
  EXPECT_EQ(Portal.GetElement(0).GetElement(0).AsString(), "Y");
  EXPECT_TRUE(VarIsEmpty(Counter(
      M, "SIMPLESQL", VarArrayOf({Variant("SELECT MA003 FROM ORVINTMA WHERE MA001='Nothing'"), Variant("MA003")}))));
  // A quote inside the compared text is data, not SQL.
  EXPECT_TRUE(VarIsEmpty(
      Counter(M, "SIMPLESQL",
              VarArrayOf({Variant("SELECT MA003 FROM ORVINTMA WHERE MA001='x'' OR ''1''=''1'"), Variant("")}))));

  // Each call takes the next number, and the case of the counter name does not matter.
  EXPECT_EQ(Counter(M, "DOCNO", VarArrayOf({Variant("")})).AsString(), "000042");
  EXPECT_EQ(Counter(M, "docno", VarArrayOf({Variant("")})).AsString(), "000043");

  // Several statements, a statement that is not a SELECT, other columns or tables, SELECT *, a
  // column compared with a column, and an OR clause are all refused.
  for (const char* Refused :
       {"SELECT MA003 FROM ORVINTMA; DROP TABLE ORVMA", "DELETE FROM ORVINTMA", "SELECT MA006 FROM ORVMA",
        "SELECT MG004 FROM ADMMG", "SELECT * FROM ORVINTMA", "SELECT MA003 FROM ORVINTMA WHERE MA001 = MA002",
        "SELECT MA003 FROM ORVINTMA WHERE MA001 = 'x' OR 1 = 1"})
    EXPECT_THROW(Counter(M, "SIMPLESQL", VarArrayOf({Variant(Refused), Variant("")})), Exception) << Refused;
  // ORVMA still has its four rows, so none of the refused texts ran.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM ORVMA"), "4");
  EXPECT_THROW(Counter(M, "NOSUCHCOUNTER", Variant()), Exception);
  // Database codes given as a bare string instead of an array throw.
  EXPECT_THROW(VarCall(VarCall(M, "Com_Counter"), "GetCounter", {"DOCNO", Variant(""), Variant("DEMO")}), Exception);
}

TEST_P(ManagerTest, TwoManagersOnOneDatabaseNeverTakeTheSameNumber) {
  const int PerManager = 25;
  std::vector<std::string> Taken[2];
  // Each thread opens its own manager on the same database and takes 25 numbers.
  auto Take = [&](int Index) {
    const Variant M = Manager();
    for (int I = 0; I < PerManager; ++I) Taken[Index].push_back(Counter(M, "DOCNO", Variant()).AsString());
  };
  std::thread Other(Take, 1);
  Take(0);
  Other.join();
  std::set<std::string> All(Taken[0].begin(), Taken[0].end());
  All.insert(Taken[1].begin(), Taken[1].end());
  // Fifty distinct numbers mean none was handed out twice. A fresh database starts at 42, so with
  // no gaps the numbers run to 91.
  EXPECT_EQ(All.size(), 2u * PerManager);
  EXPECT_EQ(*All.rbegin(), "000091");  // 41 + 50
}

TEST_P(ManagerTest, TheValidatorFindsRegisteredProgramsAndDocuments) {
  const Variant V = VarCall(Manager(), "Com_Validator");
  Variant Record;
  // Kind 01 answers the program's record: its name, the log flag at index 4 and the English name
  // at index 7.
  ASSERT_TRUE(Check(V, "ADMMB", "01", VarArrayOf({Variant("QVXB27")}), Record));
  EXPECT_EQ(Record.GetElement(0).AsString(), "销退单抛转");
  EXPECT_EQ(Record.GetElement(4).AsString(), "Y");  // keeps a log
  EXPECT_EQ(Record.GetElement(7).AsString(), "Sales return transfer");
  EXPECT_TRUE(Check(V, "ADMMB", "11", VarArrayOf({Variant("QVXB27")}), Record));
  // On a miss the record is emptied, not left over from the last hit.
  EXPECT_FALSE(Check(V, "ADMMB", "11", VarArrayOf({Variant("QVXB28")}), Record));  // direct runs forbidden
  EXPECT_TRUE(VarIsEmpty(Record));

  struct TCase {
    std::vector<Variant> Keys;
    bool Found;
  };
  // Trailing spaces are trimmed before matching; the two keys that carry quotes find nothing.
  const TCase Cases[] = {
      {{"2401", "20240001   ", "N", "N", "U"}, true},  // padded as the form sends them
      {{"2401", "20240002", "N", "N", "U"}, false},    // already transferred
      {{"2402", "20240001", "N", "N", "U"}, false},    // void
      {{"2401", "20240009", "N", "N", "U"}, false},
      {{"2401", "20240001' OR '1'='1", "N", "N", "U"}, false},
      {{"2401'; DELETE FROM DEMO..COPTI; --", "x", "N", "N", "U"}, false},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(Check(V, "COPTI", "04", VarArrayOf(Case.Keys), Record), Case.Found) << VarToStr(Case.Keys[1]);
  // The table still has three rows, so the quoted keys ran no SQL.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM DEMO..COPTI"), "3");
  // The host may pass the database code in any case.
  EXPECT_TRUE(Check(V, "COPTI", "01", VarArrayOf({Variant("2401"), Variant("20240001")}), Record, false, "demo"));

  // The documents to pick from: not void, not transferred yet.
  Db_->Execute(
      "INSERT INTO DEMO..COPTI (TI001, TI002, TI012, TI013, TI014) VALUES ('2402', '20240005', 'N', 'N', 'U')");
  // In query mode the key 24 matches both types. 2401/20240002 is transferred and 2402/20240001 is
  // void, so two rows remain, giving high bound 1.
  ASSERT_TRUE(
      Check(V, "COPTI", "02", VarArrayOf({Variant("24"), Variant(""), Variant("N"), Variant("U")}), Record, true));
  ASSERT_EQ(VarArrayHighBound(Record, 1), 1);
  EXPECT_EQ(Record.GetElement(0).GetElement(1).AsString(), "20240001");
  EXPECT_EQ(Record.GetElement(1).GetElement(1).AsString(), "20240005");
}

TEST_P(ManagerTest, TheRightsTextLimitsDocumentLookupsToItsTypes) {
  const Variant V = VarCall(Manager(), "Com_Validator");
  Variant Record;
  // With the rights text limited to type 2402, a 2401 document is not found; an empty text lifts
  // the limit.
  VarPut(V, "BaseLimited", Variant(std::string("TYPES\x03") + "1\x03" + "2402\x03"));
  EXPECT_FALSE(Check(V, "COPTI", "01", VarArrayOf({Variant("2401"), Variant("20240001")}), Record));
  EXPECT_TRUE(Check(V, "COPTI", "01", VarArrayOf({Variant("2402"), Variant("20240001")}), Record));
  VarPut(V, "BaseLimited", Variant(""));
  EXPECT_TRUE(Check(V, "COPTI", "01", VarArrayOf({Variant("2401"), Variant("20240001")}), Record));
  // A rights text in an unknown form is refused, and ProductID takes only an integer.
  EXPECT_THROW(VarPut(V, "BaseLimited", Variant(std::string("X\x03") + "5\x03" + "a\x03")), Exception);
  VarPut(V, "ProductID", Variant(9));
  EXPECT_THROW(VarPut(V, "ProductID", Variant("nine")), Exception);
}

TEST_P(ManagerTest, TheValidatorRefusesRequestsItCannotAnswer) {
  const Variant V = VarCall(Manager(), "Com_Validator");
  Variant Record;
  const Variant Keys = VarArrayOf({Variant("2401"), Variant("20240001")});
  struct TCase {
    const char* Why;
    std::string Table, Kind, Database;
    Variant Keys;
  };
  const TCase Cases[] = {
      {"unknown table", "NOSUCH", "01", "DEMO", Keys},
      {"table name with SQL", "COPTI; DROP TABLE ORVMA", "01", "DEMO", Keys},
      {"unknown kind", "COPTI", "99", "DEMO", Keys},
      {"too few keys", "COPTI", "04", "DEMO", Keys},
      {"too many keys", "ADMMB", "01", "DEMO", Keys},
      {"unknown database", "COPTI", "01", "NOSUCH", Keys},
      {"database code with SQL", "COPTI", "01", "DEMO..ORVMA --", Keys},
      {"nested keys", "COPTI", "01", "DEMO", VarArrayOf({Keys, Keys})},
  };
  // Each request the validator cannot answer throws, whether the table, kind, key count, database
  // code or key nesting is wrong.
  for (const TCase& Case : Cases)
    EXPECT_THROW(Check(V, Case.Table, Case.Kind, Case.Keys, Record, false, Case.Database), Exception) << Case.Why;
  // A kind given as an integer and a call with only three arguments throw as well.
  Variant T("COPTI"), K(Variant(1)), D("DEMO"), Keys2(Keys);
  EXPECT_THROW(VarCall(V, "CheckValue", {VarRef(T), VarRef(K), VarRef(D), VarRef(Keys2), VarRef(Record)}), Exception);
  EXPECT_THROW(VarCall(V, "CheckValue", {VarRef(T), VarRef(K), VarRef(D)}), Exception);
  // ORVMA still has four rows, so no table or database text ran as SQL.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM ORVMA"), "4");
}

TEST_P(ManagerTest, HelpPagesOpenOnTheDesktopAndLibraryVersionsComeFromTheServerFolder) {
  THeadlessDriver::Reset();
  const Variant M = Manager();
  std::filesystem::create_directories(Folder_ / "Help/QVX");
  testsupport::WriteFile(Folder_ / "Help/QVX/13270000.html", "<html></html>");
  // The help page is handed to the desktop as a single shell request for that file.
  VarCall(M, "CallHelp", {VarArrayOf({Variant("QVX"), Variant("13270000")})});
  ASSERT_EQ(THeadlessDriver::ShellRequests().size(), 1u);
  EXPECT_EQ(THeadlessDriver::ShellRequests()[0].FileName, Folder_ / "Help/QVX/13270000.html");
  // A page that does not exist and a folder that climbs out both throw.
  EXPECT_THROW(VarCall(M, "CallHelp", {VarArrayOf({Variant("QVX"), Variant("99990000")})}), Exception);
  EXPECT_THROW(VarCall(M, "CallHelp", {VarArrayOf({Variant(".."), Variant("etc")})}), Exception);

  std::filesystem::create_directories(Folder_ / "S_PKG");
  testsupport::WriteFile(Folder_ / "S_PKG/QVXB27S.so", "library");
  const std::string Answer = VarCall(M, "GetFileList", {VarArrayOf({Variant("qvxb27s.so")})}).AsString();
  // The answer starts with the file's modify time and carries its path in the server folder,
  // matched despite the lower-case request.
  EXPECT_EQ(Answer.rfind("<Modify>", 0), 0u) << Answer;
  EXPECT_NE(Answer.find("<Path>" + Folder_ / "S_PKG/QVXB27S.so</Path>"), std::string::npos) << Answer;
  // The classic name of a library is this platform's.
  EXPECT_EQ(VarCall(M, "GetFileList", {VarArrayOf({Variant("qvxb27s.dll")})}).AsString(), Answer);
  // A file that is not there answers empty; a climbing name, or a bare string instead of an array,
  // throws.
  EXPECT_EQ(VarCall(M, "GetFileList", {VarArrayOf({Variant("nosuch.so")})}).AsString(), "");
  EXPECT_THROW(VarCall(M, "GetFileList", {VarArrayOf({Variant("../suite.db")})}), Exception);
  EXPECT_THROW(VarCall(M, "GetFileList", {Variant("qvxb27s.so")}), Exception);
}

// Every test runs on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, ManagerTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
