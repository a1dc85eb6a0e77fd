/*
 * Sets the window's starting memo font and answers questions about restrictions, page captions and
 * template files. The free functions keep no state of their own: the settings component is fetched
 * anew at each call and may be nil, which the code using it allows for.
 */
#include "zmoDesignerWindow.h"

#include "zmoClassPages.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <QDir>

TzmoDesignerWindow::TzmoDesignerWindow(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner)
    : TzmoCustomDesigner(AOwner, AReport, APreviewDesigner)
{
    MemoFontName = QStringLiteral("Arial");
    MemoFontSize = 10;
    UseObjectFont = 1;
}

bool TzmoDesignerWindow::IsAllowed(TzmoDesignerRestriction Restriction)
{
    const TzmoDesigner* settings = zmoCurrentDesigner();
    return !settings || !settings->Restrictions.Contains(Restriction);
}

String zmoPageCaption(TzmoPage* Page, Integer Index)
{
    // Tested before the page's own name, so a subreport's page shows the subreport's name even
    // when it has one itself.
    auto* reportPage = ObjectCast<TzmoReportPage>(Page);
    if (reportPage && reportPage->SubReport())
        return reportPage->SubReport()->GetName();
    if (ObjectCast<TzmoDataPage>(Page))
        return zmoResources()->Get(QStringLiteral("dsData"));
    if (!Page->GetName().isEmpty())
        return Page->GetName();
    return zmoResources()->Get(QStringLiteral("dsPage")) + IntToStr(Index + 1);
}

String zmoIncludeTrailingDelimiter(const String& Dir)
{
    if (Dir.isEmpty() || Dir.endsWith(u'/') || Dir.endsWith(u'\\') || Dir.endsWith(u':'))
        return Dir;
    // Case is kept: "c" gives "c:/", while "ab" falls through to "ab/".
    if (Dir.size() == 1 && Dir[0].toUpper() >= u'A' && Dir[0].toUpper() <= u'Z')
        return Dir + QStringLiteral(":/");
    return Dir + u'/';
}

void zmoGetTemplateList(TStrings* List)
{
    List->Clear();
    const TzmoDesigner* settings = zmoCurrentDesigner();
    if (settings && settings->OnGetTemplateList) {
        // The handler replaces the folder search entirely and starts from a list already emptied.
        settings->OnGetTemplateList(List);
        return;
    }
    String folder = settings ? settings->TemplateDir.trimmed() : String();
    if (folder.isEmpty() || folder == QStringLiteral("."))
        folder = settings && settings->GetComponentState().Contains(csDesigning) ? QDir::currentPath() : GetAppFolder();
    folder = zmoIncludeTrailingDelimiter(folder);
    // Entries come without their folder, hence the prefix added below, and in no promised order.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.zmt")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const String& name : names)
        List->Add(folder + name);
}
