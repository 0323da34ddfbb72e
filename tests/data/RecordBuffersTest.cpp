// Rows read into the room of records freed before: whatever was kept, a
// row starts empty, fits its columns, and a query sees only its own values.
#include "platform/data/RecordBuffers.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"
#include "tests/platform/TestSupport.h"

namespace {

TEST(RecordBuffers, ATakenBufferIsEmptyWithRoomForItsColumns) {
  // Kept buffers range from 1 to 1000 values; each is moved in, leaving Old empty.
  for (size_t Kept : {1u, 3u, 8u, 1000u}) {
    std::vector<Variant> Old(Kept, Variant("old"));
    KeepRecordBuffer(std::move(Old));
    EXPECT_TRUE(Old.empty());
    for (size_t Columns : {0u, 2u, 5u, 40u}) {
      // Whatever size was kept, even 1000 values against 0 columns, a taken buffer holds no values
      // and has room for at least Columns.
      const std::vector<Variant> Taken = TakeRecordBuffer(Columns);
      EXPECT_TRUE(Taken.empty()) << Kept << " kept, " << Columns << " columns";
      EXPECT_GE(Taken.capacity(), Columns);
    }
  }
}

class RecordBuffersQuery : public testing::Test {
 protected:
  void SetUp() override {
    Connection_.SetLoginPrompt(false);
    Connection_.SetConnectionString("Provider=SQLite;Data Source=" + Folder_ / "rows.db");
    // A SQLite file in the temporary folder; the third row's NAME is NULL.
    Connection_.SetConnected(true);
    Connection_.Execute(
        "CREATE TABLE T (ID INTEGER, NAME VARCHAR(20));"
        "INSERT INTO T VALUES (1, 'one'); INSERT INTO T VALUES (2, 'two'); INSERT INTO T VALUES (3, NULL)");
  }

  // Each row's fields joined by "|", rows by ";".
  std::string Read(TADOQuery& Query) {
    std::string Text;
    for (Query.First(); !Query.Eof(); Query.Next()) {
      // A NULL value reads as an empty string, so row 3 gives "3||".
      for (int F = 0; F < Query.FieldCount(); ++F) Text += Query.Fields(F)->AsString() + "|";
      Text += ";";
    }
    return Text;
  }

  testsupport::TTempFolder Folder_;
  TADOConnection Connection_{nullptr};
};

TEST_F(RecordBuffersQuery, QueriesOfOtherWidthsReadOnlyTheirOwnValues) {
  struct TCase {
    const char* Sql;
    const char* Rows;
  };
  const TCase Cases[] = {
      {"SELECT ID, NAME FROM T ORDER BY ID", "1|one|;2|two|;3||;"},
      {"SELECT ID, NAME, ID * 10, NAME || '!', 'x' FROM T ORDER BY ID", "1|one|10|one!|x|;2|two|20|two!|x|;3||30||x|;"},
      {"SELECT NAME FROM T WHERE ID < 3 ORDER BY ID", "one|;two|;"},
      {"SELECT ID FROM T WHERE ID > 5", ""},
      {"SELECT ID, NAME FROM T ORDER BY ID DESC", "3||;2|two|;1|one|;"},
  };
  TADOQuery Query(nullptr);
  Query.SetConnection(&Connection_);
  // The second round reads rows into room freed by the first, with queries of one to five columns,
  // so stale values would show in the text.
  for (int Round = 0; Round < 2; ++Round)
    for (const TCase& Case : Cases) {
      Query.SQL()->SetText(Case.Sql);
      Query.Open();
      EXPECT_EQ(Read(Query), Case.Rows) << Case.Sql;
      Query.Close();
    }
}

TEST_F(RecordBuffersQuery, RowsReadInOneThreadAndFreedInAnotherStayWhole) {
  auto Query = std::make_unique<TADOQuery>(nullptr);
  Query->SetConnection(&Connection_);
  Query->SQL()->SetText("SELECT ID, NAME FROM T ORDER BY ID");
  // The reader thread opens the query and ends before Other opens on the main thread.
  std::thread Reader([&] { Query->Open(); });
  Reader.join();
  TADOQuery Other(nullptr);
  Other.SetConnection(&Connection_);
  Other.SQL()->SetText("SELECT NAME, ID FROM T ORDER BY ID");
  Other.Open();
  // Query's rows are freed on another thread while Other's are still in use.
  std::thread Freer([&] { Query.reset(); });
  Freer.join();
  EXPECT_EQ(Read(Other), "one|1|;two|2|;|3|;");
  Other.Close();
  // Reopening reads rows again after the other thread's rows were freed, and must give the same
  // text.
  Other.Open();
  EXPECT_EQ(Read(Other), "one|1|;two|2|;|3|;");
}

}  // namespace
