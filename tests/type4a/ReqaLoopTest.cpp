// The two REQ-A buttons of the type-4A window: one request, or a loop that
// turns the progress bar once per answer until the loop box is unticked or
// STOP is pressed, and that ends quietly when no tag answers.

#include <QProgressBar>

#include "Type4aFixture.h"

namespace {

struct ReqaCase {
    const char* name;
    bool raw;            // the raw REQ-A button (the answer shown as the reader gives it)
    bool expert;         // the expert features shown
    bool tagInField;
    bool loop;
    bool stopWithButton; // STOP ends the loop, else unticking the loop box
    int minRequests;     // requests before the loop is ended from outside
    int maxRequests;     // -1: as many as the loop ran
    bool barShownDuringRun;
};

const ReqaCase kReqaCases[] = {
    {"one request", false, true, true, false, false, 1, 1, true},
    {"loop ended by STOP", false, true, true, true, true, 3, -1, true},
    {"loop ended by the loop box", false, true, true, true, false, 3, -1, true},
    {"loop with the expert features hidden keeps the bar hidden", false, false, true, true, true, 3, -1, false},
    {"no tag: the loop ends after the first request", false, true, false, true, true, 1, 1, true},
    {"raw: one request", true, true, true, false, false, 1, 1, true},
    {"raw: loop ended by STOP", true, true, true, true, true, 3, -1, true},
    {"raw: loop ended by the loop box", true, true, true, true, false, 3, -1, true},
    {"raw: the bar shows whatever the expert features", true, false, true, true, true, 3, -1, true},
};

TEST_F(Zt52bTest, ReqaLoopsUntilStoppedAndTurnsTheBarOncePerRequest)
{
    for (const ReqaCase& c : kReqaCases) {
        SCOPED_TRACE(c.name);
        window.reset();
        StartOnDemoBoard(sim);
        Open(c.tagInField ? std::vector<nlohmann::json>{Tag(kUid7)} : std::vector<nlohmann::json>{});
        if (c.expert != (window->cmdHIDECUSTOMER->text() == "HIDE FEATURES NOT DELIVERED TO CUSTOMER"))
            window->cmdHIDECUSTOMER_Click();
        if (c.loop)
            window->chkloopOnREQA->click();
        ASSERT_EQ(window->gboolLoopOnREQA, c.loop);

        // Watches the run from the event loop the command yields to, and ends
        // the loop from outside once enough requests went out.
        bool barSeen = false, barValueMoved = false, ended = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!window->ReqaProgressBar->isHidden())
                barSeen = true;
            if (window->ReqaProgressBar->value() > 0)
                barValueMoved = true;
            if (!ended && c.loop && Sent().size() >= c.minRequests) {
                ended = true;
                if (c.stopWithButton)
                    window->cmdStop->click();
                else
                    window->chkloopOnREQA->click();
            }
        });
        watch.start();
        (c.raw ? window->cmd_ISO14443A_REQA_Raw : window->cmd_ISO14443A_REQA)->click();
        watch.stop();

        const QStringList sent = Sent();
        EXPECT_GE(sent.size(), c.minRequests);
        if (c.maxRequests >= 0) {
            EXPECT_LE(sent.size(), c.maxRequests);
        }
        for (const QString& request : sent)
            EXPECT_EQ(request, "2607") << "REQ-A is the short frame 26 of 7 bits";
        EXPECT_EQ(barSeen, c.barShownDuringRun);
        if (c.loop && c.tagInField) {
            EXPECT_TRUE(barValueMoved) << "the bar turns once per answer";
        }
        EXPECT_TRUE(window->ReqaProgressBar->isHidden()) << "the bar goes when the run ends";
        EXPECT_EQ(window->ReqaProgressBar->value(), 0);
        EXPECT_FALSE(window->gboolLoopOnREQA) << "a new click sends one request unless the box is ticked again";
    }
}

}  // namespace
