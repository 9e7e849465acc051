#include "circulation/windows/holidays_dialog.h"

#include "circulation/holiday_rows.h"
#include "core/guarded.h"
#include "ui/text_boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Day and month cells take up to two digits.
class NumberCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QLineEdit(parent);
        acceptDigitsOnly(box);
        box->setMaxLength(2);
        return box;
    }
};

} // namespace

HolidaysDialog::HolidaysDialog(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("HolidaysDialog"));
    setWindowTitle(QStringLiteral("Feriados / Recessos"));
    setModal(true);

    m_rows = new HolidayRows(session, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_rows);
    m_grid->setItemDelegate(new NumberCellDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid())
                    leaveRow(previous.row());
            });

    m_add = new QPushButton(QStringLiteral("Adicionar"), this);
    m_add->setObjectName(QStringLiteral("adicionar"));
    m_delete = new QPushButton(QStringLiteral("Excluir"), this);
    m_delete->setObjectName(QStringLiteral("excluir"));
    for (QPushButton* button : {m_add, m_delete})
        button->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &HolidaysDialog::addRow);
    connect(m_delete, &QPushButton::clicked, this, &HolidaysDialog::deleteRow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(260, 360);

    m_rows->load();
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, HolidayRows::DiaColumn));
}

void HolidaysDialog::open(Session& session, QWidget* parent) {
    guarded(session, [&] {
        HolidaysDialog window(session, parent);
        window.exec();
    });
}

void HolidaysDialog::leaveRow(int previous) {
    if (m_returning || m_rows->pendingRow() != previous)
        return;
    bool stored = false;
    guarded(m_session, [&] { stored = m_rows->store(); });
    if (stored)
        return;
    // Like a data-aware grid, the cursor stays on a row that cannot be stored.
    m_returning = true;
    m_grid->setCurrentIndex(m_rows->index(previous, HolidayRows::DiaColumn));
    m_returning = false;
}

void HolidaysDialog::commitOpenEditor() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // The cell's editor, when the operator is still typing in it.
    if (QWidget* editor = m_grid->indexWidget(current))
        m_grid->itemDelegate()->setModelData(editor, m_rows, current);
}

void HolidaysDialog::addRow() {
    commitOpenEditor();
    bool stored = false;
    guarded(m_session, [&] { stored = m_rows->store(); });
    if (!stored)
        return;
    const QModelIndex cell = m_rows->index(m_rows->appendEmpty(), HolidayRows::DiaColumn);
    m_grid->setFocus();
    m_returning = true;
    m_grid->setCurrentIndex(cell);
    m_returning = false;
    m_grid->edit(cell);
}

void HolidaysDialog::deleteRow() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                QStringLiteral("Pergunta")))
        return;
    const int row = current.row();
    m_returning = true;
    guarded(m_session, [&] { m_rows->remove(row); });
    m_returning = false;
}

void HolidaysDialog::done(int result) {
    commitOpenEditor();
    guarded(m_session, [&] { m_rows->finish(); });
    QDialog::done(result);
}

} // namespace nuvo
