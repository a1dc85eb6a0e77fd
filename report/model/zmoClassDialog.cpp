// Dialog pages, their windows and the controls on them.
#include "zmoClassDialog.h"
#include "zmoClassRoot.h"

#include "Math.h"
#include "kv_iinterpreter.h"
#include "zmoUtils.h"
#include "zmoRes.h"

#include <QScopeGuard>

namespace {

// The tag that tells a dialog form it belongs to an unattended report.
constexpr Integer UnattendedTag = 318;

Integer Rounded(Extended Value)
{
    return Integer(Round(Value));
}

// The page's script procedure ProcName with the sender; the report runs it
// only while its engine runs.
void NotifyScript(TzmoDialogPage* Page, TObject* Sender, const String& ProcName)
{
    // Held until the script procedure has returned.
    const TkvHold hold(Page);
    if (TzmoReport* report = Page->Report())
        report->DoNotifyEvent(Sender, ProcName);
}

// The same with the sender and Value; the value the procedure left comes
// back (Value itself without a report).
Variant AskScript(TzmoDialogPage* Page, TObject* Sender, const String& ProcName, const Variant& Value)
{
    TzmoReport* report = Page->Report();
    if (!report)
        return Value;
    const TkvHold hold(Page);
    // Element 0 is the sender's handle and element 1 the value. The procedure's result is read
    // back from element 1 of this same array, so the order must match the parameters of the script
    // procedure.
    Variant params = VarArrayOf({Variant(ObjectToHandle(Sender)), Value});
    report->DoParamEvent(ProcName, params);
    return VarArrayGet(params, 1);
}

void AskScriptKey(TzmoDialogPage* Page, TObject* Sender, const String& ProcName, Word& Key, TShiftState Shift)
{
    TzmoReport* report = Page->Report();
    if (!report)
        return;
    const TkvHold hold(Page);
    // The shift state travels as a byte in element 2 but is not read back; only a change to the
    // key reaches the form.
    Variant params = VarArrayOf({Variant(ObjectToHandle(Sender)), Variant(Integer(Key)), Variant(Integer(Byte(Shift.Mask())))});
    report->DoParamEvent(ProcName, params);
    Key = Word(VarArrayGet(params, 1).AsInteger());
}

// The form's events run the page's script procedures.
void ConnectFormEvents(TzmoDialogPage* Page)
{
    // ShowModal calls this each time, and the assignments replace the earlier handlers, among them
    // the constructor's OnCloseQuery that refuses to close. The lambdas keep a plain pointer to
    // the page, which holds because the page owns the form. They read the procedure name when the
    // event comes, so a name changed meanwhile takes effect.
    TzmoDialogForm* form = Page->Form();
    form->OnActivate = [Page](TObject* Sender) {
        // The form may have been placed by its Position setting, so the page takes over the real
        // bounds before the script can read them.
        Page->UpdateBounds();
        NotifyScript(Page, Sender, Page->OnActivate);
    };
    form->OnClick = [Page](TObject* Sender) { NotifyScript(Page, Sender, Page->OnClick); };
    form->OnDeactivate = [Page](TObject* Sender) { NotifyScript(Page, Sender, Page->OnDeactivate); };
    form->OnHide = [Page](TObject* Sender) { NotifyScript(Page, Sender, Page->OnHide); };
    form->OnResize = [Page](TObject* Sender) { NotifyScript(Page, Sender, Page->OnResize); };
    form->OnShow = [Page](TObject* Sender) {
        TzmoDialogForm* shown = Page->Form();
        // Tells the controls on the form which of them is active before the OnShow procedure runs.
        TMessage notice{CM_FOCUSCHANGED, 0, LPARAM(shown->GetActiveControl()), 0};
        shown->Broadcast(notice);
        NotifyScript(Page, Sender, Page->OnShow);
    };
    form->OnCloseQuery = [Page](TObject* Sender, bool& CanClose) {
        // Without a report the answer is the value passed in, so the form's own decision stands.
        CanClose = AskScript(Page, Sender, Page->OnCloseQuery, Variant(CanClose)).AsBoolean();
    };
    form->OnKeyDown = [Page](TObject* Sender, Word& Key, TShiftState Shift) {
        AskScriptKey(Page, Sender, Page->OnKeyDown, Key, Shift);
    };
    form->OnKeyUp = [Page](TObject* Sender, Word& Key, TShiftState Shift) {
        AskScriptKey(Page, Sender, Page->OnKeyUp, Key, Shift);
    };
    // An empty text left by the procedure swallows the key.
    form->OnKeyPress = [Page](TObject* Sender, Char& Key) {
        // Only the first character of the returned text counts: "xy" types "x".
        const String key = VarToStr(AskScript(Page, Sender, Page->OnKeyPress, Variant(String(Key))));
        Key = key.isEmpty() ? Char(0) : key.at(0);
    };
}

} // namespace

// ---------------------------------------------------------------------------
// TzmoDialogForm

TzmoDialogForm::TzmoDialogForm(TComponent* AOwner)
    : TForm(nullptr)
    , LockedAccess(AOwner && AOwner->GetTag() == UnattendedTag)
{
    // A form for an unattended report gets none of the settings below, nor the close handler. The
    // owner is only asked for its tag; the form itself is created without an owner, and the page's
    // unique_ptr frees it.
    if (LockedAccess)
        return;
    SetBounds(200, 108, GetWidth(), GetHeight());
    SetCaption(QStringLiteral(" "));
    // Comes after SetBounds because it sets the outer size anew from the client area.
    SetClientSize(115, 59);
    SetColor(clBtnFace);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    // A negative height is the character height in pixels: 8 points at 96 dpi are 8 * 96 / 72 =
    // 10.67, so 11. This matches the 8-point Tahoma the page sets.
    GetFont()->SetHeight(-11);
    // The form sees keys before the focused control does, which the page's key procedures depend
    // on.
    SetKeyPreview(true);
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TzmoDialogForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // Keeps the window open until ConnectFormEvents puts the script's decision in place of this
    // handler.
    CanClose = false;
}

void TzmoDialogForm::WMExitSizeMove(TMessageView& Message)
{
    // The inherited handling runs first, so OnBoundsEdited sees the final bounds. Windows sends
    // this message once, when the user's move or resize ends, not at each step.
    inherited::Dispatch(Message.Message);
    if (OnBoundsEdited)
        OnBoundsEdited(this);
}

void TzmoDialogForm::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Asks for the arrow and Tab keys as ordinary key messages; otherwise dialog navigation could
    // consume them.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
}

// ---------------------------------------------------------------------------
// TzmoDialogPage

TzmoDialogPage::TzmoDialogPage(TComponent* AOwner)
    : TzmoPage(AOwner)
{
    // The form's constructor learns of an unattended run only from its owner's tag. The page
    // therefore lends its tag for that one call and puts its own value back right after, so the
    // mark never stays on the page.
    const Integer tag = GetTag();
    if (TzmoReport* report = Report(); report && report->GetEngineOptions()->Unattended)
        SetTag(UnattendedTag);
    FForm = std::make_unique<TzmoDialogForm>(this);
    SetTag(tag);
    // Set here as well because a form for an unattended report skipped its own setup.
    FForm->SetKeyPreview(true);
    FForm->SetColor(FColor);
    FForm->SetShowHint(true);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    GetFont()->SetSize(8);
}

TzmoDialogPage::~TzmoDialogPage()
{
    std::lock_guard<std::recursive_mutex> lock(zmoGlobalLock());
    // Runs while the form still exists, because objects on the page can own controls whose parent
    // is that form. The form goes last.
    Clear();
    FForm.reset();
}

void TzmoDialogPage::PublishProperties(TPropPublisher& p)
{
    // BorderStyle, Position and WindowState are bound directly to members and reach the form only
    // at the next ShowModal. Caption, Color and the bounds use setters that change the form at
    // once.
    p.Add("BorderStyle", &TzmoDialogPage::BorderStyle, &TzmoDialogPage::BorderStyle).Default(bsSizeable);
    p.Add("Caption", &TzmoDialogPage::GetCaption, &TzmoDialogPage::SetCaption);
    p.Add("Color", &TzmoDialogPage::GetColor, &TzmoDialogPage::SetColor).TypeName("TColor").Default(clBtnFace);
    p.Add("Height", &TzmoComponent::GetHeight, &TzmoComponent::SetHeight);
    p.Add("Left", &TzmoComponent::GetLeft, &TzmoComponent::SetLeft);
    p.Add("Top", &TzmoComponent::GetTop, &TzmoComponent::SetTop);
    p.Add("Width", &TzmoComponent::GetWidth, &TzmoComponent::SetWidth);
    p.Add("Position", &TzmoDialogPage::Position, &TzmoDialogPage::Position).Default(poScreenCenter);
    p.Add("WindowState", &TzmoDialogPage::WindowState, &TzmoDialogPage::WindowState).Default(wsNormal);
    // The page's On... properties hold names of script procedures, not handlers; ConnectFormEvents
    // ties them to the form's events.
    p.Add("OnActivate", &TzmoDialogPage::OnActivate, &TzmoDialogPage::OnActivate).TypeName("TzmoNotifyEvent");
    p.Add("OnClick", &TzmoDialogPage::OnClick, &TzmoDialogPage::OnClick).TypeName("TzmoNotifyEvent");
    p.Add("OnCloseQuery", &TzmoDialogPage::OnCloseQuery, &TzmoDialogPage::OnCloseQuery).TypeName("TzmoCloseQueryEvent");
    p.Add("OnDeactivate", &TzmoDialogPage::OnDeactivate, &TzmoDialogPage::OnDeactivate).TypeName("TzmoNotifyEvent");
    p.Add("OnHide", &TzmoDialogPage::OnHide, &TzmoDialogPage::OnHide).TypeName("TzmoNotifyEvent");
    p.Add("OnKeyDown", &TzmoDialogPage::OnKeyDown, &TzmoDialogPage::OnKeyDown).TypeName("TzmoKeyEvent");
    p.Add("OnKeyPress", &TzmoDialogPage::OnKeyPress, &TzmoDialogPage::OnKeyPress).TypeName("TzmoKeyPressEvent");
    p.Add("OnKeyUp", &TzmoDialogPage::OnKeyUp, &TzmoDialogPage::OnKeyUp).TypeName("TzmoKeyEvent");
    p.Add("OnShow", &TzmoDialogPage::OnShow, &TzmoDialogPage::OnShow).TypeName("TzmoNotifyEvent");
    p.Add("OnResize", &TzmoDialogPage::OnResize, &TzmoDialogPage::OnResize).TypeName("TzmoNotifyEvent");
}

String TzmoDialogPage::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obDlgPage"));
}

void TzmoDialogPage::SetLeft(Extended Value)
{
    inherited::SetLeft(Value);
    // The page keeps the exact value, the form the rounded one. The other three bounds setters
    // work the same way.
    FForm->SetLeft(Rounded(Value));
}

void TzmoDialogPage::SetTop(Extended Value)
{
    inherited::SetTop(Value);
    FForm->SetTop(Rounded(Value));
}

void TzmoDialogPage::SetWidth(Extended Value)
{
    inherited::SetWidth(Value);
    // This is the window's outer width, borders included, not the client area.
    FForm->SetWidth(Rounded(Value));
}

void TzmoDialogPage::SetHeight(Extended Value)
{
    inherited::SetHeight(Value);
    FForm->SetHeight(Rounded(Value));
}

void TzmoDialogPage::SetCaption(const String& Value)
{
    FCaption = Value;
    FForm->SetCaption(Value);
}

void TzmoDialogPage::SetColor(TColor Value)
{
    FColor = Value;
    FForm->SetColor(Value);
}

TModalResult TzmoDialogPage::GetModalResult() const
{
    // The result is kept only in the form; the page has no copy.
    return FForm->GetModalResult();
}

void TzmoDialogPage::SetModalResult(TModalResult Value)
{
    // A non-zero value set while ShowModal runs makes the form try to close with that result.
    FForm->SetModalResult(Value);
}

void TzmoDialogPage::FontChanged()
{
    inherited::FontChanged();
    // The font can change while there is no form yet, or after the destructor has released it.
    if (FForm)
        FForm->SetFont(GetFont());
}

Integer TzmoDialogPage::ShowModal()
{
    // A window that is already visible cannot be shown modally.
    if (FForm->GetVisible())
        FForm->Hide();
    // Position, window state and border style are taken from the page only now, so changes made
    // since the last showing take effect here.
    FForm->SetPosition(Position);
    FForm->SetWindowState(WindowState);
    ConnectFormEvents(this);
    FForm->SetBorderStyle(BorderStyle);
    FForm->SetFormStyle(fsNormal);
    // Carries a move or resize by the user back into the page.
    FForm->OnBoundsEdited = [this](TObject*) { UpdateBounds(); };
    // Puts the form back to stay-on-top however ShowModal ends, by return or by exception. The
    // result is taken before the guard runs.
    auto stayOnTop = qScopeGuard([this] { FForm->SetFormStyle(fsStayOnTop); });
    return FForm->ShowModal();
}

void TzmoDialogPage::UpdateBounds()
{
    // Uses the field setters because SetLeft and the others would write the same bounds back to
    // the form.
    SetLeftField(FForm->GetLeft());
    SetTopField(FForm->GetTop());
    SetWidthField(FForm->GetWidth());
    SetHeightField(FForm->GetHeight());
}

// ---------------------------------------------------------------------------
// TzmoDialogControl

TzmoDialogControl::TzmoDialogControl(TComponent* AOwner)
    : TzmoReportComponent(AOwner)
{
}

TzmoDialogControl::~TzmoDialogControl()
{
    // The object owns its control; SetControl likewise deletes the one it replaces.
    delete FControl;
}

void TzmoDialogControl::PublishProperties(TPropPublisher& p)
{
    p.Add("Left", &TzmoComponent::GetLeft, &TzmoComponent::SetLeft);
    p.Add("Top", &TzmoComponent::GetTop, &TzmoComponent::SetTop);
    p.Add("Width", &TzmoComponent::GetWidth, &TzmoComponent::SetWidth);
    p.Add("Height", &TzmoComponent::GetHeight, &TzmoComponent::SetHeight);
    p.Add("Font", &TzmoComponent::GetFont, &TzmoComponent::SetFont).Stored(&TzmoComponent::FontStored);
    p.Add("GroupIndex", &TzmoComponent::GetGroupIndex, &TzmoComponent::SetGroupIndex).Default(0);
    p.Add("ParentFont", &TzmoComponent::GetParentFont, &TzmoComponent::SetParentFont).Default(1);
    // Agrees with GetEnabled, which reports true while there is no control.
    p.Add("Enabled", &TzmoDialogControl::GetEnabled, &TzmoDialogControl::SetEnabled).Default(1);
    p.Add("Hint", &TzmoDialogControl::GetHint, &TzmoDialogControl::SetHint);
    p.Add("Visible", &TzmoComponent::GetVisible, &TzmoComponent::SetVisible).Default(1);
}

// Called by the descendant's constructor, where the class name is the
// descendant's: the name stem is that name without "Tzmo" and "Control".
void TzmoDialogControl::SetControl(TControl* AControl)
{
    // "TzmoButtonControl" becomes "Button". Each word is removed once, at its first occurrence; 4
    // and 7 are the lengths of the two words.
    String stem = ClassName();
    if (const qsizetype prefix = stem.indexOf(QStringLiteral("Tzmo")); prefix >= 0)
        stem.remove(prefix, 4);
    if (const qsizetype control = stem.indexOf(QStringLiteral("Control")); control >= 0)
        stem.remove(control, 7);
    SetNameStem(stem);
    // The object takes ownership of the new control. Null is allowed and leaves the object without
    // one, in which case the getters return fixed values and the setters do nothing to a control.
    delete FControl;
    FControl = AControl;
    if (!FControl)
        return;
    // The parent comes first because the bounds are relative to it. While the object has no parent
    // the control goes to the shared form, and SetParent moves it later.
    FControl->SetParent(ParentControl());
    UpdateControlBounds();
    FControl->SetVisible(GetVisible());
    FControl->GetFont()->Assign(GetFont());
}

// The window the control lives in: the parent control's, the dialog
// page's form, or the hidden shared form.
TWinControl* TzmoDialogControl::ParentControl() const
{
    if (auto* parent = dynamic_cast<TzmoDialogControl*>(Parent()))
        if (auto* window = dynamic_cast<TWinControl*>(parent->Control()))
            return window;
    if (auto* page = dynamic_cast<TzmoDialogPage*>(Parent()))
        return page->Form();
    return zmoParentForm();
}

void TzmoDialogControl::UpdateControlBounds()
{
    if (FControl)
        FControl->SetBounds(Rounded(GetLeft()), Rounded(GetTop()), Rounded(GetWidth()), Rounded(GetHeight()));
}

void TzmoDialogControl::SetParent(TzmoComponent* AParent)
{
    inherited::SetParent(AParent);
    // After the inherited call, since ParentControl looks at the new parent. A null parent sends
    // the control to the hidden shared form.
    if (FControl)
        FControl->SetParent(ParentControl());
}

void TzmoDialogControl::SetLeft(Extended Value)
{
    // The inherited setter must run first: UpdateControlBounds reads all four values back from the
    // object. The same order holds in the three setters below.
    inherited::SetLeft(Value);
    UpdateControlBounds();
}

void TzmoDialogControl::SetTop(Extended Value)
{
    inherited::SetTop(Value);
    UpdateControlBounds();
}

void TzmoDialogControl::SetWidth(Extended Value)
{
    inherited::SetWidth(Value);
    UpdateControlBounds();
}

void TzmoDialogControl::SetHeight(Extended Value)
{
    inherited::SetHeight(Value);
    UpdateControlBounds();
}

void TzmoDialogControl::SetVisible(bool Value)
{
    inherited::SetVisible(Value);
    if (FControl)
        FControl->SetVisible(Value);
}

void TzmoDialogControl::SetParentFont(bool Value)
{
    inherited::SetParentFont(Value);
    if (FControl)
        FControl->SetParentFont(Value);
}

// A caption that showed the old name shows the new one.
void TzmoDialogControl::SetName(const String& NewName)
{
    // Worked out before the inherited call, which changes the name compared with. A caption
    // "Button1" on Button1 follows a rename, while "Close" stays. During loading the caption is
    // left alone.
    const bool captionIsName = FControl && FControl->ControlStyle().Contains(csSetCaption) &&
                               FControl->GetText() == GetName() && !LoadingState();
    inherited::SetName(NewName);
    if (captionIsName)
        FControl->SetText(NewName);
}

bool TzmoDialogControl::GetEnabled() const
{
    return !FControl || FControl->GetEnabled();
}

void TzmoDialogControl::SetEnabled(bool Value)
{
    // Enabled, Hint, Caption and Color live only in the control. A value set before SetControl has
    // supplied one is lost.
    if (FControl)
        FControl->SetEnabled(Value);
}

String TzmoDialogControl::GetHint() const
{
    return FControl ? FControl->GetHint() : String();
}

void TzmoDialogControl::SetHint(const String& Value)
{
    if (FControl)
        FControl->SetHint(Value);
}

String TzmoDialogControl::GetCaption() const
{
    // This is the control's text, so for an edit box it would be the contents, not a label.
    return FControl ? FControl->GetText() : String();
}

void TzmoDialogControl::SetCaption(const String& Value)
{
    if (FControl)
        FControl->SetText(Value);
}

TColor TzmoDialogControl::GetColor() const
{
    return FControl ? FControl->GetColor() : clBtnFace;
}

void TzmoDialogControl::SetColor(TColor Value)
{
    if (FControl)
        FControl->SetColor(Value);
}

void TzmoDialogControl::FontChanged()
{
    inherited::FontChanged();
    // Copies the settings, so control and object keep separate font objects.
    if (FControl)
        FControl->GetFont()->Assign(GetFont());
}

// Design time: the control as it looks, on a bitmap of the object's size.
void TzmoDialogControl::Draw(TCanvas* Canvas, Extended, Extended, Extended, Extended)
{
    if (!FControl)
        return;
    // The scale and offset arguments are not used; the picture is drawn at its own size.
    TBitmap picture;
    picture.SetWidth(Rounded(GetWidth()));
    picture.SetHeight(Rounded(GetHeight()));
    // Gives the bitmap the usual dialog colour wherever the control does not paint.
    picture.GetCanvas()->GetBrush()->SetColor(clBtnFace);
    picture.GetCanvas()->FillRect(Rect(0, 0, picture.GetWidth(), picture.GetHeight()));
    // A windowed control can paint itself onto another canvas. One without a window is sent the
    // erase and paint messages by hand, in that order, with the bitmap's device context as the
    // target.
    if (auto* window = dynamic_cast<TWinControl*>(FControl)) {
        window->PaintTo(picture.GetCanvas(), 0, 0);
    } else {
        const HDC dc = picture.GetCanvas()->GetHandle();
        FControl->Perform(WM_ERASEBKGND, WPARAM(dc));
        FControl->Perform(WM_PAINT, WPARAM(dc));
    }
    Canvas->Lock();
    // Uses the absolute position, because Left and Top are relative to the parent object and would
    // misplace a nested control.
    Canvas->Draw(Rounded(AbsLeft()), Rounded(AbsTop()), &picture);
    Canvas->Unlock();
}
