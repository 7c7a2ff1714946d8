// A USB link lost under an exchange of an ISO14443 NDEF window, opened from
// its menu item: the window reconnects, sends the same request once more and
// the read goes on to show what a read without the loss shows.
#include "Type5Fixture.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextEdit>

#include "DetectedReader.h"
#include "SimControl.h"
#include "ndef/Register.h"
#include "ndef/activation/NdefTagWindow.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace {

const char* const kMessage = "D101055402656E4869";

nlohmann::json Type2Tag()
{
    // The message TLV at page 4, then the terminator.
    const QString area = QStringLiteral("0309%1FE").arg(kMessage).leftJustified(8 * 12, u'0');
    nlohmann::json pages = nlohmann::json::array();
    for (int p = 0; p < 12; ++p)
        pages.push_back(area.mid(8 * p, 8).toStdString());
    return {{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}, {"pageCount", 16},
            {"cc", "E1100600"}, {"lock", "0000"}, {"pages", pages}};
}

nlohmann::json Type4ATag()
{
    return {{"type", "Type4A"},
            {"uid", "02840011223344"},
            {"files", {{{"id", "0001"}, {"size", 1024}, {"ndef", kMessage}, {"read", "00"}, {"write", "00"}}}}};
}

nlohmann::json Type4BTag() { return {{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", kMessage}}; }

class NdefLostLink : public Type5WindowTest<NdefTagWindow> {
protected:
    void TearDown() override
    {
        tw::Windows().clear();
        QCoreApplication::processEvents();
        Type5WindowTest::TearDown();
    }

    // The window its menu item opens, with the tag in the field.
    NdefTagWindow* OpenFromMenu(const char* caption, const QString& name, const nlohmann::json& tag)
    {
        tw::Windows().clear();
        QCoreApplication::processEvents();
        registerNdefWindows(tw::Windows());
        EXPECT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({tag})}})) << sim.LastError();
        tw::OpenProductWindow(QString::fromLatin1(caption));
        return dynamic_cast<NdefTagWindow*>(tw::Windows().find(name));
    }

    QString Read(NdefTagWindow* w)
    {
        w->cmdReadNDEFmessage->click();
        return w->rtfNdefMessageEdit->toPlainText();
    }
};

TEST_F(NdefLostLink, TheWindowReconnectsSendsTheRequestOnceMoreAndTheReadGoesOn)
{
    struct Case {
        const char* caption;
        QString window;
        nlohmann::json tag;
        const char* lostOn;   // the request that finds the link lost
    };
    const Case cases[] = {
        {"NFC Type 2A - NDEF Message user interface", tw::win::NdefType2A, Type2Tag(), "2607"},      // REQA
        {"NFC Type 2A - NDEF Message user interface", tw::win::NdefType2A, Type2Tag(), "3004"},      // READ
        {"NFC Type 4A - NDEF Message user interface", tw::win::NdefType4A, Type4ATag(), "2607"},     // REQA
        {"NFC Type 4A - NDEF Message user interface", tw::win::NdefType4A, Type4ATag(), "9370"},     // SELECT
        {"NFC Type 4B - NDEF Message user interface", tw::win::NdefType4B, Type4BTag(), "050000"},   // REQB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " lost on " + c.lostOn);
        NdefTagWindow* w = OpenFromMenu(c.caption, c.window, c.tag);
        ASSERT_NE(w, nullptr);
        auto lostRequests = [&] {
            return sim.RequestsOf("QA70NXDll_SendReceive").filter(QRegularExpression(QStringLiteral("^") + c.lostOn));
        };
        sim.ClearTrace();
        const QString clean = Read(w);
        ASSERT_TRUE(clean.contains("Hi")) << clean.toStdString();
        const qsizetype once = lostRequests().size();
        ASSERT_GE(once, 1);
        sim.ClearTrace();
        ASSERT_TRUE(sim.FailNextRequest(c.lostOn));
        EXPECT_EQ(Read(w), clean);
        EXPECT_EQ(lostRequests().size(), once + 1) << "the same request once more";
        EXPECT_TRUE(sim.CallNames().contains("QA70NXDLL_USBconnect")) << "the window's reconnect";
    }
}

} // namespace
