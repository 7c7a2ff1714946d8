#include "WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QRegularExpression>

#include "ProgramWindows.h"
#include "SimControl.h"
#include "TempConfig.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "tools/DemoKitTools.h"
#include "shell/AccessCodeDialog.h"
#include "shell/AppState.h"
#include "shell/ConnectionStatus.h"
#include "shell/ExchangeLog.h"
#include "shell/Detection.h"
#include "shell/Dialogs.h"
#include "shell/MainForm.h"
#include "shell/ProductDispatch.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace walk {

namespace {

// Items that open no window of the program.
const QSet<QString> kNoWindow = {QStringLiteral("mnuHexorelExe"), QStringLiteral("mnubackgroundcolor")};

// States a window shows only after a few clicks, as a user reaches them.
struct NamedState {
    QString window;
    QString state;
    std::function<void(QWidget*)> reach;
};

void ReadBlocks(frmQA70NX_ISO15693_UI* w)
{
    w->tabStripchoice->setCurrentIndex(1);
    w->txtUserAddress[0]->setText(QStringLiteral("00"));
    w->txtUserAddress[1]->setText(QStringLiteral("0F"));
    w->cmdReadMultipleBlocks->click();
}

const NamedState kNamedStates[] = {
    {tw::win::ISO15693, QStringLiteral("system info"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO15693_UI*>(window);
         w->tabStripchoice->setCurrentIndex(0);
         w->cmdInventory->click();
         w->cmdGetSystemInfo->click();
     }},
    {tw::win::ISO15693, QStringLiteral("memory list"),
     [](QWidget* window) { ReadBlocks(static_cast<frmQA70NX_ISO15693_UI*>(window)); }},
    {tw::win::ISO15693, QStringLiteral("memory list and write panel"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO15693_UI*>(window);
         ReadBlocks(w);
         w->cmdShowWriteSingleBlockData->click();
     }},
    {tw::win::ISO14443B_NFC, QStringLiteral("NFC TYPE 4B TAG panel"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443B_NFC_UI*>(window)->cmdShowWindows[1]->click(); }},
    // The ISO14443-A console with the default field's type 2 tag.
    {tw::win::ISO14443A, QStringLiteral("NDEF read"),
     [](QWidget* window) { static_cast<frmQA70NX_ISO14443A_UI*>(window)->cmdReadNdefIso1443A->click(); }},
    {tw::win::ISO14443A, QStringLiteral("memory list and compatibility write panel"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_ISO14443A_UI*>(window);
         w->cmd_ISO14443A_Anticol_Process_NEW->click();
         w->txtUserAddress[0]->setText(QStringLiteral("04"));
         w->cmd_ISO14443A_Read->click();
         w->cmd_ISO14443A_Write_compatibility->click();
     }},
    // The tool box with the reader's answers in its boxes, and the calibration's.
    {tw::win::DemoKitTools, QStringLiteral("library calls answered"),
     [](QWidget* window) {
         auto* w = static_cast<frmQA70NX_DemoKit_tools*>(window);
         using T = frmQA70NX_DemoKit_tools;
         for (int call : {T::Echo, T::IDN, T::InterfacePinState, T::DLLrevision, T::MCUrevision, T::HardwareVersion})
             if (w->call(call).button->isEnabled())
                 w->call(call).button->click();
         w->cmdCalibrateTagDetection->click();
     }},
};

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString ShownText(const QString& caption) { return tw::ShownCaption(caption); }

QString FileSafe(QString text)
{
    text = ShownText(text).trimmed();
    for (QChar& c : text)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'.')
            c = u'_';
    while (text.contains(QLatin1String("__")))
        text.replace(QLatin1String("__"), QLatin1String("_"));
    return text;
}

void CollectItems(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectItems(a->menu(), out);
        else if (!a->isSeparator() && !a->text().startsWith(QLatin1String("---")))
            out << a;
    }
}

// The widgets shown in the window, as a set, to tell whether a click changed
// what a person sees.
QSet<const QWidget*> ShownSet(const QWidget* window)
{
    QSet<const QWidget*> out;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window))
            out.insert(w);
    return out;
}

// The option checked now among those the option excludes.
QRadioButton* CheckedPartner(QRadioButton* option)
{
    if (QButtonGroup* group = option->group())
        return qobject_cast<QRadioButton*>(group->checkedButton());
    for (QRadioButton* other : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other->isChecked())
            return other;
    return nullptr;
}

} // namespace

QString Step::label() const
{
    QStringList parts;
    parts << (item.isEmpty() ? QStringLiteral("start") : item) << windowName;
    if (!state.isEmpty())
        parts << state;
    return FileSafe(parts.join(u'-'));
}

struct WindowWalk::Impl {
    TempConfig config;
    tw::DialogDouble dialogs;
    SimControl sim;
    std::unique_ptr<MainForm> main;
    std::function<void(const Step&)> visit;
    QString item;

    QHash<QString, QWidget*> openWindows() const
    {
        QHash<QString, QWidget*> out;
        for (const QString& name : tw::Windows().registeredNames())
            if (QWidget* w = tw::Windows().find(name))
                out.insert(name, w);
        return out;
    }

    void show(const QString& name, QWidget* w, const QString& state)
    {
        Settle();
        visit(Step{item, name, state, w, tw::Windows().frame(name)});
    }

    // The window as it opened, then its tabs, its command list and the
    // option buttons that change what it shows, the write panels its
    // buttons open, then its named states.
    void visitStates(const QString& name, QWidget* w)
    {
        QPointer<QWidget> alive = w;
        show(name, w, QString());
        optionStates(name, w, QString());
        panelStates(name, w, QString());

        auto* tabs = w->findChild<QTabBar*>();
        if (tabs && tabs->isVisibleTo(w)) {
            for (int i = 0; i < tabs->count() && alive; ++i) {
                tabs->setCurrentIndex(i);
                const QString state = QStringLiteral("tab %1").arg(ShownText(tabs->tabText(i)).trimmed());
                show(name, w, state);
                optionStates(name, w, state);
                panelStates(name, w, state);
            }
        }

        for (QComboBox* list : w->findChildren<QComboBox*>()) {
            if (!alive || !list->objectName().contains(QLatin1String("CommandList")) || !list->isVisibleTo(w))
                continue;
            for (int i = 1; i < list->count() && alive; ++i) {
                // Chosen as a user chooses it.
                list->setCurrentIndex(i);
                emit list->activated(i);
                const QString state = QStringLiteral("command %1").arg(list->itemText(i).simplified().left(32));
                show(name, w, state);
                optionStates(name, w, state);
            }
        }

        for (const NamedState& s : kNamedStates) {
            if (!alive || s.window != name)
                continue;
            s.reach(w);
            if (alive)
                show(name, w, s.state);
        }
    }

    // Each "Write…" button that opens a panel of data to write is one more
    // state; the panel's Cancel closes it again.
    void panelStates(const QString& name, QWidget* w, const QString& base)
    {
        QPointer<QWidget> alive = w;
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        for (const QPointer<QPushButton> button : buttons) {
            if (!alive || !button || !button->isVisibleTo(w) || !button->isEnabled()
                || !ShownText(button->text()).trimmed().startsWith(QLatin1String("Write"), Qt::CaseInsensitive))
                continue;
            const auto before = ShownSet(w);
            button->click();
            Settle();
            if (!alive)
                return;
            const auto after = ShownSet(w);
            if (after == before || !button)
                continue;
            const QString state = (base.isEmpty() ? QString() : base + QStringLiteral(", "))
                                  + QStringLiteral("panel %1").arg(ShownText(button->text()).trimmed());
            show(name, w, state);
            for (QPushButton* cancel : w->findChildren<QPushButton*>()) {
                if (alive && !before.contains(cancel) && cancel->isVisibleTo(w)
                    && ShownText(cancel->text()).trimmed().compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
                    cancel->click();
                    Settle();
                    break;
                }
            }
        }
    }

    // Each option button that changes what the window shows is one more state.
    void optionStates(const QString& name, QWidget* w, const QString& base)
    {
        QPointer<QWidget> alive = w;
        const QList<QRadioButton*> options = w->findChildren<QRadioButton*>();
        for (const QPointer<QRadioButton> option : options) {
            if (!alive || !option || !option->isVisibleTo(w) || !option->isEnabled() || option->isChecked())
                continue;
            const auto before = ShownSet(w);
            const QPointer<QRadioButton> previous = CheckedPartner(option);
            option->click();
            Settle();
            if (!alive || !option)
                return;
            if (ShownSet(w) != before) {
                const QString state = (base.isEmpty() ? QString() : base + QStringLiteral(", "))
                                      + QStringLiteral("option %1").arg(ShownText(option->text()).trimmed());
                show(name, w, state);
                // Back to the choice before, so the next options show from it.
                if (alive && previous && previous->isVisibleTo(w) && previous->isEnabled()) {
                    previous->click();
                    Settle();
                }
            }
        }
    }

    void closeAll()
    {
        for (const QString& name : tw::Windows().registeredNames())
            tw::Windows().close(name);
        Settle();
    }
};

WindowWalk::WindowWalk(QSize screen) : impl_(std::make_unique<Impl>())
{
    tw::SetWaitScale(0.0);
    impl_->sim.Reset();
    impl_->sim.LoadDefaultField();
    tw::App().Reset();
    tw::Connection().Reset();
    tw::Windows().clear();
    tw::SetProductsFile(QString());
    registerProgramWindows(tw::Windows());

    impl_->main = std::make_unique<MainForm>();
    MainForm& m = *impl_->main;
    m.endProgram = [] {};
    m.runPasswordDialog = [this](frm_Password& dialog) {
        dialog.show();
        Settle();
        impl_->visit(Step{impl_->item, tw::win::Password, QString(), &dialog, nullptr});
        // The right code, as a user types it: the window behind it is walked too.
        dialog.txtPassword->setText(tw::App().gPasswordText);
        dialog.cmdOK->click();
        dialog.hide();
        return int(dialog.result());
    };
    m.MDIForm_Load();
    // The frame takes the whole screen but its title bar, as maximised on a
    // laptop under a window manager.
    m.setWindowState(Qt::WindowNoState);
    m.setGeometry(QRect(QPoint(0, 0), screen - QSize(0, kTitleBarHeight)));
    m.show();
    Settle();
}

WindowWalk::~WindowWalk()
{
    impl_->closeAll();
    impl_->main.reset();
    tw::Windows().clear();
    Settle();
}

MainForm& WindowWalk::main() { return *impl_->main; }

void WindowWalk::run(const std::function<void(const Step&)>& visit)
{
    Impl& d = *impl_;
    d.visit = visit;
    unavailable_.clear();

    // The detection window as the program starts, then offering the chips.
    auto* detection = qobject_cast<frmQA70NX_Detection*>(tw::Windows().find(tw::win::Detection));
    if (detection) {
        detection->setTimerDriven(false);
        d.show(tw::win::Detection, detection, QString());
        detection->tmrSplash_Timer();
        detection->tmrSplash_Timer();
        d.show(tw::win::Detection, detection, QStringLiteral("chip choice"));
        detection->cmdRFtransponderChoise_Click(1);
        detection->tmrSplash_Timer();
        Settle();
    }

    QList<QAction*> items;
    for (QAction* top : d.main->menuBar()->actions())
        if (top->menu())
            CollectItems(top->menu(), items);

    for (QAction* item : items) {
        if (kNoWindow.contains(item->objectName()))
            continue;
        d.closeAll();
        d.item = ShownText(item->text()).trimmed();
        const auto before = d.openWindows();
        d.dialogs.clear();
        item->setEnabled(true);   // every chip's items, whichever chip was chosen
        item->trigger();
        Settle();
        if (d.dialogs.messages().contains(tw::NotAvailableText(item->text())))
            unavailable_ << d.item;
        const auto after = d.openWindows();
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) == it.value())
                continue;
            QMdiSubWindow* frame = tw::Windows().frame(it.key());
            if (frame && !frame->isVisible())
                continue;
            d.visitStates(it.key(), it.value());
        }
    }
    d.closeAll();
    d.item.clear();
}

// ---- layout faults -------------------------------------------------------------

namespace {

// Controls whose inner widgets (viewports, scroll bars, editors) are their own.
bool IsLeaf(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
           || qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w);
}

bool IsControl(const QWidget* w) { return IsLeaf(w) || qobject_cast<const QGroupBox*>(w); }

QString NameOf(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(w->metaObject()->className());
        QString text;
        if (auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            text = g->title();
        if (!text.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(ShownText(text).trimmed().left(40));
        else
            name += QStringLiteral(" at %1,%2").arg(w->x()).arg(w->y());
    }
    return name;
}

void CollectShown(const QWidget* window, const QWidget* parent, QList<const QWidget*>& out)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(window))
            continue;
        out << w;
        if (!IsLeaf(w))
            CollectShown(window, w, out);
    }
}

bool LayoutHolds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && LayoutHolds(item->layout(), w)))
            return true;
    }
    return false;
}

// A widget whose size its parent's layout gives.
bool InLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && LayoutHolds(parent->layout(), w);
}

int WidestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width the caption needs beyond the control's own, or 0 when it fits.
QString CaptionFault(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room.width())
                    return QStringLiteral("the word \"%1\" is wider than its label").arg(word);
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("\"%1\" needs %2 px height, has %3").arg(text.left(40))
                    .arg(label->heightForWidth(label->width())).arg(label->height());
            return {};
        }
        const QString shown = label->buddy() || text.contains(QLatin1String("&&")) ? ShownText(text) : text;
        const int need = WidestLine(fm, shown);
        if (need > room.width())
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(shown.left(40)).arg(need).arg(room.width());
        return {};
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        const QString shown = ShownText(button->text());
        const int need = WidestLine(fm, shown) + 6;
        if (!shown.isEmpty() && need > button->width())
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(shown.left(40)).arg(need).arg(button->width());
        return {};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return {};
        const int need = button->sizeHint().width();
        if (need > button->width())
            return QStringLiteral("\"%1\" needs %2 px, has %3")
                .arg(ShownText(button->text()).left(40)).arg(need).arg(button->width());
        return {};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        const QString title = ShownText(box->title());
        const int need = fm.horizontalAdvance(title) + 16;
        if (!title.isEmpty() && need > box->width())
            return QStringLiteral("title \"%1\" needs %2 px, has %3").arg(title.left(40)).arg(need).arg(box->width());
        return {};
    }
    return {};
}

// The room a line edit gives its text: its width less its frame and the
// edit's own margins on both sides.
int TextRoom(const QLineEdit* box)
{
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins margins = box->textMargins();
    return box->width() - 2 * frame - 4 - margins.left() - margins.right();
}

// Controls a user must reach without scrolling: command buttons and the
// request and answer boxes.
bool MustBeInView(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// What a framed window shows without scrolling on the screen it stands on.
void ViewFaults(const QWidget* window, const QMdiSubWindow* frame, const QList<const QWidget*>& shown,
                QStringList& faults)
{
    auto* scroller = qobject_cast<const QAbstractScrollArea*>(frame->widget());
    if (!scroller)
        return;
    const QSize load = tw::FramedLoadSize(frame);
    const QSize least = window->layout() ? window->minimumSizeHint().expandedTo(window->minimumSize())
                                         : window->minimumSize();
    if (load.isValid() && (least.width() > load.width() || least.height() > load.height()))
        faults << QStringLiteral("the window needs at least %1x%2, more than its load size %3x%4")
                      .arg(least.width()).arg(least.height()).arg(load.width()).arg(load.height());

    // A laid-out window gives way down to its least size: when that is more
    // than the frame shows, the frame scrolls.
    const QSize room = scroller->size();
    if (window->layout() && (least.width() > room.width() || least.height() > room.height()))
        faults << QStringLiteral("the window needs at least %1x%2, more than its frame shows (%3x%4)")
                      .arg(least.width()).arg(least.height()).arg(room.width()).arg(room.height());

    // The part of the window in view when its frame is scrolled to the start.
    const QRect view(QPoint(0, 0), scroller->viewport()->size());
    QSet<const QWidget*> logs;
    for (const tw::ExchangeLog* log : window->findChildren<tw::ExchangeLog*>())
        if (log->pane())
            logs.insert(log->pane());
    for (const QWidget* w : shown) {
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        if (logs.contains(w)) {
            auto* pane = static_cast<const QPlainTextEdit*>(w);
            const int margin = int(pane->document()->documentMargin());
            const int inView = place.intersected(view).height() - (pane->height() - pane->viewport()->height());
            const int lines = qMax(0, inView - 2 * margin) / pane->fontMetrics().lineSpacing();
            if (lines < kLeastLogLines)
                faults << QStringLiteral("the log pane %1 shows %2 lines in view (at least %3)")
                              .arg(NameOf(w)).arg(lines).arg(kLeastLogLines);
            continue;
        }
        if (MustBeInView(w) && !view.contains(place))
            faults << QStringLiteral("%1 is out of view at %2,%3 (the frame shows %4x%5)")
                          .arg(NameOf(w)).arg(place.x()).arg(place.y()).arg(view.width()).arg(view.height());
        // A read-only box shows its answer whole, unless it already spans
        // most of the window: such a box cannot grow, its text scrolls.
        if (auto* box = qobject_cast<const QLineEdit*>(w);
            box && box->isReadOnly() && !box->text().isEmpty() && box->width() * 4 < window->width() * 3) {
            const int need = box->fontMetrics().horizontalAdvance(box->displayText());
            if (need > TextRoom(box))
                faults << QStringLiteral("%1: \"%2\" is cut (needs %3 px, has %4)")
                              .arg(NameOf(w), box->displayText().left(40)).arg(need).arg(TextRoom(box));
        }
    }
}

} // namespace

QStringList LayoutFaults(const QWidget* window, const QMdiSubWindow* frame)
{
    QStringList faults;

    if (frame) {
        // The frame shows the whole window, or scroll bars reach the rest,
        // and the frame lies inside the area.
        const QWidget* inside = frame->widget();
        auto* scroller = qobject_cast<const QAbstractScrollArea*>(inside);
        const bool wideEnough = inside->width() >= window->width()
                                || (scroller && scroller->horizontalScrollBar()->isVisible());
        const bool highEnough = inside->height() >= window->height()
                                || (scroller && scroller->verticalScrollBar()->isVisible());
        if (!wideEnough || !highEnough)
            faults << QStringLiteral("the frame (%1x%2) shows less than the window (%3x%4) without scroll bars")
                          .arg(inside->width()).arg(inside->height()).arg(window->width()).arg(window->height());
        const QWidget* area = frame->parentWidget();
        if (area && !area->rect().contains(frame->geometry()))
            faults << QStringLiteral("the frame reaches beyond the area");
        if (window->width() < 40 || window->height() < 40)
            faults << QStringLiteral("the window is collapsed (%1x%2)").arg(window->width()).arg(window->height());
    }

    QList<const QWidget*> shown;
    CollectShown(window, window, shown);

    QList<const QWidget*> controls;
    QList<QRect> places;
    for (const QWidget* w : shown) {
        // Every shown widget lies inside its parent.
        const QWidget* parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 lies outside %2").arg(NameOf(w), NameOf(parent));
        if (InLayout(w)) {
            // What the layout gives at least: a minimum set on the widget,
            // else its minimum size hint (unless its policy ignores it).
            const QSize hint = w->minimumSizeHint();
            const QSizePolicy policy = w->sizePolicy();
            const int needWidth = w->minimumWidth() > 0 ? w->minimumWidth()
                                  : policy.horizontalPolicy() == QSizePolicy::Ignored ? 0 : hint.width();
            const int needHeight = w->minimumHeight() > 0 ? w->minimumHeight()
                                   : policy.verticalPolicy() == QSizePolicy::Ignored ? 0 : hint.height();
            const QSize need = QSize(needWidth, needHeight).boundedTo(w->maximumSize());
            if (w->width() < need.width() || w->height() < need.height())
                faults << QStringLiteral("%1 is squeezed to %2x%3 (needs %4x%5)")
                              .arg(NameOf(w)).arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
        }
        if (!IsControl(w))
            continue;
        if (const QString f = CaptionFault(w); !f.isEmpty())
            faults << QStringLiteral("%1: %2").arg(NameOf(w), f);
        controls << w;
        places << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }

    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (places[i].intersects(places[j]))
                faults << QStringLiteral("%1 and %2 overlap").arg(NameOf(a), NameOf(b));
        }
    }
    return faults;
}

QStringList ScreenFaults(const QWidget* window, const QMdiSubWindow* frame)
{
    QStringList faults;
    if (!frame)
        return faults;
    QList<const QWidget*> shown;
    CollectShown(window, window, shown);
    ViewFaults(window, frame, shown, faults);
    return faults;
}

} // namespace walk
