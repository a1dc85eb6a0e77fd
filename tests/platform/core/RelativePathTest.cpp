// Relative file names, as the report stores an inherited template's name
// relative to the program's folder.
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <gtest/gtest.h>

TEST(ExtractRelativePath, FromTheBaseNamesFolder)
{
    struct Case {
        const char* Base;
        const char* Dest;
        const char* Expected;
    };
    const Case cases[] = {
        {"/opt/app/", "/opt/app/t.zmt", "t.zmt"},
        {"/opt/app/", "/opt/app/tpl/t.zmt", "tpl/t.zmt"},
        {"/opt/app/report.zmt", "/opt/app/tpl/t.zmt", "tpl/t.zmt"}, // the base's own file name is not a folder
        {"/opt/app/", "/opt/t.zmt", "../t.zmt"},
        {"/opt/app/bin/", "/srv/t.zmt", "../../../srv/t.zmt"},
        {"/opt/App/", "/opt/app/t.zmt", "../app/t.zmt"}, // names differ by case
        {"app/", "/opt/app/t.zmt", "/opt/app/t.zmt"},     // nothing in common
        {"/opt/app/", "/opt/app/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractRelativePath(QString::fromLatin1(c.Base), QString::fromLatin1(c.Dest)),
                  QString::fromLatin1(c.Expected))
            << c.Base << " -> " << c.Dest;
}
