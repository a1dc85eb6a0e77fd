/*
 * Edits one TzmoFormat through a category list, a list of sample formats and two edit boxes.
 * LoadValues copies Format into the controls and ApplyValues copies them back; in between, a click
 * on a category refills the samples and a click on a sample fills the format box. Shown as a
 * dialog, the form makes both calls itself from DoShow and DoHide. Embedded in another form, it
 * loads in EmbedIn and leaves ApplyValues to the host. Format must not be null in either case.
 */
#include "zmoEditFormat.h"

#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

namespace {

// Indexed by the row in CategoryLB, which is also cast to and from TzmoFormatKind, so the order
// here must match that enum.
const char* const CategoryKeys[] = {"fkText", "fkNumber", "fkDateTime", "fkBoolean"};
constexpr Integer NumberCategory = 1;
constexpr Integer SamplesPerCategory = 10;

String ResText(const String& Key) { return zmoResources()->Get(Key); }

// The part of a sample entry after its first ";": the format string.
String FormatPart(const String& Entry)
{
    // An entry "1234.50;%2.2f" gives "%2.2f", cut to 255 characters; an entry without a semicolon
    // gives an empty string.
    const qsizetype semicolon = Entry.indexOf(u';');
    return semicolon < 0 ? String() : Entry.mid(semicolon + 1, 255);
}

} // namespace

TzmoFormatEditorForm::TzmoFormatEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(370, 241);
    SetCaption(ResourceText(4500));
    zmoOpenHelpOnF1(this);

    CategoryL = AddControl<TGroupBox>(this, this, 8, 4, 145, 163);
    CategoryL->SetCaption(ResourceText(4501));
    CategoryLB = AddControl<TListBox>(CategoryL, this, 8, 18, 129, 137);
    CategoryLB->OnClick = [this](TObject*) { CategoryClick(); };

    FormatL = AddControl<TGroupBox>(this, this, 160, 4, 202, 163);
    FormatL->SetCaption(ResourceText(4502));
    FormatLB = AddControl<TListBox>(FormatL, this, 8, 18, 186, 137);
    FormatLB->SetStyle(lbOwnerDrawFixed);
    if (Screen->GetPixelsPerInch() == 120)
        FormatLB->SetItemHeight(17);
    FormatLB->OnClick = [this](TObject*) { FormatClick(); };
    FormatLB->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        DrawFormatItem(Index, Rect);
    };

    GroupBox1 = AddControl<TGroupBox>(this, this, 8, 170, 354, 36);
    FormatStrL = AddControl<TLabel>(GroupBox1, this, 8, 14, 80, 13);
    FormatStrL->SetCaption(ResourceText(4503));
    FormatE = AddControl<TEdit>(GroupBox1, this, 90, 10, 120, 21);
    SeparatorL = AddControl<TLabel>(GroupBox1, this, 218, 14, 100, 13);
    SeparatorL->SetCaption(ResourceText(4504));
    SeparatorE = AddControl<TEdit>(GroupBox1, this, 322, 10, 24, 21);
    SeparatorE->SetText(QStringLiteral(","));

    // The mirroring below works on the finished layout, so controls have to be added before it.
    zmoAddDialogButtons(this, 208, 212, OkB, CancelB);
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoFormatEditorForm::~TzmoFormatEditorForm() = default;

void TzmoFormatEditorForm::EmbedIn(TWinControl* Sheet)
{
    // Only the boxes move; OK and Cancel stay on this form. The values are loaded here because
    // DoShow runs only when this form itself is shown.
    for (TGroupBox* box : {CategoryL, FormatL, GroupBox1})
        box->SetParent(Sheet);
    LoadValues();
}

void TzmoFormatEditorForm::DoShow()
{
    LoadValues();
    inherited::DoShow();
}

// Written back whatever the result: callers read Format only after OK.
void TzmoFormatEditorForm::DoHide()
{
    ApplyValues();
    inherited::DoHide();
}

void TzmoFormatEditorForm::LoadValues()
{
    TStrings* categories = CategoryLB->GetItems();
    categories->Clear();
    for (const char* key : CategoryKeys)
        categories->Add(ResText(QString::fromLatin1(key)));
    CategoryLB->SetItemIndex(Format->Kind);
    // Fills the samples of the category just selected; the search below needs them in the list.
    CategoryClick();
    for (Integer i = 0; i < FormatLB->GetItems()->GetCount(); ++i)
        if (FormatPart(FormatLB->GetItems()->GetStrings(i)) == Format->FormatStr) {
            FormatLB->SetItemIndex(i);
            break;
        }
    // Taken from Format and not from the selected sample, so a format string that matches no
    // sample is still shown.
    FormatE->SetText(Format->FormatStr);
    SeparatorE->SetText(Format->DecimalSeparator);
}

void TzmoFormatEditorForm::ApplyValues()
{
    // With no row selected the index is -1, which becomes 0, the first category.
    Format->Kind = TzmoFormatKind(std::max(CategoryLB->GetItemIndex(), Integer(0)));
    Format->FormatStr = FormatE->GetText();
    const String separator = SeparatorE->GetText();
    // Only the first character counts: "ab" is stored as "a". An empty box falls back to the
    // separator in FormatSettings.
    Format->DecimalSeparator = separator.isEmpty() ? String(FormatSettings.DecimalSeparator) : separator.left(1);
}

// The samples of the chosen category; a key missing from the language
// table comes back as itself and is skipped.
void TzmoFormatEditorForm::CategoryClick()
{
    const Integer index = CategoryLB->GetItemIndex();
    TStrings* samples = FormatLB->GetItems();
    samples->Clear();
    SeparatorE->SetEnabled(index == NumberCategory);
    SeparatorL->SetEnabled(index == NumberCategory);
    // The text category (0) lists no samples, and -1 for no selection must not reach the
    // CategoryKeys lookup.
    if (index <= 0)
        return;
    const String key = QString::fromLatin1(CategoryKeys[index]);
    // For numbers this looks up fkNumber1 to fkNumber10; a missing key does not end the loop, so
    // the numbering may have gaps.
    for (Integer i = 1; i <= SamplesPerCategory; ++i) {
        const String sample = ResText(key + String::number(i));
        if (!sample.contains(QStringLiteral("fk")))
            samples->Add(sample);
    }
}

void TzmoFormatEditorForm::FormatClick()
{
    const Integer index = FormatLB->GetItemIndex();
    if (index >= 0)
        FormatE->SetText(FormatPart(FormatLB->GetItems()->GetStrings(index)));
}

void TzmoFormatEditorForm::DrawFormatItem(Integer Index, const TRect& Rect)
{
    TCanvas* canvas = FormatLB->GetCanvas();
    canvas->FillRect(Rect);
    const String entry = FormatLB->GetItems()->GetStrings(Index);
    // Paints only the sample text: "1234.50;%2.2f" shows as "1234.50", while the stored entry
    // keeps the format for FormatPart.
    const qsizetype semicolon = entry.indexOf(u';');
    canvas->TextOut(Rect.Left + 2, Rect.Top, semicolon < 0 ? entry : entry.left(semicolon));
}
