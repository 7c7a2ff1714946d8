#pragma once

// The program's QApplication. Every event passes through its notify, which
// tells shell/HeldInput which of the user's clicks and keys is being delivered
// now: a command that its window's run turns away from such a live input
// (the click fell into a yield of the run) waits, drawn pressed, until no
// command runs, as a held one does, instead of being lost without a word.

#include <QApplication>

namespace tw {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tw
