#include "shell/ProgramStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>
#include <utility>
#include <vector>

namespace tw {
namespace {

bool IsFusionItself(const QStyle* style)
{
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// What a group box's title rectangle is worked out from.
struct TitleKey {
    int subControl;
    QRect rect;
    QString text;
    int subControls;
    int alignment;
    int features;
    int direction;
    int dpi;

    bool operator==(const TitleKey&) const = default;
};

size_t qHash(const TitleKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.subControl, k.rect.x(), k.rect.y(), k.rect.width(), k.rect.height(), k.text,
                      k.subControls, k.alignment, k.features, k.direction, k.dpi);
}

// What a group box's frame picture is drawn from, in one number: its size,
// the height of its title's line, whether it is checkable or untitled, the
// screen's pixel ratio and the painter's hints.
quint64 FrameKey(QSize size, int lineHeight, bool checkable, bool untitled, qreal ratio, QPainter::RenderHints hints)
{
    const auto field = [](int value, int bits) { return quint64(qBound(0, value, (1 << bits) - 1)); };
    return field(size.width(), 16) << 48 | field(size.height(), 16) << 32 | field(lineHeight, 10) << 22 |
           quint64(checkable) << 21 | quint64(untitled) << 20 | field(qRound(ratio * 100), 12) << 8 |
           field(int(hints), 8);
}

class ProgramStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override
    {
        const auto* box = control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
        if (!box)
            return QProxyStyle::subControlRect(control, option, subControl, widget);
        const TitleKey key{int(subControl),        box->rect,           box->text,
                           int(box->subControls),  int(box->textAlignment), int(box->features),
                           int(box->direction),    widget ? widget->logicalDpiY() : 0};
        // The same text and place in another font is another rectangle.
        std::vector<std::pair<QFontMetrics, QRect>>& known = titles_[key];
        for (const auto& [metrics, rect] : known)
            if (metrics == box->fontMetrics)
                return rect;
        const QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
        if (titles_.size() > kMostTitles)
            titles_.clear();  // windows come and go; what they left is measured again if needed
        titles_[key].push_back({box->fontMetrics, rect});
        return rect;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameGroupBox || !painter || !widget ||
            painter->transform().type() > QTransform::TxTranslate || option->rect.isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The frame is a picture, the same in every palette and state; its top
        // follows the title's line (or its absence). It is drawn with the
        // painter's hints, which decide how its stretched pieces are sampled.
        const quint64 key = FrameKey(option->rect.size(), option->fontMetrics.height(), box && box->isCheckable(),
                                     box && box->title().isEmpty(), ratio, painter->renderHints());
        UsedBy(widget, key);
        Frame& kept = frames_[key];
        QPixmap frame;
        if (!QPixmapCache::find(kept.picture, &frame)) {
            if (!kept.drawn) {
                // A size's first paint draws as Fusion does, where the frame
                // goes: a window that opens paints each of its boxes once
                // before anything repaints, and a picture made then would
                // cost more than that paint (a box seen once never repays it).
                kept.drawn = true;
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                return;
            }
            frame = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
            frame.setDevicePixelRatio(ratio);
            frame.fill(Qt::transparent);
            QPainter framePainter(&frame);
            framePainter.setRenderHints(painter->renderHints());
            std::unique_ptr<QStyleOption> at(CopyOf(option));
            at->rect.moveTopLeft(QPoint(0, 0));
            QProxyStyle::drawPrimitive(element, at.get(), &framePainter, widget);
            framePainter.end();
            // Qt's picture cache keeps it while it has room and a box of that size is there.
            kept.picture = QPixmapCache::insert(frame);
        }
        painter->drawPixmap(option->rect.topLeft(), frame);
    }

private:
    // A frame picture is kept, from the second paint of its size on, while a
    // widget of its size is there: a window closed gives its pictures back.
    struct Frame {
        QPixmapCache::Key picture;
        int users = 0;
        bool drawn = false;   // painted once: the next paint keeps a picture
    };

    void UsedBy(const QWidget* widget, quint64 key) const
    {
        const auto at = userOf_.find(widget);
        if (at != userOf_.end()) {
            if (*at == key)
                return;
            Release(*at);
            *at = key;
        } else {
            userOf_.insert(widget, key);
            connect(widget, &QObject::destroyed, const_cast<ProgramStyle*>(this), [this, widget] {
                const auto gone = userOf_.find(widget);
                if (gone == userOf_.end())
                    return;
                Release(*gone);
                userOf_.erase(gone);
            });
        }
        ++frames_[key].users;
    }

    void Release(quint64 key) const
    {
        const auto frame = frames_.find(key);
        if (frame == frames_.end() || --frame->users > 0)
            return;
        QPixmapCache::remove(frame->picture);
        frames_.erase(frame);
    }

public:
    qsizetype keptFrames() const { return frames_.size(); }

private:
    static QStyleOption* CopyOf(const QStyleOption* option)
    {
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            return new QStyleOptionFrame(*frame);
        return new QStyleOption(*option);
    }

    static constexpr qsizetype kMostTitles = 2048;
    mutable QHash<TitleKey, std::vector<std::pair<QFontMetrics, QRect>>> titles_;
    mutable QHash<quint64, Frame> frames_;
    mutable QHash<const QObject*, quint64> userOf_;  // the frame each widget was drawn with
};

} // namespace

void UseProgramStyle()
{
    // Another style is left to itself: some look for their own class in what
    // a widget's style is.
    if (!qApp || !IsFusionItself(QApplication::style()))
        return;
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base)
        return;
    QApplication::setStyle(new ProgramStyle(base));
}

qsizetype KeptGroupBoxFrames()
{
    const auto* program = qobject_cast<const ProgramStyle*>(QApplication::style());
    return program ? program->keptFrames() : 0;
}

bool IsFusion(const QStyle* style)
{
    if (const auto* program = qobject_cast<const ProgramStyle*>(style))
        style = program->baseStyle();
    return IsFusionItself(style);
}

} // namespace tw

#include "ProgramStyle.moc"
