#include "simfield/SimBoard.h"

#include "shell/ReaderLibrary.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace simfield {

namespace {

using TextOut = int32_t (*)(char*, int32_t);

template <typename Fn>
Fn Find(const char* name)
{
    return reinterpret_cast<Fn>(tw::Reader().OptionalFunction(name));
}

// A text the library writes into a buffer, read again with a larger one when
// it did not fit. The buffer keeps the largest size met: a tag's state with its
// memory is read by one call, not two, from the second tag on.
template <typename Call>
QByteArray ReadText(Call&& call)
{
    static std::vector<char> buffer(4097, '\0');
    const tw::InsideReaderLibrary inside;
    int32_t n = call(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (n >= static_cast<int32_t>(buffer.size())) {
        buffer.assign(static_cast<size_t>(n) + 1, '\0');
        n = call(buffer.data(), static_cast<int32_t>(buffer.size()));
    }
    if (n <= 0)
        return {};
    return QByteArray(buffer.data(), qMin<qsizetype>(n, static_cast<qsizetype>(buffer.size()) - 1));
}

QByteArray ReadNamed(const char* name)
{
    auto fn = Find<TextOut>(name);
    return fn ? ReadText(fn) : QByteArray();
}

QString ByteCount(qsizetype n) { return QStringLiteral("%1 bytes").arg(n); }

// Memory given as hex text, or as a list of hex blocks.
qsizetype HexBytes(const QJsonValue& v)
{
    if (v.isString())
        return v.toString().size() / 2;
    qsizetype n = 0;
    for (const QJsonValue& b : v.toArray())
        n += b.toString().size() / 2;
    return n;
}

}  // namespace

bool SimBoard::Available() { return Find<TextOut>("QA70NXSim_TagList") != nullptr; }

QVector<DeskTag> SimBoard::Desk()
{
    QVector<DeskTag> desk;
    const QJsonArray list = QJsonDocument::fromJson(ReadNamed("QA70NXSim_TagList")).array();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        DeskTag t;
        t.index = o.value(QStringLiteral("index")).toInt();
        t.type = o.value(QStringLiteral("type")).toString();
        t.protocol = o.value(QStringLiteral("protocol")).toString();
        t.id = o.value(QStringLiteral("id")).toString();
        t.onAntenna = o.value(QStringLiteral("onAntenna")).toBool(true);
        const QJsonObject state = TagState(t.index);
        t.product = state.value(QStringLiteral("product")).toString();
        t.holds = HoldsOf(state);
        t.wiredHost = state.contains(QStringLiteral("host"));
        desk << t;
    }
    return desk;
}

QVector<bool> SimBoard::Antenna()
{
    QVector<bool> on;
    for (const QJsonValue& v : QJsonDocument::fromJson(ReadNamed("QA70NXSim_TagList")).array())
        on << v.toObject().value(QStringLiteral("onAntenna")).toBool(true);
    return on;
}

bool SimBoard::SetOnAntenna(int index, bool on)
{
    auto fn = Find<int32_t (*)(int32_t, int32_t)>("QA70NXSim_SetTagOnAntenna");
    return fn && fn(index, on ? 1 : 0) == 0;
}

QString SimBoard::LoadFieldFile(const QString& path)
{
    auto fn = Find<int32_t (*)(const char*)>("QA70NXSim_LoadFieldFile");
    if (!fn)
        return QStringLiteral("The reader library is not the simulated board.");
    // A field file says what lies on the antenna; the board starts from its
    // defaults to take it: plugged in, its link open and its reader chip
    // reset, no protocol selected. Every command of an open window would then
    // answer "no protocol" (8300) with no lost link to reconnect on, and a
    // board the user pulled out would be back with its status bar still NOT
    // CONNECTED. So the plug stays as the user left it and the link is closed,
    // as after a plug: the next command finds it lost, reconnects and selects
    // its protocol again. A file the board refuses changes nothing, the link
    // and the chip's field included.
    const bool plugged = UsbPresent();
    int32_t status = 0;
    {
        const tw::InsideReaderLibrary inside;
        status = fn(path.toUtf8().constData());
    }
    if (status != 0) {
        // The board names the file in its reason, as its start-up notice must;
        // the caller names it already.
        const QString why = LastError();
        const QString named = QStringLiteral("field file %1 refused: ").arg(path);
        return why.startsWith(named) ? why.mid(named.size()) : why;
    }
    SetUsbPresent(false);
    if (plugged)
        SetUsbPresent(true);
    return QString();
}

std::optional<QByteArray> SimBoard::SaveFieldJson()
{
    const QByteArray text = ReadNamed("QA70NXSim_SaveFieldJson");
    if (text.isEmpty())
        return std::nullopt;
    // Indented, as the delivered field files are, so a person can edit it.
    return QJsonDocument::fromJson(text).toJson(QJsonDocument::Indented);
}

QJsonObject SimBoard::TagState(int index)
{
    auto fn = Find<int32_t (*)(int32_t, char*, int32_t)>("QA70NXSim_TagState");
    if (!fn)
        return {};
    return QJsonDocument::fromJson(ReadText([fn, index](char* out, int32_t cap) { return fn(index, out, cap); }))
        .object();
}

QString SimBoard::SetTagState(int index, const QJsonObject& state)
{
    auto fn = Find<int32_t (*)(int32_t, const char*)>("QA70NXSim_SetTagState");
    if (!fn)
        return QStringLiteral("The reader library is not the simulated board.");
    const QByteArray text = QJsonDocument(state).toJson(QJsonDocument::Compact);
    return fn(index, text.constData()) == 0 ? QString() : LastError();
}

QJsonObject SimBoard::BoardState() { return QJsonDocument::fromJson(ReadNamed("QA70NXSim_BoardState")).object(); }

bool SimBoard::SetUsbPresent(bool present)
{
    auto fn = Find<int32_t (*)(int32_t)>("QA70NXSim_SetUsbPresent");
    return fn && fn(present ? 1 : 0) == 0;
}

bool SimBoard::UsbPresent()
{
    auto fn = Find<int32_t (*)()>("QA70NXSim_UsbPresent");
    return !fn || fn() != 0;
}

int SimBoard::FieldLoads() { return BoardState().value(QStringLiteral("fieldLoads")).toInt(-1); }

QString SimBoard::LastError() { return QString::fromUtf8(ReadNamed("QA70NXSim_LastError")); }

QString HoldsOf(const QJsonObject& state)
{
    QStringList parts;
    if (state.contains(QStringLiteral("ndef")))
        parts << QStringLiteral("NDEF message");
    if (state.contains(QStringLiteral("files"))) {
        const qsizetype n = state.value(QStringLiteral("files")).toArray().size();
        parts << (n == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(n));
    }
    for (const char* key : {"blocks", "pages", "data"}) {
        const QJsonValue v = state.value(QLatin1String(key));
        if (!v.isUndefined() && HexBytes(v) > 0) {
            parts << ByteCount(HexBytes(v));
            break;
        }
    }
    if (!state.value(QStringLiteral("mailbox")).toString().isEmpty())
        parts << QStringLiteral("a mailbox message");
    if (state.contains(QStringLiteral("host")))
        parts << QStringLiteral("a wired host");
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

QString OutsideReaderLine(const QJsonObject& savedField)
{
    const QJsonValue reader = savedField.value(QStringLiteral("outsideReader"));
    if (!reader.isObject()) {
        // A tag emulation waits for the field of a reader in front of the chip:
        // without one it waits until it is stopped, and the line says so.
        return savedField.value(QStringLiteral("externalField")).toBool()
                   ? QStringLiteral("Outside reader: none, but an outside field is present (it sends nothing)")
                   : QStringLiteral("Outside reader: none on this desk (a tag emulation waits for a field that never comes)");
    }
    const QJsonObject r = reader.toObject();
    const bool frames = r.value(QStringLiteral("script")).toString() == QLatin1String("frames");
    QString what = frames ? QStringLiteral("a reader that sends %1 frames to the emulated tag")
                                .arg(r.value(QStringLiteral("frames")).toArray().size())
                          : QStringLiteral("a phone that reads the emulated tag's NDEF message");
    if (r.value(QStringLiteral("repeat")).toBool()) {
        const int pause = r.value(QStringLiteral("pauseMs")).toInt(1000);
        what += pause % 1000 == 0 ? QStringLiteral(", back %1 s after it left").arg(pause / 1000)
                                  : QStringLiteral(", back %1 ms after it left").arg(pause);
    } else {
        what += QStringLiteral(", once");
    }
    return QStringLiteral("Outside reader: ") + what;
}

QString LastRequestLine(const QJsonObject& boardState, const QVector<DeskTag>& desk)
{
    // The chip leaves its Idle ready but with no protocol: the windows opened before it
    // get "8300" until one selects again, and the exchange heard before the Idle is
    // no longer what the air does.
    if (boardState.value(QStringLiteral("wokeFromIdle")).toBool())
        return QStringLiteral("the chip has no protocol: a window's first select, or Launch RF POR, sets it");
    const QString request = boardState.value(QStringLiteral("lastRequest")).toString();
    if (request.isEmpty())
        return QStringLiteral("no request yet");
    const QJsonArray answered = boardState.value(QStringLiteral("answered")).toArray();
    if (answered.isEmpty())
        return QStringLiteral("no tag answered %1").arg(request);
    if (answered.size() > 1)
        return QStringLiteral("collision: %1 tags answered %2").arg(answered.size()).arg(request);
    const int i = answered.first().toInt();
    QString who = QStringLiteral("tag %1").arg(i);
    for (const DeskTag& t : desk)
        if (t.index == i)
            who = (t.product.isEmpty() ? t.type : t.product) + u' ' + t.id;
    return QStringLiteral("%1 answered %2").arg(who, request);
}

}  // namespace simfield
