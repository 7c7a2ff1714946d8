// The products file and the usage file as they come from disk: any text is
// read without harm; a record that is found has a geometry or a reason why
// not; usage settings that were read save and read back the same.

#include "FuzzInput.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/UsageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Folder {
    Folder()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz_products_usage";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        // The usage files go to a folder of the run's own.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    QTemporaryDir dir;
    tw::DialogDouble dialogs;  // nothing is ever shown
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

void Write(const QString& path, const std::string& content)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content.data(), static_cast<qint64>(content.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Folder& folder = TheFolder();
    folder.dialogs.clear();
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::string key = in.chunk();
    const std::string content = in.rest();

    if (mode & 1) {
        const QString path = folder.dir.path() + "/products.ini";
        Write(path, content);
        const tw::ProductLookup r = tw::FindProductRecord(path, twfuzz::Latin1(key));
        if (r.status == tw::ProductLookup::Status::Found) {
            tw::ProductGeometry g;
            QString problem;
            if (tw::ComputeGeometry(r.product, &g, &problem)) {
                TWFUZZ_CHECK(g.memorySizeBytes >= 0 && g.lastByteAddress == g.memorySizeBytes - 1, content);
            } else {
                TWFUZZ_CHECK(!problem.isEmpty(), content);
            }
        } else if (r.status == tw::ProductLookup::Status::Invalid) {
            TWFUZZ_CHECK(!r.problem.isEmpty(), content);
        }
        tw::ProductKeyFromCaption(twfuzz::Latin1(key));
        return 0;
    }

    QDir().mkpath(tw::UsageConfigFolder());
    Write(tw::UsageSettingsPath(), content);
    tw::LoadUsageSettings();
    const QString lastFolder = tw::App().gLastFolder;
    const QString colour = tw::App().gBackColorText;
    if (tw::SaveUsageSettings(lastFolder, colour)) {
        tw::LoadUsageSettings();
        TWFUZZ_CHECK(tw::App().gLastFolder == lastFolder && tw::App().gBackColorText == colour, content);
    }
    tw::ColorFromVbText(colour, Qt::gray);
    return 0;
}
