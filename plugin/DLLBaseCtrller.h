#pragma once

// The job controller a host receives from GetController. The host was built
// against this declaration and uses the object directly: it reads and
// writes the four fields below and calls the virtual operations by slot.
//
// Binary contract (the Itanium C++ ABI of the compiler that builds the
// module; a host must be built with a compatible one):
// - Layout: the virtual-table pointer at offset 0, then Manager (16-byte
//   variant) at 8, ResultCode (32-bit) at 24, ResultValue (16-byte variant)
//   at 32 and OnNotify (code and data pointer) at 48.
// - Virtual table: the root object's destructor (two entries: complete and
//   deleting), ClassInfo and AfterConstruction, then the eighteen operations
//   in the order declared here. The host destroys the controller with
//   delete (the deleting destructor).
// - Variants passed "by value" travel by address, as the ABI passes class
//   types with a copy constructor; results of class type (ShowModalJob,
//   GetVersionText) are returned through a caller-provided slot.
// - OnNotify: Code is a plain function void(void* Data, int32_t Code,
//   TDLLBaseController* Sender) called with the host's Data pointer.
// - Texts are UTF-8 (the platform's wide strings); the Boolean of
//   GetFormVisible is -1 for true and 0 for false, SetFormVisible takes any
//   non-zero 16-bit value as true, IsClosed is a one-byte bool.
// - Exceptions are the platform's Exception classes, which cross the
//   boundary intact because both sides use the one platform library.

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Events.h"
#include "platform/ui/Messages.h"

class TDLLBaseController;

// The host's notification handler.
using TDLLNotifyEvent = TEvent<"TDLLNotifyEvent", int32_t, TDLLBaseController*>;

// Notification codes passed to OnNotify.
constexpr int32_t DLLNotifyCreated = 0x100;
constexpr int32_t DLLNotifyShow = 0x110;
constexpr int32_t DLLNotifyHide = 0x120;
constexpr int32_t DLLNotifyDestroy = 0x130;
constexpr int32_t DLLNotifyExtra = 0x140;

// The host command code ExecuteEvent acts on.
constexpr int32_t DLLEventHostValues = 5;

class TDLLBaseController : public TObject {
  TANDREL_CLASS(TDLLBaseController, TObject)

  TDLLBaseController() = default;

  // --- fields the host reads and writes (order and widths are binary) ------
  // The host's manager automation object; copied into the form.
  Variant Manager;
  // The form's result when it was destroyed: 1 submitted, 2 cancelled, 0 nothing.
  int32_t ResultCode = 0;
  Variant ResultValue;
  TDLLNotifyEvent OnNotify;

  // --- operations, in slot order ---------------------------------------------
  // 1. The form's version text; empty without a form.
  virtual std::string GetVersionText() = 0;
  // 2. -1 when the form is visible, else 0.
  virtual int16_t GetFormVisible() = 0;
  // 3. Non-zero shows the form (restored and in front), zero hides it.
  virtual void SetFormVisible(int16_t Value) = 0;
  // 4. The form's window, 0 without a form.
  virtual HWND GetFormHandle() = 0;
  // 5. Creates the form on first use and initializes it with Params: 0 when
  //    it accepted them, else -1.
  virtual int32_t OpenJob(Variant Params) = 0;
  // 6. Passes a host command array to the form: 0, or -1 (no form, no
  //    array, or the form failed).
  virtual int32_t ExecuteCommand(Variant Command) = 0;
  // 7. Code 5 hands Value to the form as condition values: 0, else -1.
  virtual int32_t ExecuteEvent(int32_t Code, int32_t Reserved, Variant Value) = 0;
  // 8. The form's modal result after showing it modally; 2 without a form.
  virtual Variant ShowModalJob() = 0;
  // 9. Frees the form.
  virtual void CloseJob() = 0;
  // 10. Info := [user, company, program ID, program name]: 0; -1 without a form.
  virtual int32_t GetJobInfo(Variant& Info) = 0;
  // 11. True while there is no form.
  virtual bool IsClosed() = 0;
  // 12.-16. Raise the notifications 256, 272, 288, 304 and 320.
  virtual void NotifyCreated(TObject* Sender);
  virtual void DoFormShow(TObject* Sender);
  virtual void DoFormHide(TObject* Sender);
  virtual void DoFormDestroy(TObject* Sender);
  virtual void NotifyExtra(TObject* Sender);
  // 17. Calls OnNotify with Code and this controller when assigned.
  virtual void Notify(int32_t Code);
  // 18. Kept free for later use.
  virtual void Reserved();
};
