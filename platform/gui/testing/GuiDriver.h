// Test driver for windows: injects keys, typed and input-method text and
// mouse events through the same path as real input, answers message boxes
// and modal forms with scripted handlers that record what was shown, drives
// the manual clock and grabs windows as images. One driver at a time.
#pragma once

#include "Forms.h"

#include <QImage>

#include <deque>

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
    // Types each character as a key press with that text.
    void TypeText(const String& Text);
    // An input method commits Text at once (e.g. after choosing 中文).
    void CommitText(const String& Text);

    // Mouse input at a client point of Control.
    void MouseDown(TControl* Control, const TPoint& P, TMouseButton Button = mbLeft, TShiftState Shift = {});
    void MouseUp(TControl* Control, const TPoint& P, TMouseButton Button = mbLeft, TShiftState Shift = {});
    void MouseMove(TControl* Control, const TPoint& P, TShiftState Shift = {});
    void Click(TControl* Control, const TPoint& P, TMouseButton Button = mbLeft);
    void DoubleClick(TControl* Control, const TPoint& P);
    void Wheel(TControl* Control, const TPoint& P, Integer Delta);

    // Message boxes are answered with the queued answers in order, then
    // with each box's default button; every box is recorded.
    struct MessageBoxRecord {
        String Caption;
        String Text;
        std::vector<String> Buttons;
        Integer Answer = 0;
    };
    std::vector<MessageBoxRecord> MessageBoxes;
    void AnswerMessageBoxes(std::initializer_list<Integer> Answers);

    // Modal forms run Handler inside their loop; without one they close at
    // once with mrCancel. Captions of the modal forms shown are recorded.
    void OnModal(std::function<void(TCustomForm& Form)> Handler) { FModalHandler = std::move(Handler); }
    std::vector<String> ModalCaptions;

    // Messages of the exceptions handed to Application->HandleException.
    std::vector<String> Exceptions;

    // Advances the manual clock, firing due timers in order.
    void Advance(DWORD Ms);
    // Handles pending Qt events and posted messages.
    void ProcessEvents();
    // The window as it looks now (painting what is pending first).
    QImage Grab(TWinControl* Control);

private:
    class QWidget* KeyTarget() const;
    void SendKey(bool Down, Word Key, TShiftState Shift, const String& Text);
    void SendMouse(int Type, TControl* Control, const TPoint& P, TMouseButton Button, TShiftState Shift);

    std::deque<Integer> FAnswers;
    std::function<void(TCustomForm&)> FModalHandler;
};
