#pragma once

// The program's hand on the simulated board: the board's control API, found at
// run time in the reader library the program already loaded (tw::Reader()).
// The real board's library has no such functions; then nothing here is
// available and the program behaves as with any reader. Only the field window
// and the antenna's follow rule use it; the windows that talk to tags never do.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <optional>

namespace simfield {

// One tag of the desk: every tag of the field file, on the antenna or not.
struct DeskTag {
    int index = 0;
    QString type;      // the field file's family "type"
    QString protocol;  // air interface: "ISO15693", "ISO14443A", ...
    QString id;
    QString product;   // empty for families without products
    QString holds;     // one line of what it holds
    bool onAntenna = true;
    bool wiredHost = false;  // a host on its wired side can send the reader a file
};

class SimBoard {
public:
    // The loaded library exports the control API.
    static bool Available();
    // The desk with each tag's state summed up (reads every tag's state).
    static QVector<DeskTag> Desk();
    // Which tags lie on the antenna now, by index.
    static QVector<bool> Antenna();
    static bool SetOnAntenna(int index, bool on);
    // Empty when loaded; else why the board refused it, the file not named
    // again (the board keeps its field).
    static QString LoadFieldFile(const QString& path);
    // The whole field as a field file, or nullopt.
    static std::optional<QByteArray> SaveFieldJson();
    static QJsonObject TagState(int index);
    // Empty when taken; else why the tag refused the state.
    static QString SetTagState(int index, const QJsonObject& state);
    static QJsonObject BoardState();
    static bool SetUsbPresent(bool present);
    // The board's own plug state (true when the library cannot tell).
    static bool UsbPresent();
    // Fields loaded since the library loaded its own at start.
    static int FieldLoads();
    static QString LastError();
};

// One line of what a tag's state holds ("NDEF message, 256 bytes").
QString HoldsOf(const QJsonObject& state);

// The line that names the desk's outside reader (the phone in front of the
// chip while it emulates a tag), from the desk as a field file, or says that
// there is none.
QString OutsideReaderLine(const QJsonObject& savedField);

// The live line: which tags answered the last request, or the collision; after an
// Idle, until a select, that the chip has no protocol.
QString LastRequestLine(const QJsonObject& boardState, const QVector<DeskTag>& desk);

}  // namespace simfield
