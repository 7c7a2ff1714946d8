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

// A reader as its detection records it: the chip's identification, the firmware
// revision and the library revision.
struct Reader {
    const char* idn;
    const char* mcu;
    qint32 dll;
};

// The detected reader changed, the rest of the program's state kept.
inline void UseDetectedReader(const Reader& r)
{
    tw::AppState& app = tw::App();
    app.gReaderIdn = QString::fromLatin1(r.idn);
    app.gMcuRevision = QString::fromLatin1(r.mcu);
    app.gDllRevision = r.dll;
}

// The program's state as after detecting a long-frame reader, as the default
// board profile is: a QB70NX revision 4 chip, library 1.5, firmware 3.7.1.
inline void StateAfterDetectingLongFrameReader()
{
    tw::AppState& app = tw::App();
    app.Reset();
    app.SetLogLabels();
    UseDetectedReader({"IDN = QB70NX REV 4", "3.7.1", 15});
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
