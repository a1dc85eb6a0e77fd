// The designer's object palette: which buttons a page kind shows, arming
// the workspace, inserting the drawn object (naming, sample format,
// containers, the settings component's event, subreports), the refusals,
// and the Extra Tools wizards.
#include "DesignerFixture.h"
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoDsgnIntf.h"
#include "zmoObjectRegistry.h"
#include "zmoRes.h"
#include "zmoSampleFormat.h"

namespace {

// A view without a default size.
class TPalBoxView : public TzmoView {
    T_CLASS(TPalBoxView, TzmoView)
public:
    using TzmoView::TzmoView;
};

// A container that takes what is drawn inside it.
class TPalContainer : public TzmoView {
    T_CLASS(TPalContainer, TzmoView)
public:
    explicit TPalContainer(TComponent* AOwner) : TzmoView(AOwner)
    {
        ObjectStyle.Include(csoDesignHooks);
        // The arming test expects this size, 200 by 100, in the workspace's DefaultWidth and
        // DefaultHeight, so a change here must be made there too.
        SetWidth(200);
        SetHeight(100);
    }
    // Claims each object it is asked about by returning true. It only notes the pointer and sets
    // no parent, so the insertion test can tell from Adopted which object was offered and then
    // check that the form does not list it.
    bool DesignQuery(TzmoComponent* Object) override
    {
        Adopted.push_back(Object);
        return true;
    }
    // Static, so a test can read it without finding the container the designer made. The pointers
    // are not owned, and SetUp empties the list so that no entries carry over from an earlier
    // test.
    static inline std::vector<TzmoComponent*> Adopted;
};

// Adds nothing to its base. It is the one object registered inside a category, so the palette
// shows it through the PalCat button and not by a button of its own class.
class TPalDialogThing : public TzmoDialogComponent {
    T_CLASS(TPalDialogThing, TzmoDialogComponent)
public:
    using TzmoDialogComponent::TzmoDialogComponent;
};

class TPalWizard : public TzmoCustomWizard {
    T_CLASS(TPalWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    String GetDescription() const override { return QStringLiteral("Pal wizard"); }
    // Counts the run and hands back the answer the test chose. The toolbar test expects the report
    // to be marked modified on true and left alone on false.
    bool Execute() override
    {
        ++Runs;
        return Answer;
    }
    static inline Integer Runs = 0;
    // SetUp resets Runs but not this, so a test that sets it to false has to put it back to true.
    static inline bool Answer = true;
};

// Counts the objects it was asked to edit.
class TPalEditor : public TzmoComponentEditor {
    T_CLASS(TPalEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override
    {
        Edited.push_back(Component);
        return false;
    }
    // SetUp does not clear this list; the test that registers the editor does so itself before it
    // counts.
    static inline std::vector<TObject*> Edited;
};

// Replaces whatever the global registries hold with a small known set of classes, so that the
// tests can compare the palette with exact lists. The report gets one page of each kind, in a
// fixed order the tests address by index.
class DesignerPalette : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // Both registries are emptied before anything is registered, or buttons from earlier
        // registrations would turn up in the expected lists. The collection is fetched after the
        // clearing and not before it.
        zmoDsgnIntfFinalization();
        zmoFreeObjects();
        TzmoObjectCollection* objects = zmoObjects();
        // The third argument goes with the page kind in ButtonsFollowThePageKind: entries with 2
        // are expected on the report page, the one with 8 on the dot-matrix page, and the one with
        // 5 on both the data and the dialog page. The order of registration is also the order of
        // the expected buttons.
        objects->RegisterObject(TzmoMemoView::StaticClass(), nullptr, 2, 2);
        objects->RegisterObject(TzmoLineView::StaticClass(), nullptr, 2, 5);
        objects->RegisterObject(TPalBoxView::StaticClass(), nullptr, 2, 6);
        objects->RegisterObject(TPalContainer::StaticClass(), nullptr, 2, 7);
        objects->RegisterObject(TzmoSubreport::StaticClass(), nullptr, 2, 8);
        objects->RegisterObject(TzmoDMPMemoView::StaticClass(), nullptr, 8, 9);
        // The hint is given as a resource key; the button is expected to show the text "Code".
        objects->RegisterCategory(QStringLiteral("PalCat"), nullptr, 10, QStringLiteral("dsCode"));
        objects->RegisterObject(TPalDialogThing::StaticClass(), nullptr, 5, 11, 0, QStringLiteral("PalCat"));
        // Nothing is registered under this category, so that a test can check that it gets no
        // button at all.
        objects->RegisterCategory(QStringLiteral("Empty"), nullptr, 12);
        // The toolbar test counts exactly one button on ExtraToolsTB, so a second wizard
        // registered this way would break it.
        zmoWizards()->Register(TPalWizard::StaticClass(), true);
        TPalContainer::Adopted.clear();
        TPalWizard::Runs = 0;

        (new TzmoDataPage(Report.get()))->SetName(QStringLiteral("Data"));
        // The order of creation fixes the indexes passed to ReloadPages: 0 is Data, 1 is Page1, 2
        // is Dialog1 and 3 is Dots1. A page made later by a subreport therefore lands at index 4.
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Page->SetSizeAndDimensions(9, 210, 297);
        (new TzmoDialogPage(Report.get()))->SetName(QStringLiteral("Dialog1"));
        (new TzmoDMPPage(Report.get()))->SetName(QStringLiteral("Dots1"));
    }
    // Drops the test classes from the global registries so that later tests do not meet them. The
    // dot-matrix initialization has to come after the clearing, which would otherwise undo it, and
    // the base fixture is taken down last.
    void TearDown() override
    {
        zmoDsgnIntfFinalization();
        zmoFreeObjects();
        zmoDMPClassInitialization();
        DesignerFixture::TearDown();
    }
    // Looks the button up by its component name. The cast is unchecked, so Name must belong to a
    // tool button of the form.
    static TToolButton* Button(TzmoDesignerForm& Form, const char* Name)
    {
        return static_cast<TToolButton*>(Form.FindComponent(QString::fromLatin1(Name)));
    }
    // The palette button of a registered class or category.
    static TToolButton* ButtonOf(TzmoDesignerForm& Form, TClass Class, const String& Category = String())
    {
        // Visibility is not looked at, so a button hidden for the current page is found as well.
        // That is how the PalCat hint can be read while no page is shown, and why nullptr means
        // that no such button was made.
        for (Integer i = 0; i < Form.ObjectsTB1->ButtonCount(); ++i) {
            TToolButton* button = Form.ObjectsTB1->Buttons(i);
            // The tag 1000 marks a tool such as ObjectSelectB. Other tags are indexes into
            // zmoObjects(), so tools have to be skipped before the tag is used as one.
            if (button->GetTag() == 1000)
                continue;
            TzmoObjectItem* item = zmoObjects()->Items(button->GetTag());
            // Both parts must match. A category's own button has no class, so it is asked for with
            // nullptr and the category name; a class registered in a category is not found unless
            // that category is passed.
            if (item->ClassRef == Class && item->CategoryName == Category)
                return button;
        }
        return nullptr;
    }
    // Draws an object of Class on the page from (X, Y) by (DX, DY) pixels.
    void Draw(TzmoDesignerForm& Form, TClass Class, Integer X, Integer Y, Integer DX, Integer DY)
    {
        // The click arms the workspace, and the press, drag and release then give the rectangle.
        // The page that offers Class must already be loaded. DX or DY may be 0, as for a
        // horizontal line.
        Driver.Click(ButtonOf(Form, Class), Point(5, 5));
        TzmoDesignerWorkspace* workspace = Form.Workspace();
        Driver.MouseMove(workspace, Point(X, Y));
        Driver.MouseDown(workspace, Point(X, Y));
        Driver.MouseMove(workspace, Point(X + DX, Y + DY), {ssLeft});
        Driver.MouseUp(workspace, Point(X + DX, Y + DY));
    }
    // The visible palette buttons, by name or class name.
    static QStringList Visible(TzmoDesignerForm& Form)
    {
        QStringList names;
        for (Integer i = 0; i < Form.ObjectsTB1->ButtonCount(); ++i) {
            TToolButton* button = Form.ObjectsTB1->Buttons(i);
            if (!button->GetVisible())
                continue;
            // A tool is listed by its component name, a class by its class name and a category by
            // its category name. The toolbar's order is kept, so comparing the lists checks the
            // order too.
            TzmoObjectItem* item = button->GetTag() == 1000 ? nullptr : zmoObjects()->Items(button->GetTag());
            names << (!item ? button->GetName() : item->ClassRef ? ClassNameOf(item->ClassRef) : item->CategoryName);
        }
        return names;
    }

    TzmoReportPage* Page = nullptr;
};

// Expected on the report and dot-matrix pages, ahead of the object buttons, and missing on the
// data and dialog pages. The order counts, since whole lists are compared.
const QStringList Tools{"ObjectSelectB", "HandToolB", "ZoomToolB", "TextToolB", "FormatToolB", "ObjectBandB"};

} // namespace

TEST_F(DesignerPalette, ButtonsFollowThePageKind)
{
    Design([&](TzmoDesignerForm& form) {
        struct Case {
            Integer Page;
            QStringList Visible;
        } cases[] = {
            {1, Tools + QStringList{"TzmoMemoView", "TzmoLineView", "TPalBoxView", "TPalContainer", "TzmoSubreport"}},
            {2, {"PalCat"}},
            {0, {"PalCat"}},
            {3, Tools + QStringList{"TzmoDMPMemoView"}},
        };
        for (const Case& c : cases) {
            // The same form goes from page to page, so each case also shows that the buttons of
            // the page before are hidden again and that the select tool is pressed anew.
            form.ReloadPages(c.Page);
            EXPECT_EQ(Visible(form), c.Visible) << c.Page;
            EXPECT_TRUE(Button(form, "ObjectSelectB")->GetDown());
        }
        // With -1 no page is shown, and the tools are hidden along with the objects.
        form.ReloadPages(-1);
        EXPECT_TRUE(Visible(form).isEmpty());
        EXPECT_EQ(ButtonOf(form, nullptr, QStringLiteral("Empty")), nullptr) << "a category without objects";
        EXPECT_EQ(ButtonOf(form, nullptr, QStringLiteral("PalCat"))->GetHint(), QStringLiteral("Code"));
        EXPECT_EQ(Button(form, "ZoomToolB")->GetImageIndex(), 28);
        EXPECT_EQ(Button(form, "HandToolB")->GetHint(), ResourceText(2373));
        // ZoomToolB is third in Tools, so two buttons stand above it and its top is two button
        // heights.
        EXPECT_EQ(Button(form, "ZoomToolB")->GetTop(), 2 * form.ObjectsTB1->GetButtonHeight()) << "one per row";
    });
}

TEST_F(DesignerPalette, ArmingUsesTheClassSizeOrTheDefaultOfTheUnits)
{
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        TzmoDesignerWorkspace* workspace = form.Workspace();
        struct Case {
            Integer Units;
            // The first three sizes are five to one, as 94.48825 / 5 = 18.89765, 96 / 5 = 19.2 and
            // 80 / 5 = 16. The last, 96 by 17, is not, so each unit needs its own expected pair.
            Extended Width, Height;
        } cases[] = {{0, 94.48825, 18.89765}, {1, 96, 19.2}, {2, 80, 16}, {3, 96, 17}};
        for (const Case& c : cases) {
            form.SetUnits(c.Units);
            // The button is clicked again after each change of units, so the size checked is the
            // one set by arming under those units. TPalBoxView sets no size itself, which is what
            // brings the default in.
            Driver.Click(ButtonOf(form, TPalBoxView::StaticClass()), Point(5, 5));
            EXPECT_EQ(workspace->Insertion.ComponentClass, TPalBoxView::StaticClass());
            EXPECT_NEAR(workspace->Insertion.DefaultWidth, c.Width, 1e-9) << c.Units;
            EXPECT_NEAR(workspace->Insertion.DefaultHeight, c.Height, 1e-9) << c.Units;
        }
        // The loop ended with units 3, whose default is 96 by 17. Getting 200 by 100 here shows
        // that a class with a size of its own is not given the default.
        Driver.Click(ButtonOf(form, TPalContainer::StaticClass()), Point(5, 5));
        EXPECT_EQ(workspace->Insertion.DefaultWidth, 200) << "the class's own size";
        EXPECT_EQ(workspace->Insertion.DefaultHeight, 100);
        // A tool ends the insertion and becomes the workspace's tool.
        Driver.Click(Button(form, "ZoomToolB"), Point(5, 5));
        EXPECT_EQ(workspace->Insertion.ComponentClass, nullptr);
        EXPECT_EQ(static_cast<TDesignerWorkspace*>(workspace)->GetTool(), wtZoom);
        // Loading a page, even the same one, drops the zoom tool and goes back to selecting.
        form.ReloadPages(1);
        EXPECT_EQ(static_cast<TDesignerWorkspace*>(workspace)->GetTool(), wtSelect);
    });
}

TEST_F(DesignerPalette, DrawnObjectsAreNamedFormattedSelectedAndReported)
{
    // The designer component is not passed to the form, yet its event is expected to fire. It is
    // declared outside Design so that it lives as long as the form runs.
    TzmoDesigner settings(nullptr);
    std::vector<TObject*> inserted;
    settings.OnInsertObject = [&](TObject* Sender) { inserted.push_back(Sender); };
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        TzmoDesignerWorkspace* workspace = form.Workspace();
        // The last formatted text object sets the look of the next one.
        TzmoMemoView formatted(nullptr);
        formatted.GetFont()->SetStyle({fsBold});
        formatted.SetColor(clRed);
        formatted.HAlign = haRight;
        form.SampleFormat()->TakeFrom(&formatted);

        Draw(form, TzmoMemoView::StaticClass(), 40, 40, 100, 30);
        auto* memo = ObjectCast<TzmoMemoView>(Report->FindObject(QStringLiteral("Memo1")));
        ASSERT_TRUE(memo);
        EXPECT_TRUE(memo->GetFont()->GetStyle().Contains(fsBold));
        EXPECT_EQ(memo->GetColor(), clRed);
        EXPECT_EQ(memo->HAlign, haRight);
        EXPECT_EQ(form.SelectedObjects()->GetCount(), 1);
        EXPECT_EQ(form.SelectedObjects()->GetItems(0), memo);
        // The event must have come exactly once, with the new object as its sender.
        EXPECT_EQ(inserted, std::vector<TObject*>{memo});
        EXPECT_TRUE(form.GetModified());
        EXPECT_TRUE(Button(form, "ObjectSelectB")->GetDown()) << "a text object leaves the select tool";
        EXPECT_EQ(workspace->Insertion.ComponentClass, nullptr);

        // A line leaves the line armed; the Edit Text tool stays pressed.
        Draw(form, TzmoLineView::StaticClass(), 40, 200, 100, 0);
        EXPECT_TRUE(Report->FindObject(QStringLiteral("Line1")));
        EXPECT_EQ(workspace->Insertion.ComponentClass, TzmoLineView::StaticClass());
        Driver.Click(Button(form, "TextToolB"), Point(5, 5));
        // Draw would click a palette button and so leave the Edit Text tool. Setting the insertion
        // directly keeps TextToolB pressed, which is the state under test.
        workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
        // InsertObject refuses a negative Left, as RefusedInsertionsMakeNothing checks, so an
        // insertion made without the mouse is given a position by hand.
        workspace->Insertion.Left = 300;
        form.InsertObject();
        EXPECT_TRUE(Report->FindObject(QStringLiteral("Memo2")));
        EXPECT_TRUE(Button(form, "TextToolB")->GetDown());
        EXPECT_EQ(static_cast<TDesignerWorkspace*>(workspace)->GetTool(), wtText);
        Driver.Click(Button(form, "ObjectSelectB"), Point(5, 5));

        // Drawn inside a container: the container takes it.
        Draw(form, TPalContainer::StaticClass(), 40, 300, 300, 150);
        // The box runs from (60, 320) to (100, 360), well inside the container drawn from (40,
        // 300) to (340, 450). Moving either one must keep it inside, or the container would not be
        // asked.
        Draw(form, TPalBoxView::StaticClass(), 60, 320, 40, 40);
        TzmoComponent* box = nullptr;
        // The box is looked for by class in the whole report, because the form's own list is
        // expected not to hold it. There is only one TPalBoxView, so the last match is the right
        // one.
        for (TzmoComponent* object : Report->AllObjects())
            if (ObjectCast<TPalBoxView>(object))
                box = object;
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->GetName().isEmpty());
        EXPECT_EQ(TPalContainer::Adopted, std::vector<TzmoComponent*>{box});
        EXPECT_LT(form.Objects()->IndexOf(box), 0) << "the container keeps it";
    });
}

// With "edit after insert" on, an inserted object opens its editor at once,
// unless it is a dialog page's component.
TEST_F(DesignerPalette, InsertedObjectsOpenTheirEditorWhenTheSettingSaysSo)
{
    // Both classes get the same editor. When the dialog component opens nothing, the reason is
    // then the kind of object and not a missing editor.
    zmoComponentEditors()->Register(TPalBoxView::StaticClass(), TPalEditor::StaticClass());
    zmoComponentEditors()->Register(TPalDialogThing::StaticClass(), TPalEditor::StaticClass());
    TPalEditor::Edited.clear();
    Design([&](TzmoDesignerForm& form) {
        // Inserts without the mouse and returns the new object, relying on the form to select what
        // it has just inserted.
        const auto insert = [&](Integer PageIndex, TClass Class) {
            form.ReloadPages(PageIndex);
            form.Workspace()->SetInsertion(Class, 40, 40, 0);
            form.Workspace()->Insertion.Left = 10;
            form.Workspace()->Insertion.Top = 10;
            form.InsertObject();
            return static_cast<TObject*>(form.SelectedObjects()->GetItems(0));
        };
        EXPECT_TRUE(form.EditAfterInsert) << "on by default";
        TObject* box = insert(1, TPalBoxView::StaticClass());
        EXPECT_EQ(TPalEditor::Edited, std::vector<TObject*>{box});
        insert(2, TPalDialogThing::StaticClass());
        EXPECT_EQ(TPalEditor::Edited.size(), 1u) << "a dialog component opens nothing";
        form.EditAfterInsert = false;
        insert(1, TPalBoxView::StaticClass());
        // The count stays at 1 although this class opened its editor the first time, so only the
        // setting can have made the difference.
        EXPECT_EQ(TPalEditor::Edited.size(), 1u);
        form.SetModified(false);
    });
}

TEST_F(DesignerPalette, DotMatrixMemoKeepsItsFontAndDataPageMemosAreNotWysiwyg)
{
    TzmoMemoView formatted(nullptr);
    formatted.GetFont()->SetName(QStringLiteral("Arial"));
    formatted.SetColor(clBlue);
    TSampleFormat sample;
    sample.TakeFrom(&formatted);
    TzmoDMPMemoView dots(nullptr);
    // The font name is read before the sample is applied, since it is the value that must survive.
    // The colour is checked as well, to show that the sample was applied and only the font name
    // held back.
    const String font = dots.GetFont()->GetName();
    sample.ApplyTo(&dots);
    EXPECT_EQ(dots.GetFont()->GetName(), font);
    EXPECT_EQ(dots.GetColor(), clBlue);

    Design([&](TzmoDesignerForm& form) {
        // Index 0 is the data page. The memo is inserted directly because the palette offers no
        // memo button there.
        form.ReloadPages(0);
        form.Workspace()->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
        form.Workspace()->Insertion.Left = 10;
        form.Workspace()->Insertion.Top = 10;
        form.InsertObject();
        auto* memo = ObjectCast<TzmoMemoView>(Report->FindObject(QStringLiteral("Memo1")));
        ASSERT_TRUE(memo);
        EXPECT_FALSE(memo->Wysiwyg);
    });
}

TEST_F(DesignerPalette, RefusedInsertionsMakeNothing)
{
    TzmoDesigner settings(nullptr);
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        TzmoDesignerWorkspace* workspace = form.Workspace();
        // Arms the workspace anew for each attempt, because a refusal is expected to clear the
        // insertion. Without that, the later attempts would have nothing to insert and would pass
        // for the wrong reason.
        const auto insert = [&](Extended Left) {
            workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
            workspace->Insertion.Left = Left;
            form.InsertObject();
        };
        settings.Restrictions = {drDontInsertObject};
        insert(10);
        // The restriction is lifted before the next attempt, so that each of the three refusals
        // has a single cause: the restriction, the negative Left, then debugging.
        settings.Restrictions = {};
        insert(-1);
        form.Debugging = true;
        insert(10);
        // One check covers all three attempts, since the first to succeed would have made Memo1.
        EXPECT_FALSE(Report->FindObject(QStringLiteral("Memo1")));
        EXPECT_EQ(workspace->Insertion.ComponentClass, nullptr);
        EXPECT_TRUE(Button(form, "ObjectSelectB")->GetDown());
        // This call stands between the change of Debugging and the look at the buttons, here,
        // further down and in the wizard test. Keep that order when editing.
        form.SetModified(false);
        EXPECT_FALSE(ButtonOf(form, TzmoMemoView::StaticClass())->GetEnabled());
        EXPECT_TRUE(Button(form, "ZoomToolB")->GetEnabled());
        form.Debugging = false;
        form.SetModified(false);
        EXPECT_TRUE(ButtonOf(form, TzmoMemoView::StaticClass())->GetEnabled());
    });
}

TEST_F(DesignerPalette, SubreportMakesItsPageAndShowsIt)
{
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        Draw(form, TzmoSubreport::StaticClass(), 40, 40, 200, 60);
        auto* subreport = ObjectCast<TzmoSubreport>(Report->FindObject(QStringLiteral("Subreport1")));
        ASSERT_TRUE(subreport);
        // SetUp made four pages and the subreport adds the fifth, at index 4. Its tab is number 5,
        // as tab numbers run one ahead of page indexes.
        ASSERT_EQ(Report->PagesCount(), 5);
        EXPECT_EQ(subreport->GetPage(), Report->Pages(4));
        EXPECT_EQ(form.Page, Report->Pages(4));
        EXPECT_EQ(form.TabControl->GetTabs()->GetStrings(5), QStringLiteral("Subreport1"));
    });
}

// A subreport drawn on a band joins the band before its page is shown:
// the report saved then reads back the same, and undo gives it back there.
TEST_F(DesignerPalette, SubreportDrawnOnABandJoinsIt)
{
    auto* band = new TzmoMasterData(Page);
    // The name is needed later: after undo and redo the band is looked up by it, not through this
    // pointer.
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 20, 700, 100);
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        const Extended scale = form.Workspace()->Scale;
        // Turns a place on the band into workspace pixels. The band runs from 20 to 120, so at
        // scale 1 the drawing starts at 30 and ends at 70, inside the band.
        const Integer top = Integer((band->GetTop() + 10) * scale);
        Draw(form, TzmoSubreport::StaticClass(), 40, top, 200, 40);
        auto* subreport = ObjectCast<TzmoSubreport>(Report->FindObject(QStringLiteral("Subreport1")));
        ASSERT_TRUE(subreport);
        EXPECT_EQ(form.Page, subreport->GetPage());
        EXPECT_EQ(subreport->Parent(), band);
        static_cast<TCustomAction*>(form.FindComponent(QStringLiteral("UndoCmd")))->Execute();
        static_cast<TCustomAction*>(form.FindComponent(QStringLiteral("RedoCmd")))->Execute();
        // The subreport and its band are both looked up again, because undo and redo may have
        // replaced the objects and the earlier pointers must not be used.
        TzmoComponent* redone = Report->FindObject(QStringLiteral("Subreport1"));
        ASSERT_TRUE(redone);
        EXPECT_EQ(redone->Parent(), Report->FindObject(QStringLiteral("MasterData1")));
        form.SetModified(false);
    });
}

// The insertion is recorded once the subreport has its page: Undo and
// Redo give it back with the page; where pages may not be made the
// subreport alone is recorded.
TEST_F(DesignerPalette, SubreportIsRecordedWithItsPage)
{
    const auto execute = [](TzmoDesignerForm& Form, const char* Name) {
        static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(Name)))->Execute();
    };
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        Draw(form, TzmoSubreport::StaticClass(), 40, 40, 200, 60);
        ASSERT_EQ(Report->PagesCount(), 5);
        // A single undo must take away both the subreport and its page, from five pages back to
        // four. Were the insertion recorded before the page was made, the two would not come back
        // together on redo.
        execute(form, "UndoCmd");
        EXPECT_EQ(Report->FindObject(QStringLiteral("Subreport1")), nullptr);
        EXPECT_EQ(Report->PagesCount(), 4);
        execute(form, "RedoCmd");
        auto* subreport = ObjectCast<TzmoSubreport>(Report->FindObject(QStringLiteral("Subreport1")));
        ASSERT_TRUE(subreport);
        ASSERT_EQ(Report->PagesCount(), 5);
        EXPECT_EQ(subreport->GetPage(), Report->Pages(4));
        EXPECT_EQ(form.TabControl->GetTabs()->GetStrings(5), QStringLiteral("Subreport1"));
        form.SetModified(false);
    });

    // Created only after the first Design run, so that its restriction does not touch the part
    // where a page has to be made.
    TzmoDesigner settings(nullptr);
    settings.Restrictions = {drDontCreatePage};
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(1);
        // The counts are taken after the page is loaded and before drawing, so the checks measure
        // the drawing alone: one more undo state and no more pages.
        const Integer states = form.UndoBuffer()->UndoCount();
        const Integer pages = Report->PagesCount();
        Draw(form, TzmoSubreport::StaticClass(), 40, 40, 200, 60);
        // The report is the one from the first run and still holds Subreport1, so the new object
        // is numbered 2.
        ASSERT_NE(Report->FindObject(QStringLiteral("Subreport2")), nullptr);
        EXPECT_EQ(Report->PagesCount(), pages);
        EXPECT_EQ(form.UndoBuffer()->UndoCount(), states + 1);
        EXPECT_TRUE(form.GetModified());
        form.SetModified(false);
    });
}

TEST_F(DesignerPalette, ToolbarWizardMarksTheReportWhenItChangedIt)
{
    Design([&](TzmoDesignerForm& form) {
        ASSERT_EQ(form.ExtraToolsTB->ButtonCount(), 1);
        TToolButton* button = form.ExtraToolsTB->Buttons(0);
        EXPECT_EQ(button->GetHint(), QStringLiteral("Pal wizard"));
        EXPECT_TRUE(form.ExtraToolsTB->GetVisible());
        // The refusing answer has to be tried first. Once a run has marked the report as modified,
        // a later false could no longer be told from a true.
        TPalWizard::Answer = false;
        Driver.Click(button, Point(5, 5));
        EXPECT_FALSE(form.GetModified());
        TPalWizard::Answer = true;
        Driver.Click(button, Point(5, 5));
        EXPECT_TRUE(form.GetModified());
        EXPECT_EQ(TPalWizard::Runs, 2);
        form.Debugging = true;
        form.SetModified(false);
        EXPECT_FALSE(button->GetEnabled());
        // Calls the handler directly, past the disabled button, to check that it also refuses
        // while debugging. Runs stays at 2, the two clicks made before.
        form.ExtraToolClick(button);
        EXPECT_EQ(TPalWizard::Runs, 2);
        form.Debugging = false;
    });
}
