// The report's variables and arrays, and the cache of compiled expressions.
#pragma once

#include "zmoClassComponent.h"

class TzmoVariable : public TCollectionItem {
    T_CLASS(TzmoVariable, TCollectionItem)
public:
    explicit TzmoVariable(TCollection* Collection) : TCollectionItem(Collection) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    String Name;
    Variant Value = Null();
};

// Named values in order; a name beginning with a blank heads a category
// that runs to the next header.
class TzmoVariables : public TCollection {
    T_CLASS(TzmoVariables, TCollection)
public:
    TzmoVariables() : TCollection(TzmoVariable::StaticClass()) {}
    TzmoVariable* Add() { return static_cast<TzmoVariable*>(TCollection::Add()); }
    TzmoVariable* Insert(Integer Index) { return static_cast<TzmoVariable*>(TCollection::Insert(Index)); }
    TzmoVariable* Items(Integer Index) const { return static_cast<TzmoVariable*>(GetItem(Index)); }
    // Ignoring case; -1 when none.
    Integer IndexOf(const String& AName) const;
    // Null when there is no such variable.
    Variant GetVariable(const String& AName) const;
    // Appends the variable when there is none.
    void SetVariable(const String& AName, const Variant& Value);
    void DeleteVariable(const String& AName);
    void DeleteCategory(const String& AName);
    // The last variable of the category; nothing without its header.
    void AddVariable(const String& Category, const String& AName, const Variant& Value);
    void GetCategoriesList(TStrings* List, bool ClearList = true) const;
    void GetVariablesList(const String& Category, TStrings* List) const;
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

private:
    // The index of the header " " + Category; -1 when none.
    Integer HeaderIndex(const String& Category) const;
    // The first header after Index, or Count.
    Integer NextHeader(Integer Index) const;
};

// Values by a key compared as text.
class TzmoArray : public TCollection {
    T_CLASS(TzmoArray, TCollection)
public:
    TzmoArray() : TCollection(TzmoVariable::StaticClass()) {}
    Variant GetVariable(const Variant& Index) const;
    void SetVariable(const Variant& Index, const Variant& Value);
};

// ---------------------------------------------------------------------------
// Expressions

// Compiles each expression text once into a function of the report's
// script language and evaluates it. Texts are told apart exactly, case
// included.
class TzmoExpressionCache : public TObject {
    T_CLASS(TzmoExpressionCache, TObject)
public:
    explicit TzmoExpressionCache(TkvScript* AOwningScript);
    ~TzmoExpressionCache() override;
    // The value of Expr, found in Parent's scope; an error comes back as
    // ErrorText (Value Null), never raised.
    void Calc(const String& Expr, String& ErrorText, Variant& Value, TkvScript* Parent);
    // Forgets every compiled expression.
    void Clear();
    // The number of expressions compiled since the last Clear.
    Integer Count() const { return Integer(FExpressions.size()); }
    TkvScript* CacheScript() const { return FCacheScript.get(); }
    TkvScript* OwningScript() const { return FOwningScript; }

    String ScriptLanguage;

private:
    // The compiled function of Expr, or nil with ErrorText set.
    TkvCustomVariable* Compile(const String& Expr, String& ErrorText);

    std::map<String, TkvCustomVariable*> FExpressions;
    std::unique_ptr<TkvScript> FCacheScript;
    TkvScript* FOwningScript;
};

// The variables every report and script shares.
TzmoVariables* zmoGlobalVariables();
// The model's lock around template reading (Unattended) and a dialog
// page's destruction.
std::recursive_mutex& zmoGlobalLock();
