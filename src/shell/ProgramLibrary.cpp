#include "shell/ProgramLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace tw {

ProgramLibrary::ProgramLibrary(QString title) : title_(std::move(title)) {}

ProgramLibrary::~ProgramLibrary() { Close(); }

QString ProgramLibrary::PathBesideProgram(const QString& fileName)
{
    if (!QCoreApplication::instance())
        return QString();
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.isEmpty() ? QString() : QDir(folder).absoluteFilePath(fileName);
}

bool ProgramLibrary::Open(const QString& path)
{
    Close();
    path_ = path;
    errorText_.clear();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        errorText_ = QStringLiteral("%1 path is not absolute: %2").arg(title_, path);
        return false;
    }
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        errorText_ = QStringLiteral("%1 %2 cannot be loaded: %3")
                         .arg(title_, path, QString::fromLocal8Bit(why ? why : "unknown error"));
        return false;
    }
    return true;
}

void* ProgramLibrary::Resolve(const char* name)
{
    if (!handle_)
        return nullptr;
    void* fn = dlsym(handle_, name);
    if (!fn)
        errorText_ = QStringLiteral("%1 %2 has no function %3").arg(title_, path_, QString::fromLatin1(name));
    return fn;
}

void ProgramLibrary::Close()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

} // namespace tw
