// The expression editor: a box for one expression beside the designer's
// data tree, whose items a double click or a drop inserts at the caret.
// The designer's InsertExpression shows it for every "..." button. Also the
// pieces the variables and style editors share with it.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Splitter.h"
#include "StdCtrls.h"

class TzmoDataTreeForm;
class TzmoReport;

class TzmoExprEditorForm : public TForm {
    T_CLASS(TzmoExprEditorForm, TForm)
public:
    // AOwner: the designer window, whose report the data tree lists.
    explicit TzmoExprEditorForm(TComponent* AOwner);
    ~TzmoExprEditorForm() override;

    TzmoDataTreeForm* DataTree() const { return FDataTree; }
    // The data tree's text at the caret of ExprMemo, which takes the focus.
    void InsertDataTreeText();

    TzmoReport* Report;
    TLabel* ExprL;
    TMemo* ExprMemo;
    TSplitter* Splitter1;
    TPanel* Panel;
    TPanel* ButtonsPanel;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;
    void DoHide() override;
    void Resize() override;

private:
    TzmoDataTreeForm* FDataTree = nullptr;
};

// A flat tool bar along the top of Form whose buttons show their captions.
TToolBar* zmoNewCaptionToolBar(TForm* Form, Integer ButtonWidth);
// A button at the end of Bar, owned by Bar's owner, with the language
// table's text of TextKey; a click runs Action.
TToolButton* zmoAddToolButton(TToolBar* Bar, const char* Name, Integer TextKey, std::function<void()> Action);

// The drag and drop of the expression box of both editors: an item of
// DataTree's own trees with a text is accepted, and dropped at the caret.
void zmoAcceptDataTreeDrops(TCustomEdit* Box, TzmoDataTreeForm* DataTree, std::function<void()> Insert);
