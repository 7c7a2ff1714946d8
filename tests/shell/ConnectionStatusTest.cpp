#include <QStringList>
#include <gtest/gtest.h>

#include "shell/ConnectionStatus.h"

using tw::ConnectionStatus;

TEST(ConnectionStatus, ReconnectsSwitchTheSuffixFromTheLinkFlag)
{
    for (const QString& board : {QString("DEMO BOARD"), QString()}) {
        ConnectionStatus s;
        QStringList shown;
        QObject::connect(&s, &ConnectionStatus::textChanged, [&](const QString& t) { shown << t; });
        s.DetectionSucceeded(board);
        EXPECT_EQ(s.text(), board + " CONNECTED");
        s.UpdateConnectionStatus(false);
        EXPECT_EQ(s.text(), board + " NOT CONNECTED");
        s.UpdateConnectionStatus(false); // a second failure changes nothing
        EXPECT_EQ(s.text(), board + " NOT CONNECTED");
        s.UpdateConnectionStatus(true);
        EXPECT_EQ(s.text(), board + " CONNECTED");
        EXPECT_EQ(shown.size(), 3);
        EXPECT_EQ(shown.last(), s.text());
    }
}

TEST(ConnectionStatus, TheDetectionWarningStaysAsWritten)
{
    ConnectionStatus s;
    s.DetectionFailed();
    const QString warning = " WARNING : QA70NX demonstration board NOT CONNECTED, PLEASE CHECK IT";
    EXPECT_EQ(s.text(), warning);
    s.UpdateConnectionStatus(true);
    s.UpdateConnectionStatus(false);
    EXPECT_EQ(s.text(), warning);
}

TEST(ConnectionStatus, NothingChangesBeforeDetection)
{
    ConnectionStatus s;
    int changes = 0;
    QObject::connect(&s, &ConnectionStatus::textChanged, [&] { ++changes; });
    s.UpdateConnectionStatus(true);
    EXPECT_EQ(s.text(), "");
    EXPECT_EQ(changes, 0);
}
