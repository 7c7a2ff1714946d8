/*
 * Picks the folder for test pictures and writes a widget's own rendering there as a PNG.
 */
#include "ScreenPicture.h"

#include <QDir>

QString PictureFolder()
{
    const QString asked = qEnvironmentVariable("TAGWERK_SHOTS");
    return asked.isEmpty() ? QStringLiteral(TAGWERK_TEST_OUTPUT) : asked;
}

bool SavePicture(QWidget& widget, const QString& name)
{
    const QString folder = PictureFolder();
    return QDir().mkpath(folder) && widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// A variable set to nothing still counts as asked, while PictureFolder then falls back to the
// build's folder.
bool MorePicturesAsked() { return qEnvironmentVariableIsSet("TAGWERK_SHOTS"); }
