// The data grid's layout-storage interceptors and the quoted value list of
// list-based filters.
#include "DBGridQzStorage.h"

#include "Cleanup.h"
#include "DBGridQzGrid.h"

// ---------------------------------------------------------------------------
// TColumnQzPropertyInterceptor

void TColumnQzPropertyInterceptor::PublishProperties(TPropPublisher& p)
{
    // A layout store reads and writes the name Width through the accessors below, so a stored
    // width can come from the remembered width and not the one on screen.
    p.Add("Width", &TColumnQzPropertyInterceptor::GetWidth, &TColumnQzPropertyInterceptor::SetWidth);
}

TColumnQz* TColumnQzPropertyInterceptor::GetColumn() const
{
    // The cast is unchecked. It holds because RegisterDBGridQzStorageInterceptors pairs this
    // interceptor with TColumnQz as the target class.
    return static_cast<TColumnQz*>(GetTarget());
}

namespace {

bool GridAutoFits(TColumnQz* Column)
{
    // A column without a grid counts as not auto-fitted, so its plain Width is used.
    TCustomDBGridQz* grid = Column->GetGrid();
    return grid && grid->IsAutoFitColWidths();
}

String DoubleQuoted(const String& Text)
{
    String quoted = Text;
    // Inner quotes are doubled before the outer pair goes on, so a"b becomes "a""b" and a comma
    // inside a name does not split it.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

Integer TColumnQzPropertyInterceptor::GetWidth() const
{
    TColumnQz* column = GetColumn();
    return GridAutoFits(column) ? column->GetAutoFitRememberedWidth() : column->GetWidth();
}

void TColumnQzPropertyInterceptor::SetWidth(Integer Value)
{
    TColumnQz* column = GetColumn();
    if (GridAutoFits(column))
        column->SetAutoFitRememberedWidth(Value);
    else
        column->SetWidth(Value);
}

// ---------------------------------------------------------------------------
// TColumnsQzPropertyInterceptor

void TColumnsQzPropertyInterceptor::PublishProperties(TPropPublisher& p)
{
    p.Add("ColumnsIndex", &TColumnsQzPropertyInterceptor::GetColumnsIndex,
          &TColumnsQzPropertyInterceptor::SetColumnsIndex);
}

TDBGridColumnsQz* TColumnsQzPropertyInterceptor::GetColumns() const
{
    return static_cast<TDBGridColumnsQz*>(GetTarget());
}

String TColumnsQzPropertyInterceptor::GetColumnsIndex() const
{
    TDBGridColumnsQz* columns = GetColumns();
    QStringList names;
    for (Integer i = 0; i < columns->GetCount(); ++i)
        names.append(DoubleQuoted(columns->GetColumn(i)->GetFieldName()));
    return names.join(QLatin1Char(','));
}

void TColumnsQzPropertyInterceptor::SetColumnsIndex(const String& Value)
{
    FColumnsIndex = Value;
    TStringList names;
    // Parsing as comma text undoes the quoting that GetColumnsIndex applied.
    names.SetCommaText(Value);
    TDBGridColumnsQz* columns = GetColumns();
    columns->BeginUpdate();
    RunThen(
        [&] {
            // Positions are filled from left to right, so moving a later column forward leaves
            // those already placed alone. With columns A, B, C and the names C, A, B, the first
            // pass gives C, A, B and the other two find their column in place.
            for (Integer position = 0; position < names.GetCount(); ++position) {
                for (Integer i = 0; i < columns->GetCount(); ++i) {
                    TColumnQz* column = columns->GetColumn(i);
                    if (column->GetFieldName() == names.GetStrings(position)) {
                        // A gap left by a column that no longer exists must
                        // not push the last columns past the end.
                        column->SetIndex(std::min(position, columns->GetCount() - 1));
                        // The move has just changed the order this loop walks, so the search must
                        // end here; it also limits a name to its first match.
                        break;
                    }
                }
            }
        },
        [&] { columns->EndUpdate(); });
}

// ---------------------------------------------------------------------------

String VariantToQuotedCommaText(const Variant& Value)
{
    if (!VarIsArray(Value))
        return VarToStr(Value);
    QStringList texts;
    // The bounds come from the array itself, so its base does not matter, and an empty array gives
    // an empty text.
    for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
        texts.append(QuotedStr(VarToStr(VarArrayGet(Value, i))));
    return texts.join(QLatin1Char(','));
}

void RegisterDBGridQzStorageInterceptors()
{
    // These pairs are what the static casts in GetColumn and GetColumns rely on; change them
    // together.
    RegisterStoragePropertyInterceptor(TColumnQz::StaticClass(), TColumnQzPropertyInterceptor::StaticClass());
    RegisterStoragePropertyInterceptor(TDBGridColumnsQz::StaticClass(), TColumnsQzPropertyInterceptor::StaticClass());
}
