#pragma once

#include "catalogue/windows/detail_list_page.h"

#include <QKeySequence>
#include <functional>

namespace nuvo {

// One page of the title's tab set for one of its lists ("Autoria", "Resp.", "Local Edição",
// "Editora", "Assunto"): the grid, the navigator, the button that opens the authority list to
// pick an entry, and the label that opens the quick-add dialog.
class TitleListPage : public DetailListPage {
    Q_OBJECT
public:
    TitleListPage(Session& session, TitleList list, QWidget* parent = nullptr);

    TitleList list() const { return m_list; }
    // The page's caption in the title's tab set.
    QString caption() const;
    // The key that opens the quick-add dialog for this list while the title tab is on screen
    // (Ctrl+A, Ctrl+R, Ctrl+L, Ctrl+E, Ctrl+U); the window owns the shortcut.
    QKeySequence quickAddKey() const;

    // The title whose list is shown; 0 while the title is not stored yet. Reads the rows.
    void setTitle(int codigoTitulo);
    int title() const { return m_titulo; }
    // Saves the title still being inserted (its own checks apply) and returns its key, or 0 when
    // they refused it; called before the first row is added to such a title.
    void setStoreTitle(std::function<int()> storeTitle);

    // The quick-add label and its key: finds or creates a name and links it to the title, then
    // reads the list again. A responsible party's row stays pending, its role to be chosen.
    void quickAdd();

protected:
    QList<TitleListRow> readRows() override;
    bool hasOwner() const override { return m_titulo > 0; }
    bool canStoreOwner() const override { return bool(m_storeTitle); }
    bool storeOwner() override;
    TitleListRow newRow() const override;
    std::optional<TitleListRow> write(const TitleListRow& row, bool isNew,
                                      const TitleListRow& stored) override;
    bool erase(const TitleListRow& row) override;

private:
    const TitleList m_list;
    int m_titulo = 0;
    std::function<int()> m_storeTitle;
};

} // namespace nuvo
