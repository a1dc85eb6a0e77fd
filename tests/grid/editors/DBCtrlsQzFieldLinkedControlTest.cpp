// The field link the check box, the picture control and the rich edit
// share: the control answers its link when asked for it, and a data source
// that goes is cleared.
#include "DBCtrlsQzCheckBox.h"
#include "DBCtrlsQzDBImage.h"
#include "DBCtrlsQzRichEdit.h"
#include "EditFixtures.h"

namespace {

template <class TControlQz>
class FieldLinkedControl : public ::testing::Test {};
using FieldLinkedControls = ::testing::Types<TDBCheckBoxQz, TDBImageQz, TCustomDBRichEditQz>;
TYPED_TEST_SUITE(FieldLinkedControl, FieldLinkedControls);

} // namespace

TYPED_TEST(FieldLinkedControl, AnswersItsLinkAndForgetsASourceThatGoes)
{
    TControlOnForm<TypeParam> f;
    auto source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(f.Customers.get());
    f.Control->SetDataSource(source.get());
    f.Control->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(f.Control->GetField(), f.Field("NAME"));
    EXPECT_EQ(f.Control->Perform(CM_GETDATALINK, 0, 0), LRESULT(ObjectToHandle(f.Control->GetDataLink())));

    source.reset();
    EXPECT_EQ(f.Control->GetDataSource(), nullptr);
    EXPECT_EQ(f.Control->GetField(), nullptr);
    EXPECT_EQ(f.Control->GetDataField(), QStringLiteral("NAME"));
}
