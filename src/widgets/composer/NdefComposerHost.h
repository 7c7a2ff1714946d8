#pragma once

#include <QString>

// What a window that carries the NDEF composer panel supplies to it.
class NdefComposerHost {
public:
    virtual ~NdefComposerHost() = default;

    // The window's own button set: its command buttons and the panel's frames.
    virtual void EnableButtons(bool enabled) = 0;

    // Text of the window's txtFrameName box: the label of the panel's log entries.
    virtual QString FrameName() const = 0;

    // The window's tag writer: activates the tag, writes the message (hex text,
    // records carrying their MB and ME flags) and logs every exchange and fault
    // itself. The panel does not use the result. The creator writes nothing.
    virtual QString WriteNDEFMessage(QString& message)
    {
        (void)message;
        return {};
    }
    // A message is about to be written: the listing of what a read found, the message
    // this write replaces (or half replaces, when the tag goes), no longer stands.
    virtual void MessageWriteBegins() {}

    // Ready-made record(s), as hex, that follow a Smart Poster's nested records
    // (the type 3 window's action record); empty for none.
    virtual QString SmartPosterTrailingRecord() const { return {}; }
};

// The window's buttons are off for the whole of an operation and come back on
// every way out of it.
class NdefButtonsOff {
public:
    explicit NdefButtonsOff(NdefComposerHost& host) : host_(host) { host_.EnableButtons(false); }
    ~NdefButtonsOff() { host_.EnableButtons(true); }
    NdefButtonsOff(const NdefButtonsOff&) = delete;
    NdefButtonsOff& operator=(const NdefButtonsOff&) = delete;

private:
    NdefComposerHost& host_;
};
