/*
 * Builds the status bar text from a fixed prefix, a board name and a link flag, and signals when
 * it changes. Each public change sets the fields first and then calls rebuild(), which alone
 * writes text_. The mode decides what follows the prefix: nothing, the board with its link state,
 * or the warning.
 */
#include "shell/ConnectionStatus.h"

namespace tw {

const QString ConnectionStatus::kWarning =
    QStringLiteral(" WARNING : QA70NX demonstration board NOT CONNECTED, PLEASE CHECK IT");

ConnectionStatus::ConnectionStatus(QObject* parent) : QObject(parent) {}

void ConnectionStatus::DetectionSucceeded(const QString& boardName)
{
    // The text on show becomes the prefix, so a repeated detection appends to the earlier result,
    // and later link changes rewrite only the part after it.
    prefix_ = text_;
    boardName_ = boardName;
    connected_ = true;
    mode_ = Mode::Board;
    rebuild();
}

void ConnectionStatus::DetectionFailed()
{
    prefix_ = text_;
    connected_ = false;
    mode_ = Mode::Warning;
    rebuild();
}

void ConnectionStatus::UpdateConnectionStatus(bool connected)
{
    // Only a board status switches; the detection warning stays as written.
    if (mode_ != Mode::Board)
        return;
    connected_ = connected;
    rebuild();
}

bool ConnectionStatus::BoardRenamed(const QString& boardName)
{
    if (mode_ != Mode::Board)
        return false;
    boardName_ = boardName;
    rebuild();
    return true;
}

QString ConnectionStatus::text() const { return text_; }

void ConnectionStatus::Reset()
{
    mode_ = Mode::None;
    prefix_.clear();
    boardName_.clear();
    connected_ = false;
    rebuild();
}

void ConnectionStatus::rebuild()
{
    QString t = prefix_;
    if (mode_ == Mode::Board)
        t += boardName_ + (connected_ ? QStringLiteral(" CONNECTED") : QStringLiteral(" NOT CONNECTED"));
    else if (mode_ == Mode::Warning)
        t += kWarning;
    // An unchanged text emits no signal.
    if (t == text_)
        return;
    text_ = t;
    emit textChanged(text_);
}

ConnectionStatus& Connection()
{
    static ConnectionStatus* status = new ConnectionStatus; // lives to program end
    return *status;
}

} // namespace tw
