// Clipbrd: the system clipboard over Qt's, with the text formats.
#pragma once

#include "Classes.h"

enum : Word { CF_TEXT = 1, CF_OEMTEXT = 7, CF_UNICODETEXT = 13 };

class TClipboard : public TPersistent {
    T_CLASS(TClipboard, TPersistent)
public:
    // The clipboard's text; "" when it holds none.
    String GetAsText() const;
    void SetAsText(const String& Value);
    // True when the clipboard holds data that Format can give: the three
    // text formats answer for the clipboard's text.
    bool HasFormat(Word Format) const;
};

// The one clipboard of the program.
TClipboard* Clipboard();
