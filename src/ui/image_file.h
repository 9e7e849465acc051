#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvo {

class Prompter;

// The bytes of a picture file the operator picks, checked to be a picture (of `format`, when
// given): none when the dialog is cancelled, or after "Arquivo de imagem inválido!" for a file
// that is not one.
std::optional<QByteArray> chooseImageFile(Prompter& prompter, const QString& caption,
                                          const QString& filter, const char* format = nullptr);

} // namespace nuvo
