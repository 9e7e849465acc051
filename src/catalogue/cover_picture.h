#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace nuvo {

class Database;
class Session;

// A title's cover picture (`bib_titulo.capa`): always JPEG bytes, small enough that a catalogue
// of thousands of titles does not grow by megabytes a title. A picture larger than a cover is
// scaled down and encoded again; a picture that fits is stored byte for byte as it came.
class CoverPicture {
public:
    // The largest cover stored, in bytes: 50 Kb and whatever is below the next kilobyte.
    static constexpr qint64 largestBytes = 52223;
    // The largest picture stored, in pixels.
    static constexpr QSize largestSize{600, 800};

    explicit CoverPicture(Session& session);

    // "Carregar Imagem": the operator picks a JPEG file; empty when cancelled.
    QString chooseFile();
    // The label beside the picture: the file's type and the size of what was stored, in whole
    // kilobytes ("JPG 40 Kb"), which is less than the file's when the picture was scaled down.
    static QString label(const QString& path, const QByteArray& stored);
    // The bytes to store for the file. None when the file is not named as a JPEG picture (it is
    // then ignored without a message, as the file dialog only offers those), or when it cannot be
    // read as one (a message says so).
    std::optional<QByteArray> prepare(const QString& path);
    // Stores the file's picture as the title's cover and returns the label text; none when
    // nothing was stored. The title must already be stored.
    std::optional<QString> load(int codigoTitulo, const QString& path);
    // Stores prepared bytes as the title's cover; false when the title is gone.
    bool store(int codigoTitulo, const QByteArray& bytes);
    // The title's cover bytes; empty when it has none.
    QByteArray cover(int codigoTitulo);
    // The cover scaled to fit `box` for the list page; a null image for no or broken bytes.
    static QImage thumbnail(const QByteArray& cover, const QSize& box);

private:
    // JPEG bytes of the picture within largestSize and largestBytes.
    static QByteArray shrunk(QImage image);

    Session& m_session;
    Database& m_db;
};

} // namespace nuvo
