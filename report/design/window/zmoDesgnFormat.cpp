// The designer window's formatting toolbars (Text and Frame), the view
// settings (scale, units, grid, rulers, guides, colours), the status bar,
// and the one routine that keeps every command's state in step with the
// selection.
#include "Math.h"
#include "TypInfo.h"
#include "zmoCtrls.h"
#include "zmoDataTree.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoWatchForm.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerStatus.h"
#include "zmoEditOptions.h"
#include "zmoEditHighlight.h"
#include "zmoRes.h"
#include "zmoReportTree.h"
#include "zmoUtils.h"

#include <string_view>

namespace {

// Pixels per unit at 96 pixels per inch, per units (cm, inch, pixels,
// characters horizontally); characters vertically are 17 pixels.
constexpr Extended PixelsPerCm = 37.7953;
constexpr Extended CharWidth = 9.6;
constexpr Extended CharHeight = 17;

// Tags of the formatting handler.
constexpr Integer TagFontName = 0, TagFontSize = 1, TagFontColor = 5, TagFill = 26, TagFrameColor = 27,
                  TagFrameStyle = 28, TagFrameWidth = 29, TagRotation = 30, TagFitToGrid = 31, TagStyle = 33,
                  TagFirstDMPStyle = 34, TagLastDMPStyle = 42, TagFont = 43;

// A tag answered true here detaches the memo from its named style in ToolButtonClick, because the
// object then carries its own formatting. The ranges take in the font name, size, bold, italic,
// underline and font colour, the frame lines, the fill and the frame's colour, style and width,
// and the shadow. Alignment (7 to 13) and rotation (30) fall outside, so a memo keeps its style
// name through them.
bool ClearsStyle(Integer Tag)
{
    return (Tag >= 0 && Tag <= 5) || (Tag >= 20 && Tag <= 29) || Tag == 32;
}

// A pressed check button already shows its new state, so most commands need no refresh. These tags
// change controls other than the one clicked: All Frame Lines and No Frame move the four line
// buttons, the font dialog may change name, size and style at once, and a printer style needs its
// menu's check marks set again.
bool UpdatesAfterwards(Integer Tag)
{
    return Tag == 24 || Tag == 25 || Tag >= TagFirstDMPStyle;
}

// The font is reached through the published property, so one helper serves classes that have no
// common base with a font. Null means that the object has no such property or that its value is
// not a TFont, and callers must test for it.
TFont* FontOf(TObject* Object)
{
    return IsPublishedProp(Object, QStringLiteral("Font"))
               ? dynamic_cast<TFont*>(GetObjectProp(Object, QStringLiteral("Font")))
               : nullptr;
}

// Works as FontOf does, for the frame: null for an object without a published frame, which the
// callers take as "this command does not concern the object".
TzmoFrame* FrameOf(TObject* Object)
{
    return IsPublishedProp(Object, QStringLiteral("Frame"))
               ? dynamic_cast<TzmoFrame*>(GetObjectProp(Object, QStringLiteral("Frame")))
               : nullptr;
}

// These classes may keep the Font Settings button enabled without a Font property. The list is
// wider than that of DMPFontStyleOf: a TzmoDMPCommand counts as dot matrix here but has no printer
// style there.
bool IsDotMatrix(TObject* Object)
{
    return ObjectCast<TzmoDMPMemoView>(Object) || ObjectCast<TzmoDMPLineView>(Object) ||
           ObjectCast<TzmoDMPCommand>(Object) || ObjectCast<TzmoDMPPage>(Object);
}

// The dot-matrix font style of a dot-matrix memo, line or page.
std::optional<TzmoDMPFontStyles> DMPFontStyleOf(TObject* Object)
{
    if (auto* memo = ObjectCast<TzmoDMPMemoView>(Object))
        return memo->GetFontStyle();
    if (auto* line = ObjectCast<TzmoDMPLineView>(Object))
        return line->GetFontStyle();
    if (auto* page = ObjectCast<TzmoDMPPage>(Object))
        return page->GetFontStyle();
    // Empty differs from an empty set: a memo with no printer style switched on still answers a
    // value, while an object of another class answers nothing and is left alone by the style
    // commands.
    return std::nullopt;
}

// Must handle the same classes as DMPFontStyleOf, since ToolButtonClick reads with one and writes
// back with the other. A class added to just one of them would lose the change here without
// notice.
void SetDMPFontStyle(TObject* Object, TzmoDMPFontStyles Value)
{
    if (auto* memo = ObjectCast<TzmoDMPMemoView>(Object))
        memo->SetFontStyle(Value);
    else if (auto* line = ObjectCast<TzmoDMPLineView>(Object))
        line->SetFontStyle(Value);
    else if (auto* page = ObjectCast<TzmoDMPPage>(Object))
        page->SetFontStyle(Value);
}

void SetFontStyle(TFont* Font, TFontStyle Style, bool On)
{
    TFontStyles styles = Font->GetStyle();
    if (On)
        styles.Include(Style);
    else
        styles.Exclude(Style);
    // The set above is a local copy, so the change reaches the font through this setter alone. The
    // styles not named in the call go back as they were read.
    Font->SetStyle(styles);
}

// Switches one side and keeps the other three, by the same read, change and write back as
// SetFontStyle.
void SetFrameLine(TzmoFrame* Frame, TzmoFrameType Line, bool On)
{
    TzmoFrameTypes typ = Frame->GetTyp();
    if (On)
        typ.Include(Line);
    else
        typ.Exclude(Line);
    Frame->SetTyp(typ);
}

// Rounds to the nearest multiple of the step. With a step of 5, 13 gives 2.6, rounded to 3, so 15,
// while 2 gives 0.4, rounded to 0, so 0. A caller that snaps a size has to deal with that zero,
// and the step itself must not be zero.
Extended SnapToStep(Extended Value, Extended Step)
{
    return Round(Value / Step) * Step;
}

// The selected objects as components.
std::vector<TzmoComponent*> Selection(TList* Selected)
{
    // The pointers are copied, so a loop over the result keeps its own sequence even if the
    // designer's selection list changes while objects are being altered. The objects themselves
    // are not copied and still belong to the report.
    std::vector<TzmoComponent*> result;
    for (Integer i = 0; i < Selected->GetCount(); ++i)
        result.push_back(static_cast<TzmoComponent*>(Selected->GetItems(i)));
    return result;
}

TToolButton* NewButton(TComponent* Owner, TToolBar* Bar, const char* Name, Integer Tag, const char* Hint,
                       TToolButtonStyle Style = tbsButton)
{
    // The name matters beyond display, as FindComponent looks components up by it, and the tag is
    // what ToolButtonClick switches on. A tag of -1 matches no formatting case.
    auto* button = new TToolButton(Owner);
    button->SetName(QString::fromLatin1(Name));
    button->SetTag(Tag);
    button->SetHint(QString::fromLatin1(Hint));
    button->SetStyle(Style);
    button->SetParent(Bar);
    return button;
}

TComboBox* NewCombo(TComponent* Owner, TToolBar* Bar, const char* Name, Integer Tag, const char* Hint, Integer Width,
                    const char* Items)
{
    auto* combo = new TComboBox(Owner);
    combo->SetName(QString::fromLatin1(Name));
    combo->SetTag(Tag);
    combo->SetHint(QString::fromLatin1(Hint));
    combo->SetParent(Bar);
    combo->SetWidth(Width);
    // Items are separated by single spaces, so an item cannot contain one. A null list leaves the
    // combo empty to be filled later, as UpdateStyles does for the styles.
    if (Items)
        for (const String& item : QString::fromUtf8(Items).split(u' '))
            combo->GetItems()->Add(item);
    return combo;
}

} // namespace

// ---------------------------------------------------------------------------
// The toolbars

void TzmoDesignerForm::CreateFormatToolbars()
{
    // One handler serves nearly all formatting controls and menu items. It tells them apart by the
    // sender's tag, so a control wired to it needs a tag that ToolButtonClick knows.
    const auto format = [this](TObject* Sender) { ToolButtonClick(Sender); };
    StyleCB = NewCombo(this, TextTB, "StyleCB", TagStyle, "Style", 120, nullptr);
    StyleCB->SetStyle(csDropDownList);
    StyleCB->OnSelect = format;
    FontNameCB = new TzmoFontComboBox(this);
    FontNameCB->SetName(QStringLiteral("FontNameCB"));
    FontNameCB->SetTag(TagFontName);
    FontNameCB->SetHint(QStringLiteral("Font Name"));
    FontNameCB->SetParent(TextTB);
    FontNameCB->SetDropDownCount(12);
    FontNameCB->OnClick = format;
    FontSizeCB = NewCombo(this, TextTB, "FontSizeCB", TagFontSize, "Font Size", 40,
                          "5 6 7 8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72");
    FontSizeCB->OnSelect = format;
    BoldB = NewButton(this, TextTB, "BoldB", 2, "Bold", tbsCheck);
    ItalicB = NewButton(this, TextTB, "ItalicB", 3, "Italic", tbsCheck);
    UnderlineB = NewButton(this, TextTB, "UnderlineB", 4, "Underline", tbsCheck);
    FontB = NewButton(this, TextTB, "FontB", TagFont, "Font Settings");
    FontColorB = NewButton(this, TextTB, "FontColorB", TagFontColor, "Font Color");
    HighlightB = NewButton(this, TextTB, "HighlightB", 6, "Highlight");
    RotateB = NewButton(this, TextTB, "RotateB", -1, "Text Rotation", tbsDropDown);
    TextAlignLeftB = NewButton(this, TextTB, "TextAlignLeftB", 7, "Align Left", tbsCheck);
    TextAlignCenterB = NewButton(this, TextTB, "TextAlignCenterB", 8, "Align Center", tbsCheck);
    TextAlignRightB = NewButton(this, TextTB, "TextAlignRightB", 9, "Align Right", tbsCheck);
    TextAlignBlockB = NewButton(this, TextTB, "TextAlignBlockB", 10, "Justify", tbsCheck);
    // The separator splits the grouped alignment buttons into two runs. Pressing a horizontal
    // alignment therefore releases the other horizontal ones and leaves the vertical choice as it
    // is; without it all seven would exclude one another.
    NewButton(this, TextTB, "TextAlignSeparator", -1, "", tbsSeparator);
    TextAlignTopB = NewButton(this, TextTB, "TextAlignTopB", 11, "Align Top", tbsCheck);
    TextAlignMiddleB = NewButton(this, TextTB, "TextAlignMiddleB", 12, "Align Middle", tbsCheck);
    TextAlignBottomB = NewButton(this, TextTB, "TextAlignBottomB", 13, "Align Bottom", tbsCheck);
    for (TToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB, TextAlignTopB,
                           TextAlignMiddleB, TextAlignBottomB})
        b->SetGrouped(true);

    FrameTopB = NewButton(this, FrameTB, "FrameTopB", 20, "Top Line", tbsCheck);
    FrameBottomB = NewButton(this, FrameTB, "FrameBottomB", 21, "Bottom Line", tbsCheck);
    FrameLeftB = NewButton(this, FrameTB, "FrameLeftB", 22, "Left Line", tbsCheck);
    FrameRightB = NewButton(this, FrameTB, "FrameRightB", 23, "Right Line", tbsCheck);
    FrameAllB = NewButton(this, FrameTB, "FrameAllB", 24, "All Frame Lines");
    FrameNoB = NewButton(this, FrameTB, "FrameNoB", 25, "No Frame");
    ShadowB = NewButton(this, FrameTB, "ShadowB", 32, "Shadow", tbsCheck);
    FillColorB = NewButton(this, FrameTB, "FillColorB", TagFill, "Background Color");
    FrameColorB = NewButton(this, FrameTB, "FrameColorB", TagFrameColor, "Frame Color");
    FrameStyleB = NewButton(this, FrameTB, "FrameStyleB", TagFrameStyle, "Frame Style");
    FrameWidthCB = NewCombo(this, FrameTB, "FrameWidthCB", TagFrameWidth, "Frame Width", 40,
                            "0,1 0,5 1 1,5 2 3 4 5 6 7 8 9 10");
    FrameWidthCB->OnSelect = format;

    // The tag 0 equals TagFontName, which does no harm because this button and the next have their
    // own click handlers and do not go through ToolButtonClick.
    ShowGridB = NewButton(this, StandardTB, "ShowGridB", 0, "Show Grid", tbsCheck);
    ShowGridB->OnClick = [this](TObject*) { SetShowGrid(ShowGridB->GetDown()); };
    AlignToGridB = NewButton(this, StandardTB, "AlignToGridB", 0, "Align to Grid", tbsCheck);
    AlignToGridB->OnClick = [this](TObject*) { SetGridAlign(AlignToGridB->GetDown()); };
    SetToGridB = NewButton(this, StandardTB, "SetToGridB", TagFitToGrid, "Fit to Grid");
    // The combo already exists when the grid buttons are made. Taking it off its parent and
    // putting it back adds it to the bar again after them.
    ScaleCB->SetParent(nullptr);
    ScaleCB->SetParent(StandardTB);
    ScaleCB->SetHint(QStringLiteral("Zoom"));
    ScaleCB->OnSelect = [this](TObject*) { ScaleCBClick(); };

    for (TToolButton* b : {BoldB, ItalicB, UnderlineB, TextAlignLeftB, TextAlignCenterB, TextAlignRightB,
                           TextAlignBlockB, TextAlignTopB, TextAlignMiddleB, TextAlignBottomB, FrameTopB,
                           FrameBottomB, FrameLeftB, FrameRightB, FrameAllB, FrameNoB, ShadowB, SetToGridB})
        b->OnClick = format;
    // In a dot-matrix report the click itself does nothing: UpdateEnabledStates turns the button
    // into a drop-down with the printer styles, and the font dialog is kept for other reports.
    FontB->OnClick = [this](TObject* Sender) {
        if (!Report->DotMatrixReport)
            ToolButtonClick(Sender);
    };
    // These three do not format at once. FontColorBClick opens a colour selector first, and the
    // formatting handler runs when a colour has been picked.
    for (TToolButton* b : {FontColorB, FillColorB, FrameColorB})
        b->OnClick = [this](TObject* Sender) { FontColorBClick(Sender); };
    FrameStyleB->OnClick = [this](TObject* Sender) { FrameStyleBClick(Sender); };
    HighlightB->OnClick = [this](TObject* Sender) { HighlightBClick(Sender); };

    const std::pair<TToolButton*, Integer> images[] = {
        {BoldB, 31},           {ItalicB, 32},         {UnderlineB, 33},       {FontB, 34},          {FontColorB, 35},
        {HighlightB, 36},      {RotateB, 37},         {TextAlignLeftB, 38},   {TextAlignCenterB, 39},
        {TextAlignRightB, 40}, {TextAlignBlockB, 41}, {TextAlignTopB, 42},    {TextAlignMiddleB, 43},
        {TextAlignBottomB, 44}, {FrameTopB, 45},      {FrameBottomB, 46},     {FrameLeftB, 47},     {FrameRightB, 48},
        {FrameAllB, 49},       {FrameNoB, 50},        {ShadowB, 51},          {FillColorB, 55},     {FrameColorB, 56},
        {FrameStyleB, 57},     {ShowGridB, 58},       {AlignToGridB, 59},     {SetToGridB, 60}};
    for (const auto& [button, image] : images)
        button->SetImageIndex(image);

    RotationMenu = new TPopupMenu(this);
    for (const Integer angle : {0, 45, 90, 180, 270}) {
        auto* item = new TMenuItem(this);
        item->SetCaption(QString::number(angle) + QChar(0x00B0));
        item->SetTag(TagRotation);
        // The tag is taken by the command number, so the angle travels in the help context.
        // ToolButtonClick reads it back from there, which means these items cannot carry a real
        // help topic.
        item->SetHelpContext(angle);
        item->OnClick = format;
        RotationMenu->GetItems()->Add(item);
    }
    RotateB->DropdownMenu = RotationMenu;
    DMPFontMenu = new TPopupMenu(this);
    // Texts 2462 (Bold) to 2470 (15 cpi), in the styles' order.
    for (Integer tag = TagFirstDMPStyle; tag <= TagLastDMPStyle; ++tag) {
        auto* item = new TMenuItem(this);
        item->SetCaption(ResourceText(2462 + tag - TagFirstDMPStyle));
        // The style is recovered in two ways that must agree: ToolButtonClick subtracts
        // TagFirstDMPStyle from the tag, and UpdateEnabledStates uses the item's position in the
        // menu. Tag 36 is item 2 and style 2 in both. Another item placed among them would shift
        // the check marks.
        item->SetTag(tag);
        item->OnClick = format;
        DMPFontMenu->GetItems()->Add(item);
    }
}

std::vector<std::pair<const char*, TControl*>> TzmoDesignerForm::ToolbarEntries() const
{
    // The list is built anew on each call, so it holds the window pointers as they are at that
    // moment, null for a tool window not yet made. Its order must match the item names in
    // CreateViewCommands, which pairs the two by index.
    return {{"StandardTBCmd", StandardTB}, {"TextTBCmd", TextTB},     {"FrameTBCmd", FrameTB},
            {"AlignTBCmd", AlignTB},       {"ExtraTBCmd", ExtraToolsTB}, {"InspectorTBCmd", Inspector},
            {"DataTreeTBCmd", DataTree},   {"ReportTreeTBCmd", ReportTree}};
}

void TzmoDesignerForm::CreateViewCommands(TMenuItem* View)
{
    TMenuItem* toolbars = NewItem(View, "ToolbarsMI", NewAction("ToolbarsCmd"));
    // Opening the submenu: each entry is checked when its window shows.
    toolbars->OnClick = [this](TObject*) {
        // The check marks are taken from the windows each time, so a window closed by other means
        // than this menu is shown correctly when the submenu opens. The lookup is not tested for
        // null: each name needs its action, and the loop below creates them.
        for (const auto& [name, window] : ToolbarEntries())
            static_cast<TCustomAction*>(FindComponent(QString::fromLatin1(name)))
                ->SetChecked(window && window->GetVisible());
    };
    // Flips the named action's check mark and answers the new state.
    const auto toggled = [this](const char* Name) {
        // The action must exist under this name, as the result of the lookup is used directly. The
        // commands call this when they run, by which time their own action has been created.
        auto* action = static_cast<TCustomAction*>(FindComponent(QString::fromLatin1(Name)));
        action->SetChecked(!action->GetChecked());
        return action->GetChecked();
    };
    const char* items[] = {"StandardMI", "TextMI",      "FrameMI",    "AlignmentMI",
                           "ExtraToolsMI", "InspectorMI", "DataTreeMI", "ReportTreeMI"};
    const auto entries = ToolbarEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The name points to a string literal and so outlives the local list. That lets the
        // command below capture the bare pointer and use it long after this method has returned.
        const char* name = entries[i].first;
        // The tool windows are made after the menus: the entry is looked up
        // when the command runs.
        TAction* action = NewAction(name, [this, toggled, name, i] {
            const bool visible = toggled(name);
            // If the window does not exist yet, just the check mark has flipped, and the next
            // opening of the submenu sets it right again from the window's real state.
            if (TControl* window = ToolbarEntries()[i].second)
                window->SetVisible(visible);
        });
        if (std::string_view(name) == "InspectorTBCmd")
            action->SetShortCut(ShortCut(VK_F11, {}));
        NewItem(toolbars, items[i], action);
    }
    NewItem(View, "RulersLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(View, "RulersMI", NewAction("ShowRulersCmd", [this, toggled] { SetShowRulers(toggled("ShowRulersCmd")); }));
    NewItem(View, "GuidesMI", NewAction("ShowGuidesCmd", [this, toggled] { SetShowGuides(toggled("ShowGuidesCmd")); }));
    NewItem(View, "DeleteGuidesMI");
    NewItem(View, "OptionsLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(View, "OptionsMI", NewAction("OptionsCmd", [this] { OptionsCmdExecute(); }));
}

// After the options dialog a dialog page keeps the dialog grid, and the
// views are drawn again.
void TzmoDesignerForm::OptionsCmdExecute()
{
    TzmoOptionsEditor dialog(this);
    dialog.ShowModal();
    if (FWorkspace->GridType == 3) {
        FWorkspace->GridX = Grid4;
        FWorkspace->GridY = Grid4;
    }
    FWorkspace->Invalidate();
    FCodeEditor->Invalidate();
}

void TzmoDesignerForm::CreateStatusBar()
{
    // The status object has to exist before the two handlers are attached, because a repaint or a
    // double click goes straight to it without a test.
    FStatus = std::make_unique<TzmoDesignerStatus>(StatusBar);
    StatusBar->OnDrawPanel = [this](TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
        StatusBarDrawPanel(Bar, Panel, Rect);
    };
    StatusBar->OnDblClick = [this](TObject*) { StatusBarDblClick(); };
}

void TzmoDesignerForm::UpdateStyles()
{
    StyleCB->GetItems()->Clear();
    Report->Styles()->GetList(StyleCB->GetItems());
    // The "no style" text goes in front after the report's styles are listed, so it has index 0.
    // ToolButtonClick takes index 0 or below as no style, and UpdateTextControls selects 0 for a
    // memo without one; both rely on this place.
    StyleCB->GetItems()->Insert(0, zmoResources()->Get(QStringLiteral("dsNoStyle")));
}

// ---------------------------------------------------------------------------
// Formatting

void TzmoDesignerForm::ToolButtonClick(TObject* Sender)
{
    // UpdateControls writes texts and pressed states into the same controls that report here.
    // Without this test such a change could come back as a user's command and format the selection
    // with the values just being displayed.
    if (UpdatingControls)
        return;
    const auto* control = static_cast<TComponent*>(Sender);
    const Integer tag = control->GetTag();
    // Texts are read before any object changes, so that a bad one changes
    // nothing.
    const Integer fontSize = tag == TagFontSize ? StrToInt(FontSizeCB->GetText()) : 0;
    // The width text is parsed for its own command alone. With nothing or several objects selected
    // the combo is blank, and parsing it every time would stop unrelated commands such as Bold.
    const Extended frameWidth = tag == TagFrameWidth ? zmoStrToFloat(FrameWidthCB->GetText()) : 0;
    std::unique_ptr<TFont> chosenFont;
    if (tag == TagFont) {
        const std::vector<TzmoComponent*> selected = Selection(SelectedObjects());
        TFontDialog dialog(nullptr);
        // The dialog starts from the first selected object's font, if there is one. A cancelled
        // dialog returns before the loop, so no object, modified flag or focus changes.
        if (TFont* font = selected.empty() ? nullptr : FontOf(selected.front()))
            dialog.SetFont(font);
        TFontDialogOptions options = dialog.GetOptions();
        options.Include(fdForceFontExist);
        dialog.SetOptions(options);
        if (!dialog.Execute())
            return;
        // The dialog is destroyed at the end of this block, so its font is copied into one that
        // lives until the loop below has given it to the selected objects.
        chosenFont = std::make_unique<TFont>();
        chosenFont->Assign(dialog.GetFont());
    }
    bool changed = false;
    for (TzmoComponent* object : Selection(SelectedObjects())) {
        // A protected object is passed over before anything is read from it. If the whole
        // selection is protected, changed stays false and the report is not marked as modified.
        if (object->GetRestrictions().Contains(rfDontModify))
            continue;
        TFont* font = FontOf(object);
        TzmoFrame* frame = FrameOf(object);
        auto* memo = ObjectCast<TzmoCustomMemoView>(object);
        switch (tag) {
        case TagFontName:
            if (font)
                font->SetName(FontNameCB->GetText());
            break;
        case TagFontSize:
            if (font)
                font->SetSize(fontSize);
            break;
        case 2:
        case 3:
        case 4:
            // The button has already flipped when its click arrives, so its pressed state is the
            // wanted one. Every object is set to that state instead of being inverted, so a mixed
            // selection ends up uniform. The frame line buttons below work the same way.
            if (font)
                SetFontStyle(font, tag == 2 ? fsBold : tag == 3 ? fsItalic : fsUnderline,
                             static_cast<const TToolButton*>(Sender)->GetDown());
            break;
        case TagFontColor:
            if (font)
                font->SetColor(ChosenColor);
            break;
        case 7:
        case 8:
        case 9:
        case 10:
            // The tag says just that a horizontal alignment was clicked; which one is read from
            // the group's pressed button. Justify is the remaining case, so it is also the result
            // when none of the other three is down.
            if (memo)
                memo->HAlign = TextAlignLeftB->GetDown()     ? haLeft
                               : TextAlignCenterB->GetDown() ? haCenter
                               : TextAlignRightB->GetDown()  ? haRight
                                                             : haBlock;
            break;
        case 11:
        case 12:
        case 13:
            if (memo)
                memo->VAlign = TextAlignTopB->GetDown() ? vaTop : TextAlignMiddleB->GetDown() ? vaCenter : vaBottom;
            break;
        case 20:
        case 21:
        case 22:
        case 23:
            if (frame)
                SetFrameLine(frame, tag == 20 ? ftTop : tag == 21 ? ftBottom : tag == 22 ? ftLeft : ftRight,
                             static_cast<const TToolButton*>(Sender)->GetDown());
            break;
        case 24:
        case 25:
            // Replaces the whole set of lines, whatever was there before: four sides for tag 24,
            // none for tag 25.
            if (frame)
                frame->SetTyp(tag == 24 ? TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom} : TzmoFrameTypes{});
            break;
        case TagFill:
            if (IsPublishedProp(object, QStringLiteral("Color"))) {
                SetOrdProp(object, QStringLiteral("Color"), Int64(ChosenColor));
                // The workspace shows a dialog page's colour as its own background, so both must
                // be set. SetWorkspaceColor leaves that background alone while a dialog page is
                // open.
                if (ObjectCast<TzmoDialogPage>(object))
                    FWorkspace->SetColor(ChosenColor);
            }
            break;
        case TagFrameColor:
            if (frame)
                frame->SetColor(ChosenColor);
            break;
        case TagFrameStyle:
            if (frame)
                frame->SetStyle(TzmoFrameStyle(ChosenFrameStyle));
            break;
        case TagFrameWidth:
            if (frame)
                frame->SetWidth(frameWidth);
            break;
        case TagRotation:
            if (memo)
                memo->SetRotation(static_cast<const TMenuItem*>(Sender)->GetHelpContext());
            break;
        case TagFitToGrid: {
            const Extended x = FWorkspace->GridX, y = FWorkspace->GridY;
            // Position and size are snapped separately. On a grid of 5, a left edge of 13 moves to
            // 15, and a width of 2 rounds to 0 and is raised to one grid step, 5, so that a small
            // object does not vanish. A position of 0 is valid and is kept.
            const Extended width = SnapToStep(object->GetWidth(), x), height = SnapToStep(object->GetHeight(), y);
            object->SetBounds(SnapToStep(object->GetLeft(), x), SnapToStep(object->GetTop(), y),
                              width == 0 ? x : width, height == 0 ? y : height);
            break;
        }
        case 32:
            if (frame)
                frame->SetDropShadow(ShadowB->GetDown());
            break;
        case TagStyle:
            // Index 0 is the "no style" entry and -1 means nothing is selected. Both give an empty
            // name, so the displayed text of that entry is not mistaken for a style's name.
            if (memo)
                memo->SetStyle(StyleCB->GetItemIndex() <= 0 ? String() : StyleCB->GetText());
            break;
        case TagFont:
            // Assign copies the values into the object's own font. The chosen font stays with this
            // method and can be given to any number of objects.
            if (font)
                font->Assign(chosenFont.get());
            break;
        default:
            if (tag >= TagFirstDMPStyle && tag <= TagLastDMPStyle)
                if (std::optional<TzmoDMPFontStyles> styles = DMPFontStyleOf(object)) {
                    const auto bit = TzmoDMPFontStyle(tag - TagFirstDMPStyle);
                    // The check mark still shows the state before the click, taken from the first
                    // selected object. Checked therefore means switch off, and all selected
                    // objects follow that one state instead of each flipping its own.
                    if (static_cast<const TMenuItem*>(Sender)->GetChecked())
                        styles->Exclude(bit);
                    else
                        styles->Include(bit);
                    SetDMPFontStyle(object, *styles);
                }
            break;
        }
        // The combo is set here as well as the memo, because most of these tags end without
        // UpdateControls and the combo would go on naming a style the memo no longer has.
        if (memo && ClearsStyle(tag)) {
            memo->SetStyle(String());
            StyleCB->SetItemIndex(0);
        }
        // Taken after the change and after the style was cleared, so the sample format sees the
        // memo in its final state.
        if (memo)
            SampleFormat()->TakeFrom(memo);
        changed = true;
    }
    // Returns the keyboard to the design surface after a toolbar or combo was used, even when no
    // object could be changed. The test comes first because a hidden or disabled control cannot
    // take the focus.
    if (ScrollBox->CanFocus())
        ScrollBox->SetFocus();
    if (!changed)
        return;
    ModifiedBy = this;
    SetModified(true);
    if (UpdatesAfterwards(tag))
        UpdateControls();
}

void TzmoDesignerForm::FontColorBClick(TObject* Sender)
{
    auto* button = static_cast<TToolButton*>(Sender);
    TColor color = 0;
    // The selector opens with the colour of the first view in the selection. Pages and other
    // components that are not views are passed over, and without any view the colour stays 0.
    for (TzmoComponent* object : Selection(SelectedObjects()))
        if (auto* view = ObjectCast<TzmoView>(object)) {
            if (button == FontColorB)
                color = FontOf(view) ? FontOf(view)->GetColor() : 0;
            else if (button == FrameColorB)
                color = view->GetFrame()->GetColor();
            else
                color = view->GetColor();
            break;
        }
    auto* selector = new TzmoColorSelector(button);
    selector->SetColor(color);
    selector->OnColorChanged = [this, selector, button](TObject*) {
        // The colour must be stored before the handler is called, since ToolButtonClick reads
        // ChosenColor and the button passed on merely supplies the tag. The choice then goes to
        // the whole selection, not just to the view that gave the starting colour.
        ChosenColor = selector->GetColor();
        ToolButtonClick(button);
    };
}

void TzmoDesignerForm::FrameStyleBClick(TObject* Sender)
{
    auto* selector = new TzmoLineSelector(static_cast<TControl*>(Sender));
    selector->OnStyleChanged = [this, selector](TObject*) {
        // Follows the same two steps as the colour buttons: keep the choice, then run the
        // formatting handler with the button whose tag names the command.
        ChosenFrameStyle = selector->GetStyle();
        ToolButtonClick(FrameStyleB);
    };
}

// The first selected memo's highlight, edited in its dialog, given to
// every other selected memo.
void TzmoDesignerForm::HighlightBClick(TObject*)
{
    TList* selected = SelectedObjects();
    auto* first = selected->GetCount() ? dynamic_cast<TzmoCustomMemoView*>(
                                             static_cast<TObject*>(selected->GetItems(0)))
                                       : nullptr;
    // The first selected object alone decides. If it is not a memo nothing happens, even when
    // memos follow it in the selection.
    if (!first)
        return;
    auto editor = std::make_unique<TzmoHighlightEditorForm>(this);
    editor->MemoView = first;
    if (editor->ShowModal() != mrOk)
        return;
    // Starts at 1 because the dialog edited the first memo itself. Objects of other classes are
    // skipped, and a cancelled dialog has returned before this point.
    for (Integer i = 1; i < selected->GetCount(); ++i)
        if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(static_cast<TObject*>(selected->GetItems(i))))
            memo->SetHighlight(first->GetHighlight());
    SetModified(true);
}

// ---------------------------------------------------------------------------
// View settings

void TzmoDesignerForm::SetShowGrid(bool Value)
{
    // The field, the button and the workspace are set together, so a call from code leaves the
    // same state as a click on the button.
    ShowGrid = Value;
    ShowGridB->SetDown(Value);
    FWorkspace->SetShowGrid(Value);
}

void TzmoDesignerForm::SetGridAlign(bool Value)
{
    GridAlign = Value;
    AlignToGridB->SetDown(Value);
    FWorkspace->GridAlign = Value;
}

void TzmoDesignerForm::SetShowRulers(bool Value)
{
    ShowRulers = Value;
    // The action is used without a null test, so CreateViewCommands must have run before this is
    // first called. Setting the mark again after a menu click is harmless and keeps the menu right
    // for calls from elsewhere.
    static_cast<TCustomAction*>(FindComponent(QStringLiteral("ShowRulersCmd")))->SetChecked(Value);
    TopRuler->SetVisible(Value);
    LeftRuler->SetVisible(Value);
}

void TzmoDesignerForm::SetShowGuides(bool Value)
{
    ShowGuides = Value;
    static_cast<TCustomAction*>(FindComponent(QStringLiteral("ShowGuidesCmd")))->SetChecked(Value);
    FWorkspace->Invalidate();
}

void TzmoDesignerForm::SetToolsColor(TColor C)
{
    ToolsColor = C;
    // Any of these windows may be missing when the colour is set. The casts below answer null both
    // for a missing window and for one of another class, so each is coloured just when it is
    // there.
    if (Inspector)
        Inspector->SetColor(C);
    // The trees take it for their tree views.
    if (auto* dataTree = dynamic_cast<TzmoDataTreeForm*>(DataTree))
        dataTree->SetColor(C);
    if (auto* reportTree = dynamic_cast<TzmoReportTreeForm*>(ReportTree))
        reportTree->SetColor(C);
    if (auto* watches = dynamic_cast<TzmoWatchForm*>(WatchWindow))
        watches->SetColor(C);
}

// A dialog page keeps its own colour.
void TzmoDesignerForm::SetWorkspaceColor(TColor C)
{
    WorkspaceColor = C;
    if (!ObjectCast<TzmoDialogPage>(Page))
        FWorkspace->SetColor(C);
}

// ---------------------------------------------------------------------------
// Scale and units

void TzmoDesignerForm::ScaleCBClick()
{
    auto* page = ObjectCast<TzmoReportPage>(Page);
    const Integer width = ScrollBox->GetWidth(), height = ScrollBox->GetHeight();
    String text;
    if (page && ScaleCB->GetItemIndex() == 6) {
        // Fits the page's width. Paper 210 mm wide is 210 * 96 / 25.4 = 793.7 pixels at full size;
        // in a box 834 pixels wide, 794 remain after the 40 pixel allowance, which gives 100
        // percent.
        text = IntToStr(Round((width - 40) / (page->GetPaperWidth() * 96 / 25.4) * 100));
    } else if (page && ScaleCB->GetItemIndex() == 7) {
        const Extended w = width - 20, h = height - 20;
        const Extended pw = Round(page->GetPaperWidth() * 96 / 25.4);
        const Extended ph = Round(page->GetPaperHeight() * 96 / 25.4);
        // The smaller ratio wins, so the whole page fits. A 210 by 297 mm page is 794 by 1123
        // pixels; a box of 1000 by 800 leaves 980 by 780, the ratios are 1.23 across and 0.69
        // down, and the scale becomes 69 percent.
        text = IntToStr(h / ph > w / pw ? Round(w / pw * 100) : Round(h / ph * 100));
    } else {
        text = ScaleCB->GetText();
    }
    text.replace(u'%', u' ');
    text.remove(u' ');
    // Tested after the percent sign and the spaces are gone, so that a text of "%" alone also
    // leaves the scale unchanged instead of going to the number conversion.
    if (text.isEmpty())
        return;
    SetScale(zmoStrToFloat(text) / 100);
    // Written back so that typed values appear in one form and the two fitting entries are
    // replaced by the percentage they came to.
    ScaleCB->SetText(text + QStringLiteral("%"));
    if (ScrollBox->CanFocus())
        ScrollBox->SetFocus();
}

// Takes millimetres. For example 254 becomes 25.4 cm, 10 inches or 960 pixels; in characters it is
// 960 / 9.6 = 100 across but 960 / 17 = 56.5 down, rounded to a whole row, which is why the
// direction matters.
Extended TzmoDesignerForm::ToUnits(Extended Value, bool Horizontal) const
{
    switch (CurrentUnits) {
    case 0:
        return Value / 10;
    case 1:
        return Value / 25.4;
    case 2:
        return Value * 96 / 25.4;
    default:
        return Round(Value * PixelsPerCm / 10 / (Horizontal ? CharWidth : CharHeight));
    }
}

Extended TzmoDesignerForm::FromUnits(Extended Value, bool Horizontal) const
{
    switch (CurrentUnits) {
    case 0:
        return Value * 10;
    case 1:
        return Value * 25.4;
    case 2:
        return Value / 96 * 25.4;
    default:
        // The count is rounded to whole characters before it is turned into millimetres: 10.4
        // across is taken as 10, which is 96 pixels or 25.4 mm. Because ToUnits rounds too, going
        // there and back in character units may move a value to the nearest cell.
        return Round(Value) * (Horizontal ? CharWidth : CharHeight) / (PixelsPerCm / 10);
    }
}

// A double click on the units panel: cm, inches, pixels, then cm again;
// dialog and character grids keep their units.
void TzmoDesignerForm::StatusBarDblClick()
{
    if (!FStatus->PressedOnUnits())
        return;
    const Byte grid = FWorkspace->GridType;
    if (grid == 3 || grid == 4)
        return;
    SetUnits(CurrentUnits == 0 ? 1 : CurrentUnits == 1 ? 2 : 0);
    // Copied after SetUnits has run, so the user's choice is kept separately from the units in
    // use. The early return above keeps dialog and character grids from overwriting it.
    Units = CurrentUnits;
}

// ---------------------------------------------------------------------------
// The status bar

void TzmoDesignerForm::NotifyPosition(const TzmoPositionRect& R)
{
    // Unlike ToUnits this starts from pixels: 96 of them are 2.54 cm, 1 inch, 96 pixels, or 10
    // characters across.
    const auto factor = [this](bool Horizontal) {
        switch (CurrentUnits) {
        case 0:
            return Extended(1 / PixelsPerCm);
        case 1:
            return Extended(1.0 / 96);
        case 2:
            return Extended(1);
        default:
            return Extended(1 / (Horizontal ? CharWidth : CharHeight));
        }
    };
    const TzmoWorkspaceMode mode = FWorkspace->Mode;
    const bool scaling = mode == wmScale;
    Extended left = R.Left * factor(true), top = R.Top * factor(false);
    // While scaling, the rectangle's width and height are factors and not lengths, so they stay
    // unconverted. They are shown as percentages below, where 1.5 becomes 150.
    Extended width = scaling ? R.Width : R.Width * factor(true);
    Extended height = scaling ? R.Height : R.Height * factor(false);
    if (CurrentUnits == 3)
        for (Extended* value : {&left, &top, &width, &height})
            *value = Trunc(*value);
    const auto pair = [](Extended A, Extended B) { return Format(QStringLiteral("%f; %f"), {A, B}); };
    String position, size, scale;
    const bool inserting = mode == wmInsertObject || mode == wmInsertLine;
    // Insert modes show position and size even before the mouse button goes down. With the button
    // down in a mode that has no branch here, all three texts stay empty and the panel is cleared
    // of old values.
    if (FWorkspace->ButtonDown || inserting) {
        if (mode == wmMove || mode == wmSize || mode == wmBandEdge || inserting) {
            position = pair(left, top);
            size = pair(width, height);
        } else if (scaling) {
            position = pair(left, top);
            // The percent signs are passed as arguments, so they cannot be read as the start of a
            // format specifier.
            scale = Format(QStringLiteral("%s%f; %s%f"),
                           {QStringLiteral("%"), width * 100, QStringLiteral("%"), height * 100});
        }
    } else {
        position = pair(left, top);
        // The count is tested first because an empty selection has no item 0. The size is left out
        // when the page itself is selected.
        if (SelectedObjects()->GetCount() == 0 || SelectedObjects()->GetItems(0) != Page)
            size = pair(width, height);
    }
    FStatus->ShowPosition(position, size, scale);
    // The rulers' markers; their white strips stay the page's.
    LeftRuler->SetPosition(R.Top);
    // The rulers take the raw pixel values, not the converted ones in the status text, so the
    // choice of units has no bearing on this call.
    TopRuler->SetPosition(R.Left);
    if (!Page)
        UpdateCodePosition();
}

void TzmoDesignerForm::StatusBarDrawPanel(TStatusBar*, TStatusPanel*, const TRect& Rect) { FStatus->DrawPanel(Rect); }

// ---------------------------------------------------------------------------
// Command state

namespace {

// What the enabled states depend on: the selection's first object and
// count, the page shown (none: the code page).
struct TCommandState {
    TzmoCustomDesigner* Designer;
    // Null when nothing is selected, so a rule that looks into the object has to allow for that.
    TzmoComponent* First;
    Integer Count;
    TzmoPage* Page;
    bool CodePage() const { return Page == nullptr; }
    // The first test is needed because both pointers are null on the code page with nothing
    // selected, and comparing them alone would report the page as selected.
    bool FirstIsPage() const { return First && First == Page; }
    bool NotDMP() const { return !ObjectCast<TzmoDMPPage>(Page); }
    bool Many() const { return Count > 1; }
    bool HasFont() const { return !CodePage() && First && FontOf(First) && !ObjectCast<TzmoDMPPage>(First); }
    bool IsText() const { return !CodePage() && ObjectCast<TzmoCustomMemoView>(First); }
    bool HasFrame() const { return !CodePage() && First && FrameOf(First) && !ObjectCast<TzmoDMPPage>(First); }
    bool HasLines() const
    {
        // Lines and shapes have a frame whose colour, style and width can be set, but no separate
        // sides to switch, so the line buttons are closed to them while HasFrame still holds.
        return HasFrame() && !ObjectCast<TzmoCustomLineView>(First) && !ObjectCast<TzmoShapeView>(First);
    }
    bool HasColor() const
    {
        return !CodePage() && First && IsPublishedProp(First, QStringLiteral("Color")) &&
               !ObjectCast<TzmoDMPPage>(First);
    }
    // Holds for commands that need a real object: something is selected on a page, and it is not
    // the page itself.
    bool DeleteLike() const { return !CodePage() && Count > 0 && !FirstIsPage(); }
    // The cast is not checked. It holds because UpdateEnabledStates builds the state with its own
    // form as the designer.
    TzmoDesignerForm* Form() const { return static_cast<TzmoDesignerForm*>(Designer); }
    bool ChangesAllowed() const { return Form()->ChangesAllowed(); }
};

using TCommandRule = std::function<bool(const TCommandState&)>;

// The enabled rule of each command, by its action's name.
const std::vector<std::pair<const char*, TCommandRule>>& CommandRules()
{
    // Built once, on the first call, and shared from then on. The rules capture nothing and take
    // all they need from the state passed in, so they cannot hold on to an old selection.
    static const std::vector<std::pair<const char*, TCommandRule>> rules = {
        {"CutCmd", [](const TCommandState& s) { return s.CodePage() || (!s.FirstIsPage() && s.ChangesAllowed()); }},
        {"CopyCmd", [](const TCommandState& s) { return s.CodePage() || !s.FirstIsPage(); }},
        {"DeleteCmd", [](const TCommandState& s) { return s.DeleteLike() && s.ChangesAllowed(); }},
        {"BringToFrontCmd", [](const TCommandState& s) { return s.DeleteLike(); }},
        {"SendToBackCmd", [](const TCommandState& s) { return s.DeleteLike(); }},
        {"SelectAllCmd",
         [](const TCommandState& s) { return s.CodePage() || s.Designer->Objects()->GetCount() > 2; }},
        {"GroupCmd",
         [](const TCommandState& s) { return s.DeleteLike() && !ObjectCast<TzmoReport>(s.First); }},
        {"UngroupCmd",
         [](const TCommandState& s) { return s.DeleteLike() && !ObjectCast<TzmoReport>(s.First); }},
        {"EditCmd", [](const TCommandState& s) { return !s.CodePage() && s.Count == 1; }},
        {"UndoCmd",
         [](const TCommandState& s) {
             // One entry in the buffer is not enough to undo: a count of 1 leaves the command
             // disabled and 2 enables it. Redo, by contrast, is enabled from 1.
             return s.ChangesAllowed() && (s.CodePage() || s.Form()->UndoBuffer()->UndoCount() > 1);
         }},
        {"RedoCmd",
         [](const TCommandState& s) {
             return s.ChangesAllowed() && !s.CodePage() && s.Form()->UndoBuffer()->RedoCount() > 0;
         }},
        {"PasteCmd",
         [](const TCommandState& s) { return s.CodePage() || (s.Form()->PasteAvailable && s.ChangesAllowed()); }},
        {"FindNextCmd", [](const TCommandState& s) { return s.Form()->FindNextEnabled; }},
        {"NewReportCmd",
         [](const TCommandState& s) {
             // IsAllowed is given the restriction that would forbid the command, and a true answer
             // lets it through. The rules below combine their own restriction with ChangesAllowed
             // in the same way.
             return TzmoDesignerForm::IsAllowed(drDontCreateReport) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        {"NewItemCmd",
         [](const TCommandState& s) {
             return TzmoDesignerForm::IsAllowed(drDontCreateReport) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        {"PreviewCmd",
         [](const TCommandState& s) {
             return TzmoDesignerForm::IsAllowed(drDontPreviewReport) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        {"OpenCmd",
         [](const TCommandState& s) {
             return TzmoDesignerForm::IsAllowed(drDontLoadReport) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        // Saving copies the editor's lines into the script the paused run
        // still uses.
        {"SaveCmd",
         [](const TCommandState& s) {
             return s.Designer->GetModified() && static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        {"SaveAsCmd",
         [](const TCommandState& s) {
             return TzmoDesignerForm::IsAllowed(drDontSaveReport) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        {"ReportDataCmd",
         [](const TCommandState& s) {
             return TzmoDesignerForm::IsAllowed(drDontEditReportData) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
        {"ReportOptionsCmd",
         [](const TCommandState& s) {
             return TzmoDesignerForm::IsAllowed(drDontChangeReportOptions) &&
                    static_cast<TzmoDesignerForm*>(s.Designer)->ChangesAllowed();
         }},
    };
    return rules;
}

} // namespace

void TzmoDesignerForm::UpdateControls()
{
    // Keeps ToolButtonClick from acting while the controls are being filled. The flag is cleared
    // by the last line, so a return added in between would leave the formatting controls without
    // effect.
    UpdatingControls = true;
    const Integer count = SelectedObjects()->GetCount();
    auto* first = count > 0 ? static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0)) : nullptr;
    UpdateTextControls(first, count);
    // Must follow UpdateTextControls: it releases the buttons it disables, and the other order
    // would let the text update press them again.
    UpdateEnabledStates(first, count);
    UpdatePageCommands();
    UpdatePaletteState();
    FStatus->ShowSelection(Report, first, count);
    UpdatePageCommands();
    UpdatePaletteState();
    UpdatingControls = false;
}

// The font, alignment and frame controls show the single selected object.
void TzmoDesignerForm::UpdateTextControls(TzmoComponent* First, Integer Count)
{
    // The count is tested before the object is touched, because First is null for an empty
    // selection. With several objects selected all three pointers are null, so the controls show
    // blank texts and raised buttons instead of one object's values.
    TFont* font = Count == 1 ? FontOf(First) : nullptr;
    auto* memo = Count == 1 ? ObjectCast<TzmoCustomMemoView>(First) : nullptr;
    TzmoFrame* frame = Count == 1 ? FrameOf(First) : nullptr;
    FontNameCB->SetText(font ? font->GetName() : String());
    FontSizeCB->SetText(font ? IntToStr(font->GetSize()) : String());
    BoldB->SetDown(font && font->GetStyle().Contains(fsBold));
    ItalicB->SetDown(font && font->GetStyle().Contains(fsItalic));
    UnderlineB->SetDown(font && font->GetStyle().Contains(fsUnderline));
    // All alignment buttons are released first, so that none stays pressed from the previous
    // selection when the new one is not a memo.
    for (TToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB, TextAlignTopB,
                           TextAlignMiddleB, TextAlignBottomB})
        b->SetDown(false);
    if (memo) {
        const TzmoHAlign h = memo->HAlign;
        (h == haLeft ? TextAlignLeftB : h == haCenter ? TextAlignCenterB : h == haRight ? TextAlignRightB
                                                                                          : TextAlignBlockB)
            ->SetDown(true);
        const TzmoVAlign v = memo->VAlign;
        (v == vaTop ? TextAlignTopB : v == vaCenter ? TextAlignMiddleB : TextAlignBottomB)->SetDown(true);
        if (!ObjectCast<TzmoDMPMemoView>(memo)) {
            const Integer style = StyleCB->GetItems()->IndexOf(memo->GetStyle());
            // A memo without a style, or with a style name the list no longer holds, shows the "no
            // style" entry. This changes the display alone and leaves the memo's own style name
            // untouched.
            StyleCB->SetItemIndex(memo->GetStyle().isEmpty() || style < 0 ? 0 : style);
        }
    }
    const auto lineDown = [frame](TzmoFrameType Line) { return frame && frame->GetTyp().Contains(Line); };
    FrameTopB->SetDown(lineDown(ftTop));
    FrameBottomB->SetDown(lineDown(ftBottom));
    FrameLeftB->SetDown(lineDown(ftLeft));
    FrameRightB->SetDown(lineDown(ftRight));
    ShadowB->SetDown(frame && frame->GetDropShadow());
    FrameWidthCB->SetText(frame ? FloatToStr(frame->GetWidth()) : String());
}

void TzmoDesignerForm::UpdateEnabledStates(TzmoComponent* First, Integer Count)
{
    const TCommandState s{this, First, Count, Page};
    const auto enable = [](std::initializer_list<TControl*> Controls, bool Value) {
        for (TControl* control : Controls) {
            control->SetEnabled(Value);
            // A disabled toggle is also released, so it does not look switched on for an object it
            // has no bearing on. The cast is needed because combos are passed in the same lists.
            if (auto* button = dynamic_cast<TToolButton*>(control); button && !Value)
                button->SetDown(false);
        }
    };
    // With several objects selected the controls are enabled whatever their classes are, as
    // ToolButtonClick skips the objects that lack the memo, font or frame a command needs.
    const bool textOrMany = s.IsText() || (s.Many() && !s.CodePage());
    enable({FontNameCB, FontSizeCB, BoldB, ItalicB, UnderlineB, FontColorB},
           (s.HasFont() || (s.Many() && !s.CodePage())) && s.NotDMP());
    // Wider than the other font controls, which are closed on a dot-matrix page, because this
    // button is the way to the printer styles there.
    enable({FontB}, !s.CodePage() && (s.HasFont() || IsDotMatrix(First) || s.Many()));
    enable({TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB, TextAlignTopB, TextAlignMiddleB,
            TextAlignBottomB},
           textOrMany);
    enable({StyleCB, HighlightB, RotateB}, textOrMany && s.NotDMP());
    enable({FrameTopB, FrameBottomB, FrameLeftB, FrameRightB, FrameAllB, FrameNoB, ShadowB},
           s.HasLines() || (s.Many() && !s.CodePage()));
    enable({FrameColorB, FrameStyleB, FrameWidthCB}, (s.HasFrame() || (s.Many() && !s.CodePage())) && s.NotDMP());
    enable({FillColorB}, s.HasColor() && s.NotDMP());
    enable({SetToGridB}, s.DeleteLike());

    // A dot-matrix report's Font Settings button offers the printer styles.
    FontB->SetStyle(Report->DotMatrixReport ? tbsDropDown : tbsButton);
    FontB->DropdownMenu = Report->DotMatrixReport ? DMPFontMenu : nullptr;
    // The marks follow the first selected object. With none, or one without a printer style, the
    // empty set clears them all. ToolButtonClick reads these marks to decide between switching a
    // style on and off.
    const TzmoDMPFontStyles dmpStyles = DMPFontStyleOf(First).value_or(TzmoDMPFontStyles{});
    for (Integer i = 0; i < DMPFontMenu->GetItems()->Count(); ++i)
        DMPFontMenu->GetItems()->Items(i)->SetChecked(dmpStyles.Contains(TzmoDMPFontStyle(i)));

    // A rule whose action has not been created is skipped, so the table may name commands that
    // this window lacks. An action without a rule keeps the enabled state it has.
    for (const auto& [name, rule] : CommandRules())
        if (auto* action = dynamic_cast<TCustomAction*>(FindComponent(QString::fromLatin1(name))))
            action->SetEnabled(rule(s));
    const bool reportPage = ObjectCast<TzmoReportPage>(Page) != nullptr;
    // Scale and the tools below belong to report pages. On dialog pages and the code page they are
    // disabled, and the shared helper also releases a tool button left pressed.
    ScaleCB->SetEnabled(reportPage);
    for (const char* tool : {"HandToolB", "ZoomToolB", "TextToolB"})
        if (auto* button = dynamic_cast<TControl*>(FindComponent(QString::fromLatin1(tool))))
            enable({button}, reportPage);
    if (auto* tabOrder = dynamic_cast<TMenuItem*>(FindComponent(QStringLiteral("TabOrderMI"))))
        tabOrder->SetVisible(ObjectCast<TzmoDialogPage>(Page) != nullptr);
}
