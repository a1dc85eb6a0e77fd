// Field definitions and the data structure of an in-memory table.
#include "MemTableDataFixtures.h"

using namespace memtable_test;

namespace {

// A component name is the field name without the characters an identifier can't hold. If the rest
// starts with a digit or is empty, the class name without its T goes in front, and a name already
// taken gets a number appended. "sum 2" becomes "sum2", which equals "SUM2" when case is ignored,
// so a further 2 makes it "sum22".
TEST(MemTableFields, ComponentNamesFromFieldNames)
{
    const struct {
        std::vector<const char16_t*> FieldNames; // each a new string definition; the last one is checked
        const char16_t* Expected;
    } cases[] = {
        {{u"Unit Price"}, u"UnitPrice"},
        {{u"Unit Price", u"Unit-Price"}, u"UnitPrice2"},
        {{u"1st"}, u"MTStringDataFieldQz1st"},
        {{u"现金-%"}, u"MTStringDataFieldQz"},
        {{u"a\U0001F600b"}, u"ab"},
        {{u"Sum", u"SUM2", u"sum 2"}, u"sum22"},
    };
    for (const auto& c : cases) {
        // Each case gets its own table, otherwise the names left by one case would cause number
        // suffixes in the next.
        TMemTableDataQz data(nullptr);
        TMTDataFieldQz* field = nullptr;
        for (const char16_t* name : c.FieldNames) {
            field = data.GetDataStruct()->CreateField<TMTStringDataFieldQz>();
            field->SetFieldName(QString::fromUtf16(name));
        }
        // Only the last definition is checked; the earlier ones are there to occupy names. The
        // expected name is added to the message to tell the cases apart.
        EXPECT_EQ(field->GetName(), QString::fromUtf16(c.Expected)) << QString::fromUtf16(c.Expected).toStdString();
    }
}

// Field names are compared without case, so "AMOUNT" would clash with the field's own "Amount" if
// a change of case alone were checked for duplicates. The component name gets no such exemption:
// the new one meets the field's own current name and comes out as "AMOUNT2".
TEST(MemTableFields, CaseOnlyRenameSkipsTheDuplicateCheck)
{
    TMemTableDataQz data(nullptr);
    auto* field = data.GetDataStruct()->CreateField<TMTStringDataFieldQz>();
    field->SetFieldName(QStringLiteral("Amount"));
    field->SetFieldName(QStringLiteral("AMOUNT"));
    EXPECT_EQ(field->GetFieldName(), QStringLiteral("AMOUNT"));
    EXPECT_EQ(field->GetName(), QStringLiteral("AMOUNT2"));
}

// Covers the refusals of a bad name and the three ways to look one up. Lookups ignore case, and an
// unknown name raises in FieldByName and GetFieldList but gives -1 from IndexOfFieldName.
TEST(MemTableFields, NameErrors)
{
    TTable table;
    TMTDataStructQz* structure = table.Data.GetDataStruct();
    // "name" differs from the existing "Name" in case alone and still counts as a duplicate.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { structure->GetField(fQty)->SetFieldName(QStringLiteral("name")); }),
              QStringLiteral("Duplicate field name 'name'"));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { structure->GetField(fQty)->SetFieldName(QString()); }),
              QStringLiteral("Field name missing"));
    // Neither refused rename may have touched the field, so the checks have to come before the
    // name is stored.
    EXPECT_EQ(structure->GetField(fQty)->GetFieldName(), QStringLiteral("Qty"));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { structure->FieldByName(QStringLiteral("Nope")); }),
              QStringLiteral("DataStruct: Field 'Nope' not found"));
    // With a null list the names are still resolved, so an unknown one raises even though there is
    // nowhere to put the result.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { structure->GetFieldList(nullptr, QStringLiteral("Qty;Nope")); }),
              QStringLiteral("DataStruct: Field 'Nope' not found"));
    EXPECT_EQ(structure->FindField(QStringLiteral("PRICE")), structure->GetField(fPrice));
    EXPECT_EQ(structure->IndexOfFieldName(QStringLiteral("day")), fDay);
    EXPECT_EQ(structure->IndexOfFieldName(QStringLiteral("Nope")), -1);
    std::vector<TMTDataFieldQz*> list;
    // The list follows the order of the names asked for, not the order of the structure: ID comes
    // first although it was defined last.
    structure->GetFieldList(&list, QStringLiteral("ID;Name"));
    EXPECT_EQ(list, (std::vector<TMTDataFieldQz*>{structure->GetField(fId), structure->GetField(fName)}));
}

// Display widths are derived from the kind, size or precision of a definition until one is set
// explicitly. The expected numbers are therefore the defaults that callers see when they set
// nothing.
TEST(MemTableFields, SizesAndDisplayWidths)
{
    TMemTableDataQz data(nullptr);
    TMTDataStructQz* s = data.GetDataStruct();
    auto* text = s->CreateField<TMTStringDataFieldQz>();
    EXPECT_EQ(text->GetSize(), 20);
    EXPECT_EQ(text->GetDisplayWidth(), 20);
    // The derived width follows the size up to a ceiling: size 20 gives 20, while size 250 gives
    // 100 rather than 250.
    text->SetSize(250);
    EXPECT_EQ(text->GetDisplayWidth(), 100);
    // From here on the explicit width wins, even though it is far below the size of 250.
    text->SetDisplayWidth(7);
    EXPECT_EQ(text->GetDisplayWidth(), 7);

    auto* bcd = s->CreateField<TMTNumericDataFieldQz>();
    EXPECT_EQ(bcd->GetAlignment(), taRightJustify);
    bcd->SetNumericDataType(fdtBCDQz);
    bcd->SetPrecision(10);
    // One more than the precision of 10. The scale of 4 checked next was never set, so it is the
    // default.
    EXPECT_EQ(bcd->GetDisplayWidth(), 11);
    EXPECT_EQ(bcd->GetScale(), 4);
    auto* large = s->CreateField<TMTNumericDataFieldQz>();
    large->SetNumericDataType(fdtLargeintQz);
    EXPECT_EQ(large->GetDisplayWidth(), 15);
    EXPECT_EQ(s->CreateField<TMTBooleanDataFieldQz>()->GetDisplayWidth(), 5);
    EXPECT_EQ(s->CreateField<TMTDateTimeDataFieldQz>()->GetDisplayWidth(), 18);
    EXPECT_EQ(s->CreateField<TMTVariantDataFieldQz>()->GetDisplayWidth(), 15);

    // Index 4 is the date definition, the fifth one created above: text, bcd, large, boolean,
    // date. The cast gives both list elements one type, which the braced list needs for deduction.
    for (TMTDataFieldQz* sizeless : {static_cast<TMTDataFieldQz*>(large), s->GetField(4)})
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { sizeless->SetSize(8); }), QStringLiteral("Invalid field size"));
}

// Each definition is given a dataset field type and must report that same type back, together with
// the variant type its values are held in. Adding a data type to a definition class means keeping
// both directions in step.
TEST(MemTableFields, VariantTypeFollowsTheDataType)
{
    TMemTableDataQz data(nullptr);
    TMTDataStructQz* s = data.GetDataStruct();
    // The same class appears several times because one definition kind serves several data types:
    // a numeric one holds varSmallint, varDouble or varCurrency depending on the type it was
    // given.
    const struct {
        TMTDataFieldQz* Field;
        TFieldType DataType;
        TVarType VarType;
    } cases[] = {
        {s->CreateField<TMTStringDataFieldQz>(), ftString, varString},
        {s->CreateField<TMTStringDataFieldQz>(), ftWideString, varOleStr},
        {s->CreateField<TMTNumericDataFieldQz>(), ftSmallint, varSmallint},
        {s->CreateField<TMTNumericDataFieldQz>(), ftAutoInc, varInteger},
        {s->CreateField<TMTNumericDataFieldQz>(), ftFloat, varDouble},
        {s->CreateField<TMTNumericDataFieldQz>(), ftBCD, varCurrency},
        {s->CreateField<TMTNumericDataFieldQz>(), ftLargeint, varInt64},
        {s->CreateField<TMTNumericDataFieldQz>(), ftFMTBcd, varFMTBcd},
        {s->CreateField<TMTSQLTimeStampDataFieldQz>(), ftTimeStamp, varSQLTimeStamp},
        {s->CreateField<TMTDateTimeDataFieldQz>(), ftDateTime, varDate},
        {s->CreateField<TMTBooleanDataFieldQz>(), ftBoolean, varBoolean},
        {s->CreateField<TMTBlobDataFieldQz>(), ftMemo, varString},
        {s->CreateField<TMTVariantDataFieldQz>(), ftVarBytes, varByteArrayQz},
        {s->CreateField<TMTVariantDataFieldQz>(), ftVariant, varVariant},
        {s->CreateField<TMTInterfaceDataFieldQz>(), ftIDispatch, varDispatch},
        {s->CreateField<TMTRefObjectFieldQz>(), ftUnknown, varInteger},
    };
    for (const auto& c : cases) {
        c.Field->SetDataTypeFromFieldType(c.DataType);
        EXPECT_EQ(c.Field->GetDataType(), c.DataType) << c.Field->ClassName().toStdString();
        EXPECT_EQ(c.Field->GetValueVarType(), c.VarType) << c.Field->ClassName().toStdString() << " " << c.DataType;
    }
    // cases[0] is a string definition, so an integer type is outside what it accepts. The base
    // class refuses as well, but with its own wording, and the two messages are compared
    // literally.
    EXPECT_EQ(MessageOf<Exception>([&] { cases[0].Field->SetDataTypeFromFieldType(ftInteger); }),
              QStringLiteral("Can not assign DataType from Field"));
    TMTDataFieldQz base(nullptr);
    EXPECT_EQ(MessageOf<Exception>([&] { base.SetDataTypeFromFieldType(ftInteger); }),
              QStringLiteral("Can't assign DataType from Field"));
}

// The copy is built without a structure, so its name "Amount" has no neighbours to clash with. All
// values set on the source differ from one another, so a mix-up between two settings such as scale
// and precision would show.
TEST(MemTableFields, AssignCopiesSettingsAndClassID)
{
    TMemTableDataQz data(nullptr);
    auto* source = data.GetDataStruct()->CreateField<TMTNumericDataFieldQz>();
    source->SetFieldName(QStringLiteral("Amount"));
    source->SetNumericDataType(fdtBCDQz);
    source->SetScale(2);
    source->SetPrecision(12);
    source->SetCurrency(true);
    source->SetDisplayLabel(QStringLiteral(u"金额"));
    source->SetRequired(true);
    TMTNumericDataFieldQz copy(nullptr);
    copy.Assign(source);
    EXPECT_EQ(copy.GetFieldName(), QStringLiteral("Amount"));
    EXPECT_EQ(copy.GetNumericDataType(), fdtBCDQz);
    EXPECT_EQ(copy.GetScale(), 2);
    EXPECT_EQ(copy.GetPrecision(), 12);
    EXPECT_TRUE(copy.GetCurrency());
    EXPECT_EQ(copy.GetDisplayLabel(), QStringLiteral(u"金额"));
    EXPECT_TRUE(copy.GetRequired());
    EXPECT_EQ(copy.GetClassID(), source->GetClassID());
    // A newly built definition of the same class has a different ClassID, which shows that the
    // equality above comes from Assign copying the value and not from the class.
    EXPECT_NE(TMTNumericDataFieldQz(nullptr).GetClassID(), source->GetClassID());
}

// Takes settings from a platform field into a definition and puts them onto a second, fresh field.
// Checking the definition in between tells a fault in reading from one in writing.
TEST(MemTableFields, SettingsTravelToAndFromPlatformFields)
{
    TMTNumericDataFieldQz bcdDef(nullptr);
    bcdDef.SetNumericDataType(fdtBCDQz);
    TBCDField bcd(nullptr);
    // Currency keeps its value in ten-thousandths, so raw 1234500 is 123.45 and raw -10000 is -1.
    bcd.SetMaxValue(Currency::FromRaw(1234500));
    bcd.SetMinValue(Currency::FromRaw(-10000));
    bcd.SetCurrency(true);
    bcd.SetSize(2);
    bcd.SetDisplayLabel(QStringLiteral(u"余额"));
    bcdDef.AssignFromField(&bcd);
    EXPECT_DOUBLE_EQ(bcdDef.GetMaxValue(), 123.45);
    EXPECT_DOUBLE_EQ(bcdDef.GetMinValue(), -1);
    EXPECT_TRUE(bcdDef.GetCurrency());
    // The size of a platform BCD field is its number of decimals, so it arrives as the scale of
    // the definition and goes back as the size.
    EXPECT_EQ(bcdDef.GetScale(), 2);
    EXPECT_EQ(bcdDef.GetDisplayLabel(), QStringLiteral(u"余额"));
    TBCDField back(nullptr);
    bcdDef.AssignToField(&back);
    // Compares the raw integers, so 123.45 must return as exactly 1234500 and not one unit off
    // after its trip through floating point.
    EXPECT_EQ(back.GetMaxValue().Value, 1234500);
    EXPECT_EQ(back.GetMinValue().Value, -10000);
    EXPECT_EQ(back.GetSize(), 2);
    EXPECT_TRUE(back.GetCurrency());

    TMTNumericDataFieldQz floatDef(nullptr);
    // The data type is chosen before AssignFromField, so the definition already is a float one
    // when it reads the field.
    floatDef.SetNumericDataType(fdtFloatQz);
    TFloatField real(nullptr);
    real.SetPrecision(7);
    real.SetMaxValue(9.5);
    real.SetDisplayFormat(QStringLiteral("0.00"));
    floatDef.AssignFromField(&real);
    TFloatField realBack(nullptr);
    floatDef.AssignToField(&realBack);
    EXPECT_EQ(realBack.GetPrecision(), 7);
    EXPECT_DOUBLE_EQ(realBack.GetMaxValue(), 9.5);
    EXPECT_EQ(realBack.GetDisplayFormat(), QStringLiteral("0.00"));

    TMTNumericDataFieldQz intDef(nullptr);
    intDef.SetMaxValue(99.9);
    TIntegerField integer(nullptr);
    intDef.AssignToField(&integer);
    // The limit loses its fraction on the way to an integer field: 99.9 arrives as 99, not rounded
    // up to 100.
    EXPECT_EQ(integer.GetMaxValue(), 99);
}

// Each definition kind against the platform field it stands for: the
// settings read from a field come back onto a fresh one.
TEST(MemTableFields, KindSpecificSettingsRoundTripThroughPlatformFields)
{
    TStringField text(nullptr);
    text.SetFixedChar(true);
    text.SetTransliterate(false);
    text.SetDefaultExpression(QStringLiteral("'无'"));
    TMTStringDataFieldQz textDef(nullptr);
    textDef.AssignFromField(&text);
    TStringField textBack(nullptr);
    textDef.AssignToField(&textBack);
    EXPECT_TRUE(textBack.GetFixedChar());
    EXPECT_FALSE(textBack.GetTransliterate());
    EXPECT_EQ(textBack.GetDefaultExpression(), QStringLiteral("'无'"));

    TIntegerField counter(nullptr);
    counter.SetAutoGenerateValue(arAutoInc);
    // The platform field expresses this as an enumeration value while the definition keeps a flag,
    // so both translations are checked.
    TMTNumericDataFieldQz counterDef(nullptr);
    counterDef.AssignFromField(&counter);
    EXPECT_TRUE(counterDef.GetAutoIncrement());
    TIntegerField counterBack(nullptr);
    counterDef.AssignToField(&counterBack);
    EXPECT_EQ(counterBack.GetAutoGenerateValue(), arAutoInc);

    TBooleanField flag(nullptr);
    flag.SetDisplayValues(QStringLiteral(u"是;否"));
    TMTBooleanDataFieldQz flagDef(nullptr);
    flagDef.AssignFromField(&flag);
    TBooleanField flagBack(nullptr);
    flagDef.AssignToField(&flagBack);
    EXPECT_EQ(flagBack.GetDisplayValues(), QStringLiteral(u"是;否"));

    TFMTBCDField decimal(nullptr);
    decimal.SetPrecision(18);
    decimal.SetSize(6);
    TMTNumericDataFieldQz decimalDef(nullptr);
    // The type has to be set by hand, as precision and size mean something for this numeric kind
    // in particular.
    decimalDef.SetNumericDataType(fdtFMTBcdQz);
    decimalDef.AssignFromField(&decimal);
    EXPECT_EQ(decimalDef.GetPrecision(), 18);
    TFMTBCDField decimalBack(nullptr);
    decimalDef.AssignToField(&decimalBack);
    EXPECT_EQ(decimalBack.GetPrecision(), 18);
    EXPECT_EQ(decimalBack.GetSize(), 6);

    TBlobField picture(nullptr, ftGraphic);
    picture.SetGraphicHeader(false);
    picture.SetTransliterate(true);
    TMTBlobDataFieldQz pictureDef(nullptr);
    pictureDef.AssignFromField(&picture);
    // Created without naming a blob type, so ftGraphic has to be carried over by the definition.
    TBlobField pictureBack(nullptr);
    pictureDef.AssignToField(&pictureBack);
    EXPECT_EQ(pictureBack.GetBlobType(), ftGraphic);
    EXPECT_FALSE(pictureBack.GetGraphicHeader());
    EXPECT_TRUE(pictureBack.GetTransliterate());

    TSQLTimeStampField stamp(nullptr);
    stamp.SetDisplayFormat(QStringLiteral("yyyy-mm-dd hh:nn"));
    TMTSQLTimeStampDataFieldQz stampDef(nullptr);
    stampDef.AssignFromField(&stamp);
    TSQLTimeStampField stampBack(nullptr);
    stampDef.AssignToField(&stampBack);
    EXPECT_EQ(stampBack.GetDisplayFormat(), QStringLiteral("yyyy-mm-dd hh:nn"));
}

// A listener hears of a property change once, not at all when the value stays the same, and not
// before the end of an update bracket.
TEST(MemTableFields, PropertyChangesSignalOnceAndOnlyOutsideUpdates)
{
    TTable table;
    TMTDataFieldQz* name = table.Data.GetDataStruct()->GetField(fName);
    // The table's constructor clears only the recorded codes, so the count left from building the
    // structure is reset here.
    table.Consumer.StructChanges = 0;
    name->SetDisplayLabel(QStringLiteral("N"));
    name->SetDisplayLabel(QStringLiteral("N"));
    EXPECT_EQ(table.Consumer.StructChanges, 1);
    // Two different properties change inside the bracket and the count stays at 1. EndUpdate(true)
    // then sends a single signal for both, which makes 2.
    table.Data.GetDataStruct()->BeginUpdate();
    name->SetVisible(false);
    name->SetRequired(true);
    EXPECT_EQ(table.Consumer.StructChanges, 1);
    table.Data.GetDataStruct()->EndUpdate(true);
    EXPECT_EQ(table.Consumer.StructChanges, 2);
}

// Writes values through two definitions and reads them back in the same order. The stream has to
// be read with the matching definitions, since the definition decides how a Null comes back and
// which values it accepts.
TEST(MemTableFields, ValuesInAStream)
{
    TMemTableDataQz data(nullptr);
    auto* bytes = data.GetDataStruct()->CreateField<TMTVariantDataFieldQz>();
    bytes->SetVariantDataType(fdtBytes);
    auto* text = data.GetDataStruct()->CreateField<TMTStringDataFieldQz>();
    Variant array = VarArrayCreate({0, 2}, varByte);
    // Fills the bytes 0, 100 and 200, which are the 00 64 C8 expected after reading.
    for (Integer i = 0; i < 3; ++i)
        VarArrayPut(array, Variant(i * 100), i);

    TMemoryStream stream;
    {
        // The writer buffers its output and flushes it when destroyed, so this block must close
        // before the stream is rewound and read.
        TWriter writer(&stream);
        bytes->WriteValue(array, &writer);
        bytes->WriteValue(Null(), &writer);
        text->WriteValue(Null(), &writer);
        // An unassigned value is refused before anything of it is written; otherwise the reads
        // below would no longer line up with the writes.
        EXPECT_EQ(MessageOf<Exception>([&] { text->WriteValue(Unassigned(), &writer); }),
                  QStringLiteral("\"TMemoryRecordQz.WriteData\" - Invalid variant type - varEmpty"));
        text->WriteValue(Variant(1), &writer); // a binary value where bytes are expected below
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    Variant value;
    bytes->ReadValue(value, &reader);
    EXPECT_EQ(VarType(value), varByteArrayQz);
    EXPECT_EQ(VariantToBytesQz(value), QByteArray("\x00\x64\xC8", 3));
    // Null written through the bytes definition returns as an empty byte array, with high bound
    // -1, whereas the string definition below gives back a real Null.
    bytes->ReadValue(value, &reader);
    EXPECT_EQ(VarType(value), varByteArrayQz);
    EXPECT_EQ(VarArrayHighBound(value, 1), -1);
    text->ReadValue(value, &reader);
    EXPECT_TRUE(VarIsNull(value));
    // This read meets the integer 1 written last. The bytes definition raises instead of
    // converting it, and the stream still ends up at its end.
    EXPECT_THROW(bytes->ReadValue(value, &reader), EReadError);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

} // namespace
