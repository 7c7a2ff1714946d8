#include "widgets/IBlockBoxes.h"

#include <QLineEdit>

namespace ndef4 {

ExchangeBoxes LineEditBoxes(QLineEdit* frameName, QLineEdit* request, QLineEdit* answer)
{
    ExchangeBoxes boxes;
    boxes.frameName = [frameName] { return frameName->text(); };
    boxes.clearFrames = [request, answer] {
        answer->clear();
        if (request)
            request->clear();
    };
    boxes.answerCapacity = [answer] { return answer->maxLength(); };
    boxes.showAnswer = [answer](const QString& text) {
        // Most blocks leave the box empty: no new layout for the same text.
        if (answer->text() != text)
            answer->setText(text);
    };
    return boxes;
}

}  // namespace ndef4
