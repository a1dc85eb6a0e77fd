// The check list box over Qt's checkable list-widget lines.
#include "CheckLst.h"
#include "StdCtrlsQt_p.h"

#include <QListWidget>

// Takes over the line list's change handler so that the check states follow the lines.
TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
    // The list box keeps its lines in a string list.
    auto* lines = static_cast<TStringList*>(GetItems());
    // The handler already installed is kept in the closure and runs first. Dropping it would lose
    // the list box's own reaction to a change, and LinesChanged relies on the widget's lines being
    // up to date.
    lines->OnChange = [this, listChanged = lines->OnChange](TObject* Sender) {
        listChanged(Sender);
        LinesChanged();
    };
}

QWidget* TCheckListBox::CreateWidget(const TCreateParams& Params)
{
    QWidget* widget = inherited::CreateWidget(Params);
    auto* list = static_cast<QListWidget*>(widget);
    QObject::connect(list, &QListWidget::itemChanged, list,
                     [this](QListWidgetItem* Item) { RunGuarded([this, Item] { WidgetCheckChanged(Item); }); });
    ShowChecks(list);
    return widget;
}

// FChecked grows when lines were added, keeping the earlier checks: with 3 lines, a fourth adds
// one false entry. A count that is equal or smaller clears them all, so replacing one line's text
// also unchecks everything.
void TCheckListBox::LinesChanged()
{
    const size_t count = size_t(GetItems()->GetCount());
    if (count > FChecked.size())
        FChecked.resize(count, false);
    else
        FChecked.assign(count, false);
    ShowChecks(static_cast<QListWidget*>(Widget()));
}

void TCheckListBox::CheckIndex(Integer Index) const
{
    if (Index < 0 || size_t(Index) >= FChecked.size())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
}

bool TCheckListBox::GetChecked(Integer Index) const
{
    CheckIndex(Index);
    return FChecked[size_t(Index)];
}

void TCheckListBox::SetChecked(Integer Index, bool Value)
{
    CheckIndex(Index);
    FChecked[size_t(Index)] = Value;
    ShowChecks(static_cast<QListWidget*>(Widget()));
}

// Setting flags and check states makes the widget emit itemChanged, so FShowing is held true
// meanwhile and WidgetCheckChanged ignores those signals.
void TCheckListBox::ShowChecks(QListWidget* List)
{
    if (!List)
        return;
    FShowing = true;
    for (int i = 0; i < List->count() && size_t(i) < FChecked.size(); ++i) {
        QListWidgetItem* item = List->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FChecked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    FShowing = false;
}

void TCheckListBox::WidgetCheckChanged(QListWidgetItem* Item)
{
    if (FShowing)
        return;
    const int row = Item->listWidget()->row(Item);
    const bool checked = Item->checkState() == Qt::Checked;
    // itemChanged also fires for changes other than the check, such as the text; comparing with
    // the stored state filters these out.
    if (row < 0 || size_t(row) >= FChecked.size() || FChecked[size_t(row)] == checked)
        return;
    FChecked[size_t(row)] = checked;
    SetItemIndex(row);
    if (OnClickCheck)
        OnClickCheck(this);
}
