/*
 * Builds three small windows in code and registers their classes for the report engine. The
 * progress window runs without a modal loop: Execute resets and shows it, then the working code
 * feeds it through SetPosition and SetMessage. SetPosition serves waiting events, which is how a
 * press on Cancel and the message timer get through during the work; the press sets FTerminated,
 * which the work has to look at itself. The two dialogs only lay out their controls, and their
 * answers are read from those controls afterwards.
 */
#include "zmoProgress.h"

#include "zmoRes.h"

namespace {

const String Tahoma = QStringLiteral("Tahoma");

// The body of the progress window: a press on it grabs the window as a
// press on a caption would.
class TzmoProgressPanel : public TPanel {
    T_CLASS(TzmoProgressPanel, TPanel)
public:
    using TPanel::TPanel;
    void WndProc(TMessage& Message) override
    {
        inherited::WndProc(Message);
        if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT)
            Message.Result = HTCAPTION;
    }
};

// Shows the first image of a list over its own colour.
class TzmoImagePaintBox : public TGraphicControl {
    T_CLASS(TzmoImagePaintBox, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    TCustomImageList* Images = nullptr;

protected:
    void Paint() override
    {
        TCanvas* canvas = GetCanvas();
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(Rect(0, 0, 32, 32));
        if (Images && Images->Count() > 0)
            Images->Draw(canvas, 0, 0, 0);
    }
};

template <class T>
T* AddControl(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, Integer Height)
{
    auto* control = new T(Owner);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

TButton* AddButton(TCustomForm* Form, Integer Left, Integer Top, Integer Key, TModalResult Result)
{
    auto* button = AddControl<TButton>(Form, Form, Left, Top, 75, 25);
    button->SetCaption(ResourceText(Key));
    button->SetModalResult(Result);
    button->SetDefault(Result == mrOk);
    button->SetCancel(Result == mrCancel);
    return button;
}

void SetUpDialog(TCustomForm* Form, Integer CaptionKey, Integer ClientWidth, Integer ClientHeight)
{
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(poScreenCenter);
    Form->SetClientSize(ClientWidth, ClientHeight);
    Form->SetCaption(ResourceText(CaptionKey));
}

// A window built for left-to-right reading, mirrored when the application
// reads right to left.
void MirrorForReading(TCustomForm* Form)
{
    // Has to come last in a constructor, since FlipChildren can move only the controls that exist
    // by then.
    if (Form->UseRightToLeftAlignment())
        Form->FlipChildren(true);
}

} // namespace

// ---------------------------------------------------------------------------
// TzmoProgress

TzmoProgress::TzmoProgress(TComponent* AOwner) : TzmoCustomProgress(AOwner)
{
    SetBorderStyle(bsNone);
    // Position is the bar's here; the form's own placement is the base's.
    TForm::SetPosition(poScreenCenter);
    SetClientSize(271, 101);
    Panel1 = AddControl<TzmoProgressPanel>(this, this, 0, 0, 271, 101);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelWidth(2);
    LMessage = AddControl<TLabel>(Panel1, this, 16, 11, 237, 20);
    LMessage->SetAutoSize(false);
    LMessage->SetAlignment(taCenter);
    LMessage->GetFont()->SetName(Tahoma);
    Bar = AddControl<TProgressBar>(Panel1, this, 16, 37, 237, 17);
    Bar->SetStep(1);
    CancelB = AddControl<TButton>(Panel1, this, 100, 64, 75, 25);
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);
    CancelB->GetFont()->SetName(Tahoma);
    CancelB->SetCaption(ResourceText(2));
    CancelB->OnClick = [this](TObject*) { SetTerminated(true); };
    FMessageTimer = new TTimer(this);
    FMessageTimer->SetEnabled(false);
    FMessageTimer->OnTimer = [this](TObject*) { ShowCurrentMessage(); };
    // Backdated by one whole interval, so the first message counts as due and is shown without
    // waiting.
    FMessageShown = GetTickCount() - MessageInterval;

    // Taken before this window is shown, while the active form is still the one the user worked
    // in. FreeNotification makes Notification run if that form is freed first, so the pointer can
    // be cleared.
    DisabledForm = Screen->GetActiveForm();
    if (DisabledForm) {
        DisabledForm->FreeNotification(this);
        DisabledForm->SetEnabled(false);
    }
    Bar->SetMin(0);
    Bar->SetMax(100);
    SetPosition(0);
    MirrorForReading(this);
}

TzmoProgress::~TzmoProgress()
{
    EnableDisabledForm();
}

void TzmoProgress::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == DisabledForm)
        DisabledForm = nullptr;
}

void TzmoProgress::EnableDisabledForm()
{
    if (DisabledForm)
        DisabledForm->SetEnabled(true);
}

void TzmoProgress::DoHide()
{
    // A disabled form cannot take the activation when this window goes, so it is enabled first.
    EnableDisabledForm();
    inherited::DoHide();
}

void TzmoProgress::Execute(Integer MaxValue, const String& Message, bool ShowCancel, bool ShowProgressBar)
{
    // A cancel from an earlier run would otherwise count for this one as well.
    FTerminated = false;
    CancelB->SetVisible(ShowCancel);
    SetShowProgressBar(ShowProgressBar);
    Bar->SetMin(0);
    // The position goes to 0 before the new maximum is set: after a run that ended at 500, a
    // MaxValue of 20 then meets position 0 and not one above its range.
    SetPosition(0);
    Bar->SetMax(MaxValue);
    FMessage = Message;
    // Called directly and not through SetMessage, which could leave the last run's text standing
    // until its interval ends.
    ShowCurrentMessage();
    Show();
    Application->ProcessMessages();
}

void TzmoProgress::SetPosition(Integer Value)
{
    FPosition = Value;
    Bar->SetPosition(Value);
    BringToFront();
    // Painting, dragging and the Cancel button depend on this during a long run. Handlers run
    // inside the call, so the window may be closed when it returns.
    Application->ProcessMessages();
}

void TzmoProgress::SetMessage(const String& Value)
{
    FMessage = Value;
    // Unsigned subtraction stays right when the tick count wraps to 0: a message shown at
    // 0xFFFFFFF6 has an age of 30 at tick 20.
    const DWORD age = GetTickCount() - FMessageShown;
    if (age >= MessageInterval) {
        ShowCurrentMessage();
    } else if (!FMessageTimer->GetEnabled()) {
        // With an age of 30 the timer waits the remaining 70 ms. While it runs, later messages
        // only replace FMessage, so the newest is shown at its end.
        FMessageTimer->SetInterval(MessageInterval - age);
        FMessageTimer->SetEnabled(true);
    }
}

void TzmoProgress::ShowCurrentMessage()
{
    // Stops a waiting timer also when the call did not come from it, so the same message is not
    // shown twice.
    FMessageTimer->SetEnabled(false);
    FMessageShown = GetTickCount();
    LMessage->SetCaption(FMessage);
    LMessage->Repaint();
}

void TzmoProgress::SetShowProgressBar(bool Value)
{
    FShowProgressBar = Value;
    Bar->SetVisible(Value);
    // Without the bar the label moves down to about where the bar stood.
    LMessage->SetTop(Value ? 15 : 35);
}

void TzmoProgress::SetTerminated(bool Value)
{
    FTerminated = Value;
    if (Value)
        Close();
}

// ---------------------------------------------------------------------------
// TzmoPasswordForm

TzmoPasswordForm::TzmoPasswordForm(TComponent* AOwner) : TzmoCustomPasswordForm(AOwner)
{
    SetUpDialog(this, 5000, 252, 92);
    Image1 = AddControl<TImage>(this, this, 8, 8, 32, 32);
    TBitmap lock;
    lock.LoadFromResourceName(0, QStringLiteral("ZMOLOCK"));
    Image1->GetPicture()->SetGraphic(&lock);
    Image1->SetTransparent(true);
    PasswordL = AddControl<TLabel>(this, this, 88, 8, 157, 13);
    PasswordL->SetCaption(ResourceText(5001));
    PasswordE = AddControl<TEdit>(this, this, 88, 28, 157, 21);
    PasswordE->SetPasswordChar(u'*');
    OkB = AddButton(this, 88, 60, 1, mrOk);
    CancelB = AddButton(this, 168, 60, 2, mrCancel);
    SetActiveControl(PasswordE);
    MirrorForReading(this);
}

// ---------------------------------------------------------------------------
// TzmoInheritErrorForm

TzmoInheritErrorForm::TzmoInheritErrorForm(TComponent* AOwner) : TzmoCustomInheritErrorForm(AOwner)
{
    SetUpDialog(this, 6000, 256, 152);
    ImageList1 = new TImageList(this, 32, 32);
    TBitmap warning;
    warning.LoadFromResourceName(0, QStringLiteral("ZMOINHERITERROR"));
    // The colour of the picture's bottom left pixel (0, 31) is taken as the transparent one, so
    // that corner has to be background.
    ImageList1->AddMasked(&warning, warning.GetCanvas()->GetPixel(0, 31));
    auto* paintBox = AddControl<TzmoImagePaintBox>(this, this, 12, 16, 32, 32);
    paintBox->Images = ImageList1;
    paintBox->SetParentColor(true);
    PaintBox1 = paintBox;
    MessageL = AddControl<TLabel>(this, this, 60, 16, 185, 41);
    MessageL->SetAutoSize(false);
    MessageL->SetWordWrap(true);
    MessageL->SetCaption(ResourceText(6001));
    DeleteRB = AddControl<TRadioButton>(this, this, 12, 68, 233, 17);
    DeleteRB->SetCaption(ResourceText(6002));
    // One choice is set from the start, so DeleteDuplicates has a clear answer when OK is pressed
    // at once.
    DeleteRB->SetChecked(true);
    RenameRB = AddControl<TRadioButton>(this, this, 12, 88, 233, 17);
    RenameRB->SetCaption(ResourceText(6003));
    OkB = AddButton(this, 48, 120, 1, mrOk);
    CancelB = AddButton(this, 128, 120, 2, mrCancel);
    MirrorForReading(this);
}

namespace {

// The English texts of the windows' keys, for a language table that lacks
// them.
void AddDefaultTexts()
{
    const std::pair<const char*, const char*> texts[] = {
        {"5000", "Password"},
        {"5001", "Enter the password:"},
        {"6000", "Inherit error"},
        {"6001", "Base and inherited reports have duplicate objects. What should we do?"},
        {"6002", "Delete duplicates"},
        {"6003", "Rename duplicates"},
    };
    TzmoResources* table = zmoResources();
    // An answer equal to the key is taken to mean that the table has no such text; a text already
    // loaded, such as a translation, is kept.
    for (const auto& [key, text] : texts)
        if (table->Get(QString::fromLatin1(key)) == QString::fromLatin1(key))
            table->Add(QString::fromLatin1(key), QString::fromLatin1(text));
}

} // namespace

void zmoProgressInitialization()
{
    AddDefaultTexts();
    // Stand-ins a test installed before stay.
    if (!zmoProgressClass)
        zmoProgressClass = TzmoProgress::StaticClass();
    if (!zmoPasswordFormClass)
        zmoPasswordFormClass = TzmoPasswordForm::StaticClass();
    if (!zmoInheritErrorFormClass)
        zmoInheritErrorFormClass = TzmoInheritErrorForm::StaticClass();
}
