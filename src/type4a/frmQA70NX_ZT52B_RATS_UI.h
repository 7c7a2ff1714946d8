#pragma once

#include <QWidget>
#include <array>

#include "shell/WidgetsForward.h"

// The RATS-answer window: the last answer to select (ATS) of the type-4A tag
// window, field by field: the whole answer, TL, T0, TA, TB and TC with their
// bits, the historical bytes and the two CRC bytes. It talks to no reader.
class frmQA70NX_ZT52B_RATS_UI : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_ZT52B_RATS_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ZT52B_RATS_UI() override;

    static constexpr const char* kDesignCaption = "   ISO14443-A  - RATS answer";

    // Every value emptied, the history labels hidden.
    void ClearFields();
    // The whole answer and TL always; T0 to the CRC only when TL is at least 5.
    // A field the text is too short for ends the filling there.
    void FillFields(const QString& ats);

    QGroupBox* fraRATSanswer;
    std::array<QLabel*, 4> lblRATSanswer;   // (3) caption, (1) value
    std::array<QLabel*, 2> lblRATSanswerTL;
    std::array<QLabel*, 2> lblRATSanswerT0;
    std::array<QLabel*, 2> lblRATSanswerTA;
    std::array<QLabel*, 2> lblRATSanswerTB;
    std::array<QLabel*, 2> lblRATSanswerTC;
    std::array<QLabel*, 2> lblRATSanswerHistBytes;
    std::array<QLabel*, 2> lblRATSanswerCRC;
    QTableWidget* fgRATSanswer_T0;
    QTableWidget* fgRATSanswer_TA;
    QTableWidget* fgRATSanswer_TB;
    QTableWidget* fgRATSanswer_TC;

private:
    void Form_Load();
    void setHeaders();
};
