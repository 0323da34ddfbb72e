#pragma once

// A test host of the job module QVXB27C: it loads the built QVXB27C.so with
// the platform's library loading, takes its controller from GetController
// and reaches the job form only as a host can, through the controller, the
// form's window handle and its components by name. The manager double
// answers the document's existence check and lookup; the application server
// double listens on loopback under the framework's server object name.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "plugin/DLLBaseCtrller.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/ManagerDoubles.h"

namespace jobtest {

// The validator's existence check of sales returns: a document exists when
// its trimmed type and number are listed. Every check of a sales return is
// kept with its keys whole; nothing else is found.
struct TDocuments {
  std::set<std::string> Existing;  // "2401-20249011"
  std::vector<Variant> Checks;     // [table, kind, keys]
};
using TDocumentsPtr = std::shared_ptr<TDocuments>;

class TDocumentValidator : public TAutoObject {
 public:
  explicit TDocumentValidator(TDocumentsPtr D) : TAutoObject("Job.Validator") {
    RegisterMethod("CheckValue", [D](TDispArgs& A) {
      if (Arg(A, 0).AsString() != "COPTI") return Variant(false);
      const Variant Keys = Arg(A, 3);
      D->Checks.push_back(VarArrayOf({Arg(A, 0), Arg(A, 1), Keys}));
      const int Low = VarArrayLowBound(Keys, 1);
      const std::string Key = Trim(Keys.GetElement(Low).AsString()) + "-" + Trim(Keys.GetElement(Low + 1).AsString());
      if (D->Existing.count(Key) == 0) return Variant(false);
      Arg(A, 4) = VarArrayOf({Keys.GetElement(Low), Keys.GetElement(Low + 1)});
      return Variant(true);
    });
  }
};

// The framework's manager double with the document validator.
class TJobManager : public frameworktest::TFakeManager {
 public:
  TJobManager(frameworktest::TDoubleStatePtr S, TDocumentsPtr D) : TFakeManager(S) {
    RegisterMethod("Com_Validator", [D](TDispArgs&) { return CreateAutoObject<TDocumentValidator>(D); });
  }
};

inline std::string ModuleFile() { return ExtractFilePath(ProgramFileName()) + "QVXB27C.so"; }

// The host's parameters: user, company, database, host window, extra.
inline Variant HostParams() {
  return VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0), Unassigned()});
}

// [mode, [check only, [control name, text]]]
inline Variant HostCommand(int Mode, const std::string& Control, const std::string& Text) {
  return VarArrayOf({Variant(Mode), VarArrayOf({Variant(false), VarArrayOf({Variant(Control), Variant(Text)})})});
}

class TJobHost : public frameworktest::TFrameworkConfiguration {
 protected:
  using TGetController = TDLLBaseController* (*)();

  void SetUp() override {
    frameworktest::TFrameworkConfiguration::SetUp();
    Dispatcher.SetOnLog([](const std::string&) {});
    const frameworktest::TAppServerStatePtr Store = Server;
    Dispatcher.RegisterServer("ZedediRezevizS.dmZedediRezeviz",
                              [Store] { return CreateAutoObject<frameworktest::TFakeAppServer>(Store); });
    Dispatcher.Open("127.0.0.1", 0);
    WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" + std::to_string(Dispatcher.Port()) +
                   "\r\n");
    State->Settings = {{"Sys001", "1"}, {"Sys002", "/"}, {"ORV002", "ERP"}};
    std::string Error;
    Module = LoadLibrary(ModuleFile(), &Error);
    ASSERT_NE(Module, nullptr) << Error;
    GetController = GetProc<TGetController>(Module, "GetController");
    ASSERT_NE(GetController, nullptr);
    Manager = CreateAutoObject<TJobManager>(State, Documents);
  }

  void TearDown() override {
    Controller.reset();
    Application().ProcessMessages();
  }

  // A controller as the host prepares it, the job opened and its form shown
  // with no dialog recorded yet.
  TDLLBaseController* OpenJob() {
    Controller.reset(GetController());
    Controller->Manager = Manager;
    EXPECT_EQ(Controller->OpenJob(HostParams()), 0);
    Controller->SetFormVisible(1);
    THeadlessDriver::Reset();
    return Controller.get();
  }

  TCustomForm* Form() const { return dynamic_cast<TCustomForm*>(FindControl(Controller->GetFormHandle())); }
  TComponent* Part(const std::string& Name) const { return Form()->FindComponent(Name); }
  TMaskEdit* me01() const { return dynamic_cast<TMaskEdit*>(Part("me01")); }
  TBitBtn* Button(const std::string& Name) const { return dynamic_cast<TBitBtn*>(Part(Name)); }

  // The document number typed into me01 from its first position.
  void TypeDocument(const std::string& Keys) {
    me01()->SetFocus();
    me01()->SetEditText("");
    me01()->SetSelStart(0);
    THeadlessDriver::TypeText(Keys);
  }

  // Leaves me01 for the next control, as Tab does.
  void LeaveDocument() { THeadlessDriver::PressKey(VK_TAB); }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> Texts;
    for (const TRecordedDialog& D : THeadlessDriver::Dialogs()) Texts.push_back(D.Text);
    return Texts;
  }

  frameworktest::TDoubleStatePtr State = std::make_shared<frameworktest::TDoubleState>();
  TDocumentsPtr Documents = std::make_shared<TDocuments>();
  frameworktest::TAppServerStatePtr Server = std::make_shared<frameworktest::TAppServerState>();
  TSocketDispatcher Dispatcher;
  HMODULE Module = nullptr;
  TGetController GetController = nullptr;
  Variant Manager;
  std::unique_ptr<TDLLBaseController> Controller;
};

}  // namespace jobtest
