/*
 * Supplies DetailListPage with the subject rows of one copy, identified by a title number and a
 * copy number, and reads, adds, changes and removes them through TitleLists. setCopy fixes the
 * owner and reloads. The page has an owner only while both numbers are positive. Before that,
 * storeOwner runs the callback from setStoreCopy to obtain a copy number before the first row is
 * appended.
 */
#include "catalogue/windows/copy_subjects_page.h"

namespace nuvo {

CopySubjectsPage::CopySubjectsPage(Session& session, QWidget* parent)
    : DetailListPage(session, TitleList::Subjects, Authority::Subjects,
                     QStringLiteral("Cadastro de Assuntos"),
                     TitleListModel::columnsOf(TitleList::Subjects), parent) {
    setObjectName(QStringLiteral("CopySubjectsPage"));
    // Called here because the owner checks then resolve to this class's overrides.
    updateNavigator();
}

void CopySubjectsPage::setCopy(int codigoTitulo, int codigoExemplar) {
    m_titulo = codigoTitulo;
    m_exemplar = codigoExemplar;
    reload();
}

void CopySubjectsPage::setStoreCopy(std::function<int()> storeCopy) {
    m_storeCopy = std::move(storeCopy);
    // Installing a callback can make canStoreOwner true, so the enabled buttons are worked out
    // again.
    updateNavigator();
}

bool CopySubjectsPage::storeOwner() {
    // With no callback, or a result of 0 or less, m_exemplar stays unchanged and appendRow adds no
    // row.
    const int exemplar = m_storeCopy ? m_storeCopy() : 0;
    if (exemplar <= 0)
        return false;
    m_exemplar = exemplar;
    return true;
}

QList<TitleListRow> CopySubjectsPage::readRows() {
    QList<TitleListRow> rows;
    if (!hasOwner())
        return rows;
    for (const CopySubjectRow& subject : TitleLists(m_session).copySubjects(m_titulo, m_exemplar)) {
        TitleListRow row;
        // Only code and name are filled; role and et al. keep their defaults.
        row.code = subject.CodigoAssunto;
        row.name = subject.Descricao;
        rows << row;
    }
    return rows;
}

std::optional<TitleListRow> CopySubjectsPage::write(const TitleListRow& row, bool isNew,
                                                    const TitleListRow& stored) {
    TitleLists lists(m_session);
    // The copy's rows are known by their subject: a row left as it was has nothing to write.
    const bool written = isNew ? lists.addCopySubject(m_titulo, m_exemplar, row.code)
                         : row.code == stored.code
                             ? true
                             : lists.changeCopySubject(m_titulo, m_exemplar, stored.code, row.code);
    // A false result from TitleLists becomes nullopt, which DetailListPage treats as refused.
    return written ? std::optional(row) : std::nullopt;
}

bool CopySubjectsPage::erase(const TitleListRow& row) {
    return TitleLists(m_session).removeCopySubject(m_titulo, m_exemplar, row.code);
}

} // namespace nuvo
