// The tool controls' resource module and the scroll-bar panel control.
#include "DBGridQzToolCtrls.h"

#include "Clipbrd.h"
#include "DBGridQzGrid.h"
#include "ToolCtrlsQz.h"

namespace {

// Owned here: set by InitializeDBGridQzToolCtrls, nil before that and after
// FinalizeDBGridQzToolCtrls.
TDBGridQzRes* Resources = nullptr;

// A list of Size x Size images cut from the strip bitmap Name, fuchsia
// transparent.
TImageList* MakeImageList(TComponent* Owner, const char* Name, Integer Size)
{
    // Owner frees the list, so nobody else may delete it.
    auto* list = new TImageList(Owner, Size, Size);
    list->SetName(QString::fromLatin1(Name));
    return list;
}

void LoadStrip(TImageList* List, const char* Bitmap)
{
    TBitmap strip;
    strip.LoadFromResourceName(0, QString::fromLatin1(Bitmap));
    // AddMasked cuts the strip by the list's image width: 150 pixels in a 10-pixel list add 15
    // images.
    List->AddMasked(&strip, clFuchsia);
}

} // namespace

// ---------------------------------------------------------------------------
// TDBGridQzRes

TDBGridQzRes::TDBGridQzRes(TComponent* AOwner) : TDataModule(AOwner)
{
    SetName(QStringLiteral("DBGridQzRes"));
    IMList10 = MakeImageList(this, "IMList10", 10);
    IMList10D = MakeImageList(this, "IMList10D", 10);
    IMList12_D = MakeImageList(this, "IMList12_D", 12);
    IMList12 = MakeImageList(this, "IMList12", 12);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Copy1 = new TMenuItem(this);
    Copy1->SetName(QStringLiteral("Copy1"));
    Copy1->SetCaption(QStringLiteral("Copy"));
    Copy1->OnClick = [this](TObject* Sender) { Copy1Click(Sender); };
    PopupMenu1->GetItems()->Add(Copy1);
    IMList10Bmp = MakeImageList(this, "IMList10Bmp", 10);
    IMList10DBmp = MakeImageList(this, "IMList10DBmp", 10);
    LoadStrip(IMList10, "NAVQZ10");
    LoadStrip(IMList10D, "NAVQZ10D");
    LoadStrip(IMList12_D, "NAVQZ12D");
    LoadStrip(IMList12, "NAVQZ12");
    LoadStrip(IMList10Bmp, "NAVQZ10BMP");
    LoadStrip(IMList10DBmp, "NAVQZ10DBMP");
}

void TDBGridQzRes::Copy1Click(TObject*)
{
    // Read at click time, so whoever pops up the menu must set the hint first.
    Clipboard()->SetAsText(Copy1->GetHint());
}

TDBGridQzRes* DBGridQzRes()
{
    return Resources;
}

void InitializeDBGridQzToolCtrls()
{
    // A repeated call keeps the existing module, so pointers already handed out by DBGridQzRes
    // stay valid.
    if (!Resources)
        Resources = new TDBGridQzRes(nullptr);
}

void FinalizeDBGridQzToolCtrls()
{
    delete Resources;
    // Nil again, so a later initialization builds a new module and a repeated finalization deletes
    // nothing.
    Resources = nullptr;
}

String NavigatorButtonHintQz(TNavigateBtnQz Button)
{
    static const char* const hints[] = {"First record", "Prior record", "Next record", "Last record",
                                        "Insert record", "Delete record", "Edit record", "Post edit",
                                        "Cancel edit", "Refresh data"};
    // The button's ordinal indexes the table, so the texts must keep the enumeration's order and
    // Button must lie in 0 to 9: ordinal 3 gives "Last record".
    return QString::fromLatin1(hints[Button]);
}

// ---------------------------------------------------------------------------
// TDBGridQzScrollBarPanelControl

TDBGridQzScrollBarPanelControl::TDBGridQzScrollBarPanelControl(TCustomDBGridQz* Grid, Integer Orientation)
    : TGridScrollBarPanelControlQz(Grid, Orientation == 0 ? sbHorizontal : sbVertical), FGrid(Grid),
      FNavigator(std::make_unique<TDBGridQzNavigatorPanel>())
{
    // The vertical control has a navigator too, merely not shown, so FNavigator is non-nil for
    // both orientations.
    FNavigator->SetShown(Orientation == 0);
}

// Defaulted here, where TDBGridQzNavigatorPanel is a complete type, as deleting it through
// unique_ptr requires.
TDBGridQzScrollBarPanelControl::~TDBGridQzScrollBarPanelControl() = default;

void TDBGridQzScrollBarPanelControl::NavigatorChanged()
{
    FNavigator->UpdateInfo();
    Resize();
}

void TDBGridQzScrollBarPanelControl::UpdateNavigatorButtons()
{
    // Leaves the layout alone, unlike NavigatorChanged.
    FNavigator->UpdateButtons();
}

void TDBGridQzScrollBarPanelControl::Resize()
{
    inherited::Resize();
}
