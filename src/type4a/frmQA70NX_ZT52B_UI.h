#pragma once

#include <QWidget>

// The type-4A tag window: wakes, anticollides, selects and activates a tag of
// the ISO14443-A family, sends raw frames, and hosts the NFC type 4A pane.
class frmQA70NX_ZT52B_UI : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_ZT52B_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ZT52B_UI() override;
};
