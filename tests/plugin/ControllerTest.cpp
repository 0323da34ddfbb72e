// The job controller as a host drives it through the test plug-in: the
// life cycle and its notifications, host commands, neutral values without a
// form, and the internal errors of missing registrations.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <type_traits>

#include "platform/core/Exceptions.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "tests/plugin/PluginHost.h"

using plugintest::HostParams;
using plugintest::FormOf;
using plugintest::TPluginHost;
using testing::ElementsAre;

namespace {

// Two-element array of control name and text. "edDocument" reaches the form's document field, as
// Probe->DocumentText shows, while "raise" makes filling fail inside the form.
Variant Values(const char* Control, const char* Text) {
  return VarArrayOf({Variant(Control), Variant(Text)});
}

// [check only, values]: the inner pair of a host command.
Variant Fill(const Variant& V) { return VarArrayOf({false, V}); }

// [mode, [check only, values]]
Variant HostCommand(int Mode, const Variant& V) { return VarArrayOf({Variant(Mode), Fill(V)}); }

}  // namespace

// Across these tests, 256 comes during OpenJob, 272 on showing, 288 on hiding and 304 when the
// form goes. 320 comes only from NotifyExtra.
TEST_F(TPluginHost, LifeCycleNotifiesInOrderWithResultsSetBefore304) {
  TDLLBaseController* C = Open();
  // OpenJob gives 0 on success and -1 when refused or failed.
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  ASSERT_EQ(Notes.size(), 1u);
  // 256 comes while the form has neither parameters nor manager objects.
  EXPECT_EQ(Notes[0].Code, 256);
  EXPECT_EQ(Notes[0].UserCode, "");
  EXPECT_EQ(Notes[0].ManagerCalls, 0u);
  // The manager double records every call, and the counter is asked for exactly once during
  // opening.
  EXPECT_EQ(std::count(ManagerState->Calls.begin(), ManagerState->Calls.end(), "Com_Counter"), 1);
  EXPECT_EQ(C->GetFormVisible(), 0) << "initialization hides the form";
  EXPECT_EQ(C->GetVersionText(), "870401-0.00.00");

  C->SetFormVisible(1);
  // A visible form is reported as -1, not 1.
  EXPECT_EQ(C->GetFormVisible(), -1);
  C->SetFormVisible(0);
  // Mode 1 fills edDocument and completes the job, but the form's close is only posted, so it is
  // still open until messages run.
  EXPECT_EQ(C->ExecuteCommand(HostCommand(1, Values("edDocument", "SR-7"))), 0);
  EXPECT_FALSE(C->IsClosed()) << "the form frees itself when its close request is handled";
  // Running the posted close sets the result, sends 304 and frees the form. 272 and 288 came
  // earlier from the two SetFormVisible calls.
  Application().ProcessMessages();

  EXPECT_THAT(Codes(), ElementsAre(256, 272, 288, 304));
  EXPECT_EQ(Notes[1].OwnShows, 1) << "272 after the form's own show handler";
  EXPECT_EQ(Notes[2].OwnHides, 1) << "288 after the form's own hide handler";
  EXPECT_EQ(Notes[3].ResultCode, 1);
  EXPECT_EQ(Notes[3].ResultValue, "SR-7");
  // The result value is held as an OLE string variant.
  EXPECT_EQ(VarType(C->ResultValue), varOleStr);
  for (const auto& N : Notes) EXPECT_EQ(N.Sender, C);
  EXPECT_EQ(Probe->OwnDestroys, 1);
  EXPECT_TRUE(Probe->ManagerAtDestroy) << "the form's own clean-up runs inside the hook";
  EXPECT_TRUE(C->IsClosed());
  EXPECT_EQ(C->GetFormHandle(), 0);
  // Once closed, the handle reads 0 and ShowModalJob returns 2 without a form.
  EXPECT_EQ(C->ShowModalJob().AsInteger(), 2);

  // The same controller opens a fresh form.
  Notes.clear();
  // Reopening on the same controller builds a new form and sends only 256.
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  EXPECT_THAT(Codes(), ElementsAre(256));
  EXPECT_FALSE(C->IsClosed());
}

TEST_F(TPluginHost, JobInfoOfTheOpenForm) {
  // The manager double's record under this key supplies the registered name that GetJobInfo
  // returns as element 3.
  ManagerState->Records["ADMMB PLGT01"] = VarArrayOf({Variant("Plug-in test job")});
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  Variant Info;
  ASSERT_EQ(C->GetJobInfo(Info), 0);
  // Bounds 0 to 3: a zero-based array of four strings.
  ASSERT_EQ(VarArrayLowBound(Info, 1), 0);
  ASSERT_EQ(VarArrayHighBound(Info, 1), 3);
  EXPECT_EQ(Info.GetElement(0).AsString(), "U01");
  EXPECT_EQ(VarType(Info.GetElement(0)), varOleStr);
  EXPECT_EQ(Info.GetElement(1).AsString(), "C01");
  EXPECT_EQ(Info.GetElement(2).AsString(), "PLGT01") << "from the module file PLGT01C";
  EXPECT_FALSE(Info.GetElement(3).AsString().empty());
  EXPECT_EQ(Info.GetElement(3).AsString(), "Plug-in test job") << "the name the program is registered under";
}

TEST_F(TPluginHost, SecondOpenJobOnALiveFormIsRefusedAndHooksStayOnce) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  // While the form lives, each further OpenJob returns -1 and does not run the form's hooks again;
  // the Own counters below stay at 1.
  EXPECT_EQ(C->OpenJob(HostParams()), -1);
  EXPECT_EQ(C->OpenJob(HostParams()), -1);
  C->SetFormVisible(1);
  C->SetFormVisible(0);
  C->CloseJob();
  EXPECT_THAT(Codes(), ElementsAre(256, 272, 288, 304));
  EXPECT_EQ(Probe->OwnShows, 1);
  EXPECT_EQ(Probe->OwnHides, 1);
  EXPECT_EQ(Probe->OwnDestroys, 1);
  EXPECT_TRUE(C->IsClosed());
}

TEST_F(TPluginHost, HostCommandModes) {
  struct TCase {
    int Mode;
    int OkClicks;
    std::vector<int> ForHost;
    bool Closes;
    const char* JobNumber;
  };
  // Mode 0 only fills the values. Mode 1 clicks OK once. Mode 3 hands 3 to the form's host-mode
  // handler. Both closing modes leave result code 1, mode 3 with the value prefixed "JOB-".
  const TCase Cases[] = {
      {0, 0, {}, false, ""},
      {1, 1, {}, true, "SR-7"},
      {3, 0, {3}, true, "JOB-SR-7"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE("mode " + std::to_string(T.Mode));
    *Probe = TTestModuleProbe{};
    // Probe and Notes are reset so each mode is counted on its own.
    Notes.clear();
    TDLLBaseController* C = Open();
    ASSERT_EQ(C->OpenJob(HostParams()), 0);
    EXPECT_EQ(C->ExecuteCommand(HostCommand(T.Mode, Values("edDocument", "SR-7"))), 0);
    Application().ProcessMessages();
    EXPECT_EQ(Probe->OkClicks, T.OkClicks);
    EXPECT_EQ(Probe->HostModes, T.ForHost);
    EXPECT_EQ(C->IsClosed(), T.Closes);
    if (T.Closes) {
      EXPECT_EQ(C->ResultCode, 1);
      EXPECT_EQ(C->ResultValue.AsString(), T.JobNumber);
    }
    // CloseJob runs even when the command already closed the form. DocumentText then shows that
    // the values arrived in every mode.
    C->CloseJob();
    EXPECT_EQ(Probe->DocumentText, "SR-7") << "the values reached the form";
  }
}

TEST_F(TPluginHost, ExecuteEventHandsValuesOverOnlyForCode5) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  // Only event code 5 returns 0 and fills edDocument. Codes 4 and 6 return -1 and leave SR-5 in
  // place, as the final check shows.
  EXPECT_EQ(C->ExecuteEvent(5, 77, Fill(Values("edDocument", "SR-5"))), 0);
  EXPECT_EQ(C->ExecuteEvent(4, 0, Fill(Values("edDocument", "SR-4"))), -1);
  EXPECT_EQ(C->ExecuteEvent(6, 0, Fill(Values("edDocument", "SR-6"))), -1);
  Application().ProcessMessages();
  EXPECT_FALSE(C->IsClosed()) << "code 5 fills the conditions without running the job";
  EXPECT_EQ(Probe->OkClicks, 0);
  C->CloseJob();
  EXPECT_EQ(Probe->DocumentText, "SR-5");
}

TEST_F(TPluginHost, CommandsThatAreNoArraysOrFailInsideGiveMinusOne) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  // Null, Unassigned and a plain string are not arrays; each returns -1.
  EXPECT_EQ(C->ExecuteCommand(Null()), -1);
  EXPECT_EQ(C->ExecuteCommand(Unassigned()), -1);
  EXPECT_EQ(C->ExecuteCommand(Variant("1")), -1);
  // A fill that raises inside the form is reported as -1 from both ExecuteCommand and
  // ExecuteEvent, and the form stays open.
  EXPECT_EQ(C->ExecuteCommand(HostCommand(0, Values("raise", "x"))), -1);
  EXPECT_EQ(C->ExecuteEvent(5, 0, Fill(Values("raise", "x"))), -1);
  EXPECT_FALSE(C->IsClosed());
}

// Open gives a controller with no form until OpenJob succeeds.
TEST_F(TPluginHost, OperationsWithoutAFormGiveNeutralValues) {
  TDLLBaseController* C = Open();
  EXPECT_TRUE(C->IsClosed());
  EXPECT_EQ(C->GetVersionText(), "");
  EXPECT_EQ(C->GetFormVisible(), 0);
  C->SetFormVisible(1);
  EXPECT_EQ(C->GetFormHandle(), 0);
  EXPECT_EQ(C->ExecuteCommand(HostCommand(1, Values("edDocument", "x"))), -1);
  EXPECT_EQ(C->ExecuteEvent(5, 0, Fill(Values("edDocument", "x"))), -1);
  EXPECT_EQ(C->ShowModalJob().AsInteger(), 2);
  C->CloseJob();
  // Without a form, GetJobInfo returns -1 and leaves Info with its earlier value.
  Variant Info = Variant("untouched");
  EXPECT_EQ(C->GetJobInfo(Info), -1);
  EXPECT_EQ(Info.AsString(), "untouched");
  C->Reserved();
  EXPECT_TRUE(Notes.empty());
  EXPECT_EQ(C->ResultCode, 0);
  EXPECT_TRUE(VarIsEmpty(C->ResultValue));
}

TEST_F(TPluginHost, ExtraNotificationOnlyWhenTheHostAsks) {
  TDLLBaseController* C = Open();
  // The fixture's OnNotify records the first call as 320. Once it is replaced by an empty event,
  // the second call records nothing.
  C->NotifyExtra(C);
  C->OnNotify = TDLLNotifyEvent();
  C->NotifyExtra(C);
  EXPECT_THAT(Codes(), ElementsAre(320));
}

TEST_F(TPluginHost, DestroyingTheControllerWithTheFormOpenDelivers304First) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  C->SetFormVisible(1);
  // Destroying the controller while its form is shown closes the form first, so 304 is the last
  // note, with the controller as sender.
  Controller.reset();
  ASSERT_FALSE(Notes.empty());
  EXPECT_EQ(Notes.back().Code, 304);
  EXPECT_EQ(Notes.back().Sender, C);
  EXPECT_EQ(Probe->OwnDestroys, 1);
}

TEST_F(TPluginHost, CloseJobInsideThe304HandlerFreesNothingTwice) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  // The handler records each code and calls CloseJob again from inside 304. The nested call must
  // not tear the form down a second time, so OwnDestroys stays 1.
  C->OnNotify = TDLLNotifyEvent(
      [](void* Data, int32_t Code, TDLLBaseController* Sender) {
        TPluginHost::Record(Data, Code, Sender);
        if (Code == 304) Sender->CloseJob();
      },
      this);
  C->CloseJob();
  // Only 256 and 304, because the form was never shown or hidden.
  EXPECT_THAT(Codes(), ElementsAre(256, 304));
  EXPECT_EQ(Probe->OwnDestroys, 1);
  EXPECT_TRUE(C->IsClosed());
}

TEST_F(TPluginHost, ShowingRestoresAMinimizedFormAndBringsItToTheFront) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  TCustomForm* Form = FormOf(C);
  ASSERT_NE(Form, nullptr);
  Form->SetWindowState(wsMinimized);
  // Showing a minimized form restores it to wsNormal, makes it the active form and sends 272.
  C->SetFormVisible(-1);
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Screen().ActiveForm(), Form);
  EXPECT_THAT(Codes(), ElementsAre(256, 272));
}

TEST_F(TPluginHost, TheUserClosingTheFormWithEscReachesTheHost) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  C->SetFormVisible(-1);
  // Esc closes the form through the user's path, with no command completed, so 304 carries result
  // code 0.
  THeadlessDriver::PressKey(VK_ESCAPE);
  Application().ProcessMessages();
  EXPECT_THAT(Codes(), ElementsAre(256, 272, 304));
  EXPECT_EQ(Notes.back().ResultCode, 0);
  EXPECT_TRUE(C->IsClosed());
}

TEST_F(TPluginHost, ShowModalJobGivesTheModalResult) {
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  // The modal handler stands in for a user and sets mrOk at once, and ShowModalJob returns that
  // value.
  THeadlessDriver::SetModalHandler([](TCustomForm& Form) { Form.SetModalResult(mrOk); });
  EXPECT_EQ(C->ShowModalJob().AsInteger(), mrOk);
  Application().ProcessMessages();
  // The modal run shows and hides the form, and the posted close ends it on the next message pass.
  EXPECT_THAT(Codes(), ElementsAre(256, 272, 288, 304));
  EXPECT_TRUE(C->IsClosed());
}

// A refused or incomplete initialization shows its message and posts a close
// request: the form goes when the host next processes messages.
TEST_F(TPluginHost, FailedInitializationClosesTheFormLater) {
  struct TCase {
    const char* Name;
    const char* ClientIni;
    Variant Params;
    int32_t Opened;
    const char* Shown;  // the manager double's text of the message code
  };
  const TCase Cases[] = {
      // Not the local address: the server is looked for on a port nobody serves.
      {"refused connection", "[Server Information]\r\nComputerName=localhost\r\nServerPort=1\r\n",
       HostParams(), -1, "Message E000006"},
      // The pending message also keeps the configuration from being used.
      {"four host parameters", "[Server Information]\r\nComputerName=127.0.0.1\r\n",
       VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0)}), -1, "Message E000038"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    // Reset clears the dialogs left by the previous case, so front() is this case's message.
    THeadlessDriver::Reset();
    Notes.clear();
    WriteClientIni(T.ClientIni);
    TDLLBaseController* C = Open();
    EXPECT_EQ(C->OpenJob(T.Params), T.Opened);
    // ASSERT stops before front() is read from an empty list.
    ASSERT_FALSE(THeadlessDriver::Dialogs().empty());
    EXPECT_NE(THeadlessDriver::Dialogs().front().Text.find(T.Shown), std::string::npos);
    EXPECT_FALSE(C->IsClosed());
    // The failure only posts the close, so the form goes here with 256 then 304.
    Application().ProcessMessages();
    EXPECT_THAT(Codes(), ElementsAre(256, 304));
    EXPECT_TRUE(C->IsClosed());
  }
}

// The configured server is reached across a loopback connection while the
// form is open and let go when it is destroyed.
TEST_F(TPluginHost, TheJobFormHoldsItsServerConnectionWhileOpen) {
  TSocketDispatcher Server;
  Server.SetOnLog([](const std::string&) {});
  Server.RegisterServer("ZedediRezevizS.dmZedediRezeviz",
                        [] { return CreateAutoObject<frameworktest::TFakeAppServer>(); });
  // Port 0 lets the system choose a free port, which Port() reads back for the client
  // configuration.
  Server.Open("127.0.0.1", 0);
  WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" +
                 std::to_string(Server.Port()) + "\r\n");
  TDLLBaseController* C = Open();
  ASSERT_EQ(C->OpenJob(HostParams()), 0);
  EXPECT_EQ(Server.ConnectionCount(), 1);
  C->CloseJob();
  // The server sees the disconnect asynchronously, so this polls up to 200 times at 5 ms, about
  // one second.
  for (int I = 0; I < 200 && Server.ConnectionCount() > 0; ++I)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Server.ConnectionCount(), 0);
}

// The module's own path reaches the form whole, however deep the
// installation lies; the program ID comes from its file name.
using TLongPathModule = frameworktest::TFrameworkConfiguration;

TEST_F(TLongPathModule, ModuleFileNameIsNotCutAtTheClassicBufferLength) {
  WriteRegistry(plugintest::LocalServerRegistry());
  std::string Folder = Install.Path();
  while (Folder.size() < 300) Folder += "a-rather-long-installation-folder/";
  std::filesystem::create_directories(Folder);
  std::filesystem::copy_file(plugintest::FixtureDir() + "PLGT01C.so", Folder + "PLGT01C.so");
  // A fresh process loads only the copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string Error;
        // The libraries the module links sit beside the test program, not the copy.
        LoadLibrary(ExtractFilePath(ProgramFileName()) + "Tarnick.so");
        HMODULE Copy = LoadLibrary(Folder + "PLGT01C.so", &Error);
        if (Copy == nullptr) {
          // Exit code 2 with the loader's message marks a failed load, exit 1 a failed check; only
          // 0 passes.
          std::fprintf(stderr, "%s\n", Error.c_str());
          std::exit(2);
        }
        std::unique_ptr<TDLLBaseController> C(GetProc<TDLLBaseController* (*)()>(Copy, "GetController")());
        C->Manager =
            CreateAutoObject<frameworktest::TFakeManager>(std::make_shared<frameworktest::TDoubleState>());
        Variant Info;
        const bool Ok = C->OpenJob(HostParams()) == 0 && C->GetJobInfo(Info) == 0 &&
                        Info.GetElement(2).AsString() == "PLGT01";
        C.reset();
        std::exit(Ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(TPluginHost, MissingRegistrationsRaiseTheInternalErrors) {
  // With the first flag false, GetController raises the DLLControllerClass message; ADD_FAILURE is
  // reached only if it returns.
  Register(false, true);
  try {
    delete GetController();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "ORV DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  }
  // With the second flag false, OpenJob raises the form-class message. The controller stays closed
  // and sends nothing.
  Register(true, false);
  TDLLBaseController* C = Open();
  try {
    C->OpenJob(HostParams());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "ORV DLL Internal Error :\rNot Assign \"frmBaseBatchClass\" varible");
  }
  EXPECT_TRUE(C->IsClosed());
  EXPECT_TRUE(Notes.empty());
}

// The host calls the operations by slot: they follow the root object's
// destructor pair, ClassInfo and AfterConstruction in the declared order.
TEST(ControllerSlots, OperationsSitInTheirSlots) {
  // Under the Itanium C++ ABI a pointer to a virtual member holds 1 plus the vtable byte offset.
  // An odd Ptr marks a virtual slot, and an even one, a plain function address, gives -1.
  const auto Slot = [](auto Member) {
    struct {
      ptrdiff_t Ptr;
      ptrdiff_t Adj;
    } Raw;
    // Member pointers here take two words, a pointer and a this-adjustment, which is the layout
    // Raw copies.
    static_assert(sizeof(Member) == sizeof(Raw));
    std::memcpy(&Raw, &Member, sizeof(Raw));
    // With 8-byte pointers, slot 4 has offset 32, so Ptr is 33 and (33 - 1) / 8 = 4.
    return Raw.Ptr & 1 ? static_cast<int>((Raw.Ptr - 1) / static_cast<ptrdiff_t>(sizeof(void*))) : -1;
  };
  using C = TDLLBaseController;
  const int Slots[] = {Slot(&C::GetVersionText), Slot(&C::GetFormVisible), Slot(&C::SetFormVisible),
                       Slot(&C::GetFormHandle),  Slot(&C::OpenJob),        Slot(&C::ExecuteCommand),
                       Slot(&C::ExecuteEvent),   Slot(&C::ShowModalJob),   Slot(&C::CloseJob),
                       Slot(&C::GetJobInfo),     Slot(&C::IsClosed),       Slot(&C::NotifyCreated),
                       Slot(&C::DoFormShow),     Slot(&C::DoFormHide),     Slot(&C::DoFormDestroy),
                       Slot(&C::NotifyExtra),    Slot(&C::Notify),         Slot(&C::Reserved)};
  // The 18 operations must fill slots 4 to 21 in declared order, after the four root-object
  // entries.
  for (int I = 0; I < 18; ++I) EXPECT_EQ(Slots[I], 4 + I) << "operation " << I + 1;
}

// A host may let go of the controller as soon as it hears 304, whichever way
// the form went.
TEST_F(TPluginHost, TheHostMayDestroyTheControllerInIts304Handler) {
  using TSelf = std::remove_pointer_t<decltype(this)>;
  // Both ways the form can go, by the user closing it or by the host calling CloseJob, are run
  // with the same handler.
  for (const bool UserCloses : {false, true}) {
    SCOPED_TRACE(UserCloses ? "the user closes the form" : "the host calls CloseJob");
    Notes.clear();
    *Probe = TTestModuleProbe{};
    TDLLBaseController* C = Open();
    ASSERT_EQ(C->OpenJob(HostParams()), 0);
    C->OnNotify = TDLLNotifyEvent(
        [](void* Data, int32_t Code, TDLLBaseController* Sender) {
          TPluginHost::Record(Data, Code, Sender);
          // Data is the fixture passed as this, and TSelf names its type. Resetting Controller
          // destroys the controller inside its own 304 notification.
          if (Code == 304) static_cast<TSelf*>(Data)->Controller.reset();
        },
        this);
    if (UserCloses) {
      // Close only posts the request, and processing messages carries out the user's path.
      FormOf(C)->Close();
      Application().ProcessMessages();
    } else {
      C->CloseJob();
    }
    // The controller is gone and the form's destroy hook ran once, with only 256 and 304 sent.
    EXPECT_EQ(Controller, nullptr);
    EXPECT_EQ(Probe->OwnDestroys, 1);
    EXPECT_THAT(Codes(), ElementsAre(256, 304));
  }
}
