// What views do when the engine gives them data: expressions in tag and
// link texts, pictures from files and blob fields, and a changed picture
// entered in the prepared pages.
#include "zmoClassBases.h"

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
    if (QDir::isAbsolutePath(Link))
        return Link;
    const String folder = Report->FileName.isEmpty() ? Report->GetApplicationFolder()
                                                      : QFileInfo(Report->FileName).absolutePath();
    return QDir(folder).filePath(Link);
}

} // namespace

void TzmoPictureView::GetData()
{
    TzmoView::GetData();
    TzmoReport* report = Report();
    if (!report)
        return;
    if (!FileLink.isEmpty()) {
        const String fileName = PictureFileName(report, report->ExpandExpressions(FileLink));
        TMemoryStream data;
        try {
            if (QFileInfo(fileName).isFile()) {
                data.LoadFromFile(fileName);
                if (LoadPictureFromStream(&data) == S_OK)
                    return;
            }
        } catch (const Exception&) {
            // An unreadable or undecodable file leaves no picture.
        }
        GetPicture()->Assign(nullptr);
        return;
    }
    TzmoDataSet* dataSet = GetDataSet();
    if (IsDataField() && dataSet->IsBlobField(GetDataField())) {
        TMemoryStream data;
        dataSet->AssignBlobTo(GetDataField(), &data);
        LoadPictureFromStream(&data);
    }
}
