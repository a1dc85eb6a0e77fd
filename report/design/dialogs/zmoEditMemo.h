// The text object editor: a tabbed dialog with the text (with tools that
// insert expressions, aggregates and inline formats at the caret), the
// display format and the conditional highlight of one text object.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "ObjectRef.h"
#include "StdCtrls.h"

class TzmoCustomDesigner;
class TzmoCustomMemoView;
class TzmoFormatEditorForm;
class TzmoHighlightEditorForm;
class TUnicodeMemo;

class TzmoMemoEditorForm : public TForm {
    T_CLASS(TzmoMemoEditorForm, TForm)
public:
    // Owner: the designer window.
    explicit TzmoMemoEditorForm(TComponent* AOwner);
    ~TzmoMemoEditorForm() override;

    // The text object edited; set before showing. On OK the dialog itself
    // writes the display format and the highlight into it; the caller
    // takes Text. Guarded: it may be freed while the dialog is open.
    TObjectRef<TzmoCustomMemoView> MemoView;
    // The edited text, filled when the dialog hides whatever the result.
    String Text;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TextTS = nullptr;
    TTabSheet* FormatTS = nullptr;
    TTabSheet* HighlightTS = nullptr;
    TToolBar* ToolBar = nullptr;
    TToolButton* ExprB = nullptr;
    TToolButton* AggregateB = nullptr;
    TToolButton* LocalFormatB = nullptr;
    TToolButton* WordWrapB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;
    // The text control while the dialog is shown.
    TUnicodeMemo* M = nullptr;

    // The tools of the text tab.
    void InsertExpression();
    void InsertAggregate();
    void InsertFormatting();

protected:
    void DoShow() override;
    void DoHide() override;
    void Resize() override;

private:
    TzmoCustomDesigner* Designer() const;
    void CreateTextControl();
    void EmbedSubEditors();
    void LoadSettings();
    void SaveSettings();
    void SetTextFont();
    void WordWrapClick();
    void TextKeyDown(Word& Key, TShiftState Shift);
    void FreeEditors();

    std::unique_ptr<TzmoFormatEditorForm> FFormatEditor;
    std::unique_ptr<TzmoHighlightEditorForm> FHighlightEditor;
};
