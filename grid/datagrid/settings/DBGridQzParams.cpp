// The data grid's settings objects: titles, indicator, footer, tree view,
// indicator title and menus, with the values they inherit from the grid.
#include "DBGridQzParams.h"
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

namespace {

// Marks the whole grid for repainting without recomputing its layout, so it suits settings that
// leave cell sizes alone. Anything that can alter a row height has to go through Relayout instead.
void Repaint(TCustomDBGridQz* Grid)
{
    Grid->Invalidate();
}

void Relayout(TCustomDBGridQz* Grid)
{
    Grid->LayoutChanged();
}

// Sets Field and repaints, or relayouts, the grid.
template <class T>
void SetAndRepaint(TCustomDBGridQz* Grid, T& Field, T Value)
{
    // There is no test for an equal value, so setting the same value again still repaints. Field
    // is a reference to the member of the settings object, and it is written before the grid is
    // told, so whatever the grid reads back is the new value.
    Field = Value;
    Repaint(Grid);
}

template <class T>
void SetAndRelayout(TCustomDBGridQz* Grid, T& Field, T Value)
{
    Field = Value;
    Relayout(Grid);
}

// True while the grid carries csLoading, that is, while its properties are being read from a
// stream. FontChanged uses it to tell a font that is being loaded from one changed later.
bool GridLoading(TCustomDBGridQz* Grid)
{
    return Grid->GetComponentState().Contains(csLoading);
}

TColor GridDarkLineColor(TCustomDBGridQz* Grid)
{
    return Grid->GetGridLineColors()->GetDarkColor();
}

// clDefault is the mark for "not set" and selects Derived. Derived is an ordinary argument, so
// callers work it out even when Color is set and it goes unused.
TColor ActualLineColor(TColor Color, TColor Derived)
{
    return Color == clDefault ? Derived : Color;
}

// Keeps Field pointing at a component that tells the grid when it goes.
template <class T>
void SetNotifiedComponent(TCustomDBGridQz* Grid, T*& Field, T* Value)
{
    // Returning early for an equal value keeps the free notification as it is, instead of removing
    // and requesting it again.
    if (Field == Value)
        return;
    // The old component is released while Field still points at it. Either side may be null: null
    // to a menu only subscribes, a menu to null only unsubscribes.
    if (Field)
        Field->RemoveFreeNotification(Grid);
    Field = Value;
    if (Value)
        Value->FreeNotification(Grid);
}

} // namespace

// Turns a requested fill style into the one to draw with. The checks run in a fixed order, because
// the title rule can produce a gradient that the classic theme check must then see. An explicit
// cfstSolidQz passes through unchanged.
TGridCellFillStyleQz ResolveFillStyleQz(TGridCellFillStyleQz FillStyle, bool Flat, bool Draw3D, bool ThemesEnabled,
                                        bool GradientInClassicTheme, bool TitleRule)
{
    // The default is settled here and never reaches the checks below. With Draw3D and themes on, a
    // flat grid gets cfstGradientQz and any other cfstThemedQz; if either is off the result is
    // cfstSolidQz.
    if (FillStyle == cfstDefaultQz) {
        if (Draw3D && ThemesEnabled)
            return Flat ? cfstGradientQz : cfstThemedQz;
        return cfstSolidQz;
    }
    // Example for titles without themes: cfstThemedQz with Draw3D becomes cfstGradientQz here, and
    // the next check reduces it to cfstSolidQz unless GradientInClassicTheme is set. With
    // TitleRule false, cfstThemedQz is returned as it is, even without themes.
    if (TitleRule && FillStyle == cfstThemedQz && !ThemesEnabled)
        FillStyle = Draw3D ? cfstGradientQz : cfstSolidQz;
    if (FillStyle == cfstGradientQz && !ThemesEnabled && !GradientInClassicTheme)
        return cfstSolidQz;
    return FillStyle;
}

// ---------------------------------------------------------------------------
// TDBGridParamsFontQz

TDBGridParamsFontQz::TDBGridParamsFontQz(TCustomDBGridQz* Grid, std::function<void()> UserChanged)
    : FGrid(Grid), FUserChanged(std::move(UserChanged)), FFont(std::make_unique<TFont>())
{
    // The first copy is taken before OnChange is connected, so construction does not call
    // FUserChanged. The grid's own font must already exist at this point, since FParentFont starts
    // as true and Refresh reads it.
    Refresh();
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

void TDBGridParamsFontQz::SetParentFont(bool Value)
{
    // The flag is set first because Refresh acts only while it is true. Passing false therefore
    // leaves the font as it stands: the last copy of the grid's font becomes this object's own and
    // stops following.
    FParentFont = Value;
    Refresh();
}

void TDBGridParamsFontQz::Refresh()
{
    if (!FParentFont)
        return;
    // Copying the grid's font must not look like a change by the user, or FontChanged would clear
    // FParentFont and the font would stop following after its first refresh. The flag covers this,
    // and the handler is detached as well for the length of the Assign.
    FRefreshing = true;
    TNotifyEvent onChange = std::move(FFont->OnChange);
    // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
    // Assign.
    FFont->OnChange = nullptr;
    FFont->Assign(FGrid->GetFont());
    FFont->OnChange = std::move(onChange);
    FRefreshing = false;
}

// Runs on each change of FFont, whether through SetFont or by editing the font object that GetFont
// hands out. Outside a refresh or loading, it makes the font independent and reports the change.
void TDBGridParamsFontQz::FontChanged()
{
    // During loading the change is ignored, so a streamed font does not clear ParentFont by
    // itself; the streamed ParentFont value decides that, and setting it to false keeps the font
    // just loaded.
    if (FRefreshing || GridLoading(FGrid))
        return;
    FParentFont = false;
    FUserChanged();
}

// ---------------------------------------------------------------------------
// TDBGridFixedCellsParamsQz

TDBGridFixedCellsParamsQz::TDBGridFixedCellsParamsQz(TCustomDBGridQz* Grid)
    : TDBGridSettingsQz(Grid), FHorzLines(false, [this] { return FGrid->GetOptions().Contains(dgRowLines); },
                              [this] { LinesChanged(); }),
      FVertLines(false, [this] { return FGrid->GetOptions().Contains(dgColLines); }, [this] { LinesChanged(); })
{
}

TColor TDBGridFixedCellsParamsQz::GetActualVertLineColor()
{
    // The default comes from a virtual method, so a descendant can change the derived colour
    // without touching this one. FVertLineColor itself keeps clDefault, and a later change of the
    // grid's dark line colour is picked up on the next call.
    return ActualLineColor(FVertLineColor, DefaultVertLineColor());
}

TColor TDBGridFixedCellsParamsQz::GetActualHorzLineColor()
{
    return ActualLineColor(FHorzLineColor, DefaultHorzLineColor());
}

TColor TDBGridFixedCellsParamsQz::DefaultHorzLineColor()
{
    return GridDarkLineColor(FGrid);
}

TColor TDBGridFixedCellsParamsQz::DefaultVertLineColor()
{
    return GridDarkLineColor(FGrid);
}

TGridCellFillStyleQz TDBGridFixedCellsParamsQz::GetActualFillStyle()
{
    return ResolvedFillStyle(dghFixed3D, false);
}

// Gathers the grid's current state on each call and stores nothing, so a switch of theme, style or
// option needs no update here. Option3D names the option that counts as 3D for this part, and
// TitleRule admits the extra fallback used by titles.
TGridCellFillStyleQz TDBGridFixedCellsParamsQz::ResolvedFillStyle(TDBGridQzOption Option3D, bool TitleRule) const
{
    TDBGridQzStyle* style = FGrid->GetStyle();
    // The style may be null, which counts as gradients not being enabled in the classic theme.
    return ResolveFillStyleQz(FFillStyle, FGrid->GetFlat(), FGrid->GetOptionsQz().Contains(Option3D),
                              ThemesEnabledQz(), style && style->GetGradientEnabledInClassicTheme(), TitleRule);
}

void TDBGridFixedCellsParamsQz::SetFillStyle(TGridCellFillStyleQz Value)
{
    SetAndRepaint(FGrid, FFillStyle, Value);
}

void TDBGridFixedCellsParamsQz::SetHorzLineColor(TColor Value)
{
    SetAndRepaint(FGrid, FHorzLineColor, Value);
}

void TDBGridFixedCellsParamsQz::SetVertLineColor(TColor Value)
{
    SetAndRepaint(FGrid, FVertLineColor, Value);
}

void TDBGridFixedCellsParamsQz::PublishHorzLines(TPropPublisher& p)
{
    using T = TDBGridFixedCellsParamsQz;
    p.Add("HorzLineColor", &T::GetHorzLineColor, &T::SetHorzLineColor).TypeName("TColor").Default(clDefault);
    // HorzLines is written only when it has a value of its own. Reading it back goes through
    // SetHorzLines, which marks it as stored, so the companion below needs no place in the stream.
    p.Add("HorzLines", &T::GetHorzLines, &T::SetHorzLines).Stored(&T::GetHorzLinesStored);
    p.Add("HorzLinesStored", &T::GetHorzLinesStored, &T::SetHorzLinesStored).Stored(false);
}

void TDBGridFixedCellsParamsQz::PublishVertLines(TPropPublisher& p)
{
    using T = TDBGridFixedCellsParamsQz;
    p.Add("VertLineColor", &T::GetVertLineColor, &T::SetVertLineColor).TypeName("TColor").Default(clDefault);
    p.Add("VertLines", &T::GetVertLines, &T::SetVertLines).Stored(&T::GetVertLinesStored);
    p.Add("VertLinesStored", &T::GetVertLinesStored, &T::SetVertLinesStored).Stored(false);
}

// The plain values are copied even when they are defaults, so a clDefault in Source returns this
// colour to the derived one. The line switches behave differently: one that still follows the grid
// in Source leaves the switch here as it was, set or not.
void TDBGridFixedCellsParamsQz::AssignCells(const TDBGridFixedCellsParamsQz& Source)
{
    SetFillStyle(Source.FFillStyle);
    SetHorzLineColor(Source.FHorzLineColor);
    FHorzLines.Assign(Source.FHorzLines);
    SetVertLineColor(Source.FVertLineColor);
    FVertLines.Assign(Source.FVertLines);
}

void TDBGridFixedCellsParamsQz::LinesChanged()
{
    // Being virtual, this is reached through the change notices of both line switches, and a
    // descendant whose lines affect its layout can override it.
    Repaint(FGrid);
}

// ---------------------------------------------------------------------------
// TDBGridTextCellsParamsQz

TDBGridTextCellsParamsQz::TDBGridTextCellsParamsQz(TCustomDBGridQz* Grid, std::function<void()> FontChanged)
    : TDBGridFixedCellsParamsQz(Grid), FFont(Grid, std::move(FontChanged))
{
}

void TDBGridTextCellsParamsQz::SetParentFont(bool Value)
{
    // With true this copies the grid's font silently, since Refresh suppresses the change notice,
    // so the repaint has to be asked for here.
    FFont.SetParentFont(Value);
    Repaint(FGrid);
}

void TDBGridTextCellsParamsQz::SetRowHeight(Integer Value)
{
    SetAndRelayout(FGrid, FRowHeight, Value);
}

void TDBGridTextCellsParamsQz::SetRowLines(Integer Value)
{
    SetAndRelayout(FGrid, FRowLines, Value);
}

void TDBGridTextCellsParamsQz::AssignText(const TDBGridTextCellsParamsQz& Source)
{
    // A font that follows is not copied from Source: SetParentFont below takes the font of this
    // object's own grid instead, which may be a different grid.
    if (!Source.GetParentFont())
        SetFont(Source.GetFont());
    // Must come after SetFont, whose change notice clears ParentFont. Setting the flag explicitly
    // also covers a loading grid, where that notice is ignored.
    SetParentFont(Source.GetParentFont());
    SetRowHeight(Source.FRowHeight);
    SetRowLines(Source.FRowLines);
}

// ---------------------------------------------------------------------------
// TDBGridTitleParamsQz

TDBGridTitleParamsQz::TDBGridTitleParamsQz(TCustomDBGridQz* Grid)
    : TDBGridTextCellsParamsQz(Grid,
                               [this] {
                                   // The title font matters to the layout only while titles are
                                   // shown, so with dgTitles off a change of font is kept without
                                   // a relayout.
                                   if (FGrid->GetOptions().Contains(dgTitles))
                                       Relayout(FGrid);
                               }),
      FColor(clBtnFace, [this] { return FGrid->GetFixedColor(); }, [this] { Repaint(FGrid); }),
      FSecondColor(clWindow, [this] { return DefaultSecondColor(); }, [this] { Repaint(FGrid); }),
      FSortMarkerStyle(smstDefaultQz, [this] { return DefaultSortMarkerStyle(); }, [this] { Repaint(FGrid); })
{
}

// The grid's change link repaints it when the list's images change.
TDBGridTitleParamsQz::~TDBGridTitleParamsQz()
{
    // The change link belongs to the grid, not to this object, so the grid's private data must
    // still exist when the title settings are destroyed. Without this step the list would keep a
    // pointer to the grid's link.
    if (FImages)
        FImages->UnRegisterChanges(FGrid->Private().TitleImageChangeLink.get());
}

void TDBGridTitleParamsQz::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridTitleParamsQz;
    p.Add("BorderInFillStyle", &T::GetBorderInFillStyle, &T::SetBorderInFillStyle).Default(0);
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Stored(&T::GetColorStored);
    p.Add("ColorStored", &T::GetColorStored, &T::SetColorStored).Stored(false);
    p.Add("FillStyle", &T::GetFillStyle, &T::SetFillStyle).Default(cfstDefaultQz);
    p.Add("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
    PublishHorzLines(p);
    p.Add("Images", &T::GetImages, &T::SetImages);
    p.Add("MultiTitle", &T::GetMultiTitle, &T::SetMultiTitle).Default(0);
    p.Add("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(1);
    p.Add("PopupMenu", &T::GetPopupMenu, &T::SetPopupMenu);
    p.Add("RowHeight", &T::GetRowHeight, &T::SetRowHeight).Default(0);
    p.Add("RowLines", &T::GetRowLines, &T::SetRowLines).Default(0);
    p.Add("SecondColor", &T::GetSecondColor, &T::SetSecondColor).TypeName("TColor").Stored(&T::GetSecondColorStored);
    p.Add("SecondColorStored", &T::GetSecondColorStored, &T::SetSecondColorStored).Stored(false);
    p.Add("SortMarkerStyle", &T::GetSortMarkerStyle, &T::SetSortMarkerStyle).Stored(&T::GetSortMarkerStyleStored);
    p.Add("SortMarkerStyleStored", &T::GetSortMarkerStyleStored, &T::SetSortMarkerStyleStored).Stored(false);
    PublishVertLines(p);
    // The published default repeats the initial value of FVTitleMargin. The two have to be changed
    // together, because a value equal to the default is left out of the stream and is then
    // expected from the constructor.
    p.Add("VTitleMargin", &T::GetVTitleMargin, &T::SetVTitleMargin).Default(10);
}

void TDBGridTitleParamsQz::Assign(TPersistent* Source)
{
    auto* source = AssignedFrom<TDBGridTitleParamsQz>(Source);
    // A null result ends the copy before any setting has been changed.
    if (!source)
        return;
    SetBorderInFillStyle(source->FBorderInFillStyle);
    // Colour, second colour and sort marker style are taken only where the source has set them.
    // For example, a source that follows its grid's fixed colour leaves a stored clRed here
    // untouched.
    FColor.Assign(source->FColor);
    AssignCells(*source);
    AssignText(*source);
    // Images and the menu are shared by pointer, not duplicated, and go through their setters so
    // that this grid subscribes to them too.
    SetImages(source->FImages);
    SetMultiTitle(source->FMultiTitle);
    SetPopupMenu(source->FPopupMenu);
    FSecondColor.Assign(source->FSecondColor);
    FSortMarkerStyle.Assign(source->FSortMarkerStyle);
    SetVTitleMargin(source->FVTitleMargin);
}

TGridCellFillStyleQz TDBGridTitleParamsQz::GetActualFillStyle()
{
    // The true argument turns on the title rule: an explicit cfstThemedQz without themes falls
    // back to a gradient or a solid fill, where the indicator would keep cfstThemedQz.
    return ResolvedFillStyle(dghFixed3D, true);
}

TColor TDBGridTitleParamsQz::DefaultSecondColor()
{
    return FGrid->GetColor();
}

TSortMarkerStyleQz TDBGridTitleParamsQz::DefaultSortMarkerStyle() const
{
    TDBGridQzStyle* style = FGrid->GetStyle();
    // Without a style object smstDefaultQz itself is returned, so callers can still receive the
    // unresolved default.
    return style ? style->GetSortMarkerStyle() : smstDefaultQz;
}

void TDBGridTitleParamsQz::LinesChanged()
{
    // Multi-titles have their layout computed again when lines are switched on or off; for plain
    // titles redrawing the cells is enough.
    if (FMultiTitle)
        Relayout(FGrid);
    else
        Repaint(FGrid);
}

void TDBGridTitleParamsQz::SetBorderInFillStyle(bool Value)
{
    SetAndRelayout(FGrid, FBorderInFillStyle, Value);
}

void TDBGridTitleParamsQz::SetImages(TCustomImageList* Value)
{
    // Setting the same list again must not register the change link a second time or cost a
    // relayout.
    if (FImages == Value)
        return;
    // The link is taken off the old list before FImages is overwritten, since afterwards the old
    // pointer is gone. It is put on the new list only when there is one, so null simply removes
    // the images.
    if (FImages)
        FImages->UnRegisterChanges(FGrid->Private().TitleImageChangeLink.get());
    SetNotifiedComponent(FGrid, FImages, Value);
    if (FImages)
        FImages->RegisterChanges(FGrid->Private().TitleImageChangeLink.get());
    Relayout(FGrid);
}

void TDBGridTitleParamsQz::SetMultiTitle(bool Value)
{
    SetAndRelayout(FGrid, FMultiTitle, Value);
}

void TDBGridTitleParamsQz::SetPopupMenu(TPopupMenu* Value)
{
    SetNotifiedComponent(FGrid, FPopupMenu, Value);
}

void TDBGridTitleParamsQz::SetVTitleMargin(Integer Value)
{
    SetAndRelayout(FGrid, FVTitleMargin, Value);
}

void TDBGridTitleParamsQz::ComponentRemoved(TComponent* AComponent)
{
    // The list is being destroyed: it has let go of the grid's link already.
    if (AComponent == FImages) {
        // Clearing the pointer before the relayout keeps the layout code from reading a list that
        // is being destroyed. It also stops the destructor from unregistering at that list later.
        FImages = nullptr;
        Relayout(FGrid);
    }
    // Tested separately from the images and without a repaint, as setting the menu causes none
    // either.
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

// ---------------------------------------------------------------------------
// TDBGridIndicatorParamsQz

TDBGridIndicatorParamsQz::TDBGridIndicatorParamsQz(TCustomDBGridQz* Grid)
    : TDBGridFixedCellsParamsQz(Grid),
      FColor(clBtnFace, [this] { return FGrid->GetFixedColor(); }, [this] { Repaint(FGrid); })
{
}

void TDBGridIndicatorParamsQz::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridIndicatorParamsQz;
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Stored(&T::GetColorStored);
    p.Add("ColorStored", &T::GetColorStored, &T::SetColorStored).Stored(false);
    p.Add("FillStyle", &T::GetFillStyle, &T::SetFillStyle).Default(cfstDefaultQz);
    PublishHorzLines(p);
    p.Add("RecNoShowStep", &T::GetRecNoShowStep, &T::SetRecNoShowStep).Default(1);
    PublishVertLines(p);
}

void TDBGridIndicatorParamsQz::Assign(TPersistent* Source)
{
    auto* source = AssignedFrom<TDBGridIndicatorParamsQz>(Source);
    if (!source)
        return;
    FColor.Assign(source->FColor);
    // Copies through the base part, so the fill style and line colours always change while the
    // line switches follow the rule for stored values.
    AssignCells(*source);
    SetRecNoShowStep(source->FRecNoShowStep);
}

void TDBGridIndicatorParamsQz::SetRecNoShowStep(Integer Value)
{
    SetAndRepaint(FGrid, FRecNoShowStep, Value);
}

// ---------------------------------------------------------------------------
// TDBGridFooterParamsQz

TDBGridFooterParamsQz::TDBGridFooterParamsQz(TCustomDBGridQz* Grid)
    : TDBGridTextCellsParamsQz(Grid, [this] { Relayout(FGrid); })
{
}

void TDBGridFooterParamsQz::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridFooterParamsQz;
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Default(clDefault);
    p.Add("FillStyle", &T::GetFillStyle, &T::SetFillStyle).Default(cfstDefaultQz);
    p.Add("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
    PublishHorzLines(p);
    p.Add("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(1);
    p.Add("RowHeight", &T::GetRowHeight, &T::SetRowHeight).Default(0);
    p.Add("RowLines", &T::GetRowLines, &T::SetRowLines).Default(0);
    PublishVertLines(p);
}

void TDBGridFooterParamsQz::Assign(TPersistent* Source)
{
    auto* source = AssignedFrom<TDBGridFooterParamsQz>(Source);
    if (!source)
        return;
    // Unlike the title and indicator colours this is a plain value, so a source left at clDefault
    // resets this footer to its grid's colour.
    SetColor(source->FColor);
    AssignCells(*source);
    AssignText(*source);
}

TGridCellFillStyleQz TDBGridFooterParamsQz::GetActualFillStyle()
{
    // The footer has its own 3D option. With themes on, a grid that is not flat, dghFooter3D off
    // and dghFixed3D on, a default fill gives a solid footer under themed titles.
    return ResolvedFillStyle(dghFooter3D, false);
}

TColor TDBGridFooterParamsQz::GetActualColor()
{
    return FColor == clDefault ? FGrid->GetColor() : FColor;
}

void TDBGridFooterParamsQz::SetColor(TColor Value)
{
    SetAndRepaint(FGrid, FColor, Value);
}

// ---------------------------------------------------------------------------
// TDBGridBackgroundDataQz

void TDBGridBackgroundDataQz::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridBackgroundDataQz;
    p.Add("ExcludeFooter", &T::GetExcludeFooter, &T::SetExcludeFooter).Default(false);
    p.Add("ExcludeIndicator", &T::GetExcludeIndicator, &T::SetExcludeIndicator).Default(false);
    p.Add("ExcludeTitle", &T::GetExcludeTitle, &T::SetExcludeTitle).Default(false);
}

void TDBGridBackgroundDataQz::Assign(TPersistent* Source)
{
    // The flags are written directly, without a Changed call for each. A source of another type,
    // or null, skips them and is left to the inherited Assign, which is called in every case.
    if (auto* source = dynamic_cast<TDBGridBackgroundDataQz*>(Source)) {
        FExcludeTitle = source->FExcludeTitle;
        FExcludeIndicator = source->FExcludeIndicator;
        FExcludeFooter = source->FExcludeFooter;
    }
    inherited::Assign(Source);
}

// Shared by the three setters below, each passing its own flag. Unlike SetAndRepaint it leaves out
// the notice when the value stays the same.
void TDBGridBackgroundDataQz::SetExclude(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TDBGridBackgroundDataQz::SetExcludeTitle(bool Value) { SetExclude(FExcludeTitle, Value); }
void TDBGridBackgroundDataQz::SetExcludeIndicator(bool Value) { SetExclude(FExcludeIndicator, Value); }
void TDBGridBackgroundDataQz::SetExcludeFooter(bool Value) { SetExclude(FExcludeFooter, Value); }

void TDBGridBackgroundDataQz::GetPaintRect(TRect& Rect)
{
    // The inherited rectangle is the starting point, and each flag then moves a single edge, so
    // the flags can be combined freely.
    inherited::GetPaintRect(Rect);
    // The constructor accepts any TCustomGridQz, but this cast is unchecked: the object must
    // belong to a TCustomDBGridQz.
    auto* grid = static_cast<TCustomDBGridQz*>(GetGrid());
    TGridAxisDataQz* rows = grid->GetRowsAxis();
    if (FExcludeFooter)
        Rect.Bottom = rows->GetContraStart();
    // The left edge moves by the width of each indicator column, while top and bottom are replaced
    // by axis positions. With Left at 0 and two indicator columns of 12 and 30, Left becomes 42;
    // with no indicator columns it stays as it was.
    if (FExcludeIndicator)
        for (Integer col = 0; col < grid->GetIndicatorColCount(); ++col)
            Rect.Left += grid->GetColWidths(col);
    if (FExcludeTitle)
        Rect.Top = rows->GetFixedBoundary();
}

// ---------------------------------------------------------------------------
// TGridTreeViewParamsQz

void TGridTreeViewParamsQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridTreeViewParamsQz;
    p.Add("GlyphStyle", &T::GetGlyphStyle, &T::SetGlyphStyle).Default(tvgsDefaultQz);
    p.Add("ShowTreeLines", &T::GetShowTreeLines, &T::SetShowTreeLines).Default(1);
}

void TGridTreeViewParamsQz::Assign(TPersistent* Source)
{
    auto* source = AssignedFrom<TGridTreeViewParamsQz>(Source);
    if (!source)
        return;
    SetGlyphStyle(source->FGlyphStyle);
    SetShowTreeLines(source->FShowTreeLines);
}

void TGridTreeViewParamsQz::SetGlyphStyle(TTreeViewGlyphStyleQz Value)
{
    SetAndRepaint(FGrid, FGlyphStyle, Value);
}

TTreeViewGlyphStyleQz TGridTreeViewParamsQz::GetActualGlyphStyle() const
{
    // An explicit glyph style wins, then the style object's default, and tvgsClassicQz when there
    // is no style object. The choice is made on each call, so a new default in the style object is
    // seen at the next drawing.
    if (FGlyphStyle != tvgsDefaultQz)
        return FGlyphStyle;
    TDBGridQzStyle* style = FGrid->GetStyle();
    return style ? style->GetDefaultTreeGlyphStyle() : tvgsClassicQz;
}

void TGridTreeViewParamsQz::SetShowTreeLines(bool Value)
{
    SetAndRepaint(FGrid, FShowTreeLines, Value);
}

// ---------------------------------------------------------------------------
// TDBGridQzIndicatorTitle

void TDBGridQzIndicatorTitle::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridQzIndicatorTitle;
    p.Add("DropdownMenu", &T::GetDropdownMenu, &T::SetDropdownMenu);
    p.Add("ShowDropDownSign", &T::GetShowDropDownSign, &T::SetShowDropDownSign).Default(0);
    p.Add("TitleButton", &T::GetTitleButton, &T::SetTitleButton).Default(0);
    p.Add("UseGlobalMenu", &T::GetUseGlobalMenu, &T::SetUseGlobalMenu).Default(1);
}

void TDBGridQzIndicatorTitle::Assign(TPersistent* Source)
{
    auto* source = AssignedFrom<TDBGridQzIndicatorTitle>(Source);
    if (!source)
        return;
    // The menu needs its setter for the free notification, and the sign needs its setter to
    // repaint the cell. The other two flags have setters that merely store, so they are copied
    // directly.
    SetDropdownMenu(source->FDropdownMenu);
    SetShowDropDownSign(source->FShowDropDownSign);
    FTitleButton = source->FTitleButton;
    FUseGlobalMenu = source->FUseGlobalMenu;
}

void TDBGridQzIndicatorTitle::SetDropdownMenu(TPopupMenu* Value)
{
    SetNotifiedComponent(FGrid, FDropdownMenu, Value);
}

void TDBGridQzIndicatorTitle::SetShowDropDownSign(bool Value)
{
    if (FShowDropDownSign == Value)
        return;
    FShowDropDownSign = Value;
    FGrid->InvalidateCell(0, 0);
}

void TDBGridQzIndicatorTitle::ComponentRemoved(TComponent* AComponent)
{
    // The grid has to pass removals on to this method, otherwise the pointer would outlive the
    // menu.
    if (AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
}

// ---------------------------------------------------------------------------
// TDBGridQzPopupMenuParams

void TDBGridQzPopupMenuParams::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridQzPopupMenuParams;
    p.Add("BuildMenuOnPopup", &T::BuildMenuOnPopup, &T::BuildMenuOnPopup).Default(0);
    p.Add("UseGlobalMenu", &T::UseGlobalMenu, &T::UseGlobalMenu).Default(0);
    p.Add("UseIndicatorMenu", &T::UseIndicatorMenu, &T::UseIndicatorMenu).Default(0);
}

void TDBGridQzPopupMenuParams::Assign(TPersistent* Source)
{
    auto* source = AssignedFrom<TDBGridQzPopupMenuParams>(Source);
    if (!source)
        return;
    // These are plain public fields with no notice to the grid, so copying them causes no repaint.
    BuildMenuOnPopup = source->BuildMenuOnPopup;
    UseGlobalMenu = source->UseGlobalMenu;
    UseIndicatorMenu = source->UseIndicatorMenu;
}

// ---------------------------------------------------------------------------
// TDBGridLineParamsQz

TDBGridLineParamsQz::TDBGridLineParamsQz(TCustomDBGridQz* Grid) : TDBAxisGridLineParamsQz(Grid), FGrid(Grid) {}

void TDBGridLineParamsQz::PublishProperties(TPropPublisher& p)
{
    using T = TDBGridLineParamsQz;
    using C = TGridLineColorsQz;
    using A = TDBAxisGridLineParamsQz;
    p.Add("BrightColor", &C::BrightColor, &C::SetBrightColor).TypeName("TColor").Default(clDefault);
    p.Add("ColorScheme", &A::GetColorScheme, &A::SetColorScheme).Default(glcsDefaultQz);
    p.Add("DarkColor", &C::DarkColor, &C::SetDarkColor).TypeName("TColor").Default(clDefault);
    p.Add("DataBoundaryColor", &A::GetStoredDataBoundaryColor, &A::SetDataBoundaryColor)
        .TypeName("TColor")
        .Default(clDefault);
    p.Add("DataHorzColor", &C::DataHorzColor, &C::SetDataHorzColor).TypeName("TColor").Default(clDefault);
    p.Add("DataHorzLines", &A::GetDataHorzLines, &A::SetDataHorzLines).Stored(&A::GetDataHorzLinesStored);
    p.Add("DataHorzLinesStored", &A::GetDataHorzLinesStored, &A::SetDataHorzLinesStored).Stored(false);
    p.Add("DataVertColor", &C::DataVertColor, &C::SetDataVertColor).TypeName("TColor").Default(clDefault);
    p.Add("DataVertLines", &A::GetDataVertLines, &A::SetDataVertLines).Stored(&A::GetDataVertLinesStored);
    p.Add("DataVertLinesStored", &A::GetDataVertLinesStored, &A::SetDataVertLinesStored).Stored(false);
    // The setters for this property and the next come from this class, since they also bring the
    // grid's options in line; the other properties use the base setters.
    p.Add("GridBoundaries", &A::GetGridBoundaries, &T::SetGridBoundaries).Default(0);
    p.Add("VertEmptySpaceStyle", &A::GetVertEmptySpaceStyle, &T::SetVertEmptySpaceStyle).Default(dessGradiendQz);
}

bool TDBGridLineParamsQz::DefaultDataHorzLines()
{
    return FGrid->GetOptions().Contains(dgRowLines);
}

bool TDBGridLineParamsQz::DefaultDataVertLines()
{
    return FGrid->GetOptions().Contains(dgColLines);
}

TDBGridLinesColorSchemeQz TDBGridLineParamsQz::GetActualColorScheme()
{
    // A set scheme is returned without looking at the grid. The remaining tests run from the most
    // specific to the most general.
    if (GetColorScheme() != glcsDefaultQz)
        return GetColorScheme();
    // This has to come before the next test: themed titles normally go with themes being on, and
    // that alone would already give glcsFlatQz.
    if (FGrid->GetTitleActualFillStyle() == cfstThemedQz)
        return glcsThemedQz;
    if (ThemesEnabledQz() || FGrid->GetFlat())
        return glcsFlatQz;
    return glcsClassicQz;
}

TColor TDBGridLineParamsQz::GetContraRowsLineColor()
{
    if (ContraRowsLineColor != clDefault)
        return ContraRowsLineColor;
    // GetActualColor has already replaced clDefault by the grid's colour, so an unset footer in a
    // clWindow grid counts as well. The comparison is with the system colour constant; an explicit
    // RGB value that merely looks the same gets the dark line.
    if (!FGrid->GetOptionsQz().Contains(dghFooter3D) && FGrid->GetFooterParams()->GetActualColor() == clWindow)
        return GetBrightColor();
    return GetDarkColor();
}

void TDBGridLineParamsQz::SetGridBoundaries(bool Value)
{
    // An unchanged value must not apply the options again. Otherwise the base class stores the new
    // value first, so that it is in place when ApplyGridOptions runs.
    if (Value == GetGridBoundaries())
        return;
    TDBAxisGridLineParamsQz::SetGridBoundaries(Value);
    FGrid->ApplyGridOptions();
}

void TDBGridLineParamsQz::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value)
{
    // The old style is read before the base setter overwrites it, because the test below needs
    // both ends of the change.
    const TDrawEmptySpaceStyle old = GetVertEmptySpaceStyle();
    if (Value == old)
        return;
    TDBAxisGridLineParamsQz::SetVertEmptySpaceStyle(Value);
    // Only a step into or out of dessNonQz concerns the grid's option. From dessSolidQz to
    // dessGradiendQz nothing is sent, as the lines stay extended; from dessNonQz to dessSolidQz
    // the grid receives true.
    if (old == dessNonQz || Value == dessNonQz)
        FGrid->SetExtendVertLines(Value != dessNonQz);
}

void TDBGridLineParamsQz::StoreVertEmptySpaceStyle(TDrawEmptySpaceStyle Value)
{
    // The qualified call goes straight to the base setter and so bypasses the override above,
    // which would otherwise call SetExtendVertLines on the grid.
    TDBAxisGridLineParamsQz::SetVertEmptySpaceStyle(Value);
}
