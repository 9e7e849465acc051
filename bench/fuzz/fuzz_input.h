#pragma once

#include "core/declining_prompter.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace nuvo::fuzz {

// The input as the text an operator or a settings file would give: UTF-8, with invalid sequences
// becoming replacement characters as they do when such a file is read.
QString textOf(const std::uint8_t* data, std::size_t size);

// The input cut at its first `count - 1` newlines: one piece per argument of the routine under
// test, the last piece keeping any further newlines. Missing pieces are empty.
QStringList piecesOf(const std::uint8_t* data, std::size_t size, int count);

// "/<hash of the input><suffix>": a settings file named after what it holds. Qt keeps settings
// files it has read in a cache of its own and may miss a rewrite of the same name; the same name
// for the same content reads the same, and different contents never share a name.
QString fileNameFor(const std::uint8_t* data, std::size_t size, const QString& suffix);

// A broken promise of the code under test: prints what broke and aborts, so that libFuzzer keeps
// the input as a crash.
void require(bool holds, const char* what);
void require(bool holds, const char* what, const QString& detail);

// A folder of its own for the process, removed at exit: targets write nowhere else.
const QTemporaryDir& scratchFolder();

// The program's Qt objects (the application, the SQL drivers) for targets that need them.
void startApplication();

// Answers nothing and keeps nothing; a message without text breaks a promise.
class SilentPrompter : public DecliningPrompter {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
    bool ask(const QString&, const QString&) override { return false; }
};

} // namespace nuvo::fuzz
