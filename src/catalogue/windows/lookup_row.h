#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;

namespace nuvo {

class CodeLookup;

// A drop-down with, beside it, the "..." button that opens its list: an entry the operator adds
// there is chosen without leaving the form. Once the list closes the form's drop-downs are read
// again (`reload`) and this one shows the entry handed back (`open` returns it), if any.
class LookupRow : public QWidget {
    Q_OBJECT
public:
    LookupRow(CodeLookup* lookup, const QString& buttonName, const QString& hint,
              std::function<std::optional<int>()> open, std::function<void()> reload,
              QWidget* parent);

    QToolButton* button() const { return m_button; }

private:
    void openList();

    CodeLookup* m_lookup;
    QToolButton* m_button;
    std::function<std::optional<int>()> m_open;
    std::function<void()> m_reload;
};

} // namespace nuvo
