#include "tests/support/SuiteDoubles.h"

#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"

namespace suitedoubles {

// Counts by method name only, whatever object was called.
int TCallLog::CountOf(const std::string& Method) const {
  int N = 0;
  for (const TRecordedCall& Call : Calls) N += Call.Method == Method ? 1 : 0;
  return N;
}

// "Role.Method" for each call, in call order.
std::vector<std::string> TCallLog::Names() const {
  std::vector<std::string> Result;
  for (const TRecordedCall& Call : Calls) Result.push_back(Call.Object + "." + Call.Method);
  return Result;
}

namespace {

// An automation object whose members record their call before answering.
class TRecordingObject : public TAutoObject {
 public:
  // Log_ refers into the state that each derived class also holds through State_, which keeps that
  // state alive as long as this object.
  TRecordingObject(const std::string& ClassName, std::string Role, TCallLog& Log)
      : TAutoObject(ClassName), Role_(std::move(Role)), Log_(Log) {}

 protected:
  void Answer(const std::string& Name, TMethodFn Fn) {
    RegisterMethod(Name, [this, Name, Fn](TDispArgs& Args) {
      std::vector<Variant> Values;
      // Arguments are copied before the handler runs, so the log shows what came in, not what an
      // out argument later holds.
      for (const TDispArg& A : Args) Values.push_back(A.Value);
      // Logging comes first, so a call whose handler throws, such as Com_Counter without a
      // counter, is still recorded.
      Log_.Add({Role_, Name, Values});
      return Fn(Args);
    });
  }

 private:
  std::string Role_;
  TCallLog& Log_;
};

class TCounterDouble : public TRecordingObject {
 public:
  explicit TCounterDouble(std::shared_ptr<TManagerState> State)
      : TRecordingObject("Tandrel.Counter", "Counter", State->Log), State_(State) {
    Answer("GetSysInfo", [this](TDispArgs&) {
      const auto& Pairs = State_->SystemSettings;
      // No settings answers Unassigned. Otherwise the result is a 2 by N array with names in row 0
      // and values in row 1; two pairs give bounds 0..1 and 0..1.
      if (Pairs.empty()) return Unassigned();
      Variant Info = VarArrayCreate({0, 1, 0, static_cast<int>(Pairs.size()) - 1});
      for (size_t I = 0; I < Pairs.size(); ++I) {
        Info.SetElement(0, static_cast<int>(I), Variant(Pairs[I].first));
        Info.SetElement(1, static_cast<int>(I), Variant(Pairs[I].second));
      }
      return Info;
    });
    // The first argument with "0001" appended, for example "PO" gives "PO0001".
    Answer("GetCounter", [](TDispArgs& Args) { return Variant(Arg(Args, 0).AsString() + "0001"); });
  }

 private:
  std::shared_ptr<TManagerState> State_;
};

class TValidatorDouble : public TRecordingObject {
 public:
  explicit TValidatorDouble(std::shared_ptr<TManagerState> State)
      : TRecordingObject("Tandrel.Validator", "Validator", State->Log), State_(State) {
    // (table, kind, database, keys, out result) -> found
    const auto Lookup = [this](TDispArgs& Args) {
      const Variant Keys = Arg(Args, 3);
      // Keys may be an array, whose element at its lower bound is used, or a single value.
      const std::string Key =
          VarIsArray(Keys) ? Keys.GetElement(VarArrayLowBound(Keys, 1)).AsString() : Keys.AsString();
      // The record key is "table;kind;key"; the database argument 2 plays no part.
      const auto It =
          State_->Records.find(Arg(Args, 0).AsString() + ";" + Arg(Args, 1).AsString() + ";" + Key);
      if (It == State_->Records.end()) return Variant(false);
      // The found record goes into the out argument only when the caller passed a fifth one.
      if (Args.size() > 4) Args[4].Value = It->second;
      return Variant(true);
    };
    // Both methods answer from the same lookup.
    Answer("CheckValue", Lookup);
    Answer("QueryData", Lookup);
    // Reads give Unassigned and writes are ignored, for this property and the next.
    RegisterProperty(
        "ProductID", [](TDispArgs&) { return Unassigned(); }, [](TDispArgs&, const Variant&) {});
    RegisterProperty(
        "BaseLimited", [](TDispArgs&) { return Unassigned(); }, [](TDispArgs&, const Variant&) {});
  }

 private:
  std::shared_ptr<TManagerState> State_;
};

class TLookupWindowDouble : public TRecordingObject {
 public:
  explicit TLookupWindowDouble(std::shared_ptr<TManagerState> State)
      : TRecordingObject("Tandrel.F2Window", "LookupWindow", State->Log), State_(State) {
    Answer("F2GetData", [](TDispArgs&) { return Unassigned(); });
    Answer("ShowInputDay", [this](TDispArgs&) { return Variant(State_->PickedDate); });
    Answer("GetPhrase", [this](TDispArgs&) { return Variant(State_->Phrase); });
  }

 private:
  std::shared_ptr<TManagerState> State_;
};

class TManagerDouble : public TRecordingObject {
 public:
  explicit TManagerDouble(std::shared_ptr<TManagerState> State)
      : TRecordingObject("Tandrel.Manager", "Manager", State->Log), State_(State) {
    // Throws EOleError, for example "No counter object", when the state's flag is off. Otherwise
    // each call makes a new object sharing this state.
    const auto Provide = [this](bool With, const char* What, auto Make) {
      if (!With) throw EOleError(std::string("No ") + What + " object");
      return Make();
    };
    Answer("Com_Counter", [this, Provide](TDispArgs&) {
      return Provide(State_->WithCounter, "counter",
                     [this] { return CreateAutoObject<TCounterDouble>(State_); });
    });
    Answer("Com_Validator", [this, Provide](TDispArgs&) {
      return Provide(State_->WithValidator, "validator",
                     [this] { return CreateAutoObject<TValidatorDouble>(State_); });
    });
    Answer("Com_F2Window", [this, Provide](TDispArgs&) {
      return Provide(State_->WithLookupWindow, "lookup window",
                     [this] { return CreateAutoObject<TLookupWindowDouble>(State_); });
    });
    Answer("ProductID", [this](TDispArgs&) { return Variant(State_->ProductID); });
    Answer("GetMessage", [this](TDispArgs& Args) {
      const std::string Key = Arg(Args, 0).AsString() + ";" + Arg(Args, 1).AsString();
      const auto It = State_->Messages.find(Key);
      // An unknown message answers its own "a;b" key, so a test can see which message was asked
      // for.
      return Variant(It != State_->Messages.end() ? It->second : Key);
    });
    Answer("CallHelp", [](TDispArgs&) { return Unassigned(); });
    Answer("GetFileList", [](TDispArgs&) { return Variant(std::string()); });
  }

 private:
  std::shared_ptr<TManagerState> State_;
};

class TAppServerDouble : public TRecordingObject {
 public:
  explicit TAppServerDouble(std::shared_ptr<TAppServerState> State)
      : TRecordingObject("ZedediRezevizS.dmZedediRezeviz", "AppServer", State->Log), State_(State) {
    const auto Empty = [](TDispArgs&) { return Variant(std::string()); };
    Answer("LoadTable", [](TDispArgs&) { return Unassigned(); });
    Answer("InsertConTable", Empty);
    Answer("DeleteConTable", Empty);
    Answer("ChangeConName", Empty);
    Answer("SQLType", [this](TDispArgs&) { return Variant(State_->SQLType); });
    // Rights is returned as the stored Variant, unchanged.
    Answer("GetPower", [this](TDispArgs&) { return State_->Rights; });
    // Request and Request1 both answer the same JobNumber.
    Answer("Request", [this](TDispArgs&) { return Variant(State_->JobNumber); });
    Answer("Request1", [this](TDispArgs&) { return Variant(State_->JobNumber); });
    Answer("ErrorDescript", [this](TDispArgs&) { return Variant(State_->ErrorText); });
    Answer("ExecSvrDLL", [](TDispArgs&) { return Unassigned(); });
    Answer("UpdateStatus1", [](TDispArgs&) { return Unassigned(); });
  }

 private:
  std::shared_ptr<TAppServerState> State_;
};

}  // namespace

Variant NewManager(std::shared_ptr<TManagerState> State) {
  return CreateAutoObject<TManagerDouble>(std::move(State));
}

Variant NewAppServer(std::shared_ptr<TAppServerState> State) {
  return CreateAutoObject<TAppServerDouble>(std::move(State));
}

IDispatch* NewAppServerDispatch(std::shared_ptr<TAppServerState> State) {
  // The object is handed out as a raw pointer with one AddRef; this is what the library's exported
  // CreateAutoObject returns.
  IDispatch* Object = new TAppServerDouble(std::move(State));
  Object->AddRef();
  return Object;
}

}  // namespace suitedoubles
