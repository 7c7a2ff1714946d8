#pragma once

// What the tool box reads from the reader library's answers. Byte n of an
// answer is the two hex digits at text positions 2n-1 and 2n; byte 1 is the
// result code, byte 2 the length.

#include <QString>

#include <optional>

namespace tw::tools {

// The identification text of an IDN answer (result code 00 or 80): bytes 3 up
// to the last two (the CRC), as characters, ended by the NUL before the CRC.
// Nothing for another result code.
std::optional<QString> IdnText(const QString& answer);

// Host interface of a pin-state answer: 0 UART, 1 SPI, 2 TWI; -1 for any
// other digit or result code.
int InterfacePin(const QString& answer);

// Board firmware revision (result code 00 or 80): the length byte's count of
// bytes from byte 3 on, shown in decimal joined by dots and stored without.
struct McuRevisionText {
    QString shown;
    QString stored;
};
std::optional<McuRevisionText> McuRevision(const QString& answer);

// Board identification (result code 00): its characters, each "." removed
// except a last one; "N.A." for another result code.
QString HardwareVersion(const QString& answer);

// "Send any CV_Cmd request": the command sent ("01" + the text without blanks)
// for an even, non-empty text (blanks counted), else the log's reason.
struct AnyRequest {
    QString request;  // empty when nothing is sent
    QString refusal;  // the log's answer when nothing is sent
};
AnyRequest AnyCVCmdRequest(const QString& text);

// "Extend Transfer bytes" needs a chip identity ending in 4, a reader library
// of revision 1.2 or later (the number 2 or more) and board firmware 3.6.5 or
// later.
bool ExtendTransferAllowed(const QString& readerIdn, int dllRevision, const QString& mcuRevision);

// Calibration answer "80 02 L H": the two DAC values, else "XX" for both.
struct DacValues {
    QString low;
    QString high;
};
DacValues CalibrationDacValues(const QString& answer);

// Wake-up answer "80 01 S": IrqOut low when S is 00, high otherwise; neither
// for any other answer.
enum class IrqOut { None, Low, High };
IrqOut WakeUpIrqOut(const QString& answer);

} // namespace tw::tools
