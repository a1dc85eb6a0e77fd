// Clipbrd: the system clipboard over Qt's, with the text formats.
#pragma once

#include "Classes.h"

class TBitmap;

enum : Word { CF_TEXT = 1, CF_BITMAP = 2, CF_OEMTEXT = 7, CF_UNICODETEXT = 13 };

class TClipboard : public TPersistent {
    T_CLASS(TClipboard, TPersistent)
public:
    // The clipboard's text; "" when it holds none.
    String GetAsText() const;
    void SetAsText(const String& Value);
    // True when the clipboard holds data that Format can give: the three
    // text formats answer for the clipboard's text, CF_BITMAP for a picture.
    bool HasFormat(Word Format) const;
    // A picture or a graphic goes onto the clipboard as a bitmap; anything
    // else raises as TPersistent does.
    void Assign(TPersistent* Source) override;
    // Bitmap takes the clipboard's picture (empty when it holds none).
    void GetBitmap(TBitmap* Bitmap) const;
};

// The one clipboard of the program.
TClipboard* Clipboard();
