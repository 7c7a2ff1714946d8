#pragma once

// The type-4A tag window against the simulated board: the product as the
// dispatch prepares it, the field loaded through the control API, what the
// window sent read back from the board's trace.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <memory>
#include <vector>

#include "ReaderWindowTest.h"
#include "DetectedReader.h"
#include "LogTranscript.h"
#include "SimControl.h"
#include "WindowTestEnd.h"
#include "shell/AppState.h"
#include "shell/Crc.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "type4a/Register.h"
#include "type4a/frmQA70NX_ZT52B_RATS_UI.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"

#include "QtPrinters.h"

// UIDs in transmission order, UID0 first.
inline const char* kUid7 = "04A1B2C3D4E5F6";
inline const char* kUid10 = "04112233445566778899";

inline nlohmann::json Tag(const std::string& uid, nlohmann::json extra = nlohmann::json::object(),
                          const std::string& type = "Type4A")
{
    nlohmann::json t = {{"type", type}, {"uid", uid}};
    if (extra.is_object())
        t.update(extra);
    return t;
}

class Zt52bTest : public ReaderWindowTest {
protected:
    void SetUp() override
    {
        ReaderWindowTest::SetUp();
        tw::Windows().clear();
        registerType4aWindows(tw::Windows());
    }
    void TearDown() override { EndWindowTest(window, sim); }

    // The product's record only: the window takes no geometry from the dispatch.
    static void Product(const QString& reference) { ProductRecord(reference); }

    void Open(const std::vector<nlohmann::json>& tags, const QString& product = QStringLiteral("ZT52B64"))
    {
        Product(product);
        LoadTags(tags);
        window = std::make_unique<frmQA70NX_ZT52B_UI>();
        sim.ClearTrace();
    }

    QStringList Sent() const { return sim.RequestsOf("QA70NXDll_SendReceive"); }

    QString Cell(QTableWidget* grid, int row, int column) const
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }
    QString StepCell(int row, int column) const { return Cell(window->fgAnticolProcess, row, column); }

    // The tag's state as the board holds it.
    std::string TagStateName(int index) const { return sim.TagState(index).value("state", std::string()); }

    std::unique_ptr<frmQA70NX_ZT52B_UI> window;
};
