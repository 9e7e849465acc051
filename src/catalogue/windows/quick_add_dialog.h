#pragma once

#include "catalogue/quick_add.h"

#include <QDialog>
#include <functional>
#include <optional>

namespace nuvo {

class NameFinderBox;
class Session;

// Adds one name to a title's list without leaving the title window: the name box offers the
// existing names as the operator types ("Assunto" in capitals), and "Confirmar <Enter>" links
// the entry, creating it first once the operator agrees. Esc closes without adding anything.
class QuickAddDialog : public QDialog {
    Q_OBJECT
public:
    // `titleKey` gives the title's key, storing a title still being inserted first (its own
    // checks apply); 0 when they refused it.
    QuickAddDialog(Session& session, QuickAddKind kind, std::function<int()> titleKey,
                   QWidget* parent = nullptr);

    // Shows the dialog modally; what was linked to the title, or none.
    static std::optional<QuickAddResult> run(Session& session, QuickAddKind kind,
                                             std::function<int()> titleKey, QWidget* parent);

    // "Confirmar <Enter>". The dialog closes once the name is linked, or when nothing can be
    // (the new name declined, the title refused); it stays open on a blank name or a failed
    // statement, with the name as typed.
    void confirm();
    std::optional<QuickAddResult> linked() const { return m_result; }
    NameFinderBox* nameBox() const { return m_name; }

private:
    Session& m_session;
    const QuickAddKind m_kind;
    std::function<int()> m_titleKey;
    NameFinderBox* m_name;
    std::optional<QuickAddResult> m_result;
};

} // namespace nuvo
