#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <vector>

class QWidget;

namespace tw {

// Message-box styles and results as Basic numbers them.
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
    vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

// Every question the program asks the user goes through here, so tests can
// answer it (DialogDouble) instead of a person.
class Dialogs {
public:
    // Message box; returns the button pressed (vbOK, vbYes, ...).
    static int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
    // Input box; returns the typed text, empty when cancelled.
    static QString InputBox(const QString& prompt, const QString& title = QString(),
                            const QString& defaultText = QString());
    // File dialogs with a Basic filter text ("Text (*.txt)|*.txt|All (*.*)|*.*");
    // return the chosen path, empty when cancelled.
    static QString GetOpenFileName(QWidget* parent, const QString& title,
                                   const QString& folder, const QString& vbFilter);
    static QString GetSaveFileName(QWidget* parent, const QString& title,
                                   const QString& folder, const QString& vbFilter);
    // Colour dialog; returns an invalid QColor when cancelled.
    static QColor ChooseColor(QWidget* parent, const QColor& initial);

    // "log File (*.log)|*.log" -> "log File (*.log)"; pairs joined by ";;".
    static QString ToQtFilter(const QString& vbFilter);
};

// Test double: once installed, records every question and answers from a
// script (then defaults: the default button, empty input, cancelled file
// dialog, cancelled colour dialog). Nothing is shown.
class DialogDouble {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Color };
    struct Question {
        Kind kind;
        QString text;    // message, prompt, or the dialog's title
        QString title;
        int style = 0;   // message-box style
        QString folder;  // file dialogs: start folder
        QString filter;  // file dialogs: Qt filter
    };

    DialogDouble();   // installs itself
    ~DialogDouble();  // uninstalls

    static DialogDouble* current();

    // Scripted answers, taken in order by the next questions of any kind.
    void answerMsgBox(int result) { answers_.push_back(result); }
    void answerText(const QString& text) { answers_.push_back(text); }   // input/file dialogs
    void answerColor(const QColor& c) { answers_.push_back(c); }

    const std::vector<Question>& questions() const { return questions_; }
    int count(Kind kind) const;
    const Question* last(Kind kind = Kind::MsgBox) const;
    QStringList messages() const; // texts of all message boxes asked
    void clear() { questions_.clear(); answers_.clear(); }

    // used by Dialogs
    QVariant take(const Question& q);

private:
    std::vector<Question> questions_;
    std::deque<QVariant> answers_;
    DialogDouble* previous_ = nullptr;
};

} // namespace tw
