/*
 * Template helpers that register the usual published properties and events on a TClassBuilder.
 * PublishWinControlProperties adds the visual set (which brings the drag set along), then tab
 * order, focus and key events, and the dock-site set. Events go through PublishMember as plain
 * data members, with no getter or setter.
 */
#pragma once

#include "platform/rtti/Publish.h"
#include "platform/ui/Controls.h"

// The properties and events most controls publish, for their TANDREL_PUBLISH
// bodies: PublishVisualProperties(Info); PublishWinControlProperties(Info).

// An event (or other data member) declared by a base class, read and written
// directly like the class's own.
template <class T, class V, class Base>
void PublishMember(TClassBuilder<T>& Info, const std::string& Name, V Base::*Member) {
  // A member pointer of a base class converts to one of T, so an inherited event is published as
  // T's own field.
  Info.Property(Name, static_cast<V T::*>(Member));
}

// Dragging and docking a control (DragDrop.h).
template <class T>
void PublishDragProperties(TClassBuilder<T>& Info) {
  Info.Property("DragCursor", &T::DragCursor, &T::SetDragCursor, "TCursor");
  Info.Property("DragKind", &T::DragKind, &T::SetDragKind);
  Info.Property("DragMode", &T::DragMode, &T::SetDragMode);
  PublishMember(Info, "OnDragDrop", &T::OnDragDrop);
  PublishMember(Info, "OnDragOver", &T::OnDragOver);
  PublishMember(Info, "OnEndDock", &T::OnEndDock);
  PublishMember(Info, "OnEndDrag", &T::OnEndDrag);
  PublishMember(Info, "OnStartDock", &T::OnStartDock);
  PublishMember(Info, "OnStartDrag", &T::OnStartDrag);
}

// A windowed control as a dock site.
template <class T>
void PublishDockSiteProperties(TClassBuilder<T>& Info) {
  Info.Property("DockSite", &T::DockSite, &T::SetDockSite);
  PublishMember(Info, "OnDockDrop", &T::OnDockDrop);
  PublishMember(Info, "OnDockOver", &T::OnDockOver);
  PublishMember(Info, "OnGetSiteInfo", &T::OnGetSiteInfo);
  PublishMember(Info, "OnUnDock", &T::OnUnDock);
}

template <class T>
void PublishVisualProperties(TClassBuilder<T>& Info) {
  Info.Property("Align", &T::Align, &T::SetAlign);
  Info.Property("Color", &T::Color, &T::SetColor, "TColor");
  Info.Property("Enabled", &T::Enabled, &T::SetEnabled);
  Info.Property("Font", &T::Font, &T::SetFont);
  Info.Property("ParentColor", &T::ParentColor, &T::SetParentColor);
  Info.Property("ParentFont", &T::ParentFont, &T::SetParentFont);
  Info.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint);
  Info.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  Info.Property("ShowHint", &T::ShowHint, &T::SetShowHint);
  Info.Property("Visible", &T::Visible, &T::SetVisible);
  PublishMember(Info, "OnClick", &T::OnClick);
  PublishMember(Info, "OnContextPopup", &T::OnContextPopup);
  PublishMember(Info, "OnDblClick", &T::OnDblClick);
  PublishMember(Info, "OnMouseDown", &T::OnMouseDown);
  PublishMember(Info, "OnMouseMove", &T::OnMouseMove);
  PublishMember(Info, "OnMouseUp", &T::OnMouseUp);
  // Every visual control also publishes the drag properties.
  PublishDragProperties(Info);
}

template <class T>
void PublishWinControlProperties(TClassBuilder<T>& Info) {
  PublishVisualProperties(Info);
  Info.Property("TabOrder", &T::TabOrder, &T::SetTabOrder);
  Info.Property("TabStop", &T::TabStop, &T::SetTabStop);
  PublishMember(Info, "OnEnter", &T::OnEnter);
  PublishMember(Info, "OnExit", &T::OnExit);
  PublishMember(Info, "OnKeyDown", &T::OnKeyDown);
  PublishMember(Info, "OnKeyPress", &T::OnKeyPress);
  PublishMember(Info, "OnKeyUp", &T::OnKeyUp);
  // Every windowed control is published as a possible dock site.
  PublishDockSiteProperties(Info);
}
