/*
 * Checks that CoverPicture keeps a JPEG chosen for a title byte for byte, labels it by suffix and
 * whole kilobytes, refuses broken files with one message and stores nothing, ignores files not
 * named as JPEG without a message, and scales pictures above largestBytes down. The fixture
 * helpers write test pictures or raw bytes to temporary files and read them back. sizeOf reads the
 * stored picture's dimensions.
 */
#include "catalogue/cover_picture.h"
#include "title_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

using namespace nuvo;

namespace {

class CoverPictureTest : public test::TitleTest {
protected:
    // A picture of `size` in random colours, which JPEG compresses badly: a large file.
    static QImage noise(const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        // The fixed seed gives the same noise, and so about the same file size, on every run.
        // OR-ing 0xff000000 sets alpha to opaque, as Format_RGB32 requires.
        QRandomGenerator random(7);
        for (int y = 0; y < size.height(); ++y) {
            // In RGB32 each pixel is one 32-bit word, so line[x] is pixel x of row y.
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        return image;
    }
    QString saved(const QImage& image, const QString& name, const char* format, int quality) {
        const QString path = tempPath(name);
        // A quality of -1 asks Qt for the format's default, as the PNG case below does.
        EXPECT_TRUE(image.save(path, format, quality));
        return path;
    }
    QString written(const QString& name, const QByteArray& bytes) {
        QFile file(tempPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile is closed when it leaves scope on return, so the bytes are on disk before the
        // caller loads the path.
        return file.fileName();
    }
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        // An unreadable file yields empty bytes, so a comparison fails instead of the test
        // crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QSize sizeOf(const QByteArray& jpeg) {
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer, "JPEG");
        // QImageReader reads the dimensions from the JPEG header without decoding the picture. An
        // unreadable header gives an invalid size, which the width check at the call site rejects.
        return reader.size();
    }
};

TEST_F(CoverPictureTest, ACoverRoundTripsByteForByte) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    QImage picture(120, 160, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = saved(picture, "capa.jpg", "JPEG", 90);
    CoverPicture covers(session());

    prompts().queuePath(path);
    ASSERT_EQ(covers.chooseFile(), path);
    const auto label = covers.load(title, path);
    ASSERT_TRUE(label);
    // The label divides by 1024 and truncates. For example, a 10,500-byte file gives 10500 / 1024
    // = 10, so the label is "JPG 10 Kb".
    EXPECT_EQ(*label, QStringLiteral("JPG %1 Kb").arg(QFile(path).size() / 1024));
    EXPECT_EQ(covers.cover(title), fileBytes(path));
    EXPECT_TRUE(prompts().shown().isEmpty());

    const QImage thumbnail = CoverPicture::thumbnail(covers.cover(title), QSize(60, 60));
    // The 120x160 picture is fitted into 60x60 with its proportions kept: 60 / 160 = 0.375, and
    // 120 × 0.375 = 45, so the thumbnail is 45x60.
    EXPECT_EQ(thumbnail.size(), QSize(45, 60));
    EXPECT_TRUE(CoverPicture::thumbnail({}, QSize(60, 60)).isNull());
    EXPECT_FALSE(covers.load(404, path)) << "no such title: nothing stored";
}

TEST_F(CoverPictureTest, ABrokenFileIsRefusedAndStoresNothing) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QByteArray jpeg = fileBytes(saved(picture, "boa.jpg", "JPEG", 90));
    CoverPicture covers(session());

    struct Broken {
        const char* name;
        QByteArray bytes;
    };
    const QList<Broken> broken = {
        {"vazia.jpg", {}},
        {"texto.jpeg", "isto não é uma imagem"},
        {"cortada.jpg", jpeg.left(jpeg.size() / 3)},
        {"png.jpg", fileBytes(saved(picture, "png.png", "PNG", -1))},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        // Messages are cleared before each file, so the count of one is checked per file.
        prompts().clearShown();
        EXPECT_FALSE(covers.load(title, written(b.name, b.bytes)));
        ASSERT_EQ(prompts().shown().size(), 1);
        EXPECT_EQ(prompts().lastText(),
                  "O arquivo escolhido não é uma imagem JPEG válida.\rNenhuma imagem foi gravada.");
        EXPECT_TRUE(covers.cover(title).isEmpty());
    }

    // A file not named as a JPEG picture is ignored without a word.
    prompts().clearShown();
    // png.png was written while building the table above, so the file exists. Only its suffix
    // keeps it from being tried.
    EXPECT_FALSE(covers.load(title, tempPath("png.png")));
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_TRUE(covers.cover(title).isEmpty());
}

// A picture too large for a cover is stored scaled down, and its label gives the size stored.
TEST_F(CoverPictureTest, AHugePictureIsStoredScaledDown) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    CoverPicture covers(session());
    struct Large {
        const char* name;
        QSize size;
        QSize stored; // at most
    };
    // A photograph straight from a camera, and a picture of a cover's size in too many bytes.
    for (const Large& large : {Large{"camera.jpg", QSize(4000, 3000), QSize(600, 450)},
                               Large{"pesada.jpeg", QSize(600, 800), QSize(600, 800)}}) {
        SCOPED_TRACE(large.name);
        const QString path = saved(noise(large.size), large.name, "JPEG", 100);
        // This precondition ensures the scaling path is actually taken. Random noise at quality
        // 100 barely compresses.
        ASSERT_GT(QFile(path).size(), CoverPicture::largestBytes);
        const auto label = covers.load(title, path);
        ASSERT_TRUE(label);
        const QByteArray stored = covers.cover(title);
        EXPECT_LE(stored.size(), CoverPicture::largestBytes);
        // The label tells what was stored, not what the file held.
        EXPECT_EQ(*label, QFileInfo(path).suffix().toUpper() + " " +
                              QString::number(stored.size() / 1024) + " Kb");
        const QSize size = sizeOf(stored);
        EXPECT_LE(size.width(), large.stored.width());
        EXPECT_LE(size.height(), large.stored.height());
        EXPECT_GT(size.width(), 0);
        // 4000/3000 and 600/450 are both 1.333. The tolerance of 0.02 allows for rounding of the
        // scaled sides.
        EXPECT_NEAR(double(size.width()) / size.height(),
                    double(large.size.width()) / large.size.height(), 0.02)
            << "the picture keeps its proportions";
    }
    EXPECT_TRUE(prompts().shown().isEmpty());
}

} // namespace
