// The preview's two roads into the designer window: Edit on a copy of one
// prepared page, and "Show template" on copies of the store's template
// pages, each handing the result back only when the user keeps it.
#include "preview/PreviewFixture.h"

#include "PreparedPagesDump.h"

#include "Clipbrd.h"
#include "zmoClipboard.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoObjectRegistry.h"

#include <QTemporaryDir>

namespace {

class DesignerPreviewRoad : public PreviewTestBase {
protected:
    void SetUp() override
    {
        PreviewTestBase::SetUp();
        Host.SetBounds(0, 0, 900, 700);
        Control = new TzmoPreview(&Host);
        Control->SetAlign(alClient);
        Control->SetParent(&Host);
        Host.Show();
        Sample = std::make_unique<TPreviewReport>();
        Sample->Fill({Sample->Portrait, Sample->Landscape, Sample->Portrait},
                    {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
        Sample->Report->SetPreview(Control);
        Driver.ProcessEvents();
    }
    // Runs Road with the designer answering: Change runs on the window,
    // then it is closed with Answer to the save question.
    void Through(const std::function<void()>& Road, const std::function<void(TzmoDesignerForm&)>& Change,
                 Integer Answer)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            auto& designer = dynamic_cast<TzmoDesignerForm&>(Form);
            Change(designer);
            if (designer.GetModified())
                Driver.AnswerMessageBoxes({Answer});
            designer.Close();
        });
        Road();
        Driver.OnModal(nullptr);
    }
    String MemoTextOfPage(Integer Index, const String& Memo)
    {
        Sample->Pages->ClearPageCache();
        auto* memo = dynamic_cast<TzmoMemoView*>(Sample->Pages->GetPage(Index)->FindObject(Memo));
        return memo ? memo->GetText().trimmed() : QStringLiteral("(none)");
    }
    static void ChangeMemo(TzmoDesignerForm& Designer, const String& Name, const String& Text)
    {
        auto* memo = dynamic_cast<TzmoMemoView*>(Designer.Report->FindObject(Name));
        ASSERT_NE(memo, nullptr) << Name.toStdString();
        memo->SetText(Text);
        Designer.ComponentModified(Designer.Workspace());
    }

    std::unique_ptr<TPreviewReport> Sample;
    TForm Host{nullptr};
    TzmoPreview* Control = nullptr;
};

} // namespace

TEST_F(DesignerPreviewRoad, EditReplacesThePageOnYesAndKeepsItOnNo)
{
    Control->SetPageNo(2);
    // Closed without a change: nothing asked, the page stays.
    Through([&] { Control->Edit(); }, [](TzmoDesignerForm&) {}, IDYES);
    EXPECT_TRUE(Driver.MessageBoxes.empty());
    EXPECT_EQ(MemoTextOfPage(1, QStringLiteral("LandscapeMemo")), QStringLiteral("second"));

    Through([&] { Control->Edit(); },
            [](TzmoDesignerForm& D) { ChangeMemo(D, QStringLiteral("LandscapeMemo"), QStringLiteral("kept?")); },
            IDNO);
    ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
    EXPECT_EQ(Driver.MessageBoxes[0].Text, QStringLiteral("Save changes to preview page?"));
    EXPECT_EQ(MemoTextOfPage(1, QStringLiteral("LandscapeMemo")), QStringLiteral("second"));

    Through([&] { Control->Edit(); },
            [](TzmoDesignerForm& D) { ChangeMemo(D, QStringLiteral("LandscapeMemo"), QStringLiteral("edited")); },
            IDYES);
    EXPECT_EQ(MemoTextOfPage(1, QStringLiteral("LandscapeMemo")), QStringLiteral("edited"));
    EXPECT_EQ(MemoTextOfPage(0, QStringLiteral("PortraitMemo")), QStringLiteral("first"));
}

// The designer edits copies of the template pages: after Yes the store
// builds its pages from the edited copy, the other template untouched;
// pages cannot be added or deleted there, nor the report's options changed.
TEST_F(DesignerPreviewRoad, ShowTemplateEditsCopiesAndHandsThemBack)
{
    TzmoReportPage* landscape = Sample->Pages->TemplatePages(1);
    TzmoComponent* twin = Sample->Pages->TemplatePages(0)->TwinComponent.Get();
    bool restricted[3] = {};
    Through([&] { Control->EditTemplate(); },
            [&](TzmoDesignerForm& D) {
                restricted[0] = !TzmoDesignerForm::IsAllowed(drDontCreatePage);
                restricted[1] = !TzmoDesignerForm::IsAllowed(drDontDeletePage);
                restricted[2] = !TzmoDesignerForm::IsAllowed(drDontChangeReportOptions);
                EXPECT_TRUE(TzmoDesignerForm::IsAllowed(drDontInsertObject));
                auto* memo = dynamic_cast<TzmoMemoView*>(D.Report->FindObject(QStringLiteral("PortraitMemo")));
                ASSERT_NE(memo, nullptr);
                memo->SetLeft(memo->GetLeft() + 10 * jq01cm);
                memo->GetFont()->SetSize(14);
                D.ComponentModified(D.Workspace());
            },
            IDYES);
    EXPECT_TRUE(restricted[0] && restricted[1] && restricted[2]);
    EXPECT_EQ(zmoCurrentDesigner(), nullptr) << "the program had none";
    ASSERT_EQ(Sample->Pages->TemplateCount(), 2);
    EXPECT_EQ(Sample->Pages->TemplatePages(1), landscape) << "the other template is untouched";
    EXPECT_NE(Sample->Pages->TemplatePages(0), nullptr);
    EXPECT_EQ(Sample->Pages->TemplatePages(0)->TwinComponent.Get(), twin) << "twin kept";
    for (const Integer index : {0, 2}) {
        Sample->Pages->ClearPageCache();
        auto* memo = dynamic_cast<TzmoMemoView*>(Sample->Pages->GetPage(index)->FindObject(QStringLiteral("PortraitMemo")));
        ASSERT_NE(memo, nullptr) << index;
        EXPECT_EQ(memo->GetFont()->GetSize(), 14) << index;
        EXPECT_EQ(memo->GetText().trimmed(), index == 0 ? QStringLiteral("first") : QStringLiteral("third"));
    }

    // No keeps the templates as they are.
    Through([&] { Control->EditTemplate(); },
            [](TzmoDesignerForm& D) {
                dynamic_cast<TzmoMemoView*>(D.Report->FindObject(QStringLiteral("PortraitMemo")))->GetFont()->SetSize(20);
                D.ComponentModified(D.Workspace());
            },
            IDNO);
    EXPECT_EQ(dynamic_cast<TzmoMemoView*>(Sample->Pages->TemplatePages(0)->FindObject(QStringLiteral("PortraitMemo")))
                  ->GetFont()
                  ->GetSize(),
              14);
}

// The temporary reports take the trust of the store's pages: pages read
// from a prepared-report file are never trusted.
TEST_F(DesignerPreviewRoad, PagesFromAFileGiveAnUntrustedReport)
{
    const auto trustSeen = [&](const std::function<void()>& Road) {
        bool trusted = true;
        Through(Road, [&](TzmoDesignerForm& D) { trusted = D.Report->TrustedTemplate; }, IDNO);
        return trusted;
    };
    Control->SetPageNo(1);
    EXPECT_TRUE(trustSeen([&] { Control->Edit(); })) << "prepared by a report made in code";
    EXPECT_TRUE(trustSeen([&] { Control->EditTemplate(); }));

    QTemporaryDir dir;
    const String file = dir.filePath(QStringLiteral("pages.zmq"));
    Sample->Pages->SaveToFile(file);
    Sample->Pages->LoadFromFile(file);
    Control->SetPageNo(1);
    EXPECT_FALSE(trustSeen([&] { Control->Edit(); }));
    EXPECT_FALSE(trustSeen([&] { Control->EditTemplate(); }));
}

// A memo renamed or deleted under "Show template" leaves its alias without
// an object; the prepared report saved afterwards opens again with every
// page, each as the preview showed it before the save. The second round
// edits the templates of the opened file.
TEST_F(DesignerPreviewRoad, PagesSavedAfterShowTemplateOpenAgain)
{
    const std::pair<const char*, std::function<void(TzmoDesignerForm&)>> edits[] = {
        {"rename",
         [](TzmoDesignerForm& D) {
             D.Report->FindObject(QStringLiteral("PortraitMemo"))->SetName(QStringLiteral("Renamed"));
             D.ComponentModified(D.Workspace());
         }},
        {"delete",
         [](TzmoDesignerForm& D) {
             D.SelectedObjects()->Clear();
             D.SelectedObjects()->Add(D.Report->FindObject(QStringLiteral("LandscapeMemo")));
             D.SelectionChanged(nullptr);
             D.DeleteCmdExecute();
         }},
    };
    QTemporaryDir dir;
    const String file = dir.filePath(QStringLiteral("pages.zmq"));
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        const String before = DumpPreparedPages(Sample->Pages);
        Through([&] { Control->EditTemplate(); }, edit, IDYES);
        Sample->Pages->ClearPageCache();
        const String shown = DumpPreparedPages(Sample->Pages);
        ASSERT_NE(shown, before) << "the edit reached the pages";

        const size_t boxes = Driver.MessageBoxes.size();
        Control->SaveToFile(file);
        Control->LoadFromFile(file);
        EXPECT_EQ(Driver.MessageBoxes.size(), boxes) << "nothing to complain of";
        EXPECT_EQ(Control->PageCount(), 3);
        EXPECT_EQ(DumpPreparedPages(Sample->Pages), shown);
    }
}

// Under "Show template" the palette and paste offer only what the store
// writes; every palette class drawn there anyway is left out of the file,
// which opens again with the pages shown and the pages' names.
TEST_F(DesignerPreviewRoad, EveryPaletteClassDrawnUnderShowTemplateSavesAFileThatOpens)
{
    const auto buttonOf = [](TzmoDesignerForm& D, TClass Class) -> TToolButton* {
        for (Integer i = 0; i < D.ObjectsTB1->ButtonCount(); ++i)
            if (TToolButton* button = D.ObjectsTB1->Buttons(i);
                button->GetTag() != 1000 && zmoObjects()->Items(button->GetTag())->ClassRef == Class)
                return button;
        return nullptr;
    };
    Through([&] { Control->EditTemplate(); },
            [&](TzmoDesignerForm& D) {
                D.EditAfterInsert = false;
                ASSERT_NE(buttonOf(D, TzmoSubreport::StaticClass()), nullptr);
                EXPECT_FALSE(buttonOf(D, TzmoSubreport::StaticClass())->GetVisible()) << "not offered";
                EXPECT_TRUE(buttonOf(D, TzmoMemoView::StaticClass())->GetVisible());
                TzmoObjectCollection* objects = zmoObjects();
                for (Integer i = 0; i < objects->GetCount(); ++i) {
                    const TzmoObjectItem* item = objects->Items(i);
                    if (!item->ClassRef || item->Pages == zmoDotMatrixPageBit)
                        continue;
                    D.Workspace()->SetInsertion(item->ClassRef, 40, 20, item->Flags);
                    D.Workspace()->Insertion.Left = 20 + 12 * i;
                    D.Workspace()->Insertion.Top = 50;
                    D.InsertObject();
                }
                Clipboard()->SetAsText(QStringLiteral("#ZMT clipboard#\n\r<TzmoSubreport Name=\"Sub9\"/>"
                                                      "<TzmoMemoView Name=\"Pasted9\" Top=\"50\"/>"));
                D.ObjectClipboard()->Paste();
                EXPECT_EQ(D.Report->FindObject(QStringLiteral("Sub9")), nullptr) << "not pasted";
                EXPECT_NE(D.Report->FindObject(QStringLiteral("Pasted9")), nullptr);
                D.ComponentModified(D.Workspace());
            },
            IDYES);
    Sample->Pages->ClearPageCache();
    const String shown = DumpPreparedPages(Sample->Pages);
    QTemporaryDir dir;
    const String file = dir.filePath(QStringLiteral("pages.zmq"));
    const size_t boxes = Driver.MessageBoxes.size();
    Control->SaveToFile(file);
    Control->LoadFromFile(file);
    EXPECT_EQ(Driver.MessageBoxes.size(), boxes) << "nothing to complain of";
    EXPECT_EQ(Control->PageCount(), 3);
    EXPECT_EQ(DumpPreparedPages(Sample->Pages), shown);
    EXPECT_EQ(Sample->Pages->TemplatePages(0)->GetName(), QStringLiteral("Portrait")) << "the page keeps its name";
    String pageName;
    Through([&] { Control->EditTemplate(); }, [&](TzmoDesignerForm& D) { pageName = D.Page->GetName(); }, IDNO);
    EXPECT_EQ(pageName, QStringLiteral("Portrait"));
}

// A new object takes no name an alias is bound to: after Memo1 is deleted
// under "Show template" a new memo is not Memo1, and what the pages
// recorded for the deleted one shows nowhere.
TEST_F(DesignerPreviewRoad, ANewObjectTakesNoNameOfAnAlias)
{
    Sample = std::make_unique<TPreviewReport>();
    auto* old = new TzmoMemoView(Sample->Portrait->FindObject(QStringLiteral("PortraitBand")));
    old->SetName(QStringLiteral("Memo1"));
    old->SetBounds(450, 0, 200, 30);
    Sample->Fill({Sample->Portrait, Sample->Portrait}, {QStringLiteral("a"), QStringLiteral("b")});
    Sample->Report->SetPreview(Control);
    ASSERT_TRUE(DumpPreparedPages(Sample->Pages).contains(QStringLiteral("Page0.Memo1")));
    String made;
    Through([&] { Control->EditTemplate(); },
            [&](TzmoDesignerForm& D) {
                D.EditAfterInsert = false;
                D.SelectedObjects()->Clear();
                D.SelectedObjects()->Add(D.Report->FindObject(QStringLiteral("Memo1")));
                D.SelectionChanged(nullptr);
                D.DeleteCmdExecute();
                D.Workspace()->SetInsertion(TzmoMemoView::StaticClass(), 100, 20, 0);
                D.Workspace()->Insertion.Left = 450;
                D.Workspace()->Insertion.Top = 50;
                D.InsertObject();
                auto* memo = dynamic_cast<TzmoMemoView*>(static_cast<TObject*>(D.SelectedObjects()->GetItems(0)));
                ASSERT_NE(memo, nullptr);
                made = memo->GetName();
                memo->SetText(QStringLiteral("新文本"));
                memo->GetFont()->SetStyle(TFontStyles{fsBold});
                D.ComponentModified(D.Workspace());
            },
            IDYES);
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made.toLower(), QStringLiteral("memo1"));
    Sample->Pages->ClearPageCache();
    EXPECT_FALSE(DumpPreparedPages(Sample->Pages).contains(QStringLiteral("Page0.Memo1")));
    EXPECT_FALSE(DumpPreparedPages(Sample->Pages).contains(QStringLiteral("新文本")));
}
