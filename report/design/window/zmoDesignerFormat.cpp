// The designer window's formatting toolbars.
#include "zmoDesignerFormat.h"

#include "Math.h"
#include "TypInfo.h"
#include "zmoCtrls.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditHighlight.h"
#include "zmoRes.h"
#include "zmoSampleFormat.h"
#include "zmoUtils.h"

namespace {

// Tags of the formatting handler.
constexpr Integer TagFontName = 0, TagFontSize = 1, TagBold = 2, TagUnderline = 4, TagFontColor = 5,
                  TagFirstHAlign = 7, TagLastVAlign = 13, TagFrameTop = 20, TagFrameAll = 24, TagFrameNo = 25,
                  TagFill = 26, TagFrameColor = 27, TagFrameStyle = 28, TagFrameWidth = 29, TagRotation = 30,
                  TagShadow = 32, TagStyle = 33, TagFirstDMPStyle = 34, TagLastDMPStyle = 42, TagFont = 43;

// True for formats that part a memo from its named style: font name to font colour (0 to 5), frame
// lines to frame width (20 to 29, which takes in fill, 26) and shadow (32). Style itself (33) has
// to stay out, or Apply would empty the name it has just set.
bool ClearsStyle(Integer Tag)
{
    return (Tag >= TagFontName && Tag <= TagFontColor) || (Tag >= TagFrameTop && Tag <= TagFrameWidth) ||
           Tag == TagShadow;
}

// True for clicks that change what other controls show. All Frame Lines, for instance, alters the
// state of the four side buttons, and Font Settings (43) can change name, size and style at once.
bool UpdatesAfterwards(Integer Tag)
{
    return Tag == TagFrameAll || Tag == TagFrameNo || Tag >= TagFirstDMPStyle;
}

// Looks the font up as a published property, so it works for unrelated classes without a common
// base. Null means that the object has no such property or that it holds something else; callers
// take null as "skip this object".
TFont* FontOf(TObject* Object)
{
    return IsPublishedProp(Object, QStringLiteral("Font"))
               ? dynamic_cast<TFont*>(GetObjectProp(Object, QStringLiteral("Font")))
               : nullptr;
}

// The same lookup for frames, with the same meaning of null.
TzmoFrame* FrameOf(TObject* Object)
{
    return IsPublishedProp(Object, QStringLiteral("Frame"))
               ? dynamic_cast<TzmoFrame*>(GetObjectProp(Object, QStringLiteral("Frame")))
               : nullptr;
}

// Includes the dot-matrix command, for which DMPFontStyleOf finds no style: the Font Settings
// button is enabled for it, but the menu entries change nothing on it.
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
    // No value differs from an empty set: ApplyOther skips an object without styles, but toggles a
    // style on one whose set is merely empty.
    return std::nullopt;
}

// The counterpart of DMPFontStyleOf, with the same three classes; other objects are passed over. A
// class added to one belongs in the other too.
void SetDMPFontStyle(TObject* Object, TzmoDMPFontStyles Value)
{
    if (auto* memo = ObjectCast<TzmoDMPMemoView>(Object))
        memo->SetFontStyle(Value);
    else if (auto* line = ObjectCast<TzmoDMPLineView>(Object))
        line->SetFontStyle(Value);
    else if (auto* page = ObjectCast<TzmoDMPPage>(Object))
        page->SetFontStyle(Value);
}

// Set with Element included when On, else without it.
template <class TSet, class TElement>
TSet Toggled(TSet Set, TElement Element, bool On)
{
    // Set is a copy, so the object changes only when the caller hands the result back to a setter.
    if (On)
        Set.Include(Element);
    else
        Set.Exclude(Element);
    return Set;
}

// Rounds to the nearest multiple of Step: 13 with a step of 8 is 1.625 steps, rounds to 2 and
// gives 16. Step must not be zero. A value under half a step becomes 0, which ApplyOther corrects
// for sizes.
Extended SnapToStep(Extended Value, Extended Step)
{
    return Round(Value / Step) * Step;
}

// The selected objects as components.
std::vector<TzmoComponent*> Selection(TList* Selected)
{
    // A copy of the list, so that a loop over it is not upset when the selection changes
    // meanwhile. It holds plain pointers and does not keep the objects alive.
    std::vector<TzmoComponent*> result;
    for (Integer i = 0; i < Selected->GetCount(); ++i)
        result.push_back(static_cast<TzmoComponent*>(Selected->GetItems(i)));
    return result;
}

// The cast is unchecked: the sender must be a tool button, as it is for the style tags 2 to 4 and
// the frame side tags 20 to 23.
bool IsDown(TObject* Button)
{
    return static_cast<const TToolButton*>(Button)->GetDown();
}

// Tag is what Apply later reads to know which format was clicked; -1 marks a button that stands
// for no format itself, such as a separator or one that only drops a menu.
TToolButton* NewButton(TComponent* Owner, TToolBar* Bar, const char* Name, Integer Tag, const char* Hint,
                       TToolButtonStyle Style = tbsButton)
{
    auto* button = new TToolButton(Owner);
    button->SetName(QString::fromLatin1(Name));
    button->SetTag(Tag);
    button->SetHint(QString::fromLatin1(Hint));
    button->SetStyle(Style);
    button->SetParent(Bar);
    return button;
}

// Items is split at blanks, so an entry cannot contain one. Null leaves the list empty to be
// filled later, as UpdateStyles does for the style box.
TComboBox* NewCombo(TComponent* Owner, TToolBar* Bar, const char* Name, Integer Tag, const char* Hint, Integer Width,
                    const char* Items)
{
    auto* combo = new TComboBox(Owner);
    combo->SetName(QString::fromLatin1(Name));
    combo->SetTag(Tag);
    combo->SetHint(QString::fromLatin1(Hint));
    combo->SetParent(Bar);
    combo->SetWidth(Width);
    if (Items)
        for (const String& item : QString::fromUtf8(Items).split(u' '))
            combo->GetItems()->Add(item);
    return combo;
}

// Each button's picture among the designer's button images.
void SetImages(std::initializer_list<std::pair<TToolButton*, Integer>> Images)
{
    for (const auto& [button, image] : Images)
        button->SetImageIndex(image);
}

// What the selection's first object can take, for the controls' enabled
// states; nothing on the code page, where no page is shown.
struct TFormatTargets {
    // May be null; Has tests for that before it asks for a property.
    TzmoComponent* First;
    Integer Count;
    TzmoPage* Page;
    bool CodePage() const { return Page == nullptr; }
    bool NotDMP() const { return !ObjectCast<TzmoDMPPage>(Page); }
    // With several objects selected, most controls are enabled without looking at each object.
    // That works because the Apply methods pass over an object that lacks the font, frame or text
    // in question.
    bool Many() const { return Count > 1 && !CodePage(); }
    // A dot-matrix page is refused even where it publishes the property.
    bool Has(const char* Property) const
    {
        return !CodePage() && First && IsPublishedProp(First, QString::fromLatin1(Property)) &&
               !ObjectCast<TzmoDMPPage>(First);
    }
    // Has checks that the property is published, FontOf that it really holds a font.
    bool HasFont() const { return Has("Font") && FontOf(First); }
    bool HasFrame() const { return Has("Frame") && FrameOf(First); }
    // Line and shape objects are left out, so the side buttons and the shadow stay disabled for
    // them, while frame colour, style and width go by HasFrame and remain available.
    bool HasLines() const
    {
        return HasFrame() && !ObjectCast<TzmoCustomLineView>(First) && !ObjectCast<TzmoShapeView>(First);
    }
    bool IsText() const { return !CodePage() && ObjectCast<TzmoCustomMemoView>(First); }
};

// Enables the controls; a tool button that gets disabled is released.
void Enable(std::initializer_list<TControl*> Controls, bool Value)
{
    for (TControl* control : Controls) {
        control->SetEnabled(Value);
        if (auto* button = dynamic_cast<TToolButton*>(control); button && !Value)
            button->SetDown(false);
    }
}

} // namespace

// What one formatting click sets. The texts are read before any object
// changes, so that a bad one changes nothing.
struct TzmoDesignerFormat::TChoice {
    // Selects the operation; the fields below it are filled only for the tags that need them.
    Integer Tag;
    // The clicked control. Depending on the tag it is read as a tool button for its down state, or
    // as a menu item for its check mark or its angle.
    TObject* Sender;
    // Filled for the font size tag only.
    Integer FontSize = 0;
    // Filled for the frame width tag only.
    Extended FrameWidth = 0;
    // Filled for Font Settings only, and null otherwise. It is a copy of its own because the
    // dialog and its font are gone by the time the objects are changed.
    std::unique_ptr<TFont> Font = nullptr;
};

TzmoDesignerFormat::TzmoDesignerFormat(TzmoDesignerForm* AForm) : FForm(AForm)
{
    // The order matters: CreateMenus attaches its menu to the rotation button made here, and
    // ConnectControls needs the controls of both toolbars.
    CreateTextToolbar();
    CreateFrameToolbar();
    CreateMenus();
    ConnectControls();
}

// ---------------------------------------------------------------------------
// The toolbars

void TzmoDesignerFormat::CreateTextToolbar()
{
    TzmoDesignerForm* f = FForm;
    TToolBar* bar = f->TextTB;
    f->StyleCB = NewCombo(f, bar, "StyleCB", TagStyle, "Style", 120, nullptr);
    f->StyleCB->SetStyle(csDropDownList);
    f->FontNameCB = new TzmoFontComboBox(f);
    f->FontNameCB->SetName(QStringLiteral("FontNameCB"));
    f->FontNameCB->SetTag(TagFontName);
    f->FontNameCB->SetHint(QStringLiteral("Font Name"));
    f->FontNameCB->SetParent(bar);
    f->FontNameCB->SetDropDownCount(12);
    f->FontSizeCB = NewCombo(f, bar, "FontSizeCB", TagFontSize, "Font Size", 40,
                             "5 6 7 8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72");
    f->BoldB = NewButton(f, bar, "BoldB", TagBold, "Bold", tbsCheck);
    f->ItalicB = NewButton(f, bar, "ItalicB", 3, "Italic", tbsCheck);
    f->UnderlineB = NewButton(f, bar, "UnderlineB", TagUnderline, "Underline", tbsCheck);
    f->FontB = NewButton(f, bar, "FontB", TagFont, "Font Settings");
    f->FontColorB = NewButton(f, bar, "FontColorB", TagFontColor, "Font Color");
    f->HighlightB = NewButton(f, bar, "HighlightB", 6, "Highlight");
    // Tag -1, because the button only drops its menu; the menu's entries carry the rotation tag.
    f->RotateB = NewButton(f, bar, "RotateB", -1, "Text Rotation", tbsDropDown);
    f->TextAlignLeftB = NewButton(f, bar, "TextAlignLeftB", TagFirstHAlign, "Align Left", tbsCheck);
    f->TextAlignCenterB = NewButton(f, bar, "TextAlignCenterB", 8, "Align Center", tbsCheck);
    f->TextAlignRightB = NewButton(f, bar, "TextAlignRightB", 9, "Align Right", tbsCheck);
    f->TextAlignBlockB = NewButton(f, bar, "TextAlignBlockB", 10, "Justify", tbsCheck);
    // Parts the grouped buttons below into a horizontal and a vertical run, so that one of each
    // can be down together.
    NewButton(f, bar, "TextAlignSeparator", -1, "", tbsSeparator);
    f->TextAlignTopB = NewButton(f, bar, "TextAlignTopB", 11, "Align Top", tbsCheck);
    f->TextAlignMiddleB = NewButton(f, bar, "TextAlignMiddleB", 12, "Align Middle", tbsCheck);
    f->TextAlignBottomB = NewButton(f, bar, "TextAlignBottomB", TagLastVAlign, "Align Bottom", tbsCheck);
    for (TToolButton* b : {f->TextAlignLeftB, f->TextAlignCenterB, f->TextAlignRightB, f->TextAlignBlockB,
                           f->TextAlignTopB, f->TextAlignMiddleB, f->TextAlignBottomB})
        b->SetGrouped(true);
    SetImages({{f->BoldB, 31}, {f->ItalicB, 32}, {f->UnderlineB, 33}, {f->FontB, 34}, {f->FontColorB, 35},
               {f->HighlightB, 36}, {f->RotateB, 37}, {f->TextAlignLeftB, 38}, {f->TextAlignCenterB, 39},
               {f->TextAlignRightB, 40}, {f->TextAlignBlockB, 41}, {f->TextAlignTopB, 42},
               {f->TextAlignMiddleB, 43}, {f->TextAlignBottomB, 44}});
}

void TzmoDesignerFormat::CreateFrameToolbar()
{
    TzmoDesignerForm* f = FForm;
    TToolBar* bar = f->FrameTB;
    // Tags 20 to 23 run top, bottom, left, right. ApplyFrame indexes its table of lines in that
    // order, so the two must change together.
    f->FrameTopB = NewButton(f, bar, "FrameTopB", TagFrameTop, "Top Line", tbsCheck);
    f->FrameBottomB = NewButton(f, bar, "FrameBottomB", 21, "Bottom Line", tbsCheck);
    f->FrameLeftB = NewButton(f, bar, "FrameLeftB", 22, "Left Line", tbsCheck);
    f->FrameRightB = NewButton(f, bar, "FrameRightB", 23, "Right Line", tbsCheck);
    f->FrameAllB = NewButton(f, bar, "FrameAllB", TagFrameAll, "All Frame Lines");
    f->FrameNoB = NewButton(f, bar, "FrameNoB", TagFrameNo, "No Frame");
    f->ShadowB = NewButton(f, bar, "ShadowB", TagShadow, "Shadow", tbsCheck);
    f->FillColorB = NewButton(f, bar, "FillColorB", TagFill, "Background Color");
    f->FrameColorB = NewButton(f, bar, "FrameColorB", TagFrameColor, "Frame Color");
    f->FrameStyleB = NewButton(f, bar, "FrameStyleB", TagFrameStyle, "Frame Style");
    // The commas are decimal signs, not separators: NewCombo splits at blanks, so "0,5" is one
    // entry.
    f->FrameWidthCB = NewCombo(f, bar, "FrameWidthCB", TagFrameWidth, "Frame Width", 40,
                               "0,1 0,5 1 1,5 2 3 4 5 6 7 8 9 10");

    SetImages({{f->FrameTopB, 45}, {f->FrameBottomB, 46}, {f->FrameLeftB, 47}, {f->FrameRightB, 48},
               {f->FrameAllB, 49}, {f->FrameNoB, 50}, {f->ShadowB, 51}, {f->FillColorB, 55}, {f->FrameColorB, 56},
               {f->FrameStyleB, 57}});
}

// The Text Rotation drop-down, and the dot-matrix styles that Font
// Settings offers on dot-matrix reports.
void TzmoDesignerFormat::CreateMenus()
{
    // The menu entries call Apply directly, whereas the toolbar controls go through the window's
    // handlers.
    const auto apply = [this](TObject* Sender) { Apply(Sender); };
    // The entries are named, so that the window's texts reach them.
    FRotationMenu = new TPopupMenu(FForm);
    for (const Integer angle : {0, 45, 90, 180, 270}) {
        auto* item = new TMenuItem(FForm);
        item->SetName(QStringLiteral("Rotate%1MI").arg(angle));
        item->SetCaption(QString::number(angle) + QChar(0x00B0));
        item->SetTag(TagRotation);
        // The five entries share one tag, so the help context carries the angle: the 45 degree
        // entry holds 45, and ApplyText reads it back from the sender.
        item->SetHelpContext(angle);
        item->OnClick = apply;
        FRotationMenu->GetItems()->Add(item);
    }
    FForm->RotateB->DropdownMenu = FRotationMenu;
    FDMPFontMenu = new TPopupMenu(FForm);
    // Texts 2462 (Bold) to 2470 (15 cpi), in the styles' order.
    static const char* const names[] = {"BoldMI",      "ItalicMI", "UnderlineMI", "SuperScriptMI", "SubScriptMI",
                                        "CondensedMI", "WideMI",   "N12cpiMI",    "N15cpiMI"};
    // Tag, name, text and style number advance together. Tag 36 is the third entry: it takes
    // names[2], UnderlineMI, and text 2464, and ApplyOther turns it into style number 2.
    // Reordering one of them alone would make an entry set the wrong style.
    for (Integer tag = TagFirstDMPStyle; tag <= TagLastDMPStyle; ++tag) {
        auto* item = new TMenuItem(FForm);
        item->SetName(QString::fromLatin1(names[tag - TagFirstDMPStyle]));
        item->SetCaption(ResourceText(2462 + tag - TagFirstDMPStyle));
        item->SetTag(tag);
        item->OnClick = apply;
        FDMPFontMenu->GetItems()->Add(item);
    }
}

// The controls call the window's handlers, which forward here.
void TzmoDesignerFormat::ConnectControls()
{
    TzmoDesignerForm* f = FForm;
    // Captures the window pointer by value, since the handlers run long after this method has
    // returned.
    const auto format = [f](TObject* Sender) { f->ToolButtonClick(Sender); };
    f->StyleCB->OnSelect = format;
    f->FontNameCB->OnClick = format;
    f->FontSizeCB->OnSelect = format;
    f->FrameWidthCB->OnSelect = format;
    // The colour, frame style and highlight buttons are missing here because they first have to
    // ask for a value; they are connected below.
    for (TToolButton* b : {f->BoldB, f->ItalicB, f->UnderlineB, f->TextAlignLeftB, f->TextAlignCenterB,
                           f->TextAlignRightB, f->TextAlignBlockB, f->TextAlignTopB, f->TextAlignMiddleB,
                           f->TextAlignBottomB, f->FrameTopB, f->FrameBottomB, f->FrameLeftB, f->FrameRightB,
                           f->FrameAllB, f->FrameNoB, f->ShadowB})
        b->OnClick = format;
    // On a dot-matrix report the button only drops its style menu.
    f->FontB->OnClick = [f](TObject* Sender) {
        if (!f->Report->DotMatrixReport)
            f->ToolButtonClick(Sender);
    };
    for (TToolButton* b : {f->FontColorB, f->FillColorB, f->FrameColorB})
        b->OnClick = [f](TObject* Sender) { f->FontColorBClick(Sender); };
    f->FrameStyleB->OnClick = [f](TObject* Sender) { f->FrameStyleBClick(Sender); };
    f->HighlightB->OnClick = [f](TObject* Sender) { f->HighlightBClick(Sender); };
}

void TzmoDesignerFormat::UpdateStyles()
{
    TStrings* items = FForm->StyleCB->GetItems();
    // Clears before filling, so the method can be called again whenever the report's styles
    // change.
    items->Clear();
    FForm->Report->Styles()->GetList(items);
    // The "no style" entry has to be at index 0: ApplyText reads an index of 0 or less as no
    // style, and Apply selects 0 after emptying a memo's style.
    items->Insert(0, zmoResources()->Get(QStringLiteral("dsNoStyle")));
}

// ---------------------------------------------------------------------------
// Formatting

void TzmoDesignerFormat::Apply(TObject* Sender)
{
    // While this flag is set, an event from a control changes no object and marks nothing
    // modified.
    if (FUpdating)
        return;
    // Read through TComponent because the senders are buttons, combo boxes and menu items alike.
    TChoice choice{static_cast<TComponent*>(Sender)->GetTag(), Sender};
    // StrToInt raises an exception for an empty or non-numeric text, which leaves the method here,
    // ahead of the loop over the objects.
    if (choice.Tag == TagFontSize)
        choice.FontSize = StrToInt(FForm->FontSizeCB->GetText());
    if (choice.Tag == TagFrameWidth)
        choice.FrameWidth = zmoStrToFloat(FForm->FrameWidthCB->GetText());
    if (choice.Tag == TagFont) {
        const std::vector<TzmoComponent*> selected = Selection(FForm->SelectedObjects());
        TFontDialog dialog(nullptr);
        // The dialog starts from the first selected object's font; the font chosen is then given
        // to the whole selection.
        if (TFont* font = selected.empty() ? nullptr : FontOf(selected.front()))
            dialog.SetFont(font);
        TFontDialogOptions options = dialog.GetOptions();
        // Makes the dialog accept only fonts that are installed.
        options.Include(fdForceFontExist);
        dialog.SetOptions(options);
        // Cancelled: nothing changes, so nothing is marked modified.
        if (!dialog.Execute())
            return;
        choice.Font = std::make_unique<TFont>();
        choice.Font->Assign(dialog.GetFont());
    }
    bool changed = false;
    // The selection is read again instead of reusing the list above, because the font dialog has
    // run its own message loop in between.
    for (TzmoComponent* object : Selection(FForm->SelectedObjects())) {
        // Protected objects are passed over one by one. When the whole selection is protected,
        // changed stays false and the report is not marked modified.
        if (object->GetRestrictions().Contains(rfDontModify))
            continue;
        ApplyTo(object, choice);
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(object)) {
            // A memo formatted by hand no longer follows its named style, so the name is emptied
            // and the style box goes back to its "no style" entry. Pressing Bold does this;
            // choosing an alignment does not.
            if (ClearsStyle(choice.Tag)) {
                memo->SetStyle(String());
                FForm->StyleCB->SetItemIndex(0);
            }
            // Comes after the style name is settled, so the sample format is taken from the memo's
            // final state.
            FForm->SampleFormat()->TakeFrom(memo);
        }
        // Means that an object was open to changes, not that a value really differs from before.
        changed = true;
    }
    // Hands the keyboard back from the combo box or button to the design area, even when nothing
    // was changed.
    if (FForm->ScrollBox->CanFocus())
        FForm->ScrollBox->SetFocus();
    if (!changed)
        return;
    // Set before SetModified, so it already names this window when that call runs.
    FForm->ModifiedBy = FForm;
    FForm->SetModified(true);
    // For the other formats the clicked control already shows the new state.
    if (UpdatesAfterwards(choice.Tag))
        FForm->UpdateControls();
}

// Routes the object by tag range. Fill (26) lies among the frame numbers but is kept out of both
// frame ranges, 20 to 25 and 27 to 29, so it ends in ApplyOther along with grid fitting and the
// dot-matrix styles.
void TzmoDesignerFormat::ApplyTo(TzmoComponent* Object, const TChoice& Choice)
{
    const Integer tag = Choice.Tag;
    if ((tag >= TagFontName && tag <= TagFontColor) || tag == TagFont)
        ApplyFont(Object, Choice);
    else if ((tag >= TagFirstHAlign && tag <= TagLastVAlign) || tag == TagRotation || tag == TagStyle)
        ApplyText(Object, Choice);
    else if ((tag >= TagFrameTop && tag <= TagFrameNo) || (tag >= TagFrameColor && tag <= TagFrameWidth) ||
             tag == TagShadow)
        ApplyFrame(Object, Choice);
    else
        ApplyOther(Object, Choice);
}

void TzmoDesignerFormat::ApplyFont(TzmoComponent* Object, const TChoice& Choice)
{
    // An object without a font is left as it is, which lets a mixed selection be formatted in one
    // go.
    TFont* font = FontOf(Object);
    if (!font)
        return;
    switch (Choice.Tag) {
    case TagFontName:
        font->SetName(FForm->FontNameCB->GetText());
        break;
    case TagFontSize:
        font->SetSize(Choice.FontSize);
        break;
    case TagFontColor:
        // PickColor's selector stores the colour before it triggers the click that leads here.
        font->SetColor(FChosenColor);
        break;
    case TagFont:
        font->Assign(Choice.Font.get());
        break;
    default: // bold, italic, underline
        // On or off comes from the button, not from the object: with one bold and one plain memo
        // selected, pressing Bold makes both bold. The other styles in the set are kept.
        font->SetStyle(Toggled(font->GetStyle(),
                               Choice.Tag == TagBold ? fsBold : Choice.Tag == TagUnderline ? fsUnderline : fsItalic,
                               IsDown(Choice.Sender)));
        break;
    }
}

void TzmoDesignerFormat::ApplyText(TzmoComponent* Object, const TChoice& Choice)
{
    // Alignment, rotation and named styles apply to memos only; other objects are passed over.
    auto* memo = ObjectCast<TzmoCustomMemoView>(Object);
    if (!memo)
        return;
    const TzmoDesignerForm* f = FForm;
    switch (Choice.Tag) {
    case TagRotation:
        memo->SetRotation(static_cast<const TMenuItem*>(Choice.Sender)->GetHelpContext());
        break;
    case TagStyle:
        // Index 0 is the "no style" entry and -1 means that nothing is selected; both give an
        // empty style name.
        memo->SetStyle(f->StyleCB->GetItemIndex() <= 0 ? String() : f->StyleCB->GetText());
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        // Goes by which button of the group is down, not by the tag, so the four tags share one
        // branch. Justify is the remaining case when none of the other three is down.
        memo->HAlign = f->TextAlignLeftB->GetDown()     ? haLeft
                       : f->TextAlignCenterB->GetDown() ? haCenter
                       : f->TextAlignRightB->GetDown()  ? haRight
                                                        : haBlock;
        break;
    default: // 11 to 13
        // Read from the group in the same way, with bottom as the remaining case.
        memo->VAlign = f->TextAlignTopB->GetDown() ? vaTop : f->TextAlignMiddleB->GetDown() ? vaCenter : vaBottom;
        break;
    }
}

void TzmoDesignerFormat::ApplyFrame(TzmoComponent* Object, const TChoice& Choice)
{
    // Objects without a frame are passed over, as in ApplyFont.
    TzmoFrame* frame = FrameOf(Object);
    if (!frame)
        return;
    switch (Choice.Tag) {
    case TagFrameAll:
        frame->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
        break;
    case TagFrameNo:
        frame->SetTyp(TzmoFrameTypes{});
        break;
    case TagFrameColor:
        frame->SetColor(FChosenColor);
        break;
    case TagFrameStyle:
        frame->SetStyle(TzmoFrameStyle(FChosenFrameStyle));
        break;
    case TagFrameWidth:
        frame->SetWidth(Choice.FrameWidth);
        break;
    case TagShadow:
        // Taken from the button, so a mixed selection ends up with the same shadow state
        // throughout.
        frame->SetDropShadow(FForm->ShadowB->GetDown());
        break;
    default: { // 20 to 23: one line
        // Indexed by the tag's distance from 20: tag 22, Left Line, gives index 2 and so ftLeft.
        static constexpr TzmoFrameType lines[] = {ftTop, ftBottom, ftLeft, ftRight};
        // Only the clicked side changes; the object's other sides stay as they were.
        frame->SetTyp(Toggled(frame->GetTyp(), lines[Choice.Tag - TagFrameTop], IsDown(Choice.Sender)));
        break;
    }
    }
}

// Fill colour, Fit to Grid and the dot-matrix styles.
void TzmoDesignerFormat::ApplyOther(TzmoComponent* Object, const TChoice& Choice)
{
    const Integer tag = Choice.Tag;
    // The property test keeps objects without a colour out, so filling a mixed selection changes
    // just those that have one.
    if (tag == TagFill && IsPublishedProp(Object, QStringLiteral("Color"))) {
        SetOrdProp(Object, QStringLiteral("Color"), Int64(FChosenColor));
        // A dialog page's colour is also the background of the workspace, so the workspace takes
        // it over at once.
        if (ObjectCast<TzmoDialogPage>(Object))
            FForm->Workspace()->SetColor(FChosenColor);
    } else if (tag == FitToGridTag) {
        // The grid steps are read separately because they may differ between the two directions.
        const Extended x = FForm->Workspace()->GridX, y = FForm->Workspace()->GridY;
        const Extended width = SnapToStep(Object->GetWidth(), x), height = SnapToStep(Object->GetHeight(), y);
        // A size that rounds to 0 becomes one whole step, or the object would collapse: on a grid
        // of 8, a width of 3 rounds to 0 and is set to 8. A position may well snap to 0.
        // Everything goes into one SetBounds call, so the object moves and resizes in a single
        // step.
        Object->SetBounds(SnapToStep(Object->GetLeft(), x), SnapToStep(Object->GetTop(), y), width == 0 ? x : width,
                          height == 0 ? y : height);
    } else if (tag >= TagFirstDMPStyle && tag <= TagLastDMPStyle) {
        // A checked entry's bit is cleared.
        if (std::optional<TzmoDMPFontStyles> styles = DMPFontStyleOf(Object))
            SetDMPFontStyle(Object, Toggled(*styles, TzmoDMPFontStyle(tag - TagFirstDMPStyle),
                                            !static_cast<const TMenuItem*>(Choice.Sender)->GetChecked()));
    }
}

// ---------------------------------------------------------------------------
// Selectors

void TzmoDesignerFormat::PickColor(TToolButton* Button)
{
    // Stays 0 when no view is selected, or when the font colour is wanted and the view has no
    // font.
    TColor color = 0;
    for (TzmoComponent* object : Selection(FForm->SelectedObjects()))
        if (auto* view = ObjectCast<TzmoView>(object)) {
            // The button decides which of the view's colours the selector starts with: font, frame
            // or, for the fill button, the view's own.
            if (Button == FForm->FontColorB)
                color = FontOf(view) ? FontOf(view)->GetColor() : 0;
            else if (Button == FForm->FrameColorB)
                color = view->GetFrame()->GetColor();
            else
                color = view->GetColor();
            // Only the first view in the selection counts; objects that are not views are skipped
            // on the way to it.
            break;
        }
    auto* selector = new TzmoColorSelector(Button);
    selector->SetColor(color);
    // Runs after this method has returned, so the pointers are captured by value. The colour has
    // to be stored first, because the click that follows applies FChosenColor to the selection. It
    // calls ToolButtonClick and not the button's own OnClick, which would open another selector.
    selector->OnColorChanged = [this, selector, Button](TObject*) {
        FChosenColor = selector->GetColor();
        FForm->ToolButtonClick(Button);
    };
}

void TzmoDesignerFormat::PickFrameStyle(TToolButton* Button)
{
    auto* selector = new TzmoLineSelector(Button);
    // Works like the colour selector: store the style, then let the click apply it through
    // ApplyFrame. Here the selector is not given the object's current style to start with.
    selector->OnStyleChanged = [this, selector](TObject*) {
        FChosenFrameStyle = selector->GetStyle();
        FForm->ToolButtonClick(FForm->FrameStyleB);
    };
}

void TzmoDesignerFormat::EditHighlight()
{
    // The memos are guarded: the dialog's loop may free them.
    TList* selected = FForm->SelectedObjects();
    std::vector<TObjectRef<TzmoCustomMemoView>> memos;
    // An object that is not a memo goes in as a null entry and is not left out, so the front entry
    // still stands for the first selected object.
    for (Integer i = 0; i < selected->GetCount(); ++i)
        memos.emplace_back(dynamic_cast<TzmoCustomMemoView*>(static_cast<TObject*>(selected->GetItems(i))));
    // The first selected object has to be a memo, since its highlight is the one to be edited.
    if (memos.empty() || !memos.front())
        return;
    const TObjectRef<TzmoCustomMemoView> first = memos.front();
    auto editor = std::make_unique<TzmoHighlightEditorForm>(FForm);
    // The editor works on the first memo itself; the others receive a copy of its highlight after
    // OK.
    editor->MemoView = first;
    // The first memo is tested again because it may have been freed while the dialog was open.
    if (editor->ShowModal() != mrOk || !first)
        return;
    for (const TObjectRef<TzmoCustomMemoView>& memo : memos)
        if (memo && memo != first)
            memo->SetHighlight(first->GetHighlight());
    FForm->SetModified(true);
}

// ---------------------------------------------------------------------------
// The controls follow the selection

void TzmoDesignerFormat::ShowSelection(TzmoComponent* First, Integer Count)
{
    // Runs before EnableControls, which releases the buttons it disables; in the opposite order a
    // disabled button could be left down.
    ShowFormat(First, Count);
    EnableControls(First, Count);
    // A dot-matrix report's Font Settings button offers the printer styles.
    const bool dotMatrix = FForm->Report->DotMatrixReport;
    // On an ordinary report this is a plain button whose click opens the font dialog; on a
    // dot-matrix report it drops the style menu.
    FForm->FontB->SetStyle(dotMatrix ? tbsDropDown : tbsButton);
    FForm->FontB->DropdownMenu = dotMatrix ? FDMPFontMenu : nullptr;
    // An object without dot-matrix styles counts as having none set, which unchecks the menu
    // entries.
    const TzmoDMPFontStyles dmpStyles = DMPFontStyleOf(First).value_or(TzmoDMPFontStyles{});
    // An entry's position is its style number, the same as its tag less 34. The check marks are
    // more than display: ApplyOther reads them to decide whether a click sets or clears the style.
    for (Integer i = 0; i < FDMPFontMenu->GetItems()->Count(); ++i)
        FDMPFontMenu->GetItems()->Items(i)->SetChecked(dmpStyles.Contains(TzmoDMPFontStyle(i)));
}

// The font, alignment and frame controls show the single selected object.
void TzmoDesignerFormat::ShowFormat(TzmoComponent* First, Integer Count)
{
    const TzmoDesignerForm* f = FForm;
    // With no object or several selected, the font, memo and frame are null, so the texts are
    // emptied and the buttons come up.
    TFont* font = Count == 1 ? FontOf(First) : nullptr;
    auto* memo = Count == 1 ? ObjectCast<TzmoCustomMemoView>(First) : nullptr;
    TzmoFrame* frame = Count == 1 ? FrameOf(First) : nullptr;
    f->FontNameCB->SetText(font ? font->GetName() : String());
    f->FontSizeCB->SetText(font ? IntToStr(font->GetSize()) : String());
    f->BoldB->SetDown(font && font->GetStyle().Contains(fsBold));
    f->ItalicB->SetDown(font && font->GetStyle().Contains(fsItalic));
    f->UnderlineB->SetDown(font && font->GetStyle().Contains(fsUnderline));
    // Each button is set once: one set up and then down again would repaint.
    const TToolButton* hDown = nullptr;
    const TToolButton* vDown = nullptr;
    // Without a memo both pointers stay null, and the loops below release the alignment buttons of
    // both groups.
    if (memo) {
        const TzmoHAlign h = memo->HAlign;
        hDown = h == haLeft     ? f->TextAlignLeftB
                : h == haCenter ? f->TextAlignCenterB
                : h == haRight  ? f->TextAlignRightB
                                : f->TextAlignBlockB;
        const TzmoVAlign v = memo->VAlign;
        vDown = v == vaTop ? f->TextAlignTopB : v == vaCenter ? f->TextAlignMiddleB : f->TextAlignBottomB;
        // Dot-matrix memos leave the style box alone; EnableControls disables it on dot-matrix
        // pages.
        if (!ObjectCast<TzmoDMPMemoView>(memo)) {
            const Integer style = f->StyleCB->GetItems()->IndexOf(memo->GetStyle());
            // A style name that the list does not contain is shown as "no style"; the memo itself
            // keeps its name.
            f->StyleCB->SetItemIndex(memo->GetStyle().isEmpty() || style < 0 ? 0 : style);
        }
    }
    for (TToolButton* b : {f->TextAlignLeftB, f->TextAlignCenterB, f->TextAlignRightB, f->TextAlignBlockB})
        b->SetDown(b == hDown);
    for (TToolButton* b : {f->TextAlignTopB, f->TextAlignMiddleB, f->TextAlignBottomB})
        b->SetDown(b == vDown);
    // Gives false without a frame, so the side buttons come up instead of showing an earlier
    // object's lines.
    const auto lineDown = [frame](TzmoFrameType Line) { return frame && frame->GetTyp().Contains(Line); };
    f->FrameTopB->SetDown(lineDown(ftTop));
    f->FrameBottomB->SetDown(lineDown(ftBottom));
    f->FrameLeftB->SetDown(lineDown(ftLeft));
    f->FrameRightB->SetDown(lineDown(ftRight));
    f->ShadowB->SetDown(frame && frame->GetDropShadow());
    f->FrameWidthCB->SetText(frame ? FloatToStr(frame->GetWidth()) : String());
}

void TzmoDesignerFormat::EnableControls(TzmoComponent* First, Integer Count)
{
    const TzmoDesignerForm* f = FForm;
    const TFormatTargets s{First, Count, f->Page};
    const bool textOrMany = s.IsText() || s.Many();
    // A single object needs a font of its own, while several are accepted unseen. Dot-matrix pages
    // are excluded because their text takes printer styles instead.
    Enable({f->FontNameCB, f->FontSizeCB, f->BoldB, f->ItalicB, f->UnderlineB, f->FontColorB},
           (s.HasFont() || s.Many()) && s.NotDMP());
    // The one font control without the dot-matrix exclusion, since on such reports it carries the
    // printer style menu.
    Enable({f->FontB}, !s.CodePage() && (s.HasFont() || IsDotMatrix(First) || s.Many()));
    // Alignment stays available on dot-matrix pages, unlike the named styles, highlight and
    // rotation that follow.
    Enable({f->TextAlignLeftB, f->TextAlignCenterB, f->TextAlignRightB, f->TextAlignBlockB, f->TextAlignTopB,
            f->TextAlignMiddleB, f->TextAlignBottomB},
           textOrMany);
    Enable({f->StyleCB, f->HighlightB, f->RotateB}, textOrMany && s.NotDMP());
    Enable({f->FrameTopB, f->FrameBottomB, f->FrameLeftB, f->FrameRightB, f->FrameAllB, f->FrameNoB, f->ShadowB},
           s.HasLines() || s.Many());
    // Tests HasFrame instead of HasLines, so a line object can be given a colour, style and width
    // although its side buttons are disabled.
    Enable({f->FrameColorB, f->FrameStyleB, f->FrameWidthCB}, (s.HasFrame() || s.Many()) && s.NotDMP());
    // Follows the first object even when several are selected; the click then fills those that
    // have a colour.
    Enable({f->FillColorB}, s.Has("Color") && s.NotDMP());
}
