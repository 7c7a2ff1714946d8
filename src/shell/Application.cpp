/*
 * Brackets each event's delivery with a DeliveredEvent, which may finish it first.
 */
#include "shell/Application.h"

#include "shell/HeldInput.h"

namespace tw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Stays alive until the base notify returns, nested event loops included.
    DeliveredEvent delivered(receiver, event);
    if (delivered.ClickAtOnce())
        return true;
    return QApplication::notify(receiver, event);
}

} // namespace tw
