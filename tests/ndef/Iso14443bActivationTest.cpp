// The ISO14443-B activation of the type 4B NDEF window: the ATQB and ATTRIB
// answers cut at their fixed places, the REQB parameter byte from its digit
// boxes, and REQB then ATTRIB against the simulated type B card.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QLabel>
#include <QLineEdit>

#include "SimControl.h"
#include "ndef/activation/Iso14443bActivation.h"
#include "shell/ReaderLibrary.h"

using namespace ndefb;

TEST(Iso14443bActivation, TheAtqbIsCutAtItsFixedPlacesOnlyFromACleanAnswer)
{
    const auto f = DecodeAtqb("800F504B34012300000000008171ABCD00");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->answer, "504B34012300000000008171ABCD00");
    EXPECT_EQ(f->firstByte, "50");
    EXPECT_EQ(f->pupi, "4B340123");
    EXPECT_EQ(f->applicationData, "00000000");
    EXPECT_EQ(f->protocolInfo, "008171");
    EXPECT_EQ(f->crc, "ABCD");
    // An extended ATQB: the fourth protocol byte stands where the CRC begins.
    EXPECT_EQ(DecodeAtqb("8010504B3401230000000000817100ABCD00")->crc, "00AB");
    for (const char* bad : {"8700", "8000", "800F504B34012300000000008171ABCD01", "", "00"})
        EXPECT_FALSE(DecodeAtqb(bad)) << bad;
}

TEST(Iso14443bActivation, TheAttribAnswerShowsCidHigherLayerResponseAndCrc)
{
    const auto alone = DecodeAttrib("80041012AB00");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->answer, "1012AB");
    EXPECT_EQ(alone->cid, "10");
    EXPECT_FALSE(alone->withHlr);
    EXPECT_EQ(alone->crc, "12AB");
    EXPECT_TRUE(alone->complete);

    const auto hlr = DecodeAttrib("800600CAFE12AB00");
    ASSERT_TRUE(hlr);
    EXPECT_EQ(hlr->answer, "00CAFE12AB");
    EXPECT_EQ(hlr->hlr, "CAFE");
    EXPECT_EQ(hlr->crc, "12AB");
    EXPECT_TRUE(hlr->withHlr);

    for (const char* shortAnswer : {"800100", "80021000", "8003101200"}) {
        const auto s = DecodeAttrib(shortAnswer);
        ASSERT_TRUE(s) << shortAnswer;
        EXPECT_FALSE(s->complete) << shortAnswer;
        EXPECT_EQ(s->cid, QString(shortAnswer).mid(4, 2)) << shortAnswer;
    }
    EXPECT_FALSE(DecodeAttrib("8700"));
    EXPECT_FALSE(DecodeAttrib("80041012AB01"));
}

TEST(Iso14443bActivation, TheParameterByteComesFromTheLowThreeDigitBoxes)
{
    EXPECT_EQ(ReqbRequest("00", {"0", "0", "0"}), "050000");
    EXPECT_EQ(ReqbRequest("00", {"1", "0", "1"}), "050005");
    EXPECT_EQ(ReqbRequest("12", {"0", "1", "0"}), "051202");
    // An empty AFI is AFI 00 (every family); one digit is still a whole byte.
    EXPECT_EQ(ReqbRequest("", {"0", "0", "0"}), "050000");
    EXPECT_EQ(ReqbRequest("5", {"0", "0", "0"}), "050500");
    EXPECT_FALSE(ReqbRequest("00", {"x", "0", "0"}));
}

TEST(Iso14443bActivation, ReqbThenAttribSelectTheCardWithItsPupi)
{
    SimControl sim;
    ASSERT_TRUE(sim.Reset());
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {{{"type", "Type4B"}, {"pupi", "1A2B3C4D"}, {"mbli", 1}}}}}));
    tw::Reader().QA70NXDll_Select(QStringLiteral("03010180"));
    QStringList sent;
    Iso14443bActivation frame([&](const QString& caption, const QString& request, const QStringList&) {
        sent << caption + u' ' + request;
        return tw::Reader().QA70NXDll_SendReceive(request).answer;
    });
    frame.txt_ISO14443B_ReqB_SN[5]->setText(QStringLiteral("1"));  // b3 to b7 are not read
    frame.cmd_ISO14443B_ReqB_Click();
    EXPECT_EQ(frame.lblReqBanswer_Pupi->text(), "PUPI : 1A2B3C4D");
    EXPECT_EQ(frame.txtAttriBrequest_Pupi->text(), "1A2B3C4D");
    EXPECT_EQ(frame.lblReqBanswer_ProtocolInfo->text(), "PROTOCOL INFO : 008171");
    EXPECT_TRUE(frame.cmd_ISO14443B_Attrib_Click());
    EXPECT_TRUE(frame.lblAttriBanswer->text().startsWith("Answer : 10")) << frame.lblAttriBanswer->text().toStdString();
    EXPECT_EQ(frame.lblAttriBanswer_MBLI_CID->text(), "CID : 10");
    EXPECT_FALSE(frame.lblAttriBanswer_HLRoptional->isVisibleTo(&frame));
    EXPECT_EQ(sent, QStringList({"REQB 050000", "ATTRIB 1D1A2B3C4D00040100"}));
    EXPECT_EQ(sim.TagState(0)["state"], "Active");

    // No card: the PUPI box goes back to zeros, and the ATTRIB fails with it.
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}}));
    frame.cmd_ISO14443B_ReqB_Click();
    EXPECT_EQ(frame.lblReqBanswer_Pupi->text(), "PUPI : ");
    EXPECT_EQ(frame.txtAttriBrequest_Pupi->text(), "00000000");
    EXPECT_FALSE(frame.cmd_ISO14443B_Attrib_Click());
    // The ATTRIB without answer shows none: not the answer of the card before.
    EXPECT_EQ(frame.lblAttriBanswer->text(), "ANSWER : ");
    EXPECT_EQ(frame.lblAttriBanswer_MBLI_CID->text(), "CID : ");
}

TEST(Iso14443bActivation, AnAttribOneOfTwoCardsAnswersEndsTheirCollision)
{
    SimControl sim;
    ASSERT_TRUE(sim.Reset());
    ASSERT_TRUE(sim.LoadField(nlohmann::json{
        {"tags", {{{"type", "Type4B"}, {"pupi", "1A2B3C4D"}}, {{"type", "Type4B"}, {"pupi", "1A2B3C99"}}}}}));
    tw::Reader().QA70NXDll_Select(QStringLiteral("03010180"));
    Iso14443bActivation frame([](const QString&, const QString& request, const QStringList&) {
        return tw::Reader().QA70NXDll_SendReceive(request).answer;
    });
    frame.cmd_ISO14443B_ReqB_Click();
    ASSERT_TRUE(frame.ReqbCollided());
    EXPECT_EQ(frame.txtAttriBrequest_Pupi->text(), "");
    // The PUPI of one card typed: it answers its ATTRIB alone and is activated.
    frame.txtAttriBrequest_Pupi->setText(QStringLiteral("1A2B3C99"));
    EXPECT_TRUE(frame.cmd_ISO14443B_Attrib_Click());
    EXPECT_FALSE(frame.ReqbCollided());
    EXPECT_EQ(sim.TagState(1)["state"], "Active");
    // A new REQB both answer collides again; a field cycle leaves no collision standing.
    ASSERT_TRUE(sim.LoadField(nlohmann::json{
        {"tags", {{{"type", "Type4B"}, {"pupi", "1A2B3C4D"}}, {{"type", "Type4B"}, {"pupi", "1A2B3C99"}}}}}));
    tw::Reader().QA70NXDll_Select(QStringLiteral("03010180"));
    frame.cmd_ISO14443B_ReqB_Click();
    EXPECT_TRUE(frame.ReqbCollided());
    frame.FieldCycled();
    EXPECT_FALSE(frame.ReqbCollided());
}
