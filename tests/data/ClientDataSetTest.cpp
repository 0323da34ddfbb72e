/*
 * Tests a client data set fed by a fake application server. SetUp wires the data set to a fake
 * remote server whose dispatch object answers AS_GetRecords with a five-record packet, then opens
 * it on a three-field index. The fixture tests cover navigation, FindKey lookups, local edits,
 * text event handlers and refused operations, identifying rows by their VCONDITION tag. Standalone
 * data sets built from in-memory packets check that posts keep index order, uniqueness and the
 * cursor, including a long random run compared against a stably sorted model. The last test feeds
 * malformed packets and checks string-to-type conversion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Fields.h"
#include "platform/data/RemoteServer.h"

namespace {

// An application server whose one provider hands out the saved sets.
class TFakeAppServer : public IDispatch {
 public:
  void AddRef() override {}
  void Release() override {}
  // Only AS_GetRecords is answered, matched case-insensitively through SameText; any other name
  // throws EOleError. The first argument is kept as the requested provider name and each call is
  // counted, so tests can check that Open asks once and that posts send nothing back.
  Variant Invoke(const std::string& Name, TInvokeKind, TDispArgs& Args) override {
    if (!SameText(Name, "AS_GetRecords")) throw EOleError("Method '" + Name + "' not supported by automation object");
    Requested = VarToStr(Args.at(0).Value);
    ++Calls;
    return Packet;
  }
  // Returned as it is by every AS_GetRecords call; SetUp fills it before Open.
  Variant Packet;
  std::string Requested;
  int Calls = 0;
};

class TFakeRemoteServer : public TCustomRemoteServer {
 public:
  explicit TFakeRemoteServer(TFakeAppServer* Server) : TCustomRemoteServer(nullptr), Server_(Server) {}
  // AddRef and Release on the fake do nothing, so the fixture alone owns the server object.
  Variant GetServer() override { return Variant(static_cast<IDispatch*>(Server_)); }

 private:
  TFakeAppServer* Server_;
};

// Rows chosen so each index field decides some order: three "daily" rows differ only in creator or
// program, and "Daily" differs from "daily" only in case. Each VCONDITION holds a distinct letter
// that names its row.
Variant SavedSets() {
  return MakeDataPacket(
      {{"NCONDITION", ftString, 20}, {"CREATOR", ftString, 20}, {"PROGRAMME", ftString, 20},
       {"CREATE_DATE", ftString, 8}, {"VCONDITION", ftMemo, 0}},
      {{"weekly", "DS", "QVXB27", "20261201", "a"},
       {"daily", "DS", "QVXB27", "20261202", "b"},
       {"daily", "MARY", "QVXB27", "20261203", "c"},
       {"daily", "DS", "OTHER", "20261204", "d"},
       {"Daily", "DS", "QVXB27", "20261205", "e"}});
}

class ClientDataSetTest : public testing::Test {
 protected:
  // Server, provider and index must all be set before Open, because Open fetches the packet
  // through AS_GetRecords and orders it by Index1.
  void SetUp() override {
    AppServer_.Packet = SavedSets();
    Cds_.SetName("ClientDataSet1");
    Cds_.SetRemoteServer(&Remote_);
    Cds_.SetProviderName("pvdConSave");
    Cds_.IndexDefs()->AddIndexDef("Index1", "NCONDITION;CREATOR;PROGRAMME");
    Cds_.SetIndexName("Index1");
    Cds_.Open();
  }

  std::string Value() { return Cds_.FieldByName("VCONDITION")->AsString(); }

  // Declared before Remote_ and Cds_, so it is destroyed after the objects that point at it.
  TFakeAppServer AppServer_;
  TFakeRemoteServer Remote_{&AppServer_};
  TClientDataSet Cds_{nullptr};
};

TEST_F(ClientDataSetTest, OpensFromTheProviderInIndexOrder) {
  EXPECT_EQ(AppServer_.Requested, "pvdConSave");
  EXPECT_EQ(Cds_.RecordCount(), 5);
  std::vector<std::string> Order;
  // Trace: "Daily" (e) sorts first since 'D' precedes 'd'; the daily rows then go DS/OTHER (d),
  // DS/QVXB27 (b), MARY (c), because "OTHER" precedes "QVXB27" and "DS" precedes "MARY"; "weekly"
  // (a) comes last.
  for (Cds_.First(); !Cds_.Eof(); Cds_.Next()) Order.push_back(Value());
  // Byte order: "Daily" before "daily"; then by creator and program.
  EXPECT_EQ(Order, (std::vector<std::string>{"e", "d", "b", "c", "a"}));
}

TEST_F(ClientDataSetTest, FindsRecordsByAThreeFieldKey) {
  const struct {
    std::vector<Variant> Key;
    bool Found;
    const char* Value;
  } Cases[] = {
      {{"daily", "DS", "QVXB27"}, true, "b"},
      {{"daily", "MARY", "QVXB27"}, true, "c"},
      {{"Daily", "DS", "QVXB27"}, true, "e"},
      {{"daily", "DS", "NOPE"}, false, ""},
      {{"weekly"}, true, "a"},  // a leading part of the key
  };
  for (const auto& Case : Cases) {
    // Labels a case with its first and third key value; a one-value key gets only the first, since
    // Key[2] would lie past its end.
    SCOPED_TRACE(VarToStr(Case.Key[0]) + (Case.Key.size() > 1 ? "/" + VarToStr(Case.Key[2]) : ""));
    // Starting on the last record makes a failed search visible: the cursor must not move, so the
    // tag stays "a".
    Cds_.Last();
    EXPECT_EQ(Cds_.FindKey(Case.Key), Case.Found);
    EXPECT_EQ(Value(), Case.Found ? Case.Value : "a");  // not found: the cursor stays on the last record
  }
}

TEST_F(ClientDataSetTest, ALocalEditIsSeenByTheNextFindAndNothingIsSentBack) {
  ASSERT_TRUE(Cds_.FindKey({"daily", "DS", "QVXB27"}));
  Cds_.Edit();
  Cds_.FieldByName("NCONDITION")->SetAsString("monthly");
  Cds_.Post();
  // Record b was the only daily/DS/QVXB27 row, so once renamed the old key matches nothing.
  EXPECT_FALSE(Cds_.FindKey({"daily", "DS", "QVXB27"}));
  ASSERT_TRUE(Cds_.FindKey({"monthly", "DS", "QVXB27"}));
  EXPECT_EQ(Value(), "b");
  // Still one call: Post changed only the local copy.
  EXPECT_EQ(AppServer_.Calls, 1);
  // Reopening fetches the provider's records again.
  Cds_.Close();
  // The fake returns its unchanged packet, so the renamed record reverts to "daily".
  Cds_.Open();
  EXPECT_TRUE(Cds_.FindKey({"daily", "DS", "QVXB27"}));
}

TEST_F(ClientDataSetTest, TextHandlersStandBetweenTheFieldAndItsUsers) {
  TField* Name = Cds_.FieldByName("NCONDITION");
  struct THandlers {
    void GetText(TField* Sender, std::string& Text, bool Display) {
      // DisplayText passes Display true and gets brackets, Text passes false and gets parentheses;
      // AsString skips the handler and gives the stored "weekly".
      Text = (Display ? "[" : "(") + Sender->AsString() + (Display ? "]" : ")");
    }
    // Upper-cases whatever SetText receives, so "yearly" is stored as "YEARLY" and only the
    // upper-case key finds it.
    void SetText(TField* Sender, const std::string& Text) { Sender->SetAsString(UpperCase(Text)); }
  } Handlers;
  Name->OnGetText = TFieldGetTextEvent::Of<&THandlers::GetText>(&Handlers);
  Name->OnSetText = TFieldSetTextEvent::Of<&THandlers::SetText>(&Handlers);
  ASSERT_TRUE(Cds_.FindKey({"weekly"}));
  EXPECT_EQ(Name->DisplayText(), "[weekly]");
  EXPECT_EQ(Name->Text(), "(weekly)");
  EXPECT_EQ(Name->AsString(), "weekly");
  Cds_.Edit();
  Name->SetText("yearly");
  Cds_.Post();
  EXPECT_TRUE(Cds_.FindKey({"YEARLY", "DS", "QVXB27"}));
}

TEST_F(ClientDataSetTest, RefusesWhatWouldCorruptTheRecords) {
  // Open leaves the data set browsing, and fields can be written only while editing.
  EXPECT_THROW(Cds_.FieldByName("NCONDITION")->SetAsString("x"), EDatabaseError);  // not editing
  try {
    Cds_.FieldByName("NOPE");
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "ClientDataSet1: Field 'NOPE' not found");
  }
  // Four values for a three-field index.
  EXPECT_THROW(Cds_.FindKey({"a", "b", "c", "d"}), EDatabaseError);
  EXPECT_THROW(Cds_.SetIndexName("Index2"), EDatabaseError);
  EXPECT_EQ(Cds_.IndexName(), "Index1");  // the old index stays
  // Refused because NOPE is no field; the following FindKey shows Index1 still governs lookups.
  EXPECT_THROW(Cds_.SetIndexFieldNames("NCONDITION;NOPE"), EDatabaseError);
  EXPECT_TRUE(Cds_.FindKey({"weekly"}));

  // A unique index refuses a second record with its key; the edit stays open.
  Cds_.IndexDefs()->AddIndexDef("Unique", "NCONDITION;CREATOR;PROGRAMME", TIndexOptions{ixUnique});
  Cds_.SetIndexName("Unique");
  ASSERT_TRUE(Cds_.FindKey({"weekly"}));
  Cds_.Edit();
  // weekly/DS/QVXB27 becomes daily/DS/QVXB27, record b's key, so Post throws and leaves the edit
  // open; Cancel restores "weekly", so the cursor still shows "a".
  Cds_.FieldByName("NCONDITION")->SetAsString("daily");
  EXPECT_THROW(Cds_.Post(), EDatabaseError);
  EXPECT_EQ(Cds_.State(), dsEdit);
  Cds_.Cancel();
  EXPECT_EQ(Value(), "a");
}

// Each post puts the record where a sort by the index would: appended
// after its equals, edited among them at its old place; the cursor follows.
TEST(ClientDataSetPosts, KeepTheIndexOrderAndTheCursorOnThePostedRecord) {
  TClientDataSet Cds(nullptr);
  // Descending keys: larger K values come first.
  Cds.IndexDefs()->AddIndexDef("ByKey", "K", TIndexOptions{ixDescending});
  Cds.SetIndexName("ByKey");
  // An empty packet gives an open data set with fields and no records.
  Cds.SetData(MakeDataPacket({{"K", ftInteger, 0}, {"TAG", ftString, 10}}, {}));
  auto Post = [&](int Key, const std::string& Tag) {
    Cds.FieldByName("K")->SetAsInteger(Key);
    Cds.FieldByName("TAG")->SetAsString(Tag);
    Cds.Post();
    EXPECT_EQ(Cds.FieldByName("TAG")->AsString(), Tag) << "the cursor stays on the posted record";
  };
  auto Tags = [&] {
    std::string Out;
    for (Cds.First(); !Cds.Eof(); Cds.Next()) Out += Cds.FieldByName("TAG")->AsString();
    return Out;
  };
  const std::pair<int, const char*> Appended[] = {{2, "a"}, {5, "b"}, {2, "c"}, {9, "d"}, {1, "e"}, {5, "f"}};
  for (const auto& [Key, Tag] : Appended) {
    Cds.Append();
    Post(Key, Tag);
  }
  // Trace: keys 9(d), 5(b, f), 2(a, c), 1(e) in descending order, with equal keys in the order
  // they were appended.
  EXPECT_EQ(Tags(), "dbface");
  ASSERT_TRUE(Cds.FindKey({9}));
  Cds.Edit();
  Post(5, "D");
  // d came before b and f in the list, so with key 5 it stays ahead of them.
  EXPECT_EQ(Tags(), "Dbface") << "first of its equals, as it came before them";
  ASSERT_TRUE(Cds.FindKey({1}));
  Cds.Edit();
  Post(2, "E");
  // e came after a and c, so with key 2 it stays behind them.
  EXPECT_EQ(Tags(), "DbfacE") << "last of its equals, as it came after them";
}

// The unique check finds a clash wherever it lies in the index order, and
// lets a record keep its own key.
TEST(ClientDataSetPosts, AUniqueIndexRefusesAnotherRecordsKeyOnly) {
  TClientDataSet Cds(nullptr);
  // Case-insensitive, so "A" clashes with the stored "a" and "C" with "c".
  Cds.IndexDefs()->AddIndexDef("ByKey", "K", TIndexOptions{ixUnique, ixCaseInsensitive});
  Cds.SetIndexName("ByKey");
  // Stored out of order, so the clashing record lies on either side of where each new key would
  // go.
  Cds.SetData(MakeDataPacket({{"K", ftString, 10}}, {{"b"}, {"d"}, {"a"}, {"c"}}));
  for (const char* Taken : {"A", "b", "C", "d"}) {
    Cds.Append();
    Cds.FieldByName("K")->SetAsString(Taken);
    EXPECT_THROW(Cds.Post(), EDatabaseError) << Taken;
    Cds.Cancel();
  }
  ASSERT_TRUE(Cds.FindKey({"c"}));
  Cds.Edit();
  Cds.FieldByName("K")->SetAsString("C");
  // "C" matches only this record's own key, which the unique check allows.
  EXPECT_NO_THROW(Cds.Post());
  Cds.Append();
  Cds.FieldByName("K")->SetAsString("bb");
  EXPECT_NO_THROW(Cds.Post());
  // Four stored records plus "bb"; the refused appends were cancelled.
  EXPECT_EQ(Cds.RecordCount(), 5);
}

// Many records lie in many blocks: appends, edits and deletes must leave the
// order a stable sort of the whole list gives, the cursor on the posted record.
TEST(ClientDataSetPosts, ManyRecordsKeepTheOrderAStableSortGives) {
  // A fixed seed makes each run repeat the same steps.
  std::mt19937 Random(5);
  TClientDataSet Cds(nullptr);
  Cds.IndexDefs()->AddIndexDef("ByKey", "K", TIndexOptions{});
  Cds.SetIndexName("ByKey");
  Cds.SetData(MakeDataPacket({{"K", ftInteger, 0}, {"SEQ", ftInteger, 0}}, {}));
  struct TRow {
    int K, Seq;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> Model;
  auto Settle = [&] {
    std::stable_sort(Model.begin(), Model.end(), [](const TRow& A, const TRow& B) { return A.K < B.K; });
  };
  auto FirstOf = [&](int K) {
    return std::find_if(Model.begin(), Model.end(), [&](const TRow& R) { return R.K == K; }) - Model.begin();
  };
  for (int Seq = 0; Seq < 4000; ++Seq) {
    const int K = static_cast<int>(Random() % 400);
    // The first 100 rows are always appended; after that 0 to 2 append, 3 and 4 edit, and 5
    // deletes.
    const unsigned Action = Model.size() < 100 ? 0 : Random() % 6;
    // Edits and deletes need a record with key K; the test expects FindKey to land on the first in
    // index order, matching FirstOf on the model, which is kept sorted after every post.
    if (Action >= 3 && !Cds.FindKey({K})) continue;
    if (Action == 5) {  // delete the first with the key
      Model.erase(Model.begin() + FirstOf(K));
      Cds.Delete();
      continue;
    }
    if (Action >= 3) {  // give the first with the key another key
      TRow& Edited = Model[static_cast<size_t>(FirstOf(K))];
      // The edited row keeps its Seq, which is how the check below finds it.
      Edited.K = static_cast<int>(Random() % 400);
      Cds.Edit();
      Cds.FieldByName("K")->SetAsInteger(Edited.K);
    } else {
      Cds.Append();
      Model.push_back({K, Seq});
      Cds.FieldByName("K")->SetAsInteger(K);
      Cds.FieldByName("SEQ")->SetAsInteger(Seq);
    }
    // Read before Post; each Seq is appended at most once, so it names one row.
    const int Posted = Cds.FieldByName("SEQ")->AsInteger();
    Cds.Post();
    Settle();
    const auto Place = std::find_if(Model.begin(), Model.end(), [&](const TRow& R) { return R.Seq == Posted; });
    // RecNo counts from 1, hence the +1 on the model's zero-based place.
    ASSERT_EQ(Cds.RecNo(), Place - Model.begin() + 1) << "step " << Seq;
  }
  // Confirms that enough records survived for the final walk to cover a large list.
  ASSERT_GT(Model.size(), 1000u);
  std::vector<TRow> Walked;
  for (Cds.First(); !Cds.Eof(); Cds.Next())
    Walked.push_back({Cds.FieldByName("K")->AsInteger(), Cds.FieldByName("SEQ")->AsInteger()});
  EXPECT_EQ(Walked, Model);
}

TEST_F(ClientDataSetTest, MalformedPacketsAreRefusedWhole) {
  // Cases: not an array; "x" for an Integer field; two values for one field; an unknown type name.
  const Variant Cases[] = {
      Variant("not a packet"),
      VarArrayOf({VarArrayOf({VarArrayOf({"A", "Integer", 0})}), VarArrayOf({VarArrayOf({"x"})})}),
      VarArrayOf({VarArrayOf({VarArrayOf({"A", "Integer", 0})}), VarArrayOf({VarArrayOf({1, 2})})}),
      VarArrayOf({VarArrayOf({VarArrayOf({"A", "Decimal", 0})}), VarArrayOf({})}),
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE("case " + std::to_string(I));
    const Variant& Packet = Cases[I];
    EXPECT_THROW(Cds_.SetData(Packet), EDatabaseError);
  }
  TClientDataSet Local(nullptr);
  // Values arrive as strings and are converted to the declared types; the DateTime text reads back
  // with slashes.
  Local.SetData(VarArrayOf({VarArrayOf({VarArrayOf({"A", "Integer", 0}), VarArrayOf({"W", "DateTime", 0})}),
                            VarArrayOf({VarArrayOf({"12", "2026-12-11 08:30:00"})})}));
  EXPECT_EQ(Local.FieldByName("A")->AsInteger(), 12);
  EXPECT_EQ(Local.FieldByName("W")->AsString(), "2026/12/11 08:30:00");
  Local.Edit();
  // A failed conversion throws EConvertError and leaves the field at 12.
  EXPECT_THROW(Local.FieldByName("A")->SetAsString("twelve"), EConvertError);
  EXPECT_EQ(Local.FieldByName("A")->AsInteger(), 12);
}

}  // namespace
