#include "shell/Dialogs.h"

#include "shell/Busy.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace tw {
namespace {

DialogDouble* gDouble = nullptr;

struct ButtonDef {
    int result;
    QMessageBox::StandardButton qt;
};

std::vector<ButtonDef> buttonsOf(int style)
{
    switch (style & 0x0F) {
    case vbOKCancel: return {{vbOK, QMessageBox::Ok}, {vbCancel, QMessageBox::Cancel}};
    case vbAbortRetryIgnore:
        return {{vbAbort, QMessageBox::Abort}, {vbRetry, QMessageBox::Retry}, {vbIgnore, QMessageBox::Ignore}};
    case vbYesNoCancel:
        return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}, {vbCancel, QMessageBox::Cancel}};
    case vbYesNo: return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}};
    case vbRetryCancel: return {{vbRetry, QMessageBox::Retry}, {vbCancel, QMessageBox::Cancel}};
    default: return {{vbOK, QMessageBox::Ok}};
    }
}

int defaultResult(int style)
{
    const auto buttons = buttonsOf(style);
    const size_t index = static_cast<size_t>((style >> 8) & 0x03);
    return buttons[index < buttons.size() ? index : 0].result;
}

// The result a dismissed box (Escape, close button) gives.
int escapeResult(int style)
{
    const auto buttons = buttonsOf(style);
    for (const auto& b : buttons)
        if (b.result == vbCancel)
            return vbCancel;
    return buttons.size() == 1 ? buttons.front().result : buttons.back().result;
}

} // namespace

QString Dialogs::ToQtFilter(const QString& vbFilter)
{
    // Basic filters alternate description and pattern: "Desc|*.x|Desc2|*.y".
    // Qt shows the description, which already names its patterns.
    const QStringList parts = vbFilter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        if (desc.isEmpty() && pattern.isEmpty())
            continue;
        if (pattern.isEmpty() || desc.contains(u'(')) {
            out << desc;
        } else {
            QString p = pattern;
            p.replace(u';', u' ');
            out << desc + QStringLiteral(" (") + p + u')';
        }
    }
    return out.join(QStringLiteral(";;"));
}

int Dialogs::MsgBox(const QString& text, int style, const QString& title)
{
    ShowHeldEnabledChanges();  // the user answers with the window as it stands
    if (gDouble) {
        const QVariant a = gDouble->take({DialogDouble::Kind::MsgBox, text, title, style, {}, {}});
        return a.isValid() && a.canConvert<int>() ? a.toInt() : defaultResult(style);
    }
    QMessageBox box;
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const auto buttons = buttonsOf(style);
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons)
        set |= b.qt;
    box.setStandardButtons(set);
    const size_t def = static_cast<size_t>((style >> 8) & 0x03);
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].qt);
    const int pressed = box.exec();
    for (const auto& b : buttons)
        if (b.qt == pressed)
            return b.result;
    return escapeResult(style);
}

QString Dialogs::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    ShowHeldEnabledChanges();  // the user answers with the window as it stands
    if (gDouble) {
        const QVariant a = gDouble->take({DialogDouble::Kind::InputBox, prompt, title, 0, {}, {}});
        return a.isValid() ? a.toString() : QString();
    }
    bool ok = false;
    const QString t = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? t : QString();
}

namespace {

// QFileDialog's getOpenFileName or getSaveFileName.
using FileDialog = QString (*)(QWidget*, const QString&, const QString&, const QString&, QString*,
                               QFileDialog::Options);

// The file an open or a save dialog names: the double's answer in tests, the user's otherwise;
// empty when none is chosen.
QString AskFileName(DialogDouble::Kind kind, FileDialog dialog, QWidget* parent, const QString& title,
                    const QString& folder, const QString& vbFilter)
{
    const QString filter = Dialogs::ToQtFilter(vbFilter);
    ShowHeldEnabledChanges();  // the user answers with the window as it stands
    if (gDouble) {
        const QVariant a = gDouble->take({kind, title, title, 0, folder, filter});
        if (!gDouble->showsFileDialogs())
            return a.isValid() ? a.toString() : QString();
    }
    return dialog(parent, title, folder, filter, nullptr, QFileDialog::Options());
}

} // namespace

QString Dialogs::GetOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& vbFilter)
{
    return AskFileName(DialogDouble::Kind::OpenFile, &QFileDialog::getOpenFileName, parent, title, folder, vbFilter);
}

QString Dialogs::GetSaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& vbFilter)
{
    return AskFileName(DialogDouble::Kind::SaveFile, &QFileDialog::getSaveFileName, parent, title, folder, vbFilter);
}

QColor Dialogs::ChooseColor(QWidget* parent, const QColor& initial)
{
    ShowHeldEnabledChanges();  // the user answers with the window as it stands
    if (gDouble) {
        const QVariant a = gDouble->take({DialogDouble::Kind::Color, {}, {}, 0, {}, {}});
        return a.isValid() && a.canConvert<QColor>() ? a.value<QColor>() : QColor();
    }
    return QColorDialog::getColor(initial, parent);
}

namespace {

// A progress dialog over its window, with a Cancel button. It blocks no
// window: the window's close box and the program's stay for the user to
// take (the work gives itself up at its window's close). Its bar counts in
// thousandths of the whole, as a whole may not fit the bar's int. The dialog
// is its window's child and goes with it, if the window goes first.
class ProgressDialogBox : public ProgressBox {
public:
    ProgressDialogBox(QWidget* parent, const QString& label, const QString& title, qint64 total)
        : dialog_(new QProgressDialog(label, QStringLiteral("Cancel"), 0, kSteps, parent)),
          total_(std::max<qint64>(1, total))
    {
        dialog_->setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setMinimumDuration(500);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
    }
    ~ProgressDialogBox() override { delete dialog_.data(); }

    void setDone(qint64 done) override
    {
        const int step = int(std::clamp<qint64>(done * kSteps / total_, 0, kSteps));
        if (dialog_ && step != dialog_->value())
            dialog_->setValue(step);
    }

    bool canceled() const override { return !dialog_ || dialog_->wasCanceled(); }

private:
    static constexpr int kSteps = 1000;
    QPointer<QProgressDialog> dialog_;
    qint64 total_;
};

// The double's progress: cancelled once it reaches its answer; records how
// far it went.
class ProgressDouble : public ProgressBox {
public:
    ProgressDouble(std::shared_ptr<std::vector<qint64>> reached, std::optional<qint64> cancelAt)
        : reached_(std::move(reached)), at_(reached_->size()), cancelAt_(cancelAt)
    {
        reached_->push_back(0);
    }
    void setDone(qint64 done) override
    {
        (*reached_)[at_] = std::max((*reached_)[at_], done);
        if (cancelAt_ && done >= *cancelAt_)
            canceled_ = true;
    }
    bool canceled() const override { return canceled_; }

private:
    std::shared_ptr<std::vector<qint64>> reached_;
    std::size_t at_;
    std::optional<qint64> cancelAt_;
    bool canceled_ = false;
};

} // namespace

std::unique_ptr<ProgressBox> Dialogs::Progress(QWidget* parent, const QString& label, const QString& title,
                                               qint64 total)
{
    ShowHeldEnabledChanges();  // the user answers with the window as it stands
    if (gDouble)
        return gDouble->takeProgress({DialogDouble::Kind::Progress, label, title, 0, {}, {}, total});
    return std::make_unique<ProgressDialogBox>(parent, label, title, total);
}

// ---- DialogDouble ---------------------------------------------------------

DialogDouble::DialogDouble() : previous_(gDouble) { gDouble = this; }
DialogDouble::~DialogDouble() { gDouble = previous_; }

DialogDouble* DialogDouble::current() { return gDouble; }

QVariant DialogDouble::take(const Question& q)
{
    questions_.push_back(q);
    if (answers_.empty())
        return QVariant();
    QVariant a = answers_.front();
    answers_.pop_front();
    return a;
}

std::unique_ptr<ProgressBox> DialogDouble::takeProgress(const Question& q)
{
    questions_.push_back(q);
    std::optional<qint64> cancelAt;
    if (!progressCancels_.empty()) {
        cancelAt = progressCancels_.front();
        progressCancels_.pop_front();
    }
    return std::make_unique<ProgressDouble>(progressReached_, cancelAt);
}

int DialogDouble::count(Kind kind) const
{
    int n = 0;
    for (const auto& q : questions_)
        if (q.kind == kind)
            ++n;
    return n;
}

const DialogDouble::Question* DialogDouble::last(Kind kind) const
{
    for (auto it = questions_.rbegin(); it != questions_.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

QStringList DialogDouble::messages() const
{
    QStringList out;
    for (const auto& q : questions_)
        if (q.kind == Kind::MsgBox)
            out << q.text;
    return out;
}

} // namespace tw
