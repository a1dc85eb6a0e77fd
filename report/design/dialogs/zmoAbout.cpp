/*
 * Builds a fixed-size about box in code and runs it modally. The constructor creates the labels
 * and the button, wires both links to one handler and mirrors the layout last. On a click the
 * handler reads the label's tag to decide how its caption becomes the target handed to the
 * desktop.
 */
#include "zmoAbout.h"

#include "ShellAPI.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

namespace {

// Fixed texts of the program: nothing from outside reaches the opener.
const char* const SiteAddress = "https://www.halvorn.example";
const char* const SupportAddress = "support@halvorn.example";

TLabel* AddLabel(TForm* Form, Integer Top, const String& Text)
{
    auto* label = AddControl<TLabel>(Form, Form, 16, Top, 260, 16);
    label->SetCaption(Text);
    return label;
}

Word CurrentYear()
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

} // namespace

TzmoAboutForm::TzmoAboutForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(292, 186);
    SetCaption(ResourceText(2600));

    TitleL = AddLabel(this, 16, QStringLiteral("Brevane"));
    TitleL->GetFont()->SetStyle(TFontStyles{fsBold});
    TitleL->GetFont()->SetSize(14);
    // The larger title needs more than the 16 pixels AddLabel gives; 16 + 24 = 40 still ends above
    // the version line at 44.
    TitleL->SetHeight(24);
    VersionL = AddLabel(this, 44, ResourceText(2601));
    CopyrightL = AddLabel(this, 64, Format(ResourceText(2602), {CurrentYear()}));
    SiteL = AddLink(92, QString::fromLatin1(SiteAddress), 1);
    MailL = AddLink(112, QString::fromLatin1(SupportAddress), 2);

    OKB = AddControl<TButton>(this, this, 108, 150, 75, 25);
    OKB->SetCaption(ResourceText(1));
    OKB->SetDefault(true);
    // Being default and cancel button at once, it answers both Enter and Esc.
    OKB->SetCancel(true);
    OKB->SetModalResult(mrOk);

    zmoOpenHelpOnF1(this);
    // Mirroring moves the children that exist, so it follows the last control.
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TLabel* TzmoAboutForm::AddLink(Integer Top, const String& Text, Integer Tag)
{
    TLabel* label = AddLabel(this, Top, Text);
    label->SetTag(Tag);
    label->GetFont()->SetColor(clBlue);
    label->GetFont()->SetStyle(TFontStyles{fsUnderline});
    label->SetCursor(crHandPoint);
    label->OnClick = [this](TObject* Sender) { LinkClicked(Sender); };
    return label;
}

void TzmoAboutForm::LinkClicked(TObject* Sender)
{
    auto* label = static_cast<TLabel*>(Sender);
    // The caption is also the data: changing a link's text changes what it opens.
    const String target = label->GetTag() == 2 ? QStringLiteral("mailto:") + label->GetCaption() : label->GetCaption();
    ShellOpenURL(target);
}

void zmoShowAbout(TComponent* AOwner)
{
    TzmoAboutForm form(AOwner);
    form.ShowModal();
}
