// The display-format dialog of a text object: a category (text, number,
// date/time, Boolean), a sample list of formats from the language table,
// the format string and the decimal separator. Also embedded on the
// "Format" tab of the text object editor.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"
#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"

class TzmoFormatEditorForm : public TForm {
    T_CLASS(TzmoFormatEditorForm, TForm)
public:
    // Owner: the designer window.
    explicit TzmoFormatEditorForm(TComponent* AOwner);
    ~TzmoFormatEditorForm() override;

    // Moves the three group boxes onto Sheet (another form's tab sheet) and
    // shows Format there.
    void EmbedIn(TWinControl* Sheet);
    // Reads the controls back into Format.
    void ApplyValues();

    // The format edited; read it after OK.
    std::unique_ptr<TzmoFormat> Format = std::make_unique<TzmoFormat>();

    TGroupBox* CategoryL;
    TListBox* CategoryLB;
    TGroupBox* FormatL;
    TListBox* FormatLB;
    TGroupBox* GroupBox1;
    TLabel* FormatStrL;
    TEdit* FormatE;
    TLabel* SeparatorL;
    TEdit* SeparatorE;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    void LoadValues();
    void CategoryClick();
    void FormatClick();
    void DrawFormatItem(Integer Index, const TRect& Rect);
};
