#pragma once

#include <QWidget>
#include <array>

#include "iso14443b/Iso14443bBlockWindow.h"

#include "shell/ActivationState.h"
#include "shell/WidgetsForward.h"

namespace tw {
struct RefusalView;
}

// The window of the maker's short-range ISO14443-B tags (BRN, BRNQ, BRV and
// VX40GQ lines): INITIATE, PCALL16, SLOT MARKER, SELECT, GET UID, COMPLETION,
// RESET TO INVENTORY and any typed frame, the 16-slot anticollision, and block
// reads and writes with the 16-line memory view and the page editor.
class frmQA70NX_ISO14443B_UI : public Iso14443bBlockWindow {
    Q_OBJECT
public:
    explicit frmQA70NX_ISO14443B_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ISO14443B_UI() override;

    static constexpr const char* kDesignCaption = "   ISO14443-B  user interface  ";

    // ---- log frame ----
    QGroupBox* FraLog;
    tw::LogView* rtfISO14443BLogEdit;

    // ---- exchange boxes ----
    QLineEdit* txt_ISO14443B_request;
    QLineEdit* txt_ISO14443B_answer;

    // ---- command frame ----
    QGroupBox* Frame1;
    QPushButton* cmd_ISO14443B_Initiate;
    QPushButton* cmd_ISO14443B_Pcall16;
    QPushButton* cmd_ISO14443B_SlotMarker;
    QPushButton* cmd_ISO14443B_Select;
    QPushButton* cmd_ISO14443B_GetUID;
    QPushButton* cmd_ISO14443B_Completion;
    QPushButton* cmd_ISO14443B_ResetToInventory;
    std::array<QLineEdit*, 4> txt_ISO14443B_SN;
    QLineEdit* txt_ISO14443B_ChipID;
    QLineEdit* txt_ISO14443B_UID;

    // ---- any frame ----
    QLineEdit* txt_ISO14443B_AnyFrame;
    QPushButton* cmd_ISO14443B_SendFrame;

    // ---- anticollision ----
    QGroupBox* FraAnticol;
    QPushButton* cmd_ISO14443B_Anticollision;
    QTableWidget* fgISO14443Banticol;

    // ---- block commands and memory ----
    QPushButton* cmd_ISO14443B_Read;
    QPushButton* cmd_ISO14443B_Read_SystemAreaAddressFF;
    QPushButton* cmd_ISO14443B_Write;
    QPushButton* cmd_ISO14443B_Write_SystemAreaAddressFF;

    // The slot's cell of the anticollision grid.
    QString SlotCell(int slot) const;
    // What a slot's cell shows after its label when chips answered in it together
    // (the log names the collision in full).
    static constexpr const char* kSlotCollision = " collision ";

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    void POR_ResetSet_HF2RF();
    int DEMO_QA70NX_A_reconnect_iso14443B();

    // ---- commands ----
    // One tag frame: send/receive (reconnect and once more on a lost link),
    // boxes, log entry. Returns the answer as the answer box shows it.
    // A request that is not whole hex bytes, or made with a typed part (`parts`) that is
    // not, is refused (tw::RefusesParts): nothing sent, the empty answer returned.
    QString ShortRangeExchange(const QString& request, const QString& label, const QStringList& parts = {});
    void ISO14443B_Select_forAnticollision(const QString& chipId);
    qint32 ISO14443B_ReadBlocks(qint32 start, qint32 count, qint32 bytesPerBlock, quint8 addressBytes);
    qint32 ISO14443B_WriteBlock(qint32 address, const QString& data, qint32 byteCount, quint8 addressBytes);

    // ---- handlers ----
    void cmd_ISO14443B_Initiate_Click();
    void cmd_ISO14443B_Pcall16_Click();
    void cmd_ISO14443B_SlotMarker_Click();
    void cmd_ISO14443B_Select_Click();
    void cmd_ISO14443B_GetUID_Click();
    void cmd_ISO14443B_Completion_Click();
    void cmd_ISO14443B_ResetToInventory_Click();
    void cmd_ISO14443B_SendFrame_Click();
    void txt_ISO14443B_ChipID_LostFocus();
    void txt_ISO14443B_SN_LostFocus(int index);
    void txt_ISO14443B_AnyFrame_LostFocus();
    void cmd_ISO14443B_Anticollision_Click();
    void cmd_ISO14443B_Read_Click();
    void cmd_ISO14443B_Read_SystemAreaAddressFF_Click();
    void cmd_ISO14443B_Write_Click();
    void cmd_ISO14443B_Write_SystemAreaAddressFF_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // BlockMemoryHost
    void WriteBlock(qint32 address, const QString& data) override;
    qint32 AddressBoxMask() const override;
    qint32 WriteWrap() const override;
    bool WriteOnceAtSystemArea() const override;

    void buildControls();
    void unload(bool yield);
    void connectHandlers();
    void simpleCommand(const QString& request, const QString& label, const QStringList& parts = {});
    // Where a request that is not sent says why: the request and answer boxes and the log.
    tw::RefusalView refusalView();
    // After an INITIATE that chips answered together no chip is selected until a SELECT
    // one chip answers: a command only a selected chip answers (GET UID, COMPLETION,
    // RESET TO INVENTORY, READ, WRITE) is not sent meanwhile and says why.
    tw::ActivationState chip_{QStringLiteral("chip ID"), QStringLiteral("an INITIATE")};
    QString noChipReason() const;
    bool refusesWithoutChip(const QString& label);
    void readRange(bool systemArea);
    void openEditor(int mode);
    void labelSlots();
    bool runEnded() const { return closing_; }

    bool closing_ = false;
    int slotColumnWidth_ = 0;
};
