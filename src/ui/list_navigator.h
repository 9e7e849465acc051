#pragma once

#include <QWidget>

class QToolButton;

namespace nuvo {

// The small navigator under the lists edited in place (a title's authors, a copy's history...):
// "Voltar", "Próximo", "Inserir Novo Registro", "Excluir Registro", "Editar Registro",
// "Confirmar", "Cancelar". While a row is pending only confirm and cancel are enabled; otherwise
// moving, inserting, and, with a current row, editing and deleting.
class ListNavigator : public QWidget {
    Q_OBJECT
public:
    explicit ListNavigator(QWidget* parent = nullptr);

    // `pending`: a row being inserted or edited; `hasCurrent`: a stored row is current.
    void setState(bool pending, bool hasCurrent);
    // Everything off, for a list that cannot be edited now (no title stored, no copy chosen).
    void disableAll();

signals:
    void previousPressed();
    void nextPressed();
    void insertPressed();
    void deletePressed();
    void editPressed();
    void confirmPressed();
    void cancelPressed();

private:
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_insert;
    QToolButton* m_delete;
    QToolButton* m_edit;
    QToolButton* m_confirm;
    QToolButton* m_cancel;
};

} // namespace nuvo
