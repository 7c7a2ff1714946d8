// The board's own anticollision of every ISO14443-A card in the field (board
// commands D0 and D1): count, entries of UID length and UID padded to 10 bytes,
// the cards left in HALT.

#include "CardFixture.h"

#include <set>

namespace iso14443atags {
namespace {

class BoardAnticollision : public CardField {
protected:
    // Sends one board command, D0 or D1, behind the 02 prefix and returns the undecoded answer.
    std::string Board(const std::string& code)
    {
        return tw::Reader().QA70NXDll_CVCmd(QString::fromStdString("02 " + code)).answer.toStdString();
    }
    // The UIDs of an answer's entries.
    static std::vector<std::string> Entries(const std::string& answer)
    {
        std::vector<std::string> uids;
        const int count = std::stoi(answer.substr(4, 2), nullptr, 16);
        // Entries start after 80, the length and the count. Each takes 22 digits, one length byte
        // plus ten UID bytes, and only the digits the length names are kept, so the padding is
        // dropped.
        for (size_t at = 6; at + 22 <= answer.size(); at += 22) {
            const int n = std::stoi(answer.substr(at, 2), nullptr, 16);
            uids.push_back(answer.substr(at + 2, 2 * n));
        }
        (void)count;
        return uids;
    }
};

TEST_F(BoardAnticollision, AnEmptyFieldListsNothing)
{
    Load(nlohmann::json::array());
    EXPECT_EQ(Board("D0"), "800100");
    EXPECT_EQ(Board("D1"), "800100");
}

TEST_F(BoardAnticollision, CollidingCardsOfEverySizeAreAllFoundAndHalted)
{
    const std::vector<std::string> uids = {"11223344", "11223355", "02A1B2C3D4E5F6", "02A1B2C3D4E5F7",
                                           "0211223344556677889A"};
    nlohmann::json cards = nlohmann::json::array();
    for (const auto& u : uids)
        cards.push_back(Card("ISO14443A", u));
    Load(cards);
    const std::string answer = Board("D0");
    ASSERT_EQ(answer.substr(0, 6), "803805") << answer;  // 1 + 5 x 11 bytes, five cards
    const auto listed = Entries(answer);
    // Compared as sets because the listing does not follow the loading order: 11223355 was loaded
    // second but is listed first.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), std::set<std::string>(uids.begin(), uids.end()));
    EXPECT_EQ(answer.substr(6, 22), "04" "11223355" "000000000000") << "a 4-byte UID padded to 10 bytes";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(State(i), "Halt");
    // With the five cards halted and already reported, D1 has nothing left to list.
    EXPECT_EQ(Board("D1"), "800100");
}

TEST_F(BoardAnticollision, MoreThanFiveCardsAreListedByD1)
{
    nlohmann::json cards = nlohmann::json::array();
    for (int i = 0; i < 7; ++i)
        cards.push_back(Card("ISO14443A", "0812340" + std::to_string(i)));
    Load(cards);
    const std::string first = Board("D0");
    // The count and the entries differ here: D0 reports seven cards but carries five entries, and
    // D1 delivers the other two.
    EXPECT_EQ(first.substr(4, 2), "07") << "D0 counts every card";
    EXPECT_EQ(Entries(first).size(), 5u);
    const std::string next = Board("D1");
    EXPECT_EQ(next.substr(0, 6), "801702");  // 1 + 2 x 11 bytes
    EXPECT_EQ(Entries(next).size(), 2u);
}

TEST_F(BoardAnticollision, OnlyUnderIso14443A)
{
    Load(nlohmann::json::array(), "010D");
    // Under another protocol the command is refused with 8300, which is distinct from 800100, the
    // answer for an empty ISO14443-A field.
    EXPECT_EQ(Board("D0"), "8300");
}

}  // namespace
}  // namespace iso14443atags
