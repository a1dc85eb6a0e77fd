// The journal report with a script of its own: declarations and procedures
// in any of the four languages leave the bracketed field references of the
// memos alone, so the preview still prints every row.
#include "JournalReportFixture.h"

TEST_F(JournalReportTest, ScriptsWithDeclarationsKeepEveryRow)
{
    const struct {
        const char* Language;
        const char16_t* Script;
    } cases[] = {
        {"PascalScript", u"var\r\n  S: String;\r\n  N: Integer;\r\n"
                         u"procedure AddMark(Mark: String);\r\nbegin\r\n  S := S + Mark;\r\nend;\r\n"
                         u"begin\r\n  S := '合计';\r\n  N := 1;\r\n  AddMark('!');\r\nend."},
        {"C++Script", u"String S;\r\nint N;\r\nvoid AddMark(String Mark)\r\n{\r\n  S = S + Mark;\r\n}\r\n"
                      u"{\r\n  S = \"合计\";\r\n  N = 1;\r\n  AddMark(\"!\");\r\n}"},
        {"BasicScript", u"DIM S AS String, N AS Integer\r\nSUB AddMark(Mark AS String)\r\n  S = S + Mark\r\nEND SUB\r\n"
                        u"S = \"合计\"\r\nN = 1\r\nAddMark(\"!\")"},
        {"JScript", u"var S, N;\r\nfunction AddMark(Mark) { S = S + Mark; }\r\nS = \"合计\";\r\nN = 1;\r\nAddMark(\"!\");"},
    };
    ShowJournal(30);
    const std::vector<TPrintedRow> expected = GridRows();
    ASSERT_EQ(expected.size(), 30u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        Report()->ScriptLanguage = QString::fromLatin1(c.Language);
        Report()->GetScriptText()->SetText(QString::fromUtf16(c.Script));
        Click(Form5->ToolButton7); // 显示全部记录: the last preview closed the query
        std::vector<TPrintedRow> printed;
        for (const TPreparedPage& page : Preview())
            printed.insert(printed.end(), page.Rows.begin(), page.Rows.end());
        EXPECT_EQ(printed, expected);
        EXPECT_TRUE(Report()->Errors()->GetText().isEmpty()) << Report()->Errors()->GetText().toStdString();
    }
}
