// Inside the standard controls: what their Qt widgets share. Only the
// control sources include this header.
#pragma once

#include "ControlsWidget_p.h"
#include "Graphics.h"
#include "StdCtrls.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QStyledItemDelegate>

#include <functional>

// The Qt font of a font object, with the layer's font-name mapping.
QFont QtFontOf(TFont* Font);
// The colour as Qt sees it (system colours resolved).
QColor QtColorOf(TColor Color);
// The widget a control's window is made in: its parent window's widget.
QWidget* ParentWidgetOf(const TCreateParams& Params);
// Sets the font, text colour and (for Base) background of a Qt control.
void ApplyControlLook(QWidget* Widget, TFont* Font, TColor Color, bool SetBase);

// Draws each row of an owner-drawn Qt list through DrawRow on a bitmap of
// the row's size; Canvas is set to that bitmap in the control's font and
// colours (the highlight ones for a selected row). Rows are RowHeight high.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    using TDrawRow = std::function<void(Integer Index, const TRect& Rect, TOwnerDrawState State)>;
    TOwnerDrawDelegate(TWinControl* Control, TCanvas* Canvas, std::function<Integer()> RowHeight, TDrawRow DrawRow,
                       QObject* Parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TWinControl* FControl;
    TCanvas* FCanvas;
    std::function<Integer()> FRowHeight;
    TDrawRow FDrawRow;
};

// Pixels between the text rectangle's sides and the text in the Qt edits.
constexpr Integer EditMargin = 2;

// The Qt side of an edit: one interface over the single-line and the
// multi-line widget.
class TEditWidget {
public:
    virtual ~TEditWidget() = default;
    virtual QWidget* Widget() const = 0;
    virtual String Text() const = 0;
    virtual void SetText(const String& Text) = 0;
    virtual Integer SelStart() const = 0;
    virtual Integer SelLength() const = 0;
    // Line breaks as CR LF.
    virtual String SelText() const = 0;
    // The character position of the caret: one end of the selection.
    virtual Integer CaretPos() const = 0;
    // Selects Length characters from Start (a negative length selects
    // backwards); the caret ends at Start + Length.
    virtual void SetSel(Integer Start, Integer Length) = 0;
    virtual void ReplaceSel(const String& Text) = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void EmptyUndoBuffer() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool Value) = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual void SetMaxLength(Integer Value) = 0;
    virtual void SetPasswordChar(Char Value) = 0;
    virtual void SetCharCase(TEditCharCase Value) = 0;
    // Margins of the text inside the widget.
    virtual void SetTextMargins(const QMargins& Margins) = 0;
    virtual void ScrollCaret() = 0;
    // Handler runs on every change of the text.
    virtual void ConnectChanged(std::function<void()> Handler) = 0;

    // Receives the widget's signals; deleting it disconnects them.
    QObject Receiver;
};
