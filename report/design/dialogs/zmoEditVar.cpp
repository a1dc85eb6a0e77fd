/*
 * Edits the report's variables on a copy that the constructor takes and Confirm alone writes back.
 * Categories and variables share one flat list in which a leading space in the name marks a
 * category; the tree shows the name without it, and nodes are matched to items by name. An
 * expression typed in ExprMemo enters the copy when the selection leaves its variable, so saving,
 * list editing and confirming select the root first. List editing and loading rebuild the tree
 * through FillTree, during which FBusy mutes the selection handlers. Layout is kept in the
 * report's settings store between DoHide and DoShow.
 */
#include "zmoEditVar.h"

#include "IniFiles.h"
#include "zmoClass.h"
#include "zmoClassBases.h"
#include "zmoClassVariables.h"
#include "zmoDataTree.h"
#include "zmoDock.h"
#include "zmoEditExpr.h"
#include "zmoEditStrings.h"
#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

const String Section = QStringLiteral("Form4.TzmoVarEditorForm");
// Pictures of the designer's button strip.
constexpr Integer FolderImage = 66;
constexpr Integer VariableImage = 80;

// The data tree's tab and top row, kept between openings for the run.
struct TTreeState {
    Integer Tab = 0;
    Integer TopIndex = 0;
};
TTreeState TreeState;

// The picture number doubles as the node's kind, so VariableImage and FolderImage must differ. The
// root has the folder picture too and is told apart by comparing with Root().
bool IsVariableNode(const TTreeNode* Node)
{
    return Node && Node->ImageIndex == VariableImage;
}

} // namespace

// AOwner must be the designer with its report set: it is cast unchecked, and the report's
// variables are copied at once.
TzmoVarEditorForm::TzmoVarEditorForm(TComponent* AOwner)
    : TForm(AOwner)
    , Report(static_cast<TzmoCustomDesigner*>(AOwner)->Report)
    , FVariables(std::make_unique<TzmoVariables>())
{
    FVariables->Assign(Report->Variables());
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(640, 420);
    SetCaption(ResourceText(2900));

    ToolBar = zmoNewCaptionToolBar(this, 70);
    NewCategoryB = zmoAddToolButton(ToolBar, "NewCategoryB", 2901, [this] { NewCategory(); });
    NewVarB = zmoAddToolButton(ToolBar, "NewVarB", 2902, [this] { NewVariable(); });
    EditB = zmoAddToolButton(ToolBar, "EditB", 2903, [this] { EditItem(); });
    DeleteB = zmoAddToolButton(ToolBar, "DeleteB", 2904, [this] { DeleteItem(); });
    EditListB = zmoAddToolButton(ToolBar, "EditListB", 2905, [this] { EditList(); });
    LoadB = zmoAddToolButton(ToolBar, "LoadB", 2906, [this] { LoadVariables(); });
    SaveB = zmoAddToolButton(ToolBar, "SaveB", 2907, [this] { SaveVariables(); });
    CancelB = zmoAddToolButton(ToolBar, "CancelB", 2, [this] { SetModalResult(mrCancel); });
    OkB = zmoAddToolButton(ToolBar, "OkB", 1, [this] { Confirm(); });

    Panel = new TPanel(this);
    Panel->SetName(QStringLiteral("Panel"));
    Panel->SetParent(this);
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption(String());
    // Controls aligned to one side are ordered by position, so 1000 keeps the panel at the right
    // edge and 900 puts the splitter on its inner side.
    Panel->SetLeft(1000);
    Panel->SetWidth(400);
    Panel->SetAlign(alRight);
    Splitter2 = new TSplitter(this);
    Splitter2->SetParent(this);
    Splitter2->SetLeft(900);
    Splitter2->SetAlign(alRight);

    ExprMemo = new TMemo(this);
    ExprMemo->SetName(QStringLiteral("ExprMemo"));
    ExprMemo->SetParent(this);
    // The same ordering from the bottom up: the memo at 1000, its caption at 900, the splitter at
    // 800.
    ExprMemo->SetTop(1000);
    ExprMemo->SetHeight(76);
    ExprMemo->SetAlign(alBottom);
    ExprMemo->SetScrollBars(ssVertical);
    ExprPanel = new TPanel(this);
    ExprPanel->SetParent(this);
    ExprPanel->SetTop(900);
    ExprPanel->SetHeight(20);
    ExprPanel->SetAlign(alBottom);
    ExprPanel->SetAlignment(taLeftJustify);
    ExprPanel->SetCaption(QStringLiteral(" ") + ResourceText(2908));
    Splitter1 = new TSplitter(this);
    Splitter1->SetParent(this);
    // Made for alLeft, it takes its bottom place and height once turned.
    Splitter1->SetAlign(alBottom);
    Splitter1->SetHeight(3);
    Splitter1->SetTop(800);

    VarTree = new TTreeView(this);
    VarTree->SetName(QStringLiteral("VarTree"));
    VarTree->SetParent(this);
    VarTree->SetAlign(alClient);
    // The selected node stays marked while the memo has the focus, showing whose expression is
    // being typed.
    VarTree->SetHideSelection(false);
    VarTree->SetImages(zmoResources()->DesignerButtonImages());
    VarTree->OnChanging = [this](TObject*, TTreeNode*, bool&) { SelectionChanging(); };
    VarTree->OnChange = [this](TObject*, TTreeNode* Node) { SelectionChanged(Node); };
    // The root is a caption, not an item of the list, so it cannot be renamed.
    VarTree->OnEditing = [this](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node != Root(); };
    VarTree->OnEdited = [this](TObject*, TTreeNode* Node, String& S) { Renamed(Node, S); };
    VarTree->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_DELETE)
            DeleteItem();
        else if (Key == VK_INSERT && Root()->Count() > 0)
            NewVariable();
        else if (Key == VK_INSERT)
            NewCategory();
    };

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetFilter(ResourceText(2909));
    OpenDialog1->SetDefaultExt(QStringLiteral("zmy"));
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetFilter(ResourceText(2910));
    SaveDialog1->SetDefaultExt(QStringLiteral("zmy"));

    FDataTree = new TzmoDataTreeForm(this);
    FDataTree->Report = Report;
    FDataTree->OnDblClick = [this](TObject*) { InsertDataTreeText(); };
    FDataTree->SetControlsParent(Panel);
    FDataTree->HintPanel->SetHeight(64);
    FDataTree->UpdateItems();
    Splitter2->OnMoved = [this](TObject*) { FDataTree->UpdateSize(); };
    zmoAcceptDataTreeDrops(ExprMemo, FDataTree, [this] { InsertDataTreeText(); });

    // The tree's editing keeps Enter and Esc to itself.
    OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
        // Help comes before the editing test, so F1 works during a rename too.
        if (Key == VK_F1)
            zmoResources()->Help(this);
        else if (VarTree->IsEditing())
            return;
        else if (Key == VK_RETURN && Shift.Contains(ssCtrl))
            Confirm();
        else if (Key == VK_ESCAPE)
            SetModalResult(mrCancel);
        else if (Key == VK_RETURN && GetActiveControl() == VarTree)
            EditItem();
        else
            return;
        // Reached for handled keys alone; zeroing the key keeps the focused control from acting on
        // it as well.
        Key = 0;
    };
}

// A name still being typed is dropped, not stored into a copy that goes.
TzmoVarEditorForm::~TzmoVarEditorForm()
{
    VarTree->EndEditing(true);
}

// ---------------------------------------------------------------------------
// The tree

TTreeNode* TzmoVarEditorForm::AddNode(TTreeNode* Parent, const String& Text, bool Variable)
{
    TTreeNode* node = VarTree->Items()->AddChild(Parent, Text);
    const Integer image = Variable ? VariableImage : FolderImage;
    node->ImageIndex = image;
    node->SelectedIndex = image;
    node->StateIndex = image;
    return node;
}

void TzmoVarEditorForm::FillTree()
{
    // Clearing the nodes can move the selection; unmuted, SelectionChanging could then store the
    // memo's old text over a freshly loaded variable of the same name.
    FBusy = true;
    TTreeNodes* nodes = VarTree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    TTreeNode* root = AddNode(nullptr, String(), false);
    TStringList categories;
    TStringList variables;
    FVariables->GetCategoriesList(&categories);
    for (Integer i = 0; i < categories.GetCount(); ++i) {
        TTreeNode* category = AddNode(root, categories.GetStrings(i), false);
        FVariables->GetVariablesList(categories.GetStrings(i), &variables);
        for (Integer j = 0; j < variables.GetCount(); ++j)
            AddNode(category, variables.GetStrings(j), true);
    }
    // A list without categories shows its variables straight under the root.
    if (categories.GetCount() == 0) {
        FVariables->GetVariablesList(String(), &variables);
        for (Integer j = 0; j < variables.GetCount(); ++j)
            AddNode(root, variables.GetStrings(j), true);
    }
    UpdateRootCaption();
    VarTree->FullExpand();
    nodes->EndUpdate();
    VarTree->SetTopItem(root);
    // The memo's text belonged to a node now gone; with the modified flag cleared too, it cannot
    // be stored under another name.
    ExprMemo->Clear();
    ExprMemo->SetModified(false);
    FBusy = false;
}

void TzmoVarEditorForm::UpdateRootCaption()
{
    Root()->Text = zmoResources()->Get(Root()->Count() > 0 ? QStringLiteral("vaVar") : QStringLiteral("vaNoVar"));
    VarTree->Invalidate();
}

// Gives the name as the list stores it: category "Totals" becomes " Totals", while a variable's
// text stays as it is.
String TzmoVarEditorForm::ItemName(TTreeNode* Node) const
{
    return IsVariableNode(Node) ? Node->Text : u' ' + Node->Text;
}

// Takes the lowest free number from 1 up: with 1 and 3 taken it gives 2. The loop ends because the
// list is finite.
String TzmoVarEditorForm::MakeUniqueName(const String& Base) const
{
    for (Integer i = 1;; ++i)
        if (FVariables->IndexOf(Base + QString::number(i)) < 0)
            return Base + QString::number(i);
}

// Also serves to flush the memo: leaving a variable node runs SelectionChanging, which stores a
// pending expression.
void TzmoVarEditorForm::SelectRoot()
{
    VarTree->SetSelected(Root());
}

// The expression typed for the variable being left goes into the copy.
void TzmoVarEditorForm::SelectionChanging()
{
    // At this point the tree still reports the node being left, not the one being entered.
    TTreeNode* node = VarTree->GetSelected();
    if (FBusy || !IsVariableNode(node) || !ExprMemo->GetModified())
        return;
    FVariables->SetVariable(node->Text, Variant(ExprMemo->GetText()));
}

void TzmoVarEditorForm::SelectionChanged(TTreeNode* Node)
{
    if (FBusy)
        return;
    if (IsVariableNode(Node))
        ExprMemo->SetText(VarToStr(FVariables->GetVariable(Node->Text)));
    else
        ExprMemo->Clear();
    // Loading an expression must not count as typing; the flag is set again by a real edit.
    ExprMemo->SetModified(false);
}

// ---------------------------------------------------------------------------
// Commands

void TzmoVarEditorForm::NewCategory()
{
    const String name = MakeUniqueName(QStringLiteral(" New Category"));
    FVariables->Add()->Name = name;
    TTreeNode* node = AddNode(Root(), name.mid(1), false);
    UpdateRootCaption();
    VarTree->SetSelected(node);
}

void TzmoVarEditorForm::NewVariable()
{
    TTreeNode* root = Root();
    if (root->Count() == 0)
        return;
    TTreeNode* selected = VarTree->GetSelected();
    // No selection or the root means the last category, a variable means the category it lies in,
    // and a category means itself.
    TTreeNode* category = !selected || selected == root ? root->Item(root->Count() - 1)
                          : IsVariableNode(selected)   ? selected->Parent()
                                                       : selected;
    // Variables straight under the root have no category to go into.
    if (category == root || IsVariableNode(category))
        return;
    const String name = MakeUniqueName(QStringLiteral("New Variable"));
    FVariables->AddVariable(category->Text, name, Variant(String()));
    TTreeNode* node = AddNode(category, name, true);
    category->Expand(false);
    VarTree->SetSelected(node);
}

void TzmoVarEditorForm::EditItem()
{
    TTreeNode* node = VarTree->GetSelected();
    if (node && node != Root())
        node->EditText();
}

// S is the typed text and also the answer: putting the old text back into it refuses the name.
// Names are compared in stored form, so a category Totals and a variable Totals do not clash.
void TzmoVarEditorForm::Renamed(TTreeNode* Node, String& S)
{
    if (S == Node->Text || Root()->Count() == 0)
        return;
    const String oldName = ItemName(Node);
    const String newName = IsVariableNode(Node) ? S : u' ' + S;
    const Integer own = FVariables->IndexOf(oldName);
    const Integer found = FVariables->IndexOf(newName);
    // The item itself, found again when only the case changes, is no
    // duplicate.
    if (own >= 0 && (found < 0 || found == own)) {
        FVariables->Items(own)->Name = newName;
        return;
    }
    S = Node->Text;
    zmoErrorMsg(zmoResources()->Get(QStringLiteral("vaDupName")));
}

void TzmoVarEditorForm::DeleteItem()
{
    TTreeNode* node = VarTree->GetSelected();
    if (!node || node == Root())
        return;
    if (IsVariableNode(node))
        FVariables->DeleteVariable(node->Text);
    else
        FVariables->DeleteCategory(node->Text);
    // Last, because the node's text is what names the item to delete.
    node->Delete();
    UpdateRootCaption();
}

String TzmoVarEditorForm::ListText() const
{
    QStringList lines;
    for (Integer i = 0; i < FVariables->GetCount(); ++i) {
        const String& name = FVariables->Items(i)->Name;
        // The mark is turned round for the memo: category " Totals" becomes "Totals" and variable
        // "Sum" becomes " Sum", so variables stand indented under their category. ApplyListText
        // turns it back.
        lines.push_back(name.startsWith(u' ') ? name.mid(1) : u' ' + name);
    }
    return lines.join(u'\n');
}

void TzmoVarEditorForm::ApplyListText(const String& Text)
{
    // Built beside FVariables, whose old values are still looked up by name below. A line whose
    // name is unknown, a renamed one included, gets an empty value; an item whose line is gone is
    // dropped.
    TzmoVariables list;
    for (const String& line : Text.split(u'\n')) {
        // The text is split at line feeds, so a CR LF break leaves a carriage return at the end.
        const String text = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (text.trimmed().isEmpty())
            continue;
        const String name = text.startsWith(u' ') ? text.mid(1) : u' ' + text;
        TzmoVariable* item = list.Add();
        item->Name = name;
        const Integer known = FVariables->IndexOf(name);
        item->Value = known >= 0 ? FVariables->Items(known)->Value : Variant(String());
    }
    FVariables->Assign(&list);
    FillTree();
}

void TzmoVarEditorForm::EditList()
{
    // A pending expression is stored before the list is taken.
    SelectRoot();
    const auto editor = std::make_unique<TzmoStringsEditorForm>(this);
    editor->Memo->GetLines()->SetText(ListText());
    if (editor->ShowModal() == mrOk)
        ApplyListText(editor->Memo->GetLines()->GetText());
    SelectRoot();
}

void TzmoVarEditorForm::LoadVariables()
{
    if (!OpenDialog1->Execute())
        return;
    FVariables->LoadFromFile(OpenDialog1->GetFileName());
    FillTree();
}

void TzmoVarEditorForm::SaveVariables()
{
    SelectRoot();
    if (SaveDialog1->Execute())
        FVariables->SaveToFile(SaveDialog1->GetFileName());
}

void TzmoVarEditorForm::Confirm()
{
    // The order matters: first a name still being typed is accepted through Renamed, then the root
    // is selected to store the expression under that name, and the copy is assigned last.
    VarTree->EndEditing(false);
    SetModalResult(mrOk);
    SelectRoot();
    Report->Variables()->Assign(FVariables.get());
}

void TzmoVarEditorForm::InsertDataTreeText()
{
    const String text = FDataTree->GetFieldText();
    if (!text.isEmpty())
        ExprMemo->SetSelText(text);
}

// ---------------------------------------------------------------------------
// Showing

void TzmoVarEditorForm::DoShow()
{
    if (UseRightToLeftAlignment())
        FlipChildren(true);
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    store->WriteBool(Section, QStringLiteral("Visible"), true);
    zmoRestoreDialogState(store.get(), this);
    // 76 and 400, the sizes given in the constructor, serve until a size has been stored.
    ExprMemo->SetHeight(store->ReadInteger(Section, QStringLiteral("Split1Pos"), 76));
    Panel->SetWidth(store->ReadInteger(Section, QStringLiteral("Split2Pos"), 400));
    FDataTree->UpdateSize();
    FillTree();
    SetActiveControl(VarTree);
    FDataTree->SetTreeState(TreeState.Tab, TreeState.TopIndex);
    inherited::DoShow();
}

// Runs for Cancel as well, so the layout is kept whichever way the dialog closes.
void TzmoVarEditorForm::DoHide()
{
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    zmoSaveFormState(store.get(), this);
    store->WriteInteger(Section, QStringLiteral("Split1Pos"), ExprMemo->GetHeight());
    store->WriteInteger(Section, QStringLiteral("Split2Pos"), Panel->GetWidth());
    FDataTree->GetTreeState(TreeState.Tab, TreeState.TopIndex);
    inherited::DoHide();
}

void TzmoVarEditorForm::Resize()
{
    inherited::Resize();
    // SetClientSize in the constructor can bring a resize before the data tree exists.
    if (FDataTree)
        FDataTree->UpdateSize();
}
