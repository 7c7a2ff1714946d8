#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

// "   Memento": a small notepad. Notes live only in the pane until saved.
class frmMementoFile : public QWidget {
    Q_OBJECT
public:
    explicit frmMementoFile(QWidget* parent = nullptr);

    QTextEdit* rtfMementoEdit;
    QPushButton* cmdLoadMementoFile;
    QPushButton* cmdSaveMementoFile;

    void Form_Load();
    void cmdSaveMementoFile_Click();
    void cmdLoadMementoFile_Click();

private:
    // The folder of a chosen file goes to the usage file when it is new.
    void rememberFolder(const QString& fileName);
};
