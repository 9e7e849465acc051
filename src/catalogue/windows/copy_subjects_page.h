#pragma once

#include "catalogue/windows/detail_list_page.h"

#include <functional>

namespace nuvo {

// The copy page's "Assuntos (Periódicos)": the subjects of one copy of a periodical, edited in
// the grid with its navigator and the button "Cadastro de Assuntos".
class CopySubjectsPage : public DetailListPage {
    Q_OBJECT
public:
    explicit CopySubjectsPage(Session& session, QWidget* parent = nullptr);

    // The copy whose subjects are shown: its title and number. A copy still being inserted (or
    // none) is number 0. Reads the rows.
    void setCopy(int codigoTitulo, int codigoExemplar);
    // Saves the copy still being inserted (its own checks and numbering apply) and returns its
    // `CodigoExemplar`, or 0 when refused; called before the first subject is added to it.
    void setStoreCopy(std::function<int()> storeCopy);

protected:
    QList<TitleListRow> readRows() override;
    bool hasOwner() const override { return m_titulo > 0 && m_exemplar > 0; }
    bool canStoreOwner() const override { return m_titulo > 0 && bool(m_storeCopy); }
    bool storeOwner() override;
    std::optional<TitleListRow> write(const TitleListRow& row, bool isNew,
                                      const TitleListRow& stored) override;
    bool erase(const TitleListRow& row) override;

private:
    int m_titulo = 0;
    int m_exemplar = 0;
    std::function<int()> m_storeCopy;
};

} // namespace nuvo
