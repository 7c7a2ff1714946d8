#pragma once

// Key and focus handling of the ISO14443-B windows' small boxes: a typed
// character that the box does not take beeps and is dropped (control keys
// pass), and leaving the box runs its rewrite.

#include <QObject>

#include <functional>

class QLineEdit;

namespace iso14443b {

enum class KeyRule {
    Hex,  // 0-9, A-F, a-f
    Bit,  // 0 and 1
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

// A box's text in red, or back in the window-text colour.
void SetRedText(QLineEdit* box, bool red);

// The free-frame box tells by its colour whether its digits make whole bytes:
// red while the text (after the key) holds an odd number of digits or none.
void ColourAnyFrameBeforeKey(QLineEdit* box);
void ColourAnyFrameOnLeave(QLineEdit* box);
bool AnyFrameIsRed(const QLineEdit* box);

} // namespace iso14443b
