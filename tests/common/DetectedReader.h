#pragma once

#include "shell/AppState.h"
#include "shell/ConnectionStatus.h"

// The program-wide record and the reader link's status as the program starts:
// nothing detected, nothing connected.
inline void ProgramStateAtStart()
{
    tw::App().Reset();
    tw::Connection().Reset();
}

// The program's state as after detecting a long-frame reader, as the default
// board profile is: a QB70NX revision 4 chip, library 1.5, firmware 3.7.1.
inline void StateAfterDetectingLongFrameReader()
{
    tw::AppState& app = tw::App();
    app.Reset();
    app.SetLogLabels();
    app.gReaderIdn = QStringLiteral("IDN = QB70NX REV 4");
    app.gDllRevision = 15;
    app.gMcuRevision = QStringLiteral("3.7.1");
}

// The same, on the QB70NX demonstration board.
inline void StateAfterDetectingDemoBoard()
{
    StateAfterDetectingLongFrameReader();
    tw::App().gBoardName = QStringLiteral("QB70NX DEMO BOARD");
}

// The product as the dispatch fills it before its window opens: the reference, the
// density in kbit and the page size, the memory's bytes, the block size and the last page.
inline void FillProduct(const QString& reference, int density, int pageSize, int memoryBytes, int blockBytes)
{
    tw::AppState& app = tw::App();
    app.gProduct.Reference = reference;
    app.gProduct.Density = density;
    app.gProduct.PageSize = pageSize;
    app.gMemorySizeBytes = memoryBytes;
    app.gBlockSizeBytes = static_cast<quint8>(blockBytes);
    app.gLastPageIndex = memoryBytes / pageSize - 1;
}

// A UID as the windows show it (most significant byte first) in transmission order.
inline QString LsbFirst(const QString& msbFirst)
{
    QString out;
    for (int i = int(msbFirst.size()) - 2; i >= 0; i -= 2)
        out += msbFirst.mid(i, 2);
    return out;
}
