// The completion notice on the run-options form: the switch and its
// default list, the recipients dialog opened with the company's portal
// settings read through the counter, and the recipients the submitted job
// carries to the application server.

#include <gtest/gtest.h>

#include <map>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "framework/OvNotify.h"
#include "framework/OvXml.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PageControl.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/portal/PortalService.h"
#include "tests/framework/RunOptionsSupport.h"

namespace frameworktest {
namespace {

constexpr const char* Gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

// The company's integration settings as the counter's "SimpleSQL" answers
// them: rows of one column, nothing for a setting that is not there.
struct TSettingsState {
  // Maps each setting name to the value SimpleSQL returns. The test changes it between presses,
  // and the counter sees each change through the shared pointer.
  std::map<std::string, std::string> Settings;
  // Holds one line per call: command | SQL | column | company and database.
  std::vector<std::string> Requests;
};

class TSettingsCounter : public TAutoObject {
 public:
  explicit TSettingsCounter(std::shared_ptr<TSettingsState> S) : TAutoObject("Test.SettingsCounter") {
    // Argument 0 is the command, argument 1 holds the SQL and the column to read, and argument 2
    // holds the company and database.
    RegisterMethod("GetCounter", [S](TDispArgs& A) {
      const Variant Keys = Arg(A, 1);
      const Variant Context = Arg(A, 2);
      const std::string Sql = Keys.GetElement(0).AsString();
      S->Requests.push_back(Arg(A, 0).AsString() + " | " + Sql + " | " + Keys.GetElement(1).AsString() + " | " +
                            Context.GetElement(0).AsString() + " " + Context.GetElement(1).AsString());
      // Only the exact SQL text, trailing blank included, matches a setting, and the answer is one
      // row of one column. Anything else gets an empty Variant, the same as a missing setting.
      for (const auto& [Name, Value] : S->Settings)
        if (Sql == "SELECT MA003 FROM ORVINTMA WHERE MA001='" + Name + "' ")
          return VarArrayOf({VarArrayOf({Variant(Value)})});
      return Variant();
    });
  }
};

class NotifyRunOptions : public TRunOptionsFixture {
 protected:
  TfrmQvxBare* OpenBare() {
    Bare.reset(dynamic_cast<TfrmQvxBare*>(TfrmQvxBare::StaticClassInfo().Create(nullptr)));
    Bare->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Bare->Manager = CreateAutoObject<TFakeManager>(State);
    EXPECT_TRUE(Bare->Initialize(HostParams()));
    Bare->Show();
    // The counter is swapped in after Show, so only reads made on later presses go to
    // TSettingsCounter.
    Bare->Counter = CreateAutoObject<TSettingsCounter>(Settings);
    Bare->pgOption->SetActivePage(Bare->tsOption2);
    // With CloseAfterOk off, the form stays open, so OK can submit several times in one test.
    Bare->CloseAfterOk = false;
    // The driver's record starts afresh after start-up, so DialogTexts sees only what the test
    // itself causes.
    THeadlessDriver::Reset();
    return Bare.get();
  }

  // Plays the recipients dialog once with Step, by pressing the button.
  void PressNotify(const std::function<void(TfrmNotify&)>& Step,
                   const std::function<void(TfrmPortalUser&)>& Picker = {}) {
    // Step and Picker are captured by reference, which holds because the handler is removed before
    // this returns. Any other modal form is cancelled.
    THeadlessDriver::SetModalHandler([&](TCustomForm& F) {
      if (auto* D = dynamic_cast<TfrmNotify*>(&F)) return Step(*D);
      if (auto* P = dynamic_cast<TfrmPortalUser*>(&F); P != nullptr && Picker) return Picker(*P);
      F.SetModalResult(mrCancel);
    });
    THeadlessDriver::Click(Bare->btnNotify);
    THeadlessDriver::SetModalHandler(nullptr);
  }

  // Slot 12 of the environment of the job the application server received last.
  std::string SubmittedRecipients() {
    // Requests is cleared first, so an empty list means this OK submitted nothing. RequestAnswer
    // is what the server stub replies to the submission.
    Server->Requests.clear();
    Server->RequestAnswer = "000321";
    THeadlessDriver::Click(Bare->btnOk);
    if (Server->Requests.empty()) return "<nothing submitted>";
    return Server->Requests.back().GetElement(0).GetElement(12).AsString();
  }

  std::shared_ptr<TSettingsState> Settings = std::make_shared<TSettingsState>();
};

TEST_F(NotifyRunOptions, TickingGivesTheDefaultListAndTheButton) {
  TfrmQvxBare* F = OpenBare();
  // Until the box is ticked, the button is off and no list exists. Ticking fills the default list
  // for U01, the same text DefaultRecipients gives.
  EXPECT_FALSE(F->btnNotify->Enabled());
  EXPECT_EQ(F->NotifyRecipients, "");
  THeadlessDriver::Click(F->chkNotify);
  EXPECT_TRUE(F->btnNotify->Enabled());
  EXPECT_EQ(F->NotifyRecipients, std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
  EXPECT_EQ(SubmittedRecipients(), F->NotifyRecipients);

  // Unticked, the list is kept but not sent.
  THeadlessDriver::Click(F->chkNotify);
  EXPECT_FALSE(F->btnNotify->Enabled());
  // Unticked, slot 12 is sent empty while NotifyRecipients keeps its text.
  EXPECT_EQ(SubmittedRecipients(), "");
  EXPECT_FALSE(F->NotifyRecipients.empty());
}

TEST_F(NotifyRunOptions, TheDialogsListIsKeptAndSentElementByElement) {
  // ORVMA records are put in State for both users the grid will hold.
  for (const char* User : {"U01", "U03"}) State->Records["ORVMA " + std::string(User)] = VarArrayOf({Variant(User)});
  TfrmQvxBare* F = OpenBare();
  THeadlessDriver::Click(F->chkNotify);
  PressNotify([](TfrmNotify& D) {
    // The default list shows the user with no type: the portal is off.
    EXPECT_EQ(D.grReceive->Cells(0, 1), "U01");
    EXPECT_EQ(D.grReceive->Cells(4, 1), "");
    D.grReceive->FocusCell(3, 1);
    THeadlessDriver::TypeText("u01@demo.example");
    // The first Down adds row 2 and the second adds row 3. Row 2 stays empty and is skipped in the
    // list.
    THeadlessDriver::PressKey(VK_DOWN);
    THeadlessDriver::PressKey(VK_DOWN);
    D.grReceive->FocusCell(0, 3);
    THeadlessDriver::TypeText("U03");
    D.grReceive->FocusCell(7, 3);
    // Column 7 is the mail flag, so U03 gets Msg NNY. U01 keeps YNN and, with the portal off,
    // loses its Type.
    THeadlessDriver::TypeText("Y");
    THeadlessDriver::Click(D.BitBtn1);
  });
  const std::string Expected = std::string(Gb) +
                               "<Root><R1 ID=\"U01\" Name=\"\" Mail=\"u01@demo.example\" Msg=\"YNN\"/>"
                               "<R3 ID=\"U03\" Name=\"\" Msg=\"NNY\"/></Root>";
  EXPECT_EQ(F->NotifyRecipients, Expected);
  EXPECT_TRUE(DialogTexts().empty()) << DialogTexts()[0];
  // Unticking and ticking again keeps the edited list.
  THeadlessDriver::Click(F->chkNotify);
  THeadlessDriver::Click(F->chkNotify);
  EXPECT_EQ(F->NotifyRecipients, Expected);

  const std::string Sent = SubmittedRecipients();
  EXPECT_EQ(Sent, Expected);
  TXMLDocumentPtr Document = LoadXmlText(Sent);
  ASSERT_FALSE(Document->ParseError().Failed());
  TXMLNode* Root = Document->DocumentElement();
  EXPECT_EQ(Root->NodeName(), "Root");
  std::vector<std::string> Elements;
  // Walking the parsed elements confirms the attribute order and that the empty Name survives
  // parsing.
  for (const TXMLNode* R : Root->ChildNodes()) {
    std::string Line = R->NodeName();
    for (const TXMLNode* A : R->Attributes()) Line += " " + A->NodeName() + "=" + A->Text();
    Elements.push_back(Line);
  }
  EXPECT_EQ(Elements, (std::vector<std::string>{"R1 ID=U01 Name= Mail=u01@demo.example Msg=YNN", "R3 ID=U03 Name= Msg=NNY"}));

  // Cancel keeps the list; confirming an empty grid gives "N".
  PressNotify([](TfrmNotify& D) { THeadlessDriver::Click(D.BitBtn2); });
  EXPECT_EQ(F->NotifyRecipients, Expected);
  PressNotify([](TfrmNotify& D) {
    // Three rows exist at this point. Two Ctrl+Deletes remove rows and the third clears the only
    // row left, so OK gives "N".
    for (int I = 0; I < 3; ++I) THeadlessDriver::PressKey(VK_DELETE, {ssCtrl});
    THeadlessDriver::Click(D.BitBtn1);
  });
  EXPECT_EQ(F->NotifyRecipients, "N");
  EXPECT_EQ(SubmittedRecipients(), "N");
}

TEST_F(NotifyRunOptions, ThePortalSettingsAreReadOnEveryPress) {
  TfrmQvxBare* F = OpenBare();
  THeadlessDriver::Click(F->chkNotify);
  struct TCase {
    const char* Name;
    std::map<std::string, std::string> Settings;
    std::string Type;
  };
  // Each press reads both settings again. A setting that is not answered leaves the value read on
  // the press before, so "settings gone" still shows the portal type after "portal on".
  const TCase Cases[] = {
      {"no settings", {}, "1.系统用户"},
      {"portal on", {{"StartupPortal", "Y"}, {"Portal WS", "http://127.0.0.1:1/portal"}}, "5.Portal用户"},
      // Settings that are gone keep what was read before.
      {"settings gone", {}, "5.Portal用户"},
      {"portal on without an address", {{"StartupPortal", "Y"}, {"Portal WS", ""}}, "1.系统用户"},
      {"portal off", {{"StartupPortal", "N"}, {"Portal WS", "http://127.0.0.1:1/portal"}}, "1.系统用户"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Settings->Settings = C.Settings;
    Settings->Requests.clear();
    std::string Type;
    PressNotify([&](TfrmNotify& D) {
      Type = D.TypeLine();
      THeadlessDriver::Click(D.BitBtn2);
    });
    EXPECT_EQ(Type, C.Type);
    // Each press makes two SimpleSQL calls, StartupPortal then Portal WS, each reading column
    // MA003 for C01 and DB01.
    EXPECT_EQ(Settings->Requests,
              (std::vector<std::string>{
                  "SIMPLESQL | SELECT MA003 FROM ORVINTMA WHERE MA001='StartupPortal'  | MA003 | C01 DB01",
                  "SIMPLESQL | SELECT MA003 FROM ORVINTMA WHERE MA001='Portal WS'  | MA003 | C01 DB01"}));
  }
}

// The whole way: the settings name a real portal on loopback, F2 in the
// dialog offers its users through the web-service library, the picked user
// is sent with the job.
TEST_F(NotifyRunOptions, APortalUserPickedThroughThePortalIsSentWithTheJob) {
  testsupport::TTempFolder Folder;
  const std::string Connection = "Provider=SQLite;Data Source=" + Folder / "suite.db";
  // A real portal service runs on its own SQLite database, with two C01 users.
  auto Db = OpenSuiteDatabase(Connection, TOpenMode::Create);
  AddCompanyDatabase(*Db, "C01", "Company one", "DB01");
  RunSql(*Db, "INSERT INTO ORVMA (MA001, MA002, MA006) VALUES ('U01', 'User one', 'Y')");
  RunSql(*Db, "INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('C01', 'P001', '张经理'), ('C01', 'P002', '李主管')");
  TPortalServiceConfig Config;
  Config.ConnectionString = Connection;
  TPortalService Portal(Config);
  Portal.Start();
  // The settings switch the portal on and point it at the started service's port.
  Settings->Settings = {{"StartupPortal", "Y"}, {"Portal WS", "http://127.0.0.1:" + std::to_string(Portal.Port()) + "/portal"}};

  TfrmQvxBare* F = OpenBare();
  THeadlessDriver::Click(F->chkNotify);
  PressNotify(
      [](TfrmNotify& D) {
        EXPECT_EQ(D.grReceive->Cells(4, 1), "5.Portal用户") << "the default list names a portal user";
        // Down adds row 2, and F2 on its user code opens the picker, where row 2 is P002.
        THeadlessDriver::PressKey(VK_DOWN);
        THeadlessDriver::PressKey(VK_F2);
        THeadlessDriver::Click(D.BitBtn1);
      },
      [](TfrmPortalUser& P) {
        P.grUser->FocusCell(0, 2);
        THeadlessDriver::Click(P.BitBtn1);
      });
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  // The default row and the picked user are both sent as Type 5 with Msg YNN.
  EXPECT_EQ(SubmittedRecipients(), std::string(Gb) +
                                       "<Root><R1 ID=\"U01\" Name=\"\" Type=\"5\" Msg=\"YNN\"/>"
                                       "<R2 ID=\"P002\" Name=\"李主管\" Type=\"5\" Msg=\"YNN\"/></Root>");
}

}  // namespace
}  // namespace frameworktest
