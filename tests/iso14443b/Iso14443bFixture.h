/*
 * Builds a short-range or a B-prime window over a simulated field for the tests of both windows. A
 * test describes its chips as JSON, then calls one of the two open methods, which set the product,
 * load the tags, construct the window and clear the simulator's trace, in that order. The trace a
 * test reads therefore starts with its own first action. The fixture owns the windows and destroys
 * them before the base class tears down.
 */
#pragma once

// The short-range and B-prime windows against the simulated board.

#include <memory>

#include "ReaderWindowTest.h"
#include "BPrimeCard.h"
#include "widgets/BoxKeys.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

inline const char* kChipUid = "D002330011223344";

// A short-range chip of the field file.
inline nlohmann::json Chip(const std::string& product, nlohmann::json extra = nlohmann::json::object(),
                           const std::string& uid = kChipUid)
{
    nlohmann::json t = {{"type", "ShortRange14443B"}, {"product", product}, {"uid", uid}, {"seed", 7}};
    // Keys in extra replace the defaults of the same name and new keys are added, so a test can
    // override even the seed or the uid.
    t.update(extra);
    return t;
}

class Iso14443bWindowTest : public ReaderWindowTest {
protected:
    void TearDown() override
    {
        // The windows go first, while what the base class set up is still there for their
        // destructors.
        shortRange.reset();
        bPrime.reset();
        ReaderWindowTest::TearDown();
    }

    void OpenShortRange(const QString& product, const std::vector<nlohmann::json>& tags)
    {
        Product(product);
        LoadTags(tags);
        shortRange = std::make_unique<frmQA70NX_ISO14443B_UI>();
        sim.ClearTrace();
    }


    void OpenBPrime(const std::vector<nlohmann::json>& tags, const QString& mcuRevision = QStringLiteral("3.7.1"))
    {
        Product(QStringLiteral("VX40GQ-PRIME"));
        // The firmware revision is global state and is set before the constructor runs, so the
        // window never starts with the revision of an earlier test.
        tw::App().gMcuRevision = mcuRevision;
        LoadTags(tags);
        bPrime = std::make_unique<frmQA70NX_ISO14443B_BPRIME_UI>();
        sim.ClearTrace();
    }

    std::unique_ptr<frmQA70NX_ISO14443B_UI> shortRange;
    std::unique_ptr<frmQA70NX_ISO14443B_BPRIME_UI> bPrime;
};
