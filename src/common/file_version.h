#pragma once

#include <QString>

namespace nuvo {

// The build embeds a version record in every program that links this library: a marker, the
// version as four dot-separated numbers, and a closing \x01 byte. FileVersionText reads a file
// and returns the version of the first complete record in it, or empty text when the file does
// not exist, cannot be read or holds no record. It never fails.
QString FileVersionText(const QString& filePath);

// The running program's version: FileVersionText of its own file, or the version compiled into
// this library when there is no application object or its file cannot be read.
QString OwnVersionText();

} // namespace nuvo
