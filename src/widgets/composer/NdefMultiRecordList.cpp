#include "widgets/composer/NdefMultiRecordList.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "codec/NdefDecoder.h"
#include "widgets/composer/MultiRecordMessage.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/ExchangeLog.h"

NdefMultiRecordList::NdefMultiRecordList(NdefComposerPanel& panel, EmptyWrite emptyWrite, QWidget* parent)
    : QWidget(parent), panel_(panel), emptyWrite_(emptyWrite)
{
    setObjectName("FraWriteNDEFmessage");
    rtfMultiNdefRecords = new QTextEdit(this);
    rtfMultiNdefRecords->setObjectName("rtfMultiNdefRecords");
    rtfMultiNdefRecords->setReadOnly(true);
    rtfMultiNdefRecords->setAcceptRichText(false);
    cmdClearMultiNDEFrecords = new QPushButton(QStringLiteral("Clear"), this);
    cmdClearMultiNDEFrecords->setObjectName("cmdClearMultiNDEFrecords");
    cmdWriteMultiNdefRecords = new QPushButton(QStringLiteral("WRITE NDEF MESSAGE"), this);
    cmdWriteMultiNdefRecords->setObjectName("cmdWriteMultiNdefRecords");
    auto* v = new QVBoxLayout(this);
    v->addWidget(rtfMultiNdefRecords, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClearMultiNDEFrecords);
    buttons->addWidget(cmdWriteMultiNdefRecords);
    buttons->addStretch();
    v->addLayout(buttons);
    connect(cmdClearMultiNDEFrecords, &QPushButton::clicked, this, [this] { cmdClearMultiNDEFrecords_Click(); });
    connect(cmdWriteMultiNdefRecords, &QPushButton::clicked, this, [this] { cmdWriteMultiNdefRecords_Click(); });
    panel_.setMultiRecordList(this);
    LoadList();
}

void NdefMultiRecordList::showEmpty()
{
    iNbNdefRecords = 0;
    strNdefRecords.fill(QString());
    proprietaryRecord.fill(false);
    ndef::ShowText(rtfMultiNdefRecords, QStringLiteral("EMPTY NDEF MESSAGE"));
    strMultiNdefRecordsText.clear();
}

void NdefMultiRecordList::LoadList() { showEmpty(); }

bool NdefMultiRecordList::AddNdefRecordToList(const QString& record, bool proprietary)
{
    if (iNbNdefRecords >= kMaxRecords) {
        panel_.log().EventLine(QStringLiteral("!!! RECORD NOT ADDED : THE MESSAGE ALREADY HOLDS 100 RECORDS"));
        return false;
    }
    ++iNbNdefRecords;
    strNdefRecords[size_t(iNbNdefRecords)] = record;
    proprietaryRecord[size_t(iNbNdefRecords)] = proprietary;
    QString copy = record;
    const QString listing = ndef::NDEFMessageDecoding(copy);
    strMultiNdefRecordsText += QStringLiteral("RECORD N\u00B0") + QString::number(iNbNdefRecords) + u' '
        + QString(56, u'-') + QStringLiteral("\r\n") + listing + QStringLiteral("\r\n\r\n");
    ndef::ShowText(rtfMultiNdefRecords, strMultiNdefRecordsText);
    return true;
}

void NdefMultiRecordList::cmdClearMultiNDEFrecords_Click()
{
    tw::BusyGuard run(panel_.busy());
    if (!run)
        return;
    const NdefButtonsOff off(panel_.host());
    showEmpty();
}

QString NdefMultiRecordList::JoinedMessage() const
{
    std::vector<ndef::ListedRecord> records;
    for (int k = 1; k <= iNbNdefRecords; ++k)
        records.push_back({strNdefRecords[size_t(k)], proprietaryRecord[size_t(k)]});
    return ndef::JoinNdefRecords(records);
}

void NdefMultiRecordList::cmdWriteMultiNdefRecords_Click()
{
    tw::BusyGuard run(panel_.busy());
    if (!run)
        return;
    const NdefButtonsOff off(panel_.host());
    QString message;
    if (iNbNdefRecords == 0 && emptyWrite_ == EmptyWrite::Abort) {
        panel_.log().EventLine(QStringLiteral("Write sequence aborted : Message empty"));
        panel_.log().Append(QStringLiteral("\r\n"));
        QCoreApplication::processEvents();
    } else {
        // One empty record (MB, ME, SR, TNF 0) stands for an empty message.
        message = iNbNdefRecords == 0 ? QStringLiteral("D00000") : JoinedMessage();
        panel_.host().MessageWriteBegins();
        panel_.host().WriteNDEFMessage(message);
    }
}
