#include "shell/AboutBox.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 3;

const QString kBoards = QStringLiteral(
    "SOFTWARE FOR \r\n\r\n"
    "              QA70NX demonstration board (included in ZT52A-VOYAGER kit)\r\n\r\n"
    "              EVAL-QB70NX board\r\n\r\n"
    "              EVAL-QC70NX board");

} // namespace

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    build();
    Form_Load();
}

frmAbout::frmAbout(const LoadTexts& texts, QWidget* parent) : QWidget(parent)
{
    build();
    load(texts);
}

void frmAbout::build()
{
    lblTitle = new QLabel(this);
    lblVersion = new QLabel(this);
    Label4 = new QLabel(QStringLiteral("ZT52A-VOYAGER KIT"), this);
    Label1 = new QLabel(
        QStringLiteral("Please, connect to our Internet web site to check for a new software revision"), this);
    Label2 = new QLabel(
        QStringLiteral("Also available, Datasheet and Application notes, Gerber files for Antenna Design  ..."),
        this);
    Label3 = new QLabel(QStringLiteral("Internet web site :  ") + QLatin1String(kMakerProductPage), this);
    lblInternetLink = new QLabel(QLatin1String(kMakerProductPage), this);
    lblDisclaimer = new QLabel(
        QStringLiteral("Copyright Corvanta. All rights reserved. This software is provided as is, "
                       "for the evaluation of Corvanta products only."),
        this);
    lblDisclaimer->setWordWrap(true);
    Picture1 = new QLabel(this);
    Picture2 = new QLabel(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);

    QFont link = lblInternetLink->font();
    link.setUnderline(true);
    lblInternetLink->setFont(link);
    lblInternetLink->setStyleSheet(QStringLiteral("color: blue"));
    lblInternetLink->setCursor(Qt::PointingHandCursor);
    lblInternetLink->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Picture1, 0, 0, 2, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(Label4, 2, 1);
    grid->addWidget(Label1, 3, 0, 1, 2);
    grid->addWidget(Label2, 4, 0, 1, 2);
    grid->addWidget(Label3, 5, 0, 1, 2);
    grid->addWidget(lblInternetLink, 6, 0, 1, 2);
    grid->addWidget(Picture2, 7, 0);
    grid->addWidget(lblDisclaimer, 7, 1);
    grid->addWidget(cmdOK, 8, 1, Qt::AlignRight);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load()
{
    load({QStringLiteral("   About ") + QStringLiteral("QA70NX development software"), kBoards});
}

void frmAbout::load(const LoadTexts& texts)
{
    move(100 / 15, 100 / 15);
    setWindowTitle(texts.caption);
    lblTitle->setText(texts.title);
    // The third number is always 1.
    lblVersion->setText(QStringLiteral("VERSION %1.%2.1").arg(kVersionMajor).arg(kVersionMinor));
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblInternetLink && event->type() == QEvent::MouseButtonRelease) {
        lblInternetLink_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmAbout::lblInternetLink_Click()
{
    // The address is the program's own constant, never text from outside. The
    // result is not examined: without a browser nothing happens.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerProductPage)));
}

void frmAbout::cmdOK_Click()
{
    close();
}
