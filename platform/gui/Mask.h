// The masked edit: an edit whose text follows an edit mask (MaskUtils).
#pragma once

#include "MaskUtils.h"
#include "StdCtrls.h"

#include <memory>

DECLARE_EXCEPTION(EDBEditError, Exception)

// An edit whose text follows an edit mask. Typing fills the input places
// left to right, skipping literals; a character a place does not take
// beeps. Backspace and Delete blank a place. Without a mask it is a plain
// edit.
class TCustomMaskEdit : public TCustomEdit {
    T_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* AOwner);
    ~TCustomMaskEdit() override;

    String GetEditMask() const { return FEditMask; }
    // Lays the current Text into the new mask.
    void SetEditMask(const String& Value);
    bool IsMasked() const { return FMask->IsMasked(); }
    // The text as shown: the blank character in empty places.
    String GetEditText() const { return TControl::GetText(); }
    void SetEditText(const String& Value) { TControl::SetText(Value); }
    // The text through the mask: empty places as spaces, literals only
    // with save-literals 1.
    String GetText() const;
    void SetText(const String& Value);
    // Raises EDBEditError when a required place is empty, with the caret
    // on that place.
    virtual void ValidateEdit();

protected:
    // How a descendant that paints (PaintsEdit) shares the client area with
    // the widget: the widget alone, drawing over the widget's painting, or
    // painting the client area instead of it.
    enum TEditPaintKind { epkWidget, epkOverWidget, epkInsteadOfWidget };

    // False refuses typing, Backspace and Delete.
    virtual bool EditCanModify() { return true; }
    // True: on every paint the frame gets WM_NCPAINT with a context in
    // window coordinates (the layer draws the classic client edge unless
    // PaintNonClient is overridden), and the client area gets WM_PAINT as
    // EditPaintKind says.
    virtual bool PaintsEdit() const { return false; }
    virtual TEditPaintKind EditPaintKind() { return epkWidget; }
    QWidget* CreateWidget(const TCreateParams& Params) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

private:
    friend class TEditPaintLayer;
    // Paints the frame and the client area on Image, the widget's size.
    void PaintOverWidget(QImage* Image);
    // The edit text padded to the mask's length.
    String CurrentEditText() const;
    // Blanks the input places in [From, To) of Edit.
    void BlankPlaces(String& Edit, Integer From, Integer To) const;
    void PutEditText(const String& Edit, Integer Caret);
    bool CanModify();

    String FEditMask;
    std::unique_ptr<TEditMask> FMask;
};

class TMaskEdit : public TCustomMaskEdit {
    T_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    using TCustomMaskEdit::TCustomMaskEdit;
    static void PublishProperties(TPropPublisher& p);
};
