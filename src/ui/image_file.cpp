/*
 * Asks for a file through the prompter, reads all of it, and accepts it only if Qt decodes the
 * bytes as an image.
 */
#include "ui/image_file.h"

#include "core/prompter.h"

#include <QFile>
#include <QImage>

namespace nuvo {

std::optional<QByteArray> chooseImageFile(Prompter& prompter, const QString& caption,
                                          const QString& filter, const char* format) {
    const QString path = prompter.openFile(caption, filter);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that cannot be opened leaves the bytes empty and gets the same warning as an
    // undecodable one; a null format lets Qt detect the format.
    if (bytes.isEmpty() || QImage::fromData(bytes, format).isNull()) {
        prompter.show(QStringLiteral("Arquivo de imagem inválido!\r") + path,
                      QStringLiteral("Alerta"), MessageIcon::Warning);
        return std::nullopt;
    }
    return bytes;
}

} // namespace nuvo
