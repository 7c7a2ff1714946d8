#pragma once

// What a user of an ISO15693-family window sees after one handler: the log it
// wrote (stamps replaced), the result label, the tag list, the memory view and
// the UID chosen for addressed commands; a table of handlers pins it per window.

#include <QLabel>
#include <QListWidget>
#include <QString>

#include <string>

#include "ListLines.h"
#include "LogTranscript.h"
#include "shell/AppState.h"

inline std::string ListTranscript(const QListWidget* list)
{
    return ItemTexts(list).join(QStringLiteral(" | ")).toStdString();
}

template <class Window>
std::string HandlerOutcome(const Window& w, qsizetype logFrom)
{
    return LogTranscript(w.LogText().mid(logFrom)) + "\n~ label: " + w.lblWriteTime->text().toStdString() +
           "\n~ tags: " + ListTranscript(w.lstTransponderUID) + "\n~ view: " + ListTranscript(w.lstReadView) +
           "\n~ uid: " + tw::App().gSelectedUidLsbFirst.toStdString();
}
