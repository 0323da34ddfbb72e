// The condition form's field conduct: date fields hooked with the date
// checks, required fields marked and checked before a run button acts,
// the saved own handlers of hooked controls, and the colour memory.

#include <charconv>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "controls/ExtPageControl.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "framework/ClassMemo.h"
#include "platform/core/ClassCast.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/FoldedNameTable.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/PageControl.h"

namespace {

constexpr int RequiredColour = 0xAFFFFF;

std::vector<std::string> ListNames(const std::string& List) {
  std::vector<std::string> Names;
  std::string Rest = List;
  while (!Rest.empty()) {
    const std::string Name = Trim(CutSepField(Rest, ","));
    if (!Name.empty()) Names.push_back(Name);
  }
  return Names;
}

const TPropInfo* EventProp(const TComponent* Component, const std::string& EventName) {
  const TPropInfo* Prop = GetPropInfo(Component, EventName);
  return Prop != nullptr && Prop->Kind() == tkMethod && Prop->IsWritable() ? Prop : nullptr;
}

TDateType DateTypeOfStyle(int Style) {
  return Style >= 1 && Style <= 5 ? static_cast<TDateType>(Style) : dt_NoneCare;
}

// Pointers are kept as the objects of string-list lines.
TObject* AsObject(void* Pointer) { return static_cast<TObject*>(Pointer); }

}  // namespace

// --- saved handlers --------------------------------------------------------------------

void TfrmBaseGene::HookEvent(TComponent* Component, const std::string& EventName, const TMethod& Handler,
                             TStringList& Saved) {
  const TPropInfo* Prop = EventProp(Component, EventName);
  if (Prop == nullptr) return;
  const TMethod Current = GetMethodProp(Component, *Prop);
  // Hooked again: the component's own handler is the one saved before.
  if (Current != Handler) {
    std::string CodeKey;
    CodeKey.reserve(Component->Name().size() + EventName.size() + 6);
    CodeKey.append(Component->Name()).append(".").append(EventName).append(".Code");
    std::string DataKey = CodeKey;
    DataKey.replace(DataKey.size() - 4, 4, "Data");
    for (const std::string* Key : {&CodeKey, &DataKey})
      for (int I = Saved.IndexOf(*Key); I >= 0; I = Saved.IndexOf(*Key)) Saved.Delete(I);
    if (Current.Code != nullptr) Saved.AddObject(CodeKey, AsObject(Current.Code));
    if (Current.Data != nullptr) Saved.AddObject(DataKey, AsObject(Current.Data));
  }
  SetMethodProp(Component, *Prop, Handler);
}

void TfrmBaseGene::UnhookEvent(TComponent* Component, const std::string& EventName, const TMethod& Handler,
                               const TStringList& Saved) {
  const TPropInfo* Prop = EventProp(Component, EventName);
  // A component hooked since (or never) keeps the handler it has.
  if (Prop == nullptr || GetMethodProp(Component, *Prop) != Handler) return;
  SetMethodProp(Component, *Prop, SavedHandler(Saved, Component->Name() + "." + EventName));
}

TMethod TfrmBaseGene::SavedHandler(const TStringList& Saved, const std::string& Key) {
  TMethod Handler;
  if (const int I = Saved.IndexOf(Key + ".Code"); I >= 0) Handler.Code = Saved.Objects(I);
  if (const int I = Saved.IndexOf(Key + ".Data"); I >= 0) Handler.Data = Saved.Objects(I);
  return Handler;
}

void TfrmBaseGene::RunSavedHandler(const TStringList& Saved, TComponent* Component, const std::string& EventName) {
  if (Component == nullptr) return;
  const TMethod Handler = SavedHandler(Saved, Component->Name() + "." + EventName);
  if (Handler.Assigned()) TNotifyEvent{Handler}(Component);
}

// --- date fields -------------------------------------------------------------------------

void TfrmBaseGene::SetDateFields(const std::string& List) {
  std::string L = Trim(List);
  if (L == DateFields) return;
  UnhookFields(DateFields);
  // The print date stays a date field whatever a derived form lists.
  if (L.find("edPrintDate") == std::string::npos && !DateFields.empty()) L += "," + DateFields;
  DateFields = L;
  HookFields(L);
}

void TfrmBaseGene::HookFields(const std::string& List) {
  for (const std::string& Name : ListNames(List)) {
    TComponent* Component = FindComponent(Name);
    if (Component == nullptr) continue;
    HookEvent(Component, "OnEnter", DateFieldEnterEvent_.Method(), *SavedFieldHandlers);
    HookEvent(Component, "OnExit", DateFieldExitEvent_.Method(), *SavedFieldHandlers);
    if (auto* Panel = dynamic_cast<TSelectPanel*>(Component)) {
      Panel->SetValueType(vt_Date);
      Panel->SetDateSign(DateSeparator());
      Panel->SetDateType(DateTypeOfStyle(DateStyle()));
    }
  }
}

void TfrmBaseGene::UnhookFields(const std::string& List) {
  for (const std::string& Name : ListNames(List))
    if (TComponent* Component = FindComponent(Name)) {
      UnhookEvent(Component, "OnEnter", DateFieldEnterEvent_.Method(), *SavedFieldHandlers);
      UnhookEvent(Component, "OnExit", DateFieldExitEvent_.Method(), *SavedFieldHandlers);
    }
}

void TfrmBaseGene::OnDateFieldEnter(TObject* Sender) {
  ValidationFailed = false;
  if (auto* Control = dynamic_cast<TWinControl*>(Sender)) CheckField(Control, "OnEnter");
}

void TfrmBaseGene::OnDateFieldExit(TObject* Sender) {
  // The user is leaving towards Cancel: nothing to check.
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return;
  ValidationFailed = false;
  if (auto* Control = dynamic_cast<TControl*>(Sender)) CheckField(Control, "OnExit");
}

void TfrmBaseGene::CheckField(TControl* Control, const std::string& EventName) {
  const std::string& Name = Control->Name();
  const bool Entering = EventName == "OnEnter";
  try {
    if (!Name.empty() && DateFields.find(Name) != std::string::npos)
      ValidationFailed = ValidationFailed || !CheckDateField(Control, Entering);
    else if (!Name.empty() && YearMonthFields.find(Name) != std::string::npos)
      ValidationFailed = ValidationFailed || !CheckYearMonthField(Control, Entering);
  } catch (const Exception& E) {
    // A check that cannot be made keeps the user in the field.
    AddErrorText(E.Message());
    ValidationFailed = true;
  }
  if (!ValidationFailed) RunSavedHandler(*SavedFieldHandlers, Control, EventName);
}

// --- required fields -----------------------------------------------------------------------

std::vector<TfrmBaseGene::TRequiredEntry> TfrmBaseGene::ParseRequiredList(const std::string& List) {
  std::vector<TRequiredEntry> Entries;
  std::string Rest = List;
  while (!Rest.empty()) {
    const std::string Entry = CutSepField(Rest, ",");
    TRequiredEntry E;
    E.Name = Trim(GetSepField(Entry, ";", 1));
    if (E.Name.empty()) continue;
    // A number or "N" as the flag: only marked, never checked.
    const std::string Flag = Trim(GetSepField(Entry, ";", 2));
    int Number = 0;
    E.Checked = !TryStrToInt(Flag, Number) && !SameText(Flag, "N");
    if (!TryStrToInt(Trim(GetSepField(Entry, ";", 3)), E.Part) || E.Part < 0 || E.Part > 3) E.Part = 0;
    Entries.push_back(E);
  }
  return Entries;
}

void TfrmBaseGene::SetRequiredFields(const std::string& List) {
  const std::string L = Trim(List);
  if (!RequiredFields.empty()) {
    RestoreColours(this);
    UnhookRunButtons();
  }
  RequiredFields = L;
  for (const TRequiredEntry& Entry : ParseRequiredList(L)) {
    TComponent* Component = FindComponent(Entry.Name);
    if (Component == nullptr) continue;
    if (auto* Panel = dynamic_cast<TSelectPanel*>(Component)) {
      const std::vector<TControl*> Parts[] = {
          {Panel->edBegin, Panel->edFinal, Panel->ListBox}, {Panel->edBegin}, {Panel->edFinal}, {Panel->ListBox}};
      for (TControl* Part : Parts[Entry.Part]) Part->SetColor(RequiredColour);
    } else if (const TPropInfo* Colour = GetPropInfo(Component, "Color"); Colour != nullptr && Colour->IsWritable()) {
      SetOrdProp(Component, *Colour, RequiredColour);
    }
    HookRunButtons();
  }
}

std::vector<TComponent*> TfrmBaseGene::RunButtons() {
  std::vector<TComponent*> Buttons;
  if (btnOk != nullptr) Buttons.push_back(btnOk);
  for (const char* Name : {"btnQuery", "btnDesign", "btnPeriod"})
    if (TComponent* Button = FindComponent(Name)) Buttons.push_back(Button);
  return Buttons;
}

void TfrmBaseGene::HookRunButtons() {
  for (TComponent* Button : RunButtons())
    HookEvent(Button, "OnClick", RequiredExitEvent_.Method(), *SavedButtonHandlers);
}

void TfrmBaseGene::UnhookRunButtons() {
  for (TComponent* Button : RunButtons())
    UnhookEvent(Button, "OnClick", RequiredExitEvent_.Method(), *SavedButtonHandlers);
}

void TfrmBaseGene::OnRequiredExit(TObject* Sender) {
  ValidationFailed = false;
  TComponent* Period = FindComponent("btnPeriod");
  const bool PeriodDown = Period != nullptr && IsPublishedProp(Period, "Down") && GetOrdProp(Period, "Down") != 0;
  const bool QueryOrDesign =
      Sender != nullptr && (Sender == FindComponent("btnQuery") || Sender == FindComponent("btnDesign"));
  const bool Check = Sender == btnOk || PeriodDown || QueryOrDesign;
  if (Check) ValidationFailed = CheckRequired(RequiredFields);
  if (!ValidationFailed) {
    RunSavedHandler(*SavedButtonHandlers, dynamic_cast<TComponent*>(Sender), "OnClick");
    return;
  }
  // A periodic run refused before its page is reached: the page goes away again.
  if (Period == nullptr || pgOption == nullptr || pgOption->PageCount() == 0) return;
  TTabSheet* Last = pgOption->Pages(pgOption->PageCount() - 1);
  if (pgOption->ActivePage() == Last) return;
  if (IsPublishedProp(Period, "Down")) SetOrdProp(Period, "Down", 0);
  Last->SetTabVisible(false);
}

bool TfrmBaseGene::CheckRequired(const std::string& List) {
  for (const TRequiredEntry& Entry : ParseRequiredList(List)) {
    if (!Entry.Checked) continue;
    auto* Control = dynamic_cast<TControl*>(FindComponent(Entry.Name));
    if (Control == nullptr) continue;
    bool Empty;
    if (auto* Panel = dynamic_cast<TSelectPanel*>(Control))
      Empty = Panel->RangeActive() ? IsEmptyValue(Panel->edBegin) || IsEmptyValue(Panel->edFinal)
                                   : Panel->ListBox->Items()->Count() == 0;
    else
      Empty = IsEmptyValue(Control);
    if (!Empty) continue;
    ShowMessageCodes("E;000037");
    ShowRequiredField(Control);
    return true;
  }
  return false;
}

void TfrmBaseGene::ShowRequiredField(TControl* Control) {
  // Its page (and the pages holding that one) come to the front.
  for (TWinControl* P = Control->Parent(); P != nullptr && P != this; P = P->Parent())
    if (auto* Sheet = dynamic_cast<TTabSheet*>(P); Sheet != nullptr && Sheet->PageControl() != nullptr)
      Sheet->PageControl()->SetActivePage(Sheet);
  TWinControl* Target = dynamic_cast<TWinControl*>(Control);
  if (auto* Panel = dynamic_cast<TSelectPanel*>(Control))
    Target = Panel->RangeActive() ? static_cast<TWinControl*>(Panel->edBegin) : Panel->ListBox;
  if (Target != nullptr && Target->CanFocus()) Target->SetFocus();
}

bool TfrmBaseGene::IsEmptyValue(TComponent* Component) {
  if (Component == nullptr || !IsPublishedProp(Component, "Text")) return false;
  const std::string Text = GetStrProp(Component, "Text");
  std::string Blank;
  const TPropInfo* MaskProp = GetPropInfo(Component, "EditMask");
  const std::string Mask = MaskProp != nullptr ? GetStrProp(Component, *MaskProp) : std::string();
  if (MaskProp != nullptr && GetSepField(Mask, ";", 2) == "1") {
    // What the mask shows with nothing typed, literals included.
    std::string Bare = Mask;
    Bare.replace(Bare.find(";1"), 2, ";0");
    SetStrProp(Component, *MaskProp, Bare);
    SetStrProp(Component, "Text", "");
    SetStrProp(Component, *MaskProp, Mask);
    Blank = GetStrProp(Component, "Text");
    SetStrProp(Component, "Text", Text);
  }
  return Trim(Text) == Trim(Blank);
}

// --- colour memory -------------------------------------------------------------------------

namespace {

// What the colour walk makes of a control's class: asked once a class.
struct TColourClass {
  bool Windowed = false;  // only windowed controls are walked
  bool Panel = false;     // a selection panel: its three parts are visited
  bool Coloured = false;  // has a published colour
  bool OwnParts = false;  // a spin edit whose inner parts are its own
};

TColourClass ColourClassOf(TControl* Control) {
  TColourClass Class;
  Class.Windowed = ClassCast<TWinControl>(Control) != nullptr;
  if (!Class.Windowed) return Class;
  // Selection panels are group boxes; the cheap test first.
  Class.Panel = ClassCast<TGroupBox>(Control) != nullptr && dynamic_cast<TSelectPanel*>(Control) != nullptr;
  static const std::string Colour = "Color";
  Class.Coloured = IsPublishedProp(Control, Colour);
  Class.OwnParts = ClassCast<TSpinEdit>(Control) != nullptr && dynamic_cast<TOvSpinEdit*>(Control) != nullptr;
  return Class;
}

template <class F>
void WalkColours(TWinControl* Parent, TClassMemo<TColourClass>& Classes, const F& Visit) {
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Child = Parent->Controls(I);
    if (Child == nullptr) continue;
    const TColourClass Class = Classes.Of(Child, ColourClassOf);
    if (!Class.Windowed || Child->Name().empty()) continue;
    auto* Control = static_cast<TWinControl*>(Child);
    if (Class.Panel) {
      auto* Panel = static_cast<TSelectPanel*>(Control);
      Visit(Panel->Name() + ".edBegin", Panel->edBegin);
      Visit(Panel->Name() + ".edFinal", Panel->edFinal);
      Visit(Panel->Name() + ".ListBox", Panel->ListBox);
      continue;
    }
    if (Class.Coloured) Visit(Control->Name(), Control);
    if (Control->ControlCount() > 0 && !Class.OwnParts) WalkColours(Control, Classes, Visit);
  }
}

// Where each name of a name=value list is, as IndexOfName finds it (the first
// line of a name, names compared without regard to case): a form has too many
// controls to search the list for each, and fills this at every open.
class TNamePositions {
 public:
  TNamePositions(const TStrings& List, size_t Expected) : Table_(Expected) {
    for (int I = 0; I < List.Count(); ++I)
      if (std::string Name = List.Names(I); !Name.empty()) Keep(std::move(Name), I);
  }

  // -1 when the name has no line.
  int Find(const std::string& Name) const {
    const TEntry* Entry = Table_.Find(Name);
    return Entry != nullptr ? Entry->Position : -1;
  }

  // A name already kept keeps its first position.
  void Keep(std::string Name, int Position) {
    Entries_.push_back({std::move(Name), Position});
    Table_.Add(Entries_.back().Name, &Entries_.back());
  }

 private:
  struct TEntry {
    std::string Name;
    int Position;
  };
  std::deque<TEntry> Entries_;  // stays in place for the table
  TFoldedNameTable<TEntry> Table_;
};

}  // namespace

// Visits every named windowed control below Parent that has a colour, a
// selection panel as its three parts; a spin edit's inner parts are its own.
template <class F>
void TfrmBaseGene::WalkColourControls(TWinControl* Parent, const F& Visit) {
  TClassMemo<TColourClass> Classes;
  WalkColours(Parent, Classes, Visit);
}

void TfrmBaseGene::RememberColours(TWinControl* Parent) {
  TNamePositions Positions(*ControlColours, static_cast<size_t>(ControlColours->Count() + ComponentCount()));
  // One line buffer for the whole walk: a form has many controls.
  std::string Line;
  WalkColourControls(Parent, [&](const std::string& Name, TControl* Control) {
    char Number[16];
    const auto Written = std::to_chars(Number, Number + sizeof Number, static_cast<int>(Control->Color()));
    Line.assign(Name);
    Line += ControlColours->NameValueSeparator();
    Line.append(Number, Written.ptr);
    if (const int Known = Positions.Find(Name); Known >= 0) return ControlColours->SetStrings(Known, Line);
    Positions.Keep(Name, ControlColours->Count());
    ControlColours->Add(Line);
  });
}

void TfrmBaseGene::RestoreColours(TWinControl* Parent) {
  const TNamePositions Positions(*ControlColours, static_cast<size_t>(ControlColours->Count()));
  WalkColourControls(Parent, [&](const std::string& Name, TControl* Control) {
    const int Known = Positions.Find(Name);
    int Colour = 0;
    if (Known >= 0 && TryStrToInt(ControlColours->ValueFromIndex(Known), Colour)) Control->SetColor(Colour);
  });
}
