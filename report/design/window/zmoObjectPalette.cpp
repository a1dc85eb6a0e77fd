/*
 * Fills the designer's object toolbar and fits it to the page shown and to what the report may
 * hold. CreateButtons has to run first: the other methods find the fixed buttons by name, and
 * DropCategory fills the menu made there. A button's Tag ties the parts together: it is
 * FixedButtonTag, or else the item's index in zmoObjects(), which ShowFor uses to look the item up
 * again. Clicks are passed on to the form, which owns the buttons and the menu.
 */
#include "zmoObjectPalette.h"

#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoObjectRegistry.h"
#include "zmoPreviewPages.h"
#include "zmoRes.h"

namespace {

// The tag of the six fixed buttons.
constexpr Integer FixedButtonTag = 1000;

// Read from a scratch object; a class that cannot be made has none.
String ClassDescription(TClass ComponentClass)
{
    // The caption is copied into the result before the scratch object is freed on leaving the
    // block.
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
    // ButtonHint is a resource key, not the text itself. A category entry without one has no class
    // to describe, so its hint stays empty.
    if (!Item->ButtonHint.isEmpty())
        return zmoResources()->Get(Item->ButtonHint);
    return Item->ClassRef ? ClassDescription(Item->ClassRef) : String();
}

// The first object item of the category whose objects Report may hold
// (without a report: any); nil when it has none.
TzmoObjectItem* FirstOfCategory(const String& Category, const TzmoReport* Report = nullptr)
{
    // Registration order decides which entry is first, and so which one stands for its category in
    // ShowFor.
    TzmoObjectCollection* objects = zmoObjects();
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (TzmoObjectItem* item = objects->Items(i); item->ClassRef && item->CategoryName == Category &&
                                                      zmoReportMayHold(Report, item->ClassRef))
            return item;
    return nullptr;
}

// What a dot-matrix page offers from a category.
bool OfferedOnDotMatrix(TClass ComponentClass)
{
    // The cross views match by exact class name, so classes derived from them are not offered;
    // dialog controls match by inheritance.
    const String name = ClassNameOf(ComponentClass);
    return name == QStringLiteral("TzmoCrossView") || name == QStringLiteral("TzmoDBCrossView") ||
           ClassInheritsFrom(ComponentClass, TzmoDialogComponent::StaticClass());
}

} // namespace

TzmoObjectPalette::TzmoObjectPalette(TzmoDesignerForm* AForm, TToolBar* ABar) : FForm(AForm), FBar(ABar) {}

TToolButton* TzmoObjectPalette::NewButton(const char* Name, Integer ImageIndex, Integer Tag)
{
    // The form as owner is what lets Button find a named one through FindComponent; the bar is
    // only the parent that displays it.
    auto* button = new TToolButton(FForm);
    if (Name)
        button->SetName(QString::fromLatin1(Name));
    button->SetParent(FBar);
    button->SetStyle(tbsCheck);
    // Grouped check buttons release each other, so pressing a tool or an object lifts the one
    // pressed before.
    button->SetGrouped(true);
    button->Wrap = true;
    button->SetImageIndex(ImageIndex);
    button->SetTag(Tag);
    return button;
}

void TzmoObjectPalette::CreateButtons()
{
    TzmoObjectCollection* objects = zmoObjects();
    TCustomImageList* images = zmoResources()->ObjectImages();
    // An index of -1 marks a bitmap not yet in the shared image list, so creating another palette
    // does not add it twice. The item takes the last position after the add: a list growing from
    // 40 to 41 pictures gives 40. This has to precede the object buttons, which copy the index.
    for (Integer i = objects->GetCount() - 1; i >= 0; --i)
        if (TzmoObjectItem* item = objects->Items(i); item->ButtonBmp && item->ButtonImageIndex == -1) {
            zmoResources()->SetObjectImages(item->ButtonBmp, false);
            item->ButtonImageIndex = images->Count() - 1;
        }

    const auto tool = [this](const char* Name, Integer ImageIndex) {
        TToolButton* button = NewButton(Name, ImageIndex, FixedButtonTag);
        button->OnClick = [this](TObject*) { FForm->SelectToolBClick(); };
        return button;
    };
    // Starts pressed, so Tool answers 0 at first.
    tool("ObjectSelectB", 0)->SetDown(true);
    tool("HandToolB", 27);
    tool("ZoomToolB", 28);
    tool("TextToolB", 29);
    tool("FormatToolB", 30);
    // Its band menu belongs to the edit commands.
    TToolButton* bandButton = NewButton("ObjectBandB", 1, FixedButtonTag);
    // Only the starting state: SetChangesAllowed later overwrites it with its Bands argument.
    bandButton->SetEnabled(!FForm->IsPreviewDesigner);
    bandButton->OnClick = [this](TObject*) { FForm->ObjectBandBClick(); };

    const auto objectButton = [this](Integer Index) {
        TzmoObjectItem* item = zmoObjects()->Items(Index);
        TToolButton* button = NewButton(nullptr, item->ButtonImageIndex, Index);
        button->SetHint(ItemHint(item));
        button->OnClick = [this](TObject* Sender) { FForm->ObjectsButtonClick(Sender); };
    };
    // Two passes put the objects without a category ahead of the category buttons. A category is
    // an item without a class, and gets a button only if some item with a class belongs to it. The
    // report is not asked here, since ShowFor does that for each page.
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (TzmoObjectItem* item = objects->Items(i); item->ClassRef && item->CategoryName.isEmpty())
            objectButton(i);
    for (Integer i = 0; i < objects->GetCount(); ++i)
        if (TzmoObjectItem* item = objects->Items(i); !item->ClassRef && FirstOfCategory(item->CategoryName))
            objectButton(i);

    FCategoryMenu = new TPopupMenu(FForm);
    FCategoryMenu->SetName(QStringLiteral("ObjectsPopup"));
    FCategoryMenu->SetImages(images);
}

TToolButton* TzmoObjectPalette::Button(const char* Name) const
{
    // The cast is unchecked and callers use the result directly, so Name must be one that
    // CreateButtons gave.
    return static_cast<TToolButton*>(FForm->FindComponent(QString::fromLatin1(Name)));
}

Integer TzmoObjectPalette::Tool() const
{
    // 0 covers the select button as well as a pressed object or band button; the hand, zoom, text
    // and format tools answer 1 to 4. The order of the names is therefore part of the result.
    Integer tool = 0;
    const char* tools[] = {"HandToolB", "ZoomToolB", "TextToolB", "FormatToolB"};
    for (Integer i = 0; i < 4; ++i)
        if (Button(tools[i])->GetDown())
            tool = i + 1;
    return tool;
}

void TzmoObjectPalette::PressSelect() { Button("ObjectSelectB")->SetDown(true); }

void TzmoObjectPalette::ShowFor(TzmoPage* Page)
{
    // The kinds are tried in the order dialog, dot-matrix, report, data further down, so a page
    // matching two of them follows the earlier rule. A page of none of these kinds hides the whole
    // bar.
    const bool dialog = ObjectCast<TzmoDialogPage>(Page);
    const bool dotMatrix = ObjectCast<TzmoDMPPage>(Page);
    const bool report = ObjectCast<TzmoReportPage>(Page);
    const bool data = ObjectCast<TzmoDataPage>(Page);
    for (Integer i = 0; i < FBar->ButtonCount(); ++i) {
        TToolButton* button = FBar->Buttons(i);
        const bool isTool = button->GetTag() == FixedButtonTag;
        Byte pages = 0;
        if (!isTool) {
            TzmoObjectItem* item = zmoObjects()->Items(button->GetTag());
            // A category button is judged by the first of its entries that the report may hold,
            // and that entry's Pages alone decide. With no such entry, pages stays 0 and the
            // button is hidden.
            if (!item->ClassRef)
                item = FirstOfCategory(item->CategoryName, FForm->Report);
            else if (!zmoReportMayHold(FForm->Report, item->ClassRef))
                item = nullptr;
            pages = item ? item->Pages : 0;
        }
        // Fixed buttons have pages 0 and show through isTool, which only the dot-matrix and report
        // cases test; dialog and data pages therefore hide them.
        const bool visible = dialog      ? (pages & zmoDialogPageBit) != 0
                             : dotMatrix ? isTool || (pages & zmoDotMatrixPageBit)
                             : report    ? isTool || (pages & zmoReportPageBit)
                             : data      ? (pages & zmoDataPageBit) != 0
                                         : false;
        button->SetVisible(visible);
    }
}

void TzmoObjectPalette::SetChangesAllowed(bool Changes, bool Bands)
{
    // The fixed tools keep their state here, as they share the tag skipped; the band button among
    // them follows its own flag below.
    for (Integer i = 0; i < FBar->ButtonCount(); ++i)
        if (TToolButton* button = FBar->Buttons(i); button->GetTag() != FixedButtonTag)
            button->SetEnabled(Changes);
    Button("ObjectBandB")->SetEnabled(Bands);
}

void TzmoObjectPalette::DropCategory(Integer Index, TControl* Under, bool DotMatrix)
{
    // Index is that of a category item, as held in its button's Tag.
    TzmoObjectItem* item = zmoObjects()->Items(Index);
    // Rebuilt at each drop, because the entries depend on the page kind and on the report.
    FCategoryMenu->GetItems()->Clear();
    TzmoObjectCollection* objects = zmoObjects();
    for (Integer i = 0; i < objects->GetCount(); ++i) {
        TzmoObjectItem* entry = objects->Items(i);
        // Having no class, the category's own item is skipped here too.
        if (!entry->ClassRef || entry->CategoryName != item->CategoryName ||
            (DotMatrix && !OfferedOnDotMatrix(entry->ClassRef)) || !zmoReportMayHold(FForm->Report, entry->ClassRef))
            continue;
        auto* menuItem = new TMenuItem(FCategoryMenu);
        menuItem->SetCaption(ItemHint(entry));
        menuItem->SetImageIndex(entry->ButtonImageIndex);
        // The same index a toolbar button carries, so ObjectsButtonClick can take either as its
        // Sender.
        menuItem->SetTag(i);
        menuItem->OnClick = [this](TObject* Sender) { FForm->ObjectsButtonClick(Sender); };
        FCategoryMenu->GetItems()->Add(menuItem);
    }
    // The menu opens at the control's top right corner: for one 24 wide, its point (24, 0) turned
    // into screen coordinates.
    const TPoint at = Under->ClientToScreen(Point(Under->GetWidth(), 0));
    FCategoryMenu->Popup(at.X, at.Y);
}
