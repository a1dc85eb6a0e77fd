// A bar's in-cell button widths, the data operations of its cell (copy,
// cut, paste, clear, load and save), its cell menu and the text filter of
// its data list.
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "Clipbrd.h"
#include "ExtDlgs.h"
#include "GraphicFormats.h"
#include "Math.h"
#include "ToolCtrlsQz.h"

namespace {

bool FlatGrid(TCustomDBAxisGridQz* Grid)
{
    return Grid && Grid->GetFlat();
}

// The blob's picture bytes without the 8-byte header of a graphic field.
QByteArray PictureBytes(TBlobField* Field)
{
    QByteArray bytes = Field->GetAsBytes();
    if (bytes.size() > 8) {
        const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
        const quint32 size = b[4] | (b[5] << 8) | (b[6] << 16) | (quint32(b[7]) << 24);
        if (b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 1 && size == quint32(bytes.size() - 8))
            bytes.remove(0, 8);
    }
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------
// Button widths

// The main button's own width, else the toolkit's default on a flat grid
// (one more without themes), else the scroll-bar width.
Integer TAxisBarQz::GetEditButtonDefaultWidth()
{
    if (const Integer width = GetEditButton()->GetWidth(); width != 0)
        return width;
    if (FlatGrid(FGrid))
        return DefaultEditButtonWidthQz() + (ThemesEnabledQz() ? 0 : 1);
    return GetSystemMetrics(SM_CXVSCROLL);
}

Integer TAxisBarQz::GetMainEditButtonWidth()
{
    Integer width = GetEditButton()->GetVisible() ? GetEditButtonDefaultWidth() : 0;
    const bool flat = FlatGrid(FGrid);
    for (const TCellEditButtonSlotQz& slot : CellEditButtonSlots(this, false, flat, flat && !ThemesEnabledQz() ? 1 : 0))
        width += slot.Width;
    return width;
}

// The smallest button width times 3/2, between the grid's button width and
// its row height; the grid's button width when no button has one.
Integer TAxisBarQz::CalcEditButtonsWidth()
{
    const Integer gridWidth = FGrid ? FGrid->GetEditButtonWidth() : 0;
    std::vector<Integer> widths{GetEditButton()->GetWidth()};
    TEditButtonsQz* extra = GetEditButtons();
    for (Integer i = 0; i < extra->GetCount(); ++i)
        widths.push_back(extra->GetItem(i)->GetWidth());
    if (std::all_of(widths.begin(), widths.end(), [](Integer w) { return w == 0; }))
        return gridWidth;
    Integer smallest = std::numeric_limits<Integer>::max();
    for (Integer w : widths)
        smallest = std::min(smallest, Integer(Round(w * 3 / Extended(2))));
    smallest = std::max(smallest, gridWidth);
    return FGrid ? std::min(smallest, FGrid->GetDefaultRowHeight()) : smallest;
}

// ---------------------------------------------------------------------------
// Cell data

void TAxisBarQz::CopyData()
{
    if (GetCellKind() != 6) {
        Clipboard()->SetAsText(GetDisplayText());
        return;
    }
    std::unique_ptr<TPicture> picture(LoadBlobPicture(GetField()));
    if (picture->GetGraphic())
        Clipboard()->Assign(picture.get());
}

void TAxisBarQz::CutData()
{
    CopyData();
    ClearData();
}

// A picture cell takes a bitmap from the clipboard; any other cell the
// clipboard's text, as it is.
void TAxisBarQz::PasteData()
{
    TField* field = GetField();
    if (!field)
        return;
    if (GetCellKind() != 6) {
        field->GetDataSet()->Edit();
        field->SetAsString(Clipboard()->GetAsText());
        return;
    }
    if (!Clipboard()->HasFormat(CF_BITMAP))
        return;
    field->GetDataSet()->Edit();
    TBitmap bitmap;
    Clipboard()->GetBitmap(&bitmap);
    AssignGraphicToField(field, &bitmap);
}

void TAxisBarQz::LoadFromFileData()
{
    TField* field = GetField();
    if (!field || GetCellKind() != 6 || !FGrid)
        return;
    TOpenPictureDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Load Picture"));
    if (!dialog.Execute() || !FGrid->GetDataLink()->Edit())
        return;
    TPicture picture;
    picture.LoadFromFile(dialog.GetFileName());
    AssignGraphicToField(field, picture.GetGraphic());
}

// A picture cell's bytes as stored, without the 8-byte header, into a file
// chosen in a save dialog of the graphic's class; other cells save nothing.
// The cell menu offers "Save..." for a picture, so the choice saves it
// rather than doing nothing.
void TAxisBarQz::SaveDataToFile()
{
    auto* field = dynamic_cast<TBlobField*>(GetField());
    if (!field || GetCellKind() != 6 || field->IsNull())
        return;
    std::unique_ptr<TPicture> picture(LoadBlobPicture(field));
    TGraphic* graphic = picture->GetGraphic();
    const TClass graphicClass = graphic ? graphic->ClassType() : TGraphic::StaticClass();
    TSavePictureDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Save Picture As"));
    dialog.SetDefaultExt(GraphicExtension(graphicClass));
    dialog.SetFilter(GraphicFilter(graphicClass));
    if (!dialog.Execute())
        return;
    const QByteArray bytes = PictureBytes(field);
    TFileStream stream(dialog.GetFileName(), fmCreate);
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
}

void TAxisBarQz::ClearData()
{
    TField* field = GetField();
    if (!field)
        return;
    field->GetDataSet()->Edit();
    field->Clear();
}

// ---------------------------------------------------------------------------
// Cell menu and data-list filter

TPopupMenu* TAxisBarQz::GetPopupMenu()
{
    return FPopupMenu ? FPopupMenu : GetDefaultPopupMenu();
}

TPopupMenu* TAxisBarQz::GetDefaultPopupMenu()
{
    if (!FDefaultPopupMenu)
        FDefaultPopupMenu = std::make_unique<TPopupMenu>(nullptr);
    FillPopupMenu(FDefaultPopupMenu.get());
    return FDefaultPopupMenu.get();
}

void TAxisBarQz::FillPopupMenu(TPopupMenu* Menu)
{
    Menu->GetItems()->Clear();
    if (FGrid)
        FGrid->FillBarPopupMenu(this, Menu);
}

// The typed text as a like-filter of the list, quotes doubled; an empty
// text clears the filter and leaves Filtered as it is.
void TAxisBarQz::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& Text,
                                            TLSAutoFilterTypeQz FilterType)
{
    if (!DataSet)
        return;
    if (Text.isEmpty()) {
        DataSet->SetFilter(String());
        return;
    }
    String wildcard;
    FDropDownBox->GetLikeWildcard(wildcard);
    const String prefix = FilterType == lsftContainsQz ? wildcard : String();
    String quoted = Text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    DataSet->SetFilter("[" + FieldName + "] like '" + prefix + quoted + wildcard + "'");
    DataSet->SetFiltered(true);
}
