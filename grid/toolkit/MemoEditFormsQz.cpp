/*
 * Builds one shared multi-line text window and carries a string through it. EditTextInMemoEditor
 * puts the text in the first entry of a temporary bag, attaches the bag to the window, shows it
 * modally and reads the same entry back after OK. The init handler fills the memo from that entry
 * and the return handler writes the memo back into it. InitializeMemoEditFormsQz makes the window
 * reachable through the class registration, the shared-instance getter and the editing routine;
 * FinalizeMemoEditFormsQz withdraws all three before it frees the window.
 */
#include "MemoEditFormsQz.h"

#include "Cleanup.h"
#include "DynVarsQz.h"

namespace {

TMemoEditWinQz* SharedMemoEditor = nullptr;

// 16 x 16 glyphs drawn here: a green tick for OK, a red cross for Cancel.
// The bottom-left pixel (white) is the transparent colour.
std::unique_ptr<TBitmap> MakeGlyph(bool Tick)
{
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(16, 16);
    TCanvas* canvas = glyph->GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 16, 16));
    canvas->GetPen()->SetWidth(2);
    if (Tick) {
        // TColor keeps red in the low byte and blue in the third, so 0x008000 is green and the
        // 0x0000C0 used below is red, not blue.
        canvas->GetPen()->SetColor(TColor(0x008000));
        const TPoint points[] = {{3, 8}, {6, 11}, {12, 4}};
        canvas->Polyline(points);
    } else {
        canvas->GetPen()->SetColor(TColor(0x0000C0));
        canvas->MoveTo(4, 4);
        canvas->LineTo(12, 12);
        canvas->MoveTo(12, 4);
        canvas->LineTo(4, 12);
    }
    return glyph;
}

TSpeedButton* MakeButton(TWinControl* Parent, const String& Name, const String& Caption, Integer Top, bool Tick)
{
    // The owner is the panel's owner, the form, while the panel is only the visual parent.
    auto* button = new TSpeedButton(Parent->GetOwner());
    button->SetName(Name);
    button->SetParent(Parent);
    button->SetBounds(6, Top, 68, 22);
    button->SetCaption(Caption);
    // The temporary bitmap is destroyed at the end of this statement.
    button->SetGlyph(MakeGlyph(Tick).get());
    return button;
}

} // namespace

TMemoEditWinQz::TMemoEditWinQz(TComponent* AOwner) : TCustomDropDownFormQz(AOwner)
{
    SetName(QStringLiteral("MemoEditWinQz"));
    SetBorderIcons({});
    SetCaption(QStringLiteral("MemoEditWinQz"));
    SetClientSize(447, 324);
    SetColor(clBtnFace);
    SetParentFont(true);
    SetDropDownMode(true);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption(String());
    Panel1->SetWidth(80);
    Panel1->SetAlign(alRight);

    Bevel1 = new TBevel(this);
    Bevel1->SetName(QStringLiteral("Bevel1"));
    Bevel1->SetParent(this);
    Bevel1->SetShape(bsLeftLine);
    Bevel1->SetWidth(2);
    Bevel1->SetAlign(alRight);

    Memo1 = new TMemo(this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetParent(this);
    Memo1->SetBorderStyle(bsNone);
    Memo1->SetScrollBars(ssVertical);
    // The memo takes what the right-aligned panel and bevel leave: 447 - 80 - 2 = 365 pixels of
    // the initial client width.
    Memo1->SetAlign(alClient);

    sbOk = MakeButton(Panel1, QStringLiteral("sbOk"), QStringLiteral("OK"), 15, true);
    sbOk->OnClick = [this](TObject* Sender) { sbOkClick(Sender); };
    SpeedButton2 = MakeButton(Panel1, QStringLiteral("SpeedButton2"), QStringLiteral("Cancel"), 40, false);
    SpeedButton2->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };

    OnInitForm = [this](TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams) {
        CustomDropDownFormQzInitForm(Sender, DynParams);
    };
    OnReturnParams = [this](TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams) {
        CustomDropDownFormQzReturnParams(Sender, DynParams);
    };
}

TMemoEditWinQz::~TMemoEditWinQz()
{
    // The application owns the window and may destroy it before the library is finalized; clearing
    // the pointer here keeps the later delete from freeing it twice.
    if (SharedMemoEditor == this)
        SharedMemoEditor = nullptr;
}

TMemoEditWinQz* TMemoEditWinQz::GetInstance()
{
    if (!SharedMemoEditor)
        Application->CreateForm(SharedMemoEditor);
    return SharedMemoEditor;
}

void TMemoEditWinQz::CustomDropDownFormQzInitForm(TCustomDropDownFormQz*, TDynVarsQz* DynParams)
{
    if (DynParams && DynParams->GetCount() > 0)
        Memo1->SetText(DynParams->GetItem(0)->GetAsString());
    // Set on each call because the window is shared: a read-only call would otherwise leave OK
    // disabled for the next editable one.
    sbOk->SetEnabled(!GetReadOnly());
    Memo1->SetReadOnly(GetReadOnly());
}

void TMemoEditWinQz::CustomDropDownFormQzReturnParams(TCustomDropDownFormQz*, TDynVarsQz* DynParams)
{
    if (!DynParams)
        return;
    // An empty bag gets its first entry here, so the text is handed back even when none was passed
    // in.
    TCustomDynVarQz* first = DynParams->GetCount() > 0 ? DynParams->GetItem(0)
                                                         : static_cast<TCustomDynVarQz*>(DynParams->Add());
    first->SetValue(Variant(Memo1->GetText()));
}

void TMemoEditWinQz::CloseWithResult(TModalResult Result)
{
    // The result is set first so that it is already in place when Close runs. A non-zero modal
    // result ends a ShowModal loop, but a dropped-down window has no such loop and needs the
    // Close.
    SetModalResult(Result);
    if (GetDropDownMode())
        Close();
}

void TMemoEditWinQz::sbOkClick(TObject*)
{
    CloseWithResult(mrOk);
}

void TMemoEditWinQz::SpeedButton2Click(TObject*)
{
    CloseWithResult(mrCancel);
}

bool EditTextInMemoEditor(String& Text, bool ReadOnly)
{
    TMemoEditWinQz* editor = TMemoEditWinQz::GetInstance();
    auto* holder = dynamic_cast<IDynParamsHolderQz*>(static_cast<TCustomDropDownFormQz*>(editor));
    if (!holder)
        return false;
    auto bag = std::make_unique<TDynVarsQz>(nullptr);
    static_cast<TCustomDynVarQz*>(bag->Add())->SetValue(Variant(Text));
    holder->SetDynParams(bag.get());
    editor->SetReadOnly(ReadOnly);
    // Declared after the bag, so it runs before the bag is destroyed, on every return and on an
    // exception. The window outlives this call and would otherwise keep a dangling pointer.
    auto detach = qScopeGuard([holder] { holder->SetDynParams(nullptr); });
    if (editor->ShowModal() != mrOk)
        return false;
    Text = bag->GetItem(0)->GetAsString();
    return true;
}

void InitializeMemoEditFormsQz()
{
    RegisterClass(TMemoEditWinQz::StaticClass());
    TCustomDropDownFormQz::SetSharedInstanceGetter(TMemoEditWinQz::StaticClass(),
                                                   [] { return TMemoEditWinQz::GetInstance(); });
    EditTextRoutineQz = EditTextInMemoEditor;
}

void FinalizeMemoEditFormsQz()
{
    // The routes to the window are closed before it is deleted, so none of them can hand it out or
    // create it again.
    EditTextRoutineQz = nullptr;
    TCustomDropDownFormQz::SetSharedInstanceGetter(TMemoEditWinQz::StaticClass(), nullptr);
    UnRegisterClass(TMemoEditWinQz::StaticClass());
    delete SharedMemoEditor;
}
