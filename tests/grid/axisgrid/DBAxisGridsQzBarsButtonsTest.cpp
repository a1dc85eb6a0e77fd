// A bar's buttons box: which button holds the default action, the presses
// and clicks on its controls, the grid's box over a picture cell, and the
// cell data operations through the clipboard and the file dialogs.
#include "AxisGridFixtures.h"
#include "Clipbrd.h"
#include "DBCtrlsQz.h"
#include "DBAxisGridsQzHelpers_p.h"
#include "Dialogs.h"
#include "GridFormFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Popup only notes the point it was asked to open at, so a test can compare coordinates without a
// real menu coming up.
class TRecordingMenu : public TPopupMenu {
    T_CLASS(TRecordingMenu, TPopupMenu)
public:
    using TPopupMenu::TPopupMenu;
    // The start value (-1, -1) stays in place when Popup never ran, so a comparison with a real
    // corner then fails.
    TPoint At{-1, -1};
    void Popup(Integer X, Integer Y) override { At = TPoint(X, Y); }
};

// Members are built in the order written and destroyed in reverse: the data outlives the form with
// its grid, and Grid can only be bound once Form exists. The dialog handler is global, so the
// destructor removes it; otherwise a later test would run a handler whose Title pointer refers to
// a dead local.
struct ButtonsGrid {
    TItemsFixture Items;
    GridOnForm<TLiveAxisGrid> Form{400, 140};
    TLiveAxisGrid& Grid = *Form.Grid;

    ButtonsGrid() { Grid.SetDataSource(Items.Source.get()); }
    ~ButtonsGrid() { SetDialogHandler(nullptr); }
    // The grid draws graphic data only on request, so this switches it on before handing out bar
    // 6, the one the tests pair with the PHOTO field.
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
        // QByteArray copies the given range, so the result stays valid after the stream is
        // destroyed.
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    // Posting leaves the dataset out of edit state, so a bar operation that follows has to start
    // its own edit.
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
        // The handler stays installed for every later dialog until it is replaced. Name is
        // captured by value, but Title is a bare pointer, so the caller's String must live as long
        // as the handler.
        SetDialogHandler([Name, Title](TDialogRequest& Request) {
            auto* dialog = static_cast<TOpenDialog*>(Request.Dialog);
            if (Title)
                *Title = dialog->GetTitle();
            // The title has been recorded by now, so a test can check it even for a cancelled
            // dialog.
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
    // The pick list gives the main button something to drop down, so it shows and can hold the
    // default action.
    bar->GetPickList()->SetText("pen\nink");
    TEditButtonQz* first = bar->GetEditButtons()->Add();
    TEditButtonQz* second = bar->GetEditButtons()->Add();
    TEditButtonsBoxQz box(nullptr);
    // The default flags are worked out in this call, so it is repeated after each handler change
    // before the flags are read.
    bar->UpdateEditButtonsState(&box);
    EXPECT_TRUE(bar->GetEditButton()->GetDefaultAction());
    EXPECT_FALSE(first->GetDefaultAction());
    EXPECT_FALSE(second->GetDefaultAction());

    // An empty handler is enough: what counts is that one is assigned, not what it does.
    bar->OnEditButtonClick = [](TObject*, bool&) {};
    bar->UpdateEditButtonsState(&box);
    EXPECT_FALSE(bar->GetEditButton()->GetDefaultAction());
    EXPECT_TRUE(first->GetDefaultAction());
    EXPECT_FALSE(second->GetDefaultAction());

    // An extra button with its own click handler is passed over too, so the default moves on to
    // the next one without a handler.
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
    // The box is brought up to date explicitly after the selection moves, here and again for the
    // text cell below.
    g.Grid.UpdateEditButtonsBox();
    ASSERT_TRUE(g.Grid.IsEditButtonsBoxShowing());
    TEditButtonsBoxQz* box = g.Grid.GetEditButtonsBox();
    TRect cell;
    g.Grid.GetCellRect(g.Grid.GetCol(), g.Grid.GetRow(), cell);
    EXPECT_EQ(box->GetBoundsRect().Right, cell.Right);
    EXPECT_EQ(box->GetHeight(), cell.Height());
    // The two are the main button and the added one, which makes entry 1 the extra button used
    // below.
    EXPECT_EQ(box->GetButtonCount(), 2);

    // A press on the extra button with a menu opens it under the button.
    TRecordingMenu menu(nullptr);
    photo->GetEditButtons()->GetItem(0)->SetDropdownMenu(&menu);
    // The menu's alignment picks the corner: paLeft expects x = 0 and paRight x = the control's
    // width, both at the control's bottom edge and converted to screen coordinates.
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
    // The menu is declared after the grid and so destroyed before it; the button must let go of it
    // first.
    photo->GetEditButtons()->GetItem(0)->SetDropdownMenu(nullptr);

    g.Grid.SelectedIndex = 1;
    g.Grid.UpdateEditButtonsBox();
    EXPECT_FALSE(g.Grid.IsEditButtonsBoxShowing()) << "a text cell has no box";
}

TEST(AxisGridButtons, CopyCutPasteAndClearThroughTheClipboard)
{
    ButtonsGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->CopyData();
    EXPECT_EQ(Clipboard()->GetAsText(), "pen");
    Clipboard()->SetAsText("nib");
    // No Edit call comes before this, so pasting has to put the record into edit itself.
    name->PasteData();
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "nib");
    // Cutting takes the unposted "nib", not the stored "pen", and leaves the field null.
    name->CutData();
    EXPECT_EQ(Clipboard()->GetAsText(), "nib");
    EXPECT_TRUE(g.Items.Field("NAME")->IsNull());
    // Paste and cut were never posted, so one Cancel undoes both before the picture part begins.
    g.Items.Items->Cancel();

    TTestBar* photo = g.Photo();
    g.SetPhoto(ButtonsGrid::BitmapBytes(clRed));
    photo->CopyData();
    ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    TBitmap copied;
    // The pixel read back at (1, 1) lies inside the 4 by 3 bitmap, so it carries the fill colour.
    Clipboard()->GetBitmap(&copied);
    EXPECT_EQ(copied.GetWidth(), 4);
    EXPECT_EQ(copied.GetCanvas()->GetPixel(1, 1), ColorToRGB(clRed));

    photo->ClearData();
    EXPECT_TRUE(g.Items.Field("PHOTO")->IsNull());
    // The clipboard still holds the bitmap from CopyData, so this brings back the picture just
    // cleared.
    photo->PasteData();
    // The caller owns the picture that LoadBlobPicture returns, hence the unique_ptr.
    std::unique_ptr<TPicture> pasted(LoadBlobPicture(g.Items.Field("PHOTO")));
    EXPECT_EQ(pasted->GetWidth(), 4);
    g.Items.Items->Post();

    // The text takes the place of the bitmap on the clipboard, so the paste below finds no picture
    // format.
    Clipboard()->SetAsText("text only");
    g.Items.Items->Edit();
    g.Items.Field("PHOTO")->Clear();
    g.Items.Items->Post();
    photo->PasteData();
    EXPECT_TRUE(g.Items.Field("PHOTO")->IsNull()) << "no bitmap: nothing pasted";
}

TEST(AxisGridButtons, LoadAndSaveAPictureThroughTheFileDialogs)
{
    ButtonsGrid g;
    QTemporaryDir folder;
    const String source = folder.filePath("in.bmp");
    const QByteArray bitmap = ButtonsGrid::BitmapBytes(clBlue);
    {
        // The inner block closes the file, which flushes the bytes to disk before the bar reads
        // them.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bitmap);
    }
    TTestBar* photo = g.Photo();
    String title;
    g.AnswerFileDialog("", &title);
    photo->LoadFromFileData();
    EXPECT_EQ(title, "Load Picture");
    EXPECT_TRUE(g.Items.Field("PHOTO")->IsNull()) << "cancelled";
    g.AnswerFileDialog(source);
    photo->LoadFromFileData();
    // The field receives the file's bytes unchanged, with nothing put in front.
    EXPECT_EQ(g.PhotoBytes(), bitmap);
    g.Items.Items->Post();

    // The file gets the picture as stored, without a field header.
    QByteArray withHeader("\x01\x00\x00\x01", 4);
    // The size follows the four fixed bytes, lowest byte first: a size of 258 would add 02 01 00
    // 00. The header is therefore 8 bytes long.
    const quint32 size = quint32(bitmap.size());
    for (int i = 0; i < 4; ++i)
        withHeader.append(char((size >> (8 * i)) & 0xFF));
    withHeader.append(bitmap);
    static_cast<TBlobField*>(g.Items.Field("PHOTO"))->SetGraphicHeader(true);
    // The header flag stays on for both rounds, so plain bytes and bytes with a header must each
    // give the same file.
    for (const QByteArray& stored : {bitmap, withHeader}) {
        g.SetPhoto(stored);
        // The two stored forms differ in size by the 8 header bytes, so each round writes to a
        // file name of its own.
        const String target = folder.filePath(QStringLiteral("out%1.bmp").arg(stored.size()));
        g.AnswerFileDialog(target, &title);
        photo->SaveDataToFile();
        EXPECT_EQ(title, "Save Picture As");
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << stored.size();
        EXPECT_EQ(file.readAll(), bitmap);
    }
    const String cancelled = folder.filePath("cancelled.bmp");
    g.AnswerFileDialog("");
    photo->SaveDataToFile();
    EXPECT_FALSE(QFile::exists(cancelled));
    // The parent folder does not exist, so the file cannot be created, and the error must reach
    // the caller rather than be swallowed.
    g.AnswerFileDialog(folder.filePath("no/such/folder/x.bmp"));
    EXPECT_THROW(photo->SaveDataToFile(), EFCreateError);
}
