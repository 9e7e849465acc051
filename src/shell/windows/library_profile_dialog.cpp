/*
 * Builds the library-profile dialog: one line edit per LibraryProfile field keyed by column, a
 * patron-editing check box, a logo preview, and Confirmar and Cancelar buttons. The profile read
 * from the session's database is kept in m_profile as the baseline. showProfile copies it into the
 * widgets and clears m_editing; any user edit, click or logo load sets m_editing again. confirm
 * checks the CNPJ and saves an edited copy. Only after the save succeeds does it adopt that copy,
 * hand it to the session and emit saved.
 */
#include "shell/windows/library_profile_dialog.h"

#include "ui/enter_moves_focus.h"
#include "ui/image_file.h"

#include "core/guarded.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nuvo {

LibraryProfileDialog::LibraryProfileDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("LibraryProfileDialog"));
    setWindowTitle(QStringLiteral(".::. Biblioteca"));

    m_pages = new QTabWidget(this);

    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setTabPosition(QTabWidget::South);
    auto* page = new QWidget(m_pages);
    m_pages->addTab(page, QStringLiteral("Informações"));

    auto* form = new QFormLayout;
    for (const LibraryProfile::Field& field : LibraryProfile::fields()) {
        auto* box = new QLineEdit(page);
        // The object name is the column, the same key box(column) uses in m_boxes.
        box->setObjectName(field.column);
        box->setMinimumWidth(360);
        if (field.column == QLatin1String(LibraryProfile::cnpjColumn))
            box->setInputMask(QString::fromLatin1(LibraryProfile::cnpjMask));
        enterMovesToNextBox(box);
        // textEdited fires only for user typing, not for setText in showProfile, so loading the
        // profile does not count as an edit.
        connect(box, &QLineEdit::textEdited, this, [this] { m_editing = true; });
        form->addRow(field.caption, box);
        m_boxes.insert(field.column, box);
    }

    // Off where the school's own program feeds the students, teachers and enrolments.
    m_patronEditing =
        new QCheckBox(QStringLiteral("Cadastro de usuários feito nesta biblioteca"), page);
    m_patronEditing->setObjectName(QLatin1String(LibraryProfile::patronEditingColumn));
    // clicked is not emitted by setChecked either, so only the user's click marks an edit.
    connect(m_patronEditing, &QCheckBox::clicked, this, [this] { m_editing = true; });
    form->addRow(QString(), m_patronEditing);

    m_logo = new QLabel(page);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setFixedSize(logoSize, logoSize);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_logo->setAlignment(Qt::AlignCenter);
    m_loadLogo = new QPushButton(QStringLiteral("Carregar..."), page);
    m_loadLogo->setObjectName(QStringLiteral("loadLogo"));
    // With auto-default off, no button becomes the default, so Enter in a box does not press it.
    m_loadLogo->setAutoDefault(false);
    connect(m_loadLogo, &QPushButton::clicked, this, &LibraryProfileDialog::loadLogo);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(m_logo);
    logoColumn->addWidget(m_loadLogo);
    logoColumn->addStretch();

    m_confirm = new QPushButton(QStringLiteral("Confirmar"), page);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), page);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton* button : {m_confirm, m_cancel})
        button->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &LibraryProfileDialog::cancel);

    auto* fields = new QHBoxLayout;
    fields->addLayout(form);
    fields->addLayout(logoColumn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(fields);
    pageLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_profile = readLibraryProfile(m_session.BASE);
    showProfile();
}

void LibraryProfileDialog::open(Session& session, QWidget* parent,
                                const std::function<void()>& saved) {
    guarded(session, [&] {
        LibraryProfileDialog window(session, parent);
        if (saved)
            connect(&window, &LibraryProfileDialog::saved, &window, saved);
        window.exec();
    });
}

void LibraryProfileDialog::showProfile() {
    // A column missing from the profile's texts shows as an empty box.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(m_profile.texts.value(it.key()));
    m_patronEditing->setChecked(m_profile.patronEditing);
    showLogo();
    m_editing = false;
}

void LibraryProfileDialog::showLogo() {
    QImage image;
    // An empty or unreadable logo leaves the label blank instead of showing a broken image.
    if (m_profile.logo.isEmpty() || !image.loadFromData(m_profile.logo)) {
        m_logo->clear();
        return;
    }
    m_logo->setPixmap(QPixmap::fromImage(
        image.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void LibraryProfileDialog::loadLogo() {
    const std::optional<QByteArray> bytes =
        chooseImageFile(m_session.prompter(), QStringLiteral("Logotipo"),
                        QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"));
    // With no file chosen, the profile and the editing flag stay as they were.
    if (!bytes)
        return;
    m_profile.logo = *bytes;
    m_editing = true;
    showLogo();
}

bool LibraryProfileDialog::confirm() {
    // With no edits there is nothing to save, so it returns true with no message.
    if (!m_editing)
        return true;
    QLineEdit* cnpj = m_boxes.value(QString::fromLatin1(LibraryProfile::cnpjColumn));
    const QString failure = cnpjFailure(cnpj->text());
    if (!failure.isEmpty()) {
        m_session.prompter().show(failure, QStringLiteral("Alerta"), MessageIcon::Warning);
        cnpj->setFocus();
        return false;
    }
    LibraryProfile edited = m_profile;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        edited.texts.insert(it.key(), it.value()->text());
    // The CNPJ's stored form replaces the raw masked text inserted by the loop above.
    edited.texts.insert(QString::fromLatin1(LibraryProfile::cnpjColumn), cnpjToStore(cnpj->text()));
    edited.patronEditing = m_patronEditing->isChecked();
    // If the save fails, m_profile and m_editing are left untouched, so the edits stay on screen
    // to try again.
    if (!guarded(m_session, [&] { saveLibraryProfile(m_session.BASE, edited); }))
        return false;
    m_profile = edited;
    m_editing = false;
    takeSavedProfile(m_session, m_profile);
    emit saved();
    m_session.prompter().show(QStringLiteral("Dados da biblioteca gravados."),
                              QStringLiteral(".::. Biblioteca"), MessageIcon::Information);
    return true;
}

} // namespace nuvo
