// The ISO15693 family windows' commands that reach every tag in the field (no address
// flag, no Select) beyond the inventory, the system information and the multiple read:
// with one tag the window shows the tag's answer, with a second tag of the same product
// beside it the window names the collision where that command's result goes, and keeps
// no old value.

#include "CollisionRows.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/MemoryFilePanel.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include <QTabBar>

namespace {

using namespace collision;

// The window's tab that shows `control`, then a click on `button`.
template <class W>
std::function<void(QWidget*)> OnTab(QPushButton* W::*button)
{
    return [button](QWidget* w) {
        W* f = static_cast<W*>(w);
        ShowTabOf(f, f->*button);
        (f->*button)->click();
    };
}

template <class W, std::size_t N>
std::function<void(QWidget*)> OnTab(std::array<QPushButton*, N> W::*buttons, std::size_t i)
{
    return [buttons, i](QWidget* w) {
        W* f = static_cast<W*>(w);
        if (!(f->*buttons)[i])
            return;
        ShowTabOf(f, (f->*buttons)[i]);
        (f->*buttons)[i]->click();
    };
}

// The second tag of a pair with its first blocks, its AFI and its DSFID locked: a write or a
// lock that the first tag takes gets an error from the second, so their answers differ.
Json LockedSecond(Json tags)
{
    tags[1]["lockedBlocks"] = {0, 1};
    tags[1]["afiLocked"] = true;
    tags[1]["dsfidLocked"] = true;
    return tags;
}

// The single-block range boxes set to blocks 0 and 1 on the tab that shows them, then `act`.
template <class W>
std::function<void(QWidget*)> BlocksZeroToOne(std::function<void(W*)> act)
{
    return [act](QWidget* w) {
        auto* f = static_cast<W*>(w);
        ShowTabOf(f, f->cmdReadSingleBlock);
        f->txtUserSingleAddress[0]->setText("00");
        f->txtUserSingleAddress[1]->setText("01");
        act(f);
    };
}

// Dynamic tags whose registers and mailboxes differ: the mailbox on in both, a message of
// its own in each.
Json DifferingDynTags(Json tags)
{
    tags = LockedSecond(tags);
    for (int i = 0; i < 2; ++i) {
        tags[i]["staticRegisters"] = {{"0D", "01"}, {"00", i ? "81" : "88"}};
        tags[i]["dynamicRegisters"] = {{"MB_CTRL_Dyn", "01"}, {"GPO_CTRL_Dyn", i ? "01" : "00"}};
        tags[i]["mailbox"] = i ? "C3C3C3" : "1122";
    }
    return tags;
}

// The multiple read, the security status and the locks of a window whose buttons stand on
// its tabs, with what one tag's answer shows for each.
template <class W>
void AddTabbedBlockRows(std::vector<Row>& rows, const char* window, const Json& tags, std::function<QWidget*()> open,
                        const char* readShown, const char* statusShown)
{
    rows.push_back({window, "Read Multiple Blocks", tags, open, OnTab<W>(&W::cmdReadMultipleBlocks), readShown});
    rows.push_back({window, "Get Multiple Block Security Status", tags, open,
                    OnTab<W>(&W::cmdGetMultipleBlockSecurityStatus), statusShown});
    rows.push_back({window, "Lock Block", tags, open, OnTab<W>(&W::cmdLockBlock),
                    "00   (00) No error during Prog sequence"});
    rows.push_back({window, "Lock AFI", tags, open, OnTab<W>(&W::cmdLockAFI), "Done"});
    rows.push_back({window, "Lock DSFID", tags, open, OnTab<W>(&W::cmdLockDSFID), "Done"});
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    // The one tag's outcome of a write or lock: its result label, or its explanation box.
    const char* ok = "OK";
    const char* done = "Done";
    const char* programmed = "00   (00) No error during Prog sequence";

    using Iso = frmQA70NX_ISO15693_UI;
    const char* in = "ISO15693 (VLO2K)";
    const Json isoTags = LockedSecond(kTwoVlo2k);
    const auto iso = [] { return ProductWindow<Iso>("VLO2K", 2); };
    const auto isoBlocks = [](std::function<void(Iso*)> act) {
        return [act](QWidget* w) {
            auto* i = static_cast<Iso*>(w);
            i->tabStripchoice->setCurrentIndex(1);
            i->txtUserAddress[0]->setText("00");
            i->txtUserAddress[1]->setText("01");
            act(i);
        };
    };
    const auto isoPanel = [isoBlocks](QPushButton* Iso::*open, const char* data) {
        return isoBlocks([open, data](Iso* i) {
            (i->*open)->click();
            i->PWData[0]->setText(QString::fromLatin1(data));
            i->cmdWriteUser->click();
        });
    };
    rows.push_back({in, "Read Single Block", isoTags, iso, isoBlocks([](Iso* i) { i->cmdReadSingleBlock->click(); }),
                    "0001   11 11 11 01 "});
    rows.push_back({in, "Get Multiple Block Security Status", isoTags, iso,
                    isoBlocks([](Iso* i) { i->cmdGetMultipleBlockSecurityStatus->click(); }), "0001   00"});
    rows.push_back({in, "Write Single Block", isoTags, iso, isoPanel(&Iso::cmdShowWriteSingleBlockData, "A1 B2 C3 D4 "),
                    "0000   (00) No error during Prog sequence"});
    rows.push_back({in, "Lock Block", isoTags, iso, isoBlocks([](Iso* i) { i->cmdLockBlock->click(); }), ok});
    rows.push_back({in, "Write AFI", isoTags, iso, isoPanel(&Iso::cmdWriteAFI, "3A "), ok});
    rows.push_back({in, "Lock AFI", isoTags, iso, isoBlocks([](Iso* i) { i->cmdLockAFI->click(); }), ok});
    rows.push_back({in, "Write DSFID", isoTags, iso, isoPanel(&Iso::cmdWriteDSFID, "5C "), ok});
    rows.push_back({in, "Lock DSFID", isoTags, iso, isoBlocks([](Iso* i) { i->cmdLockDSFID->click(); }), ok});

    // The kill code: the second tag's is locked, so it refuses what the first takes. Kill
    // itself is addressed only and reaches one tag.
    Json killTags = kTwoVlo2k;
    killTags[1]["killLocked"] = true;
    const auto confirmed = [isoBlocks](QPushButton* Iso::*open, const char* data) {
        return isoBlocks([open, data](Iso* i) {
            tw::DialogDouble::current()->answerMsgBox(tw::vbOK);
            (i->*open)->click();
            i->PWData[0]->setText(QString::fromLatin1(data));
            i->cmdWriteUser->click();
        });
    };
    rows.push_back({in, "Write Kill", killTags, iso, confirmed(&Iso::cmdWriteKill, "A1 B2 C3 D4 "), ok});
    rows.push_back({in, "Lock Kill", killTags, iso, confirmed(&Iso::cmdLockKill, "01 "), ok});

    // Initiate marks every tag that is not quiet; Inventory Initiated then lists it.
    rows.push_back({in, "Inventory Initiated", kTwoVlo2k, iso,
                    [](QWidget* w) {
                        auto* i = static_cast<Iso*>(w);
                        i->cmdInitiate->click();
                        i->cmdInventoryInitiated->click();
                    },
                    "E00241C2E3A40001",
                    false,
                    [](QWidget* w, const std::string& context) {
                        const QListWidget* list = static_cast<Iso*>(w)->lstTransponderUID;
                        EXPECT_FALSE(list->findItems(QLatin1String(tw::kCollisionLine), Qt::MatchExactly).isEmpty())
                            << context;
                    }});

    // Sector passwords (VLOQ2K): the second tag keeps password 1 of its own and its sector 0
    // protected by it, so it refuses what the first takes.
    const char* qn = "ISO15693 (VLOQ2K)";
    Json sectorTags = TwoTags("ISO15693", "VLOQ2K", "E00242C2E3A40002", "E00242C2E3A40004");
    sectorTags[1]["passwords"] = {"12345678"};
    sectorTags[1]["sectorSecurity"] = {"09"};
    const auto vloq = [] { return ProductWindow<Iso>("VLOQ2K", 2); };
    const auto presentZeros = [](Iso* i) {
        i->cmdPresentSectorPassword->click();
        i->PWData[0]->setText("00 00 00 00 ");
        i->cmdWriteUser->click();
    };
    rows.push_back({qn, "Present Sector Password", sectorTags, vloq, isoBlocks(presentZeros), ok});
    rows.push_back({qn, "Write Sector Password", sectorTags, vloq, isoBlocks([presentZeros](Iso* i) {
                        presentZeros(i);
                        i->cmdWriteSectorPassword->click();
                        i->PWData[0]->setText("11 22 33 44 ");
                        i->cmdWriteUser->click();
                    }),
                    ok});
    rows.push_back({qn, "Lock Sector Password", sectorTags, vloq, isoPanel(&Iso::cmdLockSectorPassword, "01 "), ok});

    // Energy harvesting (ZT52A04E): the two tags hold other registers; a write both take
    // alike would collide on nothing, so beside it lies a tag of the line without energy
    // harvesting, which refuses the command.
    const char* en = "ISO15693 (ZT52A04E)";
    Json ehTags = TwoTags("ISO15693", "ZT52A04E", "E0025AC2E3A40005", "E0025AC2E3A40007");
    ehTags[0]["energyHarvesting"] = {{"config", "3C"}, {"enabled", false}};
    ehTags[1]["energyHarvesting"] = {{"config", "C5"}, {"enabled", true}};
    Json ehWriteTags = ehTags;
    ehWriteTags[1] = Iso15693Tag("ZT52A64", "E0022DC2E3A40007", "C3");
    const auto zt52 = [] { return ProductWindow<Iso>("ZT52A04E", 4); };
    // A register read into its box, which holds the value of an earlier read.
    const auto ehRead = [isoBlocks](QPushButton* Iso::*button, QLineEdit* Iso::*box) {
        return isoBlocks([button, box](Iso* i) {
            (i->*box)->setText("7E");
            (i->*button)->click();
        });
    };
    const auto ehBoxHoldsNoValue = [](QLineEdit* Iso::*box) {
        return [box](QWidget* w, const std::string& context) {
            const QString text = (static_cast<Iso*>(w)->*box)->text();
            EXPECT_NE(text, "7E") << context;
            EXPECT_NE(text, "3C") << context;
        };
    };
    rows.push_back({en, "Read E.H. status", ehTags, zt52, ehRead(&Iso::cmdReadEHconfig, &Iso::txtEHstatus), "3C",
                    false, ehBoxHoldsNoValue(&Iso::txtEHstatus)});
    rows.push_back({en, "Check EH enable", ehTags, zt52, ehRead(&Iso::cmdCheckEHenable, &Iso::txtCheckEHenable),
                    nullptr, false, ehBoxHoldsNoValue(&Iso::txtCheckEHenable)});
    const auto ehWrite = [isoBlocks](QLineEdit* Iso::*box, QPushButton* Iso::*button) {
        return isoBlocks([box, button](Iso* i) {
            if (box)
                (i->*box)->setText("05");
            (i->*button)->click();
        });
    };
    rows.push_back({en, "Write E.H. config", ehWriteTags, zt52, ehWrite(&Iso::txtEHconfig, &Iso::cmdWriteEHCfg), ok});
    rows.push_back({en, "Set EH enable", ehWriteTags, zt52, ehWrite(nullptr, &Iso::cmdSetEHenable), ok});
    rows.push_back({en, "Reset EH enable", ehWriteTags, zt52, ehWrite(nullptr, &Iso::cmdResetEHenable), ok});
    rows.push_back({en, "Write DO config", ehWriteTags, zt52, ehWrite(&Iso::txtWriteDOconfig, &Iso::cmdWriteDOconfig),
                    ok});

    using Dyn = frmQA70NX_VX40GR_UI;
    const char* dn = "dynamic tag (VX40GR64K)";
    const Json dynTags = DifferingDynTags(TwoTags("VX40GR", "VX40GR64K", "E002270000A1B2C3", "E002270000A1B2D3"));
    const auto dyn = [] { return ProductWindow<Dyn>("VX40GR64K", 64); };
    const auto dynSingle = [](std::function<void(Dyn*)> act) { return BlocksZeroToOne<Dyn>(act); };
    const auto dynByte = [](QLineEdit* Dyn::*box, QPushButton* Dyn::*button, const char* value) {
        return [box, button, value](QWidget* w) {
            auto* d = static_cast<Dyn*>(w);
            ShowTabOf(d, d->*button);
            (d->*box)->setText(QString::fromLatin1(value));
            (d->*button)->click();
        };
    };
    rows.push_back({dn, "Read Single Block", dynTags, dyn, dynSingle([](Dyn* d) { d->cmdReadSingleBlock->click(); }),
                    "01   11 11 11 01 "});
    rows.push_back({dn, "Get Multiple Block Security Status", dynTags, dyn,
                    dynSingle([](Dyn* d) { d->cmdGetMultipleBlockSecurityStatus->click(); }), "01   00"});
    rows.push_back({dn, "Write Single Block", dynTags, dyn, dynSingle([](Dyn* d) {
                        d->cmdShowWriteSingleBlockData->click();
                        d->fraPageWrite->PWData[0]->setText("A1 B2 C3 D4 ");
                        d->fraPageWrite->cmdWriteUser->click();
                    }),
                    programmed});
    rows.push_back({dn, "Write Multiple Blocks", dynTags, dyn,
                    [](QWidget* w) {
                        auto* d = static_cast<Dyn*>(w);
                        ShowTabOf(d, d->cmdShowWriteMultipleBlocksData);
                        d->txtUserWriteMultipleAddress[0]->setText("00");
                        d->txtUserWriteMultipleAddress[1]->setText("01");
                        d->cmdShowWriteMultipleBlocksData->click();
                        d->fraPageWrite->cmdWriteUser->click();
                    },
                    "03   (00) No error during Prog sequence"});
    rows.push_back({dn, "Lock Block", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdLockBlock), programmed});
    rows.push_back({dn, "Write AFI", dynTags, dyn, dynByte(&Dyn::txtAFIdata2write, &Dyn::cmdWriteAFI, "3A"), done});
    rows.push_back({dn, "Lock AFI", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdLockAFI), done});
    rows.push_back({dn, "Write DSFID", dynTags, dyn, dynByte(&Dyn::txtDSFIDdata2write, &Dyn::cmdWriteDSFID, "5C"), done});
    rows.push_back({dn, "Lock DSFID", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdLockDSFID), done});
    rows.push_back({dn, "Read All Config", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdReadAllCFG), "00   88 "});
    rows.push_back({dn, "Read Config", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdReadCFG), "Data = 88 "});
    rows.push_back({dn, "Extended Get System Info", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdExtendedGetSystemInfo),
                    " UID : \t\tE002270000A1B2C3"});
    rows.push_back({dn, "Read Message Length", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdReadMSGLEN), "Data = 01 "});
    rows.push_back({dn, "Read Message", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdReadMSG), "00   11 22   "});
    rows.push_back({dn, "Read Dynamic Config 0x0D", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdReadDYNCFG, 3), "0D   01 "});
    rows.push_back({dn, "Read Dynamic Config 0x00", dynTags, dyn, OnTab<Dyn>(&Dyn::cmdReadDYNCFG, 4), "00   00 "});

    // The register and mailbox writes, each on tags set up so that the second refuses what
    // the first takes.
    // A data-in-page write: the panel opened by `open`, `data` in its first box, Write.
    const auto dynPanelWrite = [](QPushButton* Dyn::*open, const char* data) {
        return [open, data](QWidget* w) {
            auto* d = static_cast<Dyn*>(w);
            ShowTabOf(d, d->*open);
            (d->*open)->click();
            d->fraPageWrite->PWData[0]->setText(QString::fromLatin1(data));
            d->fraPageWrite->cmdWriteUser->click();
        };
    };
    // The static registers take a write in the open session of password 00 only.
    Json cfgTags = TwoTags("VX40GR", "VX40GR64K", "E002270000A1B2C3", "E002270000A1B2D3");
    cfgTags[0]["presentedPassword"] = 0;
    rows.push_back({dn, "Write Config", cfgTags, dyn, dynPanelWrite(&Dyn::cmdShowWriteCFGData, "89 "), ok});
    // MB_EN is set only where MB_MODE allows the mailbox.
    Json mbCtrlTags = TwoTags("VX40GR", "VX40GR64K", "E002270000A1B2C3", "E002270000A1B2D3");
    mbCtrlTags[0]["staticRegisters"] = {{"0D", "01"}};
    mbCtrlTags[1]["staticRegisters"] = {{"0D", "00"}};
    rows.push_back({dn, "Write Dynamic Config 0x0D", mbCtrlTags, dyn,
                    dynPanelWrite(&Dyn::cmdShowWriteDYNCFGData0x0D, "01 "), ok});
    // Every dynamic tag takes EH_EN; beside it lies a tag of the line without the dynamic
    // side, which refuses the command.
    Json ehCtrlTags = TwoTags("VX40GR", "VX40GR64K", "E002270000A1B2C3", "E002270000A1B2D3");
    ehCtrlTags[1]["product"] = "VX40GM64K";
    rows.push_back({dn, "Write Dynamic Config 0x02", ehCtrlTags, dyn,
                    dynPanelWrite(&Dyn::cmdShowWriteDYNCFGData0x02, "01 "), ok});
    // The first tag's mailbox is on and empty, the second's off.
    Json messageTags = mbCtrlTags;
    messageTags[0]["dynamicRegisters"] = {{"MB_CTRL_Dyn", "01"}};
    rows.push_back({dn, "Write Message", messageTags, dyn,
                    [](QWidget* w) {
                        auto* d = static_cast<Dyn*>(w);
                        ShowTabOf(d, d->cmdShowWriteMSGData);
                        d->cmdShowWriteMSGData->click();
                        d->fraPageWriteMSG->PWData[0]->setText("A5 ");
                        d->fraPageWriteMSG->cmdWriteUser->click();
                    },
                    ok});

    // The memory-file transfers over block 0 alone, one block a read. The second tag's block
    // holds only bits the first's holds, and so does its CRC: the two answers together read
    // as the first tag's frame, its CRC whole, under the collision bit. The transfer takes
    // the frame and ends as with one tag, the collision named beside its outcome.
    Json fileTags = TwoTags("VX40GR", "VX40GR64K", "E002270000A1B2C3", "E002270000A1B2D3");
    fileTags[0]["blocks"][0] = "FFFFFFFF";
    fileTags[1]["blocks"][0] = "FFFF005B";
    static QTemporaryDir fileDir;
    const auto oneBlockTransfer = [](QString path, QPushButton* dyntag::MemoryFilePanel::*button) {
        return [path, button](QWidget* w) {
            auto* d = static_cast<Dyn*>(w);
            tw::App().gLastByteAddress = 3;
            d->lngFileTransferReadMultipleMaxBlocks = QStringLiteral("1");
            ShowTabOf(d, d->memoryFilePanel->*button);
            tw::DialogDouble::current()->answerText(path);
            (d->memoryFilePanel->*button)->click();
        };
    };
    const QString compared = fileDir.filePath(QStringLiteral("block0.hex"));
    {
        QFile hex(compared);
        EXPECT_TRUE(hex.open(QIODevice::WriteOnly));
        hex.write(":04000000FFFFFFFF00\r\n:00000001FF\r\n");
    }
    const auto explanationSays = [](const char* text) {
        return [text](QWidget* w, const std::string& context) {
            EXPECT_EQ(static_cast<Dyn*>(w)->txt_VX40GR_answer_Explanation->text(),
                      tw::WithCollisionLine(QLatin1String(text)))
                << context;
        };
    };
    rows.push_back({dn, "Save memory to file", fileTags, dyn,
                    oneBlockTransfer(fileDir.filePath(QStringLiteral("saved.bin")),
                                     &dyntag::MemoryFilePanel::cmdSaveFileFromEEPROM),
                    nullptr, false, explanationSays("Done")});
    rows.push_back({dn, "Compare memory and file", fileTags, dyn,
                    oneBlockTransfer(compared, &dyntag::MemoryFilePanel::cmdCompareFileEEPROM), nullptr, false,
                    explanationSays("Comparaison OK")});

    using Pwm = frmQA70NX_VX40GR_PWM_UI;
    const char* pn = "PWM (VX40GR02K-W1)";
    const Json pwmTags = LockedSecond(TwoTags("VX40GR-PWM", "VX40GR02K-W1", "E00261A1B2C30001", "E00261A1B2C30011"));
    const auto pwm = [] {
        FillProduct(QStringLiteral("VX40GR02K-W1"), 2, 4, 256, 4);
        tw::AppState& app = tw::App();
        app.gProduct.NbAdressByte = app.gProduct.NbAdressByteRF = 1;
        app.gLastByteAddress = 255;
        return static_cast<QWidget*>(new Pwm);
    };
    rows.push_back({pn, "Read Single Block", pwmTags, pwm,
                    BlocksZeroToOne<Pwm>([](Pwm* p) { p->cmdReadSingleBlock->click(); }), "01   11 11 11 01 "});
    AddTabbedBlockRows<Pwm>(rows, pn, pwmTags, pwm, "00   11 11 11 00 ", "31   00");

    // The password and configuration writes: the first tag takes them (its passwords all
    // zero, the ones a write needs presented), the second refuses them.
    // The panel opened by `open` with the password or register byte it offers, then Write.
    const auto pwmPanelWrite = [](QPushButton* Pwm::*open, const char* data) {
        return [open, data](QWidget* w) {
            auto* p = static_cast<Pwm*>(w);
            ShowTabOf(p, p->*open);
            (p->*open)->click();
            if (data)
                p->fraPageWrite->PWData[0]->setText(QString::fromLatin1(data));
            p->fraPageWrite->cmdWriteUser->click();
        };
    };
    Json pwmSecretTags = TwoTags("VX40GR-PWM", "VX40GR02K-W1", "E00261A1B2C30001", "E00261A1B2C30011");
    pwmSecretTags[1]["passwords"] = {"11111111", "11111111", "11111111", "11111111"};
    Json pwmSessionTags = TwoTags("VX40GR-PWM", "VX40GR02K-W1", "E00261A1B2C30001", "E00261A1B2C30011");
    pwmSessionTags[0]["presentedPasswords"] = {0, 3};
    rows.push_back({pn, "Present Password", pwmSecretTags, pwm, pwmPanelWrite(&Pwm::cmdShowPresentPasswordData, nullptr),
                    ok});
    rows.push_back({pn, "Write Password", pwmSessionTags, pwm, pwmPanelWrite(&Pwm::cmdShowWritePasswordData, nullptr),
                    ok});
    rows.push_back({pn, "Write Config", pwmSessionTags, pwm, pwmPanelWrite(&Pwm::cmdShowWriteConfig, "00 "), ok});

    using Gm = frmQA70NX_VX40GM_UI;
    const char* gn = "VX40GM (VX40GM512)";
    Json gmTags = TwoTags("VX40GM", "VX40GM512", "E002A10000000512", "E002A10000000513");
    gmTags[0]["registers"] = {"0D", "02", "00", "02", "3412", "00", "00", "A5"};
    gmTags[1]["registers"] = {"0E", "03", "01", "03", "3513", "01", "01", "A6"};
    gmTags = LockedSecond(gmTags);
    const auto gm = [] {
        tw::OpenProductWindow(QStringLiteral("VX40GM512"));
        return tw::Windows().find(QStringLiteral("frmQA70NX_VX40GM_UI"));
    };
    const char* easDone = "       (00) No error during Prog sequence";
    rows.push_back({gn, "Read Single Block", gmTags, gm, OnTab<Gm>(&Gm::cmdReadSingleBlock), "1   11 11 11 01 "});
    AddTabbedBlockRows<Gm>(rows, gn, gmTags, gm, "00   11 11 11 00 ", "01   00");
    rows.push_back({gn, "Read Config", gmTags, gm, OnTab<Gm>(&Gm::cmdReadConfig), "Data = 0D"});
    rows.push_back({gn, "Set EAS", gmTags, gm, OnTab<Gm>(&Gm::cmdSetEAS), easDone});
    rows.push_back({gn, "Reset EAS", gmTags, gm, OnTab<Gm>(&Gm::cmdResetEAS), easDone});
    rows.push_back({gn, "Lock EAS", gmTags, gm, OnTab<Gm>(&Gm::cmdLockEAS), easDone});
    rows.push_back({gn, "Inventory Read", gmTags, gm, OnTab<Gm>(&Gm::cmdInventoryRead), "\t00\tE002A10000000512"});

    // The kill code, untraceable mode and EAS writes: the first tag takes them, the second
    // (its kill code another, its kill code or its EAS locked) refuses them.
    // A "Data in Page" write: the panel opened by `open` (after its warning, where it has
    // one), `data` in its first box, Write.
    const auto gmPanelWrite = [](QPushButton* Gm::*open, const char* data) {
        return [open, data](QWidget* w) {
            auto* g = static_cast<Gm*>(w);
            ShowTabOf(g, g->*open);
            tw::DialogDouble::current()->answerMsgBox(tw::vbOK);
            (g->*open)->click();
            g->PWData[0]->setText(QString::fromLatin1(data));
            g->cmdWriteUser->click();
        };
    };
    Json gmSecretTags = TwoTags("VX40GM", "VX40GM512", "E002A10000000512", "E002A10000000513");
    gmSecretTags[0]["passwords"] = {{"00", "11223344"}};
    gmSecretTags[1]["passwords"] = {{"00", "55667788"}};
    Json gmLockedTags = TwoTags("VX40GM", "VX40GM512", "E002A10000000512", "E002A10000000513");
    gmLockedTags[1]["killLocked"] = true;
    gmLockedTags[1]["eas"] = {{"locked", true}};
    rows.push_back({gn, "Kill", gmSecretTags, gm, gmPanelWrite(&Gm::cmdShowKill, "11 22 33 44 "), ok});
    rows.push_back({gn, "Lock Kill", gmLockedTags, gm, gmPanelWrite(&Gm::cmdShowLockKill, "01 "), ok});
    // The random number boxes hold 00 00, so the combined password is the plain one.
    rows.push_back({gn, "Enable Untraceable Mode", gmSecretTags, gm,
                    gmPanelWrite(&Gm::cmdShowEnableUntraceableMode, "11 22 33 44 "), ok});
    rows.push_back({gn, "Write EAS ID", gmLockedTags, gm, gmPanelWrite(&Gm::cmdShowWriteEASiD, "12 34 "), ok});
    rows.push_back({gn, "Write EAS config", gmLockedTags, gm, gmPanelWrite(&Gm::cmdShowWriteEASconfig, "01 "), ok});
    // The EAS area reads, of areas that differ.
    Json gmEasTags = gmTags;
    gmEasTags[0]["eas"] = {{"area", {"A1A2A3A4"}}};
    gmEasTags[1]["eas"] = {{"area", {"B1B2B3B4"}}};
    rows.push_back({gn, "Read Single Block (EAS area)", gmEasTags, gm, OnTab<Gm>(&Gm::cmdReadSingleBlock_AES),
                    "A1 A2 A3 A4 "});
    rows.push_back({gn, "Read Multiple Blocks (EAS area)", gmEasTags, gm, OnTab<Gm>(&Gm::cmdReadMultipleBlocks_AES),
                    "A1 A2 A3 A4 "});
    // The block write of the user area: gmTags's register 0 guards area 1's writes.
    const Json gmWriteTags = LockedSecond(TwoTags("VX40GM", "VX40GM512", "E002A10000000512", "E002A10000000513"));
    rows.push_back({gn, "Write Single Block", gmWriteTags, gm, gmPanelWrite(&Gm::cmdShowWriteSingleBlockData, "A1 B2 C3 D4 "),
                    ok});
    rows.push_back({gn, "Write Single Block (EAS area)", gmLockedTags, gm,
                    gmPanelWrite(&Gm::cmdShowWriteSingleBlockData_AES, "A1 B2 C3 D4 "), ok});
    Json gmTelegramTags = gmEasTags;
    for (Json& tag : gmTelegramTags)
        tag["eas"]["set"] = true;
    rows.push_back({gn, "Enable EAS", gmTelegramTags, gm, OnTab<Gm>(&Gm::cmdEnableEAS, 0), "A1 A2 A3 A4 "});

    // The NDEF type 5 window's write and container paths start with an inventory.
    Json type5 = LockedSecond(TwoTags("ISO15693", "VLO2K", "E00241C2E3A40001", "E00241C2E3A40003"));
    type5[0]["blocks"] = {"E1401F00", "03081101", "03547402", "656E4869", "FE000000"};
    type5[1]["blocks"] = {"E1401F00", "03081101", "03547402", "656E486F", "FE000000"};
    using T5 = frmQA70NX_NDEFmessage_Type5;
    const auto t5 = [] { return static_cast<QWidget*>(new T5); };
    const char* inventoried = "Inventory : UID = E00241C2E3A40001";
    rows.push_back({"NDEF type 5", "WRITE", type5, t5,
                    [](QWidget* w) { static_cast<T5*>(w)->records->cmdWriteMultiNdefRecords->click(); }, inventoried,
                    true});
    rows.push_back({"NDEF type 5", "WRITE CC FILE", type5, t5, Click<T5>(&T5::cmdWriteCCfileInYourType5Tag),
                    inventoried, true});
    rows.push_back({"NDEF type 5", "READ CC FILE", type5, t5, Click<T5>(&T5::cmdReadCCfileInYourType5Tag), inventoried,
                    true});

    // The vicinity window's write of a composed record and its initialisation of a size
    // entered first both start with an inventory.
    using Vic = frmQA70NX_NDEFmessage_Type5VicinityTags;
    const auto vic = [] { return static_cast<QWidget*>(new Vic); };
    rows.push_back({"NDEF vicinity", "WRITE", type5, vic,
                    [](QWidget* w) {
                        auto* v = static_cast<Vic*>(w);
                        v->panel->optNDEFformat[0]->setChecked(true);
                        v->panel->txtNdefMessageText->setPlainText("written");
                        v->panel->cmd_Write_NDEF_message->click();
                    },
                    inventoried, true});
    rows.push_back({"NDEF vicinity", "INITIALIZES", type5, vic,
                    [](QWidget* w) {
                        auto* v = static_cast<Vic*>(w);
                        v->txtDataAreaSize->setText("1F");
                        tw::DialogDouble::current()->answerMsgBox(tw::vbYes);  // the message may go
                        v->cmdInitializeYourType5Tag->click();
                    },
                    inventoried, true});
    return rows;
}

TEST(FamilyCollisionTable, EveryCommandNamesTheCollisionWhereItsResultGoes)
{
    RunCollisionRows(Rows());
}

} // namespace
