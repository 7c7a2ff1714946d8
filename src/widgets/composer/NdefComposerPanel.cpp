/*
 * Lets the user choose a record type, fill in its frame and turn the entries into NDEF message
 * hex. The panel's variant fixes which types, frames and action button exist, so code that handles
 * them has to cope with null pointers. A click on the action button builds the message from the
 * chosen frame, then hands it to the host's writer or to the multi-record list. Operations that
 * may wait share one busy flag, which turns away a second click, and the host's buttons are off
 * while a message is built and delivered.
 */
#include "widgets/composer/NdefComposerPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

#include "codec/NdefBytes.h"
#include "codec/NdefEncoders.h"
#include "widgets/composer/ComposerLists.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/AppState.h"
#include "shell/BoardWait.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/UsageFiles.h"

using namespace ndef;

namespace {

const QString kWriteCaption = QStringLiteral("WRITE NDEF MESSAGE");
const QString kWriteProprietaryCaption = QStringLiteral("WRITE PROPRIETARY MESSAGE");
const QString kConfigureCaption = QStringLiteral("Configure your Emulated Tag with an NDEF message");

// A multi-line box in which Tab moves to the next control, so no tab character gets into the
// message by typing.
QPlainTextEdit* MultiLineBox(const QString& name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    return box;
}

QLineEdit* LineBox(const QString& name, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // A limit of 0 or less leaves Qt's own default in place. A limit that is set also cuts pasted
    // text and text set by code, not just typing.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}


} // namespace

NdefComposerPanel::NdefComposerPanel(NdefComposerHost& host, NdefPanelOptions options, QWidget* parent)
    : QWidget(parent), host_(host), options_(std::move(options)), log_(new tw::ExchangeLog(this))
{
    // The log exists before the body runs, which buildControls needs: it takes the log's pane and
    // places it in the panel.
    log_->SetRemembersLogFolder(true);
    buildControls();
}

NdefComposerPanel::~NdefComposerPanel() = default;

// The record types of the panel's variant, in display order. A row's position is also its radio
// button's id, so the same id means different records in different variants: id 3 is Bluetooth
// pairing for the creator and MIME for the single-record tag. Code should therefore go by the
// kind, not by the number. The tables are static, so the returned reference stays valid after the
// call.
const QVector<NdefComposerPanel::RecordRow>& NdefComposerPanel::rows() const
{
    static const QVector<RecordRow> creator{
        {"Text", NdefRecordKind::Text, ""},
        {"Uri", NdefRecordKind::Uri, ""},
        {"SmartPoster", NdefRecordKind::SmartPoster, ""},
        {"MIME BT Pairing", NdefRecordKind::BtPairing, ""},
        {"MIME vcard", NdefRecordKind::Vcard, ""},
        {"MIME", NdefRecordKind::Mime, ""},
        {"MIME various", NdefRecordKind::MimeVarious, ""},
    };
    static const QVector<RecordRow> singleTag{
        {"Text", NdefRecordKind::Text, ""},
        {"Uri", NdefRecordKind::Uri, ""},
        {"SmartPoster", NdefRecordKind::SmartPoster, ""},
        {"MIME", NdefRecordKind::Mime, ""},
        {"MIME vcard", NdefRecordKind::Vcard, ""},
        {"MIME Bluetooth Pairing", NdefRecordKind::BtPairing, ""},
        {"Proprietary data", NdefRecordKind::Proprietary, ""},
    };
    // The third column is the text logged after a record has been added. The other tables leave it
    // empty because only this variant has the button that adds records to a list.
    static const QVector<RecordRow> multiTag{
        {"Text", NdefRecordKind::Text, "TEXT record added"},
        {"Uri", NdefRecordKind::Uri, "URI record added"},
        {"SmartPoster", NdefRecordKind::SmartPoster, "SMARTPOSTER record added"},
        {"MIME MEDIA", NdefRecordKind::Mime, "MIME record added"},
        {"MIME vcard", NdefRecordKind::Vcard, "VCARD record added"},
        {"MIME Bluetooth Pairing", NdefRecordKind::BtPairing, "BT PAIRINIG record added"},
        {"MIME various", NdefRecordKind::MimeVarious, "MIME various record added"},
        {"Proprietary data", NdefRecordKind::Proprietary, "PROPRIETARY record added"},
    };
    static const QVector<RecordRow> emulatedTag{
        {"Text", NdefRecordKind::Text, ""},
        {"Uri", NdefRecordKind::Uri, ""},
        {"SmartPoster", NdefRecordKind::SmartPoster, ""},
        {"MIME Bluetooth Pairing", NdefRecordKind::BtPairing, ""},
        {"MIME vcard", NdefRecordKind::Vcard, ""},
    };
    switch (options_.variant) {
    case NdefPanelVariant::Creator: return creator;
    case NdefPanelVariant::SingleRecordTag: return singleTag;
    case NdefPanelVariant::EmulatedTag: return emulatedTag;
    // The multi-record variant leaves the switch and takes the return below it, which also gives
    // the function a result on every path.
    case NdefPanelVariant::MultiRecordTag: break;
    }
    return multiTag;
}

int NdefComposerPanel::recordTypeCount() const { return int(rows().size()); }

// The index must be a valid row, as at() does not accept one out of range. Callers rule out the -1
// of "nothing chosen" first.
NdefRecordKind NdefComposerPanel::kindOfRecordType(int index) const { return rows().at(index).kind; }

// Gives -1 as long as no type has been chosen.
int NdefComposerPanel::chosenRecordType() const { return optNDEFformatGroup->checkedId(); }

// The one button that acts on the chosen record: write or configure where a message goes straight
// to the tag, add where records are collected. The creator has neither, so the result is null
// there and callers that can run for the creator must test it.
QPushButton* NdefComposerPanel::actionButton() const
{
    return cmd_Write_NDEF_message ? cmd_Write_NDEF_message : cmdAddRecordMEssage;
}

// Creates the controls, connects them and sets their first state. The order matters near the end:
// the frames must exist before they are placed, and the vCard choice is checked last because its
// handler reaches for the vCard fields and the action button. The contents of the lists are not
// filled here but in LoadPanel.
void NdefComposerPanel::buildControls()
{
    const bool creator = options_.variant == NdefPanelVariant::Creator;
    const bool multi = options_.variant == NdefPanelVariant::MultiRecordTag;
    const bool emulated = options_.variant == NdefPanelVariant::EmulatedTag;

    // ---- record-type choice ----
    fraNDEFtype = new QGroupBox(creator ? QStringLiteral(" Select NDEF type ") : QString(), this);
    fraNDEFtype->setObjectName("fraNDEFtype");
    optNDEFformatGroup = new QButtonGroup(this);
    auto* typeLayout = new QVBoxLayout(fraNDEFtype);
    for (int i = 0; i < recordTypeCount(); ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(rows().at(i).caption), fraNDEFtype);
        option->setObjectName(QStringLiteral("optNDEFformat_%1").arg(i));
        // The id given to the button is the row number, which rows() and the button list are later
        // indexed by.
        optNDEFformatGroup->addButton(option, i);
        optNDEFformat << option;
        typeLayout->addWidget(option);
        // A hidden MIME choice keeps its button and its id, so the rows after it keep their
        // numbers.
        if (options_.mimeHidden && rows().at(i).kind == NdefRecordKind::Mime)
            option->setVisible(false);   // nothing shows it again
    }
    typeLayout->addStretch();
    // A change of choice signals twice, once for the button that goes off and once for the one
    // that goes on. Only the second may switch the frame.
    connect(optNDEFformatGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optNDEFformat_Click(id);
    });

    // ---- Text, Uri, SmartPoster ----
    FraNDEF_Text_Uri_SP = new QGroupBox(this);
    FraNDEF_Text_Uri_SP->setObjectName("FraNDEF_Text_Uri_SP");
    lblTextUriSp = new QLabel(FraNDEF_Text_Uri_SP);
    lblPleaseTypeText = new QLabel(QStringLiteral("Please type in your text : "), FraNDEF_Text_Uri_SP);
    txtNdefMessageText = MultiLineBox("txtNdefMessageText", FraNDEF_Text_Uri_SP);
    lblPleaseTypeUri = new QLabel(QStringLiteral("Please type in your url : "), FraNDEF_Text_Uri_SP);
    txtNdefMessageUri = MultiLineBox("txtNdefMessageUri", FraNDEF_Text_Uri_SP);
    lblUriPrefix = new QLabel(QStringLiteral("List of available prefix :"), FraNDEF_Text_Uri_SP);
    lstListOfUriPrefix = new QListWidget(FraNDEF_Text_Uri_SP);
    lstListOfUriPrefix->setObjectName("lstListOfUriPrefix");
    {
        // Wide enough for the longest prefix beside the list's scroll bar.
        int widest = 0;
        for (const QString& entry : UriPrefixListEntries())
            widest = std::max(widest, lstListOfUriPrefix->fontMetrics().horizontalAdvance(entry));
        // The width is the longest entry plus the scroll bar, the frame on both sides and 8 pixels
        // to spare.
        lstListOfUriPrefix->setMinimumWidth(widest + lstListOfUriPrefix->verticalScrollBar()->sizeHint().width()
                                            + 2 * lstListOfUriPrefix->frameWidth() + 8);
    }
    lblNoPrefixNote = new QLabel(QStringLiteral("* if no prefix is used, all characters are written in the message"),
                                 FraNDEF_Text_Uri_SP);
    {
        // Text, Uri and SmartPoster share this grid. Text has rows 1 and 2 and the URI parts rows
        // 3 to 5, so hiding one group lets the other close up under the heading.
        auto* g = new QGridLayout(FraNDEF_Text_Uri_SP);
        g->addWidget(lblTextUriSp, 0, 0, 1, 2);
        g->addWidget(lblPleaseTypeText, 1, 0, 1, 2);
        g->addWidget(txtNdefMessageText, 2, 0, 1, 2);
        g->addWidget(lblPleaseTypeUri, 3, 0);
        g->addWidget(lblUriPrefix, 3, 1);
        g->addWidget(txtNdefMessageUri, 4, 0);
        g->addWidget(lstListOfUriPrefix, 4, 1);
        g->addWidget(lblNoPrefixNote, 5, 0, 1, 2);
    }
    // Reacts to a click rather than to a change of the current row: clicking the same prefix again
    // puts it back into the box, and moving through the list with the keys does not overwrite what
    // was typed.
    connect(lstListOfUriPrefix, &QListWidget::itemClicked, this, [this] { lstListOfUriPrefix_Click(); });

    // ---- MIME with a listed type ----
    FraNDEFMIME = new QGroupBox(multi ? QStringLiteral("MIME") : QStringLiteral("MIME  message"), this);
    FraNDEFMIME->setObjectName("FraNDEFMIME");
    cboMIMEtype = new QComboBox(FraNDEFMIME);
    cboMIMEtype->setObjectName("cboMIMEtype");
    // Only listed types can be chosen here; a free type has its own frame in the variants that
    // offer it.
    cboMIMEtype->setEditable(false);
    txtMIMEmessage = MultiLineBox("txtMIMEmessage", FraNDEFMIME);
    {
        auto* v = new QVBoxLayout(FraNDEFMIME);
        v->addWidget(new QLabel(QStringLiteral("Select MIME type"), FraNDEFMIME));
        v->addWidget(cboMIMEtype);
        v->addWidget(new QLabel(QStringLiteral("Please type in your message : "), FraNDEFMIME));
        v->addWidget(txtMIMEmessage);
    }

    // ---- MIME with a free type ----
    if (creator || multi) {
        // Built for the creator and the multi-record variant, the two whose rows offer this type.
        // The code that walks through the frames tests each pointer for the other variants.
        FraNDEFMIMEvarious = new QGroupBox(QStringLiteral("MIME"), this);
        FraNDEFMIMEvarious->setObjectName("FraNDEFMIMEvarious");
        txtMIMEvarioustype = MultiLineBox("txtMIMEvarioustype", FraNDEFMIMEvarious);
        txtMIMEvariousMessage = MultiLineBox("txtMIMEvariousMessage", FraNDEFMIMEvarious);
        optNDEFtypeGroup = new QButtonGroup(this);
        optNDEFtype[0] = new QRadioButton(QStringLiteral("TNF_MIME_MEDIA"), FraNDEFMIMEvarious);
        optNDEFtype[1] = new QRadioButton(QStringLiteral("TNF_EXTERNAL_TYPE"), FraNDEFMIMEvarious);
        optNDEFtypeGroup->addButton(optNDEFtype[0], 0);
        optNDEFtypeGroup->addButton(optNDEFtype[1], 1);
        // One of the two is checked from the start, so the build has a definite type format even
        // if the user never touches the choice.
        optNDEFtype[0]->setChecked(true);
        auto* v = new QVBoxLayout(FraNDEFMIMEvarious);
        auto* tnf = new QHBoxLayout;
        tnf->addWidget(optNDEFtype[0]);
        tnf->addWidget(optNDEFtype[1]);
        v->addLayout(tnf);
        v->addWidget(new QLabel(QStringLiteral("Write your MIME type"), FraNDEFMIMEvarious));
        v->addWidget(txtMIMEvarioustype);
        v->addWidget(new QLabel(QStringLiteral("Please type in your message : "), FraNDEFMIMEvarious));
        v->addWidget(txtMIMEvariousMessage);
    }

    // ---- vCard ----
    FraNDEFvcard = new QGroupBox(this);
    FraNDEFvcard->setObjectName("FraNDEFvcard");
    optVcardConfigGroup = new QButtonGroup(this);
    optVcardConfig[0] = new QRadioButton(QStringLiteral("import your Outlook profile : vcard file(*.vcf)"), FraNDEFvcard);
    optVcardConfig[1] = new QRadioButton(QStringLiteral("or, fill the needed fields bellow :"), FraNDEFvcard);
    // Id 0 is the imported file and id 1 the typed fields; optVcardConfig_Click and the build rely
    // on these numbers.
    optVcardConfigGroup->addButton(optVcardConfig[0], 0);
    optVcardConfigGroup->addButton(optVcardConfig[1], 1);
    cmdImport_vCardFile = new QPushButton(QStringLiteral("import vcard (*.vcf)"), FraNDEFvcard);
    cmdImport_vCardFile->setObjectName("cmdImport_vCardFile");
    cboVcardTitle = new QComboBox(FraNDEFvcard);
    cboVcardTitle->setObjectName("cboVcardTitle");
    cboVcardTitle->setEditable(true);
    txtVcardName = LineBox("txtVcardName", 20, FraNDEFvcard);
    txtVcardFirstName = LineBox("txtVcardFirstName", 20, FraNDEFvcard);
    txtVcardOrganisation = LineBox("txtVcardOrganisation", 30, FraNDEFvcard);
    txtVcardEmail = LineBox("txtVcardEmail", 30, FraNDEFvcard);
    txtVcardUrl = LineBox("txtVcardUrl", 40, FraNDEFvcard);
    txtVcardGroupDivision = LineBox("txtVcardGroupDivision", 20, FraNDEFvcard);
    txtVcardJobTitle = LineBox("txtVcardJobTitle", 40, FraNDEFvcard);
    txtVcardPhoneNumber = LineBox("txtVcardPhoneNumber", 20, FraNDEFvcard);
    txtVcardFaxNumber = LineBox("txtVcardFaxNumber", 20, FraNDEFvcard);
    txtVcardAddressStreet = LineBox("txtVcardAddressStreet", 20, FraNDEFvcard);
    txtVcardAddressCity = LineBox("txtVcardAddressCity", 20, FraNDEFvcard);
    txtVcardAddressState = LineBox("txtVcardAddressState", 20, FraNDEFvcard);
    txtVcardAddressZIP = LineBox("txtVcardAddressZIP", 20, FraNDEFvcard);
    txtVcardAddressCountry = LineBox("txtVcardAddressCountry", 20, FraNDEFvcard);
    {
        auto* g = new QGridLayout(FraNDEFvcard);
        g->addWidget(optVcardConfig[0], 0, 0, 1, 2);
        g->addWidget(cmdImport_vCardFile, 0, 2, 1, 2);
        g->addWidget(optVcardConfig[1], 1, 0, 1, 4);
        const std::array<std::pair<const char*, QWidget*>, 15> fields{{
            {"Title : ", cboVcardTitle},
            {"Name : ", txtVcardName},
            {"First name : ", txtVcardFirstName},
            {"Organisation : ", txtVcardOrganisation},
            {"email : ", txtVcardEmail},
            {"Url : ", txtVcardUrl},
            {"Groupe Division : ", txtVcardGroupDivision},
            {"Job title : ", txtVcardJobTitle},
            {"Phone number : ", txtVcardPhoneNumber},
            {"Fax number : ", txtVcardFaxNumber},
            {"Street : ", txtVcardAddressStreet},
            {"City : ", txtVcardAddressCity},
            {"State/Province : ", txtVcardAddressState},
            {"ZIP/Postal code : ", txtVcardAddressZIP},
            {"Country/Region : ", txtVcardAddressCountry},
        }};
        for (size_t i = 0; i < fields.size(); ++i) {
            // Eight fields go in the left pair of columns and seven in the right, both starting at
            // row 2. Field 7 (job title) lands in row 9 on the left, field 8 (phone number) in row
            // 2 on the right, and field 14 (country) in row 8.
            const int row = 2 + int(i % 8);
            const int column = i < 8 ? 0 : 2;
            g->addWidget(new QLabel(QString::fromLatin1(fields[i].first), FraNDEFvcard), row, column);
            g->addWidget(fields[i].second, row, column + 1);
        }
        // Row 9 on the right is the one place the fifteen fields leave free. A sixteenth field
        // would land on this label.
        g->addWidget(new QLabel(QStringLiteral("Address details"), FraNDEFvcard), 9, 2);
    }
    // The design state at the end of this method checks the first button and so runs this handler,
    // which disables the typed fields until the user chooses them.
    connect(optVcardConfigGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optVcardConfig_Click(id);
    });
    connect(cmdImport_vCardFile, &QPushButton::clicked, this, [this] { cmdImport_vCardFile_Click(); });

    // ---- Bluetooth pairing ----
    FraNDEFbluetooth = new QGroupBox(this);
    FraNDEFbluetooth->setObjectName("FraNDEFbluetooth");
    cmdSetDefaultValues = new QPushButton(QStringLiteral("set default values for BT pairing demo"), FraNDEFbluetooth);
    cmdSetDefaultValues->setObjectName("cmdSetDefaultValues");
    FraOOBoptions = new QGroupBox(FraNDEFbluetooth);
    FraOOBoptions->setObjectName("FraOOBoptions");
    chkOptClassOfDevice = new QCheckBox(QStringLiteral("Class of Device : "), FraOOBoptions);
    chkOptLocalName = new QCheckBox(QStringLiteral("Bluetooth local name : "), FraOOBoptions);
    chkOpt16bitServiceClass = new QCheckBox(QStringLiteral("16-bit Service Class UUID list"), FraOOBoptions);
    txtBTLocalName = LineBox("txtBTLocalName", 20, FraOOBoptions);
    cboUUDIexamples = new QComboBox(FraOOBoptions);
    cboUUDIexamples->setObjectName("cboUUDIexamples");
    // The examples are long; the list opens wide enough to read them, the box
    // itself need not be as wide as the longest.
    cboUUDIexamples->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboUUDIexamples->setMinimumContentsLength(18);
    {
        auto* v = new QVBoxLayout(FraNDEFbluetooth);
        v->addWidget(new QLabel(QStringLiteral("Configure with your Bluetooth device informations"), FraNDEFbluetooth));
        v->addWidget(new QLabel(QStringLiteral("Simplified Tag format for a single Bluetooth Carrier"), FraNDEFbluetooth));
        v->addWidget(cmdSetDefaultValues);
        auto* address = new QHBoxLayout;
        address->addWidget(new QLabel(QStringLiteral("Bluetooth device address : "), FraNDEFbluetooth));
        for (int i = 0; i < 6; ++i) {
            if (i > 0)
                address->addWidget(new QLabel(QStringLiteral(":"), FraNDEFbluetooth));
            // Two characters for each box, so one box holds one byte of the address.
            txtBTdeviceAddress[size_t(i)] = LineBox(QStringLiteral("txtBTdeviceAddress_%1").arg(i), 2, FraNDEFbluetooth);
            address->addWidget(txtBTdeviceAddress[size_t(i)]);
        }
        v->addLayout(address);
        v->addWidget(FraOOBoptions);
        auto* g = new QGridLayout(FraOOBoptions);
        g->addWidget(chkOptClassOfDevice, 0, 0);
        const std::array<const char*, 3> classLabels{"Service class", "Major Device class", "Minor Device class"};
        for (int i = 0; i < 3; ++i) {
            txtBTClassDevice[size_t(i)] = LineBox(QStringLiteral("txtBTClassDevice_%1").arg(i), 2, FraOOBoptions);
            auto* caption = new QLabel(QString::fromLatin1(classLabels[size_t(i)]), FraOOBoptions);
            caption->setWordWrap(true);
            g->addWidget(caption, 1, 1 + i);
            g->addWidget(txtBTClassDevice[size_t(i)], 0, 1 + i);
        }
        g->addWidget(chkOptLocalName, 2, 0);
        g->addWidget(txtBTLocalName, 2, 1, 1, 3);
        g->addWidget(chkOpt16bitServiceClass, 3, 0);
        for (int i = 0; i < 2; ++i) {
            // Four characters, the length of a 16-bit UUID in hex.
            txtBTUUID[size_t(i)] = LineBox(QStringLiteral("txtBTUUID_%1").arg(i), 4, FraOOBoptions);
            g->addWidget(txtBTUUID[size_t(i)], 3, 1 + i);
        }
        g->addWidget(cboUUDIexamples, 4, 1, 1, 3);
    }
    connect(cmdSetDefaultValues, &QPushButton::clicked, this, [this] { cmdSetDefaultValues_Click(); });
    // Each filter has its box as parent and is deleted with it, so no pointer is kept. The index
    // is captured by value because the callback runs long after the loop has ended.
    for (int i = 0; i < 6; ++i)
        new HexEntryFilter(txtBTdeviceAddress[size_t(i)], [this, i] { txtBTdeviceAddress_LostFocus(i); });
    for (int i = 0; i < 3; ++i)
        new HexEntryFilter(txtBTClassDevice[size_t(i)], [this, i] { txtBTClassDevice_LostFocus(i); });
    for (int i = 0; i < 2; ++i)
        new HexEntryFilter(txtBTUUID[size_t(i)], [this, i] { txtBTUUID_LostFocus(i); });

    // ---- proprietary data ----
    if (!creator && !emulated) {
        // Built for the two tag variants whose rows offer proprietary data. Where it is left out,
        // ParseBinaryMessage answers with the error marker.
        FraBINARYmessage = new QGroupBox(QStringLiteral("BINARY content"), this);
        FraBINARYmessage->setObjectName("FraBINARYmessage");
        txtBINARYmessage = MultiLineBox("txtBINARYmessage", FraBINARYmessage);
        auto* v = new QVBoxLayout(FraBINARYmessage);
        v->addWidget(new QLabel(QStringLiteral("Please type in your BINARY data (Hexadecimal) : "), FraBINARYmessage));
        v->addWidget(txtBINARYmessage);
        auto* note = new QLabel(QStringLiteral(
            "Hexadecimal data will be written in NDEF file without header (NDEF length will be updated)"),
            FraBINARYmessage);
        note->setWordWrap(true);
        v->addWidget(note);
        // This box gets both callbacks: its colour is judged before a control key acts and again
        // when the focus leaves.
        new HexEntryFilter(txtBINARYmessage, [this] { txtBINARYmessage_LostFocus(); },
                           [this] { txtBINARYmessage_ControlKey(); });
    }

    // ---- the imported vCard, held but never shown ----
    FraImportedVcardFile = new QGroupBox(QStringLiteral("  Imported vCard file  "), this);
    FraImportedVcardFile->setObjectName("FraImportedVcardFile");
    rtfVCARDTextEdit = new QTextEdit(FraImportedVcardFile);
    rtfVCARDTextEdit->setObjectName("rtfVCARDTextEdit");
    // Plain text only, since the content is read back as the text of a vCard and formatting has no
    // place in it.
    rtfVCARDTextEdit->setAcceptRichText(false);
    (new QVBoxLayout(FraImportedVcardFile))->addWidget(rtfVCARDTextEdit);
    FraImportedVcardFile->hide();
    // Code that fills the box triggers this signal too, so setImportedVcardText clears the mark
    // after it has set the text.
    connect(rtfVCARDTextEdit, &QTextEdit::textChanged, this, [this] { vcardBoxEdited_ = true; });

    // ---- action button and hint ----
    if (!creator) {
        // The hint and the action button take turns: the hint stands until a type is chosen, then
        // optNDEFformat_Click hides it and shows the button. The creator gets neither.
        lblSelectMsgWrite = new QLabel(QStringLiteral("Select NDEF message type to be able to write it"), this);
        lblSelectMsgWrite->setObjectName("lblSelectMsgWrite");
        if (multi) {
            cmdAddRecordMEssage = new QPushButton(QStringLiteral("ADD RECORD TO MESSAGE"), this);
            cmdAddRecordMEssage->setObjectName("cmdAddRecordMEssage");
            connect(cmdAddRecordMEssage, &QPushButton::clicked, this, [this] { cmdAddRecordMEssage_Click(); });
        } else {
            cmd_Write_NDEF_message = new QPushButton(emulated ? kConfigureCaption : kWriteCaption, this);
            // The object name follows the variant, so code that looks the button up by name has to
            // use the one that fits the window.
            cmd_Write_NDEF_message->setObjectName(emulated ? "cmd_ConfigureTag_NDEFmessage" : "cmd_Write_NDEF_message");
            connect(cmd_Write_NDEF_message, &QPushButton::clicked, this, [this] { cmd_Write_NDEF_message_Click(); });
        }
    }

    // ---- log ----
    FraLog = new QGroupBox(this);
    FraLog->setObjectName("FraLog");
    rtfLogEdit = log_->pane();
    rtfLogEdit->setObjectName(options_.logPaneName);
    tw::KeepLogLines(rtfLogEdit);
    cmdClearLog = new QPushButton(QStringLiteral("clear log"), FraLog);
    cmdClearLog->setObjectName("cmdClearLog");
    cmdSaveLog = new QPushButton(QStringLiteral("save log"), FraLog);
    cmdSaveLog->setObjectName("cmdSaveLog");
    {
        // The buttons in a column beside the pane.
        auto* h = new QHBoxLayout(FraLog);
        // Adding the pane to this layout makes it a child of the log frame. The stretch of 1 gives
        // it the width the buttons do not need.
        h->addWidget(rtfLogEdit, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(cmdClearLog);
        buttons->addWidget(cmdSaveLog);
        buttons->addStretch();
        h->addLayout(buttons);
    }
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { cmdClearLog_Click(); });
    connect(cmdSaveLog, &QPushButton::clicked, this, [this] { cmdSaveLog_Click(); });
    tw::WorksWhileBoardWaits({cmdClearLog, cmdSaveLog});  // the log never needs the board

    // ---- placement: type choice beside the record frames, action, log ----
    auto* frames = new QVBoxLayout;
    for (QWidget* frame : {static_cast<QWidget*>(FraNDEF_Text_Uri_SP), static_cast<QWidget*>(FraNDEFMIME),
                           static_cast<QWidget*>(FraNDEFMIMEvarious), static_cast<QWidget*>(FraNDEFvcard),
                           static_cast<QWidget*>(FraNDEFbluetooth), static_cast<QWidget*>(FraBINARYmessage)}) {
        // Frames the variant does not have are null. The others start hidden, so no entry box
        // shows before a record type is chosen.
        if (frame) {
            frames->addWidget(frame);
            frame->hide();
        }
    }
    auto* top = new QHBoxLayout;
    top->addWidget(fraNDEFtype);
    top->addLayout(frames, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(top, 1);
    // The hint exists exactly where an action button does, so this one test covers both.
    if (lblSelectMsgWrite) {
        auto* action = new QHBoxLayout;
        action->addWidget(lblSelectMsgWrite);
        action->addWidget(actionButton());
        action->addStretch();
        main->addLayout(action);
        actionButton()->hide();
    }
    main->addWidget(FraLog, 1);
    main->addWidget(FraImportedVcardFile);
    // The emulation keeps its own log.
    FraLog->setVisible(!emulated);

    // Design state: vCard from a file, Bluetooth boxes at their design texts
    // and every Bluetooth option ticked.
    optVcardConfig[0]->setChecked(true);
    // The address stays at zeros until the user types one; the demo values leave it alone.
    for (QLineEdit* box : txtBTdeviceAddress)
        box->setText(QStringLiteral("00"));
    for (QLineEdit* box : txtBTClassDevice)
        box->setText(QStringLiteral("00"));
    chkOptClassOfDevice->setChecked(true);
    chkOptLocalName->setChecked(true);
    chkOpt16bitServiceClass->setChecked(true);
}

// Brings the lists, the log and the imported vCard to their starting state. Each list is cleared
// before it is filled, so calling this again does not double the entries. The record type already
// chosen and the texts typed into the message boxes are left as they are. It needs the controls,
// which the constructor has built by then.
void NdefComposerPanel::LoadPanel()
{
    log_->ClearLog();
    setImportedVcardText(QString());
    lstListOfUriPrefix->clear();
    lstListOfUriPrefix->addItems(UriPrefixListEntries());
    cboVcardTitle->clear();
    cboVcardTitle->addItems(VcardTitleEntries());
    // The blank matches the first list entry, so a title nobody touched reaches the vCard build as
    // one blank, not as an empty string.
    cboVcardTitle->setEditText(QStringLiteral(" "));
    cboMIMEtype->clear();
    cboMIMEtype->addItems(MimeTypeEntries());
    // Filling an empty combo box selects its first entry by itself. Resetting the index leaves the
    // type open, and the build then passes an empty type to the encoder.
    cboMIMEtype->setCurrentIndex(-1);
    cboUUDIexamples->clear();
    cboUUDIexamples->addItems(UuidExampleEntries());
    cboUUDIexamples->setCurrentIndex(0);
}

// ---- record-type choice ---------------------------------------------------

void NdefComposerPanel::showRecordFrame(QWidget* shown)
{
    // Goes through all six frames on each call, so at most one is visible whatever was shown
    // before. A null argument hides them all.
    for (QWidget* frame : {static_cast<QWidget*>(FraNDEF_Text_Uri_SP), static_cast<QWidget*>(FraNDEFMIME),
                           static_cast<QWidget*>(FraNDEFMIMEvarious), static_cast<QWidget*>(FraNDEFvcard),
                           static_cast<QWidget*>(FraNDEFbluetooth), static_cast<QWidget*>(FraBINARYmessage)}) {
        if (frame)
            frame->setVisible(frame == shown);
    }
}

void NdefComposerPanel::showNoPrefixParts(bool text, bool uri)
{
    // The heading label is not touched here, because its text and visibility differ for each
    // record type and are set by the caller.
    lblPleaseTypeText->setVisible(text);
    txtNdefMessageText->setVisible(text);
    lblPleaseTypeUri->setVisible(uri);
    txtNdefMessageUri->setVisible(uri);
    lblUriPrefix->setVisible(uri);
    lstListOfUriPrefix->setVisible(uri);
    lblNoPrefixNote->setVisible(uri);
}

// Shows the frame and the caption for a record type. It normally runs from the radio button's
// signal but can also be called with an index directly; it then checks the button itself, so that
// chosenRecordType agrees with what is on screen.
void NdefComposerPanel::optNDEFformat_Click(int index)
{
    if (index < 0 || index >= recordTypeCount())
        return;
    if (!optNDEFformat[index]->isChecked()) {
        // With the group's signals blocked, checking the button does not lead back into this
        // method. The group still unchecks the previous button.
        const QSignalBlocker block(optNDEFformatGroup);
        optNDEFformat[index]->setChecked(true);
    }
    const bool creator = options_.variant == NdefPanelVariant::Creator;
    if (!creator) {
        // The creator has no hint and no action button, so both pointers may be used only inside
        // this test.
        lblSelectMsgWrite->hide();
        actionButton()->show();
    }
    const NdefRecordKind kind = kindOfRecordType(index);
    switch (kind) {
    case NdefRecordKind::Text:
        showRecordFrame(FraNDEF_Text_Uri_SP);
        lblTextUriSp->setText(QStringLiteral("Text message"));
        lblTextUriSp->show();
        showNoPrefixParts(true, false);
        break;
    case NdefRecordKind::Uri:
        showRecordFrame(FraNDEF_Text_Uri_SP);
        lblTextUriSp->setText(QStringLiteral("Uri message"));
        // Only the creator shows this heading for a Uri; the text is set either way.
        lblTextUriSp->setVisible(creator);
        showNoPrefixParts(false, true);
        break;
    case NdefRecordKind::SmartPoster:
        showRecordFrame(FraNDEF_Text_Uri_SP);
        lblTextUriSp->setText(QStringLiteral("Smart Poster message"));
        lblTextUriSp->show();
        showNoPrefixParts(true, true);
        break;
    case NdefRecordKind::BtPairing:
        showRecordFrame(FraNDEFbluetooth);
        // Each time this type is chosen the demo values are filled in again, replacing a name,
        // class or UUID typed earlier. The device address is kept.
        cmdSetDefaultValues_Click();
        break;
    case NdefRecordKind::Vcard: showRecordFrame(FraNDEFvcard); break;
    case NdefRecordKind::Mime: showRecordFrame(FraNDEFMIME); break;
    case NdefRecordKind::MimeVarious: showRecordFrame(FraNDEFMIMEvarious); break;
    case NdefRecordKind::Proprietary: showRecordFrame(FraBINARYmessage); break;
    }
    // Null for the creator and the multi-record variant. The caption is set on each choice,
    // because choosing proprietary data changes it and the next choice has to change it back.
    if (cmd_Write_NDEF_message)
        cmd_Write_NDEF_message->setText(options_.variant == NdefPanelVariant::EmulatedTag ? kConfigureCaption
                                        : kind == NdefRecordKind::Proprietary     ? kWriteProprietaryCaption
                                                                                  : kWriteCaption);
}

void NdefComposerPanel::lstListOfUriPrefix_Click()
{
    // The prefix replaces the whole content of the URI box, so it is picked first and the rest
    // typed after it. With no current entry the box keeps its text.
    const QListWidgetItem* item = lstListOfUriPrefix->currentItem();
    if (item)
        txtNdefMessageUri->setPlainText(item->text());
}

// The typed vCard fields that are switched on and off together. The title is missing because it is
// a combo box, not a line edit; the caller handles it separately. A new line edit in the vCard
// frame belongs in this list, or it stays enabled while the file import is chosen.
std::array<QLineEdit*, 14> NdefComposerPanel::vcardFieldBoxes() const
{
    return {txtVcardName, txtVcardFirstName, txtVcardOrganisation, txtVcardEmail, txtVcardUrl,
            txtVcardGroupDivision, txtVcardJobTitle, txtVcardPhoneNumber, txtVcardFaxNumber,
            txtVcardAddressStreet, txtVcardAddressCity, txtVcardAddressState, txtVcardAddressZIP,
            txtVcardAddressCountry};
}

void NdefComposerPanel::optVcardConfig_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    if (!optVcardConfig[size_t(index)]->isChecked()) {
        // Blocked for the same reason as in optNDEFformat_Click: a direct call must check the
        // button without running this handler a second time.
        const QSignalBlocker block(optVcardConfigGroup);
        optVcardConfig[size_t(index)]->setChecked(true);
    }
    // Exactly one source is usable at a time: index 0 leaves the import button on and the fields
    // off, index 1 the reverse. Text in disabled fields is kept for a later change back.
    const bool fields = index == 1;
    cmdImport_vCardFile->setEnabled(!fields);
    cboVcardTitle->setEnabled(fields);
    for (QLineEdit* box : vcardFieldBoxes())
        box->setEnabled(fields);
    // The creator has no action button, so the pointer is tested first.
    if (actionButton())
        actionButton()->setEnabled(true);
}

void NdefComposerPanel::cmdSetDefaultValues_Click()
{
    // Fills in the name, the class and the UUIDs. The tick boxes stay as they are, so a value set
    // here enters the record only if its option is ticked.
    txtBTLocalName->setText(QString::fromLatin1(kDemoDeviceName));
    // An audio/video loudspeaker with the Audio and Rendering service classes,
    // offering the Audio Sink service.
    txtBTClassDevice[0]->setText(QStringLiteral("24"));
    txtBTClassDevice[1]->setText(QStringLiteral("24"));
    txtBTClassDevice[2]->setText(QStringLiteral("14"));
    txtBTUUID[0]->setText(QStringLiteral("110B"));
    // Emptied on purpose, so that a second UUID typed before does not stay beside the demo
    // service.
    txtBTUUID[1]->setText(QString());
}

// ---- entry fields -------------------------------------------------------------

void NdefComposerPanel::txtBTdeviceAddress_LostFocus(int index)
{
    QLineEdit* box = txtBTdeviceAddress[size_t(index)];
    // An empty box becomes "00" and a single "a" becomes "0A", so the build finds a whole byte
    // here unless something other than hex was pasted.
    box->setText(FormatByteBox(box->text()));
}

void NdefComposerPanel::txtBTClassDevice_LostFocus(int index)
{
    QLineEdit* box = txtBTClassDevice[size_t(index)];
    box->setText(FormatByteBox(box->text()));
}

void NdefComposerPanel::txtBTUUID_LostFocus(int index)
{
    QLineEdit* box = txtBTUUID[size_t(index)];
    // Unlike the byte boxes, an empty box stays empty, which keeps an unused UUID apart from the
    // value 0000.
    box->setText(FormatUuidBox(box->text()));
}

// HexEntryFilter calls this before the key acts. With 4 characters in the box a Backspace is about
// to leave 3, so an even count now means red.
void NdefComposerPanel::txtBINARYmessage_ControlKey()
{
    // Red while the box holds an odd number of characters, counted as the key
    // (a Backspace) leaves them.
    ndef::SetRedText(txtBINARYmessage, txtBINARYmessage->toPlainText().size() % 2 == 0);
}

void NdefComposerPanel::txtBINARYmessage_LostFocus()
{
    // Here the text is final, so the count is taken as it stands: 3 characters turn it red, 4 turn
    // it back.
    ndef::SetRedText(txtBINARYmessage, txtBINARYmessage->toPlainText().size() % 2 != 0);
}

// The frame name is asked of the host for each entry, so the log follows the name the window shows
// at that moment.
void NdefComposerPanel::logCheck(const QString& message) { log_->Note(host_.FrameName(), message); }

// Checks the typed bytes and returns them as upper-case hex without blanks, so "0a 1B" becomes
// "0A1B". On a fault it logs the reason and returns kNdefErrorMarker, which callers must compare
// with before they use the text as data. An empty box is no fault here and gives an empty string.
QString NdefComposerPanel::ParseBinaryMessage()
{
    if (!txtBINARYmessage)
        return kNdefErrorMarker;
    QString text = txtBINARYmessage->toPlainText();
    // The key filter stops typed blanks, but pasted text may hold them. Line breaks are not
    // removed and end in one of the two errors below.
    text.remove(u' ');
    text = text.toUpper();
    // The length is tested before the digits, so "ABC" and "XYZ" are both reported as an
    // incomplete byte, and "XY" as a format error.
    if (text.size() % 2 != 0) {
        logCheck(QStringLiteral("ERRROR : BINARY data format error (Byte uncompleted)"));
        return kNdefErrorMarker;
    }
    for (const QChar c : text) {
        // Upper case alone is enough, since the text was converted above.
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
        if (!hex) {
            logCheck(QStringLiteral("ERRROR : BINARY data hexadecimal format error"));
            return kNdefErrorMarker;
        }
    }
    return text;
}

// ---- the build ---------------------------------------------------------------------

NdefPanelBuild NdefComposerPanel::refuse(NdefRecordKind kind, NdefError error)
{
    // The user has to close this box before the build returns. The result carries no message and
    // the outcome Stopped, so a caller that tests for Message does nothing further.
    tw::Dialogs::MsgBox(NdefErrorText(error), tw::vbOKOnly | tw::vbInformation, NdefErrorTitle(error));
    return {NdefPanelBuild::Outcome::Stopped, QString(), kind};
}

// Turns the chosen frame's entries into message hex. There are three outcomes: Message with the
// hex, Stopped when nothing was chosen or the user was told of an error in a message box, and
// ErrorMarker when proprietary data was refused and the reason logged. Callers may use the text
// only with Message. The method reads the controls without changing them, so after a refusal the
// user can correct the entry and try again.
NdefPanelBuild NdefComposerPanel::BuildNDEFMessageFromPanel()
{
    const int index = chosenRecordType();
    // No type is chosen yet. The kind in this result only fills the field and says nothing about
    // the user's choice.
    if (index < 0)
        return {NdefPanelBuild::Outcome::Stopped, QString(), NdefRecordKind::Text};
    const NdefRecordKind kind = kindOfRecordType(index);
    EncodeResult encoded;
    switch (kind) {
    case NdefRecordKind::Text:
        encoded = NDEFMessageFormating_TEXT(txtNdefMessageText->toPlainText());
        break;
    case NdefRecordKind::Uri:
        encoded = NDEFMessageFormating_URI(txtNdefMessageUri->toPlainText());
        break;
    case NdefRecordKind::SmartPoster:
        // Only this form takes the host's ready-made trailing record; the other is given an empty
        // string and the host is not asked.
        encoded = options_.smartPosterJa
            ? NDEFMessageFormating_SmartPosterJa(txtNdefMessageText->toPlainText(), txtNdefMessageUri->toPlainText(),
                                                 host_.SmartPosterTrailingRecord())
            : NDEFMessageFormating_SmartPoster(txtNdefMessageText->toPlainText(), txtNdefMessageUri->toPlainText(),
                                               QString());
        break;
    case NdefRecordKind::BtPairing: {
        BtPairingFields f;
        // The option is passed on beside the texts, so the encoder receives the UUIDs even when
        // the box is not ticked and has to go by the flag. The other two options work the same
        // way.
        f.uuidOption = chkOpt16bitServiceClass->checkState() != Qt::Unchecked;
        f.uuid = {txtBTUUID[0]->text(), txtBTUUID[1]->text()};
        f.classOfDeviceOption = chkOptClassOfDevice->checkState() != Qt::Unchecked;
        for (size_t i = 0; i < 3; ++i)
            f.classOfDevice[i] = txtBTClassDevice[i]->text();
        for (size_t i = 0; i < 6; ++i)
            f.deviceAddress[i] = txtBTdeviceAddress[i]->text();
        f.localNameOption = chkOptLocalName->checkState() != Qt::Unchecked;
        f.localName = txtBTLocalName->text();
        encoded = NDEFMessageFormating_BTpairing(f);
        break;
    }
    case NdefRecordKind::Vcard:
        // The choice in the vCard frame decides the source: typed fields go to the encoder as they
        // are, an imported file as the hex of its bytes.
        if (optVcardConfig[1]->isChecked()) {
            VcardFields f;
            f.strVcardTitle = cboVcardTitle->currentText();
            f.strVcardFirstName = txtVcardFirstName->text();
            f.strVcardName = txtVcardName->text();
            f.strVcardOrganisation = txtVcardOrganisation->text();
            f.strVcardJobTitle = txtVcardJobTitle->text();
            f.strVcardPhoneNumber = txtVcardPhoneNumber->text();
            f.strVcardFaxNumber = txtVcardFaxNumber->text();
            f.strVcardAddressStreet = txtVcardAddressStreet->text();
            f.strVcardAddressCity = txtVcardAddressCity->text();
            f.strVcardAddressState = txtVcardAddressState->text();
            f.strVcardAddressZIP = txtVcardAddressZIP->text();
            f.strVcardAddressCountry = txtVcardAddressCountry->text();
            f.strVcardUrl = txtVcardUrl->text();
            f.strVcardEmail = txtVcardEmail->text();
            encoded = NDEFMessageFormating_VCARD(f);
        } else {
            const QByteArray bytes = SingleByteTextBytes(importedVcardText());
            // Two limits apply to an imported card. The emulated tag's counts characters and
            // refuses a text that just reaches it; the general one counts bytes and refuses only
            // what goes beyond it. The stricter case comes first because it has its own message.
            if (options_.variant == NdefPanelVariant::EmulatedTag && importedVcardText().size() >= kEmulatedTagVcardLimit)
                return refuse(kind, NdefError::VcardTooLargeForEmulatedTag);
            if (bytes.size() > kMaxVcardBytes)
                return refuse(kind, NdefError::VcardTooLarge);
            encoded = NDEFMessageFormating_VCARDfile(HexOf(bytes));
        }
        break;
    case NdefRecordKind::Mime:
        encoded = NDEFMessageFormating_MIME(txtMIMEmessage->toPlainText(), cboMIMEtype->currentText(), false);
        break;
    case NdefRecordKind::MimeVarious:
        // The last argument is true when the external type is chosen, which is the case when the
        // first button is not checked.
        encoded = NDEFMessageFormating_MIME(txtMIMEvariousMessage->toPlainText(), txtMIMEvarioustype->toPlainText(),
                                            !optNDEFtype[0]->isChecked());
        break;
    case NdefRecordKind::Proprietary: {
        // Proprietary data goes past the encoders and the shared error test below: it is already
        // hex and is passed on without an added header.
        const QString data = ParseBinaryMessage();
        if (data == kNdefErrorMarker)
            return {NdefPanelBuild::Outcome::ErrorMarker, data, kind};
        return {NdefPanelBuild::Outcome::Message, data, kind};
    }
    }
    // The single place where a failed encoding is reported. A new record type that fills in the
    // encode result gets its error message here without code of its own.
    if (!encoded.ok())
        return refuse(kind, encoded.error);
    return {NdefPanelBuild::Outcome::Message, encoded.hex, kind};
}

void NdefComposerPanel::EnablePanelControls(bool enabled)
{
    // Some of these pointers are null, depending on the variant. Enabling a frame again does not
    // enable controls inside it that were disabled one by one, so the vCard fields keep the state
    // optVcardConfig_Click gave them.
    for (QWidget* w : {static_cast<QWidget*>(fraNDEFtype), static_cast<QWidget*>(FraNDEFvcard),
                       static_cast<QWidget*>(FraNDEF_Text_Uri_SP), static_cast<QWidget*>(FraNDEFMIME),
                       static_cast<QWidget*>(FraNDEFbluetooth), static_cast<QWidget*>(FraBINARYmessage),
                       static_cast<QWidget*>(cmdClearLog), static_cast<QWidget*>(cmdSaveLog),
                       static_cast<QWidget*>(actionButton())}) {
        if (w)
            w->setEnabled(enabled);
    }
}

void NdefComposerPanel::LogSeparator() { log_->Append(QStringLiteral("\r\n")); }

// Builds the message and has the host write it to the tag. The guard comes first, so a click that
// arrives while another operation runs leaves no trace, not even a separator in the log.
void NdefComposerPanel::cmd_Write_NDEF_message_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    LogSeparator();
    // Lives until the method returns, so the buttons are off during the build, its message boxes
    // and the write, and come back on after a refusal too.
    const NdefButtonsOff off(host_);
    // Not const, because the host takes the message by a reference it may change.
    NdefPanelBuild build = BuildNDEFMessageFromPanel();
    if (build.outcome == NdefPanelBuild::Outcome::Message) {
        // Called only once there is a message to write: a refused build leaves the host's listing
        // of the last read standing.
        host_.MessageWriteBegins();
        host_.WriteNDEFMessage(build.message);
    }
}

// Builds the record and adds it to the multi-record list; nothing is written to the tag here.
// Without a list attached the click has no effect.
void NdefComposerPanel::cmdAddRecordMEssage_Click()
{
    tw::BusyGuard run(busy_);
    if (!run || !multiList_)
        return;
    const NdefButtonsOff off(host_);
    const NdefPanelBuild build = BuildNDEFMessageFromPanel();
    if (build.outcome != NdefPanelBuild::Outcome::Message)
        return;
    // Passed along with the record so that joining the list later leaves these bytes alone instead
    // of setting flags in their first byte.
    const bool proprietary = build.kind == NdefRecordKind::Proprietary;
    if (proprietary && build.message.isEmpty()) {
        // Nothing to write: an empty entry would be a record of no bytes.
        logCheck(QStringLiteral("ERRROR : BINARY data empty (no record added)"));
        return;
    }
    // The list may refuse a record. The success line is logged only after it has accepted one.
    if (!multiList_->AddNdefRecordToList(build.message, proprietary))
        return;
    // A build that gave a message had a chosen type, so the index is valid here.
    log_->EventLine(QString::fromLatin1(rows().at(chosenRecordType()).addedLogText));
}

// ---- log buttons ------------------------------------------------------------

// The log never needs the board: these work while it waits inside a call. With no
// write running, the window's buttons stay off while the save asks and writes.
void NdefComposerPanel::cmdClearLog_Click()
{
    log_->ClearLog();
}

void NdefComposerPanel::cmdSaveLog_Click()
{
    // Declared before the button switch and so destroyed after it: the buttons are enabled again
    // by the time the focus is put back.
    const tw::FocusOnButton keep;  // its buttons go off: the focus stays on save log
    std::optional<NdefButtonsOff> off;
    // A running operation already holds the buttons off. A second switch would turn them on again
    // when the save ends, in the middle of that operation, so it is made only when the panel is
    // idle.
    if (!busy_.busy())
        off.emplace(host_);
    log_->SaveLog(this);
}

// ---- vCard import -------------------------------------------------------------

QString NdefComposerPanel::importedVcardText() const
{
    // The text as read from the file is preferred, because a text edit does not give back line
    // ends the way they came: CR LF returns as LF alone. The box's content counts only after it
    // has been edited.
    return vcardBoxEdited_ ? rtfVCARDTextEdit->toPlainText() : importedVcard_;
}

void NdefComposerPanel::setImportedVcardText(const QString& text)
{
    // The order matters: setting the box's text raises the edited mark through its signal, so the
    // mark is cleared last. Cleared earlier, it would make the box's version count as an edit of
    // the user's.
    importedVcard_ = text;
    rtfVCARDTextEdit->setPlainText(text);
    vcardBoxEdited_ = false;
}

// Reads a vCard file into the panel. Each way out before the last line leaves the previous import
// in place, whether the dialog was cancelled, the file could not be read or it was too large.
void NdefComposerPanel::cmdImport_vCardFile_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // Pending events are handled before the dialog opens. The guard is already held, so a click on
    // write or add that arrives here is turned away.
    QCoreApplication::processEvents();
    // The emulated tag's window starts the dialog where the system chooses and
    // tests the size only when the message is configured.
    const bool emulated = options_.variant == NdefPanelVariant::EmulatedTag;
    const QString name = tw::Dialogs::GetOpenFileName(this, QString(), emulated ? QString() : tw::App().gLastFolder,
                                                      QStringLiteral("vCard Files (*.vcf)|*.vcf|"))
                             .trimmed();
    QCoreApplication::processEvents();
    // Set after the dialog has closed, so the wait cursor covers the reading and not the user's
    // choice of a file.
    const tw::BusyCursor hourglass;
    if (name.isEmpty())
        return;
    QFile file(name);
    // A file that cannot be opened or is empty ends the import without a message.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return;
    // Enough of a file too large for the emulated tag for Configure to refuse it.
    const QByteArray bytes = file.read((emulated ? kEmulatedTagVcardLimit : kMaxVcardBytes) + 1);
    // One byte more than the limit was asked for, so a file of exactly kMaxVcardBytes passes while
    // a larger one shows itself by that extra byte, without being read whole.
    if (!emulated && bytes.size() > kMaxVcardBytes) {
        tw::Dialogs::MsgBox(NdefErrorText(NdefError::VcardTooLarge), tw::vbOKOnly | tw::vbInformation,
                            NdefErrorTitle(NdefError::VcardTooLarge));
        return;
    }
    // Catches a read that failed after the file was opened, so that part of a card is not taken
    // for the whole.
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return;
    setImportedVcardText(SingleByteText(bytes));
}
