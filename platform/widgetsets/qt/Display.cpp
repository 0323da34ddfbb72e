/*
 * Checks directly through xcb, before Qt starts, whether the X display can be reached, and later
 * whether Qt's open X connection has failed.
 */
#include "platform/widgetsets/qt/Display.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

namespace {

std::string Env(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value != nullptr ? Value : "";
}

}  // namespace

std::string DisplayProblem() {
  std::string Platform = Env("QT_QPA_PLATFORM");
  // Another Qt platform (offscreen, wayland ...) answers for itself.
  if (!Platform.empty() && Platform.rfind("xcb", 0) != 0) return "";
  std::string Display = Env("DISPLAY");
  if (Display.empty()) return "No display to show windows on: DISPLAY is not set";
  xcb_connection_t* Connection = xcb_connect(Display.c_str(), nullptr);
  int Error = xcb_connection_has_error(Connection);
  // The trial connection is closed at once; only its error state is kept.
  xcb_disconnect(Connection);
  if (Error != 0) return "Cannot open the display \"" + Display + "\" to show windows on";
  return "";
}

bool DisplayLost() {
  auto* App = qGuiApp;
  if (App == nullptr) return false;
  auto* X11 = App->nativeInterface<QNativeInterface::QX11Application>();
  // False without an X connection, as when Qt runs on another platform.
  return X11 != nullptr && X11->connection() != nullptr && xcb_connection_has_error(X11->connection()) != 0;
}
