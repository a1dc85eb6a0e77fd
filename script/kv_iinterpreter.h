// The script component: one script program with its source, language and
// the error of its last compilation.
#pragma once

#include "Classes.h"

#include <functional>

class TkvScript;

// Supplies the text of a unit named in a uses clause (source or
// intermediate program); UnitText starts empty.
using TkvGetUnitEvent = std::function<void(TkvScript* Sender, const String& UnitName, String& UnitText)>;

class TkvScript : public TComponent {
    T_CLASS(TkvScript, TComponent)
public:
    explicit TkvScript(TComponent* AOwner);
    ~TkvScript() override;

    TStrings* GetLines() const { return FLines; }
    // Copies the given lines into the script's own list.
    void SetLines(TStrings* Value);
    const String& GetSyntaxType() const { return FSyntaxType; }
    void SetSyntaxType(const String& Value) { FSyntaxType = Value; }

    TkvGetUnitEvent OnGetUnit;
    TkvGetUnitEvent OnGetILUnit;
    // Identifiers may also hold every character from code 128 up.
    bool NationalIdents = false;
    // Folder that unit files are read from when OnGetUnit is not assigned;
    // empty means the program's folder.
    String UnitsFolder;

    String LastErrorText;
    String LastErrorPos;
    String LastErrorUnit;

private:
    TStringList* FLines;
    String FSyntaxType = QStringLiteral("PascalScript");
};

// Initialisation of the script engine: registers the built-in languages.
// The program calls it once at start-up, before any script compiles.
void kvscriptInitialization();
