/*
 * Edits a working list of styles, FStyles, and hands it to the report only on OK. DoShow copies
 * the report's styles into the list, and FillTree shows them as tree nodes whose Data points at
 * the style items. The tree's selection decides which style the color, font and frame buttons
 * change and which one PaintSample draws. Since the nodes hold bare pointers, each step that adds,
 * removes or loads styles must be followed by FillTree.
 */
#include "zmoEditStyle.h"

#include "zmoClass.h"
#include "zmoClassBases.h"
#include "zmoClassMemo.h"
#include "zmoClassStyles.h"
#include "zmoCtrls.h"
#include "zmoDesignerWindow.h"
#include "zmoDesgnCtrls.h"
#include "zmoEditExpr.h"
#include "zmoEditFrame.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

// The tags tell ControlClick what its sender asks for. TagColorChosen belongs to the color
// selector and not to a button: it marks the second call, made once a color is picked.
enum : Integer { TagColor = 2, TagFont = 3, TagFrame = 4, TagColorChosen = 20 };

String StyleFilter()
{
    return zmoResources()->Get(QStringLiteral("dsStyleFile")) + QStringLiteral(" (*.kvs)|*.kvs");
}

} // namespace

TzmoStyleEditorForm::TzmoStyleEditorForm(TComponent* AOwner)
    : TForm(AOwner)
    , Report(static_cast<TzmoCustomDesigner*>(AOwner)->Report)
    , FStyles(std::make_unique<TzmoStyles>())
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(460, 300);
    SetCaption(ResourceText(5100));

    ToolBar = zmoNewCaptionToolBar(this, 64);
    AddB = zmoAddToolButton(ToolBar, "AddB", 5104, [this] { AddStyle(); });
    DeleteB = zmoAddToolButton(ToolBar, "DeleteB", 5105, [this] { DeleteStyle(); });
    EditB = zmoAddToolButton(ToolBar, "EditB", 5106, [this] { EditStyle(); });
    LoadB = zmoAddToolButton(ToolBar, "LoadB", 5107, [this] { LoadStyles(); });
    SaveB = zmoAddToolButton(ToolBar, "SaveB", 5108, [this] { SaveStyles(); });
    CancelB = zmoAddToolButton(ToolBar, "CancelB", 2, [this] { SetModalResult(mrCancel); });
    OkB = zmoAddToolButton(ToolBar, "OkB", 1, [this] { Confirm(); });

    StylesTV = AddControl<TTreeView>(this, this, 8, ToolBar->GetHeight() + 8, 160, 250);
    StylesTV->SetName(QStringLiteral("StylesTV"));
    StylesTV->SetShowRoot(false);
    StylesTV->SetHideSelection(false);
    StylesTV->OnChange = [this](TObject*, TTreeNode*) { SelectionChanged(); };
    StylesTV->OnEdited = [this](TObject*, TTreeNode* Node, String& S) { Renamed(Node, S); };
    const Integer top = StylesTV->GetTop();
    ColorB = AddStyleButton("ColorB", 5101, TagColor, top);
    FontB = AddStyleButton("FontB", 5102, TagFont, top + 30);
    FrameB = AddStyleButton("FrameB", 5103, TagFrame, top + 60);
    PaintBox = AddControl<TPaintBox>(this, this, 176, top + 92, 276, 158);
    PaintBox->SetName(QStringLiteral("PaintBox"));
    PaintBox->OnPaint = [this](TObject*) { PaintSample(); };

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetFilter(StyleFilter());
    SaveDialog = new TSaveDialog(this);
    SaveDialog->SetFilter(StyleFilter());

    zmoOpenHelpOnF1(this);
}

// A name still being typed is dropped, not stored into a copy that goes.
TzmoStyleEditorForm::~TzmoStyleEditorForm()
{
    // This belongs in the destructor's body: FStyles is destroyed right after it, while the tree
    // is still there with nodes that point at its items.
    StylesTV->EndEditing(true);
}

TButton* TzmoStyleEditorForm::AddStyleButton(const char* Name, Integer TextKey, Integer Tag, Integer Top)
{
    auto* button = AddControl<TButton>(this, this, 176, Top, 100, 25);
    button->SetName(QString::fromLatin1(Name));
    button->SetCaption(ResourceText(TextKey));
    button->SetTag(Tag);
    button->OnClick = [this](TObject* Sender) { ControlClick(Sender); };
    return button;
}

TzmoStyleItem* TzmoStyleEditorForm::SelectedStyle() const
{
    // Null when no node is selected, as with an empty list; callers test for it.
    TTreeNode* node = StylesTV->GetSelected();
    return node ? static_cast<TzmoStyleItem*>(node->Data) : nullptr;
}

// Rebuilds the tree and selects the node at Index, or the last one when Index is beyond the end.
// After the last of three styles is deleted, Index is 2 and two nodes remain, so node 1 is
// selected.
void TzmoStyleEditorForm::FillTree(Integer Index)
{
    TTreeNodes* nodes = StylesTV->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    for (Integer i = 0; i < FStyles->GetCount(); ++i)
        nodes->AddChild(nullptr, FStyles->Items(i)->GetName())->Data = FStyles->Items(i);
    nodes->EndUpdate();
    if (nodes->RootCount() > 0)
        StylesTV->SetSelected(nodes->Root(std::min(Index, nodes->RootCount() - 1)));
    // Called directly as well, so the buttons and the sample are also brought up to date when the
    // list is empty and no node gets selected.
    SelectionChanged();
}

void TzmoStyleEditorForm::SelectionChanged()
{
    const bool selected = SelectedStyle() != nullptr;
    for (TButton* button : {ColorB, FontB, FrameB})
        button->SetEnabled(selected);
    PaintBox->Invalidate();
}

// A memo in the selected style, its own size with wide gaps, in the middle
// of a framed white box.
void TzmoStyleEditorForm::PaintSample()
{
    TCanvas* canvas = PaintBox->GetCanvas();
    canvas->GetBrush()->SetColor(clWindow);
    canvas->GetPen()->SetColor(TColor(0x808080));
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->Rectangle(0, 0, PaintBox->GetWidth(), PaintBox->GetHeight());
    TzmoStyleItem* style = SelectedStyle();
    if (!style)
        return;
    // The memo is a temporary without an owner, used only for drawing. The style and text are set
    // before CalcWidth and CalcHeight because the size depends on them, and the position is
    // computed last, from that size: a memo 76 wide in a box of 276 starts at 100.
    TzmoMemoView memo(nullptr);
    memo.ApplyStyle(style);
    memo.SetText(zmoResources()->Get(QStringLiteral("dsStyleSample")));
    memo.GapX = 20;
    memo.GapY = 10;
    memo.SetWidth(memo.CalcWidth());
    memo.SetHeight(memo.CalcHeight());
    memo.SetLeft((PaintBox->GetWidth() - memo.GetWidth()) / 2);
    memo.SetTop((PaintBox->GetHeight() - memo.GetHeight()) / 2);
    memo.Draw(canvas, 1, 1, 0, 0);
}

// Serves the three buttons and the color selector alike, told apart by Tag. The style is looked up
// anew on each call, so a picked color goes to the style selected at that moment.
void TzmoStyleEditorForm::ControlClick(TObject* Sender)
{
    TzmoStyleItem* style = SelectedStyle();
    if (!style)
        return;
    switch (static_cast<TComponent*>(Sender)->GetTag()) {
    case TagColor: {
        auto* selector = new TzmoColorSelector(ColorB);
        selector->SetTag(TagColorChosen);
        selector->SetColor(style->Color);
        selector->OnColorChanged = [this](TObject* Picker) { ControlClick(Picker); };
        // Nothing has changed yet, so the sample isn't repainted; that happens when the selector
        // calls back with TagColorChosen.
        return;
    }
    case TagColorChosen:
        style->Color = static_cast<TzmoColorSelector*>(Sender)->GetColor();
        break;
    case TagFont: {
        TFontDialog dialog(nullptr);
        dialog.SetFont(style->GetFont());
        dialog.SetOptions({fdForceFontExist});
        if (dialog.Execute())
            style->SetFont(dialog.GetFont());
        break;
    }
    case TagFrame: {
        const auto editor = std::make_unique<TzmoFrameEditorForm>(this);
        // The frame editor gets the style's frame assigned to its own, and the style takes the
        // result only after OK.
        editor->Frame()->Assign(style->GetFrame());
        if (editor->ShowModal() == mrOk)
            style->SetFrame(editor->Frame());
        break;
    }
    default: return;
    }
    PaintBox->Invalidate();
}

void TzmoStyleEditorForm::AddStyle()
{
    // The style gets a unique name first, as FillTree uses the name for the node's text. FillTree
    // then selects the new last node, so GetSelected can't be null when its editing starts.
    FStyles->Add()->CreateUniqueName();
    FillTree(FStyles->GetCount() - 1);
    StylesTV->GetSelected()->EditText();
}

void TzmoStyleEditorForm::DeleteStyle()
{
    TzmoStyleItem* style = SelectedStyle();
    if (!style)
        return;
    // The index must be read before the item is deleted. FillTree then selects the style that
    // moved into its place, or the new last one.
    const Integer index = style->GetIndex();
    delete style;
    FillTree(index);
}

void TzmoStyleEditorForm::EditStyle()
{
    if (TTreeNode* node = StylesTV->GetSelected())
        node->EditText();
}

// The style's own setter refuses a name another style has; the node then
// keeps its text.
void TzmoStyleEditorForm::Renamed(TTreeNode* Node, String& S)
{
    try {
        static_cast<TzmoStyleItem*>(Node->Data)->SetName(S);
    } catch (const Exception& e) {
        // S is the text the tree is about to take, so putting the old text back undoes the typing.
        // The exception ends here, shown as a message.
        S = Node->Text;
        zmoErrorMsg(e.Message());
    }
}

void TzmoStyleEditorForm::LoadStyles()
{
    if (TzmoDesigner* settings = zmoCurrentDesigner())
        OpenDialog->SetInitialDir(settings->OpenDir);
    if (!OpenDialog->Execute())
        return;
    // A file that cannot be read leaves no styles.
    FStyles->Clear();
    try {
        FStyles->LoadFromFile(OpenDialog->GetFileName());
    } catch (...) {
        // Styles read before the failure are dropped and the tree is emptied with them, so no node
        // points at a freed style. The exception then goes on to the caller.
        FStyles->Clear();
        FillTree(0);
        throw;
    }
    FillTree(0);
}

void TzmoStyleEditorForm::SaveStyles()
{
    if (TzmoDesigner* settings = zmoCurrentDesigner())
        SaveDialog->SetInitialDir(settings->SaveDir);
    if (!SaveDialog->Execute())
        return;
    // The extension is replaced whatever was typed: "plain.txt" is saved as "plain.kvs".
    FStyles->SaveToFile(ChangeFileExt(SaveDialog->GetFileName(), QStringLiteral(".kvs")));
}

void TzmoStyleEditorForm::Confirm()
{
    // A name still being typed is accepted first, through Renamed, so that it is in FStyles when
    // the report receives the list.
    StylesTV->EndEditing(false);
    Report->SetStyles(FStyles.get());
    SetModalResult(mrOk);
}

void TzmoStyleEditorForm::DoShow()
{
    if (UseRightToLeftAlignment())
        FlipChildren(true);
    // The list is refilled on each show, so edits from an earlier showing that ended with Cancel
    // don't come back.
    FStyles->Assign(Report->Styles());
    FillTree(0);
    inherited::DoShow();
}
