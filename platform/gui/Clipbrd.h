// Clipbrd: the system clipboard over Qt's, with the text formats and
// formats registered by name (each a MIME type of its own). Bytes put by
// this program, and the forms other programs read of them, are made when
// first read.
#pragma once

#include "Classes.h"

#include <QMetaObject>

#include <functional>

class TBitmap;

enum : Word { CF_TEXT = 1, CF_BITMAP = 2, CF_OEMTEXT = 7, CF_UNICODETEXT = 13 };

class TClipboard : public TPersistent {
    T_CLASS(TClipboard, TPersistent)
public:
    ~TClipboard() override;
    // Open and Close nest. The formats put while open are published
    // together when the outermost Close runs; the clipboard is emptied
    // once, at the first put. A put outside Open publishes at once.
    void Open();
    void Close();
    // The clipboard's text; "" when it holds none or the offer is larger
    // than ClipboardReadLimit (a read that fails gives no text).
    String GetAsText() const;
    void SetAsText(const String& Value);
    // True when the clipboard holds data that Format can give: the three
    // text formats answer for the clipboard's text, CF_BITMAP for a picture,
    // a registered format for data put there under its name.
    bool HasFormat(Word Format) const;
    // Puts Data in Format (CF_TEXT, CF_UNICODETEXT or a registered format).
    // Within the program the bytes come back exactly; other programs get
    // CF_TEXT and CF_UNICODETEXT as text/plain, "Csv" as text/csv and
    // "Rich Text Format" as text/rtf, each cut at its terminating zero.
    void SetBuffer(Word Format, const QByteArray& Data);
    // Puts Format with the bytes Render makes when the format is first read,
    // here or by another program; Render runs at most once, so it must
    // hold everything it needs. A Render that raises gives no data.
    void SetBufferLater(Word Format, std::function<QByteArray()> Render);
    // The data of Format; empty when the clipboard has none. Text another
    // program offered answers CF_UNICODETEXT (UTF-16LE and a wide zero) and
    // CF_TEXT (code page 936 and a zero byte), its line ends made CR LF.
    // An offer larger than ClipboardReadLimit raises before it is converted.
    QByteArray GetBuffer(Word Format) const;
    // A picture or a graphic goes onto the clipboard as a bitmap; anything
    // else raises as TPersistent does.
    void Assign(TPersistent* Source) override;
    // Bitmap takes the clipboard's picture (empty when it holds none).
    void GetBitmap(TBitmap* Bitmap) const;
    // Notify runs whenever the clipboard's contents change, put by this
    // program or another; QObject::disconnect of the result ends it.
    QMetaObject::Connection OnChange(std::function<void()> Notify);

private:
    // Fill adds formats to the set being gathered while open, else to a
    // set published at once.
    void Put(const std::function<void(class TDeferredMimeData*)>& Fill);

    Integer FOpenCount = 0;
    class TDeferredMimeData* FPending = nullptr;
};

// The number of the clipboard format Name (ignoring case), from 0xC000 on;
// the same name always gives the same number. 0 for an empty name.
Word RegisterClipboardFormat(const String& Name);

// The largest clipboard offer GetBuffer reads, in bytes (64 MiB at start).
qint64 ClipboardReadLimit();
void SetClipboardReadLimit(qint64 Bytes);

// The one clipboard of the program.
TClipboard* Clipboard();
