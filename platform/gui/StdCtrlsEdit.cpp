// TCustomEdit and TCustomMemo over Qt's line edit and plain-text edit.
#include "StdCtrls.h"
#include "StdCtrlsQt_p.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QValidator>

#include <climits>

namespace {

// Changes the case of everything typed, pasted or set.
class TCaseValidator : public QValidator {
public:
    explicit TCaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), FCase(charCase) {}
    // Nothing is ever refused: the input is rewritten in place and reported as acceptable, so the
    // line edit takes the converted text.
    State validate(QString& input, int&) const override
    {
        input = FCase == ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    TEditCharCase FCase;
};

// Qt's line edit keeping its selection while the focus is away, as the
// window system's edits do: the selection comes back with the focus.
class TQtLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The selection is recorded before Qt's own handler runs, because that handler may drop it.
    // The text is kept too, so that a later restore can tell whether the positions still fit.
    void focusOutEvent(QFocusEvent* event) override
    {
        FSelStart = selectionStart();
        FSelLength = selectionLength();
        FCaretAtStart = cursorPosition() == FSelStart;
        FSelText = text();
        QLineEdit::focusOutEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        // The old selection returns only if nothing else was selected meanwhile and the text is
        // unchanged. A negative length puts the caret at the front: start 2, length 3 with the
        // caret at 2 becomes setSelection(5, -3).
        if (FSelLength > 0 && !hasSelectedText() && text() == FSelText)
            setSelection(FCaretAtStart ? FSelStart + FSelLength : FSelStart, FCaretAtStart ? -FSelLength : FSelLength);
        // Cleared so that one loss of focus is restored at most once. Qt's handler comes last,
        // because on entry by Tab it selects everything unless a selection is already there.
        FSelLength = 0;
        QLineEdit::focusInEvent(event);
    }

private:
    int FSelStart = 0;
    int FSelLength = 0;
    bool FCaretAtStart = false;
    QString FSelText;
};

class TLineEditWidget : public TEditWidget {
public:
    // Only borrows the line edit: this adapter never deletes it.
    explicit TLineEditWidget(QLineEdit* edit) : FEdit(edit) {}
    QWidget* Widget() const override { return FEdit; }
    String Text() const override { return FEdit->text(); }
    void SetText(const String& Text) override { FEdit->setText(Text); }
    Integer SelStart() const override
    {
        // Without a selection Qt reports a start of -1, so the caret position stands in for it.
        return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
    }
    Integer SelLength() const override { return FEdit->selectedText().size(); }
    String SelText() const override { return FEdit->selectedText(); }
    Integer CaretPos() const override { return FEdit->cursorPosition(); }
    void SetSel(Integer Start, Integer Length) override
    {
        // A zero length moves the caret and drops any selection. A negative length selects
        // backwards from Start, leaving the caret at the lower end.
        if (Length == 0)
            FEdit->setCursorPosition(Start);
        else
            FEdit->setSelection(Start, Length);
    }
    void ReplaceSel(const String& Text) override { FEdit->insert(Text); }
    void Copy() override { FEdit->copy(); }
    void Paste() override { FEdit->paste(); }
    void Undo() override { FEdit->undo(); }
    bool CanUndo() const override { return FEdit->isUndoAvailable(); }
    // Setting the same text again is the one way Qt's line edit forgets its
    // undo steps; caret, selection and modified flag are put back.
    void EmptyUndoBuffer() override
    {
        const int start = FEdit->selectionStart();
        const int length = FEdit->selectionLength();
        const int caret = FEdit->cursorPosition();
        const bool modified = FEdit->isModified();
        // Blocked so that setting the text again does not reach the handler connected in
        // ConnectChanged as if the user had edited.
        const QSignalBlocker blocker(FEdit);
        FEdit->setText(FEdit->text());
        // The caret's side of the selection is kept. With characters 2 to 4 selected and the caret
        // at 2, setSelection(4, -2) selects the same two characters and leaves the caret at 2.
        if (length > 0 && caret == start)
            FEdit->setSelection(start + length, -length);
        else if (length > 0)
            FEdit->setSelection(start, length);
        else
            FEdit->setCursorPosition(caret);
        // Must come after setText, which clears the modified flag.
        FEdit->setModified(modified);
    }
    bool Modified() const override { return FEdit->isModified(); }
    void SetModified(bool Value) override { FEdit->setModified(Value); }
    void SetReadOnly(bool Value) override { FEdit->setReadOnly(Value); }
    // Zero or a negative value means no limit, which Qt can express only as a very large number.
    // Qt cuts text that is already longer than a new limit.
    void SetMaxLength(Integer Value) override { FEdit->setMaxLength(Value > 0 ? Value : INT_MAX / 2); }
    void SetPasswordChar(Char Value) override
    {
        // The style sheet takes the character as its code number, so '*' is written as 42. A null
        // character switches back to plain display and removes the style sheet.
        FEdit->setEchoMode(Value.unicode() ? QLineEdit::Password : QLineEdit::Normal);
        FEdit->setStyleSheet(Value.unicode() ? QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(Value.unicode())
                                             : QString());
    }
    void SetCharCase(TEditCharCase Value) override
    {
        const QValidator* old = FEdit->validator();
        // The new validator is installed before the old one is deleted, so the line edit never
        // refers to a deleted object. Without the delete, old validators would pile up as children
        // of the line edit.
        FEdit->setValidator(Value == ecNormal ? nullptr : new TCaseValidator(Value, FEdit));
        delete old;
        // Converts the text that is already there, since the case setting must hold for it as well
        // as for later input.
        if (Value != ecNormal)
            FEdit->setText(Value == ecUpperCase ? FEdit->text().toUpper() : FEdit->text().toLower());
    }
    void SetTextMargins(const QMargins& Margins) override
    {
        // Negative values are raised to zero, as EMSetRect yields them when its rectangle reaches
        // further out than the edit's usual margin.
        FEdit->setTextMargins(std::max(0, Margins.left()), std::max(0, Margins.top()), std::max(0, Margins.right()),
                              std::max(0, Margins.bottom()));
    }
    // Places the caret again, keeping the selection.
    void ScrollCaret() override
    {
        if (!FEdit->hasSelectedText()) {
            FEdit->setCursorPosition(FEdit->cursorPosition());
            return;
        }
        const int start = FEdit->selectionStart();
        const int length = FEdit->selectionLength();
        if (FEdit->cursorPosition() == start)
            FEdit->setSelection(start + length, -length);
        else
            FEdit->setSelection(start, length);
    }
    void ConnectChanged(std::function<void()> Handler) override
    {
        // Receiver is the connection's context object, so the handler can no longer be called once
        // Receiver is destroyed.
        QObject::connect(FEdit, &QLineEdit::textChanged, &Receiver, std::move(Handler));
    }

private:
    QLineEdit* FEdit;
};

// Qt's plain-text edit with its viewport margins open to the edit.
class TQtPlainEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;
};

class TPlainEditWidget : public TEditWidget {
public:
    explicit TPlainEditWidget(TQtPlainEdit* edit) : FEdit(edit)
    {
        // Gives the document the same EditMargin that SetTextMargins later subtracts at the top
        // and bottom.
        FEdit->document()->setDocumentMargin(EditMargin);
    }
    QWidget* Widget() const override { return FEdit; }
    // Line breaks are CR LF in the text, as the string lists write them.
    String Text() const override
    {
        // Qt separates lines with a single LF, so "a", LF, "b" is three characters in the widget
        // and four in the returned text. SetText and ReplaceSel convert the other way.
        String text = FEdit->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return text;
    }
    void SetText(const String& Text) override
    {
        String text = Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        FEdit->setPlainText(text);
        // Text set by code counts as unmodified; a caller that wants another state must call
        // SetModified afterwards, as TCustomEdit::CreateWidget does.
        FEdit->document()->setModified(false);
    }
    Integer SelStart() const override { return FEdit->textCursor().selectionStart(); }
    Integer SelLength() const override
    {
        const QTextCursor c = FEdit->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    String SelText() const override
    {
        String text = FEdit->textCursor().selectedText();
        // In a cursor's selected text Qt marks line breaks with the paragraph separator U+2029,
        // not with LF, so that is the character to replace.
        text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
        return text;
    }
    Integer CaretPos() const override { return FEdit->textCursor().position(); }
    void SetSel(Integer Start, Integer Length) override
    {
        QTextCursor c = FEdit->textCursor();
        // characterCount includes the closing paragraph mark: "abc" counts 4, so the last caret
        // position is 3. Both ends are clamped because Qt ignores a cursor move outside the
        // document.
        const Integer last = FEdit->document()->characterCount() - 1;
        c.setPosition(std::clamp(Start, 0, last));
        // The first setPosition places the anchor and this one the caret, so a negative Length
        // selects backwards.
        c.setPosition(std::clamp(Start + Length, 0, last), QTextCursor::KeepAnchor);
        FEdit->setTextCursor(c);
    }
    void ReplaceSel(const String& Text) override
    {
        String text = Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        FEdit->insertPlainText(text);
    }
    void Copy() override { FEdit->copy(); }
    void Paste() override { FEdit->paste(); }
    void Undo() override { FEdit->undo(); }
    bool CanUndo() const override { return FEdit->document()->isUndoAvailable(); }
    void EmptyUndoBuffer() override { FEdit->document()->clearUndoRedoStacks(); }
    bool Modified() const override { return FEdit->document()->isModified(); }
    void SetModified(bool Value) override { FEdit->document()->setModified(Value); }
    // A read-only window still moves the caret and selects by keyboard,
    // as a single-line one does.
    void SetReadOnly(bool Value) override
    {
        // This call resets the interaction flags, so the wider read-only set must follow it.
        // Making the edit writable again needs no extra step, as Qt then restores the editor's
        // flags itself.
        FEdit->setReadOnly(Value);
        if (Value)
            FEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // Length limit, password character and character case have no effect in the multi-line widget,
    // although TCustomEdit still stores the properties.
    void SetMaxLength(Integer) override {}
    void SetPasswordChar(Char) override {}
    void SetCharCase(TEditCharCase) override {}
    void SetTextMargins(const QMargins& Margins) override
    {
        // The document margin already lies inside the viewport.
        FEdit->setViewportMargins(std::max(0, Margins.left()), std::max(0, Margins.top() - EditMargin),
                                  std::max(0, Margins.right()), std::max(0, Margins.bottom() - EditMargin));
    }
    void ScrollCaret() override { FEdit->ensureCursorVisible(); }
    void ConnectChanged(std::function<void()> Handler) override
    {
        QObject::connect(FEdit, &QPlainTextEdit::textChanged, &Receiver, std::move(Handler));
    }

private:
    TQtPlainEdit* FEdit;
};

} // namespace

// ---------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetParentColor(false);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoSelect", &TCustomEdit::GetAutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    p.Add("CharCase", &TCustomEdit::GetCharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
    p.Add("Color", &TCustomEdit::GetColor, &TCustomEdit::SetColor).TypeName("TColor");
    p.Add("HideSelection", &TCustomEdit::GetHideSelection, &TCustomEdit::SetHideSelection).Default(true);
    p.Add("MaxLength", &TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength).Default(0);
    p.Add("NumbersOnly", &TCustomEdit::GetNumbersOnly, &TCustomEdit::SetNumbersOnly).Default(false);
    p.Add("PasswordChar", &TCustomEdit::GetPasswordChar, &TCustomEdit::SetPasswordChar).Default(0);
    p.Add("ReadOnly", &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    p.Add("Text", &TCustomEdit::GetText, &TCustomEdit::SetText);
    p.Event("OnChange", "TNotifyEvent", &TCustomEdit::OnChange);
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // Properties are turned into style bits here, and the widget is built from the bits. A
    // descendant can therefore change the outcome by editing Params after the inherited call, as
    // TCustomMemo does to become multi-line.
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (FReadOnly)
        Params.Style |= ES_READONLY;
    if (FPasswordChar.unicode())
        Params.Style |= ES_PASSWORD;
    if (FCharCase == ecUpperCase)
        Params.Style |= ES_UPPERCASE;
    if (FCharCase == ecLowerCase)
        Params.Style |= ES_LOWERCASE;
    if (!FHideSelection)
        Params.Style |= ES_NOHIDESEL;
    if (FNumbersOnly)
        Params.Style |= ES_NUMBER;
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

namespace {

Qt::Alignment AlignmentOfStyle(DWORD style)
{
    // Left is the absence of both bits; having both set also falls through to left.
    switch (style & (ES_CENTER | ES_RIGHT)) {
    case ES_CENTER: return Qt::AlignHCenter;
    case ES_RIGHT: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

Qt::ScrollBarPolicy ScrollPolicy(bool shown)
{
    return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

} // namespace

std::unique_ptr<TEditWidget> TCustomEdit::CreateEditWidget(const TCreateParams& Params)
{
    QWidget* parent = ParentWidgetOf(Params);
    // Either kind of border, the sunken client edge or the plain one, turns on the frame of the Qt
    // widget.
    const bool framed = (Params.ExStyle & WS_EX_CLIENTEDGE) || (Params.Style & WS_BORDER);
    if (Params.Style & ES_MULTILINE) {
        auto* edit = new TQtPlainEdit(parent);
        edit->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
        // Automatic horizontal scrolling and wrapping exclude each other, so this one bit carries
        // a memo's WordWrap setting.
        edit->setLineWrapMode((Params.Style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(ScrollPolicy(Params.Style & WS_HSCROLL));
        edit->setVerticalScrollBarPolicy(ScrollPolicy(Params.Style & WS_VSCROLL));
        edit->setTabChangesFocus(true);
        // The default option is returned as a copy, so the alignment takes effect only when the
        // option is set back on the document.
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(AlignmentOfStyle(Params.Style));
        edit->document()->setDefaultTextOption(option);
        return std::make_unique<TPlainEditWidget>(edit);
    }
    auto* edit = new TQtLineEdit(parent);
    edit->setFrame(framed);
    edit->setAlignment(AlignmentOfStyle(Params.Style) | Qt::AlignVCenter);
    edit->setContextMenuPolicy(Qt::DefaultContextMenu);
    return std::make_unique<TLineEditWidget>(edit);
}

QWidget* TCustomEdit::CreateWidget(const TCreateParams& Params)
{
    FWindowStyle = Params.Style;
    FEdit = CreateEditWidget(Params);
    // The handler is connected before the first text goes in, so FSyncing has to cover that
    // SetText; otherwise creating the window would count as a change and raise OnChange.
    FEdit->ConnectChanged([this] { RunGuarded([&] { WidgetTextChanged(); }); });
    FSyncing = true;
    FEdit->SetText(Params.Caption);
    FSyncing = false;
    FEdit->SetMaxLength(FMaxLength);
    FEdit->SetReadOnly(Params.Style & ES_READONLY);
    // The password style can be present without a stored character, and '*' is used then. Without
    // the style a null character is passed, which means plain display.
    FEdit->SetPasswordChar((Params.Style & ES_PASSWORD) ? (FPasswordChar.unicode() ? FPasswordChar : Char(u'*')) : Char());
    FEdit->SetCharCase((Params.Style & ES_UPPERCASE) ? ecUpperCase : (Params.Style & ES_LOWERCASE) ? ecLowerCase : ecNormal);
    // Comes after the text and the character case, because both can set the widget's text and so
    // clear the flag. FModified carries the value saved by DestroyWnd from the previous window.
    FEdit->SetModified(FModified);
    // Margins set through EMSetRect belonged to the previous widget, so EMGetRect must answer with
    // the default rectangle again.
    FTextRectSet = false;
    ApplyWidgetStyle();
    return FEdit->Widget();
}

void TCustomEdit::DestroyWnd()
{
    // The widget holds the flag while it exists, so it is read before FEdit goes. FEdit is
    // released before the inherited call, which cuts the change handler off before the window is
    // torn down.
    if (FEdit)
        FModified = FEdit->Modified();
    FEdit.reset();
    inherited::DestroyWnd();
}

void TCustomEdit::ApplyWidgetStyle()
{
    if (FEdit)
        ApplyControlLook(FEdit->Widget(), GetFont(), GetColor(), true);
}

void TCustomEdit::WidgetTextChanged()
{
    if (FSyncing)
        return;
    // Storing the text in the control can raise CMTextChanged; with FSyncing set, that handler
    // does not write the same text back into the widget, which would move the caret.
    FSyncing = true;
    inherited::SetText(FEdit->Text());
    FSyncing = false;
    // The parent window gets its EN_CHANGE notice before Change raises OnChange. FSyncing is
    // already false at this point, so a handler that sets the text again starts a complete new
    // round through the widget.
    if (GetParent() && GetParent()->HandleAllocated())
        SendMessage(GetParent()->GetHandle(), WM_COMMAND, MakeWParam(0, EN_CHANGE), LPARAM(GetHandle()));
    Change();
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::CMTextChanged(TMessageView&)
{
    // Equal text is not set again, since that would cost the user the caret position and the undo
    // steps.
    if (FSyncing || !FEdit || FEdit->Text() == GetText())
        return;
    FEdit->SetText(GetText()); // the widget's change notice raises OnChange
}

void TCustomEdit::CMColorChanged(TMessageView&) { ApplyWidgetStyle(); }
void TCustomEdit::CMFontChanged(TMessageView&) { ApplyWidgetStyle(); }

// ---------------------------------------------------------------------------
// Properties

Integer TCustomEdit::GetSelStart()
{
    // FEdit exists only while there is a window, so the getters that read the selection create the
    // window first.
    HandleNeeded();
    return FEdit->SelStart();
}

void TCustomEdit::SetSelStart(Integer Value)
{
    // Equal start and end make an empty selection, so setting SelStart also removes what was
    // selected.
    Perform(EM_SETSEL, Value, Value);
}

Integer TCustomEdit::GetCaretPos()
{
    HandleNeeded();
    return FEdit->CaretPos();
}

Integer TCustomEdit::GetSelLength()
{
    HandleNeeded();
    return FEdit->SelLength();
}

void TCustomEdit::SetSelLength(Integer Value)
{
    const Integer start = GetSelStart();
    // With SelStart 2 and a Value of 3 the message carries 2 and 5. EMSetSel cuts an end that lies
    // past the text.
    Perform(EM_SETSEL, start, start + Value);
}

String TCustomEdit::GetSelText()
{
    HandleNeeded();
    return FEdit->SelText();
}

void TCustomEdit::SetSelText(const String& Value)
{
    HandleNeeded();
    // FReadOnly is not consulted, unlike in WMCut and WMClear, so program code can still change
    // the text of a read-only edit.
    FEdit->ReplaceSel(Value);
}

void TCustomEdit::SelectAll()
{
    // An end of -1 stands for the end of the text in EMSetSel, so the length need not be known
    // here.
    Perform(EM_SETSEL, 0, WPARAM(-1));
}

bool TCustomEdit::CanUndo()
{
    return Perform(EM_CANUNDO) != 0;
}

void TCustomEdit::SetMaxLength(Integer Value)
{
    FMaxLength = Value;
    if (FEdit)
        FEdit->SetMaxLength(Value);
}

// Qt switches a read-only widget's input method off; here the window's
// input-method mode alone decides, so that committed text still reaches
// KeyPress (a pick list searches with it).
void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (FEdit) {
        // The order matters: the widget's setReadOnly changes the input-method attribute itself,
        // and the next line then puts back the control's own choice.
        FEdit->SetReadOnly(Value);
        FEdit->Widget()->setAttribute(Qt::WA_InputMethodEnabled, InputMethodEnabled());
    }
}

void TCustomEdit::SetPasswordChar(Char Value)
{
    if (FPasswordChar == Value)
        return;
    FPasswordChar = Value;
    if (FEdit)
        FEdit->SetPasswordChar(Value);
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    if (FEdit)
        FEdit->SetCharCase(Value);
}

bool TCustomEdit::GetModified() const
{
    // With a window the widget knows the current state; FModified answers only while there is
    // none.
    return FEdit ? FEdit->Modified() : FModified;
}

void TCustomEdit::SetModified(bool Value)
{
    FModified = Value;
    if (FEdit)
        FEdit->SetModified(Value);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The frame is chosen from the creation styles in CreateEditWidget, so a new border needs a
    // new window.
    RecreateWnd();
}

void TCustomEdit::DoEnter()
{
    // Selecting comes first, so a selection made during the inherited DoEnter is not overwritten.
    // Multi-line edits keep their caret whatever AutoSelect says.
    if (FAutoSelect && !Multiline())
        SelectAll();
    inherited::DoEnter();
}

// ---------------------------------------------------------------------------
// Messages

void TCustomEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    // Asking for all keys lets Enter reach a multi-line edit instead of pressing the dialog's
    // default button.
    if (Multiline())
        Message.Result |= DLGC_WANTALLKEYS;
}

Cardinal TCustomEdit::ClipboardMessageOfKey(Word Key) const
{
    const TShiftState shift = KeyboardStateToShiftState();
    // The shift state must match exactly, so Ctrl+Shift+Insert is neither copy nor paste.
    if (Key == VK_INSERT && shift == TShiftState{ssCtrl})
        return WM_COPY;
    if (Key == VK_INSERT && shift == TShiftState{ssShift})
        return WM_PASTE;
    if (Key == VK_DELETE && shift == TShiftState{ssShift})
        return WM_CUT;
    return 0;
}

Cardinal TCustomEdit::ClipboardMessageOfChar(Char Ch) const
{
    // A letter typed with Ctrl arrives as its place in the alphabet: V is the 22nd letter, so
    // Ctrl+V is character 22.
    switch (Ch.unicode()) {
    case 3: return WM_COPY;   // Ctrl+C
    case 22: return WM_PASTE; // Ctrl+V
    case 24: return WM_CUT;   // Ctrl+X
    case 26: return WM_UNDO;  // Ctrl+Z
    default: return 0;
    }
}

// A digits-only edit refuses every other typed character.
bool TCustomEdit::RefusesChar(Char Ch) const
{
    // Characters below the space pass, so Backspace (8) and Ctrl+V (22) keep working: '7' is
    // accepted and 'a' refused. WMPaste does not ask this function about pasted text.
    return FNumbersOnly && Ch >= u' ' && (Ch < u'0' || Ch > u'9');
}

void TCustomEdit::DefaultHandler(TMessage& Message)
{
    Cardinal clipboard = 0;
    if (Message.Msg == WM_KEYDOWN)
        clipboard = ClipboardMessageOfKey(Word(Message.WParam));
    else if (Message.Msg == WM_CHAR) {
        const Char ch(char16_t(Message.WParam));
        // A refused character ends here and never reaches the inherited handler.
        if (RefusesChar(ch))
            return;
        clipboard = ClipboardMessageOfChar(ch);
    }
    if (clipboard && FEdit) {
        // The key is turned into its clipboard message and not passed on; otherwise the widget
        // could carry out the same command a second time. Character 22 thus becomes WM_PASTE and
        // ends in WMPaste, where FReadOnly is checked.
        Perform(clipboard);
        return;
    }
    inherited::DefaultHandler(Message);
}

// A password edit never hands its text to the clipboard.
void TCustomEdit::WMCopy(TMessageView&)
{
    if (FEdit && !FPasswordChar.unicode())
        FEdit->Copy();
}

void TCustomEdit::WMCut(TMessageView& Message)
{
    // All conditions are tested before copying, so a cut that may not delete does not change the
    // clipboard either. WMCopy itself checks only for the password character.
    if (!FEdit || FPasswordChar.unicode() || FReadOnly)
        return;
    WMCopy(Message);
    FEdit->ReplaceSel(String());
}

void TCustomEdit::WMPaste(TMessageView&)
{
    if (FEdit && !FReadOnly)
        FEdit->Paste();
}

void TCustomEdit::WMClear(TMessageView&)
{
    // Replacing the selection with nothing deletes it. Password edits allow this, as no text goes
    // to the clipboard.
    if (FEdit && !FReadOnly)
        FEdit->ReplaceSel(String());
}

void TCustomEdit::WMUndo(TMessageView& Message)
{
    if (FEdit && !FReadOnly) {
        FEdit->Undo();
        Message.Result = 1;
    }
}

void TCustomEdit::EMCanUndo(TMessageView& Message)
{
    Message.Result = FEdit && FEdit->CanUndo();
}

void TCustomEdit::EMEmptyUndoBuffer(TMessageView&)
{
    if (FEdit)
        FEdit->EmptyUndoBuffer();
}

void TCustomEdit::EMGetSel(TMessageView& Message)
{
    HandleNeeded();
    const DWORD start = DWORD(FEdit->SelStart());
    const DWORD end = start + DWORD(FEdit->SelLength());
    // Both pointers are optional, and a caller may rely on the result alone. That packs the
    // positions into 16 bits each, 2 and 5 as low and high word, so positions above 65535 come
    // back whole only through the pointers.
    if (auto* p = reinterpret_cast<DWORD*>(Message.Message.WParam))
        *p = start;
    if (auto* p = reinterpret_cast<DWORD*>(Message.Message.LParam))
        *p = end;
    Message.Result = MakeLParam(Word(start), Word(end));
}

// Start -1 removes the selection; End -1 (or past the text) means the end.
void TCustomEdit::EMSetSel(TMessageView& Message)
{
    HandleNeeded();
    const Integer length = FEdit->Text().size();
    const Integer start = Integer(Message.Message.WParam);
    const Integer end = Integer(Message.Message.LParam);
    // Tested before clamping, which would otherwise turn -1 into position 0 and move the caret to
    // the beginning.
    if (start == -1) {
        FEdit->SetSel(FEdit->SelStart(), 0);
        return;
    }
    const Integer from = std::clamp(start, 0, length);
    // With ten characters, 4 and 20 give from 4, to 10 and a length of 6, while 0 and -1 give all
    // ten. An end before the start is kept as a negative length: 5 and 2 become SetSel(5, -3),
    // with the caret at 2.
    const Integer to = end < 0 ? length : std::min(end, length);
    FEdit->SetSel(from, to - from);
}

void TCustomEdit::EMReplaceSel(TMessageView& Message)
{
    // The message carries a pointer to a String, not to raw characters; a null pointer is ignored.
    if (auto* text = reinterpret_cast<const String*>(Message.Message.LParam))
        SetSelText(*text);
}

TRect TCustomEdit::DefaultTextRect() const
{
    const TRect client = GetClientRect();
    return Rect(client.Left + EditMargin, client.Top, client.Right - EditMargin, client.Bottom);
}

void TCustomEdit::EMGetRect(TMessageView& Message)
{
    if (auto* r = reinterpret_cast<TRect*>(Message.Message.LParam))
        *r = FTextRectSet ? FTextRect : DefaultTextRect();
}

// The text keeps inside the rectangle (client coordinates).
void TCustomEdit::EMSetRect(TMessageView& Message)
{
    auto* r = reinterpret_cast<const TRect*>(Message.Message.LParam);
    if (!r) {
        FTextRectSet = false;
        return;
    }
    HandleNeeded();
    // The rectangle is stored as given, because the margins derived from it are clamped in the
    // widget and EMGetRect could not recover it from them.
    FTextRect = *r;
    FTextRectSet = true;
    const TRect client = GetClientRect();
    // EditMargin is subtracted at the sides because the widget already leaves that much. In a
    // client area 100 wide, a rectangle from 10 to 80 asks for 10 - EditMargin on the left and 20
    // - EditMargin on the right.
    FEdit->SetTextMargins(QMargins(r->Left - EditMargin, r->Top, client.Right - r->Right - EditMargin,
                                   client.Bottom - r->Bottom));
}

void TCustomEdit::EMScrollCaret(TMessageView& Message)
{
    if (FEdit)
        FEdit->ScrollCaret();
    Message.Result = 1;
}

void TCustomEdit::EMGetMargins(TMessageView& Message)
{
    Message.Result = MakeLParam(Word(EditMargin), Word(EditMargin));
}

void TCustomEdit::EMGetModify(TMessageView& Message)
{
    Message.Result = GetModified();
}

void TCustomEdit::EMSetModify(TMessageView& Message)
{
    SetModified(Message.Message.WParam != 0);
}

void TCustomEdit::EMLimitText(TMessageView& Message)
{
    // A limit of 0 removes the limit, as the widget's SetMaxLength treats it.
    SetMaxLength(Integer(Message.Message.WParam));
}

void TCustomEdit::EMSetReadOnly(TMessageView& Message)
{
    SetReadOnly(Message.Message.WParam != 0);
    Message.Result = 1;
}

// ---------------------------------------------------------------------------
// The standard context menu: its commands are the clipboard messages, so
// they never pass KeyPress.

QMenu* TCustomEdit::StandardMenu() const
{
    return FMenu;
}

void TCustomEdit::WMContextMenu(TWMContextMenu& Message)
{
    // A popup menu assigned to the control takes precedence and is left to the inherited handling.
    if (GetPopupMenu() || !FEdit) {
        inherited::Dispatch(Message.Message);
        return;
    }
    delete FMenu;
    // Allocated on the heap because popup returns at once and the menu has to outlive this call.
    // The enabled states are those at the moment of opening.
    FMenu = new QMenu(FEdit->Widget());
    FMenu->setAttribute(Qt::WA_DeleteOnClose);
    const bool hasSelection = FEdit->SelLength() > 0;
    const bool secret = FPasswordChar.unicode() != 0;
    const bool hasClipText = !QApplication::clipboard()->text().isEmpty();
    auto add = [&](const char16_t* caption, Cardinal message, bool enabled) {
        QAction* action = FMenu->addAction(QString::fromUtf16(caption));
        action->setEnabled(enabled);
        // The message number is captured by value, as the parameters of add are gone when the user
        // picks a command. With Receiver as context, the commands stop working once FEdit is
        // released.
        QObject::connect(action, &QAction::triggered, &FEdit->Receiver, [this, message] {
            RunGuarded([&] {
                // Selecting everything needs a start and an end, which SelectAll supplies; the
                // other commands are messages without arguments.
                if (message == EM_SETSEL)
                    SelectAll();
                else
                    Perform(message);
            });
        });
    };
    add(u"撤消(&U)", WM_UNDO, !FReadOnly && FEdit->CanUndo());
    FMenu->addSeparator();
    add(u"剪切(&T)", WM_CUT, !FReadOnly && !secret && hasSelection);
    add(u"复制(&C)", WM_COPY, !secret && hasSelection);
    add(u"粘贴(&P)", WM_PASTE, !FReadOnly && hasClipText);
    add(u"删除(&D)", WM_CLEAR, !FReadOnly && hasSelection);
    FMenu->addSeparator();
    add(u"全选(&A)", EM_SETSEL, FEdit->SelLength() < GetText().size());
    QPoint at(Message.XPos(), Message.YPos());
    // Position -1, -1 means the menu was asked for by keyboard, so there is no mouse position and
    // the middle of the edit is used.
    if (Message.XPos() == -1 && Message.YPos() == -1)
        at = FEdit->Widget()->mapToGlobal(FEdit->Widget()->rect().center());
    FMenu->popup(at);
}

// ---------------------------------------------------------------------------
// TCustomMemo

namespace {

// The lines of a memo, read from and written to its text.
class TMemoStrings : public TStrings {
public:
    // Keeps no lines of its own: each read splits the memo's whole text and each change writes the
    // whole text back. Loops over many lines are therefore costly, and every single change is a
    // text change of the memo.
    explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
    Integer GetCount() const override { return Lines().size(); }
    // An index outside the list gives an empty string.
    String GetStrings(Integer Index) const override { return Lines().value(Index); }
    void SetStrings(Integer Index, const String& S) override
    {
        QStringList lines = Lines();
        // Index must name an existing line, as the list's operator does not extend it.
        lines[Index] = S;
        SetLines(lines);
    }
    void Insert(Integer Index, const String& S) override
    {
        QStringList lines = Lines();
        // An index equal to the number of lines appends.
        lines.insert(Index, S);
        SetLines(lines);
    }
    void Delete(Integer Index) override
    {
        QStringList lines = Lines();
        lines.removeAt(Index);
        SetLines(lines);
    }
    void Clear() override { FMemo->SetText(String()); }

private:
    // An empty text has no lines; a final line break ends the last line.
    QStringList Lines() const
    {
        const String text = FMemo->GetText();
        if (text.isEmpty())
            return {};
        // Splitting "a" CR LF "b" CR LF gives "a", "b" and an empty rest; the rest is dropped,
        // leaving two lines. A text of just one break is one empty line.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (text.endsWith(QStringLiteral("\r\n")))
            lines.removeLast();
        return lines;
    }
    // Breaks are put only between lines, so a break that ended the text before a change is not
    // written back.
    void SetLines(const QStringList& lines) { FMemo->SetText(lines.join(QStringLiteral("\r\n"))); }

    TCustomMemo* FMemo;
};

} // namespace

// The pointer to the memo is handed over before its base class is constructed. That works because
// the TMemoStrings constructor only stores it; it must not call the memo there.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomMemo(AOwner, std::make_unique<TMemoStrings>(this)) {}

// Lets a descendant supply its own line list, which the memo then owns.
TCustomMemo::TCustomMemo(TComponent* AOwner, std::unique_ptr<TStrings> Lines)
    : TCustomEdit(AOwner), FLines(std::move(Lines))
{
    SetBounds(0, 0, 185, 89);
    SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::PublishProperties(TPropPublisher& p)
{
    p.Add("Alignment", &TCustomMemo::GetAlignment, &TCustomMemo::SetAlignment).Default(taLeftJustify);
    p.Add("Lines", &TCustomMemo::GetLines, &TCustomMemo::SetLines);
    p.Add("ScrollBars", &TCustomMemo::GetScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    p.Add("WantReturns", &TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns).Default(true);
    p.Add("WantTabs", &TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Add("WordWrap", &TCustomMemo::GetWordWrap, &TCustomMemo::SetWordWrap).Default(true);
}

void TCustomMemo::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // The inherited styles always include automatic horizontal scrolling, so it is cleared first
    // and comes back only when WordWrap is off. The alignment bits are cleared as well, so that
    // FAlignment alone decides.
    Params.Style &= ~(ES_AUTOHSCROLL | ES_CENTER | ES_RIGHT);
    Params.Style |= ES_MULTILINE;
    if (!FWordWrap)
        Params.Style |= ES_AUTOHSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    if (FAlignment == taRightJustify)
        Params.Style |= ES_RIGHT;
    if (FAlignment == taCenter)
        Params.Style |= ES_CENTER;
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    // Scroll bars, wrapping and alignment are read from the styles when the widget is created, so
    // these three setters make a new window.
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    RecreateWnd();
}

void TCustomMemo::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // The inherited handler assigns the result, so it has to run before single flags are added or
    // removed. Dropping DLGC_WANTALLKEYS lets the form receive Enter.
    inherited::Dispatch(Message.Message);
    if (FWantTabs)
        Message.Result |= DLGC_WANTTAB;
    if (!FWantReturns)
        Message.Result &= ~DLGC_WANTALLKEYS;
}

// Without WantReturns Enter goes to the form and types nothing here.
void TCustomMemo::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    // Tested after the inherited call, which still sees the Enter key and may replace it; a null
    // Key means that nothing is typed.
    if (Key == u'\r' && !FWantReturns)
        Key = Char();
}
