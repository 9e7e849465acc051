/*
 * Turns a picked file into the JPEG bytes of a title's cover, and reads them back. load runs
 * prepare, which checks the name and content, then either keeps the file's bytes when the picture
 * fits or hands the decoded image to shrunk. store then writes the bytes, and label describes what
 * was written.
 */
#include "catalogue/cover_picture.h"

#include "core/session.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace nuvo {

namespace {

const QString notAPicture = QStringLiteral(
    "O arquivo escolhido não é uma imagem JPEG válida.\rNenhuma imagem foi gravada.");

// The name's suffix in capitals: "capa.jpeg" gives "JPEG", and a name without a suffix gives an
// empty string, which prepare rejects.
QString typeName(const QString& path) {
    return QFileInfo(path).suffix().toUpper();
}

QByteArray encoded(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

} // namespace

CoverPicture::CoverPicture(Session& session) : m_session(session), m_db(session.BASE) {}

QString CoverPicture::chooseFile() {
    return m_session.prompter().openFile(QStringLiteral("Selecione o arquivo da imagem"),
                                         QStringLiteral("JPEG (*.jpeg);;JPG (*.jpg)"));
}

QString CoverPicture::label(const QString& path, const QByteArray& stored) {
    // Whole kilobytes by integer division, so 40959 stored bytes from a .jpg file read "JPG 39
    // Kb".
    return typeName(path) + QLatin1Char(' ') + QString::number(stored.size() / 1024) +
           QStringLiteral(" Kb");
}

std::optional<QByteArray> CoverPicture::prepare(const QString& path) {
    // Any suffix containing JP passes here; the content check below decides.
    if (!typeName(path).contains(QStringLiteral("JP")))
        return std::nullopt;
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, so the reader finds no JPEG format and
    // the message below is shown.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (reader.format() != "jpeg" || !reader.read(&image)) {
        m_session.prompter().show(notAPicture, QStringLiteral("Alerta"), MessageIcon::Warning);
        return std::nullopt;
    }
    // The file's bytes are kept only when both limits are met: a 600 by 800 picture of 60000 bytes
    // is still re-encoded.
    const bool fits = image.width() <= largestSize.width() &&
                      image.height() <= largestSize.height() && bytes.size() <= largestBytes;
    return fits ? bytes : shrunk(std::move(image));
}

QByteArray CoverPicture::shrunk(QImage image) {
    // Fits the box first: a 1200 by 1600 picture becomes 600 by 800, keeping its shape.
    if (image.width() > largestSize.width() || image.height() > largestSize.height())
        image = image.scaled(largestSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Lower the quality first; a picture that is still too large at a plain quality loses a
    // quarter of its size at a time, which always ends.
    for (;;) {
        // Tries qualities 85, 65 and 45 in turn and keeps the first encoding within largestBytes.
        for (int quality = 85; quality >= 45; quality -= 20) {
            QByteArray bytes = encoded(image, quality);
            if (bytes.size() <= largestBytes)
                return bytes;
        }
        // A 600 by 800 image becomes 450 by 600 before the three qualities are tried again.
        image = image.scaled(image.size() * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
}

std::optional<QString> CoverPicture::load(int codigoTitulo, const QString& path) {
    const auto bytes = prepare(path);
    if (!bytes || !store(codigoTitulo, *bytes))
        return std::nullopt;
    return label(path, *bytes);
}

bool CoverPicture::store(int codigoTitulo, const QByteArray& bytes) {
    // True only when a row was updated, so a title not yet stored gets no cover and load returns
    // none.
    return m_db.execute(
               QStringLiteral("update BIB_Titulo set capa=:foto where CodigoTitulo=:CodigoTitulo"),
               {{QStringLiteral("foto"), bytes}, {QStringLiteral("CodigoTitulo"), codigoTitulo}}) >
           0;
}

QByteArray CoverPicture::cover(int codigoTitulo) {
    return m_db
        .scalar(QStringLiteral("select capa from bib_titulo where CodigoTitulo=:CodigoTitulo"),
                {{QStringLiteral("CodigoTitulo"), codigoTitulo}})
        .toByteArray();
}

QImage CoverPicture::thumbnail(const QByteArray& cover, const QSize& box) {
    QImage image;
    // Empty or non-JPEG bytes fail to load and give a null image.
    if (!image.loadFromData(cover, "JPEG"))
        return {};
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace nuvo
