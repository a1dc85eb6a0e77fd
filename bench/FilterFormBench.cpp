// The title filter form's value list rebuilt for one keystroke in its
// search box, over 5,000 and 50,000 values, beside a plain loop applying
// the same case-insensitive containment test to the same texts; the two
// are interleaved round by round. Prints medians (microseconds per
// rebuild) and their ratio: filter_form_bench [--rounds=N]
#include "BenchTiming.h"
#include "FilterDropDownFormsQz.h"
#include "Forms.h"
#include "GridLibraryQz.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const Summaries[] = {"备用金", "办公用品", "差旅费报销", "销售收入", "快递费", "Office supplies", "Travel"};

std::vector<String> MakeValues(int Count)
{
    std::vector<String> values;
    values.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i)
        values.push_back(QStringLiteral("%1 %2").arg(QString::fromUtf8(Summaries[i % 7])).arg(i));
    return values;
}

template <typename F>
double TimeUs(F&& Work)
{
    QElapsedTimer timer;
    timer.start();
    Work();
    return double(timer.nsecsElapsed()) / 1e3;
}

void Rebuild(int Count, int Rounds)
{
    const std::vector<String> values = MakeValues(Count);
    TFilterDropDownForm* form = GetFilterDropDownForm();
    form->GetValues()->Clear();
    for (const String& value : values)
        form->GetValues()->Add(value);
    form->PrepareCheckStates();
    form->HandleNeeded();
    form->SearchBox->HandleNeeded();
    const String search = QStringLiteral("o");
    form->SearchBox->SetText(search);
    std::vector<double> rebuild, loop;
    size_t listed = 0;
    for (int r = 0; r < Rounds; ++r) {
        rebuild.push_back(TimeUs([&] { form->RebuildValueList(); }));
        std::vector<int> kept;
        loop.push_back(TimeUs([&] {
            kept.clear();
            for (int i = 0; i < int(values.size()); ++i)
                if (values[size_t(i)].contains(search, Qt::CaseInsensitive))
                    kept.push_back(i);
        }));
        listed = kept.size();
    }
    if (size_t(form->ValueList->GetItems()->GetCount()) != listed + 1)
        std::fprintf(stderr, "the form listed %d lines, the loop kept %d\n",
                     int(form->ValueList->GetItems()->GetCount()), int(listed));
    const double b = BenchMedian(rebuild), l = BenchMedian(loop);
    std::printf("%d values, %d listed: rebuild %.0f us, plain loop %.0f us, ratio %.1f\n", Count, int(listed), b, l,
                b / l);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = BenchCount(argc, argv, "--rounds=", 21);
    Application->Initialize();
    InitializeGridLibraryQz();
    Rebuild(5000, rounds);
    Rebuild(50000, rounds);
    FinalizeGridLibraryQz();
    return 0;
}
