// The report engine's small windows: the progress window shown while a
// report is prepared, printed or exported, the dialog asking for a
// template's password and the dialog asked when an inherited report has
// objects of the same names as its base.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "zmoClassBases.h"

// Borderless; dragged by its body; disables the form that was active when
// it was made and enables it again when hidden or freed.
class TzmoProgress : public TzmoCustomProgress {
    T_CLASS(TzmoProgress, TzmoCustomProgress)
public:
    explicit TzmoProgress(TComponent* AOwner);
    ~TzmoProgress() override;

    // Shows the window (not modally) with the bar's range 0..MaxValue.
    void Execute(Integer MaxValue, const String& Message, bool ShowCancel, bool ShowProgressBar) override;
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    void Reset() { SetPosition(0); }
    const String& GetMessage() const { return FMessage; }
    // Pages pass faster than anyone reads: the label shows a message at
    // once when the last one shown is MessageInterval old, else when that
    // interval ends, so the last message is always shown.
    void SetMessage(const String& Value) override;
    static constexpr DWORD MessageInterval = 100; // ms
    bool GetShowProgressBar() const { return FShowProgressBar; }
    void SetShowProgressBar(bool Value);
    bool GetTerminated() const override { return FTerminated; }
    // True closes the window.
    void SetTerminated(bool Value);

    TPanel* Panel1;
    TLabel* LMessage;
    TProgressBar* Bar;
    TButton* CancelB;
    TCustomForm* DisabledForm = nullptr;

protected:
    void DoHide() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void EnableDisabledForm();
    void ShowCurrentMessage();

    Integer FPosition = 0;
    String FMessage;
    DWORD FMessageShown = 0; // GetTickCount when the label last changed
    TTimer* FMessageTimer;   // shows a message that came too soon
    bool FShowProgressBar = false;
    bool FTerminated = false;
};

class TzmoPasswordForm : public TzmoCustomPasswordForm {
    T_CLASS(TzmoPasswordForm, TzmoCustomPasswordForm)
public:
    explicit TzmoPasswordForm(TComponent* AOwner);
    String Password() const override { return PasswordE->GetText(); }

    TImage* Image1;
    TLabel* PasswordL;
    TEdit* PasswordE;
    TButton* OkB;
    TButton* CancelB;
};

class TzmoInheritErrorForm : public TzmoCustomInheritErrorForm {
    T_CLASS(TzmoInheritErrorForm, TzmoCustomInheritErrorForm)
public:
    explicit TzmoInheritErrorForm(TComponent* AOwner);
    bool DeleteDuplicates() const override { return DeleteRB->GetChecked(); }

    TImageList* ImageList1;
    TGraphicControl* PaintBox1;
    TLabel* MessageL;
    TRadioButton* DeleteRB;
    TRadioButton* RenameRB;
    TButton* OkB;
    TButton* CancelB;
};

// Sets the class references through which the report opens these windows.
void zmoProgressInitialization();
