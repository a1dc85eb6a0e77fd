// The component editors of the report objects: their context-menu items,
// what the items change on the selection, the double-click roads that need
// no designer window, and the palette's drawing objects.
#include "GuiDriver.h"
#include "Menus.h"
#include "fakes/ReportFakes.h"
#include "zmoClassBands.h"
#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoClassViews.h"
#include "zmoDMPClass.h"
#include "zmoDesgnEditors.h"
#include "zmoEditFormat.h"
#include "zmoEditMemo.h"
#include "zmoEditSysMemo.h"
#include "zmoObjectRegistry.h"
#include "zmoReportLibrary.h"
#include "zmoUnicodeCtrls.h"

#include <gtest/gtest.h>

namespace {

// Gives a test its own report, with a page, bands and views, a fake designer that holds the
// selection, and a popup menu that the editors fill.
class ComponentEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        Page = new TzmoReportPage(Report.get());
        Master = Add<TzmoMasterData>(Page, "MasterData1");
        Group = Add<TzmoGroupHeader>(Page, "GroupHeader1");
        Footer = Add<TzmoFooter>(Page, "Footer1");
        ColumnHeader = Add<TzmoColumnHeader>(Page, "ColumnHeader1");
        PageFooter = Add<TzmoPageFooter>(Page, "PageFooter1");
        Memo1 = Add<TzmoMemoView>(Master, "Memo1");
        Memo2 = Add<TzmoMemoView>(Master, "Memo2");
        // Memo2 is the object that must not change: tests select it beside free ones and check
        // that commands pass it by.
        Memo2->SetRestrictions({rfDontModify});
        Line = Add<TzmoLineView>(Master, "Line1");
        Picture = Add<TzmoPictureView>(Master, "Picture1");
        Subreport = Add<TzmoSubreport>(Master, "Subreport1");
        DotMatrixMemo = Add<TzmoDMPMemoView>(Master, "DMPMemo1");
    }
    template <class T>
    T* Add(TzmoComponent* Parent, const char* Name)
    {
        auto* object = new T(Parent);
        object->SetName(QString::fromLatin1(Name));
        return object;
    }
    void Select(std::initializer_list<TzmoComponent*> Objects)
    {
        Designer->SelectedObjects()->Clear();
        for (TzmoComponent* object : Objects)
            Designer->SelectedObjects()->Add(object);
    }
    // The editor of the first of Objects, with them selected.
    std::unique_ptr<TzmoComponentEditor> EditorFor(std::initializer_list<TzmoComponent*> Objects)
    {
        Select(Objects);
        // The menu is shared by the calls of a test. Without this, MenuOf would also list what the
        // previous editor added.
        Menu->GetItems()->Clear();
        // The first object alone decides which editor is made, so Objects must not be empty; the
        // others are reached through the designer's selection. The caller owns the editor, which
        // works on the fixture's designer and menu.
        return zmoComponentEditors()->GetComponentEditor(*Objects.begin(), Designer.get(), Menu.get());
    }
    // The menu items as "caption|tag", with "|v" when checked.
    QStringList MenuOf(std::initializer_list<TzmoComponent*> Objects)
    {
        // The editor is a temporary, gone after this statement. Its items stay in Menu, where the
        // loop reads them.
        EditorFor(Objects)->GetMenuItems();
        QStringList items;
        for (Integer i = 0; i < Menu->GetItems()->Count(); ++i) {
            TMenuItem* item = Menu->GetItems()->Items(i);
            // A ticked item with tag 4 reads "Word Wrap|4|v", a separator "-|-1".
            items << QStringLiteral("%1|%2%3").arg(item->GetCaption()).arg(item->GetTag())
                         .arg(item->GetChecked() ? "|v" : "");
        }
        return items;
    }

    // Members are built in this order and destroyed in reverse: the driver outlives the report
    // objects, and Report must exist before Designer's initializer uses it.
    TGuiDriver Driver;
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    std::unique_ptr<TFakeDesigner> Designer = std::make_unique<TFakeDesigner>(nullptr, Report.get(), false);
    std::unique_ptr<TPopupMenu> Menu = std::make_unique<TPopupMenu>(nullptr);
    TzmoReportPage* Page = nullptr;
    TzmoMasterData* Master = nullptr;
    TzmoGroupHeader* Group = nullptr;
    TzmoFooter* Footer = nullptr;
    TzmoColumnHeader* ColumnHeader = nullptr;
    TzmoPageFooter* PageFooter = nullptr;
    TzmoMemoView* Memo1 = nullptr;
    TzmoMemoView* Memo2 = nullptr;
    TzmoLineView* Line = nullptr;
    TzmoPictureView* Picture = nullptr;
    TzmoSubreport* Subreport = nullptr;
    TzmoDMPMemoView* DotMatrixMemo = nullptr;
};

using ComponentEditorsTextDialogs = ComponentEditors;

// The tail that the memo, line and picture menus share. Its tags start at 50, above those the
// views use for their own items, so a tag alone tells Execute which item was meant.
const QStringList ViewItems{"Shift|50|v", "Shift When Overlapped|51", "Visible|52|v", "Printable|53|v"};
// Kept apart from MemoStretch because a plain memo has "Allow HTML Tags" between the two lists and
// a dot-matrix memo does not.
const QStringList MemoFlags{"Display Format...|1", "Clear Contents|2", "-|-1", "Auto Width|3", "Word Wrap|4|v",
                            "Suppress Repeated Values|5", "Hide Zeros|6", "Allow Expressions|7|v"};
const QStringList MemoStretch{"-|-1", "Stretch|40", "Stretch to Max Height|41"};

} // namespace

TEST_F(ComponentEditors, EachObjectGetsItsMenuItemsInOrder)
{
    // Shows that the tick comes from the object: Master now expects "Stretch|10|v", while Footer,
    // left as created, expects "Stretch|10".
    Master->Stretched = true;
    // Tags 10 to 14 are items shared between band kinds, numbers from 0 a kind's own: master data
    // has "Start New Page|14", then "Print If Detail Empty|0". A column header has just 10 and 13,
    // and two selected bands give an empty menu.
    const struct {
        const char* Name;
        std::initializer_list<TzmoComponent*> Selection;
        QStringList Items;
    } cases[] = {
        {"memo", {Memo1}, MemoFlags + QStringList{"Allow HTML Tags|8"} + MemoStretch + ViewItems},
        {"dot-matrix memo", {DotMatrixMemo}, MemoFlags + MemoStretch + ViewItems},
        {"line", {Line}, QStringList{"Diagonal|0", "Stretch|1"} + ViewItems},
        {"picture",
         {Picture},
         QStringList{"Auto Size|0", "Stretch|1|v", "Center|2", "Keep Aspect Ratio|3|v", "-|-1"} + ViewItems},
        {"master data",
         {Master},
         {"Stretch|10|v", "Allow Split|11", "Keep Child Together|12", "Print Child If Invisible|13", "Start New Page|14",
          "Print If Detail Empty|0", "Footer After Each Row|1", "Keep Detail Together|2", "Keep Footer Together|3", "Keep Header Together|4"}},
        {"footer", {Footer}, {"Stretch|10", "Allow Split|11", "Keep Child Together|12", "Print Child If Invisible|13"}},
        {"column header", {ColumnHeader}, {"Stretch|10", "Print Child If Invisible|13"}},
        {"page footer", {PageFooter}, {"Print On First Page|0|v", "Print On Last Page|1|v"}},
        {"group header",
         {Group},
         {"Stretch|10", "Allow Split|11", "Keep Child Together|12", "Print Child If Invisible|13", "Start New Page|14",
          "Keep Together|0", "Reprint On New Page|1", "Drill-Down|2", "Reset Page Numbers|3"}},
        {"two bands", {Master, Footer}, {}},
        {"subreport", {Subreport}, {"Print On Parent|0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuOf(c.Selection), c.Items) << c.Name;
}

// The cases share their objects with no reset, so order counts: "stretch to max" sets what
// "stretch off" takes away, and "shift off" likewise follows "shift when overlapped".
TEST_F(ComponentEditors, ExecuteChangesTheSelectionButNotRestrictedObjects)
{
    Memo1->SetText("text");
    const struct {
        const char* Name;
        std::initializer_list<TzmoComponent*> Selection;
        Integer Tag;
        bool Checked;
        // Tag 4 on Memo1 and Memo2 gives true, on Memo2 alone false: one modifiable object is
        // enough. True does not prove a change, as the unknown tag 99 gives it too, so Effect is
        // checked separately.
        bool Result;
        // A function, because the state has to be read after Execute and not while the table is
        // built.
        std::function<bool()> Effect;
    } cases[] = {
        {"word wrap", {Memo1, Memo2}, 4, false, true, [&] { return !Memo1->WordWrap && Memo2->WordWrap; }},
        {"restricted memo only", {Memo2}, 4, false, false, [&] { return Memo2->WordWrap; }},
        {"clear", {Memo1}, 2, false, true, [&] { return Memo1->GetText().isEmpty(); }},
        {"stretch to max", {Memo1}, 41, true, true, [&] { return Memo1->StretchMode == smMaxHeight; }},
        {"stretch off", {Memo1}, 40, false, true, [&] { return Memo1->StretchMode == smDontStretch; }},
        {"visible on memo and line", {Memo1, Line, Memo2}, 52, false, true,
         [&] { return !Memo1->GetVisible() && !Line->GetVisible() && Memo2->GetVisible(); }},
        {"shift when overlapped", {Line}, 51, true, true, [&] { return Line->GetShiftMode() == smWhenOverlapped; }},
        {"shift off", {Line}, 50, false, true, [&] { return Line->GetShiftMode() == smDontShift; }},
        {"restricted view only", {Memo2}, 53, false, false, [&] { return Memo2->GetPrintable(); }},
        {"line stretch", {Line, Memo1}, 1, true, true, [&] { return Line->StretchMode == smMaxHeight; }},
        {"diagonal", {Line}, 0, true, true, [&] { return Line->Diagonal; }},
        {"picture center", {Picture}, 2, true, true, [&] { return Picture->Center; }},
        {"picture aspect", {Picture}, 3, false, true, [&] { return !Picture->KeepAspectRatio; }},
        {"band split", {Master}, 11, true, true, [&] { return Master->AllowSplit; }},
        {"data band keep footer", {Master}, 3, true, true, [&] { return Master->KeepFooter; }},
        {"unknown band tag", {Master}, 99, true, true, [] { return true; }},
        {"page footer last page", {PageFooter}, 1, false, true, [&] { return !PageFooter->PrintOnLastPage; }},
        {"group drill down", {Group}, 2, true, true, [&] { return Group->DrillDown; }},
        {"subreport on parent", {Subreport}, 0, true, true, [&] { return Subreport->PrintOnParent; }},
    };
    for (const auto& c : cases) {
        // The first object gives the tag its meaning: for {Line, Memo1}, tag 1 is the line's
        // Stretch, though on a memo it is Display Format.
        EXPECT_EQ(EditorFor(c.Selection)->Execute(c.Tag, c.Checked), c.Result) << c.Name;
        EXPECT_TRUE(c.Effect()) << c.Name;
    }

    // Comes after the loop because the band cases there need Master modifiable. Tag 4 is the data
    // band's own item and 14 a shared one, so the restriction is tested for both groups.
    Master->SetRestrictions({rfDontModify});
    EXPECT_FALSE(EditorFor({Master})->Execute(4, true));
    EXPECT_FALSE(Master->KeepHeader);
    EXPECT_FALSE(EditorFor({Master})->Execute(14, true));
    EXPECT_FALSE(Master->StartNewPage);
}

TEST_F(ComponentEditors, ResetPageNumbersTurnsStartNewPageOnButNotOff)
{
    auto editor = EditorFor({Group});
    EXPECT_TRUE(editor->Execute(3, true));
    EXPECT_TRUE(Group->ResetPageNumbers);
    EXPECT_TRUE(Group->StartNewPage);
    EXPECT_TRUE(editor->Execute(3, false));
    EXPECT_FALSE(Group->ResetPageNumbers);
    // Turning the reset off leaves StartNewPage on, so undoing both takes a second command.
    EXPECT_TRUE(Group->StartNewPage);
}

TEST_F(ComponentEditors, DisplayFormatGoesToEveryModifiableMemoOnOkOnly)
{
    Memo1->SetShiftMode(smWhenOverlapped);
    Memo1->GetDisplayFormat()->FormatStr = "%2.2f";
    // A snapshot of Memo1 as its differences from Memo2, which stays fixed; the same text after
    // the cancel means nothing changed.
    const String before = Memo1->Diff(Memo2);
    EXPECT_FALSE(EditorFor({Memo1})->Execute(1, true)) << "cancelled";
    EXPECT_EQ(Memo1->Diff(Memo2), before);

    // Stands after the restricted Memo2 in the selection, so the command has to go on past it.
    auto* memo3 = Add<TzmoMemoView>(Master, "Memo3");
    String shown;
    // Runs inside Execute while the dialog is open, so it is set beforehand. It copies the text
    // out for the checks that follow, and the cast throws if another form appears.
    Driver.OnModal([&](TCustomForm& Form) {
        auto& dialog = dynamic_cast<TzmoFormatEditorForm&>(Form);
        shown = dialog.FormatE->GetText();
        dialog.CategoryLB->SetItemIndex(fkNumeric);
        dialog.FormatE->SetText("#,##0");
        dialog.SetModalResult(mrOk);
    });
    EXPECT_TRUE(EditorFor({Memo1, Memo2, memo3})->Execute(1, true));
    // The handler refers to locals of this test and Driver outlives them, so it is removed here.
    Driver.OnModal(nullptr);
    EXPECT_EQ(shown, "%2.2f");
    EXPECT_EQ(Memo1->GetDisplayFormat()->FormatStr, "#,##0");
    EXPECT_EQ(memo3->GetDisplayFormat()->Kind, fkNumeric);
    EXPECT_EQ(Memo2->GetDisplayFormat()->FormatStr, "") << "restricted";
    EXPECT_EQ(Memo1->GetShiftMode(), smWhenOverlapped);
}

// The suite name is an alias of ComponentEditors: same fixture, but the tests run and filter under
// their own name.
TEST_F(ComponentEditorsTextDialogs, AMemoEditedInItsDialogLosesItsFieldBinding)
{
    auto* data = new TzmoUserDataSet(Report.get());
    data->SetName("Data1");
    Memo1->SetDataSet(data);
    Memo1->SetDataField("Name");
    // The text matches the binding: set name, then field in quotes. Typing "Total" instead ends
    // that match, and DataField is emptied with it.
    Memo1->SetText("[Data1.\"Name\"]");
    auto editor = EditorFor({Memo1});
    ASSERT_TRUE(editor->HasEditor());
    EXPECT_FALSE(editor->Edit()) << "cancelled";
    EXPECT_EQ(Memo1->GetDataField(), "Name");

    TzmoCustomMemoView* edited = nullptr;
    Driver.OnModal([&](TCustomForm& Form) {
        auto& dialog = dynamic_cast<TzmoMemoEditorForm&>(Form);
        edited = dialog.MemoView;
        SetWideText(dialog.M, "Total");
        dialog.SetModalResult(mrOk);
    });
    EXPECT_TRUE(editor->Edit());
    Driver.OnModal(nullptr);
    EXPECT_EQ(edited, Memo1);
    EXPECT_EQ(Memo1->GetText().trimmed(), "Total");
    EXPECT_EQ(Memo1->GetDataField(), "");
}

TEST_F(ComponentEditorsTextDialogs, ASystemTextTakesTheDialogsText)
{
    auto* sysMemo = Add<TzmoSysMemoView>(Master, "SysMemo1");
    sysMemo->SetText("[PAGE#]");
    String shown;
    Driver.OnModal([&](TCustomForm& Form) {
        auto& dialog = dynamic_cast<TzmoSysMemoEditorForm&>(Form);
        // Read before the controls are touched, so it is the text the dialog opened with.
        shown = dialog.Text;
        dialog.TextRB->SetChecked(true);
        dialog.TextE->SetText("Page total");
        dialog.SetModalResult(mrOk);
    });
    EXPECT_TRUE(EditorFor({sysMemo})->Edit());
    Driver.OnModal(nullptr);
    EXPECT_EQ(shown.trimmed(), "[PAGE#]");
    EXPECT_EQ(sysMemo->GetText().trimmed(), "Page total");
}

TEST_F(ComponentEditors, SubreportDoubleClickShowsItsPageWithoutAChange)
{
    auto* subPage = new TzmoReportPage(Report.get());
    Subreport->SetPage(subPage);
    auto editor = EditorFor({Subreport});
    ASSERT_TRUE(editor->HasEditor());
    // False although the page is shown: the result tells of a change to the report, and switching
    // pages is none.
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(Designer->Page, subPage);
    EXPECT_FALSE(Designer->GetModified());
}

TEST_F(ComponentEditors, EditorsComeByExactClassElseTheLastAncestor)
{
    // Classes can share an editor: a dot-matrix memo gets the memo's, and a shape gets the general
    // view editor. Footer has the plain band editor, Master the data band's.
    const struct {
        TzmoComponent* Object;
        TClass Editor;
    } cases[] = {
        {Page, TzmoPageEditor::StaticClass()},        {Memo1, TzmoMemoEditor::StaticClass()},
        {DotMatrixMemo, TzmoMemoEditor::StaticClass()}, {Line, TzmoLineEditor::StaticClass()},
        {Footer, TzmoBandEditor::StaticClass()},      {Master, TzmoDataBandEditor::StaticClass()},
        {PageFooter, TzmoPageFooterEditor::StaticClass()}, {Subreport, TzmoSubreportEditor::StaticClass()},
        {Add<TzmoShapeView>(Master, "Shape1"), TzmoViewEditor::StaticClass()},
        {Add<TzmoSysMemoView>(Master, "SysMemo1"), TzmoSysMemoEditor::StaticClass()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorFor({c.Object})->ClassType(), c.Editor) << c.Object->GetName().toStdString();
}

TEST_F(ComponentEditors, PaletteDrawingEntriesMakeTheirLinesAndShapes)
{
    TzmoObjectCollection* objects = zmoObjects();
    // The class alone is not enough, as TzmoLineView has an entry for each of the flags 1 to 4.
    // Null when no entry matches both.
    const auto entry = [&](TClass Class, Word Flags) -> TzmoObjectItem* {
        for (Integer i = 0; i < objects->GetCount(); ++i)
            if (objects->Items(i)->ClassRef == Class && objects->Items(i)->Flags == Flags)
                return objects->Items(i);
        return nullptr;
    };
    const struct {
        Word Flags;
        Integer Image;
        bool ArrowStart, ArrowEnd;
    } lines[] = {{1, 7, false, false}, {2, 63, false, true}, {3, 64, true, false}, {4, 65, true, true}};
    for (const auto& l : lines) {
        TzmoObjectItem* item = entry(TzmoLineView::StaticClass(), l.Flags);
        ASSERT_TRUE(item) << l.Flags;
        EXPECT_EQ(item->ButtonImageIndex, l.Image);
        EXPECT_EQ(item->Pages, 2);
        EXPECT_EQ(item->CategoryName, "Draw");
        std::unique_ptr<TzmoComponent> line(TzmoComponent::DesignCreate(item->ClassRef, nullptr, item->Flags));
        auto* made = ObjectCast<TzmoLineView>(line.get());
        ASSERT_TRUE(made);
        // Palette lines are diagonal with these flags, whereas a line created directly is not, as
        // its unticked menu item shows.
        EXPECT_TRUE(made->Diagonal) << l.Flags;
        EXPECT_EQ(made->ArrowStart, l.ArrowStart) << l.Flags;
        EXPECT_EQ(made->ArrowEnd, l.ArrowEnd) << l.Flags;
    }
    // Flags are read per class: 4 is a double arrow for a line and a diamond for a shape.
    TzmoObjectItem* diamond = entry(TzmoShapeView::StaticClass(), 4);
    ASSERT_TRUE(diamond);
    EXPECT_EQ(diamond->ButtonImageIndex, 31);
    std::unique_ptr<TzmoComponent> shape(TzmoComponent::DesignCreate(diamond->ClassRef, nullptr, diamond->Flags));
    EXPECT_EQ(ObjectCast<TzmoShapeView>(shape.get())->Shape, skDiamond);
    EXPECT_EQ(entry(TzmoSubreport::StaticClass(), 0)->Pages, 10);
    EXPECT_EQ(entry(TzmoMemoView::StaticClass(), 0)->Pages, 3);
    EXPECT_EQ(entry(TzmoSysMemoView::StaticClass(), 0)->ButtonImageIndex, 32);
}
