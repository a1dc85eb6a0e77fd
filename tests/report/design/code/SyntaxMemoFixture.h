// A code editor on a shown form, focused, with the script engine's
// languages registered; lines are given and read as "\n"-joined text.
#pragma once

#include "GuiDriver.h"
#include "kv_iinterpreter.h"
#include "zmoSynMemo.h"

#include <gtest/gtest.h>

struct TSyntaxMemoFixture : ::testing::Test {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TzmoSyntaxMemo* Memo = nullptr;

    TSyntaxMemoFixture()
    {
        kvscriptInitialization();
        Form->SetBounds(0, 0, 640, 400);
        Memo = new TzmoSyntaxMemo(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetAlign(alClient);
        Form->Show();
        Driver.ProcessEvents();
        Memo->SetFocus();
        Driver.ProcessEvents();
    }

    void Load(const String& Text)
    {
        TStringList lines;
        lines.SetText(Text);
        Memo->SetLines(&lines);
    }
    // Read as the designer reads them: the next outside change of the
    // lines then counts as a reload (the editor's own edits never do).
    String Text() const
    {
        TStrings* lines = const_cast<TzmoSyntaxMemo*>(Memo)->GetLines();
        QStringList parts;
        for (Integer i = 0; i < lines->GetCount(); ++i)
            parts.append(lines->GetStrings(i));
        return parts.join(u'\n');
    }
    void Press(Word Key, TShiftState Shift = {}) { Driver.PressKey(Key, Shift); }
    TPoint Caret() const { return Memo->GetCaretPos(); }
};

inline std::ostream& operator<<(std::ostream& Out, const TPoint& P)
{
    return Out << '(' << P.X << ", " << P.Y << ')';
}
