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
        Band = new TzmoMasterData(page);
        Band->SetName(QStringLiteral("MasterData1"));
        Band->SetBounds(0, 40, 700, 60);
        for (const char* name : {"Amount", "Balance"})
            AddMemo(name);
    }
    void AddMemo(const char* Name)
    {
        auto* memo = new TzmoMemoView(Band);
        memo->SetName(QString::fromLatin1(Name));
        memo->SetBounds(13, 45, 100, 20);
    }
    TzmoMemoView* Memo(const char* Name)
    {
        return ObjectCast<TzmoMemoView>(Report->FindObject(QString::fromLatin1(Name)));
    }
    // Selects both memos, presses the button and answers the dialog, after
    // Meanwhile ran in its loop.
    void Press(TModalResult Result, std::function<void(TzmoDesignerForm&)> Meanwhile = {})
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
                if (Meanwhile)
                    Meanwhile(form);
                editor->SetModalResult(Result);
            });
            ASSERT_TRUE(form.HighlightB->GetEnabled());
            Driver.Click(form.HighlightB, TPoint(5, 5));
            Modified = form.GetModified();
        });
    }
    bool Modified = false;
    TzmoMasterData* Band = nullptr;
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

// A memo freed while the dialog is open (the designer listing its objects
// anew, as after a script) is left alone on OK; the other one takes the
// highlight only from a first memo that is left.
TEST_F(TextEditorHighlightButton, AMemoFreedWhileTheDialogIsOpenIsLeftAlone)
{
    const struct {
        const char* Freed;
        const char* Left;
        bool Takes;
    } cases[] = {{"Amount", "Balance", false}, {"Balance", "Amount", true}};
    for (const auto& c : cases) {
        for (const char* name : {"Amount", "Balance"})
            if (!Memo(name))
                AddMemo(name);
        Memo(c.Left)->GetHighlight()->SetCondition(String());
        Press(mrOk, [&](TzmoDesignerForm& form) {
            delete Memo(c.Freed);
            form.ListObjectsAfterScript();
        });
        EXPECT_FALSE(Memo(c.Freed)) << c.Freed;
        EXPECT_EQ(Memo(c.Left)->GetHighlight()->GetCondition(), c.Takes ? u"Value < 0"_qs : String()) << c.Freed;
        EXPECT_EQ(Modified, c.Takes) << c.Freed;
    }
}
