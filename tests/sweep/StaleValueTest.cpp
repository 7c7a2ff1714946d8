// Values a command leaves where the user reads its result, and the same command run
// again once the field has changed (a second tag laid on, or taken away, or a tag
// error gone): what the window shows then is the new run's outcome, never the old
// value beside it or in its place.

#include "CollisionRows.h"

#include "air/iso14443a/Iso14443aFrames.h"
#include "script/frmQA70NX_Script.h"

#include <QPlainTextEdit>

namespace {

using namespace collision;

struct StaleRow {
    const char* window;
    const char* what;
    Json tags;  // the second starts off the antenna
    std::function<QWidget*()> open;
    // The first run, the field changed (by the row, through `sim`), the run again.
    std::function<void(QWidget*, SimControl& sim)> run;
    std::function<void(QWidget*, const std::string& context)> shows;
};

void RunStaleRows(const std::vector<StaleRow>& rows)
{
    SimControl sim;
    tw::DialogDouble dialogs;
    tw::SetWaitScale(0);
    for (const StaleRow& row : rows) {
        const std::string name = std::string(row.window) + " / " + row.what;
        StartOnDemoBoard(sim);
        registerVx40gmWindows(tw::Windows());
        Json field = {{"tags", row.tags}};
        if (field["tags"].size() > 1)
            field["tags"][1]["onAntenna"] = false;
        ASSERT_TRUE(sim.LoadField(field)) << name << ": " << sim.LastError();
        QPointer<QWidget> window = row.open();
        ASSERT_TRUE(window) << name;
        const bool registryOwns = tw::Windows().find(window->objectName()) == window;
        window->show();
        dialogs.clear();
        row.run(window, sim);
        ASSERT_TRUE(window) << name;
        row.shows(window, name + ":\n" + VisibleText(window, false).toStdString());
        if (window && !registryOwns)
            delete window.data();
        EndWindowTest(window, sim);
    }
}

// A window's Get System Info answered with a tag error, then again with the tag's answer.
template <class W>
void AddSystemInfoRow(std::vector<StaleRow>& rows, const char* window, const Json& tag, std::function<QWidget*()> open)
{
    rows.push_back({window, "Get System Info's HS after a good answer", Json::array({tag}), std::move(open),
                    [](QWidget* w, SimControl& sim) {
                        auto* f = static_cast<W*>(w);
                        ShowTabOf(f, f->cmdGetSystemInfo);
                        // A tag error: flags 01, error code 0F, its CRC.
                        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8005" "010F" "68EE" "00"));
                        f->cmdGetSystemInfo->click();
                        ASSERT_EQ(f->lblWriteTime->text(), "HS");
                        f->cmdGetSystemInfo->click();
                    },
                    [](QWidget* w, const std::string& context) {
                        auto* f = static_cast<W*>(w);
                        ASSERT_GE(f->lstSystemInfo->count(), 1) << context;
                        EXPECT_TRUE(f->lstSystemInfo->item(0)->text().contains(QLatin1String("INFORMATION FLAG")))
                            << context;
                        EXPECT_EQ(f->lblWriteTime->text(), "") << context;
                    }});
}

const Json kTwoVlo = TwoTags("ISO15693", "VLO2K", "E00241C2E3A40001", "E00241C2E3A40003");

std::vector<StaleRow> Rows()
{
    std::vector<StaleRow> rows;

    // PicoPass: the SELECT box holds the serial of the card a SELECT picked; an IDENTIFY
    // that the cards answered together leaves them in the anticollision, none selected.
    using Pico = frmQA70NX_PicoPass_UI;
    rows.push_back({"PicoPass", "the SELECT's serial after a collided IDENTIFY",
                    Json::array({{{"type", "PicoPass"}, {"serial", "305A1C00F7FF12E0"}, {"state", "ready"}},
                                 {{"type", "PicoPass"}, {"serial", "305A1C00F7FF34E0"}, {"state", "ready"}}}),
                    WithProduct<Pico>("PICOPASS"),
                    [](QWidget* w, SimControl& sim) {
                        auto* p = static_cast<Pico*>(w);
                        p->cmdACTALL[1]->click();
                        p->cmdIDENTIFY[1]->click();
                        p->cmdSELECT[1]->click();
                        ASSERT_FALSE(p->txtSN->text().isEmpty()) << "the SELECT gave the card's serial";
                        // The card taken off and laid back with a second beside it.
                        ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
                        ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
                        p->cmdACTALL[1]->click();
                        p->cmdIDENTIFY[1]->click();
                    },
                    [](QWidget* w, const std::string& context) {
                        auto* p = static_cast<Pico*>(w);
                        EXPECT_EQ(p->txtASBN->text(), "") << context;
                        EXPECT_TRUE(p->LogText().contains(QLatin1String(tw::kCollisionLine))) << context;
                        EXPECT_EQ(p->txtSN->text(), "") << context;
                    }});

    // Topaz: a READ refused after a collided RID lists why and leaves the request and
    // answer boxes empty; a RID that then finds one tag (the second taken away) ends the
    // collision, and its line goes with it.
    using Topaz = frmQA70NX_ISO14443A_UI;
    rows.push_back({"Topaz console", "the READ's collision line after a RID of one tag",
                    Json::array({{{"type", "Topaz"}, {"uid", "02102030405060"}},
                                 {{"type", "Topaz"}, {"uid", "02012203405060"}}}),
                    [] {
                        FillProduct(QStringLiteral("TOPAZ"), 1, 8, 128, 8);
                        return static_cast<QWidget*>(new Topaz);
                    },
                    [](QWidget* w, SimControl& sim) {
                        auto* t = static_cast<Topaz*>(w);
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
                        t->cmd_ISO14443A_TOPAZ_REQA->click();
                        t->cmd_ISO14443A_TOPAZ_RID->click();
                        t->cmd_ISO14443A_Read->click();
                        ASSERT_EQ(t->lstReadView->count(), 1);
                        ASSERT_TRUE(t->lstReadView->item(0)->text().endsWith(QLatin1String(tw::kCollisionLine)));
                        // The READ went out to no card: the pair no longer holds the RID's request.
                        EXPECT_EQ(t->txt_ISO14443A_request->text().toStdString(), "");
                        EXPECT_EQ(t->txt_ISO14443A_answer->text().toStdString(), "");
                        // Both taken off, one laid back.
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
                        ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
                        ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
                        t->cmd_ISO14443A_TOPAZ_REQA->click();
                        t->cmd_ISO14443A_TOPAZ_RID->click();
                    },
                    [](QWidget* w, const std::string& context) {
                        EXPECT_EQ(static_cast<Topaz*>(w)->txtUID_cmdSelect->text(), "02102030") << context;
                        EXPECT_FALSE(QString::fromStdString(context).contains(QLatin1String(tw::kCollisionLine)))
                            << context;
                    }});

    // ISO14443-A cards: the "request =" / "answer =" pair shows one exchange. After the
    // READs of Read NDEF, the one-tag process shows its last step's request beside that
    // step's answer.
    using CardsA = frmQA70NX_ISO14443A_UI;
    rows.push_back({"ISO14443-A cards", "the request and answer pair after Read NDEF then the one-tag process",
                    Json::array({{{"type", "Type2"}, {"uid", "02A1B2C3D4E5F6"}}}),
                    [] {
                        FillProduct(QStringLiteral("ISO14443-A"), 1, 4, 128, 4);
                        return static_cast<QWidget*>(new CardsA);
                    },
                    [](QWidget* w, SimControl&) {
                        auto* a = static_cast<CardsA*>(w);
                        a->cmdReadNdefIso1443A->click();
                        ASSERT_TRUE(a->txt_ISO14443A_request->text().startsWith(QLatin1String("30")))
                            << "a READ: " << a->txt_ISO14443A_request->text().toStdString();
                        a->cmd_ISO14443A_Anticol_Process_NEW->click();
                    },
                    [](QWidget* w, const std::string& context) {
                        auto* a = static_cast<CardsA*>(w);
                        // The seven-byte UID's SELECT 2, sent with flag 08, and its SAK.
                        EXPECT_TRUE(a->txtFrameName->text().startsWith(QLatin1String("ISO14443A SELECT 2"))) << context;
                        EXPECT_EQ(a->txt_ISO14443A_request->text().toStdString(),
                                  (a->txtRequestFrame->text() + QLatin1String("08")).toStdString())
                            << context;
                        EXPECT_EQ(a->txt_ISO14443A_answer->text().toStdString(),
                                  iso14443a::TransmitFrameData(a->txtAnswerFrame->text()).toStdString())
                            << context;
                    }});

    // Auto Detect: a pass shows in the tag boxes only what it found, whichever probes it
    // ran; a box of a probe it did not run keeps nothing of an earlier pass.
    using Detect = frmQA70NX_AutoDetectTool_UI;
    const auto openDetect = [] { return static_cast<QWidget*>(new Detect); };
    const auto tickOnly = [](Detect* d, std::initializer_list<int> ticked) {
        for (int i = 0; i < tw::tools::kProtocolCount; ++i)
            d->panel().chkTagDetSelectProtocols[size_t(i)]->setChecked(std::find(ticked.begin(), ticked.end(), i) !=
                                                                        ticked.end());
    };
    rows.push_back({"Auto Detect", "every tag box after a pass that finds nothing", Json::array(), openDetect,
                    [tickOnly](QWidget* w, SimControl& sim) {
                        auto* d = static_cast<Detect*>(w);
                        ASSERT_TRUE(sim.LoadDefaultFieldWithoutAirTime());
                        d->cmd_Auto_Detection_Process->click();
                        const tw::tools::DetectionPanel& p = d->panel();
                        for (const QLineEdit* box : {p.txtISO15693DetectTags, p.txtISO14443ADetectTags,
                                                     p.txtISO14443ATopazDetectTags, p.txt_ISO14443B_REQB_result,
                                                     p.txtFelicaDetectTags})
                            ASSERT_FALSE(box->text().isEmpty()) << box->objectName().toStdString();
                        ASSERT_GT(p.txt_ISO14443B_anticollision_result[0]->text().size(), 4) << "a short-range chip";
                        for (int i = 0; i < int(sim.TagList().size()); ++i)
                            ASSERT_TRUE(sim.SetTagOnAntenna(i, false));
                        tickOnly(d, {tw::tools::kIso15693});
                        d->cmd_Auto_Detection_Process->click();
                    },
                    [](QWidget* w, const std::string& context) {
                        const tw::tools::DetectionPanel& p = static_cast<Detect*>(w)->panel();
                        EXPECT_EQ(p.lblTagDetected->text(), "No Detected Tag") << context;
                        for (const QLineEdit* box : {p.txtISO15693DetectTags, p.txtISO14443ADetectTags,
                                                     p.txtISO14443ATopazDetectTags, p.txt_ISO14443B_REQB_result,
                                                     p.txtFelicaDetectTags})
                            EXPECT_EQ(box->text().toStdString(), "") << box->objectName().toStdString() << "\n" << context;
                        for (const QLineEdit* box : p.txt_ISO14443B_anticollision_result)
                            EXPECT_LE(box->text().size(), 4) << "only its slot's number: " << box->text().toStdString();
                    }});
    rows.push_back({"Auto Detect", "the ISO18092 Card box after a pass that did not look for FeliCa",
                    Json::array({{{"type", "ISO14443A"}, {"uid", "04112233"}},
                                 {{"type", "FeliCa"}, {"idm", "012E4C2A11223344"}}}),
                    openDetect,
                    [tickOnly](QWidget* w, SimControl& sim) {
                        auto* d = static_cast<Detect*>(w);
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
                        tickOnly(d, {tw::tools::kIso14443A, tw::tools::kIso18092});
                        d->cmd_Auto_Detection_Process->click();
                        ASSERT_EQ(d->panel().lblTagDetection_result->text(), "1 ISO14443-A 1 FELICA");
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
                        tickOnly(d, {tw::tools::kIso14443A});
                        d->cmd_Auto_Detection_Process->click();
                    },
                    [](QWidget* w, const std::string& context) {
                        const tw::tools::DetectionPanel& p = static_cast<Detect*>(w)->panel();
                        EXPECT_EQ(p.lblTagDetected->text(), "Detected Tag") << context;
                        EXPECT_EQ(p.txtISO14443ADetectTags->text(), "04112233") << context;
                        EXPECT_EQ(p.txtFelicaDetectTags->text().toStdString(), "") << context;
                    }});

    // NFC-B: ATTRIB and HLTB refused after a REQB that the cards answered together say
    // so in their answer labels; once one card is activated (a REQB it answers alone, or
    // an ATTRIB of its typed PUPI) that refusal no longer holds and no label shows it,
    // and HLTB goes out to the activated card.
    using NfcB = frmQA70NX_ISO14443B_NFC_UI;
    const Json typeB = TwoType4BCards();
    const auto openNfcB = [] {
        tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
        return static_cast<QWidget*>(new NfcB);
    };
    const auto refusedAfterCollision = [](NfcB* b, SimControl& sim) {
        ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
        b->cmd_ISO14443B_ReqBWupB->click();
        b->cmd_ISO14443B_Attrib->click();
        b->cmd_ISO14443B_HLTB->click();
        ASSERT_TRUE(b->lblHLTBanswer->text().contains(QLatin1String("NOT SENT")));
        ASSERT_TRUE(b->lblAttriBanswer->text().contains(QLatin1String("NOT SENT")));
    };
    const auto noRefusalThenHltbAnswered = [](QWidget* w, const std::string& context) {
        auto* b = static_cast<NfcB*>(w);
        EXPECT_FALSE(QString::fromStdString(context).contains(QLatin1String("NOT SENT"))) << context;
        EXPECT_EQ(b->txtHLTBrequest_Pupi->text(), "4B340123") << context;
        b->cmd_ISO14443B_HLTB->click();
        EXPECT_EQ(b->txtRequestFrame->text(), "504B340123") << context;
        EXPECT_TRUE(b->lblHLTBanswer->text().startsWith(QLatin1String("Answer : 00"))) << b->lblHLTBanswer->text().toStdString();
    };
    rows.push_back({"NFC-B", "the refusals after a REQB one card answers", typeB, openNfcB,
                    [refusedAfterCollision](QWidget* w, SimControl& sim) {
                        auto* b = static_cast<NfcB*>(w);
                        refusedAfterCollision(b, sim);
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
                        b->cmd_ISO14443B_ReqBWupB->click();
                    },
                    noRefusalThenHltbAnswered});
    rows.push_back({"NFC-B", "the refusals after an ATTRIB of a typed PUPI", typeB, openNfcB,
                    [refusedAfterCollision](QWidget* w, SimControl& sim) {
                        auto* b = static_cast<NfcB*>(w);
                        refusedAfterCollision(b, sim);
                        b->txtAttriBrequest_Pupi->setText(QStringLiteral("4B340123"));
                        b->cmd_ISO14443B_Attrib->click();
                        ASSERT_TRUE(b->lblAttriBanswer->text().startsWith(QLatin1String("Answer : ")));
                        ASSERT_EQ(b->txtRequestFrame->text().left(10), "1D4B340123");
                    },
                    noRefusalThenHltbAnswered});

    // NFC-B: the ATTRIB labels show the answer of the card whose PUPI the box holds; once
    // another card is named, or the card may no longer be activated, they show none.
    const auto attribAnswered = [](NfcB* b) {
        b->cmd_ISO14443B_ReqBWupB->click();
        ASSERT_EQ(b->txtAttriBrequest_Pupi->text(), "4B340123");
        b->cmd_ISO14443B_Attrib->click();
        ASSERT_GT(b->lblAttriBanswer->text().size(), QStringLiteral("Answer : ").size()) << "the card's answer";
        ASSERT_GT(b->lblAttriBanswer_Crc->text().size(), QStringLiteral("CRC : ").size());
    };
    const auto noAttribAnswer = [](QWidget* w, const std::string& context) {
        auto* b = static_cast<NfcB*>(w);
        EXPECT_EQ(b->lblAttriBanswer->text(), "Answer : ") << context;
        EXPECT_EQ(b->lblAttriBanswer_MBLI_CID->text(), "MBLI / CID : ") << context;
        EXPECT_EQ(b->lblAttriBanswer_MBLI->text(), "MBLI : ") << context;
        EXPECT_EQ(b->lblAttriBanswer_CID->text(), "CID : ") << context;
        EXPECT_EQ(b->lblAttriBanswer_HLRoptional->text(), "HLR (optional) : ") << context;
        EXPECT_EQ(b->lblAttriBanswer_Crc->text(), "CRC : ") << context;
    };
    const struct {
        const char* what;
        std::function<void(NfcB*, SimControl&)> after;
    } attribEnds[] = {
        {"the ATTRIB labels after a REQB the cards answer together",
         [](NfcB* b, SimControl& sim) {
             ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
             b->cmd_ISO14443B_ReqBWupB->click();
         }},
        {"the ATTRIB labels after a REQB no card answers",
         [](NfcB* b, SimControl& sim) {
             ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
             b->cmd_ISO14443B_ReqBWupB->click();
         }},
        {"the ATTRIB labels after another PUPI is typed",
         [](NfcB* b, SimControl&) { b->txtAttriBrequest_Pupi->setText(QStringLiteral("4B340456")); }},
        {"the ATTRIB labels after the PUPI box is emptied",
         [](NfcB* b, SimControl&) { b->txtAttriBrequest_Pupi->clear(); }},
        {"the ATTRIB labels after the field is cycled",
         [](NfcB* b, SimControl&) {
             b->cmdDetectGO2->click();
             b->cmdDetectGO2->click();
         }},
    };
    for (const auto& end : attribEnds)
        rows.push_back({"NFC-B", end.what, typeB, openNfcB,
                        [attribAnswered, after = end.after](QWidget* w, SimControl& sim) {
                            auto* b = static_cast<NfcB*>(w);
                            attribAnswered(b);
                            after(b, sim);
                        },
                        noAttribAnswer});
    // The same PUPI written again (as the box's focus loss rewrites it) still names that card.
    rows.push_back({"NFC-B", "the ATTRIB labels after the same PUPI is written again", typeB, openNfcB,
                    [attribAnswered](QWidget* w, SimControl&) {
                        auto* b = static_cast<NfcB*>(w);
                        attribAnswered(b);
                        b->txtAttriBrequest_Pupi->setText(QStringLiteral("4B340123"));
                    },
                    [](QWidget* w, const std::string& context) {
                        EXPECT_GT(static_cast<NfcB*>(w)->lblAttriBanswer->text().size(),
                                  QStringLiteral("Answer : ").size())
                            << context;
                    }});

    // B prime: cards answering a REQT, IDENTIFY or AUTHENTICATE together beside the card a
    // SELECT picked leave it selected: the serial boxes keep its serial, SELECT goes out
    // with it and the card answers READ alone.
    using BPrime = frmQA70NX_ISO14443B_BPRIME_UI;
    const auto bPrimeSerialKept = [](QWidget* w, const std::string& context) {
        auto* b = static_cast<BPrime*>(w);
        EXPECT_EQ(b->txtSelect_Serial[0]->text() + b->txtSelect_Serial[1]->text(), "7856") << context;
        EXPECT_FALSE(QString::fromStdString(context).contains(QLatin1String("NOT SENT"))) << context;
        b->cmd_ISO14443Bprime_Select->click();
        EXPECT_EQ(b->txt_ISO14443Bprime_request->text(), "907856") << context;
        EXPECT_EQ(b->txtAnswer[0]->text() + b->txtAnswer[1]->text(), "7856") << context;
        b->memory->txtUserAddress[0]->setText("04");
        b->memory->txtUserAddress[1]->setText("04");
        b->cmd_ISO14443Bprime_Read->click();
        EXPECT_EQ(b->txtAnswer[0]->text() + b->txtAnswer[1]->text(), "04A4") << context;
    };
    const struct {
        const char* what;
        QPushButton* BPrime::*button;
    } bPrimeCollided[] = {
        {"the picked serial after a REQT the cards answer together", &BPrime::cmd_ISO14443Bprime_REQT},
        {"the picked serial after an IDENTIFY the cards answer together", &BPrime::cmd_ISO14443Bprime_IDENTIFY},
    };
    for (const auto& c : bPrimeCollided)
        rows.push_back({"ISO14443-B prime", c.what, TwoBPrimeCards(), OpenBPrimeWindow,
                        [button = c.button](QWidget* w, SimControl& sim) {
                            auto* b = static_cast<BPrime*>(w);
                            ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
                            b->txtSelect_Serial[0]->setText("78");
                            b->txtSelect_Serial[1]->setText("56");
                            b->cmd_ISO14443Bprime_Select->click();
                            ASSERT_EQ(b->txtAnswer[0]->text() + b->txtAnswer[1]->text(), "7856");
                            (b->*button)->click();
                            ASSERT_TRUE(tw::AnswerShowsCollision(b->txt_ISO14443Bprime_answer->text(),
                                                                 tw::StatusTrailer::OneByte))
                                << b->txt_ISO14443Bprime_answer->text().toStdString();
                        },
                        bPrimeSerialKept});
    // AUTHENTICATE after the SELECT: the selected card answers it alone.
    rows.push_back({"ISO14443-B prime", "the picked serial after an AUTHENTICATE", TwoBPrimeCards(),
                    OpenBPrimeWindow,
                    [](QWidget* w, SimControl& sim) {
                        auto* b = static_cast<BPrime*>(w);
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
                        b->txtSelect_Serial[0]->setText("78");
                        b->txtSelect_Serial[1]->setText("56");
                        b->cmd_ISO14443Bprime_Select->click();
                        b->cmd_ISO14443Bprime_Authenticate->click();
                        EXPECT_EQ(b->txtAnswer[0]->text() + b->txtAnswer[1]->text(), "7856");
                        EXPECT_TRUE(sim.TagState(1)["state"]["authenticated"]);
                        EXPECT_FALSE(sim.TagState(0)["state"]["authenticated"]);
                    },
                    bPrimeSerialKept});

    // Get System Info: the "HS" of a tag error stands beside its error text; the next
    // answer that is good shows neither.
    AddSystemInfoRow<frmQA70NX_VX40GM_UI>(rows, "VX40GM", Iso15693Tag("VX40GM512", "E002A10000000512", "11", "VX40GM"),
                                          [] {
                                              tw::OpenProductWindow(QStringLiteral("VX40GM512"));
                                              return tw::Windows().find(QStringLiteral("frmQA70NX_VX40GM_UI"));
                                          });
    AddSystemInfoRow<frmQA70NX_VX40GR_UI>(rows, "VX40GR", Iso15693Tag("VX40GR64K", "E002440000000001", "11", "VX40GR"),
                                          [] { return ProductWindow<frmQA70NX_VX40GR_UI>("VX40GR64K", 64); });

    // The script's one-slot inventory stores the one tag's UID in _UID_; one that two
    // tags answered together stores none, and the addressed line after it reaches no
    // earlier tag: it stops the run as a line without its data does.
    rows.push_back({"script tool", "_UID_ after a collided inventory", kTwoVlo,
                    [] { return static_cast<QWidget*>(new frmQA70NX_Script); },
                    [](QWidget* w, SimControl& sim) {
                        auto* s = static_cast<frmQA70NX_Script*>(w);
                        s->rtfScriptLoadFileEdit->setPlainText(
                            QStringLiteral("QA70NXDLL_SELECT, 010D\nQA70NX_ISO15693_INVENTORY_1SLOT"));
                        s->cmdLaunchScript->click();
                        ASSERT_EQ(tw::App().gScriptUid, "0100A4E3C24102E0");
                        ASSERT_TRUE(sim.SetTagOnAntenna(1, true));
                        sim.ClearTrace();
                        s->rtfScriptLoadFileEdit->setPlainText(QStringLiteral(
                            "QA70NXDLL_SELECT, 010D\nQA70NX_ISO15693_INVENTORY_1SLOT\nQA70NX_SENDRECV, 2220_UID_00"));
                        s->cmdLaunchScript->click();
                        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList{"260100"})
                            << "no read addressed to the tag of the run before";
                    },
                    [](QWidget* w, const std::string& context) {
                        const QString log = static_cast<frmQA70NX_Script*>(w)->scriptLog().LogText();
                        EXPECT_EQ(tw::App().gScriptUid, "") << context;
                        EXPECT_TRUE(log.contains(QLatin1String("ERROR : NO UID STORED"))) << log.toStdString();
                        EXPECT_TRUE(log.contains(QLatin1String("!!! Script Error : NO UID STORED in _UID_ !!! ")))
                            << log.toStdString();
                        EXPECT_FALSE(log.contains(QLatin1String("2220") + QLatin1String("0100A4E3C24102E0")))
                            << log.toStdString();
                    }});
    return rows;
}

}  // namespace

TEST(StaleValueTable, ACommandRunAgainShowsItsOwnOutcomeOnly)
{
    RunStaleRows(Rows());
}
