// The data grid in a stored form: its row-detail panel is stored as its
// one child, with the controls placed on it, and reading puts them back
// into the grid's own panel, also for a grid on another grid's panel and
// for a form stored against its ancestor.
#include "DBGridQzGrid.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "StdCtrls.h"
#include "StoredComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class T>
T* Named(TComponent* Root, const char* Name)
{
    return dynamic_cast<T*>(Root->FindComponent(QString::fromLatin1(Name)));
}

Integer PanelsOwnedBy(TComponent* Owner)
{
    Integer count = 0;
    for (Integer i = 0; i < Owner->GetComponentCount(); ++i)
        count += dynamic_cast<TRowDetailPanelControlQz*>(Owner->GetComponent(i)) ? 1 : 0;
    return count;
}

class StreamingTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClasses({TForm::StaticClass(), TDBGridQz::StaticClass(), TEdit::StaticClass()}); }
    void TearDown() override
    {
        UnRegisterClass(TEdit::StaticClass());
        UnRegisterClass(TDBGridQz::StaticClass());
        UnRegisterClass(TForm::StaticClass());
    }

    // Grid1 with Edit1 and Grid2 on its row-detail panel, Edit2 on Grid2's;
    // each panel has a hint to tell them apart.
    static std::unique_ptr<TForm> MakeForm(const char* Hint1 = "detail 1", const char* Hint2 = "detail 2")
    {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetName(QStringLiteral("Form1"));
        auto* grid1 = new TDBGridQz(form.get());
        grid1->SetName(QStringLiteral("Grid1"));
        grid1->SetParent(form.get());
        grid1->GetRowDetailPanelControl()->SetHint(QString::fromUtf8(Hint1));
        auto* edit1 = new TEdit(form.get());
        edit1->SetName(QStringLiteral("Edit1"));
        edit1->SetParent(grid1->GetRowDetailPanelControl());
        edit1->SetText(QStringLiteral("凭证号"));
        auto* grid2 = new TDBGridQz(form.get());
        grid2->SetName(QStringLiteral("Grid2"));
        grid2->SetParent(grid1->GetRowDetailPanelControl());
        grid2->GetRowDetailPanelControl()->SetHint(QString::fromUtf8(Hint2));
        auto* edit2 = new TEdit(form.get());
        edit2->SetName(QStringLiteral("Edit2"));
        edit2->SetParent(grid2->GetRowDetailPanelControl());
        return form;
    }

    // Each control on the panel of its grid, each panel the grid's own.
    static void ExpectPlaced(TForm* Form)
    {
        auto* grid1 = Named<TDBGridQz>(Form, "Grid1");
        auto* grid2 = Named<TDBGridQz>(Form, "Grid2");
        auto* edit1 = Named<TEdit>(Form, "Edit1");
        auto* edit2 = Named<TEdit>(Form, "Edit2");
        ASSERT_TRUE(grid1 && grid2 && edit1 && edit2);
        EXPECT_EQ(Form->GetComponentCount(), 4);
        EXPECT_EQ(PanelsOwnedBy(Form), 0);
        EXPECT_EQ(PanelsOwnedBy(grid1), 1);
        EXPECT_EQ(PanelsOwnedBy(grid2), 1);
        EXPECT_EQ(edit1->GetParent(), grid1->GetRowDetailPanelControl());
        EXPECT_EQ(grid2->GetParent(), grid1->GetRowDetailPanelControl());
        EXPECT_EQ(edit2->GetParent(), grid2->GetRowDetailPanelControl());
        EXPECT_EQ(edit1->GetText(), QStringLiteral("凭证号"));
    }
};

} // namespace

TEST_F(StreamingTest, RowDetailControlsComeBackOnTheGridsOwnPanel)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form = MakeForm();
    const QByteArray bytes = Store(form.get());

    TForm loaded(nullptr);
    Load(bytes, &loaded);
    ExpectPlaced(&loaded);
    EXPECT_EQ(Named<TDBGridQz>(&loaded, "Grid1")->GetRowDetailPanelControl()->GetHint(), "detail 1");
    EXPECT_EQ(Named<TDBGridQz>(&loaded, "Grid2")->GetRowDetailPanelControl()->GetHint(), "detail 2");
    EXPECT_EQ(Store(&loaded).count("RowDetailData"), 2) << "one panel per grid, stored again";

    // A grid stored alone reads back into a grid as well.
    TDBGridQz alone(nullptr);
    alone.GetRowDetailPanelControl()->SetHint(QStringLiteral("alone"));
    TDBGridQz target(nullptr);
    Load(Store(&alone), &target);
    EXPECT_EQ(target.GetRowDetailPanelControl()->GetHint(), "alone");
    EXPECT_EQ(PanelsOwnedBy(&target), 1);
}

// Stored against its ancestor, every component is inherited: the panels,
// which the form does not own, are found through the grids.
TEST_F(StreamingTest, AnInheritedFormReadsIntoEachGridsPanel)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> ancestor = MakeForm();
    std::unique_ptr<TForm> descendant = MakeForm("changed 1", "changed 2");
    const QByteArray bytes = Store(descendant.get(), ancestor.get());

    std::unique_ptr<TForm> target = MakeForm();
    Load(bytes, target.get());
    ExpectPlaced(target.get());
    EXPECT_EQ(Named<TDBGridQz>(target.get(), "Grid1")->GetRowDetailPanelControl()->GetHint(), "changed 1");
    EXPECT_EQ(Named<TDBGridQz>(target.get(), "Grid2")->GetRowDetailPanelControl()->GetHint(), "changed 2");
}

// A failed read leaves the reader's own hooks in place.
TEST_F(StreamingTest, TheReadersHooksComeBackWhenReadingFails)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form = MakeForm();
    QByteArray bytes = Store(form.get());
    const qsizetype at = bytes.indexOf("Edit2");
    ASSERT_GE(at, 0);
    bytes.replace(at, 5, "Grid1"); // a second Grid1 on Grid2's panel

    TForm loaded(nullptr);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    Integer created = 0, notFound = 0;
    reader.OnCreateComponent = [&](TReader*, TClass, TComponent*&) { ++created; };
    reader.OnAncestorNotFound = [&](TReader*, const String&, TClass, TComponent*&) { ++notFound; };
    EXPECT_THROW(reader.ReadRootComponent(&loaded), EComponentError);

    created = notFound = 0;
    TComponent* component = nullptr;
    reader.OnCreateComponent(&reader, TRowDetailPanelControlQz::StaticClass(), component);
    reader.OnAncestorNotFound(&reader, QStringLiteral("RowDetailData"), TRowDetailPanelControlQz::StaticClass(),
                              component);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(component, nullptr);
}
