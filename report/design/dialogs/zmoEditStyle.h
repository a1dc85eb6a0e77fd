// The style editor: the report's named styles on a working copy, each
// with its colour, font and frame, a sample drawn in the selected style,
// and style files (".kvs").
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TreeView.h"

class TzmoReport;
class TzmoStyleItem;
class TzmoStyles;

class TzmoStyleEditorForm : public TForm {
    T_CLASS(TzmoStyleEditorForm, TForm)
public:
    // AOwner: the designer window, whose report's styles are edited.
    explicit TzmoStyleEditorForm(TComponent* AOwner);
    ~TzmoStyleEditorForm() override;

    TzmoStyles* Styles() const { return FStyles.get(); }
    // The style of the selected node; nil when none.
    TzmoStyleItem* SelectedStyle() const;
    // The colour, font and frame buttons (tags 2, 3, 4) and the colour
    // picker's choice (tag 20).
    void ControlClick(TObject* Sender);
    void AddStyle();
    void DeleteStyle();
    void EditStyle();
    void LoadStyles();
    void SaveStyles();
    void Confirm();

    TzmoReport* Report;
    TToolBar* ToolBar;
    TToolButton* AddB;
    TToolButton* DeleteB;
    TToolButton* EditB;
    TToolButton* LoadB;
    TToolButton* SaveB;
    TToolButton* CancelB;
    TToolButton* OkB;
    TTreeView* StylesTV;
    TButton* ColorB;
    TButton* FontB;
    TButton* FrameB;
    TPaintBox* PaintBox;
    TOpenDialog* OpenDialog;
    TSaveDialog* SaveDialog;

protected:
    void DoShow() override;

private:
    // One node per style; the node of Index (clamped to the last) is
    // selected.
    void FillTree(Integer Index);
    void SelectionChanged();
    void PaintSample();
    void Renamed(TTreeNode* Node, String& S);
    TButton* AddStyleButton(const char* Name, Integer TextKey, Integer Tag, Integer Top);

    std::unique_ptr<TzmoStyles> FStyles;
};
