#pragma once

// Doubles of the host's manager and its counter, validator and lookup
// objects, and of the application server: automation objects that answer
// from a shared state and record the calls they get.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"

namespace frameworktest {

struct TDoubleState {
  std::vector<std::string> Calls;
  // Returned by Counter.GetSysInfo, in order.
  std::vector<std::pair<std::string, std::string>> Settings;
  // Texts of Manager.GetMessage by kind + number ("E000006").
  std::map<std::string, std::string> Messages;
  std::vector<Variant> HelpRequests;
  // What LookupWindow.GetPhrase answers.
  std::string Phrase;
  bool NoCounter = false;
  bool SysInfoFails = false;
  bool ProductIDFails = false;
  bool GetMessageFails = false;
  bool ManagerFreed = false;
};
using TDoubleStatePtr = std::shared_ptr<TDoubleState>;

class TFakeCounter : public TAutoObject {
 public:
  explicit TFakeCounter(TDoubleStatePtr S) : TAutoObject("Fake.Counter") {
    RegisterMethod("GetSysInfo", [S](TDispArgs& A) {
      S->Calls.push_back("GetSysInfo " + Arg(A, 0).AsString());
      if (S->SysInfoFails) throw Exception("settings table missing");
      Variant Info = VarArrayCreate({0, 1, 0, static_cast<int>(S->Settings.size()) - 1});
      for (size_t I = 0; I < S->Settings.size(); ++I) {
        Info.SetElement(0, static_cast<int>(I), Variant(S->Settings[I].first));
        Info.SetElement(1, static_cast<int>(I), Variant(S->Settings[I].second));
      }
      return Info;
    });
  }
};

class TFakeLookupWindow : public TAutoObject {
 public:
  explicit TFakeLookupWindow(TDoubleStatePtr S) : TAutoObject("Fake.F2Window") {
    RegisterMethod("GetPhrase", [S](TDispArgs& A) {
      S->Calls.push_back("GetPhrase " + Arg(A, 0).AsString() + " " + Arg(A, 1).AsString());
      return Variant(S->Phrase);
    });
  }
};

class TFakeManager : public TAutoObject {
 public:
  explicit TFakeManager(TDoubleStatePtr S) : TAutoObject("Fake.Manager"), S_(S) {
    RegisterMethod("Com_Counter", [S](TDispArgs&) {
      S->Calls.push_back("Com_Counter");
      if (S->NoCounter) throw Exception("no counter object");
      return CreateAutoObject<TFakeCounter>(S);
    });
    RegisterMethod("Com_Validator", [S](TDispArgs&) {
      S->Calls.push_back("Com_Validator");
      return CreateAutoObject<TAutoObject>("Fake.Validator");
    });
    RegisterMethod("Com_F2Window", [S](TDispArgs&) {
      S->Calls.push_back("Com_F2Window");
      return CreateAutoObject<TFakeLookupWindow>(S);
    });
    RegisterMethod("ProductID", [S](TDispArgs&) {
      S->Calls.push_back("ProductID");
      if (S->ProductIDFails) throw Exception("no product");
      return Variant(42);
    });
    RegisterMethod("GetMessage", [S](TDispArgs& A) {
      const std::string Key = Arg(A, 0).AsString() + Arg(A, 1).AsString();
      S->Calls.push_back("GetMessage " + Key);
      if (S->GetMessageFails) throw Exception("message table locked");
      const auto Found = S->Messages.find(Key);
      return Variant(Found != S->Messages.end() ? Found->second : "Message " + Key);
    });
    RegisterMethod("CallHelp", [S](TDispArgs& A) {
      S->HelpRequests.push_back(Arg(A, 0));
      return Variant();
    });
  }
  ~TFakeManager() override { S_->ManagerFreed = true; }

 private:
  TDoubleStatePtr S_;
};

// The application server as the loopback tests serve it.
class TFakeAppServer : public TAutoObject {
 public:
  TFakeAppServer() : TAutoObject("Fake.AppServer") {
    RegisterMethod("SQLType", [](TDispArgs&) { return Variant(1); });
    RegisterMethod("Request", [](TDispArgs&) -> Variant { throw Exception("job queue is full"); });
  }
};

}  // namespace frameworktest
