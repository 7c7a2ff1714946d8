#include "shell/MaskBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace tw {

namespace {

class CaretToStart : public QObject {
public:
    explicit CaretToStart(QLineEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            focusByMouse_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            box_->setCursorPosition(0);
            break;
        case QEvent::MouseButtonRelease:
            // The press that brought the focus has placed the caret where it hit.
            if (focusByMouse_) {
                focusByMouse_ = false;
                box_->setCursorPosition(0);
            }
            break;
        case QEvent::FocusOut:
            focusByMouse_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* box_;
    bool focusByMouse_ = false;
};

} // namespace

QLineEdit* NewMaskBox(const QString& mask, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setInputMask(mask);
    new CaretToStart(box);
    return box;
}

} // namespace tw
