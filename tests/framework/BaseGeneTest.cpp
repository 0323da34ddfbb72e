/*
 * Drives the condition form TfrmQvxTest through TBaseGeneFixture. Each test sets the manager
 * double's shared State or the client configuration first. It then builds a fresh form with
 * NewForm or OpenForm and calls Initialize with HostParams. Finally it checks fields, recorded
 * dialogs and the calls the double recorded. A failure posts a close request, so Destroyed turns
 * true only after ProcessMessages handles the queue.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "controls/DBLabel.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "framework/BaseGene.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/graphics/ImageList.h"
#include "platform/net/ObjectBroker.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace {

using frameworktest::TBaseGeneFixture;
using frameworktest::TFakeAppServer;
using frameworktest::TFormPtr;

class BaseGeneTest : public TBaseGeneFixture {};

// Checks the state the form's resource gives before Initialize: no broker servers, an inactive
// dataset and an empty CompanyCode.
TEST_F(BaseGeneTest, ResourceHoldsTheDesignedComponents) {
  NewForm();
  EXPECT_EQ(Form->Name(), "frmQvxTest");
  EXPECT_EQ(Form->Width(), 509);
  EXPECT_EQ(Form->Height(), 355);
  EXPECT_TRUE(Form->KeyPreview());
  EXPECT_EQ(Form->BorderIcons(), TBorderIcons{biMaximize});
  EXPECT_EQ(Form->ActiveControl(), Form->pgOption);
  ASSERT_NE(Form->pgOption, nullptr);
  EXPECT_EQ(Form->pgOption->Align(), alClient);
  EXPECT_EQ(Form->pgOption->Hint(), "请输入选项条件");
  EXPECT_EQ(Form->tsOption1->Caption(), "基本选项");
  EXPECT_EQ(Form->tsOption2->Caption(), "系统选项");
  EXPECT_EQ(Form->lblToday->Caption(), "制表日期");
  EXPECT_EQ(Form->lblToday->FocusControl(), Form->edPrintDate);
  EXPECT_EQ(Form->btnPrintDate->F2Control(), Form->edPrintDate);
  EXPECT_EQ(Form->btnPrintDate->GlyphIndex(), 9);
  EXPECT_TRUE(Form->btnPrintDate->Flat());
  EXPECT_EQ(Form->edPrintDate->Hint(), "[F2]日期快手");
  EXPECT_EQ(Form->Panel1->Height(), 43);
  EXPECT_EQ(Form->btnOk->Caption(), "确定");
  EXPECT_EQ(Form->btnCancel->Caption(), "取消");
  EXPECT_TRUE(Form->btnCancel->Cancel());
  EXPECT_EQ(Form->btnCancel->ModalResult(), mrCancel);
  EXPECT_FALSE(Form->MainMidas->SupportCallbacks());
  EXPECT_EQ(Form->N7->Caption(), "大型图标(&G)");
  EXPECT_TRUE(Form->N7->Checked());
  EXPECT_EQ(Form->N10->Caption(), "详细信息(&D)");
  EXPECT_EQ(Form->ClientDataSet1->ProviderName(), "pvdConSave");
  EXPECT_EQ(Form->ClientDataSet1->RemoteServer(), Form->MainMidas);
  EXPECT_EQ(Form->ClientDataSet1->IndexName(), "Index1");
  ASSERT_NE(Form->ClientDataSet1->IndexDefs()->FindIndex("Index1"), nullptr);
  EXPECT_EQ(Form->ClientDataSet1->IndexDefs()->FindIndex("Index1")->Fields(), "NCONDITION;CREATOR;PROGRAMME");
  EXPECT_FALSE(Form->ClientDataSet1->Active());
  ASSERT_NE(Form->ObjBroker, nullptr);
  EXPECT_EQ(Form->ObjBroker->Servers()->Count(), 0);
  EXPECT_FALSE(Form->ObjBroker->LoadBalanced());
  EXPECT_EQ(Form->MainMidas->ObjectBroker(), nullptr);
  EXPECT_EQ(Form->ImageList1->Width(), 18);
  EXPECT_EQ(Form->ImageList2->Width(), 24);
  EXPECT_EQ(Form->pnlCondition->Width(), 151);
  EXPECT_EQ(Form->VersionText, "870401-0.00.00");
  EXPECT_TRUE(Form->CompanyCode.empty());
  EXPECT_EQ(Form->LastFocused, Form.get());
}

// The expected codes pin how ModuleCode cuts the file name. The directory goes, QVXB27C.so and
// ABCDEFG each lose their last name character, the short AB.so keeps its extension, and a long
// name stops at eight characters.
TEST_F(BaseGeneTest, ModuleCodeComesFromTheModuleFileName) {
  struct Case {
    const char* File;
    const char* Code;
  } Cases[] = {{"/opt/tandrel/C_PKG/QVXB27C.so", "QVXB27"},
               {"QVXB27C.dll", "QVXB27"},
               {"/x/AB.so", "AB.so"},
               {"/x/ABCDEFG", "ABCDEF"},
               {"/x/ABCDEFGHI.so", "ABCDEFGH"}};
  NewForm();
  for (const Case& C : Cases) {
    Form->ModuleFileName = C.File;
    EXPECT_EQ(Form->ModuleCode(), C.Code) << C.File;
  }
  // SetProgramID upper-cases the ID and appends S.Class1 for ServerClass, so qvxb27 gives QVXB27
  // and QVXB27S.Class1.
  Form->SetProgramID("qvxb27");
  EXPECT_EQ(Form->ProgramID, "QVXB27");
  EXPECT_EQ(Form->ServerClass, "QVXB27S.Class1");
}

// With 1 framework condition, 0 becomes 1. With 2, the count 1 becomes 3 by adding the framework's
// conditions, while 4 is kept as given.
TEST_F(BaseGeneTest, ConditionCountAddsTheFrameworkConditionsOnce) {
  NewForm();
  Form->ConditionCount = 0;
  Form->FrameworkConditionCount = 1;
  Form->SetConditionCount(0);
  EXPECT_EQ(Form->ConditionCount, 1);
  Form->FrameworkConditionCount = 2;
  Form->SetConditionCount(1);
  EXPECT_EQ(Form->ConditionCount, 3);
  Form->SetConditionCount(4);  // already above the framework's: taken as given
  EXPECT_EQ(Form->ConditionCount, 4);
}

// Trade, the value of ORV002, is expected to reach SystemName and then the caption QVXB27[Trade].
TEST_F(BaseGeneTest, InitializeTakesTheParametersAndConnectsToTheLocalServer) {
  State->Settings = {{"ORV002", "Trade"}, {"Sys001", "1"}};
  NewForm();
  Form->Show();
  // HostParams(5, 77) passes user U01, company C01, database DB01, host window 77 and the extra
  // value; the form was shown first so the test sees Initialize hide it.
  ASSERT_TRUE(Form->Initialize(HostParams(5, 77)));
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(Form->UserCode, "U01");
  EXPECT_EQ(Form->CompanyCode, "C01");
  EXPECT_EQ(Form->DatabaseCode, "DB01");
  EXPECT_EQ(Form->HostWindow, 77);
  EXPECT_EQ(Form->HostExtra.AsString(), "extra");
  EXPECT_EQ(Form->ProgramID, "QVXB27");
  EXPECT_EQ(Form->ServerClass, "QVXB27S.Class1");
  EXPECT_EQ(Form->ConditionCount, 1);
  EXPECT_EQ(Form->EnvironmentCount, 9);
  EXPECT_EQ(Form->JobKind, "R");
  EXPECT_EQ(Form->SystemName, "Trade");
  EXPECT_EQ(Form->ProductCode, 42);
  EXPECT_TRUE(VarIsDispatch(Form->Counter));
  EXPECT_TRUE(VarIsDispatch(Form->Validator));
  EXPECT_FALSE(VarIsDispatch(Form->LookupWindow));  // the base form uses no lookup window
  EXPECT_TRUE(Form->LocalServer);
  ASSERT_TRUE(VarIsDispatch(Form->AppServer));
  EXPECT_EQ(VarCall(Form->AppServer, "Hello").AsString(), "hello from ZedediRezevizS.dmZedediRezeviz");
  // The manager is asked in this order: counter, the company's system information, validator, then
  // product ID.
  EXPECT_EQ(State->Calls, (std::vector<std::string>{"Com_Counter", "GetSysInfo C01", "Com_Validator", "ProductID"}));
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  EXPECT_TRUE(Form->PendingMessages.empty());

  // The form keeps its first parameters.
  EXPECT_FALSE(Form->Initialize(HostParams(5)));

  Form->Show();
  EXPECT_EQ(Form->Caption(), "QVXB27[Trade]");
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  EXPECT_EQ(Form->ActiveControl(), Form->edCode);
  EXPECT_TRUE(Form->TextsConverted);
}

// Four elements leave out the extra value. The host window and user are still taken, E000038 is
// shown, the connection is not made (E000006), and the form closes once posted messages are
// handled.
TEST_F(BaseGeneTest, AFourElementArrayReportsTheMissingExtraAndCloses) {
  NewForm();
  // The pending E;000038 stops the connection as well.
  EXPECT_FALSE(Form->Initialize(HostParams(4, 12)));
  EXPECT_EQ(Form->HostWindow, 12);
  EXPECT_EQ(Form->UserCode, "U01");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000038", "Message E000038", "Message E000006"}));
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtError);
  EXPECT_FALSE(Destroyed);
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
}

// Each case clears dialogs and builds a fresh form. A form named for another system still lets
// Initialize return true but shows E000036; every case ends without an AppServer and closed.
TEST_F(BaseGeneTest, InitializeFailures) {
  struct Case {
    const char* Name;
    const char* FormName;
    const char* ServerNames;
    int HostCount;
    bool Result;
    std::vector<std::string> Dialogs;
  } Cases[] = {
      {"form of another system", "frmAbcTest", "127.0.0.1", 5, true, {"Message E000036"}},
      {"empty server list", "frmQvxTest", "", 5, false, {"Message E000006"}},
      {"refused connection", "frmQvxTest", "localhost", 5, false, {"Message E000006"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    THeadlessDriver::Reset();
    UseServer(C.ServerNames, 1);  // nothing listens on port 1
    NewForm();
    Form->SetName(C.FormName);
    EXPECT_EQ(Form->Initialize(HostParams(C.HostCount)), C.Result);
    EXPECT_EQ(DialogTexts(), C.Dialogs);
    EXPECT_FALSE(VarIsDispatch(Form->AppServer));
    ProcessMessages();
    EXPECT_TRUE(Destroyed);  // every failure posts a close request
  }
}

// A refused socket leaves two pending entries in the E;code; text form: the reason under -1 and
// E000006, with the reason also kept in PendingErrorTexts.
TEST_F(BaseGeneTest, ARefusedConnectionKeepsItsReason) {
  UseServer("localhost", 1);
  NewForm();
  EXPECT_FALSE(Form->Initialize(HostParams(5)));
  EXPECT_NE(Form->PendingMessages.find("E;-1; "), std::string::npos);
  EXPECT_NE(Form->PendingMessages.find("E;000006; "), std::string::npos);
  EXPECT_FALSE(Form->PendingErrorTexts.empty());
}

// An empty registry drops the fixture's class entry, so the local server cannot be made: E000006
// is shown and the error text names the server class.
TEST_F(BaseGeneTest, ALocalServerThatIsNotRegisteredRefusesTheJob) {
  WriteRegistry("");
  NewForm();
  EXPECT_FALSE(Form->Initialize(HostParams(5)));
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000006"}));
  EXPECT_NE(Form->PendingErrorTexts.find(TfrmQvxTest::ServerName), std::string::npos) << Form->PendingErrorTexts;
  EXPECT_FALSE(VarIsDispatch(Form->AppServer));
}

// A plain string instead of a variant array is recorded under code -1, and no company code is
// taken.
TEST_F(BaseGeneTest, ParametersThatAreNoArrayAreRecordedAsAnError) {
  NewForm();
  EXPECT_FALSE(Form->Initialize(Variant("U01")));
  EXPECT_NE(Form->PendingMessages.find("E;-1; "), std::string::npos);
  EXPECT_TRUE(Form->CompanyCode.empty());
}

// A socket dispatcher on a system-chosen port (0) serves TFakeAppServer, and the client
// configuration names localhost with that port.
TEST_F(BaseGeneTest, ConnectsToALoopbackServer) {
  TSocketDispatcher Server;
  Server.SetOnLog([](const std::string&) {});
  Server.RegisterServer(TfrmQvxTest::ServerName, [] { return CreateAutoObject<TFakeAppServer>(); });
  Server.Open("127.0.0.1", 0);
  UseServer("localhost", Server.Port());
  NewForm();
  // The configured server is used, not a broker's list of servers that are down.
  Form->ObjBroker->Servers()->AddServer("127.0.0.1", 1);
  Form->MainMidas->SetObjectBroker(Form->ObjBroker);
  ASSERT_TRUE(Form->Initialize(HostParams(5)));
  // Initialize detaches the broker and connects to the configured address and port, so LocalServer
  // stays false.
  EXPECT_EQ(Form->MainMidas->ObjectBroker(), nullptr);
  EXPECT_FALSE(Form->LocalServer);
  EXPECT_EQ(Form->MainMidas->Address(), "localhost");
  EXPECT_EQ(Form->MainMidas->Port(), Server.Port());
  ASSERT_TRUE(VarIsDispatch(Form->AppServer));
  EXPECT_EQ(VarCall(Form->AppServer, "SQLType").AsInteger(), 1);
  // Request fails on the server; the failure arrives as a local Exception, and AddErrorText
  // appends its message to PendingErrorTexts.
  try {
    VarCall(Form->AppServer, "Request");
    ADD_FAILURE() << "the server's failure did not arrive";
  } catch (const Exception& E) {
    Form->AddErrorText(E.Message());
  }
  EXPECT_NE(Form->PendingErrorTexts.find("job queue is full"), std::string::npos);

  // Closing disconnects.
  Form->Close();
  ProcessMessages();
  ASSERT_TRUE(Destroyed);
  // The server notices the disconnect on its own time, so this polls up to 200 times 10 ms, about
  // two seconds.
  for (int I = 0; I < 200 && Server.ConnectionCount() > 0; ++I) usleep(10000);
  EXPECT_EQ(Server.ConnectionCount(), 0);
}

// Without a counter and with ProductID failing, Initialize still succeeds, the validator is made
// and ProductCode keeps DefaultProductCode.
TEST_F(BaseGeneTest, ManagerFailuresLeaveTheObjectsUnassigned) {
  State->NoCounter = true;
  State->ProductIDFails = true;
  NewForm();
  EXPECT_TRUE(Form->Initialize(HostParams(5)));
  EXPECT_FALSE(VarIsDispatch(Form->Counter));
  EXPECT_TRUE(VarIsDispatch(Form->Validator));
  EXPECT_EQ(Form->ProductCode, TfrmBaseGene::DefaultProductCode);
  EXPECT_TRUE(Form->SystemName.empty());

  *State = {};
  State->SysInfoFails = true;
  NewForm();
  EXPECT_TRUE(Form->Initialize(HostParams(5)));
  EXPECT_FALSE(VarIsDispatch(Form->Counter));
  EXPECT_TRUE(Form->SystemName.empty());
}

// ApplyServerPhrase does nothing until a lookup window exists, made here by LookupFlags 4 and
// CreateLookupWindow. Then an empty phrase keeps the typed text and a non-empty one replaces it,
// with the call recorded with user and database codes.
TEST_F(BaseGeneTest, AServerPhraseReplacesTheControlsTextOnlyWhenThereIsOne) {
  OpenForm();
  Form->edCode->SetText("typed");
  Form->ApplyServerPhrase(Form->edCode);
  EXPECT_FALSE(VarIsDispatch(Form->LookupWindow)) << "no lookup window unless the job asks for one";
  Form->LookupFlags = 4;
  Form->CreateLookupWindow();
  Form->ApplyServerPhrase(Form->edCode);
  EXPECT_EQ(Form->edCode->Text(), "typed") << "an empty phrase changes nothing";
  State->Phrase = "退货单 SR01";
  Form->ApplyServerPhrase(Form->edCode);
  EXPECT_EQ(Form->edCode->Text(), "退货单 SR01");
  EXPECT_EQ(State->Calls.back(), "GetPhrase U01 DB01");
}

// Names match regardless of case. An unset name without a default writes an empty string over the
// stale value, and a stored value wins over a default. SYS007, SYS009 and SYS010 default to texts
// that follow the system code page.
TEST_F(BaseGeneTest, SystemSettingsAndTheirDefaults) {
  State->Settings = {{"Sys001", "3"}, {"SYS008", "Colour"}};
  struct Case {
    const char* SysCodePage;
    const char* Name;
    const char* Value;
  } Cases[] = {
      {"936", "sys001", "3"},          {"936", "Sys002", ""},
      {"936", "SYS007", "商品分类方式一"}, {"936", "SYS008", "Colour"},
      {"936", "SYS010", "商品分类方式四"}, {"936", "sys009", "商品分类方式三"},
      {"1252", "SYS007", "Inv.Cate.1"}, {"1252", "SYS009", "Inv.Cate.3"},
      {"1252", "SYS010", "Inv.Cate.4"},
  };
  for (const Case& C : Cases) {
    SystemCodePage(C.SysCodePage);
    NewForm();
    ASSERT_TRUE(Form->Initialize(HostParams(5)));
    std::string Value = "stale";
    Form->GetSystemSetting(C.Name, Value);
    EXPECT_EQ(Value, C.Value) << C.SysCodePage << " " << C.Name;
  }
}

// A real form's handle serves as the host window; moving by 10 and widening by 20 each raise the
// headless repaint count.
TEST_F(BaseGeneTest, MovingOrResizingRepaintsTheHostWindow) {
  TFormPtr<TForm> Host(CreateForm<TForm>(nullptr));
  NewForm();
  ASSERT_TRUE(Form->Initialize(HostParams(5, Host->Handle())));
  const int Before = THeadlessDriver::Headless().RepaintCount;
  Form->SetBounds(Form->Left() + 10, Form->Top(), Form->Width(), Form->Height());
  const int AfterMove = THeadlessDriver::Headless().RepaintCount;
  EXPECT_GT(AfterMove, Before);
  Form->SetWidth(Form->Width() + 20);
  EXPECT_GT(THeadlessDriver::Headless().RepaintCount, AfterMove);
}

// Close only posts the request; the form is freed while messages are handled, and freeing it
// releases the manager double.
TEST_F(BaseGeneTest, ClosingFreesTheFormAndReleasesItsObjects) {
  OpenForm();
  Form->Close();
  EXPECT_FALSE(Destroyed);  // the form goes once the messages are handled
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
  EXPECT_TRUE(State->ManagerFreed);
}

// The first activation of the system page resizes the form from 200 by 90 to 315 by 110. It places
// the date edit at 60,8 with width 85 and puts its button 2 pixels past the edit's right edge, at
// 147.
TEST_F(BaseGeneTest, TheSystemPageIsArrangedWhenFirstShown) {
  OpenForm();
  Form->SetBounds(0, 0, 200, 90);
  Form->pgOption->SetActivePage(Form->tsOption2);
  EXPECT_TRUE(Form->SystemPageArranged);
  EXPECT_EQ(Form->Width(), 315);
  EXPECT_EQ(Form->Height(), 110);
  EXPECT_EQ(Form->edPrintDate->Left(), 60);
  EXPECT_EQ(Form->edPrintDate->Top(), 8);
  EXPECT_EQ(Form->edPrintDate->Width(), 85);
  EXPECT_EQ(Form->btnPrintDate->Left(), 60 + 85 + 2);
  EXPECT_EQ(Form->tsOption2->Font()->Size(), 9);
}

}  // namespace

namespace {

// TRestore puts the global date separator back on scope exit, and LC_ALL C fixes the locale for
// both forms.
TEST_F(BaseGeneTest, ATraditionalChineseSystemTakesTheLocaleDateSeparator) {
  struct TRestore {
    char Old = FormatSettings().DateSeparator;
    ~TRestore() { FormatSettings().DateSeparator = Old; }
  } Restore;
  testsupport::TScopedEnv All("LC_ALL", std::string("C"));
  FormatSettings().DateSeparator = '-';
  SystemCodePage("936");
  NewForm();
  EXPECT_EQ(FormatSettings().DateSeparator, '-');
  // Under 950 with UI code page 437, the form replaces the '-' that 936 kept with the C locale's
  // '/'.
  SystemCodePage("950");
  // An English UI: the only one on a BIG5 system that needs no translator yet.
  WriteClientIni("[CodePage]\r\nUICodePage=437\r\n");
  NewForm();
  EXPECT_EQ(FormatSettings().DateSeparator, '/');
  EXPECT_EQ(Form->GetSysCodePage(), "950");
}

}  // namespace
