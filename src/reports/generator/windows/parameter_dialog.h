#pragma once

#include "reports/generator/report_parameters.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;

namespace nuvo {

class Prompter;

namespace generator {

// The window a report's ExecuteShowForm opens: five caption-and-box pairs, one under the other,
// the inputs the report did not ask for hidden. Closing it, by OK or by cancelling, keeps the
// boxes' texts, so a text over the parameter table's limit is refused and the window stays open.
class ParameterDialog : public QDialog {
    Q_OBJECT
public:
    ParameterDialog(Prompter& prompter, const ParameterRequest& request, QWidget* parent = nullptr);

    QStringList values() const;
    void done(int result) override;

private:
    Prompter& m_prompter;
    std::array<QLabel*, parameterCount> m_captions{};
    std::array<QLineEdit*, parameterCount> m_boxes{};
};

// Asks through the parameter window, modal over `parent`.
class DialogParameterAsker : public ParameterAsker {
public:
    DialogParameterAsker(Prompter& prompter, QWidget* parent)
        : m_prompter(prompter), m_parent(parent) {}
    ParameterAnswer ask(const ParameterRequest& request) override;

private:
    Prompter& m_prompter;
    QWidget* m_parent;
};

} // namespace generator
} // namespace nuvo
