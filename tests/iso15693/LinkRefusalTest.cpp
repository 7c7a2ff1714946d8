// A command procedure's request that is not whole hex bytes: the link sends
// nothing, and the boxes and the log say why only where the command shows and
// logs its exchanges.

#include "ReaderWindowTest.h"
#include "air/iso15693/Iso15693Link.h"

namespace {

class LinkRefusal : public ReaderWindowTest {};

TEST_F(LinkRefusal, ACommandRequestOfHalfAByteIsNotSentAndSaysWhyWhereTheCommandShowsAndLogs)
{
    LoadTags({});
    tw::ExchangeLog log;
    iso15693::Iso15693Link link(tw::LinkWindow::frmQA70NX_ISO15693_UI, &log);
    QString request = QStringLiteral("0000");
    QString answer = QStringLiteral("8000");
    link.showRequest = [&](const QString& t) { request = t; };
    link.showAnswer = [&](const QString& t) { answer = t; };
    const QString why = QStringLiteral("NOT SENT : 5 digits, a frame is whole bytes (an even number of digits)");
    const struct {
        bool showBoxes;
        bool log;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "boxes " << c.showBoxes << ", log " << c.log);
        ASSERT_TRUE(sim.ClearTrace());
        request = QStringLiteral("0000");
        answer = QStringLiteral("8000");
        const qsizetype before = log.LogText().size();
        iso15693::CommandExchange cmd;
        cmd.request = QStringLiteral("02200");
        cmd.title = QStringLiteral("READ SINGLE BLOCK");
        cmd.showBoxes = c.showBoxes;
        cmd.log = c.log;
        const iso15693::Exchange x = link.Run(cmd);
        EXPECT_EQ(x.result.status, iso15693::Iso15693Link::kRefusedStatus);
        EXPECT_FALSE(x.answer.hasFrame);
        EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty());
        EXPECT_EQ(request, c.showBoxes ? QString() : QStringLiteral("0000"));
        EXPECT_EQ(answer, c.showBoxes ? why : QStringLiteral("8000"));
        const QString entry = log.LogText().mid(before);
        EXPECT_FALSE(entry.contains(QStringLiteral(">>> "))) << entry.toStdString();
        EXPECT_EQ(entry.contains(QStringLiteral("READ SINGLE BLOCK : ") + why), c.log) << entry.toStdString();
    }
}

} // namespace
