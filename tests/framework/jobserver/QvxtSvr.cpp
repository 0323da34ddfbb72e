// A job server library for the in-process run tests. What it does depends
// on the first condition value: "ok", "text" (runs, leaves an error text),
// "raise" (a platform exception and an error text), "raise-std" (another
// exception). It keeps the last parameter array and counts live controllers.

#include <stdexcept>
#include <string>

#include "framework/SvrCtrller.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

namespace {

Variant LastParams;
int LiveControllers = 0;

class TQvxtController : public TSvrCtrller {
 public:
  TQvxtController() { ++LiveControllers; }
  ~TQvxtController() override { --LiveControllers; }

  void GetErrorText(std::string& Text) override { Text = ErrorText_; }

  void Execute(const Variant& Params) override {
    LastParams = Params;
    // A batch job's array has seven elements, the values at 3; else at 5.
    const Variant Values = Params.GetElement(VarArrayHighBound(Params, 1) == 6 ? 3 : 5);
    // A form's values count from 1; a hand-made array may count from 0.
    const std::string Mode = VarToStr(Values.GetElement(VarArrayLowBound(Values, 1)));
    if (Mode == "text") ErrorText_ = "2 rows were skipped";
    if (Mode == "raise") {
      ErrorText_ = "rolled back";
      throw Exception("document 42 is locked");
    }
    if (Mode == "raise-std") throw std::runtime_error("out of memory");
  }

 private:
  std::string ErrorText_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TSvrCtrller* GetSvrController() { return new TQvxtController; }
extern "C" __attribute__((visibility("default"))) const Variant* QvxtLastParams() { return &LastParams; }
extern "C" __attribute__((visibility("default"))) int QvxtLiveControllers() { return LiveControllers; }
