/*
 * Runs both validator methods through one routine. CheckValue and QueryData each read the table,
 * kind, database code and keys from the call, add the limits parsed from the stored rights text,
 * and pass the request to RunLookup on the session's connection, in the session's interface
 * language. The rows go back through the fifth, by-reference argument, and the return value tells
 * whether any row matched.
 */
#include "suite/manager/SuiteValidator.h"

#include "platform/core/Exceptions.h"
#include "suite/manager/ManagerSession.h"
#include "suite/manager/SuiteLookups.h"

namespace {

// Arguments: table, kind, database code, keys (all by reference), result (out).
const size_t ResultArg = 4;

}  // namespace

TSuiteValidator::TSuiteValidator(std::shared_ptr<TManagerSession> Session)
    : TAutoObject("Tandrel.Validator"), Session_(std::move(Session)) {
  RegisterMethod("CheckValue", [this](TDispArgs& A) { return Look(A, false); });
  RegisterMethod("QueryData", [this](TDispArgs& A) { return Look(A, true); });
  RegisterProperty(
      "ProductID", [this](TDispArgs&) { return Variant(ProductCode_); },
      [this](TDispArgs&, const Variant& Value) {
        if (!VarIsOrdinal(Value)) throw Exception("ProductID must be an integer");
        ProductCode_ = static_cast<int>(VarToInt64(Value));
      });
  RegisterProperty(
      "BaseLimited", [this](TDispArgs&) { return Variant(RightsText_); },
      [this](TDispArgs&, const Variant& Value) {
        const std::string Text = VarIsEmpty(Value) || VarIsNull(Value) ? "" : TextArg(Value, "BaseLimited");
        RightsLimits(Text);  // refuses a text that does not read as a rights list
        RightsText_ = Text;
      });
}

Variant TSuiteValidator::Look(TDispArgs& Args, bool AllRows) {
  // Reading the fifth argument first makes a call with fewer arguments fail before any query runs.
  Arg(Args, ResultArg);  // every argument is required
  TLookupRequest Request;
  Request.Table = TextArg(Arg(Args, 0), "The table");
  Request.Kind = TextArg(Arg(Args, 1), "The kind");
  Request.DatabaseCode = TextArg(Arg(Args, 2), "The database code");
  Request.Keys = Arg(Args, 3);
  // The rights text is parsed again on each call, although the BaseLimited setter already checked
  // it; an empty text gives no limit.
  Request.Limits = RightsLimits(RightsText_);
  // CheckValue asks for one row only, and its result is that row's columns as one flat array.
  if (!AllRows) Request.MaxRows = 1;
  const TLookupAnswer Answer = RunLookup(Session_->Db(), Request, Session_->UICodePage());
  Variant& Result = Arg(Args, ResultArg);
  // When nothing matches, the out argument is cleared to an empty variant, so the caller never
  // keeps an earlier result.
  if (Answer.Rows.empty()) {
    Result = Variant();
    return Variant(false);
  }
  Result = AllRows ? RowsToVariant(Answer.Rows) : VarArrayOf(Answer.Rows.front());
  return Variant(true);
}
