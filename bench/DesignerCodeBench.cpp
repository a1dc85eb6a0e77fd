// A script loop of 100,000 statements run with the designer's line hook
// set and a breakpoint on a line that runs no statement, so every statement
// passes through the hook without stopping; interleaved round by round
// with the same run without a hook. Prints the medians in ms and their
// ratio: designer_code_bench [--rounds=N]
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoDesgn.h"
#include "zmoReportLibrary.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();
    {
        TzmoReport report(nullptr);
        report.GetScriptText()->SetText(QStringLiteral("var\r\n  I, S: Integer;\r\nbegin\r\n  S := 0;\r\n"
                                                       "  for I := 1 to 100000 do\r\n    S := S + I;\r\nend."));
        TzmoDesignerForm designer(nullptr, &report, false);
        designer.Show();
        designer.SetPage(nullptr);
        designer.CodeEditor()->AddBreakpoint(1, String());
        TkvScript* script = report.Script();
        script->SetLines(report.GetScriptText());
        script->SetSyntaxType(QStringLiteral("PascalScript"));
        if (!script->Compile()) {
            std::fprintf(stderr, "%s\n", qPrintable(script->LastErrorText));
            return 1;
        }
        Integer calls = 0;
        const TkvRunLineEvent hook = [&](TkvScript*, const String&, const String& Position) {
            ++calls;
            designer.ScriptRunLine(Position);
        };
        std::vector<double> plain, hooked;
        for (int r = 0; r < rounds; ++r) {
            script->OnRunLine = nullptr;
            plain.push_back(BenchTime([&] { script->Execute(); }));
            script->OnRunLine = hook;
            hooked.push_back(BenchTime([&] { script->Execute(); }));
        }
        script->OnRunLine = nullptr;
        const double a = BenchMedian(hooked), b = BenchMedian(plain);
        std::printf("run,hook_calls_per_run,ms\nwith hook,%d,%.2f\nwithout hook,0,%.2f\nratio,,%.2f\n",
                    calls / rounds, a, b, a / b);
        designer.Hide();
    }
    return 0;
}
