// A dataset filter text: parsed, and on success tested against a record
// with a null, a number, a text and a text read as UTF-8 bytes, with and
// without case.
#include "DBFilter.h"
#include "FuzzInput.h"

namespace {

TFilterValue FieldValue(const String& name)
{
    if (name.compare(QStringLiteral("amount"), Qt::CaseInsensitive) == 0)
        return TFilterValue::FromNumber(12.5);
    if (name.compare(QStringLiteral(u"摘要"), Qt::CaseInsensitive) == 0)
        return TFilterValue::FromText(QStringLiteral(u"现金 O'Brien"));
    if (name.compare(QStringLiteral("note"), Qt::CaseInsensitive) == 0)
        return TFilterValue::FromUtf8("现金 O'Brien");
    if (name.compare(QStringLiteral("empty"), Qt::CaseInsensitive) == 0)
        return TFilterValue::Null();
    throw Exception(QStringLiteral("Field '%1' not found").arg(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String text = QString::fromUtf8(FuzzBytes(data, size));
    try {
        TFilterExpression filter(text);
        const auto read = [&filter](int Slot) { return FieldValue(filter.FieldNames()[size_t(Slot)]); };
        filter.Matches(read, false);
        filter.Matches(read, true);
    } catch (const Exception&) {
    }
    return 0;
}
