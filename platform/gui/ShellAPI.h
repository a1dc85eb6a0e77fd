// Files dropped on a window: a window that accepts them receives
// WM_DROPFILES with the drop's handle in WParam when local files are
// dropped on it.
#pragma once

#include "Windows.h"

#include <functional>

using HDROP = NativeUInt;

void DragAcceptFiles(HWND Wnd, BOOL Accept);
// File 0xFFFFFFFF: the number of files. Otherwise the name of that file in
// FileName and the name's length (0 past the last file).
UINT DragQueryFile(HDROP Drop, UINT File, String* FileName);
// Ends the use of the drop; its handle is invalid afterwards.
void DragFinish(HDROP Drop);

// Used by the windowing layer: whether a window accepts dropped files, and
// its delivery of a drop of these paths.
bool AcceptsDroppedFiles(HWND Wnd);
void DeliverDroppedFiles(HWND Wnd, const QStringList& Paths);

// Opens Url with the desktop's handler for its scheme; false when none
// took it.
bool ShellOpenURL(const String& Url);
// Tests see the URLs instead; an empty function restores the desktop's.
void SetShellOpenURLForTesting(std::function<bool(const String& Url)> Opener);
