#pragma once

#include "zmoClassBases.h"

#include <QMetaObject>

class TzmoPictureCache;

// Report objects on the system clipboard as template text: a marker line,
// then one element per object, coordinates relative to the selection's
// top-left corner, picture views by their ImageIndex.
class TzmoClipboard : public TObject {
    T_CLASS(TzmoClipboard, TObject)
public:
    TzmoClipboard(TzmoCustomDesigner* ADesigner, TzmoPictureCache* APictureCache);
    ~TzmoClipboard() override;

    // The first line of the clipboard text, followed by LF and CR.
    static String Marker() { return QStringLiteral("#ZMT clipboard#"); }

    // The designer's selected objects onto the clipboard. A selected band
    // none of whose children is selected takes its children along.
    void Copy();
    // The clipboard starts with the marker; kept up to date by the
    // clipboard's change notice, so polling it costs nothing.
    bool PasteAvailable() const { return FPasteAvailable; }
    // Objects from the clipboard text onto the current page, selected.
    // Only report-object classes that the page's kind allows are made;
    // malformed text makes nothing and raises, and a failure while making
    // the objects frees those this paste made.
    void Paste();

private:
    void ClipboardChanged();
    String ObjectElement(TzmoComponent* Object, Extended MinLeft, Extended MinTop) const;

    TzmoCustomDesigner* FDesigner;
    TzmoPictureCache* FPictureCache; // not owned
    QMetaObject::Connection FChangeNotice;
    bool FPasteAvailable = false;
};
