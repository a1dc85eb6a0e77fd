// The wizard dialog of the standard and dot-matrix report wizards.
#include "ClassesStreams.h"
#include "Cleanup.h"
#include "zmoCtrls.h"
#include "zmoDataSets.h"
#include "zmoDsgnIntf.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"
#include "zmoStdWizard.h"

namespace {

// Feeds the text to the report as a UTF-8 stream, so a sample held as a string takes the same way
// in as a report read from any other stream.
void LoadFromText(TzmoReport* Report, const String& Text)
{
    const QByteArray bytes = Text.toUtf8();
    TMemoryStream stream;
    stream.Write(bytes.constData(), bytes.size());
    // Writing leaves the position behind the last byte; without going back to 0 the load would
    // find nothing to read.
    stream.SetPosition(0);
    Report->LoadFromStream(&stream);
}

// Pages line up in the order of these calls, and GoToPage steps through them by index. The form
// owns each sheet.
TTabSheet* AddPage(TPageControl* Pages, TComponent* Owner, Integer Key)
{
    auto* sheet = new TTabSheet(Owner);
    sheet->SetCaption(ResourceText(Key));
    sheet->SetPageControl(Pages);
    return sheet;
}

TLabel* AddLabel(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Key)
{
    auto* label = AddControl<TLabel>(Parent, Owner, Left, Top, 300, 16);
    label->SetCaption(ResourceText(Key));
    return label;
}

TButton* AddButton(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, Integer Key)
{
    auto* button = AddControl<TButton>(Parent, Owner, Left, Top, Width, 25);
    button->SetCaption(ResourceText(Key));
    return button;
}

// Top and size are fixed, so the two lists of a page line up; only the left edge and the kind of
// selection differ.
TListBox* AddList(TWinControl* Parent, TComponent* Owner, Integer Left, bool MultiSelect)
{
    auto* list = AddControl<TListBox>(Parent, Owner, Left, 48, 150, 190);
    list->SetMultiSelect(MultiSelect);
    return list;
}

// Selects one entry and clears the other marks. An index past the end falls back to the last
// entry: 3 in a list of three becomes 2. In an empty list, 0 becomes -1, which means no selection.
// Callers can therefore pass the old index right after deleting entries.
void SelectOnly(TListBox* List, Integer Index)
{
    const Integer count = List->GetItems()->GetCount();
    if (Index >= count)
        Index = count - 1;
    List->SetItemIndex(Index);
    // A multi-select list keeps a mark for each entry apart from its item index, so the marks are
    // set one by one.
    if (List->GetMultiSelect())
        for (Integer i = 0; i < count; ++i)
            List->SetSelected(i, i == Index);
}

std::vector<String> ItemsOf(TListBox* List)
{
    std::vector<String> items;
    for (Integer i = 0; i < List->GetItems()->GetCount(); ++i)
        items.push_back(List->GetItems()->GetStrings(i));
    return items;
}

} // namespace

// Builds the controls and loads what does not depend on the caller. Designer, Report and DotMatrix
// are set only after construction, so the dataset list, the layout preview and the removal of the
// style page wait for DoShow.
TzmoStdWizardForm::TzmoStdWizardForm(TComponent* AOwner)
    : TForm(AOwner)
    , FStylePreview(std::make_unique<TzmoReport>(nullptr))
    , FLayoutPreview(std::make_unique<TzmoReport>(nullptr))
    , FStyleSheet(std::make_unique<TzmoStyleSheet>())
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(496, 356);
    SetCaption(ResourceText(5600));

    Pages = AddControl<TPageControl>(this, this, 8, 8, 480, 304);
    DataTab = AddPage(Pages, this, 5601);
    FieldsTab = AddPage(Pages, this, 5602);
    GroupsTab = AddPage(Pages, this, 5603);
    LayoutTab = AddPage(Pages, this, 5604);
    StyleTab = AddPage(Pages, this, 5605);
    CreateDataPage();
    CreateFieldsPage();
    CreateGroupsPage();
    CreateLayoutPage();
    CreateStylePage();
    // This serves a change of page made on the tabs; GoToPage calls PageShown itself.
    Pages->OnChange = [this](TObject*) { PageShown(); };

    BackB = AddButton(this, this, 168, 322, 75, 5627);
    BackB->SetEnabled(false);
    BackB->OnClick = [this](TObject*) { GoToPage(-1); };
    NextB = AddButton(this, this, 248, 322, 75, 5628);
    NextB->OnClick = [this](TObject*) { GoToPage(1); };
    FinishB = AddButton(this, this, 328, 322, 75, 5629);
    // The button only closes the dialog with mrOk; RunWizardDialog then calls Finish. It is usable
    // from every page, and pages not visited contribute their preset values.
    FinishB->SetModalResult(mrOk);
    FinishB->SetDefault(true);
    CancelB = AddButton(this, this, 413, 322, 75, 2);
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    // DoShow fills the style list from this sheet and LayoutChosen takes its first set, so it has
    // to be loaded before the dialog is shown.
    zmoLoadWizardStyleSheet(FStyleSheet.get());
    LoadFromText(FStylePreview.get(), zmoWizardStyleSample());

    zmoOpenHelpOnF1(this);
    // Comes last because it mirrors the controls that exist at this point.
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoStdWizardForm::~TzmoStdWizardForm() = default;

void TzmoStdWizardForm::CreateDataPage()
{
    AddLabel(DataTab, this, 12, 12, 5606);
    AddLabel(DataTab, this, 12, 48, 5635);
    DatasetsCB = AddControl<TComboBox>(DataTab, this, 12, 66, 260, 21);
    DatasetsCB->SetStyle(csDropDownList);
    DatasetsCB->OnSelect = [this](TObject*) { DataSetChosen(); };
    NewTableB = AddButton(DataTab, this, 284, 64, 110, 5630);
    // The sub-wizard is named by its class name and looked up at the click, so this dialog needs
    // no declaration of it.
    NewTableB->OnClick = [this](TObject*) { RunSubWizard("TzmoDBTableWizard"); };
    NewQueryB = AddButton(DataTab, this, 284, 94, 110, 5631);
    NewQueryB->OnClick = [this](TObject*) { RunSubWizard("TzmoDBQueryWizard"); };
}

void TzmoStdWizardForm::CreateFieldsPage()
{
    AddLabel(FieldsTab, this, 12, 12, 5607);
    AddLabel(FieldsTab, this, 12, 30, 5632);
    AddLabel(FieldsTab, this, 272, 30, 5617);
    FieldsLB = AddList(FieldsTab, this, 12, true);
    SelectedFieldsLB = AddList(FieldsTab, this, 272, true);
    AddFieldB = AddButton(FieldsTab, this, 172, 60, 90, 5611);
    AddFieldB->OnClick = [this](TObject*) { MoveSelectedFields(FieldsLB, SelectedFieldsLB); };
    AddAllFieldsB = AddButton(FieldsTab, this, 172, 90, 90, 5612);
    AddAllFieldsB->OnClick = [this](TObject*) { AddAllFields(); };
    RemoveFieldB = AddButton(FieldsTab, this, 172, 120, 90, 5613);
    RemoveFieldB->OnClick = [this](TObject*) { MoveSelectedFields(SelectedFieldsLB, FieldsLB); };
    RemoveAllFieldsB = AddButton(FieldsTab, this, 172, 150, 90, 5614);
    // Choosing the dataset again empties the selection and reads the fields anew, so they return
    // in the dataset's order. Removing single fields appends them to the end of the left list
    // instead.
    RemoveAllFieldsB->OnClick = [this](TObject*) { DataSetChosen(); };
    FieldUpB = AddButton(FieldsTab, this, 428, 90, 30, 5633);
    FieldUpB->OnClick = [this](TObject*) { MoveField(SelectedFieldsLB, -1); };
    FieldDownB = AddButton(FieldsTab, this, 428, 120, 30, 5634);
    FieldDownB->OnClick = [this](TObject*) { MoveField(SelectedFieldsLB, 1); };
}

void TzmoStdWizardForm::CreateGroupsPage()
{
    AddLabel(GroupsTab, this, 12, 12, 5608);
    AddLabel(GroupsTab, this, 12, 30, 5618);
    AddLabel(GroupsTab, this, 272, 30, 5619);
    // Both lists take a single selection, since MoveGroup moves just the entry at the item index.
    AvailableFieldsLB = AddList(GroupsTab, this, 12, false);
    GroupsLB = AddList(GroupsTab, this, 272, false);
    AddGroupB = AddButton(GroupsTab, this, 172, 60, 90, 5615);
    AddGroupB->OnClick = [this](TObject*) { MoveGroup(AvailableFieldsLB, GroupsLB); };
    RemoveGroupB = AddButton(GroupsTab, this, 172, 90, 90, 5616);
    RemoveGroupB->OnClick = [this](TObject*) { MoveGroup(GroupsLB, AvailableFieldsLB); };
    GroupUpB = AddButton(GroupsTab, this, 428, 90, 30, 5633);
    GroupUpB->OnClick = [this](TObject*) { MoveField(GroupsLB, -1); };
    GroupDownB = AddButton(GroupsTab, this, 428, 120, 30, 5634);
    GroupDownB->OnClick = [this](TObject*) { MoveField(GroupsLB, 1); };
}

void TzmoStdWizardForm::CreateLayoutPage()
{
    AddLabel(LayoutTab, this, 12, 12, 5609);
    auto* orientation = AddControl<TGroupBox>(LayoutTab, this, 12, 36, 160, 70);
    orientation->SetCaption(ResourceText(5620));
    PortraitRB = AddControl<TRadioButton>(orientation, this, 10, 20, 95, 17);
    PortraitRB->SetCaption(ResourceText(5622));
    LandscapeRB = AddControl<TRadioButton>(orientation, this, 10, 42, 95, 17);
    LandscapeRB->SetCaption(ResourceText(5623));
    PortraitImg = AddResourcePicture(orientation, this, 110, 20, QStringLiteral("ZMOPORTRAIT"));
    LandscapeImg = AddResourcePicture(orientation, this, 110, 20, QStringLiteral("ZMOLANDSCAPE"));
    PortraitRB->SetChecked(true);
    PortraitRB->OnClick = [this](TObject*) { OrientationChosen(); };
    LandscapeRB->OnClick = [this](TObject*) { OrientationChosen(); };
    // Both pictures sit at the same place, so one has to be hidden from the start.
    OrientationChosen();

    auto* layout = AddControl<TGroupBox>(LayoutTab, this, 12, 112, 160, 70);
    layout->SetCaption(ResourceText(5621));
    TabularRB = AddControl<TRadioButton>(layout, this, 10, 20, 140, 17);
    TabularRB->SetCaption(ResourceText(5624));
    ColumnarRB = AddControl<TRadioButton>(layout, this, 10, 42, 140, 17);
    ColumnarRB->SetCaption(ResourceText(5625));
    // Checked before the handlers are attached: LayoutChosen invalidates LayoutPB, which is
    // created further down.
    TabularRB->SetChecked(true);
    TabularRB->OnClick = [this](TObject*) { LayoutChosen(); };
    ColumnarRB->OnClick = [this](TObject*) { LayoutChosen(); };

    FitWidthCB = AddControl<TCheckBox>(LayoutTab, this, 12, 192, 160, 17);
    FitWidthCB->SetCaption(ResourceText(5626));
    FitWidthCB->SetChecked(true);
    LayoutPB = AddControl<TPaintBox>(LayoutTab, this, 184, 36, 280, 232);
    LayoutPB->OnPaint = [this](TObject*) { PaintPreview(LayoutPB, FLayoutPreview.get()); };
}

void TzmoStdWizardForm::CreateStylePage()
{
    AddLabel(StyleTab, this, 12, 12, 5610);
    AddLabel(StyleTab, this, 12, 30, 5636);
    StyleLB = AddControl<TListBox>(StyleTab, this, 12, 48, 120, 220);
    StyleLB->OnClick = [this](TObject*) { StyleChosen(); };
    StylePB = AddControl<TPaintBox>(StyleTab, this, 140, 36, 324, 232);
    StylePB->OnPaint = [this](TObject*) { PaintPreview(StylePB, FStylePreview.get()); };
}

// Every showing starts from the data page with the first dataset and the
// first style set.
void TzmoStdWizardForm::DoShow()
{
    // DotMatrix is known only now, not in the constructor. Deleting the sheet destroys the list
    // and the paint box on it, so their pointers are cleared as well; the code below and Choice
    // test StyleLB for null. With four pages left, the layout page becomes the last one.
    if (DotMatrix && StyleTab) {
        delete StyleTab;
        StyleTab = nullptr;
        StyleLB = nullptr;
        StylePB = nullptr;
    }
    FillDataSets();
    if (StyleLB) {
        StyleLB->GetItems()->Clear();
        FStyleSheet->GetList(StyleLB->GetItems());
        // With an empty style sheet this leaves the index at -1, and StyleChosen then does
        // nothing.
        SelectOnly(StyleLB, 0);
        StyleChosen();
    }
    // Loads the layout sample for the first time; the constructor loads only the style sample.
    LayoutChosen();
    Pages->SetActivePageIndex(0);
    UpdateButtons();
    inherited::DoShow();
}

void TzmoStdWizardForm::GoToPage(Integer Delta)
{
    const Integer index = Pages->GetActivePageIndex() + Delta;
    // A step beyond the first or last page is ignored.
    if (index < 0 || index >= Pages->PageCount())
        return;
    Pages->SetActivePageIndex(index);
    PageShown();
}

void TzmoStdWizardForm::PageShown()
{
    // Preselects the first field so that the add button works at once. Groups already chosen stay
    // as they are when the user comes back to this page.
    if (Pages->GetActivePage() == GroupsTab && AvailableFieldsLB->GetItems()->GetCount() > 0)
        SelectOnly(AvailableFieldsLB, 0);
    UpdateButtons();
}

// Counts the pages afresh: with five pages Next goes off at index 4, without the style page at
// index 3. Finish is left alone.
void TzmoStdWizardForm::UpdateButtons()
{
    const Integer index = Pages->GetActivePageIndex();
    NextB->SetEnabled(index < Pages->PageCount() - 1);
    BackB->SetEnabled(index > 0);
}

void TzmoStdWizardForm::FillDataSets()
{
    TStringList all;
    zmoGetDataSetList(&all);
    TStringList sorted;
    sorted.SetSorted(true);
    // Only database datasets are offered. Each name carries its dataset as the attached object,
    // which DataSetChosen and Choice read back from the combo box.
    for (Integer i = 0; i < all.GetCount(); ++i)
        if (dynamic_cast<TzmoCustomDBDataSet*>(all.GetObjects(i)))
            sorted.AddObject(all.GetStrings(i), all.GetObjects(i));
    DatasetsCB->GetItems()->Assign(&sorted);
    DatasetsCB->SetItemIndex(sorted.GetCount() > 0 ? 0 : -1);
    DataSetChosen();
}

// Starts the field and group choice over for the current dataset. The lists are cleared before the
// index is tested, so with no dataset all four end up empty.
void TzmoStdWizardForm::DataSetChosen()
{
    FieldsLB->GetItems()->Clear();
    SelectedFieldsLB->GetItems()->Clear();
    ResetGroups();
    const Integer index = DatasetsCB->GetItemIndex();
    if (index < 0)
        return;
    static_cast<TzmoDataSet*>(DatasetsCB->GetItems()->GetObjects(index))->GetFieldList(FieldsLB->GetItems());
    if (FieldsLB->GetItems()->GetCount() > 0)
        SelectOnly(FieldsLB, 0);
}

// The available fields and the groups together hold exactly the selected fields, each in one of
// the two lists. Whatever changes the selection or its order calls this, which discards the groups
// chosen so far.
void TzmoStdWizardForm::ResetGroups()
{
    AvailableFieldsLB->GetItems()->Assign(SelectedFieldsLB->GetItems());
    GroupsLB->GetItems()->Clear();
}

void TzmoStdWizardForm::MoveSelectedFields(TListBox* From, TListBox* To)
{
    // Deleting an item resets the list's selection: the selected ones are
    // noted first.
    std::vector<Integer> selected;
    for (Integer i = 0; i < From->GetItems()->GetCount(); ++i)
        if (From->GetSelected(i))
            selected.push_back(i);
    if (selected.empty())
        return;
    // Ascending order keeps the moved fields in the order they had in the source list.
    for (Integer i : selected)
        To->GetItems()->Add(From->GetItems()->GetStrings(i));
    // Deletes from the back so that the remaining indices stay valid: with 1 and 3 selected,
    // deleting 1 first would move the other entry to 2.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i)
        From->GetItems()->Delete(*i);
    const Integer first = selected.front();
    // The entry that moved up into the first gap gets selected, or the last one if the end of the
    // list was removed, so repeated clicks walk through the list.
    SelectOnly(From, first);
    ResetGroups();
}

void TzmoStdWizardForm::AddAllFields()
{
    // Reads the complete list again first. With A, B, C in the dataset and B already selected, the
    // result is A, B, C, with B neither repeated nor moved to the front.
    DataSetChosen();
    SelectedFieldsLB->GetItems()->Assign(FieldsLB->GetItems());
    FieldsLB->GetItems()->Clear();
    ResetGroups();
}

// Swaps the selected entry with its neighbour; the selection goes along.
void TzmoStdWizardForm::MoveField(TListBox* List, Integer Delta)
{
    const Integer index = List->GetItemIndex();
    const Integer other = index + Delta;
    // The test of index is needed on its own: with nothing selected, a step down gives 0 for
    // other, which would pass the range check.
    if (index < 0 || other < 0 || other >= List->GetItems()->GetCount())
        return;
    List->GetItems()->Move(index, other);
    SelectOnly(List, other);
    // The available fields copy this order, so they must be rebuilt. Reordering GroupsLB must not
    // get here, as that would empty the groups.
    if (List == SelectedFieldsLB)
        ResetGroups();
}

// The entry goes to the end of the other list, so taking a group back changes the column order:
// from A, B, C, grouping B and removing it again gives A, C, B. ResetGroups must not be called
// here; it would undo the move.
void TzmoStdWizardForm::MoveGroup(TListBox* From, TListBox* To)
{
    const Integer index = From->GetItemIndex();
    if (index < 0)
        return;
    To->GetItems()->Add(From->GetItems()->GetStrings(index));
    From->GetItems()->Delete(index);
    SelectOnly(From, index);
}

// A table or query wizard of another module adds a dataset to the report;
// the dialog offers it and the report keeps its own dataset list.
void TzmoStdWizardForm::RunSubWizard(const char* ClassName)
{
    TzmoWizardCollection* wizards = zmoWizards();
    TzmoWizardItem* found = nullptr;
    for (Integer i = 0; i < wizards->GetCount() && !found; ++i)
        if (ClassNameOf(wizards->GetItem(i)->ClassRef) == QLatin1String(ClassName))
            found = wizards->GetItem(i);
    // If no wizard of that class is registered, the button does nothing.
    if (!found)
        return;
    TzmoReportDataSets* dataSets = Report->DataSets();
    std::vector<String> saved;
    for (Integer i = 0; i < dataSets->GetCount(); ++i)
        saved.push_back(dataSets->Items(i)->GetDataSetName());
    // Emptied so that the dataset the sub-wizard adds stands at index 0. The names are saved
    // beforehand because restore rebuilds the entries from them.
    dataSets->Clear();
    const auto restore = [&] {
        dataSets->Clear();
        for (const String& name : saved)
            dataSets->Add(nullptr)->SetDataSetName(name);
    };
    const bool added = RunThen(
        [&] {
            std::unique_ptr<TObject> made(found->ClassRef->Construct(Designer));
            auto* wizard = dynamic_cast<TzmoCustomWizard*>(made.get());
            // A cancelled wizard returns before FillDataSets, so the dialog keeps its dataset,
            // fields and groups.
            if (!wizard || !wizard->Execute())
                return false;
            // Has to be read here, while the list still holds the new entry; restore clears it.
            const String name = dataSets->GetCount() > 0 && dataSets->Items(0)->GetDataSet()
                                    ? dataSets->Items(0)->GetDataSet()->GetUserName()
                                    : String();
            // Filling selects the first dataset and its fields, so the new one is chosen
            // afterwards and its fields are read again.
            FillDataSets();
            DatasetsCB->SetItemIndex(DatasetsCB->GetItems()->IndexOf(name));
            DataSetChosen();
            return true;
        },
        restore);
    if (added) {
        // Done after the list is restored, so the designer reloads the report with its own
        // datasets in it.
        Designer->Lock();
        Designer->ReloadReport();
    }
}

void TzmoStdWizardForm::OrientationChosen()
{
    PortraitImg->SetVisible(PortraitRB->GetChecked());
    LandscapeImg->SetVisible(!PortraitRB->GetChecked());
}

void TzmoStdWizardForm::LayoutChosen()
{
    LoadFromText(FLayoutPreview.get(),
                 TabularRB->GetChecked() ? zmoWizardTabularSample() : zmoWizardColumnarSample());
    // The styles are applied again after each load of a sample. This preview uses the first style
    // set, whichever one the style page has selected, or none if the sheet is empty.
    FLayoutPreview->SetStyles(FStyleSheet->Count() > 0 ? FStyleSheet->Items(0) : nullptr);
    LayoutPB->Invalidate();
}

// The sample stays loaded from the constructor on; only its styles change.
void TzmoStdWizardForm::StyleChosen()
{
    const Integer index = StyleLB->GetItemIndex();
    if (index < 0)
        return;
    FStylePreview->SetStyles(FStyleSheet->Items(index));
    StylePB->Invalidate();
}

void TzmoStdWizardForm::PaintPreview(TPaintBox* Box, TzmoReport* Sample)
{
    TCanvas* canvas = Box->GetCanvas();
    canvas->GetPen()->SetColor(clBlack);
    canvas->GetBrush()->SetColor(clWindow);
    canvas->Rectangle(0, 0, Box->GetWidth(), Box->GetHeight());
    // Draws just the memos of the sample; other objects are passed over.
    for (TzmoComponent* object : Sample->AllObjects())
        if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(object))
            memo->Draw(canvas, 1, 1, 10, 10);
}

// Reads the controls without changing them. StyleSet points into the form's own style sheet, so
// the result must not be used after the form is gone.
TzmoWizardChoice TzmoStdWizardForm::Choice() const
{
    TzmoWizardChoice choice;
    if (const Integer index = DatasetsCB->GetItemIndex(); index >= 0)
        choice.DataSet = static_cast<TzmoDataSet*>(DatasetsCB->GetItems()->GetObjects(index));
    // Taken from the groups page, not from SelectedFieldsLB, because grouped fields are missing
    // there: with A, B, C selected and B grouped, Fields is A, C and Groups is B.
    choice.Fields = ItemsOf(AvailableFieldsLB);
    choice.Groups = ItemsOf(GroupsLB);
    choice.Portrait = PortraitRB->GetChecked();
    choice.Tabular = TabularRB->GetChecked();
    choice.FitWidth = FitWidthCB->GetChecked();
    choice.DotMatrix = DotMatrix;
    // StyleLB is null once DoShow has removed the style page; StyleSet then stays null.
    if (const Integer style = StyleLB ? StyleLB->GetItemIndex() : -1; !DotMatrix && style >= 0)
        choice.StyleSet = FStyleSheet->Items(style);
    return choice;
}

// Needs Designer and Report to be set. The choice is read before the report is emptied, and the
// empty report must come first because the builder relies on its pages.
void TzmoStdWizardForm::Finish()
{
    const TzmoWizardChoice choice = Choice();
    Designer->Lock();
    RunThen(
        [&] {
            zmoMakeEmptyWizardReport(Report, DotMatrix);
            zmoBuildWizardReport(Report, choice);
        },
        [&] { Designer->ReloadReport(); });
}

// ---------------------------------------------------------------------------

namespace {

// The dialog after the designer's save question; True when Finish rebuilt
// the report. The report is replaced on Finish only, not when the dialog
// opens: Cancel leaves the designer with the report it showed.
bool RunWizardDialog(TzmoCustomWizard* Wizard, bool DotMatrix)
{
    // Asked before the form is created, so a refusal ends the wizard without showing the dialog.
    if (!zmoMayReplaceReport(Wizard->Designer))
        return false;
    auto form = std::make_unique<TzmoStdWizardForm>(Wizard->GetOwner());
    // These must be set before ShowModal: DoShow reads DotMatrix, and the sub-wizard buttons use
    // the other two.
    form->Designer = Wizard->Designer;
    form->Report = Wizard->Report;
    form->DotMatrix = DotMatrix;
    if (form->ShowModal() != mrOk)
        return false;
    // The dialog is closed but the form still exists, so Finish can read the choices from its
    // controls.
    form->Finish();
    return true;
}

} // namespace

bool TzmoStdWizard::Execute() { return RunWizardDialog(this, false); }
bool TzmoDotMatrixWizard::Execute() { return RunWizardDialog(this, true); }
