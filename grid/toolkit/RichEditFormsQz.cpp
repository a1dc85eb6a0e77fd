/*
 * Builds a rich text editor window entirely in code and keeps its menu, toolbar, ruler and status
 * bar in step with one TRichEdit. Text enters through the first dynamic variable, as plain text or
 * RTF, and leaves the same way as RTF. SelectionChange is the hub: it copies the state at the
 * caret into the controls while FUpdating is set, and the formatting handlers write to the editor
 * only when that flag is clear. One shared form is created on first demand by GetInstance.
 * InitializeRichEditFormsQz must run before the drop-down base class can find it, and
 * FinalizeRichEditFormsQz takes it down.
 */
#include "RichEditFormsQz.h"

#include "Cleanup.h"
#include "DynVarsQz.h"
#include "ShellAPI.h"

#include <cmath>

namespace {

// Set by GetInstance on first use and cleared by the form's destructor, so it does not dangle when
// something else frees the form.
TRichEditWinQz* SharedRichEditor = nullptr;

// Pixels per point on the ruler, and the editor's margin on either side.
constexpr double RulerAdj = 4.0 / 3.0;
constexpr Integer GutterWid = 6;

// Drops the fraction toward zero: 30.75 gives 30 and -0.75 gives 0. The conversions between ruler
// pixels and points rely on this to land on the same indent again.
Integer Trunc(double Value) { return Integer(std::trunc(Value)); }

// The toolbar pictures, 16 x 16 on white (the transparent colour), in the
// order of the image indexes the buttons use.
enum TToolImage {
    // tiCount is not a picture but the loop bound in FillToolbarImages. A new picture goes before
    // it and needs its own case in DrawToolImage; without one its slot stays all white and so
    // fully transparent.
    tiOpen, tiSave, tiPrint, tiCut, tiCopy, tiPaste, tiUndo, tiBold, tiItalic, tiUnderline,
    tiLeft, tiCenter, tiRight, tiBullets, tiFont, tiCount
};

// Lets the drawing code write its corners as a braced list where Polygon and Polyline are given a
// vector.
std::vector<TPoint> Points(std::initializer_list<TPoint> points)
{
    return std::vector<TPoint>(points);
}

// Draws one horizontal line per (left, right) pair, starting at y = 3 and stepping by 3, so the
// four pairs of an alignment picture land at y = 3, 6, 9 and 12.
void DrawLines(TCanvas* c, std::initializer_list<std::pair<Integer, Integer>> spans)
{
    Integer y = 3;
    for (const auto& [left, right] : spans) {
        c->MoveTo(left, y);
        c->LineTo(right, y);
        y += 3;
    }
}

// Centres the letter by its measured extent: one 10 wide and 14 high starts at (3, 1). The brush
// is cleared so that the text gets no background box over the white that later turns transparent.
void DrawLetter(TCanvas* c, const String& letter, TFontStyles style)
{
    c->GetFont()->SetName(QStringLiteral("Times New Roman"));
    c->GetFont()->SetHeight(-14);
    c->GetFont()->SetStyle(style);
    c->GetBrush()->SetStyle(bsClear);
    const TSize size = c->TextExtent(letter);
    c->TextOut((16 - size.cx) / 2, (16 - size.cy) / 2, letter);
}

// Expects a canvas already filled with white. White areas drawn here also become transparent in
// the image list, yet they still hide what was drawn beneath them, as the front page of the copy
// picture does with the corner of the back one.
void DrawToolImage(TCanvas* c, TToolImage image)
{
    c->GetPen()->SetColor(clBlack);
    c->GetBrush()->SetColor(clBtnFace);
    switch (image) {
    case tiOpen:
        // A TColor holds blue, green and red from the high byte down, so this is red 255, green
        // 192, blue 0.
        c->GetBrush()->SetColor(TColor(0x00C0FF));
        c->Polygon(Points({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}));
        break;
    case tiSave:
        c->GetBrush()->SetColor(TColor(0x804000));
        c->Rectangle(2, 2, 14, 14);
        c->GetBrush()->SetColor(clWhite);
        c->Rectangle(4, 2, 12, 7);
        break;
    case tiPrint:
        c->Rectangle(2, 7, 14, 12);
        c->GetBrush()->SetColor(clWhite);
        c->Rectangle(4, 2, 12, 7);
        c->Rectangle(4, 11, 12, 14);
        break;
    case tiCut:
        c->MoveTo(4, 2); c->LineTo(10, 11);
        c->MoveTo(11, 2); c->LineTo(5, 11);
        c->Ellipse(2, 10, 7, 15);
        c->Ellipse(9, 10, 14, 15);
        break;
    case tiCopy:
        c->GetBrush()->SetColor(clWhite);
        c->Rectangle(2, 2, 10, 11);
        c->Rectangle(6, 5, 14, 14);
        break;
    case tiPaste:
        c->GetBrush()->SetColor(TColor(0x4080C0));
        c->Rectangle(2, 3, 12, 14);
        c->GetBrush()->SetColor(clWhite);
        c->Rectangle(7, 6, 14, 15);
        break;
    case tiUndo:
        c->Polyline(Points({{3, 8}, {6, 5}, {10, 5}, {13, 8}, {13, 12}}));
        c->Polyline(Points({{1, 5}, {3, 8}, {6, 7}}));
        break;
    case tiBold: DrawLetter(c, QStringLiteral("B"), {fsBold}); break;
    case tiItalic: DrawLetter(c, QStringLiteral("I"), {fsItalic, fsBold}); break;
    case tiUnderline: DrawLetter(c, QStringLiteral("U"), {fsUnderline}); break;
    case tiLeft: DrawLines(c, {{2, 14}, {2, 10}, {2, 14}, {2, 10}}); break;
    case tiCenter: DrawLines(c, {{2, 14}, {4, 12}, {2, 14}, {4, 12}}); break;
    case tiRight: DrawLines(c, {{2, 14}, {6, 14}, {2, 14}, {6, 14}}); break;
    case tiBullets:
        c->GetBrush()->SetColor(clBlack);
        // Each dot is 3 pixels high and its line runs one pixel below the dot's top, at y = 4 and
        // y = 10, which is level with the dot's middle.
        for (Integer y : {3, 9}) {
            c->Ellipse(2, y, 5, y + 3);
            c->MoveTo(7, y + 1);
            c->LineTo(14, y + 1);
        }
        break;
    case tiFont: DrawLetter(c, QStringLiteral("A"), {}); break;
    case tiCount: break;
    }
}

// Adds the pictures in enum order to a list that must start empty, because the buttons use the
// enum value itself as the image index.
void FillToolbarImages(TImageList* images)
{
    for (Integer i = 0; i < tiCount; ++i) {
        TBitmap bitmap;
        bitmap.SetSize(16, 16);
        TCanvas* canvas = bitmap.GetCanvas();
        // The white ground has to be laid first, since white is the colour AddMasked turns
        // transparent.
        canvas->GetBrush()->SetColor(clWhite);
        canvas->FillRect(Rect(0, 0, 16, 16));
        DrawToolImage(canvas, TToolImage(i));
        images->AddMasked(&bitmap, clWhite);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TRulerMarkerQz

TRulerMarkerQz::TRulerMarkerQz(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // The width matters beyond looks: dragging uses half of it, 5, as its offset, and the
    // constants in SelectionChange and the mouse-up handlers fit that value. At width 16 the
    // offset would be 8, and merely clicking a marker at indent 0 would set it to 3 points.
    SetBounds(0, 0, 10, 9);
}

void TRulerMarkerQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(clBlack);
    canvas->GetBrush()->SetColor(clBtnShadow);
    // The last pixel inside the control is one less than its size, so a 10 x 9 marker uses 0 to 9
    // across and 0 to 8 down, with its tip at x = 4.
    const Integer w = GetWidth() - 1, h = GetHeight() - 1;
    if (PointsDown)
        canvas->Polygon(Points({{0, 0}, {w, 0}, {w / 2, h}}));
    else
        canvas->Polygon(Points({{w / 2, 0}, {w, h}, {0, h}}));
}

// ---------------------------------------------------------------------------
// Construction

TRichEditWinQz::TRichEditWinQz(TComponent* AOwner) : TCustomDropDownFormQz(AOwner)
{
    // Creates the child controls first and attaches the form's own events last, so resize or paint
    // handlers cannot run from here against controls that do not exist yet. Components get this
    // form as owner and are freed with it.
    SetName(QStringLiteral("RichEditWinQz"));
    SetCaption(QStringLiteral("Rich Editor"));
    SetBorderIcons({});
    SetClientSize(771, 408);
    SetColor(clBtnFace);
    SetPosition(poScreenCenter);
    // In this mode CloseWithResult has to close the form itself.
    SetDropDownMode(true);
    SetFormElements({ddfeLeftGripQz, ddfeRightGripQz});

    // The list must be filled before CreateToolBar hands it to the toolbar.
    ToolbarImages = new TImageList(this, 16, 16);
    ToolbarImages->SetName(QStringLiteral("ToolbarImages"));
    FillToolbarImages(ToolbarImages);
    OpenDialog = new TOpenDialog(this);
    SaveDialog = new TSaveDialog(this);
    // The cast gives both list elements the same pointer type, which the braced list needs. Both
    // dialogs then share one filter.
    for (TOpenDialog* dialog : {OpenDialog, static_cast<TOpenDialog*>(SaveDialog)})
        dialog->SetFilter(QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT"));
    OpenDialog->SetName(QStringLiteral("OpenDialog"));
    SaveDialog->SetName(QStringLiteral("SaveDialog"));
    PrintDialog = new TPrintDialog(this);
    PrintDialog->SetName(QStringLiteral("PrintDialog"));
    FontDialog1 = new TFontDialog(this);
    FontDialog1->SetName(QStringLiteral("FontDialog1"));

    // The toolbar must exist before the ruler, because CreateRuler reads its height to place
    // itself below it.
    CreateMenu();
    CreateToolBar();
    CreateRuler();

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetCaption(String());
    Panel1->SetHeight(37);
    Panel1->SetAlign(alBottom);
    // A right-aligned inner panel keeps OK and Cancel at the right edge whatever the width of the
    // form.
    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetParent(Panel1);
    Panel2->SetCaption(String());
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetWidth(170);
    Panel2->SetAlign(alRight);
    OKButton = new TButton(this);
    OKButton->SetName(QStringLiteral("OKButton"));
    OKButton->SetParent(Panel2);
    OKButton->SetBounds(6, 6, 75, 25);
    OKButton->SetCaption(QStringLiteral("&OK"));
    OKButton->OnClick = [this](TObject* Sender) { OKButtonClick(Sender); };
    CancelButton = new TButton(this);
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetParent(Panel2);
    CancelButton->SetBounds(88, 6, 75, 25);
    CancelButton->SetCaption(QStringLiteral("Cancel"));
    CancelButton->OnClick = [this](TObject* Sender) { CancelButtonClick(Sender); };

    StatusBar = new TStatusBar(this);
    StatusBar->SetName(QStringLiteral("StatusBar"));
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    // Other methods address these panels by index: 1 shows line and column, 2 shows the modified
    // mark. Changing the order means changing UpdateCursorPos and SetModifiedPanel too.
    for (const Integer width : {20, 120, 60, 50}) {
        TStatusPanel* panel = StatusBar->GetPanels()->Add();
        panel->SetWidth(width);
        // The width serves here to pick out panel 2, the modified mark, so a second panel of width
        // 60 would be centred as well.
        if (width == 60)
            panel->SetAlignment(taCenter);
    }

    Editor = new TRichEdit(this);
    Editor->SetName(QStringLiteral("Editor"));
    Editor->SetParent(this);
    Editor->SetAlign(alClient);
    Editor->GetFont()->SetName(QStringLiteral("Courier New"));
    Editor->SetScrollBars(ssVertical);
    // Tab then types a tab into the text instead of moving the focus to the next control.
    Editor->SetWantTabs(true);
    // Attached only now that toolbar, ruler and status bar exist, since SelectionChange writes to
    // all three.
    Editor->OnSelectionChange = [this](TObject* Sender) { SelectionChange(Sender); };
    Editor->OnChange = [this](TObject* Sender) { RichEditChange(Sender); };
    Editor->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditorKeyDown(Sender, Key, Shift); };
    SetActiveControl(Editor);

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnResize = [this](TObject* Sender) { FormResize(Sender); };
    OnPaint = [this](TObject* Sender) { FormPaint(Sender); };
    OnInitForm = [this](TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams) {
        CustomDropDownFormQzInitForm(Sender, DynParams);
    };
    OnReturnParams = [this](TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams) {
        CustomDropDownFormQzReturnParams(Sender, DynParams);
    };
}

TRichEditWinQz::~TRichEditWinQz()
{
    // Covers a form destroyed while still shown. The application would otherwise keep a handler
    // that captures this object after its death.
    if (FHintHooked)
        Application->OnHint = FPreviousHintHandler;
    // The check leaves the shared pointer alone when a separately created editor is destroyed.
    // After clearing, the next GetInstance call builds a new form.
    if (SharedRichEditor == this)
        SharedRichEditor = nullptr;
}

// The form owns the item, while Parent only places it in the menu. Top-level entries pass shortcut
// 0 and a null handler because they just open their submenu.
TMenuItem* TRichEditWinQz::AddMenuItem(TMenuItem* Parent, const String& Caption, TShortCut ShortCut,
                                       TNotifyEvent OnClick)
{
    auto* item = new TMenuItem(this);
    item->SetCaption(Caption);
    item->SetShortCut(ShortCut);
    item->OnClick = std::move(OnClick);
    Parent->Add(item);
    return item;
}

void TRichEditWinQz::CreateMenu()
{
    MainMenu = new TMainMenu(this);
    MainMenu->SetName(QStringLiteral("MainMenu"));
    // Turns a member function into a click handler. The inner lambda copies both the form pointer
    // and the method pointer, so it stays valid after this local helper is gone.
    auto handler = [this](void (TRichEditWinQz::*method)(TObject*)) {
        return [this, method](TObject* Sender) { (this->*method)(Sender); };
    };
    TMenuItem* file = AddMenuItem(MainMenu->GetItems(), QStringLiteral("&File"), 0, nullptr);
    AddMenuItem(file, QStringLiteral("&New"), ShortCut('N', {ssCtrl}), nullptr);
    AddMenuItem(file, QStringLiteral("&Open..."), ShortCut('O', {ssCtrl}), handler(&TRichEditWinQz::FileOpen));
    AddMenuItem(file, QStringLiteral("&Save"), ShortCut('S', {ssCtrl}), handler(&TRichEditWinQz::FileSave));
    AddMenuItem(file, QStringLiteral("Save &As..."), 0, handler(&TRichEditWinQz::FileSaveAs));
    AddMenuItem(file, QStringLiteral("&Print"), ShortCut('P', {ssCtrl}), handler(&TRichEditWinQz::FilePrint));
    AddMenuItem(file, QStringLiteral("E&xit"), ShortCut('X', {ssAlt}), handler(&TRichEditWinQz::FileExit));
    TMenuItem* edit = AddMenuItem(MainMenu->GetItems(), QStringLiteral("&Edit"), 0, nullptr);
    AddMenuItem(edit, QStringLiteral("&Undo"), ShortCut('Z', {ssCtrl}), handler(&TRichEditWinQz::EditUndo));
    // Cut and Copy are kept in fields because UpdateCursorPos enables them only while something is
    // selected.
    EditCutItem = AddMenuItem(edit, QStringLiteral("Cu&t"), ShortCut('X', {ssCtrl}), handler(&TRichEditWinQz::EditCut));
    EditCopyItem =
        AddMenuItem(edit, QStringLiteral("&Copy"), ShortCut('C', {ssCtrl}), handler(&TRichEditWinQz::EditCopy));
    AddMenuItem(edit, QStringLiteral("&Paste"), ShortCut('V', {ssCtrl}), handler(&TRichEditWinQz::EditPaste));
    AddMenuItem(edit, QStringLiteral("&Font..."), 0, handler(&TRichEditWinQz::SelectFont));
    SetMenu(MainMenu);
}

// The button gets its parent last, so it joins the toolbar with its name, picture, style and
// handler already in place.
TToolButton* TRichEditWinQz::AddToolButton(const String& Name, const String& Caption, const String& Hint,
                                           Integer ImageIndex, TToolButtonStyle Style, TNotifyEvent OnClick)
{
    auto* button = new TToolButton(this);
    button->SetName(Name);
    button->SetCaption(Caption);
    button->SetHint(Hint);
    button->SetImageIndex(ImageIndex);
    button->SetStyle(Style);
    button->OnClick = std::move(OnClick);
    button->SetParent(StandardToolBar);
    return button;
}

void TRichEditWinQz::AddSeparator(const String& Name)
{
    // Image index -1 means no picture, and a separator has nothing to click.
    AddToolButton(Name, String(), String(), -1, tbsSeparator, nullptr);
}

void TRichEditWinQz::CreateToolBar()
{
    StandardToolBar = new TToolBar(this);
    StandardToolBar->SetName(QStringLiteral("StandardToolBar"));
    StandardToolBar->SetParent(this);
    StandardToolBar->SetFlat(true);
    StandardToolBar->SetImages(ToolbarImages);
    StandardToolBar->SetShowHint(true);
    auto handler = [this](void (TRichEditWinQz::*method)(TObject*)) {
        return [this, method](TObject* Sender) { (this->*method)(Sender); };
    };
    OpenButton = AddToolButton(QStringLiteral("OpenButton"), QStringLiteral("&Open..."),
                               QStringLiteral("Open an existing file"), tiOpen, tbsButton, handler(&TRichEditWinQz::FileOpen));
    SaveButton = AddToolButton(QStringLiteral("SaveButton"), QStringLiteral("&Save"), QStringLiteral("Save current file"),
                               tiSave, tbsButton, handler(&TRichEditWinQz::FileSave));
    PrintButton = AddToolButton(QStringLiteral("PrintButton"), QStringLiteral("&Print"),
                                QStringLiteral("Print current file"), tiPrint, tbsButton, handler(&TRichEditWinQz::FilePrint));
    AddSeparator(QStringLiteral("ToolButton5"));
    CutButton = AddToolButton(QStringLiteral("CutButton"), QStringLiteral("Cu&t"), QStringLiteral("Delete selected item"),
                              tiCut, tbsButton, handler(&TRichEditWinQz::EditCut));
    CopyButton = AddToolButton(QStringLiteral("CopyButton"), QStringLiteral("&Copy"),
                               QStringLiteral("Copy selected item to clipboard"), tiCopy, tbsButton,
                               handler(&TRichEditWinQz::EditCopy));
    PasteButton = AddToolButton(QStringLiteral("PasteButton"), QStringLiteral("&Paste"),
                                QStringLiteral("Paste contents of clipboard"), tiPaste, tbsButton,
                                handler(&TRichEditWinQz::EditPaste));
    UndoButton = AddToolButton(QStringLiteral("UndoButton"), QStringLiteral("&Undo"), QStringLiteral("Undo the last action"),
                               tiUndo, tbsButton, handler(&TRichEditWinQz::EditUndo));
    AddSeparator(QStringLiteral("ToolButton10"));

    FontName = new TComboBox(this);
    FontName->SetName(QStringLiteral("FontName"));
    FontName->SetParent(StandardToolBar);
    FontName->SetWidth(150);
    // The part before the bar is the short pop-up hint. The part after it is the long one, which
    // ShowHint puts in the status bar.
    FontName->SetHint(QStringLiteral("Font Name|Select font name"));
    FontName->OnChange = handler(&TRichEditWinQz::FontNameChange);
    FontSize = new TComboBox(this);
    FontSize->SetName(QStringLiteral("FontSize"));
    FontSize->SetParent(StandardToolBar);
    FontSize->SetWidth(48);
    for (const Integer size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FontSize->GetItems()->Add(IntToStr(size));
    FontSize->OnChange = handler(&TRichEditWinQz::FontSizeChange);
    AddSeparator(QStringLiteral("ToolButton11"));

    BoldButton = AddToolButton(QStringLiteral("BoldButton"), String(), QStringLiteral("Bold"), tiBold, tbsCheck,
                               handler(&TRichEditWinQz::BoldButtonClick));
    ItalicButton = AddToolButton(QStringLiteral("ItalicButton"), String(), QStringLiteral("Italic"), tiItalic, tbsCheck,
                                 handler(&TRichEditWinQz::ItalicButtonClick));
    UnderlineButton = AddToolButton(QStringLiteral("UnderlineButton"), String(), QStringLiteral("Underline"),
                                    tiUnderline, tbsCheck, handler(&TRichEditWinQz::UnderlineButtonClick));
    AddSeparator(QStringLiteral("ToolButton16"));
    LeftAlign = AddToolButton(QStringLiteral("LeftAlign"), String(), QStringLiteral("Align Left"), tiLeft, tbsCheck,
                              handler(&TRichEditWinQz::AlignButtonClick));
    CenterAlign = AddToolButton(QStringLiteral("CenterAlign"), String(), QStringLiteral("Center"), tiCenter, tbsCheck,
                                handler(&TRichEditWinQz::AlignButtonClick));
    RightAlign = AddToolButton(QStringLiteral("RightAlign"), String(), QStringLiteral("Align Right"), tiRight, tbsCheck,
                               handler(&TRichEditWinQz::AlignButtonClick));
    // The tags are the numeric TAlignment values that AlignButtonClick casts back: left 0, right
    // 1, centre 2. That is why centre and right do not follow the button order.
    LeftAlign->SetTag(0);
    CenterAlign->SetTag(2);
    RightAlign->SetTag(1);
    // Grouping makes these check buttons exclusive. SelectionChange depends on it, as it only
    // presses the matching button and leaves releasing the others to the group.
    for (TToolButton* button : {LeftAlign, CenterAlign, RightAlign})
        button->SetGrouped(true);
    AddSeparator(QStringLiteral("ToolButton20"));
    BulletsButton = AddToolButton(QStringLiteral("BulletsButton"), String(), QStringLiteral("Bullets|Enter bullet mode"),
                                  tiBullets, tbsCheck, handler(&TRichEditWinQz::BulletsButtonClick));

    FontSizeOld = new TEdit(this);
    FontSizeOld->SetName(QStringLiteral("FontSizeOld"));
    FontSizeOld->SetParent(StandardToolBar);
    FontSizeOld->SetWidth(26);
    FontSizeOld->SetHint(QStringLiteral("Font Size|Select font size"));
    FontSizeOld->OnChange = handler(&TRichEditWinQz::FontSizeOldChange);
    UpDown1 = new TUpDown(this);
    UpDown1->SetName(QStringLiteral("UpDown1"));
    UpDown1->SetMin(1);
    UpDown1->SetMax(1638);
    UpDown1->SetAssociate(FontSizeOld);
    UpDown1->SetPosition(10);
    AddSeparator(QStringLiteral("ToolButton1"));
    tbSelectFont = AddToolButton(QStringLiteral("tbSelectFont"), String(), QStringLiteral("Font"), tiFont, tbsButton,
                                 handler(&TRichEditWinQz::SelectFont));
    // Fixed here, after the buttons are in, because CreateRuler reads this height next.
    StandardToolBar->SetHeight(StandardToolBar->GetButtonHeight() + 4);
    StandardToolBar->LayoutButtons();
}

void TRichEditWinQz::CreateRuler()
{
    Ruler = new TPanel(this);
    Ruler->SetName(QStringLiteral("Ruler"));
    Ruler->SetParent(this);
    // Starting below the toolbar makes top alignment stack the ruler under it rather than above
    // it.
    Ruler->SetTop(StandardToolBar->GetHeight());
    Ruler->SetHeight(26);
    Ruler->SetAlign(alTop);
    Ruler->SetBevelOuter(bvNone);
    Ruler->SetAlignment(taLeftJustify);
    Ruler->GetFont()->SetName(QStringLiteral("Arial"));
    Ruler->GetFont()->SetHeight(-11);
    Ruler->OnResize = [this](TObject* Sender) { RulerResize(Sender); };
    Bevel1 = new TBevel(this);
    Bevel1->SetName(QStringLiteral("Bevel1"));
    Bevel1->SetParent(Ruler);
    Bevel1->SetHeight(2);
    Bevel1->SetShape(bsTopLine);
    Bevel1->SetAlign(alTop);
    RulerLine = new TBevel(this);
    RulerLine->SetName(QStringLiteral("RulerLine"));
    RulerLine->SetParent(Ruler);
    // The left offset of 4 doubles as the right margin, because RulerResize subtracts it twice.
    RulerLine->SetBounds(4, 12, 643, 2);
    RulerLine->SetShape(bsTopLine);
    // Builds one ruler marker. Pressing and moving work alike for all three, so they are wired
    // here; releasing differs, since each marker sets another paragraph value, and is wired below.
    auto marker = [this](const String& name, Integer top, bool down) {
        auto* m = new TRulerMarkerQz(this);
        m->SetName(name);
        m->SetParent(Ruler);
        m->SetTop(top);
        m->PointsDown = down;
        m->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
            RulerItemMouseDown(Sender, Button, Shift, X, Y);
        };
        m->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
            RulerItemMouseMove(Sender, Shift, X, Y);
        };
        return m;
    };
    // The first-line marker is 9 high, so from top 3 its tip touches the ruler line at 12. The
    // other two start at 14, just under the 2 pixel line, and point up at it.
    FirstInd = marker(QStringLiteral("FirstInd"), 3, true);
    LeftInd = marker(QStringLiteral("LeftInd"), 14, false);
    RightInd = marker(QStringLiteral("RightInd"), 14, false);
    FirstInd->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        FirstIndMouseUp(Sender, Button, Shift, X, Y);
    };
    LeftInd->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        LeftIndMouseUp(Sender, Button, Shift, X, Y);
    };
    RightInd->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        RightIndMouseUp(Sender, Button, Shift, X, Y);
    };
}

// Creates the form on the first call and returns the same one afterwards, until the destructor
// clears the pointer.
TRichEditWinQz* TRichEditWinQz::GetInstance()
{
    if (!SharedRichEditor)
        Application->CreateForm(SharedRichEditor);
    return SharedRichEditor;
}

// ---------------------------------------------------------------------------
// Text exchange

void TRichEditWinQz::LoadEditorText(const String& Text)
{
    // Plain text replaces the content directly, while RTF goes through a stream so that the editor
    // reads its formatting.
    if (!IsRtfText(Text)) {
        Editor->SetText(Text);
        return;
    }
    TStringStream stream(Text);
    Editor->GetLines()->LoadFromStream(&stream);
}

// Saves the lines through a stream, which yields RTF. Text that was loaded plain therefore comes
// back with RTF markup around it.
String TRichEditWinQz::EditorRtfText()
{
    TStringStream stream;
    Editor->GetLines()->SaveToStream(&stream);
    return stream.GetDataString();
}

// Loads the text as soon as the variables are assigned, without waiting for the init event. Only
// the first variable is used; with a null or empty set the editor keeps its text.
void TRichEditWinQz::SetDynParams(TDynVarsQz* DynParams)
{
    inherited::SetDynParams(DynParams);
    if (DynParams && DynParams->GetCount() > 0)
        LoadEditorText(DynParams->GetItem(0)->GetAsString());
}

// Writes the current text into the set before returning it, so a caller reads what the editor
// holds now and not what was passed in. A null set is returned as it is.
TDynVarsQz* TRichEditWinQz::GetDynParams()
{
    TDynVarsQz* bag = inherited::GetDynParams();
    if (bag)
        CustomDropDownFormQzReturnParams(this, bag);
    return bag;
}

void TRichEditWinQz::CustomDropDownFormQzInitForm(TCustomDropDownFormQz*, TDynVarsQz* DynParams)
{
    // Without a variable the present text stays, but the read-only state below is applied in any
    // case.
    if (DynParams && DynParams->GetCount() > 0)
        LoadEditorText(DynParams->GetItem(0)->GetAsString());
    OKButton->SetEnabled(!GetReadOnly());
    Editor->SetReadOnly(GetReadOnly());
}

void TRichEditWinQz::CustomDropDownFormQzReturnParams(TCustomDropDownFormQz*, TDynVarsQz* DynParams)
{
    if (!DynParams)
        return;
    // Reuses the first variable if there is one and appends one otherwise, so the text is in item
    // 0 either way. The cast gives both branches the same pointer type.
    TCustomDynVarQz* first = DynParams->GetCount() > 0 ? DynParams->GetItem(0)
                                                         : static_cast<TCustomDynVarQz*>(DynParams->Add());
    first->SetValue(Variant(EditorRtfText()));
}

// ---------------------------------------------------------------------------
// Form events

void TRichEditWinQz::FormCreate(TObject*)
{
    std::vector<String> fonts = Screen->Fonts();
    std::sort(fonts.begin(), fonts.end());
    for (const String& font : fonts)
        FontName->GetItems()->Add(font);
    // The ruler's scale is simply its caption: one hundred tab stops, each followed by a bar as
    // the tick mark.
    String caption;
    for (int i = 0; i < 100; ++i)
        caption += QStringLiteral("\t|");
    Ruler->SetCaption(caption);
    // Brings buttons, boxes and markers into line with the editor before the user touches
    // anything.
    SelectionChange(this);
    TFont defaultFont;
    Editor->GetSelAttributes()->SetName(defaultFont.GetName());
    // Converts the font height from pixels to points and flips the sign, because TFont stores
    // character heights as negative numbers. At 96 pixels per inch a height of -11 gives -8.25,
    // rounds to -8 and becomes size 8.
    Editor->GetSelAttributes()->SetSize(
        -Integer(std::lround(defaultFont.GetHeight() * 72.0 / Screen->GetPixelsPerInch())));
}

void TRichEditWinQz::FormShow(TObject*)
{
    UpdateCursorPos();
    // Asks Windows to send file drops to this window, where WMDropFiles receives them.
    DragAcceptFiles(GetHandle(), true);
    RichEditChange(nullptr);
    if (Editor->CanFocus())
        Editor->SetFocus();
    // The flag keeps a second show without a hide between from saving this form's own handler as
    // the previous one, which would lose the original for good.
    if (!FHintHooked) {
        FPreviousHintHandler = Application->OnHint;
        Application->OnHint = [this](TObject* Sender) { ShowHint(Sender); };
        FHintHooked = true;
    }
}

// Gives the application its earlier hint handler back and empties the saved copy. Clearing the
// flag stops the destructor from restoring it a second time.
void TRichEditWinQz::DoHide()
{
    if (FHintHooked) {
        Application->OnHint = std::exchange(FPreviousHintHandler, nullptr);
        FHintHooked = false;
    }
    inherited::DoHide();
}

// Insets the text area by the gutter on both sides: a client width of 500 gives text from 6 to
// 494. Before the editor has a window there is nothing to send the message to, so the call does
// nothing.
void TRichEditWinQz::SetEditRect()
{
    if (!Editor->HandleAllocated())
        return;
    const TRect r = Rect(GutterWid, 0, Editor->GetClientWidth() - GutterWid, Editor->GetClientHeight());
    Editor->Perform(EM_SETRECT, 0, LPARAM(&r));
}

// The right marker is placed from the ruler's width, so a resize must recompute the markers as
// well as the margins.
void TRichEditWinQz::FormResize(TObject* Sender)
{
    SetEditRect();
    SelectionChange(Sender);
}

void TRichEditWinQz::FormPaint(TObject*)
{
    // Setting the margins on painting too makes them take hold if the last resize came before the
    // editor had its window.
    SetEditRect();
}

// ---------------------------------------------------------------------------
// Commands

void TRichEditWinQz::CloseWithResult(TModalResult Result)
{
    // The result is stored before closing so that it is in place when the close runs. Outside
    // drop-down mode a non-zero result is enough to end a modal form, and no Close is needed.
    SetModalResult(Result);
    if (GetDropDownMode())
        Close();
}

void TRichEditWinQz::OKButtonClick(TObject*)
{
    CloseWithResult(mrOk);
}

void TRichEditWinQz::CancelButtonClick(TObject*)
{
    CloseWithResult(mrCancel);
}

void TRichEditWinQz::EditorKeyDown(TObject*, Word& Key, TShiftState)
{
    // Escape closes directly and does not pass through CloseWithResult, so no result is set here.
    if (Key == VK_ESCAPE)
        Close();
}

void TRichEditWinQz::FileExit(TObject*)
{
    Close();
}

// Serves both the open dialog and dropped files. The modified flag and its panel are cleared after
// loading, when the text matches the file.
void TRichEditWinQz::LoadFile(const String& FileName)
{
    Editor->GetLines()->LoadFromFile(FileName);
    if (Editor->CanFocus())
        Editor->SetFocus();
    Editor->SetModified(false);
    SetModifiedPanel(false);
}

void TRichEditWinQz::FileOpen(TObject*)
{
    if (!OpenDialog->Execute())
        return;
    LoadFile(OpenDialog->GetFileName());
    // After Execute the options say whether the user ticked the read-only box.
    Editor->SetReadOnly(OpenDialog->GetOptions().Contains(ofReadOnly));
}

void TRichEditWinQz::FileSave(TObject* Sender)
{
    // The form remembers no file name, so a plain Save asks for one as well.
    FileSaveAs(Sender);
}

void TRichEditWinQz::FileSaveAs(TObject*)
{
    if (!SaveDialog->Execute())
        return;
    String name = SaveDialog->GetFileName();
    // The comparison ignores case: "notes.Rtf" stays as it is, while "notes" becomes "notes.rtf".
    if (UpperCase(name.right(4)) != QStringLiteral(".RTF"))
        name += QStringLiteral(".rtf");
    // Tested only after the extension was added, so the question is about the file that will
    // really be written. No and Cancel both abandon the save.
    if (FileExists(name) &&
        MessageBox(GetHandle(), Format(QStringLiteral("OK to overwrite %s"), {name}), GetCaption(), MB_YESNOCANCEL) != IDYES)
        return;
    Editor->GetLines()->SaveToFile(name);
    Editor->SetModified(false);
    SetModifiedPanel(false);
}

void TRichEditWinQz::FilePrint(TObject*)
{
    if (PrintDialog->Execute())
        Editor->Print(GetCaption());
}

void TRichEditWinQz::EditUndo(TObject*)
{
    // An editor without a window has no undo history to act on.
    if (Editor->HandleAllocated())
        SendMessage(Editor->GetHandle(), EM_UNDO, 0, 0);
}

void TRichEditWinQz::EditCut(TObject*) { Editor->CutToClipboard(); }
void TRichEditWinQz::EditCopy(TObject*) { Editor->CopyToClipboard(); }
void TRichEditWinQz::EditPaste(TObject*) { Editor->PasteFromClipboard(); }

// The dialog starts from the attributes at the selection, and they change only if it is confirmed.
// The controls are refreshed either way, because new attributes do not move the selection.
void TRichEditWinQz::SelectFont(TObject* Sender)
{
    FontDialog1->GetFont()->Assign(Editor->GetSelAttributes());
    if (FontDialog1->Execute())
        Editor->GetSelAttributes()->Assign(FontDialog1->GetFont());
    SelectionChange(Sender);
    if (Editor->CanFocus())
        Editor->SetFocus();
}

namespace {

// Reads the whole style set, changes one member and writes the set back, so the others survive:
// removing bold from bold italic leaves italic.
void SetStyle(TTextAttributes* Attributes, TFontStyle Style, bool On)
{
    TFontStyles styles = Attributes->GetStyle();
    if (On)
        styles.Include(Style);
    else
        styles.Exclude(Style);
    Attributes->SetStyle(styles);
}

} // namespace

void TRichEditWinQz::BoldButtonClick(TObject*)
{
    // The flag stops SelectionChange from formatting the text when it merely sets the button. On a
    // real click the check button has already toggled, so GetDown is the new state.
    if (!FUpdating)
        SetStyle(Editor->GetSelAttributes(), fsBold, BoldButton->GetDown());
}

void TRichEditWinQz::ItalicButtonClick(TObject*)
{
    if (!FUpdating)
        SetStyle(Editor->GetSelAttributes(), fsItalic, ItalicButton->GetDown());
}

void TRichEditWinQz::UnderlineButtonClick(TObject*)
{
    if (!FUpdating)
        SetStyle(Editor->GetSelAttributes(), fsUnderline, UnderlineButton->GetDown());
}

void TRichEditWinQz::AlignButtonClick(TObject* Sender)
{
    // The cast is unchecked and the tag is taken as a TAlignment, so only controls tagged with
    // such a value, as in CreateToolBar, may use this handler.
    if (!FUpdating)
        Editor->GetParagraph()->SetAlignment(TAlignment(static_cast<TControl*>(Sender)->GetTag()));
}

void TRichEditWinQz::BulletsButtonClick(TObject*)
{
    if (!FUpdating)
        Editor->GetParagraph()->SetNumbering(BulletsButton->GetDown() ? nsBullet : nsNone);
}

void TRichEditWinQz::FontNameChange(TObject*)
{
    // An index below 0 means the text in the box matches no listed font, for example while a name
    // is still being typed; the editor's font then stays as it is.
    if (FUpdating || FontName->GetItemIndex() < 0)
        return;
    Editor->GetSelAttributes()->SetName(FontName->GetItems()->GetStrings(FontName->GetItemIndex()));
}

void TRichEditWinQz::FontSizeChange(TObject*)
{
    // Uses the text of the box and not the list index, so a size that is not listed, such as 13,
    // works too.
    if (!FUpdating)
        Editor->GetSelAttributes()->SetSize(StrToInt(FontSize->GetText()));
}

// Reads the FontSize box, as FontSizeChange does.
void TRichEditWinQz::FontSizeOldChange(TObject*)
{
    if (!FUpdating)
        Editor->GetSelAttributes()->SetSize(StrToInt(FontSize->GetText()));
}

// ---------------------------------------------------------------------------
// Display

void TRichEditWinQz::SelectionChange(TObject*)
{
    // Setting the controls below can fire their change handlers. While this flag is set those
    // handlers do nothing, so showing the state never writes it back. The guard clears the flag
    // even when an exception leaves the method.
    FUpdating = true;
    auto updated = qScopeGuard([this] { FUpdating = false; });
    TParaAttributes* paragraph = Editor->GetParagraph();
    const Integer first = paragraph->GetFirstIndent();
    // Points become pixels plus an offset of 2: a first indent of 30 gives 40 + 2 = 42. Releasing
    // the marker there computes (42 + 5 - 6) / (4 / 3) = 30.75, cut to 30, so a click without
    // movement changes nothing.
    FirstInd->SetLeft(Trunc(first * RulerAdj) + 2);
    // The left indent counts from the first-line indent, so the marker shows the sum of the two.
    // LeftIndMouseUp takes the first indent off again.
    LeftInd->SetLeft(Trunc((paragraph->GetLeftIndent() + first) * RulerAdj) + 2);
    // Measured from the right edge: with indent 0 the marker stands 8 + 6 = 14 pixels from it.
    // RightIndMouseUp turns that into (5 + 14 - 2) / (4 / 3) = 12.75, cut to 12, less 12, which is
    // 0 again.
    RightInd->SetLeft(Ruler->GetClientWidth() - Trunc((paragraph->GetRightIndent() + GutterWid) * RulerAdj) - 6);
    TTextAttributes* attributes = Editor->GetSelAttributes();
    const TFontStyles style = attributes->GetStyle();
    BoldButton->SetDown(style.Contains(fsBold));
    ItalicButton->SetDown(style.Contains(fsItalic));
    UnderlineButton->SetDown(style.Contains(fsUnderline));
    BulletsButton->SetDown(paragraph->GetNumbering() == nsBullet);
    FontSize->SetText(IntToStr(attributes->GetSize()));
    FontName->SetText(attributes->GetName());
    // Only the matching button is pressed; the group releases the other two.
    switch (paragraph->GetAlignment()) {
    case taLeftJustify: LeftAlign->SetDown(true); break;
    case taRightJustify: RightAlign->SetDown(true); break;
    case taCenter: CenterAlign->SetDown(true); break;
    }
    UpdateCursorPos();
}

void TRichEditWinQz::UpdateCursorPos()
{
    const Integer selStart = Editor->GetSelStart();
    const Integer line = Integer(SendMessage(Editor->GetHandle(), EM_EXLINEFROMCHAR, 0, selStart));
    const Integer column = selStart - Integer(SendMessage(Editor->GetHandle(), EM_LINEINDEX, line, 0));
    StatusBar->GetPanels()->Items(1)->SetText(Format(QStringLiteral("Line: %3d   Col: %3d"), {line + 1, column + 1}));
    // Cut and Copy need a selection, so buttons and menu items are switched together.
    const bool selected = Editor->GetSelLength() > 0;
    CopyButton->SetEnabled(selected);
    CutButton->SetEnabled(selected);
    EditCopyItem->SetEnabled(selected);
    EditCutItem->SetEnabled(selected);
}

void TRichEditWinQz::SetModifiedPanel(bool Modified)
{
    StatusBar->GetPanels()->Items(2)->SetText(Modified ? QStringLiteral("Modified") : String());
}

void TRichEditWinQz::RichEditChange(TObject*)
{
    SetModifiedPanel(Editor->GetModified());
}

// A hint covers the whole status bar as simple text. An empty one switches simple mode off, which
// brings the line, column and modified panels back.
void TRichEditWinQz::ShowHint(TObject*)
{
    const String hint = Application->GetHint();
    StatusBar->SetSimplePanel(!hint.isEmpty());
    StatusBar->SetSimpleText(hint);
}

void TRichEditWinQz::RulerResize(TObject*)
{
    // Leaves the same margin on both sides: with the line at 4, a client width of 651 gives 643.
    RulerLine->SetWidth(Ruler->GetClientWidth() - RulerLine->GetLeft() * 2);
}

// ---------------------------------------------------------------------------
// Ruler dragging

void TRichEditWinQz::RulerItemMouseDown(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer)
{
    // Centres the marker under the pointer, but not left of 0. The offset stored here is used by
    // the moves that follow and by the indent formulas on release, so a press must come before
    // them.
    auto* marker = static_cast<TControl*>(Sender);
    FDragOfs = marker->GetWidth() / 2;
    marker->SetLeft(std::max(0, marker->GetLeft() + X - FDragOfs));
    FDragging = true;
}

void TRichEditWinQz::RulerItemMouseMove(TObject* Sender, TShiftState, Integer X, Integer)
{
    if (!FDragging)
        return;
    auto* marker = static_cast<TControl*>(Sender);
    // X is relative to the marker, so this moves it by the pointer's distance from its middle: at
    // 42 with X = 8 and offset 5 it goes to 45.
    marker->SetLeft(marker->GetLeft() + X - FDragOfs);
}

// Sets the first indent and then lets LeftIndMouseUp recompute the left indent, which is relative
// to it. Moving the first indent from 30 to 15 while the left marker stays at 42 turns a left
// indent of 0 into 15, so the other lines do not shift.
void TRichEditWinQz::FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FDragging = false;
    Editor->GetParagraph()->SetFirstIndent(Trunc((FirstInd->GetLeft() + FDragOfs - 6) / RulerAdj));
    LeftIndMouseUp(Sender, Button, Shift, X, Y);
}

void TRichEditWinQz::LeftIndMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer, Integer)
{
    FDragging = false;
    TParaAttributes* paragraph = Editor->GetParagraph();
    // The marker position stands for first plus left indent, hence the subtraction. The first
    // indent must already be up to date, which is why FirstIndMouseUp sets it before calling here.
    paragraph->SetLeftIndent(Trunc((LeftInd->GetLeft() + FDragOfs - 6) / RulerAdj) - paragraph->GetFirstIndent());
    // Puts the markers back where the paragraph's actual values belong, which also undoes any
    // fraction lost in rounding.
    SelectionChange(Sender);
}

void TRichEditWinQz::RightIndMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer, Integer)
{
    FDragging = false;
    // Inverts the right marker formula of SelectionChange, where the traced numbers are; the
    // constants 2 and 12 must change together with the ones there.
    Editor->GetParagraph()->SetRightIndent(
        Trunc((Ruler->GetClientWidth() + FDragOfs - RightInd->GetLeft() - 2) / RulerAdj) - 12);
    SelectionChange(Sender);
}

// The first dropped file loads as an opened one; the drop always ends.
void TRichEditWinQz::WMDropFiles(TMessageView& Message)
{
    const HDROP drop = HDROP(Message.Message.WParam);
    // The guard releases the drop handle on every way out, also when loading the file throws.
    auto finish = qScopeGuard([drop] { DragFinish(drop); });
    String name;
    if (DragQueryFile(drop, 0, &name) > 0)
        LoadFile(name);
}

// ---------------------------------------------------------------------------

void InitializeRichEditFormsQz()
{
    // Registers the class and a getter only. The form itself is not built until something asks for
    // the shared instance.
    RegisterClass(TRichEditWinQz::StaticClass());
    TCustomDropDownFormQz::SetSharedInstanceGetter(TRichEditWinQz::StaticClass(),
                                                   [] { return TRichEditWinQz::GetInstance(); });
}

void FinalizeRichEditFormsQz()
{
    // The getter goes first, so nobody can have a new shared form created through it during the
    // teardown. The delete does nothing if no form exists, and otherwise the destructor clears the
    // pointer.
    TCustomDropDownFormQz::SetSharedInstanceGetter(TRichEditWinQz::StaticClass(), nullptr);
    UnRegisterClass(TRichEditWinQz::StaticClass());
    delete SharedRichEditor;
}
