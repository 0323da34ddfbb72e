#pragma once

// The run-options tests' installation: the application server double served
// over a loopback socket under the framework's server object name, the
// manager doubles, and a job form on the run-options form created through
// its class reference as the controller creates it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BaseOpt.h"
#include "platform/core/Automation.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/ManagerDoubles.h"
#include "tests/framework/QvxOptForm.h"

namespace frameworktest {

class TRunOptionsFixture : public TFrameworkConfiguration {
 protected:
  void SetUp() override {
    TFrameworkConfiguration::SetUp();
    Dispatcher.SetOnLog([](const std::string&) {});
    const TAppServerStatePtr Store = Server;
    Dispatcher.RegisterServer(TfrmBaseOpt::AppServerObject,
                              [Store] { return CreateAutoObject<TFakeAppServer>(Store); });
    Dispatcher.Open("127.0.0.1", 0);
    ClientIni("");
    State->Settings = {{"Sys001", "1"}, {"Sys002", "/"}, {"ORV002", "ERP"}};
    State->Messages = {{"E000005", "Bad date! %s%s"},     {"E000013", "Not submitted: %s"},
                       {"E000037", "Required: %s"},       {"I000004", "Job %s submitted"},
                       {"I000009", "Check the run date"}, {"I000010", " and time."}};
  }
  // The client configuration naming the double's port, with Extra sections.
  void ClientIni(const std::string& Extra) {
    WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" +
                   std::to_string(Dispatcher.Port()) + "\r\n" + Extra);
  }
  void TearDown() override {
    ProcessMessages();
    Form.reset();
    Bare.reset();
  }

  // The host's parameters: user, company, database, host window, extra.
  static Variant HostParams() {
    return VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0), Variant("extra")});
  }

  TfrmQvxOpt* NewForm() {
    Form.reset();
    Destroyed = false;
    Form.reset(dynamic_cast<TfrmQvxOpt*>(TfrmQvxOpt::StaticClassInfo().Create(nullptr)));
    Form->DestroyedFlag = &Destroyed;
    Form->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Form->Manager = CreateAutoObject<TFakeManager>(State);
    return Form.get();
  }

  // Initialized and shown, with no dialog recorded yet.
  TfrmQvxOpt* OpenForm() {
    NewForm();
    EXPECT_TRUE(Form->Initialize(HostParams()));
    Form->Show();
    THeadlessDriver::Reset();
    return Form.get();
  }

  // Handles the posted messages; a form that closed itself is forgotten.
  void ProcessMessages() {
    Application().ProcessMessages();
    if (Destroyed) (void)Form.release();
  }

  // The record the server received last, element by element.
  Variant Sent(int Element) const { return Server->Requests.back().GetElement(Element); }
  Variant SentEnvironment(int Slot) const { return Sent(0).GetElement(Slot); }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> Texts;
    for (const TRecordedDialog& D : THeadlessDriver::Dialogs()) Texts.push_back(D.Text);
    return Texts;
  }

  TDoubleStatePtr State = std::make_shared<TDoubleState>();
  TAppServerStatePtr Server = std::make_shared<TAppServerState>();
  TSocketDispatcher Dispatcher;
  TFormPtr<TfrmQvxOpt> Form;
  TFormPtr<TfrmQvxBare> Bare;
  bool Destroyed = false;
};

}  // namespace frameworktest
