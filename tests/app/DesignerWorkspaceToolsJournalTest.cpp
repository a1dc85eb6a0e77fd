// The journal report's page in the designer opened from the preview's Edit
// button: its memos lie on no data band, so none shows a field button.
#include "JournalReportFixture.h"

#include "zmoDesgn.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoPreview.h"

TEST_F(JournalReportTest, ThePreviewPageShowsNoFieldButton)
{
    ShowJournal(5);
    Integer memos = 0;
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            auto* space = dynamic_cast<TDesignerWorkspace*>(designer->Workspace());
            ASSERT_NE(space, nullptr);
            for (TzmoComponent* object : designer->Page->AllObjects())
                if (ObjectCast<TzmoCustomMemoView>(object)) {
                    ++memos;
                    Driver.MouseMove(space, TPoint(Integer(object->AbsLeft() + 2), Integer(object->AbsTop() + 2)));
                    EXPECT_EQ(space->FieldListMemo(), nullptr) << object->GetName().toStdString();
                }
            designer->Close();
            return;
        }
        Driver.Advance(60);
        Driver.ProcessEvents();
        if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form))
            Driver.Click(preview->DesignerB, TPoint(5, 5));
    });
    Click(Form5->ToolButton1);
    Driver.OnModal(nullptr);
    EXPECT_GT(memos, 5);
}
