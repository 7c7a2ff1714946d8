// The windows that refuse a command after an activation that two cards answered
// together: meanwhile each such command is not sent and says why; once one card is
// picked, by any way the window offers, every command goes out and the card answers.

#include "CollisionRows.h"

#include "air/iso14443b/Iso14443bFrames.h"
#include "type4a/IsoDepPane.h"

namespace {

using namespace collision;

// One command of the window. `answers` false: the card takes it without a word.
struct Command {
    const char* name;
    std::function<void(QWidget*)> run;
    bool answers = true;
};

struct PickRow {
    const char* window;
    const char* way;  // how the user picks one card
    Json tags;        // two cards of the window's air interface
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> collide;  // the activation both cards answer
    const char* refusal;                    // what each refused command says
    std::vector<Command> refused;           // refused before a card is picked
    std::function<void(QWidget*)> pick;
    std::vector<Command> commands;  // sent and answered after it
    tw::StatusTrailer trailer = tw::StatusTrailer::OneByte;
};

// A frame of card bytes with no collision in its trailer.
bool CardAnswered(const QString& answer, tw::StatusTrailer trailer)
{
    const bool frame = (answer.startsWith(QLatin1String("80")) || answer.startsWith(QLatin1String("83"))) &&
                       answer.size() > 6;
    return frame && !tw::AnswerShowsCollision(answer, trailer);
}

// What the window shows and logs (a log pane hidden by default too), once its panes
// have taken what came at the next frame of the screen.
QString ShownAndLogged(QWidget* window)
{
    QElapsedTimer frame;
    frame.start();
    while (frame.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QString text = VisibleText(window, false);
    for (const tw::LogView* log : window->findChildren<tw::LogView*>())
        text += u'\n' + log->toPlainText();
    return text;
}

QStringList SentFrames(const SimControl& sim, QStringList* answers)
{
    QStringList sent;
    for (const auto& e : sim.Trace())
        if (e.value("fn", "") == "QA70NXDll_SendReceive") {
            sent << QString::fromStdString(e.value("request", ""));
            *answers << QString::fromStdString(e.value("answer", ""));
        }
    return sent;
}

void RunPickRows(const std::vector<PickRow>& rows)
{
    SimControl sim;
    tw::SetWaitScale(0);
    for (const PickRow& row : rows) {
        const std::string name = std::string(row.window) + " / " + row.way;
        WithTags(sim, name, row.tags, 2, row.open, [&](QPointer<QWidget>& window, int) {
            row.collide(window);
            for (const Command& c : row.refused) {
                const int before = ShownAndLogged(window).count(QLatin1String(row.refusal));
                sim.ClearTrace();
                c.run(window);
                QStringList answers;
                EXPECT_EQ(SentFrames(sim, &answers), QStringList()) << name << ", " << c.name << " before a pick";
                EXPECT_GT(ShownAndLogged(window).count(QLatin1String(row.refusal)), before)
                    << name << ", " << c.name << " says why it was not sent";
            }
            row.pick(window);
            for (const Command& c : row.commands) {
                const int refusedBefore = ShownAndLogged(window).count(QLatin1String("NOT SENT"));
                sim.ClearTrace();
                c.run(window);
                QStringList answers;
                const QStringList sent = SentFrames(sim, &answers);
                const std::string context = name + ", " + c.name + ": " + sent.join(' ').toStdString() + " -> " +
                                            answers.join(' ').toStdString();
                ASSERT_FALSE(sent.isEmpty()) << context;
                if (c.answers) {
                    EXPECT_TRUE(CardAnswered(answers.first(), row.trailer)) << context;
                }
                EXPECT_LE(ShownAndLogged(window).count(QLatin1String("NOT SENT")), refusedBefore) << context;
            }
        });
    }
}

template <class W>
Command Press(const char* name, QPushButton* W::*button, bool answers = true)
{
    return {name, [button](QWidget* w) { (static_cast<W*>(w)->*button)->click(); }, answers};
}

template <class W>
std::function<void(QWidget*)> Steps(std::function<void(W*)> steps)
{
    return [steps](QWidget* w) { steps(static_cast<W*>(w)); };
}

// The BCC of a UID CLn: the XOR of its four bytes.
QString WithBcc(const QString& uidCln)
{
    int bcc = 0;
    for (int i = 0; i < 8; i += 2)
        bcc ^= uidCln.mid(i, 2).toInt(nullptr, 16);
    return uidCln + QStringLiteral("%1").arg(bcc, 2, 16, QChar('0')).toUpper();
}

std::vector<PickRow> Rows()
{
    std::vector<PickRow> rows;
    const char* noUid = "NOT SENT : no UID, an anticollision must find one card first";

    // ISO14443-A cards window, ISO-DEP cards of single-size UIDs.
    using CardsA = frmQA70NX_ISO14443A_UI;
    const Json isoDepA = Json::array({{{"type", "Type4A"}, {"uid", "A1B2C3D4"}, {"ndef", "D101055402656E4869"}},
                                      {{"type", "Type4A"}, {"uid", "51B2C3D4"}, {"ndef", "D101055402656E486F"}}});
    const auto cardsA = [] {
        FillProduct(QStringLiteral("ISO14443-A"), 1, 4, 128, 4);
        return static_cast<QWidget*>(new CardsA);
    };
    const std::vector<Command> isoDepCommands = {Press<CardsA>("RATS", &CardsA::cmd_ISO14443A_RATS),
                                                 Press<CardsA>("PPS", &CardsA::cmd_ISO14443A_PPS),
                                                 {"SEND APDU", [](QWidget* w) {
                                                      auto* a = static_cast<CardsA*>(w);
                                                      a->optAPDUexample[1]->click();  // the NDEF application's SELECT
                                                      a->cmdSendReceive_Iblock->click();
                                                  }}};
    const auto cardsProcess = Steps<CardsA>([](CardsA* a) { a->cmd_ISO14443A_Anticol_Process->click(); });
    // By hand: the level's SELECT with the UID CLn and BCC the user read for one card.
    rows.push_back({"ISO14443-A cards", "SELECT 1 of a typed UID", isoDepA, cardsA, cardsProcess, noUid,
                    isoDepCommands, Steps<CardsA>([](CardsA* a) {
                        a->txtUIDforSelect123->setText(WithBcc(QStringLiteral("A1B2C3D4")));
                        a->cmd_ISO14443A_Select[0]->click();
                    }),
                    isoDepCommands, tw::StatusTrailer::Iso14443a});
    // One card selected by hand and halted, then both woken by WUPA: the cards the one-tag
    // process leaves standing at its collision go back to their state at the next frame, so
    // the process that follows wakes the other card alone with its REQA.
    rows.push_back({"ISO14443-A cards", "the process after a WUPA collision", isoDepA, cardsA,
                    Steps<CardsA>([](CardsA* a) {
                        a->cmd_ISO14443A_Anticol_Process->click();
                        a->txtUIDforSelect123->setText(WithBcc(QStringLiteral("51B2C3D4")));
                        a->cmd_ISO14443A_Select[0]->click();
                        a->cmd_ISO14443A_HLTA->click();
                        a->chkREQAorWUPA->setChecked(true);
                        a->cmd_ISO14443A_Anticol_Process_NEW->click();
                    }),
                    noUid, isoDepCommands, cardsProcess, isoDepCommands, tw::StatusTrailer::Iso14443a});
    // Type 2 cards: the READ of the memory view.
    const Json type2 = Json::array({{{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}},
                                    {{"type", "Type2"}, {"uid", "0451A2B3C4D5E6"}}});
    const Command readPage{"READ", [](QWidget* w) {
                               auto* a = static_cast<CardsA*>(w);
                               a->txtUserAddress[0]->setText("00");
                               a->txtUserAddress[1]->setText("00");
                               a->cmd_ISO14443A_Read->click();
                           }};
    // A double-size UID by hand: SELECT 1 of the typed cascade tag and first bytes, then the
    // second level of the one card left.
    rows.push_back({"ISO14443-A cards", "SELECT 1 and 2 of a typed UID, type 2", type2, cardsA, cardsProcess, noUid,
                    {readPage}, Steps<CardsA>([](CardsA* a) {
                        a->txtUIDforSelect123->setText(WithBcc(QStringLiteral("880451A2")));
                        a->cmd_ISO14443A_Select[0]->click();
                        a->cmd_ISO14443A_Anticol[1]->click();
                        a->txtUIDforSelect123->setText(WithBcc(QStringLiteral("B3C4D5E6")));
                        a->cmd_ISO14443A_Select[1]->click();
                    }),
                    {readPage}, tw::StatusTrailer::Iso14443a});

    // The type-4A tag window.
    using Zt = frmQA70NX_ZT52B_UI;
    const auto paneSelectAppli = Command{"select Appli", [](QWidget* w) {
                                             auto* pane = dynamic_cast<type4a::IsoDepPane*>(static_cast<Zt*>(w)->nfcPane());
                                             pane->cmdSelectAppliSequence->click();
                                         }};
    const std::vector<Command> ztCommands = {Press<Zt>("RATS", &Zt::cmd_ISO14443A_RATS),
                                             Press<Zt>("PPS", &Zt::cmd_ISO14443A_PPS), paneSelectAppli};
    const auto ztProcess = Steps<Zt>([](Zt* z) { z->cmd_ISO14443A_Anticol_Process_QA70NX->click(); });
    rows.push_back({"type-4A tag (ZT52B64)", "SELECT 1 of a typed UID", isoDepA, WithProduct<Zt>("ZT52B64"), ztProcess,
                    noUid, ztCommands, Steps<Zt>([](Zt* z) {
                        z->txtUIDforSelect123->setText(WithBcc(QStringLiteral("51B2C3D4")));
                        z->cmd_ISO14443A_Select[0]->click();
                    }),
                    ztCommands, tw::StatusTrailer::Iso14443a});
    // The board's multi-tag anticollision lists both; the row clicked gives the UID that the
    // complete procedure on the selected UID activates (with RATS and PPS).
    rows.push_back({"type-4A tag (ZT52B64)", "a UID of the multi-tag list", isoDepA, WithProduct<Zt>("ZT52B64"),
                    ztProcess, noUid, ztCommands, Steps<Zt>([](Zt* z) {
                        for (QCheckBox* box : z->chkWithPorOffOn)
                            box->setChecked(false);
                        z->cmd_ISO14443A_MultiTags_Process_QA70NX->click();
                        z->fgMultiTagsAnticolProcess_Click(2, 1);
                        z->cmdIso14443ACompleteProcedure_on_SelectedUID->click();
                    }),
                    {paneSelectAppli}, tw::StatusTrailer::Iso14443a});
    // The one-tag process again after the collision, one card halted as above.
    rows.push_back({"type-4A tag (ZT52B64)", "the process after a WUPA collision", isoDepA,
                    WithProduct<Zt>("ZT52B64"), Steps<Zt>([](Zt* z) {
                        z->cmd_ISO14443A_Anticol_Process_QA70NX->click();
                        z->txtUIDforSelect123->setText(WithBcc(QStringLiteral("51B2C3D4")));
                        z->cmd_ISO14443A_Select[0]->click();
                        z->cmd_ISO14443A_HLTA->click();
                        z->chkREQAorWUPA[0]->setChecked(true);
                        z->cmd_ISO14443A_Anticol_Process_QA70NX->click();
                        z->chkREQAorWUPA[0]->setChecked(false);
                    }),
                    noUid, ztCommands, ztProcess, ztCommands, tw::StatusTrailer::Iso14443a});

    // NFC-B: the PUPI of one card typed for ATTRIB.
    using NfcB = frmQA70NX_ISO14443B_NFC_UI;
    const Json typeB = TwoType4BCards();
    const auto nfcB = [] {
        tw::App().gProduct.Reference = QStringLiteral("ISO14443-B_NFC");
        return static_cast<QWidget*>(new NfcB);
    };
    const auto nfcBlock = [](const char* name, int target, bool sequence) {
        return Command{name, [target, sequence](QWidget* w) {
                           auto* b = static_cast<NfcB*>(w);
                           b->optRequestCommand[size_t(target)]->click();
                           (sequence ? b->cmdReadAllSequence : b->cmdSendReceive_Iblock)->click();
                       }};
    };
    const std::vector<Command> nfcBCommands = {
        nfcBlock("I-block select Appli", type4a::kAppSelect, false),
        nfcBlock("CC select && read sequence", type4a::kCcFile, true),
        // An R(NAK): the card answers it whatever block number it stands at.
        {"R(NAK)", [](QWidget* w) {
             auto* b = static_cast<NfcB*>(w);
             b->chkPcbField[2]->setChecked(true);
             b->cmdSendReceive_Rblock->click();
         }},
        Press<NfcB>("S(DESELECT)", &NfcB::cmdSendReceive_S_DSLT_REQ),
        // HLTB names the activated card; after the DESELECT that card is asleep and
        // takes it without a word.
        Press<NfcB>("HLTB", &NfcB::cmd_ISO14443B_HLTB, false),
    };
    rows.push_back({"NFC-B", "ATTRIB of a typed PUPI", typeB, nfcB,
                    Steps<NfcB>([](NfcB* b) { b->cmd_ISO14443B_ReqBWupB->click(); }),
                    "NOT SENT : no PUPI, a REQB must find one card first", nfcBCommands, Steps<NfcB>([](NfcB* b) {
                        b->txtAttriBrequest_Pupi->setText("4B340456");
                        b->cmd_ISO14443B_Attrib->click();
                    }),
                    nfcBCommands});

    // Short range: the chip ID of one chip, as a SLOT MARKER or the slot anticollision lists it.
    using ShortB = frmQA70NX_ISO14443B_UI;
    const Json shortB = Json::array({{{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"uid", "D002330011223344"},
                                      {"slot", 3}},
                                     {{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"uid", "D002330011225566"},
                                      {"slot", 9}}});
    const Command writeBlock{"WRITE", [](QWidget* w) {
                                 auto* s = static_cast<ShortB*>(w);
                                 s->memory->txtUserAddress[0]->setText("07");
                                 s->memory->txtUserAddress[1]->setText("07");
                                 s->cmd_ISO14443B_Write->click();
                                 s->memory->PWData[0]->setText("11 22 33 44 ");
                                 s->memory->cmdWriteUser->click();
                             }};
    const Command readBlocks{"READ", [](QWidget* w) {
                                 auto* s = static_cast<ShortB*>(w);
                                 s->memory->txtUserAddress[0]->setText("00");
                                 s->memory->txtUserAddress[1]->setText("03");
                                 s->cmd_ISO14443B_Read->click();
                             }};
    // COMPLETION last: it deactivates the chip. RESET TO INVENTORY and COMPLETION go unanswered.
    const std::vector<Command> shortCommands = {Press<ShortB>("GET UID", &ShortB::cmd_ISO14443B_GetUID), readBlocks,
                                                writeBlock,
                                                Press<ShortB>("COMPLETION", &ShortB::cmd_ISO14443B_Completion, false)};
    const std::vector<Command> shortRefused = {Press<ShortB>("GET UID", &ShortB::cmd_ISO14443B_GetUID), readBlocks,
                                               Press<ShortB>("RESET TO INVENTORY", &ShortB::cmd_ISO14443B_ResetToInventory),
                                               Press<ShortB>("COMPLETION", &ShortB::cmd_ISO14443B_Completion)};
    const auto initiate = Steps<ShortB>([](ShortB* s) { s->cmd_ISO14443B_Initiate->click(); });
    const char* noChip = "NOT SENT : no chip ID, an INITIATE must find one card first";
    rows.push_back({"ISO14443-B short range", "SELECT of a SLOT MARKER's chip ID", shortB, WithProduct<ShortB>("BRN4K"),
                    initiate, noChip, shortRefused, Steps<ShortB>([](ShortB* s) {
                        s->cmd_ISO14443B_Pcall16->click();
                        // Slot 3: SN(0) and SN(1) set.
                        for (size_t i = 0; i < 4; ++i)
                            s->txt_ISO14443B_SN[i]->setText(i < 2 ? "1" : "0");
                        s->cmd_ISO14443B_SlotMarker->click();
                        s->txt_ISO14443B_ChipID->setText(iso14443b::ChipIdOf(s->txt_ISO14443B_answer->text()));
                        s->cmd_ISO14443B_Select->click();
                    }),
                    shortCommands});
    rows.push_back({"ISO14443-B short range", "SELECT of a chip ID the slot anticollision lists", shortB,
                    WithProduct<ShortB>("BRN4K"), initiate, noChip, shortRefused, Steps<ShortB>([](ShortB* s) {
                        s->cmd_ISO14443B_Anticollision->click();
                        const QString cell = s->SlotCell(9);
                        s->txt_ISO14443B_ChipID->setText(cell.trimmed().right(2));
                        s->cmd_ISO14443B_Select->click();
                    }),
                    shortCommands});

    // PicoPass: the SELECT of one card's anticollision serial (its serial's bytes reversed).
    using Pico = frmQA70NX_PicoPass_UI;
    const Json pico = Json::array({{{"type", "PicoPass"}, {"serial", "305A1C00F7FF12E0"}, {"state", "ready"}},
                                   {{"type", "PicoPass"}, {"serial", "305A1C00F7FF34E0"}, {"state", "ready"}}});
    const auto picoRow = [](const char* name, cards::PicoPassRow row) {
        return Command{name, [row](QWidget* w) {
                           auto* p = static_cast<Pico*>(w);
                           p->memory->txtUserAddress[0]->setText("06");
                           p->memory->txtUserAddress[1]->setText("06");
                           p->commandButtons[row][1]->click();
                       }};
    };
    const std::vector<Command> picoCommands = {picoRow("READ", cards::kReadBlock), picoRow("READ4", cards::kRead4Block),
                                               picoRow("READCHECK", cards::kReadCheck), picoRow("CHECK", cards::kCheck),
                                               picoRow("PAGESEL", cards::kPageSel)};
    rows.push_back({"PicoPass", "SELECT of a typed serial", pico, WithProduct<Pico>("PICOPASS"), Steps<Pico>([](Pico* p) {
                        p->cmdACTALL[1]->click();
                        p->cmdIDENTIFY[1]->click();
                    }),
                    "NOT SENT : no serial, an IDENTIFY must find one card first", picoCommands,
                    Steps<Pico>([](Pico* p) {
                        p->txtASBN->setText("E034FFF7001C5A30");
                        p->cmdSELECT[1]->click();
                    }),
                    picoCommands});

    // B prime: the SELECT of one card's typed serial.
    using BPrime = frmQA70NX_ISO14443B_BPRIME_UI;
    const Json bPrime = TwoBPrimeCards();
    const auto bPrimeWindow = OpenBPrimeWindow;
    const auto bPrimeRead = [](const char* name, QPushButton* BPrime::*button) {
        return Command{name, [button](QWidget* w) {
                           auto* b = static_cast<BPrime*>(w);
                           b->memory->txtUserAddress[0]->setText("04");
                           b->memory->txtUserAddress[1]->setText("07");
                           (b->*button)->click();
                       }};
    };
    const std::vector<Command> bPrimeReads = {bPrimeRead("READ", &BPrime::cmd_ISO14443Bprime_Read),
                                              bPrimeRead("MULTIREAD", &BPrime::cmd_ISO14443Bprime_MultiRead)};
    std::vector<Command> bPrimeRefused = bPrimeReads;
    bPrimeRefused.push_back(Press<BPrime>("SELECT", &BPrime::cmd_ISO14443Bprime_Select));
    bPrimeRefused.push_back(Press<BPrime>("AUTHENTICATE", &BPrime::cmd_ISO14443Bprime_Authenticate));
    // The selected card alone takes part in AUTHENTICATE.
    std::vector<Command> bPrimeCommands = bPrimeReads;
    bPrimeCommands.push_back(Press<BPrime>("AUTHENTICATE", &BPrime::cmd_ISO14443Bprime_Authenticate));
    rows.push_back({"ISO14443-B prime", "SELECT of a typed serial", bPrime, bPrimeWindow,
                    Steps<BPrime>([](BPrime* b) { b->cmd_ISO14443Bprime_REQT->click(); }),
                    "NOT SENT : no serial, a REQT must find one card first", bPrimeRefused, Steps<BPrime>([](BPrime* b) {
                        b->txtSelect_Serial[0]->setText("78");
                        b->txtSelect_Serial[1]->setText("56");
                        b->cmd_ISO14443Bprime_Select->click();
                    }),
                    bPrimeCommands});
    return rows;
}

// ---- an ISO14443-A process pressed again -------------------------------------------

// A window's ISO14443-A process, pressed with its one tag on the antenna or lifted off.
struct PressRow {
    const char* window;
    const char* process;
    Json tag;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> press;
    // What the press showed: its box, or with `logged` what it added to the log `shown` gives.
    std::function<QString(QWidget*)> shown;
    bool logged;
    const char* readShows;   // the tag read
    const char* noTagShows;  // no tag answered
};

int WakeUpsSent(const SimControl& sim)
{
    QStringList answers;
    const QStringList sent = SentFrames(sim, &answers);
    return int(sent.count(QStringLiteral("2607")) + sent.count(QStringLiteral("5207")));
}

void RunPressRows(const std::vector<PressRow>& rows)
{
    SimControl sim;
    tw::SetWaitScale(0);
    tw::DialogDouble dialogs;
    // Whether the tag lies on the antenna at each press.
    const struct {
        const char* what;
        std::vector<bool> onAntenna;
    } cases[] = {
        {"pressed twice", {true, true}},
        {"pressed three times", {true, true, true}},
        {"the tag lifted before the second press, laid back before the third", {true, false, true}},
        {"no tag, pressed twice", {false, false}},
    };
    for (const PressRow& row : rows) {
        for (const auto& c : cases) {
            const std::string name = std::string(row.window) + " / " + row.process + ", " + c.what;
            StartOnDemoBoard(sim);
            ASSERT_TRUE(sim.LoadField({{"tags", Json::array({row.tag})}})) << name << ": " << sim.LastError();
            ASSERT_TRUE(sim.SetTagOnAntenna(0, c.onAntenna[0])) << name;
            QPointer<QWidget> window = row.open();
            ASSERT_TRUE(window) << name;
            const bool registryOwns = tw::Windows().find(window->objectName()) == window;
            window->show();
            bool readBefore = false;
            for (size_t i = 0; i < c.onAntenna.size(); ++i) {
                const bool on = c.onAntenna[i];
                if (i > 0 && on != c.onAntenna[i - 1]) {
                    ASSERT_TRUE(sim.SetTagOnAntenna(0, on)) << name;
                }
                const int logBefore = row.logged ? int(row.shown(window).size()) : 0;
                sim.ClearTrace();
                row.press(window);
                ASSERT_TRUE(window) << name;
                const QString shown = row.shown(window).mid(logBefore);
                const std::string context = name + ", press " + std::to_string(i + 1) + ":\n" + shown.toStdString();
                if (on) {
                    EXPECT_TRUE(shown.contains(QLatin1String(row.readShows))) << context;
                } else {
                    EXPECT_FALSE(shown.contains(QLatin1String(row.readShows))) << context;
                    EXPECT_TRUE(shown.contains(QLatin1String(row.noTagShows))) << context;
                    // An empty field where no card was left selected gets the one wake-up it got before.
                    if (!readBefore) {
                        EXPECT_EQ(WakeUpsSent(sim), 1) << context;
                    }
                }
                readBefore = on;
            }
            if (window && !registryOwns)
                delete window.data();
            EndWindowTest(window, sim);
        }
    }
}

std::vector<PressRow> PressRows()
{
    std::vector<PressRow> rows;
    const char* uid = "04A1B2C3D4E5F6";
    // A type 2 tag holding the URI tel:123.
    const Json type2 = {{"type", "Type2"}, {"uid", uid}, {"pages", {"0308D101", "04550531", "3233FE00"}}};
    const Json type4 = {{"type", "Type4A"}, {"uid", uid}, {"ndef", "D101045505313233"}};

    using CardsA = frmQA70NX_ISO14443A_UI;
    const auto cardsA = [] {
        FillProduct(QStringLiteral("ISO14443-A"), 1, 4, 128, 4);
        return static_cast<QWidget*>(new CardsA);
    };
    rows.push_back({"ISO14443-A cards", "Read NDEF", type2, cardsA,
                    [](QWidget* w) { static_cast<CardsA*>(w)->cmdReadNdefIso1443A->click(); },
                    [](QWidget* w) { return static_cast<CardsA*>(w)->txtNDEFmessage->toPlainText(); }, false,
                    "tel:123", "no tag answered REQA"});
    // The UID box, and the answer box the last step's answer is left in.
    const auto uidAndAnswer = [](QWidget* w) {
        auto* a = static_cast<CardsA*>(w);
        return a->txtAnticolisionProcessUID->text() + QStringLiteral(" / ") + a->txtAnswerFrame->text();
    };
    rows.push_back({"ISO14443-A cards", "One Tag Anticollision & Selection Process", type2, cardsA,
                    [](QWidget* w) { static_cast<CardsA*>(w)->cmd_ISO14443A_Anticol_Process_NEW->click(); },
                    uidAndAnswer, false, uid, " / 8700"});
    rows.push_back({"ISO14443-A cards", "Anticollision Process", type2, cardsA,
                    [](QWidget* w) { static_cast<CardsA*>(w)->cmd_ISO14443A_Anticol_Process->click(); },
                    [](QWidget* w) {
                        auto* a = static_cast<CardsA*>(w);
                        return a->txtAnticolisionProcessUID->text() + QStringLiteral(" / ") +
                               a->txt_ISO14443A_answer->text();
                    },
                    false, uid, " / 8700"});

    using Zt = frmQA70NX_ZT52B_UI;
    const auto ztUid = [](QWidget* w) { return static_cast<Zt*>(w)->txtAnticolisionProcessUID->text() + u'|'; };
    rows.push_back({"type-4A tag (ZT52B64)", "One Tag Anticollision & Selection Process", type4,
                    WithProduct<Zt>("ZT52B64"),
                    [](QWidget* w) { static_cast<Zt*>(w)->cmd_ISO14443A_Anticol_Process_QA70NX->click(); }, ztUid,
                    false, uid, "|"});
    rows.push_back({"type-4A tag (ZT52B64)", "the complete procedure on a selected UID", type4,
                    WithProduct<Zt>("ZT52B64"),
                    [uid](QWidget* w) {
                        auto* z = static_cast<Zt*>(w);
                        z->chkWithPorOffOn[1]->setChecked(false);
                        z->txtUIDtoSelectTag->setText(QLatin1String(uid));
                        z->cmdIso14443ACompleteProcedure_on_SelectedUID->click();
                    },
                    [](QWidget* w) {
                        auto* z = static_cast<Zt*>(w);
                        const QTableWidgetItem* rats = z->fgAnticolProcess->item(8, 2);
                        return QStringLiteral("RATS answer:") + (rats ? rats->text().trimmed() : QString()) + u'|';
                    },
                    false, "RATS answer:05", "RATS answer:|"});

    // The NDEF windows cycle the field before their activation.
    const auto NdefLog = [](QWidget* w) { return static_cast<NdefTagWindow*>(w)->LogText(); };
    using Type2A = frmQA70NX_NDEFmessage_Type2A;
    rows.push_back({"NDEF type 2A", "READ", type2, [] { return static_cast<QWidget*>(new Type2A); },
                    Click<Type2A>(&Type2A::cmdReadNDEFmessage), NdefLog, true, "TAG DETECTED (UID = 04A1B2C3D4E5F6)",
                    "NO TAG DETECTED"});
    using Type4A = frmQA70NX_NDEFmessage_Type4A;
    rows.push_back({"NDEF type 4A", "READ", type4, [] { return static_cast<QWidget*>(new Type4A); },
                    Click<Type4A>(&Type4A::cmdReadNDEFmessage), NdefLog, true, "TAG DETECTED (UID = 04A1B2C3D4E5F6)",
                    "NO TAG DETECTED"});
    return rows;
}

}  // namespace

TEST(ActivationState, OneCardPickedByAnyWayTheWindowOffersTakesEveryCommand)
{
    RunPickRows(Rows());
}

// The card a window's own activation left selected takes the next wake-up as an error and
// drops back without a word: the process pressed again wakes it with a second one and
// reads it, each time it lies on the antenna; "no tag" is said only when it does not.
TEST(ActivationState, AnIso14443aProcessPressedAgainReadsTheTagEachTimeItLiesThere)
{
    RunPressRows(PressRows());
}
