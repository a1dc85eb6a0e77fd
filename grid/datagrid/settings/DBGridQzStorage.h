// The data grid's layout-storage interceptors: a column's Width and the
// order of the grid's columns as the text ColumnsIndex, for a layout store
// that reads and writes them instead of the targets' own properties.
#pragma once

#include "PropFilerQz.h"

class TColumnQz;
class TDBGridColumnsQz;

// A column's Width as a store writes it.
class TColumnQzPropertyInterceptor : public TStoragePropertyInterceptor {
    T_CLASS(TColumnQzPropertyInterceptor, TStoragePropertyInterceptor)
public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
    static void PublishProperties(TPropPublisher& p);
    TColumnQz* GetColumn() const;

    // The column's width as the store would give it back: the remembered
    // own width while its grid auto-fits, else Width.
    Integer GetWidth() const;
    // While the grid auto-fits, the remembered own width (the displayed
    // width stays auto-fitted); otherwise the column's Width.
    void SetWidth(Integer Value);
};

// The order of the columns: every FieldName in double quotes (an embedded
// double quote doubled), separated by commas.
class TColumnsQzPropertyInterceptor : public TStoragePropertyInterceptor {
    T_CLASS(TColumnsQzPropertyInterceptor, TStoragePropertyInterceptor)
public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
    static void PublishProperties(TPropPublisher& p);
    TDBGridColumnsQz* GetColumns() const;

    String GetColumnsIndex() const;
    // Moves the first column of each listed name, searched in the order of
    // the moment, to the name's position; unknown names keep their place
    // empty.
    void SetColumnsIndex(const String& Value);

private:
    String FColumnsIndex;
};

// The values of a variant array as single-quoted texts (embedded quotes
// doubled), joined by commas; any other value as its text.
String VariantToQuotedCommaText(const Variant& Value);

void RegisterDBGridQzStorageInterceptors();
