// readjournal FILE: reads the journal at FILE the way the program reads it,
// as one whole process to set beside the sqlite3 shell on the same file:
// the program's connection string with its password check, the entry
// window's ordered select, and every field of every row as text.

#include "ADODB.h"
#include "JournalDatabase.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: readjournal FILE\n";
        return 2;
    }
    try {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(JournalConnectionString(QString::fromLocal8Bit(argv[1])));
        connection.AfterConnect = [&](TObject*) { AddJournalIndex(connection.Database()); };
        TADOQuery journal(nullptr);
        journal.SetConnection(&connection);
        journal.SQL()->Add(QStringLiteral(u"select * from xianjing order by 序号"));
        journal.Open();
        qsizetype characters = 0;
        const TFields& fields = journal.Fields();
        for (; !journal.GetEof(); journal.Next())
            for (TField* field : fields)
                characters += field->GetAsString().size();
        std::cout << journal.GetRecordCount() << " rows, " << characters << " characters\n";
    } catch (const Exception& e) {
        std::cerr << "readjournal: " << e.Message().toStdString() << "\n";
        return 1;
    }
    return 0;
}
