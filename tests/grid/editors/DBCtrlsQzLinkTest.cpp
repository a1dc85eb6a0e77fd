// The field data link: its three modes, the reload and write protocol, and
// the fields it resolves.
#include "EditFixtures.h"

namespace {

// A link with its control and a log of the notifications it fired.
struct LinkFixture : TCustomersFixture {
    // A bare component is enough here: the link uses its name, "Edit1", as the prefix of its error
    // messages. Declared before the link, it also outlives it.
    TComponent Control{nullptr};
    TFieldDataLinkQz Link;
    int DataChanges = 0;
    int EditingChanges = 0;
    int Updates = 0;

    LinkFixture()
    {
        Control.SetName(QStringLiteral("Edit1"));
        Link.Control = &Control;
        Link.OnDataChange = [this](TObject*) { ++DataChanges; };
        Link.OnEditingChange = [this](TObject*) { ++EditingChanges; };
        Link.OnUpdateData = [this](TObject*) { ++Updates; };
    }
    void Bind(const char* Names)
    {
        // Source first, then the names, so that the names can be looked up in the dataset at once.
        Link.SetDataSource(Source.get());
        Link.SetFieldName(QString::fromLatin1(Names));
    }
};

// A large-integer field that records which setter wrote it.
class TRecordingLargeintField : public TLargeintField {
    T_CLASS(TRecordingLargeintField, TLargeintField)
public:
    using TLargeintField::TLargeintField;
    int FloatWrites = 0;
    void SetAsFloat(double Value) override
    {
        // Counts the call and then passes it on, so the value is really stored and can be read
        // back.
        ++FloatWrites;
        TLargeintField::SetAsFloat(Value);
    }
};

} // namespace

// A link without source and field name is a mode of its own: it is active, can be edited and
// stores its value itself.
TEST(FieldDataLink, ANewLinkKeepsItsOwnValue)
{
    LinkFixture f;
    EXPECT_TRUE(f.Link.GetDataIndependent());
    EXPECT_TRUE(f.Link.GetActive());
    EXPECT_TRUE(f.Link.CanModify());
    EXPECT_EQ(f.Link.GetField(), nullptr);
    EXPECT_TRUE(f.Link.Edit());
    // Edit also succeeds when editing is already on, but it must not send the notification a
    // second time.
    EXPECT_TRUE(f.Link.Edit());
    EXPECT_EQ(f.EditingChanges, 1);

    // UpdateRecord asks for the data only after Modified was called. Afterwards both the modified
    // and the editing state are off.
    f.Link.Modified();
    f.Link.UpdateRecord();
    EXPECT_EQ(f.Updates, 1);
    EXPECT_FALSE(f.Link.GetEditing());
    EXPECT_FALSE(f.Link.GetModified());

    f.Link.SetFieldText(QStringLiteral("自己的"));
    EXPECT_EQ(VarToStr(f.Link.GetOwnValue()), QStringLiteral("自己的"));

    LinkFixture readOnly;
    readOnly.Link.SetReadOnly(true);
    EXPECT_FALSE(readOnly.Link.Edit());
    EXPECT_EQ(readOnly.EditingChanges, 0);
}

TEST(FieldDataLink, ModeChangesResetTheOwnValueAndReload)
{
    LinkFixture f;
    // Stored in the link itself, as there is no source yet. Setting the source below changes the
    // mode and must drop this 5.
    f.Link.SetFieldValue(Variant(5));
    f.Link.SetDataSource(f.Source.get());
    EXPECT_FALSE(f.Link.GetDataIndependent());
    EXPECT_TRUE(VarIsNull(f.Link.GetOwnValue()));
    f.Link.SetFieldValue(Variant(6)); // no field: nothing
    EXPECT_TRUE(VarIsNull(f.Link.GetOwnValue()));
    f.Link.SetFieldText(QStringLiteral("x")); // no field: nothing either

    // The earlier steps have already fired notifications, so only the difference counts. Going
    // back to the own value has to notify more than once.
    const int before = f.DataChanges;
    f.Link.SetDataSource(nullptr);
    EXPECT_TRUE(f.Link.GetDataIndependent());
    EXPECT_TRUE(VarIsNull(f.Link.GetOwnValue()));
    EXPECT_GT(f.DataChanges - before, 1);

    f.Link.SetFieldName(QStringLiteral("NAME")); // a name alone binds too
    EXPECT_FALSE(f.Link.GetDataIndependent());
    EXPECT_FALSE(f.Link.GetActive());
}

TEST(FieldDataLink, OnlyLinkedFieldsReloadAndOnlyModifiedValuesWrite)
{
    LinkFixture f;
    f.Bind("NAME");
    ASSERT_EQ(f.Link.GetField(), f.Field("NAME"));
    EXPECT_TRUE(f.Link.GetActive());

    f.Link.UpdateRecord(); // not modified
    EXPECT_EQ(f.Updates, 0);

    ASSERT_TRUE(f.Link.Edit());
    EXPECT_EQ(f.EditingChanges, 1);
    f.Link.Modified();
    const int before = f.DataChanges;
    // Another field of the same record changes. A reload here would throw away what the user has
    // typed, so neither the count nor the modified state may move.
    f.Field("PRICE")->SetAsFloat(3);
    EXPECT_EQ(f.DataChanges, before);
    EXPECT_TRUE(f.Link.GetModified());
    // The linked field itself changes: one reload, and the pending edit is given up in favour of
    // the new value.
    f.Field("NAME")->SetAsString(QStringLiteral("赵六"));
    EXPECT_EQ(f.DataChanges, before + 1);
    EXPECT_FALSE(f.Link.GetModified());

    // The reload cleared the modified state, so it is set again; without it Post would find
    // nothing to write and ask for no update.
    f.Link.Modified();
    f.Customers->Post();
    EXPECT_EQ(f.Updates, 1);
    EXPECT_FALSE(f.Link.GetEditing());
}

// While controls are disabled the link answers no field at all, and enabling them looks the same
// name up again.
TEST(FieldDataLink, DisabledControlsDropTheFieldsUntilEnabled)
{
    LinkFixture f;
    f.Bind("NAME");
    f.Customers->DisableControls();
    EXPECT_EQ(f.Link.GetField(), nullptr);
    f.Customers->EnableControls();
    EXPECT_EQ(f.Link.GetField(), f.Field("NAME"));
}

TEST(FieldDataLink, AMissingNameRaisesNamingTheControlAndKeepsTheFields)
{
    // One missing name alone, and one behind a name that exists. In both modes the message must
    // name only the missing field.
    const std::pair<bool, const char*> cases[] = {{false, "NOPE"}, {true, "NAME;NOPE"}};
    for (auto [multi, names] : cases) {
        LinkFixture f;
        f.Link.SetMultiFields(multi);
        f.Bind("NAME");
        try {
            f.Link.SetFieldName(QString::fromLatin1(names));
            FAIL() << "no exception";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Edit1: Field 'NOPE' not found")) << multi;
        }
        // The failed assignment leaves the link as it was bound before: one field, NAME.
        EXPECT_EQ(f.Link.GetFieldsCount(), 1);
        EXPECT_EQ(f.Link.GetField(), f.Field("NAME"));
    }
}

TEST(FieldDataLink, SeveralFieldsTakeNullOrTheArrayInListOrder)
{
    LinkFixture f;
    f.Link.SetMultiFields(true);
    f.Bind("CUST_ID;NAME;PRICE");
    ASSERT_EQ(f.Link.GetFieldsCount(), 3);
    EXPECT_EQ(f.Link.GetFieldsField(2), f.Field("PRICE"));
    // The link writes straight to the fields here, so the dataset must already be in edit mode.
    f.Customers->Edit();
    // The elements go to the fields by position: 99 to CUST_ID, the text to NAME and 1.5 to PRICE.
    Variant values = VarArrayOf({Variant(99), Variant("钱七"), Variant(1.5)});
    f.Link.SetFieldValue(values);
    EXPECT_EQ(f.Field("CUST_ID")->GetAsInteger(), 99);
    EXPECT_EQ(f.Field("NAME")->GetAsString(), QStringLiteral("钱七"));
    EXPECT_DOUBLE_EQ(f.Field("PRICE")->GetAsFloat(), 1.5);
    // A single Null instead of an array clears all the linked fields.
    f.Link.SetFieldValue(Null());
    for (const char* name : {"CUST_ID", "NAME", "PRICE"})
        EXPECT_TRUE(f.Field(name)->IsNull()) << name;
}

TEST(FieldDataLink, ALargeIntegerTakesANumberAsFloatAndNullAsVariant)
{
    TMemDataSet data(nullptr);
    data.AddColumn("BIG", ftLargeint);
    auto* field = new TRecordingLargeintField(&data);
    field->SetFieldName(QStringLiteral("BIG"));
    field->SetDataSet(&data);
    data.AddRow({Variant(1)});
    data.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TFieldDataLinkQz link;
    link.SetDataSource(&source);
    link.SetFieldName(QStringLiteral("BIG"));
    // Setting a field value needs the dataset in edit mode, and nothing before this line has
    // started it.
    data.Edit();
    link.SetFieldValue(Variant(42));
    EXPECT_EQ(field->FloatWrites, 1);
    EXPECT_EQ(field->GetAsLargeInt(), 42);
    link.SetFieldValue(Null());
    // The count stays at 1: Null took the way of a variant, since as a float it could not leave
    // the field empty.
    EXPECT_EQ(field->FloatWrites, 1);
    EXPECT_TRUE(field->IsNull());
}
