// Controls in a component stream: a windowed control writes the child
// controls its root owns, and reading them back gives them their parent.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A non-visual root, as a data module is: it stores its top-level controls,
// and they store their children.
class TControlRoot : public TComponent {
    T_CLASS(TControlRoot, TComponent)
public:
    explicit TControlRoot(TComponent* AOwner) : TComponent(AOwner) {}

protected:
    // Components that are not controls fail the cast and are left out. A control with a parent is
    // skipped because its parent writes it; passing it here as well would store it twice.
    void GetChildren(const TGetChildProc& Proc, TComponent*) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i) {
            auto* control = dynamic_cast<TControl*>(GetComponent(i));
            if (control && !control->GetParent())
                Proc(control);
        }
    }
};

// Gives null both when no component has the name and when it is of another class, so callers check
// the result before use.
template <class T>
T* Named(TComponent& Root, const char* Name)
{
    return dynamic_cast<T*>(Root.FindComponent(QString::fromLatin1(Name)));
}

} // namespace

TEST(ControlStream, ChildControlsComeBackWithTheirParentAndProperties)
{
    Application->Initialize();
    // The reader creates the controls from the class names in the stream, so those classes must be
    // registered before reading.
    RegisterClasses({TPanel::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass()});
    TControlRoot root(nullptr);
    root.SetName(u"Root"_qs);
    auto* panel = new TPanel(&root);
    panel->SetName(u"Panel1"_qs);
    panel->SetBounds(4, 4, 200, 100);
    panel->GetConstraints()->SetMaxWidth(300);
    auto* edit = new TEdit(&root);
    edit->SetName(u"Edit1"_qs);
    edit->SetParent(panel);
    edit->SetBounds(8, 8, 120, 21);
    edit->SetText(u"现金"_qs);
    auto* label = new TLabel(&root);
    label->SetName(u"Label1"_qs);
    label->SetParent(panel);
    label->SetBounds(8, 40, 60, 13);
    // The spaces at both ends show that the caption is stored without trimming.
    label->SetCaption(u" 日期  "_qs);
    label->SetShowHint(true);
    auto* foreign = new TLabel(panel); // owned by the panel, not the root: not stored
    foreign->SetName(u"Foreign"_qs);
    foreign->SetParent(panel);

    TMemoryStream stream;
    stream.WriteComponent(&root);
    // Writing leaves the position at the end, so without the rewind there would be nothing to
    // read.
    stream.SetPosition(0);
    TControlRoot fresh(nullptr);
    stream.ReadComponent(&fresh);

    auto* panel2 = Named<TPanel>(fresh, "Panel1");
    auto* edit2 = Named<TEdit>(fresh, "Edit1");
    auto* label2 = Named<TLabel>(fresh, "Label1");
    // The checks below read through all three pointers, so the test has to stop if one is null.
    ASSERT_TRUE(panel2 && edit2 && label2);
    EXPECT_EQ(fresh.GetComponentCount(), 3);
    EXPECT_EQ(panel2->GetParent(), nullptr);
    EXPECT_EQ(panel2->GetBoundsRect(), Rect(4, 4, 204, 104));
    EXPECT_EQ(panel2->GetConstraints()->GetMaxWidth(), 300);
    // The edit and the label. Had the label owned by the panel been stored, there would be three.
    ASSERT_EQ(panel2->ControlCount(), 2);
    EXPECT_EQ(edit2->GetParent(), panel2);
    EXPECT_EQ(label2->GetParent(), panel2);
    // Rect takes edges, not sizes: 8 + 120 = 128 and 8 + 21 = 29.
    EXPECT_EQ(edit2->GetBoundsRect(), Rect(8, 8, 128, 29));
    EXPECT_EQ(edit2->GetText(), u"现金"_qs);
    EXPECT_EQ(label2->GetCaption(), u" 日期  "_qs);
    EXPECT_EQ(label2->GetTop(), 40);
    // An own ShowHint is kept; one that follows the parent still follows it.
    EXPECT_TRUE(label2->GetShowHint());
    EXPECT_FALSE(label2->GetParentShowHint());
    EXPECT_TRUE(edit2->GetParentShowHint());
}

// The setters and the writer let these values through; the reader has to refuse them.
TEST(ControlStream, BoundsOutOfRangeAreRefusedWhereRead)
{
    Application->Initialize();
    RegisterClasses({TPanel::StaticClass()});
    const struct {
        // A pointer to the setter lets each row spoil one property while the rest of the panel
        // stays valid.
        void (TControl::*Set)(Integer);
        Integer Value;
        const char* Message;
    } cases[] = {
        {&TControl::SetHeight, 57012224, "Panel1.Height: 57012224 is out of range 0..16384"},
        {&TControl::SetLeft, -40000, "Panel1.Left: -40000 is out of range -32768..32767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        TControlRoot root(nullptr);
        root.SetName(u"Root"_qs);
        auto* panel = new TPanel(&root);
        panel->SetName(u"Panel1"_qs);
        (panel->*c.Set)(c.Value);
        TMemoryStream stream;
        stream.WriteComponent(&root);
        stream.SetPosition(0);
        TControlRoot fresh(nullptr);
        // Caught by hand rather than with EXPECT_THROW because the text matters too: it must name
        // the component, the property, the value and the allowed range.
        try {
            stream.ReadComponent(&fresh);
            // Reached only when the read returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
    }
}
