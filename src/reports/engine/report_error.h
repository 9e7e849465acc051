#pragma once

#include <QString>
#include <stdexcept>

namespace nuvo::report {

// A report that cannot be laid out or output: an unknown field, a malformed expression or
// template, a printer that does not exist. The text is the operator's message.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace nuvo::report
