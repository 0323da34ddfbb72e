// The library QVXB27C: its start-up, after the units registered themselves
// (the controller class among them), names the job form the controller
// creates.

#include "job/Qvxb27CF.h"
#include "plugin/DLLFunc.h"

namespace {

const bool FormClassRegistered = [] {
  frmBaseBatchClass = TfrmBaseBatchClass::Of<TfrmQvxb27>();
  return true;
}();

}  // namespace
