// The journal entry window over a small fixture journal: rows are written
// and read back as "序号|日期|摘要|收入金额|支出金额|余额|经办人" in the order
// of entry; beeps and the dialogs that do not go through message boxes
// (confirmations, plain messages) are recorded.
#pragma once

#include "AppFixture.h"
#include "Dialogs.h"

#include <QStringList>

class EntryTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetBeepHook([this] { ++Beeps; });
        SetDialogHandler([this](TDialogRequest& Request) {
            Dialogs.push_back(Request);
            if (DialogAnswers.empty())
                return Request.DefaultId;
            const Integer answer = DialogAnswers.front();
            DialogAnswers.erase(DialogAnswers.begin());
            return answer;
        });
    }

    void TearDown() override
    {
        FReader.reset();
        SetDialogHandler({});
        SetBeepHook({});
        Application->SetTitle(String());
        FormatSettings = TFormatSettings();
        AppTest::TearDown();
    }

    // Appends fixture rows, each "序号|日期|摘要|收入金额|支出金额|余额|经办人";
    // an empty amount is stored as NULL.
    void AddRows(const std::vector<const char16_t*>& Rows)
    {
        for (const char16_t* row : Rows) {
            const QStringList v = QString::fromUtf16(row).split(u'|');
            auto text = [](const String& s) { return s.isEmpty() ? QStringLiteral("NULL") : QuotedStr(s); };
            Exec(QStringLiteral(u"insert into xianjing(序号, 日期, 摘要, 收入金额, 支出金额, 余额, 经办人) values(") +
                 v[0] + u',' + QuotedStr(v[1]) + u',' + QuotedStr(v[2]) + u',' + text(v[3]) + u',' + text(v[4]) +
                 u',' + QuotedStr(v[5]) + u',' + QuotedStr(v[6]) + u')');
        }
    }

    // The journal as stored, in the order of entry.
    std::vector<String> Rows()
    {
        if (!FReader) {
            FReader = std::make_unique<TADOConnection>(nullptr);
            FReader->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                         DatabaseFile() + QStringLiteral(";Jet OLEDB:Database Password=273915;"));
        }
        TADOQuery query(nullptr);
        query.SetConnection(FReader.get());
        query.SQL()->Add(QStringLiteral(u"select 序号, 日期, 摘要, 收入金额, 支出金额, 余额, 经办人 from xianjing "
                                        u"order by rowid"));
        query.Open();
        std::vector<String> rows;
        for (; !query.GetEof(); query.Next()) {
            QStringList values;
            for (TField* field : query.Fields())
                values << field->GetAsString();
            rows.push_back(values.join(u'|'));
        }
        return rows;
    }

    // The 余额 column in the order of entry.
    std::vector<String> Balances()
    {
        std::vector<String> balances;
        for (const String& row : Rows())
            balances.push_back(row.split(u'|')[5]);
        return balances;
    }

    // Empties the journal and the summaries and hides the windows, whose
    // fields are emptied, for the next case of a table. The windows and the
    // open connection stay.
    void Restart()
    {
        Exec(QStringLiteral("delete from xianjing"));
        Exec(QStringLiteral("delete from changyongzheyao"));
        if (Form4) {
            Form3->Close();
            Form4->Close();
            for (TEdit* edit : {Form4->Edit1, Form4->Edit2, Form4->Edit3, Form4->Edit5})
                edit->Clear();
            Form4->ComboBox1->SetText(String());
        }
        Driver.ProcessEvents();
        Driver.MessageBoxes.clear();
        Driver.Exceptions.clear();
        Driver.ModalCaptions.clear();
        Dialogs.clear();
        DialogAnswers.clear();
        Beeps = 0;
    }

    // Starts the program when it is not running and shows the entry window.
    void OpenEntry()
    {
        if (!Form1)
            StartProgram();
        Form4->Show();
        Driver.ProcessEvents();
        Driver.MessageBoxes.clear();
    }

    void Press(TToolButton* Button)
    {
        Driver.Click(Button, TPoint(5, 5));
        Driver.ProcessEvents();
    }

    // Runs Event as the grid's mouse handling will: an error goes to the
    // default handler.
    static void AsFromInput(const std::function<void()>& Event)
    {
        try {
            Event();
        } catch (...) {
            Application->HandleException(nullptr);
        }
    }

    // Makes the query's row RecNo (from 1) the current row.
    void GoToRow(Integer RecNo)
    {
        if (RecNo > 0)
            Form4->ADOQuery1->SetRecNo(RecNo);
    }

    // Fills the amount fields and the summary as typed text.
    void Fill(const String& Income, const String& Expense, const String& Summary = QStringLiteral(u"摘要"))
    {
        Form4->Edit1->SetText(Income);
        Form4->Edit2->SetText(Expense);
        Form4->ComboBox1->SetText(Summary);
    }

    String Status(Integer Index) const { return Form4->StatusBar1->GetPanels()->Items(Index)->GetText(); }

    // The texts of a list, one per item.
    static std::vector<String> Items(TStrings* List)
    {
        std::vector<String> items;
        for (Integer i = 0; i < List->GetCount(); ++i)
            items.push_back(List->GetStrings(i));
        return items;
    }

    int Beeps = 0;
    std::vector<TDialogRequest> Dialogs;
    std::vector<Integer> DialogAnswers;

private:
    std::unique_ptr<TADOConnection> FReader; // reads what the window stored
};

inline const String Greeting = QStringLiteral(u"你好!");
