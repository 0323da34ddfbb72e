#pragma once

class TPopupMenu;

// Shows the menu at the screen point and waits for the user; the chosen
// item runs its Click. Nothing runs when the menu is freed meanwhile.
void PopupMenu(TPopupMenu& Menu, int X, int Y);
