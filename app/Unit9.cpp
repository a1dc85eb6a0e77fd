/*
 * Builds the help window, a framed memo above a return button, and defines the helpers that build
 * those parts. The helpers take the form as a parameter and make it the owner of what they create,
 * so other help windows can use them too. The constructor sets the window's client size before it
 * adds the button, because the button is placed from that size.
 */
#include "Unit9.h"

#include "WindowLook.h"

TForm9* Form9 = nullptr;

namespace {

const char16_t* const HelpLines[] = {
    u"本软件非常简单，主要是记录平时的现金收支流水帐，便于以后查询。软件的日记帐录入和",
    u"查询都有帮助",
    u"，这里就不多介绍了。",
    u"如有意见或建议，欢迎发邮件至：support@example.com",
};

} // namespace

TMemo* AddHelpMemo(TForm* Form, TWinControl* Parent, std::span<const char16_t* const> Lines)
{
    auto* memo = new TMemo(Form);
    memo->SetParent(Parent);
    // The whole text at once: an empty line added last would end the text.
    QStringList text;
    // Each entry is read up to its terminating zero, so the table needs no lengths.
    for (const char16_t* line : Lines)
        text.append(QString::fromUtf16(line));
    memo->SetText(text.join(QStringLiteral("\r\n")));
    return memo;
}

// Hands back two controls: the memo as the result and the new group box through the reference.
TMemo* AddFramedHelpMemo(TForm* Form, Integer Height, TGroupBox*& GroupBox, std::span<const char16_t* const> Lines)
{
    GroupBox = new TGroupBox(Form);
    GroupBox->SetParent(Form);
    GroupBox->SetAlign(alTop);
    GroupBox->SetHeight(Height);
    TMemo* memo = AddHelpMemo(Form, GroupBox, Lines);
    memo->SetAlign(alClient);
    return memo;
}

TBitBtn* AddReturnButton(TForm* Form, Integer Height)
{
    auto* button = new TBitBtn(Form);
    button->SetParent(Form);
    // In TForm9, 573 by 404 with a height of 25 gives left 573 - 75 - 12 = 486 and top 404 - 25 -
    // 8 = 371, 10 pixels below the 361-pixel group box.
    button->SetBounds(Form->GetClientWidth() - 75 - 12, Form->GetClientHeight() - Height - 8, 75, Height);
    button->SetCaption(QStringLiteral(u"返回"));
    TBitmap glyph;
    glyph.LoadFromResourceName(0, QStringLiteral("exit"));
    button->SetGlyph(&glyph);
    return button;
}

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"帮助"), 573, 404);
    Memo1 = AddFramedHelpMemo(this, 361, GroupBox1, HelpLines);
    Memo1->SetColor(clHighlightText);
    SetSongFont(Memo1->GetFont(), -14);
    BitBtn1 = AddReturnButton(this, 25);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
}

void TForm9::BitBtn1Click(TObject*) { Close(); }
