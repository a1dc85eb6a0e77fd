// The drop-down form: construction, window set-up, synchronous and
// asynchronous calls, closing, the modal dialog use and the placement
// against the work area.
#include "DropDownFormQz.h"

#include "Cleanup.h"
#include "DynVarsQz.h"
#include "Themes.h"

#include <map>

namespace {

// The map is a static local, created on first use, so a class may register its getter during
// start-up whatever order the units are initialised in.
std::map<TClass, std::function<TCustomDropDownFormQz*()>>& SharedInstanceGetters()
{
    static std::map<TClass, std::function<TCustomDropDownFormQz*()>> getters;
    return getters;
}

// Looks Form up by address among the screen's forms and never dereferences it, so the pointer may
// belong to a form that has been destroyed meanwhile.
bool FormIsAlive(TCustomForm* Form)
{
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == Form)
            return true;
    return false;
}

// Left edge for an alignment of Width against R.
Integer AlignedLeft(const TRect& R, Integer Width, TDropDownAlign Align)
{
    switch (Align) {
    case daRight: return R.Right - Width;
    // Centres by moving left half the surplus width: for R from 100 to 200 and Width 160 the
    // result is 100 - 60 / 2 = 70, so the popup spans 70 to 230. A narrower popup gives a negative
    // surplus and moves right instead.
    case daCenter: return R.Left - (Width - (R.Right - R.Left)) / 2;
    default: return R.Left;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TCustomDropDownFormQz::TCustomDropDownFormQz(TComponent* AOwner)
    : TForm(AOwner), FFrameWidth(CheckWin32Version(6, 0) ? 3 : 2)
{
    CreateFormElements();
}

// The four elements are created without an owner, so no owner frees them and they have to be
// deleted here.
TCustomDropDownFormQz::~TCustomDropDownFormQz()
{
    delete FCloseButton;
    delete FSizingBar;
    delete FRightGrip;
    delete FLeftGrip;
}

void TCustomDropDownFormQz::PublishProperties(TPropPublisher& p)
{
    using T = TCustomDropDownFormQz;
    // The defaults here must match what CreateFormElements sets. A property equal to its default
    // is not written to the stream, so a differing start value would come back changed after
    // loading.
    p.Add("FormElements", &T::GetFormElements, &T::SetFormElements)
        .Default(Int64(TDropDownFormElementsQz{ddfeLeftGripQz, ddfeRightGripQz, ddfeCloseButtonQz, ddfeSizingBarQz}.Mask()));
    p.Add("DropDownMode", &T::GetDropDownMode, &T::SetDropDownMode).Default(true);
    p.Add("BorderStyle", &T::GetFormBorderStyle, &T::SetBorderStyle).Stored(false);
    p.Event("OnInitForm", "TInitDropDownFormEventQz", &T::OnInitForm);
    p.Event("OnReturnParams", "TPutBackFormParamsEventQz", &T::OnReturnParams);
}

// Creates the furniture hidden; it is shown later by UpdateFormElements or CreateWnd. The close
// button and the sizing bar become children of the form, while the grips only get it as their
// target, which is why their position has to be maintained separately.
void TCustomDropDownFormQz::CreateFormElements()
{
    FCloseButton = new TDDFCloseButtonQz(nullptr);
    FCloseButton->SetVisible(false);
    FCloseButton->SetParent(this);
    FSizingBar = new TDDFSizingBarQz(nullptr);
    FSizingBar->SetVisible(false);
    FSizingBar->SetParent(this);
    FSizingBar->DropDownForm = this;
    FRightGrip = new TSizeGripQz(nullptr);
    FRightGrip->SetTargetControl(this);
    FRightGrip->SetVisible(false);
    FLeftGrip = new TSizeGripQz(nullptr);
    FLeftGrip->SetTargetControl(this);
    FLeftGrip->SetGripCorner(3);
    FLeftGrip->SetVisible(false);
    FCloseButton->SetAnchors({akTop, akRight});
    FFormElements = {ddfeLeftGripQz, ddfeRightGripQz, ddfeCloseButtonQz, ddfeSizingBarQz};
    SetBorderIcons({});
    SetBorderStyle(bsNone);
    // Assigned directly rather than through SetDropDownMode, which would recreate the window.
    FDropDownMode = true;
}

void TCustomDropDownFormQz::SetDropDownMode(bool Value)
{
    if (FDropDownMode == Value)
        return;
    FDropDownMode = Value;
    // The frame is worked out differently in each mode, so the window has to be made again for the
    // new one to take effect.
    RecreateWnd();
}

// Walks from FormClass up through its ancestors and stops at the first one registered, so a getter
// for a derived class hides that of its base. The getter's result is returned as it is, even when
// it is nil.
TCustomDropDownFormQz* TCustomDropDownFormQz::GetSharedInstance(TClass FormClass)
{
    for (TClass cls = FormClass; cls; cls = cls->Parent) {
        auto it = SharedInstanceGetters().find(cls);
        if (it != SharedInstanceGetters().end())
            return it->second();
    }
    return nullptr;
}

void TCustomDropDownFormQz::SetSharedInstanceGetter(TClass FormClass, std::function<TCustomDropDownFormQz*()> Getter)
{
    // An empty Getter removes the registration, after which lookups fall through to an ancestor's
    // getter. Registering a class again replaces its earlier getter.
    if (Getter)
        SharedInstanceGetters()[FormClass] = std::move(Getter);
    else
        SharedInstanceGetters().erase(FormClass);
}

// ---------------------------------------------------------------------------
// Window set-up

void TCustomDropDownFormQz::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    Params.WindowClassStyle |= CS_DROPSHADOW;
}

void TCustomDropDownFormQz::CreateWnd()
{
    FFrameWidth = CheckWin32Version(6, 0) ? 3 : 2;
    TForm::CreateWnd();
    if (GetComponentState().Contains(csDesigning))
        return;
    // The grips have windows of their own that do not come into being with the form's, so each is
    // created, put into its corner and raised here every time the form's window is made. At design
    // time this is skipped.
    for (TSizeGripQz* grip : {FRightGrip, FLeftGrip}) {
        grip->HandleNeeded();
        grip->UpdatePosition();
        grip->SetWindowShowing(true);
        grip->BringToFront();
    }
}

// The client area lies inside the frame this form paints itself.
TPoint TCustomDropDownFormQz::ClientOffsetInWidget() const
{
    return FDropDownMode ? TWinControl::ClientOffsetInWidget() : TForm::ClientOffsetInWidget();
}

void TCustomDropDownFormQz::SetClientSize(Integer AWidth, Integer AHeight)
{
    // Drop-down mode bypasses TForm's sizing, as ClientOffsetInWidget bypasses its offset; both
    // must choose by the same flag to agree on where the client area lies.
    if (FDropDownMode)
        TControl::SetClientSize(AWidth, AHeight);
    else
        TForm::SetClientSize(AWidth, AHeight);
}

void TCustomDropDownFormQz::WMNCCalcSize(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (!FDropDownMode || GetComponentState().Contains(csDesigning))
        return;
    // Adds room for the painted border on all four sides after the inherited handler has filled in
    // its widths: with a frame width of 3, widths of 0 become 3 each. PaintNonClientBorder paints
    // in just this strip.
    auto* inset = reinterpret_cast<TRect*>(Message.Message.LParam); // frame widths
    *inset = Rect(inset->Left + FFrameWidth, inset->Top + FFrameWidth, inset->Right + FFrameWidth,
                  inset->Bottom + FFrameWidth);
}

void TCustomDropDownFormQz::WMNCPaint(TWMNCPaint& Message)
{
    inherited::Dispatch(Message.Message);
    if (FDropDownMode)
        PaintNonClientBorder();
}

void TCustomDropDownFormQz::WMSize(TWMSize& Message)
{
    inherited::Dispatch(Message.Message);
    if (FDropDownMode)
        Invalidate();
}

void TCustomDropDownFormQz::WMWindowPosChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // The grips are not laid out with the form's children, so they are moved again after every
    // change of the form's position or size.
    MoveGripsIntoCorners();
}

void TCustomDropDownFormQz::MoveGripsIntoCorners()
{
    // This can run from a window message before the grips or their windows exist, hence the checks
    // for nil and for the handle. Hidden grips are left alone.
    for (TSizeGripQz* grip : {FRightGrip, FLeftGrip})
        if (grip && grip->HandleAllocated() && grip->GetWindowShowing()) {
            grip->UpdatePosition();
            grip->BringToFront();
        }
}

// Closes a drop-down as soon as it loses activation. A synchronous call is excluded because
// Execute's own loop notices the loss, and an error dialog because it takes the activation while
// the form must stay open.
void TCustomDropDownFormQz::WMActivate(TWMActivate& Message)
{
    inherited::Dispatch(Message.Message);
    if (Message.Active() != WA_INACTIVE || !FDropDownMode || GetComponentState().Contains(csDesigning) ||
        FSynchronous || FErrorDialog || FClosingOnDeactivate)
        return;
    // Closing can itself cause further activation messages; the flag stops them from closing again
    // and tells DoClose not to pull the focus back. The guard resets it even if Close throws.
    FClosingOnDeactivate = true;
    auto closed = qScopeGuard([this] { FClosingOnDeactivate = false; });
    Close();
}

void TCustomDropDownFormQz::PaintNonClientBorder()
{
    if (!HandleAllocated())
        return;
    const HDC dc = GetDC(GetHandle());
    if (!dc)
        return;
    const Integer saved = SaveDC(dc);
    SetViewportOrgEx(dc, 0, 0);
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    // Cutting out the inside confines the painting to the frame strip, so the client area is not
    // overdrawn.
    ExcludeClipRect(dc, r.Left + FFrameWidth, r.Top + FFrameWidth, r.Right - FFrameWidth, r.Bottom - FFrameWidth);
    if (!ThemesEnabledQz()) {
        // Each pass draws a frame one pixel wide and moves inwards by one. With a frame width of 2
        // the third falls wholly inside the excluded area and does not show; with 3 all of them
        // do.
        const TColor colors[] = {cl3DDkShadow, cl3DLight, cl3DLight};
        for (TColor color : colors) {
            HBRUSH brush = CreateSolidBrush(ColorToRGB(StyleServicesProxyQz()->GetSystemColor(color)));
            FrameRect(dc, r, brush);
            DeleteObject(brush);
            InflateRect(r, -1, -1);
        }
    } else {
        // The caption element serves as the top edge, and the bottom frame element is stretched
        // over the rest; the clipping leaves only its left, right and bottom edges.
        ThemeServices()->DrawElement(dc, teWindowSmallCaption, tsNormal, Rect(r.Left, r.Top, r.Right, r.Top + FFrameWidth));
        ThemeServices()->DrawElement(dc, teWindowSmallFrameBottom, tsNormal,
                                     Rect(r.Left, r.Top + FFrameWidth, r.Right, r.Bottom));
    }
    RestoreDC(dc, saved);
    ReleaseDC(GetHandle(), dc);
}

// ---------------------------------------------------------------------------
// Calls

void TCustomDropDownFormQz::InitForm(TDynVarsQz* DynParams)
{
    if (OnInitForm)
        OnInitForm(this, DynParams);
}

void TCustomDropDownFormQz::ReturnParams(TDynVarsQz* DynParams)
{
    if (OnReturnParams)
        OnReturnParams(this, DynParams);
}

// Puts the grips on the edge away from the anchor, where the form is free to grow: the top corners
// when it opened above, the bottom corners otherwise. It compares actual positions, so the form
// must already be placed.
void TCustomDropDownFormQz::PlaceGrips(Integer AnchorTop)
{
    const bool above = GetClientOrigin().Y < AnchorTop;
    FRightGrip->SetGripCorner(above ? 1 : 2);
    FLeftGrip->SetGripCorner(above ? 0 : 3);
}

// Shows the form and pumps messages until a modal result is set or the form loses activation, then
// hides it. Only mrOk copies the results back and returns True; losing activation without a result
// counts as cancelling.
bool TCustomDropDownFormQz::Execute(TWinControl* Control, TDynVarsQz* DynParams, TDropDownAlign Align)
{
    FSynchronous = true;
    auto endCall = qScopeGuard([this] { FSynchronous = false; });
    FDynParams = DynParams;
    if (GetVisible())
        Hide();
    // The drop-down places itself: the form's designed position is not
    // applied over it.
    SetPosition(poDesigned);
    FOpenedDown = PlaceAtRect(GetControlScreenRect(Control), Align);
    PlaceGrips(Control->GetClientOrigin().Y);
    InitForm(DynParams);
    SetModalResult(mrNone);
    Show();
    // Without this the loop below could find the form not yet active and end at once.
    Application->ProcessMessages(); // the activation arrives
    while (Active() && GetModalResult() == mrNone)
        Application->HandleMessage();
    Hide();
    if (GetModalResult() != mrOk)
        return false;
    ReturnParams(DynParams);
    return true;
}

// Opens the form and returns at once; the outcome reaches the caller through Callback when DoClose
// runs. DynParams and SysParams are kept as bare pointers, so they must stay valid until then.
void TCustomDropDownFormQz::ExecuteNomodal(const TRect& ScreenRect, TDropDownFormCloseCallbackQz Callback,
                                           TDropDownFormSysParams* SysParams, TDynVarsQz* DynParams,
                                           TDropDownAlign Align)
{
    SetBorderStyle(bsNone);
    SetDropDownMode(true);
    HandleNeeded(); // the furniture's windows exist, so their order can be set
    FSynchronous = false;
    FDynParams = DynParams;
    FSysParams = SysParams;
    // Taken before Show moves the activation, so that DoClose can give the focus back.
    FPreviousActiveForm = Screen->GetActiveForm();
    // Nothing of a call that never opened is kept.
    auto forget = qScopeGuard([this] {
        FDynParams = nullptr;
        FSysParams = nullptr;
        FPreviousActiveForm = nullptr;
    });
    if (GetVisible())
        Hide();
    SetPosition(poDesigned);
    FOpenedDown = PlaceAtRect(ScreenRect, Align);
    PlaceGrips(ScreenRect.Top);
    UpdateFormElements();
    InitForm(DynParams);
    // From here on the form counts as opened, and DoClose clears the stored pointers instead of
    // the guard.
    forget.dismiss();
    SetModalResult(mrNone);
    Show();
    FCallback = std::move(Callback);
}

void TCustomDropDownFormQz::DoClose(TCloseAction& Action)
{
    if (!GetComponentState().Contains(csDesigning)) {
        // Read before the callback runs, because FSysParams is handed to it and cleared
        // afterwards.
        if (FSysParams && FSysParams->FreeFormOnClose)
            Action = caFree;
        if (!FSynchronous && FCallback) {
            // The results go into the bag before the callback, which can therefore read them
            // there.
            if (GetModalResult() == mrOk)
                ReturnParams(FDynParams);
            // The member is emptied before the call, so a second close, even one from within the
            // callback, does not report the same outcome twice.
            const TDropDownFormCloseCallbackQz callback = std::move(FCallback);
            FCallback = nullptr;
            callback(this, GetModalResult() == mrOk, FSysParams, FDynParams);
            FSysParams = nullptr;
            FDynParams = nullptr;
        }
    }
    TForm::DoClose(Action);
    TCustomForm* previous = FPreviousActiveForm;
    FPreviousActiveForm = nullptr;
    // The focus goes back only if the earlier form still exists and is visible. When the form
    // closed through deactivation the user has already chosen another window, which must keep the
    // focus.
    if (previous && !FClosingOnDeactivate && FormIsAlive(previous) && previous->GetVisible())
        previous->SetFocus();
}

Integer TCustomDropDownFormQz::ShowModal()
{
    // The client area keeps its size when the drop-down frame gives way to
    // the dialog frame; otherwise the window would grow by that frame on
    // every modal call.
    const TRect client = GetClientRect();
    // Leaving drop-down mode comes first, since SetClientSize below picks its calculation by that
    // flag.
    SetDropDownMode(false);
    SetBorderStyle(bsDialog);
    SetClientSize(client.Width(), client.Height());
    // Centred at every showing, not only at the form's first.
    SetPosition(poScreenCenter);
    SetBounds((Screen->GetWidth() - GetWidth()) / 2, (Screen->GetHeight() - GetHeight()) / 2, GetWidth(), GetHeight());
    SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
    InitForm(FDynParams);
    const Integer result = TForm::ShowModal();
    if (result == mrOk)
        ReturnParams(FDynParams);
    return result;
}

// ---------------------------------------------------------------------------
// Furniture layout

void TCustomDropDownFormQz::UpdateFormElements()
{
    if (FFormElements.Contains(ddfeSizingBarQz)) {
        // Hidden while it changes sides, so that it does not appear in an intermediate position.
        FSizingBar->SetVisible(false);
        FSizingBar->BringToFront();
        if (FOpenedDown) {
            // The bar starts beyond the edge it is about to be aligned to, which ranks it
            // outermost among controls aligned to the same side. It sits on the edge away from the
            // anchor, its bevel facing the content.
            FSizingBar->SetTop(GetHeight() + 1);
            FSizingBar->SetAlign(alBottom);
            FSizingBar->SetBevelEdges({beTop});
        } else {
            FSizingBar->SetTop(-1);
            FSizingBar->SetAlign(alTop);
            FSizingBar->SetBevelEdges({beBottom});
        }
        FSizingBar->SetHeight(GetSystemMetrics(SM_CYVSCROLL) + 3);
        FSizingBar->SetVisible(true);
    } else {
        FSizingBar->SetVisible(false);
    }
    if (FFormElements.Contains(ddfeCloseButtonQz)) {
        TDDFCloseButtonQz* b = FCloseButton;
        b->BringToFront();
        b->SetBounds(GetClientWidth() - b->GetWidth() - 3, 2, b->GetWidth(), b->GetHeight());
        b->SetVisible(true);
        if (!FOpenedDown) {
            // The form opened upward, so the right grip is in the top corner; the 17 pixels leave
            // room for it. With a client width of 200 and a button width of 16, Left is 200 - 16 -
            // 17 = 167.
            b->SetBounds(GetClientWidth() - b->GetWidth() - 17, 1, b->GetWidth(), b->GetHeight());
            b->SetAnchors({akTop, akRight});
        } else if (FFormElements.Contains(ddfeSizingBarQz)) {
            // Opened downward with a sizing bar, the button lies in the bar at the bottom left,
            // beside the left grip if there is one. The bottom anchor keeps it there as the form
            // is resized.
            const Integer left = FFormElements.Contains(ddfeLeftGripQz) ? 17 : 2;
            b->SetBounds(left, GetClientHeight() - b->GetHeight() - 1, b->GetWidth(), b->GetHeight());
            b->SetAnchors({akLeft, akBottom});
        } else {
            b->SetBounds(GetClientWidth() - b->GetWidth() - 3, b->GetTop(), b->GetWidth(), b->GetHeight());
            b->SetAnchors({akTop, akRight});
        }
    } else {
        FCloseButton->SetVisible(false);
    }
    FRightGrip->SetWindowShowing(FFormElements.Contains(ddfeRightGripQz));
    FLeftGrip->SetWindowShowing(FFormElements.Contains(ddfeLeftGripQz));
    MoveGripsIntoCorners();
}

// ---------------------------------------------------------------------------
// Placement

bool TCustomDropDownFormQz::PlaceAtRect(const TRect& R, TDropDownAlign Align)
{
    const TRect wa = Screen->GetWorkAreaRect();
    Integer width = GetWidth();
    Integer height = GetHeight();
    // Aligned with the width before it is limited; the checks below correct the result. The left
    // edge is checked last and so wins.
    Integer left = AlignedLeft(R, width, Align);
    Integer top = R.Bottom + 1;
    bool down = true;
    if (width > wa.Right - wa.Left)
        width = wa.Right - wa.Left;
    if (left + width > wa.Right)
        left = wa.Right - width;
    if (left < wa.Left)
        left = wa.Left;
    // Opens upward only if the form does not fit below and there is more room above; a tie stays
    // downward. With a work area from 0 to 1040, R from 900 to 920 and height 300, the bottom
    // would be 1221, and 120 is less than 900, so Top becomes 600.
    if (top + height > wa.Bottom && wa.Bottom - R.Bottom < R.Top - wa.Top) {
        top = R.Top - height;
        down = false;
    }
    if (top < wa.Top) {
        // Cuts off what sticks out at the top while the bottom edge stays at R.Top: a Top of -100
        // with height 1000 becomes 0 with height 900.
        height -= wa.Top - top;
        top = wa.Top;
    }
    if (top + height > wa.Bottom)
        height = wa.Bottom - top;
    SetBounds(left, top, width, height);
    return down;
}

TRect GetControlScreenRect(TControl* Control)
{
    const TPoint origin = Control->GetClientOrigin();
    return Bounds(origin.X, origin.Y, Control->GetWidth(), Control->GetHeight());
}

TPoint PlaceDropDownAtRect(const TRect& R, TControl* Popup, TDropDownAlign Align)
{
    const TRect wa = Screen->WorkAreaNear(R);
    const Integer h = Popup->GetHeight();
    const bool fitsBelow = R.Bottom + h <= wa.Bottom;
    const bool fitsAbove = R.Top - h >= wa.Top;
    // Below is preferred whenever it fits. If neither side fits, the larger one is taken, and the
    // popup is shortened to it further down.
    const bool up = (!fitsBelow && fitsAbove) || (!fitsBelow && !fitsAbove && wa.Bottom - R.Bottom < R.Top - wa.Top);
    TPoint p;
    if (up) {
        if (R.Top - h < wa.Top)
            Popup->SetHeight(R.Top - wa.Top);
        // The height is read again, since it may have just been reduced; the popup's bottom then
        // touches R.Top.
        p.Y = R.Top - Popup->GetHeight();
        Popup->Perform(DropDownPlacedMessage, 2, 0);
    } else {
        if (R.Bottom + h > wa.Bottom)
            Popup->SetHeight(wa.Bottom - R.Bottom);
        p.Y = R.Bottom;
        Popup->Perform(DropDownPlacedMessage, 3, 0);
    }
    p.X = AlignedLeft(R, Popup->GetWidth(), Align);
    if (Popup->GetWidth() > wa.Right - wa.Left)
        Popup->SetWidth(wa.Right - wa.Left);
    // A popup pushed in from the right reports its right edge as aligned, one pushed in from the
    // left its left edge, whatever Align asked for. Centred popups that need no push report left.
    if (p.X + Popup->GetWidth() > wa.Right) {
        p.X = wa.Right - Popup->GetWidth();
        Popup->Perform(DropDownPlacedMessage, 0, 0);
    } else if (p.X < wa.Left) {
        p.X = wa.Left;
        Popup->Perform(DropDownPlacedMessage, 1, 0);
    } else {
        Popup->Perform(DropDownPlacedMessage, Align == daRight ? 0 : 1, 0);
    }
    return p;
}

TPoint PlaceDropDownUnderControl(TControl* Anchor, TControl* Popup, TDropDownAlign Align)
{
    // Left and Top are relative to the parent, so the parent converts them; without a parent they
    // are taken as screen coordinates. This uses the anchor's outer bounds, whereas
    // GetControlScreenRect starts from its client origin.
    TPoint origin = Anchor->GetParent() ? Anchor->GetParent()->ClientToScreen(Point(Anchor->GetLeft(), Anchor->GetTop()))
                                        : Point(Anchor->GetLeft(), Anchor->GetTop());
    return PlaceDropDownAtRect(Bounds(origin.X, origin.Y, Anchor->GetWidth(), Anchor->GetHeight()), Popup, Align);
}
