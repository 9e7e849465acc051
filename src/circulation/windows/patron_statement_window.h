#pragma once

#include "circulation/windows/statement_window.h"

namespace nuvo {

// "Extrato do Usuário": every loan a patron ever had, newest first, with its fine and payment.
class PatronStatementWindow : public StatementWindow {
    Q_OBJECT
public:
    // `name`: the patron's name as the desk shows it (with the class for a student).
    PatronStatementWindow(Session& session, int codigoTipoUsuario, int codigoUsuario,
                          const QString& name, QWidget* parent = nullptr);

    // The loan desk's "Extrato do Usuário".
    static void open(Session& session, QWidget* parent, int codigoTipoUsuario, int codigoUsuario,
                     const QString& name);

    // Reads the loans.
    void load();

protected:
    QString printTitle() const override;

private:
    int m_codigoTipoUsuario;
    int m_codigoUsuario;
    QString m_name;
};

} // namespace nuvo
