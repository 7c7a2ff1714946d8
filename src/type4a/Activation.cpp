#include "type4a/Activation.h"

#include "air/iso14443a/OneTagActivation.h"
#include "shell/HexText.h"

namespace type4a {

QString BCC_OfHexString(const QString& text, bool* ok)
{
    int bcc = 0;
    bool good = true;
    for (int i = 0; i + 1 < text.size(); i += 2) {
        bool pairOk = false;
        const int b = tw::HexValue(text.mid(i, 2), &pairOk);
        if (!pairOk) {
            good = false;
            break;
        }
        bcc ^= b;
    }
    if (ok)
        *ok = good;
    return good ? tw::HexFormatN(bcc, 2) : QString();
}

SelectParts SelectPartsOfUid(const QString& uid)
{
    SelectParts s;
    const int bytes = int(uid.size() / 2);
    bool ok = true;
    // A cascaded part: the cascade tag, three UID bytes, their BCC.
    auto cascaded = [&](int from) {
        const QString part = QStringLiteral("88") + uid.mid(from, 6);
        bool pairOk = false;
        const QString bcc = BCC_OfHexString(part, &pairOk);
        ok = ok && pairOk;
        return part + bcc;
    };
    auto last = [&](int from, int digits) {
        const QString part = uid.mid(from, digits);
        bool pairOk = false;
        const QString bcc = BCC_OfHexString(part, &pairOk);
        ok = ok && pairOk;
        return part + bcc;
    };
    switch (bytes) {
    case 4: s.part[0] = last(0, -1); break;
    case 7:
        s.part[0] = cascaded(0);
        s.part[1] = last(6, 8);
        break;
    case 10:
        s.part[0] = cascaded(0);
        s.part[1] = cascaded(6);
        s.part[2] = last(12, 8);
        break;
    default: return s;
    }
    s.ok = ok;
    return s;
}

AfterSak AfterSelect(int level, const QString& sak)
{
    if (!iso14443a::AsksForNextLevel(iso14443a::CascadeRule::SakValue, level, {}, sak))
        return AfterSak::Selected;
    return level >= 3 ? AfterSak::NotSelected : AfterSak::NextLevel;
}

BoardTagList ParseBoardTagList(const QString& answer, int wanted)
{
    BoardTagList list;
    // After long-frame mode a list over 255 bytes comes as "A0" or "C0" (the
    // length's ninth and tenth bit); the entries follow the count all the same.
    const QString code = answer.left(2).toUpper();
    if (code != QLatin1String("80") && code != QLatin1String("A0") && code != QLatin1String("C0"))
        return list;
    list.listed = true;
    bool ok = false;
    list.count = tw::HexValue(answer.mid(4, 2), &ok);
    if (!ok || answer.size() < 6) {
        list.count = 0;
        list.complete = false;
        return list;
    }
    for (int i = 0; i < wanted; ++i) {
        const int at = (3 + 11 * i) * 2;
        const int length = tw::HexValue(answer.mid(at, 2), &ok);
        if (!ok || answer.size() < at + 2 + 2 * length) {
            list.complete = false;
            break;
        }
        list.entries << answer.mid(at + 2, 2 * length);
    }
    return list;
}

AtsSplit SplitAts(const QString& ats)
{
    AtsSplit s;
    s.tl = ats.mid(0, 2);
    bool ok = false;
    const int tl = tw::HexValue(s.tl, &ok);
    if (ok && s.tl.size() == 2)
        s.tlValue = tl;
    QString* bytes[] = {&s.t0, &s.ta, &s.tb, &s.tc};
    for (int i = 0; i < 4; ++i) {
        *bytes[i] = ats.mid(2 + 2 * i, 2);
        bool byteOk = false;
        tw::HexValue(*bytes[i], &byteOk);
        if (!byteOk || bytes[i]->size() != 2)
            return s;
        s.fields = i + 1;
    }
    if (s.tlValue >= 5) {
        s.history = ats.mid(10, s.tlValue * 2 - 10);
        s.crc = ats.mid(s.tlValue * 2, 4);
    }
    return s;
}

QString CompleteProcedureCaption(bool rfOffOn, bool pps, bool onSelectedUid)
{
    QStringList lines;
    if (rfOffOn)
        lines << QStringLiteral("RF OFF RF ON");
    lines << QStringLiteral("ANTICOLLISION") << QStringLiteral("RATS");
    if (pps)
        lines << QStringLiteral("PPS");
    if (onSelectedUid)
        lines << QStringLiteral("ON SELECTED UID");
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace type4a
