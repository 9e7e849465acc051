/*
 * Edits one student. The form has a typed code, an upper-case name, three phones, an e-mail link
 * and a 3x4 photo loaded from a JPEG file. The photo bytes are held in m_photo, apart from the
 * boxes; showPhoto draws them scaled, and they are written into the row's "foto" column only when
 * the row is stored. store first asks patronEditingAllowed, then checks the code, and saves with
 * the row read at opening.
 */
#include "patrons/windows/student_dialog.h"

#include "core/session.h"
#include "patrons/patron_editing.h"
#include "patrons/students.h"
#include "ui/image_file.h"

#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// A 3x4 picture.
constexpr QSize photoSize{90, 120};

} // namespace

StudentDialog::StudentDialog(Session& session, std::optional<int> cod_alu, QWidget* parent)
    : PersonDialog(session, QStringLiteral(":: Cadastro de Alunos:"),
                   QStringLiteral("Dados do Aluno"), parent),
      m_picture(new QLabel(this)) {
    setObjectName(QStringLiteral("StudentDialog"));
    QLineEdit* code = addBox(QStringLiteral("cod_alu"), QStringLiteral("Código:"));
    // While typing, the validator accepts only 1 up to the largest int. An empty box still counts
    // as unfinished input and can reach confirm, which is why store checks the code again.
    code->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), code));
    QLineEdit* name = addBox(QStringLiteral("nome"), QStringLiteral("Nome:"), Letters::Upper);
    // Spaces at either end of the name are dropped when the operator leaves the box.
    connect(name, &QLineEdit::editingFinished, name,
            [name] { name->setText(name->text().trimmed()); });
    // Each of the three phone boxes takes at most 20 characters.
    addBoxRow(QStringLiteral("Fone(s):"),
              {QStringLiteral("fone1"), QStringLiteral("fone2"), QStringLiteral("fone3")}, 20);
    addEmailBox(QStringLiteral("email"), QStringLiteral("E-Mail:"));

    m_picture->setObjectName(QStringLiteral("foto"));
    m_picture->setFixedSize(photoSize);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    auto* load = new QPushButton(QStringLiteral("Carregar Imagem"), this);
    load->setObjectName(QStringLiteral("loadPhoto"));
    // With autoDefault off, the button never becomes the dialog's default button, so Enter does
    // not press it.
    load->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &StudentDialog::loadPhoto);
    auto* photoBox = new QWidget(this);
    auto* photoLayout = new QVBoxLayout(photoBox);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    photoLayout->addWidget(m_picture);
    photoLayout->addWidget(load);
    photoLayout->addStretch();
    addRow(QStringLiteral("Foto (3x4):"), photoBox);

    if (cod_alu) {
        const BusyScope busy(session.prompter());
        m_stored = Students(session).read(*cod_alu);
        if (m_stored) {
            setValues(*m_stored);
            // The photo comes from the stored row's "foto" column. A row without that column gives
            // an empty array, which shows as no picture.
            m_photo = m_stored->value(QStringLiteral("foto")).toByteArray();
        }
        // A student's code is what the enrolments and loans know them by.
        code->setReadOnly(true);
    }
    showPhoto();
    startOnName();
}

void StudentDialog::showPhoto() {
    QImage image;
    // An empty or undecodable photo clears the label, so an earlier picture isn't left showing.
    if (m_photo.isEmpty() || !image.loadFromData(m_photo)) {
        m_picture->clear();
        return;
    }
    // The image is scaled to fit 90x120 while keeping its proportions; a 300x300 image becomes
    // 90x90.
    m_picture->setPixmap(
        QPixmap::fromImage(image.scaled(photoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void StudentDialog::loadPhoto() {
    const std::optional<QByteArray> bytes =
        chooseImageFile(m_session.prompter(), QStringLiteral("Selecione o arquivo da imagem"),
                        QStringLiteral("JPEG (*.jpg *.jpeg)"), "JPEG");
    // A cancelled or failed choice leaves the current photo as it was.
    if (!bytes)
        return;
    m_photo = *bytes;
    showPhoto();
}

bool StudentDialog::store() {
    if (!patronEditingAllowed(m_session))
        return false;
    PatronValues student = values();
    bool isCode = false;
    // The code is parsed from the box text. Empty text, "abc" or "0" all fail here, and focus goes
    // to the code box.
    const int code = student.value(QStringLiteral("cod_alu")).toString().toInt(&isCode);
    if (!isCode || code <= 0) {
        m_session.prompter().show(QStringLiteral("Informe o Código do aluno!"),
                                  QStringLiteral("Alerta"), MessageIcon::Warning);
        box(QStringLiteral("cod_alu"))->setFocus();
        return false;
    }
    // The text in the row is replaced by the parsed int, so the save receives a number.
    student.insert(QStringLiteral("cod_alu"), code);
    // The photo is always written: the bytes read at opening, the newly loaded ones, or an empty
    // array when there were none.
    student.insert(QStringLiteral("foto"), m_photo);
    // On a refused save the dialog stays open and storedStudent stays empty.
    if (!Students(m_session).save(student, m_stored))
        return false;
    m_storedCode = code;
    return true;
}

} // namespace nuvo
