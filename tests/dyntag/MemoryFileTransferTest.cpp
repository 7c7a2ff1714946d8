// The FILE TRANSFER pane of the dynamic-tag window against a simulated VX40GR tag: the
// memory saved to a binary file, binary, Intel HEX and S-record files loaded and compared,
// with srec_cat writing the files a user would bring.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <optional>

#include "FullDisk.h"
#include "LiftTagMidRun.h"
#include "SrecCat.h"
#include "TransferFixture.h"
#include "dyntag/MemoryFilePanel.h"
#include "dyntag/Register.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"
#include "shell/ConnectionStatus.h"
#include "shell/NoTagVerdict.h"
#include "shell/ReaderLink.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/UsageFiles.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"

namespace {

using Kind = tw::DialogDouble::Kind;

class MemoryFileTransfer : public DynTagTransfer {
protected:
    void Open(const std::string& product, nlohmann::json extra = nlohmann::json::object(), bool withTag = true)
    {
        DynTagTransfer::Open(product, std::move(extra), withTag);
        panel = window->memoryFilePanel;
    }
    QString Load(const QString& path)
    {
        dialogs.answerText(path);
        panel->cmdLoadFileToEeprom->click();
        return panel->rtfEditArea->toPlainText();
    }
    QString Compare(const QString& path)
    {
        dialogs.answerText(path);
        panel->cmdCompareFileEEPROM->click();
        return panel->rtfEditArea->toPlainText();
    }
    QString Save(const QString& path)
    {
        dialogs.answerText(path);
        panel->cmdSaveFileFromEEPROM->click();
        return panel->rtfEditArea->toPlainText();
    }

    // The board unplugged (`board`) or the tag lifted: at once (`answered` 0), once the
    // board has taken `answered` requests, or never (-1).
    std::unique_ptr<InterruptMidRun> Harm(int answered, bool board)
    {
        const auto harm = [this, board] { return board ? sim.SetUsbPresent(false) : sim.SetTagOnAntenna(0, false); };
        if (answered == 0) {
            EXPECT_TRUE(harm());
        }
        if (answered <= 0)
            return nullptr;
        return std::make_unique<InterruptMidRun>(sim, answered, [harm] { harm(); });
    }

    dyntag::MemoryFilePanel* panel = nullptr;
};

} // namespace

TEST(RangeBox, IsClampedToTheLastBlockOnLeaving)
{
    struct Case {
        const char* text;
        int width;
        qint32 lastBlock;
        bool oneByte;
        const char* shown;
    } cases[] = {
        {"9A", 2, 0x7F, true, "7F"}, {"", 2, 0x7F, true, "00"},     {"5", 2, 0x7F, true, "05"},
        {"1234", 4, 0x7FF, false, "07FF"}, {"0100", 4, 0x7FF, false, "0100"}, {"1FF", 4, 0x1FF, false, "01FF"},
        {"xyz", 4, 0x7FF, false, "0000"}, {"0300", 4, 0x7FF, true, "00FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dyntag::RangeBoxText(c.text, c.width, c.lastBlock, c.oneByte), c.shown) << c.text;
}

TEST_F(MemoryFileTransfer, AMemoryImageThatDoesNotFitOnTheDiskKeepsTheOldFileAndSaysWhy)
{
    TempConfig config;
    Open("VX40GR04K");
    SetMemory(RandomImage(512, 2));
    for (const qint64 room : kFullDiskRooms) {
        tw::App().gLastFolder = QStringLiteral("/start/");
        const QString path = dir.filePath(QStringLiteral("memory.bin"));
        ExpectFullDiskKeepsTheOldFile(path, [&] { Save(path); }, "Error during File Saving: ", room);
        EXPECT_EQ(dialogs.last(Kind::MsgBox)->title, "Downloading datas ... ");
        // The folder of a save that failed is not the next run's start.
        EXPECT_FALSE(QFile::exists(tw::UsageSettingsPath()));
        EXPECT_TRUE(panel->cmdSaveFileFromEEPROM->isEnabled());
    }
}

TEST_F(MemoryFileTransfer, TheFileTransferTabOfTheMenuWindowSavesTheWholeMemory)
{
    Open("VX40GR04K");
    window.reset();
    tw::WindowRegistry& windows = tw::Windows();
    registerDynTagWindows(windows);
    tw::OpenProductWindow(QStringLiteral("VX40GR04K"));
    auto* w = qobject_cast<frmQA70NX_VX40GR_UI*>(windows.find("frmQA70NX_VX40GR_UI"));
    ASSERT_NE(w, nullptr);
    w->tabStripchoice->setCurrentIndex(8);
    EXPECT_TRUE(w->memoryFilePanel->isVisibleTo(w));
    const QByteArray image = RandomImage(512, 1);
    SetMemory(image);
    sim.ClearTrace();
    dialogs.answerText(dir.filePath(QStringLiteral("saved")));
    w->memoryFilePanel->cmdSaveFileFromEEPROM->click();
    // Four reads of 32 blocks; the typed name gets its extension.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), (QStringList{"0223001F", "0223201F", "0223401F", "0223601F"}));
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("saved.bin"))), image);
    EXPECT_EQ(w->memoryFilePanel->rtfEditArea->toPlainText(), " Saving MEMORY content into a FILE.\n");
    EXPECT_TRUE(w->memoryFilePanel->cmdSaveFileFromEEPROM->isEnabled());
    EXPECT_FALSE(w->memoryFilePanel->cmdStopTransferFile->isVisible());
    windows.close("frmQA70NX_VX40GR_UI");
    QCoreApplication::processEvents();
}

TEST_F(MemoryFileTransfer, RequestsCarryTheWindowsFlagsBlockFieldsAndUid)
{
    Open("VX40GR64K");
    const QByteArray sixteen = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    const QByteArray four = QByteArray::fromHex("DEADBEEF");
    panel->ISO15693_WriteBlocks(8, sixteen, false, true);
    panel->ISO15693_WriteBlocks(0x1FF, four, true, true);
    window->chk_Select_Address_flag[0]->setChecked(true);
    panel->ISO15693_WriteBlocks(2, four, false, false);
    window->chk_Select_Address_flag[0]->setChecked(false);
    window->chk_Select_Address_flag[1]->setChecked(true);
    tw::App().gSelectedUidLsbFirst = QStringLiteral("44332211002702E0");
    panel->ISO15693_WriteBlocks(3, four, true, false);
    window->chk_Select_Address_flag[1]->setChecked(false);
    window->chkFastOption->click();
    QByteArray buffer;
    panel->ISO15693_ReadMemoryForFile(buffer, 0x123, 32, true, true);
    EXPECT_EQ(Requests(), (QStringList{"0224080300112233445566778899AABBCCDDEEFF", "0234FF010000DEADBEEF",
                                      "122102DEADBEEF", "223144332211002702E00300DEADBEEF", "02C5022301" "1F00"}));
    EXPECT_EQ(Memory().mid(0x1FF * 4, 4), four);
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(buffer.size(), 128);
}

TEST_F(MemoryFileTransfer, AnswersAreJudgedByTheirStatusByteAndCrc)
{
    Open("VX40GR04K", {{"lockedBlocks", {1}}});
    const QByteArray four = QByteArray::fromHex("01020304");
    // Status 00: taken as it stands, even with a wrong CRC.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "800400FFFF00");
    EXPECT_EQ(panel->ISO15693_WriteBlocks(0, four, false, true).replyLength, 2);
    // Another status with a wrong CRC: no reply.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "800400FFFF01");
    EXPECT_EQ(panel->ISO15693_WriteBlocks(0, four, false, true).replyLength, 0);
    EXPECT_TRUE(window->LogText().contains("  01 -> CRC HS (expected="));
    // A refusal of the tag is a reply: its error text, HS, and the caller counts it.
    const dyntag::MemoryFilePanel::WriteOutcome refused = panel->ISO15693_WriteBlocks(1, four, false, true);
    EXPECT_EQ(refused.replyLength, 4);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(window->txt_VX40GR_answer_Explanation->text(), "(12) Block is locked, content cannot be changed");
    // A block number too wide for its field is never sent.
    sim.ClearTrace();
    EXPECT_TRUE(panel->ISO15693_WriteBlocks(0x100, four, false, true).refused);
    EXPECT_TRUE(Requests().isEmpty());
    // Single-block text: data as spaced pairs, a tag error as "error:" and its frame.
    SetMemory(QByteArray::fromHex("A1B2C3D4"));
    EXPECT_EQ(panel->ReadPage_I2C_RF(0, 4), "A1 B2 C3 D4 ");
    EXPECT_TRUE(panel->ISO15693_ReadSingleBlockText(0x90, 4, 1).startsWith("error:0110"));
}

// A single-block read that finds the USB link lost repairs it as the other reads do (the
// window's data-rate select, itself reconnecting) and reads once more; a board that stays
// away leaves no answer, and the answer box says the board is not connected.
TEST_F(MemoryFileTransfer, ASingleBlockReadOnALostLinkRepairsItAndReadsOnceMore)
{
    struct Case {
        const char* name;
        std::function<void(SimControl&)> lose;
        const char* text;
        int reads;
    };
    const Case cases[] = {
        {"lost once", [](SimControl& s) { s.FailNextCalls(1); }, "A1 B2 C3 D4 ", 2},
        {"unplugged", [](SimControl& s) { s.SetUsbPresent(false); }, "the reader board is not connected", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("VX40GR04K");
        SetMemory(QByteArray::fromHex("A1B2C3D4"));
        sim.ClearTrace();
        c.lose(sim);
        EXPECT_EQ(panel->ReadPage_I2C_RF(0, 4), c.text);
        EXPECT_EQ(Requests().size(), c.reads) << Requests().join(" ").toStdString();
        EXPECT_FALSE(sim.RequestsOf("QA70NXDll_Select").isEmpty()) << "the window's select before the second read";
        sim.SetUsbPresent(true);
    }
}

TEST_F(MemoryFileTransfer, EachFormatLoadsSavesBackIdenticalAndComparesOk)
{
    SKIP_WITHOUT_SREC_CAT();
    struct Case {
        const char* name;
        QStringList options;
    };
    // srec_cat's own header (its address) is a long S0 record.
    const QStringList motorolaWithHeader{"-motorola", "-Address_Length", "2", "-Output_Block_Size", "4"};
    for (const Case& c : {Case{"image.hex", kSrecIntel4}, Case{"image.s19", kSrecMotorola4},
                          Case{"header.s19", motorolaWithHeader}, Case{"image.bin", {}}}) {
        Open("VX40GR16K");
        const QByteArray image = RandomImage(2048, quint32(qHash(QByteArray(c.name))));
        const QString file = File(QString::fromLatin1(c.name), c.options.isEmpty() ? image : SrecCat(image, c.options));
        dialogs.clear();
        if (c.options.isEmpty())
            EXPECT_EQ(Load(file), " Loading the File content into the MEMORY.\n\n File Successfully Transfered.\n") << c.name;
        else
            EXPECT_TRUE(Load(file).endsWith(" File Successfully Transfered.\n")) << c.name;
        EXPECT_EQ(Boxes(), QStringList{"File Successfully Transfered"}) << c.name;
        EXPECT_EQ(Memory(), image) << c.name;
        Save(dir.filePath(QStringLiteral("back.BIN")));
        EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("back.BIN"))), image) << c.name;
        dialogs.clear();
        EXPECT_TRUE(Compare(file).endsWith(" Comparaison OK \n\n")) << c.name;
        EXPECT_EQ(dialogs.count(Kind::MsgBox), c.options.isEmpty() ? 1 : 0) << c.name;
    }
}

TEST_F(MemoryFileTransfer, FilesOfOtherLayoutsAreRefusedWithTheirReason)
{
    SKIP_WITHOUT_SREC_CAT();
    const QStringList intel16{"-intel", "-Address_Length", "2", "-Output_Block_Size", "16"};
    const QStringList intelLinear{"-intel", "-Output_Block_Size", "4"};
    struct Case {
        const char* what;
        QStringList input;  // options after the image
        QStringList output;
        const char* loadBox;
        const char* loadReport;
        const char* compareEnd;
    };
    const Case cases[] = {
        {"extended linear record", {}, intelLinear,
         "Transfer interrupt : Extended Linear Address Record (not supported) found inside the Hex file",
         " Load File to EEPROM : File Format Problem.\n", " Comparaison OK \n\n"},
        {"16-byte records", {}, intel16, "Transfer interrupt : Data Size Record has to be equal to 4",
         " Load File to EEPROM : File Format Problem.\n", " Comparaison process  : File Format Problem.\n"},
        {"HEX records across blocks", {"-offset", "2"}, kSrecIntel4,
         "Transfer interrupt : Data Record address has to be a multiple of 4",
         " Load File to EEPROM : File Format Problem.\n", " Comparaison process  : File Format Problem.\n"},
        {"S-records across blocks", {"-offset", "2"}, kSrecMotorola4, "File Importation Failed. Please check File format.",
         " File Importation Failed. Please check file format\n", " Comparaison process  : File Format Problem.\n"},
    };
    for (const Case& c : cases) {
        Open("VX40GR04K");
        const QByteArray image = RandomImage(512, 3);
        SetMemory(image);
        File(QStringLiteral("in.bin"), image);
        QProcess p;
        p.start(SrecCatPath(), QStringList{dir.filePath(QStringLiteral("in.bin")), "-binary"} + c.input +
                                   QStringList{"-o", "-"} + c.output);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString file = File(QStringLiteral("layout.txt"), p.readAllStandardOutput());
        SetMemory(QByteArray(512, '\0'));
        dialogs.clear();
        const QString report = Load(file);
        ASSERT_FALSE(Boxes().isEmpty()) << c.what;
        EXPECT_EQ(Boxes().first(), c.loadBox) << c.what;
        EXPECT_TRUE(report.endsWith(c.loadReport)) << c.what << ": " << report.toStdString();
        EXPECT_EQ(Memory(), QByteArray(512, '\0')) << c.what << ": nothing written";
        SetMemory(image);
        const QString compared = Compare(file);
        EXPECT_TRUE(compared.endsWith(c.compareEnd)) << c.what << ": " << compared.toStdString();
    }
}

TEST_F(MemoryFileTransfer, RecordsCompareByByteValueAndShortSRecordsKeepTheirBlock)
{
    Open("VX40GR04K");
    SetMemory(QByteArray::fromHex("0102030405060708") + QByteArray(504, '\0'));
    const QString lower = File(QStringLiteral("lower.hex"), ":04000000010203 04f2\n:04000400050607 08e2\n:00000001FF\n");
    EXPECT_TRUE(Compare(lower).endsWith(" Comparaison OK \n\n"));
    // Two bytes at address 6: block 1 keeps its first two bytes.
    const QString shortRecord = File(QStringLiteral("short.s19"), "S0030000FC\nS1050006AABB00\nS5030001FB\n");
    EXPECT_TRUE(Load(shortRecord).endsWith(" File Successfully Transfered.\n"));
    EXPECT_EQ(Memory().left(8), QByteArray::fromHex("010203040506AABB"));
    EXPECT_TRUE(Compare(shortRecord).endsWith(" Comparaison OK \n\n"));
    // A mismatch lists the record's address and both sides.
    const QString other = File(QStringLiteral("other.s19"), "S0030000FC\nS10700040506AABC00\nS5030001FB\n");
    dialogs.clear();
    EXPECT_TRUE(Compare(other).contains(" MEMORY(0x04) = 0506AABB <--> FILE(0x04) = 0506AABC\n"));
    EXPECT_EQ(Boxes(), QStringList{"File Importation Failed"});
}

TEST_F(MemoryFileTransfer, BinaryFilesAreCheckedForSizeAndDifferingBlocksListed)
{
    Open("VX40GR16K");
    const QByteArray image = RandomImage(2048, 5);
    SetMemory(image);
    struct Case {
        int size;
        int answer;  // to the OK/Cancel question, 0 when none is asked
        const char* firstBox;
        const char* reportEnd;
    } cases[] = {
        {2049, 0, "Your Bin File has more than 2048 bytes.",
         " Load File to EEPROM : Your Bin File has more than 2048 bytes.\n"},
        {6, 0, "Bin File has less than 2048 bytes\nand has to be a multiple of 4 bytes.",
         " Load File to EEPROM : File Format Problem.\n"},
        {2044, tw::vbCancel, "Bin File has less than 2048 bytes.\nDo you want to continue ?",
         " Load File to EEPROM : File Format Problem.\n"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        const QString file = File(QStringLiteral("size.bin"), QByteArray(c.size, '\x55'));
        dialogs.answerText(file);
        if (c.answer)
            dialogs.answerMsgBox(c.answer);
        panel->cmdLoadFileToEeprom->click();
        ASSERT_FALSE(Boxes().isEmpty()) << c.size;
        EXPECT_EQ(Boxes().first(), c.firstBox) << c.size;
        EXPECT_TRUE(panel->rtfEditArea->toPlainText().endsWith(c.reportEnd)) << c.size;
        EXPECT_EQ(Memory(), image) << c.size;
    }
    // The compare of a file longer than the memory says the same, and only that.
    dialogs.clear();
    EXPECT_TRUE(Compare(File(QStringLiteral("size.bin"), QByteArray(2049, '\x55')))
                    .endsWith(" Comparaison process  : Your Bin File has more than 2048 bytes.\n"));
    EXPECT_EQ(Boxes(), QStringList{"Your Bin File has more than 2048 bytes."});
    // A short file of 5 blocks: one write of four, then one of the last block only.
    sim.ClearTrace();
    dialogs.clear();
    dialogs.answerText(File(QStringLiteral("five.bin"), QByteArray(20, '\x77')));
    dialogs.answerMsgBox(tw::vbOK);
    panel->cmdLoadFileToEeprom->click();
    EXPECT_EQ(Requests(), (QStringList{"023400000300" + QString(32, u'7'), "023404000000" + QString(8, u'7')}));
    // Two differing blocks: two report lines, block numbers as addresses.
    QByteArray file = Memory();
    file[5 * 4 + 3] = char(file[5 * 4 + 3] ^ 1);
    file[300 * 4] = char(file[300 * 4] ^ 0x80);
    dialogs.clear();
    const QString report = Compare(File(QStringLiteral("diff.bin"), file));
    EXPECT_TRUE(report.contains(" RESULT : 2 address failed detected : \n\n MEMORY(0x0005) = " +
                                QString::fromLatin1(Memory().mid(20, 4).toHex().toUpper()) + " <--> FILE(0x0005) = " +
                                QString::fromLatin1(file.mid(20, 4).toHex().toUpper()) + "\n MEMORY(0x012C) = "))
        << report.toStdString();
    EXPECT_EQ(Boxes(), QStringList{"File Importation Failed"});
}

TEST_F(MemoryFileTransfer, RefusedBlocksLetTheLoadGoOnAndEndItWithTheirCount)
{
    Open("VX40GR04K", {{"lockedBlocks", {5, 6}}});
    const QByteArray image = RandomImage(512, 9);
    const QString report = Load(File(QStringLiteral("all.bin"), image));
    EXPECT_TRUE(report.endsWith(" File Importation Failed. Some errors occurs during File transfer process\n"
                                " 1 blocks refused by the tag.\n"))
        << report.toStdString();
    EXPECT_EQ(Boxes(), QStringList{"File Importation Failed"});
    EXPECT_EQ(Memory().mid(32), image.mid(32));
}

TEST_F(MemoryFileTransfer, MissingAnswersStopsAndRangeErrorsEndATransferCleanly)
{
    // No tag: each transfer says so and writes no file.
    Open("VX40GR04K", nlohmann::json::object(), false);
    EXPECT_TRUE(Load(File(QStringLiteral("a.bin"), QByteArray(512, 1)))
                    .endsWith(" File Importation Failed. Some errors occurs during File transfer process\n"
                              " No tag answer at block 0x00.\n"));
    EXPECT_EQ(Boxes(), (QStringList{"no Tag Answer", "File Importation Failed"}));
    dialogs.clear();
    EXPECT_TRUE(Save(dir.filePath(QStringLiteral("none.bin"))).endsWith(" Save EEPROM in File interrupt : no Tag answer\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.bin"))));
    EXPECT_TRUE(Compare(dir.filePath(QStringLiteral("a.bin"))).endsWith(" Comparaison interrupt : no Tag answer\n"));

    // An empty or cut-short answer to a write is the tag's failure, not the file's: the
    // user learns the block the load stopped at.
    Open("VX40GR04K");
    dialogs.clear();
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000");
    EXPECT_TRUE(Load(File(QStringLiteral("b.bin"), QByteArray(512, 2)))
                    .endsWith(" File Importation Failed: the tag answer was cut short at block 0x00.\n"));
    EXPECT_EQ(Boxes(), QStringList{"File Importation Failed: the tag answer was cut short at block 0x00."});
    dialogs.clear();
    sim.TruncateNext(2);
    EXPECT_TRUE(Load(File(QStringLiteral("block5.hex"), ":04001400AABBCCDD00\n:00000001FF\n"))
                    .endsWith(" File Importation Failed: the tag answer was cut short at block 0x05.\n"));
    EXPECT_EQ(Boxes(), QStringList{"File Importation Failed: the tag answer was cut short at block 0x05."});
    // A write the tag leaves unanswered names its block too.
    dialogs.clear();
    sim.SilenceNext(1);
    EXPECT_TRUE(Load(File(QStringLiteral("block5.hex"), ":04001400AABBCCDD00\n:00000001FF\n"))
                    .endsWith(" Some errors occurs during File transfer process\n No tag answer at block 0x05.\n"));

    // STOP during a load and during a save.
    dialogs.clear();
    QTimer::singleShot(0, panel, [this] { panel->cmdStopTransferFile->click(); });
    EXPECT_TRUE(Load(File(QStringLiteral("c.bin"), QByteArray(512, 3))).endsWith(" Load File to EEPROM : reader problem.\n"));
    EXPECT_TRUE(Boxes().isEmpty());
    QTimer::singleShot(0, panel, [this] { panel->cmdStopTransferFile->click(); });
    EXPECT_EQ(Save(dir.filePath(QStringLiteral("stopped.bin"))), " Saving MEMORY content into a FILE.\n");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stopped.bin"))));
    EXPECT_FALSE(tw::App().gStopFileTransfer);

    // "Part of emory" with from above to: every button refuses before its dialog.
    panel->MemoryMapping[1]->setChecked(true);
    panel->txtTransferFileAddress[0]->setText(QStringLiteral("20"));
    panel->txtTransferFileAddress[1]->setText(QStringLiteral("10"));
    for (QPushButton* button : {panel->cmdSaveFileFromEEPROM, panel->cmdLoadFileToEeprom, panel->cmdCompareFileEEPROM}) {
        dialogs.clear();
        button->click();
        EXPECT_EQ(Boxes(), QStringList{"Address range error, please check values."});
        EXPECT_EQ(dialogs.count(Kind::OpenFile) + dialogs.count(Kind::SaveFile), 0);
        EXPECT_EQ(panel->rtfEditArea->toPlainText(), "\n Address range error, please check values.\n");
        EXPECT_TRUE(button->isEnabled());
    }
}

// The window's result label after a transfer speaks for the whole transfer: a load that
// an earlier "OK" came before is emptied as it starts, shows "OK" only when every frame
// was written, and a tag lost part way (or a stop) leaves no "OK"; a save or compare that
// loses the tag shows none either, and the save then writes no file.
TEST_F(MemoryFileTransfer, TheResultLabelSaysHowTheWholeTransferWent)
{
    enum class Action { Load, Save, Compare };
    struct Case {
        const char* name;
        nlohmann::json tag;
        Action action;
        int answered;  // the tag lifted after this many requests; 0: off from the start, -1: never
        bool stop;     // STOP pressed at the transfer's first yield
        const char* label;
        const char* reportEnd;
        bool board = false;  // the board unplugged instead of the tag lifted
    };
    const auto none = nlohmann::json::object();
    const Case cases[] = {
        {"a load with no tag", none, Action::Load, 0, false, "",
         " Some errors occurs during File transfer process\n No tag answer at block 0x00.\n"},
        {"a load whose tag is lifted after three frames", none, Action::Load, 3, false, "",
         " Some errors occurs during File transfer process\n No tag answer at block 0x0C.\n"},
        {"a load stopped after its first frame", none, Action::Load, -1, true, "",
         " Load File to EEPROM : reader problem.\n"},
        {"a load with one block refused", {{"lockedBlocks", {5}}}, Action::Load, -1, false, "HS",
         " 1 blocks refused by the tag.\n"},
        {"a load written whole", none, Action::Load, -1, false, "OK", " File Successfully Transfered.\n"},
        {"a save with no tag", none, Action::Save, 0, false, "", " Save EEPROM in File interrupt : no Tag answer\n"},
        {"a save whose tag is lifted after its first read", none, Action::Save, 1, false, "",
         " Save EEPROM in File interrupt : no Tag answer\n"},
        {"a compare whose tag is lifted after its first read", none, Action::Compare, 1, false, "",
         " Comparaison interrupt : no Tag answer\n"},
        // A board gone is said as such, not as a tag that did not answer.
        {"a load with the board unplugged", none, Action::Load, 0, false, "",
         " File Importation Failed: the USB link to the board was lost at block 0x00.\n", true},
        {"a load whose board is unplugged after three frames", none, Action::Load, 3, false, "",
         " File Importation Failed: the USB link to the board was lost at block 0x0C.\n", true},
        {"a save whose board is unplugged after its first read", none, Action::Save, 1, false, "",
         " Save EEPROM in File interrupt : the USB link to the board was lost at block 0x20.\n", true},
        {"a compare whose board is unplugged after its first read", none, Action::Compare, 1, false, "",
         " Comparaison interrupt : the USB link to the board was lost at block 0x20.\n", true},
    };
    const QByteArray image = RandomImage(512, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("VX40GR04K");
        const QString file = File(QStringLiteral("image.bin"), image);
        // An earlier transfer that went well.
        Load(file);
        ASSERT_EQ(window->lblWriteTime->text(), "OK");
        ASSERT_TRUE(sim.SetTagState(0, {{"lockedBlocks", c.tag.value("lockedBlocks", nlohmann::json::array())}}))
            << sim.LastError();
        SetMemory(QByteArray(512, '\0'));
        dialogs.clear();
        sim.ClearTrace();
        const std::unique_ptr<InterruptMidRun> lift = Harm(c.answered, c.board);
        if (c.stop)
            QTimer::singleShot(0, panel, [this] { panel->cmdStopTransferFile->click(); });
        const QString saved = dir.filePath(QStringLiteral("saved.bin"));
        QFile::remove(saved);
        QString report;
        switch (c.action) {
        case Action::Load: report = Load(file); break;
        case Action::Save: report = Save(saved); break;
        case Action::Compare: report = Compare(file); break;
        }
        if (lift) {
            EXPECT_TRUE(lift->lifted());
        }
        EXPECT_EQ(window->lblWriteTime->text(), c.label);
        EXPECT_TRUE(report.endsWith(QString::fromLatin1(c.reportEnd))) << report.toStdString();
        if (c.action == Action::Save) {
            EXPECT_FALSE(QFile::exists(saved));
        }
        EXPECT_FALSE(window->busy());
        ASSERT_TRUE(sim.SetUsbPresent(true));
        ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
    }
}

// A record compare that loses the board says so rather than that the tag did not answer,
// Intel HEX and S-record alike, naming the block it was reading.
TEST_F(MemoryFileTransfer, ARecordCompareThatLosesTheBoardSaysSo)
{
    const struct {
        const char* name;
        QByteArray file;
    } files[] = {
        {"block5.hex", ":04001000AABBCCDD00\n:04001400AABBCCDD00\n:00000001FF\n"},
        {"block5.s19", "S0030000FC\nS1070010AABBCCDD00\nS1070014AABBCCDD00\nS9030000FC\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        Open("VX40GR04K");
        const QString path = File(QString::fromLatin1(f.name), f.file);
        sim.ClearTrace();
        InterruptMidRun unplug(sim, 1, [this] { sim.SetUsbPresent(false); });
        const QString report = Compare(path);
        EXPECT_TRUE(unplug.lifted());
        EXPECT_TRUE(report.endsWith(" Comparaison interrupt : the USB link to the board was lost at block 0x05.\n"))
            << report.toStdString();
        EXPECT_FALSE(report.contains("no Tag")) << report.toStdString();
        ASSERT_TRUE(sim.SetUsbPresent(true));
    }
}

// A transfer whose first request is answered "link lost", and again once the reconnect
// has found the board there, met a call that brought no answer: it ends on the words of
// a tag that did not answer, its answer box too, and the status bar stays CONNECTED.
// Only a board found gone after that repeat (the cable pulled once the reconnect had
// looked) is said as the lost link, the status bar then NOT CONNECTED.
TEST_F(MemoryFileTransfer, ARepeatAnsweredLinkLostWithTheBoardThereEndsAsANoTagAnswer)
{
    enum class Action { Load, Save, Compare };
    struct Case {
        const char* name;
        Action action;
        bool boardGone;
        const char* reportEnd;
        const char* answerBox;  // the small box of each read's or write's answer
    };
    const Case cases[] = {
        {"a load", Action::Load, false, " No tag answer at block 0x00.\n", ""},
        {"a save", Action::Save, false, " Save EEPROM in File interrupt : no Tag answer\n", "no Tag answer"},
        {"a record compare", Action::Compare, false, " Comparaison interrupt : no Tag Answer\n", "no Tag answer"},
        {"a load whose board goes after the reconnect", Action::Load, true,
         " File Importation Failed: the USB link to the board was lost at block 0x00.\n", tw::kBoardLostReason},
        {"a save whose board goes after the reconnect", Action::Save, true,
         " Save EEPROM in File interrupt : the USB link to the board was lost at block 0x00.\n", tw::kBoardLostReason},
        {"a record compare whose board goes after the reconnect", Action::Compare, true,
         " Comparaison interrupt : the USB link to the board was lost at block 0x05.\n", tw::kBoardLostReason},
    };
    const QByteArray image = RandomImage(512, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw::Connection().Reset();
        tw::Connection().DetectionSucceeded(QStringLiteral("EVAL-QB70NX"));
        Open("VX40GR04K");
        SetMemory(image);
        const QString file = c.action == Action::Compare
                                 ? File(QStringLiteral("block5.hex"), ":04001400AABBCCDD00\n:00000001FF\n")
                                 : File(QStringLiteral("image.bin"), image);
        const QString saved = dir.filePath(QStringLiteral("saved.bin"));
        const auto run = [&] {
            switch (c.action) {
            case Action::Load: return Load(file);
            case Action::Save: return Save(saved);
            case Action::Compare: return Compare(file);
            }
            return QString();
        };
        if (c.boardGone) {
            // The reconnect's handle checks still see the board: the cable goes right after.
            ASSERT_TRUE(sim.SetUsbPresent(false));
            ASSERT_TRUE(sim.SetHandleCheckResults({0, 0}));
        } else {
            // The transfer's first request, learnt from a run that goes through.
            sim.ClearTrace();
            run();
            const QStringList sent = Requests();
            ASSERT_FALSE(sent.isEmpty());
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(sim.FailNextRequest(sent.constFirst().toStdString())) << sim.LastError();
        }
        sim.ClearTrace();
        const QString report = run();
        EXPECT_TRUE(report.endsWith(QString::fromLatin1(c.reportEnd))) << report.toStdString();
        EXPECT_EQ(panel->txtAnswer->text(), QString::fromLatin1(c.answerBox));
        EXPECT_EQ(tw::Connection().connected(), !c.boardGone) << tw::Connection().text().toStdString();
        EXPECT_EQ(window->LogText().contains(QLatin1String(tw::kBoardNotConnected)), c.boardGone);
        ASSERT_TRUE(sim.SetUsbPresent(true));
    }
}

// The window's answer box speaks for the transfer alone: what the command before it left
// ("Done") goes as the transfer starts, and the transfer's outcome stands there at its
// end, the board or the tag lost part way included.
TEST_F(MemoryFileTransfer, TheAnswerBoxSaysTheTransfersOwnOutcome)
{
    enum class Action { Load, Save, Compare };
    struct Case {
        const char* name;
        Action action;
        int answered;  // the harm done after this many requests; 0: from the start
        bool board;    // the board unplugged instead of the tag lifted
        const char* outcome;
    };
    const Case cases[] = {
        {"a load whose board is unplugged after three frames", Action::Load, 3, true,
         "File Importation Failed: the USB link to the board was lost at block 0x0C."},
        {"a load whose tag is lifted after three frames", Action::Load, 3, false, "No tag answer at block 0x0C."},
        {"a save with no tag", Action::Save, 0, false, "Save EEPROM in File interrupt : no Tag answer"},
        {"a save whose board is unplugged after its first read", Action::Save, 1, true,
         "Save EEPROM in File interrupt : the USB link to the board was lost at block 0x20."},
        {"a compare whose tag is lifted after its first read", Action::Compare, 1, false,
         "Comparaison interrupt : no Tag answer"},
        {"a load written whole", Action::Load, -1, false, "File Successfully Transfered."},
        {"a save written whole", Action::Save, -1, false, "Done"},
        {"a compare that finds the file", Action::Compare, -1, false, "Comparaison OK"},
    };
    const QByteArray image = RandomImage(512, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("VX40GR04K");
        SetMemory(image);
        const QString file = File(QStringLiteral("image.bin"), image);
        // The command before: one block written.
        panel->ISO15693_WriteBlocks(0, image.left(4), false, true);
        ASSERT_EQ(window->txt_VX40GR_answer_Explanation->text(), "Done");
        sim.ClearTrace();
        const std::unique_ptr<InterruptMidRun> lift = Harm(c.answered, c.board);
        switch (c.action) {
        case Action::Load: Load(file); break;
        case Action::Save: Save(dir.filePath(QStringLiteral("saved.bin"))); break;
        case Action::Compare: Compare(file); break;
        }
        EXPECT_EQ(window->txt_VX40GR_answer_Explanation->text(), c.outcome);
        ASSERT_TRUE(sim.SetUsbPresent(true));
        ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
    }

    // The next transfer starts with its boxes empty: neither the save's "Done" nor its
    // last read's answer stands there while the load asks about its file.
    Open("VX40GR04K");
    SetMemory(image);
    Save(dir.filePath(QStringLiteral("saved.bin")));
    ASSERT_EQ(window->txt_VX40GR_answer_Explanation->text(), "Done");
    ASSERT_FALSE(panel->txtAnswer->text().isEmpty());
    QStringList shownAtStart;
    QTimer::singleShot(0, panel, [&] {
        shownAtStart << window->txt_VX40GR_answer_Explanation->text() << panel->txtAnswer->text();
    });
    Load(dir.filePath(QStringLiteral("saved.bin")));
    EXPECT_EQ(shownAtStart, (QStringList{"", ""}));

    // A good compare after a load that found no tag shows its own verdict, not the
    // failed write's "8700".
    Open("VX40GR04K");
    SetMemory(image);
    const QString file = File(QStringLiteral("image.bin"), image);
    ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
    Load(file);
    ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
    EXPECT_EQ(Memory(), image);
    Compare(file);
    EXPECT_EQ(window->txt_VX40GR_answer_Explanation->text(), "Comparaison OK");
}

// "Fast data rate" makes the reader listen at the maker's doubled rate, where only the fast
// commands answer: the load (standard block writes) stays off while it is ticked, whatever
// transfer ran meanwhile, and says why; the save and the compares read with the fast forms
// and find the tag.
TEST_F(MemoryFileTransfer, AtTheFastRateTheLoadStaysOffAndTheReadsAreFast)
{
    Open("VX40GR16K");
    const QByteArray image = RandomImage(2048, 11);
    SetMemory(image);
    window->chkFastOption->click();
    ASSERT_TRUE(window->chkFastOption->isChecked());
    EXPECT_FALSE(panel->cmdLoadFileToEeprom->isEnabled());
    EXPECT_TRUE(panel->cmdLoadFileToEeprom->toolTip().contains("Fast data rate"));

    Save(dir.filePath(QStringLiteral("fast.bin")));
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("fast.bin"))), image);
    EXPECT_FALSE(panel->cmdLoadFileToEeprom->isEnabled());

    // A record compare reads block by block, in the fast form too.
    QByteArray hex;
    for (int block : {0, 5}) {
        const QByteArray bytes = image.mid(4 * block, 4);
        QByteArray record = QByteArray("04") + QByteArray::number(4 * block, 16).rightJustified(4, '0') + "00" + bytes.toHex();
        quint8 sum = 0;
        for (char b : QByteArray::fromHex(record))
            sum += quint8(b);
        hex += ':' + (record + QByteArray::number(quint8(-sum), 16).rightJustified(2, '0')).toUpper() + '\n';
    }
    hex += ":00000001FF\n";
    dialogs.clear();
    sim.ClearTrace();
    EXPECT_TRUE(Compare(File(QStringLiteral("two.hex"), hex)).endsWith(" Comparaison OK \n\n"));
    EXPECT_EQ(Requests(), (QStringList{"02C4020000", "02C4020500"}));
    EXPECT_FALSE(panel->cmdLoadFileToEeprom->isEnabled());

    window->chkFastOption->click();
    EXPECT_TRUE(panel->cmdLoadFileToEeprom->isEnabled());
    EXPECT_TRUE(panel->cmdLoadFileToEeprom->toolTip().isEmpty());
}

// With "Address Flag" ticked and no tag picked, each request of a transfer would carry the
// flag and no UID: no transfer starts (no file dialog, nothing sent), and the report, the
// answer box and the log say why. A UID of fewer than 16 digits picks no tag either.
TEST_F(MemoryFileTransfer, WithTheAddressFlagAndNoTagPickedNoTransferStarts)
{
    Open("VX40GR04K");
    window->chk_Select_Address_flag[1]->setChecked(true);
    const QString why = QStringLiteral("NOT SENT : pick a tag in the inventory list first");
    for (const char* uid : {"", "2301"})
    for (QPushButton* button : {panel->cmdLoadFileToEeprom, panel->cmdSaveFileFromEEPROM, panel->cmdCompareFileEEPROM}) {
        SCOPED_TRACE(uid);
        SCOPED_TRACE(button->text().toStdString());
        tw::App().gSelectedUidLsbFirst = QString::fromLatin1(uid);
        dialogs.clear();
        sim.ClearTrace();
        const qsizetype before = window->LogText().size();
        button->click();
        EXPECT_TRUE(Requests().isEmpty()) << Requests().join(' ').toStdString();
        EXPECT_EQ(dialogs.count(Kind::OpenFile) + dialogs.count(Kind::SaveFile), 0);
        EXPECT_EQ(panel->rtfEditArea->toPlainText(), "\n " + why + "\n");
        EXPECT_EQ(window->txt_VX40GR_answer_Explanation->text(), why);
        EXPECT_EQ(window->txt_VX40GR_answer->text(), why);
        EXPECT_TRUE(window->LogText().mid(before).contains(" : " + why));
        EXPECT_TRUE(button->isEnabled());
    }
}
