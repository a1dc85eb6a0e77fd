// The inspector rows that open an editor dialog: frames, pictures and
// lines, with the dialog answered OK or Cancel.
#include "InspectorFixture.h"
#include "zmoDesgnEditors.h"
#include "zmoEditFrame.h"
#include "zmoEditPicture.h"
#include "zmoEditStrings.h"

namespace {

// Each test builds an editor with EditorOf, queues a reply with Answer and then calls Edit. The
// reply has to be queued first, because Edit runs the dialog modally and returns only once the
// handler has set a modal result.
class PropertyEditorsDialog : public InspectorTest {
protected:
    // The row's editor over Objects, as the inspector makes it.
    std::unique_ptr<TzmoPropertyEditor> EditorOf(std::initializer_list<TObject*> Objects, const char* Property)
    {
        // The first object alone decides the editor class, so the list must hold at least one
        // object.
        TObject* first = *Objects.begin();
        const PPropInfo info = GetPropInfo(first, QString::fromLatin1(Property));
        const Integer index = zmoPropertyEditors()->GetPropertyEditor(info->PropType, first, info->Name);
        auto editor = TzmoPropertyEditor::Create(zmoPropertyEditors()->Items(index)->EditorClass, Designer.get());
        // Each object is added with the property info looked up on that object, so one editor can
        // serve objects of different classes, such as a memo and a shape.
        for (TObject* object : Objects)
            editor->AddComponent(object, GetPropInfo(object, QString::fromLatin1(Property)));
        return editor;
    }
    // The dialog of class Dialog answers Result after Fill ran on it.
    template <class Dialog>
    void Answer(TModalResult Result, std::function<void(Dialog&)> Fill = {})
    {
        // The handler runs after Answer has returned, so Result and Fill are captured by value.
        // The cast to a reference throws if a dialog of another class is shown.
        Driver.OnModal([=](TCustomForm& Form) {
            auto& dialog = dynamic_cast<Dialog&>(Form);
            // Calling an empty std::function throws, so the default Fill is skipped.
            if (Fill)
                Fill(dialog);
            // The result comes last and so overrides any result that a click inside Fill has set.
            dialog.SetModalResult(Result);
        });
    }
    Integer DesignerComponents() const { return Designer->GetComponentCount(); }
};

} // namespace

TEST_F(PropertyEditorsDialog, FrameRowFramesEverySelectedObjectOnOkOnly)
{
    // Only the first object gets width 3. Finding 3 on all three objects later shows that OK hands
    // over the whole frame, not just the sides and the color changed in the dialog.
    Memo1->GetFrame()->SetWidth(3);
    auto editor = EditorOf({Memo1, Memo2, Shape}, "Frame");
    ASSERT_EQ(editor->ClassType(), TzmoFrameProperty::StaticClass());
    // Compared after each Edit: an equal count means that no dialog stays behind among the
    // designer's components.
    const Integer components = DesignerComponents();

    // The change is made to the dialog's own frame, so after Cancel every object must still have
    // an empty set of sides.
    Answer<TzmoFrameEditorForm>(mrCancel, [](TzmoFrameEditorForm& Dialog) {
        Dialog.Frame()->SetTyp({ftTop});
    });
    EXPECT_FALSE(editor->Edit());
    for (TzmoView* view : std::initializer_list<TzmoView*>{Memo1, Memo2, Shape})
        EXPECT_EQ(view->GetFrame()->GetTyp(), TzmoFrameTypes{});
    EXPECT_EQ(DesignerComponents(), components);

    Extended widthShown = 0;
    Answer<TzmoFrameEditorForm>(mrOk, [&](TzmoFrameEditorForm& Dialog) {
        // Read before anything is changed, so it holds the value the dialog was opened with.
        widthShown = Dialog.Frame()->GetWidth();
        Dialog.FrameAllB->Click();
        Dialog.Frame()->SetColor(clBlue);
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(widthShown, 3) << "the dialog starts from the first object's frame";
    for (TzmoView* view : std::initializer_list<TzmoView*>{Memo1, Memo2, Shape}) {
        EXPECT_EQ(view->GetFrame()->GetTyp(), (TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom})) << view->GetName().toStdString();
        EXPECT_EQ(view->GetFrame()->GetColor(), clBlue);
        EXPECT_EQ(view->GetFrame()->GetWidth(), 3);
    }
    EXPECT_EQ(DesignerComponents(), components);
    // The handler refers to the local widthShown, so it is removed before the test returns.
    Driver.OnModal(nullptr);
}

TEST_F(PropertyEditorsDialog, PictureRowShowsWhetherAPictureIsThereAndTakesTheEditedOne)
{
    auto editor = EditorOf({Picture}, "Picture");
    ASSERT_EQ(editor->ClassType(), TzmoPictureProperty::StaticClass());
    EXPECT_EQ(editor->GetValue(), "(Not assigned)");
    // The size of 12 by 7 is the mark by which the picture is recognised later: a width of 12 can
    // only have come from this bitmap.
    TBitmap bitmap;
    bitmap.SetWidth(12);
    bitmap.SetHeight(7);

    Answer<TzmoPictureEditorForm>(mrCancel, [&](TzmoPictureEditorForm& Dialog) {
        Dialog.Image->GetPicture()->SetGraphic(&bitmap);
    });
    EXPECT_FALSE(editor->Edit());
    // Cancel leaves no graphic at all, not an empty one.
    EXPECT_EQ(Picture->GetPicture()->GetGraphic(), nullptr);

    Answer<TzmoPictureEditorForm>(mrOk, [&](TzmoPictureEditorForm& Dialog) {
        Dialog.Image->GetPicture()->SetGraphic(&bitmap);
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(Picture->GetPicture()->GetWidth(), 12);
    EXPECT_EQ(editor->GetValue(), "(Picture)");

    // The dialog starts from the object's picture.
    Integer widthShown = 0;
    // This third run changes nothing and only reads the width on opening, so the result of Edit is
    // not checked.
    Answer<TzmoPictureEditorForm>(mrCancel, [&](TzmoPictureEditorForm& Dialog) {
        widthShown = Dialog.Image->GetPicture()->GetWidth();
    });
    editor->Edit();
    EXPECT_EQ(widthShown, 12);
    Driver.OnModal(nullptr);
}

TEST_F(PropertyEditorsDialog, LinesRowEditsTheListInTheLinesEditor)
{
    auto editor = EditorOf({Data}, "Fields");
    ASSERT_EQ(editor->ClassType(), TzmoStringsProperty::StaticClass());
    String shown;
    Answer<TzmoStringsEditorForm>(mrCancel, [&](TzmoStringsEditorForm& Dialog) {
        shown = Dialog.Memo->GetLines()->GetText();
        // Replaces the whole text, so a leak past Cancel would show as a lost list and not just as
        // an extra line.
        Dialog.Memo->GetLines()->SetText("Other\n");
    });
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(shown, "Name\r\nAmount\r\n");
    EXPECT_EQ(Data->GetFields()->GetText(), "Name\r\nAmount\r\n");

    Answer<TzmoStringsEditorForm>(mrOk, [](TzmoStringsEditorForm& Dialog) {
        // Only one line is added. The expected three lines therefore also show that the dialog was
        // loaded with the two existing ones.
        Dialog.Memo->GetLines()->Add("Date");
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(Data->GetFields()->GetText(), "Name\r\nAmount\r\nDate\r\n");
    Driver.OnModal(nullptr);
}

// An object freed while the dialog that edits it is open (by a timer, or a
// script the dialog runs) is left alone on OK: the objects left take the
// value, and nothing freed is touched.
TEST_F(PropertyEditorsDialog, AnObjectFreedWhileItsDialogIsOpenIsLeftAlone)
{
    // Makes a function that edits Property for a victim given later. The inner lambda copies
    // Property and Other, because the parameters of the outer one are gone by the time it runs.
    const auto row = [this](const char* Property, TObject* Other) {
        return [=, this](TObject* Victim) {
            // The victim comes first, so it is the object that chooses the editor and the one
            // whose loss matters most. A null Other means the victim is edited alone.
            auto editor = Other ? EditorOf({Victim, Other}, Property) : EditorOf({Victim}, Property);
            return editor->Edit();
        };
    };
    const auto componentEditor = [this](TObject* Victim) {
        // Takes the other way into a dialog: the component editor for the whole object, with no
        // property row involved.
        return zmoComponentEditors()->GetComponentEditor(static_cast<TComponent*>(Victim), Designer.get(), nullptr)->Edit();
    };
    const auto memo = [this] { return Add<TzmoMemoView>(Band, "Victim", 10, 60, 50, 20); };
    const auto picture = [this] { return Add<TzmoPictureView>(Band, "Victim", 10, 60, 50, 20); };
    // A data set is made directly under the report, while the other victims are placed on a band
    // or the page.
    const auto dataSet = [this]() -> TzmoComponent* { return new TzmoUserDataSet(Report.get()); };
    const auto masterData = [this] { return Add<TzmoMasterData>(Page, "Victim", 0, 200, 700, 30); };
    const auto groupHeader = [this] { return Add<TzmoGroupHeader>(Page, "Victim", 0, 300, 700, 30); };
    // Edited is true just where the row has a second object. The frame row still has Memo2 to
    // write to, while the memo row has nothing left once its victim is gone.
    const struct {
        const char* Dialog;
        std::function<TzmoComponent*()> Make;
        std::function<bool(TObject*)> Edit;
        bool Edited; // another object took the value
    } cases[] = {
        {"Memo row", memo, row("Memo", nullptr), false},
        {"Frame row", memo, row("Frame", Memo2), true},
        {"Picture row", picture, row("Picture", Picture), true},
        {"Fields row", dataSet, row("Fields", Data), true},
        {"text object editor", memo, componentEditor, false},
        {"picture editor", picture, componentEditor, false},
        {"data band editor", masterData, componentEditor, false},
        {"group editor", groupHeader, componentEditor, false},
    };
    for (const auto& c : cases) {
        TzmoComponent* victim = c.Make();
        Driver.OnModal([&](TCustomForm& Form) {
            // The pointer is cleared as the object is deleted, so a second dialog in the same case
            // would delete null, which does nothing. The editor was given its own copy of the
            // pointer and has to find out about the deletion by itself.
            delete std::exchange(victim, nullptr);
            Form.SetModalResult(mrOk);
        });
        EXPECT_EQ(c.Edit(victim), c.Edited) << c.Dialog;
        // Without this check a case that opens no dialog could pass with Edited false. The victim
        // is null only if the handler ran.
        EXPECT_FALSE(victim) << c.Dialog << ": the dialog was shown";
    }
    Driver.OnModal(nullptr);
}
