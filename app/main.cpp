// The program's entry: the application object and its main form.
#include "Forms.h"

int main()
{
    Application->Initialize();
    Application->SetTitle(QStringLiteral(u"现金日记帐管理"));
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->SetCaption(QStringLiteral(u"现金日记帐管理"));
    mainForm->SetClientSize(792, 487);
    mainForm->SetPosition(poScreenCenter);
    Application->Run();
    return 0;
}
