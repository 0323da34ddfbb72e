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

  // Records the validator finds, by table and first key ("ADMMB QVXB27").
  std::map<std::string, Variant> Records;
  // Validator calls: "CheckValue ADMMB 01 DB01 QVXB27"; and the properties set.
  std::vector<std::string> ValidatorCalls;
  Variant ValidatorProductID;
  Variant ValidatorBaseLimited;
  bool NoValidator = false;
  bool ValidatorFails = false;
  // The lookup window's and the counter's calls raise.
  bool LookupFails = false;
  bool CounterFails = false;
  // What LookupWindow.ShowInputDay answers, and its requests.
  std::string PickedDay;
  std::vector<Variant> DayRequests;
  // What LookupWindow.F2GetData answers, and its requests.
  Variant F2Answer;
  std::vector<Variant> F2Requests;
  // Counter.GetCounter: its value and the [name, keys, context] it was asked.
  Variant CounterValue;
  std::vector<Variant> CounterRequests;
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
    RegisterMethod("GetCounter", [S](TDispArgs& A) {
      S->CounterRequests.push_back(VarArrayOf({Arg(A, 0), Arg(A, 1), Arg(A, 2)}));
      if (S->CounterFails) throw Exception("counter table locked");
      return S->CounterValue;
    });
  }
};

// Looks the first key up in its table; QueryData answers as CheckValue does.
class TFakeValidator : public TAutoObject {
 public:
  explicit TFakeValidator(TDoubleStatePtr S) : TAutoObject("Fake.Validator") {
    for (const char* Name : {"CheckValue", "QueryData"})
      RegisterMethod(Name, [S, Name](TDispArgs& A) {
        const Variant Keys = Arg(A, 3);
        const std::string Key =
            VarIsArray(Keys) ? Keys.GetElement(VarArrayLowBound(Keys, 1)).AsString() : Keys.AsString();
        S->ValidatorCalls.push_back(std::string(Name) + " " + Arg(A, 0).AsString() + " " + Arg(A, 1).AsString() + " " +
                                    Arg(A, 2).AsString() + " " + Key);
        if (S->ValidatorFails) throw Exception("validator lost its connection");
        const auto Found = S->Records.find(Arg(A, 0).AsString() + " " + Key);
        if (Found == S->Records.end()) return Variant(false);
        Arg(A, 4) = Found->second;
        return Variant(true);
      });
    RegisterProperty(
        "ProductID", [S](TDispArgs&) { return S->ValidatorProductID; },
        [S](TDispArgs&, const Variant& V) { S->ValidatorProductID = V; });
    RegisterProperty(
        "BaseLimited", [S](TDispArgs&) { return S->ValidatorBaseLimited; },
        [S](TDispArgs&, const Variant& V) { S->ValidatorBaseLimited = V; });
  }
};

class TFakeLookupWindow : public TAutoObject {
 public:
  explicit TFakeLookupWindow(TDoubleStatePtr S) : TAutoObject("Fake.F2Window") {
    RegisterMethod("GetPhrase", [S](TDispArgs& A) {
      S->Calls.push_back("GetPhrase " + Arg(A, 0).AsString() + " " + Arg(A, 1).AsString());
      return Variant(S->Phrase);
    });
    RegisterMethod("ShowInputDay", [S](TDispArgs& A) {
      S->DayRequests.push_back(Arg(A, 0));
      if (S->LookupFails) throw Exception("calendar unavailable");
      return Variant(S->PickedDay);
    });
    RegisterMethod("F2GetData", [S](TDispArgs& A) {
      S->F2Requests.push_back(Arg(A, 0));
      if (S->LookupFails) throw Exception("lookup window unavailable");
      return S->F2Answer;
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
      if (S->NoValidator) throw Exception("no validator object");
      return CreateAutoObject<TFakeValidator>(S);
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
