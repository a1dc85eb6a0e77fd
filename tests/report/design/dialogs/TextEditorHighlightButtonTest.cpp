// The designer's Highlight button: the first selected memo's highlight is
// edited and, on OK, copied to the other selected memos.
#include "DesignerFixture.h"
#include "zmoClassMemo.h"
#include "zmoEditHighlight.h"

namespace {

class TextEditorHighlightButton : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        auto* band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        band->SetBounds(0, 40, 700, 60);
        for (const char* name : {"Amount", "Balance"}) {
            auto* memo = new TzmoMemoView(band);
            memo->SetName(QString::fromLatin1(name));
            memo->SetBounds(13, 45, 100, 20);
        }
    }
    TzmoMemoView* Memo(const char* Name)
    {
        return ObjectCast<TzmoMemoView>(Report->FindObject(QString::fromLatin1(Name)));
    }
    // Selects both memos, presses the button and answers the dialog.
    void Press(TModalResult Result)
    {
        Design([&](TzmoDesignerForm& form) {
            form.SelectedObjects()->Clear();
            form.SelectedObjects()->Add(Memo("Amount"));
            form.SelectedObjects()->Add(Memo("Balance"));
            form.SelectionChanged(nullptr);
            Driver.OnModal([&](TCustomForm& shown) {
                auto* editor = dynamic_cast<TzmoHighlightEditorForm*>(&shown);
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->MemoView, Memo("Amount"));
                editor->ConditionE->SetText(u"Value < 0"_qs);
                editor->SetModalResult(Result);
            });
            ASSERT_TRUE(form.HighlightB->GetEnabled());
            Driver.Click(form.HighlightB, TPoint(5, 5));
            Modified = form.GetModified();
        });
    }
    bool Modified = false;
};

} // namespace

TEST_F(TextEditorHighlightButton, OkGivesEverySelectedMemoTheFirstOnesHighlight)
{
    Press(mrCancel);
    EXPECT_FALSE(Modified);
    EXPECT_EQ(Memo("Amount")->GetHighlight()->GetCondition(), String());

    Press(mrOk);
    EXPECT_TRUE(Modified);
    for (const char* name : {"Amount", "Balance"})
        EXPECT_EQ(Memo(name)->GetHighlight()->GetCondition(), u"Value < 0"_qs) << name;
}
