#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

namespace nuvo {

class Session;

// "Adicionar Cidade:": adds one city to the shared list; its code is given when it is stored.
class CityDialog : public QDialog {
    Q_OBJECT
public:
    explicit CityDialog(Session& session, QWidget* parent = nullptr);

    // "Confirmar": stores the city and closes; nothing happens while the name is empty.
    void confirm();
    // The name stored; none before a store.
    const std::optional<QString>& added() const { return m_added; }

private:
    Session& m_session;
    QLineEdit* m_id;
    QLineEdit* m_name;
    std::optional<QString> m_added;
};

} // namespace nuvo
