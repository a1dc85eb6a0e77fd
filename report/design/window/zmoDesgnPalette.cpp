// The designer window's object palette: the pointer tools, the band
// button and one button per registered palette object or category; the
// insertion of the armed object once the workspace has its rectangle; the
// Extra Tools toolbar of the wizards.
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoDsgnIntf.h"
#include "zmoObjectRegistry.h"
#include "zmoRes.h"
#include "zmoSampleFormat.h"

namespace {

// The tag of the six fixed buttons.
constexpr Integer FixedButtonTag = 1000;

// Page-group bits of the registry.
constexpr Byte DataPageBit = 1;
constexpr Byte ReportPageBit = 2;
constexpr Byte DialogPageBit = 4;
constexpr Byte DotMatrixPageBit = 8;

// Read from a scratch object; a class that cannot be made has none.
String ClassDescription(TClass ComponentClass)
{
    try {
        std::unique_ptr<TObject> sample(ComponentClass->Construct ? ComponentClass->Construct(nullptr) : nullptr);
        auto* object = ObjectCast<TzmoComponent>(sample.get());
        return object ? object->GetKindCaption() : String();
    } catch (const Exception&) {
        return String();
    }
}

String ItemHint(const TzmoObjectItem* Item)
{
    if (!Item->ButtonHint.isEmpty())
        return zmoResources()->Get(Item->ButtonHint);
    return Item->ClassRef ? ClassDescription(Item->ClassRef) : String();
}

// The first object item of the category; nil when it has none.
TzmoObjectItem* FirstOfCategory(const String& Category)
{
    TzmoObjectCollection* objects = zmoObjects();
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (TzmoObjectItem* item = objects->Items(i); item->ClassRef && item->CategoryName == Category)
            return item;
    return nullptr;
}

// What a dot-matrix page offers from a category.
bool OfferedOnDotMatrix(TClass ComponentClass)
{
    const String name = ClassNameOf(ComponentClass);
    return name == QStringLiteral("TzmoCrossView") || name == QStringLiteral("TzmoDBCrossView") ||
           ClassInheritsFrom(ComponentClass, TzmoDialogComponent::StaticClass());
}

bool Encloses(TzmoComponent* Outer, TzmoComponent* Inner)
{
    return Outer->AbsLeft() <= Inner->AbsLeft() && Outer->AbsTop() <= Inner->AbsTop() &&
           Outer->AbsLeft() + Outer->GetWidth() >= Inner->AbsLeft() + Inner->GetWidth() &&
           Outer->AbsTop() + Outer->GetHeight() >= Inner->AbsTop() + Inner->GetHeight();
}

} // namespace

// ---------------------------------------------------------------------------
// The palette

TToolButton* TzmoDesignerForm::NewPaletteButton(const char* Name, Integer ImageIndex, Integer Tag)
{
    auto* button = new TToolButton(this);
    if (Name)
        button->SetName(QString::fromLatin1(Name));
    button->SetParent(ObjectsTB1);
    button->SetStyle(tbsCheck);
    button->SetGrouped(true);
    button->Wrap = true;
    button->SetImageIndex(ImageIndex);
    button->SetTag(Tag);
    return button;
}

void TzmoDesignerForm::CreateObjectButtons()
{
    TzmoObjectCollection* objects = zmoObjects();
    TCustomImageList* images = zmoResources()->ObjectImages();
    for (Integer i = objects->GetCount() - 1; i >= 0; --i)
        if (TzmoObjectItem* item = objects->Items(i); item->ButtonBmp && item->ButtonImageIndex == -1) {
            zmoResources()->SetObjectImages(item->ButtonBmp, false);
            item->ButtonImageIndex = images->Count() - 1;
        }

    const auto tool = [this](const char* Name, Integer ImageIndex) {
        TToolButton* button = NewPaletteButton(Name, ImageIndex, FixedButtonTag);
        button->OnClick = [this](TObject*) { SelectToolBClick(); };
        return button;
    };
    tool("ObjectSelectB", 0)->SetDown(true);
    tool("HandToolB", 27);
    tool("ZoomToolB", 28);
    tool("TextToolB", 29);
    tool("FormatToolB", 30);
    // Its band menu belongs to the edit commands.
    TToolButton* bandButton = NewPaletteButton("ObjectBandB", 1, FixedButtonTag);
    bandButton->SetEnabled(!IsPreviewDesigner);
    bandButton->OnClick = [this](TObject*) { ObjectBandBClick(); };

    const auto objectButton = [this](Integer Index) {
        TzmoObjectItem* item = zmoObjects()->Items(Index);
        TToolButton* button = NewPaletteButton(nullptr, item->ButtonImageIndex, Index);
        button->SetHint(ItemHint(item));
        button->OnClick = [this](TObject* Sender) { ObjectsButtonClick(Sender); };
    };
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (TzmoObjectItem* item = objects->Items(i); item->ClassRef && item->CategoryName.isEmpty())
            objectButton(i);
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (TzmoObjectItem* item = objects->Items(i); !item->ClassRef && FirstOfCategory(item->CategoryName))
            objectButton(i);

    ObjectsPopup = new TPopupMenu(this);
    ObjectsPopup->SetName(QStringLiteral("ObjectsPopup"));
    ObjectsPopup->SetImages(images);
}

TToolButton* TzmoDesignerForm::PaletteButton(const char* Name) const
{
    return static_cast<TToolButton*>(FindComponent(QString::fromLatin1(Name)));
}

void TzmoDesignerForm::SelectToolBClick()
{
    Integer tool = 0;
    const char* tools[] = {"HandToolB", "ZoomToolB", "TextToolB", "FormatToolB"};
    for (Integer i = 0; i < 4; ++i)
        if (PaletteButton(tools[i])->GetDown())
            tool = i + 1;
    if (FWorkspace) {
        static_cast<TDesignerWorkspace*>(FWorkspace)->SetTool(TzmoWorkspaceTool(tool));
        FWorkspace->SetInsertion(nullptr, 0, 0, 0);
    }
}

void TzmoDesignerForm::UpdateObjectButtons()
{
    PaletteButton("ObjectSelectB")->SetDown(true);
    SelectToolBClick();
    const bool dialog = ObjectCast<TzmoDialogPage>(Page);
    const bool dotMatrix = ObjectCast<TzmoDMPPage>(Page);
    const bool report = ObjectCast<TzmoReportPage>(Page);
    const bool data = ObjectCast<TzmoDataPage>(Page);
    for (Integer i = 0; i < ObjectsTB1->ButtonCount(); ++i) {
        TToolButton* button = ObjectsTB1->Buttons(i);
        const bool isTool = button->GetTag() == FixedButtonTag;
        Byte pages = 0;
        if (!isTool) {
            TzmoObjectItem* item = zmoObjects()->Items(button->GetTag());
            if (!item->ClassRef)
                item = FirstOfCategory(item->CategoryName);
            pages = item->Pages;
        }
        const bool visible = dialog      ? (pages & DialogPageBit) != 0
                             : dotMatrix ? isTool || (pages & DotMatrixPageBit)
                             : report    ? isTool || (pages & ReportPageBit)
                             : data      ? (pages & DataPageBit) != 0
                                         : false;
        button->SetVisible(visible);
    }
}

Extended TzmoDesignerForm::DefaultInsertWidth() const
{
    switch (CurrentUnits) {
    case 0: return 37.7953 * 2.5;
    case 1: return 96;
    case 2: return 80;
    default: return 96;
    }
}

Extended TzmoDesignerForm::DefaultInsertHeight() const
{
    switch (CurrentUnits) {
    case 0: return 37.7953 * 0.5;
    case 1: return 96 * 0.2;
    case 2: return 16;
    default: return 17;
    }
}

void TzmoDesignerForm::ObjectsButtonClick(TObject* Sender)
{
    SelectToolBClick();
    if (!Page || !ChangesAllowed())
        return;
    auto* component = static_cast<TComponent*>(Sender);
    TzmoObjectItem* item = zmoObjects()->Items(component->GetTag());
    if (item->ClassRef) {
        Extended width = 0, height = 0;
        if (item->ClassRef->Construct) {
            std::unique_ptr<TObject> sample(item->ClassRef->Construct(Page));
            if (auto* object = ObjectCast<TzmoComponent>(sample.get())) {
                width = object->GetWidth();
                height = object->GetHeight();
            }
        }
        if (width == 0 && height == 0) {
            width = DefaultInsertWidth();
            height = DefaultInsertHeight();
        }
        FWorkspace->SetInsertion(item->ClassRef, width, height, item->Flags);
        return;
    }
    ObjectsPopup->GetItems()->Clear();
    const bool dotMatrix = ObjectCast<TzmoDMPPage>(Page);
    TzmoObjectCollection* objects = zmoObjects();
    for (Integer i = 0; i < objects->GetCount(); ++i) {
        TzmoObjectItem* entry = objects->Items(i);
        if (!entry->ClassRef || entry->CategoryName != item->CategoryName ||
            (dotMatrix && !OfferedOnDotMatrix(entry->ClassRef)))
            continue;
        auto* menuItem = new TMenuItem(ObjectsPopup);
        menuItem->SetCaption(ItemHint(entry));
        menuItem->SetImageIndex(entry->ButtonImageIndex);
        menuItem->SetTag(i);
        menuItem->OnClick = [this](TObject* Sender) { ObjectsButtonClick(Sender); };
        ObjectsPopup->GetItems()->Add(menuItem);
    }
    auto* button = static_cast<TControl*>(Sender);
    const TPoint at = button->ClientToScreen(Point(button->GetWidth(), 0));
    ObjectsPopup->Popup(at.X, at.Y);
}

void TzmoDesignerForm::PressSelectTool()
{
    PaletteButton("ObjectSelectB")->SetDown(true);
    SelectToolBClick();
}

void TzmoDesignerForm::InsertObject()
{
    const TzmoInsertion insertion = FWorkspace->Insertion;
    if (!IsAllowed(drDontInsertObject) || insertion.Left < 0 || !ChangesAllowed()) {
        FWorkspace->SetInsertion(nullptr, 0, 0, 0);
        PressSelectTool();
        return;
    }
    if (!insertion.ComponentClass || (insertion.Width == 0 && insertion.Height == 0))
        return;
    TzmoComponent* object = TzmoComponent::DesignCreate(insertion.ComponentClass, Page, insertion.Flags);
    if (!object)
        return;
    object->SetBounds(insertion.Left, insertion.Top, insertion.Width, insertion.Height);
    object->CreateUniqueName();

    if (zmoIsLineClass(insertion.ComponentClass)) {
        FWorkspace->SetInsertion(insertion.ComponentClass, insertion.DefaultWidth, insertion.DefaultHeight,
                                 insertion.Flags);
    } else {
        FWorkspace->SetInsertion(nullptr, 0, 0, 0);
        // The Edit Text tool goes on writing.
        if (static_cast<TDesignerWorkspace*>(FWorkspace)->GetTool() != wtText)
            PressSelectTool();
    }
    if (auto* memo = ObjectCast<TzmoCustomMemoView>(object)) {
        FSampleFormat->ApplyTo(memo);
        if (ObjectCast<TzmoDataPage>(Page))
            memo->Wysiwyg = false;
    }
    bool adopted = false;
    for (Integer i = 0; i < Objects()->GetCount(); ++i) {
        auto* container = static_cast<TzmoComponent*>(Objects()->GetItems(i));
        if (container != object && container->ObjectStyle.Contains(csoDesignHooks) && Encloses(container, object)) {
            adopted = container->DesignQuery(object);
            break;
        }
    }
    if (!adopted)
        Objects()->Add(object);
    SelectedObjects()->Clear();
    SelectedObjects()->Add(object);
    if (TzmoDesigner* settings = zmoCurrentDesigner(); settings && settings->OnInsertObject)
        settings->OnInsertObject(object);

    if (auto* subreport = ObjectCast<TzmoSubreport>(object)) {
        const Integer pages = Report->PagesCount();
        NewPageCmdExecute();
        if (Report->PagesCount() > pages) {
            subreport->SetPage(static_cast<TzmoReportPage*>(Report->Pages(Report->PagesCount() - 1)));
            ReloadPages(Report->PagesCount() - 1);
        }
    } else {
        SetModified(true);
    }
    FWorkspace->BringToFront();
}

// ---------------------------------------------------------------------------
// Extra Tools

void TzmoDesignerForm::CreateExtraTools()
{
    ExtraToolsTB->SetButtonWidth(22);
    ExtraToolsTB->SetButtonHeight(22);
    TzmoWizardCollection* wizards = zmoWizards();
    for (Integer i = 0; i < wizards->GetCount(); ++i) {
        TzmoWizardItem* item = wizards->GetItem(i);
        if (!item->IsToolbarWizard)
            continue;
        if (item->ButtonBmp && item->ImageIndex == -1) {
            zmoResources()->SetButtonImages(item->ButtonBmp, false);
            item->ImageIndex = zmoResources()->DesignerButtonImages()->Count() - 1;
        }
        auto* button = new TToolButton(this);
        button->SetParent(ExtraToolsTB);
        button->SetImageIndex(item->ImageIndex);
        button->SetTag(i);
        std::unique_ptr<TObject> wizard(item->ClassRef->Construct(this));
        if (auto* described = dynamic_cast<TzmoCustomWizard*>(wizard.get()))
            button->SetHint(described->GetDescription());
        button->OnClick = [this](TObject* Sender) { ExtraToolClick(Sender); };
    }
    if (ExtraToolsTB->ButtonCount() == 0)
        ExtraToolsTB->SetBounds(ExtraToolsTB->GetLeft(), ExtraToolsTB->GetTop(), 27, 27);
}

void TzmoDesignerForm::ExtraToolClick(TObject* Sender)
{
    if (!ChangesAllowed())
        return;
    TzmoWizardItem* item = zmoWizards()->GetItem(static_cast<TComponent*>(Sender)->GetTag());
    std::unique_ptr<TObject> made(item->ClassRef->Construct(this));
    auto* wizard = dynamic_cast<TzmoCustomWizard*>(made.get());
    if (wizard && wizard->Execute())
        SetModified(true);
}

// The palette and the wizards follow whether the report may change now.
void TzmoDesignerForm::UpdatePaletteState()
{
    const bool changes = ChangesAllowed();
    for (Integer i = 0; i < ObjectsTB1->ButtonCount(); ++i)
        if (TToolButton* button = ObjectsTB1->Buttons(i); button->GetTag() != FixedButtonTag)
            button->SetEnabled(changes);
    PaletteButton("ObjectBandB")->SetEnabled(changes && !IsPreviewDesigner);
    for (Integer i = 0; i < ExtraToolsTB->ButtonCount(); ++i)
        ExtraToolsTB->Buttons(i)->SetEnabled(changes);
}
