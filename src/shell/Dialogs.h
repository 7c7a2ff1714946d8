#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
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

// The progress of a long operation, with its Cancel button.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    // How much of the whole is done.
    virtual void setDone(qint64 done) = 0;
    // The user asked to cancel.
    virtual bool canceled() const = 0;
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
    // The progress of an operation of `total` (bytes, lines...) over the
    // window of `parent`: a progress dialog with a Cancel button, shown once
    // the operation has run about half a second and looks like lasting longer.
    // It goes with the object.
    static std::unique_ptr<ProgressBox> Progress(QWidget* parent, const QString& label, const QString& title,
                                                 qint64 total);

    // "log File (*.log)|*.log" -> "log File (*.log)"; pairs joined by ";;".
    static QString ToQtFilter(const QString& vbFilter);
};

// Test double: once installed, records every question and answers from a
// script (then defaults: the default button, empty input, cancelled file
// dialog, cancelled colour dialog). Nothing is shown.
class DialogDouble {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Color, Progress };
    struct Question {
        Kind kind;
        QString text;    // message, prompt, or the dialog's title
        QString title;
        int style = 0;   // message-box style
        QString folder;  // file dialogs: start folder
        QString filter;  // file dialogs: Qt filter
        qint64 total = 0;  // progress: the whole
    };

    DialogDouble();   // installs itself
    ~DialogDouble();  // uninstalls

    static DialogDouble* current();

    // Scripted answers, taken in order by the next questions of any kind.
    void answerMsgBox(int result) { answers_.push_back(result); }
    void answerText(const QString& text) { answers_.push_back(text); }   // input/file dialogs
    void answerColor(const QColor& c) { answers_.push_back(c); }
    // The next progress shown is cancelled once `done` of its whole is done
    // (progresses take only these answers, in order; without one, none is
    // cancelled).
    void cancelProgressAt(qint64 done) { progressCancels_.push_back(done); }
    // How far each progress shown went, in order.
    const std::vector<qint64>& progressReached() const { return *progressReached_; }

    // From now on file dialogs are shown as the program shows them (the
    // question still recorded), for a test that fills one in as a user does.
    void showFileDialogs(bool show) { showFileDialogs_ = show; }
    bool showsFileDialogs() const { return showFileDialogs_; }

    const std::vector<Question>& questions() const { return questions_; }
    int count(Kind kind) const;
    const Question* last(Kind kind = Kind::MsgBox) const;
    QStringList messages() const; // texts of all message boxes asked
    void clear()
    {
        questions_.clear();
        answers_.clear();
        progressCancels_.clear();
    }

    // used by Dialogs
    QVariant take(const Question& q);
    std::unique_ptr<ProgressBox> takeProgress(const Question& q);

private:
    std::vector<Question> questions_;
    std::deque<QVariant> answers_;
    std::deque<qint64> progressCancels_;
    std::shared_ptr<std::vector<qint64>> progressReached_ = std::make_shared<std::vector<qint64>>();
    DialogDouble* previous_ = nullptr;
    bool showFileDialogs_ = false;
};

} // namespace tw
