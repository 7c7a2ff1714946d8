// The free frame of the four ISO15693-family windows: a typed frame the link
// refuses (not whole hex bytes) goes nowhere, and nothing the window shows or
// saves reads as if it had been sent.

#include "WindowFixture.h"
#include "dyntag/DynTagWindowFixture.h"
#include "dyntag/PwmWindowFixture.h"
#include "vx40gm/Vx40gmFixture.h"

#include <QTemporaryDir>

namespace {

struct FreeFrame {
    QLineEdit* box;
    QPushButton* send;
    QLineEdit* request;
    QLineEdit* answer;
    std::function<QString()> log;
    std::function<void()> saveLog;
};

// A frame that went out first fills the boxes; each refused text after it
// leaves no request, no old answer and no sent entry, and says why.
void ExpectRefusedFramesNotSent(SimControl& sim, tw::DialogDouble& dialogs, const FreeFrame& w)
{
    w.box->setText(QStringLiteral("260100"));
    w.send->click();
    ASSERT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList{"260100"});
    ASSERT_FALSE(w.answer->text().isEmpty());
    const struct {
        const char* typed;
        const char* why;
    } cases[] = {{"26010", "NOT SENT : 5 digits"}, {"2601G0", "NOT SENT : a frame holds hexadecimal digits only"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sim.ClearTrace();
        dialogs.clear();
        const qsizetype before = w.log().size();
        w.box->setText(QString::fromLatin1(c.typed));
        w.send->click();
        EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty());
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1) << "the data warning";
        EXPECT_EQ(w.request->text(), QString()) << "nothing was sent";
        EXPECT_TRUE(w.answer->text().startsWith(QLatin1String(c.why))) << w.answer->text().toStdString();
        const QString entry = w.log().mid(before);
        EXPECT_FALSE(entry.contains(QStringLiteral(">>> ")) ) << entry.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("SEND FRAME : ") + QLatin1String(c.why))) << entry.toStdString();
    }
    // Save Log keeps the one frame that went out.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frames.log"));
    dialogs.clear();
    dialogs.answerText(path);
    w.saveLog();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(saved.readAll());
    EXPECT_EQ(text.count(QStringLiteral(">>> QA70NXDLL_SENDRECEIVE, 2601")), 1) << text.toStdString();
}

TEST_F(Iso15693Window, ARefusedFreeFrameIsNeitherSentNorLoggedAsSent)
{
    OpenOne("VLO2K");
    frmQA70NX_ISO15693_UI* w = window.get();
    ExpectRefusedFramesNotSent(sim, dialogs, {w->txt_ISO15693_AnyFrame, w->cmd_ISO15693_SendFrame,
                                              w->txt_ISO15693_request, w->txt_ISO15693_answer,
                                              [w] { return w->LogText(); }, [w] { w->log().SaveLog(w); }});
}

TEST_F(DynTagWindow, ARefusedFreeFrameIsNeitherSentNorLoggedAsSent)
{
    Open("VX40GR16K");
    frmQA70NX_VX40GR_UI* w = window.get();
    ExpectRefusedFramesNotSent(sim, dialogs, {w->txt_VX40GR_AnyFrame, w->cmd_VX40GR_SendFrame, w->txt_VX40GR_request,
                                              w->txt_VX40GR_answer, [w] { return w->LogText(); },
                                              [w] { w->log().SaveLog(w); }});
}

TEST_F(PwmWindow, ARefusedFreeFrameIsNeitherSentNorLoggedAsSent)
{
    Open();
    frmQA70NX_VX40GR_PWM_UI* w = window.get();
    ExpectRefusedFramesNotSent(sim, dialogs, {w->txt_VX40GR_PWM_AnyFrame, w->cmd_VX40GR_PWM_SendFrame,
                                              w->txt_VX40GR_PWM_request, w->txt_VX40GR_PWM_answer,
                                              [w] { return w->LogText(); }, [w] { w->log().SaveLog(w); }});
}

} // namespace

namespace vx40gmtest {
namespace {

TEST_F(Vx40gmWindow, ARefusedFreeFrameIsNeitherSentNorLoggedAsSent)
{
    OpenOne("VX40GM02K");
    frmQA70NX_VX40GM_UI* w = window;
    ExpectRefusedFramesNotSent(sim, dialogs, {w->txt_VX40GM_AnyFrame, w->cmd_VX40GM_SendFrame, w->txt_VX40GM_request,
                                              w->txt_VX40GM_answer, [w] { return w->LogText(); },
                                              [w] { w->log().SaveLog(w); }});
}

} // namespace
} // namespace vx40gmtest
