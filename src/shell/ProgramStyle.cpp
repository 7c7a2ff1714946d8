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
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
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

// Whether the painter only moves what it draws, by whole pixels.
bool MovesByWholePixels(const QTransform& to)
{
    return to.type() <= QTransform::TxTranslate && to.dx() == std::floor(to.dx()) && to.dy() == std::floor(to.dy());
}

// The part of the painter's device a paint covers, in the painter's
// coordinates; nothing when the paint is not limited to a part (a picture
// drawn whole). Anything drawn outside it would be clipped away.
std::optional<QRegion> PaintedPart(const QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform to = painter->deviceTransform();
    if (!engine || engine->systemClip().isEmpty() || !MovesByWholePixels(to))
        return std::nullopt;
    return engine->systemClip().translated(-int(to.dx()), -int(to.dy()));
}

// Whether every piece of the region lies inside the rectangle.
bool Within(const QRegion& region, const QRect& rect)
{
    return std::all_of(region.begin(), region.end(), [&](const QRect& piece) { return rect.contains(piece); });
}

// A caption of one line as QPainter::drawText lays it out for a rectangle:
// the line, laid out once, with what its place in the rectangle is worked
// out from.
struct CaptionKey {
    QString text;
    QFont font;
    int dpiX, dpiY;
    QSize size;
    int flags;
    int direction;  // the painter's, a text without right-to-left letters reads left to right in either

    bool operator==(const CaptionKey&) const = default;
};

size_t qHash(const CaptionKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.dpiX, k.dpiY, k.size.width(), k.size.height(), k.flags, k.direction);
}

// What a caption's line is laid out from, whatever its rectangle.
struct LineKey {
    QString text;
    QFont font;
    int dpiX, dpiY;
    int direction;

    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.dpiX, k.dpiY, k.direction);
}

// What an item of a list is measured from, for a line of text alone.
struct ItemKey {
    QString text;
    QFont font;
    int features;
    int alignment;
    int direction;
    QSize decoration;

    bool operator==(const ItemKey&) const = default;
};

size_t qHash(const ItemKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.features, k.alignment, k.direction, k.decoration.width(),
                      k.decoration.height());
}

// drawText's flags with leading and trailing alignment made left and right,
// as a text that reads left to right has them.
int LeftToRightFlags(int flags)
{
    return int(QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(flags))) | (flags & ~Qt::AlignHorizontal_Mask);
}

class CaptionLayout {
public:
    CaptionLayout(const QString& text, const QFont& font, Qt::LayoutDirection direction) : layout_(text, font)
    {
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        layout_.setTextOption(option);
        layout_.setCacheEnabled(true);
        layout_.beginLayout();
        line_ = layout_.createLine();
        if (line_.isValid()) {
            line_.setLineWidth(0x01000000);
            line_.setPosition(QPointF(0, 0));
            oneLine_ = !layout_.createLine().isValid();
        }
        layout_.endLayout();
    }

    bool oneLine() const { return line_.isValid() && oneLine_; }

    // Where drawText puts the line in `rect` (aligned by drawText's `flags`,
    // clipped to the rectangle when it reaches out of it), drawn there.
    void draw(QPainter* painter, const QRect& rect, int drawTextFlags) const
    {
        const int flags = LeftToRightFlags(drawTextFlags);
        const qreal width = line_.naturalTextWidth();
        const qreal height = line_.height();
        qreal yoff = 0;
        qreal xoff = 0;
        if (flags & Qt::AlignBottom) {
            yoff = rect.height() - height;
        } else if (flags & Qt::AlignVCenter) {
            yoff = (rect.height() - height) / 2;
            const qreal scale = painter->transform().m22();
            if (scale != 0)
                yoff = -qRound(-yoff * scale) / scale;
        }
        if (flags & Qt::AlignRight) {
            xoff = rect.width() - width;
        } else if (flags & Qt::AlignHCenter) {
            xoff = (rect.width() - width) / 2;
            const qreal scale = painter->transform().m11();
            if (scale != 0)
                xoff = qRound(xoff * scale) / scale;
        }
        const QRectF bounds(rect.x() + xoff, rect.y() + yoff, width, height);
        const bool clip = !(flags & Qt::TextDontClip) && !QRectF(rect).contains(bounds);
        if (clip) {
            painter->save();
            painter->setClipRect(rect, Qt::IntersectClip);
        }
        const qreal advance = line_.horizontalAdvance();
        xoff = 0;
        if (flags & Qt::AlignRight)
            xoff = rect.width() - advance;
        else if (flags & Qt::AlignHCenter)
            xoff = (rect.width() - advance) / 2;
        line_.draw(painter, QPointF(rect.x() + xoff, rect.y() + yoff));
        if (clip)
            painter->restore();
    }

private:
    QTextLayout layout_;
    QTextLine line_;
    bool oneLine_ = false;
};

class ProgramStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}

    // A list measures every item it shows at every paint, and Fusion lays
    // out the item's text for it each time. An item of one line of text alone
    // (no icon, no check box, no wrapping) is measured once for its text and font.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = type == CT_ItemViewItem ? qstyleoption_cast<const QStyleOptionViewItem*>(option) : nullptr;
        constexpr int kTextAlone = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate;
        if (!item || (item->features & ~kTextAlone) || !item->icon.isNull() || !size.isEmpty() ||
            item->text.size() > 256)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const ItemKey key{item->text,      item->font,          int(item->features), int(item->displayAlignment),
                          int(item->direction), item->decorationSize};
        const auto found = items_.constFind(key);
        if (found != items_.constEnd())
            return *found;
        if (items_.size() > kMostItems)
            items_.clear();
        return *items_.insert(key, QProxyStyle::sizeFromContents(type, option, size, widget));
    }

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
        const CaptionLayout* caption = painter ? captionFor(painter, rect, flags, text) : nullptr;
        if (!caption) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
            return;
        }
        // What Fusion does around the text.
        const QPen saved = painter->pen();
        if (textRole != QPalette::NoRole)
            painter->setPen(QPen(palette.brush(textRole), saved.widthF()));
        caption->draw(painter, rect, flags);
        painter->setPen(saved);
    }

    void forgetCaptions()
    {
        captions_.clear();
        lines_.clear();
        seen_.clear();
        items_.clear();
    }

    qsizetype keptCaptions() const
    {
        return std::count_if(captions_.cbegin(), captions_.cend(), [](const auto& kept) { return kept != nullptr; });
    }

    qsizetype knownMiddles() const { return middles_.size(); }

private:
    // Fusion draws a caption (a label's, a button's, a box's title) with
    // QPainter::drawText, which shapes and lays the text out again for every
    // paint. A caption of one line in a plain font, drawn again and again, is
    // laid out once and kept for its text, font and rectangle; it is kept only once it has drawn the
    // same pixels as drawText, on a picture of its own. Anything else (a
    // mnemonic, a tab, more lines, right to left, a transformed painter) is
    // left to drawText.
    const CaptionLayout* captionFor(QPainter* painter, const QRect& rect, int flags, const QString& text) const
    {
        // Tabs and mnemonics ask nothing of a text without them.
        constexpr int kPlainFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextShowMnemonic |
                                    Qt::TextHideMnemonic | Qt::TextDontClip | Qt::TextSingleLine |
                                    Qt::TextExpandTabs | Qt::TextForceLeftToRight;
        QPaintDevice* device = painter->device();
        const Qt::LayoutDirection direction =
            (flags & Qt::TextForceLeftToRight) ? Qt::LeftToRight : painter->layoutDirection();
        if (text.isEmpty() || (flags & ~kPlainFlags) || !device || direction == Qt::RightToLeft ||
            !MovesByWholePixels(painter->deviceTransform()) || !qFuzzyCompare(device->devicePixelRatioF(), 1.0) ||
            rect.isEmpty())
            return nullptr;
        const QFont font = painter->font();
        if (font.underline() || font.overline() || font.strikeOut())
            return nullptr;
        CaptionKey key{text, font, device->logicalDpiX(), device->logicalDpiY(), rect.size(), flags, int(direction)};
        const auto found = captions_.constFind(key);
        if (found != captions_.constEnd())
            return found->get();
        for (const QChar c : text)
            if (c == u'&' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x9c) || c.unicode() >= 0x0590)
                return nullptr;
        // A text that changes (a count, a time) is drawn once or twice and
        // never again: it is not worth a layout and the check. A caption is
        // kept from its third paint on.
        if (seen_.size() > kMostCaptions)
            seen_.clear();
        if (++seen_[key] < kPaintsBeforeKept)
            return nullptr;
        seen_.remove(key);
        if (captions_.size() > kMostCaptions) {
            captions_.clear();  // windows come and go; what they left is laid out again if needed
            lines_.clear();
        }
        // One line for every rectangle the caption is drawn in.
        std::shared_ptr<const CaptionLayout>& line = lines_[LineKey{text, font, key.dpiX, key.dpiY, key.direction}];
        if (!line)
            line = std::make_shared<const CaptionLayout>(text, font, direction);
        std::shared_ptr<const CaptionLayout> caption = line;
        if (!caption->oneLine() || !drawsAsDrawText(*caption, painter, key))
            caption.reset();
        return captions_.insert(key, std::move(caption))->get();
    }

    // Whether the kept line draws what drawText draws, on a picture of the
    // rectangle with room around it for whatever reaches out of it.
    static bool drawsAsDrawText(const CaptionLayout& caption, const QPainter* painter, const CaptionKey& key)
    {
        const int room = QFontMetrics(key.font).height();
        const QRect at(QPoint(room, room), key.size);
        const auto picture = [&](const std::function<void(QPainter&)>& draw) {
            QImage image(key.size + QSize(2 * room, 2 * room), QImage::Format_ARGB32_Premultiplied);
            image.setDotsPerMeterX(qRound(key.dpiX / 0.0254));
            image.setDotsPerMeterY(qRound(key.dpiY / 0.0254));
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.setLayoutDirection(Qt::LayoutDirection(key.direction));
            p.setFont(key.font);
            p.setPen(Qt::black);
            draw(p);
            p.end();
            return image;
        };
        const QImage qt = picture([&](QPainter& p) { p.drawText(at, key.flags, key.text); });
        const QImage kept = picture([&](QPainter& p) { caption.draw(&p, at, key.flags); });
        return qt == kept;
    }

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
    static constexpr qsizetype kMostCaptions = 16384;
    static constexpr qsizetype kMostItems = 16384;
    mutable QHash<ItemKey, QSize> items_;
    mutable QHash<CaptionKey, std::shared_ptr<const CaptionLayout>> captions_;  // null: left to drawText
    mutable QHash<LineKey, std::shared_ptr<const CaptionLayout>> lines_;
    static constexpr int kPaintsBeforeKept = 3;
    mutable QHash<CaptionKey, int> seen_;  // captions drawn, not kept yet: how often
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

qsizetype KeptCaptions()
{
    const auto* program = qobject_cast<const ProgramStyle*>(QApplication::style());
    return program ? program->keptCaptions() : 0;
}

void ForgetKeptCaptions()
{
    if (auto* program = qobject_cast<ProgramStyle*>(QApplication::style()))
        program->forgetCaptions();
}

bool IsFusion(const QStyle* style)
{
    if (const auto* program = qobject_cast<const ProgramStyle*>(style))
        style = program->baseStyle();
    return IsFusionItself(style);
}

} // namespace tw

#include "ProgramStyle.moc"
