// Changing values in the inspector: the typed value applied when the user
// leaves the row, keys and clicks on the rows, the drop-down value list,
// the descriptions, the tabs and the painted rows.
#include "InspectorFixture.h"

#include "zmoPopupForm.h"
#include "zmoPrinter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QScopeGuard>

#include <utility>

enum TEightKind { ek1, ek2, ek3, ek4, ek5, ek6, ek7, ek8 };
DECLARE_ENUM_TYPEINFO(TEightKind, ek1, ek2, ek3, ek4, ek5, ek6, ek7, ek8)
enum TNineKind { nk1, nk2, nk3, nk4, nk5, nk6, nk7, nk8, nk9 };
DECLARE_ENUM_TYPEINFO(TNineKind, nk1, nk2, nk3, nk4, nk5, nk6, nk7, nk8, nk9)

namespace {

// Value lists of 8 and 9 entries.
class TListSubject : public TComponent {
    T_CLASS(TListSubject, TComponent)
public:
    using TComponent::TComponent;
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Eight", &TListSubject::Eight, &TListSubject::Eight);
        p.Add("Nine", &TListSubject::Nine, &TListSubject::Nine);
    }
    TEightKind Eight = ek1;
    TNineKind Nine = nk1;
};

} // namespace

TEST_F(InspectorTest, ATypedValueIsAppliedWhenTheUserLeavesTheRowButNotWhileLocked)
{
    Select({Memo1});
    struct Case {
        const char* Name;
        std::function<void()> Leave;
    };
    const Case cases[] = {
        {"click on another row", [&] { ClickName("Height"); }},
        {"Up", [&] { Driver.PressKey(VK_UP); }},
        {"Down", [&] { Driver.PressKey(VK_DOWN); }},
        {"the window's commit", [&] { Inspector->SetItemIndex(Inspector->GetItemIndex()); }},
        {"deactivation", [&] {
             TForm other(nullptr);
             other.Show();
             Driver.ProcessEvents();
         }},
    };
    Integer top = 30;
    for (const Case& c : cases) {
        Type("Top", QString::number(++top));
        EXPECT_NE(Memo1->GetTop(), top) << c.Name << ": not before leaving";
        c.Leave();
        EXPECT_EQ(Memo1->GetTop(), top) << c.Name;
        Inspector->Show();
        Driver.ProcessEvents();
    }

    Type("Top", QStringLiteral("99"));
    Inspector->Lock();
    TForm other(nullptr);
    other.Show();
    Driver.ProcessEvents();
    EXPECT_EQ(Memo1->GetTop(), top);
    Inspector->Unlock();
}

TEST_F(InspectorTest, ARejectedValueShowsTheErrorAndTheOldValueStays)
{
    Select({Memo1});
    Driver.AnswerMessageBoxes({IDOK});
    Type("Width", QStringLiteral("abc"));
    Driver.PressKey(VK_RETURN);
    ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
    EXPECT_EQ(Driver.MessageBoxes[0].Text, zmoResources()->Get(QStringLiteral("prInvProp")));
    EXPECT_EQ(Memo1->GetWidth(), 100);
    EXPECT_EQ(Inspector->Edit1->GetText(), QStringLiteral("100"));
    EXPECT_EQ(Modifies, 0);
    // Still usable.
    Type("Width", QStringLiteral("120"));
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Memo1->GetWidth(), 120);
}

// A locked inspector (a paused run) edits nothing by a click either: not a
// Boolean's box, not the step through the values a second click on the
// value takes.
TEST_F(InspectorTest, ALockedInspectorEditsNothingByAClick)
{
    Select({Page});
    ClickName("Orientation");
    Inspector->Lock();
    Driver.Click(Inspector->Edit1, Point(2, 2)); // within the double-click time of the row's click
    Driver.Click(Inspector->PB, ValueCell(Row("PrintIfEmpty"), 5));
    EXPECT_EQ(Page->GetOrientation(), poPortrait);
    EXPECT_TRUE(Page->PrintIfEmpty);
    EXPECT_EQ(Modifies, 0);
    Inspector->Unlock();
}

// A value an object or page cannot take is refused before it is applied,
// with one message from the language table; what is typed there stays out.
TEST_F(InspectorTest, ValuesAreCheckedBeforeTheyAreApplied)
{
    Page->SetSizeAndDimensions(9, 210, 297);
    Page->LeftMargin = Page->RightMargin = Page->TopMargin = Page->BottomMargin = 10;
    auto* diagonal = Add<TzmoLineView>(Band, "Line1", 10, 50, 100, 30);
    diagonal->Diagonal = true;
    const String invalid = zmoResources()->Get(QStringLiteral("prInvProp"));
    const String duplicate = zmoResources()->Get(QStringLiteral("prDupl"));
    const struct {
        TzmoComponent* Object;
        const char* Row;
        const char* Text;
        String Message; // empty: taken
    } cases[] = {
        {Memo1, "Height", "-5", invalid},
        {Memo1, "Width", "1e300", invalid},
        {Memo1, "Left", "1e300", invalid},
        {Memo1, "Top", "20000", invalid}, // below the longest paper
        {Memo1, "Top", "99999999", invalid},
        {Memo1, "Left", "-5", String()},
        {Memo1, "Name", "", invalid},
        {Memo1, "Name", "Memo 3", invalid},
        {Memo1, "Name", "3Memo", invalid},
        {Memo1, "Name", "Memo2", duplicate},
        {Memo1, "Name", "Total_1", String()},
        {diagonal, "Height", "-30", String()},
        {Page, "PaperHeight", "-5", invalid},
        {Page, "PaperWidth", "0", invalid},
        {Page, "PaperHeight", "30000", invalid},
        {Page, "LeftMargin", "800", invalid}, // wider than the paper with the right margin
        {Page, "BottomMargin", "-1", invalid},
        {Page, "TopMargin", "100", String()},
    };
    for (const auto& c : cases) {
        Select({c.Object});
        TzmoPropertyEditor* editor = Rows().GetRowItem(Row(c.Row))->Editor.get();
        const String before = editor->GetValue();
        Driver.MessageBoxes.clear();
        Integer modifies = Modifies;
        Type(c.Row, QString::fromUtf8(c.Text));
        if (!*c.Text)
            Driver.PressKey(VK_DELETE);
        Driver.PressKey(VK_RETURN);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(Driver.MessageBoxes.empty()) << c.Row << " " << c.Text;
            EXPECT_EQ(Modifies, modifies + 1) << c.Row << " " << c.Text;
            continue;
        }
        ASSERT_EQ(Driver.MessageBoxes.size(), 1u) << c.Row << " " << c.Text;
        EXPECT_EQ(Driver.MessageBoxes[0].Text, c.Message) << c.Row << " " << c.Text;
        EXPECT_EQ(editor->GetValue(), before) << c.Row << " " << c.Text;
        EXPECT_EQ(Inspector->Edit1->GetText(), before) << c.Row << " " << c.Text;
        EXPECT_EQ(Modifies, modifies) << c.Row << " " << c.Text;
    }
    EXPECT_EQ(Memo1->GetName(), QStringLiteral("Total_1"));
    EXPECT_EQ(diagonal->GetHeight(), -30);
}

// A paper number, a paper side or a turn of the paper that leaves the
// margins no paper between them is refused whole: the page keeps its paper,
// sides and margins.
TEST_F(InspectorTest, APaperChangeKeepsPaperBetweenTheMargins)
{
    Page->SetSizeAndDimensions(9, 210, 297);
    Page->LeftMargin = Page->RightMargin = 50;
    Page->TopMargin = 10;
    Page->BottomMargin = 100;
    const TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    const auto paperName = [&](Integer Number) { return printer->PaperList[std::size_t(printer->PaperIndex(Number))].Name; };
    const auto paperText = [&] {
        const TzmoPaper paper = Page->GetPaper();
        const TzmoPageGeometry& g = paper.Geometry;
        QStringList parts{QString::number(paper.Orientation), QString::number(paper.Size)};
        for (Extended value : {g.Width, g.Height, g.Left, g.Top, g.Right, g.Bottom, Page->GetWidth(), Page->GetHeight()})
            parts << FloatToStr(value);
        return parts.join(u' ');
    };
    const struct {
        const char* Row;
        String Text;
        bool Taken;
    } cases[] = {
        {"PaperSize", paperName(38), false}, // 92 mm wide, the side margins 100
        {"PaperSize", paperName(11), true},  // A5
        {"Orientation", QStringLiteral("poLandscape"), true}, // the margins turn with the paper
        {"PaperSize", paperName(38), false}, // 92 mm high as turned, top and bottom 100
        {"PaperWidth", QStringLiteral("377.95"), false}, // 100 mm, the side margins 110
        {"PaperSize", paperName(9), true},
    };
    Select({Page});
    for (const auto& c : cases) {
        const String before = paperText();
        Driver.MessageBoxes.clear();
        Type(c.Row, c.Text);
        Driver.PressKey(VK_RETURN);
        if (c.Taken) {
            EXPECT_TRUE(Driver.MessageBoxes.empty()) << c.Row << " " << c.Text.toStdString();
            EXPECT_EQ(Rows().GetRowItem(Row(c.Row))->Editor->GetValue(), c.Text);
            continue;
        }
        ASSERT_EQ(Driver.MessageBoxes.size(), 1u) << c.Row << " " << c.Text.toStdString();
        EXPECT_EQ(Driver.MessageBoxes[0].Text, zmoResources()->Get(QStringLiteral("prInvProp")));
        EXPECT_EQ(paperText(), before) << c.Row << " " << c.Text.toStdString();
    }
    EXPECT_EQ(Page->GetOrientation(), poLandscape);
    EXPECT_DOUBLE_EQ(Page->GetPaperWidth(), 297);
    EXPECT_DOUBLE_EQ(Page->LeftMargin, 10);
    EXPECT_DOUBLE_EQ(Page->BottomMargin, 50);
}

// The inspector loses the activation to the message box: that commits
// nothing a second time, so the message shows once.
TEST_F(InspectorTest, ARefusedValueIsReportedOnceWhileTheBoxTakesTheActivation)
{
    Select({Memo1});
    Integer boxes = 0;
    SetMessageBoxHook([&](const TMessageBoxInfo&) {
        ++boxes;
        Inspector->SetItemIndex(Inspector->GetItemIndex()); // what its deactivation does
        return IDOK;
    });
    Type("Height", QStringLiteral("-5"));
    Driver.PressKey(VK_RETURN);
    Type("Width", QStringLiteral("abc"));
    ClickName("Left");
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(Memo1->GetHeight(), 20);
    EXPECT_EQ(Memo1->GetWidth(), 100);
}

TEST_F(InspectorTest, KeysAndClicksOnTheRows)
{
    Select({Memo1});
    // Esc takes the typing back.
    Type("Left", QStringLiteral("55"));
    Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(Inspector->Edit1->GetText(), QStringLiteral("10"));
    Driver.PressKey(VK_DOWN);
    EXPECT_EQ(Memo1->GetLeft(), 10);

    // A double click steps an enumeration through its sorted names, the
    // first after the last; Enter leaves an unchanged value alone.
    ClickName("HAlign");
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Memo1->HAlign, haLeft);
    for (const TzmoHAlign next : {haRight, haBlock, haCenter}) {
        Driver.DoubleClick(Inspector->Edit1, Point(3, 3));
        Driver.Advance(GetDoubleClickTime() + 10);
        EXPECT_EQ(Memo1->HAlign, next);
        EXPECT_EQ(Inspector->Edit1->GetText(), GetEnumName(TypeInfo<TzmoHAlign>(), next));
    }
    // A second click on the row that just became current does the same.
    ClickName("VAlign");
    ClickName("HAlign");
    Driver.Click(Inspector->PB, NameCell(Row("HAlign")));
    Driver.Click(Inspector->Edit1, Point(3, 3));
    EXPECT_EQ(Memo1->HAlign, haLeft);

    // A click in the first 15 pixels of a Boolean value flips it and the
    // current row stays.
    const Integer current = Inspector->GetItemIndex();
    const Integer visible = Row("Visible");
    Driver.Click(Inspector->PB, ValueCell(visible, 5));
    EXPECT_FALSE(Memo1->GetVisible());
    EXPECT_EQ(Inspector->GetItemIndex(), current);
    Driver.Advance(GetDoubleClickTime() + 10);
    Driver.Click(Inspector->PB, ValueCell(visible, 20));
    EXPECT_FALSE(Memo1->GetVisible()) << "past the first 15 pixels the row only becomes current";
    EXPECT_EQ(Inspector->GetItemIndex(), visible);

    // A click on the expand box and the double click it starts toggle once.
    const Integer font = Row("Font");
    const Integer rows = Rows().RowCount();
    Driver.DoubleClick(Inspector->PB, Point(5, font * Inspector->RowHeight() + 5));
    EXPECT_GT(Rows().RowCount(), rows);
    Driver.Advance(GetDoubleClickTime() + 10);
    Driver.DoubleClick(Inspector->PB, NameCell(font));
    EXPECT_EQ(Rows().RowCount(), rows) << "a double click on the name toggles too";
}

TEST_F(InspectorTest, TheDropDownListShowsEightRowsAndPicksAValue)
{
    TListSubject subject(nullptr);
    subject.SetName(QStringLiteral("Subject"));
    Inspector->SetBounds(100, 100, 260, 600);
    TList selected;
    selected.Add(&subject);
    Inspector->SetSelectedObjects(&selected);
    const Integer h = Inspector->RowHeight();

    struct Case {
        const char* Row;
        Integer Shown;
        bool Bar;
    };
    for (const Case c : {Case{"Eight", 8, false}, Case{"Nine", 8, true}}) {
        ClickName(c.Row);
        Driver.Advance(500);
        Driver.Click(Inspector->ComboBtn, Point(5, 5));
        TzmoPopupForm* popup = Inspector->DropDownForm();
        ASSERT_NE(popup, nullptr) << c.Row;
        EXPECT_EQ(popup->GetHeight(), c.Shown * h + 2) << c.Row;
        EXPECT_EQ(Inspector->DropDownList()->GetItemHeight(), h);
        const TPoint corner = Inspector->Edit1->ClientToScreen(Point(0, Inspector->Edit1->GetHeight()));
        EXPECT_EQ(popup->GetTop(), corner.Y);
        EXPECT_EQ(popup->GetWidth(), Inspector->PB->GetWidth() - Rows().SplitPos + 1) << c.Row << ": the column";
        popup->Close();
        Driver.ProcessEvents();
    }

    // A narrow value column: the list keeps its width and ends at the
    // right edge; with the bar it is wider by the bar's width.
    Rows().SplitPos = Inspector->PB->GetWidth() - 20;
    Integer widths[2];
    for (Integer i = 0; i < 2; ++i) {
        ClickName(i == 0 ? "Eight" : "Nine");
        Driver.Advance(500);
        Driver.Click(Inspector->ComboBtn, Point(5, 5));
        TzmoPopupForm* popup = Inspector->DropDownForm();
        ASSERT_NE(popup, nullptr);
        widths[i] = popup->GetWidth();
        const TPoint corner = Inspector->Edit1->ClientToScreen(Point(0, 0));
        EXPECT_EQ(popup->GetLeft() + popup->GetWidth(), corner.X + 20 - 2);
        popup->Close();
        Driver.ProcessEvents();
    }
    EXPECT_EQ(widths[1] - widths[0], GetSystemMetrics(SM_CXVSCROLL));

    // Low on the screen the list rises to end at the screen's bottom.
    Rows().SplitPos = Inspector->PB->GetWidth() / 2;
    Inspector->SetTop(Screen->GetHeight() - 200);
    Driver.ProcessEvents();
    ClickName("Nine");
    Driver.Advance(500);
    Driver.Click(Inspector->ComboBtn, Point(5, 5));
    ASSERT_NE(Inspector->DropDownForm(), nullptr);
    EXPECT_EQ(Inspector->DropDownForm()->GetTop() + Inspector->DropDownForm()->GetHeight(), Screen->GetHeight());

    // Picking an item sets the value.
    TListBox* list = Inspector->DropDownList();
    list->SetItemIndex(list->GetItems()->IndexOf(QStringLiteral("nk4")));
    list->OnClick(list);
    Driver.ProcessEvents();
    EXPECT_EQ(subject.Nine, nk4);
    EXPECT_EQ(Inspector->Edit1->GetText(), QStringLiteral("nk4"));
    EXPECT_EQ(Modifies, 1);
}

TEST_F(InspectorTest, ThePressThatClosedTheListDoesNotOpenItAgain)
{
    Select({Memo1});
    ClickName("HAlign");
    Driver.Advance(500);
    Driver.Click(Inspector->ComboBtn, Point(5, 5));
    ASSERT_NE(Inspector->DropDownForm(), nullptr);
    // The press on the button takes the activation from the list.
    Inspector->Show();
    Driver.ProcessEvents();
    EXPECT_EQ(Inspector->DropDownForm(), nullptr);
    Driver.Advance(50);
    Driver.Click(Inspector->ComboBtn, Point(5, 5));
    EXPECT_EQ(Inspector->DropDownForm(), nullptr);
    Driver.Advance(100);
    Driver.Click(Inspector->ComboBtn, Point(5, 5));
    EXPECT_NE(Inspector->DropDownForm(), nullptr);
}

TEST_F(InspectorTest, DescriptionsComeByClassThenByNameElseTheKeyShows)
{
    Select({Memo1});
    const Integer font = Row("Font");
    Rows().ToggleRow(font);
    Integer fontColor = font + 1;
    while (Rows().GetRowName(fontColor) != QStringLiteral("Color"))
        ++fontColor;
    struct Case {
        Integer Row;
        const char* Name;
        const char* Description;
    };
    for (const Case c : {Case{fontColor, "Color", "Colour of the text"}, Case{Row("Color"), "Color", "Fill colour of the object"},
                         Case{Row("HAlign"), "HAlign", "Horizontal alignment of the text"}}) {
        Inspector->SetItemIndex(c.Row);
        EXPECT_EQ(Inspector->PropL->GetCaption(), QString::fromLatin1(c.Name));
        EXPECT_EQ(Inspector->DescrL->GetCaption(), QString::fromLatin1(c.Description)) << c.Name;
    }
    Select({Data});
    Inspector->SetItemIndex(Row("Fields"));
    EXPECT_EQ(Inspector->DescrL->GetCaption(), QStringLiteral("propFields"));
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("propActive.TzmoHighlight")),
              QStringLiteral("Specifies if a highlight is active"));
}

TEST_F(InspectorTest, TheOwnerMustBeADesignerAndPreviewPageModeRefusesTheEventsTab)
{
    TForm form(nullptr);
    try {
        TzmoObjectInspector inspector(&form);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("The Owner of the object inspector should be TzmoCustomDesigner"));
    }

    TFakeDesigner previewDesigner(nullptr, Report.get(), true);
    for (TzmoCustomDesigner* owner : {static_cast<TzmoCustomDesigner*>(&previewDesigner),
                                      static_cast<TzmoCustomDesigner*>(Designer.get())}) {
        delete Inspector;
        Make(owner);
        Select({Memo1});
        TTabControl* tabs = Inspector->TabControl;
        const Integer tabY = tabs->GetHeight() / 2;
        Integer eventsX = 0;
        while (eventsX < tabs->GetWidth() && tabs->IndexOfTabAt(eventsX, tabY) != 1)
            ++eventsX;
        Driver.Click(tabs, Point(eventsX + 3, tabY));
        const bool preview = owner == &previewDesigner;
        EXPECT_EQ(tabs->GetTabIndex(), preview ? 0 : 1);
        EXPECT_EQ(Rows().ShowingEvents(), !preview);
        EXPECT_EQ(Row("OnBeforePrint") >= 0, !preview);
    }
}

TEST_F(InspectorTest, RowsArePaintedWithBoldMainNamesTheCurrentNameShadedAndOwnerDrawnValues)
{
    Select({Shape});
    Shape->SetColor(clRed);
    Inspector->SetItemIndex(Row("Height"));
    Inspector->PaintRows();
    const QImage& image = Inspector->Image()->Image();
    const Integer h = Inspector->RowHeight();
    const auto ink = [&](Integer Row, Integer Left, Integer Right, QRgb Colour) {
        Integer count = 0;
        for (Integer y = Row * h + 1; y < (Row + 1) * h - 1; ++y)
            for (Integer x = Left; x < Right; ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF);
        return count;
    };
    // The name cell of the current row is filled in the button face colour.
    const QRgb face = QColor(ColorToRGB(clBtnFace) & 0xFF, (ColorToRGB(clBtnFace) >> 8) & 0xFF,
                             (ColorToRGB(clBtnFace) >> 16) & 0xFF).rgb();
    EXPECT_GT(ink(Row("Height"), 2, 12, face), 10 * (h - 3) / 2);
    EXPECT_EQ(ink(Row("Curve"), 2, 12, face), 0);
    // The owner-drawn colour value shows its swatch.
    EXPECT_GT(ink(Row("Color"), Rows().SplitPos + 2, Inspector->PB->GetWidth(), qRgb(255, 0, 0)), 20);

    // Top-level main names are bold: more ink than the same text plain.
    const auto dark = [&](Integer Row) {
        Integer count = 0;
        for (Integer y = Row * h + 1; y < (Row + 1) * h - 1; ++y)
            for (Integer x = 13; x < Rows().SplitPos - 2; ++x)
                count += qGray(image.pixel(x, y)) < 128;
        return count;
    };
    TBitmap plain;
    plain.SetSize(200, h);
    plain.GetCanvas()->SetFont(Inspector->GetFont());
    plain.GetCanvas()->TextOut(0, 1, QStringLiteral("Left"));
    Integer plainInk = 0;
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < 200; ++x)
            plainInk += qGray(plain.Image().pixel(x, y)) < 128;
    EXPECT_GT(dark(Row("Left")), plainInk);
}

// A value wider than the in-place edit (a narrow inspector, a dialog
// button beside the value) shows from its first character, with all of it
// selected, both when its row becomes current and when the edit takes the
// focus: nothing of the text lies in the edit's left margin.
TEST_F(InspectorTest, AValueWiderThanTheEditShowsFromItsFirstCharacter)
{
    Inspector->SetBounds(100, 100, 150, 700);
    Select({Page});
    ClickName("BackPicture");
    TEdit* edit = Inspector->Edit1;
    ASSERT_TRUE(edit->Focused());
    TBitmap measure;
    measure.GetCanvas()->SetFont(edit->GetFont());
    ASSERT_GT(measure.GetCanvas()->TextWidth(edit->GetText()), edit->GetWidth()) << "the value does not fit";
    EXPECT_EQ(edit->GetSelLength(), edit->GetText().size());
    const QImage image = Driver.Grab(edit);
    const Integer rgb = ColorToRGB(edit->GetColor());
    const QRgb back = qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    // Text or the selection behind it.
    const auto inked = [&](int X) {
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(X, y) & 0xFFFFFF) != (back & 0xFFFFFF))
                return true;
        return false;
    };
    EXPECT_FALSE(inked(0) || inked(1)) << "the text starts after the margin, not cut by it";
    EXPECT_TRUE(inked(3) || inked(4) || inked(5)) << "the first character";
}

// A change repaints the rows it changed alone, and they come out as a
// whole paint of a new inspector draws them.
TEST_F(InspectorTest, AChangeRepaintsItsRowsAloneAsAWholePaintDrawsThem)
{
    Select({Shape});
    Inspector->SetItemIndex(Row("Height"));
    Driver.ProcessEvents();
    QRegion painted;
    SetPaintHook([&](HWND Wnd, const std::vector<TRect>& Rects) {
        if (Wnd == Inspector->Panel->GetHandle())
            for (const TRect& r : Rects)
                painted += QRect(r.Left, r.Top, r.Width(), r.Height());
    });
    const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
    const auto repainted = [&] {
        Driver.ProcessEvents();
        return std::exchange(painted, QRegion());
    };
    const auto row = [&](const char* Name) {
        return QRegion(0, Row(Name) * Inspector->RowHeight(), Inspector->PB->GetWidth(), Inspector->RowHeight());
    };
    Inspector->UpdateProperties();
    EXPECT_TRUE(repainted().isEmpty()) << "nothing changed";
    Shape->SetLeft(333);
    Inspector->UpdateProperties();
    EXPECT_EQ(repainted(), row("Left"));
    Shape->SetColor(clRed);
    Inspector->UpdateProperties();
    EXPECT_EQ(repainted(), row("Color"));
    Inspector->SetItemIndex(Row("Width"));
    Inspector->PaintRows();
    const QImage changed = Inspector->Image()->Image().copy();

    delete Inspector;
    Make(Designer.get());
    Select({Shape});
    Inspector->SetItemIndex(Row("Width"));
    Inspector->PaintRows();
    EXPECT_TRUE(Inspector->Image()->Image() == changed);
}

TEST_F(InspectorTest, TheWheelScrollsTheRowsByOneRow)
{
    Inspector->SetBounds(100, 100, 260, 300);
    Select({Memo1});
    Driver.ProcessEvents();
    TControlScrollBar* bar = Inspector->Box->GetVertScrollBar();
    bar->SetPosition(0);
    Driver.Wheel(Inspector->PB, Point(20, 20), -120);
    EXPECT_EQ(bar->GetPosition(), Inspector->RowHeight());
    Driver.Wheel(Inspector->PB, Point(20, 40), 120);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(InspectorTest, TheColumnBorderIsDraggedWithinTheBox)
{
    Select({Memo1});
    const Integer split = Rows().SplitPos;
    const TPoint border(split - 1, 5);
    Driver.MouseMove(Inspector->PB, border);
    EXPECT_EQ(Inspector->PB->GetCursor(), crHSplit);
    Driver.MouseDown(Inspector->PB, border);
    Driver.MouseMove(Inspector->PB, Point(split + 40, 5), {ssLeft});
    Driver.MouseMove(Inspector->PB, Point(Inspector->PB->GetWidth() - 10, 5), {ssLeft});
    Driver.MouseUp(Inspector->PB, Point(Inspector->PB->GetWidth() - 10, 5));
    EXPECT_EQ(Rows().SplitPos, split + 40) << "not within 30 pixels of the edge";
    EXPECT_EQ(Inspector->Edit1->GetLeft(), split + 42);
    Driver.MouseMove(Inspector->PB, Point(20, 5));
    EXPECT_EQ(Inspector->PB->GetCursor(), crDefault);
}

TEST_F(InspectorTest, AClippedNameOrValueShowsWholeInAHintUntilTheMouseLeaves)
{
    Select({Memo1});
    Rows().SplitPos = 40;
    TControl* hint = Inspector->HintWindow();
    const Integer h = Inspector->RowHeight();
    Driver.MouseMove(Inspector->PB, Point(20, Row("Top") * h + 4));
    EXPECT_FALSE(hint->GetVisible()) << "a name that fits";
    Driver.MouseMove(Inspector->PB, Point(20, Row("AllowExpressions") * h + 4));
    EXPECT_TRUE(hint->GetVisible());
    Inspector->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(hint->GetVisible());
}

// After wheel turns the window shows the rows where the mouse hits them:
// what it shows is what a fresh paint draws, and a click on a row's name
// there takes that row.
TEST_F(InspectorTest, AfterWheelTurnsTheRowsShownAreTheRowsClicked)
{
    Inspector->SetBounds(100, 100, 260, 300);
    Select({Page});
    Driver.ProcessEvents();
    for (int i = 0; i < 3; ++i)
        Driver.Wheel(Inspector->PB, Point(20, 40), -120);
    Driver.ProcessEvents();
    ASSERT_GT(Inspector->Box->GetVertScrollBar()->GetPosition(), 0);
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(Inspector->Widget()->winId()).toImage();
    const QImage drawn = Driver.Grab(Inspector);
    EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == drawn.convertToFormat(QImage::Format_RGB32));
    ClickName("PaperHeight");
    EXPECT_EQ(Rows().GetRowName(Inspector->GetItemIndex()), QStringLiteral("PaperHeight"));
}
