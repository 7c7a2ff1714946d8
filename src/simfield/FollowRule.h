#pragma once

// "Follow the window opened": as a person lays on the antenna the tag they
// are about to work on, opening a window through its menu lays on the tags
// that window is for and lifts the others off. One table says which tags; one
// function reads it. It acts only on the desk the program started with (or
// one the user loaded in the field window): a field loaded by anyone else
// (a test) is left as it is.

#include "shell/AntennaLift.h"
#include "simfield/SimBoard.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace simfield {

enum class Pick {
    // The tags of the window's product (the products named in the row, else
    // the product the menu chose); without one of its own, the first tag of
    // the row's families.
    ProductTags,
    // Every tag of the row's air interfaces.
    AllOfInterfaces,
    // The first tag of the row's families.
    FirstOfFamilies,
    // One tag of each air interface.
    OnePerInterface,
};

struct FollowRow {
    const QString* window;
    Pick pick;
    QStringList families;  // family types, or air interfaces for AllOfInterfaces
    QStringList products = {};  // ProductTags: these products rather than the menu's
};

// Windows without a row (the script tool, the reader-chip consoles, the tool
// box) leave the antenna as it is.
const std::vector<FollowRow>& FollowTable();

// Which desk tags lie on the antenna once window opens (by desk position), or
// nullopt: leave the antenna as it is (no row, or no tag of the row on the desk).
std::optional<QVector<bool>> AntennaFor(const QString& window, const QString& product, const QVector<DeskTag>& desk);

class FollowRule : public QObject {
    Q_OBJECT
public:
    static FollowRule& Instance();

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // The desk now on the board is the one to follow (after the user loaded a
    // field file, or a test that wants the rule on its own field).
    void adoptDesk();
    // The window is about to be made, chosen by the menu item or button
    // `caption` (empty when code opens it): lays its tags on the antenna, and
    // says so in the words the user chose it by.
    void windowOpening(const QString& window, const QString& caption);
    // Lifts every tag off the antenna for a measurement of the empty antenna
    // (the tag detector's calibration); what it returns lays them back. On
    // the desk the rule follows only, as its windows' openings.
    tw::LiftedTags liftForMeasurement();
    // What the rule did last, for the field window.
    QString lastAction() const { return lastAction_; }

signals:
    void applied(const QString& action);

private:
    // The rule acts: switched on, and the desk is the one it follows.
    bool follows() const;
    // Lays the window's tags on the antenna and lifts the others off; the tags
    // laid on, or none when the antenna is left as it is.
    QStringList follow(const QString& window);

    bool enabled_ = true;
    int knownLoads_ = 0;  // the board's own start field
    QString lastAction_;
};

}  // namespace simfield
