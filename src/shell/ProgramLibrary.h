#pragma once

#include <QString>

// A shared library that stands beside the program: looked for only in the
// program's own folder, by absolute path, never through the search path or the
// current folder. Its symbols are bound at once (a library missing a function
// fails at its opening, not at a later call) and are not exported to libraries
// loaded after it.
namespace tw {

class ProgramLibrary {
public:
    // `title` names the library in the error texts ("The SPI library").
    explicit ProgramLibrary(QString title);
    ~ProgramLibrary();
    ProgramLibrary(const ProgramLibrary&) = delete;
    ProgramLibrary& operator=(const ProgramLibrary&) = delete;

    // `fileName` in the program's folder; empty while that folder is not known
    // (before the application object exists).
    static QString PathBesideProgram(const QString& fileName);

    // Opens the library at `path`, which must be absolute. False, with the
    // reason in ErrorText(), when it is relative or cannot be loaded.
    bool Open(const QString& path);
    // The named function of the open library, or null (the reason in ErrorText()).
    void* Resolve(const char* name);
    // Closes the library (nothing when it is not open).
    void Close();

    bool IsOpen() const { return handle_ != nullptr; }
    QString Path() const { return path_; }
    QString ErrorText() const { return errorText_; }

private:
    QString title_;
    QString path_;
    QString errorText_;
    void* handle_ = nullptr;
};

} // namespace tw
