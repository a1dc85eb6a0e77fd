// What views do when the engine gives them data: expressions in tag and
// link texts, pictures from files and blob fields, and a changed picture
// entered in the prepared pages.
#include "zmoClassBases.h"

#include "zmoScriptRun.h"
#include "zmoUtils.h"

#include <QDir>
#include <QFileInfo>

void TzmoView::GetData()
{
    const bool tagHasExpressions = GetTagStr().contains(u'[');
    const bool urlHasExpressions = GetURL().contains(u'[');
    // Most views have neither: they need not look up their report.
    TzmoReport* report = tagHasExpressions || urlHasExpressions ? Report() : nullptr;
    if (!report)
        return;
    if (tagHasExpressions)
        SetTagStr(report->ExpandExpressions(GetTagStr()));
    if (urlHasExpressions)
        SetURL(report->ExpandExpressions(GetURL()));
}

namespace {

// A relative name lies in the folder of the report's template, or in the
// program's folder when the report was not loaded from a file.
String PictureFileName(TzmoReport* Report, const String& Link)
{
    return QDir::isAbsolutePath(Link) ? Link : QDir(Report->TemplateFolder()).filePath(Link);
}

// Why the picture file may not be read; empty when it may.
String RefusedPictureFile(TzmoReport* Report, const String& FileName)
{
    if (Report->Sandboxed() && !zmoLiesInFolder(FileName, Report->TemplateFolder()))
        return QStringLiteral("the file lies outside the template's folder");
    if (QFileInfo(FileName).size() > MaxGraphicDataBytes)
        return QStringLiteral("the file is larger than %1 bytes").arg(MaxGraphicDataBytes);
    return String();
}

} // namespace

void TzmoPictureView::SetFileLink(const String& Value)
{
    if (zmoIsOutsideName(Value))
        TzmoScriptRun::RefuseUntrusted("FileLink");
    FileLink = Value;
}

void TzmoPictureView::GetData()
{
    TzmoView::GetData();
    TzmoReport* report = Report();
    if (!report)
        return;
    if (!FileLink.isEmpty()) {
        GetPicture()->Assign(nullptr);
        const String fileName = PictureFileName(report, report->ExpandExpressions(FileLink));
        if (!QFileInfo(fileName).isFile())
            return;
        const String refused = RefusedPictureFile(report, fileName);
        if (!refused.isEmpty()) {
            report->Errors()->Add(QStringLiteral("%1.FileLink: cannot read '%2': %3").arg(GetName(), fileName, refused));
            return;
        }
        TMemoryStream data;
        try {
            data.LoadFromFile(fileName);
            LoadPictureFromStream(&data);
        } catch (const Exception&) {
            // An unreadable or undecodable file leaves no picture.
        }
        return;
    }
    TzmoDataSet* dataSet = GetDataSet();
    if (IsDataField() && dataSet->IsBlobField(GetDataField())) {
        TMemoryStream data;
        dataSet->AssignBlobTo(GetDataField(), &data);
        LoadPictureFromStream(&data);
    }
}
