// The data-aware picture control over the CUSTOMERS table's PHOTO field:
// loading and writing, drawing, the commands and the edit button.
#include "Clipbrd.h"
#include "DBCtrlsQzDBImage.h"
#include "DBCtrlsQzRichEdit.h"
#include "EditFixtures.h"
#include "LinkedPictureProbe.h"
#include "PictureEditFormsQz.h"

#include "Themes.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

namespace {

// A Width x Height picture, red on its left half and blue on its right.
QImage TwoColours(Integer Width, Integer Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Columns from Width / 2 on turn blue: in a 20 x 10 picture x = 0 to 9 is red and 10 to 19
    // blue, which is why the tests look at x = 5 and x = 15.
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = Width / 2; x < Width; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

QByteArray BmpBytes(const QImage& Image)
{
    TBitmap bitmap;
    bitmap.SetImage(Image);
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    // The byte array takes its own copy, so it outlives the stream.
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Reads the blob into a picture of its own and not through the control, so a test sees what the
// field holds. An empty field has no graphic and gives a null image.
QImage FieldImage(TField* Field)
{
    TPicture picture;
    AssignBlobFieldToPicture(Field, &picture);
    return picture.GetGraphic() ? picture.GetBitmap()->Image() : QImage();
}

// ColorToRGB first turns system colours such as clHighlight into real ones, so the result can be
// compared with a grabbed pixel.
QColor Rgb(TColor Color)
{
    const COLORREF c = COLORREF(ColorToRGB(Color));
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A 100 x 60 picture control without a border on PHOTO; the first two
// customers have pictures of 20 x 10 and 10 x 10.
struct ImageForm : TControlOnForm<TDBImageQz> {
    ImageForm()
    {
        Field("PHOTO")->SetDisplayLabel("照片");
        const QImage pictures[] = {TwoColours(20, 10), TwoColours(10, 10)};
        // Each picture is posted before the move to the next record. The customers after the
        // second keep no picture, which the menu test relies on when it goes to ID 3.
        for (const QImage& picture : pictures) {
            Customers->Edit();
            static_cast<TBlobField*>(Field("PHOTO"))->SetAsBytes(BmpBytes(picture));
            Customers->Post();
            Customers->Next();
        }
        Customers->First();
        // Without a border and with the picture at the top left, a pixel of the control at zoom
        // 100 is the same pixel of the picture.
        Control->SetBorderStyle(bsNone);
        Control->SetBounds(40, 40, 100, 60);
        Control->SetPicturePlacement(ipTopLeftQz);
        Bind("PHOTO");
        Driver.ProcessEvents();
        ShowPictureEditorHookQz = ShowPictureEditor;
    }
    // The dialog handler and the editor hook are shared by the whole process. A test's handler
    // refers to its local variables, so it must not stay behind once the test is over.
    ~ImageForm()
    {
        SetDialogHandler(nullptr);
        ShowPictureEditorHookQz = ShowPictureEditor;
    }
    QColor Pixel(Integer X, Integer Y) { return Driver.Grab(Control).pixelColor(X, Y); }
    // Shows a blob of a metafile sample, its bytes changed by Change.
    QColor ShownSample(const char* Name, const std::function<QByteArray(const QByteArray&)>& Change)
    {
        QFile file(QStringLiteral(CJ_METAFILE_SAMPLES "/") + QLatin1String(Name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        Customers->Edit();
        static_cast<TBlobField*>(Field("PHOTO"))->SetAsBytes(Change(file.readAll()));
        Customers->Post();
        Driver.ProcessEvents();
        // The point lies inside the samples' blue square, which spans 8 to 88, so blue means that
        // the shapes were drawn.
        return Pixel(40, 40);
    }
    QColor Background() { return Rgb(Control->GetColor()); }
    // The 4 x 4 size differs from both stored pictures, so a width of 4 after a command shows that
    // this picture was pasted.
    void SetClipboardPicture()
    {
        TPicture picture;
        picture.GetBitmap()->SetImage(TwoColours(4, 4));
        Clipboard()->Assign(&picture);
    }
    // The captions of the context menu, separators included.
    std::vector<String> MenuCaptions()
    {
        // The menu is fetched anew on each call, because its items depend on the record, the
        // clipboard and the read-only setting at that moment.
        TPopupMenu* menu = Control->GetPopupMenu();
        std::vector<String> captions;
        for (Integer i = 0; i < menu->GetItems()->Count(); ++i)
            captions.push_back(menu->GetItems()->Items(i)->GetCaption());
        return captions;
    }
    void ClickMenu(const String& Caption)
    {
        TPopupMenu* menu = Control->GetPopupMenu();
        for (Integer i = 0; i < menu->GetItems()->Count(); ++i)
            if (menu->GetItems()->Items(i)->GetCaption() == Caption)
                return menu->GetItems()->Items(i)->Click();
        // Reached when no caption matched, so a missing item is reported instead of passing
        // silently.
        ADD_FAILURE() << "no menu item " << Caption.toStdString();
    }
};

class TRecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    TPoint At{-1, -1};
    // Notes the place and opens nothing, so no menu waits for input during the test. The starting
    // value -1, -1 means that it was not called.
    void Popup(Integer X, Integer Y) override { At = TPoint(X, Y); }
};

} // namespace

TEST(DBImage, AutoDisplayLoadsEveryRecordOrWaitsForTheUser)
{
    ImageForm f;
    EXPECT_TRUE(f.Control->GetPictureLoaded());
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 20);
    EXPECT_EQ(f.Pixel(5, 5), QColor(Qt::red));
    // Zoom and position are moved away from their defaults so that the reset by the next record's
    // load can be seen.
    f.Control->SetZoom(150);
    f.Control->SetPicturePos(TPoint(3, 3));
    f.Customers->Next();
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 10);
    EXPECT_EQ(f.Control->GetZoom(), 100) << "a load resets the zoom";
    EXPECT_EQ(f.Control->GetPicturePos(), TPoint(0, 0));

    // From here on a change of record leaves the picture out until the user asks for it, so each
    // move below is followed by a check that nothing is loaded.
    f.Control->SetAutoDisplay(false);
    f.Customers->First();
    EXPECT_FALSE(f.Control->GetPictureLoaded());
    EXPECT_EQ(f.Control->GetPicture()->GetGraphic(), nullptr);
    const QImage label = f.Driver.Grab(f.Control);
    bool text = false;
    // Looks along the middle row of the 60 pixel high control for a pixel that is not background
    // and stops at the first one.
    for (Integer x = 30; x < 70 && !text; ++x)
        text = label.pixelColor(x, 30) != f.Background();
    EXPECT_TRUE(text) << "the label in parentheses is drawn in the middle";
    EXPECT_EQ(f.Control->GetDisplayName(), "照片");

    f.Enter();
    // The key needs the focus, hence Enter before it; the double click further down gets along
    // without a new call.
    f.Driver.PressKey(VK_RETURN);
    EXPECT_TRUE(f.Control->GetPictureLoaded()) << "Enter loads";
    f.Customers->Next();
    EXPECT_FALSE(f.Control->GetPictureLoaded());
    f.Driver.DoubleClick(f.Control, TPoint(50, 30));
    EXPECT_TRUE(f.Control->GetPictureLoaded()) << "a double click loads";
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 10);
}

// A blob in any format the picture loader reads is shown, behind the
// graphic header too. The metafile samples draw a blue square from 8 to 88
// pixels and a red circle centred at 144, 48.
TEST(DBImage, ABlobOfAnyPictureFormatIsShown)
{
    ImageForm f;
    auto sample = [](const char* Name) {
        QFile file(QStringLiteral(CJ_METAFILE_SAMPLES "/") + QLatin1String(Name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto encoded = [](const char* Format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TwoColours(20, 10).save(&buffer, Format, 100);
        return bytes;
    };
    QByteArray headed = sample("metafile_emf/shapes.emf");
    // Eight bytes go in front of the file: four fixed ones and then a little-endian length. The
    // length counts what follows the header, hence the total size minus 8, written at offset 4.
    headed.prepend(QByteArray::fromHex("0100000100000000"));
    qToLittleEndian<quint32>(quint32(headed.size() - 8), headed.data() + 4);
    // Each row names a point that must be blue and one that must be red. The JPEG row keeps
    // further from the border at x = 10 than the PNG row, 17 and 2 instead of 15 and 5, because
    // lossy compression blurs colours near an edge.
    const struct {
        const char* Name;
        QByteArray Data;
        QPoint Blue, Red;
    } cases[] = {
        {"EMF", sample("metafile_emf/shapes.emf"), {40, 40}, {144, 48}},
        {"EMF behind the graphic header", headed, {40, 40}, {144, 48}},
        {"placeable WMF", sample("metafile_wmf/shapes_placeable.wmf"), {40, 40}, {144, 48}},
        {"plain WMF", sample("metafile_wmf/shapes_plain.wmf"), {40, 40}, {144, 48}},
        {"PNG", encoded("PNG"), {15, 5}, {5, 5}},
        {"JPEG", encoded("JPEG"), {17, 5}, {2, 5}},
    };
    // The fixture's width of 100 would cut off the red circle at x = 144.
    f.Control->SetBounds(0, 0, 200, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A sample that could not be read or a format that could not be written gives empty bytes;
        // stopping here keeps that apart from a drawing failure.
        ASSERT_FALSE(c.Data.isEmpty());
        f.Customers->Edit();
        static_cast<TBlobField*>(f.Field("PHOTO"))->SetAsBytes(c.Data);
        f.Customers->Post();
        f.Driver.ProcessEvents();
        const QImage shown = f.Driver.Grab(f.Control);
        const QColor blue = shown.pixelColor(c.Blue), red = shown.pixelColor(c.Red);
        // The limits leave room for lossy or smoothed colours while still telling blue from red
        // and from the background.
        EXPECT_TRUE(blue.blue() > 200 && blue.red() < 60 && blue.green() < 60) << blue.name().toStdString();
        EXPECT_TRUE(red.red() > 200 && red.blue() < 60 && red.green() < 60) << red.name().toStdString();
    }
}

// A metafile blob whose text would link a picture file, or a PNG whose
// data is an SVG naming a file and a FIFO, into the SVG it is drawn through
// shows its shapes and opens no file.
TEST(DBImage, AMetafileBlobOpensNoFileItsTextNames)
{
    ImageForm f;
    f.Control->SetBounds(0, 0, 200, 100);
    for (const char* name : {"metafile_emf/text_link.emf", "metafile_emf/text_nested_link.emf",
                             "metafile_wmf/text_link.wmf", "metafile_wmf/text_nested_link.wmf"}) {
        SCOPED_TRACE(name);
        // A new probe for each sample, so an access noted for one file cannot count for the next.
        TLinkedPictureProbe probe;
        // The probe changes the bytes before they are stored, and the pixel is taken once the blob
        // is drawn. Just after that does PictureOpened say anything; the blue check shows that the
        // shapes were drawn and the blob was not simply dropped.
        const QColor blue = f.ShownSample(name, [&](const QByteArray& bytes) { return probe.Linking(bytes); });
        EXPECT_TRUE(blue.blue() > 200 && blue.red() < 60 && blue.green() < 60) << blue.name().toStdString();
        EXPECT_FALSE(probe.PictureOpened());
    }
}

// A metafile blob too costly to draw shows nothing of it.
TEST(DBImage, AMetafileBlobTooCostlyToDrawShowsNothing)
{
    ImageForm f;
    f.Control->SetBounds(0, 0, 200, 100);
    for (const char* name : {"metafile_emf/bitmaps_stretched_often.emf", "metafile_wmf/bitmaps_stretched_often.wmf"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(f.ShownSample(name, [](const QByteArray& bytes) { return bytes; }), QColor(Qt::blue));
    }
}

TEST(DBImage, LoadingIsNoChangeAndOnlyAnEditedRecordIsWritten)
{
    ImageForm f;
    // If a load marked the data link as modified, merely visiting the control would write the
    // record; entering and leaving below confirms that it does not.
    EXPECT_FALSE(f.Control->GetDataLink()->GetModified());
    f.Enter();
    f.Leave();
    EXPECT_EQ(f.Customers->GetState(), dsBrowse) << "leaving in browse state writes nothing";

    f.Enter();
    f.SetClipboardPicture();
    f.Control->PasteFromClipboard();
    EXPECT_TRUE(f.Control->GetDataLink()->GetModified());
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
    // Leaving hands the pasted picture to the field, and the post stores it. The result is
    // compared pixel by pixel, which a bitmap allows because it loses nothing.
    f.Leave();
    f.Customers->Post();
    EXPECT_EQ(FieldImage(f.Field("PHOTO")), TwoColours(4, 4).convertToFormat(QImage::Format_RGB32));
}

TEST(DBImage, PlacementZoomOffsetAndWheel)
{
    ImageForm f;
    EXPECT_EQ(f.Pixel(5, 5), QColor(Qt::red));
    EXPECT_EQ(f.Pixel(15, 5), QColor(Qt::blue));
    EXPECT_EQ(f.Pixel(25, 5), f.Background());

    // Zoom 200: the placed rectangle doubles its right and bottom edges.
    f.Control->SetZoom(200);
    // At 200 the 20 x 10 picture covers 40 x 20: red now reaches to x = 19, blue runs from 20 to
    // 39, and x = 45 is background.
    EXPECT_EQ(f.Pixel(15, 15), QColor(Qt::red));
    EXPECT_EQ(f.Pixel(25, 15), QColor(Qt::blue));
    EXPECT_EQ(f.Pixel(45, 5), f.Background());
    // The edges are scaled and not the size: 30 * 150 / 100 gives 45 and 20 * 150 / 100 gives 30.
    // Scaling the width of 20 would have put the right edge at 40.
    EXPECT_EQ(f.Control->ScaleRect(Rect(10, 10, 30, 20), 150), Rect(10, 10, 45, 30)) << "left and top stay";

    f.Control->SetZoom(100);
    // Dragging from 50, 50 to 60, 55 moves the picture by 10, 5, even though the press is outside
    // it. Pixel 12, 7 then shows the picture's 2, 2, and 5, 5 is uncovered.
    f.Driver.MouseDown(f.Control, TPoint(50, 50));
    f.Driver.MouseMove(f.Control, TPoint(60, 55), {ssLeft});
    f.Driver.MouseUp(f.Control, TPoint(60, 55));
    EXPECT_EQ(f.Control->GetPicturePos(), TPoint(10, 5));
    EXPECT_EQ(f.Pixel(12, 7), QColor(Qt::red));
    EXPECT_EQ(f.Pixel(5, 5), f.Background());

    // A notch changes the zoom by 10, so ten notches bring 100 down to 0 and the last two must
    // have no effect.
    for (int i = 0; i < 12; ++i)
        f.Driver.Wheel(f.Control, TPoint(50, 30), -120);
    EXPECT_EQ(f.Control->GetZoom(), 0) << "never below 0";
    f.Driver.Wheel(f.Control, TPoint(50, 30), 120);
    EXPECT_EQ(f.Control->GetZoom(), 10);
    EXPECT_TRUE(f.Control->GetZoomSetByUser());
}

TEST(DBImage, SelectionLooks)
{
    ImageForm f;
    f.Leave();
    EXPECT_NE(f.Pixel(0, 30), Rgb(clWindowFrame));
    f.Enter();
    EXPECT_EQ(f.Pixel(0, 30), Rgb(clWindowFrame)) << "the frame of the active control";
    f.Control->SetSelectionDrawStyle(sdsClassicQz);
    // The point 80, 40 lies outside the 20 x 10 picture, so it shows what the selection does to
    // the background.
    EXPECT_EQ(f.Pixel(80, 40), Rgb(clHighlight));
    f.Leave();
    EXPECT_EQ(f.Pixel(80, 40), f.Background());
    // The themed look is tried first without themes, where the setting is kept but nothing is
    // drawn, and then with them, where the same point has to change.
    ThemeServices()->SetEnabledForTesting(false);
    f.Control->SetSelectionDrawStyle(sdsThemedQz);
    EXPECT_EQ(f.Control->GetSelectionDrawStyle(), sdsThemedQz) << "drawing nothing without themes";
    f.Enter();
    EXPECT_EQ(f.Pixel(80, 40), f.Background());
    ThemeServices()->SetEnabledForTesting(true);
    // Puts the shared theme switch back when the test ends, early or not, so later tests draw
    // without themes.
    const auto themesOff = qScopeGuard([] { ThemeServices()->SetEnabledForTesting(false); });
    f.Control->Invalidate();
    EXPECT_NE(f.Pixel(80, 40), f.Background()) << "the selected item-view element";
}

TEST(DBImage, TheMenuFollowsEditingTheClipboardAndThePicture)
{
    ImageForm f;
    const String editable[] = {"Cut", "Copy", "Paste", "Delete", "-", "Load...", "Save...", "-",
                               "Default Pos (Enter)"};
    // Shown picks captions from the full menu by index. A clipboard without a picture drops Paste;
    // read-only drops Cut, Paste, Delete and Load along with the separator before Load; a record
    // without a picture drops Save but keeps Cut, Copy and Delete.
    struct Case {
        const char* Name;
        bool ReadOnly;
        bool ClipboardPicture;
        bool Picture;
        std::vector<Integer> Shown; // indexes into editable
    } cases[] = {
        {"editable", false, true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"no clipboard picture", false, false, true, {0, 1, 3, 4, 5, 6, 7, 8}},
        {"read-only", true, true, true, {1, 4, 6, 7, 8}},
        {"no picture", false, false, false, {0, 1, 3, 4, 5, 7, 8}},
    };
    for (const Case& c : cases) {
        f.Control->SetReadOnly(c.ReadOnly);
        if (c.ClipboardPicture)
            f.SetClipboardPicture();
        else
            Clipboard()->SetAsText("text");
        // Customer 1 has a picture and customer 3 has none. The move comes before the menu is
        // read, as its items follow the current record.
        f.Customers->Locate("ID", c.Picture ? 1 : 3, {});
        std::vector<String> expected;
        for (Integer i : c.Shown)
            expected.push_back(editable[i]);
        EXPECT_EQ(f.MenuCaptions(), expected) << c.Name;
    }
}

TEST(DBImage, ClipboardCommandsNeedAnEditableRecord)
{
    ImageForm f;
    // The clipboard starts with text, so a bitmap of width 20 can have come from Copy alone.
    Clipboard()->SetAsText("text");
    f.Control->CopyToClipboard();
    TBitmap copied;
    Clipboard()->GetBitmap(&copied);
    EXPECT_EQ(copied.GetWidth(), 20) << "Copy puts a bitmap on the clipboard";

    // Without automatic editing the control may not start an edit. The clipboard holds the 4 x 4
    // picture, so a paste that went through would show as a width of 4.
    f.Source->SetAutoEdit(false);
    f.SetClipboardPicture();
    f.Control->PasteFromClipboard();
    f.Control->CutToClipboard();
    f.ClickMenu("Delete");
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 20) << "nothing changes a record that cannot be edited";
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);

    f.Source->SetAutoEdit(true);
    f.Control->CutToClipboard();
    EXPECT_EQ(f.Control->GetPicture()->GetGraphic(), nullptr);
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
    // The width of 20 also shows that Cut replaced the 4 x 4 picture on the clipboard before
    // clearing the control.
    f.Control->PasteFromClipboard();
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 20) << "the cut picture comes back";
    // Drops the edit, so the Delete part starts again from the stored picture.
    f.Customers->Cancel();

    // "Delete" on an editable record clears the picture, and the write
    // stores the empty value.
    f.Enter();
    f.ClickMenu("Delete");
    EXPECT_EQ(f.Control->GetPicture()->GetGraphic(), nullptr);
    f.Leave();
    f.Customers->Post();
    EXPECT_TRUE(f.Field("PHOTO")->IsNull());
}

TEST(DBImage, LoadAndSaveGoThroughThePictureDialogs)
{
    ImageForm f;
    QTemporaryDir dir;
    const String good = dir.filePath("good.bmp");
    const String bad = dir.filePath("bad.bmp");
    {
        // The inner block closes both files, which flushes their contents to disk before the
        // dialog's choice is loaded.
        QFile file(good);
        file.open(QIODevice::WriteOnly);
        file.write(BmpBytes(TwoColours(6, 6)));
        QFile broken(bad);
        broken.open(QIODevice::WriteOnly);
        // The first two bytes are those of a bitmap, but nothing after them can be decoded, so
        // loading fails with EInvalidGraphic.
        broken.write("BM not a picture");
    }
    std::vector<String> titles;
    String answer;
    // Takes the user's place: it notes the title, default extension and filter, fills in the file
    // name and answers OK. The name is captured by reference, so assigning it before a command
    // decides what that dialog returns.
    SetDialogHandler([&](TDialogRequest& Request) {
        auto* dialog = static_cast<TOpenDialog*>(Request.Dialog);
        titles.push_back(dialog->GetTitle() + "|" + dialog->GetDefaultExt() + "|" + dialog->GetFilter());
        dialog->SetFileName(answer);
        return Integer(mrOk);
    });
    answer = bad;
    EXPECT_THROW(f.Control->LoadPictureFromFile(), EInvalidGraphic);
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 20) << "an unreadable file leaves the picture";
    answer = good;
    f.Control->LoadPictureFromFile();
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 6);
    // There is no Leave before the post, so the loaded picture has to reach the record without a
    // change of focus.
    f.Customers->Post();
    EXPECT_EQ(FieldImage(f.Field("PHOTO")).width(), 6) << "the loaded picture is written";

    // The name has no extension; the file is expected under the dialog's default one, bmp.
    answer = dir.filePath("saved");
    f.Control->SavePictureToFile();
    EXPECT_TRUE(QFile::exists(dir.filePath("saved.bmp")));
    // The failed load, the good load and the save each opened one dialog, which makes entry 2 the
    // save. The count is asserted before the entries are used.
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_TRUE(titles[0].startsWith("Load Picture||All (")) << titles[0].toStdString();
    EXPECT_EQ(titles[2], "Save Picture As|bmp|All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
}

TEST(DBImage, TheEditButton)
{
    ImageForm f;
    TEditButtonQz* button = f.Control->GetEditButton();
    button->SetVisible(true);
    TEditButtonControlQz* control = f.Control->GetButtonControl();
    // The button keeps 2 pixels from the top and from the right edge of the client area.
    EXPECT_EQ(control->GetTop(), 2);
    EXPECT_EQ(control->GetLeft() + control->GetWidth(), f.Control->GetClientWidth() - 2);
    EXPECT_TRUE(control->GetVisible());

    // A drop-down style pops the control's menu under the button.
    TRecordingMenu menu(nullptr);
    f.Control->SetPopupMenu(&menu);
    f.Driver.MouseDown(control, TPoint(3, 3));
    f.Driver.MouseUp(control, TPoint(3, 3));
    // The menu is expected at the button's lower left corner, in screen coordinates.
    const TPoint under = control->ClientToScreen(TPoint(0, control->GetHeight()));
    EXPECT_EQ(menu.At, under);
    // The recording menu is a local variable and goes before the form does, so the control lets go
    // of it here.
    f.Control->SetPopupMenu(nullptr);

    // The ellipsis opens the editor: OK takes the edited picture and writes
    // it, Cancel leaves it.
    button->SetStyle(ebsEllipsisQz);
    Integer answer = mrCancel;
    // The same handler serves both clicks and clears the picture in the editor each time. Just the
    // modal result differs, so after Cancel the width of 20 and the browse state show that the
    // editor's change stayed in the editor.
    f.Driver.OnModal([&](TCustomForm& Form) {
        auto& editor = dynamic_cast<TPictureEditorDialog&>(Form);
        editor.ClearButton->Click();
        Form.SetModalResult(answer);
    });
    f.Driver.Click(control, TPoint(3, 3));
    EXPECT_EQ(f.Control->GetPicture()->GetWidth(), 20);
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);
    answer = mrOk;
    f.Driver.Click(control, TPoint(3, 3));
    EXPECT_EQ(f.Control->GetPicture()->GetGraphic(), nullptr);
    f.Customers->Post();
    EXPECT_TRUE(f.Field("PHOTO")->IsNull());
    EXPECT_EQ(f.Driver.ModalCaptions.back(), "Picture Editor");
}

namespace {

// A drop-down form class the registry can name; the last one made.
class TImageTestFormQz : public TCustomDropDownFormQz {
    T_CLASS(TImageTestFormQz, TCustomDropDownFormQz)
public:
    explicit TImageTestFormQz(TComponent* AOwner) : TCustomDropDownFormQz(AOwner) { Last = this; }
    // The button creates the form from its class name, so this pointer is how a test reaches it.
    // Nothing resets it when the form goes; a test that waits for a new form has to clear it
    // first.
    static inline TImageTestFormQz* Last = nullptr;
};

} // namespace

// The button is released before the form's result is written back: a
// result that cannot be written leaves the button working.
TEST(DBImage, AFailedWriteBackLeavesTheButtonReleased)
{
    ImageForm f;
    // The form is found by name through the class registry, so the class has to be registered
    // before the click. The guard takes it out again, as the registry outlives the test.
    RegisterClass(TImageTestFormQz::StaticClass());
    const auto unregister = qScopeGuard([] { UnRegisterClass(TImageTestFormQz::StaticClass()); });
    TEditButtonQz* button = f.Control->GetEditButton();
    button->SetVisible(true);
    TDropDownFormCallParamsQz* params = button->GetDropDownFormParams();
    params->SetDropDownFormClassName(QStringLiteral("TImageTestFormQz"));
    // The table has no such field, so writing the form's result back throws after the user's OK.
    params->SetAssignBackFieldNames(QStringLiteral("Missing"));
    TEditButtonControlQz* control = f.Control->GetButtonControl();
    f.Driver.Click(control, TPoint(3, 3));
    TCustomForm* form = TImageTestFormQz::Last;
    ASSERT_TRUE(control->GetAlwaysDown());
    ASSERT_NE(form, nullptr);
    form->SetModalResult(mrOk);
    form->Close();
    // The close is finished while events are processed, so the exception and the released button
    // can be checked only after this.
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{u"Field 'Missing' not found"_qs}));
    EXPECT_FALSE(control->GetAlwaysDown());
}

// The press that closed the open drop-down reaches the button after the
// form went: it opens nothing and leaves the button released.
TEST(DBImage, AClickOnTheButtonOfAnOpenDropDownClosesIt)
{
    ImageForm f;
    RegisterClass(TImageTestFormQz::StaticClass());
    const auto unregister = qScopeGuard([] { UnRegisterClass(TImageTestFormQz::StaticClass()); });
    TEditButtonQz* button = f.Control->GetEditButton();
    button->SetVisible(true);
    button->GetDropDownFormParams()->SetDropDownFormClassName(QStringLiteral("TImageTestFormQz"));
    TEditButtonControlQz* control = f.Control->GetButtonControl();
    f.Driver.Click(control, TPoint(3, 3));
    TImageTestFormQz* form = TImageTestFormQz::Last;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(control->GetAlwaysDown());
    form->Close();
    // Cleared so that a form opened by the next click would show up here.
    TImageTestFormQz::Last = nullptr;
    // No events are processed between the close and this click, so the button still takes it as
    // the press that closed the form. After ProcessEvents the same click opens a new form.
    f.Driver.Click(control, TPoint(3, 3));
    EXPECT_EQ(TImageTestFormQz::Last, nullptr);
    EXPECT_FALSE(control->GetAlwaysDown());
    f.Driver.ProcessEvents();
    f.Driver.Click(control, TPoint(3, 3));
    ASSERT_NE(TImageTestFormQz::Last, nullptr);
    EXPECT_TRUE(control->GetAlwaysDown());
    TImageTestFormQz::Last->Close();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(control->GetAlwaysDown());
}

// The picture control and the rich edit handle their label as the edit
// does: caption from the field, visibility with the control, placed by the
// location.
template <class TControlQz>
void CheckAttachedLabel(const char* FieldName)
{
    TControlOnForm<TControlQz> f;
    TControlLabelQz* label = f.Control->GetControlLabel();
    EXPECT_EQ(label->GetCaption(), "Edit1");
    f.Bind(FieldName);
    EXPECT_EQ(label->GetCaption(), FieldName);
    label->SetVisible(true);
    EXPECT_EQ(label->GetParent(), f.Form.get());
    f.Control->SetVisible(false);
    // The qualified name calls TControl's own version, which has to follow the control it labels
    // even though the label was set visible above.
    EXPECT_FALSE(label->TControl::GetVisible());
    f.Control->SetVisible(true);
    f.Control->SetBounds(60, 80, 200, 60);
    // Above the control the label starts at its left edge and leaves a gap of 3 pixels. At the
    // left it ends 3 pixels before x = 60, whatever its width.
    EXPECT_EQ(label->GetLeft(), 60);
    EXPECT_EQ(label->GetTop(), 80 - label->GetHeight() - 3);
    f.Control->GetControlLabelLocation()->SetPosition(lpLeftTopQz);
    EXPECT_EQ(label->GetLeft(), 60 - label->GetWidth() - 3);
}

TEST(DBImage, TheLabelOfThePictureAndTheRichEdit)
{
    CheckAttachedLabel<TDBImageQz>("PHOTO");
    CheckAttachedLabel<TCustomDBRichEditQz>("NOTES");
}
