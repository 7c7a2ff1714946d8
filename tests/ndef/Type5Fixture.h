#pragma once

// The ISO15693 NDEF windows against the simulated board: one tag in the
// field, the window opened afresh, what it sent read back from the trace and
// what the tag holds read back from its state.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>

#include "DemoBoardStart.h"
#include "NdefWindowFixture.h"
#include "SimControl.h"
#include "codec/NdefDecoder.h"
#include "ndef/Register.h"
#include "codec/NdefTlv.h"
#include "shell/AppState.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowRegistry.h"
#include "shell/HexText.h"

#include "QtPrinters.h"

// A one-record message of exactly n bytes (n >= 7): a Text record "en" whose
// text is the letter x; the long record form beyond 259 bytes.
inline QString TextMessageOfBytes(int n)
{
    if (n - 4 <= 255)
        return QStringLiteral("D101") + tw::HexFormatN(n - 4, 2) + QStringLiteral("5402656E")
            + QString(2 * (n - 7), u'0').replace(QStringLiteral("00"), QStringLiteral("78"));
    return QStringLiteral("C101") + tw::HexFormatN(n - 7, 8) + QStringLiteral("5402656E")
        + QString(2 * (n - 10), u'0').replace(QStringLiteral("00"), QStringLiteral("78"));
}

// The fields of one record type of the composer, filled as a user would; the
// Bluetooth pairing keeps the demo values its choice fills in.
inline void FillRecordFields(NdefComposerPanel* p, NdefRecordKind kind)
{
    switch (kind) {
    case NdefRecordKind::Text: p->txtNdefMessageText->setPlainText("Hello from a type 5 tag"); break;
    case NdefRecordKind::Uri: p->txtNdefMessageUri->setPlainText("http://www.tagwerk.example/type5"); break;
    case NdefRecordKind::SmartPoster:
        p->txtNdefMessageText->setPlainText("Poster");
        p->txtNdefMessageUri->setPlainText("tel:+4930123456");
        break;
    case NdefRecordKind::Mime:
        p->cboMIMEtype->setCurrentText("text/plain");
        p->txtMIMEmessage->setPlainText("plain text body");
        break;
    case NdefRecordKind::Vcard:
        p->optVcardConfig[1]->setChecked(true);
        p->txtVcardName->setText("Muster");
        p->txtVcardFirstName->setText("Erika");
        p->txtVcardEmail->setText("erika@tagwerk.example");
        break;
    case NdefRecordKind::BtPairing: break;
    case NdefRecordKind::MimeVarious:
        p->txtMIMEvarioustype->setPlainText("tagwerk.example:demo");
        p->optNDEFtype[1]->setChecked(true);
        p->txtMIMEvariousMessage->setPlainText("external");
        break;
    case NdefRecordKind::Proprietary: p->txtBINARYmessage->setPlainText("D101055402656E4869"); break;
    }
}

inline nlohmann::json Type5TagEntry(const std::string& product, const std::string& uid,
                                    const std::vector<std::string>& blocks,
                                    nlohmann::json extra = nlohmann::json::object())
{
    // The maker's VX40G products are their own family on the same ISO15693 core.
    extra["type"] = product.rfind("VX40G", 0) == 0 ? "VX40GR" : "ISO15693";
    extra["product"] = product;
    extra["uid"] = uid;
    extra["blocks"] = blocks;
    return extra;
}

// A message written to a tag and read back: the tag, its container, the
// message size, where the TLV lands and how its length field reads.
struct RoundTrip {
    const char* name;
    const char* product;
    const char* uid;
    std::vector<std::string> cc;  // block 0, and block 1 of an 8-byte container
    int messageBytes;
    int firstDataBlock;
    const char* lengthField;
};

// UIDs: maker 02 with IC reference 41 (one-byte block numbers) and 2C (two).
inline const char* kOneByteUid = "E00241C2E3A40001";
inline const char* kTwoByteUid = "E0022CC2E3A40002";

template <typename Window>
class Type5WindowTest : public NdefWindowTest {
protected:
    void SetUp() override
    {
        NdefWindowTest::SetUp();
        StartOnDemoBoard(sim);
    }
    void TearDown() override
    {
        window.reset();
        tw::App().Reset();
    }

    void Open(const nlohmann::json& tag)
    {
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({tag})}})) << sim.LastError();
        window = std::make_unique<Window>();
        sim.ClearTrace();
    }

    // A VLO2K (64 blocks, one-byte block numbers) with a 4-byte container,
    // 248 data bytes by default, and a terminator TLV behind it.
    void OpenVlo(const std::string& cc = "E1401F00", nlohmann::json extra = nlohmann::json::object())
    {
        Open(Type5TagEntry("VLO2K", kOneByteUid, {cc, "FE000000"}, std::move(extra)));
    }
    QString Write(QString message) { return window->WriteNDEFMessage(message); }
    QString ReadBack()
    {
        window->cmdReadNDEFmessage->click();
        return window->rtfNdefMessageEdit->toPlainText();
    }

    // Writes a message of the case's size, checks the TLV on the tag (filled
    // with padDigit), the container left alone and the message read back.
    void ExpectRoundTrip(const RoundTrip& c, QChar padDigit)
    {
        std::vector<std::string> blocks = c.cc;
        blocks.push_back("FE000000");
        Open(Type5TagEntry(c.product, c.uid, blocks));
        const QString message = TextMessageOfBytes(c.messageBytes);
        EXPECT_EQ(Write(message), "0");
        const QString image = ndef::NdefTlvImage(message, false, padDigit);
        EXPECT_EQ(Memory(c.firstDataBlock, int(image.size() / 8)), image);
        EXPECT_TRUE(image.startsWith(QStringLiteral("03") + c.lengthField));
        EXPECT_EQ(Memory(0, 1), QString::fromStdString(c.cc[0]));
        EXPECT_EQ(ReadBack(), Decoded(message));
    }

    QStringList Requests(const std::string& fn = "QA70NXDll_SendReceive") const { return sim.RequestsOf(fn); }

    // Tag memory as hex, from block `first` on, `count` blocks.
    QString Memory(int first, int count) const
    {
        const auto blocks = sim.TagState(0)["blocks"];
        QString out;
        for (int b = first; b < first + count; ++b)
            out += QString::fromStdString(blocks.at(size_t(b)).get<std::string>());
        return out;
    }

    // Runs `action` once, when the window has shown its n-th answer.
    void AtAnswer(int n, std::function<void()> action)
    {
        auto show = window->tag().link().showAnswer;
        auto count = std::make_shared<int>(0);
        window->tag().link().showAnswer = [show, count, n, action](const QString& a) {
            show(a);
            if (++*count == n)
                action();
        };
    }

    // The menu item opens the window through the product dispatch.
    void ExpectMenuOpens(const char* caption, const QString& name, const char* reference)
    {
        window.reset();
        tw::WindowRegistry& windows = tw::Windows();
        registerNdefWindows(windows);
        tw::OpenProductWindow(caption);
        auto* w = qobject_cast<Window*>(windows.find(name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), Window::kCaption);
        EXPECT_EQ(tw::App().gProduct.Reference, reference);
        windows.close(name);
        QCoreApplication::processEvents();
        windows.clear();
    }

    QString Log() const { return window->LogText(); }
    bool LogHasNote(const QString& note) const { return Log().contains(u'\t' + note + QStringLiteral("\r\n")); }

    static QString Decoded(const QString& message)
    {
        QString copy = message;
        // The box shows the listing's line ends as plain line breaks.
        QString shown = QStringLiteral("\n") + ndef::NDEFMessageDecoding(copy);
        return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    SimControl sim;
    std::unique_ptr<Window> window;
};
