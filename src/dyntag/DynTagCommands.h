#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "dyntag/DynTagRevision.h"
#include "air/iso15693/Iso15693Frames.h"
#include "air/iso15693/Iso15693Link.h"

// The command procedures of the dynamic-tag window: one ISO15693 command of a VX40GR tag
// each (standard, extended, or one of the maker's custom and fast commands), built on the
// ISO15693 request layer. A procedure reads the window's flag, data-rate and log options,
// writes its explanation and result boxes, and leaves one text per block (or one result
// text) in the program's gTagMemory; everything it needs of the window is DynTagHost.
namespace dyntag {

// The dynamic tags' own error text: 01 is their mailbox's.
extern const QList<iso15693::ErrorCodeRow> kDynTagErrorRows;
QString ISO15693_ErrorCodeText(const QString& code);

// CRC-16 of ISO/IEC 13239 over the first number_of_databytes bytes, and the same for at
// most 31 bytes of hex text, as four digits low byte first.
quint16 CRC16_calculation(qint16 number_of_databytes, const QByteArray& array_of_databytes);
QString CRC16_HexFrame(const QString& hexFrame);

// What the procedures use of the window that runs them.
class DynTagHost {
public:
    virtual ~DynTagHost() = default;

    virtual iso15693::Iso15693Link& link() = 0;
    // The silicon revision the window drives: its codes, titles and outcome rules.
    virtual const DynTagRevision& revision() const { return CurrentRevision(); }
    // chk_Select_Address_flag(0), (1), chkOptionFlag, the optDataRate index.
    virtual bool selectFlag() const = 0;
    virtual bool addressFlag() const = 0;
    virtual bool optionFlag() const = 0;
    virtual int dataRateOption() const = 0;
    // optLogManagement(0), "Always display Log ".
    virtual bool alwaysLog() const = 0;
    // Product.Reference is VX40GM16K or VX40GM64K: the second static register layout.
    virtual bool vx40gmLayout() const = 0;

    virtual QString answerBoxText() const = 0;           // txt_VX40GR_answer
    virtual QString explanation() const = 0;             // txt_VX40GR_answer_Explanation
    virtual void setExplanation(const QString& text) = 0;
    virtual void setWriteTime(const QString& text) = 0;  // lblWriteTime
    // A write, lock or state command begins, then its exchange's outcome: "OK" with
    // success, "HS" on a tag error, nullopt when no answer or one of another form came.
    // The windows empty lblWriteTime as the command begins and, over a range, say how the
    // whole run went; on its own the outcome only sets a label that came.
    virtual void beginResultLabel() {}
    virtual void showResultLabel(const std::optional<QString>& label, bool /*success*/)
    {
        if (label)
            setWriteTime(*label);
    }
    // Many exchanges that make one command (a file moved into the memory frame by frame):
    // the label is emptied as the run begins and then says how the whole run went.
    virtual void beginResultRun() {}
    virtual void endResultRun() {}

    // Boxes and grids of single commands; a window without them ignores them.
    virtual void setMessageLength(const QString&) {}                       // txtReadMSGLen
    virtual void showDynamicBits(int /*pointer*/, std::optional<quint8>) {} // the pointer's bit grid
    virtual void setDynCfg0D(const QString&) {}                            // txtDynCFG_0x0D
    virtual void showStaticRegister(int /*row*/, const QString&) {}        // fgCFG VALUE, ShowCFGRegisterHelp
    virtual void setSystemInfoLines(const QStringList&) {}                 // lstSystemInfo
    // The password commands' format text names the reader's result code ("(80) ...")
    // instead of the tag's flags byte.
    virtual bool passwordFormatNamesResultCode() const { return false; }
    // The log title of Lock Block.
    virtual const char* lockBlockTitle() const { return "LOCK"; }
};

// Static register rows: the pointer-to-row rule of the two layouts (0: no row).
int StaticRegisterRow(int pointer, bool vx40gmLayout);
// The pointers a full read visits, in order.
QList<int> StaticRegisterPointers(bool vx40gmLayout);

// Lines of lstSystemInfo for a Get System Info (memory size of 2 bytes) or Extended Get
// System Info (3 bytes, and the command list) response, decoded by its information flags;
// an error response gives the one error line. Missing fields show empty values. The
// collision line comes last when the reader flagged one, alone when no frame was kept.
QStringList SystemInfoLines(const iso15693::TagAnswer& answer, bool extended);

class DynTagCommands {
public:
    explicit DynTagCommands(DynTagHost& host) : host_(host) {}

    // Single block reads: one request per block, the block number wrapping at
    // gLastPageIndex; one gTagMemory item per block.
    qint32 ISO15693_ReadSingleBlock(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);
    qint32 ISO15693_ExtendedReadSingleBlock(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);
    qint32 ISO15693_FastReadSingleBlock(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);
    qint32 ISO15693_FastExtendedReadSingleBlock(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);

    // Block writes and locks.
    qint32 ISO15693_WriteSingleBlock(qint32 block, const QString& data, qint32 dataSize);
    qint32 ISO15693_ExtendedWriteSingleBlock(qint32 block, const QString& data, qint32 dataSize);
    qint32 ISO15693_WriteMultipleBlocks(qint32 first, const QString& data, qint32 count);
    qint32 ISO15693_ExtendedWriteMultipleBlocks(qint32 first, const QString& data, qint32 count);
    void ISO15693_LockBlock(qint32 block);
    void ISO15693_ExtendedLockBlock(qint32 block);

    // Mailbox.
    qint32 ISO15693_ReadMessageLength();
    qint32 ISO15693_FastReadMessageLength();
    qint32 ISO15693_ReadMessage(qint32 MailboxPointer, qint32 ByteCount, qint32 BlockSize);
    qint32 ISO15693_FastReadMessage(qint32 MailboxPointer, qint32 ByteCount, qint32 BlockSize);
    void ISO15693_WriteMessage(const QString& MessageData, const QString& MessageLengthField);
    void ISO15693_FastWriteMessage(const QString& MessageData, const QString& MessageLengthField);

    // Dynamic registers (pointers 00, 02, 0D).
    qint32 ISO15693_ReadDynamicConfiguration(qint32 pointer);
    qint32 ISO15693_FastReadDynamicConfiguration(qint32 pointer);
    void ISO15693_WriteDynamicConfiguration(const QString& value, qint32 pointer);
    // The one-click write of dynamic register 02 (the revision's ehOneClickWriteTitle): the
    // value as typed, the result in the write-time label and the explanation only.
    void WriteDynamicRegister02(const QString& value);
    void ISO15693_FastWriteDynamicConfiguration(const QString& value, qint32 pointer);

    // Static registers.
    qint32 ISO15693_ReadConfiguration(qint32 firstPointer, qint32 registerCount, qint32 bytes);
    // `title` names the log entry; empty takes the revision's own.
    void ISO15693_WriteConfiguration(const QString& value, const QString& pointer, const QString& title = QString());
    // One READ CONFIG exchange of the PWM tags (A0 with the register ID): `count` items of
    // `bytes` bytes, "no detected answer" without a response, "no Tag answer" for a
    // response that is neither a success nor an error.
    qint32 ISO15693_ReadConfigurationBytes(qint32 pointer, qint32 count, qint32 bytes);

    // Passwords 00 to 03; the password bytes never reach the request box or the log.
    void ISO15693_PresentPassword(const QString& passwordNumber, const QString& password);
    void ISO15693_WritePassword(const QString& passwordNumber, const QString& password);

    // Multiple block reads: one request for the range, long answers taken.
    qint32 ISO15693_ReadMultipleBlocks(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);
    qint32 ISO15693_ExtendedReadMultipleBlocks(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);
    qint32 ISO15693_FastReadMultipleBlocks(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);
    qint32 ISO15693_FastExtendedReadMultipleBlocks(qint32 FirstBlock, qint32 BlockCount, qint32 BlockSize);

    // Tag states.
    void ISO15693_Select(const QString& uid);
    void ISO15693_ResetToReady(const QString& uid);
    void ISO15693_StayQuiet(const QString& uid);

    // System information; the extended form takes its request field as one hex byte.
    void GetSystemInfo();
    // False (and nothing sent, a message shown) for a field that is not one hex byte.
    bool ExtendedGetSystemInfo(const QString& requestField);

    // Block security status.
    qint32 ISO15693_GetMultipleBlockSecurityStatus(qint32 FirstBlock, qint32 BlockCount);
    qint32 ISO15693_ExtendedGetMultipleBlockSecurityStatus(qint32 FirstBlock, qint32 BlockCount);

    // AFI and DSFID.
    void WriteAFI(const QString& value);
    void ISO15693_LockAFI();
    void WriteDSFID(const QString& value);
    void ISO15693_LockDSFID();

    // Manage GPO: 80 interrupt, 00 set, 01 reset.
    void ManageGPO(const QString& value, const QString& title);

    struct SingleRead;
    struct BlockWrite;
    struct MultipleRead;
    struct Mailbox;
    struct Simple;

private:
    quint8 flags(bool withOption = true) const;
    QString uid() const;
    iso15693::Exchange run(const QString& request, const QString& title, bool log, bool acceptLong = false,
                           const QVector<tw::MaskRange>& mask = {});
    bool stopRequested() const;

    qint32 singleRead(const SingleRead& row, qint32 first, qint32 count, qint32 blockSize);
    qint32 blockWrite(const BlockWrite& row, qint32 first, const QString& data, qint32 count);
    void lock(const BlockWrite& row, qint32 block);
    qint32 multipleRead(const MultipleRead& row, qint32 first, qint32 count, qint32 blockSize);
    qint32 securityStatus(bool extended, qint32 first, qint32 count);
    qint32 readMessageLength(const Mailbox& row);
    qint32 readMessage(const Mailbox& row, qint32 pointer, qint32 count, qint32 blockSize);
    void writeMessage(const Mailbox& row, const QString& data, const QString& lengthField);
    qint32 readDynamic(bool fast, qint32 pointer);
    void writeDynamic(bool fast, const QString& value, qint32 pointer);
    void password(bool write, const QString& number, const QString& password);
    // The commands that only report OK / the error (states, AFI, DSFID, GPO).
    void simple(const Simple& row, const QString& uidText, const QString& parameter);

    DynTagHost& host_;
};

} // namespace dyntag
