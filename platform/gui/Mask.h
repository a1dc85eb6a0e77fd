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
    // False refuses typing, Backspace and Delete.
    virtual bool EditCanModify() { return true; }
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

private:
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
