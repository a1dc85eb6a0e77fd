// Clipbrd: the system clipboard over Qt's, with the text formats and
// formats registered by name (each a MIME type of its own).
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
    // text formats answer for the clipboard's text, CF_BITMAP for a picture,
    // a registered format for data put there under its name.
    bool HasFormat(Word Format) const;
    // Replaces the clipboard's contents with Data in the registered Format.
    void SetBuffer(Word Format, const QByteArray& Data);
    // The data of a registered Format; empty when the clipboard has none.
    QByteArray GetBuffer(Word Format) const;
    // A picture or a graphic goes onto the clipboard as a bitmap; anything
    // else raises as TPersistent does.
    void Assign(TPersistent* Source) override;
    // Bitmap takes the clipboard's picture (empty when it holds none).
    void GetBitmap(TBitmap* Bitmap) const;
};

// The number of the clipboard format Name (ignoring case), from 0xC000 on;
// the same name always gives the same number. 0 for an empty name.
Word RegisterClipboardFormat(const String& Name);

// The one clipboard of the program.
TClipboard* Clipboard();
