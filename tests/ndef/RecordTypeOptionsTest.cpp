// The record types a single-record NDEF tag window offers: the type 2A and
// type 4B windows carry a "MIME" option that is hidden and that nothing shows.

#include "Type5Fixture.h"

#include <QRadioButton>

#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"

namespace {

template <typename Window>
class SingleRecordComposer : public Type5WindowTest<Window> {};

using Windows = ::testing::Types<frmQA70NX_NDEFmessage_Type2A, frmQA70NX_NDEFmessage_Type4B>;
TYPED_TEST_SUITE(SingleRecordComposer, Windows);

TYPED_TEST(SingleRecordComposer, TheMimeOptionIsHiddenAndTheOthersShown)
{
    this->Open({{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}});
    this->window->resize(1300, 700);
    this->window->show();
    QStringList shown, hidden;
    for (QRadioButton* o : this->window->panel->optNDEFformat)
        (o->isVisible() ? shown : hidden) << o->text();
    EXPECT_EQ(shown, (QStringList{"Text", "Uri", "SmartPoster", "MIME vcard", "MIME Bluetooth Pairing",
                                  "Proprietary data"}));
    EXPECT_EQ(hidden, QStringList{"MIME"});
    // Choosing the other types leaves it hidden.
    for (QRadioButton* o : this->window->panel->optNDEFformat)
        if (o->isVisible())
            o->click();
    EXPECT_FALSE(this->window->panel->optNDEFformat[3]->isVisible());
}

}  // namespace
