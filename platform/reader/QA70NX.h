#pragma once

// The reader library's outside interface: the sixteen functions every caller
// uses, with C linkage and the arguments the board's own library has, and the
// control API of the simulated board that only tests use.
//
// Every answer is upper-case hex text ended by NUL. A caller passes a buffer of
// QA70NX_ANSWER_CAPACITY characters; the library never writes more (at most
// 4096 hex digits and the NUL).

#include <stdint.h>

#if defined(QA70NX_BUILDING_LIBRARY)
#define QA70NX_API __attribute__((visibility("default")))
#else
#define QA70NX_API
#endif

#define QA70NX_ANSWER_CAPACITY 4097

#ifdef __cplusplus
extern "C" {
#endif

QA70NX_API int32_t QA70NXDLL_USBconnect(void);
QA70NX_API int32_t QA70NXDLL_USBhandlecheck(void);
QA70NX_API int32_t QA70NXDll_GetDLLrev(char* answer);
QA70NX_API int32_t QA70NXDLL_getMCUrev(char* answer);
QA70NX_API int32_t QA70NXDLL_getHardwareVersion(char* answer);
QA70NX_API int32_t QA70NXDll_Echo(char* answer);
QA70NX_API int32_t QA70NXDll_Idn(char* answer);
QA70NX_API int32_t QA70NXDll_ResetSPI(char* answer);
QA70NX_API int32_t QA70NXDll_FieldOff(char* answer);
QA70NX_API int32_t QA70NXDll_SendIRQPulse(char* answer);
QA70NX_API int32_t QA70NXDll_SendNSSPulse(char* answer);
QA70NX_API int32_t QA70NXDll_Polling_Reading(char* answer);
QA70NX_API int32_t QA70NXDLL_getInterfacePinState(char* answer);
QA70NX_API int32_t QA70NXDll_Select(const char* request, char* answer);
QA70NX_API int32_t QA70NXDll_CVCmd(const char* request, char* answer);
QA70NX_API int32_t QA70NXDll_SendReceive(const char* request, char* answer);

// ---- Control API of the simulated board: the tests use it, and in the program
// only the simulated board's own tool window and the antenna's follow rule (the
// hand that places tags); the windows that talk to tags never call it.
// Functions that return text write at most capacity - 1 characters and a NUL
// into out and return the full length of the text (call again with a larger
// buffer when the result is not below capacity). Others return 0 when done,
// -1 when refused; the text of the last refusal is in QA70NXSim_LastError.

// Board back to its power-on defaults: chip QB70NX, default identity profile,
// link open, no faults, air time off, empty field, empty trace and listen queue.
QA70NX_API int32_t QA70NXSim_Reset(void);
// Field file text or path (see platform/reader/tags/README.md); on a refusal the
// board keeps its field.
QA70NX_API int32_t QA70NXSim_LoadFieldJson(const char* json);
QA70NX_API int32_t QA70NXSim_LoadFieldFile(const char* path);
// The field file that the library loads at start (QA70NX_FIELD or data/field.json).
QA70NX_API int32_t QA70NXSim_LoadDefaultField(void);
// The whole field (chip, profile, airTime, tags with their present state) as JSON.
QA70NX_API int32_t QA70NXSim_SaveFieldJson(char* out, int32_t capacity);
// "QA70NX", "QB70NX" or "QC70NX".
QA70NX_API int32_t QA70NXSim_SetChip(const char* chip);
// Identity profile overrides as a JSON object with any of the keys
// "dllRevision", "dllStatus", "mcuRevision", "hardwareVersion", "idn".
QA70NX_API int32_t QA70NXSim_SetProfile(const char* json);
QA70NX_API int32_t QA70NXSim_SetAirTime(int32_t on);
// The board is plugged in (1) or not (0): unplugged, USB connect and the handle
// check fail and every other call returns 5.
QA70NX_API int32_t QA70NXSim_SetUsbPresent(int32_t present);
// 1 while the board is plugged in, 0 while it is not (whoever pulled it).
QA70NX_API int32_t QA70NXSim_UsbPresent(void);

// Faults. The next count calls of any function other than USB connect and the
// handle check return status with an empty answer (5: link lost).
QA70NX_API int32_t QA70NXSim_FailNextCalls(int32_t count, int32_t status);
// The next count handle checks return results[0..count-1] in order.
QA70NX_API int32_t QA70NXSim_SetHandleCheckResults(const int32_t* results, int32_t count);
// The next frame answer (SendReceive, or the chip's send/receive through CVCmd)
// carries a wrong CRC, with the trailer's CRC-error bit set as the chip sets it.
QA70NX_API int32_t QA70NXSim_BadCrcNext(void);
// The next frame answer carries this first status-trailer byte.
QA70NX_API int32_t QA70NXSim_StatusByteNext(int32_t value);
// The next count frame exchanges hear nothing: "8700".
QA70NX_API int32_t QA70NXSim_SilenceNext(int32_t count);
// The next answer of any function is cut to its first chars hex digits.
QA70NX_API int32_t QA70NXSim_TruncateNext(int32_t chars);
// The next call of the function named fn (as exported, e.g. "QA70NXDll_Idn")
// returns status and answer exactly, whatever the board would have done; the
// board does not see that call. Several overrides of one function queue up.
QA70NX_API int32_t QA70NXSim_OverrideNext(const char* fn, int32_t status, const char* answer);
// The next call whose request (blanks removed, capitals) begins with
// requestStart returns status with an empty answer; the board does not see it.
// Several queue up, each striking once.
QA70NX_API int32_t QA70NXSim_FailNextRequest(const char* requestStart, int32_t status);
// Forgets every fault above that has not struck yet (failing calls, handle
// checks, CRC, status byte, silence, truncation, overrides).
QA70NX_API int32_t QA70NXSim_ClearFaults(void);
// An outside reader's field is present (1) or not (0), for poll field, listen
// and the idle command's field detector. Queued listen frames bring a field too.
QA70NX_API int32_t QA70NXSim_SetExternalField(int32_t on);
// The program's turn while the board waits (air-time model). A wait longer
// than frameMicros, the program's frame, is made in slices: between them the
// board calls hook(micros), which may run the program's event loop for up to
// that long; a run of short exchanges calls hook(0) once a frame has gone by.
// A nonzero return (the program ends the wait) ends a sleep of the chip (an
// Idle) and its call with status 5; an exchange on air goes on to its answer.
// Null: no hook. Refused: a hook with a frame not above 0.
QA70NX_API int32_t QA70NXSim_SetWaitHook(int32_t (*hook)(int32_t micros), int32_t frameMicros);
// Frames heard from an outside reader in listen mode, handed out one per
// Polling_Reading (hex text of the frame, without CRC).
QA70NX_API int32_t QA70NXSim_QueueListenFrame(const char* hex);

// Tags of the desk (every tag of the field file, on the antenna or not): their
// number, the list as a JSON array of {"index","type","protocol","id","onAntenna"},
// one tag's state as JSON, and writing one tag's state.
QA70NX_API int32_t QA70NXSim_TagCount(void);
QA70NX_API int32_t QA70NXSim_TagList(char* out, int32_t capacity);
QA70NX_API int32_t QA70NXSim_TagState(int32_t index, char* out, int32_t capacity);
QA70NX_API int32_t QA70NXSim_SetTagState(int32_t index, const char* json);
// Lays tag index on the antenna (1) or lifts it off (0), between exchanges: a tag
// laid on starts in its power-on state (powered at once while the reader's field
// is on); one lifted off answers nothing from the next exchange. A saved field
// keeps it ("onAntenna": false).
QA70NX_API int32_t QA70NXSim_SetTagOnAntenna(int32_t index, int32_t on);
// The wired (I2C) host of tag index sends one request (hex text) now, between RF frames:
// its answer as hex text in out (empty when the tag has no wired side or does not
// acknowledge); returns the answer's length, -1 when refused. A field file can plan such
// requests too: "wired": [{"tag": 0, "afterFrames": 2, "request": "..."}].
QA70NX_API int32_t QA70NXSim_WiredExchange(int32_t index, const char* request, char* out, int32_t capacity);
// Moves the tags' clock on by micros microseconds (each exchange moves it by its air time).
QA70NX_API int32_t QA70NXSim_AdvanceClock(int32_t micros);
// Board state as JSON: chip, what the board's getHardwareVersion answers
// ("hardwareAnswer", the text that names the board), protocol, selectParams, fieldOn, longFrames,
// registers, listen, emulation state, link, clockMicros, the library calls that
// put frames on air ("airExchanges": a request to the tags, an EOF or a reply of
// the emulated tag, by whatever function), the wired requests done
// ("wired": [{"tag","request","answer"}]) and the number still planned ("wiredPending"),
// the fields loaded since the library's own at start ("fieldLoads"), the absolute
// path of the field file the desk came from ("fieldFile", "" for a field given as
// text or after a reset), a count of
// the changes of the loaded desk (tags laid on, lifted off, come or gone:
// "deskChanges"), and the last
// frame sent to the tags ("lastRequest", a name such as "REQA") with the indexes of
// the tags that answered it ("answered"; two or more: a collision).
QA70NX_API int32_t QA70NXSim_BoardState(char* out, int32_t capacity);
// Every library call since the last reset or clear, as a JSON array of
// {"fn","request","status","answer"}.
QA70NX_API int32_t QA70NXSim_Trace(char* out, int32_t capacity);
QA70NX_API int32_t QA70NXSim_ClearTrace(void);
QA70NX_API int32_t QA70NXSim_LastError(char* out, int32_t capacity);
// Why the field file was refused when the library loaded, or "" (then the
// board runs with an empty field); the text is given once. Unlike the rest of
// the control API, the program reads it, when the library has it, to tell the
// user.
QA70NX_API int32_t QA70NXSim_StartNotice(char* out, int32_t capacity);

#ifdef __cplusplus
}
#endif
