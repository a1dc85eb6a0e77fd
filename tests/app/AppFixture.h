// A fresh journal database in a temporary folder that stands in for the
// program's folder and the user's configuration folder, the test driver,
// and the program's windows made as the entry makes them.
#pragma once

#include "AppFolder.h"
#include "IniFiles.h"
#include "JetProvider.h"
#include "JournalDatabase.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit12.h"
#include "Unit13.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"
#include "testing/GuiDriver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The first user of every fixture database, made by the new-database code.
inline const String FirstUser = QStringLiteral(u"管理员");
inline const String FirstPassword = QStringLiteral("Adm1n");

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SetUserConfigDirForTesting(Folder.path());
        SetAppFolderForTesting(Folder.path());
        SetClockForTesting([] { return EncodeDate(2016, 5, 1) + EncodeTime(9, 30, 0, 0); });
        CreateJournalDatabase(DatabaseFile(), QStringLiteral("273915"), FirstUser, FirstPassword);
    }

    void TearDown() override
    {
        FreeForms();
        SetClockForTesting({});
        SetAppFolderForTesting({});
        SetUserConfigDirForTesting({});
    }

    String DatabaseFile() const { return Folder.path() + QStringLiteral("/wvk.mdb"); }

    // The database password setting of the user's configuration.
    void SetPasswordSetting(const String& Value)
    {
        TIniFile ini(Folder.path() + QStringLiteral("/cashjournal.ini"));
        ini.WriteString(QStringLiteral("Database"), QStringLiteral("Password"), Value);
    }

    // Runs a statement on a connection of its own.
    void Exec(const String& Sql)
    {
        TADOQuery query(nullptr);
        query.SetConnection(&Connection());
        query.SQL()->Add(Sql);
        query.ExecSQL();
    }

    // The first column of the first row.
    String Value(const String& Sql)
    {
        TADOQuery query(nullptr);
        query.SetConnection(&Connection());
        query.SQL()->Add(Sql);
        query.Open();
        return query.Fields().GetField(0)->GetAsString();
    }

    // The windows as the entry makes them, and the main window shown; the
    // login window's names are read once the database has opened in the
    // background, which this waits for (its error is raised again for them).
    void StartProgram()
    {
        CreateApplicationForms();
        Form1->Show();
        try {
            Form1->ADOConnection1->Open();
        } catch (const Exception&) {
        }
        Driver.ProcessEvents();
    }

    void FreeForms()
    {
        Driver.ProcessEvents();
        for (TComponent* form : std::initializer_list<TComponent*>{Form13, Form12, Form10, Form9, Form8, Form6, Form5,
                                                                    Form4, Form3, Form2, Form1, dm})
            delete form;
        Form1 = nullptr, Form2 = nullptr, Form3 = nullptr, Form4 = nullptr, Form5 = nullptr, Form6 = nullptr;
        Form8 = nullptr, Form9 = nullptr, Form10 = nullptr, Form12 = nullptr, Form13 = nullptr, dm = nullptr;
    }

    // Types a name and a password and presses 确认.
    void LogIn(const String& Name, const String& Password)
    {
        Form2->ComboBox1->SetText(Name);
        Form2->Edit1->SetText(Password);
        Driver.Click(Form2->BitBtn1, TPoint(10, 10));
        Driver.ProcessEvents();
    }

    std::vector<String> MessageTexts() const
    {
        std::vector<String> texts;
        for (const auto& box : Driver.MessageBoxes)
            texts.push_back(box.Text);
        return texts;
    }

    bool ToolbarEnabled() const
    {
        return Form1->ToolButton1->GetEnabled() && Form1->ToolButton4->GetEnabled() &&
               Form1->ToolButton5->GetEnabled() && Form1->ToolButton18->GetEnabled() &&
               Form1->ToolButton11->GetEnabled();
    }

    bool ToolbarDisabled() const
    {
        return !Form1->ToolButton1->GetEnabled() && !Form1->ToolButton4->GetEnabled() &&
               !Form1->ToolButton5->GetEnabled() && !Form1->ToolButton18->GetEnabled() &&
               !Form1->ToolButton11->GetEnabled();
    }

    String Panel(Integer Index) const { return Form1->StatusBar1->GetPanels()->Items(Index)->GetText(); }

    TGuiDriver Driver;
    QTemporaryDir Folder;

private:
    TADOConnection& Connection()
    {
        if (!FConnection) {
            FConnection = std::make_unique<TADOConnection>(nullptr);
            FConnection->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                             DatabaseFile() +
                                             QStringLiteral(";Jet OLEDB:Database Password=273915;"));
        }
        return *FConnection;
    }

    std::unique_ptr<TADOConnection> FConnection;
};
