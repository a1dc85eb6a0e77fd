// The data-aware edit: reading and writing the data in its two modes, keys,
// the read-only state, heights, the in-place holder's seam and streaming.
#include "EditFixtures.h"

#include "StdCtrls.h"

namespace {

// An edit whose window style the tests read.
class TProbeEdit : public TDBEditQz {
    T_CLASS(TProbeEdit, TDBEditQz)
public:
    using TDBEditQz::TDBEditQz;
    using TCustomEdit::Multiline;
};

using EditOnForm = TControlOnForm<TProbeEdit>;

// An edit whose value is the number its text reads.
class TNumberValueEdit : public TDBEditQz {
    T_CLASS(TNumberValueEdit, TDBEditQz)
public:
    using TDBEditQz::TDBEditQz;
    // The image test relies on this: a text that reads as a number gives a numeric value, which
    // picks an image by its index. Text that does not parse, such as "abc", stays a string and
    // picks none.
    Variant GetValue() override
    {
        bool ok = false;
        const double number = GetText().toDouble(&ok);
        return ok ? Variant(number) : Variant(GetText());
    }
};

// A holder that records the keys it sees and clears those it is told to.
class TTestHolder : public TPersistent, public IInplaceEditHolderQz {
    T_CLASS(TTestHolder, TPersistent)
public:
    bool CanModify = false;
    // Zero swallows nothing of interest. Set to a character code it clears the press alone, as the
    // down and up calls carry the virtual key code instead.
    Word ClearKey = 0;
    std::vector<String> Seen;

    bool InplaceEditCanModify(TControl*) override { return CanModify; }
    void GetMouseDownInfo(TPoint& Pos, DWORD& Time) override
    {
        Pos = {};
        Time = 0;
    }
    bool InplaceEditWndProc(TControl*, TMessage&) override { return false; }
    void InplaceEditKeyDown(TControl*, Word& Key, TShiftState) override { Record("down", Key); }
    void InplaceEditKeyPress(TControl*, Char& Key) override
    {
        // Record works on a Word it may set to zero, so the character is copied out and written
        // back. Without the copy back a cleared key would still reach the edit.
        Word key = Key.unicode();
        Record("press", key);
        Key = Char(char16_t(key));
    }
    void InplaceEditKeyUp(TControl*, Word& Key, TShiftState) override { Record("up", Key); }

private:
    void Record(const char* What, Word& Key)
    {
        // The key is logged before it is cleared, so a swallowed key still shows in Seen with its
        // first value.
        Seen.push_back(QStringLiteral("%1 %2").arg(QLatin1String(What)).arg(Key));
        if (Key == ClearKey)
            Key = 0;
    }
};

// Writes the component to a memory stream and returns a copy of its bytes, which outlives the
// local stream. The tests compare two such arrays to find differences in properties they do not
// check one by one.
QByteArray Stored(TComponent* Root)
{
    TMemoryStream stream;
    stream.WriteComponent(Root);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

void ReadInto(TComponent* Root, const QByteArray& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing left the position at the end, so it goes back to the start before the component is
    // read.
    stream.SetPosition(0);
    stream.ReadComponent(Root);
}

// A visible label with its own caption and place, and two buttons.
void Furnish(TDBEditQz* Edit)
{
    Edit->SetBounds(60, 20, 150, 21);
    Edit->GetControlLabel()->SetCaption(QStringLiteral("金额"));
    Edit->GetControlLabel()->SetVisible(true);
    Edit->GetControlLabelLocation()->SetPosition(lpLeftCenterQz);
    Edit->GetControlLabelLocation()->SetSpacing(6);
    TEditButtonQz* pick = Edit->GetEditButtons()->Add();
    pick->SetStyle(ebsEllipsisQz);
    pick->SetHint(QStringLiteral("选择"));
    // The hidden second button differs from the first, so a reader that drops a button, swaps the
    // two or loses the visible flag is noticed.
    Edit->GetEditButtons()->Add()->SetVisible(false);
}

void ExpectFurnished(TDBEditQz* Edit)
{
    EXPECT_EQ(Edit->GetControlLabel()->GetCaption(), QStringLiteral("金额"));
    EXPECT_TRUE(Edit->GetControlLabel()->GetVisible());
    EXPECT_EQ(Edit->GetControlLabelLocation()->GetPosition(), lpLeftCenterQz);
    EXPECT_EQ(Edit->GetControlLabelLocation()->GetSpacing(), 6);
    // A wrong count leaves this helper at once, before the items are indexed. It does not end the
    // calling test, which goes on with its own checks.
    ASSERT_EQ(Edit->GetEditButtons()->GetCount(), 2);
    EXPECT_EQ(Edit->GetEditButtons()->GetItem(0)->GetStyle(), ebsEllipsisQz);
    EXPECT_EQ(Edit->GetEditButtons()->GetItem(0)->GetHint(), QStringLiteral("选择"));
    EXPECT_FALSE(Edit->GetEditButtons()->GetItem(1)->GetVisible());
}

} // namespace

// The label is stored as its properties and the buttons box, the edit's own
// part, not at all: a form, or the edit alone, reads back the same.
TEST(DBEdit, AStoredEditWithItsLabelAndButtonsReadsBackEqual)
{
    TGuiDriver driver;
    // The edit inside the form is created by the reader from its class name, so the class must be
    // registered before the form is read. The edit read alone further down already exists and is
    // only filled.
    RegisterClass(TDBEditQz::StaticClass());
    TForm form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    auto* edit = new TDBEditQz(&form);
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetParent(&form);
    Furnish(edit);
    const QByteArray formBytes = Stored(&form);

    TForm readForm(nullptr);
    ReadInto(&readForm, formBytes);
    // The edit is the one component the form owns after reading; its label and its buttons box
    // must not turn up beside it.
    ASSERT_EQ(readForm.GetComponentCount(), 1);
    auto* readEdit = dynamic_cast<TDBEditQz*>(readForm.GetComponent(0));
    ASSERT_NE(readEdit, nullptr);
    ExpectFurnished(readEdit);
    // The label sits on the edit's parent, not on the edit, and that link has to be rebuilt on the
    // new form.
    EXPECT_EQ(readEdit->GetControlLabel()->GetParent(), &readForm);
    EXPECT_EQ(readEdit->GetControlLabel()->GetBoundsRect(), edit->GetControlLabel()->GetBoundsRect());
    EXPECT_EQ(Stored(&readForm), formBytes);

    // Here the edit is the root of the stream and has neither owner nor parent, so the label
    // settings must survive without a form to place the label on.
    std::unique_ptr<TDBEditQz> alone{new TDBEditQz(nullptr)};
    Furnish(alone.get());
    const QByteArray editBytes = Stored(alone.get());
    std::unique_ptr<TDBEditQz> readAlone{new TDBEditQz(nullptr)};
    ReadInto(readAlone.get(), editBytes);
    ExpectFurnished(readAlone.get());
    EXPECT_EQ(readAlone->GetComponentCount(), alone->GetComponentCount()) << "no second buttons box";
    EXPECT_EQ(Stored(readAlone.get()), editBytes);
    UnRegisterClass(TDBEditQz::StaticClass());
}

// The values of the DynProps bag are stored with the component and read
// back with their types; an unassigned value is not written.
TEST(DBEdit, DynPropsValuesRoundTripThroughAStream)
{
    std::unique_ptr<TDBEditQz> edit{new TDBEditQz(nullptr)};
    TDynVarsQz* bag = edit->GetDynProps();
    // One value for each kind of variant the bag has to keep apart. The shifted Int64 is 2 to the
    // power of 40, too large for 32 bits, and the raw currency 123456 stands for 12.3456.
    const std::vector<std::pair<String, Variant>> values = {
        {"Int", Variant(42)},
        {"Big", Variant(Int64(1) << 40)},
        {"Float", Variant(2.75)},
        {"Money", Variant(Currency::FromRaw(123456))},
        {"Flag", Variant(true)},
        {"Text", Variant(String(u"现金"_qs))},
        {"Wide", VarAsType(Variant(String(u"日记帐"_qs)), varOleStr)},
        {"Day", VarFromDateTime(EncodeDate(2026, 12, 15))},
        {"Nothing", Null()},
    };
    for (const auto& [name, value] : values)
        bag->AddDynVar(name, value);
    bag->AddDynVar("Unset", Unassigned());
    const QByteArray bytes = Stored(edit.get());

    std::unique_ptr<TDBEditQz> read{new TDBEditQz(nullptr)};
    ReadInto(read.get(), bytes);
    TDynVarsQz* readBag = read->GetDynProps();
    // The extra one is "Unset": its name comes back as an entry although it has no value.
    ASSERT_EQ(readBag->GetCount(), Integer(values.size()) + 1);
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name.toStdString());
        const Variant got = readBag->GetDynVar(name)->GetValue();
        // The type is compared on its own, since two variants of different types can still count
        // as the same value.
        EXPECT_EQ(VarType(got), VarType(value));
        EXPECT_TRUE(VarSameValue(got, value));
    }
    EXPECT_TRUE(VarIsEmpty(readBag->GetDynVar("Unset")->GetValue()));
    EXPECT_EQ(Stored(read.get()), bytes);
}

// With no source and no field the link holds the value itself. Leaving the edit moves the typed
// text into that own value, and the text counts as stored only while it is not empty.
TEST(DBEdit, AnUnboundEditKeepsTheTypedTextOnLeaving)
{
    EditOnForm f;
    f.Enter();
    f.Driver.TypeText(QStringLiteral("现金abc"));
    f.Leave();
    EXPECT_EQ(VarToStr(f.Control->GetDataLink()->GetOwnValue()), QStringLiteral("现金abc"));
    EXPECT_TRUE(f.Control->IsTextStored());
    f.Control->SetText(QString());
    EXPECT_FALSE(f.Control->IsTextStored());
}

// The limit is 20 from the NAME field and 0, no limit, for PRICE, which is not a string. Once 5 is
// assigned by hand, going back to NAME must not bring the 20 back.
TEST(DBEdit, MaxLengthFollowsAStringFieldUntilSetByHand)
{
    EditOnForm f;
    f.Bind("NAME");
    EXPECT_EQ(f.Control->GetMaxLength(), 20);
    f.Control->SetDataField(QStringLiteral("PRICE"));
    EXPECT_EQ(f.Control->GetMaxLength(), 0);
    f.Control->SetMaxLength(5);
    f.Control->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(f.Control->GetMaxLength(), 5);
}

TEST(DBEdit, FocusedModeShowsTheEditTextAndDisplayModeTheDisplayText)
{
    EditOnForm f;
    // The focus has to be elsewhere before binding, so that the first text read is the display
    // text.
    f.Leave();
    f.Bind("PRICE");
    EXPECT_FALSE(f.Control->GetFocusedMode());
    EXPECT_EQ(f.Control->GetEditText(), u"2.50 元"_qs);
    f.Enter();
    EXPECT_TRUE(f.Control->GetFocusedMode());
    // Focused, the same field value is shown without its format: "2.50 元" becomes "2.5", the form
    // the user edits.
    EXPECT_EQ(f.Control->GetEditText(), u"2.5"_qs);
    f.Leave();
    EXPECT_EQ(f.Control->GetEditText(), u"2.50 元"_qs);

    f.Control->SetDataField(QStringLiteral("NOTES"));
    // The edit is not focused here, yet a text field with a line break is shown with its contents
    // and both its lines.
    EXPECT_EQ(f.Control->GetText(), u"第一行\r\n第二行"_qs);
}

TEST(DBEdit, AnUpdateHandlerThatAssignsTextNeitherLoopsNorWrites)
{
    EditOnForm f;
    f.Bind("NAME");
    int calls = 0;
    f.Control->OnUpdateData = [&](TObject*, bool& Handled) {
        ++calls;
        Handled = true;
        // This assignment runs inside the update that the outer SetText started. If it started
        // another update, the handler would call itself without end; the count of 1 shows that it
        // does not.
        f.Control->SetText(QStringLiteral("由处理程序"));
    };
    f.Control->SetText(QStringLiteral("新名字"));
    EXPECT_EQ(calls, 1);
    // Handled was set, so the edit leaves the field alone: it keeps its old name while the control
    // shows the handler's text.
    EXPECT_EQ(f.Field("NAME")->GetAsString(), QStringLiteral("张三"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("由处理程序"));
}

TEST(DBEdit, TextAssignedThroughToTheField)
{
    EditOnForm f;
    f.Bind("NAME");
    f.Control->SetText(QStringLiteral("赵六"));
    // Nobody called Edit on the dataset: assigning the text put it into edit mode on the way to
    // the field.
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
    EXPECT_EQ(f.Field("NAME")->GetAsString(), QStringLiteral("赵六"));
    f.Control->SetValue(Variant("孙七"));
    EXPECT_EQ(f.Field("NAME")->GetAsString(), QStringLiteral("孙七"));

    // The field's setter now raises. The exception must reach the caller of SetText, and the
    // rejected text must give way to the value the field still holds.
    f.Field("NAME")->OnSetText = [](TField*, const String&) { throw Exception(QStringLiteral("refused")); };
    EXPECT_THROW(f.Control->SetText(QStringLiteral("坏")), Exception);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("孙七")); // the link was reset
}

// Without a data source there is no dataset to edit: the text returns to
// the data and nothing is raised.
TEST(DBEdit, TextOnAnEditWithAFieldNameButNoSourceWritesNothing)
{
    EditOnForm f;
    f.Control->SetDataField(QStringLiteral("NAME"));
    EXPECT_NO_THROW(f.Control->SetText(QStringLiteral("孤儿")));
    EXPECT_EQ(f.Control->GetText(), QString());
    EXPECT_TRUE(VarIsNull(f.Control->GetDataLink()->GetOwnValue()));

    // The second way to have no dataset: a source is there but leads nowhere. The result has to be
    // the same as with no source.
    TDataSource empty(nullptr);
    f.Control->SetDataSource(&empty);
    EXPECT_NO_THROW(f.Control->SetValue(Variant("孤儿")));
    EXPECT_EQ(f.Control->GetText(), QString());
}

// Two failures reach the same end by different ways: the mask check rejects the text before any
// field is involved, and the field's own setter raises. In both the user must stay in the edit
// with the text selected, ready to correct it.
TEST(DBEdit, AFailedWriteOnLeavingKeepsTheFocusAndTheTextSelected)
{
    struct Case {
        const char* Name;
        std::function<void(EditOnForm&)> Arrange;
        String Typed;
        String Error;
    } cases[] = {
        {"incomplete mask", [](EditOnForm& f) { f.Control->SetEditMask(QStringLiteral("000;1;_")); }, u"1"_qs,
         u"输入值无效。按 Esc 键放弃修改"_qs},
        {"refused value",
         [](EditOnForm& f) {
             f.Bind("NAME");
             f.Field("NAME")->OnSetText = [](TField*, const String&) { throw Exception(QStringLiteral("不要")); };
         },
         u"x"_qs, u"不要"_qs},
    };
    for (const Case& c : cases) {
        EditOnForm f;
        c.Arrange(f);
        f.Enter();
        f.Driver.TypeText(c.Typed);
        f.Leave();
        // The driver collects exceptions instead of letting them pass through Leave. The count is
        // asserted first because the next line reads element 0.
        ASSERT_EQ(f.Driver.Exceptions.size(), 1u) << c.Name;
        EXPECT_EQ(f.Driver.Exceptions[0], c.Error) << c.Name;
        EXPECT_TRUE(f.Control->Focused()) << c.Name;
        EXPECT_EQ(f.Control->GetSelLength(), f.Control->GetEditText().length()) << c.Name;
        EXPECT_TRUE(f.Control->GetFocusedMode()) << c.Name;
    }
}

// Entering by the keyboard selects the whole text however often the mouse
// was clicked before; entering with the left button held does not.
TEST(DBEdit, EnteringSelectsTheTextUnlessTheLeftButtonIsHeld)
{
    struct Case {
        Integer ClicksBefore;
        bool Held;
        // Zero to three clicks cover single, double and triple clicks made before entering. Only
        // the last row enters while the button is still down.
        bool Selected;
    } cases[] = {{0, false, true}, {1, false, true}, {2, false, true}, {3, false, true}, {0, true, false}};
    for (const Case& c : cases) {
        EditOnForm f;
        f.Control->SetText(QStringLiteral("现金日记帐"));
        // The edit gives up the focus first, so the later Enter is a real entry. The clicks go to
        // the other control and leave this edit's selection alone.
        f.Leave();
        for (Integer i = 0; i < c.ClicksBefore; ++i)
            f.Driver.Click(f.Other, Point(5, 5));
        if (c.Held)
            f.Driver.MouseDown(f.Other, Point(5, 5));
        f.Enter();
        // The text has five characters, so a selection length of 5 means all of it. The row says
        // whether that has to be so.
        EXPECT_EQ(f.Control->GetSelLength() == 5, c.Selected) << c.ClicksBefore << " held " << c.Held;
        // Releases the button again, so the held state does not carry over into whatever runs
        // next.
        if (c.Held)
            f.Driver.MouseUp(f.Other, Point(5, 5));
    }
}

// Escape has two meanings: in a modified edit it restores the data and is used up there, in an
// unmodified one it goes on to the form and presses its cancel button.
TEST(DBEdit, EscapeRestoresTheDataAndStaysInTheEdit)
{
    EditOnForm f;
    auto* cancel = new TButton(f.Form.get());
    cancel->SetParent(f.Form.get());
    cancel->SetCancel(true);
    int cancels = 0;
    cancel->OnClick = [&](TObject*) { ++cancels; };
    f.Bind("NAME");
    f.Enter();
    // Entering selected the whole text, and typing would replace it. End drops the selection, so
    // the new character is appended.
    f.Driver.PressKey(VK_END);
    f.Driver.TypeText(QStringLiteral("改"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("张三改"));
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("张三"));
    // Restoring also selects the whole text again, here two characters.
    EXPECT_EQ(f.Control->GetSelLength(), 2);
    EXPECT_EQ(cancels, 0);
    f.Driver.PressKey(VK_ESCAPE); // unmodified: the form's cancel button
    EXPECT_EQ(cancels, 1);
}

TEST(DBEdit, EnterAndLineFeedAreSwallowedUnlessWanted)
{
    EditOnForm f;
    f.Enter();
    f.Driver.TypeText(QStringLiteral("a"));
    f.Driver.PressKey(VK_RETURN);
    // The line feed is sent as a bare character message, apart from the Return key, so both ways
    // to a line break are tried.
    f.Control->Perform(WM_CHAR, 10);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("a"));
    EXPECT_EQ(f.Driver.Beeps, 0);
    f.Control->SetWantReturns(true);
    f.Driver.PressKey(VK_RETURN);
    f.Control->Perform(WM_CHAR, 10);
    // With returns wanted, Return and line feed together leave one line break, not two.
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("a\r\n"));
}

TEST(DBEdit, ARefusedCharacterBeepsOnceAndLeavesNoHalfBehind)
{
    EditOnForm f;
    f.Bind("PRICE");
    f.Enter();
    // With everything selected an accepted character would replace the whole text. A refused one
    // must not delete the selection either.
    f.Control->SelectAll();
    f.Driver.TypeText(QStringLiteral("x"));
    EXPECT_EQ(f.Driver.Beeps, 1);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2.5"));

    // A character outside the basic plane: its low half waits in the queue.
    const String pair = QString::fromUcs4(U"\U00020BB7");
    // U+20BB7 travels as two character messages, 0xD842 and 0xDFB7. The low half is posted before
    // the high half is handled, so it is already waiting in the queue when the first one is
    // refused.
    PostMessage(f.Control->GetHandle(), WM_CHAR, pair[1].unicode(), 0);
    f.Control->Perform(WM_CHAR, pair[0].unicode());
    TMsg queued;
    // Refusing the high half also took the low half out of the queue. Left there, it would be
    // handled on its own and beep again, giving three beeps instead of two.
    EXPECT_FALSE(PeekMessage(queued, f.Control->GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Driver.Beeps, 2);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("2.5"));
}

// No shortcut is assigned to the button, so Alt+Down works by default. One press has to call
// OnDown once and OnClick once.
TEST(DBEdit, AShortCutPressesItsButtonOnce)
{
    EditOnForm f;
    auto* button = f.Control->GetEditButtons()->Add();
    button->SetStyle(ebsGlyphQz);
    int downs = 0, clicks = 0;
    button->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
        ++downs;
        Handled = true;
    };
    button->OnClick = [&](TObject*, bool& Handled) {
        ++clicks;
        Handled = true;
    };
    f.Enter();
    Word key = VK_DOWN;
    // Only the message says that this is a system key; the Alt key is not down in the key state,
    // so the button must not react.
    f.Control->Perform(WM_SYSKEYDOWN, key);
    EXPECT_EQ(downs, 0); // the layer reads Alt from its key state
    f.Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.Control->GetSelStart(), 0); // consumed: the caret did not move
}

// The password style of a Windows edit works in single-line windows only, so setting the character
// has to take the multiline style away.
TEST(DBEdit, APasswordEditIsSingleLine)
{
    EditOnForm f;
    EXPECT_TRUE(f.Control->Multiline());
    f.Control->SetPasswordChar(Char(u'*'));
    // Makes sure there is a window after the change, as the style belongs to the window.
    f.Control->HandleNeeded();
    EXPECT_FALSE(f.Control->Multiline());
}

TEST(DBEdit, TheWindowIsReadOnlyUnlessTheEditMayModify)
{
    struct Case {
        const char* Name;
        bool ReadOnly;
        bool Editing;
        bool UpdateHandler;
        bool HolderCanModify;
        // The rows show which setting wins. A holder that allows changes overrides the ReadOnly
        // property, and that property overrides a dataset in edit mode. With neither a holder's
        // consent nor editing, the window is read-only although the property is false.
        bool WindowReadOnly;
    } cases[] = {
        {"browsing", false, false, false, false, true},
        {"editing", false, true, false, false, false},
        {"read-only property", true, true, false, false, true},
        {"holder over the property", true, true, false, true, false},
        {"update handler in dsEdit", false, true, true, false, false},
        {"holder may modify", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        EditOnForm f;
        f.Bind("NAME");
        TTestHolder holder;
        holder.CanModify = c.HolderCanModify;
        f.Control->SetInplaceEditHolder(&holder);
        f.Control->SetReadOnly(c.ReadOnly);
        if (c.UpdateHandler) {
            // The handler does nothing; that it is assigned is enough for the window to accept
            // typing while the dataset is in edit mode.
            f.Control->OnUpdateData = [](TObject*, bool&) {};
            f.Control->GetDataLink()->SetReadOnly(true); // the link itself does not edit
        }
        if (c.Editing)
            f.Customers->Edit();
        f.Control->UpdateReadOnlyState();
        // The qualified call asks the base class for the state of the window, not the edit for its
        // own ReadOnly property.
        EXPECT_EQ(f.Control->TCustomEdit::GetReadOnly(), c.WindowReadOnly) << c.Name;
        // The holder is declared after the fixture and is destroyed before it, so the edit must
        // let go of it first.
        f.Control->SetInplaceEditHolder(nullptr);
    }
}

TEST(DBEdit, AnAutoSizeEditIsAsTallAsItsFontOrItsImages)
{
    EditOnForm f;
    const Integer border = GetSystemMetrics(SM_CYBORDER);
    // The part of the height that belongs to the font. It is found by taking 8 borders off the
    // starting height, which assumes the edit starts three-dimensional and not flat.
    const Integer plain = f.Control->GetHeight() - 8 * border;
    struct Case {
        bool Ctl3D;
        bool Flat;
        // Counted in border widths: 8 at most, 2 less without Ctl3D and 2 less when flat. With a
        // border of 1 and a font part of 13 the heights are 21, 19, 19 and 17.
        Integer Border;
    } cases[] = {{true, false, 8}, {false, false, 6}, {true, true, 6}, {false, true, 4}};
    for (const Case& c : cases) {
        f.Control->SetCtl3D(c.Ctl3D);
        f.Control->SetFlat(c.Flat);
        f.Control->AdjustHeight();
        EXPECT_EQ(f.Control->GetHeight(), c.Border * border + plain) << c.Ctl3D << c.Flat;
    }
    TImageList images(nullptr);
    // Ten more than the font part, so the image decides the height until UseImageHeight is
    // switched off.
    images.SetHeight(plain + 10);
    // The loop ended flat and without Ctl3D; both go back to the state with 8 borders that the
    // next heights count on.
    f.Control->SetFlat(false);
    f.Control->SetCtl3D(true);
    f.Control->SetImages(&images);
    f.Control->AdjustHeight();
    EXPECT_EQ(f.Control->GetHeight(), 8 * border + plain + 10);
    f.Control->GetEditImage()->SetUseImageHeight(false);
    f.Control->AdjustHeight();
    EXPECT_EQ(f.Control->GetHeight(), 8 * border + plain);
    // The list is local and goes before the edit does, so it is detached first.
    f.Control->SetImages(nullptr);
}

TEST(DBEdit, TheHolderSeesTheKeysFirst)
{
    EditOnForm f;
    // An object without the holder interface must be refused when it is assigned, not later when
    // the first key arrives.
    TPersistent plain;
    try {
        f.Control->SetInplaceEditHolder(&plain);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderQz interface"));
    }
    TTestHolder holder;
    f.Control->SetInplaceEditHolder(&holder);
    f.Enter();
    f.Driver.TypeText(QStringLiteral("a"));
    // The value is 98, the code of the character. The down and up calls for this key carry 66, so
    // they pass unchanged and only the press is cleared, which keeps "b" out of the text.
    holder.ClearKey = 'b';
    f.Driver.TypeText(QStringLiteral("b"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("a"));
    EXPECT_EQ(holder.Seen, (std::vector<String>{u"down 65"_qs, u"press 97"_qs, u"up 65"_qs, u"down 66"_qs,
                                               u"press 98"_qs, u"up 66"_qs}));
    f.Control->SetInplaceEditHolder(nullptr);
}

TEST(DBEdit, TheImageAreaAndANumericValuePickingTheImage)
{
    TControlOnForm<TNumberValueEdit> f;
    TImageList images(nullptr);
    images.SetWidth(16);
    images.SetHeight(16);
    f.Control->SetImages(&images);
    f.Driver.ProcessEvents();
    // The area is 4 wider than the image: 16 gives 20 here, and the width of 10 set below gives
    // 14. The text starts where the area ends.
    EXPECT_EQ(f.Control->GetImageWidth(), 20);
    EXPECT_EQ(f.Control->GetEditRect().Left, 20);
    f.Control->GetEditImage()->SetWidth(10);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Control->GetImageWidth(), 14);

    struct Case {
        const char* Text;
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text that is not a number
        // gives -1, no image.
        Integer Index;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"7", 7}, {"abc", -1}};
    for (const Case& c : cases) {
        f.Control->SetText(QString::fromLatin1(c.Text));
        EXPECT_EQ(f.Control->GetEditImage()->GetImageIndex(), c.Index) << c.Text;
    }
    // The handler receives the index already worked out from the value and may change it: the text
    // "1" gives 1, and adding 100 makes 101.
    f.Control->OnGetImageIndex = [](TObject*, Integer& Index) { Index += 100; };
    f.Control->SetText(QStringLiteral("1"));
    EXPECT_EQ(f.Control->GetEditImage()->GetImageIndex(), 101);
    f.Control->SetImages(nullptr);
}
