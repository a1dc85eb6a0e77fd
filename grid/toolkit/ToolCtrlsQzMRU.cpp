// The list of recently entered texts.
#include "ToolCtrlsQz.h"

#include "Cleanup.h"

// Keeps a list of texts with the oldest first and fills a target list with those that begin with
// what was typed. AddItem moves a repeated text to the end or appends a new one, then TrimToLimit
// drops entries from the front. SelectMatchingItems reads the same list through Matches, and
// OnFilterItem has the last word on each entry. FCaseSensitive governs both the duplicate test and
// the prefix test.
TMRUListQz::TMRUListQz(TPersistent* AOwner) : FOwner(AOwner), FItems(std::make_unique<TStringList>()) {}

TMRUListQz::~TMRUListQz() = default;

void TMRUListQz::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoAdd", &TMRUListQz::GetAutoAdd, &TMRUListQz::SetAutoAdd).Default(true);
    p.Add("Active", &TMRUListQz::GetActive, &TMRUListQz::SetActive).Default(false);
    p.Add("CaseSensitive", &TMRUListQz::GetCaseSensitive, &TMRUListQz::SetCaseSensitive).Default(false);
    p.Add("Items", &TMRUListQz::GetItems, &TMRUListQz::SetItems);
    p.Add("Limit", &TMRUListQz::GetLimit, &TMRUListQz::SetLimit).Default(100);
    p.Add("Rows", &TMRUListQz::GetRows, &TMRUListQz::SetRows).Default(7);
}

void TMRUListQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TMRUListQz*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetActive(source->GetActive());
    // Items go in before the limit, so a changed limit trims the new items and not the old ones.
    SetItems(source->GetItems());
    SetLimit(source->GetLimit());
    SetRows(source->GetRows());
    SetCaseSensitive(source->GetCaseSensitive());
}

void TMRUListQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (OnActiveChanged)
        OnActiveChanged(this);
}

void TMRUListQz::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TMRUListQz::SetLimit(Integer Value)
{
    if (FLimit == Value)
        return;
    FLimit = Value;
    TrimToLimit();
}

void TMRUListQz::TrimToLimit()
{
    // A negative limit counts as 0 and empties the list. With 5 items and a limit of 3, the two
    // oldest go.
    while (FItems->GetCount() > std::max(FLimit, 0))
        FItems->Delete(0);
}

void TMRUListQz::AddItem(const String& Text)
{
    if (Trim(Text).isEmpty())
        return;
    for (Integer i = 0; i < FItems->GetCount(); ++i) {
        const String item = FItems->GetStrings(i);
        const bool same = FCaseSensitive ? CompareStr(item, Text) == 0 : AnsiCompareText(item, Text) == 0;
        if (same) {
            // The entry moves to the newest place and keeps its stored spelling. The count is
            // unchanged, so no trim is needed.
            FItems->Move(i, FItems->GetCount() - 1);
            return;
        }
    }
    FItems->Add(Text);
    TrimToLimit();
}

bool TMRUListQz::Matches(const String& Item, const String& Typed) const
{
    // An empty Typed matches every item. An item shorter than Typed is compared whole and fails.
    const String start = Item.left(Typed.length());
    return (FCaseSensitive ? AnsiCompareStr(start, Typed) : AnsiCompareText(start, Typed)) == 0;
}

bool TMRUListQz::SelectMatchingItems(TStrings* Target, const String& Typed)
{
    Target->BeginUpdate();
    // False tells the caller that Target holds only part of the matches. The early return leaves
    // just the first lambda, so the update is still ended.
    return RunThen(
        [&] {
            Target->Clear();
            for (Integer i = 0; i < FItems->GetCount(); ++i) {
                const String item = FItems->GetStrings(i);
                bool accept = Matches(item, Typed);
                if (OnFilterItem)
                    OnFilterItem(this, accept);
                if (accept)
                    Target->Add(item);
                // The user typed on: this list is already out of date.
                if (i % 100 == 0 && KeyPressWaiting(0))
                    return false;
            }
            return true;
        },
        [Target] { Target->EndUpdate(); });
}

void TMRUListQz::NotifyCloseUp(bool Accept)
{
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TMRUListQz::NotifyDropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}
