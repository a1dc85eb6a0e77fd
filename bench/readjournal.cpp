// readjournal FILE [--stages]: reads the journal at FILE the way the
// program reads it, as one whole process to set beside the sqlite3 shell on
// the same file: the program's connection string with its password check,
// the entry window's ordered select, and every field of every row as text.
// With --stages it prints on stderr where the time goes: the open with its
// password check, the statement's prepare, SQLite stepping the rows alone
// and with every column as text (separate passes, so not for the
// whole-process comparison), the query's open, which adds packing the rows,
// and reading the fields as strings; then the peak resident memory of the
// whole process (the password check's buffer included) and of the read
// alone (the peak is set back to the resident size after the open).

#include "ADODB.h"
#include "JournalDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace {

const String OrderedJournal = QStringLiteral(u"select * from xianjing order by 序号");

double MillisecondsOf(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// SQLite alone on the program's connection: the prepare, a pass that only
// steps, and a pass that also takes every column as text.
void PrintSqliteStages(TJetDatabase& Db)
{
    std::optional<TSqlStatement> statement;
    const double prepare = MillisecondsOf([&] { statement.emplace(Db.Prepare(OrderedJournal)); });
    const double step = MillisecondsOf([&] {
        while (statement->Step()) {
        }
    });
    statement->Reset();
    size_t bytes = 0;
    const double text = MillisecondsOf([&] {
        while (statement->Step())
            for (int i = 0; i < statement->ColumnCount(); ++i)
                bytes += statement->ColumnText(i).size();
    });
    std::fprintf(stderr, "prepare %.1f ms\nstep %.1f ms\nstep with columns as text %.1f ms (%zu bytes)\n", prepare,
                 step, text, bytes);
}

// The peak resident size (VmHWM) in MB.
double PeakResidentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Sets the peak resident size back to the resident size now.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv)
{
    const bool stages = argc == 3 && std::strcmp(argv[2], "--stages") == 0;
    if (argc != 2 && !stages) {
        std::cerr << "usage: readjournal FILE [--stages]\n";
        return 2;
    }
    try {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(JournalConnectionString(QString::fromLocal8Bit(argv[1])));
        connection.AfterConnect = [&](TObject*) { AddJournalIndex(connection.Database()); };
        const double open = MillisecondsOf([&] { connection.Open(); });
        if (stages)
            PrintSqliteStages(connection.Database());
        TADOQuery journal(nullptr);
        journal.SetConnection(&connection);
        journal.SQL()->Add(OrderedJournal);
        // The password check's buffer is given back by now: the read's own
        // peak starts from the resident size here.
        const double peakBeforeRead = PeakResidentMB();
        if (stages)
            ResetPeakResident();
        const double query = MillisecondsOf([&] { journal.Open(); });
        qsizetype characters = 0;
        const TFields& fields = journal.Fields();
        const double read = MillisecondsOf([&] {
            for (; !journal.GetEof(); journal.Next())
                for (TField* field : fields)
                    characters += field->GetAsString().size();
        });
        std::cout << journal.GetRecordCount() << " rows, " << characters << " characters\n";
        if (stages)
            std::fprintf(stderr, "open with the password check %.1f ms\nquery open (all rows packed) %.1f ms\n"
                                 "fields read as strings %.1f ms\n",
                         open, query, read);
        if (stages)
            std::fprintf(stderr, "peak resident: whole process %.1f MB, the read alone %.1f MB\n",
                         std::max(peakBeforeRead, PeakResidentMB()), PeakResidentMB());
    } catch (const Exception& e) {
        std::cerr << "readjournal: " << e.Message().toStdString() << "\n";
        return 1;
    }
    return 0;
}
