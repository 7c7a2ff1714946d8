#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "dyntag/DynTagCommands.h"
#include "dyntag/MemoryFileEngine.h"
#include "codec/MemoryFiles.h"
#include "shell/WidgetsForward.h"

namespace tw {
class BusyPointer;
class BusyState;
class ExchangeLog;
}

namespace dyntag {

// What the FILE TRANSFER pane uses of the window that holds it, besides its command
// options: its busy state and log, its tag commands, and the transfer options of its tags.
class MemoryFileHost : public DynTagHost {
public:
    virtual QWidget* hostWidget() = 0;
    virtual tw::BusyState& busyState() = 0;
    virtual tw::ExchangeLog& log() = 0;
    virtual void EnableTagCommands(bool enabled) = 0;
    // "Fast data rate" ticked: the reads use the maker's fast commands.
    virtual bool fastOption() const = 0;
    // Two-byte block numbers (the extended commands).
    virtual bool extendedProduct() const = 0;
    // Loads write four blocks per request (Write Multiple Blocks).
    virtual bool writeMultiple() const = 0;
    // Blocks per Read Multiple Blocks of the save and the binary compare.
    virtual int readMultipleMaxBlocks() const = 0;
};

// A range box on leaving: empty gives 0, a value above the last block gives the last
// block, written with `width` digits; the last block of one-byte block numbers is cut
// to its low byte. Text that is not hex counts as empty.
QString RangeBoxText(const QString& text, int width, qint32 lastBlock, bool oneByteBlocks);

// The folder of a chosen file (its directory part) saved as the usage file's last folder
// when it differs from it.
void RememberFileFolder(const QString& path);

// The FILE TRANSFER pane of the dynamic-tag window: the whole user memory saved to a
// binary file, a binary, Intel HEX or S-record file loaded into the memory or compared
// with it, over the window's ISO15693 link with its flags, data rate and log option. Its
// requests and answer judges are those of MemoryFileEngine.
class MemoryFilePanel : public QWidget {
public:
    MemoryFilePanel(MemoryFileHost& window, QWidget* parent);

    QCheckBox* chkClearLog;
    QGroupBox* FraMemoryMapping;
    std::array<QRadioButton*, 2> MemoryMapping;
    QLabel* lblTransferFileFrom;
    QLabel* lblTransferFileTo;
    std::array<QLineEdit*, 2> txtTransferFileAddress;
    QPushButton* cmdStopTransferFile;
    QLineEdit* txtRequest;
    QLineEdit* txtAnswer;
    QLineEdit* txtSelectedFile;
    QCheckBox* chkSelectedFile;
    QPushButton* cmdCompareFileEEPROM;
    QPushButton* cmdSaveFileFromEEPROM;
    QPushButton* cmdLoadFileToEeprom;
    QProgressBar* prgLoadFile;
    QTextEdit* rtfEditArea;

    // The remembered file of "Use the same file name".
    QString gZT52AxxSelectedFileName;
    QString gZT52AxxSelectedFile;

    // ---- handlers ----
    void cmdLoadFileToEeprom_Click();
    void cmdSaveFileFromEEPROM_Click();
    void cmdCompareFileEEPROM_Click();
    void cmdStopTransferFile_Click();
    void MemoryMapping_Click(int index);
    void txtTransferFileAddress_LostFocus(int index);
    // "Fast data rate" ticked or cleared: the load is off while it is ticked, and says why.
    void ShowFastRate(bool fast);

    // ---- tag access ----
    // What one block write left: the reply's length in hex characters (0: no usable
    // reply) and whether the tag refused the blocks (or their number did not fit its
    // field, so nothing was sent).
    using WriteOutcome = memfile::MemoryTransfer::WriteResult;
    WriteOutcome ISO15693_WriteBlocks(qint32 lngaddress, const QByteArray& abytVector, bool boolExtendedCommand,
                                      bool boolMultipleWrite);
    // blockCount blocks from firstBlock into buffer (4 bytes each); 0 on failure, when
    // the buffer holds FF.
    qint32 ISO15693_ReadMemoryForFile(QByteArray& buffer, qint32 firstBlock, qint32 blockCount, bool multiple,
                                      bool extended);
    QString ReadPage_I2C_RF(qint32 lngaddress, qint32 lngPageSize);
    QString ISO15693_ReadSingleBlockText(qint32 blockNumber, qint32 byteCount, qint32 addressBytes);

    // ---- loaders and comparisons (results as the report tables give them), run by
    // MemoryTransfer ----
    qint32 LoadHexFileToEEPROM(const memfile::Lines& astrFileParLigne);
    qint32 LoadS19FileToEEPROM(const memfile::Lines& astrFileParLigne, int NbByteForAddress);
    qint32 LoadBinFileToEEPROM(const QByteArray& abytBinaryFile);
    qint32 CompareBinFileToBUFFER(const QByteArray& abytBinaryFile);
    qint32 CompareS19FileToEEPROM(const memfile::Lines& astrFileParLigne, int NbByteForAddress);
    qint32 CompareHexFileToEEPROM(const memfile::Lines& astrFileParLigne);

    // Blocks the tag refused during the last load.
    int refusedBlocks() const { return transfer_.RefusedBlocks(); }

private:
    struct File {
        QString path;
        QByteArray bytes;
        memfile::Lines lines;
        memfile::Recognition kind;
    };
    // The procedures of one action, by the kind of file.
    struct FileProcedures {
        qint32 (MemoryFilePanel::*hex)(const memfile::Lines&);
        qint32 (MemoryFilePanel::*srec)(const memfile::Lines&, int);
        qint32 (MemoryFilePanel::*bin)(const QByteArray&);
    };
    // Chooses (or takes the remembered) file, reads and recognises it, puts `head` in the
    // report and runs the procedure of its kind: its result, or none when nothing ran.
    std::optional<qint32> runOnFile(const QString& head, const FileProcedures& procedures, tw::BusyPointer& pointer);
    void buildControls();
    // A transfer titled `title` (its refusals' log title): report emptied, commands off, log
    // cleared when asked, the range and the tag it addresses checked; then the body; then
    // the common end.
    void runTransfer(const QString& title, const std::function<void()>& body);
    // With "Address Flag" ticked, a tag must be picked: else the refusal, in the report and
    // the answer box too, and false.
    bool tagPicked(const QString& title);
    void setCommandsEnabled(bool enabled);
    bool rangeOk();
    // The file chosen (or remembered) for a load or compare; empty when none.
    QString chooseFile();
    File readFile(const QString& path);
    bool stopRequested() const;
    void clearStop();
    void setReport(const QString& text);
    // What the window's answer box says when the transfer ends (it is emptied as it starts).
    void sayOutcome(const QString& text);
    // Takes an answer of the transfer into collided_.
    void noteCollision(const iso15693::TagAnswer& answer);
    // A block number as the window's requests carry it.
    QString blockText(qint32 block) const;
    quint8 flagsByte() const;
    memfile::MemoryShape memoryShape() const;
    memfile::MemoryTransfer::Io transferIo();
    memfile::RequestContext requestContext() const;

    MemoryFileHost& window_;
    memfile::MemoryTransfer transfer_;
    QString outcome_;
    // An answer of the transfer whose CRC held flagged more than one tag: its frame was taken
    // as one tag's, so the outcome names the collision beside it. (A collided answer without
    // a usable frame ends the transfer as a missing answer does.)
    bool collided_ = false;
    // The block whose single-block read lost the USB link, until the next such read.
    std::optional<qint32> linkLostAt_;
};

} // namespace dyntag
