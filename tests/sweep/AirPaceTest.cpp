// Long runs on the delivered desk, which takes each exchange's air time as a
// real board does: a loop left running goes at the air's pace, no faster than
// its frames can go on air, its log keeps a bounded text per pass, and it is
// stopped within a frame or two of the user's stop.

#include "ProgramWalk.h"

#include "iso15693/Iso15693FamilyWindow.h"
#include "script/frmQA70NX_Script.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <vector>

namespace {

using namespace sweep;

struct Loop {
    const char* name;
    const char* menu;  // the menu item that opens the window
    QString window;
    std::function<void(QWidget*)> start;  // returns when the loop has ended
    std::function<void(QWidget*)> stop;   // the user's stop
    std::function<QString(QWidget*)> log;
};

Iso15693FamilyWindow* Family(QWidget* w) { return static_cast<Iso15693FamilyWindow*>(w); }

Loop InventoryLoop(const char* name, const char* menu, const QString& window)
{
    return {name, menu, window,
            [](QWidget* w) {
                Family(w)->chkLoop->click();
                Family(w)->cmdInventory->click();
            },
            [](QWidget* w) { Family(w)->chkLoop->click(); },  // the loop goes on while its box is ticked
            [](QWidget* w) { return Family(w)->LogText(); }};
}

frmQA70NX_Script* Script(QWidget* w) { return static_cast<frmQA70NX_Script*>(w); }

std::vector<Loop> Loops()
{
    return {
        InventoryLoop("VLO2K inventory loop", "VLO2K", tw::win::ISO15693),
        InventoryLoop("VX40GM inventory loop", "VX40GM512", tw::win::VX40GM),
        InventoryLoop("VX40GR inventory loop", "VX40GR64K", tw::win::VX40GR),
        InventoryLoop("PWM tag inventory loop", "VX40GR02K-W2", tw::win::VX40GR_PWM),
        {"script tool loop", "Script tool", tw::win::Script,
         [](QWidget* w) {
             Script(w)->rtfScriptLoadFileEdit->setPlainText(
                 QStringLiteral("QA70NXDLL_SELECT, 010D\nQA70NX_SENDRECV, 260100\nQA70NX_SENDRECV, 022000"));
             Script(w)->chkLoopOnScript->setChecked(true);
             Script(w)->cmdLaunchScript->click();
         },
         [](QWidget* w) { Script(w)->cmdLaunchScriptSTOP->click(); },
         [](QWidget* w) { return Script(w)->scriptLog().LogText(); }},
    };
}

class AirPace : public ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        StartOnTheDeliveredDesk();
    }

    uint64_t BoardCount(const char* key) const { return sim.BoardState()[key].get<uint64_t>(); }
};

// The tags' clock moves on by each exchange's air time; a board that takes
// that time on air can have spent no more of it than the time the run took.
TEST_F(AirPace, ALoopOnTheDeliveredDeskGoesAtTheAirsPaceAndStopsWithinAFrame)
{
    constexpr qint64 kRunMs = 300;
    constexpr uint64_t kLeastFrames = 3;
    constexpr qsizetype kMostLogPerFrame = 400;  // an entry's title, request and answer lines
    for (const Loop& l : Loops()) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(StartOnChip(1)) << sim.LastError();
        QAction* item = MenuItem(l.menu);
        ASSERT_NE(item, nullptr);
        item->trigger();
        Settle();
        QPointer<QWidget> w = tw::Windows().find(l.window);
        ASSERT_TRUE(w);
        const qsizetype logBefore = l.log(w).size();
        const uint64_t clockBefore = BoardCount("clockMicros");
        const uint64_t framesBefore = BoardCount("airExchanges");

        QElapsedTimer wall;
        bool stopped = false;
        uint64_t framesAtStop = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (stopped || !w || wall.elapsed() < kRunMs || BoardCount("airExchanges") < framesBefore + kLeastFrames)
                return;
            stopped = true;
            framesAtStop = BoardCount("airExchanges");
            l.stop(w);
        });
        watch.start(0);
        wall.start();
        l.start(w);
        const qint64 tookMs = wall.elapsed();
        watch.stop();
        ASSERT_TRUE(stopped) << "the loop ended by itself";
        ASSERT_TRUE(w);

        const uint64_t air = BoardCount("clockMicros") - clockBefore;
        const uint64_t frames = BoardCount("airExchanges") - framesBefore;
        // Each exchange's air time is counted to the microsecond, rounded.
        EXPECT_LE(air, uint64_t(tookMs) * 1000 + frames + 1000)
            << frames << " exchanges, " << air << " us on air, in " << tookMs << " ms";
        EXPECT_LE(BoardCount("airExchanges") - framesAtStop, 2u) << "the stop is taken within a frame";
        EXPECT_LE(l.log(w).size() - logBefore, qsizetype(frames) * kMostLogPerFrame)
            << "the log's text per exchange, over " << frames << " exchanges";
        tw::Windows().close(l.window);
        Settle();
    }
}

}  // namespace
