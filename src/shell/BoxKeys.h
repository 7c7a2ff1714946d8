#pragma once

// Key and focus handling of a window's small entry boxes: a typed character that
// the box does not take beeps and is dropped (control keys pass), and leaving the
// box runs its rewrite.

#include <QObject>

#include <functional>

class QLineEdit;

namespace tw {

enum class KeyRule {
    Hex,      // 0-9, A-F, a-f
    Bit,      // 0 and 1
    Decimal,  // 0-9
};

class BoxKeys : public QObject {
    Q_OBJECT
public:
    // Watches `box` for the life of the box. `beforeKey` runs for a taken
    // character before it lands (the box's text as it is then).
    BoxKeys(QLineEdit* box, KeyRule rule, std::function<void()> onLeave,
            std::function<void()> beforeKey = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRule rule_;
    std::function<void()> onLeave_;
    std::function<void()> beforeKey_;
};

} // namespace tw
