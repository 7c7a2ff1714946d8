#pragma once

// ISO14443-B activation of the type 4B NDEF window: REQB, whose ATQB gives the
// card's PUPI, and ATTRIB, which selects the card with it (ISO/IEC 14443-3).
// The frame holds the request boxes and the answer labels; the window hands it
// the exchange (send, reconnect once on a lost link, request and answer boxes,
// log entry) and reads the PUPI box and whether ATTRIB was answered.

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "air/iso14443b/Iso14443bAnswers.h"
#include "shell/ActivationState.h"

#include "shell/WidgetsForward.h"

namespace ndefb {

// The ATQB labels' texts, cut from the reader's answer at fixed places (80,
// length, 50, PUPI, application data, protocol info, CRC_B, status byte).
using iso14443b::AtqbFields;
// Only an answer that begins 80, ends in status 00 and is long enough to hold
// an ATQB is decoded.
std::optional<AtqbFields> DecodeAtqb(const QString& answer);

// The ATTRIB answer's labels: the frame before the status byte, its first byte
// (MBLI and CID), the higher-layer response and the CRC_B. The bare "8000"
// still fills the answer and CID labels (empty).
struct AttribFields {
    QString answer, cid, hlr, crc;
    bool withHlr = false;
    bool complete = false;  // false: too short to hold a CRC_B; only answer and cid are set
};
std::optional<AttribFields> DecodeAttrib(const QString& answer);

// REQB (iso14443b::ReqbRequest) with the parameter byte N from the b2 b1 b0
// digits (each read as a number, N = d + 2N: one-digit boxes keep it below
// 40h); nothing when a digit box holds no number.
std::optional<QString> ReqbRequest(const QString& afi, const std::array<QString, 3>& b0ToB2);

class Iso14443bActivation : public QGroupBox {
public:
    // Sends one request under its caption; the answer as shown in the window's answer box.
    // `boxes` are the typed texts the request carries, each bytes of its own: the window
    // refuses the request when one of them is not whole hex bytes.
    using Exchange = std::function<QString(const QString& caption, const QString& request, const QStringList& boxes)>;

    explicit Iso14443bActivation(Exchange exchange, QWidget* parent = nullptr);

    QPushButton* cmd_ISO14443B_ReqB;
    QPushButton* cmd_ISO14443B_WupB;  // no handler
    QLineEdit* txt_iso14443B_reqB_afi;
    std::array<QLineEdit*, 8> txt_ISO14443B_ReqB_SN{};
    QLabel* lblReqBanswer;
    QLabel* lblReqBanswer_FirstByte;
    QLabel* lblReqBanswer_Pupi;
    QLabel* lblReqBanswer_ApplicationData;
    QLabel* lblReqBanswer_ProtocolInfo;
    QLabel* lblReqBanswer_Crc;
    QPushButton* cmd_ISO14443B_Attrib;
    QLineEdit* txtAttriBrequest_Pupi;
    QLineEdit* txtAttriBrequest_autorizedRespTime;
    QLineEdit* txtAttriBrequest_MaxFrameSize;
    QLineEdit* txtAttriBrequest_ISO14443compliant;
    QLineEdit* txtDIDvalue;
    QLabel* lblAttriBanswer;
    QLabel* lblAttriBanswer_MBLI_CID;
    QLabel* lblAttriBanswer_HLRoptional;
    QLabel* lblAttriBanswer_Crc;

    void cmd_ISO14443B_ReqB_Click();
    // Whether more than one card answered the last REQB (its merged ATQB holds no PUPI)
    // and no ATTRIB has picked one of them since.
    bool ReqbCollided() const { return card_.collided(); }
    // The field was cycled before a new activation: no card stands woken by the REQB before.
    void FieldCycled() { card_.FieldCycled(); }
    // True when the card answered the ATTRIB cleanly (the window's bTagDetected).
    bool cmd_ISO14443B_Attrib_Click();

private:
    void buildControls();

    Exchange exchange_;
    tw::ActivationState card_{QStringLiteral("PUPI"), QStringLiteral("a REQB")};
};

}  // namespace ndefb
