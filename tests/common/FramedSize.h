#pragma once

// The size an open window has in its MDI frame: its load size, or the frame's
// height where the frame is lower (a laid-out window gives way in height
// rather than scroll, down to what its layout needs).

#include <QAbstractScrollArea>
#include <QMdiSubWindow>
#include <QSize>
#include <QString>

#include <algorithm>

#include "shell/WindowRegistry.h"

inline QSize FramedSize(const QString& name, QSize load)
{
    QMdiSubWindow* frame = tw::Windows().frame(name);
    auto* inside = frame ? qobject_cast<QAbstractScrollArea*>(frame->widget()) : nullptr;
    if (!inside)
        return load;
    return {load.width(), std::min(load.height(), inside->viewport()->height())};
}
