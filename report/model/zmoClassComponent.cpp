// The object tree, frames and attribute differences.
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"

#include "Forms.h"
#include "zmoNameIndex.h"
#include "zmoRes.h"
#include "zmoXML.h"

#include <QSet>
#include <QStringBuilder>

#include <algorithm>

// ---------------------------------------------------------------------------
// Differences

void TzmoDiffWriter::Put(const String& Name, const String& Value)
{
    // One concatenation: the text grows at most once per attribute.
    FText += QLatin1Char(' ') % Name % QLatin1String("=\"") % Value % QLatin1Char('"');
}

void TzmoDiffWriter::Float(const char* Name, Extended Value, Extended Source)
{
    // Equality is left to zmoFloatDiffers, the same test the frame code uses to tell whether a
    // width changed.
    if (zmoFloatDiffers(Value, Source))
        Put(QString::fromLatin1(Name), FloatToStr(Value));
}

void TzmoDiffWriter::Ordinal(const char* Name, Int64 Value, Int64 Source)
{
    if (Value != Source)
        Put(QString::fromLatin1(Name), QString::number(Value));
}

void TzmoDiffWriter::Bool(const char* Name, bool Value, bool Source)
{
    if (Value != Source)
        Put(QString::fromLatin1(Name), Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TzmoDiffWriter::Str(const char* Name, const String& Value, const String& Source)
{
    // The raw texts are compared and only the written value goes through zmoStrToXML. Put itself
    // escapes nothing, so a caller that passes free text straight to Put must escape it first.
    if (Value != Source)
        Put(QString::fromLatin1(Name), zmoStrToXML(Value));
}

// ---------------------------------------------------------------------------
// Frames

void TzmoFrameLine::PublishProperties(TPropPublisher& p)
{
    p.Add("Color", &TzmoFrameLine::GetColor, &TzmoFrameLine::SetColor).TypeName("TColor").Stored(&TzmoFrameLine::ColorStored);
    p.Add("Style", &TzmoFrameLine::GetStyle, &TzmoFrameLine::SetStyle).Stored(&TzmoFrameLine::StyleStored);
    p.Add("Width", &TzmoFrameLine::GetWidth, &TzmoFrameLine::SetWidth).Stored(&TzmoFrameLine::WidthStored);
}

// Copies the three values but not FFrame: the line stays part of its own frame, and the Stored
// tests go on comparing it with that frame. A null or foreign Source goes to the base class.
void TzmoFrameLine::Assign(TPersistent* Source)
{
    auto* line = dynamic_cast<TzmoFrameLine*>(Source);
    if (!line) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = line->FColor;
    FStyle = line->FStyle;
    FWidth = line->FWidth;
}

// A line without an owning frame has nothing to compare with, so it reports its values as stored.
// In a frame of colour 255, a line of colour 255 is left out and one of colour 0 is stored.
bool TzmoFrameLine::ColorStored() const { return !FFrame || FColor != FFrame->GetColor(); }
bool TzmoFrameLine::StyleStored() const { return !FFrame || FStyle != FFrame->GetStyle(); }
bool TzmoFrameLine::WidthStored() const { return !FFrame || FWidth != FFrame->GetWidth(); }

void TzmoFrame::PublishProperties(TPropPublisher& p)
{
    p.Add("Color", &TzmoFrame::GetColor, &TzmoFrame::SetColor).TypeName("TColor").Default(0);
    p.Add("DropShadow", &TzmoFrame::GetDropShadow, &TzmoFrame::SetDropShadow).Default(0);
    p.Add("ShadowColor", &TzmoFrame::GetShadowColor, &TzmoFrame::SetShadowColor).TypeName("TColor").Default(0);
    p.Add("ShadowWidth", &TzmoFrame::GetShadowWidth, &TzmoFrame::SetShadowWidth).Stored(&TzmoFrame::ShadowWidthStored);
    p.Add("Style", &TzmoFrame::GetStyle, &TzmoFrame::SetStyle).Default(fsSolid);
    p.Add("Typ", &TzmoFrame::GetTyp, &TzmoFrame::SetTyp).Stored(&TzmoFrame::TypStored);
    p.Add("Width", &TzmoFrame::GetWidth, &TzmoFrame::SetWidth).Stored(&TzmoFrame::WidthStored);
    // The lines come after Color, Style and Width because the setters of those three overwrite all
    // four lines. Values applied in this order leave a line's own settings in place; the reverse
    // order would wipe them out.
    p.Add("LeftLine", &TzmoFrame::LeftLine, &TzmoFrame::SetLeftLine);
    p.Add("TopLine", &TzmoFrame::TopLine, &TzmoFrame::SetTopLine);
    p.Add("RightLine", &TzmoFrame::RightLine, &TzmoFrame::SetRightLine);
    p.Add("BottomLine", &TzmoFrame::BottomLine, &TzmoFrame::SetBottomLine);
}

void TzmoFrame::Assign(TPersistent* Source)
{
    auto* frame = dynamic_cast<TzmoFrame*>(Source);
    if (!frame) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = frame->FColor;
    FDropShadow = frame->FDropShadow;
    FShadowColor = frame->FShadowColor;
    FShadowWidth = frame->FShadowWidth;
    FStyle = frame->FStyle;
    FTyp = frame->FTyp;
    FWidth = frame->FWidth;
    // Each line is copied as well, since it may differ from the frame's general values. The copies
    // keep pointing to this frame, as the line's Assign leaves its owner alone.
    for (int i = 0; i < 4; ++i)
        FLines[i].Assign(&frame->FLines[i]);
}

// Overwrites the colour of all four lines, even when Value equals the current one, so a line's own
// colour has to be set after the frame's. SetStyle and SetWidth behave the same way.
void TzmoFrame::SetColor(TColor Value)
{
    FColor = Value;
    for (TzmoFrameLine& line : FLines)
        line.SetColor(Value);
}

void TzmoFrame::SetStyle(TzmoFrameStyle Value)
{
    FStyle = Value;
    for (TzmoFrameLine& line : FLines)
        line.SetStyle(Value);
}

void TzmoFrame::SetWidth(Extended Value)
{
    FWidth = Value;
    for (TzmoFrameLine& line : FLines)
        line.SetWidth(Value);
}

// Writes the frame's own values first, then the lines that these values do not already account
// for. Source must not be null.
void TzmoFrame::Diff(TzmoDiffWriter& Writer, const TzmoFrame* Source) const
{
    Writer.Ordinal("Frame.Color", FColor, Source->FColor);
    Writer.Bool("Frame.DropShadow", FDropShadow, Source->FDropShadow);
    Writer.Ordinal("Frame.ShadowColor", FShadowColor, Source->FShadowColor);
    Writer.Float("Frame.ShadowWidth", FShadowWidth, Source->FShadowWidth);
    Writer.Ordinal("Frame.Style", FStyle, Source->FStyle);
    Writer.Ordinal("Frame.Typ", Int64(FTyp.Mask()), Int64(Source->FTyp.Mask()));
    Writer.Float("Frame.Width", FWidth, Source->FWidth);
    // Applying a changed frame value through its setter also sets the four lines, so a line then
    // needs an attribute only if it departs from the new value. If Color goes from 0 to 255 and
    // the left line is 255 too, only Frame.Color is written; a top line still at 0 adds
    // Frame.TopLine.Color="0". With the frame's colour unchanged, the line is compared with its
    // counterpart in Source.
    const bool colorChanged = FColor != Source->FColor;
    const bool styleChanged = FStyle != Source->FStyle;
    const bool widthChanged = zmoFloatDiffers(FWidth, Source->FWidth);
    // Must follow the order of FLines: left, top, right, bottom. TzmoFrameType orders the sides
    // differently, with right before top, so its values cannot index this table.
    static const char* const names[] = {"Frame.LeftLine", "Frame.TopLine", "Frame.RightLine", "Frame.BottomLine"};
    for (int i = 0; i < 4; ++i) {
        const TzmoFrameLine* line = &FLines[i];
        // Against the frame's own value where that changed, else against
        // the same line of the source frame.
        const TzmoFrameLine* source = &Source->FLines[i];
        const TColor colorBase = colorChanged ? FColor : source->GetColor();
        const TzmoFrameStyle styleBase = styleChanged ? FStyle : source->GetStyle();
        const Extended widthBase = widthChanged ? FWidth : source->GetWidth();
        // The attribute name is made only for a line that differs.
        const auto name = [&](const char* Part) { return QString::fromLatin1(names[i]) + QString::fromLatin1(Part); };
        if (line->GetColor() != colorBase)
            Writer.Put(name(".Color"), QString::number(line->GetColor()));
        if (line->GetStyle() != styleBase)
            Writer.Put(name(".Style"), QString::number(line->GetStyle()));
        if (zmoFloatDiffers(line->GetWidth(), widthBase))
            Writer.Put(name(".Width"), FloatToStr(line->GetWidth()));
    }
}

// ---------------------------------------------------------------------------
// The tree

namespace {

// Carries the designer's request from DesignCreate to the TzmoComponent constructor, whose
// signature has no room for it. The first constructor to run takes the request and clears it.
bool PendingDesignCreate = false;
Word PendingDesignFlags = 0;

// The class name without its first "Tzmo" and its first Suffix.
String StemOf(const String& ClassName, const String& Suffix)
{
    String stem = ClassName;
    // When "Tzmo" is absent the count is 0 and nothing is removed. With the suffix "View",
    // TzmoMemoView becomes MemoView and then Memo, while TzmoPageHeader becomes PageHeader.
    stem.remove(stem.indexOf(QStringLiteral("Tzmo")), stem.contains(QStringLiteral("Tzmo")) ? 4 : 0);
    const qsizetype suffix = stem.indexOf(Suffix);
    if (suffix >= 0)
        stem.remove(suffix, Suffix.size());
    return stem;
}

} // namespace

TzmoComponent::TzmoDesignCreation::TzmoDesignCreation(Word Flags)
{
    PendingDesignCreate = true;
    PendingDesignFlags = Flags;
}

// Withdraws a request that no constructor took, for example because construction threw early.
// Otherwise the next ordinary object would believe it was made in the designer.
TzmoComponent::TzmoDesignCreation::~TzmoDesignCreation()
{
    PendingDesignCreate = false;
}

TzmoComponent* TzmoComponent::DesignCreate(TClass ComponentClass, TComponent* AOwner, Word Flags)
{
    // Tested before the request is set up, so a refused class leaves no pending flag behind.
    if (!ClassInheritsFrom(ComponentClass, TzmoComponent::StaticClass()) || !ComponentClass->Construct)
        return nullptr;
    TzmoDesignCreation creation(Flags);
    return ObjectCast<TzmoComponent>(ComponentClass->Construct(AOwner));
}

// An object given a TzmoComponent as owner is owned by the report nearest above it, counting
// AOwner itself, and by nothing if there is no such report. AOwner becomes the parent at the end
// of the body.
TzmoComponent::TzmoComponent(TComponent* AOwner)
    : TComponent(ObjectCast<TzmoComponent>(AOwner) ? static_cast<TComponent*>(ObjectCast<TzmoComponent>(AOwner)->Report())
                                                   : AOwner)
{
    // Taken at once and cleared, so that further objects created while a derived constructor runs
    // do not count as made by the designer.
    if (PendingDesignCreate) {
        InDesigner = true;
        DesignCreateFlags = PendingDesignFlags;
        PendingDesignCreate = false;
    }
    FFont.SetName(QStringLiteral("Arial"));
    FFont.SetSize(10);
    FFont.SetColor(0);
    FFont.SetCharset(DEFAULT_CHARSET);
    // Hooked up only after the default font is set: FontChanged clears FParentFont, and the
    // defaults must not turn a new object into one with its own font.
    FFont.OnChange = [this](TObject*) { FontChanged(); };
    ObjectStyle = TzmoObjectStyle{csoCopyToPreview};
    // Comes last because SetParent replaces the default font with the parent's while FParentFont
    // is still true.
    if (auto* parent = ObjectCast<TzmoComponent>(AOwner))
        SetParent(parent);
}

// Leaves the parent and its name index first, then frees the children. Virtual calls made here
// reach this class's own SetParent and Clear, as the derived parts are already gone.
TzmoComponent::~TzmoComponent()
{
    SetParent(nullptr);
    Clear();
}

namespace {

// The name index of the report Component belongs to, if it keeps one.
TzmoNameIndex* IndexAbove(const TzmoComponent* Component)
{
    // Asks the parent's report, not the object's own, so a report without a parent gets no index:
    // it is not an entry in the index it keeps.
    const TzmoReport* report = Component->Parent() ? Component->Parent()->Report() : nullptr;
    return report ? report->NameIndex : nullptr;
}

} // namespace

// Moves the object between child lists, updates the name index if the move crosses into another
// one, and takes over the font. A null AParent detaches the object, which then keeps its present
// font.
void TzmoComponent::SetParent(TzmoComponent* AParent)
{
    if (FParent != AParent) {
        TzmoNameIndex* before = IndexAbove(this);
        if (FParent) {
            // Children mostly go last first.
            const auto found = std::find(FParent->FObjects.rbegin(), FParent->FObjects.rend(), this);
            // A reverse iterator refers to the element before its base, so it is advanced by one
            // to make base() point at the found child.
            if (found != FParent->FObjects.rend())
                FParent->FObjects.erase(std::next(found).base());
        }
        // Appended, so the object becomes the last child, at the end of the z-order.
        if (AParent)
            AParent->FObjects.push_back(this);
        FParent = AParent;
        // Read after FParent has changed, since IndexAbove goes through the parent. A move inside
        // one report yields the same index twice and leaves it untouched.
        TzmoNameIndex* after = IndexAbove(this);
        if (before != after) {
            if (before)
                before->Remove(this);
            if (after)
                after->Add(this);
        }
    }
    // Runs even when the parent stays the same, so a repeated call inherits the parent's font
    // afresh. With FParentFont false it only stores the flag again.
    if (FParent)
        SetParentFont(FParentFont);
}

// Lists a child ahead of its own descendants: a band A holding views 1 and 2, followed by a band
// B, gives A, 1, 2, B. The starting object is not included.
void TzmoComponent::CollectAll(std::vector<TzmoComponent*>& List) const
{
    for (TzmoComponent* child : FObjects) {
        List.push_back(child);
        child->CollectAll(List);
    }
}

std::vector<TzmoComponent*> TzmoComponent::AllObjects() const
{
    std::vector<TzmoComponent*> list;
    CollectAll(list);
    return list;
}

namespace {

// The nearest of Component and its parents that is a T. Compares class
// information, which is cheaper than dynamic_cast through the deep class
// tree; drawing and preparing ask for every object's page and report.
template <class T>
T* NearestOf(const TzmoComponent* Component)
{
    // The search starts at Component itself, so a page is its own Page and a report its own
    // Report. The result is null when the root is passed without a match.
    for (const TzmoComponent* c = Component; c; c = c->Parent())
        if (c->InheritsFrom(T::StaticClass()))
            return static_cast<T*>(const_cast<TzmoComponent*>(c));
    return nullptr;
}

bool IsDialogPage(const TzmoComponent* Component)
{
    return Component->InheritsFrom(TzmoDialogPage::StaticClass());
}

} // namespace

TzmoPage* TzmoComponent::Page() const { return NearestOf<TzmoPage>(this); }

TzmoReport* TzmoComponent::Report() const { return NearestOf<TzmoReport>(this); }

// Adds up the Left values along the parents but stops below a dialog page, whose own position does
// not count. A control at 10 in a panel at 20 on a dialog page is at 30, wherever the page lies.
Extended TzmoComponent::AbsLeft() const
{
    if (!FParent || IsDialogPage(FParent))
        return FLeft;
    return FLeft + FParent->AbsLeft();
}

Extended TzmoComponent::AbsTop() const
{
    if (!FParent || IsDialogPage(FParent))
        return FTop;
    return FTop + FParent->AbsTop();
}

// Both ways search below this object only. Without a report, or with a report that keeps no index,
// the tree is walked instead.
TzmoComponent* TzmoComponent::FindObject(const String& AName) const
{
    const TzmoReport* report = Report();
    if (report && report->NameIndex)
        return report->NameIndex->Find(this, AName);
    return zmoFindByWalking(this, AName);
}

// A restricted object ignores the new value silently, and only in the designer; at run time the
// restriction has no effect. SetLeftField stores the value regardless.
void TzmoComponent::SetLeft(Extended Value)
{
    if (!(InDesigner && FRestrictions.Contains(rfDontMove)))
        FLeft = Value;
}

void TzmoComponent::SetTop(Extended Value)
{
    if (!(InDesigner && FRestrictions.Contains(rfDontMove)))
        FTop = Value;
}

void TzmoComponent::SetWidth(Extended Value)
{
    if (!(InDesigner && FRestrictions.Contains(rfDontSize)))
        FWidth = Value;
}

void TzmoComponent::SetHeight(Extended Value)
{
    if (!(InDesigner && FRestrictions.Contains(rfDontSize)))
        FHeight = Value;
}

// Goes through the four virtual setters, so overrides take part and restrictions apply separately:
// with rfDontMove alone, a restricted object in the designer can still change its size.
void TzmoComponent::SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight)
{
    SetLeft(ALeft);
    SetTop(ATop);
    SetWidth(AWidth);
    SetHeight(AHeight);
}

void TzmoComponent::SetFont(TFont* Value)
{
    FFont.Assign(Value);
    FParentFont = false;
}

void TzmoComponent::SetParentFont(bool Value)
{
    if (Value && FParent)
        SetFont(FParent->GetFont());
    // Must follow SetFont, which clears the flag as for a font of the object's own. Without a
    // parent only the flag is stored, and the font is inherited once SetParent supplies one.
    FParentFont = Value;
}

// A direct change to the font makes it the object's own. Children that inherit take the new font
// through SetParentFont, which also restores their flag, and their own font changes carry it
// further down.
void TzmoComponent::FontChanged()
{
    FParentFont = false;
    for (TzmoComponent* child : FObjects)
        if (child->FParentFont)
            child->SetParentFont(true);
}

void TzmoComponent::SetName(const String& NewName)
{
    // The comparison ignores case, so changing Memo1 to MEMO1 does nothing.
    if (SameText(NewName, GetName()))
        return;
    // An empty name skips both checks, so even an inherited object can have its name cleared.
    if (!NewName.isEmpty()) {
        // The report itself belongs to its report: it may not take the name
        // of one of its objects either.
        if (TzmoReport* report = Report()) {
            TzmoComponent* other = report->FindObject(NewName);
            if (other && other != this)
                throw EComponentError(zmoResources()->Get(QStringLiteral("prDupl")));
        }
        // Checked ahead of the change, so a refused name leaves the object and the index as they
        // were.
        if (IsAncestor())
            throw EComponentError(QStringLiteral("Could not rename ") + GetName()
                                  + QStringLiteral(", it was introduced in the ancestor report"));
    }
    // Kept because the index needs the old name, which GetName no longer returns after the base
    // call. If that call throws, the index is not touched.
    const String oldName = GetName();
    TComponent::SetName(NewName);
    if (TzmoNameIndex* index = IndexAbove(this))
        index->Renamed(this, oldName);
}

String TzmoComponent::NameStem() const
{
    return FNameStem.isEmpty() ? StemOf(ClassName(), QStringLiteral("View")) : FNameStem;
}

void TzmoComponent::CreateUniqueName()
{
    // Names must be unique within the report, or below the parent when there is no report. An
    // object with neither keeps its name.
    const TzmoComponent* scope = Report();
    if (!scope)
        scope = FParent;
    if (!scope)
        return;
    const TzmoReport* report = Report();
    QSet<String> names = report ? report->ReservedNames : QSet<String>();
    if (TzmoNameIndex* index = IndexAbove(this)) {
        SetName(index->UniqueName(NameStem(), names));
        return;
    }
    // Names are compared in lower case, so a reserved name counts here only if it is held in lower
    // case. With Memo1, Memo2 and Memo4 taken the loop settles on Memo3. The object's present name
    // counts as taken too, so a second call gives another number.
    for (const TzmoComponent* c : scope->AllObjects())
        names.insert(c->GetName().toLower());
    for (Integer i = 1;; ++i) {
        const String name = NameStem() + QString::number(i);
        if (!names.contains(name.toLower())) {
            SetName(name);
            return;
        }
    }
}

bool TzmoComponent::LoadingState() const
{
    return InLoading || GetComponentState().Contains(csLoading);
}

// Taking the last child each time suits SetParent, whose search from the end finds it at the first
// step and erases it without shifting others.
void TzmoComponent::Clear()
{
    // Children free themselves out of the list; the platform keeps no
    // ancestor state, so every child goes.
    while (!FObjects.empty())
        delete FObjects.back();
}

void TzmoComponent::SetObjectIndex(TzmoComponent* Child, Integer Index)
{
    auto it = std::find(FObjects.begin(), FObjects.end(), Child);
    if (it == FObjects.end())
        return;
    // Index applies to the list after Child has been taken out. Moving A to 2 in A, B, C, D gives
    // B, C, A, D. A negative Index puts it first, one too large puts it last.
    FObjects.erase(it);
    FObjects.insert(FObjects.begin() + std::clamp<Integer>(Index, 0, Integer(FObjects.size())), Child);
}

void TzmoComponent::SetObjectOrder(const std::vector<TzmoComponent*>& Order)
{
    if (Order == FObjects)
        return;
    // Sorted copies compare in n log n where a permutation check takes n².
    std::vector<TzmoComponent*> given = Order;
    // Sorting also exposes duplicates: A, A, B does not match the children A, B, C, so such a list
    // is refused and no child is lost.
    std::vector<TzmoComponent*> held = FObjects;
    std::sort(given.begin(), given.end());
    std::sort(held.begin(), held.end());
    if (given == held)
        FObjects = Order;
}

// Source must not be null. Attributes are left out where both objects agree, except the top, which
// is written regardless when AlwaysWritesTop says so; WritesWidth can suppress the width.
void TzmoComponent::DiffCommon(TzmoDiffWriter& Writer, const TzmoComponent* Source) const
{
    Writer.Float("l", FLeft, Source->FLeft);
    if (AlwaysWritesTop())
        Writer.Put(QStringLiteral("t"), FloatToStr(FTop));
    else
        Writer.Float("t", FTop, Source->FTop);
    if (WritesWidth())
        Writer.Float("w", FWidth, Source->FWidth);
    Writer.Float("h", FHeight, Source->FHeight);
    Writer.Bool("Visible", FVisible, Source->FVisible);
    // An inherited font is not spelled out, since it comes from the parent. The ParentFont
    // attribute below records a change of the flag itself.
    if (!FParentFont) {
        const TFont* font = &FFont;
        const TFont* other = &Source->FFont;
        Writer.Str("Font.Name", font->GetName(), other->GetName());
        Writer.Ordinal("Font.Size", font->GetSize(), other->GetSize());
        Writer.Ordinal("Font.Color", font->GetColor(), other->GetColor());
        Writer.Ordinal("Font.Style", Int64(font->GetStyle().Mask()), Int64(other->GetStyle().Mask()));
        Writer.Ordinal("Font.Charset", font->GetCharset(), other->GetCharset());
    }
    Writer.Bool("ParentFont", FParentFont, Source->FParentFont);
    Writer.Ordinal("Tag", GetTag(), Source->GetTag());
}

String TzmoComponent::Diff(const TzmoComponent* Source) const
{
    return CommonDiff(Source);
}

String TzmoComponent::CommonDiff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    DiffCommon(writer, Source);
    return writer.Text();
}

// ---------------------------------------------------------------------------
// Layout of child views by their Align

namespace {

// Builds a key that sorts as text. The leading 0 or 1 puts negative positions ahead of the others,
// and the padding makes text order match number order from zero up: 9.5 gives five spaces before
// 9.50 and 10 gives four before 10.00, and a space sorts before a digit. Positions that round to
// the same hundredth share a key.
String AlignKey(Extended Left)
{
    return Left >= 0 ? u'1' + Format(QStringLiteral("%9.2f"), {Left})
                     : u'0' + Format(QStringLiteral("%9.2f"), {-Left});
}

bool SameRow(const TzmoView* a, const TzmoView* b)
{
    // Two views share a row when their vertical extents overlap by more than the tolerance. A view
    // at top 0 with height 20 shares a row with one at top 19, but not with one at top 20, which
    // merely touches it.
    constexpr Extended e = 0.0001L;
    return !(b->AbsTop() >= a->AbsTop() + a->GetHeight() - e) && !(a->AbsTop() >= b->AbsTop() + b->GetHeight() - e);
}

// The nearest view of the same row from position i backwards (Step +1, the
// left pass) or forwards (Step -1, the right pass); nil when none.
TzmoView* Neighbour(const std::vector<TzmoView*>& list, qsizetype i, int Step)
{
    TzmoView* view = list[i];
    for (qsizetype j = i; j >= 0 && j < qsizetype(list.size()); j -= Step) {
        TzmoView* c = list[j];
        if (c == view || !SameRow(view, c))
            continue;
        // The list keeps its first order while the passes move views, so an entry earlier in it
        // may by now lie further right. A stretched view therefore skips candidates that start
        // beyond its left edge, or in the right pass end short of its right edge.
        if (view->GetAlign() == baWidth) {
            if (Step > 0 && c->GetLeft() > view->GetLeft())
                continue;
            if (Step < 0 && c->GetLeft() + c->GetWidth() < view->GetLeft() + view->GetWidth())
                continue;
        }
        return c;
    }
    return nullptr;
}

} // namespace

// Places children in three passes: left edges, then right edges and widths, then the alignments
// that depend only on this object's size. In a parent 700 wide, a baLeft view of width 100 goes to
// 0, a baWidth view after it starts at 100, a baRight view of width 80 goes to 620, and the
// baWidth view becomes 520 wide.
void TzmoComponent::AlignChildren()
{
    // Most bands align nothing: they skip the sort by position.
    const bool anyAligned = std::any_of(FObjects.begin(), FObjects.end(), [](TzmoComponent* child) {
        auto* view = ObjectCast<TzmoView>(child);
        return view && view->GetAlign() != baNone;
    });
    if (!anyAligned)
        return;
    std::vector<std::pair<String, TzmoView*>> sorted;
    for (TzmoComponent* child : FObjects) {
        auto* view = ObjectCast<TzmoView>(child);
        if (!view)
            continue;
        const String key = AlignKey(view->GetLeft());
        // lower_bound inserts ahead of equal keys, so of two views at the same Left the later
        // child comes first in the list.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), key, [](const auto& entry, const String& k) {
            return entry.first.compare(k, Qt::CaseInsensitive) < 0;
        });
        sorted.insert(at, {key, view});
    }
    std::vector<TzmoView*> list;
    for (const auto& entry : sorted)
        list.push_back(entry.second);

    // Runs from left to right so that the neighbour found has already been placed. Views with
    // other alignments count as neighbours too; with none in the row the view goes to 0.
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        TzmoView* view = list[i];
        if (view->GetAlign() != baLeft && view->GetAlign() != baWidth)
            continue;
        TzmoView* left = Neighbour(list, i, +1);
        view->SetLeft(left ? left->GetLeft() + left->GetWidth() : 0);
    }
    // Follows the left pass because a baWidth view's width is measured from its new Left. Going
    // backwards means the right neighbour is settled first; without one, the parent's width is the
    // edge.
    for (qsizetype i = qsizetype(list.size()) - 1; i >= 0; --i) {
        TzmoView* view = list[i];
        if (view->GetAlign() != baRight && view->GetAlign() != baWidth)
            continue;
        TzmoView* right = Neighbour(list, i, -1);
        const Extended edge = right ? right->GetLeft() : FWidth;
        if (view->GetAlign() == baRight)
            view->SetLeft(edge - view->GetWidth());
        else
            view->SetWidth(edge - view->GetLeft());
    }
    for (TzmoComponent* child : FObjects) {
        auto* view = ObjectCast<TzmoView>(child);
        if (!view)
            continue;
        switch (view->GetAlign()) {
        case baCenter:
            view->SetLeft((FWidth - view->GetWidth()) / 2);
            break;
        case baBottom:
            view->SetTop(FHeight - view->GetHeight());
            break;
        case baClient:
            view->SetBounds(0, 0, FWidth, FHeight);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------

TzmoReportComponent::TzmoReportComponent(TComponent* AOwner)
    : TzmoComponent(AOwner)
{
}

void TzmoReportComponent::PublishProperties(TPropPublisher& p)
{
    p.Add("Description", &TzmoReportComponent::GetDescription, &TzmoReportComponent::SetDescription);
}

void TzmoReportComponent::BeforePrint()
{
    // Right and Bottom hold the width and height here, not edges. AfterPrint reads them back the
    // same way, so the two must change together.
    SavedBounds = MakeFloatRect(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

// Undoes changes of position and size made since BeforePrint, which must have run first. The
// values pass through the setters, so overrides see them.
void TzmoReportComponent::AfterPrint()
{
    SetBounds(SavedBounds.Left, SavedBounds.Top, SavedBounds.Right, SavedBounds.Bottom);
}

TzmoFloatRect TzmoReportComponent::GetRealBounds() const
{
    // Unlike SavedBounds, this rectangle has true edges, in absolute coordinates.
    return MakeFloatRect(AbsLeft(), AbsTop(), AbsLeft() + GetWidth(), AbsTop() + GetHeight());
}

std::vector<TzmoComponent*> TzmoReportComponent::LinkedObjects() const
{
    std::vector<TzmoComponent*> objects;
    // A reference to a freed object yields null and is skipped, though its entry stays until
    // ClearLinkedObjects. Objects keep the order in which they were added, and one added twice
    // appears twice.
    for (const auto& ref : FLinkedObjects)
        if (TzmoComponent* object = ref.Get())
            objects.push_back(object);
    return objects;
}

bool TzmoReportComponent::HasLinkedObjects() const
{
    return std::any_of(FLinkedObjects.begin(), FLinkedObjects.end(), [](const auto& ref) { return ref.Get(); });
}

// ---------------------------------------------------------------------------

Integer TzmoReport::PagesCount() const
{
    return Integer(std::count_if(Objects().begin(), Objects().end(),
                                 [](TzmoComponent* c) { return dynamic_cast<TzmoPage*>(c) != nullptr; }));
}

TzmoPage* TzmoReport::Pages(Integer Index) const
{
    Integer i = 0;
    // Index counts pages only: the counter advances just for children that are pages, so other
    // children do not shift it. A negative or too large Index matches nothing and ends in the
    // exception.
    for (TzmoComponent* c : Objects())
        if (auto* page = dynamic_cast<TzmoPage*>(c); page && i++ == Index)
            return page;
    throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
}

// Page numbers are turned into a position among all children. With pages P0, P1, P2, moving 0 to 2
// takes P0 out and inserts it at 2, giving P1, P2, P0; moving 2 to 0 gives P2, P0, P1. Both
// lookups come first, so a bad index throws before anything moves.
void TzmoReport::MovePage(Integer CurIndex, Integer NewIndex)
{
    TzmoPage* page = Pages(CurIndex);
    const TzmoPage* target = Pages(NewIndex);
    const auto at = std::find(Objects().begin(), Objects().end(), target);
    SetObjectIndex(page, Integer(at - Objects().begin()));
}

namespace {

// Templates and prepared reports written before metafiles were drawn name
// their metafile pictures by this class: they load, draw and save as the
// platform's metafile does, under the name they were written with.
class TzmoMetafileData : public TMetafile {
    T_CLASS(TzmoMetafileData, TMetafile)
};

} // namespace

void zmoClassInitialization()
{
    Screen->SetCursors(crHand, LoadCursor(HInstance, QStringLiteral("zmoHAND")));
    Screen->SetCursors(crZoom, LoadCursor(HInstance, QStringLiteral("zmoZOOM")));
    Screen->SetCursors(crFormat, LoadCursor(HInstance, QStringLiteral("zmoFORMAT")));
    zmoResources()->UpdateScriptMessages();
    // Registration lets streams find a class by its name, so a new streamable class has to be
    // added here. TzmoMetafileData is local to this source file, so other code can reach it only
    // by its registered name.
    RegisterClasses({
        TzmoReport::StaticClass(), TzmoReportPage::StaticClass(), TzmoDialogPage::StaticClass(),
        TzmoDataPage::StaticClass(), TzmoView::StaticClass(), TzmoSubreport::StaticClass(),
        TzmoShapeView::StaticClass(), TzmoLineView::StaticClass(), TzmoPictureView::StaticClass(),
        TzmoUserDataSet::StaticClass(), TzmoDataSetItem::StaticClass(),
        TzmoReportTitle::StaticClass(), TzmoReportSummary::StaticClass(), TzmoPageHeader::StaticClass(),
        TzmoPageFooter::StaticClass(), TzmoHeader::StaticClass(), TzmoFooter::StaticClass(),
        TzmoMasterData::StaticClass(), TzmoDetailData::StaticClass(), TzmoSubdetailData::StaticClass(),
        TzmoDataBand4::StaticClass(), TzmoDataBand5::StaticClass(), TzmoDataBand6::StaticClass(),
        TzmoGroupHeader::StaticClass(), TzmoGroupFooter::StaticClass(), TzmoChild::StaticClass(),
        TzmoColumnHeader::StaticClass(), TzmoColumnFooter::StaticClass(), TzmoOverlay::StaticClass(),
        TzmoNullBand::StaticClass(), TzmoFrame::StaticClass(), TzmoStyleItem::StaticClass(),
        TzmoCustomLineView::StaticClass(), TzmoCustomMemoView::StaticClass(),
        TzmoMemoView::StaticClass(), TzmoSysMemoView::StaticClass(), TzmoHighlight::StaticClass(),
        TzmoMetafileData::StaticClass(),
    });
}
