// The inspector rows that open an editor dialog: frames, pictures and
// lines, with the dialog answered OK or Cancel.
#include "InspectorFixture.h"
#include "zmoDesgnEditors.h"
#include "zmoEditFrame.h"
#include "zmoEditPicture.h"
#include "zmoEditStrings.h"

namespace {

class PropertyEditorsDialog : public InspectorTest {
protected:
    // The row's editor over Objects, as the inspector makes it.
    std::unique_ptr<TzmoPropertyEditor> EditorOf(std::initializer_list<TObject*> Objects, const char* Property)
    {
        TObject* first = *Objects.begin();
        const PPropInfo info = GetPropInfo(first, QString::fromLatin1(Property));
        const Integer index = zmoPropertyEditors()->GetPropertyEditor(info->PropType, first, info->Name);
        auto editor = TzmoPropertyEditor::Create(zmoPropertyEditors()->Items(index)->EditorClass, Designer.get());
        for (TObject* object : Objects)
            editor->AddComponent(object, GetPropInfo(object, QString::fromLatin1(Property)));
        return editor;
    }
    // The dialog of class Dialog answers Result after Fill ran on it.
    template <class Dialog>
    void Answer(TModalResult Result, std::function<void(Dialog&)> Fill = {})
    {
        Driver.OnModal([=](TCustomForm& Form) {
            auto& dialog = dynamic_cast<Dialog&>(Form);
            if (Fill)
                Fill(dialog);
            dialog.SetModalResult(Result);
        });
    }
    Integer DesignerComponents() const { return Designer->GetComponentCount(); }
};

} // namespace

TEST_F(PropertyEditorsDialog, FrameRowFramesEverySelectedObjectOnOkOnly)
{
    Memo1->GetFrame()->SetWidth(3);
    auto editor = EditorOf({Memo1, Memo2, Shape}, "Frame");
    ASSERT_EQ(editor->ClassType(), TzmoFrameProperty::StaticClass());
    const Integer components = DesignerComponents();

    Answer<TzmoFrameEditorForm>(mrCancel, [](TzmoFrameEditorForm& Dialog) {
        Dialog.Frame()->SetTyp({ftTop});
    });
    EXPECT_FALSE(editor->Edit());
    for (TzmoView* view : std::initializer_list<TzmoView*>{Memo1, Memo2, Shape})
        EXPECT_EQ(view->GetFrame()->GetTyp(), TzmoFrameTypes{});
    EXPECT_EQ(DesignerComponents(), components);

    Extended widthShown = 0;
    Answer<TzmoFrameEditorForm>(mrOk, [&](TzmoFrameEditorForm& Dialog) {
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
    Driver.OnModal(nullptr);
}

TEST_F(PropertyEditorsDialog, PictureRowShowsWhetherAPictureIsThereAndTakesTheEditedOne)
{
    auto editor = EditorOf({Picture}, "Picture");
    ASSERT_EQ(editor->ClassType(), TzmoPictureProperty::StaticClass());
    EXPECT_EQ(editor->GetValue(), "(Not assigned)");
    TBitmap bitmap;
    bitmap.SetWidth(12);
    bitmap.SetHeight(7);

    Answer<TzmoPictureEditorForm>(mrCancel, [&](TzmoPictureEditorForm& Dialog) {
        Dialog.Image->GetPicture()->SetGraphic(&bitmap);
    });
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(Picture->GetPicture()->GetGraphic(), nullptr);

    Answer<TzmoPictureEditorForm>(mrOk, [&](TzmoPictureEditorForm& Dialog) {
        Dialog.Image->GetPicture()->SetGraphic(&bitmap);
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(Picture->GetPicture()->GetWidth(), 12);
    EXPECT_EQ(editor->GetValue(), "(Picture)");

    // The dialog starts from the object's picture.
    Integer widthShown = 0;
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
        Dialog.Memo->GetLines()->SetText("Other\n");
    });
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(shown, "Name\r\nAmount\r\n");
    EXPECT_EQ(Data->GetFields()->GetText(), "Name\r\nAmount\r\n");

    Answer<TzmoStringsEditorForm>(mrOk, [](TzmoStringsEditorForm& Dialog) {
        Dialog.Memo->GetLines()->Add("Date");
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(Data->GetFields()->GetText(), "Name\r\nAmount\r\nDate\r\n");
    Driver.OnModal(nullptr);
}
