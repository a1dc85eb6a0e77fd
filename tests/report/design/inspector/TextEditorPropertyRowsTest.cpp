// The inspector rows that open the text object dialogs: Memo and
// DisplayFormat.
#include "InspectorFixture.h"
#include "zmoDesgnEditors.h"
#include "zmoEditFormat.h"
#include "zmoEditMemo.h"
#include "zmoUnicodeCtrls.h"

namespace {

// EditorOf makes a row's editor and EditWith runs it once. EditWith installs and removes the modal
// handler itself, so the tests here never touch the driver.
class TextEditorPropertyRows : public InspectorTest {
protected:
    std::unique_ptr<TzmoPropertyEditor> EditorOf(std::initializer_list<TObject*> Objects, const char* Property)
    {
        // The first object picks the editor class, so the list must not be empty.
        TObject* first = *Objects.begin();
        const PPropInfo info = GetPropInfo(first, QString::fromLatin1(Property));
        EXPECT_NE(info, nullptr) << Property;
        const Integer index = zmoPropertyEditors()->GetPropertyEditor(info->PropType, first, info->Name);
        EXPECT_GE(index, 0) << Property;
        auto editor = TzmoPropertyEditor::Create(zmoPropertyEditors()->Items(index)->EditorClass, Designer.get());
        // Every object brings its own property info, since the objects need not share a class.
        for (TObject* object : Objects)
            editor->AddComponent(object, GetPropInfo(object, QString::fromLatin1(Property)));
        return editor;
    }
    // Runs Edit with Look acting in the dialog; the designer owns no
    // dialog afterwards.
    template <class Form>
    bool EditWith(TzmoPropertyEditor& Editor, std::function<void(Form&)> Look)
    {
        const Integer components = Designer->GetComponentCount();
        // Capturing by reference is enough here, because Edit calls the handler before this
        // function returns and the handler is removed right after.
        Driver.OnModal([&](TCustomForm& shown) {
            auto* form = dynamic_cast<Form*>(&shown);
            // A failed ASSERT returns from the handler only, not from EditWith, so the dialog is
            // never used through a null pointer.
            ASSERT_NE(form, nullptr);
            Look(*form);
        });
        const bool changed = Editor.Edit();
        Driver.OnModal(nullptr);
        EXPECT_EQ(Designer->GetComponentCount(), components) << "the dialog is freed";
        return changed;
    }
};

} // namespace

TEST_F(TextEditorPropertyRows, MemoRowEditsTheFirstObjectsTextOnOk)
{
    Memo1->SetText(u"old"_qs);
    auto editor = EditorOf({Memo1}, "Memo");
    EXPECT_EQ(editor->ClassType(), TzmoMemoProperty::StaticClass());
    // The row can be changed through its dialog but not by typing into it.
    EXPECT_EQ(editor->GetAttributes(), (TzmoPropertyAttributes{attrDialog, attrReadOnly}));

    // Cancel goes first, while the text is still "old". After OK the two outcomes could no longer
    // be told apart, as both passes type the same text.
    for (TModalResult result : {mrCancel, mrOk}) {
        const bool changed = EditWith<TzmoMemoEditorForm>(*editor, [&](TzmoMemoEditorForm& f) {
            // The dialog points at the memo itself, but the typed text stays in its own control
            // until OK.
            EXPECT_EQ(f.MemoView, Memo1);
            SetWideText(f.M, u"新的 text"_qs);
            f.SetModalResult(result);
        });
        EXPECT_EQ(changed, result == mrOk);
        // The memo ends its text with a line break, so "old" reads back as "old\r\n".
        EXPECT_EQ(Memo1->GetText(), result == mrOk ? u"新的 text\r\n"_qs : u"old\r\n"_qs);
    }
}

TEST_F(TextEditorPropertyRows, DisplayFormatRowGivesTheFormatToTheModifiableSelection)
{
    Memo1->GetDisplayFormat()->Kind = fkNumeric;
    Memo1->GetDisplayFormat()->FormatStr = u"%2.2f"_qs;
    Memo2->SetRestrictions({rfDontModify});
    auto* memo3 = Add<TzmoMemoView>(Band, "Memo3", 10, 50, 100, 20);
    // The selection is wider than the editor's own objects: it adds a restricted memo and a shape,
    // which is not a text object at all.
    for (TObject* object : std::initializer_list<TObject*>{Memo1, Memo2, memo3, Shape})
        Designer->SelectedObjects()->Add(object);
    auto editor = EditorOf({Memo1, memo3}, "DisplayFormat");
    EXPECT_EQ(editor->ClassType(), TzmoDisplayFormatProperty::StaticClass()) << "by class and name";
    EXPECT_EQ(editor->GetValue(), String());

    auto choose = [&](TModalResult Result) {
        return EditWith<TzmoFormatEditorForm>(*editor, [&](TzmoFormatEditorForm& f) {
            EXPECT_EQ(f.FormatE->GetText(), u"%2.2f"_qs) << "the first object's format";
            f.CategoryLB->SetItemIndex(2);
            // The click handler is called by hand, so the dialog reacts to the category as it
            // would to a user's choice. The format text is set afterwards, so the choice cannot
            // overwrite it.
            f.CategoryLB->OnClick(f.CategoryLB);
            f.FormatE->SetText(u"dd.mm.yyyy"_qs);
            f.SetModalResult(Result);
        });
    };
    EXPECT_FALSE(choose(mrCancel));
    // Memo3 still has its own kind after Cancel, which also proves that the numeric format of the
    // first object was only shown, not shared out.
    EXPECT_EQ(memo3->GetDisplayFormat()->Kind, fkText);
    EXPECT_TRUE(choose(mrOk));
    for (TzmoMemoView* memo : {Memo1, memo3}) {
        EXPECT_EQ(memo->GetDisplayFormat()->Kind, fkDateTime);
        EXPECT_EQ(memo->GetDisplayFormat()->FormatStr, u"dd.mm.yyyy"_qs);
    }
    EXPECT_EQ(Memo2->GetDisplayFormat()->Kind, fkText) << "a restricted object keeps its format";
}
