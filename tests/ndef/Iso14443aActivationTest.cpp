// The ISO14443-A NDEF windows' activation with two cards in the field: the
// merged UID bytes are no card's, so neither window selects with them.

#include "Type5Fixture.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"

namespace {

// Runs the same test once per window type. The base class depends on the template parameter, so
// its members need this-> in the test body.
template <typename Window>
class CollidingCards : public Type5WindowTest<Window> {};

using Windows = ::testing::Types<frmQA70NX_NDEFmessage_Type2A, frmQA70NX_NDEFmessage_Type4A>;
TYPED_TEST_SUITE(CollidingCards, Windows);

TYPED_TEST(CollidingCards, ActivationStopsAtTheCollisionWithoutSelecting)
{
    this->Open({{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}});
    // The window opens with a single card; only then does this put two into the field. If loading
    // failed, one card would answer and no collision could occur, hence ASSERT.
    ASSERT_TRUE(this->sim.LoadField(nlohmann::json{
        {"tags", {{{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}}, {{"type", "Type2"}, {"uid", "0451A2B3C4D5E6"}}}}}));
    // Drops the requests sent so far, so the filters below see only those of the activation.
    this->sim.ClearTrace();
    this->window->cmdIso14443ACompleteProcedure_Click();
    const QStringList sent = this->Requests();
    // 9370 starts the SELECT of the first cascade level.
    EXPECT_TRUE(sent.filter(QRegularExpression("^9370")).isEmpty()) << sent.join(' ').toStdString();
    EXPECT_TRUE(sent.filter(QRegularExpression("^E0")).isEmpty()) << "no RATS";
    EXPECT_FALSE(this->window->bTagDetected);
    EXPECT_TRUE(this->window->txtAnticolisionProcessUID->text().isEmpty());
    EXPECT_TRUE(this->Log().contains("\tISO14443A ANTICOL 1\r\n\t\t\tNote: collision: more than one tag answered"))
        << this->Log().toStdString();
}

}  // namespace
