/*
 * Edits an expression in a memo above a data tree whose fields can be inserted. A double click in
 * the tree and a drop on the memo both end in InsertDataTreeText. DoHide saves the window state to
 * the report's ini store and DoShow restores it, while the tree's tab and scroll position pass
 * through TreeState, shared by all instances. The free functions give forms captioned tool bars
 * and let an edit accept drops from a data tree.
 */
#include "zmoEditExpr.h"

#include "IniFiles.h"
#include "zmoClass.h"
#include "zmoClassBases.h"
#include "zmoCtrls.h"
#include "zmoDataTree.h"
#include "zmoDock.h"
#include "zmoRes.h"

namespace {

const String Section = QStringLiteral("Form4.TzmoExprEditorForm");

// The data tree's tab and top row, kept between openings for the run.
struct TTreeState {
    Integer Tab = 0;
    Integer TopIndex = 0;
};
TTreeState TreeState;

} // namespace

TToolBar* zmoNewCaptionToolBar(TForm* Form, Integer ButtonWidth)
{
    auto* bar = new TToolBar(Form);
    bar->SetParent(Form);
    bar->SetAlign(alTop);
    bar->SetFlat(true);
    bar->SetShowCaptions(true);
    bar->SetButtonWidth(ButtonWidth);
    return bar;
}

// The button belongs to the bar's owner, so Name must be unique among that owner's components.
// Action is called without a test; an empty one would throw on the click.
TToolButton* zmoAddToolButton(TToolBar* Bar, const char* Name, Integer TextKey, std::function<void()> Action)
{
    auto* button = new TToolButton(Bar->GetOwner());
    button->SetName(QString::fromLatin1(Name));
    button->SetParent(Bar);
    button->SetCaption(ResourceText(TextKey));
    button->OnClick = [Action = std::move(Action)](TObject*) { Action(); };
    return button;
}

void zmoAcceptDataTreeDrops(TCustomEdit* Box, TzmoDataTreeForm* DataTree, std::function<void()> Insert)
{
    // Accepts a drag only from a tree view owned by this DataTree, and only while it has field
    // text to insert. The handler keeps the pointer, so DataTree must exist as long as Box can
    // receive drags.
    Box->OnDragOver = [DataTree](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
        auto* tree = dynamic_cast<TTreeView*>(Source);
        Accept = tree && tree->GetOwner() == DataTree && !DataTree->GetFieldText().isEmpty();
    };
    // Needs no check of its own, since a drop arrives only after the drag was accepted.
    Box->OnDragDrop = [Insert](TObject*, TObject*, Integer, Integer) { Insert(); };
}

// AOwner is cast without a check, so it must be a TzmoCustomDesigner; null or another component
// will not do. Its Report is taken once, here.
TzmoExprEditorForm::TzmoExprEditorForm(TComponent* AOwner)
    : TForm(AOwner)
    , Report(static_cast<TzmoCustomDesigner*>(AOwner)->Report)
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(420, 380);
    SetCaption(ResourceText(4400));

    ButtonsPanel = new TPanel(this);
    ButtonsPanel->SetParent(this);
    ButtonsPanel->SetBevelOuter(bvNone);
    ButtonsPanel->SetHeight(36);
    ButtonsPanel->SetAlign(alBottom);
    CancelB = AddControl<TButton>(ButtonsPanel, this, 337, 6, 75, 25);
    CancelB->SetAnchors({akTop, akRight});
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);
    OkB = AddControl<TButton>(ButtonsPanel, this, 257, 6, 75, 25);
    OkB->SetAnchors({akTop, akRight});
    OkB->SetCaption(ResourceText(1));
    OkB->SetDefault(true);
    OkB->SetModalResult(mrOk);

    ExprL = new TLabel(this);
    ExprL->SetParent(this);
    ExprL->SetAutoSize(false);
    ExprL->SetHeight(18);
    ExprL->SetAlign(alTop);
    ExprL->SetCaption(QStringLiteral(" ") + ResourceText(4401));
    ExprL->SetLayout(tlCenter);
    ExprMemo = new TMemo(this);
    ExprMemo->SetName(QStringLiteral("ExprMemo"));
    ExprMemo->SetParent(this);
    // Controls aligned to the top stack by their Top, so 18 puts the memo under the 18-pixel
    // label.
    ExprMemo->SetTop(18);
    ExprMemo->SetHeight(90);
    ExprMemo->SetAlign(alTop);
    ExprMemo->SetScrollBars(ssVertical);
    Splitter1 = new TSplitter(this);
    Splitter1->SetParent(this);
    // Made for alLeft, it takes its top place and height once turned.
    Splitter1->SetAlign(alTop);
    Splitter1->SetHeight(3);
    // Just past the memo's lower edge at 18 + 90 = 108, so the splitter lands below the memo and
    // resizes it.
    Splitter1->SetTop(110);
    Panel = new TPanel(this);
    Panel->SetName(QStringLiteral("Panel"));
    Panel->SetParent(this);
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption(String());
    Panel->SetAlign(alClient);

    // The tree is a form owned by this one, but its controls are placed in Panel. UpdateSize is
    // called whenever Panel may have changed: after a splitter move, on showing and on a resize.
    FDataTree = new TzmoDataTreeForm(this);
    FDataTree->Report = Report;
    FDataTree->OnDblClick = [this](TObject*) { InsertDataTreeText(); };
    FDataTree->SetControlsParent(Panel);
    FDataTree->HintPanel->SetHeight(60);
    FDataTree->UpdateItems();
    Splitter1->OnMoved = [this](TObject*) { FDataTree->UpdateSize(); };
    zmoAcceptDataTreeDrops(ExprMemo, FDataTree, [this] { InsertDataTreeText(); });

    // The memo keeps Esc from the Cancel button, so the form takes it first.
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(this);
        else if (Key == VK_ESCAPE) {
            // A zeroed key counts as handled and goes no further to the memo.
            Key = 0;
            SetModalResult(mrCancel);
        }
    };
}

TzmoExprEditorForm::~TzmoExprEditorForm() = default;

void TzmoExprEditorForm::InsertDataTreeText()
{
    const String text = FDataTree->GetFieldText();
    if (text.isEmpty())
        return;
    // Replaces the memo's selection, or inserts at the caret when nothing is selected.
    ExprMemo->SetSelText(text);
    if (ExprMemo->CanFocus())
        ExprMemo->SetFocus();
}

void TzmoExprEditorForm::DoShow()
{
    if (UseRightToLeftAlignment())
        FlipChildren(true);
    // The caller owns the store GetIniFile returns, so it is released when the method ends.
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    store->WriteBool(Section, QStringLiteral("Visible"), true);
    zmoRestoreDialogState(store.get(), this);
    // Follows the restored window state, which may have changed the form's size.
    FDataTree->UpdateSize();
    FDataTree->SetTreeState(TreeState.Tab, TreeState.TopIndex);
    SetActiveControl(ExprMemo);
    inherited::DoShow();
}

void TzmoExprEditorForm::DoHide()
{
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    zmoSaveFormState(store.get(), this);
    // Runs for OK and Cancel alike, so the tree's position is kept even when the edit is given up.
    FDataTree->GetTreeState(TreeState.Tab, TreeState.TopIndex);
    inherited::DoHide();
}

void TzmoExprEditorForm::Resize()
{
    inherited::Resize();
    // Setting the client size in the constructor can cause a resize before the tree is created.
    if (FDataTree)
        FDataTree->UpdateSize();
}
