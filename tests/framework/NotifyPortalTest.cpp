// Portal users in the recipients dialog over loopback HTTP: the real
// web-service library, loaded by name as the dialog loads it, against the
// real portal service on a SQLite suite database and against portals that
// fail; and the portal-user picker on its own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/OvWebService.h"
#include "framework/OvXml.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/ui/Keys.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/portal/PortalService.h"
#include "tests/framework/NotifySupport.h"
#include "tests/suite/portal/FaultyPortal.h"

namespace frameworktest {
namespace {

using portaltest::ClosedPort;
using portaltest::FaultyPortal;

constexpr const char* Gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
// These are seven typed cells: code, name, an empty mobile, mail, an empty type, message N and SMS
// Y. The mail flag stays empty.
const std::vector<std::string> TypedRow = {"U02", "typed", "", "u2@demo.example", "", "N", "Y"};

// Every portal address here is loopback with the path /portal; only the port differs.
std::string Url(int Port) { return "http://127.0.0.1:" + std::to_string(Port) + "/portal"; }

// The test form's company C01 on the portal: two portal users, and the
// suite's users U01 (active) and OFF (no longer).
class NotifyPortal : public TNotifyFixture {
 protected:
  // A fresh SQLite suite database is created in the test's temp folder, with C01 tied to DB01.
  // P001's name holds &, quotes and angle brackets, so the web-service round trip must keep them
  // intact.
  void SetUp() override {
    TNotifyFixture::SetUp();
    ConnectionString_ = "Provider=SQLite;Data Source=" + Folder_ / "suite.db";
    Db_ = OpenSuiteDatabase(ConnectionString_, TOpenMode::Create);
    AddCompanyDatabase(*Db_, "C01", "Company one", "DB01");
    RunSql(*Db_, "INSERT INTO ORVMA (MA001, MA002, MA006) VALUES ('U01', 'User one', 'Y'), ('OFF', 'Gone', 'N')");
    RunSql(*Db_, "INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('C01', 'P002', '王小明'), "
                 "('C01', 'P001', 'Anne & \"Bob\" <Co>')");
  }

  // The service reads the same database. Tests that need no real portal never call this.
  void StartPortal() {
    TPortalServiceConfig Config;
    Config.ConnectionString = ConnectionString_;
    Portal_ = std::make_unique<TPortalService>(Config);
    Portal_->Start();
  }

  // Types the row, then F2 on its user code; what the grid then holds, and
  // whether the dialog still takes OK.
  struct TOutcome {
    std::vector<std::string> Row;
    std::string Sent;
  };
  // The step fills Outcome during Pick, so it is complete when returned. The portal flag is Y, so
  // F2 goes to the given address.
  TOutcome TypeThenF2(const std::string& Address) {
    TOutcome Outcome;
    NotifySteps.push_back([&](TfrmNotify& D) {
      TypeRow(D, 1, TypedRow);
      D.grReceive->FocusCell(0, 1);
      THeadlessDriver::PressKey(VK_F2);
      Outcome.Row = RowCells(D, 1);
      ClickOk(D);
    });
    Outcome.Sent = Pick("", "Y", Address);
    return Outcome;
  }

  testsupport::TTempFolder Folder_;
  std::string ConnectionString_;
  std::unique_ptr<TADOConnection> Db_;
  std::unique_ptr<TPortalService> Portal_;
};

TEST_F(NotifyPortal, F2PicksAPortalUserFromTheRealPortal) {
  StartPortal();
  PickerSteps.push_back([](TfrmPortalUser& P) {
    EXPECT_EQ(P.Caption(), "被通知人") << "the picker takes its owner's caption";
    // Row 0 of the picker is its header, so row 2 is the second user offered, P002.
    P.grUser->FocusCell(0, 2);
    THeadlessDriver::Click(P.BitBtn1);
  });
  const TOutcome Outcome = TypeThenF2(Url(Portal_->Port()));
  ASSERT_EQ(PickerShown.size(), 1u);
  // P001 is offered first though it was inserted second, and its special characters arrive
  // unchanged.
  EXPECT_EQ(PickerShown[0], (std::vector<TPortalUser>{{"P001", "Anne & \"Bob\" <Co>"}, {"P002", "王小明"}}));
  // The picked user replaces code and name, types the row and asks for a
  // system message; what else was typed stays.
  EXPECT_EQ(Outcome.Row, (std::vector<std::string>{"P002", "王小明", "", "u2@demo.example", "5.Portal用户", "Y", "Y", ""}));
  // The mail stays, the typed message N became Y and SMS Y stays, which gives Msg YYN; the new
  // type gives Type 5.
  EXPECT_EQ(Outcome.Sent, std::string(Gb) + "<Root><R1 ID=\"P002\" Name=\"王小明\" Mail=\"u2@demo.example\" Type=\"5\" "
                                            "Msg=\"YYN\"/></Root>");
  EXPECT_TRUE(DialogTexts().empty());
}

TEST_F(NotifyPortal, CancellingThePickerLeavesTheRow) {
  StartPortal();
  PickerSteps.push_back([](TfrmPortalUser& P) { THeadlessDriver::Click(P.BitBtn2); });
  const TOutcome Outcome = TypeThenF2(Url(Portal_->Port()));
  EXPECT_EQ(PickerShown.size(), 1u);
  std::vector<std::string> Typed = TypedRow;
  Typed.resize(8);
  // Cancelling the picker changes nothing that was typed.
  EXPECT_EQ(Outcome.Row, Typed);
}

TEST_F(NotifyPortal, ThousandsOfPortalUsersAreOffered) {
  // The 3000 extra users are inserted in one transaction; together with P001 and P002, the picker
  // must offer 3002.
  Db_->BeginTrans();
  for (int I = 0; I < 3000; ++I)
    RunSql(*Db_, "INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('C01', :N, :M)",
           {{"N", "Q" + std::to_string(10000 + I)}, {"M", "用户 " + std::to_string(I)}});
  Db_->CommitTrans();
  StartPortal();
  PickerSteps.push_back([](TfrmPortalUser& P) {
    P.grUser->SetFocus();
    // Ctrl+End jumps to the last user and Return picks it: 10000 + 2999 gives Q12999.
    THeadlessDriver::PressKey(VK_END, {ssCtrl});
    THeadlessDriver::PressKey(VK_RETURN);
  });
  const TOutcome Outcome = TypeThenF2(Url(Portal_->Port()));
  ASSERT_EQ(PickerShown.size(), 1u);
  EXPECT_EQ(PickerShown[0].size(), 3002u);
  // Index 2 is the first added user, right after P001 and P002.
  EXPECT_EQ(PickerShown[0][2], TPortalUser("Q10000", "用户 0"));
  EXPECT_EQ(Outcome.Row[0], "Q12999");
}

// Whatever goes wrong with the portal is said in a message; no user is
// offered, the row keeps what was typed and the dialog still takes OK.
TEST_F(NotifyPortal, APortalThatFailsIsSaidAndNothingTypedIsLost) {
  StartPortal();
  using Handler = httplib::Server::Handler;
  struct TCase {
    const char* Name;
    Handler Answer;         // a faulty portal; none: the real one
    std::string Company;    // the form's company
    std::string MessageHas;
  };
  // Every portal failure message starts with this prefix. A detail follows, but for HTTP 500 and
  // the slow answer only the prefix is checked.
  const std::string Error = "Call portal webservice error! \n\r";
  const TCase Cases[] = {
      {"an unknown company", nullptr, "NOPE", Error + "Unknown organization"},
      {"HTTP 500", [](const httplib::Request&, httplib::Response& R) { R.status = 500; }, "C01", Error},
      {"not XML", [](const httplib::Request&, httplib::Response& R) { R.set_content("<html>busy", "text/html"); }, "C01",
       Error + "The answer is not XML"},
      {"no Status", [](const httplib::Request&, httplib::Response& R) {
         R.set_content("<Response><Record><Field name=\"Id\" value=\"X\"/></Record></Response>", "text/xml");
       }, "C01", Error + "The answer has no Status."},
      {"a failing status", [](const httplib::Request&, httplib::Response& R) {
         R.set_content("<Response><Status code=\"9\" Description=\"portal asleep\"/></Response>", "text/xml");
       }, "C01", Error + "portal asleep"},
      {"no users", [](const httplib::Request&, httplib::Response& R) {
         R.set_content("<Response><Status code=\"0\" Description=\"\"/></Response>", "text/xml");
       }, "C01", "Portal 中没有本公司的用户。"},
      {"slow", [](const httplib::Request&, httplib::Response& R) {
         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
         R.set_content("<Response><Status code=\"0\"/></Response>", "text/xml");
       }, "C01", Error},
  };
  // The call limit is set to 400 ms, so the handler that waits 1500 ms counts as a failure.
  testsupport::TScopedEnv Timeout("DORVANE_TIMEOUT_MS", "400");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The driver record is reset per case so exactly one message is counted. Any form other than
    // the dialog is taken as the picker, recorded and cancelled, so an empty PickerShown proves
    // the picker never opened.
    THeadlessDriver::Reset();
    THeadlessDriver::SetModalHandler([this](TCustomForm& F) {
      if (auto* D = dynamic_cast<TfrmNotify*>(&F)) {
        auto Step = NotifySteps.front();
        NotifySteps.pop_front();
        Step(*D);
      } else {
        PickerShown.emplace_back();
        F.SetModalResult(mrCancel);
      }
    });
    Form->CompanyCode = C.Company;
    // A faulty portal is started only for cases with a handler, and its port replaces the real
    // one.
    std::unique_ptr<FaultyPortal> Faulty = C.Answer ? std::make_unique<FaultyPortal>(C.Answer) : nullptr;
    const TOutcome Outcome = TypeThenF2(Url(Faulty ? Faulty->Port() : Portal_->Port()));
    EXPECT_TRUE(PickerShown.empty());
    ASSERT_EQ(DialogTexts().size(), 1u);
    EXPECT_TRUE(DialogTexts()[0].starts_with(C.MessageHas)) << DialogTexts()[0];
    std::vector<std::string> Typed = TypedRow;
    Typed.resize(8);
    EXPECT_EQ(Outcome.Row, Typed);
    // OK still goes through with the typed row. There is no Type since none was typed, and Msg is
    // NYN from N, Y and an empty mail flag.
    EXPECT_EQ(Outcome.Sent, std::string(Gb) + "<Root><R1 ID=\"U02\" Name=\"typed\" Mail=\"u2@demo.example\" Msg=\"NYN\"/></Root>");
  }
  Form->CompanyCode = "C01";
}

TEST_F(NotifyPortal, APortalThatIsDownIsSaid) {
  testsupport::TScopedEnv Timeout("DORVANE_TIMEOUT_MS", "2000");
  // No portal is started here; the message must still begin with the usual prefix and add that the
  // portal cannot be reached.
  const TOutcome Outcome = TypeThenF2(Url(ClosedPort()));
  EXPECT_TRUE(PickerShown.empty());
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_TRUE(DialogTexts()[0].starts_with("Call portal webservice error! \n\r")) << DialogTexts()[0];
  EXPECT_NE(DialogTexts()[0].find("cannot be reached"), std::string::npos) << DialogTexts()[0];
  EXPECT_EQ(Outcome.Row[1], "typed");
}

// The portal switched on without an address: the suite's users are looked up.
TEST_F(NotifyPortal, WithoutAnAddressTheSuitesUsersAreLookedUp) {
  // With the portal flag Y but an empty address, F2 runs the suite lookup. F2Answer fills the row
  // typed as a system user, and no picker shows.
  State->F2Answer = VarArrayOf({VarArrayOf({Variant("U01"), Variant("User one"), Variant(""), Variant("")})});
  NotifySteps.push_back([](TfrmNotify& D) {
    // F2 is pressed without moving the focus; the result shows it lands on row 1's user code.
    THeadlessDriver::PressKey(VK_F2);
    ClickOk(D);
  });
  EXPECT_EQ(Pick("", "Y", ""), std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"User one\" Type=\"1\" Msg=\"YNN\"/></Root>");
  EXPECT_EQ(State->F2Requests.size(), 1u);
  EXPECT_TRUE(PickerShown.empty());
}

TEST_F(NotifyPortal, TheAnswerFileIsReadAndRemoved) {
  StartPortal();
  testsupport::TTempFolder Temp;
  testsupport::TScopedEnv TempDir("TMPDIR", Temp.Path());
  // With TMPDIR pointing at the temp folder, the name is the folder path, then ~Vemora_, then 17
  // more characters, then .tmp.
  const std::string Name = WebServiceAnswerFileName();
  EXPECT_TRUE(Name.starts_with(Temp.Path() + "~Vemora_")) << Name;
  EXPECT_EQ(Name.size(), Temp.Path().size() + std::string("~Vemora_").size() + 17 + 4) << Name;
  EXPECT_TRUE(Name.ends_with(".tmp"));

  const std::string Answer = InvokeWebService(Url(Portal_->Port()), "PORTAL.getAllUser",
                                              PortalUsersRequest("U01", "C01", "936"));
  // The answer must list the two C01 users, and the file it came through must be gone from the
  // folder.
  EXPECT_EQ(ReadPortalUsers(*LoadXmlWithHeader(Answer)).size(), 2u) << Answer;
  EXPECT_TRUE(std::filesystem::is_empty(Temp.Path())) << "no answer file is left behind";
}

// Calls at the same moment (other users, other jobs) share the time in the
// answer file's name; each must still read its own answer.
TEST_F(NotifyPortal, CallsAtTheSameMomentKeepTheirOwnAnswers) {
  StartPortal();
  testsupport::TTempFolder Temp;
  testsupport::TScopedEnv TempDir("TMPDIR", Temp.Path());
  // Six threads make up to five calls each. Each thread writes only its own Failures slot and
  // stops at its first failure.
  constexpr int Callers = 6;
  std::vector<std::string> Failures(Callers);
  std::vector<std::thread> Threads;
  for (int C = 0; C < Callers; ++C)
    Threads.emplace_back([&, C] {
      for (int Call = 0; Call < 5 && Failures[C].empty(); ++Call) {
        try {
          const std::string Answer = InvokeWebService(Url(Portal_->Port()), "PORTAL.getAllUser",
                                                      PortalUsersRequest("U01", "C01", "936"));
          // A wrong user count records the whole answer as that caller's failure.
          if (ReadPortalUsers(*LoadXmlWithHeader(Answer)).size() != 2u) Failures[C] = "answer: " + Answer;
        } catch (const std::exception& E) {
          Failures[C] = E.what();
        }
      }
    });
  for (std::thread& T : Threads) T.join();
  for (int C = 0; C < Callers; ++C) EXPECT_EQ(Failures[C], "") << "caller " << C;
  // Every call removed its own answer file.
  EXPECT_TRUE(std::filesystem::is_empty(Temp.Path()));
}

class PortalUserPicker : public TNotifyFixture {};

TEST_F(PortalUserPicker, GivesTheChosenUserOnOkOnly) {
  const std::vector<TPortalUser> Users = {{"P1", "甲"}, {"P2", "乙"}, {"P3", "丙"}};
  struct TCase {
    const char* Name;
    TPickerStep Step;
    bool Picked;
    TPortalUser User;
  };
  const TCase Cases[] = {
      {"OK on the second row", [](TfrmPortalUser& P) {
         P.grUser->FocusCell(1, 2);
         THeadlessDriver::Click(P.BitBtn1);
       }, true, {"P2", "乙"}},
      {"Enter on the third row", [](TfrmPortalUser& P) {
         P.grUser->SetFocus();
         // The focus starts on row 1, so two Downs reach P3.
         THeadlessDriver::PressKey(VK_DOWN);
         THeadlessDriver::PressKey(VK_DOWN);
         THeadlessDriver::PressKey(VK_RETURN);
       }, true, {"P3", "丙"}},
      {"Cancel", [](TfrmPortalUser& P) {
         P.grUser->FocusCell(0, 3);
         THeadlessDriver::Click(P.BitBtn2);
       }, false, {}},
      {"Esc", [](TfrmPortalUser& P) {
         P.grUser->SetFocus();
         THeadlessDriver::PressKey(VK_ESCAPE);
       }, false, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PickerSteps.push_back(C.Step);
    // User starts as old/old so each case shows it is overwritten, either with the pick or with an
    // empty user when nothing is picked.
    TPortalUser User{"old", "old"};
    EXPECT_EQ(PickPortalUser(Form.get(), Users, User), C.Picked);
    EXPECT_EQ(User, C.User);
  }
  EXPECT_EQ(PickerShown.size(), 4u);
  EXPECT_EQ(PickerShown[0], Users);
  // Nothing to choose from: no dialog.
  TPortalUser User{"old", "old"};
  // An empty list returns false at once, clears User and shows no picker, as the unchanged count
  // of 4 confirms.
  EXPECT_FALSE(PickPortalUser(Form.get(), {}, User));
  EXPECT_EQ(User, TPortalUser());
  EXPECT_EQ(PickerShown.size(), 4u);
}

}  // namespace
}  // namespace frameworktest
