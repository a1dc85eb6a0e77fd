/*
 * Walks the pages of the preview store and writes each object as a line of text that does not
 * depend on recorded aliases. For each page the template index is read from the page element's
 * name, and SourceName uses it to look the object up in the alias dictionary. Anything but a
 * TzmoPreviewPages, null included, gives "(no store)".
 */
#include "PreparedPagesDump.h"
#include "zmoClassMemo.h"

namespace {

// The template index a page element names; -1 for a complete page.
Integer TemplateIndexOf(TzmoPreviewPages* Pages, Integer PageIndex)
{
    const String name = Pages->PageElement(PageIndex)->Name;
    if (!name.startsWith(QStringLiteral("page")))
        return -1;
    bool ok = false;
    // "page3" gives 3; "page" alone or "pagex" fails to convert and gives -1.
    const Integer index = name.mid(4).toInt(&ok);
    return ok ? index : -1;
}

// The object's template name: on its page's template first, then on the
// others (a subreport's page or a report page that continues on the page
// of the one before).
String SourceName(TzmoPreviewPages* Pages, Integer Template, const TzmoComponent* Object)
{
    if (Template < 0 || Object->GetName().isEmpty())
        return Object->ClassName();
    const TStrings* names = Pages->AliasDictionary()->SourcePageNames();
    // The search wraps round and tries each template once: with three templates and Template 1 the
    // order is 1, 2, 0. Without templates the body never runs, so the remainder is never taken by
    // zero.
    for (Integer candidate = Template, tried = 0; tried < Pages->TemplateCount();
         candidate = (candidate + 1) % Pages->TemplateCount(), ++tried) {
        const String source = QStringLiteral("Page%1.%2").arg(candidate).arg(Object->GetName());
        if (names->IndexOf(source) >= 0)
            return source;
    }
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
            // The five strings go in with one arg call, so a percent sign in a name is not taken
            // for a place to fill.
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
