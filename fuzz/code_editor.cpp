// A report's script in the designer's code editor: loaded, coloured and
// painted, selected whole and searched. The first byte picks the colouring
// language (its value mod 5: PascalScript, C++Script, BasicScript, JScript,
// SQL); the rest is the script text.
#include "FuzzInput.h"
#include "kv_iinterpreter.h"
#include "zmoSynMemo.h"

#include <QWidget>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TzmoSyntaxMemo* editor = [] {
        StartApplication();
        kvscriptInitialization();
        auto* form = new TForm(nullptr);
        form->SetBounds(0, 0, 640, 400);
        auto* made = new TzmoSyntaxMemo(form);
        made->SetParent(form);
        made->SetAlign(alClient);
        form->Show();
        return made;
    }();
    if (size == 0)
        return 0;
    static const char* const languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript", "SQL"};
    editor->SetSyntax(QString::fromLatin1(languages[data[0] % 5]));
    TStringList lines;
    lines.SetText(QString::fromUtf8(FuzzBytes(data + 1, size - 1)));
    editor->SetLines(&lines);
    editor->Widget()->repaint();
    editor->SelectAll();
    const String text = editor->GetSelText();
    Integer offset = 0;
    editor->Find(text.left(3), false, offset);
    editor->SetCaretPos(1, editor->GetLines()->GetCount());
    editor->Widget()->repaint();
    return 0;
}
