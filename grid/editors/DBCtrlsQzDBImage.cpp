/*
 * Shows the picture held in a blob field, lets the user zoom, drag, replace or clear it, and hands
 * changes back to the field through the data link. A record change empties the picture and, with
 * automatic display on, loads it again; otherwise a double click or Enter loads it and the field's
 * label is painted meanwhile. FPictureLoaded ties these paths together: it separates the change
 * made by loading from later changes, which mark the link as modified. Commands that alter the
 * picture first ask for edit state and touch the picture only when that is granted. An embedded
 * button control, laid out again on resizing, opens a drop-down form or runs a default action
 * through a global hook.
 */
#include "DBCtrlsQzDBImage.h"

#include "Clipbrd.h"
#include "ExtDlgs.h"
#include "Forms.h"
#include "GraphicFormats.h"
#include "Themes.h"

// Both hooks are shared by all image controls and are tested before each call. While
// ImageMenuHookQz is empty the default context menu has no items, and while
// ImageButtonActionHookQz is empty a button without handlers of its own does nothing further.
TImageMenuHookQz ImageMenuHookQz;
TImageButtonActionHookQz ImageButtonActionHookQz;

namespace {

// A graphic object that exists but is empty counts as no picture, so copy, cut and save have to
// ask here instead of testing the pointer alone.
bool HasGraphic(TPicture* Picture)
{
    return Picture->GetGraphic() && !Picture->GetGraphic()->GetEmpty();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TCustomDBImageQz::TCustomDBImageQz(TComponent* AOwner) : inherited(AOwner)
{
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csOpaque);
    // csReplicatable lets the control be painted as copies for other records; Paint and
    // PaintPicture recognise such a pass by csPaintCopy.
    FControlStyle.Include(csReplicatable);
    FControlStyle.Include(csNeedsBorderPaint);
    SetBounds(GetLeft(), GetTop(), 100, 100);
    SetTabStop(true);
    SetParentColor(false);
    FPicture = std::make_unique<TPictureQz>();
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
    FDataLink->OnDataChange = [this](TObject* Sender) { DataChange(Sender); };
    FDataLink->OnUpdateData = [this](TObject* Sender) { UpdateData(Sender); };
    FDynProps = std::make_unique<TDynVarsQz>(this);
    SetDoubleBuffered(true);
    FEditButton.reset(CreateEditButton());
    // The handlers are set before the button control exists, so LayoutButtonControl has to cope
    // with a null FButtonControl. The handle test avoids invalidating a window that has not been
    // created.
    FEditButton->OnChanged = [this](TEditButtonQz*) {
        LayoutButtonControl();
        if (HandleAllocated())
            Invalidate();
    };
    // FreeNotification makes a freed image list report to Notification, where the button is made
    // to forget it; otherwise the button would keep a dangling pointer.
    FEditButton->OnImagesChanged = [this](TEditButtonQz*, TCustomImageList* Images) {
        if (Images)
            Images->FreeNotification(this);
        Invalidate();
    };
    FButtonControl = CreateButtonControl();
    FButtonControl->SetParent(this);
    FAttachedLabel.Attach(this);
}

// The order matters. FDestroying goes up first, so that removals reported from here on leave the
// edit button alone and no default menu is built. The data link goes before the picture because
// DataChange uses FPicture without a test, and the button control goes before the FEditButton it
// was laid out from.
TCustomDBImageQz::~TCustomDBImageQz()
{
    FDestroying = true;
    FDataLink.reset();
    FPicture.reset();
    FDynProps.reset();
    delete FButtonControl;
    FButtonControl = nullptr;
    FEditButton.reset();
    FAttachedLabel.Free();
}

TEditButtonQz* TCustomDBImageQz::CreateEditButton()
{
    return TEditButtonQz::CreateForControl(this);
}

TEditButtonControlQz* TCustomDBImageQz::CreateButtonControl()
{
    auto* control = new TEditButtonControlQz(this);
    control->SetBounds(0, 0, 10, 17);
    control->ControlStyle().Include(csReplicatable);
    control->SetVisible(true);
    control->ControlStyle().Include(csOpaque);
    return control;
}

void TCustomDBImageQz::CreateParams(TCreateParams& Params)
{
    TCustomControlQz::CreateParams(Params);
    // The border exists only as window styles: a sunken client edge with Ctl3D, a plain line
    // without. That is why SetBorderStyle has to recreate the window instead of repainting it.
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
    // Without these class styles Windows does not invalidate the whole window on a size change;
    // WMSize does so itself after moving the button.
    Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomDBImageQz::CreateWnd()
{
    TCustomControlQz::CreateWnd();
    LayoutButtonControl();
}

// ---------------------------------------------------------------------------
// Properties

void TCustomDBImageQz::SetAutoDisplay(bool Value)
{
    if (FAutoDisplay == Value)
        return;
    FAutoDisplay = Value;
    // Turning the option on loads the current record's picture at once; turning it off leaves a
    // picture already loaded on display.
    if (Value)
        LoadPicture();
}

void TCustomDBImageQz::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomDBImageQz::SetPicturePlacement(TImagePlacementQz Value)
{
    if (FPicturePlacement == Value)
        return;
    FPicturePlacement = Value;
    Invalidate();
}

void TCustomDBImageQz::SetSelectionDrawStyle(TSelectionDrawStyleQz Value)
{
    if (FSelectionDrawStyle == Value)
        return;
    FSelectionDrawStyle = Value;
    Invalidate();
}

void TCustomDBImageQz::SetZoom(Integer Value)
{
    // Clamping comes before the comparison, so a negative value at zoom 0 counts as no change and
    // causes no repaint.
    Value = std::max(Value, 0);
    if (FZoom == Value)
        return;
    FZoom = Value;
    Invalidate();
}

// The flag is set even when the zoom stays the same, so any call here counts as a choice by the
// user.
void TCustomDBImageQz::SetZoomByUser(Integer Value)
{
    SetZoom(Value);
    FZoomSetByUser = true;
}

void TCustomDBImageQz::SetPicturePos(const TPoint& Value)
{
    FPicturePos = Value;
    Invalidate();
}

void TCustomDBImageQz::DefaultPosClick(TObject*)
{
    ResetZoom();
    DefaultPos();
}

bool TCustomDBImageQz::GetDataActive()
{
    // The link is tested for null because the destructor releases it before the rest of the
    // control is gone.
    return GetEnabled() && FDataLink && FDataLink->GetActive();
}

void TCustomDBImageQz::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The default menu can be freed from outside; clearing the pointer makes GetDefaultPopupMenu
    // create a new one on the next request.
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    if (!FDestroying && FEditButton)
        ForgetButtonComponent(FEditButton.get(), AComponent);
}

// ---------------------------------------------------------------------------
// Loading and writing

void TCustomDBImageQz::DataChange(TObject*)
{
    // The flag is reset after the picture is cleared, not before: clearing can raise
    // PictureChanged, which sets the flag, and LoadPicture would then return without loading.
    FPicture->SetGraphic(nullptr);
    FPictureLoaded = false;
    if (FAutoDisplay)
        LoadPicture();
    FAttachedLabel.Refresh();
}

void TCustomDBImageQz::LoadPicture()
{
    TField* field = GetField();
    // Repeated calls are harmless, since a loaded picture is left alone; double click and Enter
    // rely on this. FPictureLoaded is not set here but by PictureChanged, when the assignment
    // below reports its change.
    if (FPictureLoaded || !field || !field->IsBlob())
        return;
    AssignBlobFieldToPicture(field, FPicture.get());
    ResetZoom();
    DefaultPos();
}

// The first change after a reload is the load itself.
void TCustomDBImageQz::PictureChanged(TObject*)
{
    // With the flag already set the change comes from an edit, and the link must learn of it so
    // that the picture is written to the field. Marking the load itself as a change would make
    // merely viewing a record look like editing it.
    if (FPictureLoaded)
        FDataLink->Modified();
    FPictureLoaded = true;
    Invalidate();
}

void TCustomDBImageQz::UpdateData(TObject*)
{
    // A data-independent link has no field to receive the graphic, so nothing is written.
    if (!FDataLink->GetDataIndependent())
        AssignGraphicToField(GetField(), FPicture->GetGraphic());
}

void TCustomDBImageQz::CMExit(TMessageView& Message)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    // The picture is written when focus leaves, but only while the dataset is being edited or
    // inserted into. If writing fails, focus returns here and the exception goes on, so the base
    // class does not process the exit.
    if (dataSet && (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert)) {
        try {
            FDataLink->UpdateRecord();
        } catch (...) {
            SetFocus();
            throw;
        }
    }
    Invalidate();
    TCustomControlQz::Dispatch(Message.Message);
}

void TCustomDBImageQz::CMEnter(TMessageView& Message)
{
    // The highlight and the frame depend on focus, so both gaining and losing it need a repaint.
    Invalidate();
    TCustomControlQz::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------
// Painting

TSelectionDrawStyleQz TCustomDBImageQz::GetSelectionDrawStyle()
{
    if (FSelectionDrawStyle == sdsThemedQz && ThemeServices()->ThemesEnabled() && CheckWin32Version(6))
        return sdsThemedQz;
    // Only sdsDefaultQz is translated, to the framed style; the other styles come back as they
    // were set. Paint therefore asks again whether themes are enabled before it draws the themed
    // selection.
    return FSelectionDrawStyle == sdsDefaultQz ? sdsFramedQz : FSelectionDrawStyle;
}

// Right and bottom scaled by the zoom; left and top stay.
TRect TCustomDBImageQz::ScaleRect(const TRect& Rect, Integer Zoom)
{
    TRect result = Rect;
    // Integer division drops the fraction: a rectangle 0, 0, 75, 40 at zoom 150 becomes 0, 0, 112,
    // 60.
    result.Right = Rect.Right * Zoom / 100;
    result.Bottom = Rect.Bottom * Zoom / 100;
    return result;
}

void TCustomDBImageQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(client);
    const bool copy = FControlState.Contains(csPaintCopy);
    const TSelectionDrawStyleQz style = GetSelectionDrawStyle();
    // The themed and classic selections go under the picture and need the real keyboard focus. The
    // brush gets the control's colour back after the classic fill, for the drawing that follows.
    if (Focused()) {
        if (style == sdsThemedQz && ThemeServices()->ThemesEnabled()) {
            ThemeServices()->DrawElement(canvas->GetHandle(), teItemViewSelected, tsNormal, client);
        } else if (style == sdsClassicQz) {
            canvas->GetBrush()->SetColor(clHighlight);
            canvas->FillRect(client);
            canvas->GetBrush()->SetColor(GetColor());
        }
    }
    // A paint copy goes to PaintPicture whatever FPictureLoaded says, because that flag describes
    // FPicture and not the record being copied.
    if (FPictureLoaded || copy) {
        PaintPicture(canvas, client);
    } else {
        TField* field = GetField();
        TRect text = client;
        canvas->SetFont(GetFont());
        canvas->GetBrush()->SetStyle(bsClear);
        // Until the picture is loaded its place is taken by the field's label in brackets, such as
        // "(Photo)", or by the control's name when there is no field.
        DrawText(canvas->GetHandle(), "(" + (field ? field->GetDisplayLabel() : GetName()) + ")", -1, text,
                 DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    TCustomForm* form = GetParentForm(this);
    // The frame is drawn last, over the picture. It follows the form's active control and not
    // Focused(), so it stays while another window has the focus; paint copies never get it.
    if (style == sdsFramedQz && !copy && form && form->GetActiveControl() == this) {
        canvas->GetBrush()->SetColor(clWindowFrame);
        canvas->FrameRect(client);
    }
}

void TCustomDBImageQz::PaintPicture(TCanvas* Canvas, const TRect& Client)
{
    TPictureQz picture;
    TField* field = GetField();
    // FPicture belongs to the link's current record, so a copy painted for another record reads
    // its picture straight from the field into a local object, leaving FPicture and the loaded
    // flag untouched.
    if (FControlState.Contains(csPaintCopy) && field && field->IsBlob())
        AssignBlobFieldToPicture(field, &picture);
    else
        picture.Assign(FPicture.get());
    TRect dest = Client;
    TImagePlacementQz placement = FPicturePlacement;
    if (FZoom != 100) {
        // The placement is worked out at normal size first and the resulting rectangle is then
        // scaled. Drawing switches to ipFitQz because the rectangle is already final; using
        // FPicturePlacement again would place the picture a second time inside it.
        picture.CalcPlacementRect(Client, placement, dest);
        dest = ScaleRect(dest, FZoom);
        placement = ipFitQz;
    }
    // The offset is added after scaling, so a drag of 30 pixels moves the picture 30 pixels at any
    // zoom.
    if (FPicturePos.X != 0 || FPicturePos.Y != 0)
        OffsetRect(dest, FPicturePos.X, FPicturePos.Y);
    picture.DrawPlaced(Canvas, dest, placement);
}

// ---------------------------------------------------------------------------
// Mouse and keys

void TCustomDBImageQz::WMLButtonDown(TMessageView& Message)
{
    if (GetTabStop() && CanFocus())
        SetFocus();
    TCustomControlQz::Dispatch(Message.Message);
}

void TCustomDBImageQz::WMLButtonDblClk(TMessageView& Message)
{
    LoadPicture();
    TCustomControlQz::Dispatch(Message.Message);
}

void TCustomDBImageQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The press point and the offset at that moment are the fixed base from which MouseMove works
    // out the drag.
    FPressPoint = TPoint(X, Y);
    FPressOffset = FPicturePos;
    TCustomControlQz::MouseDown(Button, Shift, X, Y);
}

void TCustomDBImageQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (GetMouseCapture())
        SetPicturePos(TPoint(FPressOffset.X + X - FPressPoint.X, FPressOffset.Y + Y - FPressPoint.Y));
    TCustomControlQz::MouseMove(Shift, X, Y);
}

bool TCustomDBImageQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    // The base class goes first, so a wheel message handled there does not zoom as well. With
    // FWheelZoom off the result is False, which leaves the message unhandled.
    if (TCustomControlQz::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    if (!FWheelZoom)
        return false;
    // One notch changes the zoom by 10 points: 100 becomes 110 or 90. From 5 a step down asks for
    // -5, which SetZoom turns into 0.
    SetZoomByUser(WheelDelta > 0 ? FZoom + 10 : FZoom - 10);
    return true;
}

void TCustomDBImageQz::KeyDown(Word& Key, TShiftState Shift)
{
    // The base class runs first, so a key handler that sets Key to 0 suppresses the clipboard
    // keys. The shift state must match exactly: Ctrl+Shift+Insert does nothing here.
    TCustomControlQz::KeyDown(Key, Shift);
    if (Key == VK_INSERT && Shift == TShiftState{ssShift})
        PasteFromClipboard();
    else if (Key == VK_INSERT && Shift == TShiftState{ssCtrl})
        CopyToClipboard();
    else if (Key == VK_DELETE && Shift == TShiftState{ssShift})
        CutToClipboard();
}

void TCustomDBImageQz::KeyPress(Char& Key)
{
    TCustomControlQz::KeyPress(Key);
    // These are the control characters of Ctrl+C, Enter, Ctrl+V, Ctrl+X and Esc. Esc resets the
    // data link instead of touching the picture directly.
    switch (Key.unicode()) {
    case 3: CopyToClipboard(); break;
    case 13: LoadPicture(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    case 27: FDataLink->Reset(); break;
    default: break;
    }
}

void TCustomDBImageQz::WMCut(TMessageView&) { CutToClipboard(); }
void TCustomDBImageQz::WMCopy(TMessageView&) { CopyToClipboard(); }
void TCustomDBImageQz::WMPaste(TMessageView&) { PasteFromClipboard(); }

void TCustomDBImageQz::WMSize(TMessageView& Message)
{
    TCustomControlQz::Dispatch(Message.Message);
    // The button is placed from the right edge of the client area, so it has to be laid out again
    // for each new width.
    LayoutButtonControl();
    Invalidate();
}

// ---------------------------------------------------------------------------
// Clipboard and files

void TCustomDBImageQz::CopyToClipboard()
{
    if (HasGraphic(FPicture.get()))
        Clipboard()->Assign(FPicture.get());
}

void TCustomDBImageQz::CutToClipboard()
{
    // The picture is tested before BeginEdit, so cutting nothing does not put the dataset into
    // edit state. The copy must come before the picture is cleared.
    if (HasGraphic(FPicture.get()) && BeginEdit()) {
        CopyToClipboard();
        FPicture->SetGraphic(nullptr);
    }
}

void TCustomDBImageQz::PasteFromClipboard()
{
    // Only a bitmap on the clipboard is accepted, and edit state is requested only once there is
    // one to paste.
    if (Clipboard()->HasFormat(CF_BITMAP) && BeginEdit()) {
        TBitmap bitmap;
        Clipboard()->GetBitmap(&bitmap);
        FPicture->SetGraphic(&bitmap);
    }
}

// Only a record that can be edited loses its picture: in browse state the
// deletion would show but never be written.
void TCustomDBImageQz::ClearPicture()
{
    if (BeginEdit())
        FPicture->SetGraphic(nullptr);
}

void TCustomDBImageQz::LoadPictureFromFile()
{
    TOpenPictureDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Load Picture"));
    if (!dialog.Execute())
        return;
    // A file that cannot be read leaves the picture as it was.
    TPicture loaded;
    loaded.LoadFromFile(dialog.GetFileName());
    // Edit state is requested only after the file has been read, so a cancelled dialog or an
    // unreadable file does not leave the record in edit state.
    if (!BeginEdit())
        return;
    FPicture->Assign(&loaded);
    FDataLink->UpdateRecord();
}

void TCustomDBImageQz::SavePictureToFile()
{
    if (!HasGraphic(FPicture.get()))
        return;
    TGraphic* graphic = FPicture->GetGraphic();
    TSavePictureDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Save Picture As"));
    // The default extension and the filter come from the class of the graphic, so the dialog
    // offers the format the picture is actually in.
    dialog.SetDefaultExt(GraphicExtension(graphic->ClassType()));
    dialog.SetFilter(GraphicFilter(graphic->ClassType()));
    if (dialog.Execute())
        FPicture->SaveToFile(dialog.GetFileName());
}

// ---------------------------------------------------------------------------
// Context menu

TPopupMenu* TCustomDBImageQz::GetPopupMenu()
{
    // A menu assigned to the control takes precedence over the default one. During destruction
    // none is created, since a new menu would be owned by a control that is going away.
    if (TPopupMenu* assigned = TCustomControlQz::GetPopupMenu())
        return assigned;
    return GetComponentState().Contains(csDestroying) || FDestroying ? nullptr : GetDefaultPopupMenu();
}

TPopupMenu* TCustomDBImageQz::GetDefaultPopupMenu()
{
    if (!FPopupMenu) {
        FPopupMenu = new TPopupMenu(this);
        FPopupMenu->FreeNotification(this);
    }
    // The menu object is kept but its items are rebuilt on each request, because they depend on
    // the read-only state, the clipboard and the picture at that moment.
    FillPopupMenu(FPopupMenu);
    return FPopupMenu;
}

void TCustomDBImageQz::FillPopupMenu(TPopupMenu* Menu)
{
    Menu->GetItems()->Clear();
    if (ImageMenuHookQz)
        ImageMenuHookQz(this, Menu);
}

void TCustomDBImageQz::WMContextMenu(TMessageView& Message)
{
    TPopupMenu* menu = GetPopupMenu();
    if (!menu) {
        TCustomControlQz::Dispatch(Message.Message);
        return;
    }
    const TSmallPoint p = LParamToSmallPoint(Message.Message.LParam);
    TPoint at(p.x, p.y);
    // The position -1, -1 means that the menu was requested from the keyboard; it then opens at
    // the top left corner of the control.
    if (at.X == -1 && at.Y == -1)
        at = ClientToScreen(TPoint(0, 0));
    menu->SetPopupComponent(this);
    menu->Popup(at.X, at.Y);
    Message.Message.Result = 1;
}

void ImageMenuHook(TCustomDBImageQz* Control, TPopupMenu* Menu)
{
    // Commands that change the picture are offered only when neither the control nor its data link
    // forbids it. Copy is added in any case and does nothing without a picture.
    const bool editable = !Control->GetReadOnly() && Control->GetDataLink()->CanModify();
    auto add = [Menu](const char* Caption, std::function<void()> Run) {
        auto* item = new TMenuItem(Menu);
        item->SetCaption(QString::fromUtf8(Caption));
        // Separators pass no function and so get no click handler.
        if (Run)
            item->OnClick = [Run](TObject*) { Run(); };
        Menu->GetItems()->Add(item);
    };
    if (editable)
        add("Cut", [Control] { Control->CutClick(Control); });
    add("Copy", [Control] { Control->CopyClick(Control); });
    if (editable && Clipboard()->HasFormat(CF_BITMAP))
        add("Paste", [Control] { Control->PasteClick(Control); });
    if (editable)
        add("Delete", [Control] { Control->ClearPicture(); });
    add("-", nullptr);
    if (editable)
        add("Load...", [Control] { Control->LoadPictureFromFile(); });
    if (HasGraphic(Control->GetPicture()))
        add("Save...", [Control] { Control->SavePictureToFile(); });
    add("-", nullptr);
    add("Default Pos (Enter)", [Control] { Control->DefaultPosClick(Control); });
}

// ---------------------------------------------------------------------------
// The edit button

void TCustomDBImageQz::LayoutButtonControl()
{
    // Can be called while the control is still being constructed or is being destroyed, when one
    // of the two objects is missing.
    if (!FButtonControl || !FEditButton)
        return;
    TEditButtonsBoxQz::TEntry entry;
    entry.Control = FButtonControl;
    entry.Button = FEditButton.get();
    Integer height = 16;
    UpdateEditButtonControl(entry, 0, false, height, 16);
    FButtonControl->OnButtonDown = [this](TObject* Sender, bool Top, bool& AutoRepeat, bool& Handled) {
        ShowDropDownForm(Sender, Top, AutoRepeat, Handled);
    };
    FButtonControl->OnClick = [this](TObject* Sender) { EditButtonClick(Sender); };
    FButtonControl->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
        ButtonNotification(Sender, Shift, X, Y);
    };
    FButtonControl->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                       Integer Y) { EditButtonMouseMove(Sender, Button, Shift, X, Y); };
    FButtonControl->SetTag(0);
    if (FEditButton->GetVisible()) {
        const Integer width = FButtonControl->GetWidth();
        // Leaves a margin of 2 pixels at the top and right: with a client width of 100 and a
        // button 17 wide, the left edge is at 81 and the right one at 98.
        FButtonControl->SetBounds(GetClientWidth() - width - 2, 2, width, height);
    }
    UpdateButtonControlState();
}

void TCustomDBImageQz::UpdateButtonControlState()
{
    FButtonControl->SetEnabled(GetEnabled() && FEditButton->GetEnabled());
    TDropDownFormCallParamsQz* params = FEditButton->GetDropDownFormParams();
    // A button with no click or down handler and no drop-down form, given as object or by class
    // name, is passive. The result feeds the default action that is checked after a press or
    // click. OnButtonDown and OnButtonClick of the control are not considered.
    const bool passive = !FEditButton->OnClick && !FEditButton->OnDown && !params->GetDropDownForm() &&
                         params->GetDropDownFormClassName().isEmpty();
    FEditButton->SetComputedDefaultAction(passive);
}

void TCustomDBImageQz::ShowDropDownForm(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    if (CanFocus())
        SetFocus();
    // A press is offered in turn to the control's OnButtonDown, to the button's drop-down form and
    // to the default action hook; each later step runs only while Handled is still False.
    Handled = false;
    if (control != FButtonControl || !control->GetEnabled())
        return;
    if (OnButtonDown)
        OnButtonDown(this, TopButton, AutoRepeat, Handled);
    if (!Handled) {
        TDropDownFormCallParamsQz* params = FEditButton->GetDropDownFormParams();
        params->EditButton = FEditButton.get();
        params->EditButtonControl = control;
        params->EditControl = this;
        params->DataLink = FDataLink.get();
        params->Field = GetField();
        // The parameter object belongs to the button and is used again for each press, so unused
        // callbacks are cleared explicitly instead of keeping what an earlier call left.
        params->ValueSetter = nullptr;
        // The text is captured at the time of the press; the getter keeps returning that value
        // even if the control's text changes while the form is open.
        const Variant value(GetText());
        params->ValueGetter = [value] { return value; };
        params->OnOpenDropDownForm = OnOpenDropDownForm;
        params->OnReleaseButtonControls = [this] { ReleaseButton(FButtonControl); };
        params->OnCloseDropDownForm = [this](TControl* EditControl, TEditButtonQz* Button, bool Accept,
                                             TCustomForm* Form, TDynVarsQz* DynParams) {
            ImageDropDownFormClosed(EditControl, Button, Accept, Form, DynParams);
        };
        params->OnGetDropDownForm = nullptr;
        params->ShowDropDownForm(Handled);
        // A press that only closed the open drop-down is handled too, and
        // leaves the button released.
        if (Handled && control->GetAlwaysDown())
            LatchButton(control);
    }
    if (!Handled && FEditButton->GetDefaultAction() && ImageButtonActionHookQz)
        ImageButtonActionHookQz(this, FEditButton.get(), control, Handled, true);
}

void TCustomDBImageQz::ImageDropDownFormClosed(TControl* EditControl, TEditButtonQz* Button, bool Accept,
                                               TCustomForm* Form, TDynVarsQz* DynParams)
{
    if (OnCloseDropDownForm)
        OnCloseDropDownForm(EditControl, Button, Accept, Form, DynParams);
}

void TCustomDBImageQz::EditButtonClick(TObject* Sender)
{
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    if (control != FButtonControl)
        return;
    bool handled = false;
    // The button's own handler comes first, then the control's OnButtonClick, then the default
    // action with Down False. Setting handled stops the steps after it.
    FEditButton->Click(Sender, handled);
    if (!handled && OnButtonClick)
        OnButtonClick(this, handled);
    if (!handled && FEditButton->GetDefaultAction() && ImageButtonActionHookQz)
        ImageButtonActionHookQz(this, FEditButton.get(), control, handled, false);
}

void TCustomDBImageQz::EditButtonMouseMove(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    // Connected to the button's OnMouseUp: letting go outside the button releases it here, while
    // letting go inside leaves it to the normal click.
    if (control && !PtInRect(control->GetClientRect(), Point(X, Y)))
        ReleaseButton(FButtonControl);
}

void ImageButtonActionHook(TCustomDBImageQz* Control, TEditButtonQz* Button, TEditButtonControlQz* ButtonControl,
                           bool& Handled, bool Down)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    if (Down && (style == ebsDropDownQz || style == ebsAltDropDownQz)) {
        TPopupMenu* menu = Button->GetDropdownMenu();
        // The control's context menu stands in only when the button has neither a menu nor an
        // action. With no menu at all, Handled stays False.
        if (!menu && !Button->GetAction())
            menu = Control->GetPopupMenu();
        if (!menu || !ButtonControl)
            return;
        // The menu opens at the button's lower left corner, or at its lower right one when it is
        // right-aligned.
        const Integer x = menu->GetAlignment() == paRight ? ButtonControl->GetWidth() : 0;
        const TPoint at = ButtonControl->ClientToScreen(TPoint(x, ButtonControl->GetHeight()));
        menu->SetPopupComponent(Control);
        menu->Popup(at.X, at.Y);
        PeekClickOnControl(ButtonControl);
        // The open menu takes the real mouse release, so the button is sent one of its own;
        // otherwise it would stay pressed.
        ButtonControl->Perform(WM_LBUTTONUP, 0, 0);
        Handled = true;
    } else if (!Down && style == ebsEllipsisQz) {
        TPicture picture;
        // The editor works on a copy, so cancelling it, or a dataset that refuses to be edited,
        // leaves the shown picture unchanged. Edit is called only after the editor has accepted.
        picture.Assign(Control->GetPicture());
        if (ShowPictureEditorHookQz && ShowPictureEditorHookQz(&picture) && Control->GetDataLink()->Edit()) {
            Control->GetPicture()->Assign(&picture);
            Control->GetDataLink()->UpdateRecord();
        }
    }
}

// ---------------------------------------------------------------------------
// The attached label

String TCustomDBImageQz::GetDisplayName()
{
    TField* field = GetField();
    return field ? field->GetDisplayLabel() : GetName();
}

// ---------------------------------------------------------------------------
// TDBImageQz

void TDBImageQz::PublishProperties(TPropPublisher& p)
{
    using I = TCustomDBImageQz;
    // A property equal to its declared default is left out when the form is saved, so each default
    // here must match the value a new control starts with.
    p.Add("AutoDisplay", &I::GetAutoDisplay, &I::SetAutoDisplay).Default(true);
    p.Add("BorderStyle", &I::GetBorderStyle, &I::SetBorderStyle).Default(bsSingle);
    p.Add("ControlLabel", &I::GetControlLabel, &I::SetControlLabel);
    p.Add("ControlLabelLocation", &I::GetControlLabelLocation, &I::SetControlLabelLocation);
    p.Add("DataField", &I::GetDataField, &I::SetDataField);
    p.Add("DataSource", &I::GetDataSource, &I::SetDataSource);
    p.Add("DynProps", &I::GetDynProps, &I::SetDynProps);
    p.Add("EditButton", &I::GetEditButton, &I::SetEditButton);
    p.Add("Picture", &I::GetPicture, &I::SetPicture).Stored(&I::IsPictureStored);
    p.Add("PicturePlacement", &I::GetPicturePlacement, &I::SetPicturePlacement).Default(ipReduceFitQz);
    p.Add("ReadOnly", &I::GetReadOnly, &I::SetReadOnly).Default(false);
    // Reads the style as it was set. GetSelectionDrawStyle would report sdsDefaultQz as
    // sdsFramedQz, and the default would then be saved as a fixed choice.
    p.Add("SelectionDrawStyle", &I::GetSelectionDrawStyleProp, &I::SetSelectionDrawStyle).Default(sdsDefaultQz);
    p.Event("OnButtonClick", "TButtonClickEventQz", &I::OnButtonClick);
    p.Event("OnButtonDown", "TButtonDownEventQz", &I::OnButtonDown);
}
