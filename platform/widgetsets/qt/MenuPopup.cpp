/*
 * Builds Qt menus from the model's menu items and maps chosen actions back to those items. Each
 * leaf action stores its item's raw pointer. ItemOfAction hands that pointer back only after
 * finding it by address in the menu's tree, so a pointer to an item removed since is ignored and
 * never dereferenced. PopupMenu builds a fresh QMenu each time and watches the model menu across
 * the blocking exec.
 */
#include "platform/widgetsets/qt/MenuPopup.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/widgetsets/qt/ComponentWatch.h"
#include "platform/widgetsets/qt/QtText.h"

namespace {

// A depth-first search that compares addresses only, so Item is never dereferenced.
bool Contains(const TMenuItem& Parent, const TMenuItem* Item) {
  for (int I = 0; I < Parent.Count(); ++I)
    if (Parent.Items(I) == Item || Contains(*Parent.Items(I), Item)) return true;
  return false;
}

}  // namespace

void AddMenuItems(QMenu& Target, const TMenuItem& Parent) {
  for (int I = 0; I < Parent.Count(); ++I) {
    TMenuItem* Item = Parent.Items(I);
    // A hidden item is skipped along with all its sub-items.
    if (!Item->Visible()) continue;
    if (Item->IsLine()) {
      Target.addSeparator();
      continue;
    }
    if (Item->Count() > 0) {
      QMenu* Sub = Target.addMenu(ToQString(Item->Caption()));
      Sub->setEnabled(Item->Enabled());
      // Sub-menus are filled now, recursively; the menu bar's drop-downs are filled only when they
      // open.
      AddMenuItems(*Sub, *Item);
      continue;
    }
    QAction* Action = Target.addAction(ToQString(Item->Caption()));
    Action->setEnabled(Item->Enabled());
    // Plain unchecked items are not checkable, so they show no check box.
    Action->setCheckable(Item->Checked() || Item->AutoCheck() || Item->RadioItem());
    Action->setChecked(Item->Checked());
    if (Item->Default()) {
      QFont Bold = Action->font();
      Bold.setBold(true);
      Action->setFont(Bold);
    }
    Action->setData(QVariant::fromValue(static_cast<void*>(Item)));
  }
}

TMenuItem* ItemOfAction(const TMenu& Menu, const void* ActionData) {
  auto* Item = static_cast<const TMenuItem*>(ActionData);
  // Null data, or an item no longer in the menu, gives null.
  if (Item == nullptr || !Contains(*Menu.Items(), Item)) return nullptr;
  return const_cast<TMenuItem*>(Item);
}

void ChooseMenuItem(TMenuItem& Item) {
  try {
    Item.Click();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
}

void PopupMenu(TPopupMenu& Menu, int X, int Y) {
  QMenu Shown;
  AddMenuItems(Shown, *Menu.Items());
  // An empty popup is never shown.
  if (Shown.actions().isEmpty()) return;
  // Watched before exec, because the model may free the menu while exec's nested loop runs.
  TComponentWatch<TPopupMenu> Watch(&Menu);
  QAction* Chosen = Shown.exec(QPoint(X, Y));
  // A dismissed popup, or a menu freed meanwhile, runs nothing.
  if (Chosen == nullptr || Watch.Get() == nullptr) return;
  if (TMenuItem* Item = ItemOfAction(Menu, Chosen->data().value<void*>())) ChooseMenuItem(*Item);
}
