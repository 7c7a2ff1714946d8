// The layout check itself, on small windows with one fault each: it finds
// what a person would see as broken and nothing in a sound window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "WindowWalk.h"

namespace {

struct Case {
    const char* what;
    std::function<void(QWidget*)> build;
    const char* finds;   // part of the fault text; "" for a sound window
};

const Case kCases[] = {
    {"sound window",
     [](QWidget* w) {
         (new QPushButton(QStringLiteral("Save Log"), w))->setGeometry(10, 10, 100, 28);
         (new QLabel(QStringLiteral("request ="), w))->setGeometry(10, 50, 100, 20);
     },
     ""},
    {"a button over a label",
     [](QWidget* w) {
         (new QPushButton(QStringLiteral("Save Log"), w))->setGeometry(10, 10, 100, 28);
         (new QLabel(QStringLiteral("request ="), w))->setGeometry(50, 20, 100, 20);
     },
     "overlap"},
    {"a caption cut by its label",
     [](QWidget* w) { (new QLabel(QStringLiteral("password number ="), w))->setGeometry(10, 10, 40, 20); },
     "needs"},
    {"a check box caption cut",
     [](QWidget* w) { (new QCheckBox(QStringLiteral("cumulative anticollision"), w))->setGeometry(10, 10, 60, 20); },
     "needs"},
    {"a frame title cut",
     [](QWidget* w) { (new QGroupBox(QStringLiteral("SYSTEM INFO for one transponder"), w))->setGeometry(10, 10, 60, 80); },
     "title"},
    {"a control outside its frame",
     [](QWidget* w) {
         auto* frame = new QGroupBox(QStringLiteral("AFI"), w);
         frame->setGeometry(10, 10, 120, 60);
         (new QPushButton(QStringLiteral("Write"), frame))->setGeometry(80, 20, 80, 24);
     },
     "lies outside"},
    {"a control squeezed by its layout",
     [](QWidget* w) {
         // A panel placed smaller than its layout needs.
         auto* panel = new QWidget(w);
         panel->setGeometry(0, 0, 60, 60);
         auto* layout = new QVBoxLayout(panel);
         for (int i = 0; i < 6; ++i)
             layout->addWidget(new QPushButton(QStringLiteral("Write Sector Password"), panel));
     },
     "squeezed"},
};

} // namespace

TEST(LayoutFaults, FindsEachFaultAndNothingInASoundWindow)
{
    for (const Case& c : kCases) {
        QWidget window;
        window.resize(300, 200);
        c.build(&window);
        window.show();
        const QStringList faults = walk::LayoutFaults(&window, nullptr);
        if (!*c.finds) {
            EXPECT_TRUE(faults.isEmpty()) << c.what << ": " << faults.join(u'\n').toStdString();
            continue;
        }
        EXPECT_TRUE(faults.join(u'\n').contains(QLatin1String(c.finds)))
            << c.what << ": " << faults.join(u'\n').toStdString();
    }
}
