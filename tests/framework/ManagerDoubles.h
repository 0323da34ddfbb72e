#pragma once

// Doubles of the host's manager and its counter, validator and lookup
// objects, and of the application server: automation objects that answer
// from a shared state and record the calls they get.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"
#include "platform/data/DataPacket.h"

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

// A condition set as the server's table keeps it.
struct TStoredSet {
  std::string Name, Creator, Program, CreateDate, Fields, Values;
};

// What the application server double keeps across its objects (one per
// connection): the condition sets, the calls and the failure switches.
struct TAppServerState {
  std::vector<TStoredSet> Sets;
  // "LoadTable U01 QVXB27", "InsertConTable name", "DeleteConTable name",
  // "ChangeConName old new".
  std::vector<std::string> Calls;
  // Answered by InsertConTable, DeleteConTable and ChangeConName when set.
  std::string ErrorAnswer;
  bool LoadFails = false;

  // Job submission: what SQLType answers; the records Request received and
  // its answer (unset: Request raises "job queue is full"); what
  // ErrorDescript answers; the GetPower requests and the rights answered.
  int SqlType = 1;
  std::vector<Variant> Requests;
  std::optional<std::string> RequestAnswer;
  std::string ErrorDescription;
  int ErrorDescriptCalls = 0;
  std::vector<Variant> PowerRequests;
  Variant Rights;

  TStoredSet* Find(const std::string& Name, const std::string& Creator, const std::string& Program) {
    for (TStoredSet& Set : Sets)
      if (Set.Name == Name && Set.Creator == Creator && Set.Program == Program) return &Set;
    return nullptr;
  }
};
using TAppServerStatePtr = std::shared_ptr<TAppServerState>;

// The application server as the loopback tests serve it: it keeps
// condition sets and hands the chosen user's sets of a program to the
// provider "pvdConSave".
class TFakeAppServer : public TAutoObject {
 public:
  explicit TFakeAppServer(TAppServerStatePtr S = std::make_shared<TAppServerState>())
      : TAutoObject("Fake.AppServer"), S_(std::move(S)) {
    RegisterMethod("SQLType", [this](TDispArgs&) { return Variant(S_->SqlType); });
    RegisterMethod("Request", [this](TDispArgs& A) -> Variant {
      if (!A.empty()) S_->Requests.push_back(Arg(A, 0));
      if (!S_->RequestAnswer) throw Exception("job queue is full");
      return Variant(*S_->RequestAnswer);
    });
    RegisterMethod("ErrorDescript", [this](TDispArgs&) {
      ++S_->ErrorDescriptCalls;
      return Variant(S_->ErrorDescription);
    });
    RegisterMethod("GetPower", [this](TDispArgs& A) {
      S_->PowerRequests.push_back(Arg(A, 0));
      return S_->Rights;
    });
    RegisterMethod("LoadTable", [this](TDispArgs& A) {
      const Variant Keys = Arg(A, 0);
      User_ = Keys.GetElement(0).AsString();
      Program_ = Keys.GetElement(1).AsString();
      S_->Calls.push_back("LoadTable " + User_ + " " + Program_);
      if (S_->LoadFails) throw Exception("condition table unavailable");
      return Variant();
    });
    RegisterMethod("InsertConTable", [this](TDispArgs& A) {
      const Variant R = Arg(A, 0);
      TStoredSet Set{R.GetElement(0).AsString(), R.GetElement(1).AsString(), R.GetElement(3).AsString(),
                     R.GetElement(2).AsString(), R.GetElement(4).AsString(), R.GetElement(5).AsString()};
      S_->Calls.push_back("InsertConTable " + Set.Name);
      if (!S_->ErrorAnswer.empty()) return Variant(S_->ErrorAnswer);
      if (TStoredSet* Old = S_->Find(Set.Name, Set.Creator, Set.Program)) {
        if (!R.GetElement(6).AsBoolean()) return Variant("set " + Set.Name + " exists");
        *Old = Set;
      } else {
        S_->Sets.push_back(Set);
      }
      return Variant("");
    });
    RegisterMethod("DeleteConTable", [this](TDispArgs& A) {
      const Variant K = Arg(A, 0);
      const std::string Name = K.GetElement(0).AsString();
      S_->Calls.push_back("DeleteConTable " + Name);
      if (!S_->ErrorAnswer.empty()) return Variant(S_->ErrorAnswer);
      TStoredSet* Set = S_->Find(Name, K.GetElement(1).AsString(), K.GetElement(2).AsString());
      if (Set == nullptr) return Variant("no set " + Name);
      S_->Sets.erase(S_->Sets.begin() + (Set - S_->Sets.data()));
      return Variant("");
    });
    RegisterMethod("ChangeConName", [this](TDispArgs& A) {
      const Variant Old = Arg(A, 0);
      const Variant New = Arg(A, 1);
      S_->Calls.push_back("ChangeConName " + Old.GetElement(0).AsString() + " " + New.GetElement(0).AsString());
      if (!S_->ErrorAnswer.empty()) return Variant(S_->ErrorAnswer);
      TStoredSet* Set = S_->Find(Old.GetElement(0).AsString(), Old.GetElement(1).AsString(),
                                 Old.GetElement(2).AsString());
      if (Set == nullptr) return Variant("no set " + Old.GetElement(0).AsString());
      if (S_->Find(New.GetElement(0).AsString(), New.GetElement(1).AsString(), New.GetElement(2).AsString()))
        return Variant("set " + New.GetElement(0).AsString() + " exists");
      Set->Name = New.GetElement(0).AsString();
      return Variant("");
    });
    RegisterMethod("AS_GetRecords", [this](TDispArgs& A) {
      if (Arg(A, 0).AsString() != "pvdConSave") throw Exception("no provider " + Arg(A, 0).AsString());
      std::vector<TRecordValues> Records;
      for (const TStoredSet& Set : S_->Sets)
        if (Set.Creator == User_ && Set.Program == Program_)
          Records.push_back({Variant(Set.Name), Variant(Set.Creator), Variant(Set.Program), Variant(Set.CreateDate),
                             Variant(Set.Fields), Variant(Set.Values)});
      Arg(A, 2) = static_cast<int>(Records.size());
      return MakeDataPacket({{"NCONDITION", ftString, 40},
                             {"CREATOR", ftString, 20},
                             {"PROGRAMME", ftString, 20},
                             {"CREATE_DATE", ftString, 8},
                             {"SCONDITION", ftMemo, 0},
                             {"VCONDITION", ftMemo, 0}},
                            Records);
    });
  }

 private:
  TAppServerStatePtr S_;
  // The user and program of the last LoadTable.
  std::string User_;
  std::string Program_;
};

}  // namespace frameworktest
