#pragma once

#include <array>

#include <QString>
#include <QWidget>

class NdefComposerPanel;
class QPushButton;
class QTextEdit;

// The message of several records that the type 5 and type 4A windows compose:
// "ADD RECORD TO MESSAGE" appends the panel's record, the list shows each
// record decoded, "WRITE NDEF MESSAGE" joins them with MB and ME set for their
// places and hands the message to the window's writer, "Clear" empties it.
// The widget is the window's write frame.
class NdefMultiRecordList : public QWidget {
    Q_OBJECT
public:
    enum class EmptyWrite {
        EmptyRecord,  // type 5: writes the empty record D00000
        Abort,        // type 4A: logs the abort and writes nothing
    };

    static constexpr int kMaxRecords = 100;

    NdefMultiRecordList(NdefComposerPanel& panel, EmptyWrite emptyWrite, QWidget* parent = nullptr);

    // What the window's load does: the list empty, "EMPTY NDEF MESSAGE" shown.
    void LoadList();

    // Stores one record and shows it decoded; false (logged) when the list
    // already holds its 100 records.
    bool AddNdefRecordToList(const QString& record, bool proprietary);
    void cmdClearMultiNDEFrecords_Click();
    void cmdWriteMultiNdefRecords_Click();

    // The message "WRITE NDEF MESSAGE" would write now.
    QString JoinedMessage() const;

    int iNbNdefRecords = 0;
    std::array<QString, kMaxRecords + 1> strNdefRecords;  // entries 1..iNbNdefRecords
    std::array<bool, kMaxRecords + 1> proprietaryRecord{};
    QString strMultiNdefRecordsText;

    QTextEdit* rtfMultiNdefRecords;
    QPushButton* cmdClearMultiNDEFrecords;
    QPushButton* cmdWriteMultiNdefRecords;

private:
    void showEmpty();

    NdefComposerPanel& panel_;
    EmptyWrite emptyWrite_;
};
