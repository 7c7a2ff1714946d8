#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace sweep {

// A file of 20,000 bytes, which a reader-to-host demo sends to the host in 83 frames.
inline QString DemoFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.bin"));
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly)) {
        QByteArray bytes(20000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + 3);
        f.write(bytes);
    }
    return path;
}

}  // namespace sweep
