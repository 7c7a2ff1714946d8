// A box's leave handler runs when the user leaves the box, not when the box's
// window goes away: a window taken apart with the focus in one of its boxes
// must not call back into the part of it already gone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/BoxKeys.h"

namespace {

// A window whose box's leave handler reads the window's own state, as the
// program's windows do; `alive` turns false as its destructor runs.
class Owner : public QWidget {
public:
    Owner()
    {
        box = new QLineEdit(this);
        other = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(other);
        new tw::BoxKeys(box, tw::KeyRule::Hex, [this] { left.push_back(alive); });
    }
    ~Owner() override { alive = false; }

    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
    bool alive = true;
    std::vector<bool>& left = Calls();

    static std::vector<bool>& Calls()
    {
        static std::vector<bool> calls;
        return calls;
    }
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(BoxKeys, LeavingTheBoxRunsItsHandlerAndTheWindowGoingAwayDoesNot)
{
    Owner::Calls().clear();
    auto* window = new Owner;
    window->show();
    window->activateWindow();
    window->box->setFocus(Qt::OtherFocusReason);
    Settle();

    // The user leaves the box for another one: the handler runs.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window->box, &leave);
    ASSERT_EQ(Owner::Calls(), std::vector<bool>{true});

    // Taken apart with the focus still in the box: no call into the window.
    window->box->setFocus(Qt::OtherFocusReason);
    Settle();
    delete window;
    EXPECT_EQ(Owner::Calls(), std::vector<bool>{true});
}
