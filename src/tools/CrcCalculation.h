#pragma once

// The CRC calculator: five calculators side by side, one per air-interface
// CRC, each a frame box, a button and the last result.

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include "shell/WidgetsForward.h"

namespace tw::tools {

// Frames of at most this many bytes go through the PicoPass and ISO15693
// calculators; a longer frame leaves the result as it was.
inline constexpr int kMaxCalculatorFrameBytes = 513;

// The CRC of each calculator over hex text without blanks, as four hex
// digits, low byte first. CRC_A, CRC_B and the demo frame: empty text when a
// pair is not hex. PicoPass and ISO15693: nothing when a pair is not hex or
// the frame is longer than 513 bytes.
QString CRC_ISO14443A_Calculate(const QString& frame);
QString CRC_ISO14443B_Calculate(const QString& frame);
QString CRC_VX40GR_DEMO_Calculate(const QString& frame);
std::optional<QString> CRC_PicoPass_Calculate(const QString& frame);
std::optional<QString> CRC_ISO15693_Calculate(const QString& frame);

} // namespace tw::tools

class frmQA70NX_CRC_calculation_tool : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_CRC_calculation_tool(QWidget* parent = nullptr);
    ~frmQA70NX_CRC_calculation_tool() override;

    // One calculator: its frame, box, button and result label.
    struct Calculator {
        QGroupBox* frame = nullptr;
        QLineEdit* box = nullptr;
        QPushButton* button = nullptr;
        QLabel* result = nullptr;
    };
    enum Index { ISO14443A, ISO14443B, PicoPass, ISO15693, VX40GR_DEMO, kCount };
    const Calculator& calculator(int index) const { return calculators_[size_t(index)]; }

    QLineEdit* txt_CRC_ISO14443A_frame() const { return calculators_[ISO14443A].box; }
    QLineEdit* txt_CRC_ISO14443B_frame() const { return calculators_[ISO14443B].box; }
    QLineEdit* txt_CRC_PicoPass_frame() const { return calculators_[PicoPass].box; }
    QLineEdit* txt_CRC_ISO15693_frame() const { return calculators_[ISO15693].box; }
    QLineEdit* txt_CRC_VX40GR_DEMO_frame() const { return calculators_[VX40GR_DEMO].box; }

    // The Calculate button of one calculator (all five alike).
    void cmdCalculate_Click(int index);
    // The colour rules of the frame boxes.
    void txtFrame_HexKey(int index);
    void txtFrame_LostFocus(int index);

    // True when the box shows the window's text colour, false when red.
    bool showsTextColour(int index) const;

private:
    void setRed(int index, bool red);

    std::array<Calculator, kCount> calculators_{};
};
