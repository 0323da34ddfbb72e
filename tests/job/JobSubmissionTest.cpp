// Submitting the sales-return transfer from the real job module: the job
// parameter record the application server receives for a background run,
// and the host's values, which the form takes only when they fit.

#include <gmock/gmock.h>

#include "tests/job/JobTestHost.h"

using jobtest::HostCommand;
using jobtest::TJobHost;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

std::vector<std::string> Texts(const Variant& Array) {
  std::vector<std::string> Result;
  for (int I = VarArrayLowBound(Array, 1); I <= VarArrayHighBound(Array, 1); ++I)
    Result.push_back(VarIsArray(Array.GetElement(I)) ? "[" + Array.GetElement(I).GetElement(0).AsString() + "," +
                                                           Array.GetElement(I).GetElement(1).AsString() + "]"
                                                     : Array.GetElement(I).AsString());
  return Result;
}

}  // namespace

TEST_F(TJobHost, ABackgroundRunSendsTheJobWithItsThreeConditions) {
  Documents->Existing = {"2401-20249011"};
  Server->RequestAnswer = "20241213000007";
  TDLLBaseController* C = OpenJob();
  TypeDocument("240120249011");
  THeadlessDriver::Click(Button("btnOk"));

  ASSERT_EQ(Server->Requests.size(), 1u) << testing::PrintToString(DialogTexts());
  const Variant Record = Server->Requests[0];
  const Variant Env = Record.GetElement(0);
  EXPECT_EQ(Env.GetElement(1).AsString(), "QVXB27");
  EXPECT_EQ(Env.GetElement(2).AsInteger(), 12);
  EXPECT_EQ(Env.GetElement(3).AsInteger(), 3);
  EXPECT_EQ(Env.GetElement(4).AsString(), "C01");
  EXPECT_EQ(Env.GetElement(5).AsString(), "U01");
  EXPECT_EQ(Env.GetElement(6).AsString(), "DB01");
  EXPECT_EQ(Env.GetElement(8).AsString(), "QVXB27S.Class1");
  EXPECT_EQ(Env.GetElement(9).AsString(), "B");
  EXPECT_EQ(Env.GetElement(10).AsInteger(), 0) << "queued on the server";
  EXPECT_THAT(Texts(Record.GetElement(1)),
              ElementsAre("[选择销退单单号,me01]", "[生成Log文档,chkLog]", "[作业日期,edPrintDate]"));
  // Type and number run together, the log switch, the print date (none typed).
  EXPECT_THAT(Texts(Record.GetElement(2)), ElementsAre("240120249011   ", "Y", ""));

  Application().ProcessMessages();
  EXPECT_TRUE(C->IsClosed());
  EXPECT_EQ(C->ResultCode, 1);
  EXPECT_EQ(C->ResultValue.AsString(), "20241213000007");
}

TEST_F(TJobHost, NoDocumentNoJob) {
  Server->RequestAnswer = "20241213000007";
  State->Messages["E000037"] = "必须输入";
  OpenJob();
  THeadlessDriver::Click(Button("btnOk"));
  EXPECT_THAT(Server->Requests, IsEmpty());
  EXPECT_EQ(Form()->ActiveControl(), me01());
}

// The host's [control name, text] with mode 1: taken values run the job.
TEST_F(TJobHost, HostValuesRunTheJobOnlyWhenTheFormTakesThem) {
  struct TCase {
    const char* Control;
    const char* Text;
    bool Taken;
    const char* Shown;  // me01 afterwards; it showed "2402-1          " before
  };
  const TCase Cases[] = {
      {"me01", "240120249011   ", true, "2401-20249011   "},
      {"ME01", "240120249011   ", true, "2401-20249011   "},
      {"cbo03", "订单变更", true, "2402-1          "},
      {"edMissing", "2401", false, "2402-1          "},
      {"me01", "2401202490111234", false, "2402-1          "},
      {"me01", "2401-20249011", false, "2402-1          "},
      {"me01", "2401 2024*9011", false, "2402-1          "},
  };
  Documents->Existing = {"2401-20249011", "2402-1"};
  Server->RequestAnswer = "20241213000007";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Control) + " " + C.Text);
    Server->Requests.clear();
    TDLLBaseController* Host = OpenJob();
    TypeDocument("24021");
    EXPECT_EQ(me01()->EditText(), "2402-1          ");
    EXPECT_EQ(Host->ExecuteCommand(HostCommand(1, C.Control, C.Text)), 0);
    EXPECT_EQ(Server->Requests.size(), C.Taken ? 1u : 0u);
    if (!Host->IsClosed() && Form() != nullptr) {
      EXPECT_EQ(me01()->EditText(), C.Shown);
      EXPECT_EQ(GetOrdProp(Part("cbo03"), "ItemIndex"), -1) << "a combo box is left as it was";
    }
    Application().ProcessMessages();
  }
}

// The document is checked as the user leaves it for the run button, or
// when the job is sent without leaving it (a host's run, a lookup's pick):
// a missing one is never sent, and its message shows once.
TEST_F(TJobHost, AMissingDocumentIsNeverSent) {
  Documents->Existing = {"2401-20249011"};
  Server->RequestAnswer = "20241213000007";
  State->Messages["E100431"] = "销退单不存在!";
  TDLLBaseController* C = OpenJob();
  TypeDocument("240120249012");
  THeadlessDriver::Click(Button("btnOk"));
  EXPECT_THAT(DialogTexts(), ElementsAre("销退单不存在!"));
  EXPECT_THAT(Server->Requests, IsEmpty());
  EXPECT_FALSE(C->IsClosed());
  EXPECT_EQ(Form()->ActiveControl(), me01());

  // Picked in the lookup window and sent at once.
  THeadlessDriver::Reset();
  State->F2Answer = VarArrayOf({VarArrayOf({Variant("2402"), Variant("1")})});
  THeadlessDriver::PressKey(VK_F2);
  ASSERT_EQ(me01()->EditText(), "2402-1          ");
  Button("btnOk")->Click();
  EXPECT_THAT(DialogTexts(), ElementsAre("销退单不存在!"));
  EXPECT_THAT(Server->Requests, IsEmpty());

  // Put right, it goes.
  THeadlessDriver::Reset();
  TypeDocument("240120249011");
  THeadlessDriver::Click(Button("btnOk"));
  EXPECT_THAT(DialogTexts(), ElementsAre("Message I000004"));
  EXPECT_EQ(Server->Requests.size(), 1u);
}
