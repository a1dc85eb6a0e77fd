// The cell-action centre: button dispatch, the picture cell's menu and
// editor, pictures of blob fields, and the unit's start-up.
#include "AxisGridFixtures.h"

#include "Clipbrd.h"
#include "DBAxisGridsQzHelpers_p.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Streams an in-memory bitmap of the given size. QByteArray's pointer-and-length constructor
// copies the bytes, so the result stays valid after the local stream is gone.
QByteArray BitmapBytes(Integer Width, Integer Height)
{
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Prefixes the data with eight bytes: 1, 0, 0, 1, then the data's length as a 32-bit number, low
// byte first. For 300 bytes of data (0x012C) the length bytes are 2C 01 00 00.
QByteArray WithHeader(const QByteArray& Data)
{
    QByteArray header(8, '\0');
    header[0] = 1;
    header[3] = 1; // type $0100
    const quint32 size = quint32(Data.size());
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((size >> (8 * i)) & 0xFF);
    return header + Data;
}

// The cast is unchecked, so the fixture's PHOTO field has to be a TBlobField.
TBlobField* Photo(TItemsFixture& F)
{
    return static_cast<TBlobField*>(F.Field("PHOTO"));
}

// A bar that records the data operations its menu reaches.
class TMenuBar : public TTestBar {
    T_CLASS(TMenuBar, TTestBar)
public:
    using TTestBar::TTestBar;
    // Entries are kept in call order under the menu captions without their dots, so ClearData is
    // logged as "Delete" and the log can be read against the menu.
    TCallLogQz Calls;
    void CutData() override { Calls.push_back("Cut"); }
    void CopyData() override { Calls.push_back("Copy"); }
    void PasteData() override { Calls.push_back("Paste"); }
    void ClearData() override { Calls.push_back("Delete"); }
    void LoadFromFileData() override { Calls.push_back("Load"); }
    void SaveDataToFile() override { Calls.push_back("Save"); }
};

class TMenuGrid : public TTestAxisGrid {
    T_CLASS(TMenuGrid, TTestAxisGrid)
public:
    // Makes the grid's bars TMenuBar objects, which is what allows the static_cast on AddBar's
    // result in the menu test.
    TGridAxisBarsQz* CreateAxisBars() override { return new TGridAxisBarsQz(this, TMenuBar::StaticClass()); }
};

// Lists the captions in menu order. A separator counts as an item too and appears as "-".
TCallLogQz Captions(TPopupMenu& Menu)
{
    TCallLogQz captions;
    for (Integer i = 0; i < Menu.GetItems()->Count(); ++i)
        captions.push_back(Menu.GetItems()->Items(i)->GetCaption());
    return captions;
}

// A menu that records where it was asked to pop up instead of showing.
class TRecordingMenu : public TPopupMenu {
    T_CLASS(TRecordingMenu, TPopupMenu)
public:
    using TPopupMenu::TPopupMenu;
    // Stays at (-1, -1) until Popup is called, so an untouched value means that the menu was not
    // opened.
    TPoint At{-1, -1};
    void Popup(Integer X, Integer Y) override { At = TPoint(X, Y); }
};

} // namespace

TEST(AxisGridCenter, StartUpLoadsTheCursors)
{
    EXPECT_NE(DBAxisGridQzCenter, nullptr);
    EXPECT_NE(DownCursorQz, HCURSOR(0));
    EXPECT_NE(RightCursorQz, HCURSOR(0));
    EXPECT_NE(LeftCursorQz, HCURSOR(0));
    // A try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE is
    // reached only if the unknown name raises nothing.
    try {
        LoadGridCursorQz("NOSUCHCURQZ");
        ADD_FAILURE();
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Cannot load cursor resource");
    }
}

TEST(AxisGridCenter, CellMenuOffersWhatTheCellAllows)
{
    TGuiDriver driver;
    TItemsFixture f;
    TMenuGrid grid;
    grid.SetDataSource(f.Source.get());
    auto* bar = static_cast<TMenuBar*>(grid.AddBar("PHOTO"));
    // The clipboard belongs to the whole application. Emptying it first keeps a picture left there
    // from adding "Paste" to the first menu.
    QApplication::clipboard()->clear();

    auto fill = [&](TPopupMenu& Menu) { grid.FillBarPopupMenu(bar, &Menu); };
    {
        TPopupMenu menu(nullptr);
        fill(menu);
        // With an empty field and an empty clipboard, "Save..." and "Paste" are missing, while
        // "Cut", "Copy" and "Delete" are still offered.
        EXPECT_EQ(Captions(menu), (TCallLogQz{"Cut", "Copy", "Delete", "-", "Load..."}));
    }
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    // The record must be in edit state before the field's bytes can be set. The picture in the
    // field brings "Save...", the one on the clipboard brings "Paste".
    f.Items->Edit();
    Photo(f)->SetAsBytes(BitmapBytes(2, 2));
    {
        TPopupMenu menu(nullptr);
        fill(menu);
        EXPECT_EQ(Captions(menu), (TCallLogQz{"Cut", "Copy", "Paste", "Delete", "-", "Load...", "Save..."}));
        // Clicks the separator too, which must do nothing: seven items give six recorded calls.
        for (Integer i = 0; i < menu.GetItems()->Count(); ++i)
            menu.GetItems()->Items(i)->Click();
        EXPECT_EQ(bar->Calls, (TCallLogQz{"Cut", "Copy", "Paste", "Delete", "Load", "Save"}));
    }
    grid.SetReadOnly(true);
    {
        TPopupMenu menu(nullptr);
        fill(menu);
        // A read-only grid loses every command that would change the field, even though the
        // clipboard still holds a picture.
        EXPECT_EQ(Captions(menu), (TCallLogQz{"Copy", "-", "Save..."}));
    }
    f.Items->Cancel();
    QApplication::clipboard()->clear();
    grid.SetDataSource(nullptr);
}

TEST(AxisGridCenter, DispatchByKindAndFieldType)
{
    // Only the two final actions are replaced. ExecuteEditButtonAction is the inherited one, so
    // the choice between them is the real code's.
    struct RecordingCenter : TDBAxisGridQzCenter {
        TCallLogQz Calls;
        void GraphicCellButtonAction(TCustomDBAxisGridQz*, TAxisBarQz*, TEditButtonQz*, TEditButtonControlQz*, bool,
                                     bool&) override
        {
            Calls.push_back("graphic");
        }
        void TextCellButtonAction(TCustomDBAxisGridQz*, TAxisBarQz*, TEditButtonQz*, TEditButtonControlQz*, bool,
                                  bool&) override
        {
            Calls.push_back("text");
        }
    } center;
    TItemsFixture f;
    TTestAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    grid.SetDrawGraphicData(true);
    // An empty Expected means that neither action may run. PHOTO reaches the graphic action only
    // while its bar is not text editing, and PRICE reaches none even with text editing on.
    const struct {
        const char* Field;
        bool TextEditing;
        const char* Expected;
    } cases[] = {{"PHOTO", false, "graphic"}, {"PHOTO", true, ""}, {"NAME", true, "text"},
                 {"PRICE", true, ""},         {"CUSTOMER", true, ""}}; // an active lookup drops down
    for (const auto& c : cases) {
        TTestBar* bar = grid.AddBar(c.Field);
        bar->SetTextEditing(c.TextEditing);
        center.Calls.clear();
        bool handled = false;
        center.ExecuteEditButtonAction(&grid, bar, bar->GetEditButton(), nullptr, true, handled);
        // Calling front() on an empty log would be undefined, so no call is turned into an empty
        // string first.
        EXPECT_EQ(center.Calls.empty() ? String() : center.Calls.front(), c.Expected) << c.Field;
    }
    grid.SetDataSource(nullptr);
}

TEST(AxisGridCenter, PictureCellMenuOpensUnderTheButton)
{
    TwoSiblingsForm form;
    TItemsFixture f;
    TTestAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    TTestBar* bar = grid.AddBar("PHOTO");
    TRecordingMenu menu(nullptr);
    bar->SetPopupMenu(&menu);
    auto* button = new TEditButtonControlQz(form.Form.get());
    button->SetParent(form.Form.get());
    button->SetBounds(100, 20, 16, 18);
    TEditButtonQz* edit = bar->GetEditButton();
    edit->SetStyle(ebsDropDownQz);

    for (auto alignment : {paLeft, paRight}) {
        menu.SetAlignment(alignment);
        // The point (105, 25) lies inside the button, which covers 100 to 116 across and 20 to 38
        // down. The press waits in the form's queue while the action runs.
        PostMessage(form.Form->GetHandle(), WM_LBUTTONDOWN, 0, PointToLParam(105, 25));
        bool handled = false;
        DBAxisGridQzCenter->GraphicCellButtonAction(&grid, bar, edit, button, true, handled);
        EXPECT_TRUE(handled);
        // The button is 16 by 18, so the menu opens at its bottom left corner (0, 18), or at its
        // bottom right corner (16, 18) for paRight, in screen coordinates.
        const TPoint corner = button->ClientToScreen(TPoint(alignment == paRight ? 16 : 0, 18));
        EXPECT_EQ(menu.At, corner);
        TMsg msg;
        // The action must have taken the waiting press out of the queue. PM_NOREMOVE only looks,
        // and the equal limits restrict the search to this one message.
        EXPECT_FALSE(PeekMessage(msg, form.Form->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    }
    // A click (not a press) of the drop-down button does nothing.
    menu.At = TPoint(-1, -1);
    bool handled = false;
    DBAxisGridQzCenter->GraphicCellButtonAction(&grid, bar, edit, button, false, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(menu.At, TPoint(-1, -1));
    grid.SetDataSource(nullptr);
}

TEST(AxisGridCenter, EllipsisAssignsTheEditedPicture)
{
    TGuiDriver driver;
    TItemsFixture f;
    TTestAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    TTestBar* bar = grid.AddBar("PHOTO");
    TEditButtonQz* edit = bar->GetEditButton();
    edit->SetStyle(ebsEllipsisQz);
    const QByteArray edited = BitmapBytes(3, 5);
    // The hook captures this by reference, so setting it to true later changes what the installed
    // hook returns.
    bool answer = false;
    // The hook changes the picture even when it answers false, so the first run shows that a
    // refused edit does not reach the field.
    ShowPictureEditorHookQz = [&](TPicture* Picture) {
        TMemoryStream stream;
        stream.WriteBuffer(edited.constData(), Integer(edited.size()));
        // Writing leaves the position at the end, so without the rewind the load would find no
        // data.
        stream.SetPosition(0);
        auto* bitmap = new TBitmap;
        bitmap->LoadFromStream(&stream);
        Picture->SetGraphic(bitmap);
        // The picture holds its own copy of the graphic, so the bitmap made here must still be
        // freed here.
        delete bitmap;
        return answer;
    };
    auto run = [&] {
        bool handled = false;
        DBAxisGridQzCenter->GraphicCellButtonAction(&grid, bar, edit, nullptr, false, handled);
    };
    run(); // the editor refuses
    EXPECT_TRUE(Photo(f)->IsNull());
    EXPECT_EQ(f.Items->GetState(), dsBrowse);
    answer = true;
    // The editor now accepts, but the record cannot be put into edit state, so the field must stay
    // null.
    grid.GetDataLink()->SetReadOnly(true); // the link cannot enter edit
    run();
    EXPECT_TRUE(Photo(f)->IsNull());
    grid.GetDataLink()->SetReadOnly(false);
    run();
    // The action itself moved the dataset from browse to edit; the test never calls Edit.
    EXPECT_EQ(f.Items->GetState(), dsEdit);
    std::unique_ptr<TPicture> picture(LoadBlobPicture(Photo(f)));
    EXPECT_EQ(picture->GetWidth(), 3);
    EXPECT_EQ(picture->GetHeight(), 5);
    f.Items->Cancel();
    // The hook is global and refers to locals of this test, so it must be cleared before they go
    // out of scope.
    ShowPictureEditorHookQz = nullptr;
    grid.SetDataSource(nullptr);
}

TEST(AxisGridCenter, LoadBlobPicture)
{
    TGuiDriver driver;
    TItemsFixture f;
    f.Items->Edit();
    const QByteArray bitmap = BitmapBytes(4, 2);
    // The same picture must load with and without the eight-byte header. LoadBlobPicture's result
    // belongs to the caller, hence the unique_ptr.
    for (const QByteArray& data : {bitmap, WithHeader(bitmap)}) {
        Photo(f)->SetAsBytes(data);
        std::unique_ptr<TPicture> picture(LoadBlobPicture(Photo(f)));
        EXPECT_EQ(picture->GetWidth(), 4);
        EXPECT_EQ(picture->GetHeight(), 2);
    }
    // A metafile, read by the class the picture loader takes for it.
    QFile emf(QStringLiteral(CJ_METAFILE_SAMPLES "/metafile_emf/shapes.emf"));
    // ASSERT ends the test here, since the checks below mean nothing without the sample's bytes.
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    const QByteArray metafile = emf.readAll();
    for (const QByteArray& data : {metafile, WithHeader(metafile)}) {
        Photo(f)->SetAsBytes(data);
        std::unique_ptr<TPicture> picture(LoadBlobPicture(Photo(f)));
        EXPECT_TRUE(dynamic_cast<TMetafile*>(picture->GetGraphic()));
        EXPECT_EQ(picture->GetWidth(), 192);
    }
    // Eight bytes that are no such header are not skipped: the data is no
    // picture then.
    QByteArray wrongSize = WithHeader(bitmap);
    // Changes the low byte of the stored length so that it no longer matches the data. The result
    // is an empty picture of width 0, not an exception.
    wrongSize[4] = char(wrongSize[4] + 1);
    Photo(f)->SetAsBytes(wrongSize);
    EXPECT_EQ(std::unique_ptr<TPicture>(LoadBlobPicture(Photo(f)))->GetWidth(), 0);
    // Data that begins with the bitmap signature "BM" is taken for a bitmap, so the garbage after
    // it raises EInvalidGraphic, unlike the unrecognised data above.
    Photo(f)->SetAsBytes(QByteArray("BM") + QByteArray(40, '\x7f'));
    EXPECT_THROW(std::unique_ptr<TPicture>(LoadBlobPicture(Photo(f))), EInvalidGraphic);
    f.Items->Cancel();
}
