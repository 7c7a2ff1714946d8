#include "simfield/FollowRule.h"

#include "shell/AppState.h"
#include "shell/WindowNames.h"

#include <set>

namespace simfield {

namespace {

// A desk tag as the field window names it: its product, else its family, and its identity.
QString TagName(const DeskTag& t) { return (t.product.isEmpty() ? t.type : t.product) + u' ' + t.id; }

}  // namespace

const std::vector<FollowRow>& FollowTable()
{
    using namespace tw::win;
    static const std::vector<FollowRow> rows = {
        {&ISO15693, Pick::ProductTags, {"ISO15693"}},
        {&VX40GR, Pick::ProductTags, {"VX40GR", "ISO15693"}},
        {&VX40GR_REVA, Pick::ProductTags, {"VX40GR"}},
        {&VX40GR_PWM, Pick::ProductTags, {"VX40GR-PWM"}},
        {&VX40GM, Pick::ProductTags, {"VX40GM", "VX40GR"}},
        {&PicoPass, Pick::FirstOfFamilies, {"PicoPass"}},
        {&ISO14443A, Pick::AllOfInterfaces, {"ISO14443A"}},
        {&ZT52B, Pick::ProductTags, {"Type4A"}},
        {&ZT52B_Password, Pick::ProductTags, {"Type4A"}},
        {&ZT52B_Gpo, Pick::ProductTags, {"Type4A"}},
        {&ISO14443B, Pick::ProductTags, {"ShortRange14443B"}},
        {&ISO14443B_NFC, Pick::FirstOfFamilies, {"Type4B"}},
        {&ISO14443B_BPRIME, Pick::FirstOfFamilies, {"BPrime"}},
        {&ISO18092, Pick::FirstOfFamilies, {"FeliCa"}},
        {&NdefType2A, Pick::FirstOfFamilies, {"Type2"}},
        {&NdefType3, Pick::FirstOfFamilies, {"FeliCa"}},
        {&NdefType4A, Pick::FirstOfFamilies, {"Type4A"}},
        {&NdefType4B, Pick::FirstOfFamilies, {"Type4B"}},
        // The NFC type 5 tag of the desk: a VLOQ16KE formatted for NDEF.
        {&NdefType5, Pick::ProductTags, {"ISO15693"}, {"VLOQ16KE"}},
        {&NdefType5Vicinity, Pick::ProductTags, {"ISO15693"}, {"VLOQ16KE"}},
        {&TagDetection, Pick::OnePerInterface, {}},
        {&AutoDetect, Pick::OnePerInterface, {}},
    };
    return rows;
}

std::optional<QVector<bool>> AntennaFor(const QString& window, const QString& product, const QVector<DeskTag>& desk)
{
    const FollowRow* row = nullptr;
    for (const FollowRow& r : FollowTable())
        if (*r.window == window)
            row = &r;
    if (!row)
        return std::nullopt;

    QVector<bool> on(desk.size(), false);
    auto firstOfFamilies = [&]() -> bool {
        for (const QString& family : row->families)
            for (qsizetype i = 0; i < desk.size(); ++i)
                if (desk[i].type == family) {
                    on[i] = true;
                    return true;
                }
        return false;
    };
    bool any = false;
    switch (row->pick) {
    case Pick::ProductTags: {
        const QStringList products = row->products.isEmpty() ? QStringList{product} : row->products;
        for (qsizetype i = 0; i < desk.size(); ++i)
            if (row->families.contains(desk[i].type) && !desk[i].product.isEmpty()
                && products.contains(desk[i].product, Qt::CaseInsensitive))
                any = on[i] = true;
        if (!any)
            any = firstOfFamilies();
        break;
    }
    case Pick::AllOfInterfaces:
        for (qsizetype i = 0; i < desk.size(); ++i)
            if (row->families.contains(desk[i].protocol))
                any = on[i] = true;
        break;
    case Pick::FirstOfFamilies:
        any = firstOfFamilies();
        break;
    case Pick::OnePerInterface: {
        std::set<QString> seen;
        for (qsizetype i = 0; i < desk.size(); ++i)
            if (seen.insert(desk[i].protocol).second)
                any = on[i] = true;
        break;
    }
    }
    if (!any)
        return std::nullopt;
    return on;
}

FollowRule& FollowRule::Instance()
{
    static FollowRule rule;
    return rule;
}

void FollowRule::setEnabled(bool on) { enabled_ = on; }

void FollowRule::adoptDesk() { knownLoads_ = SimBoard::FieldLoads(); }

void FollowRule::windowOpening(const QString& window, const QString& caption)
{
    if (window == tw::win::SimulatedField)
        return;  // the field window itself: its line keeps what the last window did
    // The window as the user chose it: the menu item or the button, as shown.
    const QString chosen = tw::ShownCaption(caption).simplified();
    // A window opened by the program itself has no caption to name it by;
    // its line says what it laid on, or nothing, never the last window's.
    const QStringList laid = follow(window);
    const QString tags = laid.join(QStringLiteral(", "));
    if (chosen.isEmpty())
        lastAction_ = laid.isEmpty() ? QString() : QStringLiteral("On the antenna: %1").arg(tags);
    else if (laid.isEmpty())
        lastAction_ = QStringLiteral("%1 opened: the antenna is left as it is").arg(chosen);
    else
        lastAction_ = QStringLiteral("%1 opened: on the antenna %2").arg(chosen, tags);
    emit applied(lastAction_);
}

bool FollowRule::follows() const
{
    return enabled_ && SimBoard::Available() && SimBoard::FieldLoads() == knownLoads_;
}

QStringList FollowRule::follow(const QString& window)
{
    if (!follows())
        return {};
    const QVector<DeskTag> desk = SimBoard::Desk();
    const auto want = AntennaFor(window, tw::App().gProduct.Reference, desk);
    if (!want)
        return {};
    // The window's tags are laid on afresh, as a person puts down the tag they
    // are about to work on: each starts in its power-on state, whatever an
    // earlier window left it in.
    QStringList laid;
    for (qsizetype i = 0; i < desk.size(); ++i) {
        if (desk[i].onAntenna)
            SimBoard::SetOnAntenna(desk[i].index, false);
        if ((*want)[i]) {
            SimBoard::SetOnAntenna(desk[i].index, true);
            laid << TagName(desk[i]);
        }
    }
    return laid;
}

tw::LiftedTags FollowRule::liftForMeasurement()
{
    if (!follows())
        return {};
    QVector<int> lifted;
    QStringList names;
    for (const DeskTag& t : SimBoard::Desk())
        if (t.onAntenna && SimBoard::SetOnAntenna(t.index, false)) {
            lifted << t.index;
            names << TagName(t);
        }
    if (lifted.isEmpty())
        return {};
    lastAction_ = QStringLiteral("lifted off for the calibration: %1").arg(names.join(QStringLiteral(", ")));
    emit applied(lastAction_);
    const QString laid = names.join(QStringLiteral(", "));
    return {laid, [this, lifted, laid] {
                for (const int index : lifted)
                    SimBoard::SetOnAntenna(index, true);
                lastAction_ = QStringLiteral("laid back after the calibration: %1").arg(laid);
                emit applied(lastAction_);
            }};
}

}  // namespace simfield
