#include "TextShaping.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace tw {

namespace {

// The widgets whose text does not size anything the windows lay out: a box,
// list or pane is as large as its layout makes it, whatever it shows.
constexpr const char* kUnshapedClasses[] = {"QLineEdit", "QPlainTextEdit", "QTextEdit", "QAbstractItemView"};

} // namespace

void SpareTextShapingInBoxesListsAndLogs()
{
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    for (const char* className : kUnshapedClasses)
        QApplication::setFont(font, className);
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
