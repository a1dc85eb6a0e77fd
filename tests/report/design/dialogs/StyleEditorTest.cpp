// The style editor from the Report menu: names made and refused, the tree
// after a delete, colour, font and frame, style files, the sample, and what
// OK and Cancel leave in the report.
#include "EditorDialogsFixture.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoClassStyles.h"
#include "zmoDesgnCtrls.h"
#include "zmoEditFrame.h"
#include "zmoEditStyle.h"
#include "zmoPopupForm.h"

#include <QDir>
#include <QFile>

namespace {

// Drives the style editor through the designer's Report menu and checks both the dialog's working
// list and the report's own styles. WithEditor opens the designer, clicks the menu item and hands
// the editor form to the test's lambda; after the dialog closes it records the designer's modified
// flag and style box. Expectations on Editor.Styles() therefore belong inside the lambda, those on
// Report->Styles(), DesignerModified and StyleBox after it. Font and file dialogs are answered by
// the handler from SetUp, so a test sets ChosenFile before it clicks Save or Load.
class StyleEditor : public EditorDialogsFixture {
protected:
    void SetUp() override
    {
        EditorDialogsFixture::SetUp();
        // Captures this, not a copy of the file name, so a test can change ChosenFile between a
        // save and a load in the same editor.
        SetDialogHandler([this](TDialogRequest& Request) -> Integer {
            // Changes style and colour alone; the tests that click FontB expect exactly bold and
            // red.
            if (Request.Kind == TDialogKind::Font) {
                TFont* font = static_cast<TFontDialog*>(Request.Dialog)->GetFont();
                font->SetStyle({fsBold});
                font->SetColor(clRed);
                return mrOk;
            }
            // Other kinds of dialog get their default answer, so an unexpected one does not stop
            // the run.
            if (Request.Kind != TDialogKind::SaveFile && Request.Kind != TDialogKind::OpenFile)
                return Request.DefaultId;
            // One cast serves both kinds because the save dialog derives from the open dialog. The
            // filter is recorded per request, in the order asked.
            FileFilters.push_back(static_cast<TOpenDialog*>(Request.Dialog)->GetFilter());
            static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(ChosenFile);
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's address, so it must go before the fixture does; a
        // dialog in a later test would otherwise call into a dead object.
        SetDialogHandler({});
        EditorDialogsFixture::TearDown();
    }
    // Runs Edit with the style editor up from the Report menu.
    void WithEditor(std::function<void(TzmoStyleEditorForm&)> Edit)
    {
        Design([&](TzmoDesignerForm& Form) {
            // The cast to a reference throws std::bad_cast if another form comes up, so Edit does
            // not run on the wrong dialog.
            OnDialog = [&](TCustomForm& Dialog) { Edit(dynamic_cast<TzmoStyleEditorForm&>(Dialog)); };
            // Cleared just before the click, so that the flag read afterwards tells what the style
            // editor did and nothing earlier.
            Form.SetModified(false);
            // Click returns once the modal editor has closed, which is why the flag and the style
            // box can be read right below.
            static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("ReportStylesMI")))->Click();
            DesignerModified = Form.GetModified();
            auto* box = static_cast<TComboBox*>(Form.FindComponent(QStringLiteral("StyleCB")));
            StyleBox = box->GetItems()->GetText();
        });
    }
    // Gives the names in list order as comma text. That format quotes names with spaces or commas;
    // the names used here have neither and compare as Style2,Style1.
    static String Names(TzmoStyles* Styles)
    {
        TStringList names;
        Styles->GetList(&names);
        return names.GetCommaText();
    }
    // Reads what the tree displays, not the styles behind it, so a refused rename that left its
    // text in the tree would show.
    static String TreeTexts(TTreeView* Tree)
    {
        QStringList texts;
        for (Integer i = 0; i < Tree->Items()->Count(); ++i)
            texts.push_back(Tree->Items()->Item(i)->Text);
        return texts.join(u',');
    }
    // Takes the generated name unchanged: Return ends the in-place edit, which would otherwise
    // still be open at the next step.
    void Add(TzmoStyleEditorForm& Editor)
    {
        Editor.AddB->Click();
        EXPECT_TRUE(Editor.StylesTV->IsEditing()) << "the new name is opened for editing";
        Driver.PressKey(VK_RETURN);
    }
    // A style with a colour, a font and a frame of each kind.
    void AddDressedStyles()
    {
        // Gets a name and nothing else, so the file test also covers a style left at its defaults.
        TzmoStyleItem* plain = Report->Styles()->Add();
        plain->SetName(QStringLiteral("Plain"));
        TzmoStyleItem* loud = Report->Styles()->Add();
        loud->SetName(QStringLiteral("Loud"));
        loud->Color = clYellow;
        loud->GetFont()->SetStyle({fsBold, fsItalic});
        loud->GetFont()->SetColor(clRed);
        // A negative height means the character height, a positive one the cell height, so the
        // sign has to survive the file as well.
        loud->GetFont()->SetHeight(-16);
        loud->GetFrame()->SetTyp({ftLeft, ftBottom});
        loud->GetFrame()->SetWidth(2);
    }
    // One line per style in list order, so equal dumps mean equal count, order and these eight
    // values. Anything not printed, such as the frame's colour, goes uncompared.
    static String Dump(TzmoStyles* Styles)
    {
        QStringList lines;
        for (Integer i = 0; i < Styles->GetCount(); ++i) {
            TzmoStyleItem* style = Styles->Items(i);
            // The casts pick arg's integer and floating-point overloads for the colours, masks and
            // width.
            lines.push_back(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                                .arg(style->GetName())
                                .arg(qint64(style->Color))
                                .arg(style->GetFont()->GetName())
                                .arg(style->GetFont()->GetHeight())
                                .arg(qint64(style->GetFont()->GetColor()))
                                .arg(qint64(style->GetFont()->GetStyle().Mask()))
                                .arg(qint64(style->GetFrame()->GetTyp().Mask()))
                                .arg(double(style->GetFrame()->GetWidth())));
        }
        return lines.join(u'\n');
    }

    String ChosenFile;
    std::vector<String> FileFilters;
    bool DesignerModified = false;
    String StyleBox;
};

} // namespace

TEST_F(StyleEditor, NamesAndTheSelectionAfterADelete)
{
    WithEditor([&](TzmoStyleEditorForm& Editor) {
        EXPECT_FALSE(Editor.ColorB->GetEnabled());
        Add(Editor);
        Add(Editor);
        EXPECT_EQ(TreeTexts(Editor.StylesTV), QStringLiteral("Style1,Style2"));
        EXPECT_EQ(Editor.SelectedStyle()->GetName(), QStringLiteral("Style2"));
        // Root 0 is Style1, so the delete hits a style that is not the last one.
        Editor.StylesTV->SetSelected(Editor.StylesTV->Items()->Root(0));
        Editor.DeleteB->Click();
        EXPECT_EQ(Editor.SelectedStyle()->GetName(), QStringLiteral("Style2"));
        Add(Editor);
        EXPECT_EQ(Names(Editor.Styles()), QStringLiteral("Style2,Style1")) << "Style1 is free again";

        // A duplicate name keeps the old text; a new one is taken.
        Editor.StylesTV->SetSelected(Editor.StylesTV->Items()->Root(0));
        Editor.EditB->Click();
        Editor.StylesTV->Editor()->SelectAll();
        // Differs from the existing Style1 in case alone, so the duplicate check has to ignore
        // case.
        Driver.TypeText(QStringLiteral("style1"));
        Driver.PressKey(VK_RETURN);
        EXPECT_EQ(TreeTexts(Editor.StylesTV), QStringLiteral("Style2,Style1"));
        // Asserted rather than expected, because the next line reads entry 0.
        ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
        EXPECT_EQ(Driver.MessageBoxes[0].Text, QStringLiteral("Duplicate name"));
        // The refused entry is still selected, and F2 opens its editor just as EditB did.
        Driver.PressKey(VK_F2);
        Editor.StylesTV->Editor()->SelectAll();
        Driver.TypeText(QStringLiteral("Heading"));
        Driver.PressKey(VK_RETURN);
        EXPECT_EQ(Names(Editor.Styles()), QStringLiteral("Heading,Style1"));

        Editor.StylesTV->SetSelected(Editor.StylesTV->Items()->Root(1));
        Editor.DeleteB->Click();
        EXPECT_EQ(Editor.SelectedStyle()->GetName(), QStringLiteral("Heading")) << "the new last style";
        EXPECT_TRUE(Editor.FrameB->GetEnabled());
        Editor.DeleteB->Click();
        EXPECT_EQ(Editor.SelectedStyle(), nullptr);
        for (TButton* button : {Editor.ColorB, Editor.FontB, Editor.FrameB})
            EXPECT_FALSE(button->GetEnabled());
        // Nothing is selected any more; this click must do no harm, and the add below must still
        // work.
        Editor.DeleteB->Click();
        // OK while the new name is still being typed keeps the name.
        Editor.AddB->Click();
        Editor.StylesTV->Editor()->SelectAll();
        Driver.TypeText(QStringLiteral("Body"));
        // No Return was pressed, so OK itself has to take over the text in the open in-place
        // editor; otherwise the generated name would reach the report.
        Editor.OkB->Click();
    });
    EXPECT_EQ(Names(Report->Styles()), QStringLiteral("Body"));
    EXPECT_TRUE(DesignerModified);
    EXPECT_EQ(StyleBox, QStringLiteral("No style\r\nBody\r\n")) << "the style box follows";
}

TEST_F(StyleEditor, ColourFontAndFrame)
{
    // Added before the editor opens, so that a style is selected from the start.
    Report->Styles()->Add()->SetName(QStringLiteral("Red"));
    WithEditor([&](TzmoStyleEditorForm& Editor) {
        TzmoStyleItem* style = Editor.SelectedStyle();
        ASSERT_TRUE(style);
        // The colour popup is not modal: Click returns at once and the test has to find the popup
        // itself.
        Editor.ColorB->Click();
        Driver.ProcessEvents();
        TzmoColorSelector* picker = nullptr;
        // Searches from the last form back and stops at the first popup that holds a colour
        // selector.
        for (Integer i = Screen->FormCount() - 1; i >= 0 && !picker; --i)
            if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
                for (Integer c = 0; c < popup->ControlCount() && !picker; ++c)
                    picker = ObjectCast<TzmoColorSelector>(popup->Controls(c));
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->GetTag(), 20);
        picker->SetColor(clLime);
        picker->OnColorChanged(picker);
        // The selector sits on this popup and goes with it, so picker must not be used afterwards.
        delete picker->GetPopupForm();
        EXPECT_EQ(style->Color, clLime);

        Editor.FontB->Click();
        EXPECT_EQ(style->GetFont()->GetStyle(), TFontStyles{fsBold});
        EXPECT_EQ(style->GetFont()->GetColor(), clRed);

        // Has to be replaced before FrameB is clicked: the handler from WithEditor would cast the
        // frame editor to the style editor and throw.
        OnDialog = [](TCustomForm& Dialog) {
            auto& frame = dynamic_cast<TzmoFrameEditorForm&>(Dialog);
            frame.Frame()->SetTyp({ftTop});
            frame.SetModalResult(mrOk);
        };
        Editor.FrameB->Click();
        EXPECT_EQ(style->GetFrame()->GetTyp(), TzmoFrameTypes{ftTop});
        Editor.CancelB->Click();
    });
    // The style changed above was the editor's copy; the report's own still has no colour although
    // the copy turned lime.
    EXPECT_EQ(Report->Styles()->Items(0)->Color, clTransparent) << "Cancel copies nothing";
    EXPECT_FALSE(DesignerModified);
}

TEST_F(StyleEditor, FilesKeepTheStylesAndCancelKeepsTheReport)
{
    AddDressedStyles();
    const String before = Dump(Report->Styles());
    ChosenFile = QDir(ConfigDir.path()).filePath(QStringLiteral("styles.txt"));
    const String saved = QDir(ConfigDir.path()).filePath(QStringLiteral("styles.kvs"));
    WithEditor([&](TzmoStyleEditorForm& Editor) {
        Editor.SaveB->Click();
        EXPECT_FALSE(QFile::exists(ChosenFile));
        EXPECT_TRUE(QFile::exists(saved)) << "the extension becomes .kvs";
        ChosenFile = saved;
        // Emptied so that the styles compared next can only have come from the file.
        Editor.Styles()->Clear();
        Editor.LoadB->Click();
        EXPECT_EQ(Dump(Editor.Styles()), before);
        EXPECT_EQ(TreeTexts(Editor.StylesTV), QStringLiteral("Plain,Loud"));
        EXPECT_EQ(Editor.SelectedStyle()->GetName(), QStringLiteral("Plain"));
        // Makes the working list differ from the report, so that Cancel has something to discard.
        Editor.DeleteB->Click();
        Editor.CancelB->Click();
    });
    EXPECT_EQ(FileFilters, (std::vector<String>{QStringLiteral("Style (*.kvs)|*.kvs"),
                                                QStringLiteral("Style (*.kvs)|*.kvs")}));
    EXPECT_EQ(Dump(Report->Styles()), before);

    // A file of another kind leaves no styles.
    ChosenFile = QDir(ConfigDir.path()).filePath(QStringLiteral("other.xml"));
    // Well-formed XML with a foreign root element: parsing succeeds, and the two styles listed
    // before the load must still go.
    QFile other(ChosenFile);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<?xml version=\"1.0\"?><stylesheet/>");
    other.close();
    WithEditor([&](TzmoStyleEditorForm& Editor) {
        Editor.LoadB->Click();
        EXPECT_EQ(Editor.Styles()->GetCount(), 0);
        EXPECT_FALSE(Editor.ColorB->GetEnabled());
    });
}

TEST_F(StyleEditor, TheSampleIsCentred)
{
    TzmoStyleItem* style = Report->Styles()->Add();
    style->SetName(QStringLiteral("Framed"));
    style->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    style->GetFrame()->SetColor(clRed);
    WithEditor([&](TzmoStyleEditorForm& Editor) {
        // The image and the paint box's bounds are both taken in the form's coordinates.
        const QImage image = Driver.Grab(&Editor);
        const TRect box = Editor.PaintBox->GetBoundsRect();
        QRect red;
        // Unites the pixels of exactly the frame's red into one rectangle, the outline of the
        // sample.
        for (Integer y = box.Top; y < box.Bottom; ++y)
            for (Integer x = box.Left; x < box.Right; ++x)
                if (image.pixelColor(x, y) == QColor(Qt::red))
                    red |= QRect(x, y, 1, 1);
        ASSERT_FALSE(red.isEmpty());
        EXPECT_GT(red.width(), 60) << "the gaps widen the sample";
        // QRect's right is the last pixel inside, box.Right the first one outside, hence the 1. In
        // a box from 0 to 100 a frame from 20 to 79 leaves 20 on both sides; the tolerance takes
        // an odd remainder.
        EXPECT_NEAR(red.left() - box.Left, box.Right - 1 - red.right(), 1);
        EXPECT_NEAR(red.top() - box.Top, box.Bottom - 1 - red.bottom(), 1);
        EXPECT_EQ(image.pixelColor(box.Left, box.Top), QColor(0x80, 0x80, 0x80)) << "the gray box";
    });
}

// Two styles made in the editor, one bold and red, and that one given to a
// memo through the Text toolbar's style box.
TEST_F(StyleEditor, AStyleMadeHereReachesAMemoThroughTheStyleBox)
{
    auto* page = new TzmoReportPage(Report.get());
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TzmoReportTitle(page);
    band->SetName(QStringLiteral("Band1"));
    band->SetBounds(0, 20, 700, 60);
    auto* memo = new TzmoMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(10, 10, 100, 20);
    Design([&](TzmoDesignerForm& Form) {
        // Uses Design directly, not WithEditor, because the designer form is needed again after
        // the editor has closed.
        OnDialog = [&](TCustomForm& Dialog) {
            auto& editor = dynamic_cast<TzmoStyleEditorForm&>(Dialog);
            Add(editor);
            Add(editor);
            // Root 1 is Style2, so the font dialog's bold and red go to that style and Style1
            // stays plain.
            editor.StylesTV->SetSelected(editor.StylesTV->Items()->Root(1));
            editor.FontB->Click();
            editor.OkB->Click();
        };
        static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("ReportStylesMI")))->Click();
        Form.SelectedObjects()->Clear();
        Form.SelectedObjects()->Add(memo);
        Form.SelectionChanged(nullptr);
        Form.StyleCB->SetItemIndex(Form.StyleCB->GetItems()->IndexOf(QStringLiteral("Style2")));
        // Setting the index from code raises no event, so the toolbar's handler is called as a
        // user's choice would call it.
        Form.ToolButtonClick(Form.StyleCB);
    });
    EXPECT_EQ(memo->GetStyle(), QStringLiteral("Style2"));
    EXPECT_EQ(memo->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(memo->GetFont()->GetColor(), clRed);
}
