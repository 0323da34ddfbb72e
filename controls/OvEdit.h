#pragma once

#include <string>

#include "controls/LookupButton.h"
#include "platform/data/DBEdit.h"
#include "platform/ui/Edit.h"

class TLabel;

// Where a labelled edit's caption label sits.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
TANDREL_ENUM(TLabelPosition);

// An edit of class Base with its own caption label ("EditLabel", owned by
// the edit, focusing it): the label is placed beside the edit by
// LabelPosition, LabelSpacing pixels away, whenever the edit's bounds or
// these settings change, and follows the edit's parent, enabled state and
// visibility.
template <class Base>
class TLabelledEdit : public Base {
 public:
  explicit TLabelledEdit(TComponent* AOwner);

  // Nil once the label was freed.
  TLabel* EditLabel() const { return EditLabel_; }
  // The label's text (not the edit's).
  const std::string& Caption() const;
  void SetCaption(const std::string& Value);
  TLabelPosition LabelPosition() const { return LabelPosition_; }
  void SetLabelPosition(TLabelPosition Value);
  int LabelSpacing() const { return LabelSpacing_; }
  // A negative spacing is ignored.
  void SetLabelSpacing(int Value);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetEnabled(bool Value) override;

 protected:
  void VisibleChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PlaceLabel();

 private:
  TLabel* EditLabel_ = nullptr;
  TLabelPosition LabelPosition_ = lpLeft;
  int LabelSpacing_ = 4;
};

// A plain edit with a caption label.
class TOvEdit : public TLabelledEdit<TEdit> {
  TANDREL_CLASS(TOvEdit, TLabelledEdit<TEdit>)

  explicit TOvEdit(TComponent* AOwner);
};

// A data-aware edit with a caption label.
class TOvDBEdit : public TLabelledEdit<TDBEdit> {
  TANDREL_CLASS(TOvDBEdit, TLabelledEdit<TDBEdit>)

  explicit TOvDBEdit(TComponent* AOwner);
};

// A labelled data-aware edit with its own lookup button (LookupButton.h).
class TOvBtnDBEdit : public TLookupButtonHost<TOvDBEdit> {
  TANDREL_CLASS(TOvBtnDBEdit, TLookupButtonHost<TOvDBEdit>)

  explicit TOvBtnDBEdit(TComponent* AOwner);
};
