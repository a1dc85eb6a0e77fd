/*
 * Provides the single drop-down form that the grid's title filters share and the commands behind
 * its buttons. InitializeDBGridFilterDropDownFormsQz makes the command items and registers the
 * form's getter; the form is made on the first request, and its constructor binds the items to the
 * buttons, so they must exist by then. A click goes through MenuButtonClick to the action's Run,
 * which reaches the grid through the column passed to it. Shutdown unhooks the getter, then frees
 * the form before the items.
 */
#include "DBGridFilterDropDownFormsQz.h"
#include "DBGridQzGrid_p.h"

#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSimpleFilterDlg.h"
#include "IDBGridFilterRowViewQz.h"
#include "Themes.h"
#include "Windows.h"

namespace {

// A sort item sits at its kind minus one, so index 1 holds kind 2, descending; a SpecItems index
// equals the kind.
TDDFormListboxItemQzSort* SortItems[2] = {};
TDDFormListboxItemQzSpec* SpecItems[3] = {};
TDBGridFilterDropDownForm* SharedForm = nullptr;

IDBGridFilterDropDownFormQz* SharedFormForGrid()
{
    return GetDBGridFilterDropDownForm();
}

} // namespace

// ---------------------------------------------------------------------------
// Menu buttons

TMenuButtonQz::TMenuButtonQz(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(false);
}

void TMenuButtonQz::CMMouseEnter(TMessageView&)
{
    FHot = true;
    Invalidate();
}

void TMenuButtonQz::CMMouseLeave(TMessageView&)
{
    FHot = false;
    Invalidate();
}

void TMenuButtonQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect r = GetClientRect();
    if (ThemeServices()->ThemesEnabled()) {
        ThemeServices()->DrawParentBackground(this, canvas->GetHandle());
    } else {
        canvas->GetBrush()->SetColor(GetParent() ? GetParent()->GetColor() : GetColor());
        canvas->FillRect(r);
    }
    // A separator returns before the highlight test, so it never lights up; with a height of 5 its
    // line lies at y 2.
    if (GetCaption() == QStringLiteral("-")) {
        canvas->GetPen()->SetColor(clBtnShadow);
        const Integer middle = (r.Top + r.Bottom) / 2;
        canvas->MoveTo(r.Left, middle);
        canvas->LineTo(r.Right, middle);
        return;
    }
    // Copied afresh on each paint, which drops the highlight text colour a previous paint left in
    // the canvas font.
    canvas->GetFont()->Assign(GetFont());
    if (FHot || Focused()) {
        canvas->GetBrush()->SetColor(clHighlight);
        canvas->FillRect(r);
        canvas->GetFont()->SetColor(clHighlightText);
    }
    const Integer width = canvas->TextWidth(GetCaption());
    const Integer left = UseRightToLeftAlignment() ? r.Right - FCaptionIndent - width : r.Left + FCaptionIndent;
    // The clear brush keeps the text from painting a box over the background; solid is restored
    // for the sort glyph, which is filled with the same brush.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(left, (r.Height() - canvas->TextHeight(GetCaption())) / 2, GetCaption());
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TDBGridMenuButtonQz::Paint()
{
    TMenuButtonQz::Paint();
    DrawSortMarket();
}

void TDBGridMenuButtonQz::DrawSortMarket()
{
    if (FSortKind == smNoneQz)
        return;
    TCanvas* canvas = GetCanvas();
    // With height 20, left to right, cx and cy are 10: the up glyph has its base from (6,12) to
    // (14,12) and its tip at (10,8).
    const Integer side = GetHeight();
    const Integer left = UseRightToLeftAlignment() ? GetWidth() - side : 0;
    const Integer cx = left + side / 2;
    const Integer cy = side / 2;
    const bool up = FSortKind == smUpQz;
    const TPoint points[3] = {Point(cx - 4, up ? cy + 2 : cy - 2), Point(cx + 4, up ? cy + 2 : cy - 2),
                              Point(cx, up ? cy - 2 : cy + 2)};
    canvas->GetBrush()->SetColor(GetHot() || Focused() ? clHighlightText : clBtnShadow);
    canvas->GetPen()->SetColor(canvas->GetBrush()->GetColor());
    canvas->Polygon(points);
}

// ---------------------------------------------------------------------------
// The command items

void TDDFormListboxItemQzSort::Run(TColumnQz* Column)
{
    TCustomDBGridQz* grid = Column->GetGrid();
    // A true answer ends the command: this method then sets no marker and does not call
    // SortMarkingChanged.
    if (grid && grid->Private().FilterRowView->SortDropDownLevel(GetKind() == 2))
        return;
    // The kind is cast straight to the marker, so the kinds must match the ordinals of
    // TSortMarkerQz.
    Column->GetTitle()->SetSortMarker(TSortMarkerQz(GetKind()));
    if (grid)
        grid->SortMarkingChanged();
}

void TDDFormListboxItemQzSpec::Run(TColumnQz* Column)
{
    TCustomDBGridQz* grid = Column->GetGrid();
    if (!grid)
        return;
    switch (GetKind()) {
    case 0:
        grid->ClearFilter();
        grid->ApplyFilter();
        break;
    case 1:
        Column->GetSTFilter()->SetFilterText(String());
        grid->ApplyFilter();
        break;
    case 2:
        // The dialog's modal loop may free the column with its grid: it
        // answers OK only while the column is there.
        if (!ShowSTFilterSimpleDialog(Column))
            break;
        // Read again, since the pointer taken before the dialog may be stale. Unlike the two
        // clearing commands, this one applies the filter only with instant apply on.
        grid = Column->GetGrid();
        if (grid && grid->GetSTFilter()->GetInstantApply())
            grid->ApplyFilter();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The form

TDBGridFilterDropDownForm::TDBGridFilterDropDownForm(TComponent* AOwner) : TFilterDropDownForm(AOwner)
{
    const struct {
        const char* Caption;
        TDDFormListboxItemQzAction* Action;
        TSortMarkerQz Sort;
    } buttons[] = {
        {"(降序)", SortItems[1], smUpQz},
        {"(升序)", SortItems[0], smDownQz},
        {"-", nullptr, smNoneQz},
        {"(取消过滤)", SpecItems[0], smNoneQz},
        {"(Clear column filter)", SpecItems[1], smNoneQz},
        {"(Custom...)", SpecItems[2], smNoneQz},
        {"-", nullptr, smNoneQz},
    };
    const Integer lineHeight = GetSystemMetrics(SM_CYMENU) + 2;
    Integer top = 0;
    for (const auto& b : buttons) {
        auto* button = new TDBGridMenuButtonQz(this);
        button->SetParent(this);
        button->SetCaption(QString::fromUtf8(b.Caption));
        button->SetCaptionIndent(GetMenuMargin());
        button->SetAction(b.Action);
        button->SetSortKind(b.Sort);
        const bool separator = !b.Action;
        button->SetEnabled(!separator);
        // Given its running top before alTop, since top-aligned controls stack by their Top. With
        // a line height of 22 the tops are 0, 22, 44, 49, 71, 93 and 115.
        button->SetBounds(0, top, GetClientWidth(), separator ? 5 : lineHeight);
        top += button->GetHeight();
        button->SetAlign(alTop);
        button->OnClick = [this](TObject* Sender) { MenuButtonClick(Sender); };
        FMenuButtons.push_back(button);
    }
}

// The shared form goes with its owner, the application, or with the
// library's shutdown, whichever comes first.
TDBGridFilterDropDownForm::~TDBGridFilterDropDownForm()
{
    // Cleared so that the next request builds a new form and shutdown does not delete this one
    // twice.
    if (SharedForm == this)
        SharedForm = nullptr;
}

Integer TDBGridFilterDropDownForm::SearchBoxTop()
{
    const TDBGridMenuButtonQz* last = FMenuButtons.back();
    return last->GetTop() + last->GetHeight() + 5;
}

void TDBGridFilterDropDownForm::MenuButtonClick(TObject* Sender)
{
    auto* button = dynamic_cast<TDBGridMenuButtonQz*>(Sender);
    // Without a column, or for a button without an action, nothing runs, but the form still
    // closes.
    if (button && button->GetAction() && FColumn)
        button->GetAction()->Run(FColumn);
    SetModalResult(mrCancel);
    Close();
}

TDBGridFilterDropDownForm* GetDBGridFilterDropDownForm()
{
    if (!SharedForm)
        SharedForm = new TDBGridFilterDropDownForm(Application);
    return SharedForm;
}

void InitializeDBGridFilterDropDownFormsQz()
{
    SortItems[0] = new TDDFormListboxItemQzSort(1);
    SortItems[1] = new TDDFormListboxItemQzSort(2);
    for (Integer kind = 0; kind < 3; ++kind)
        SpecItems[kind] = new TDDFormListboxItemQzSpec(kind);
    // Registered last, so no form can be requested through it before the items exist.
    DBGridQzFilterDropDownFormProc = SharedFormForGrid;
}

void FinalizeDBGridFilterDropDownFormsQz()
{
    DBGridQzFilterDropDownFormProc = nullptr;
    // It shows the library's images and items, which go now.
    delete SharedForm;
    for (auto*& item : SortItems)
        delete std::exchange(item, nullptr);
    for (auto*& item : SpecItems)
        delete std::exchange(item, nullptr);
}
