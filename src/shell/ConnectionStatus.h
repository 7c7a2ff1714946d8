#pragma once

#include <QObject>
#include <QString>

namespace tw {

// The connection status shown in panel 1 of the main window's status bar. The
// link state is kept as a flag and the text rebuilt from the board name and
// " CONNECTED" / " NOT CONNECTED", or the detection warning.
class ConnectionStatus : public QObject {
    Q_OBJECT
public:
    static const QString kWarning; // " WARNING : QA70NX demonstration board NOT CONNECTED, PLEASE CHECK IT"

    explicit ConnectionStatus(QObject* parent = nullptr);

    // Detection found the board: panel 1 = previous text + board name + " CONNECTED".
    void DetectionSucceeded(const QString& boardName);
    // Detection did not find it: previous text + the warning.
    void DetectionFailed();

    // After a reconnect test (or a successful tool-box call with true): switches
    // between " CONNECTED" and " NOT CONNECTED". Changes nothing before detection
    // or after a failed detection (the warning stays).
    void UpdateConnectionStatus(bool connected);

    // The board found at detection was swapped for another (the simulated
    // board took a desk of another board): its name replaces the old one.
    // Changes nothing before detection or after a failed detection, and
    // then returns false.
    bool BoardRenamed(const QString& boardName);

    QString text() const;          // ConnectionStatusText
    bool connected() const { return connected_; }
    QString boardName() const { return boardName_; }

    // Back to the empty start (tests).
    void Reset();

signals:
    void textChanged(const QString& text);

private:
    enum class Mode { None, Board, Warning };
    void rebuild();

    Mode mode_ = Mode::None;
    QString prefix_;
    QString boardName_;
    bool connected_ = false;
    QString text_;
};

// The one status of the program.
ConnectionStatus& Connection();

} // namespace tw
