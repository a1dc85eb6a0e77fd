/*
 * Finds the aggregate calls in a page's memos, keeps a result for each while the report runs, and
 * looks that result up when a memo is shown. AddPage goes from the data bands to the footers that
 * serve them, cuts memo texts into expressions and files an item for each call found. AddValue and
 * Undo then pick items by the data band they count, while Reset and GetValue pick them by the band
 * that shows them. Between StartKeep and EndKeep, page footer items collect new values apart from
 * their totals, and EndKeep merges the two.
 */
#include "zmoAggregate.h"

namespace {

// A report variable's value may name further variables; a chain that
// comes back to itself stops here.
constexpr Integer MaxScanDepth = 16;

// Digits separate here but do not end a word in EndsWord, so no word starts with a digit, yet
// "Data1" stays whole. Quotes and opening brackets are absent because Walk treats them itself.
bool IsSeparator(QChar C)
{
    return C.unicode() <= u' ' || QStringView(u"!#$%&*+,-./0123456789=[]^|").contains(C);
}

bool EndsWord(QChar C)
{
    return C.unicode() <= u' ' || QStringView(u"!#$%&(*+,-./=[]^|").contains(C);
}

// For every "(" and "<" of Text, the index of the bracket of its kind that
// closes it, the text's end when none does. One pass over the text, so
// that brackets nested a hundred thousand deep cost no more than their
// length.
std::vector<qsizetype> ClosingBrackets(const String& Text)
{
    std::vector<qsizetype> closing(size_t(Text.size()), Text.size());
    // The two kinds are matched independently: in "(a<b)" the "(" at 0 gets 4, while the "<" at 2
    // keeps 5, the text's end.
    std::vector<qsizetype> round;
    std::vector<qsizetype> angle;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'(') {
            round.push_back(i);
        } else if (c == u'<') {
            angle.push_back(i);
        } else if (c == u')' && !round.empty()) {
            closing[size_t(round.back())] = i;
            round.pop_back();
        } else if (c == u'>' && !angle.empty()) {
            closing[size_t(angle.back())] = i;
            angle.pop_back();
        }
    }
    return closing;
}

// The arguments of the call whose "(" is at Open, split at the commas
// outside quotes and brackets, read no further than End; returns the index
// of the closing ")".
qsizetype ReadArguments(const String& Text, qsizetype Open, qsizetype End, QStringList& Pieces)
{
    // The call's own bracket is level 1, and only commas at that level split. For
    // "SUM(F(a,b),Band1)" with Open 3 the pieces are "F(a,b)" and "Band1", and the result is 16.
    Integer depth = 1;
    bool quoted = false;
    qsizetype start = Open + 1;
    qsizetype i = Open + 1;
    for (; i < End; ++i) {
        const QChar c = Text[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth == 0)
                break;
        } else if (c == u',' && depth == 1) {
            Pieces << Text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last piece has no comma after it. An empty list also ends up here, so "COUNT()" yields
    // one empty argument.
    Pieces << Text.mid(start, i - start).trimmed();
    // Without a closing bracket the loop stops at End; returning End - 1 keeps the caller's slice
    // inside the piece being walked.
    return std::min(i, End - 1);
}

bool IsAggregateName(const String& Word)
{
    const String upper = Word.toUpper();
    return upper == u"SUM" || upper == u"MIN" || upper == u"MAX" || upper == u"AVG" || upper == u"COUNT";
}

// The horizontal band that shows a memo's values.
TzmoBand* HostBandOf(const TzmoCustomMemoView* Memo)
{
    auto* band = dynamic_cast<TzmoBand*>(Memo->Parent());
    if (!band || !band->GetVertical())
        return band;
    // A memo on a vertical band is hosted by the band it was moved from if that is one of the four
    // kinds below, otherwise by the vertical band itself. Reset and GetValue compare against this
    // choice.
    auto* from = dynamic_cast<TzmoBand*>(Memo->MovedFromBand.Get());
    const bool showsTotals = dynamic_cast<TzmoReportSummary*>(from) || dynamic_cast<TzmoPageFooter*>(from)
                             || dynamic_cast<TzmoFooter*>(from) || dynamic_cast<TzmoGroupFooter*>(from);
    return showsTotals ? from : band;
}

} // namespace

Byte zmoAggregateKind(const String& Name)
{
    const String upper = Name.trimmed().toUpper();
    if (upper == u"SUM")
        return TzmoAggregateItem::akSum;
    if (upper == u"AVG")
        return TzmoAggregateItem::akAvg;
    if (upper == u"MIN")
        return TzmoAggregateItem::akMin;
    if (upper == u"MAX")
        return TzmoAggregateItem::akMax;
    // An unrecognised name falls back to counting. Calls found by Walk have already passed
    // IsAggregateName, so for them this is COUNT.
    return TzmoAggregateItem::akCount;
}

// ---------------------------------------------------------------------------
// One call

void TzmoAggregateItem::Combine(Variant& Accumulator, const Variant& V) const
{
    // Null stands for "nothing yet": the first value is taken as it is, so MIN over 5 and 8 starts
    // from 5 and not from 0.
    if (VarIsNull(Accumulator)) {
        Accumulator = V;
        return;
    }
    if (VarIsNull(V))
        return;
    switch (Kind) {
    case akMin:
        if (V < Accumulator)
            Accumulator = V;
        break;
    case akMax:
        if (V > Accumulator)
            Accumulator = V;
        break;
    // SUM and AVG both add up here; AVG is divided only in Result. COUNT passes null values and so
    // does not get this far.
    default:
        Accumulator = Accumulator + V;
        break;
    }
}

void TzmoAggregateItem::AddValue(Integer AVColumn)
{
    TzmoDataBand* band = Band;
    // Rows of an invisible band count only when the call's flags include 1.
    if (!band || !(band->GetVisible() || CountInvisible))
        return;
    Report->CurrentObjectName = SourceMemoName;
    Variant v = Kind == akCount ? Null() : Report->Calc(Expression);
    // A true result becomes the number 1 before it is combined, so three true rows sum to 3.
    if (v.VType() == varBoolean && v.AsBoolean())
        v = 1;
    // AVG leaves null rows out of its divisor: 4, null and 8 give a count of 2 and an average of
    // 6. The other kinds count the row regardless.
    const bool counts = Kind != akAvg || !VarIsNull(v);
    if (AVColumn >= 1) {
        // Values and Counts grow together, so one index serves both. Column 3 on empty lists makes
        // four slots, with null and 0 in those not yet reached.
        if (size_t(AVColumn) >= Values.size()) {
            Values.resize(size_t(AVColumn) + 1, Null());
            Counts.resize(size_t(AVColumn) + 1, 0);
        }
        if (counts)
            ++Counts[size_t(AVColumn)];
        Combine(Values[size_t(AVColumn)], v);
    } else if (Keeping) {
        if (counts)
            ++TempCount;
        Combine(TempValue, v);
    } else {
        // Saved before the change, so that Undo can step back over exactly one addition.
        LastCount = Count;
        PrevOutputValue = Value;
        if (counts)
            ++Count;
        Combine(Value, v);
    }
}

// Puts back the pair that AddValue saved. The saved pair is not altered, so a second call in a row
// changes nothing more.
void TzmoAggregateItem::Undo()
{
    Count = LastCount;
    Value = PrevOutputValue;
}

void TzmoAggregateItem::Reset(bool Always)
{
    // A running total that has counted rows survives an ordinary reset; only Always, as passed by
    // ClearValues, clears it.
    if (!Always && RunningTotal && Count > 0)
        return;
    Count = 0;
    Value = Null();
    Values.clear();
    Counts.clear();
}

void TzmoAggregateItem::StartKeep()
{
    // A repeated start must not wipe what has been set aside since the first one.
    if (Keeping)
        return;
    Keeping = true;
    TempCount = 0;
    TempValue = Null();
}

void TzmoAggregateItem::EndKeep()
{
    if (!Keeping)
        return;
    Keeping = false;
    // A SUM with count 3 and value 30 that set aside 2 rows worth 12 ends with 5 and 42. MIN and
    // MAX merge by comparison, through the same Combine.
    Count += TempCount;
    if (!VarIsNull(TempValue))
        Combine(Value, TempValue);
}

Variant TzmoAggregateItem::Result() const
{
    Variant value = Value;
    Integer count = Count;
    // Once column values exist they replace the plain total, and a column outside the list reads
    // as null with count 0.
    if (!Values.empty()) {
        const bool inRange = VColumn >= 0 && size_t(VColumn) < Values.size();
        value = inRange ? Values[size_t(VColumn)] : Null();
        count = inRange ? Counts[size_t(VColumn)] : 0;
    }
    Variant result;
    switch (Kind) {
    case akAvg:
        // The count test prevents a division by zero.
        result = VarIsNull(value) || count == 0 ? Null() : value / Variant(count);
        break;
    case akCount:
        result = count;
        break;
    default:
        result = value;
        break;
    }
    // An aggregate that saw no values shows 0 instead of null.
    return VarIsNull(result) ? Variant(0) : result;
}

// ---------------------------------------------------------------------------
// The list

TzmoAggregateList::TzmoAggregateList(TzmoReport* AReport)
    : Report(AReport)
{
}

TzmoAggregateList::~TzmoAggregateList() = default;

void TzmoAggregateList::Clear()
{
    FList.clear();
}

void TzmoAggregateList::AddPage(TzmoReportPage* Page)
{
    for (TzmoBand* band : Page->MasterBands)
        ScanDataBand(band);
    for (TzmoBand* band : Page->VMasterBands)
        ScanDataBand(band);
    // The page-level footers below need a horizontal master band to count, so without one they are
    // not scanned.
    if (Page->MasterBands.empty())
        return;
    // Calls in these footers that name no band count this first master band.
    auto* first = dynamic_cast<TzmoDataBand*>(Page->MasterBands.front());
    for (TClass kind : {TzmoPageFooter::StaticClass(), TzmoColumnFooter::StaticClass(),
                        TzmoReportSummary::StaticClass()})
        if (TzmoBand* band = Page->FindBand(kind))
            ScanChain(band, first);
}

void TzmoAggregateList::ScanDataBand(TzmoBand* Band)
{
    auto* data = dynamic_cast<TzmoDataBand*>(Band);
    if (!data)
        return;
    if (TzmoBand* footer = data->Footer)
        ScanChain(footer, data);
    // Each group header can have a footer of its own; calls there count the rows of the data band
    // inside the group.
    if (TzmoBand* group = data->Group)
        for (TzmoBand* header : group->SubBands)
            if (TzmoBand* footer = header->Footer)
                ScanChain(footer, data);
    // A vertical data band can carry totals on itself, so its own memos are scanned too.
    if (data->GetVertical())
        ScanChain(data, data);
    // Each nested data band becomes the default for its own footers, so a call without a band name
    // in a detail footer counts detail rows.
    for (TzmoBand* sub : data->SubBands)
        ScanDataBand(sub);
}

void TzmoAggregateList::ScanChain(TzmoBand* Band, TzmoDataBand* Default)
{
    // Child bands hanging on a footer are searched as well, with the same default band.
    for (TzmoBand* band = Band; band; band = band->GetChild())
        for (TzmoComponent* object : band->Objects())
            if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(object))
                ScanMemo(memo, Default);
}

void TzmoAggregateList::ScanMemo(TzmoCustomMemoView* Memo, TzmoDataBand* Default)
{
    if (!Memo->AllowExpressions)
        return;
    const String& delimiters = Memo->ExpressionDelimiters;
    // Delimiters come as one string: "[,]" gives "[" and "]". Without a comma there is no closing
    // part, and the memo is skipped.
    const qsizetype comma = delimiters.indexOf(u',');
    const String open = comma < 0 ? delimiters : delimiters.left(comma);
    const String close = comma < 0 ? String() : delimiters.mid(comma + 1);
    const String text = Memo->GetText();
    if (open.isEmpty() || close.isEmpty())
        return;
    // One scan record serves all expressions of the memo, so a variable reached from two of them
    // is remembered; the next memo starts afresh.
    const TScan scan{Memo, Default, {}};
    for (const TzmoDelimitedExpr& found : FindDelimitedExprs(text, open, close))
        ScanExpression(found.Expr, scan, 0);
}

void TzmoAggregateList::ScanExpression(const String& Expr, const TScan& Scan, Integer Depth)
{
    if (Depth > MaxScanDepth || ScanVariable(Expr.trimmed(), Scan, Depth))
        return;
    TzmoDataSet* dataSet = nullptr;
    String field;
    // An expression that is just a data field holds no call, so it needs no walk.
    Report->GetDatasetAndField(Expr.trimmed(), dataSet, field);
    if (dataSet)
        return;
    Walk(Expr, Scan, Depth);
}

// A variable's value is scanned once a memo, again only when it is reached
// through fewer variables than before (it can then reach deeper): more
// mentions would add the same items again, and a value naming variables
// several times would multiply the work with every level.
bool TzmoAggregateList::ScanVariable(const String& Name, const TScan& Scan, Integer Depth)
{
    const Integer index = Name.isEmpty() ? -1 : Report->Variables()->IndexOf(Name);
    if (index < 0)
        return false;
    const auto [scanned, first] = Scan.Variables.try_emplace(index, Depth);
    if (Depth < MaxScanDepth && (first || Depth < scanned->second)) {
        scanned->second = Depth;
        Walk(VarToStr(Report->Variables()->GetVariable(Name)), Scan, Depth + 1);
    }
    // True means that the name is a variable, even if its value was not walked this time.
    return true;
}

// Walks Text as nested pieces: a bracketed part is scanned as a text of its
// own, and the walk goes on after its closing bracket. The pieces still to
// finish wait on a stack, not in nested calls, so that no nesting of
// brackets in a template can exhaust the stack.
void TzmoAggregateList::Walk(const String& Text, const TScan& Scan, Integer Depth)
{
    const std::vector<qsizetype> closing = ClosingBrackets(Text);
    struct TPiece {
        qsizetype Resume; // where the enclosing piece goes on
        qsizetype End;    // the enclosing piece's end
    };
    std::vector<TPiece> enclosing;
    qsizetype end = Text.size();
    qsizetype i = 0;
    for (;;) {
        // At the end of a bracketed piece the walk returns to the enclosing one. In
        // "2*(SUM(<x>)+1)" the piece ends at 13 and the walk resumes at 14, where the text is
        // finished.
        if (i >= end) {
            if (enclosing.empty())
                return;
            i = enclosing.back().Resume;
            end = enclosing.back().End;
            enclosing.pop_back();
            continue;
        }
        const QChar c = Text[i];
        if (IsSeparator(c)) {
            ++i;
        } else if (c == u'"' || c == u'\'') {
            // Quoted text is skipped whole. A quote not closed within this piece swallows the rest
            // of it.
            const qsizetype close = Text.indexOf(c, i + 1);
            i = close < 0 || close >= end ? end : close + 1;
        } else if (c == u'(' || c == u'<') {
            // Crossed brackets can close outside the current piece, as the "<" in "(<)>" does, so
            // the inner end is cut to the outer one. Resume may then lie past the end, which the
            // test at the top of the loop accepts.
            const qsizetype close = std::min(closing[size_t(i)], end);
            enclosing.push_back({close + 1, end});
            end = close;
            ++i;
        } else {
            qsizetype wordEnd = i + 1;
            while (wordEnd < end && !EndsWord(Text[wordEnd]))
                ++wordEnd;
            const String word = Text.mid(i, wordEnd - i);
            if (!IsAggregateName(word)) {
                // A word inside a longer expression may name a variable whose value contains
                // calls. If it is a function name instead, its bracket is walked next, so the SUM
                // in "Round(SUM(x))" is found.
                ScanVariable(word, Scan, Depth);
                i = wordEnd;
            } else if (wordEnd < end && Text[wordEnd] == u'(') {
                QStringList arguments;
                const qsizetype close = ReadArguments(Text, wordEnd, end, arguments);
                AddItem(Text.mid(i, close - i + 1).trimmed(), arguments, Scan);
                // The walk goes on behind the call, so its arguments are not searched for further
                // calls.
                i = close + 1;
            } else {
                // An aggregate name counts as a call only with "(" directly after it; otherwise it
                // is passed over.
                i = wordEnd;
            }
        }
    }
}

void TzmoAggregateList::AddItem(const String& Call, const QStringList& Arguments, const TScan& Scan)
{
    auto item = std::make_unique<TzmoAggregateItem>();
    item->Kind = zmoAggregateKind(Call.left(Call.indexOf(u'(')));
    // COUNT takes band and flags, the others expression, band and flags: "SUM(<x>,Data1,3)" sets
    // both flags. QStringList::value gives an empty string for an argument that is absent.
    const String first = Arguments.value(0);
    const String second = Arguments.value(1);
    const String last = Arguments.size() > 2 ? Arguments.last() : String();
    String bandName;
    String flagsText;
    if (item->Kind == TzmoAggregateItem::akCount) {
        bandName = first;
        flagsText = second;
    } else {
        item->Expression = first;
        bandName = second;
        flagsText = last;
    }
    // Flags that are not a number are read as 0.
    const Integer flags = flagsText.isEmpty() ? 0 : StrToIntDef(flagsText, 0);
    item->CountInvisible = flags & 1;
    item->RunningTotal = flags & 2;
    auto* band = bandName.isEmpty() ? nullptr : dynamic_cast<TzmoDataBand*>(Report->FindObject(bandName));
    // A name that is unknown, or belongs to something other than a data band, falls back to the
    // default band.
    item->Band = band ? band : Scan.Default;
    TzmoBand* host = HostBandOf(Scan.Memo);
    item->HostBand = host;
    item->InPageFooter = dynamic_cast<TzmoPageFooter*>(host) != nullptr;
    item->OriginalText = Call;
    item->SourceMemoName = Scan.Memo->GetName();
    item->Report = Report;
    item->Reset();
    FList.push_back(std::move(item));
}

void TzmoAggregateList::AddValue(TzmoBand* Band, Integer VColumn)
{
    for (const auto& item : FList)
        if (item->Band.Get() == Band)
            item->AddValue(VColumn);
}

void TzmoAggregateList::Undo(TzmoBand* Band)
{
    for (const auto& item : FList)
        if (item->Band.Get() == Band)
            item->Undo();
}

void TzmoAggregateList::Reset(TzmoBand* Band)
{
    for (const auto& item : FList)
        if (item->HostBand.Get() == Band)
            item->Reset();
}

void TzmoAggregateList::StartKeep()
{
    for (const auto& item : FList)
        if (item->InPageFooter)
            item->StartKeep();
}

void TzmoAggregateList::EndKeep()
{
    for (const auto& item : FList)
        if (item->InPageFooter)
            item->EndKeep();
}

void TzmoAggregateList::ClearValues()
{
    // Forced, so running totals are cleared as well.
    for (const auto& item : FList)
        item->Reset(true);
}

Variant TzmoAggregateList::GetValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                                    TzmoBand* ShowingBand, Integer VColumn)
{
    const Byte kind = zmoAggregateKind(Name);
    const String expression = Expression.trimmed();
    for (const auto& item : FList) {
        // The first match wins. Expressions are compared without regard to case, but spaces inside
        // them matter. A null Band accepts an item of any band, and since COUNT items have no
        // expression, a COUNT lookup needs a blank one.
        if (item->HostBand.Get() != ShowingBand || item->Kind != kind || !SameText(item->Expression, expression)
            || (Band && item->Band.Get() != Band) || item->CountInvisible != bool(Flags & 1)
            || item->RunningTotal != bool(Flags & 2))
            continue;
        // Result reads VColumn, so it must be set first.
        item->VColumn = VColumn;
        return item->Result();
    }
    // Null tells the caller that no such item was found, unlike the 0 of an item without values.
    return Null();
}
