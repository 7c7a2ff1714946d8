#include "shell/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>

namespace tw {
namespace {

// Line spacing, in em, of the faces the windows are laid out with, and the
// widest a face may space its lines before it is taken smaller. DejaVu's
// 1.164 em stays under both.
constexpr qreal kLaidOutSpacing = 1.17;
constexpr qreal kWidestKeptSpacing = 1.2;
// A face is never taken smaller than this part of its size: past it, text
// would be too small to read whatever the window's rows.
constexpr qreal kSmallestPart = 0.7;
constexpr qreal kPointStep = 0.25;

QFont ApplicationFont()
{
    return qApp ? QApplication::font() : QFont();
}

// Whether the face fontconfig gives for the font spaces its lines wider than
// the windows' rows allow.
bool SpacesLinesTooWide(const QFont& resolved)
{
    const QRawFont face = QRawFont::fromFont(resolved);
    return face.isValid() && face.pixelSize() > 0 &&
           (face.ascent() + face.descent()) / face.pixelSize() > kWidestKeptSpacing;
}

// The font at the size of another, in its unit.
QFont AtSizeOf(QFont font, const QFont& sizeOf)
{
    if (sizeOf.pointSizeF() > 0)
        font.setPointSizeF(sizeOf.pointSizeF());
    else
        font.setPixelSize(sizeOf.pixelSize());
    return font;
}

} // namespace

QFont WithWindowLineSpacing(const QFont& asked)
{
    return qApp ? WithWindowLineSpacing(asked, QApplication::font()) : asked;
}

QFont WithWindowLineSpacing(const QFont& asked, const QFont& around)
{
    // What the font leaves unsaid (its size, most often) is that of the font around it.
    QFont font = asked.resolve(around);
    if (!SpacesLinesTooWide(font))
        return asked;
    const QRawFont face = QRawFont::fromFont(font);
    const int room = qRound(face.pixelSize() * kLaidOutSpacing);
    const bool inPoints = font.pointSizeF() > 0;
    const qreal askedSize = inPoints ? font.pointSizeF() : font.pixelSize();
    const qreal step = inPoints ? kPointStep : 1.0;
    for (qreal size = askedSize - step; size >= askedSize * kSmallestPart; size -= step) {
        if (inPoints)
            font.setPointSizeF(size);
        else
            font.setPixelSize(qRound(size));
        if (QFontMetrics(font).height() <= room)
            break;
    }
    return font;
}

QFont FixedPitchWithWindowLineSpacing(const QFont& asked, const QFont& around)
{
    const QFont font = asked.resolve(around);
    if (!SpacesLinesTooWide(font))
        return asked;
    return WithWindowLineSpacing(AtSizeOf(QFontDatabase::systemFont(QFontDatabase::FixedFont), font), around);
}

QFont CourierNew()
{
    return FixedPitchWithWindowLineSpacing(QFont(QStringLiteral("Courier New")), ApplicationFont());
}

QFont CourierNew(const QFont& sizeOf)
{
    return FixedPitchWithWindowLineSpacing(AtSizeOf(QFont(QStringLiteral("Courier New")), sizeOf), sizeOf);
}

void KeepWindowLineSpacing()
{
    if (!qApp)
        return;
    // Set only when it changes: setting the application's font drops the
    // fonts the desktop gives some kinds of widget (menus, title bars).
    const QFont font = WithWindowLineSpacing(QApplication::font());
    if (font != QApplication::font())
        QApplication::setFont(font);
}

} // namespace tw
