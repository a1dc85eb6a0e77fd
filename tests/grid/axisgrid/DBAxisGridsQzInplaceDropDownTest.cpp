// The drop-downs of the axis grid's editor: the pick list's size and
// choice, the main button's press and click, the calendar keeping the time
// and the calculator on a partial number, the focus leaving an open list
// (once with a real mouse on a real X server; skipped elsewhere).
#include "AxisGridFixtures.h"
#include "CalculatorQz.h"
#include "Clipbrd.h"
#include "DBCtrlsQz.h"
#include "DBLookupGridsQz.h"
#include "DBAxisGridsQzInplace.h"
#include "DropDownFormQz.h"
#include "DynVarsQz.h"
#include "GridFormFixture.h"
#include "ListboxesQz.h"
#include "Math.h"
#include "StdCtrls.h"
#include "X11Desktop.h"

#include <QPlainTextEdit>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// A drop-down form that answers with the text it is given.
class TAxisFormQz : public TCustomDropDownFormQz {
    T_CLASS(TAxisFormQz, TCustomDropDownFormQz)
public:
    using TCustomDropDownFormQz::TCustomDropDownFormQz;
    static inline String Answer;
    static inline String Given;
    static inline TAxisFormQz* Shown = nullptr;
    void InitForm(TDynVarsQz* DynParams) override
    {
        Shown = this;
        Given = DynParams->GetCount() > 0 ? VarToStr(DynParams->GetItem(0)->GetValue()) : String();
        TCustomDropDownFormQz::InitForm(DynParams);
    }
    void ReturnParams(TDynVarsQz* DynParams) override { DynParams->GetItem(0)->SetValue(Variant(Answer)); }
};

// A lookup grid that records what the editor tells it: the outermost calls
// only, not those the list makes of itself.
class TRecordingList : public TPopupDataGridQz {
    T_CLASS(TRecordingList, TPopupDataGridQz)
public:
    using TPopupDataGridQz::TPopupDataGridQz;
    QStringList Calls;
    void AssignSpecRow(TSpecRowQz* Source) override
    {
        Record("AssignSpecRow", [&] { TPopupDataGridQz::AssignSpecRow(Source); });
    }
    void SetRowCount(Integer Value) override
    {
        Record(QStringLiteral("SetRowCount(%1)").arg(Value), [&] { TPopupDataGridQz::SetRowCount(Value); });
    }
    void SetShowTitles(bool Value) override
    {
        Record("SetShowTitles", [&] { TPopupDataGridQz::SetShowTitles(Value); });
    }
    void SetKeyFieldNames(const String& Value) override
    {
        Record("SetKeyFieldNames(" + Value + ")", [&] { TPopupDataGridQz::SetKeyFieldNames(Value); });
    }
    void SetListFieldIndex(Integer Value) override
    {
        Record(QStringLiteral("SetListFieldIndex(%1)").arg(Value), [&] { TPopupDataGridQz::SetListFieldIndex(Value); });
    }
    void SetListFieldNames(const String& Value) override
    {
        Record("SetListFieldNames(" + Value + ")", [&] { TPopupDataGridQz::SetListFieldNames(Value); });
    }
    void SetAutoFitColWidths(bool Value) override
    {
        Record(QStringLiteral("SetAutoFitColWidths(%1)").arg(Value),
               [&] { TPopupDataGridQz::SetAutoFitColWidths(Value); });
    }
    void SetUseMultiTitle(bool Value) override
    {
        Record("SetUseMultiTitle", [&] { TPopupDataGridQz::SetUseMultiTitle(Value); });
    }
    void SetDataSourceChecked(TDataSource* Value) override
    {
        Record(Value ? "SetDataSourceChecked" : "SetDataSourceChecked(nil)",
               [&] { TPopupDataGridQz::SetDataSourceChecked(Value); });
    }
    void SetKeyValue(const Variant& Value) override
    {
        Record("SetKeyValue(" + VarToStr(Value) + ")", [&] { TPopupDataGridQz::SetKeyValue(Value); });
    }
    bool LocateKey() override
    {
        bool found = false;
        Record("LocateKey", [&] { found = TPopupDataGridQz::LocateKey(); });
        return found;
    }

private:
    void Record(const String& Call, const std::function<void()>& Run)
    {
        if (FDepth == 0)
            Calls << Call;
        ++FDepth;
        const auto done = qScopeGuard([this] { --FDepth; });
        Run();
    }
    Integer FDepth = 0;
};

// A bar whose lookup grid records, and which records each filter of its
// list by text among the list's calls.
class TListBar : public TTestBar {
    T_CLASS(TListBar, TTestBar)
public:
    using TTestBar::TTestBar;
    std::unique_ptr<TRecordingList> List{new TRecordingList(nullptr)};
    TPopupDataGridQz* GetDataList() override { return List.get(); }
    void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& Text,
                                    TLSAutoFilterTypeQz FilterType) override
    {
        List->Calls << "Filter(" + Text + ")";
        TTestBar::DropDownBoxApplyTextFilter(DataSet, FieldName, Text, FilterType);
    }
};

// A list that does not know its records' order.
class TUnsequencedData : public TMemDataSet {
    T_CLASS(TUnsequencedData, TMemDataSet)
public:
    using TMemDataSet::TMemDataSet;
    bool IsSequenced() const override { return false; }
};

class TDropDownGrid : public TLiveAxisGrid {
    T_CLASS(TDropDownGrid, TLiveAxisGrid)
public:
    using TLiveAxisGrid::TLiveAxisGrid;
    TGridAxisBarsQz* CreateAxisBars() override { return new TGridAxisBarsQz(this, TListBar::StaticClass()); }
    TRecordingList* List(Integer Index)
    {
        return static_cast<TListBar*>(GetAxisBars()->GetItem(Index))->List.get();
    }
    // Each focus change the grid hears: whether it holds the focus then,
    // and whether its editor's drop-down is still open.
    QStringList FocusChanges;
    void FocusChanged() override
    {
        auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(GetInplaceEditor());
        FocusChanges << QStringLiteral("%1 focus, list %2")
                            .arg(ContainsFocus() ? "has" : "lost", editor && editor->GetListVisible() ? "open" : "closed");
        TLiveAxisGrid::FocusChanged();
    }

protected:
    bool CanEditModify() override { return true; }
    void GetEditText(Integer, Integer, String& Text) override
    {
        Text = GetAxisBars()->GetItem(GetSelectedIndex())->GetEditorText();
    }
    void GetEditMask(Integer, Integer, String& Mask) override { Mask.clear(); }
};

struct DropDownGrid {
    TItemsFixture Items;
    GridOnForm<TDropDownGrid> Form{400, 140};
    TDropDownGrid& Grid = *Form.Grid;

    DropDownGrid()
    {
        Grid.SetDataSource(Items.Source.get());
        Grid.SetOptions(Grid.GetOptions() + TGridOptions{goEditing});
    }
    TDBAxisGridInplaceEdit* Open(Integer Index)
    {
        Grid.SelectedIndex = Index;
        Grid.SetFocus();
        if (Grid.GetEditorMode())
            Grid.InvalidateEditor();
        else
            Grid.ShowEditor();
        Form.Driver.ProcessEvents();
        return dynamic_cast<TDBAxisGridInplaceEdit*>(Grid.GetInplaceEditor());
    }
};

} // namespace

TEST(AxisGridDropDown, APickListIsAsHighAsItsEntries)
{
    DropDownGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->GetPickList()->SetText("pen\nink");
    name->SetDropDownRows(7);
    name->SetDropDownSizing(false);
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetEditStyle(), aesPickList);
    g.Form.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(editor->GetListVisible());
    TPopupListboxQz* box = editor->GetPickListBox();
    EXPECT_EQ(box->GetHeight(), 2 * box->GetItemHeight() + box->GetBorderHeight());
    EXPECT_GE(box->GetWidth(), editor->GetWidth());
    EXPECT_EQ(box->GetItemIndex(), 0) << "the editor's text is selected";
    EXPECT_FALSE(box->GetSizeGripAlwaysShow());

    // Down moves the choice into the editor; Enter writes it.
    g.Form.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(editor->GetText(), "ink");
    g.Form.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(editor->GetListVisible());
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "ink");
    EXPECT_EQ(name->GetDropDownRows(), 7u) << "the list's own sizing is no size the user chose";
    EXPECT_EQ(name->GetDropDownWidth(), 0);

    // Esc closes without writing and brings the grid's text back.
    g.Form.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    g.Form.Driver.PressKey(VK_UP);
    g.Form.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(editor->GetText(), "ink");
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "ink");
}

// Pressing the button opens the list, releasing it over the button keeps it
// open, and the next click closes it without accepting.
TEST(AxisGridDropDown, TheMainButtonOpensAndTheNextClickCloses)
{
    DropDownGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    TEditButtonControlQz* button = editor->GetButtonsBox()->Entry(0).Control;
    const TPoint middle(button->GetWidth() / 2, button->GetHeight() / 2);
    g.Form.Driver.MouseDown(button, middle);
    EXPECT_TRUE(editor->GetListVisible());
    EXPECT_TRUE(button->GetAlwaysDown());
    g.Form.Driver.MouseUp(button, middle);
    EXPECT_TRUE(editor->GetListVisible()) << "the release of the opening press";
    g.Form.Driver.Click(button, middle);
    EXPECT_FALSE(editor->GetListVisible());
    EXPECT_FALSE(button->GetAlwaysDown());
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "pen");
}

// The grid reloading its editor leaves an open list open.
TEST(AxisGridDropDown, AnOpenListStaysOpenWhileTheGridReloadsTheEditor)
{
    DropDownGrid g;
    g.Grid.Bar(1)->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    g.Form.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(editor->GetListVisible());
    g.Grid.InvalidateEditor();
    g.Form.Driver.ProcessEvents();
    EXPECT_TRUE(editor->GetListVisible());
    EXPECT_TRUE(editor->GetPickListBox()->GetVisible());
    EXPECT_FALSE(editor->GetKeepListOpen());
    editor->CloseUp(false);
    EXPECT_FALSE(editor->GetListVisible());
}

// Typing or pasting into a cell whose pick list is open moves the list's
// choice to the entry the text completes to, and off the list for another
// text.
TEST(AxisGridDropDown, AnOpenPickListFollowsTheTypedText)
{
    DropDownGrid g;
    g.Grid.Bar(1)->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetEditStyle(), aesPickList);
    g.Form.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(editor->GetListVisible());
    TPopupListboxQz* box = editor->GetPickListBox();
    ASSERT_EQ(box->GetItemIndex(), 0);
    editor->SelectAll();
    g.Form.Driver.TypeText("i");
    EXPECT_EQ(editor->GetText(), "ink");
    EXPECT_EQ(box->GetItemIndex(), 1);
    g.Form.Driver.TypeText("x");
    EXPECT_EQ(editor->GetText(), "ix");
    EXPECT_EQ(box->GetItemIndex(), -1);

    // So does a text pasted into a cell that takes only list entries.
    g.Grid.Bar(1)->SetLimitTextToListValues(true);
    Clipboard()->SetAsText("pe");
    editor->SelectAll();
    editor->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(editor->GetText(), "pen");
    EXPECT_EQ(box->GetItemIndex(), 0);
}

// Typing into a data-list cell whose auto-filtered list is open: the list's
// filter is cleared, the list shows the key of the new text, then it is
// filtered by the text before the caret.
TEST(AxisGridDropDown, TypingRefiltersAnOpenAutoFilteredList)
{
    DropDownGrid g;
    TDataSource customers(nullptr);
    customers.SetDataSet(g.Items.Customers.get());
    TTestBar* name = g.Grid.Bar(1);
    TColumnDropDownBoxQz* box = name->GetDropDownBox();
    box->SetListSource(&customers);
    box->SetListFieldNames("NAME");
    box->SetListSourceAutoFilter(true);
    g.Items.Items->Edit();
    g.Items.Field("NAME")->Clear();
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetEditStyle(), aesDataList);
    editor->DropDown();
    ASSERT_TRUE(editor->GetListVisible());
    TRecordingList* list = g.Grid.List(1);
    const struct {
        const char* Typed;
        const char* Text;
        QStringList Calls;
    } cases[] = {
        {"李", "李四", {"Filter()", "SetKeyValue(李四)", "Filter(李)"}},
        {"x", "李x", {"Filter()", "SetKeyValue()", "Filter(李x)"}},
    };
    for (const auto& c : cases) {
        list->Calls.clear();
        g.Form.Driver.TypeText(c.Typed);
        EXPECT_EQ(editor->GetText(), c.Text);
        EXPECT_EQ(list->Calls.join("; ").toStdString(), c.Calls.join("; ").toStdString()) << c.Typed;
    }
    EXPECT_EQ(g.Items.Customers->GetFilter(), "[NAME] like '李x*'");
    editor->CloseUp(false);
    box->SetListSource(nullptr);
    g.Items.Customers->SetFiltered(false);
}

// Focus leaving the editor for another control while a drop-down is open:
// the grid hears that it lost the focus before the drop-down closes.
TEST(AxisGridDropDown, FocusLeavingAnOpenListReachesTheGridFirstAndStaysAway)
{
    DropDownGrid g;
    auto* other = new TEdit(g.Form.Form.get());
    other->SetParent(g.Form.Form.get());
    other->SetBounds(0, 140, 60, 18);
    g.Grid.Bar(1)->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    g.Form.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(editor->GetListVisible());
    g.Grid.FocusChanges.clear();
    other->SetFocus();
    g.Form.Driver.ProcessEvents();
    EXPECT_FALSE(editor->GetListVisible());
    ASSERT_FALSE(g.Grid.FocusChanges.empty());
    EXPECT_EQ(g.Grid.FocusChanges.front().toStdString(), "lost focus, list open")
        << g.Grid.FocusChanges.join("; ").toStdString();
    EXPECT_TRUE(other->Focused()) << "the list closing leaves the focus where the user put it";
}

// The same with a real mouse on a real X server under a window manager:
// a click on another control while the pick list is open closes the list
// and leaves the focus on that control.
TEST(AxisGridDropDownX11, AClickElsewhereClosesTheListAndKeepsTheFocusThere)
{
    if (!X11Desktop::OnX11())
        GTEST_SKIP() << "needs a real X server";
    DropDownGrid g;
    auto* other = new TEdit(g.Form.Form.get());
    other->SetParent(g.Form.Form.get());
    g.Grid.SetHeight(100);
    other->SetBounds(0, 110, 80, 16);
    ASSERT_TRUE(X11Desktop::WaitFor([&] { return g.Form.Form->Widget()->isActiveWindow(); }));
    g.Grid.Bar(1)->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_TRUE(X11Desktop::WaitFor([&] { return editor->Focused(); }));
    editor->DropDown();
    ASSERT_TRUE(X11Desktop::WaitFor([&] { return editor->GetPickListBox()->Widget()->isVisible(); }));
    const TPoint at = other->ClientToScreen(Point(40, 8));
    const QStringList click = X11Desktop::MoveTo(at.X, at.Y) + QStringList{QStringLiteral("click"), QStringLiteral("1")};
    EXPECT_TRUE(X11Desktop::XDoTool(click, [&] { return !editor->GetListVisible() && other->Focused(); }))
        << "list open: " << editor->GetListVisible() << ", other focused: " << other->Focused();
}

// Picking a date keeps the time of a date-time field.
TEST(AxisGridDropDown, ThePickedDateKeepsTheTime)
{
    DropDownGrid g;
    g.Items.Items->Edit();
    g.Items.Field("BORN")->SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0));
    TDBAxisGridInplaceEdit* editor = g.Open(4);
    ASSERT_EQ(editor->GetEditStyle(), aesDateCalendar);
    editor->DropDown();
    ASSERT_TRUE(editor->GetListVisible());
    EXPECT_EQ(Trunc(editor->GetCalendar()->GetCalendarDate()), EncodeDate(2024, 3, 5));
    editor->GetCalendar()->SetCalendarDate(EncodeDate(2024, 3, 20));
    editor->CloseUp(true);
    EXPECT_DOUBLE_EQ(g.Items.Field("BORN")->GetAsDateTime(), EncodeDate(2024, 3, 20) + EncodeTime(10, 30, 0, 0));
}

// A partial number opens the calculator at 0; its result is written.
TEST(AxisGridDropDown, TheCalculatorStartsAtZeroOnAPartialNumber)
{
    DropDownGrid g;
    g.Grid.Bar(2)->SetButtonStyle(cbsDropDown);
    for (const char* text : {"-", "1e", ""}) {
        TDBAxisGridInplaceEdit* editor = g.Open(2);
        ASSERT_TRUE(editor->IsCalculatorStyle());
        editor->SetText(text);
        editor->DropDown();
        ASSERT_TRUE(editor->GetListVisible()) << text;
        EXPECT_EQ(editor->GetPopupCalculator()->GetValue(), Variant(0.0)) << text;
        editor->CloseUp(false);
    }
    // A word-wrapping editor is a multi-line window, whose caret can hide.
    g.Grid.Bar(2)->SetWordWrap(true);
    g.Grid.SetDefaultRowHeight(40);
    TDBAxisGridInplaceEdit* editor = g.Open(2);
    auto* text = qobject_cast<QPlainTextEdit*>(editor->Widget());
    ASSERT_TRUE(text);
    editor->SetText("2.5");
    editor->DropDown();
    EXPECT_EQ(editor->GetPopupCalculator()->GetValue(), Variant(2.5));
    EXPECT_EQ(text->cursorWidth(), 0) << "the caret is hidden while the calculator is open";
    editor->GetPopupCalculator()->SetValue(Variant(4.75));
    editor->CloseUp(true);
    EXPECT_EQ(text->cursorWidth(), 1);
    EXPECT_EQ(editor->GetText(), "4.75");
    EXPECT_DOUBLE_EQ(g.Items.Field("PRICE")->GetAsFloat(), 4.75);
}

// A column's drop-down form opens on the editor's text; accepting writes the
// field and posts the record, and the click that closed it opens nothing.
TEST(AxisGridDropDown, TheColumnsFormWritesBackOnAccepting)
{
    DropDownGrid g;
    RegisterClass(TAxisFormQz::StaticClass());
    TTestBar* name = g.Grid.Bar(1);
    name->GetDropDownFormParams()->SetDropDownFormClassName("TAxisFormQz");
    name->GetDropDownFormParams()->SetPassParams(pspFieldValueQz);
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetEditStyle(), aesDropDown);
    TEditButtonControlQz* button = editor->GetButtonsBox()->Entry(0).Control;
    bool autoRepeat = false;
    bool handled = false;
    editor->EditButtonDown(button, true, autoRepeat, handled);
    ASSERT_TRUE(handled);
    EXPECT_EQ(editor->GetFormShownMarker(), 0);
    EXPECT_EQ(TAxisFormQz::Given, "pen");
    TCustomForm* form = TAxisFormQz::Shown;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->GetVisible());
    TAxisFormQz::Answer = "nib";
    form->SetModalResult(mrOk);
    form->Close();
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "nib");
    EXPECT_EQ(g.Items.Items->GetState(), dsBrowse) << "the browsing record is posted";
    EXPECT_FALSE(button->GetAlwaysDown());
    handled = false;
    TAxisFormQz::Shown = nullptr;
    editor->EditButtonDown(button, true, autoRepeat, handled);
    EXPECT_TRUE(handled) << "the closing press is taken";
    EXPECT_EQ(TAxisFormQz::Shown, nullptr) << "and opens nothing";
    g.Form.Driver.ProcessEvents();
    UnRegisterClass(TAxisFormQz::StaticClass());
}

// The column's close event names the button whose form closed: none for
// the main button, the extra button for its own form.
TEST(AxisGridDropDown, TheColumnsCloseEventGetsTheButtonWhoseFormClosed)
{
    RegisterClass(TAxisFormQz::StaticClass());
    const auto unregister = qScopeGuard([] { UnRegisterClass(TAxisFormQz::StaticClass()); });
    for (const Integer entry : {0, 1}) {
        DropDownGrid g;
        TTestBar* name = g.Grid.Bar(1);
        name->GetDropDownFormParams()->SetDropDownFormClassName("TAxisFormQz");
        TEditButtonQz* extra = name->GetEditButtons()->Add();
        extra->SetVisible(true);
        extra->GetDropDownFormParams()->SetDropDownFormClassName("TAxisFormQz");
        std::vector<TEditButtonQz*> closed;
        name->OnCloseDropDownForm = [&](TCustomDBAxisGridQz*, TAxisBarQz*, TEditButtonQz* Button, bool,
                                        TCustomForm*, TDynVarsQz*) { closed.push_back(Button); };
        TDBAxisGridInplaceEdit* editor = g.Open(1);
        ASSERT_EQ(editor->GetButtonsBox()->GetButtonCount(), 2);
        TAxisFormQz::Shown = nullptr;
        bool autoRepeat = false;
        bool handled = false;
        editor->EditButtonDown(editor->GetButtonsBox()->Entry(entry).Control, true, autoRepeat, handled);
        ASSERT_NE(TAxisFormQz::Shown, nullptr) << entry;
        TAxisFormQz::Shown->SetModalResult(mrCancel);
        TAxisFormQz::Shown->Close();
        EXPECT_EQ(closed, (std::vector<TEditButtonQz*>{entry == 0 ? nullptr : extra})) << entry;
        g.Form.Driver.ProcessEvents();
    }
}

// The buttons are released before the form's result is written back: a
// result that cannot be written leaves the button working.
TEST(AxisGridDropDown, AFailedWriteBackLeavesTheButtonReleased)
{
    DropDownGrid g;
    RegisterClass(TAxisFormQz::StaticClass());
    TTestBar* name = g.Grid.Bar(1);
    TDropDownFormCallParamsQz* params = name->GetDropDownFormParams();
    params->SetDropDownFormClassName("TAxisFormQz");
    params->SetAssignBackFieldNames("Missing");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    TEditButtonControlQz* button = editor->GetButtonsBox()->Entry(0).Control;
    bool autoRepeat = false;
    bool handled = false;
    editor->EditButtonDown(button, true, autoRepeat, handled);
    ASSERT_NE(TAxisFormQz::Shown, nullptr);
    g.Form.Driver.Exceptions.clear();
    TAxisFormQz::Shown->SetModalResult(mrOk);
    TAxisFormQz::Shown->Close();
    EXPECT_EQ(g.Form.Driver.Exceptions, (std::vector<String>{"Field 'Missing' not found"}));
    EXPECT_FALSE(button->GetAlwaysDown());
    g.Form.Driver.ProcessEvents();
    params->SetAssignBackFieldNames({});
    TAxisFormQz::Shown = nullptr;
    handled = false;
    editor->EditButtonDown(button, true, autoRepeat, handled);
    EXPECT_NE(TAxisFormQz::Shown, nullptr) << "the button opens the form again";
    if (TAxisFormQz::Shown)
        TAxisFormQz::Shown->Close();
    g.Form.Driver.ProcessEvents();
    UnRegisterClass(TAxisFormQz::StaticClass());
}

// The lookup list is told its settings in the order it relies on, takes
// the chosen key on closing, and the cell writes it.
TEST(AxisGridDropDown, TheLookupListIsFilledInItsOrderAndWritesTheKey)
{
    DropDownGrid g;
    TTestBar* customer = g.Grid.Bar(7);
    customer->SetDropDownRows(7);
    TDBAxisGridInplaceEdit* editor = g.Open(7);
    ASSERT_EQ(editor->GetEditStyle(), aesLookup);
    TRecordingList* list = g.Grid.List(7);
    list->Calls.clear();
    editor->DropDown();
    ASSERT_TRUE(editor->GetListVisible());
    EXPECT_EQ(list->Calls, (QStringList{"AssignSpecRow", "SetRowCount(3)", "SetShowTitles", "SetKeyFieldNames(ID)",
                                        "SetListFieldIndex(0)", "SetListFieldNames(NAME)", "SetAutoFitColWidths(0)",
                                        "SetUseMultiTitle", "SetDataSourceChecked", "SetKeyValue(1)",
                                        "SetAutoFitColWidths(0)", "SetAutoFitColWidths(1)"}));
    EXPECT_GE(list->GetWidth(), editor->GetWidth());

    list->Calls.clear();
    list->SetKeyValue(Variant(2)); // the user's choice
    editor->CloseUp(true);
    EXPECT_EQ(list->Calls.mid(0, 2), (QStringList{"SetKeyValue(2)", "LocateKey"}));
    EXPECT_EQ(list->Calls.mid(2), (QStringList{"SetAutoFitColWidths(0)", "SetDataSourceChecked(nil)"}));
    EXPECT_EQ(editor->GetText(), "李四");
    EXPECT_EQ(g.Items.Field("CUST_ID")->GetAsInteger(), 2);
}

// Up and Down in an open lookup list show its row in the editor; Enter
// takes the row, unless the bar takes texts outside the list and the typed
// text is not in it: then the text stays for OnNotInList.
TEST(AxisGridDropDown, EnterOnALookupListLeavesAnUnlistedTextToOnNotInList)
{
    DropDownGrid g;
    TTestBar* customer = g.Grid.Bar(7);
    TDBAxisGridInplaceEdit* editor = nullptr;
    const auto dropDown = [&] {
        editor = g.Open(7);
        ASSERT_EQ(editor->GetEditStyle(), aesLookup);
        g.Form.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
        ASSERT_TRUE(editor->GetListVisible());
    };
    dropDown();
    g.Form.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(editor->GetText(), "李四");
    g.Form.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(g.Items.Field("CUST_ID")->GetAsInteger(), 2);

    customer->OnNotInList = [](TAxisBarQz*, const String&, bool& Accept) { Accept = false; };
    dropDown();
    g.Form.Driver.PressKey(VK_DOWN);
    editor->SetText("赵六");
    g.Form.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(editor->GetListVisible());
    EXPECT_EQ(editor->GetText(), "赵六");
    EXPECT_EQ(g.Items.Field("CUST_ID")->GetAsInteger(), 2) << "the list's row is not taken";

    dropDown();
    g.Form.Driver.PressKey(VK_DOWN);
    editor->SetText("王五");
    g.Form.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(editor->GetListVisible());
    EXPECT_EQ(g.Items.Field("CUST_ID")->GetAsInteger(), 3) << "a listed text closes accepting";
}

// A sequenced list shorter than DropDownRows shows its records; a list that
// does not know its order shows DropDownRows.
TEST(AxisGridDropDown, TheLookupListsRowsFollowItsRecords)
{
    DropDownGrid g;
    TUnsequencedData unsequenced(nullptr);
    unsequenced.AddColumn("NAME", ftWideString, 20);
    for (const char* name : {"a", "b", "c"})
        unsequenced.AddRow({Variant(name)});
    unsequenced.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&unsequenced);
    TTestBar* name = g.Grid.Bar(1);
    name->GetDropDownBox()->SetListSource(&source);
    name->SetDropDownRows(7);
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetEditStyle(), aesDataList);
    editor->DropDown();
    EXPECT_EQ(g.Grid.List(1)->GetRowCount(), 7);
    editor->CloseUp(false);
    name->GetDropDownBox()->SetListSource(nullptr);
}

// Pressing the main button and dragging into the open list presses the list
// at the pointer.
TEST(AxisGridDropDown, DraggingFromTheButtonIntoTheListSelectsThere)
{
    DropDownGrid g;
    g.Grid.Bar(1)->GetPickList()->SetText("pen\nink\npaper");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    TEditButtonControlQz* button = editor->GetButtonsBox()->Entry(0).Control;
    g.Form.Driver.MouseDown(button, TPoint(2, 2));
    ASSERT_TRUE(editor->GetListVisible());
    TPopupListboxQz* box = editor->GetPickListBox();
    const TPoint third = box->ClientToScreen(TPoint(5, box->GetItemHeight() * 2 + box->GetItemHeight() / 2));
    g.Form.Driver.MouseMove(button, button->ScreenToClient(third));
    EXPECT_EQ(box->GetItemIndex(), 2);
}

// The special row's shortcut fills the lookup cell with the row's text and
// value; Delete on the whole text clears the open list's key; releasing Ctrl
// reaches the open list.
TEST(AxisGridDropDown, TheLookupListFollowsTheSpecialRowDeleteAndCtrl)
{
    DropDownGrid g;
    TTestBar* customer = g.Grid.Bar(7);
    TSpecRowQz* row = customer->GetDropDownSpecRow();
    row->SetCellsText("（无）");
    row->SetValue(Variant(0));
    TDBAxisGridInplaceEdit* editor = g.Open(7);
    ASSERT_EQ(editor->GetEditStyle(), aesLookup);
    editor->DropDown();
    TRecordingList* list = g.Grid.List(7);
    std::vector<Word> released;
    list->OnKeyUp = [&](TObject*, Word& Key, TShiftState) { released.push_back(Key); };

    list->Calls.clear();
    g.Form.Driver.PressKey(VK_DELETE, TShiftState{ssAlt});
    EXPECT_EQ(editor->GetText(), "张三") << "a hidden special row has no shortcut";

    row->SetVisible(true);
    g.Form.Driver.PressKey(VK_DELETE, TShiftState{ssAlt});
    EXPECT_EQ(editor->GetText(), "（无）");
    EXPECT_EQ(editor->GetSelLength(), 3);
    EXPECT_EQ(g.Grid.GetEditValue(), Variant(0));
    EXPECT_EQ(list->Calls, QStringList{"SetKeyValue(0)"});

    editor->SelectAll();
    list->Calls.clear();
    g.Form.Driver.PressKey(VK_DELETE);
    EXPECT_TRUE(VarIsNull(g.Grid.GetEditValue()));
    EXPECT_EQ(list->Calls, QStringList{"SetKeyValue()"});

    g.Form.Driver.PressKey(VK_CONTROL, TShiftState{ssCtrl});
    EXPECT_EQ(released, std::vector<Word>{VK_CONTROL});
    editor->CloseUp(false);
    g.Form.Driver.PressKey(VK_CONTROL, TShiftState{ssCtrl});
    EXPECT_EQ(released.size(), 1u) << "a closed list hears nothing";
}
