#pragma once

#include <Qt>

#include "platform/rtti/Identifiers.h"

// The Qt shape of a model cursor (crHourGlass is the busy pointer).
Qt::CursorShape ToQtCursor(TCursor Cursor);
