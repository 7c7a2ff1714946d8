#include "TextShaping.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace tw {

namespace {

// The widgets whose text does not size anything the windows lay out: a box,
// list or pane is as large as its layout makes it, whatever it shows.
constexpr const char* kUnshapedClasses[] = {"QLineEdit", "QPlainTextEdit", "QTextEdit", "QAbstractItemView", "tw::LogView"};

// Gives those widgets the program's font, less its shaping, and again when
// the program's font changes (the desktop's font changed while it runs).
class UnshapedFonts : public QObject {
public:
    explicit UnshapedFonts(QObject* app) : QObject(app)
    {
        Apply();
        app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Applied once Qt has told every widget of the change.
        if (watched == parent() && event->type() == QEvent::ApplicationFontChange && !applying_)
            QMetaObject::invokeMethod(this, [this] { Apply(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void Apply()
    {
        applying_ = true;
        QFont font = QApplication::font();
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
        for (const char* className : kUnshapedClasses)
            QApplication::setFont(font, className);
        applying_ = false;
    }

    bool applying_ = false;
};

} // namespace

void SpareTextShapingInBoxesListsAndLogs()
{
    static QPointer<UnshapedFonts> fonts;
    if (qApp && !fonts)
        fonts = new UnshapedFonts(qApp);
}

void LeaveTextShapingToQt(QWidget* widget)
{
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* w : widgets) {
        QFont font = w->font();
        if (!(font.styleStrategy() & QFont::PreferNoShaping))
            continue;
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
        w->setFont(font);
    }
}

} // namespace tw
