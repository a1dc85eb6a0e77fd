// The edit image, the placeholder text, the areas of the edit's client
// rectangle and the attached label's hooks.
#include "DBCtrlsQz.h"

#include "Math.h"

// ---------------------------------------------------------------------------
// TEditImageQz

void TEditImageQz::PublishProperties(TPropPublisher& p)
{
    // The defaults decide what gets streamed: a property equal to its default is left out, so each
    // must match the value a new object starts with.
    p.Add("ImageIndex", &TEditImageQz::GetImageIndex, &TEditImageQz::SetImageIndex).Default(-1);
    p.Add("Images", &TEditImageQz::GetImages, &TEditImageQz::SetImages);
    p.Add("UseImageHeight", &TEditImageQz::GetUseImageHeight, &TEditImageQz::SetUseImageHeight).Default(true);
    p.Add("Visible", &TEditImageQz::GetVisible, &TEditImageQz::SetVisible).Default(false);
    p.Add("Width", &TEditImageQz::GetWidth, &TEditImageQz::SetWidth).Default(0);
}

// Copies through the setters, so the owner is repainted or recreated as values change. A null
// source or one of another class makes the cast give null and goes to the inherited method, which
// raises a conversion error.
void TEditImageQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TEditImageQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetImages(source->GetImages());
    SetImageIndex(source->GetImageIndex());
    SetVisible(source->GetVisible());
    SetWidth(source->GetWidth());
}

void TEditImageQz::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    // A new index only needs a repaint, whereas a new image list goes through RecreateOwner.
    if (FOwner)
        FOwner->Invalidate();
}

void TEditImageQz::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    FImages = Value;
    // The list belongs to someone else, so the owner asks to be told when it is destroyed.
    if (FImages && FOwner)
        FImages->FreeNotification(FOwner);
    RecreateOwner();
}

void TEditImageQz::RecreateOwner()
{
    // Without a window handle there is nothing to recreate, and the message is not sent.
    if (FOwner && FOwner->HandleAllocated())
        FOwner->Perform(EditRecreateWindowMessage);
}

// ---------------------------------------------------------------------------
// TEmptyDataInfoQz

TEmptyDataInfoQz::TEmptyDataInfoQz(TControl* Control, TColor Color, TFontStyles Styles)
    : FControl(Control), FFont(std::make_unique<TFont>())
{
    FFont->Assign(Control->GetFont());
    FFont->SetColor(Color);
    FFont->SetStyle(FFont->GetStyle() + Styles);
    // The handler is hooked up last. Were it set earlier, the colour and style changes above would
    // run FontChanged, which clears FParentFont and repaints the control.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TEmptyDataInfoQz::~TEmptyDataInfoQz()
{
    // The handler captures this, so it is detached before the font member is destroyed after this
    // body.
    FFont->OnChange = nullptr;
}

TPersistent* TEmptyDataInfoQz::GetOwner() const
{
    return FControl;
}

void TEmptyDataInfoQz::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    // Switching to true copies the control's font at once; switching to false returns early there
    // and keeps the font as it stands.
    RefreshDefaultFont();
    RepaintControl();
}

void TEmptyDataInfoQz::SetText(const String& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    RepaintControl();
}

// Takes over only size, name and charset, so the placeholder keeps its own colour and style, such
// as silver italic, when the control's font changes.
void TEmptyDataInfoQz::RefreshDefaultFont()
{
    if (!FParentFont)
        return;
    TFont* source = FControl->GetFont();
    // Each setter below can fire OnChange. The flag makes FontChanged ignore these changes, which
    // would otherwise turn FParentFont off in the middle of the copy.
    FFontSyncing = true;
    FFont->SetSize(source->GetSize());
    FFont->SetName(source->GetName());
    FFont->SetCharset(source->GetCharset());
    FFontSyncing = false;
}

void TEmptyDataInfoQz::FontChanged(TObject*)
{
    if (FFontSyncing)
        return;
    // A change from outside RefreshDefaultFont counts as a custom font, so it ends the following
    // of the control's font.
    FParentFont = false;
    RepaintControl();
}

void TEmptyDataInfoQz::RepaintControl()
{
    FControl->Invalidate();
}

// ---------------------------------------------------------------------------
// TControlEmptyDataInfoQz

TControlEmptyDataInfoQz::TControlEmptyDataInfoQz(TCustomDBEditQz* Edit)
    : TEmptyDataInfoQz(Edit, clSilver, TFontStyles{fsItalic}), FEdit(Edit), FAlignment(Edit->GetAlignment())
{
}

void TControlEmptyDataInfoQz::PublishProperties(TPropPublisher& p)
{
    using I = TControlEmptyDataInfoQz;
    p.Add("Alignment", &I::GetAlignment, &I::SetAlignment).Stored(&I::GetAlignmentIsStored);
    p.Add("AlignmentIsStored", &I::GetAlignmentIsStored, &I::SetAlignmentIsStored).Default(false);
    p.Add("Font", &I::GetFont, &I::SetFont).Stored(&I::IsFontStored);
    p.Add("ParentFont", &I::GetParentFont, &I::SetParentFont).Default(true);
    p.Add("Text", &I::GetText, &I::SetText);
}

TAlignment TControlEmptyDataInfoQz::GetAlignment() const
{
    // Until an alignment is stored, the edit's current one is read on each call, so later changes
    // to the edit show through.
    return FAlignmentStored ? FAlignment : FEdit->GetAlignment();
}

void TControlEmptyDataInfoQz::SetAlignment(TAlignment Value)
{
    FAlignmentStored = true;
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    RepaintControl();
}

void TControlEmptyDataInfoQz::SetAlignmentIsStored(bool Value)
{
    if (Value == FAlignmentStored)
        return;
    // Starts from the alignment in effect, so turning storage on does not move the text. Turning
    // it off leaves FAlignment in place but unread by GetAlignment.
    if (Value)
        FAlignment = FEdit->GetAlignment();
    FAlignmentStored = Value;
    RepaintControl();
}

// ---------------------------------------------------------------------------
// Areas of the client rectangle

void TCustomDBEditQz::SetImages(TCustomImageList* Value)
{
    GetEditImage()->SetImages(Value);
    // Visibility is set even for a null list; the area code also tests the list, so no room is
    // reserved then.
    GetEditImage()->SetVisible(true);
}

// An explicit width wins over the list's, and 4 pixels are added: a list 16 wide with Width 0
// gives 20. Zero means no image area, which PointOverButtonsOrImage relies on.
void TCustomDBEditQz::UpdateImageWidth()
{
    TEditImageQz* image = GetEditImage();
    FImageWidth = 0;
    if (image->GetVisible() && image->GetImages())
        FImageWidth = (image->GetWidth() > 0 ? image->GetWidth() : image->GetImages()->GetWidth()) + 4;
}

TRect TCustomDBEditQz::ImageRect()
{
    const Integer width = GetClientWidth();
    TRect rect = Rect(0, 0, FImageWidth, GetClientHeight());
    if (UseRightToLeftAlignment())
        rect = Rect(width - FImageWidth, 0, width, GetClientHeight());
    return rect;
}

// The text area is what the buttons box and image leave over. With a client width of 200, a box of
// 17 and an image of 20 it spans 20 to 183, or 17 to 180 when mirrored.
TRect TCustomDBEditQz::GetEditRect()
{
    const Integer width = GetClientWidth();
    const Integer box = FButtonsBox->GetVisible() ? FButtonsBox->GetTotalWidth() : 0;
    const bool mirrored = UseRightToLeftAlignment();
    TRect rect = mirrored ? Rect(box, 0, width, GetClientHeight()) : Rect(0, 0, width - box, GetClientHeight());
    TEditImageQz* image = GetEditImage();
    if (image->GetVisible() && image->GetImages()) {
        if (mirrored)
            rect.Right -= FImageWidth;
        else
            rect.Left += FImageWidth;
    }
    if (ThemesEnabledQz() && !GetCtl3D() && GetBorderStyle() == bsSingle && HandleAllocated()) {
        // The result packs the left margin in the low word and the right in the high word. Each
        // side moves in by its margin less one pixel, so margins of 3 and 3 shrink the rectangle
        // by 2 on both sides.
        const LRESULT margins = Perform(EM_GETMARGINS);
        rect.Left += Integer(margins & 0xFFFF) - 1;
        rect.Right += 1 - Integer((margins >> 16) & 0xFFFF);
    }
    return rect;
}

// A numeric value picks the image (rounded half to even); the event may
// choose another.
void TCustomDBEditQz::UpdateImageIndex()
{
    TEditImageQz* image = GetEditImage();
    if (!image->GetVisible() || !image->GetImages())
        return;
    // Null, text and other types not listed below keep this default. Among numbers, 2.5 gives 2
    // and 3.5 gives 4.
    Integer index = DefaultImageIndex();
    const Variant value = GetValue();
    switch (value.VType()) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency: index = Integer(Round(value.AsDouble())); break;
    default: break;
    }
    if (OnGetImageIndex)
        OnGetImageIndex(this, index);
    // The setter skips an unchanged index, so repeated updates cause no extra repaint.
    image->SetImageIndex(index);
}

bool TCustomDBEditQz::PointOverButtonsOrImage(const TPoint& ClientPoint)
{
    if (FButtonsBox->GetVisible() && PtInRect(FButtonsBox->GetBoundsRect(), ClientPoint))
        return true;
    return FImageWidth > 0 && PtInRect(ImageRect(), ClientPoint);
}

void TCustomDBEditQz::WMSetCursor(TWMSetCursor& Message)
{
    TPoint point;
    GetCursorPos(point);
    if (PointOverButtonsOrImage(ScreenToClient(point))) {
        ::SetCursor(Screen->Cursors(crArrow));
        // A nonzero result marks the message as handled, so the arrow is not replaced by the
        // edit's text cursor.
        Message.Message.Result = 1;
        return;
    }
    TCustomMaskEdit::Dispatch(Message.Message);
}

String TCustomDBEditQz::GetDisplayText()
{
    TField* field = GetField();
    // During a paint copy the control is drawn for a record other than the one being edited, so
    // the text comes from the field. The character case is applied by hand because this text
    // bypasses the edit.
    if (ControlState().Contains(csPaintCopy) && field) {
        const String text = field->GetDisplayText();
        switch (GetCharCase()) {
        case ecUpperCase: return text.toUpper();
        case ecLowerCase: return text.toLower();
        default: return text;
        }
    }
    return GetEditText();
}

// ---------------------------------------------------------------------------
// The attached label

// The caption is refreshed with the visibility, so the message goes by the
// label forwarding that updates the visibility alone.
void TCustomDBEditQz::CMVisibleChanged(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    FAttachedLabel.Refresh();
}

// A hosted editor's showing follows its grid, not its own flag.
void TCustomDBEditQz::CMShowingChanged(TMessageView& Message)
{
    if (!FHolderIntf)
        TCustomMaskEdit::Dispatch(Message.Message);
}

void TCustomDBEditQz::CMParentShowHintChanged(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    if (GetParentShowHint() && GetParent())
        FShowHint = GetParent()->GetShowHint();
    // Runs after FShowHint has taken the parent's value, and also when the hint setting is the
    // control's own.
    UpdateShowHint();
}
