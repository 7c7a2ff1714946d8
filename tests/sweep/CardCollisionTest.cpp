// The commands a user presses after the first activation of the ISO14443,
// FeliCa and PicoPass windows, with one card and then with a second card of the
// same air interface laid on the antenna: with one card the window shows the
// card's answer, with two it names the collision where its result goes, never
// calls the cards that answered together "no tag" or "OK", and keeps no value
// an earlier answer left.

#include "CollisionRows.h"

#include "BPrimeCard.h"

#include "type4a/IsoDepPane.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/NdefMultiRecordList.h"

namespace {

using namespace collision;

std::vector<Row> Rows()
{
    std::vector<Row> rows;

    // ISO14443-A cards window: the commands after the activation.
    using CardsA = frmQA70NX_ISO14443A_UI;
    const Json typeA = Json::array({{{"type", "Type2"}, {"uid", "02A1B2C3D4E5F6"}},
                                    {{"type", "Type2"}, {"uid", "02B1C2D3E4F5A6"}}});
    const auto cardsA = [] {
        FillProduct(QStringLiteral("ISO14443-A"), 1, 4, 128, 4);
        return static_cast<QWidget*>(new CardsA);
    };
    const auto then = [](std::function<void(CardsA*)> first, std::function<void(CardsA*)> next) {
        return [first, next](QWidget* w) {
            first(static_cast<CardsA*>(w));
            next(static_cast<CardsA*>(w));
        };
    };
    const auto reqa = [](CardsA* a) { a->cmd_ISO14443A_REQA->click(); };
    const auto process = [](CardsA* a) { a->cmd_ISO14443A_Anticol_Process->click(); };
    const auto oneTagProcess = [](CardsA* a) { a->cmd_ISO14443A_Anticol_Process_NEW->click(); };
    // A level's answer that cards merged: "collision detected" ticked and the log names it.
    rows.push_back({"ISO14443-A cards", "ANTICOLLISION 1 after REQA", typeA, cardsA,
                    then(reqa, [](CardsA* a) { a->cmd_ISO14443A_Anticol[0]->click(); }), "8802A1B299", true,
                    [](QWidget* w, const std::string& context) {
                        EXPECT_TRUE(static_cast<CardsA*>(w)->chk_respflag[7]->isChecked()) << context;
                    }});
    // No card is selected after an activation that collided: what needs one is not sent.
    const auto notSent = [](QLineEdit* CardsA::*box) {
        return [box](QWidget* w, const std::string& context) {
            EXPECT_EQ((static_cast<CardsA*>(w)->*box)->text(),
                      "NOT SENT : no UID, an anticollision must find one card first")
                << context;
        };
    };
    const auto listsNotSent = [](QWidget* w, const std::string& context) {
        const QListWidget* view = static_cast<CardsA*>(w)->lstReadView;
        ASSERT_EQ(view->count(), 1) << context;
        EXPECT_TRUE(view->item(0)->text().endsWith(
            QLatin1String("NOT SENT : no UID, an anticollision must find one card first")))
            << context;
    };
    const auto read = [](CardsA* a) {
        a->txtUserAddress[0]->setText("00");
        a->cmd_ISO14443A_Read->click();
    };
    rows.push_back({"ISO14443-A cards", "RATS after the process", typeA, cardsA,
                    then(process, [](CardsA* a) { a->cmd_ISO14443A_RATS->click(); }), "02A1B2C3D4E5F6", false,
                    notSent(&CardsA::txt_ISO14443A_answer)});
    rows.push_back({"ISO14443-A cards", "PPS after the one-tag process", typeA, cardsA,
                    then(oneTagProcess, [](CardsA* a) { a->cmd_ISO14443A_PPS->click(); }), "02A1B2C3D4E5F6", false,
                    notSent(&CardsA::txt_ISO14443A_answer)});
    rows.push_back({"ISO14443-A cards", "SEND APDU after the process", typeA, cardsA,
                    then(process, [](CardsA* a) { a->cmdSendReceive_Iblock->click(); }), "02A1B2C3D4E5F6", false,
                    notSent(&CardsA::txt_ISO14443A_answer)});
    rows.push_back({"ISO14443-A cards", "Read after the process", typeA, cardsA, then(process, read), "02 A1 B2 99",
                    false, listsNotSent});
    rows.push_back({"ISO14443-A cards", "HLTA after the process", typeA, cardsA,
                    then(process, [](CardsA* a) { a->cmd_ISO14443A_HLTA->click(); }), "02A1B2C3D4E5F6"});
    // The one-tag process right after the process that collided: the cards it left standing
    // at the collision take its first REQA as an error; the REQA after it wakes them again,
    // and their collision is named, not a field without a tag.
    rows.push_back({"ISO14443-A cards", "One Tag process after the process", typeA, cardsA,
                    then(process, oneTagProcess), nullptr});
    rows.push_back({"ISO14443-A cards", "Read NDEF", typeA, cardsA, Click<CardsA>(&CardsA::cmdReadNdefIso1443A),
                    "02A1B2C3D4E5F6", false, [](QWidget* w, const std::string& context) {
                        EXPECT_EQ(static_cast<CardsA*>(w)->txtNDEFmessage->toPlainText(),
                                  QLatin1String(tw::kCollisionLine))
                            << context;
                    }});

    // NFC-B: HLTB after the REQB, which gives it the PUPI to send.
    using NfcB = frmQA70NX_ISO14443B_NFC_UI;
    const Json typeB = TwoType4BCards();
    rows.push_back({"NFC-B", "HLTB after REQB", typeB,
                    [] {
                        tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
                        return static_cast<QWidget*>(new NfcB);
                    },
                    Clicks<NfcB>({&NfcB::cmd_ISO14443B_ReqBWupB, &NfcB::cmd_ISO14443B_HLTB}), "PUPI : 4B340123", false,
                    BoxSays(&NfcB::lblHLTBanswer, "Answer : NOT SENT : no PUPI, a REQB must find one card first")});

    // NFC-B: the CC and NDEF file reads of "select && read sequence" after the REQB (with one
    // card the ATTRIB between them): no card was picked when the cards answered together.
    for (const auto& [name, target] : {std::pair{"CC read sequence after REQB", type4a::kCcFile},
                                       std::pair{"NDEF file read sequence after REQB", type4a::kNdefFile}})
        rows.push_back({"NFC-B", name, typeB,
                        [] {
                            tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
                            return static_cast<QWidget*>(new NfcB);
                        },
                        [target = target](QWidget* w) {
                            auto* b = static_cast<NfcB*>(w);
                            b->cmd_ISO14443B_ReqBWupB->click();
                            b->cmd_ISO14443B_Attrib->click();
                            b->optRequestCommand[size_t(type4a::kAppSelect)]->click();
                            b->cmdSendReceive_Iblock->click();
                            b->optRequestCommand[size_t(target)]->click();
                            b->cmdReadAllSequence->click();
                        },
                        "PUPI : 4B340123", false,
                        BoxSays(&NfcB::txtAnswerFrame, "NOT SENT : no PUPI, a REQB must find one card first")});

    // Short range: the SELECT sends the chip ID the INITIATE gave.
    using ShortB = frmQA70NX_ISO14443B_UI;
    const Json shortB = Json::array({{{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"uid", "D002330011223344"},
                                      {"seed", 7}},
                                     {{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"uid", "D002330011225566"},
                                      {"seed", 9}}});
    rows.push_back({"ISO14443-B short range", "SELECT after INITIATE", shortB, WithProduct<ShortB>("BRN4K"),
                    Clicks<ShortB>({&ShortB::cmd_ISO14443B_Initiate, &ShortB::cmd_ISO14443B_Select}), "80046C125900",
                    true, BoxSays(&ShortB::txt_ISO14443B_answer,
                                  "NOT SENT : no chip ID, an INITIATE must find one card first")});

    // Short range: what only a selected chip answers, after the INITIATE (with one chip the
    // SELECT between them). The READ lists why in the memory view.
    const auto noChipId = "NOT SENT : no chip ID, an INITIATE must find one card first";
    const auto afterInitiate = [](QPushButton* ShortB::*command) {
        return [command](QWidget* w) {
            auto* s = static_cast<ShortB*>(w);
            s->cmd_ISO14443B_Initiate->click();
            s->cmd_ISO14443B_Select->click();
            (s->*command)->click();
        };
    };
    rows.push_back({"ISO14443-B short range", "GET UID after INITIATE", shortB, WithProduct<ShortB>("BRN4K"),
                    afterInitiate(&ShortB::cmd_ISO14443B_GetUID), "D002330011223344", true,
                    BoxSays(&ShortB::txt_ISO14443B_answer, noChipId)});
    rows.push_back({"ISO14443-B short range", "COMPLETION after INITIATE", shortB, WithProduct<ShortB>("BRN4K"),
                    afterInitiate(&ShortB::cmd_ISO14443B_Completion), "80046C125900", true,
                    BoxSays(&ShortB::txt_ISO14443B_answer, noChipId)});
    rows.push_back({"ISO14443-B short range", "READ after INITIATE", shortB, WithProduct<ShortB>("BRN4K"),
                    afterInitiate(&ShortB::cmd_ISO14443B_Read), "80046C125900", true,
                    [noChipId](QWidget* w, const std::string& context) {
                        const QListWidget* view = static_cast<ShortB*>(w)->memory->lstReadView;
                        ASSERT_GE(view->count(), 1) << context;
                        EXPECT_TRUE(view->item(0)->text().endsWith(QLatin1String(noChipId))) << context;
                    }});

    // Short range: the slot anticollision with both chips drawing slot 5. Their answers merge
    // there: the slot's cell names the collision, no chip is listed or selected, and no UID
    // is read. With one chip the slot lists its identifier.
    Json sameSlot = shortB;
    for (Json& chip : sameSlot)
        chip["slot"] = 5;
    rows.push_back({"ISO14443-B short range", "anticollision, two chips in one slot", sameSlot,
                    WithProduct<ShortB>("BRN4K"), Click<ShortB>(&ShortB::cmd_ISO14443B_Anticollision),
                    "D002330011223344", true, [](QWidget* w, const std::string& context) {
                        auto* s = static_cast<ShortB*>(w);
                        for (int slot = 0; slot < 16; ++slot)
                            EXPECT_EQ(s->SlotCell(slot).toStdString(),
                                      std::to_string(slot) + ": " + (slot == 5 ? ShortB::kSlotCollision : ""))
                                << context;
                        EXPECT_EQ(s->txt_ISO14443B_ChipID->text(), "") << context;
                        EXPECT_EQ(s->txt_ISO14443B_UID->text(), "") << context;
                    }});

    // PicoPass: the SELECT sends the serial the IDENTIFY gave.
    using Pico = frmQA70NX_PicoPass_UI;
    const Json pico = Json::array({{{"type", "PicoPass"}, {"serial", "305A1C00F7FF12E0"}, {"state", "ready"}},
                                   {{"type", "PicoPass"}, {"serial", "305A1C00F7FF34E0"}, {"state", "ready"}}});
    rows.push_back({"PicoPass", "SELECT after IDENTIFY", pico, WithProduct<Pico>("PICOPASS"),
                    [](QWidget* w) {
                        auto* p = static_cast<Pico*>(w);
                        p->cmdACTALL[1]->click();
                        p->cmdIDENTIFY[1]->click();
                        p->cmdSELECT[1]->click();
                    },
                    "800B305A1C00F7FF12E0", true,
                    [](QWidget* w, const std::string& context) {
                        BoxSays(&Pico::txt_PicoPass_answer,
                                "NOT SENT : no serial, an IDENTIFY must find one card first")(w, context);
                        EXPECT_EQ(static_cast<Pico*>(w)->txtSN->text(), "") << context;
                    }});

    // PicoPass: what only a selected card answers, after the IDENTIFY (with one card the
    // SELECT between them, whose serial stays in its box). The reads list why in the memory view.
    const auto noSerial = "NOT SENT : no serial, an IDENTIFY must find one card first";
    const auto afterIdentify = [](std::function<void(Pico*)> command) {
        return [command](QWidget* w) {
            auto* p = static_cast<Pico*>(w);
            p->cmdACTALL[1]->click();
            p->cmdIDENTIFY[1]->click();
            p->cmdSELECT[1]->click();
            command(p);
        };
    };
    const auto picoRead = [](cards::PicoPassRow row) {
        return [row](Pico* p) {
            p->memory->txtUserAddress[0]->setText("06");
            p->memory->txtUserAddress[1]->setText("06");
            p->commandButtons[row][1]->click();
        };
    };
    const auto readListsWhy = [noSerial](QWidget* w, const std::string& context) {
        auto* p = static_cast<Pico*>(w);
        BoxSays(&Pico::txt_PicoPass_answer, noSerial)(w, context);
        const QListWidget* view = p->memory->lstReadView;
        ASSERT_GE(view->count(), 1) << context;
        EXPECT_TRUE(view->item(0)->text().endsWith(QLatin1String(noSerial))) << context;
        EXPECT_EQ(p->txtSN->text(), "") << context;
    };
    for (const auto& [name, row] : {std::pair{"READ after IDENTIFY", cards::kReadBlock},
                                    std::pair{"READ4 after IDENTIFY", cards::kRead4Block},
                                    std::pair{"READCHECK after IDENTIFY", cards::kReadCheck}})
        rows.push_back({"PicoPass", name, pico, WithProduct<Pico>("PICOPASS"), afterIdentify(picoRead(row)),
                        "305A1C00F7FF12E0", true, readListsWhy});
    for (const auto& [name, row] : {std::pair{"CHECK after IDENTIFY", cards::kCheck},
                                    std::pair{"PAGESEL after IDENTIFY", cards::kPageSel}})
        rows.push_back({"PicoPass", name, pico, WithProduct<Pico>("PICOPASS"),
                        afterIdentify([row = row](Pico* p) { p->commandButtons[row][1]->click(); }), "305A1C00F7FF12E0", true,
                        [noSerial](QWidget* w, const std::string& context) {
                            BoxSays(&Pico::txt_PicoPass_answer, noSerial)(w, context);
                            EXPECT_EQ(static_cast<Pico*>(w)->txtAlgorithmResult->text(), "") << context;
                        }});

    // B prime: the reads after the REQT (with one card the IDENTIFY and SELECT between them) reach only
    // a selected card; after a REQT that cards answered together there is none.
    using BPrime = frmQA70NX_ISO14443B_BPRIME_UI;
    const Json bPrime = TwoBPrimeCards();
    const auto bPrimeWindow = OpenBPrimeWindow;
    const auto noBPrimeSerial = "NOT SENT : no serial, a REQT must find one card first";
    for (const auto& [name, button] : {std::pair{"READ after REQT", &BPrime::cmd_ISO14443Bprime_Read},
                                       std::pair{"MULTIREAD after REQT", &BPrime::cmd_ISO14443Bprime_MultiRead}})
        rows.push_back({"ISO14443-B prime", name, bPrime, bPrimeWindow,
                        [button = button](QWidget* w) {
                            auto* b = static_cast<BPrime*>(w);
                            b->cmd_ISO14443Bprime_REQT->click();
                            b->cmd_ISO14443Bprime_IDENTIFY->click();
                            b->cmd_ISO14443Bprime_Select->click();
                            b->memory->txtUserAddress[0]->setText("04");
                            b->memory->txtUserAddress[1]->setText("07");
                            (b->*button)->click();
                        },
                        "06A6", true,
                        [noBPrimeSerial](QWidget* w, const std::string& context) {
                            auto* b = static_cast<BPrime*>(w);
                            BoxSays(&BPrime::txt_ISO14443Bprime_answer, noBPrimeSerial)(w, context);
                            const QListWidget* view = b->memory->lstReadView;
                            ASSERT_GE(view->count(), 1) << context;
                            EXPECT_TRUE(view->item(0)->text().endsWith(QLatin1String(noBPrimeSerial))) << context;
                        }});

    // FeliCa: READ and WRITE send the Manufacture ID the POLLING gave.
    using Felica = frmQA70NX_ISO18092_UI;
    const Json felicaCards = Json::array({{{"type", "FeliCa"}, {"idm", "012E4C2A11223344"}},
                                          {{"type", "FeliCa"}, {"idm", "012E4C2A11223388"}}});
    for (const bool write : {false, true}) {
        rows.push_back({"ISO18092", write ? "WRITE after POLLING" : "READ after POLLING", felicaCards,
                        WithProduct<Felica>("ISO18092"),
                        [write](QWidget* w) {
                            auto* f = static_cast<Felica*>(w);
                            f->cmd_ISO18092_Polling->click();
                            (write ? f->cmd_ISO18092_Write : f->cmd_ISO18092_Read)->click();
                        },
                        "012E4C2A11223344", false,
                        BoxSays(&Felica::txt_ISO18092_answer,
                                "NOT SENT : no Manufacture ID, a POLLING must find one card first")});
    }
    // The type-4A tag window: after the one-tag process no tag is selected when the tags
    // answered together, so RATS, PPS and every block of the NFC type 4A page are not sent.
    using Zt = frmQA70NX_ZT52B_UI;
    const Json zt52b = Json::array({{{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}, {"ndef", "D101055402656E4869"}},
                                    {{"type", "Type4A"}, {"uid", "04B1C2D3E4F5A6"}, {"ndef", "D101055402656E486F"}}});
    const auto noUid = "NOT SENT : no UID, an anticollision must find one card first";
    for (const auto& [name, button] : {std::pair{"RATS after the one-tag process", &Zt::cmd_ISO14443A_RATS},
                                       std::pair{"PPS after the one-tag process", &Zt::cmd_ISO14443A_PPS}})
        rows.push_back({"type-4A tag (ZT52B64)", name, zt52b, WithProduct<Zt>("ZT52B64"),
                        Clicks<Zt>({&Zt::cmd_ISO14443A_Anticol_Process_QA70NX, button}), "04A1B2C3D4E5F6", false,
                        BoxSays(&Zt::txt_ISO14443A_answer, noUid)});
    // The NFC type 4A page after the complete activation: a preset, then its sequence or
    // one operation sent as an I-block.
    struct PaneCommand {
        const char* name;
        int target;
        int operation;  // -1: the "select && read sequence"; -2: "select Appli" alone
    };
    using type4a::IsoDepPane;
    const PaneCommand paneCommands[] = {
        {"select Appli", type4a::kAppSelect, -2},
        {"CC select && read sequence", type4a::kCcFile, -1},
        {"NDEF file select && read sequence", type4a::kNdefFile, -1},
        {"system file select && read sequence", type4a::kSystemFile, -1},
        {"NDEF file select", type4a::kNdefFile, type4a::kSelect},
        {"NDEF file Update Binary", type4a::kNdefFile, type4a::kUpdateBinary},
        {"system file Read Binary", type4a::kSystemFile, type4a::kReadBinary},
    };
    for (const PaneCommand& c : paneCommands)
        rows.push_back({"type-4A tag (ZT52B64)", c.name, zt52b, WithProduct<Zt>("ZT52B64"),
                        [c](QWidget* w) {
                            auto* z = static_cast<Zt*>(w);
                            z->cmdIso14443ACompleteProcedure->click();
                            auto* pane = dynamic_cast<IsoDepPane*>(z->nfcPane());
                            pane->chkAutoFollowBlockNumber->setChecked(true);
                            pane->cmdSelectAppliSequence->click();
                            if (c.operation == -2)
                                return;
                            pane->optRequestCommand[size_t(c.target)]->click();
                            if (c.operation == -1) {
                                pane->cmdReadAllSequence->click();
                                return;
                            }
                            // The file selected first, then the operation on it.
                            for (const int operation : {int(type4a::kSelect), c.operation}) {
                                pane->OptSelectReadUpdate[size_t(operation)]->click();
                                pane->cmdSendReceive_Iblock->click();
                            }
                        },
                        "9000", false,
                        [noUid](QWidget* w, const std::string& context) {
                            EXPECT_EQ(static_cast<Zt*>(w)->txtAnswerFrame()->text(), QLatin1String(noUid)) << context;
                        }});

    // The password window's access rights: each starts with the activation, which stops at
    // the collision.
    using Pwd = frmQA70NX_ZT52B_PasswordManagement;
    const Json type4a = Json::array({{{"type", "Type4A"}, {"uid", "02840011223344"}},
                                     {{"type", "Type4A"}, {"uid", "02840011223355"}}});
    for (const Pwd::Access a : {Pwd::kSetRead, Pwd::kRemoveRead, Pwd::kCheckWrite, Pwd::kSetWrite,
                                Pwd::kRemoveWrite, Pwd::kChangeRead, Pwd::kChangeWrite})
        rows.push_back({"password management", "access right", type4a,
                        [] { return static_cast<QWidget*>(new Pwd); },
                        [a](QWidget* w) { static_cast<Pwd*>(w)->access(a).button->click(); }, nullptr, true});

    // The NDEF windows of ISO14443 and FeliCa cards: WRITE and the tag's formatting start with
    // the activation, whose collision the log names; nothing is written.
    using Type2A = frmQA70NX_NDEFmessage_Type2A;
    using Type4A = frmQA70NX_NDEFmessage_Type4A;
    using Type4B = frmQA70NX_NDEFmessage_Type4B;
    using Type3 = frmQA70NX_NDEFmessage_Type3;
    // A text record, the composer's first type.
    const auto textRecord = [](NdefComposerPanel* panel) {
        panel->optNDEFformat[0]->setChecked(true);
        panel->txtNdefMessageText->setPlainText("written");
    };
    const auto writeOne = [textRecord](NdefComposerPanel* panel) {
        textRecord(panel);
        panel->cmd_Write_NDEF_message->click();
    };
    const Json type2Tags = Json::array({{{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}},
                                        {{"type", "Type2"}, {"uid", "0451A2B3C4D5E6"}}});
    const Json type4Tags = Json::array({{{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}, {"ndef", "D101055402656E4869"}},
                                        {{"type", "Type4A"}, {"uid", "0451A2B3C4D5E6"}, {"ndef", "D101055402656E486F"}}});
    rows.push_back({"NDEF type 2A", "WRITE", type2Tags, [] { return static_cast<QWidget*>(new Type2A); },
                    [writeOne](QWidget* w) { writeOne(static_cast<Type2A*>(w)->panel); }, "04A1B2C3D4E5F6", true});
    rows.push_back({"NDEF type 2A", "initialise the tag", type2Tags, [] { return static_cast<QWidget*>(new Type2A); },
                    Click<Type2A>(&Type2A::cmdInitializeYourType2ATag), "04A1B2C3D4E5F6", true});
    rows.push_back({"NDEF type 4A", "WRITE", type4Tags, [] { return static_cast<QWidget*>(new Type4A); },
                    [textRecord](QWidget* w) {
                        auto* t = static_cast<Type4A*>(w);
                        textRecord(t->panel);
                        t->panel->cmdAddRecordMEssage->click();
                        t->FraWriteNDEFmessage->cmdWriteMultiNdefRecords->click();
                    },
                    "04A1B2C3D4E5F6", true});
    rows.push_back({"NDEF type 4A", "Mifare Desfire EV1 formatting", type4Tags,
                    [] { return static_cast<QWidget*>(new Type4A); }, Click<Type4A>(&Type4A::cmdMifareInitProcedure),
                    "04A1B2C3D4E5F6", true});
    rows.push_back({"NDEF type 4B", "WRITE",
                    Json::array({{{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}},
                                 {{"type", "Type4B"}, {"pupi", "4B340456"}, {"ndef", "D101055402656E486F"}}}),
                    [] { return static_cast<QWidget*>(new Type4B); },
                    [writeOne](QWidget* w) { writeOne(static_cast<Type4B*>(w)->panel); }, "4B340123", true});
    // Type 3 cards: version 1.0, Nbr 4, Nbw 1, Nmaxb 13, RWFlag 01, an empty message.
    Json type3Cards = felicaCards;
    for (Json& card : type3Cards)
        card["blocks"] = {{"00", "100401000D0000000000010000000023"}};
    rows.push_back({"NDEF type 3", "WRITE", type3Cards,
                    [] {
                        tw::App().gProduct =
                            tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("Type_3")).product;
                        return static_cast<QWidget*>(new Type3);
                    },
                    [writeOne](QWidget* w) { writeOne(static_cast<Type3*>(w)->panel); }, "012E4C2A11223344", true});

    // The tag detection tool's Topaz and FeliCa passes, their box alone ticked: the verdict
    // line under the boxes reads as no empty field, and the Result line, the pass having
    // found no tag, is empty.
    using Detect = frmQA70NX_AutoDetectTool_UI;
    const auto verdictNamesIt = [](QWidget* w, const std::string& context) {
        auto& panel = static_cast<Detect*>(w)->panel();
        EXPECT_EQ(panel.lblTagDetected->text(), QLatin1String(tw::kCollisionLine)) << context;
        EXPECT_EQ(panel.lblTagDetection_result->text(), "") << context;
    };
    const auto detect = [] { return static_cast<QWidget*>(new Detect); };
    rows.push_back({"tag detection tool", "ISO14443-A Topaz",
                    Json::array({{{"type", "Topaz"}, {"uid", "02102030405060"}},
                                 {{"type", "Topaz"}, {"uid", "02112131415161"}}}),
                    detect, DetectionPass(tw::tools::kTopaz), "02102030", true,
                    verdictNamesIt});
    rows.push_back({"tag detection tool", "ISO18092", felicaCards, detect, DetectionPass(tw::tools::kIso18092),
                    "012E4C2A11223344", true, verdictNamesIt});
    // Its short-range pass with both chips drawing slot 5: the slot's box names the
    // collision after its number, no chip is recorded, and the verdict names it.
    rows.push_back({"tag detection tool", "ISO14443-B short range, two chips in one slot", sameSlot, detect,
                    DetectionPass(tw::tools::kShortRangeB), "ChipID = ", false,
                    [verdictNamesIt](QWidget* w, const std::string& context) {
                        verdictNamesIt(w, context);
                        const QLineEdit* slot5 = static_cast<Detect*>(w)->panel().txt_ISO14443B_anticollision_result[5];
                        EXPECT_EQ(slot5->text().toStdString(), std::string("5 : ") + tw::kCollisionLine) << context;
                    }});
    return rows;
}

}  // namespace

TEST(CardCollisionTable, EveryLaterCommandNamesTheCollision)
{
    RunCollisionRows(Rows());
}
