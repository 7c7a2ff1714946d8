#pragma once

// srec_cat (Debian package srecord) as the independent peer of the memory-file tests: it
// turns a binary image into Intel HEX or S-record text with the options given.

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

inline QString SrecCatPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
}

#define SKIP_WITHOUT_SREC_CAT()                                                                         \
    do {                                                                                                \
        if (SrecCatPath().isEmpty())                                                                    \
            GTEST_SKIP() << "srec_cat not found: install the Debian package srecord (scripts/common.sh)"; \
    } while (0)

// The image converted by srec_cat, or an empty array when it failed.
inline QByteArray SrecCat(const QByteArray& image, const QStringList& outputOptions)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("image.bin"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return {};
    file.close();
    QProcess p;
    p.start(SrecCatPath(), QStringList{in, QStringLiteral("-binary"), QStringLiteral("-o"), QStringLiteral("-")} +
                               outputOptions);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

inline const QStringList kSrecIntel4{QStringLiteral("-intel"), QStringLiteral("-Address_Length"), QStringLiteral("2"),
                                     QStringLiteral("-Output_Block_Size"), QStringLiteral("4")};
inline const QStringList kSrecMotorola4{QStringLiteral("-motorola"), QStringLiteral("-header"), QString(),
                                        QStringLiteral("-Address_Length"), QStringLiteral("2"),
                                        QStringLiteral("-Output_Block_Size"), QStringLiteral("4")};

// Bytes of a seeded generator: the same image in every run.
inline QByteArray RandomImage(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray image(size, Qt::Uninitialized);
    for (char& c : image)
        c = char(rng.bounded(256));
    return image;
}
