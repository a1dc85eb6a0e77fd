// The cell-action centre shared by every axis grid: the default actions of
// in-cell edit buttons and the popup menu of picture cells; and the axis
// grid unit's start-up and shut-down.
#include "DBAxisGridsQzCenter.h"
#include "DBAxisGridsQzHelpers_p.h"
#include "DBAxisGridsQzInplace.h"

#include "Clipbrd.h"

// Runs the default actions of in-cell edit buttons and of the picture popup menu through one
// shared object, and holds three shared cursors. ExecuteEditButtonAction chooses a picture or a
// text path by the bar's cell kind; the text path works through the grid's in-place editor, the
// picture path through a menu or an editor hook. FillBarPopupMenu makes items that carry their
// bar, and the click handlers get it back from the sender. InitializeDBAxisGridsQz has to run
// before the object or cursors are used, and FinalizeDBAxisGridsQz resets them.
TDBAxisGridQzCenter* DBAxisGridQzCenter = nullptr;
HCURSOR DownCursorQz = 0;
HCURSOR RightCursorQz = 0;
HCURSOR LeftCursorQz = 0;

namespace {

bool IsTextEditType(TFieldType Type)
{
    switch (Type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString: case ftOraClob: case ftGuid:
        return true;
    default:
        return false;
    }
}

bool IsDropDownStyle(TEditButtonStyleQz Style)
{
    return Style == ebsDropDownQz || Style == ebsAltDropDownQz;
}

TGraphic* LoadGraphicOfClass(TClass GraphicClass, const QByteArray& Bytes, qsizetype Start)
{
    // The object stays owned here until loading has succeeded, so an exception from the cast check
    // or the stream frees it. After release() the caller owns the graphic.
    std::unique_ptr<TObject> object(CreateInstance(GraphicClass));
    auto* graphic = dynamic_cast<TGraphic*>(object.get());
    if (!graphic)
        throw EInvalidGraphic(QStringLiteral("%1 is not a graphic class").arg(ClassNameOf(GraphicClass)));
    TMemoryStream stream;
    // Start skips a header in front of the picture: 108 bytes with Start 8 put 100 bytes in the
    // stream.
    stream.WriteBuffer(Bytes.constData() + Start, Integer(Bytes.size() - Start));
    // Writing leaves the position at the end, where the load would find nothing to read.
    stream.SetPosition(0);
    graphic->LoadFromStream(&stream);
    object.release();
    return graphic;
}

} // namespace

// ---------------------------------------------------------------------------
// Start-up and shut-down

HCURSOR LoadGridCursorQz(const String& Name)
{
    const HCURSOR cursor = LoadCursor(HInstance, Name);
    // A missing cursor stops the start-up with an exception instead of leaving a null handle to be
    // noticed later.
    if (!cursor)
        throw EOutOfResources(QStringLiteral("Cannot load cursor resource"));
    return cursor;
}

void InitializeDBAxisGridsQz()
{
    DBAxisGridQzCenter = new TDBAxisGridQzCenter();
    DownCursorQz = LoadGridCursorQz(QStringLiteral("DOWNCURQZ"));
    RightCursorQz = LoadGridCursorQz(QStringLiteral("RIGHTCURQZ"));
    LeftCursorQz = LoadGridCursorQz(QStringLiteral("LEFTCURQZ"));
}

// The layer keeps named cursors for the program's life: only the handles
// are forgotten.
void FinalizeDBAxisGridsQz()
{
    delete DBAxisGridQzCenter;
    DBAxisGridQzCenter = nullptr;
    FreeSharedButtonBitmap();
    DownCursorQz = RightCursorQz = LeftCursorQz = 0;
}

// ---------------------------------------------------------------------------
// Pictures of blob fields

TPicture* LoadBlobPicture(TField* Field)
{
    auto picture = std::make_unique<TPicture>();
    auto* blob = dynamic_cast<TBlobField*>(Field);
    // A field that is not a blob yields an empty array, and a null blob also rules out the header
    // check below.
    const QByteArray bytes = blob ? blob->GetAsBytes() : QByteArray();
    qsizetype start = 0;
    TClass graphicClass = GraphicProviderCount() > 0 ? FindGraphicClassForData(bytes) : nullptr;
    // The second try comes only when the bytes as they stand match no class. It needs a blob field
    // that allows a graphic header and data that has one; the class is then sought behind the
    // header, and start makes the load skip it too.
    if (!graphicClass && blob && blob->GetGraphicHeader() && HasGraphicHeader(bytes)) {
        start = GraphicHeaderSize;
        graphicClass = FindGraphicClassForData(bytes.mid(start));
    }
    if (graphicClass) {
        // This graphic is freed at the end of the block, so the picture has to take a copy in
        // SetGraphic.
        std::unique_ptr<TGraphic> graphic(LoadGraphicOfClass(graphicClass, bytes, start));
        picture->SetGraphic(graphic.get());
    } else {
        // No class was recognised, so the ordinary assignment from the field takes over.
        AssignBlobFieldToPicture(Field, picture.get());
    }
    // The caller owns the picture.
    return picture.release();
}

// ---------------------------------------------------------------------------
// TAxisBarQzMenuItem

TAxisBarQzMenuItem::TAxisBarQzMenuItem(TComponent* AOwner, TAxisBarQz* Bar) : TMenuItemQz(AOwner), FBar(Bar)
{
}

// ---------------------------------------------------------------------------
// TDBAxisGridQzCenter

void TDBAxisGridQzCenter::Reserved() {}

void TDBAxisGridQzCenter::ExecuteEditButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                                  TEditButtonControlQz* Control, bool Down, bool& Handled)
{
    if (!Bar)
        return;
    const Integer kind = Bar->GetCellKind();
    // A bar of kind 6 with text editing on gets neither action, because the text path below asks
    // for kind 0. Handled then stays as the caller passed it.
    if (kind == 6 && !Bar->GetTextEditing()) {
        GraphicCellButtonAction(Grid, Bar, Button, Control, Down, Handled);
        return;
    }
    TField* field = Bar->GetField();
    if (kind == 0 && field && IsTextEditType(field->GetDataType()))
        TextCellButtonAction(Grid, Bar, Button, Control, Down, Handled);
}

void TDBAxisGridQzCenter::GraphicCellButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                                  TEditButtonControlQz* Control, bool Down, bool& Handled)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    // Drop-down styles act on the press and the ellipsis on the release, so one click does not run
    // an action twice.
    if (IsDropDownStyle(style) && Down) {
        TPopupMenu* menu = Bar->GetPopupMenu();
        if (!menu || !Control)
            return;
        // The menu opens at the control's lower edge, from its right corner when right-aligned.
        // For a control 20 wide and 18 high that is (20, 18), otherwise (0, 18), before the change
        // to screen coordinates.
        const Integer x = menu->GetAlignment() == paRight ? Control->GetWidth() : 0;
        const TPoint at = Control->ClientToScreen(TPoint(x, Control->GetHeight()));
        menu->Popup(at.X, at.Y);
        PeekClickOnControl(Control);
        // The real release may go to the menu, so the control is sent one of its own and does not
        // stay pressed.
        Control->Perform(WM_LBUTTONUP, 0, 0);
        Handled = true;
    } else if (style == ebsEllipsisQz && !Down) {
        std::unique_ptr<TPicture> picture(LoadBlobPicture(Bar->GetField()));
        // The order matters: the dataset enters edit mode only after the hook has reported
        // success, so a cancelled dialog leaves the record alone. Without a hook nothing happens.
        if (ShowPictureEditorHookQz && ShowPictureEditorHookQz(picture.get()) && Grid->GetDataLink()->Edit())
            AssignGraphicToField(Bar->GetField(), picture->GetGraphic());
    }
}

void TDBAxisGridQzCenter::TextCellButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                               TEditButtonControlQz* Control, bool Down, bool& Handled)
{
    // The text actions read and write through this editor class; with another editor, or none,
    // there is nothing to act on.
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->GetInplaceEditor());
    if (!editor)
        return;
    const TEditButtonStyleQz style = Button->GetStyle();
    if (Down && IsDropDownStyle(style)) {
        TDropDownFormCallParamsQz* params = Button->GetDropDownFormParams();
        // The parameters belong to the button and outlast a single press, so each press binds them
        // again to the current editor, field and data link. The callbacks hold the editor by plain
        // pointer, so it must live as long as they can be called.
        params->EditButton = Button;
        params->EditButtonControl = Control;
        params->EditControl = editor;
        params->DataLink = Grid->GetDataLink();
        params->Field = Bar->GetField();
        params->ValueGetter = [editor] {
            Variant value;
            editor->GetEditValue(value);
            return value;
        };
        params->ValueSetter = [editor](const Variant& Value) { editor->SetEditValue(Value); };
        params->OnGetDropDownForm = [editor](TCustomForm*& Form, bool& FreeFormOnClose) {
            editor->CreateMemoDropDownForm(Form, FreeFormOnClose);
        };
        params->OnReleaseButtonControls = [editor] { editor->ReleaseButtonControls(); };
        params->OnOpenDropDownForm = [editor](TControl* EditControl, TEditButtonQz* Button, TCustomForm*& Form,
                                              TDynVarsQz* DynParams) {
            editor->OpenFormForwarder(EditControl, Button, Form, DynParams);
        };
        // The toolkit's close names no button: the column's event gets
        // the one whose form closed.
        params->OnCloseDropDownForm = [editor, Button](TControl* EditControl, TEditButtonQz*, bool Accept,
                                                       TCustomForm* Form, TDynVarsQz* DynParams) {
            editor->CloseFormForwarder(EditControl, Button, Accept, Form, DynParams);
        };
        // Comes last because it uses the bindings made above; it also reports through Handled.
        params->ShowDropDownForm(Handled);
    } else if (!Down && style == ebsEllipsisQz && EditTextRoutineQz) {
        String text = editor->GetText();
        // The routine works on a local copy and is told by its second argument whether the bar
        // refuses changes. If it returns false, editor and record stay untouched.
        if (!EditTextRoutineQz(text, !Bar->CanModify(false)))
            return;
        // Edit mode comes before the new text, and UpdateText comes before UpdateData so that the
        // grid has taken over the editor's text when the data is updated.
        Grid->GetDataLink()->Edit();
        editor->SetText(text);
        Grid->UpdateText();
        Grid->UpdateData();
        Handled = true;
    }
}

void TDBAxisGridQzCenter::FillBarPopupMenu(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TPopupMenu* Menu)
{
    TField* field = Bar->GetField();
    // All four must hold: a field exists, neither the bar nor the grid is read-only, and the field
    // itself accepts changes.
    const bool modifiable = field && !Bar->GetReadOnly() && !Grid->GetReadOnly() && field->CanModify();
    auto add = [&](const char* Caption, void (TDBAxisGridQzCenter::*Click)(TObject*)) {
        // Menu becomes the item's owner, so the item is freed with it. The bar is only pointed to.
        auto* item = new TAxisBarQzMenuItem(Menu, Bar);
        item->SetCaption(QString::fromUtf8(Caption));
        // The separator passes a null method and gets no handler.
        if (Click)
            item->OnClick = [this, Click](TObject* Sender) { (this->*Click)(Sender); };
        Menu->GetItems()->Add(item);
    };
    if (modifiable)
        add("Cut", &TDBAxisGridQzCenter::CutMenuClick);
    add("Copy", &TDBAxisGridQzCenter::CopyMenuClick);
    // The clipboard is looked at when the menu is built, so the menu has to be filled afresh to
    // reflect a later copy.
    if (modifiable && Clipboard()->HasFormat(CF_BITMAP))
        add("Paste", &TDBAxisGridQzCenter::PasteMenuClick);
    if (modifiable)
        add("Delete", &TDBAxisGridQzCenter::DeleteMenuClick);
    add("-", nullptr);
    if (modifiable)
        add("Load...", &TDBAxisGridQzCenter::LoadMenuClick);
    // Saving depends on there being data, not on the right to change it. A read-only field with a
    // picture gets Copy, the separator and Save.
    if (field && !field->IsNull())
        add("Save...", &TDBAxisGridQzCenter::SaveMenuClick);
}

namespace {

// Returns null when the sender is not one of the items made by FillBarPopupMenu, and the click
// handlers then do nothing.
TAxisBarQz* MenuBar(TObject* Sender)
{
    auto* item = dynamic_cast<TAxisBarQzMenuItem*>(Sender);
    return item ? item->GetBar() : nullptr;
}

} // namespace

// This and the following handlers check only the sender. Which commands apply was settled when
// FillBarPopupMenu built the menu.
void TDBAxisGridQzCenter::CopyMenuClick(TObject* Sender)
{
    if (TAxisBarQz* bar = MenuBar(Sender))
        bar->CopyData();
}

void TDBAxisGridQzCenter::CutMenuClick(TObject* Sender)
{
    if (TAxisBarQz* bar = MenuBar(Sender))
        bar->CutData();
}

void TDBAxisGridQzCenter::PasteMenuClick(TObject* Sender)
{
    if (TAxisBarQz* bar = MenuBar(Sender))
        bar->PasteData();
}

void TDBAxisGridQzCenter::DeleteMenuClick(TObject* Sender)
{
    if (TAxisBarQz* bar = MenuBar(Sender))
        bar->ClearData();
}

void TDBAxisGridQzCenter::LoadMenuClick(TObject* Sender)
{
    if (TAxisBarQz* bar = MenuBar(Sender))
        bar->LoadFromFileData();
}

void TDBAxisGridQzCenter::SaveMenuClick(TObject* Sender)
{
    if (TAxisBarQz* bar = MenuBar(Sender))
        bar->SaveDataToFile();
}
