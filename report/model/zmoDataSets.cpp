/*
 * Lets a report read the records and fields of a platform dataset under names given by an alias
 * list. A run starts with Initialize, which puts this object's handlers on the dataset's AfterOpen
 * and BeforeClose, and ends with Finalize, which puts the saved ones back. In between, the reading
 * methods open the data on first use, and OpenedForRun remembers that they did. A bookmark taken
 * at opening bounds the ranges that start or end at the current record. Value, DisplayText and the
 * blob methods look names up through Listed, whose answers are kept until the field list changes.
 */
#include "zmoDataSets.h"

#include "zmoClassRoot.h"
#include "zmoRes.h"
#include "zmoWideStrings.h"

namespace {

String LanguageText(const char* Key)
{
    return zmoResources()->Get(QString::fromLatin1(Key));
}

// The name and the alias of a FieldAliases line: the texts before and
// after its first "=" (no alias without one).
String LineField(const String& Line)
{
    const qsizetype equals = Line.indexOf(u'=');
    return equals < 0 ? Line : Line.left(equals);
}

String LineAlias(const String& Line)
{
    const qsizetype equals = Line.indexOf(u'=');
    return equals < 0 ? String() : Line.mid(equals + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// TzmoCustomDBDataSet

TzmoCustomDBDataSet::TzmoCustomDBDataSet(TComponent* AOwner)
    : TzmoDataSet(AOwner), FFieldAliases(std::make_unique<TStringList>()), FFieldList(std::make_unique<TStringList>())
{
    // Sorting is what makes dupIgnore take effect: an alias added twice is kept once.
    FFieldList->SetSorted(true);
    FFieldList->SetDuplicates(dupIgnore);
}

TzmoCustomDBDataSet::~TzmoCustomDBDataSet() = default;

void TzmoCustomDBDataSet::PublishProperties(TPropPublisher& p)
{
    using D = TzmoCustomDBDataSet;
    p.Add("CloseDataSource", &D::CloseDataSource, &D::CloseDataSource);
    p.Add("FieldAliases", &D::GetFieldAliases, &D::SetFieldAliases);
    // The default of 1 mirrors the member's initializer, true; the two have to change together.
    p.Add("OpenDataSource", &D::OpenDataSource, &D::OpenDataSource).Default(1);
    p.Event("OnClose", "TNotifyEvent", &D::OnClose);
    p.Event("OnOpen", "TNotifyEvent", &D::OnOpen);
}

// Lines are tried in order and the first match wins: with the line "CUST_NO=Customer", the name
// "customer" gives "CUST_NO". A name without a line is taken to be a platform field name already,
// so callers can pass either kind.
String TzmoCustomDBDataSet::AliasToField(const String& Alias) const
{
    for (Integer i = 0; i < FFieldAliases->GetCount(); ++i) {
        const String line = FFieldAliases->GetStrings(i);
        if (SameText(LineAlias(line), Alias))
            return LineField(line);
    }
    return Alias;
}

// Counts in a list of its own, since refilling FieldList() here would fire its OnChange and drop
// the answers kept by Listed.
Integer TzmoCustomDBDataSet::FieldsCount()
{
    TStringList fields;
    GetFieldList(&fields);
    return fields.GetCount();
}

// ---------------------------------------------------------------------------
// TzmoDBDataset

TzmoDBDataset::TzmoDBDataset(TComponent* AOwner) : TzmoCustomDBDataSet(AOwner)
{
    // The kept answers depend on which aliases are listed, so refilling the list in
    // DataSetAfterOpen has to throw them away.
    FieldList()->OnChange = [this](TObject*) { FListedFields.clear(); };
}

TzmoDBDataset::~TzmoDBDataset()
{
    // A dataset still hooked gets its own handlers back.
    if (TDataSet* hooked = FHookedDataSet.Get()) {
        hooked->AfterOpen = FSavedAfterOpen;
        hooked->BeforeClose = FSavedBeforeClose;
    }
}

void TzmoDBDataset::PublishProperties(TPropPublisher& p)
{
    using D = TzmoDBDataset;
    p.Add("DataSet", &D::GetDataSet, &D::SetDataSet).Stored(&D::LinksStored);
    p.Add("DataSource", &D::GetDataSource, &D::SetDataSource).Stored(&D::LinksStored);
}

void TzmoDBDataset::SetDataSet(TDataSet* Value)
{
    FDataSet = Value;
    // Only a real dataset displaces the other link; assigning null leaves DataSource as it was.
    if (Value)
        FDataSource = nullptr;
}

void TzmoDBDataset::SetDataSource(TDataSource* Value)
{
    FDataSource = Value;
    if (Value)
        FDataSet = nullptr;
}

TDataSet* TzmoDBDataset::ActiveDataSet() const
{
    if (TDataSet* dataSet = FDataSet.Get())
        return dataSet;
    TDataSource* source = FDataSource.Get();
    return source ? source->GetDataSet() : nullptr;
}

void TzmoDBDataset::Initialize()
{
    TDataSet* dataSet = ActiveDataSet();
    if (!dataSet)
        throw Exception(Format(LanguageText("dbNotConn"), {GetName()}));
    // Remembered apart from the links: they may change during the run, and Finalize must give the
    // handlers back to the very dataset they were taken from.
    FHookedDataSet = dataSet;
    // The handlers are saved before they are replaced. Initialize and Finalize have to come in
    // pairs: a second Initialize in a row would save this object's own handler, which would then
    // call itself.
    FSavedAfterOpen = dataSet->AfterOpen;
    FSavedBeforeClose = dataSet->BeforeClose;
    dataSet->AfterOpen = [this](TDataSet* Sender) { DataSetAfterOpen(Sender); };
    dataSet->BeforeClose = [this](TDataSet* Sender) { DataSetBeforeClose(Sender); };
    FRangeEnded = false;
    OpenedForRun = false;
}

void TzmoDBDataset::Finalize()
{
    TDataSet* dataSet = FHookedDataSet.Get();
    if (!dataSet)
        return;
    // The record is restored before Close, because DataSetBeforeClose empties the bookmark.
    if (!FBookmark.isEmpty()) {
        dataSet->GotoBookmark(FBookmark);
        dataSet->FreeBookmark(FBookmark);
    }
    // Closing comes while the hooks and saved handlers are still in place, so the dataset's own
    // BeforeClose handler is still reached, through DataSetBeforeClose.
    if (CloseDataSource)
        Close();
    dataSet->AfterOpen = FSavedAfterOpen;
    dataSet->BeforeClose = FSavedBeforeClose;
    FHookedDataSet = nullptr;
    FSavedAfterOpen = nullptr;
    FSavedBeforeClose = nullptr;
    OpenedForRun = false;
}

// Called first by the methods that read records. DataSetBeforeClose resets the flag, so a dataset
// closed in the middle of a run is opened again by the next read.
void TzmoDBDataset::OpenIfNeeded()
{
    if (!OpenedForRun)
        Open();
}

void TzmoDBDataset::Open()
{
    if (OpenedForRun)
        return;
    TDataSet* dataSet = ActiveDataSet();
    if (!dataSet)
        throw Exception(Format(LanguageText("dbNotConn"), {GetName()}));
    // Set before the dataset opens: its AfterOpen handler may read fields through this object, and
    // OpenIfNeeded would otherwise enter Open again.
    OpenedForRun = true;
    dataSet->Open();
    // A dataset that was already open fires no AfterOpen, so the field list is filled here as
    // well. The null Sender keeps the saved handler from being called for an event that did not
    // happen.
    DataSetAfterOpen(nullptr);
    // Taken before any First or Next moves the dataset, so it marks the record that was current
    // when the run opened it.
    if (GetRangeBegin() == rbCurrent || GetRangeEnd() == reCurrent)
        FBookmark = dataSet->GetBookmark();
    else
        FBookmark.clear();
    TzmoDataSet::Open();
}

void TzmoDBDataset::DataSetAfterOpen(TDataSet* Sender)
{
    GetFieldList(FieldList());
    TDataSet* dataSet = ActiveDataSet();
    for (Integer i = 0; i < FieldList()->GetCount(); ++i)
        FieldList()->SetObjects(i, dataSet ? dataSet->FindField(AliasToField(FieldList()->GetStrings(i))) : nullptr);
    if (Sender && FSavedAfterOpen)
        FSavedAfterOpen(Sender);
}

void TzmoDBDataset::DataSetBeforeClose(TDataSet* Sender)
{
    // Sender is null when Close calls directly; the saved handler then waits for the event of the
    // dataset itself.
    if (Sender && FSavedBeforeClose)
        FSavedBeforeClose(Sender);
    FBookmark.clear();
    OpenedForRun = false;
}

void TzmoDBDataset::Close()
{
    TzmoDataSet::Close();
    // Resets the state even if the dataset is closed already and fires no event. When it does
    // fire, the same reset runs a second time with no further effect.
    DataSetBeforeClose(nullptr);
    if (TDataSet* dataSet = ActiveDataSet())
        dataSet->Close();
}

void TzmoDBDataset::First()
{
    OpenIfNeeded();
    TDataSet* dataSet = ActiveDataSet();
    if (GetRangeBegin() == rbCurrent && !FBookmark.isEmpty())
        dataSet->GotoBookmark(FBookmark);
    else
        dataSet->First();
    FRangeEnded = false;
    TzmoDataSet::First();
}

// With a range that ends at the current record, the bookmarked record is the last one given. The
// test comes before the move: if the bookmark is on record 5, Next on record 5 stays there and
// sets FRangeEnded, and Eof then answers true.
void TzmoDBDataset::Next()
{
    OpenIfNeeded();
    TDataSet* dataSet = ActiveDataSet();
    FRangeEnded = false;
    if (GetRangeEnd() == reCurrent && !FBookmark.isEmpty()
        && dataSet->CompareBookmarks(dataSet->GetBookmark(), FBookmark) == 0) {
        FRangeEnded = true;
        return;
    }
    dataSet->Next();
    TzmoDataSet::Next();
}

void TzmoDBDataset::Prior()
{
    OpenIfNeeded();
    ActiveDataSet()->Prior();
    TzmoDataSet::Prior();
}

bool TzmoDBDataset::Eof()
{
    OpenIfNeeded();
    // At the end of a bookmarked range the dataset itself may have more records, so its own Eof is
    // not enough.
    return TzmoDataSet::Eof() || ActiveDataSet()->GetEof() || FRangeEnded;
}

void TzmoDBDataset::GetFieldList(TStrings* List)
{
    List->Clear();
    // With alias lines present, they alone decide what is listed and the dataset is not asked.
    // "-CUST_NO=Customer" lists nothing, "CUST_NO=Customer" lists "Customer".
    if (GetFieldAliases()->GetCount() > 0) {
        for (Integer i = 0; i < GetFieldAliases()->GetCount(); ++i) {
            const String line = GetFieldAliases()->GetStrings(i);
            if (!LineField(line).startsWith(u'-'))
                List->Add(LineAlias(line));
        }
        return;
    }
    TDataSet* dataSet = ActiveDataSet();
    if (!dataSet)
        return;
    try {
        for (TField* field : dataSet->Fields())
            List->Add(field->GetFieldName());
    } catch (const Exception&) {
        // A dataset that cannot list its fields lists none.
    }
}

const TzmoDBDataset::TListedField& TzmoDBDataset::Listed(const String& Alias)
{
    // A field freed since it was looked up (its dataset closed and opened
    // again while no run had hooked it) is looked up again.
    auto listed = FListedFields.find(Alias);
    // HadField tells an alias that had no field, a lasting answer, from one whose field has since
    // been freed, where the reference has gone null and the lookup must be repeated.
    if (listed != FListedFields.end() && (!listed->HadField || listed->Field.Get()))
        return *listed;
    TListedField answer;
    // A name that is not listed gets no field even if the dataset has one, so a hidden field
    // cannot be read by its platform name.
    answer.Found = FieldList()->IndexOf(Alias) >= 0;
    TDataSet* dataSet = ActiveDataSet();
    TField* field = answer.Found && dataSet ? dataSet->FindField(AliasToField(Alias)) : nullptr;
    answer.Field = field;
    answer.HadField = field != nullptr;
    if (ObjectCast<TBCDField>(field))
        answer.Kind = TValueKind::Currency;
    else if (ObjectCast<TLargeintField>(field))
        answer.Kind = TValueKind::LargeInt;
    return *FListedFields.insert(Alias, answer);
}

String TzmoDBDataset::NotFoundText(const String& FieldName) const
{
    return LanguageText("dbFldNotFound") + QStringLiteral(" ") + GetUserName() + QStringLiteral(".\"") + FieldName
           + QStringLiteral("\"");
}

void TzmoDBDataset::ReportNotFound(const String& Text)
{
    // A dataset no run has used, or whose report is gone, has nowhere to
    // report.
    if (TzmoReport* report = RunReport.Get())
        report->Errors()->Add(report->CurrentObjectName + QStringLiteral(": ") + Text);
}

// Field classes and the values they give: a TLargeintField an Int64, a
// TFMTBCDField (or TBCDField) a currency value, every other field its
// platform value; a null field Null.
Variant TzmoDBDataset::Value(const String& FieldName)
{
    OpenIfNeeded();
    // Copied, not held by reference: the answer lives in the hash, and a later lookup or a change
    // of the field list may move or remove it.
    const TListedField listed = Listed(FieldName);
    if (!listed.Found) {
        ReportNotFound(NotFoundText(FieldName));
        return Null();
    }
    TField* field = listed.Field.Get();
    // A listed alias without a platform field gives Null like an empty field, with no error line.
    if (!field || field->IsNull())
        return Null();
    switch (listed.Kind) {
    case TValueKind::Currency: return Variant(field->GetAsCurrency());
    case TValueKind::LargeInt: return Variant(field->GetAsLargeInt());
    case TValueKind::Plain: break;
    }
    return field->GetAsVariant();
}

String TzmoDBDataset::DisplayText(const String& FieldName)
{
    OpenIfNeeded();
    TDataSet* dataSet = ActiveDataSet();
    if (!dataSet->GetActive())
        return GetUserName() + QStringLiteral(".\"") + FieldName + QStringLiteral("\"");
    // With nothing listed, each name would count as not found, so it goes straight to the dataset.
    // FieldByName raises an exception for an unknown name.
    if (FieldList()->GetCount() == 0)
        return dataSet->FieldByName(FieldName)->GetDisplayText();
    const TListedField listed = Listed(FieldName);
    if (!listed.Found) {
        const String text = NotFoundText(FieldName);
        ReportNotFound(text);
        return text;
    }
    TField* field = listed.Field.Get();
    if (!field)
        return String();
    // A TWideStringField gives its value as wide text.
    if (ObjectCast<TWideStringField>(field))
        return field->GetAsString();
    return field->GetDisplayText();
}

// Does not open the dataset, so it also serves while the data is closed: first the live field,
// then the field definitions, then 10.
Integer TzmoDBDataset::DisplayWidth(const String& FieldName)
{
    TDataSet* dataSet = ActiveDataSet();
    if (!dataSet)
        return 10;
    const String name = AliasToField(FieldName);
    if (TField* field = dataSet->FindField(name))
        return field->GetDisplayWidth();
    // No field (a closed dataset): the width its definition gives. A source
    // that cannot tell leaves the definitions as they were.
    try {
        dataSet->UpdateFieldDefs();
    } catch (const Exception&) {
    }
    for (const TDataSet::TColumnDef& def : dataSet->FieldDefs()) {
        if (def.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        switch (def.DataType) {
        case ftString:
        case ftWideString: return def.Size;
        case ftDateTime: return 20;
        case ftLargeint: return 15;
        default: return 10;
        }
    }
    return 10;
}

TzmoFieldType TzmoDBDataset::FieldType(const String& FieldName)
{
    TDataSet* dataSet = ActiveDataSet();
    TField* field = dataSet ? dataSet->FindField(AliasToField(FieldName)) : nullptr;
    // A missing field counts as numeric, as do dates and the other types not named below.
    if (!field)
        return fftNumeric;
    switch (field->GetDataType()) {
    case ftString:
    case ftMemo:
    case ftWideString:
        return fftString;
    case ftBoolean:
        return fftBoolean;
    default:
        return fftNumeric;
    }
}

bool TzmoDBDataset::IsBlobField(const String& FieldName)
{
    OpenIfNeeded();
    TField* field = Listed(FieldName).Field.Get();
    return field && field->IsBlob();
}

// Counts the records of the whole dataset, whatever range is set.
Integer TzmoDBDataset::RecordCount()
{
    OpenIfNeeded();
    return ActiveDataSet()->GetRecordCount();
}

void TzmoDBDataset::AssignBlobTo(const String& FieldName, TObject* Target)
{
    OpenIfNeeded();
    auto* blob = ObjectCast<TBlobField>(Listed(FieldName).Field.Get());
    if (!blob)
        return;
    if (auto* lines = ObjectCast<TWideStrings>(Target)) {
        lines->SetText(AnsiToString(blob->GetAsBytes()));
    } else if (auto* stream = ObjectCast<TStream>(Target)) {
        blob->SaveToStream(stream);
        stream->SetPosition(0);
    }
}
