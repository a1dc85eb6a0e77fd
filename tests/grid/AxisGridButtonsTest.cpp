// A bar's buttons box: which button holds the default action, the presses
// and clicks on its controls, the grid's box over a picture cell, and the
// cell data operations through the clipboard and the file dialogs.
#include "AxisGridFixtures.h"
#include "Clipbrd.h"
#include "DBCtrlsQz.h"
#include "Dialogs.h"
#include "GridFormFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TRecordingMenu : public TPopupMenu {
    T_CLASS(TRecordingMenu, TPopupMenu)
public:
    using TPopupMenu::TPopupMenu;
    TPoint At{-1, -1};
    void Popup(Integer X, Integer Y) override { At = TPoint(X, Y); }
};

struct ButtonsGrid {
    TItemsFixture Items;
    GridOnForm<TLiveAxisGrid> Form{400, 140};
    TLiveAxisGrid& Grid = *Form.Grid;

    ButtonsGrid() { Grid.SetDataSource(Items.Source.get()); }
    ~ButtonsGrid() { SetDialogHandler(nullptr); }
    TTestBar* Photo()
    {
        Grid.SetDrawGraphicData(true);
        return Grid.Bar(6);
    }
    // The bytes of a small bitmap, as a graphic field stores them.
    static QByteArray BitmapBytes(TColor Color)
    {
        TBitmap bitmap;
        bitmap.SetSize(4, 3);
        bitmap.GetCanvas()->GetBrush()->SetColor(Color);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 4, 3));
        TMemoryStream stream;
        bitmap.SaveToStream(&stream);
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    void SetPhoto(const QByteArray& Bytes)
    {
        Items.Items->Edit();
        static_cast<TBlobField*>(Items.Field("PHOTO"))->SetAsBytes(Bytes);
        Items.Items->Post();
    }
    QByteArray PhotoBytes() { return static_cast<TBlobField*>(Items.Field("PHOTO"))->GetAsBytes(); }
    // The next file dialog answers with Name, or is cancelled for "".
    void AnswerFileDialog(const String& Name, String* Title = nullptr)
    {
        SetDialogHandler([Name, Title](TDialogRequest& Request) {
            auto* dialog = static_cast<TOpenDialog*>(Request.Dialog);
            if (Title)
                *Title = dialog->GetTitle();
            if (Name.isEmpty())
                return Integer(mrCancel);
            dialog->SetFileName(Name);
            return Integer(mrOk);
        });
    }
};

} // namespace

// Only one button performs the default action: the main one while it
// shows and the bar has no handler, else the first extra button.
TEST(AxisGridButtons, ExactlyOneButtonHoldsTheDefaultAction)
{
    ButtonsGrid g;
    TTestBar* bar = g.Grid.Bar(1);
    bar->GetPickList()->SetText("pen\nink");
    TEditButtonQz* first = bar->GetEditButtons()->Add();
    TEditButtonQz* second = bar->GetEditButtons()->Add();
    TEditButtonsBoxQz box(nullptr);
    bar->UpdateEditButtonsState(&box);
    EXPECT_TRUE(bar->GetEditButton()->GetDefaultAction());
    EXPECT_FALSE(first->GetDefaultAction());
    EXPECT_FALSE(second->GetDefaultAction());

    bar->OnEditButtonClick = [](TObject*, bool&) {};
    bar->UpdateEditButtonsState(&box);
    EXPECT_FALSE(bar->GetEditButton()->GetDefaultAction());
    EXPECT_TRUE(first->GetDefaultAction());
    EXPECT_FALSE(second->GetDefaultAction());

    first->OnClick = [](TObject*, bool&) {};
    bar->UpdateEditButtonsState(&box);
    EXPECT_FALSE(first->GetDefaultAction());
    EXPECT_TRUE(second->GetDefaultAction());
}

TEST(AxisGridButtons, PictureCellsShowTheirButtonsInTheGridsBox)
{
    ButtonsGrid g;
    TTestBar* photo = g.Photo();
    photo->GetEditButtons()->Add()->SetWidth(12);
    g.Grid.SelectedIndex = 6;
    g.Grid.UpdateEditButtonsBox();
    ASSERT_TRUE(g.Grid.IsEditButtonsBoxShowing());
    TEditButtonsBoxQz* box = g.Grid.GetEditButtonsBox();
    TRect cell;
    g.Grid.GetCellRect(g.Grid.GetCol(), g.Grid.GetRow(), cell);
    EXPECT_EQ(box->GetBoundsRect().Right, cell.Right);
    EXPECT_EQ(box->GetHeight(), cell.Height());
    EXPECT_EQ(box->GetButtonCount(), 2);

    // A press on the extra button with a menu opens it under the button.
    TRecordingMenu menu(nullptr);
    photo->GetEditButtons()->GetItem(0)->SetDropdownMenu(&menu);
    for (auto alignment : {paLeft, paRight}) {
        menu.SetAlignment(alignment);
        TEditButtonControlQz* control = box->Entry(1).Control;
        bool autoRepeat = false;
        bool handled = false;
        box->OnButtonDown(control, true, autoRepeat, handled);
        const TPoint corner =
            control->ClientToScreen(TPoint(alignment == paRight ? control->GetWidth() : 0, control->GetHeight()));
        EXPECT_EQ(menu.At, corner);
    }
    photo->GetEditButtons()->GetItem(0)->SetDropdownMenu(nullptr);

    g.Grid.SelectedIndex = 1;
    g.Grid.UpdateEditButtonsBox();
    EXPECT_FALSE(g.Grid.IsEditButtonsBoxShowing()) << "a text cell has no box";
}

