#include "PreparedPagesDump.h"

namespace {

// The template index a page element names; -1 for a complete page.
Integer TemplateIndexOf(TzmoPreviewPages* Pages, Integer PageIndex)
{
    const String name = Pages->PageElement(PageIndex)->Name;
    if (!name.startsWith(QStringLiteral("page")))
        return -1;
    bool ok = false;
    const Integer index = name.mid(4).toInt(&ok);
    return ok ? index : -1;
}

String SourceName(TzmoPreviewPages* Pages, Integer Template, const TzmoComponent* Object)
{
    const String source = QStringLiteral("Page%1.%2").arg(Template).arg(Object->GetName());
    const bool known = Pages->AliasDictionary()->SourcePageNames()->IndexOf(source) >= 0;
    if (Template >= 0 && !Object->GetName().isEmpty() && known)
        return source;
    return Object->ClassName();
}

String Number(Extended Value)
{
    return QString::number(double(Value), 'f', 4);
}

} // namespace

String DumpPreparedPages(TzmoCustomPreviewPages* Pages)
{
    auto* store = dynamic_cast<TzmoPreviewPages*>(Pages);
    if (!store)
        return QStringLiteral("(no store)");
    String text;
    for (Integer i = 0; i < store->Count(); ++i) {
        const Integer index = TemplateIndexOf(store, i);
        TzmoComponent* page = store->GetPage(i);
        for (const TzmoComponent* object : page->AllObjects()) {
            text += QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(i)
                        .arg(SourceName(store, index, object), Number(object->AbsLeft()), Number(object->AbsTop()),
                             Number(object->GetWidth()), Number(object->GetHeight()));
            const auto* memo = dynamic_cast<const TzmoCustomMemoView*>(object);
            if (memo && !memo->GetText().isEmpty())
                text += QStringLiteral(" u=") + memo->GetText().trimmed().replace(QStringLiteral("\r\n"), u"|"_qs);
            text += u'\n';
        }
    }
    return text;
}
