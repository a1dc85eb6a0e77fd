// Test driver for windows: injects keys, typed and input-method text and
// mouse events through the same path as real input, answers message boxes,
// dialogs and modal forms with scripted handlers that record what was shown,
// counts beeps, drives the manual clock and grabs windows as images. One
// driver at a time.
#pragma once

#include "Dialogs.h"
#include "Forms.h"
#include "ScrollBars.h"

#include <QImage>

#include <deque>
#include <utility>

class TGuiDriver {
public:
    // Makes the GUI application, switches to the manual clock and installs
    // the recording hooks.
    TGuiDriver();
    ~TGuiDriver();
    TGuiDriver(const TGuiDriver&) = delete;
    TGuiDriver& operator=(const TGuiDriver&) = delete;

    // Keys go to the focused control as the window system would send them.
    void KeyDown(Word Key, TShiftState Shift = {});
    void KeyUp(Word Key, TShiftState Shift = {});
    void PressKey(Word Key, TShiftState Shift = {});
    // A key pressed while the program is busy: queued for the focused
    // control, delivered when events are next processed.
    void QueueKey(Word Key, TShiftState Shift = {});
    // Types each character as a key press with that text.
    void TypeText(const String& Text);
    // An input method commits Text at once (e.g. after choosing 中文).
    void CommitText(const String& Text);
    // An input method shows Text as the composition being typed.
    void Compose(const String& Text);

    // Mouse input at a client point of Control; a move holds the buttons
    // that Shift names.
    void MouseDown(TControl* Control, const TPoint& P, TMouseButton Button = mbLeft, TShiftState Shift = {});
    void MouseUp(TControl* Control, const TPoint& P, TMouseButton Button = mbLeft, TShiftState Shift = {});
    void MouseMove(TControl* Control, const TPoint& P, TShiftState Shift = {});
    void Click(TControl* Control, const TPoint& P, TMouseButton Button = mbLeft);
    void DoubleClick(TControl* Control, const TPoint& P);
    void Wheel(TControl* Control, const TPoint& P, Integer Delta);
    // The middle of a scroll bar's thumb in the bar's client coordinates,
    // where a drag of the thumb starts.
    TPoint ScrollThumbCenter(TScrollBar* Bar);
    // The user drags a form's window by (DX, DY) with the window system's
    // frame; the form hears of each step as it would.
    void DragWindow(TCustomForm* Form, Integer DX, Integer DY);
    // The window manager minimises a form's window (its title-bar button).
    void MinimizeWindow(TCustomForm* Form);
    // The user brings a minimised window back from the task bar: the window
    // manager restores and activates it.
    void BringBackWindow(TCustomForm* Form);
    // Drags local files over a window's client point and drops them there.
    void DropFiles(TWinControl* Control, const TPoint& P, const QStringList& Paths);

    // Message boxes are answered with the queued answers in order, then
    // with each box's default button; every box is recorded.
    struct MessageBoxRecord {
        String Caption;
        String Text;
        std::vector<String> Buttons;
        Integer Answer = 0;
    };
    std::vector<MessageBoxRecord> MessageBoxes;
    // The queued answers serve message boxes and the dialogs of Dialogs
    // alike, in the order they are asked.
    void AnswerMessageBoxes(std::initializer_list<Integer> Answers);
    // Every request of the dialogs (MessageDlg, ShowMessage, InputQuery, file,
    // colour, font and print dialogs): answered with the next queued answer,
    // else with the request's default button (a dialog without one is
    // cancelled). A test may install its own handler instead.
    std::vector<TDialogRequest> Dialogs;
    // The texts of the error and warning boxes (a message box with the
    // error or warning icon, MessageDlg of mtError or mtWarning) shown since
    // the last TakeAlarms, recorded besides MessageBoxes and Dialogs.
    std::vector<String> Alarms;
    // The alarms recorded so far, forgotten: a caller that expected them
    // looks at them, one that did not reports them.
    std::vector<String> TakeAlarms() { return std::exchange(Alarms, {}); }
    // Beeps (Beep, MessageBeep) counted instead of sounded.
    int Beeps = 0;

    // The next message box or dialog is shown as Qt's own window instead of
    // being answered: once it is up, Look sees it, then it is closed as by
    // Esc. The boxes after it are answered again. For looking at them (the
    // tour); the window's own loop runs meanwhile.
    void ShowNextBox(std::function<void(class QWidget& Window)> Look);

    // Modal forms run Handler inside their loop; without one they close at
    // once with mrCancel. Captions of the modal forms shown are recorded.
    void OnModal(std::function<void(TCustomForm& Form)> Handler) { FModalHandler = std::move(Handler); }
    std::vector<String> ModalCaptions;

    // The next open and save dialogs are answered OK with these file names,
    // in order; once they are used up, file dialogs get their default answer.
    void ChooseFiles(std::vector<String> Names) { FChosenFiles.assign(Names.begin(), Names.end()); }

    // Messages of the exceptions handed to Application->HandleException.
    std::vector<String> Exceptions;

    // Forgets every box, dialog, alarm, modal caption and exception recorded
    // so far, so that a driver kept across runs starts each run afresh.
    void ForgetRecords()
    {
        MessageBoxes.clear();
        Dialogs.clear();
        Alarms.clear();
        ModalCaptions.clear();
        Exceptions.clear();
    }

    // Advances the manual clock, firing due timers in order.
    void Advance(DWORD Ms);
    // Handles pending Qt events and posted messages.
    void ProcessEvents();
    // The window as it looks now (painting what is pending first).
    QImage Grab(TWinControl* Control);

private:
    void InstallAnswerHooks();
    class QWidget* KeyTarget() const;
    void SendKey(bool Down, Word Key, TShiftState Shift, const String& Text);
    void SendMouse(int Type, TControl* Control, const TPoint& P, TMouseButton Button, TShiftState Shift);
    Integer NextAnswer(Integer DefaultId);

    std::deque<Integer> FAnswers;
    std::deque<String> FChosenFiles;
    std::function<void(TCustomForm&)> FModalHandler;
};
