// The graphics, forms and dialogs adapters, reached from PascalScript with
// the windows driven offscreen.
#include "../ScriptRunSupport.h"

#include "GuiDriver.h"
#include "StdCtrls.h"

using namespace kvtest;

namespace {

// A new fixture is built for each test. Driver is declared before Runner, so it exists before the
// script engine does and is destroyed after it.
struct TScriptGui : testing::Test {
    TGuiDriver Driver;
    TRunner Runner;

    // What the statements print, or the class and message of the error that
    // ends them.
    String Outcome(const char* Declarations, const char* Statements)
    {
        const String source = QString::fromUtf8(Declarations) + QStringLiteral("\nbegin\n") + QString::fromUtf8(Statements)
            + QStringLiteral("\nend.");
        try {
            return Runner.Printed(source);
        } catch (const Exception& e) {
            // The exception replaces the output, so anything printed before the error is not in
            // the result. An error the script catches itself never gets here and appears in the
            // output without a class name.
            return e.ClassName() + QStringLiteral(": ") + e.Message();
        }
    }
};

} // namespace

TEST_F(TScriptGui, Constants)
{
    Runner.Host([&] {
        // The script's own clBtnFace is compared with this value from the host side, so the
        // constant is checked without printing a system colour number.
        Runner.Script.AddConst(QStringLiteral("BtnFace"), QStringLiteral("Integer"), Variant(Integer(0xFF00000F)));
    });
    // The loop prints 112 to 123 for the function keys, and VK_F12 then repeats 123. Set members
    // are bit masks, so fsItalic is 2 and ssDouble 64, while plain enumerations such as bsDialog
    // and caFree print their ordinals.
    EXPECT_EQ(Outcome("var i: Integer;",
                      "Print(clRed = $0000FF); Print(clMoneyGreen = $C0DCC0); Print(clBtnFace = BtnFace);"
                      "Print(clMenuBar - clScrollBar); Print(clNone = $1FFFFFFF);"
                      "for i := 1 to 12 do Print(VK_F1 + i - 1); Print(VK_F12);"
                      "Print(crSize); Print(crSizeAll); Print(crHandPoint); Print(mrYes); Print(mrYesToAll);"
                      "Print(bsDialog); Print(bsSizeToolWin); Print(fsItalic); Print(ssDouble); Print(caFree)"),
              QStringLiteral("True True True 30 True 112 113 114 115 116 117 118 119 120 121 122 123 123 "
                             "-22 -22 -21 6 10 3 5 2 64 2"));
}

TEST_F(TScriptGui, DrawingOnABitmap)
{
    Runner.Host([&] {
        // A system colour is an index, but a pixel reads back as real RGB, so the comparison needs
        // the resolved value.
        Runner.Script.AddConst(QStringLiteral("BtnFaceRGB"), QStringLiteral("Integer"), Variant(ColorToRGB(clBtnFace)));
    });
    // Sampled points lie well inside their shapes, such as (50, 10) at the centre of the ellipse.
    // The brush turns white before TextOut so that the non-white pixels counted in n can only come
    // from the letters. The metafile canvas must be freed before the metafile is drawn, since that
    // is when the recording is completed. Stretching 20 by 20 onto 40 by 40 doubles the square
    // from 5..15 to 10..30, which covers (20, 20).
    EXPECT_EQ(Outcome("var b, g: TGraphic; c: TCanvas; x, y, n: Integer;",
                      "b := TBitmap.Create; b.Width := 60; b.Height := 40; c := TBitmap(b).Canvas;"
                      "c.Brush.Color := clRed; c.Rectangle(0, 0, 10, 10); Print(c.Pixels[5, 5] = clRed);"
                      "c.Pen.Color := clBlue; c.MoveTo(0, 20); c.LineTo(59, 20); Print(c.Pixels[30, 20] = clBlue);"
                      "c.Brush.Color := clBtnFace; c.Pen.Color := clBtnFace; c.Ellipse(40, 0, 60, 20);"
                      "Print(c.Pixels[50, 10] = BtnFaceRGB);"
                      "c.Pixels[1, 39] := clLime; Print(c.Pixels[1, 39] = clLime);"
                      "c.Brush.Color := clWhite; c.Font.Color := clBlack; c.TextOut(12, 22, 'Ab');"
                      "for x := 12 to 12 + c.TextWidth('Ab') do for y := 22 to 22 + c.TextHeight('Ab') do "
                      "if c.Pixels[x, y] <> clWhite then n := n + 1; Print(n > 0);"
                      "g := TGraphic(TBitmap.Create); Print(g.ClassName); g.Free;"
                      "g := TMetafile.Create; g.Width := 20; g.Height := 20; c := TMetafileCanvas.Create(TMetafile(g), 0);"
                      "c.Brush.Color := clBlue; c.Pen.Color := clBlue; c.Rectangle(5, 5, 15, 15); c.Free;"
                      "c := TBitmap(b).Canvas; c.StretchDraw(0, 0, 40, 40, g); Print(c.Pixels[20, 20] = clBlue); g.Free;"
                      "try g := TGraphic.Create except Print(ExceptionMessage) end; b.Free"),
              QStringLiteral("True True True True True TBitmap True Cannot create an instance of abstract class TGraphic"));
}

TEST_F(TScriptGui, FormsMadeByAScript)
{
    // ShowModal blocks until a result is set, so the answer has to be installed before the script
    // runs; mrYes comes back as the 6 printed first.
    Driver.OnModal([](TCustomForm& Form) { Form.SetModalResult(mrYes); });
    EXPECT_EQ(Outcome("var f: TForm; p: TWinControl; c: TComboBox;",
                      "f := TForm.Create(nil); f.Caption := 'Script'; Print(f.ShowModal);"
                      "f.SetBounds(10, 20, 300, 200); Print(f.Width); Print(f.Left);"
                      "c := TComboBox.Create(f); c.Parent := f; Print(c.Parent = f); c.Items.Add('a'); c.Items.Add('b');"
                      "c.ItemIndex := 1; Print(c.ItemIndex); c.Hide; Print(c.Visible); c.Show; Print(c.Visible);"
                      "f.ModalResult := mrNo; Print(f.ModalResult); f.Free"),
              QStringLiteral("6 300 10 True 1 False True 7"));
    // SelCount is -1 while the list allows a single selection. Item 2 stays selected when
    // MultiSelect is turned on, so selecting item 0 makes 2, and it also moves ItemIndex to 0.
    // Clearing item 2 leaves 1, and index 3 is one past the last of three items.
    EXPECT_EQ(Outcome("var f: TForm; l: TListBox;",
                      "f := TForm.Create(nil); l := TListBox.Create(f); l.Parent := f; l.Items.CommaText := 'a,b,c';"
                      "l.ItemIndex := 2; Print(l.Selected[2]); Print(l.SelCount); l.MultiSelect := True;"
                      "l.Selected[0] := True; Print(l.SelCount); Print(l.ItemIndex); l.Selected[2] := False;"
                      "Print(l.SelCount); try Print(l.Selected[3]) except Print(ExceptionMessage) end; f.Free"),
              QStringLiteral("True -1 2 0 1 List index out of bounds (3)"));
    // The second script shows its form to nobody, so the list still has the one caption from the
    // first.
    EXPECT_EQ(Driver.ModalCaptions, std::vector<String>{QStringLiteral("Script")});
}

TEST_F(TScriptGui, ScrollBoxScrollsItsControls)
{
    // Range is the far edge of the controls inside: 200 + 20 = 220 down and 0 + 50 = 50 across,
    // the latter even though it fits the box's width of 100. Scrolling by 30 moves the child
    // itself, so its Top becomes 200 - 30 = 170.
    EXPECT_EQ(Outcome("var f: TForm; b: TScrollBox; c: TListBox;",
                      "f := TForm.Create(nil); b := TScrollBox.Create(f); b.Parent := f; b.SetBounds(0, 0, 100, 80);"
                      "c := TListBox.Create(f); c.Parent := b; c.SetBounds(0, 200, 50, 20);"
                      "Print(b.VertScrollBar.ClassName); Print(b.VertScrollBar.Range); b.VertScrollBar.Position := 30;"
                      "Print(c.Top); Print(b.HorzScrollBar.Range); f.Free"),
              QStringLiteral("TControlScrollBar 220 170 50"));
}

TEST_F(TScriptGui, DialogsAnsweredByTheDriver)
{
    // The answers are used up in the order the dialogs open: one each for MessageDlg, InputBox and
    // InputQuery, then two for Execute. Cancelling InputQuery gives False and must leave s at its
    // old value.
    Driver.AnswerMessageBoxes({mrNo, mrOk, mrCancel, mrOk, mrCancel});
    EXPECT_EQ(Outcome("var s: String; d: TOpenDialog;",
                      "Print(MessageDlg('Sure?', mtConfirmation, mbYes + mbNo, 0));"
                      "Print(InputBox('T', 'P', 'dflt'));"
                      "s := 'old'; Print(InputQuery('T', 'P', s)); Print(s);"
                      "d := TOpenDialog.Create(nil); Print(d.Execute); Print(d.Execute); d.Free"),
              QStringLiteral("7 dflt False old True False"));
    ASSERT_FALSE(Driver.Dialogs.empty());
    // The sum mbYes + mbNo has to arrive as two separate buttons, Yes first.
    EXPECT_EQ(Driver.Dialogs[0].ButtonIds, (std::vector<Integer>{mrYes, mrNo}));
}

TEST_F(TScriptGui, GraphicFilesNeedSystemAccess)
{
    // Access is refused when the script is compiled, so v needs no object behind it; the casts
    // just give the compiler a class whose file methods it can look up.
    Runner.Script.AllowSystemAccess = false;
    for (const char* statement : {"TBitmap(v).LoadFromFile('x')", "TBitmap(v).SaveToFile('x')",
                                  "TPicture(v).LoadFromFile('x')", "TPicture(v).SaveToFile('x')"}) {
        EXPECT_FALSE(Runner.Compile(QStringLiteral("var v: Variant;\nbegin\n  ") + QString::fromLatin1(statement)
                                    + QStringLiteral("\nend.")));
        EXPECT_TRUE(Runner.Script.LastErrorText.startsWith(QStringLiteral("Access not allowed: '"))) << statement;
    }
}

// The designer lists a class's members as the adapter registers them.
TEST_F(TScriptGui, DesignerListsTheMembersInTheirOrder)
{
    TkvXMLDocument document;
    kvBuildClassMembers(&Runner.Script, TWinControl::StaticClass(), document.Root());
    QStringList texts;
    for (Integer i = 0; i < document.Root()->Count(); ++i)
        texts << document.Root()->Items(i)->GetProp(QStringLiteral("text"));
    // The check starts at SetFocus, so members listed ahead of it do not matter. A result of -1
    // would make the slice below meaningless, hence the assertion.
    const qsizetype own = texts.indexOf(QStringLiteral("procedure SetFocus"));
    ASSERT_GE(own, 0) << Str(texts.join(u'|'));
    EXPECT_EQ(texts.mid(own, 6),
              (QStringList{QStringLiteral("procedure SetFocus"), QStringLiteral("event OnEnter"),
                           QStringLiteral("event OnExit"), QStringLiteral("event OnKeyDown"),
                           QStringLiteral("event OnKeyUp"), QStringLiteral("event OnKeyPress")}))
        << Str(texts.join(u'|'));
}

namespace {

// A form built in C++ for a script to reach by component name: the names set here are what make
// TestForm.Edit1 resolve. The form owns the edit, so the Edit pointer is valid as long as the form
// is.
class TScriptTestForm : public TForm {
    T_CLASS(TScriptTestForm, TForm)
public:
    explicit TScriptTestForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("TestForm"));
        Edit = new TEdit(this);
        Edit->SetName(QStringLiteral("Edit1"));
        Edit->SetParent(this);
    }
    TEdit* Edit;
};

} // namespace

TEST_F(TScriptGui, ControlEventsRunScriptProcedures)
{
    auto* form = new TScriptTestForm(nullptr);
    Runner.Host([&] {
        // TWinControl is given as the ancestor so that the script finds the key events on the
        // edit, as they are registered there.
        Runner.Script.AddClass(TEdit::StaticClass(), QStringLiteral("TWinControl"));
        Runner.Script.AddForm(form);
    });
    // The main block only attaches the handlers. They run later, when the driver's input raises
    // the events, so the compiled script must stay loaded after Run returns.
    Runner.Run(QStringLiteral(
        "procedure KeyPress(Sender: TObject; var Key: Char);\n"
        "begin if Key = 'a' then Key := 'b' else if Key = 'x' then Key := '' end;\n"
        "procedure CloseQuery(Sender: TObject; var CanClose: Boolean); begin CanClose := False end;\n"
        "procedure KeyDown(Sender: TObject; var Key: Integer; Shift: Integer);\n"
        "begin if Key = VK_F2 then RaiseException('no F2') end;\n"
        "begin TestForm.Edit1.OnKeyPress := @KeyPress; TestForm.OnCloseQuery := @CloseQuery;\n"
        "TestForm.Edit1.OnKeyDown := @KeyDown end."));
    form->Show();
    // A control can take the focus only once its form is showing, so Show comes first.
    form->Edit->SetFocus();
    Driver.TypeText(QStringLiteral("axc"));
    // The handler turns a into b, swallows x by emptying Key and leaves c alone.
    EXPECT_EQ(form->Edit->GetText(), QStringLiteral("bc"));
    // A handler's error goes to the application's handler.
    Driver.PressKey(VK_F2);
    EXPECT_EQ(Driver.Exceptions, std::vector<String>{QStringLiteral("no F2")});
    form->Close();
    // CloseQuery answered False, so the form is still on screen.
    EXPECT_TRUE(form->GetVisible());

    // Once the script is cleared the events run nothing.
    Runner.Script.Clear();
    Driver.TypeText(QStringLiteral("a"));
    // The control still has its handlers, but a now arrives unchanged behind bc, and Close below
    // is no longer vetoed.
    EXPECT_EQ(form->Edit->GetText(), QStringLiteral("bca"));
    form->Close();
    EXPECT_FALSE(form->GetVisible());
    // The form was made without an owner and closing merely hides it, so the test has to delete
    // it.
    delete form;
}
