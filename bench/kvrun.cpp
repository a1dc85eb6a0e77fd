// kvrun: compiles and runs one script file with the script engine.
//   kvrun [--language NAME] [--time] FILE
// Host procedure WriteLn(Value) writes the value's text and a line end.
// --time writes the compile and run times, in seconds, to standard error,
// and the processor time of each, which other load on the machine disturbs
// less.
// Exit codes: 0 success, 1 usage or unreadable file, 2 compile error or
// unknown language, 3 uncaught run-time error or out of memory.
#include "kv_iinterpreter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

namespace {

int Usage()
{
    std::fputs("usage: kvrun [--language NAME] [--time] FILE\n", stderr);
    return 1;
}

void PrintLine(FILE* Stream, const String& Text)
{
    const QByteArray bytes = Text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), Stream);
    std::fputc('\n', Stream);
}

int Run(const String& Language, const String& FileName, bool ReportTimes)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        PrintLine(stderr, QStringLiteral("cannot read ") + FileName);
        return 1;
    }
    TkvScript script(nullptr);
    script.AddRTTI();
    script.AddMethod(QStringLiteral("procedure WriteLn(Value: Variant)"),
                     [](TObject*, TClass, const String&, TkvMethodHelper* Caller) {
                         PrintLine(stdout, VarToStr(Caller->GetParam(0)));
                         return Variant();
                     });
    if (!Language.isEmpty())
        script.SetSyntaxType(Language);
    script.UnitsFolder = QFileInfo(FileName).absolutePath();
    script.GetLines()->SetText(QString::fromUtf8(file.readAll()));
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processorStart = std::clock();
    try {
        if (!script.Compile()) {
            const String unit = script.LastErrorUnit.isEmpty() ? FileName : script.LastErrorUnit;
            PrintLine(stderr, unit + u':' + script.LastErrorPos + QStringLiteral(": ") + script.LastErrorText);
            return 2;
        }
    } catch (const EOutOfMemory& e) {
        PrintLine(stderr, e.Message());
        return 3;
    } catch (const Exception& e) {
        PrintLine(stderr, e.Message());
        return 2;
    }
    const qint64 compileTime = timer.nsecsElapsed();
    const double compileProcessorTime = double(std::clock() - processorStart) / CLOCKS_PER_SEC;
    timer.restart();
    const std::clock_t runProcessorStart = std::clock();
    try {
        script.Execute();
    } catch (const Exception& e) {
        std::fflush(stdout);
        PrintLine(stderr, e.Message());
        return 3;
    }
    const qint64 runTime = timer.nsecsElapsed();
    const double runProcessorTime = double(std::clock() - runProcessorStart) / CLOCKS_PER_SEC;
    if (ReportTimes)
        std::fprintf(stderr, "compile %.9f\ncompile-cpu %.9f\nexecute %.9f\nexecute-cpu %.9f\n", compileTime / 1e9,
                     compileProcessorTime, runTime / 1e9, runProcessorTime);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    String language;
    String fileName;
    bool reportTimes = false;
    for (int i = 1; i < argc; ++i) {
        const String arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--language" && i + 1 < argc)
            language = QString::fromLocal8Bit(argv[++i]);
        else if (arg == u"--time")
            reportTimes = true;
        else if (fileName.isEmpty() && !arg.startsWith(u'-'))
            fileName = arg;
        else
            return Usage();
    }
    if (fileName.isEmpty())
        return Usage();
    kvscriptInitialization();
    return Run(language, fileName, reportTimes);
}
