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

    bool operator==(const TitleKey& o) const
    {
        return subControl == o.subControl && rect == o.rect && text == o.text && subControls == o.subControls &&
               alignment == o.alignment && features == o.features && direction == o.direction && dpi == o.dpi;
    }
};

size_t qHash(const TitleKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.subControl, k.rect.x(), k.rect.y(), k.rect.width(), k.rect.height(), k.text,
                      k.subControls, k.alignment, k.features, k.direction, k.dpi);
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
        if (element != PE_FrameGroupBox || !painter ||
            painter->transform().type() > QTransform::TxTranslate || option->rect.isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The frame is a picture, the same in every palette and state; its top
        // follows the title's line (or its absence).
        const QString key = QStringLiteral("tw-groupbox-frame-%1x%2-%3-%4%5-%6")
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(option->fontMetrics.height())
                                .arg(box && box->isCheckable() ? 1 : 0)
                                .arg(box && box->title().isEmpty() ? 1 : 0)
                                .arg(ratio);
        QPixmap frame;
        if (!QPixmapCache::find(key, &frame)) {
            frame = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
            frame.setDevicePixelRatio(ratio);
            frame.fill(Qt::transparent);
            QPainter framePainter(&frame);
            framePainter.setRenderHints(painter->renderHints());
            std::unique_ptr<QStyleOption> at(CopyOf(option));
            at->rect.moveTopLeft(QPoint(0, 0));
            QProxyStyle::drawPrimitive(element, at.get(), &framePainter, widget);
            framePainter.end();
            QPixmapCache::insert(key, frame);
        }
        painter->drawPixmap(option->rect.topLeft(), frame);
    }

private:
    static QStyleOption* CopyOf(const QStyleOption* option)
    {
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            return new QStyleOptionFrame(*frame);
        return new QStyleOption(*option);
    }

    static constexpr qsizetype kMostTitles = 2048;
    mutable QHash<TitleKey, std::vector<std::pair<QFontMetrics, QRect>>> titles_;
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

bool IsFusion(const QStyle* style)
{
    if (const auto* program = qobject_cast<const ProgramStyle*>(style))
        style = program->baseStyle();
    return IsFusionItself(style);
}

} // namespace tw

#include "ProgramStyle.moc"
