// Writes a PNG of every window of the program in each state the window walk
// shows, as the main window shows it on a laptop's screen, offscreen:
//     tagwerk_screenshots [folder]        (default: screenshots beside the program)
// A window larger than its frame gets a second picture of itself whole.

#include "shell/Application.h"
#include <QDir>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

#include "WindowWalk.h"
#include "shell/Drawing.h"
#include "shell/MainForm.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tw::Application app(argc, argv);
    QApplication::setApplicationName("Tagwerk");
    tw::DrawAsTheProgramDoes();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(u'-'))) {
        std::fprintf(stderr, "usage: tagwerk_screenshots [folder]\n");
        return 2;
    }
    const QString folder = args.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
                                          : args.first();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }

    // The pictures of an earlier run go: the set written is the set of now.
    QDir dir(folder);
    for (const QString& old : dir.entryList({QStringLiteral("[0-9][0-9][0-9]-*.png")}, QDir::Files))
        dir.remove(old);

    QTextStream out(stdout);
    int written = 0;
    int failed = 0;
    walk::WindowWalk windows;
    QStringList faultLines;
    windows.run([&](const walk::Step& step) {
        const QString base = QStringLiteral("%1/%2-%3").arg(folder).arg(written + 1, 3, 10, QChar(u'0')).arg(step.label());
        // A dialog of its own is pictured alone; a window as the screen shows it.
        QWidget* shown = step.frame ? static_cast<QWidget*>(&windows.main()) : step.window;
        if (shown->grab().save(base + QStringLiteral(".png")))
            ++written;
        else
            ++failed;
        if (step.frame && (step.frame->widget()->width() < step.window->width()
                           || step.frame->widget()->height() < step.window->height()))
            step.window->grab().save(base + QStringLiteral("-whole.png"));
        for (const QString& f : walk::LayoutFaults(step.window, step.frame) + walk::ScreenFaults(step.window, step.frame))
            faultLines << step.label() + QStringLiteral(": ") + f;
    });
    for (const QString& line : faultLines)
        out << line << '\n';
    for (const QString& item : windows.unavailable())
        out << "not available yet: " << item << '\n';
    out << written << " pictures in " << QDir(folder).absolutePath() << '\n';
    return failed ? 1 : 0;
}
