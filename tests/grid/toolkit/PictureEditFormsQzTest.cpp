// The modal picture editor, run the way the picture control's ellipsis
// button runs it: through the installed hook.
#include "EditFixtures.h"
#include "PictureEditFormsQz.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Opens the modal picture editor, presses its buttons from inside the modal loop and checks the
// control states and the picture handed back. EditorRun hands a callback to the GUI driver before
// opening the form, because the opening call returns only after the form has closed. File dialogs
// are answered by a global handler, so a test calls AnswerFile before it clicks Load. The last
// test needs no modal loop: it borrows the editor's paint handler for a separate box and measures
// the result by pixels.
struct EditorRun {
    TGuiDriver Driver;
    QTemporaryDir Folder;
    // The dialog handler is global state and would outlast this object, answering a later test's
    // dialogs with this test's file.
    ~EditorRun() { SetDialogHandler(nullptr); }

    // Runs the editor on Picture with Flags; Handler acts on the shown form.
    bool Run(TPicture* Picture, Integer Flags, const std::function<void(TPictureEditorDialog&)>& Handler)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            // A cast to a reference throws std::bad_cast if some other form turns up, so the
            // handler never sees a wrong object.
            auto& editor = dynamic_cast<TPictureEditorDialog&>(Form);
            Handler(editor);
            // Without a result the modal loop would not end; a handler that has set its own, such
            // as mrCancel, keeps it.
            if (Form.GetModalResult() == mrNone)
                Form.SetModalResult(mrOk);
        });
        // The hook takes no flags, so it serves for pefAllQz alone; other sets of bits go straight
        // to Execute.
        if (Flags == pefAllQz) {
            ShowPictureEditorHookQz = ShowPictureEditor;
            return ShowPictureEditorHookQz(Picture);
        }
        TPictureEditorDialog editor(nullptr);
        return editor.Execute(Picture, Flags);
    }
    void AnswerFile(const String& Name)
    {
        // Name is captured by value because the handler runs long after AnswerFile has returned.
        SetDialogHandler([Name](TDialogRequest& Request) {
            static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(Name);
            return Integer(mrOk);
        });
    }
    String File(const char* Name, const QByteArray& Bytes)
    {
        QFile file(Folder.filePath(Name));
        file.open(QIODevice::WriteOnly);
        file.write(Bytes);
        // The file is closed when the local QFile goes out of scope, so the bytes are on disk
        // before the editor opens the path.
        return file.fileName();
    }
};

QByteArray BmpBytes(Integer Width, Integer Height)
{
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    // This QByteArray constructor copies the bytes, so the result outlives the stream and its
    // memory.
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

} // namespace

TEST(PictureEditor, FlagBitsEnableTheirButtons)
{
    EditorRun run;
    struct Case {
        Integer Flags;
        std::vector<bool> Enabled; // Cut Copy Paste Load Save Clear ZoomIn ZoomOut Reset
    } cases[] = {
        {0, {false, false, false, false, false, false, false, false, false}},
        {pefCutQz | pefPasteQz | pefSaveQz, {true, false, true, false, true, false, false, false, false}},
        {pefCopyQz | pefLoadQz | pefClearQz, {false, true, false, true, false, true, false, false, false}},
        {pefZoomQz, {false, false, false, false, false, false, true, true, true}},
        {pefResetQz, {false, false, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // The picture is empty in each case, yet Save and Clear must still follow their flag bits
        // when the form opens.
        TPicture picture;
        run.Run(&picture, c.Flags, [&](TPictureEditorDialog& e) {
            const TButton* buttons[] = {e.CutButton,  e.CopyButton,  e.PasteButton,   e.LoadButton, e.SaveButton,
                                        e.ClearButton, e.ZoomInButton, e.ZoomOutButton, e.ResetButton};
            std::vector<bool> enabled;
            for (const TButton* button : buttons)
                enabled.push_back(button->GetEnabled());
            EXPECT_EQ(enabled, c.Enabled) << c.Flags;
        });
    }
}

TEST(PictureEditor, LoadsTheMetafilesItsDialogOffers)
{
    EditorRun run;
    for (const char* name : {"metafile_emf/shapes.emf", "metafile_wmf/shapes_plain.wmf"}) {
        TPicture picture;
        EXPECT_TRUE(run.Run(&picture, pefAllQz, [&](TPictureEditorDialog& e) {
            run.AnswerFile(QStringLiteral(CJ_METAFILE_SAMPLES "/") + QLatin1String(name));
            e.LoadButton->Click();
            EXPECT_TRUE(e.SaveButton->GetEnabled());
        }));
        // ASSERT leaves the test here, since the next lines dereference the graphic.
        ASSERT_TRUE(picture.GetGraphic()) << name;
        EXPECT_TRUE(picture.GetGraphic()->InheritsFrom(TMetafile::StaticClass()));
        EXPECT_EQ(picture.GetWidth(), 192);
    }
}

TEST(PictureEditor, LoadClearZoomAndTheAnswer)
{
    EditorRun run;
    const String empty = run.File("empty.bmp", BmpBytes(0, 0));
    const String good = run.File("good.bmp", BmpBytes(8, 4));
    TPicture picture;
    EXPECT_TRUE(run.Run(&picture, pefAllQz, [&](TPictureEditorDialog& e) {
        EXPECT_EQ(e.GetCaption(), "Picture Editor");
        EXPECT_EQ(e.GetClientWidth(), 392);
        EXPECT_EQ(e.OpenDialog->GetFilter(),
                  "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
                  "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
        EXPECT_TRUE(e.SaveDialog->GetOptions().Contains(ofOverwritePrompt));
        EXPECT_EQ(e.GetImage()->GetColor(), TColor(12639424));
        EXPECT_EQ(e.GetImage()->GetBoundsRect(), e.ImageShape->GetBoundsRect());

        e.ClearButton->Click();
        run.AnswerFile(empty);
        // The 0 x 0 bitmap is refused with an exception that comes out of Click; catching it here
        // keeps the modal loop alive for the steps below.
        EXPECT_THROW(e.LoadButton->Click(), EInvalidGraphic);
        EXPECT_FALSE(e.SaveButton->GetEnabled()) << "an empty picture";
        EXPECT_FALSE(e.ClearButton->GetEnabled());
        run.AnswerFile(good);
        e.LoadButton->Click();
        EXPECT_TRUE(e.SaveButton->GetEnabled());
        EXPECT_TRUE(e.ClearButton->GetEnabled());
        e.ClearButton->Click();
        EXPECT_FALSE(e.SaveButton->GetEnabled());
        EXPECT_FALSE(e.ClearButton->GetEnabled());
        // The handler for good.bmp is still installed, so this puts the 8 x 4 picture back for the
        // final OK.
        e.LoadButton->Click();

        // The zoom moves in steps of 10: 100, 110, 120, then back to 110.
        e.ZoomInButton->Click();
        e.ZoomInButton->Click();
        EXPECT_EQ(e.GetImage()->GetZoom(), 120);
        e.ZoomOutButton->Click();
        EXPECT_EQ(e.GetImage()->GetZoom(), 110);
        e.GetImage()->SetPicturePos(TPoint(4, 4));
        e.ResetButton->Click();
        EXPECT_EQ(e.GetImage()->GetZoom(), 100);
        EXPECT_EQ(e.GetImage()->GetPicturePos(), TPoint(0, 0));
    }));
    EXPECT_EQ(picture.GetWidth(), 8) << "OK hands the edited picture back";

    // Clearing and then cancelling must leave the caller's picture 8 wide, so edits may not reach
    // it before OK.
    EXPECT_FALSE(run.Run(&picture, pefAllQz, [](TPictureEditorDialog& e) {
        e.ClearButton->Click();
        e.SetModalResult(mrCancel);
    }));
    EXPECT_EQ(picture.GetWidth(), 8) << "Cancel leaves it";
}

// The dialog's paint-box handler, on a box of 100 x 80 in yellow on a white
// form: the rectangle of what it paints over the form.
TEST(PictureEditor, PaintBoxHandlerCentresFitsOrNamesThePicture)
{
    TGuiDriver driver;
    TPictureEditorDialog editor(nullptr);
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetBounds(0, 0, 200, 160);
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 100, 80);
    box->SetColor(clYellow);
    box->OnPaint = [&](TObject* Sender) { editor.ImagePaintBoxPaint(Sender); };
    form.Show();

    // The bounds of the pixels not white inside the box, in box coordinates.
    auto painted = [&] {
        box->Invalidate();
        driver.ProcessEvents();
        const QImage image = driver.Grab(&form);
        // The rectangle starts inside out, so the first painted pixel sets all four sides; Right
        // and Bottom lie one past the last pixel.
        TRect bounds{100, 80, 0, 0};
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.pixel(10 + x, 10 + y) != qRgb(255, 255, 255))
                    bounds = TRect{std::min(bounds.Left, x), std::min(bounds.Top, y), std::max(bounds.Right, x + 1),
                                   std::max(bounds.Bottom, y + 1)};
        return bounds;
    };
    const TSize text = box->GetCanvas()->TextExtent(QStringLiteral("srNone"));
    EXPECT_EQ(painted(), (TRect{(100 - text.cx) / 2, (80 - text.cy) / 2, (100 - text.cx) / 2 + text.cx,
                                (80 - text.cy) / 2 + text.cy}))
        << "no picture: its text on the box's colour";

    // A picture that is too large shrinks in proportion and is drawn from the top left corner: 200
    // x 50 becomes 100 wide and 50 * 100 / 200 = 25 high. A smaller one keeps its size, so 20 x 10
    // starts at (100 - 20) / 2 = 40 and (80 - 10) / 2 = 35.
    const struct {
        Integer Width, Height;
        TRect Drawn;
    } cases[] = {
        {20, 10, TRect{40, 35, 60, 45}}, // fits: centred at its size
        {100, 80, TRect{0, 0, 100, 80}},
        {200, 50, TRect{0, 0, 100, 25}}, // wider: full width
        {50, 200, TRect{0, 0, 20, 80}},  // higher: full height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        TBitmap bitmap;
        bitmap.SetSize(c.Width, c.Height);
        bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
        bitmap.GetCanvas()->FillRect(TRect{0, 0, c.Width, c.Height});
        editor.GetImage()->GetPicture()->SetGraphic(&bitmap);
        EXPECT_EQ(painted(), c.Drawn);
    }
}
