#include "shell/ProgramStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <qdrawutil.h>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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

// What a group box frame's middle is worked out from, in one number: the
// height of its title's line, whether it is checkable or untitled, and the
// painter's hints.
quint64 MiddleKey(int lineHeight, bool checkable, bool untitled, QPainter::RenderHints hints)
{
    const auto field = [](int value, int bits) { return quint64(qBound(0, value, (1 << bits) - 1)); };
    return field(lineHeight, 10) << 10 | quint64(checkable) << 9 | quint64(untitled) << 8 | field(int(hints), 8);
}

// Where a group box frame is one colour: its insets from the box's edges.
struct FrameMiddle {
    bool known = false;   // false: the frame is not one colour anywhere
    int frameTop = -1;    // where the frame's picture starts below the box's top; -1: Fusion draws it
    QRgb colour = 0;      // premultiplied, as drawn on nothing
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The part of the painter's device a paint covers, in the painter's
// coordinates; nothing when the paint is not limited to a part (a picture
// drawn whole). Anything drawn outside it would be clipped away.
std::optional<QRegion> PaintedPart(const QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform to = painter->deviceTransform();
    if (!engine || engine->systemClip().isEmpty() || to.type() > QTransform::TxTranslate ||
        to.dx() != std::floor(to.dx()) || to.dy() != std::floor(to.dy()))
        return std::nullopt;
    return engine->systemClip().translated(-int(to.dx()), -int(to.dy()));
}

// Whether every piece of the region lies inside the rectangle.
bool Within(const QRegion& region, const QRect& rect)
{
    return std::all_of(region.begin(), region.end(), [&](const QRect& piece) { return rect.contains(piece); });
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
            painter->transform().type() > QTransform::TxTranslate || option->rect.isEmpty() ||
            !qFuzzyCompare(painter->device() ? painter->device()->devicePixelRatioF() : 1.0, 1.0)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Fusion draws the frame as a picture in nine pieces, its middle piece
        // stretched over the whole box: most of what a box's paint cost. That
        // piece is one colour, so the frame is drawn around it and its middle
        // filled with that colour, pixel for pixel the same.
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const FrameMiddle& middle = middleOf(option, box, painter, widget);
        const QRect inside = option->rect.adjusted(middle.left, middle.top, -middle.right, -middle.bottom);
        if (!middle.known || inside.width() <= 0 || inside.height() <= 0) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A paint for a control inside the box (most of a box's paints)
        // covers only the middle.
        const std::optional<QRegion> painted = PaintedPart(painter);
        if (!painted || !Within(*painted, inside)) {
            painter->save();
            painter->setClipRegion(QRegion(option->rect).subtracted(inside), Qt::IntersectClip);
            if (middle.frameTop >= 0)
                qDrawBorderPixmap(painter, option->rect.adjusted(0, middle.frameTop, 0, 0), kFrameMargins,
                                  framePicture_);
            else
                QProxyStyle::drawPrimitive(element, option, painter, widget);
            painter->restore();
        }
        if (qAlpha(middle.colour) != 0)
            painter->fillRect(inside, QColor::fromRgba(qUnpremultiply(middle.colour)));
    }

    // Fusion lays out and draws a box's title for every paint of the box,
    // also for one that covers only a control inside it, far from the title.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_GroupBox || !painter) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const std::optional<QRegion> saved = titlePaintedPart_;
        titlePaintedPart_ = PaintedPart(painter);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        titlePaintedPart_ = saved;
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override
    {
        // A title's place fits its text; a line's height around it takes in
        // any stroke of a glyph beyond it.
        if (titlePaintedPart_ && painter) {
            const int room = painter->fontMetrics().height();
            if (!titlePaintedPart_->intersects(rect.adjusted(-room, -room, room, room)))
                return;
        }
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    }

    qsizetype knownMiddles() const { return middles_.size(); }

private:
    // The middle of a kind of frame, found once in a frame Fusion draws on
    // nothing: the one colour around a point well inside it, and how far that
    // colour reaches. One pixel less on each side is taken, for a stretch that
    // blends its edge differently at another size.
    const FrameMiddle& middleOf(const QStyleOption* option, const QGroupBox* box, const QPainter* painter,
                                const QWidget* widget) const
    {
        const quint64 key = MiddleKey(option->fontMetrics.height(), box && box->isCheckable(),
                                      box && box->title().isEmpty(), painter->renderHints());
        const auto found = middles_.constFind(key);
        if (found != middles_.constEnd())
            return *found;
        FrameMiddle middle;
        const QSize size(48, 2 * option->fontMetrics.height() + 64);
        QImage probe(size, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            QPainter probePainter(&probe);
            probePainter.setRenderHints(painter->renderHints());
            std::unique_ptr<QStyleOption> at(CopyOf(option));
            at->rect = QRect(QPoint(0, 0), size);
            QProxyStyle::drawPrimitive(PE_FrameGroupBox, at.get(), &probePainter, widget);
        }
        const int x0 = size.width() / 2;
        const int y0 = size.height() - 16;
        const QRgb colour = probe.pixel(x0, y0);
        const auto same = [&](int x, int y) { return probe.pixel(x, y) == colour; };
        int top = y0, bottom = y0, left = x0, right = x0;
        while (top > 0 && same(x0, top - 1))
            --top;
        while (bottom + 1 < size.height() && same(x0, bottom + 1))
            ++bottom;
        while (left > 0 && same(left - 1, y0))
            --left;
        while (right + 1 < size.width() && same(right + 1, y0))
            ++right;
        // A frame whose colour reaches an edge of the picture, or a colour that
        // does not come back the same through a fill, is left to Fusion.
        if (top > 0 && left > 0 && bottom + 1 < size.height() && right + 1 < size.width() &&
            qPremultiply(qUnpremultiply(colour)) == colour) {
            middle.known = true;
            middle.colour = colour;
            middle.left = left + 1;
            middle.top = top + 1;
            middle.right = size.width() - right;
            middle.bottom = size.height() - bottom;
            middle.frameTop = frameTopIn(probe, painter->renderHints());
        }
        return *middles_.insert(key, middle);
    }

    // Fusion loads the frame's picture by its file name for every paint; the
    // picture kept here draws the same frame when, drawn from some line below
    // the top, it gives what Fusion drew to the pixel.
    int frameTopIn(const QImage& drawn, QPainter::RenderHints hints) const
    {
        if (framePicture_.isNull())
            return -1;
        QImage mine(drawn.size(), drawn.format());
        for (int top = 0; top + kFrameMargins.top() + kFrameMargins.bottom() < drawn.height(); ++top) {
            mine.fill(Qt::transparent);
            QPainter painter(&mine);
            painter.setRenderHints(hints);
            qDrawBorderPixmap(&painter, mine.rect().adjusted(0, top, 0, 0), kFrameMargins, framePicture_);
            painter.end();
            if (mine == drawn)
                return top;
        }
        return -1;
    }

    static QStyleOption* CopyOf(const QStyleOption* option)
    {
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            return new QStyleOptionFrame(*frame);
        return new QStyleOption(*option);
    }

    static constexpr qsizetype kMostTitles = 2048;
    mutable QHash<TitleKey, std::vector<std::pair<QFontMetrics, QRect>>> titles_;
    mutable QHash<quint64, FrameMiddle> middles_;
    mutable std::optional<QRegion> titlePaintedPart_;  // while a group box is drawn: the part its paint covers
    static constexpr QMargins kFrameMargins{6, 6, 6, 6};
    const QPixmap framePicture_{QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")};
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

qsizetype KnownGroupBoxFrames()
{
    const auto* program = qobject_cast<const ProgramStyle*>(QApplication::style());
    return program ? program->knownMiddles() : 0;
}

bool IsFusion(const QStyle* style)
{
    if (const auto* program = qobject_cast<const ProgramStyle*>(style))
        style = program->baseStyle();
    return IsFusionItself(style);
}

} // namespace tw

#include "ProgramStyle.moc"
