#include "platform/widgetsets/qt/MenuPopup.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/widgetsets/qt/ComponentWatch.h"
#include "platform/widgetsets/qt/QtText.h"

namespace {

void AddItems(QMenu& Target, const TMenuItem& Parent, std::vector<TMenuItem*>& Items) {
  for (int I = 0; I < Parent.Count(); ++I) {
    TMenuItem* Item = Parent.Items(I);
    if (!Item->Visible()) continue;
    if (Item->IsLine()) {
      Target.addSeparator();
      continue;
    }
    if (Item->Count() > 0) {
      QMenu* Sub = Target.addMenu(ToQString(Item->Caption()));
      Sub->setEnabled(Item->Enabled());
      AddItems(*Sub, *Item, Items);
      continue;
    }
    QAction* Action = Target.addAction(ToQString(Item->Caption()));
    Action->setEnabled(Item->Enabled());
    Action->setCheckable(Item->Checked() || Item->AutoCheck() || Item->RadioItem());
    Action->setChecked(Item->Checked());
    if (Item->Default()) {
      QFont Bold = Action->font();
      Bold.setBold(true);
      Action->setFont(Bold);
    }
    Action->setData(static_cast<int>(Items.size()));
    Items.push_back(Item);
  }
}

}  // namespace

void PopupMenu(TPopupMenu& Menu, int X, int Y) {
  QMenu Shown;
  std::vector<TMenuItem*> Items;
  AddItems(Shown, *Menu.Items(), Items);
  if (Items.empty()) return;
  TComponentWatch<TPopupMenu> Watch(&Menu);
  QAction* Chosen = Shown.exec(QPoint(X, Y));
  if (Chosen == nullptr || Watch.Get() == nullptr) return;
  TMenuItem* Item = Items[static_cast<size_t>(Chosen->data().toInt())];
  try {
    Item->Click();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
}
