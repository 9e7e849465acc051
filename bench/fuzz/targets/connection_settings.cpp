// The workstation's connection settings (Nuvo.conf) and the PostgreSQL password file as the
// program reads them at start-up. The input is the settings file, then a form feed (\f) and the
// password file.
#include "fuzz_input.h"

#include "core/connection_store.h"

#include <QFile>
#include <QSettings>

#include <algorithm>

using namespace nuvo;

namespace {

void writeFile(const QString& path, const char* begin, const char* end) {
    QFile file(path);
    fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "writing the file");
    file.write(begin, end - begin);
}

bool sameSettings(const ConnectionSettings& a, const ConnectionSettings& b) {
    return a.backend == b.backend && a.server == b.server && a.port == b.port &&
           a.workstation == b.workstation && a.database == b.database && a.user == b.user &&
           a.password == b.password;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("PGPASSFILE", (fuzz::scratchFolder().path() + QStringLiteral("/pgpass")).toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString folder = fuzz::scratchFolder().path();
    const QString confPath = folder + fuzz::fileNameFor(data, size, QStringLiteral(".conf"));
    const char* begin = reinterpret_cast<const char*>(data);
    const char* end = begin + size;
    const char* cut = std::find(begin, end, '\f');
    writeFile(confPath, begin, cut);
    writeFile(ConnectionStore::passwordFilePath(), cut == end ? end : cut + 1, end);

    ConnectionStore store(std::make_shared<QSettings>(confPath, QSettings::IniFormat));
    store.isEmpty();
    store.scrambleKey();
    const ConnectionSettings first = store.read();
    // A user moved to the workstation's own key reads the same afterwards.
    fuzz::require(sameSettings(store.read(), first), "reading twice gives the same settings",
                  first.user);
    QFile::remove(confPath);
    return 0;
}
