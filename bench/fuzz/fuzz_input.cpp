/*
 * Shared helpers for the libFuzzer targets: they turn raw input into text, argument pieces or a
 * content-named file name, and they abort on a broken invariant so the fuzzer keeps the input. The
 * scratch folder and the QCoreApplication are function-local statics, built on first call and
 * shared by every input of the process.
 */
#include "fuzz_input.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <cstdio>
#include <cstdlib>

namespace nuvo::fuzz {

QString textOf(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

QStringList piecesOf(const std::uint8_t* data, std::size_t size, int count) {
    QStringList pieces;
    QString rest = textOf(data, size);
    // Stops after count - 1 pieces so the last one takes the rest. For "a\nb\nc", count 2 gives
    // "a" and "b\nc", and count 4 gives "a", "b", "c" and "".
    while (pieces.size() + 1 < count) {
        const qsizetype cut = rest.indexOf(u'\n');
        if (cut < 0)
            break;
        pieces << rest.left(cut);
        rest.remove(0, cut + 1);
    }
    pieces << rest;
    while (pieces.size() < count)
        pieces << QString();
    return pieces;
}

QString fileNameFor(const std::uint8_t* data, std::size_t size, const QString& suffix) {
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
        QCryptographicHash::Sha1);
    // The 40 hex digits of SHA-1 follow a leading '/', so callers append the result directly to a
    // folder path.
    return QLatin1Char('/') + QString::fromLatin1(hash.toHex()) + suffix;
}

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    // Uses abort rather than exit so libFuzzer records a crash.
    std::abort();
}

void require(bool holds, const char* what, const QString& detail) {
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

const QTemporaryDir& scratchFolder() {
    // Static, so there is one folder per process, removed when statics are destroyed at exit.
    static const QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    return folder;
}

void startApplication() {
    static int argc = 1;
    static char name[] = "nuvo-fuzz";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: the drivers and settings files close after the last input.
    static const QCoreApplication* const app = new QCoreApplication(argc, argv);
    require(app != nullptr, "no application");
}

void SilentPrompter::show(const QString& text, const QString&, MessageIcon) {
    // Only the text is checked; title and icon are ignored.
    require(!text.trimmed().isEmpty(), "an empty message reached the operator");
}

} // namespace nuvo::fuzz
