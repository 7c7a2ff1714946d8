// The keyboard focus through every window's commands, as a mouse clicks them:
// each shown, enabled button of every window (opened from its menu), of each
// page of its tab bars and of each choice of its lists gets the focus, as a
// mouse's press gives it, and is clicked. The focus passes through no control
// on the way (each would paint, and a box would run its leaving rule), and a
// button still there and enabled afterwards has it again, unless the command
// gave it to a control of its own.

#include "ProgramWalk.h"

#include <QAbstractButton>

#include <iostream>
#include <set>
#include <vector>

namespace {

using namespace sweep;

constexpr qint64 kClickLimitMs = 10000;

// The controls of one window that get the focus while it stands.
class FocusTrail : public QObject {
public:
    explicit FocusTrail(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~FocusTrail() override { qApp->removeEventFilter(this); }

    std::vector<QPointer<QWidget>> gained;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            if (window_ && w->window() == window_ && w->focusPolicy() != Qt::NoFocus)
                gained.push_back(w);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

QString Name(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), b->text().simplified());
    return QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

class FocusSweep : public ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // Every button of every window clicked on the delivered desk: the sweep
        // checks where the focus stays, which the air's pace does not change.
        loadField = [this] { return sim.LoadDefaultFieldWithoutAirTime(); };
    }

    void ClickEach(const QString& name, const std::function<void()>& reopen, const std::function<void()>& choice,
                   std::set<QString>& done)
    {
        const auto ensure = [&] { return Reopened(name, reopen, choice); };
        EachNewButton(ensure, done, [&](QPointer<QWidget> window, const QString& key, QPushButton* pushButton) {
            QPointer<QPushButton> button = pushButton;
            main->activateWindow();
            button->setFocus(Qt::MouseFocusReason);
            Settle();
            if (QApplication::focusWidget() != button)
                return;   // a button the mouse gives no focus
            const std::string where = name.toStdString() + " " + key.toStdString();
            ++clicked_;
            dialogs.clear();
            FocusTrail trail(button->window());
            Click(button, window, kClickLimitMs);
            Settle();
            QWidget* focus = QApplication::focusWidget();
            for (const QPointer<QWidget>& got : trail.gained)
                if (got && got != focus && got != button)
                    ADD_FAILURE() << where << ": the focus passed through " << Name(got).toStdString();
            if (window && button && button->isEnabled() && button->isVisible() && window->isVisible() &&
                focus != button && trail.gained.empty())
                ADD_FAILURE() << where << ": the focus is not back on the button but on "
                              << (focus ? Name(focus).toStdString() : std::string("nothing"));
        });
    }

    void Visit(const QString& name, const std::function<void()>& reopen)
    {
        std::set<QString> done;
        ClickEach(name, reopen, [] {}, done);
        Choices<QTabBar>(name, reopen, ChooseTab, done);
        Choices<QComboBox>(name, reopen, ChooseListItem, done);
    }

    // The buttons each choice of the window's choosers of the kind shows.
    template <typename Chooser>
    void Choices(const QString& name, const std::function<void()>& reopen, void (*choose)(Chooser*, int),
                 std::set<QString>& done)
    {
        ChoicesOf<Chooser>(name, choose, [&](const std::function<void()>& choice) {
            if (!Reopened(name, reopen, choice))
                return false;
            choice();
            Settle();
            ClickEach(name, reopen, choice, done);
            return true;
        });
    }

    int clicked_ = 0;
};

TEST_F(FocusSweep, TheFocusStaysWithTheButtonThatRanTheCommand)
{
    const Walked walked =
        WalkEveryWindow([this](const QString& name, const QString&, const std::function<void()>& reopen) { Visit(name, reopen); });
    ASSERT_TRUE(walked.started) << sim.LastError();
    EXPECT_GT(clicked_, 0);
    std::cout << "Focus sweep: " << clicked_ << " buttons clicked with the focus on them\n";
}

}  // namespace
