/*
 * Runs a tabbed dialog that edits the text, display format and highlight of one text object. The
 * constructor builds the lasting frame; each showing then makes a new text control and two
 * sub-editors, restores the stored state and fills in the text. The tool buttons replace the
 * selection in M with a generated piece of text. Hiding collects the results: Text is filled on
 * any outcome, while the display format reaches the object only on OK. The owning designer
 * supplies the settings store, fonts and expression editor; without one the dialog falls back to
 * defaults or skips the step.
 */
#include "zmoEditMemo.h"

#include "IniFiles.h"
#include "zmoClassBases.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoDock.h"
#include "zmoEditFormat.h"
#include "zmoEditHighlight.h"
#include "zmoEditSysMemo.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"
#include "zmoUnicodeCtrls.h"

namespace {

const String SettingsSection = QStringLiteral("Form4.TzmoMemoEditorForm");

TToolButton* AddToolButton(TComponent* Owner, TToolBar* Bar, Integer ImageIndex, Integer Hint,
                           TToolButtonStyle Style = tbsButton)
{
    auto* button = new TToolButton(Owner);
    button->SetImageIndex(ImageIndex);
    button->SetHint(ResourceText(Hint));
    button->SetStyle(Style);
    button->SetParent(Bar);
    return button;
}

// The character before the caret; the caret counts a line break as one.
Char CharBeforeCaret(TCustomMemo* Memo)
{
    // Shortening each line break to one character makes string indexes agree with the caret: in
    // "ab", a break and "cd", a caret of 4 stands behind "c", which is text[3].
    const String text = Memo->GetText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const Integer caret = Memo->GetSelStart();
    return caret > 0 && caret <= text.size() ? text[caret - 1] : Char();
}

// The inline format of a value: " #n", " #d" or " #b" and the format
// string; in a number format ",", "-" and "." stand for the separator.
String InlineFormat(const TzmoFormat& Format)
{
    switch (Format.Kind) {
    case fkNumeric: {
        // An empty separator in the format stands for the one in the global settings.
        const String separator =
            Format.DecimalSeparator.isEmpty() ? String(FormatSettings.DecimalSeparator) : Format.DecimalSeparator;
        String pattern = Format.FormatStr;
        // With "," as the separator, "%2.2f" becomes "%2,2f" and the function returns " #n%2,2f".
        for (const Char c : {u',', u'-', u'.'})
            pattern.replace(c, separator);
        return QStringLiteral(" #n") + pattern;
    }
    case fkDateTime:
        return QStringLiteral(" #d") + Format.FormatStr;
    case fkBoolean:
        return QStringLiteral(" #b") + Format.FormatStr;
    default:
        return String();
    }
}

} // namespace

TzmoMemoEditorForm::TzmoMemoEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetCaption(ResourceText(3900));
    zmoOpenHelpOnF1(this);

    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    // One loop creates the sheets through these pointers to the members, so their order here gives
    // both the tab order and the captions 3901 to 3903.
    TTabSheet** sheets[] = {&TextTS, &FormatTS, &HighlightTS};
    for (Integer i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(this);
        sheet->SetCaption(ResourceText(3901 + i));
        sheet->SetPageControl(PageControl1);
        *sheets[i] = sheet;
    }

    ToolBar = new TToolBar(this);
    ToolBar->SetParent(TextTS);
    ToolBar->SetAlign(alTop);
    ToolBar->SetFlat(true);
    ToolBar->SetImages(zmoResources()->DesignerButtonImages());
    ToolBar->SetShowHint(true);
    ExprB = AddToolButton(this, ToolBar, 52, 3904);
    AggregateB = AddToolButton(this, ToolBar, 54, 3905);
    LocalFormatB = AddToolButton(this, ToolBar, 30, 3906);
    WordWrapB = AddToolButton(this, ToolBar, 41, 3907, tbsCheck);
    ExprB->OnClick = [this](TObject*) { InsertExpression(); };
    AggregateB->OnClick = [this](TObject*) { InsertAggregate(); };
    LocalFormatB->OnClick = [this](TObject*) { InsertFormatting(); };
    WordWrapB->OnClick = [this](TObject*) { WordWrapClick(); };

    zmoAddDialogButtons(this, 0, 0, OkB, CancelB);
    SetClientSize(520, 360);

    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoMemoEditorForm::~TzmoMemoEditorForm() = default;

// The result is null when the form has another kind of owner, so it must be tested before use.
TzmoCustomDesigner* TzmoMemoEditorForm::Designer() const
{
    return dynamic_cast<TzmoCustomDesigner*>(GetOwner());
}

void TzmoMemoEditorForm::DoShow()
{
    // M has to exist before the settings switch its word wrap and the font is set. The text
    // follows those steps, so the wrap switch in LoadSettings only carries an empty memo across.
    CreateTextControl();
    EmbedSubEditors();
    LoadSettings();
    SetTextFont();
    SetWideText(M, MemoView ? MemoView->GetText() : String());
    SetActiveControl(M);
    M->SetSelStart(0);
    M->Perform(EM_SCROLLCARET);
    Resize();
    inherited::DoShow();
}

// The text control is the wide memo whatever the object's charset: no
// character is lost on the way through the dialog.
void TzmoMemoEditorForm::CreateTextControl()
{
    // DoHide leaves M alive, so a second showing still finds the old control here; on the first
    // showing M is null and the delete does nothing.
    delete M;
    M = new TUnicodeMemo(this);
    M->SetParent(TextTS);
    M->SetAlign(alClient);
    M->SetScrollBars(ssBoth);
    M->SetWordWrap(false);
    M->SetTabOrder(1);
    M->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { TextKeyDown(Key, Shift); };
    // The line break of the Ctrl+Enter that closes the dialog stays out.
    M->OnKeyPress = [this](TObject*, Char& Key) {
        // TextKeyDown sets the modal result before the character of the same keystroke arrives, so
        // a result already set means the character must be swallowed.
        if (GetModalResult() != mrNone)
            Key = Char();
    };
}

// The format and highlight editors lend their group boxes to the tabs
// while the dialog is shown.
void TzmoMemoEditorForm::EmbedSubEditors()
{
    FreeEditors();
    FFormatEditor = std::make_unique<TzmoFormatEditorForm>(GetOwner());
    // The editor works on its own Format; the object gets a changed format only from DoHide.
    // Without an object the editor keeps its initial format.
    if (MemoView)
        FFormatEditor->Format->Assign(MemoView->GetDisplayFormat());
    FFormatEditor->EmbedIn(FormatTS);
    FHighlightEditor = std::make_unique<TzmoHighlightEditorForm>(GetOwner());
    FHighlightEditor->MemoView = MemoView;
    FHighlightEditor->EmbedIn(HighlightTS);
}

void TzmoMemoEditorForm::FreeEditors()
{
    FFormatEditor.reset();
    FHighlightEditor.reset();
}

void TzmoMemoEditorForm::LoadSettings()
{
    TzmoReport* report = Designer() ? Designer()->Report : nullptr;
    if (!report)
        return;
    std::unique_ptr<TCustomIniFile> store(report->GetIniFile());
    store->WriteBool(SettingsSection, QStringLiteral("Visible"), true);
    WordWrapB->SetDown(store->ReadBool(SettingsSection, QStringLiteral("WordWrap"), false));
    // Called directly so that the memo follows the stored state; with M still null it would return
    // without effect.
    WordWrapClick();
    zmoRestoreDialogState(store.get(), this);
}

// Runs from DoHide on any result, so a cancelled dialog still keeps its form state and wrap
// choice.
void TzmoMemoEditorForm::SaveSettings()
{
    TzmoReport* report = Designer() ? Designer()->Report : nullptr;
    if (!report)
        return;
    std::unique_ptr<TCustomIniFile> store(report->GetIniFile());
    zmoSaveFormState(store.get(), this);
    store->WriteBool(SettingsSection, QStringLiteral("WordWrap"), WordWrapB->GetDown());
}

// The object's own font in black, or the designer's memo font.
void TzmoMemoEditorForm::SetTextFont()
{
    // These values count when there is no designer. As useObjectFont starts true, Arial 10 then
    // appears only if there is no object either.
    String name = QStringLiteral("Arial");
    Integer size = 10;
    bool useObjectFont = true;
    if (TzmoCustomDesigner* designer = Designer()) {
        name = designer->MemoFontName;
        size = designer->MemoFontSize;
        useObjectFont = designer->UseObjectFont != 0;
    }
    TFont* font = M->GetFont();
    if (useObjectFont && MemoView) {
        font->Assign(MemoView->GetFont());
        font->SetColor(clBlack);
        font->SetHeight(MemoView->GetFont()->GetHeight());
    } else {
        font->SetName(name);
        font->SetSize(size);
    }
}

void TzmoMemoEditorForm::WordWrapClick()
{
    if (!M)
        return;
    // The text is carried across by hand, so it does not depend on what the control keeps while
    // its wrap and scroll bars change.
    const String text = GetWideText(M);
    M->SetWordWrap(WordWrapB->GetDown());
    M->SetScrollBars(WordWrapB->GetDown() ? ssVertical : ssBoth);
    SetWideText(M, text);
}

// Ctrl+Enter also works with further modifiers held, but select all wants Ctrl alone: AltGr+A
// arrives as Ctrl+Alt+A on Windows and must still type its character.
void TzmoMemoEditorForm::TextKeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
        Key = 0;
        SetModalResult(mrOk);
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
        Key = 0;
        M->SelectAll();
    }
}

// The tab pages fill the dialog above the OK and Cancel buttons.
void TzmoMemoEditorForm::Resize()
{
    inherited::Resize();
    // Both buttons are made late in the constructor; until then there is nothing to lay out.
    if (!CancelB)
        return;
    const Integer width = GetClientWidth();
    const Integer height = GetClientHeight();
    const Integer buttonHeight = OkB->GetHeight();
    // With a client height of 360 and buttons 25 high, the pages take 327 and the buttons start at
    // 331, which leaves 4 pixels above and below them.
    PageControl1->SetBounds(0, 0, width, height - buttonHeight - 8);
    const Integer top = height - buttonHeight - 4;
    OkB->SetBounds(width - OkB->GetWidth() - CancelB->GetWidth() - 8, top, OkB->GetWidth(), buttonHeight);
    CancelB->SetBounds(width - CancelB->GetWidth() - 4, top, CancelB->GetWidth(), buttonHeight);
}

void TzmoMemoEditorForm::DoHide()
{
    SaveSettings();
    Text = M ? GetWideText(M) : String();
    const TModalResult result = GetModalResult();
    if (FFormatEditor) {
        // The edited values are gathered on any result, but only OK passes them on. This must come
        // before FreeEditors, which destroys the editor holding them.
        FFormatEditor->ApplyValues();
        if (result == mrOk && MemoView)
            MemoView->SetDisplayFormat(FFormatEditor->Format.get());
    }
    if (FHighlightEditor)
        FHighlightEditor->ApplyResult(result);
    FreeEditors();
    inherited::DoHide();
}

// An expression from the expression editor between the memo's delimiters;
// a lone field reference loses its angle brackets.
void TzmoMemoEditorForm::InsertExpression()
{
    String expr = Designer() ? Designer()->InsertExpression(String()) : String();
    if (expr.isEmpty() || !MemoView)
        return;
    const String delimiters = MemoView->ExpressionDelimiters;
    // Delimiters "[,]" split into "[" and "]"; without a comma the whole string opens and nothing
    // closes.
    const qsizetype comma = delimiters.indexOf(u',');
    const String opening = comma < 0 ? delimiters : delimiters.left(comma);
    const String closing = comma < 0 ? String() : delimiters.mid(comma + 1, 255);
    // "<Price>" becomes "Price", while "<A> + <B>" also starts and ends with brackets but holds
    // two "<" and stays whole, since stripping it would break both references.
    if (expr.startsWith(u'<') && expr.endsWith(u'>') && expr.count(u'<') == 1)
        expr = expr.mid(1, expr.size() - 2);
    M->SetSelText(opening + expr + closing);
}

void TzmoMemoEditorForm::InsertAggregate()
{
    auto editor = std::make_unique<TzmoSysMemoEditorForm>(GetOwner());
    editor->AggregateOnly = true;
    if (editor->ShowModal() == mrOk)
        M->SetSelText(editor->Text);
}

// A format chosen in the format dialog, written into the expression that
// ends at the caret when there is one.
void TzmoMemoEditorForm::InsertFormatting()
{
    auto editor = std::make_unique<TzmoFormatEditorForm>(GetOwner());
    if (editor->ShowModal() != mrOk)
        return;
    const String format = InlineFormat(*editor->Format);
    // Stepping back over the bracket puts the format inside the expression: "[Total]" with "
    // #n%2.2f" becomes "[Total #n%2.2f]".
    if (!GetWideText(M).isEmpty() && CharBeforeCaret(M) == u']')
        M->SetSelStart(M->GetSelStart() - 1);
    M->SetSelText(format);
}
