#pragma once

#include "data/database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace nuvo::test {

// Rows of the school's tables as the patron tests need them.
inline void addStudent(Database& db, int cod_alu, const QString& nome, const QString& key) {
    db.execute("insert into alu (cod_alu, nome, nome_sem_acento) values (:c, :n, :k)",
               {{"c", cod_alu}, {"n", nome}, {"k", key}});
}

inline void enrol(Database& db, const QString& cod_matric, int cod_alu, const QString& ano,
                  const QString& turma, int especial = 0) {
    db.execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, especial) values "
               "(:m, :c, :a, :t, :e)",
               {{"m", cod_matric}, {"c", cod_alu}, {"a", ano}, {"t", turma}, {"e", especial}});
}

// A loan of copy `tombo` to the patron; returned when `returned` is set.
inline void lend(Database& db, int kind, int code, int tombo, bool returned) {
    db.execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
               "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, DataDevolucao) "
               "values (:r, 1, 1, :t, :u, :k, '2024-03-01 10:00:00.000', :d)",
               {{"r", tombo},
                {"t", tombo},
                {"u", code},
                {"k", kind},
                {"d", returned ? QVariant("2024-03-05 10:00:00.000")
                               : QVariant(QMetaType::fromType<QString>())}});
}

// A returned loan of copy `tombo` with its fine and what was paid and discounted of it.
inline void fined(Database& db, int kind, int code, int tombo, double fine, double paid,
                  double discount = 0) {
    lend(db, kind, code, tombo, true);
    db.execute("update bib_retirada set ValorMulta = :m, ValorPago = :p, ValorDesconto = :d "
               "where CodigoRetirada = :r",
               {{"m", fine}, {"p", paid}, {"d", discount}, {"r", tombo}});
}

// Types the text into the box as the operator would, accented letters included.
inline void type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Whether `act` opened a modal window; one that opens is closed at once.
template <typename Act> bool opensModal(Act&& act) {
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    act();
    QApplication::processEvents();
    return opened;
}

} // namespace nuvo::test
