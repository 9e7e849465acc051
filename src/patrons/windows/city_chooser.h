#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

namespace nuvo {

class Session;

// The "Cidade:" drop-down of the teacher and staff dialogs, over the shared city list, with the
// small "Adicionar Cidade" button beside it. The patron row keeps the city's name.
class CityChooser : public QWidget {
    Q_OBJECT
public:
    CityChooser(Session& session, QWidget* parent = nullptr);

    // Reads the city list again, keeping the city chosen.
    void reload();
    // The city chosen; empty for none.
    QString city() const;
    // Chooses that city; a name no longer in the list is kept as it was stored.
    void setCity(const QString& name);
    // "Adicionar Cidade": the city dialog; a city added there is chosen at once.
    void addCity();

    QComboBox* list() const { return m_list; }

private:
    Session& m_session;
    QComboBox* m_list;
};

} // namespace nuvo
