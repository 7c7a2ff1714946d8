#include "ndef/activation/Iso14443bActivation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/AnswerJudgement.h"
#include "shell/Wait.h"

namespace ndefb {

namespace {

// Twips of the CRC label's two places in the ATTRIB frame.
constexpr int kCrcTopAlone = 1320;
constexpr int kCrcTopBelowHlr = 1560;

}  // namespace

std::optional<AtqbFields> DecodeAtqb(const QString& a) { return iso14443b::CutAtqb(a); }

std::optional<AttribFields> DecodeAttrib(const QString& a)
{
    const auto cut = iso14443b::CutAttrib(a, iso14443b::kAttribEmptyFrameShown);
    if (!cut)
        return std::nullopt;
    return AttribFields{cut->answer, cut->mbliCid, cut->hlr, cut->crc, cut->withHlr, cut->complete};
}

std::optional<QString> ReqbRequest(const QString& afi, const std::array<QString, 3>& b0ToB2)
{
    int n = 0;
    for (int k = 2; k >= 0; --k) {
        bool ok = false;
        const int digit = b0ToB2[static_cast<size_t>(k)].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        n = digit + 2 * n;
    }
    return iso14443b::ReqbRequest(afi, static_cast<quint8>(n));
}

Iso14443bActivation::Iso14443bActivation(Exchange exchange, QWidget* parent)
    : QGroupBox(parent), exchange_(std::move(exchange))
{
    setObjectName(QStringLiteral("fraISO14443B_Anticollision"));
    buildControls();
}

void Iso14443bActivation::buildControls()
{
    auto box = [this](const char* name, const char* text, int maxLength) {
        auto* e = new QLineEdit(QString::fromLatin1(text), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* root = new QVBoxLayout(this);

    auto* reqb = new QGroupBox(this);
    reqb->setObjectName(QStringLiteral("frmREQB_WUPB_answer"));
    auto* g = new QGridLayout(reqb);
    cmd_ISO14443B_ReqB = new QPushButton(QStringLiteral("REQB"), reqb);
    cmd_ISO14443B_ReqB->setObjectName(QStringLiteral("cmd_ISO14443B_ReqB"));
    cmd_ISO14443B_WupB = new QPushButton(QStringLiteral("WUPB"), reqb);
    cmd_ISO14443B_WupB->setObjectName(QStringLiteral("cmd_ISO14443B_WupB"));
    txt_iso14443B_reqB_afi = box("txt_iso14443B_reqB_afi", "00", 2);
    g->addWidget(cmd_ISO14443B_ReqB, 0, 0);
    g->addWidget(cmd_ISO14443B_WupB, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("afi"), reqb), 1, 1);
    g->addWidget(txt_iso14443B_reqB_afi, 0, 1);
    for (int i = 0; i < 8; ++i) {
        QLineEdit* bit = box("txt_ISO14443B_ReqB_SN", "0", 1);
        bit->setProperty("index", i);
        bit->setReadOnly(i >= 4);
        txt_ISO14443B_ReqB_SN[static_cast<size_t>(i)] = bit;
        g->addWidget(bit, 0, 9 - i);  // b0 rightmost
        g->addWidget(new QLabel(QStringLiteral("b%1").arg(i), reqb), 1, 9 - i);
    }
    g->addWidget(new QLabel(QStringLiteral("N"), reqb), 2, 7, 1, 3, Qt::AlignHCenter);
    lblReqBanswer = label("lblReqBanswer", "ATQB ANSWER : ");
    lblReqBanswer_FirstByte = label("lblReqBanswer_FirstByte", "FIRST BYTE : ");
    lblReqBanswer_Pupi = label("lblReqBanswer_Pupi", "PUPI : ");
    lblReqBanswer_ApplicationData = label("lblReqBanswer_ApplicationData", "APPLICAION DATA : ");
    lblReqBanswer_ProtocolInfo = label("lblReqBanswer_ProtocolInfo", "PROTOCOL INFO : ");
    lblReqBanswer_Crc = label("lblReqBanswer_Crc", "CRC : ");
    int row = 0;
    for (QLabel* l : {lblReqBanswer, lblReqBanswer_FirstByte, lblReqBanswer_Pupi, lblReqBanswer_ApplicationData,
                      lblReqBanswer_ProtocolInfo, lblReqBanswer_Crc})
        g->addWidget(l, row++, 10);

    auto* attrib = new QGroupBox(this);
    attrib->setObjectName(QStringLiteral("Frame3"));
    auto* a = new QGridLayout(attrib);
    cmd_ISO14443B_Attrib = new QPushButton(QStringLiteral("ATTRIB"), attrib);
    cmd_ISO14443B_Attrib->setObjectName(QStringLiteral("cmd_ISO14443B_Attrib"));
    txtAttriBrequest_Pupi = box("txtAttriBrequest_Pupi", "00000000", 8);
    txtAttriBrequest_autorizedRespTime = box("txtAttriBrequest_autorizedRespTime", "00", 2);
    txtAttriBrequest_MaxFrameSize = box("txtAttriBrequest_MaxFrameSize", "04", 2);
    txtAttriBrequest_ISO14443compliant = box("txtAttriBrequest_ISO14443compliant", "01", 2);
    txtDIDvalue = box("txtDIDvalue", "00", 2);
    a->addWidget(cmd_ISO14443B_Attrib, 0, 0);
    int column = 1;
    for (auto [e, caption] : {std::pair{txtAttriBrequest_Pupi, "PUPI"},
                              std::pair{txtAttriBrequest_autorizedRespTime, "Authorized response time"},
                              std::pair{txtAttriBrequest_MaxFrameSize, "Max frame size"},
                              std::pair{txtAttriBrequest_ISO14443compliant, "ISO14443 compliant"},
                              std::pair{txtDIDvalue, "CID"}}) {
        a->addWidget(e, 0, column);
        a->addWidget(new QLabel(QString::fromLatin1(caption), attrib), 1, column++);
    }
    lblAttriBanswer = label("lblAttriBanswer", "ANSWER : ");
    lblAttriBanswer_MBLI_CID = label("lblAttriBanswer_MBLI_CID", "CID : ");
    lblAttriBanswer_Crc = label("lblAttriBanswer_Crc", "CRC : ");
    lblAttriBanswer_HLRoptional = label("lblAttriBanswer_HLRoptional", "HLR (optional) : ");
    row = 0;
    for (QLabel* l : {lblAttriBanswer, lblAttriBanswer_MBLI_CID, lblAttriBanswer_HLRoptional, lblAttriBanswer_Crc})
        a->addWidget(l, row++, column);
    lblAttriBanswer_Crc->setProperty("topTwips", kCrcTopAlone);

    root->addWidget(reqb);
    root->addWidget(attrib);
    connect(cmd_ISO14443B_ReqB, &QPushButton::clicked, this, [this] { cmd_ISO14443B_ReqB_Click(); });
    connect(cmd_ISO14443B_Attrib, &QPushButton::clicked, this, [this] { cmd_ISO14443B_Attrib_Click(); });
}

void Iso14443bActivation::cmd_ISO14443B_ReqB_Click()
{
    lblReqBanswer->setText(QStringLiteral("ATQB ANSWER :  : "));
    lblReqBanswer_FirstByte->setText(QStringLiteral("FIRST BYTE : "));
    lblReqBanswer_Pupi->setText(QStringLiteral("PUPI : "));
    txtAttriBrequest_Pupi->setText(QStringLiteral("00000000"));
    lblReqBanswer_ApplicationData->setText(QStringLiteral("APPLICATION DATA : "));
    lblReqBanswer_ProtocolInfo->setText(QStringLiteral("PROTOCOL INFO : "));
    lblReqBanswer_Crc->setText(QStringLiteral("CRC : "));
    const auto request = ReqbRequest(txt_iso14443B_reqB_afi->text(),
                                     {txt_ISO14443B_ReqB_SN[0]->text(), txt_ISO14443B_ReqB_SN[1]->text(),
                                      txt_ISO14443B_ReqB_SN[2]->text()});
    if (!request)
        return;  // a parameter digit that is no number ends the handler
    const QString answer = exchange_(QStringLiteral("REQB"), *request, {});
    const tw::ActivationOutcome outcome = tw::OutcomeOfAnswer(answer, tw::StatusTrailer::OneByte);
    card_.Record(outcome);
    if (outcome == tw::ActivationOutcome::Collided) {
        // No card's PUPI for the ATTRIB: the box keeps none, the answer label says why.
        lblReqBanswer->setText(QStringLiteral("ATQB ANSWER :  : ") + QLatin1String(tw::kCollisionLine));
        txtAttriBrequest_Pupi->clear();
    } else if (const auto f = DecodeAtqb(answer)) {
        lblReqBanswer->setText(QStringLiteral("ATQB ANSWER :  : ") + f->answer);
        lblReqBanswer_FirstByte->setText(QStringLiteral("FIRST BYTE : ") + f->firstByte);
        lblReqBanswer_Pupi->setText(QStringLiteral("PUPI : ") + f->pupi);
        txtAttriBrequest_Pupi->setText(f->pupi);
        lblReqBanswer_ApplicationData->setText(QStringLiteral("APPLICATION DATA : ") + f->applicationData);
        lblReqBanswer_ProtocolInfo->setText(QStringLiteral("PROTOCOL INFO : ") + f->protocolInfo);
        lblReqBanswer_Crc->setText(QStringLiteral("CRC : ") + f->crc);
    }
    tw::WaitYields(1);
}

bool Iso14443bActivation::cmd_ISO14443B_Attrib_Click()
{
    // Every field is reset, the answer to its caption at opening: an ATTRIB without
    // answer never shows the answer of the card before.
    lblAttriBanswer->setText(QStringLiteral("ANSWER : "));
    lblAttriBanswer_MBLI_CID->setText(QStringLiteral("CID : "));
    lblAttriBanswer_HLRoptional->setText(QStringLiteral("HLR (optional) : "));
    lblAttriBanswer_Crc->setText(QStringLiteral("CRC : "));
    const QString request = QStringLiteral("1D") + txtAttriBrequest_Pupi->text() +
                            txtAttriBrequest_autorizedRespTime->text() + txtAttriBrequest_MaxFrameSize->text() +
                            txtAttriBrequest_ISO14443compliant->text() + txtDIDvalue->text();
    const QString answer = exchange_(QStringLiteral("ATTRIB"), request,
                                     {txtAttriBrequest_Pupi->text(), txtAttriBrequest_autorizedRespTime->text(),
                                      txtAttriBrequest_MaxFrameSize->text(),
                                      txtAttriBrequest_ISO14443compliant->text(), txtDIDvalue->text()});
    // The card of the PUPI answers alone: it is activated, whatever the REQB before found.
    card_.Record(tw::OutcomeOfAnswer(answer, tw::StatusTrailer::OneByte));
    const auto f = DecodeAttrib(answer);
    if (!f)
        return false;
    lblAttriBanswer->setText(QStringLiteral("Answer : ") + f->answer);
    lblAttriBanswer_MBLI_CID->setText(QStringLiteral("CID : ") + f->cid);
    if (!f->complete)
        return false;
    lblAttriBanswer_HLRoptional->setText(QStringLiteral("HLR (optional) : ") + f->hlr);
    lblAttriBanswer_HLRoptional->setVisible(f->withHlr);
    lblAttriBanswer_Crc->setText(QStringLiteral("CRC : ") + f->crc);
    lblAttriBanswer_Crc->setProperty("topTwips", f->withHlr ? kCrcTopBelowHlr : kCrcTopAlone);
    return true;
}

}  // namespace ndefb
