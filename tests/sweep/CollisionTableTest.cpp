// Every window that sends an inventory, an activation or a read no UID
// addresses, with one tag and then with a second tag of the same air interface
// laid on the antenna: with one tag the window shows the tag's answer, with two
// it names the collision where its result goes (list, label, answer box), never
// an empty list, a "no tag" text or an answer box's old value alone.

#include "CollisionRows.h"

namespace {

using namespace collision;

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    using Iso = frmQA70NX_ISO15693_UI;
    const auto isoWindow = [] { return ProductWindow<Iso>("VLO2K", 2); };
    AddFamilyRows<Iso>(rows, "ISO15693 (VLO2K)", kTwoVlo2k, isoWindow, "E00241C2E3A40001",
                       [](QWidget* w) {
                           auto* iso = static_cast<Iso*>(w);
                           iso->tabStripchoice->setCurrentIndex(1);
                           iso->txtUserAddress[0]->setText("00");
                           iso->txtUserAddress[1]->setText("01");
                           iso->cmdReadMultipleBlocks->click();
                       },
                       "11 11 11 01");
    // The range reads list every block of the range: each line the tags' merged answer
    // gave keeps its own words and names the collision beside them.
    const auto everyLineNamesIt = [](const char* words) {
        return [words](QWidget* w, const std::string& context) {
            const QListWidget* list = static_cast<Iso*>(w)->lstReadView;
            ASSERT_EQ(list->count(), 2) << context;
            for (int i = 0; i < list->count(); ++i) {
                EXPECT_TRUE(list->item(i)->text().contains(QLatin1String(words))) << context;
                EXPECT_TRUE(list->item(i)->text().endsWith(QLatin1String(tw::kCollisionLine))) << context;
            }
        };
    };
    rows.back().afterCollision = everyLineNamesIt("   no detected answer - ");
    rows.push_back({"ISO15693 (VLO2K)", "Read Single Block", kTwoVlo2k, isoWindow,
                    [](QWidget* w) {
                        auto* iso = static_cast<Iso*>(w);
                        iso->txtUserAddress[0]->setText("00");
                        iso->txtUserAddress[1]->setText("01");
                        iso->cmdReadSingleBlock->click();
                    },
                    "11 11 11 01", false, everyLineNamesIt(" - ")});

    using Dyn = frmQA70NX_VX40GR_UI;
    const auto dynRead = [](QWidget* w) {
        auto* d = static_cast<Dyn*>(w);
        d->txtUserReadMultipleAddress[0]->setText("00");
        d->cboReadMultipleBlocksNumber->setCurrentText("2");
        d->cmdReadMultipleBlocks->click();
    };
    AddFamilyRows<Dyn>(rows, "dynamic tag (VX40GR64K)",
                       TwoTags("VX40GR", "VX40GR64K", "E002270000A1B2C3", "E002270000A1B2D3"),
                       [] { return ProductWindow<Dyn>("VX40GR64K", 64); }, "E002270000A1B2C3", dynRead,
                       "11 11 11 01");
    AddFamilyRows<Dyn>(rows, "dynamic tag, earlier revision (VX40GR64K_cut1.1)",
                       TwoTags("VX40GR", "VX40GR64K_cut1.1", "E002250000A1B2C4", "E002250000A1B2D4"),
                       [] { return ProductWindow<frmQA70NX_VX40GR_REVA_UI>("VX40GR64K_cut1.1", 64); },
                       "E002250000A1B2C4", dynRead, "11 11 11 01");

    using Pwm = frmQA70NX_VX40GR_PWM_UI;
    const std::size_t pwmInventory = rows.size();
    AddFamilyRows<Pwm>(rows, "PWM (VX40GR02K-W1)",
                       TwoTags("VX40GR-PWM", "VX40GR02K-W1", "E00261A1B2C30001", "E00261A1B2C30011"),
                       [] {
                           FillProduct(QStringLiteral("VX40GR02K-W1"), 2, 4, 256, 4);
                           tw::AppState& app = tw::App();
                           app.gProduct.NbAdressByte = app.gProduct.NbAdressByteRF = 1;
                           app.gLastByteAddress = 255;
                           return static_cast<QWidget*>(new Pwm);
                       },
                       "E00261A1B2C30001");
    // No frame came: the explanation names the collision alone, not an answer missing.
    rows[pwmInventory].afterCollision = BoxSays(&Pwm::txt_VX40GR_PWM_answer_Explanation, tw::kCollisionLine);

    using Gm = frmQA70NX_VX40GM_UI;
    Json gmTags = TwoTags("VX40GM", "VX40GM512", "E002A10000000512", "E002A10000000513");
    gmTags[0]["registers"] = {"0D", "02", "00", "02", "3412", "00", "00", "A5"};
    gmTags[1]["registers"] = {"0E", "03", "01", "03", "3513", "01", "01", "A6"};
    const auto gm = [] {
        tw::OpenProductWindow(QStringLiteral("VX40GM512"));
        return tw::Windows().find(QStringLiteral("frmQA70NX_VX40GM_UI"));
    };
    AddFamilyRows<Gm>(rows, "VX40GM (VX40GM512)", gmTags, gm, "E002A10000000512");
    rows.push_back({"VX40GM (VX40GM512)", "Read ALL Config", gmTags, gm,
                    [](QWidget* w) {
                        auto* g = static_cast<Gm*>(w);
                        ShowTabOf(g, g->cmdReadALLConfig);
                        g->cmdReadALLConfig->click();
                    },
                    "7   A5"});

    // The NDEF windows of type 5 tags: the read starts with an inventory.
    Json type5 = TwoTags("ISO15693", "VLO2K", "E00241C2E3A40001", "E00241C2E3A40003");
    // A text record "Hi" and "Ho" behind a 4-byte container.
    type5[0]["blocks"] = {"E1401F00", "03081101", "03547402", "656E4869", "FE000000"};
    type5[1]["blocks"] = {"E1401F00", "03081101", "03547402", "656E486F", "FE000000"};
    rows.push_back({"NDEF type 5", "READ", type5, [] { return static_cast<QWidget*>(new frmQA70NX_NDEFmessage_Type5); },
                    Click<frmQA70NX_NDEFmessage_Type5>(&frmQA70NX_NDEFmessage_Type5::cmdReadNDEFmessage),
                    "Inventory : UID = E00241C2E3A40001", true});
    rows.push_back({"NDEF vicinity", "READ", type5,
                    [] { return static_cast<QWidget*>(new frmQA70NX_NDEFmessage_Type5VicinityTags); },
                    Click<frmQA70NX_NDEFmessage_Type5VicinityTags>(
                        &frmQA70NX_NDEFmessage_Type5VicinityTags::cmdReadNDEFmessage),
                    "Inventory : UID = E00241C2E3A40001", true});

    // The NDEF windows of ISO14443 cards: the read starts with the activation.
    rows.push_back({"NDEF type 2A", "READ",
                    Json::array({{{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}},
                                 {{"type", "Type2"}, {"uid", "0451A2B3C4D5E6"}}}),
                    [] { return static_cast<QWidget*>(new frmQA70NX_NDEFmessage_Type2A); },
                    Click<frmQA70NX_NDEFmessage_Type2A>(&frmQA70NX_NDEFmessage_Type2A::cmdReadNDEFmessage),
                    "04A1B2C3D4E5F6", true});
    rows.push_back({"NDEF type 4A", "READ",
                    Json::array({{{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}, {"ndef", "D101055402656E4869"}},
                                 {{"type", "Type4A"}, {"uid", "0451A2B3C4D5E6"}, {"ndef", "D101055402656E486F"}}}),
                    [] { return static_cast<QWidget*>(new frmQA70NX_NDEFmessage_Type4A); },
                    Click<frmQA70NX_NDEFmessage_Type4A>(&frmQA70NX_NDEFmessage_Type4A::cmdReadNDEFmessage),
                    "04A1B2C3D4E5F6", true});
    rows.push_back({"NDEF type 4B", "READ",
                    Json::array({{{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}},
                                 {{"type", "Type4B"}, {"pupi", "4B340456"}, {"ndef", "D101055402656E486F"}}}),
                    [] { return static_cast<QWidget*>(new frmQA70NX_NDEFmessage_Type4B); },
                    Click<frmQA70NX_NDEFmessage_Type4B>(&frmQA70NX_NDEFmessage_Type4B::cmdReadNDEFmessage),
                    "4B340123", true});

    // NFC-B: the REQB every card of the field answers.
    using NfcB = frmQA70NX_ISO14443B_NFC_UI;
    const Json typeB = Json::array({{{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}},
                                    {{"type", "Type4B"}, {"pupi", "4B340456"}, {"ndef", "D101055402656E486F"}}});
    rows.push_back({"NFC-B", "REQB", typeB,
                    [] {
                        tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
                        return static_cast<QWidget*>(new NfcB);
                    },
                    Click<NfcB>(&NfcB::cmd_ISO14443B_ReqBWupB), "PUPI : 4B340123", false,
                    [](QWidget* w, const std::string& context) {
                        // No PUPI for ATTRIB and HLTB to send.
                        EXPECT_EQ(static_cast<NfcB*>(w)->txtAttriBrequest_Pupi->text(), "") << context;
                        EXPECT_EQ(static_cast<NfcB*>(w)->txtHLTBrequest_Pupi->text(), "") << context;
                    }});

    // The short-range ISO14443-B chips: INITIATE every chip answers (the slot anticollision
    // tells them apart).
    using ShortB = frmQA70NX_ISO14443B_UI;
    const Json shortB = Json::array({{{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"uid", "D002330011223344"},
                                      {"seed", 7}},
                                     {{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"uid", "D002330011225566"},
                                      {"seed", 9}}});
    const auto shortRange = [] {
        const tw::ProductLookup found = tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("BRN4K"));
        tw::App().gProduct = found.product;
        return static_cast<QWidget*>(new ShortB);
    };
    rows.push_back({"ISO14443-B short range", "INITIATE", shortB, shortRange,
                    Click<ShortB>(&ShortB::cmd_ISO14443B_Initiate), nullptr, true,
                    [](QWidget* w, const std::string& context) {
                        // No chip identifier for the SELECT to send.
                        EXPECT_EQ(static_cast<ShortB*>(w)->txt_ISO14443B_ChipID->text(), "") << context;
                    }});

    // PicoPass: IDENTIFY every card in the ready state answers with its anticollision serial.
    using Pico = frmQA70NX_PicoPass_UI;
    const Json pico = Json::array({{{"type", "PicoPass"}, {"serial", "305A1C00F7FF12E0"}, {"state", "ready"}},
                                   {{"type", "PicoPass"}, {"serial", "305A1C00F7FF34E0"}, {"state", "ready"}}});
    rows.push_back({"PicoPass", "IDENTIFY", pico,
                    [] {
                        const tw::ProductLookup found =
                            tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("PICOPASS"));
                        tw::App().gProduct = found.product;
                        return static_cast<QWidget*>(new Pico);
                    },
                    [](QWidget* w) {
                        auto* p = static_cast<Pico*>(w);
                        p->cmdACTALL[1]->click();
                        p->cmdIDENTIFY[1]->click();
                    },
                    "E012FFF7001C5A30", true,
                    [](QWidget* w, const std::string& context) {
                        // No merged serial for the SELECT to send.
                        EXPECT_EQ(static_cast<Pico*>(w)->txtASBN->text(), "") << context;
                    }});

    // ISO14443-B prime: REQT every card answers with its serial.
    using BPrime = frmQA70NX_ISO14443B_BPRIME_UI;
    Json bPrime = Json::array({BPrimeCard(), BPrimeCard()});
    bPrime[1]["serial"] = "5678";
    rows.push_back({"ISO14443-B prime", "REQT", bPrime,
                    [] {
                        const tw::ProductLookup found =
                            tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("VX40GQ-PRIME"));
                        tw::App().gProduct = found.product;
                        tw::App().gMcuRevision = QStringLiteral("3.7.1");
                        return static_cast<QWidget*>(new BPrime);
                    },
                    Click<BPrime>(&BPrime::cmd_ISO14443Bprime_REQT), nullptr, true});

    // ISO14443-A: the cards window's two processes and the type-4A tag window's one-tag process.
    using CardsA = frmQA70NX_ISO14443A_UI;
    const Json typeA = Json::array({{{"type", "Type2"}, {"uid", "02A1B2C3D4E5F6"}},
                                    {{"type", "Type2"}, {"uid", "02B1C2D3E4F5A6"}}});
    const auto cardsA = [] {
        FillProduct(QStringLiteral("ISO14443-A"), 1, 4, 128, 4);
        auto* w = new CardsA;
        w->show();  // laid out, so what a box shows whole can be told
        return static_cast<QWidget*>(w);
    };
    // The line is shown whole in the process's grid, across its columns, not cut at a pane's edge.
    const auto wholeLine = [](QWidget* w, const std::string& context) {
        const QTableWidget* grid = static_cast<CardsA*>(w)->fgAnticolProcess;
        const QList<QTableWidgetItem*> found =
            grid->findItems(QLatin1String(tw::kCollisionLine), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << context;
        const int row = found[0]->row();
        EXPECT_EQ(grid->columnSpan(row, 0), grid->columnCount()) << context;
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(found[0]->text()), cell.width()) << context;
        EXPECT_TRUE(grid->isVisible()) << context;
    };
    // The answer analysis of the answer that collided ticks "collision detected".
    const auto wholeLineTicked = [wholeLine](QWidget* w, const std::string& context) {
        wholeLine(w, context);
        EXPECT_TRUE(static_cast<CardsA*>(w)->chk_respflag[7]->isChecked()) << context;
    };
    rows.push_back({"ISO14443-A cards", "Anticollision Process", typeA, cardsA,
                    Click<CardsA>(&CardsA::cmd_ISO14443A_Anticol_Process), "02A1B2C3D4E5F6", false, wholeLineTicked});
    rows.push_back({"ISO14443-A cards", "One Tag Anticollision & Selection", typeA, cardsA,
                    Click<CardsA>(&CardsA::cmd_ISO14443A_Anticol_Process_NEW), "02A1B2C3D4E5F6", false,
                    wholeLineTicked});

    using Zt = frmQA70NX_ZT52B_UI;
    rows.push_back({"type-4A tag (ZT52B64)", "One Tag Anticollision & Selection",
                    Json::array({{{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}},
                                 {{"type", "Type4A"}, {"uid", "04B1C2D3E4F5A6"}}}),
                    [] {
                        const tw::ProductLookup found =
                            tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("ZT52B64"));
                        tw::App().gProduct = found.product;
                        return static_cast<QWidget*>(new Zt);
                    },
                    Click<Zt>(&Zt::cmd_ISO14443A_Anticol_Process_QA70NX), "04A1B2C3D4E5F6"});

    // The type-4A tag's tool windows: each operation starts with the activation.
    const Json type4a = Json::array({{{"type", "Type4A"}, {"uid", "02840011223344"}},
                                     {{"type", "Type4A"}, {"uid", "02840011223355"}}});
    using Gpo = frmQA70NX_ZT52B_GpoManagement;
    rows.push_back({"GPO management", "Read system file", type4a,
                    [] { return static_cast<QWidget*>(new Gpo); }, Click<Gpo>(&Gpo::cmdReadSystemFile),
                    nullptr, true});
    using Pwd = frmQA70NX_ZT52B_PasswordManagement;
    rows.push_back({"password management", "check read access", type4a,
                    [] { return static_cast<QWidget*>(new Pwd); },
                    [](QWidget* w) { static_cast<Pwd*>(w)->access(Pwd::kCheckRead).button->click(); }, nullptr,
                    true});

    // The tag detection tool's pass over one air interface, its box alone ticked (its ISO15693
    // pass runs the board's anticollision, which tells tags apart).
    using Detect = frmQA70NX_AutoDetectTool_UI;
    const auto detect = [] { return static_cast<QWidget*>(new Detect); };
    const auto pass = [](int protocol) {
        return [protocol](QWidget* w) {
            auto* d = static_cast<Detect*>(w);
            for (int i = 0; i < tw::tools::kProtocolCount; ++i)
                d->panel().chkTagDetSelectProtocols[size_t(i)]->setChecked(i == protocol);
            d->cmd_Auto_Detection_Process->click();
        };
    };
    // The pass found no tag: its Result line is empty, the verdict names the collision.
    const auto verdictNamesIt = [](QWidget* w, const std::string& context) {
        auto& panel = static_cast<Detect*>(w)->panel();
        EXPECT_EQ(panel.lblTagDetection_result->text(), "") << context;
        EXPECT_EQ(panel.lblTagDetected->text(), QLatin1String(tw::kCollisionLine)) << context;
    };
    rows.push_back({"tag detection tool", "ISO14443-A", typeA, detect, pass(tw::tools::kIso14443A), "02A1B2C3D4E5F6",
                    true, verdictNamesIt});
    rows.push_back({"tag detection tool", "ISO14443-B", typeB, detect, pass(tw::tools::kIso14443B), "4B340123", true,
                    verdictNamesIt});

    // The same passes read from the boxes and the verdict alone, the log left aside: each
    // probe's box names the collision, and the verdict reads as no empty field.
    const Json topaz = Json::array({{{"type", "Topaz"}, {"uid", "02102030405060"}},
                                    {{"type", "Topaz"}, {"uid", "02112131415161"}}});
    // FeliCa cards whose IDms differ where the merged bits give neither.
    const auto felica = [](Json first, Json second) {
        first["type"] = second["type"] = "FeliCa";
        first["idm"] = "012E4C2A11223344";
        second["idm"] = "012E4C2A11223388";
        return Json::array({first, second});
    };
    const Json felicaCards = felica(Json::object(), Json::object());
    const auto boxesSay = [](QLineEdit* tw::tools::DetectionPanel::*box) {
        return [box](QWidget* w, const std::string& context) {
            auto& panel = static_cast<Detect*>(w)->panel();
            const QLineEdit* says = panel.*box;
            EXPECT_EQ(says->text(), QLatin1String(tw::kCollisionLine)) << context;
            // A line longer than the box reads from its start.
            EXPECT_EQ(says->cursorPosition(), 0) << context;
            EXPECT_EQ(panel.lblTagDetected->text(), QLatin1String(tw::kCollisionLine)) << context;
        };
    };
    using Panel = tw::tools::DetectionPanel;
    rows.push_back({"auto detection, boxes", "ISO14443-A", typeA, detect, pass(tw::tools::kIso14443A), "02A1B2C3D4E5F6",
                    false, boxesSay(&Panel::txtISO14443ADetectTags)});
    rows.push_back({"auto detection, boxes", "ISO14443-A Topaz", topaz, detect, pass(tw::tools::kTopaz), "02102030",
                    false, boxesSay(&Panel::txtISO14443ATopazDetectTags)});
    rows.push_back({"auto detection, boxes", "ISO14443-B", typeB, detect, pass(tw::tools::kIso14443B), "4B340123",
                    false, boxesSay(&Panel::txt_ISO14443B_REQB_result)});
    rows.push_back({"auto detection, boxes", "ISO18092", felicaCards, detect, pass(tw::tools::kIso18092),
                    "012E4C2A11223344", false, boxesSay(&Panel::txtFelicaDetectTags)});

    // FeliCa: the POLLING every card answers in its one time slot.
    using Felica = frmQA70NX_ISO18092_UI;
    rows.push_back({"ISO18092", "POLLING", felicaCards,
                    [] {
                        tw::App().gProduct =
                            tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("ISO18092")).product;
                        return static_cast<QWidget*>(new Felica);
                    },
                    Click<Felica>(&Felica::cmd_ISO18092_Polling), "012E4C2A11223344", false,
                    [](QWidget* w, const std::string& context) {
                        // No Manufacture ID for READ and WRITE to send, no answer kept.
                        auto* f = static_cast<Felica*>(w);
                        EXPECT_EQ(f->txtReadRequest[1]->text(), "") << context;
                        EXPECT_EQ(f->txtWriteRequest[1]->text(), "") << context;
                        for (QLineEdit* box : f->txtReadAnswer)
                            EXPECT_EQ(box->text(), "") << context;
                    }});

    // Type 3: the read starts with a POLLING.
    const auto type3Card = [](const char* text) {
        // Version 1.0, Nbr 4, Nbw 1, Nmaxb 13, WriteF 00, RWFlag 01, Ln 9, then the checksum.
        return Json{{"blocks",
                     {{"00", "100401000D000000000001000009002C"},
                      {"01", std::string("D101055402656E48") + text + "00000000000000"}}}};
    };
    rows.push_back({"NDEF type 3", "READ", felica(type3Card("69"), type3Card("6F")),
                    [] {
                        tw::App().gProduct =
                            tw::FindProductRecord(tw::ProductsFilePath(), QStringLiteral("Type_3")).product;
                        return static_cast<QWidget*>(new frmQA70NX_NDEFmessage_Type3);
                    },
                    Click<frmQA70NX_NDEFmessage_Type3>(&frmQA70NX_NDEFmessage_Type3::cmdReadNDEFmessage),
                    "012E4C2A11223344", true});

    // NFC-B: ATTRIB after the REQB, which gives it the PUPI to send.
    rows.push_back({"NFC-B", "ATTRIB after REQB", typeB,
                    [] {
                        tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
                        return static_cast<QWidget*>(new NfcB);
                    },
                    [](QWidget* w) {
                        static_cast<NfcB*>(w)->cmd_ISO14443B_ReqBWupB->click();
                        static_cast<NfcB*>(w)->cmd_ISO14443B_Attrib->click();
                    },
                    "PUPI : 4B340123", false,
                    [](QWidget* w, const std::string& context) {
                        // Not sent, and the answer label says why, whole.
                        const QLabel* answer = static_cast<NfcB*>(w)->lblAttriBanswer;
                        EXPECT_EQ(answer->text(), "Answer : NOT SENT : no PUPI, a REQB must find one card first")
                            << context;
                        EXPECT_LE(answer->fontMetrics().horizontalAdvance(answer->text()),
                                  answer->contentsRect().width())
                            << context;
                        EXPECT_EQ(static_cast<NfcB*>(w)->txtRequestFrame->text(), "") << context;
                    }});

    // The reader-chip consoles with a SendRecv: ISO14443-A selected, REQA, then the
    // ANTICOLLISION of cascade level 1 every card answers.
    const Json uidsDifferInBit0 = Json::array({{{"type", "Type4A"}, {"uid", "0451A2B3C4D5E6"}},
                                               {{"type", "Type4A"}, {"uid", "0551A2B3C4D5E6"}}});
    const auto anticollision = [](QWidget* window) { SendRecvAnticollision(*static_cast<ReaderChipConsole*>(window)); };
    rows.push_back({"QA70NX console", "SendRecv ANTICOLLISION", uidsDifferInBit0,
                    [] {
                        SimControl().SetChip("QA70NX");
                        return static_cast<QWidget*>(new frmQA70NX_UserInterface);
                    },
                    anticollision, "88 04 51 A2 7F : Tag answer"});
    rows.push_back({"QB70NX console", "SendRecv ANTICOLLISION", uidsDifferInBit0,
                    [] { return static_cast<QWidget*>(new frmQB70NX_UserInterface); }, anticollision,
                    "88 04 51 A2 7F : Tag answer"});

    // The Topaz console: every Topaz answers RID, there is no anticollision.
    using Topaz = frmQA70NX_ISO14443A_UI;
    rows.push_back({"Topaz console", "RID",
                    Json::array({{{"type", "Topaz"}, {"uid", "02102030405060"}},
                                 {{"type", "Topaz"}, {"uid", "02012203405060"}}}),
                    [] {
                        FillProduct(QStringLiteral("TOPAZ"), 1, 8, 128, 8);
                        return static_cast<QWidget*>(new Topaz);
                    },
                    [](QWidget* w) {
                        static_cast<Topaz*>(w)->cmd_ISO14443A_TOPAZ_REQA->click();
                        static_cast<Topaz*>(w)->cmd_ISO14443A_TOPAZ_RID->click();
                    },
                    "02102030", false,
                    [](QWidget* window, const std::string& context) {
                        // No merged UID for the READ to send.
                        auto* w = static_cast<Topaz*>(window);
                        EXPECT_EQ(w->txtUID_cmdSelect->text(), "") << context;
                        w->cmd_ISO14443A_Read->click();
                        ASSERT_EQ(w->lstReadView->count(), 1) << context;
                        EXPECT_TRUE(w->lstReadView->item(0)->text().endsWith(QLatin1String(tw::kCollisionLine)))
                            << context;
                    }});
    return rows;
}

}  // namespace

TEST(CollisionTable, EveryWindowNamesTheCollisionWhereItShowsItsResult)
{
    RunCollisionRows(Rows());
}
