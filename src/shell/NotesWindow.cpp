#include "shell/NotesWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/SaveFile.h"
#include "shell/UsageFiles.h"

namespace {
const QString kFilter = QStringLiteral("txt File (*.txt)|*.txt");
}

frmMementoFile::frmMementoFile(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("   Memento"));
    rtfMementoEdit = new QTextEdit(this);
    rtfMementoEdit->setAcceptRichText(false);
    cmdLoadMementoFile = new QPushButton(QStringLiteral("Load Memento File"), this);
    cmdSaveMementoFile = new QPushButton(QStringLiteral("Save Memento File"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdLoadMementoFile);
    buttons->addWidget(cmdSaveMementoFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtfMementoEdit);
    layout->addLayout(buttons);

    connect(cmdLoadMementoFile, &QPushButton::clicked, this, &frmMementoFile::cmdLoadMementoFile_Click);
    connect(cmdSaveMementoFile, &QPushButton::clicked, this, &frmMementoFile::cmdSaveMementoFile_Click);
    Form_Load();
}

void frmMementoFile::Form_Load()
{
    move(100 / 15, 100 / 15);
    resize(7965 / 15, 5190 / 15);
    rtfMementoEdit->clear();
    rtfMementoEdit->setVisible(true);
    rtfMementoEdit->setReadOnly(false);
}

void frmMementoFile::rememberFolder(const QString& fileName)
{
    tw::AppState& app = tw::App();
    const QString folder = tw::FolderOfFile(fileName);
    // gLastFolder keeps its start-up value; the next run starts in the new folder.
    if (folder != app.gLastFolder)
        tw::SaveUsageSettings(folder, app.gBackColorText);
}

void frmMementoFile::cmdSaveMementoFile_Click()
{
    if (rtfMementoEdit->toPlainText().isEmpty())
        return;
    tw::BusyCursor busy;
    const QString name = tw::Dialogs::GetSaveFileName(this, QStringLiteral("Save Memento File"),
                                                      tw::App().gLastFolder, kFilter)
                             .trimmed();
    if (name.isEmpty())
        return;
    if (tw::SaveWholeFile(name, rtfMementoEdit->toPlainText().toLocal8Bit(),
                          QStringLiteral("The notes could not be saved"), QStringLiteral("Save Memento File")))
        rememberFolder(name);
}

void frmMementoFile::cmdLoadMementoFile_Click()
{
    tw::BusyCursor busy;
    const QString name = tw::Dialogs::GetOpenFileName(this, QStringLiteral("Load Memento File"),
                                                      tw::App().gLastFolder, kFilter)
                             .trimmed();
    if (name.isEmpty())
        return;
    rememberFolder(name);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    rtfMementoEdit->setPlainText(QString::fromLocal8Bit(file.readAll()));
}
