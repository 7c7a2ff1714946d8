#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tagwerk");
    QMainWindow window;
    window.setWindowTitle("  QA70NX development software - 2.3.1 ");
    window.showMaximized();
    return app.exec();
}
