// The popup memo editor: the shared window, read-only calls, OK and Cancel,
// the modal text routine and a drop-down from an edit button.
#include "DynVarsQz.h"
#include "GridFixtures.h"
#include "MemoEditFormsQz.h"

#include <gtest/gtest.h>

namespace {

// Adds the text under an empty name; the editor takes it by position, as the first entry. The
// returned pointer is the caller's own bag, not a new one.
TDynVarsQz* BagWith(TDynVarsQz& Bag, const String& Text)
{
    Bag.AddDynVar(String(), Variant(Text));
    return &Bag;
}

} // namespace

TEST(MemoEditor, OneSharedWindowOwnedByTheApplication)
{
    TGuiDriver driver;
    // Made afresh: the window keeps the size an earlier use gave it.
    delete TMemoEditWinQz::GetInstance();
    // After the deletion the call has to build a new window, so destroying the old one must also
    // clear the shared reference.
    TMemoEditWinQz* first = TMemoEditWinQz::GetInstance();
    EXPECT_EQ(TMemoEditWinQz::GetInstance(), first);
    EXPECT_EQ(first->GetOwner(), Application);
    EXPECT_EQ(TCustomDropDownFormQz::GetSharedInstance(TMemoEditWinQz::StaticClass()), first);
    // The class can be found by its name, which is how the edit button further down gets at this
    // window.
    EXPECT_EQ(GetClass(QStringLiteral("TMemoEditWinQz")), TMemoEditWinQz::StaticClass());
    EXPECT_EQ(EditTextRoutineQz, &EditTextInMemoEditor);
    EXPECT_EQ(first->GetClientWidth(), 447);
    EXPECT_EQ(first->GetClientHeight(), 324);
    EXPECT_EQ(first->Panel1->GetWidth(), 80);
    // Bounds takes left, top, width and height, unlike Rect with its four edges.
    EXPECT_EQ(first->sbOk->GetBoundsRect(), Bounds(6, 15, 68, 22));
    EXPECT_EQ(first->SpeedButton2->GetBoundsRect(), Bounds(6, 40, 68, 22));
}

TEST(MemoEditor, InitFormAndReturnParams)
{
    TGuiDriver driver;
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    // The order of the cases matters: the third has no text of its own and expects what the second
    // left in the memo.
    struct Case {
        bool ReadOnly;
        bool HasText;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    memo->Memo1->SetText(QStringLiteral("previous"));
    for (const Case& c : cases) {
        TDynVarsQz bag(nullptr);
        if (c.HasText)
            BagWith(bag, QStringLiteral("given"));
        // Has to be set before InitForm, which is expected to leave both the OK button and the
        // memo in the matching state.
        memo->SetReadOnly(c.ReadOnly);
        memo->InitForm(&bag);
        // An empty bag keeps the text of the call before.
        EXPECT_EQ(memo->Memo1->GetText(), QStringLiteral("given"));
        EXPECT_EQ(memo->sbOk->GetEnabled(), !c.ReadOnly);
        EXPECT_EQ(memo->Memo1->GetReadOnly(), c.ReadOnly);
    }
    // A nil bag loads nothing and stores nothing.
    memo->InitForm(nullptr);
    memo->ReturnParams(nullptr);
    EXPECT_EQ(memo->Memo1->GetText(), QStringLiteral("given"));

    TDynVarsQz empty(nullptr);
    memo->Memo1->SetText(QStringLiteral("line 1\r\nline 2"));
    // With no entry to write to, ReturnParams adds one, and the line breaks come through
    // unchanged.
    memo->ReturnParams(&empty);
    ASSERT_EQ(empty.GetCount(), 1);
    EXPECT_EQ(empty.GetItem(0)->GetAsString(), QStringLiteral("line 1\r\nline 2"));
    // The window is shared and outlives this test, so the read-only state is taken back for later
    // users.
    memo->SetReadOnly(false);
}

TEST(MemoEditor, OkWritesTheFirstEntryCancelLeavesTheBag)
{
    TGuiDriver driver;
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    for (bool ok : {true, false}) {
        TDynVarsQz bag(nullptr);
        BagWith(bag, QStringLiteral("old"));
        // A second entry shows that OK writes to the first one and leaves the rest alone.
        bag.AddDynVar(QStringLiteral("Second"), Variant(2));
        memo->SetDynParams(&bag);
        // Registered before ShowModal, which does not return until the form closes; the callback
        // acts while it is open. The memo is changed in both rounds, so the button alone decides
        // whether the bag changes.
        driver.OnModal([&](TCustomForm&) {
            memo->Memo1->SetText(QStringLiteral("new 1\r\nnew 2"));
            driver.Click(ok ? memo->sbOk : memo->SpeedButton2, TPoint(30, 10));
        });
        EXPECT_EQ(memo->ShowModal(), ok ? mrOk : mrCancel);
        EXPECT_EQ(bag.GetItem(0)->GetAsString(), ok ? QStringLiteral("new 1\r\nnew 2") : QStringLiteral("old"));
        EXPECT_EQ(bag.GetItem(1)->GetValue(), Variant(2));
        // The bag dies at the end of this round while the shared window lives on, so the window
        // must not keep pointing to it.
        memo->SetDynParams(nullptr);
    }
}

TEST(MemoEditor, AReadOnlyCallDisablesOkAndCancelStillCloses)
{
    TGuiDriver driver;
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    String text = QStringLiteral("fixed");
    // Both flags start with the opposite of the expected value, so a callback that never runs
    // fails the test.
    bool okEnabled = true;
    bool memoReadOnly = false;
    driver.OnModal([&](TCustomForm&) {
        okEnabled = memo->sbOk->GetEnabled();
        memoReadOnly = memo->Memo1->GetReadOnly();
        // The click on the disabled button must have no effect: the form stays open, and the
        // second click closes it with Cancel.
        driver.Click(memo->sbOk, TPoint(30, 10));
        driver.Click(memo->SpeedButton2, TPoint(30, 10));
    });
    EXPECT_FALSE(EditTextInMemoEditor(text, true));
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(memoReadOnly);
    EXPECT_EQ(text, QStringLiteral("fixed"));
    // The routine detaches its own bag before returning; no caller has to do it.
    EXPECT_EQ(memo->GetDynParams(), nullptr);
}

TEST(MemoEditor, EditTextRoundTripsThroughTheModalAnswer)
{
    TGuiDriver driver;
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    String text = u"原文"_qs;
    String shown;
    driver.OnModal([&](TCustomForm& form) {
        EXPECT_EQ(&form, memo);
        // Read before the memo is overwritten, so it holds what the routine loaded from text.
        shown = memo->Memo1->GetText();
        memo->Memo1->SetText(u"改后\r\n第二行"_qs);
        driver.Click(memo->sbOk, TPoint(30, 10));
    });
    EXPECT_TRUE(EditTextInMemoEditor(text, false));
    EXPECT_EQ(shown, u"原文"_qs);
    EXPECT_EQ(text, u"改后\r\n第二行"_qs);
    EXPECT_EQ(memo->GetDynParams(), nullptr);
}

TEST(MemoEditor, AnEditButtonNamingTheClassDropsTheSharedWindowAndWritesTheField)
{
    TGuiDriver driver;
    auto data = MakeThreeRecords();
    TDataSource source(nullptr);
    source.SetDataSet(data.get());
    TDataLink link;
    link.SetDataSource(&source);
    std::unique_ptr<TForm> window{new TForm(nullptr)};
    window->SetBounds(100, 100, 300, 200);
    auto* edit = new TCustomControl(window.get());
    edit->SetParent(window.get());
    edit->SetBounds(10, 10, 120, 22);
    // Declared after the window, so the button is destroyed before the edit it was made for.
    std::unique_ptr<TEditButtonQz> button{TEditButtonQz::CreateForControl(edit)};
    TDropDownFormCallParamsQz* params = button->GetDropDownFormParams();
    TField* note = data->FieldByName("Note");
    params->EditControl = edit;
    params->DataLink = &link;
    params->Field = note;
    // Both callbacks refer to the local note by reference and must not run after this test has
    // ended.
    params->ValueGetter = [&] { return note->GetValue(); };
    params->ValueSetter = [&](const Variant& v) { note->SetValue(v); };
    params->SetDropDownFormClassName(QStringLiteral("TMemoEditWinQz"));
    window->Show();
    driver.ProcessEvents();

    bool handled = false;
    // Returns while the window is still open, unlike the modal calls above, so the test can go on
    // and work with the memo directly.
    params->ShowDropDownForm(handled);
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(memo->GetVisible());
    EXPECT_EQ(memo->Memo1->GetText(), u"早餐"_qs);
    memo->Memo1->SetText(u"早餐\r\n加蛋"_qs);
    driver.Click(memo->sbOk, TPoint(30, 10));
    // Lets the closing and the write to the field finish before they are checked.
    driver.ProcessEvents();
    EXPECT_FALSE(memo->GetVisible());
    EXPECT_EQ(note->GetAsString(), u"早餐\r\n加蛋"_qs);
    // The dataset is back in browse state, so the write leaves no edit pending.
    EXPECT_EQ(data->GetState(), dsBrowse);
}

TEST(MemoEditor, KeepsItsClientSizeOverModalCalls)
{
    TGuiDriver driver;
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    // The starting size is read, not assumed, because the shared window may have been resized
    // earlier.
    const TRect client = memo->GetClientRect();
    String text = QStringLiteral("x");
    // Two rounds reveal a drift that adds up, such as a frame counted into the client size at each
    // opening. The size is checked both while the form is open and after it has closed.
    for (int call = 0; call < 2; ++call) {
        TRect shown;
        driver.OnModal([&](TCustomForm&) {
            shown = memo->GetClientRect();
            driver.Click(memo->SpeedButton2, TPoint(30, 10));
        });
        EditTextInMemoEditor(text, false);
        EXPECT_EQ(shown, client) << call;
        EXPECT_EQ(memo->GetClientRect(), client) << call;
    }
}
