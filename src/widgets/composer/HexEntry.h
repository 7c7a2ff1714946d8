#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QWidget;

// Key and focus handling of the composer's hexadecimal entry boxes: typed
// characters that are no hex digit are dropped with a beep (control keys and
// pasted text pass), and small fixed-width boxes are rewritten on focus loss.
namespace ndef {

// Whether a typed character reaches the box: control characters (code below
// 32, and keys such as Delete that type nothing printable) and hex digits of
// either case do.
bool HexKeyPasses(QChar typed);

// Focus-loss form of a one-byte box: "00" when empty, else two upper-case
// digits. Text that is no hex (only pasting brings it) stays as it is; the
// record build refuses it with a message.
QString FormatByteBox(const QString& text);
// Focus-loss form of a 16-bit UUID box: empty stays empty, else four digits.
QString FormatUuidBox(const QString& text);

// Filters typed keys of one box and reports its focus loss. `onControlKey`
// runs before a control key acts (the box's text as it is then); `onFocusLost`
// after the box lost the focus.
class HexEntryFilter : public QObject {
    Q_OBJECT
public:
    HexEntryFilter(QWidget* box, std::function<void()> onFocusLost = {},
                   std::function<void()> onControlKey = {});

    // Runs before a typed hex digit goes into the box (the box's text as it
    // is then), for boxes whose colour follows the typing.
    void setOnHexKey(std::function<void()> onHexKey) { onHexKey_ = std::move(onHexKey); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onFocusLost_;
    std::function<void()> onControlKey_;
    std::function<void()> onHexKey_;
};

} // namespace ndef
