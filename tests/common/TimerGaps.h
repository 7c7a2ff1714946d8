#pragma once

// How long the event loop went without its turn while something ran: a timer
// due every few milliseconds turns meanwhile, and the longest time between two
// of its turns is taken (from the start to its first turn, and from its last
// to the end, too).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class TimerGaps {
public:
    explicit TimerGaps(int everyMs = 10)
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(everyMs);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            turn();
            ++turns_;
        });
    }
    void start()
    {
        worstMs_ = 0;
        turns_ = 0;
        since_.start();
        tick_.start();
    }
    // The longest gap, in milliseconds.
    double stopMs()
    {
        turn();
        tick_.stop();
        return worstMs_;
    }
    int turns() const { return turns_; }

private:
    void turn()
    {
        worstMs_ = std::max(worstMs_, double(since_.nsecsElapsed()) / 1e6);
        since_.start();
    }
    QTimer tick_;
    QElapsedTimer since_;
    double worstMs_ = 0;
    int turns_ = 0;
};
