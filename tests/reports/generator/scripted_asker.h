#pragma once

#include "reports/generator/report_parameters.h"

#include <QList>
#include <deque>

namespace nuvo::test {

// Answers the parameter window as the operator would have, in order, and keeps what each call
// showed.
class ScriptedAsker : public generator::ParameterAsker {
public:
    void queue(bool accepted, const QStringList& values) {
        m_answers.push_back({accepted, values});
    }
    generator::ParameterAnswer ask(const generator::ParameterRequest& request) override {
        m_requests << request;
        if (m_answers.empty())
            return {false, request.values};
        generator::ParameterAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    const QList<generator::ParameterRequest>& requests() const { return m_requests; }

private:
    std::deque<generator::ParameterAnswer> m_answers;
    QList<generator::ParameterRequest> m_requests;
};

} // namespace nuvo::test
