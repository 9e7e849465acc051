#pragma once

#include "shell/library_profile.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace nuvo {

class Session;

// ".::. Biblioteca": the institution and library names, address, company number, person in
// charge, receipt footer and logo of the library profile, and whether the library keeps its own
// patrons. Saved edits reach the session values, and so the status bar, the receipts and the
// patron windows, at once.
class LibraryProfileDialog : public QDialog {
    Q_OBJECT
public:
    explicit LibraryProfileDialog(Session& session, QWidget* parent = nullptr);

    // "Arquivo" > "Biblioteca"; `saved` runs after each save (the main window shows the new name).
    static void open(Session& session, QWidget* parent, const std::function<void()>& saved = {});

    // "Confirmar": saves the edits, if any, and says so; the window stays open. False when nothing
    // was saved because of a wrong value or a database error.
    bool confirm();
    // "Cancelar": closes and discards unsaved edits.
    void cancel() { reject(); }
    // The image box's "Carregar...": a picture file becomes the logo.
    void loadLogo();

    bool isEditing() const { return m_editing; }
    QLineEdit* box(const QString& column) const { return m_boxes.value(column); }
    QCheckBox* patronEditing() const { return m_patronEditing; }

    static constexpr int logoSize = 150;

signals:
    // The profile was saved and the session holds it.
    void saved();

private:
    void showProfile();
    void showLogo();

    Session& m_session;
    LibraryProfile m_profile;
    bool m_editing = false;
    QHash<QString, QLineEdit*> m_boxes;
    QCheckBox* m_patronEditing;
    QLabel* m_logo;
    QPushButton* m_loadLogo;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    QTabWidget* m_pages;
};

} // namespace nuvo
