// The tab-order editor on a dialog page of a designed report: which
// controls it lists, how moves reorder the objects and the tab order, and
// what Cancel puts back.
#include "DesignerFixture.h"
#include "StdCtrls.h"
#include "zmoClassDialog.h"
#include "zmoEditTabOrder.h"

namespace {

// A dialog control around an edit (windowed) or a label (not windowed).
class TTabEditControl : public TzmoDialogControl {
    T_CLASS(TTabEditControl, TzmoDialogControl)
public:
    explicit TTabEditControl(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TEdit(nullptr)); }
};

class TTabLabelControl : public TzmoDialogControl {
    T_CLASS(TTabLabelControl, TzmoDialogControl)
public:
    // A label has no window of its own and cannot take the focus, so it has no place in the tab
    // order.
    explicit TTabLabelControl(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TLabel(nullptr)); }
};

class TabOrder : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // The label is put between the edits on purpose: EditB is entry 1 of the editor's list but
        // object 2 of the page, so mixing up the two indexes shows.
        Dialog = new TzmoDialogPage(Report.get());
        Dialog->SetName(QStringLiteral("Dialog1"));
        Add<TTabEditControl>("EditA");
        Add<TTabLabelControl>("Caption1");
        Add<TTabEditControl>("EditB");
        Add<TTabEditControl>("EditC");
    }
    template <class T>
    void Add(const char* Name)
    {
        // The page is the owner, so the order of creation is the order of Objects().
        auto* object = new T(Dialog);
        object->SetName(QString::fromLatin1(Name));
    }
    QStringList ObjectOrder() const
    {
        QStringList names;
        for (TzmoComponent* object : Dialog->Objects())
            names << object->GetName();
        return names;
    }
    // The names of the page's edits by their platform tab order.
    QStringList TabOrderNames() const
    {
        QStringList names;
        // The outer loop sets the order, the inner one finds the report object behind each
        // platform control. The cast's result is used unchecked, so everything on the page must be
        // a dialog control.
        for (TWinControl* control : Dialog->Form()->TabList())
            for (TzmoComponent* object : Dialog->Objects())
                if (ObjectCast<TzmoDialogControl>(object)->Control() == control)
                    names << object->GetName();
        return names;
    }
    // Opens the editor on the dialog page; Work runs while it is up.
    bool EditTabOrder(std::function<void(TzmoTabOrderEditorForm&)> Work)
    {
        bool ok = false;
        Design([&](TzmoDesignerForm& Form) {
            Form.SetPage(Dialog);
            // Replaces the handler that brought up the designer, so that the next modal form goes
            // to Work. It must be in place before zmoEditTabOrder, which returns after the editor
            // closes.
            Driver.OnModal([&](TCustomForm& Shown) { Work(dynamic_cast<TzmoTabOrderEditorForm&>(Shown)); });
            ok = zmoEditTabOrder(&Form);
        });
        return ok;
    }
    // Index counts the entries of the list box, not the page's objects.
    static void Move(TzmoTabOrderEditorForm& Form, Integer Index, TButton* Button)
    {
        Form.ControlsLB->SetItemIndex(Index);
        Button->Click();
    }

    TzmoDialogPage* Dialog = nullptr;
};

} // namespace

TEST_F(TabOrder, ListsWindowedControlsAndMovesThem)
{
    const bool ok = EditTabOrder([&](TzmoTabOrderEditorForm& Form) {
        TStrings* items = Form.ControlsLB->GetItems();
        ASSERT_EQ(items->GetCount(), 3) << "the label is not listed";
        EXPECT_EQ(items->GetStrings(0), "EditA: TTabEditControl");
        // The list EditA, EditB, EditC becomes EditA, EditC, EditB. Among the objects the two
        // edits swap places 2 and 3, and Caption1 stays at 1.
        Move(Form, 2, Form.UpB);
        EXPECT_EQ(Form.ControlsLB->GetItemIndex(), 1) << "the moved entry stays selected";
        EXPECT_EQ(items->GetStrings(1), "EditC: TTabEditControl");
        EXPECT_EQ(ObjectOrder(), (QStringList{"EditA", "Caption1", "EditC", "EditB"}))
            << "the label keeps its place in the page's list";
        Move(Form, 0, Form.UpB);
        EXPECT_EQ(Form.ControlsLB->GetItemIndex(), 0) << "the first entry does not move up";
        // Swaps EditA with EditC across the label, which gives EditC, Caption1, EditA, EditB.
        Move(Form, 0, Form.DownB);
        EXPECT_EQ(ObjectOrder(), (QStringList{"EditC", "Caption1", "EditA", "EditB"}));
        EXPECT_EQ(TabOrderNames(), (QStringList{"EditC", "EditA", "EditB"}));
        // Each listed control's own tab order must equal its row, not merely sort the same way.
        for (Integer i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<TWinControl*>(static_cast<TzmoDialogControl*>(items->GetObjects(i))->Control())
                          ->GetTabOrder(),
                      i);
        Form.OKB->Click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ObjectOrder(), (QStringList{"EditC", "Caption1", "EditA", "EditB"})) << "OK keeps the order";
}

TEST_F(TabOrder, CancelPutsEverythingBack)
{
    // A tab order that differs from the object order, to see it restored.
    static_cast<TWinControl*>(ObjectCast<TzmoDialogControl>(Dialog->FindObject("EditC"))->Control())->SetTabOrder(0);
    // Taken before the editor opens, with EditC moved to the front by hand, while the object order
    // still starts with EditA. Cancel therefore cannot rebuild one order from the other.
    const QStringList tabOrder = TabOrderNames();
    ASSERT_EQ(tabOrder, (QStringList{"EditC", "EditA", "EditB"}));
    const bool ok = EditTabOrder([&](TzmoTabOrderEditorForm& Form) {
        Move(Form, 0, Form.DownB);
        Move(Form, 1, Form.DownB);
        Move(Form, 0, Form.DownB);
        // Makes sure the moves really changed something; otherwise the checks after Cancel would
        // pass with nothing restored.
        EXPECT_NE(ObjectOrder(), (QStringList{"EditA", "Caption1", "EditB", "EditC"}));
        Form.CancelB->Click();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ObjectOrder(), (QStringList{"EditA", "Caption1", "EditB", "EditC"}));
    EXPECT_EQ(TabOrderNames(), tabOrder);
}

TEST_F(TabOrder, TheFirstSelectedObjectIsTheParent)
{
    Design([&](TzmoDesignerForm& Form) {
        Form.SetPage(Dialog);
        Form.SelectedObjects()->Clear();
        // With EditA selected the editor lists the controls inside EditA and not those of the
        // page, so the list is empty.
        Form.SelectedObjects()->Add(Dialog->FindObject("EditA"));
        Driver.OnModal([&](TCustomForm& Shown) {
            EXPECT_EQ(dynamic_cast<TzmoTabOrderEditorForm&>(Shown).ControlsLB->GetItems()->GetCount(), 0)
                << "an edit holds no controls";
            Shown.SetModalResult(mrCancel);
        });
        zmoEditTabOrder(&Form);
    });
    EXPECT_EQ(ObjectOrder(), (QStringList{"EditA", "Caption1", "EditB", "EditC"}));
}

// A control freed while the editor is open is left alone: moves pass over
// it, and Cancel puts the others back.
TEST_F(TabOrder, AControlFreedWhileTheEditorIsOpenIsLeftAlone)
{
    const bool ok = EditTabOrder([&](TzmoTabOrderEditorForm& Form) {
        Move(Form, 0, Form.DownB);
        delete Dialog->FindObject("EditB"); // listed first now
        Move(Form, 0, Form.DownB); // the freed entry
        Move(Form, 1, Form.UpB); // onto it
        Move(Form, 1, Form.DownB);
        // Before the delete the objects were EditB, Caption1, EditA, EditC. Without EditB the
        // label comes first, and of the moves since then just the last one alters the remaining
        // order, taking EditA past EditC.
        EXPECT_EQ(ObjectOrder(), (QStringList{"Caption1", "EditC", "EditA"}));
        EXPECT_EQ(TabOrderNames(), (QStringList{"EditC", "EditA"}));
        Form.CancelB->Click();
    });
    EXPECT_FALSE(ok);
    // The starting order without EditB: the label is between the edits again.
    EXPECT_EQ(ObjectOrder(), (QStringList{"EditA", "Caption1", "EditC"}));
    EXPECT_EQ(TabOrderNames(), (QStringList{"EditA", "EditC"}));
}
