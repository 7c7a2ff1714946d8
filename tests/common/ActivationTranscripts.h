#pragma once

// Log texts of the ISO14443-A activation that several windows write the same,
// as LogTranscript gives them, for the 7-byte UID 04A1B2C3D4E5F6 alone on the
// antenna: each window's test pins its whole log with these parts in it.

#include <string>

// The RF off and the reader's ISO14443-A protocol selection that a complete
// activation opens with, after the two blank lines of its start.
inline const std::string kRfOffThenIso14443aProtocolTranscript =
    "\\r\\n"
    "\\r\\n"
    "<stamp>\\tQA70NX RF OFF\\r\\n"
    "\\t\\t\\t>>> QA70NXDLL_SELECT, 0000\\r\\n"
    "\\t\\t\\t<<< 0000\\r\\n"
    "<stamp>\\tRF OFF\\r\\n"
    "<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n"
    "\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n"
    "\\t\\t\\t<<< 0000\\r\\n";

// The one-tag anticollision process with the board's whole answers: REQ-A, then
// anticollision and select at both cascade levels, the selects sent with their
// CRC_A. `lastSelectAnswer` is the board's answer to the second select, whose
// SAK tells what the tag is.
inline std::string OneTagProcessTranscript(const std::string& lastSelectAnswer)
{
    return "\\r\\n"
           "<stamp>\\tISO14443A REQ-A\\r\\n"
           "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 26 07\\r\\n"
           "\\t\\t\\t<<< 80054400280000\\r\\n"
           "<stamp>\\tISO14443A ANTICOL 1\\r\\n"
           "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9320 08\\r\\n"
           "\\t\\t\\t<<< 80088804A1B29F280000\\r\\n"
           "<stamp>\\tISO14443A SELECT 1\\r\\n"
           "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 93708804A1B29FAE4B 08\\r\\n"
           "\\t\\t\\t<<< 800604DA17080000\\r\\n"
           "<stamp>\\tISO14443A ANTICOL 2\\r\\n"
           "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9520 08\\r\\n"
           "\\t\\t\\t<<< 8008C3D4E5F604280000\\r\\n"
           "<stamp>\\tISO14443A SELECT 2\\r\\n"
           "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9570C3D4E5F6049E03 08\\r\\n"
           "\\t\\t\\t<<< " + lastSelectAnswer;
}
