#pragma once

// The condition-form tests' installation: a client configuration naming the
// application server, the server object registered by class name (served by
// the platform's fixture library), the manager doubles, and the test form
// created through its class reference as the controller creates it.

#include <string>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/os/DynLib.h"
#include "platform/rtti/TypInfo.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Application.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/ManagerDoubles.h"
#include "tests/framework/QvxTestForm.h"

namespace frameworktest {

inline std::string FixtureLibrary() {
  return ExtractFilePath(ProgramFileName()) + "fixtures/TandrelFixtureAutoObject.so";
}

class TBaseGeneFixture : public TFrameworkConfiguration {
 protected:
  void SetUp() override {
    TFrameworkConfiguration::SetUp();
    WriteRegistry("[HKEY_CLASSES_ROOT\\" + std::string(TfrmQvxTest::ServerName) + "]\r\n\"Library\"=\"" +
                  FixtureLibrary() + "\"\r\n");
    UseServer("127.0.0.1", 211);
  }
  void TearDown() override {
    // Posted close requests must not reach a later test's window.
    ProcessMessages();
    Form.reset();
  }

  void UseServer(const std::string& Names, int Port) {
    WriteClientIni("[Server Information]\r\nComputerName=" + Names + "\r\nServerPort=" + std::to_string(Port) +
                   "\r\n");
  }

  TfrmQvxTest* NewForm() {
    Form.reset();
    Destroyed = false;
    TComponent* Made = TfrmQvxTest::StaticClassInfo().Create(nullptr);
    Form.reset(dynamic_cast<TfrmQvxTest*>(Made));
    Form->DestroyedFlag = &Destroyed;
    Form->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Form->Manager = CreateAutoObject<TFakeManager>(State);
    return Form.get();
  }

  // The host's parameters: user, company, database, host window, extra;
  // the first Count of them.
  static Variant HostParams(int Count, int HostWindow = 0) {
    std::vector<Variant> All = {Variant("U01"), Variant("C01"), Variant("DB01"), Variant(HostWindow),
                                Variant("extra")};
    All.resize(static_cast<size_t>(Count));
    return VarArrayOf(All);
  }

  // An initialized form, shown.
  TfrmQvxTest* OpenForm() {
    NewForm();
    EXPECT_TRUE(Form->Initialize(HostParams(5)));
    Form->Show();
    return Form.get();
  }

  // Handles the posted messages; a form that closed itself is forgotten.
  void ProcessMessages() {
    Application().ProcessMessages();
    if (Destroyed) (void)Form.release();
  }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> Texts;
    for (const TRecordedDialog& D : THeadlessDriver::Dialogs()) Texts.push_back(D.Text);
    return Texts;
  }

  TDoubleStatePtr State = std::make_shared<TDoubleState>();
  TFormPtr<TfrmQvxTest> Form;
  bool Destroyed = false;
};

}  // namespace frameworktest
