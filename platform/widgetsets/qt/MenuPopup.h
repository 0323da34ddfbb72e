#pragma once

class QMenu;
class TMenu;
class TMenuItem;
class TPopupMenu;

// The model's menus as Qt menus. Each Qt action carries its item; a chosen
// action runs the item's Click only while the item is still in its menu.

// Adds Parent's visible sub-items (and theirs, as sub-menus) to Target.
void AddMenuItems(QMenu& Target, const TMenuItem& Parent);
// The item an action of AddMenuItems stands for, when it is still in Menu.
TMenuItem* ItemOfAction(const TMenu& Menu, const void* ActionData);
// Runs the item's Click; a failing handler's exception is shown.
void ChooseMenuItem(TMenuItem& Item);

// Shows the menu at the screen point and waits for the user; the chosen
// item runs its Click. Nothing runs when the menu is freed meanwhile.
void PopupMenu(TPopupMenu& Menu, int X, int Y);
