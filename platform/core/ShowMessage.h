// ShowMessage for code with or without a GUI. The text goes to a
// replaceable handler: the GUI layer installs its message box, tests install
// a collecting handler, and without one the text and a line end go to
// standard output.
#pragma once

#include "System.h"

#include <functional>

using TShowMessageHandler = std::function<void(const String& Msg)>;

void ShowMessage(const String& Msg);
// An empty handler restores standard output.
void SetShowMessageHandler(TShowMessageHandler Handler);
