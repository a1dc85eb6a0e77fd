// The benchmarks' workload: a journal database of many rows, made by the
// same code as the new-database tool and filled through the provider.
#pragma once

#include "ADODB.h"
#include "BenchTiming.h"
#include "JournalDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

// The row count of a benchmark's journal: the argument --rows=N, which is
// taken out of the arguments, else the environment's JOURNAL_ROWS, else
// 100,000.
inline int BenchRows(int& argc, char** argv)
{
    int rows = 100000;
    if (const char* value = std::getenv("JOURNAL_ROWS"))
        rows = std::atoi(value);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) != 0)
            continue;
        rows = std::atoi(argv[i] + 7);
        for (int j = i; j < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    return rows;
}

// The argument --runs=N (at least 1), else Default.
inline int BenchRuns(int argc, char** argv, int Default) { return BenchCount(argc, argv, "--runs=", Default); }

// The process's resident memory now, in bytes.
inline long long ResidentBytes()
{
    long long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Makes `fileName` (which must not exist) with `rows` journal rows.
inline void MakeBenchJournal(const String& fileName, const String& password, int rows)
{
    CreateJournalDatabase(fileName, password, "admin", "");
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + fileName
                                   + ";Jet OLEDB:Database Password=\"" + password + "\"");
    TADOQuery journal(nullptr);
    journal.SetConnection(&connection);
    journal.SQL()->Add("select * from xianjing");
    journal.Open();
    connection.BeginTrans();
    double balance = 2000;
    for (int i = 0; i < rows; ++i) {
        bool income = i % 3 == 0;
        double amount = 10 + i % 97 + (i % 4) * 0.25;
        balance += income ? amount : -amount;
        journal.Append();
        journal.FieldByName("序号")->SetAsInteger(i);
        journal.FieldByName("日期")->SetAsString(FormatDateTime("yyyy-mm-dd", EncodeDate(2016, 5, 1) + i / 50));
        journal.FieldByName("摘要")->SetAsString(i == 0 ? QStringLiteral("期初余额") : QString("摘要第%1笔现金往来").arg(i));
        journal.FieldByName(income ? "收入金额" : "支出金额")->SetAsString(FloatToStr(amount));
        journal.FieldByName("余额")->SetAsString(FloatToStr(balance));
        journal.FieldByName("经办人")->SetAsString(QStringLiteral("张三"));
        journal.FieldByName("凭证号")->SetAsString(QString("P%1").arg(i, 6, 10, QChar(u'0')));
        journal.Post();
    }
    connection.CommitTrans();
}
