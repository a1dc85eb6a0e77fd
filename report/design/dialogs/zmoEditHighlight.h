// The conditional highlight of a text object: the condition, the font style
// and colour, and a transparent or coloured background. Also embedded on
// the "Highlight" tab of the text object editor.
#pragma once

#include "Buttons.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "zmoClassComponent.h"

class TzmoComboEdit;
class TzmoCustomMemoView;

class TzmoHighlightEditorForm : public TForm {
    T_CLASS(TzmoHighlightEditorForm, TForm)
public:
    // Owner: the designer window.
    explicit TzmoHighlightEditorForm(TComponent* AOwner);

    // Moves the three group boxes onto Sheet (another form's tab sheet) and
    // shows MemoView's highlight there.
    void EmbedIn(TWinControl* Sheet);
    // Keeps Result as the modal result and, when it is OK, writes the
    // values into MemoView's highlight (its Active stays as it is).
    void ApplyResult(TModalResult Result);

    // The text object whose highlight is edited; set before showing, and
    // guarded: it may be freed while the dialog is open.
    TObjectRef<TzmoCustomMemoView> MemoView;

    TGroupBox* ConditionL;
    TzmoComboEdit* ConditionE;
    TGroupBox* FontL;
    TSpeedButton* FontColorB;
    TCheckBox* BoldCB;
    TCheckBox* ItalicCB;
    TCheckBox* UnderlineCB;
    TGroupBox* BackgroundL;
    TRadioButton* TransparentRB;
    TRadioButton* OtherRB;
    TSpeedButton* BackColorB;
    TColorDialog* ColorDialog1;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    void LoadValues();
    void TransparencyClick();
    // Asks the colour dialog for Color; true when confirmed.
    bool ChooseColor(TColor& Color);
    static void ShowSwatch(TSpeedButton* Button, TColor Color);

    TColor FFontColor = clBlack;
    TColor FBackColor = clTransparent;
};
